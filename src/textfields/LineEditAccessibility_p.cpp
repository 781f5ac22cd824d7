/*
 * Lets assistive technology read and edit a line edit through Qt's accessibility interfaces.
 * Reading goes through exposedText(), so hidden text is reported only as the field displays it,
 * while edits change the real text and are refused on a disabled or read-only field. Offsets from
 * clients are clamped where text is read, selected or replaced. A factory creates the interface
 * for LineEdit objects and has to be installed before Qt asks for one.
 */
#include "textfields/LineEditAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "textfields/LineEdit.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QValidator>

#include <algorithm>

namespace velora::textfields::detail {

LineEditAccessible::LineEditAccessible(QLineEdit *edit)
    : QAccessibleWidget(edit, QAccessible::EditableText)
{ }

// The cast holds because the constructor accepts nothing but a QLineEdit.
QLineEdit *LineEditAccessible::lineEdit() const
{
    return static_cast<QLineEdit *>(widget());
}

QString LineEditAccessible::exposedText() const
{
    return lineEdit()->echoMode() == QLineEdit::Normal ? lineEdit()->text() : lineEdit()->displayText();
}

// Each interface is a separate base class at its own address, and the caller gets a bare void
// pointer. The cast to the exact base must happen before the conversion, or the pointer would
// refer to the wrong part of the object.
void *LineEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Falls back in steps: the exposed text for Value, then the widget's own answer, then the
// placeholder for a Description that is still empty.
QString LineEditAccessible::text(QAccessible::Text kind) const
{
    QString answer = kind == QAccessible::Value ? exposedText() : QString();
    if (answer.isEmpty())
        answer = QAccessibleWidget::text(kind);
    if (answer.isEmpty() && kind == QAccessible::Description)
        answer = lineEdit()->placeholderText();
    return answer;
}

void LineEditAccessible::setText(QAccessible::Text kind, const QString &text)
{
    if (kind != QAccessible::Value) {
        QAccessibleWidget::setText(kind, text);
        return;
    }
    QLineEdit *edit = lineEdit();
    if (!edit->isEnabled() || edit->isReadOnly())
        return;
    if (const QValidator *validator = edit->validator()) {
        // validate() may alter its argument, so it works on a copy. Anything short of Acceptable,
        // including Intermediate, leaves the field unchanged.
        QString candidate = text;
        int position = 0;
        if (validator->validate(candidate, position) != QValidator::Acceptable)
            return;
    }
    edit->setText(text);
}

QAccessible::State LineEditAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !lineEdit()->isReadOnly();
    s.readOnly = lineEdit()->isReadOnly();
    // Every echo mode other than Normal counts as a password field, including the one that shows
    // nothing.
    s.passwordEdit = lineEdit()->echoMode() != QLineEdit::Normal;
    s.selectableText = true;
    return s;
}

void LineEditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = lineEdit()->selectionStart();
    *endOffset = lineEdit()->selectionEnd();
}

// A line edit has at most one selection. With no echo the real text may be selected while the
// exposed text is empty; no selection is reported then, as its offsets would lie outside what can
// be read.
int LineEditAccessible::selectionCount() const
{
    return lineEdit()->hasSelectedText() && characterCount() > 0 ? 1 : 0;
}

// There is only one selection, so adding one replaces the current one.
void LineEditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // A client may send any offsets; the selection keeps its direction within the text.
    const int length = int(lineEdit()->text().size());
    const int start = std::clamp(startOffset, 0, length);
    // The length is negative when the end lies before the start. With 5 characters, offsets 4 and
    // 1 give setSelection(4, -3), which selects backwards; offsets 9 and 2 become 5 and 2, so
    // length -3.
    lineEdit()->setSelection(start, std::clamp(endOffset, 0, length) - start);
}

int LineEditAccessible::cursorPosition() const
{
    return lineEdit()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position)
{
    lineEdit()->setCursorPosition(position);
}

QString LineEditAccessible::text(int startOffset, int endOffset) const
{
    const QString all = exposedText();
    const int length = int(all.size());
    const int start = std::clamp(startOffset, 0, length);
    // A negative end means up to the end of the text: for "hello", (1, -1) gives "ello". An end
    // before the start is raised to the start, so (3, 1) gives an empty string.
    const int end = endOffset < 0 ? length : std::clamp(endOffset, start, length);
    return all.mid(start, end - start);
}

int LineEditAccessible::characterCount() const
{
    return int(exposedText().size());
}

QRect LineEditAccessible::characterRect(int offset) const
{
    // Measured from the cursor, whose rectangle already includes margins and scrolling.
    const QLineEdit *edit = lineEdit();
    const QString shown = edit->displayText();
    const QFontMetrics metrics = edit->fontMetrics();
    const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The x where the text begins, found by going back from the cursor over the text before it.
    // With the cursor at 50 and 30 pixels of text before it, origin is 20, and a character after
    // 10 pixels of text starts at 30.
    const int origin = cursor.center().x() - metrics.horizontalAdvance(shown.left(edit->cursorPosition()));
    const int left = origin + metrics.horizontalAdvance(shown.left(offset));
    // An offset outside the text, such as the position after the last character, gets a width of
    // one pixel.
    const int width = offset >= 0 && offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
    const QRect local(left, cursor.top(), width, cursor.height());
    return QRect(edit->mapToGlobal(local.topLeft()), local.size());
}

int LineEditAccessible::offsetAtPoint(const QPoint &point) const
{
    return lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(point));
}

void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The field scrolls to keep its cursor visible, so visiting the end first and the start last
    // brings the start into view. The cursor stays at startIndex.
    lineEdit()->setCursorPosition(endIndex);
    lineEdit()->setCursorPosition(startIndex);
}

QString LineEditAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void LineEditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, {});
}

void LineEditAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

// Deleting and inserting both come through here, with an empty text or an empty range. Replacing 1
// to 3 of "hello" with "a" gives "halo"; an end before the start is raised to the start, which
// makes it an insertion.
void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    QLineEdit *edit = lineEdit();
    if (!edit->isEnabled() || edit->isReadOnly())
        return;
    const QString current = edit->text();
    const int length = int(current.size());
    const int start = std::clamp(startOffset, 0, length);
    const int end = std::clamp(endOffset, start, length);
    edit->setText(QString(current).replace(start, end - start, text));
}

namespace {

QAccessibleInterface *lineEditAccessibilityFactory(const QString &className, QObject *object)
{
    // Qt offers an object to the factories once for each class it derives from, the most derived
    // first: matching the line edit's own class name leaves the fields derived from it that read
    // differently to their own factories, whatever the order the factories were installed in.
    if (className != QLatin1StringView(LineEdit::staticMetaObject.className()))
        return nullptr;
    // Returning null leaves the object to other factories, so a name match alone is not enough:
    // the object must really be a LineEdit.
    if (auto *edit = qobject_cast<LineEdit *>(object))
        return new LineEditAccessible(edit);
    return nullptr;
}

} // namespace

// Every LineEdit constructor calls this; the static initialiser runs on the first call only.
// BaseClasses goes with the name match in the factory, since an object of a derived class must be
// offered under LineEdit's name to get this interface.
void ensureLineEditAccessibilityFactory()
{
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(lineEditAccessibilityFactory,
            velora::accessibility::detail::AccessibilityFactoryReach::BaseClasses);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velora::textfields::detail
