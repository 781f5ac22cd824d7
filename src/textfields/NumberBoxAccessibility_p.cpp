/*
 * Presents a number box to assistive technology as a spin box that also offers its text for
 * reading, selecting and editing. The factory creates one interface per queried box. Methods look
 * the box up anew through box() and give a neutral answer when there is none. Numeric changes go
 * through setValue and stepBy and take effect at once, while text edits just replace the field's
 * text, which NumberBox later recognises as edited and commits. Calls that change the number or
 * the text require an enabled, writable box; selecting and moving the cursor do not.
 */
#include "textfields/NumberBoxAccessibility_p.h"

#include "core/AccessibilityFactory_p.h"
#include "core/TextBoundaryAccessibility_p.h"
#include "core/ValueAccessibleAdapter_p.h"
#include "textfields/NumberBox.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>

#include <algorithm>
#include <cmath>

namespace velora::textfields::detail {

namespace {

class NumberBoxAccessible : public accessibility::detail::ValueAccessibleAdapter,
                            public accessibility::detail::TextBoundaryInterface,
                            public QAccessibleEditableTextInterface
{
public:
    explicit NumberBoxAccessible(NumberBox *box)
        : ValueAccessibleAdapter(box, QAccessible::SpinBox)
    { }

    // A name from the adapter wins; the header is the fallback, which is why NumberBox::setHeader
    // reports a name change.
    QString text(QAccessible::Text kind) const override
    {
        QString answer = ValueAccessibleAdapter::text(kind);
        if (kind == QAccessible::Name && answer.isEmpty()) {
            if (const NumberBox *b = box())
                answer = b->header();
        }
        return answer;
    }

    // A new value arrives as text and is left uncommitted, as if typed: value() keeps the old
    // number until the next commit. A box that is not editable passes the request to the adapter.
    void setText(QAccessible::Text kind, const QString &text) override
    {
        NumberBox *b = box();
        if (kind == QAccessible::Value && editable(b)) {
            b->QLineEdit::setText(text);
            return;
        }
        ValueAccessibleAdapter::setText(kind, text);
    }

    // The result is a void pointer that the caller casts back to the requested interface. With
    // several base classes each one sits at its own address, so the cast to the exact base is
    // needed; a plain this would point at the wrong part.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return ValueAccessibleAdapter::interface_cast(type);
    }

    bool accessibleValueReadOnly() const override
    {
        const NumberBox *b = box();
        return !b || b->isReadOnly();
    }

    bool accessibleValueInvalid() const override
    {
        const NumberBox *b = box();
        return !b || !std::isfinite(b->value());
    }

    // Compares the committed value, not text still being typed. Without a value or a finite
    // maximum there is nothing to run into, so stepping up stays possible; at 10 with a maximum of
    // 10 it is not.
    bool canIncreaseAccessibleValue() const override
    {
        const NumberBox *b = box();
        if (!editable(b))
            return false;
        if (std::isfinite(b->value()) && std::isfinite(b->maximum()))
            return b->value() < b->maximum();
        return true;
    }

    bool canDecreaseAccessibleValue() const override
    {
        const NumberBox *b = box();
        if (!editable(b))
            return false;
        if (std::isfinite(b->value()) && std::isfinite(b->minimum()))
            return b->value() > b->minimum();
        return true;
    }

    // A negative count steps down, and several steps make one change: -2 with a smallChange of 5
    // calls stepBy(-10), so the result is clamped once.
    void changeAccessibleValueByStep(int steps) override
    {
        NumberBox *b = box();
        if (!editable(b))
            return;
        // The keys' step: from the number the box shows, typed or committed, or from the start of the
        // range without one.
        b->stepBy(steps * b->smallChange());
    }

    // Gives the text as shown, which may be ahead of currentValue(): with 5 committed and "7"
    // typed, this returns "7" and currentValue() returns 5.
    QString accessibleValueText() const override
    {
        const NumberBox *b = box();
        if (b && std::isfinite(b->value()))
            return b->text();
        return QCoreApplication::translate("NumberBoxAccessibility", "Invalid value");
    }

    QVariant currentValue() const override
    {
        const NumberBox *b = box();
        return b && std::isfinite(b->value()) ? QVariant(b->value()) : QVariant();
    }

    void setCurrentValue(const QVariant &value) override
    {
        NumberBox *b = box();
        if (!editable(b))
            return;
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Non-numeric and non-finite input is dropped here, because setValue would take NaN or
        // infinity as a request to clear the box.
        if (ok && std::isfinite(number))
            b->setValue(number);
    }

    // An infinite bound is reported as an empty variant, meaning no limit, and minimumValue does
    // the same.
    QVariant maximumValue() const override
    {
        const NumberBox *b = box();
        return b && std::isfinite(b->maximum()) ? QVariant(b->maximum()) : QVariant();
    }

    QVariant minimumValue() const override
    {
        const NumberBox *b = box();
        return b && std::isfinite(b->minimum()) ? QVariant(b->minimum()) : QVariant();
    }

    QVariant minimumStepSize() const override
    {
        const NumberBox *b = box();
        return b ? QVariant(b->smallChange()) : QVariant();
    }

    // Text interface.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = -1;
        const NumberBox *b = box();
        if (!b || selectionIndex != 0 || !b->hasSelectedText())
            return;
        *startOffset = b->selectionStart();
        *endOffset = *startOffset + b->selectionLength();
    }

    int selectionCount() const override
    {
        const NumberBox *b = box();
        return b && b->hasSelectedText() ? 1 : 0;
    }

    // A line edit holds one selection, so adding one replaces the current one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        if (NumberBox *b = box(); b && selectionIndex == 0)
            b->deselect();
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        NumberBox *b = box();
        if (!b || selectionIndex != 0)
            return;
        const int length = int(b->text().size());
        // Offsets are pulled into the text, and the end never falls before the start: in "12345",
        // 2 to 99 selects three characters, while 4 to 1 selects none. A negative length would
        // make QLineEdit select to the left.
        const int s = std::clamp(startOffset, 0, length);
        const int e = std::max(s, std::min(endOffset, length));
        b->setSelection(s, e - s);
    }

    int cursorPosition() const override
    {
        const NumberBox *b = box();
        return b ? b->cursorPosition() : 0;
    }

    void setCursorPosition(int position) override
    {
        if (NumberBox *b = box())
            b->setCursorPosition(std::clamp(position, 0, int(b->text().size())));
    }

    QString text(int startOffset, int endOffset) const override
    {
        const NumberBox *b = box();
        if (!b)
            return QString();
        const QString all = b->text();
        const int length = int(all.size());
        const int s = std::clamp(startOffset, 0, length);
        // A negative end means the end of the text, so 1 to -1 in "12345" gives "2345". In
        // setSelection and replaceText a negative end collapses to the start instead.
        const int e = endOffset < 0 ? length : std::max(s, std::min(endOffset, length));
        return all.mid(s, e - s);
    }

    int characterCount() const override
    {
        const NumberBox *b = box();
        return b ? int(b->text().size()) : 0;
    }

    QRect characterRect(int offset) const override
    {
        NumberBox *b = box();
        // An offset equal to the length is valid: it is the cursor place after the last character.
        if (!b || offset < 0 || offset > int(b->text().size()))
            return QRect();
        // QLineEdit publishes no per-character geometry; probe the cursor position along the input row.
        const int probeY = std::max(0, b->height() - 16);
        int first = -1;
        int last = -1;
        int fallback = 0;
        int bestDistance = -1;
        // Tests each pixel column and keeps the span whose nearest cursor position is the offset;
        // columns 10 to 17 give a width of 8. The closest other column is remembered as well, the
        // leftmost on a tie.
        for (int x = 0; x < b->width(); ++x) {
            const int position = b->cursorPositionAt(QPoint(x, probeY));
            if (position == offset) {
                if (first < 0)
                    first = x;
                last = x;
            }
            const int distance = std::abs(position - offset);
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                fallback = x;
            }
        }
        // No column maps to the offset when, for example, the text is scrolled so that it is out
        // of view. The rectangle is then one pixel wide at the closest column.
        if (first < 0)
            first = last = fallback;
        const int h = std::max(1, QFontMetrics(b->font()).height());
        const int y = std::max(0, probeY - h / 2);
        // Accessibility works in screen coordinates, so the corner is mapped out here and
        // offsetAtPoint maps its point in.
        return QRect(b->mapToGlobal(QPoint(first, y)), QSize(last - first + 1, h));
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        NumberBox *b = box();
        return b ? b->cursorPositionAt(b->mapFromGlobal(point)) : -1;
    }

    void scrollToSubstring(int, int endIndex) override
    {
        // QLineEdit scrolls to keep its cursor visible, so moving the cursor to the end of the
        // substring brings that end into view.
        if (NumberBox *b = box())
            b->setCursorPosition(std::clamp(endIndex, 0, int(b->text().size())));
    }

    // Reports the whole text as one run without attributes, whichever offset is asked for.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

    // Editable text interface: each edit rewrites the text; the value follows at the next commit.
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }

    void insertText(int offset, const QString &text) override
    {
        NumberBox *b = box();
        if (!editable(b))
            return;
        const int s = std::clamp(offset, 0, int(b->text().size()));
        // Works on a copy of the text and sets it whole, then puts the cursor behind the
        // insertion: "2" at 1 in "150" gives "1250" with the cursor at 2.
        b->QLineEdit::setText(b->text().insert(s, text));
        b->setCursorPosition(s + int(text.size()));
    }

    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        NumberBox *b = box();
        if (!editable(b))
            return;
        const QString all = b->text();
        const int length = int(all.size());
        const int s = std::clamp(startOffset, 0, length);
        const int e = std::max(s, std::min(endOffset, length));
        // Joins what lies before the range, the new text and what lies after it: replacing 1 to 3
        // of "1250" with "9" gives "190". An empty range inserts, and an empty text deletes, which
        // is how deleteText uses it.
        b->QLineEdit::setText(all.left(s) + text + all.mid(e));
        b->setCursorPosition(s + int(text.size()));
    }

private:
    // Null when the object is gone or is not a NumberBox, so callers test the result before use.
    NumberBox *box() const { return qobject_cast<NumberBox *>(object()); }
    static bool editable(const NumberBox *b) { return b && b->isEnabled() && !b->isReadOnly(); }
};

} // namespace

// Returning null for other objects leaves them to whichever factory handles them. The class name
// is ignored, so subclasses of NumberBox are served too.
QAccessibleInterface *numberBoxAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<NumberBox *>(object))
        return new NumberBoxAccessible(box);
    return nullptr;
}

void ensureNumberBoxAccessibilityFactory()
{
    // A function-local static is initialized once, even with several threads, so the factory is
    // installed a single time however many boxes are created.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(numberBoxAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velora::textfields::detail
