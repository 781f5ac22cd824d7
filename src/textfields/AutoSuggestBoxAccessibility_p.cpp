/*
 * Presents the search field to assistive technology and tells it when something has changed. A
 * factory wraps each box in an adapter that answers queries about text, selection, state and
 * actions by reading the box at the moment of the call, and turns edit requests into calls on the
 * box. The free notify functions work the other way: they send events, after which a client
 * queries the adapter again. The factory therefore has to be in place before a box is first
 * queried, and a notification belongs after the box has taken on its new state.
 */
#include "textfields/AutoSuggestBoxAccessibility_p.h"

#include "collections/ListView.h"
#include "core/AccessibilityFactory_p.h"
#include "core/LogicalItemAccessibleAdapter_p.h"
#include "core/TextBoundaryAccessibility_p.h"
#include "textfields/AutoSuggestBox.h"
#include "textfields/AutoSuggestBox_p.h"

#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAccessibleWidget>

#include <algorithm>
#include <cstdlib>

namespace velora::textfields::detail {

namespace {

// Null when the box has no private object or the private object has no list, so callers test the
// result.
QWidget *suggestionListOf(const AutoSuggestBox *box)
{
    const AutoSuggestBoxPrivate *d = AutoSuggestBoxPrivate::get(box);
    return d ? d->suggestionList() : nullptr;
}

// Has no fields of its own, so nothing here needs refreshing when the box changes. The text and
// editable text interfaces are separate bases, and interface_cast() is what makes them reachable.
class AutoSuggestBoxAccessible : public QAccessibleWidget,
                                 public accessibility::detail::TextBoundaryInterface,
                                 public QAccessibleEditableTextInterface
{
public:
    explicit AutoSuggestBoxAccessible(AutoSuggestBox *box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    { }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        // A relation names what the other object is to this one: the list is controlled by the box,
        // which screen readers hear as the box being its controller.
        if (match & QAccessible::Controlled) {
            if (QWidget *list = suggestionListOf(box())) {
                if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list))
                    found.append({ iface, QAccessible::Controlled });
            }
        }
        return found;
    }

    QString text(QAccessible::Text kind) const override
    {
        const AutoSuggestBox *b = box();
        // Handled before the base class is asked, so the value is the field's current text.
        if (kind == QAccessible::Value)
            return b ? b->text() : QString();
        // The base class answers first, so a name it finds wins and the header is used only when
        // that name is empty. notifyAutoSuggestNameChanged() relies on this order.
        QString answer = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && answer.isEmpty() && b)
            answer = b->header();
        return answer;
    }

    void setText(QAccessible::Text kind, const QString &text) override
    {
        AutoSuggestBox *b = box();
        if (kind == QAccessible::Value && editable(b)) {
            b->QLineEdit::setText(text);
            return;
        }
        QAccessibleWidget::setText(kind, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const AutoSuggestBox *b = box();
        if (!b)
            return s;
        // Every list-related flag depends on there being rows. With three rows and a closed list
        // the box is expandable and collapsed; with no rows it is neither expanded nor collapsed.
        const bool any = !b->suggestions().isEmpty();
        const bool open = b->isSuggestionListOpen();
        s.focusable = true;
        s.readOnly = b->isReadOnly();
        // Not simply the opposite of readOnly: a disabled box that is not read-only reports both
        // flags as false.
        s.editable = b->isEnabled() && !b->isReadOnly();
        s.selectableText = true;
        s.expandable = any;
        s.hasPopup = any;
        s.supportsAutoCompletion = any;
        s.expanded = any && open;
        s.collapsed = any && !open;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the exact interface must come before the conversion to void *, because the
        // bases lie at different addresses in the object and the caller converts the pointer
        // straight back to that interface.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Offered only while the box is enabled and has rows. The contains() test keeps the name
        // from appearing twice if the base class already lists it.
        if (canShowMenu(box()) && !names.contains(showMenuAction()))
            names.append(showMenuAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        AutoSuggestBox *b = box();
        // Tested again here because the suggestions may have been emptied since the client read
        // actionNames().
        if (name == showMenuAction() && canShowMenu(b)) {
            AutoSuggestBoxPrivate::get(b)->openSuggestionList();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        // These strings are only reported and bind no keys, so they have to be kept in step with
        // the box's key handling.
        if (name == showMenuAction())
            return { QStringLiteral("Alt+Down"), QStringLiteral("F4") };
        return QAccessibleWidget::keyBindingsForAction(name);
    }

    // Text interface.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = -1;
        const AutoSuggestBox *b = box();
        // The offsets stay at -1 for an index other than 0 or when nothing is selected. With "ell"
        // selected in "hello" they become 1 and 4, the end being exclusive.
        if (!b || selectionIndex != 0 || !b->hasSelectedText())
            return;
        *startOffset = b->selectionStart();
        *endOffset = *startOffset + int(b->selectedText().size());
    }

    int selectionCount() const override
    {
        const AutoSuggestBox *b = box();
        return b && b->hasSelectedText() ? 1 : 0;
    }

    // A line edit holds a single selection, so adding one replaces the current one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        if (AutoSuggestBox *b = box(); b && selectionIndex == 0)
            b->deselect();
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        AutoSuggestBox *b = box();
        if (!b || selectionIndex != 0)
            return;
        const int length = int(b->text().size());
        // QLineEdit takes a start and a length, not two offsets. In "hello", 2 to 99 becomes start
        // 2, length 3; a reversed range such as 4 to 1 becomes start 4, length 0.
        const int s = std::clamp(startOffset, 0, length);
        const int e = std::min(endOffset, length);
        b->setSelection(s, std::max(e, s) - s);
    }

    int cursorPosition() const override
    {
        const AutoSuggestBox *b = box();
        return b ? b->cursorPosition() : 0;
    }

    void setCursorPosition(int position) override
    {
        if (AutoSuggestBox *b = box())
            b->setCursorPosition(std::clamp(position, 0, int(b->text().size())));
    }

    QString text(int startOffset, int endOffset) const override
    {
        const AutoSuggestBox *b = box();
        if (!b)
            return QString();
        const QString all = b->text();
        const int length = int(all.size());
        const int s = std::clamp(startOffset, 0, length);
        // A negative end means the end of the text: in "hello", 1 to -1 gives "ello". An end
        // before the start gives an empty string.
        const int e = endOffset < 0 ? length : std::max(std::min(endOffset, length), s);
        return all.mid(s, e - s);
    }

    int characterCount() const override
    {
        const AutoSuggestBox *b = box();
        return b ? int(b->text().size()) : 0;
    }

    QRect characterRect(int offset) const override
    {
        AutoSuggestBox *b = box();
        // An offset equal to the text length is accepted, as it is the cursor position after the
        // last character.
        if (!b || offset < 0 || offset > int(b->text().size()))
            return QRect();
        // The editor publishes no per-character geometry: probe the cursor position along the
        // vertical centre of a 32 px input at the bottom of the box.
        const int y = std::max(0, b->height() - 16);
        int first = -1;
        int last = -1;
        int closest = 0;
        int bestDistance = -1;
        // Asks the editor once per pixel column, so the cost grows with the width of the box.
        // Columns answering with the wanted offset form the span from first to last; 40 to 47
        // gives a width of 8.
        for (int x = 0; x < b->width(); ++x) {
            const int position = b->cursorPositionAt(QPoint(x, y));
            const int distance = std::abs(position - offset);
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                closest = x;
            }
            if (position == offset) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        // No column matches when, for instance, the offset is scrolled out of view. The leftmost
        // column with the nearest position then stands in, giving a rectangle one pixel wide.
        if (first < 0)
            first = last = closest;
        const int h = std::max(1, QFontMetrics(b->font()).height());
        // Centres the font height on the probed row: with y at 36 and a height of 20, the top is
        // 26. The result is mapped to screen coordinates, which accessibility clients expect.
        const int top = std::max(0, y - h / 2);
        return QRect(b->mapToGlobal(QPoint(first, top)), QSize(std::max(1, last - first + 1), h));
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        AutoSuggestBox *b = box();
        // The point arrives in screen coordinates and has to be mapped into the box first.
        return b ? b->cursorPositionAt(b->mapFromGlobal(point)) : -1;
    }

    void scrollToSubstring(int, int endIndex) override
    {
        // Scrolling is a side effect of moving the cursor, so the user's cursor really moves to
        // the end offset; the start is ignored.
        if (AutoSuggestBox *b = box())
            b->setCursorPosition(std::clamp(endIndex, 0, int(b->text().size())));
    }

    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

    // Editable text interface.
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }

    void insertText(int offset, const QString &text) override
    {
        AutoSuggestBox *b = box();
        if (!editable(b))
            return;
        // Clamping matters because QString::insert() pads with spaces when the position is past
        // the end. Inserting "h" at 1 in "cat" gives "chat" with the cursor at 2.
        const int s = std::clamp(offset, 0, int(b->text().size()));
        b->QLineEdit::setText(b->text().insert(s, text));
        b->setCursorPosition(s + int(text.size()));
    }

    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        AutoSuggestBox *b = box();
        if (!editable(b))
            return;
        const QString all = b->text();
        const int length = int(all.size());
        const int s = std::clamp(startOffset, 0, length);
        // A reversed range becomes empty, which makes the call a plain insertion at the start.
        // Replacing 1 to 3 of "hello" with "u" joins "h", "u" and "lo" into "hulo".
        const int e = std::max(std::min(endOffset, length), s);
        b->QLineEdit::setText(all.left(s) + text + all.mid(e));
        b->setCursorPosition(s + int(text.size()));
    }

private:
    // Null once the box is gone, since an adapter can outlive its widget; callers have to allow
    // for that.
    AutoSuggestBox *box() const { return qobject_cast<AutoSuggestBox *>(object()); }
    // Guards changes to the text only. Selection and cursor moves skip it, so they still work in a
    // read-only box.
    static bool editable(const AutoSuggestBox *b) { return b && b->isEnabled() && !b->isReadOnly(); }
    static bool canShowMenu(const AutoSuggestBox *b)
    {
        return b && b->isEnabled() && !b->suggestions().isEmpty();
    }
};

} // namespace

// Ignores the class name and tests the object itself, so subclasses of the box are covered too.
// Null leaves other objects to the remaining factories.
QAccessibleInterface *autoSuggestBoxAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<AutoSuggestBox *>(object))
        return new AutoSuggestBoxAccessible(box);
    return nullptr;
}

void ensureAutoSuggestBoxAccessibilityFactory()
{
    // The static initialiser runs once per process, so repeated calls do not install the factory
    // again.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(autoSuggestBoxAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void notifyAutoSuggestSuggestionsChanged(AutoSuggestBox *box)
{
    if (!box)
        return;
    // A set bit means that this flag may have changed, not that it is now true; clients read the
    // new value from state().
    QAccessible::State changed;
    changed.expandable = true;
    changed.hasPopup = true;
    changed.supportsAutoCompletion = true;
    QAccessibleStateChangeEvent stateEvent(box, changed);
    QAccessible::updateAccessibility(&stateEvent);
    // The list of actions depends on whether there are rows, so it has to be announced along with
    // the state.
    QAccessibleEvent actionEvent(box, QAccessible::ActionChanged);
    QAccessible::updateAccessibility(&actionEvent);
    if (QWidget *list = suggestionListOf(box))
        accessibility::detail::notifyLogicalItemAccessibilityStructure(list);
}

void notifyAutoSuggestPopupChanged(AutoSuggestBox *box)
{
    if (!box)
        return;
    QAccessible::State changed;
    // Both bits are marked because opening or closing flips them together.
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(box, changed);
    QAccessible::updateAccessibility(&event);
}

void notifyAutoSuggestActiveDescendantChanged(AutoSuggestBox *box)
{
    if (!box)
        return;
    // The event names the box and carries no row, so a client has to look up the highlighted row
    // itself.
    QAccessibleEvent event(box, QAccessible::ActiveDescendantChanged);
    QAccessible::updateAccessibility(&event);
}

void notifyAutoSuggestNameChanged(AutoSuggestBox *box)
{
    // An explicit accessible name hides the header, so a header change then leaves the reported
    // name as it was.
    if (!box || !box->accessibleName().isEmpty())
        return;
    QAccessibleEvent event(box, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace velora::textfields::detail
