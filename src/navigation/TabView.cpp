/*
 * Keeps a list of tabs and a selected index, and mirrors both into an inner strip that lays the
 * tabs out and reports what the user asks for. Inserting, removing or moving a tab updates the
 * list and selection first, then syncTabStrip() pushes the state down, the accessible text and
 * notifications follow, and signals go out last, because a slot may change or delete the view. The
 * strip can leave the view, so code after construction tests its pointer before use. A filter on
 * the application object watches presses, focus and keys, and a process-wide owner pointer decides
 * which view answers the tab shortcuts.
 */
#include "navigation/TabView.h"

#include "core/LogicalItemAccessibleAdapter_p.h"
#include "navigation/NavigationSelectionAccessibility_p.h"
#include "navigation/TabStrip.h"
#include "navigation/TabStrip_p.h"
#include "navigation/TabView_p.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPointingDevice>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>

namespace velora::navigation {

using accessibility::detail::notifyLogicalItemAccessibilityName;
using accessibility::detail::notifyLogicalItemAccessibilitySelection;
using accessibility::detail::notifyLogicalItemAccessibilityState;
using accessibility::detail::notifyLogicalItemAccessibilityStructure;

namespace {

// The one view whose accelerators answer; guarded, so a destroyed owner simply leaves it empty.
QPointer<TabView> s_activeShortcutOwner;

/*
    Whether @p receiver keeps Ctrl+Tab or Ctrl+Shift+Tab for itself, as it tells shortcuts: an editor
    that types tabs leaves with them, and would otherwise keep the focus for good.
*/
bool claimsTabKey(QObject *receiver, const QKeyEvent *key)
{
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    QKeyEvent probe(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text());
    // A new event starts out accepted, so without this line a receiver that ignores the probe
    // would still seem to claim the key.
    probe.ignore();
    QCoreApplication::sendEvent(receiver, &probe);
    return probe.isAccepted();
}

// Walks up the parent chain, so the container itself counts as inside, and so does a dialog
// parented to one of its children. A receiver that is not a widget gives a null cast and the
// answer false.
bool isInside(QObject *receiver, const QWidget *container)
{
    // The page host is null until the application sets one, and nothing is inside it then.
    if (!container)
        return false;
    for (auto *widget = qobject_cast<QWidget *>(receiver); widget; widget = widget->parentWidget()) {
        if (widget == container)
            return true;
    }
    return false;
}

} // namespace

// The callback lets innerWidgets report that a widget has left the view, which is how the strip
// pointer gets cleared.
TabViewPrivate::TabViewPrivate(TabView *view)
    : q(view)
    , innerWidgets(view, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        stripDeparted(widget, departure);
    })
{ }

// Runs for any widget that innerWidgets tracks and acts only on the strip. From here on the view
// works without one: its geometry queries answer null rectangles, and syncTabStrip() and
// updateChildGeometry() return early.
void TabViewPrivate::stripDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    if (!strip.is(widget))
        return;
    // A strip that lives on elsewhere no longer asks this view for anything.
    if (departure == velora::detail::HostedWidgets::Departure::Moved)
        QObject::disconnect(widget, nullptr, q, nullptr);
    strip = nullptr;
    // The size hint now comes from the constant row height instead of the strip, so the layout has
    // to ask again.
    q->updateGeometry();
    q->update();
    notifyLogicalItemAccessibilityStructure(q);
}

int TabViewPrivate::firstEnabledIndex() const
{
    return detail::firstEnabledTab(tabs);
}

int TabViewPrivate::lastEnabledIndex() const
{
    return detail::lastEnabledTab(tabs);
}

// Searches from the selected tab in the direction of step (1 or -1) and wraps at the ends. With 4
// tabs and tab 0 selected, step -1 tries 3, 2, 1 and then 0 itself. The result therefore equals
// the selection when no other tab is enabled, and is -1 when none is enabled at all.
int TabViewPrivate::enabledIndexAround(int step) const
{
    const qsizetype count = tabs.size();
    for (qsizetype i = 1; i <= count; ++i) {
        // The remainder of a negative number is negative in C++, so count is added and the
        // remainder taken again: for -1 and 4 tabs, -1 + 4 gives 3.
        const qsizetype index = ((selected + step * i) % count + count) % count;
        if (q->isSelectableIndex(int(index)))
            return int(index);
    }
    return -1;
}

// Restores the rule that the selection is -1 or an enabled tab. A selection that already obeys it,
// other than -1, is left alone.
void TabViewPrivate::clampSelectedIndex()
{
    if (!q->isSelectableIndex(selected))
        selected = firstEnabledIndex();
}

// Hands over the complete state on each call instead of a difference, so a setter needs to change
// its field and call this. Nothing flows back here: the strip's own wishes arrive as request
// signals.
void TabViewPrivate::syncTabStrip()
{
    if (!strip)
        return;
    // The view keeps any value it is given; the strip takes its first member in place of any other.
    strip->setWidthMode(TabStrip::WidthMode(int(widthMode)));
    strip->setCloseButtonOverlayMode(TabStrip::CloseButtonOverlayMode(int(overlayMode)));
    strip->setTabsClosable(tabsClosable);
    strip->setAddButtonVisible(addButtonVisible);
    strip->setTabReorderEnabled(reorderEnabled);
    strip->setKeyboardAcceleratorsEnabled(acceleratorsEnabled);
    strip->setTabFontRole(fontRole);
    strip->setIconFontFamily(iconFamily);
    // The items go in before the selected index, because that index refers to the new list.
    strip->setItems(tabs);
    strip->setSelectedIndex(selected);
}

void TabViewPrivate::updateChildGeometry()
{
    if (!strip)
        return;
    const QRect contents = q->contentsRect();
    // The strip takes the full content width but just its own row height, at the top of the view.
    // Any remaining space below stays empty.
    strip->setGeometry(contents.left(), contents.top(), contents.width(), strip->rowHeight());
    strip->raise();
}

// Makes the selected tab's name the accessible description of the view, or clears it without a
// selection. If the last own text was "Home" and the description still reads "Home", it may be
// replaced by "Mail"; if it reads anything else that is not empty, the application wrote it.
void TabViewPrivate::updateAccessibleText()
{
    const QString text = q->isValidIndex(selected) ? detail::announcedTabName(tabs.at(selected)) : QString();
    const QString current = q->accessibleDescription();
    // A description the application set itself is never overwritten.
    if (current.isEmpty() || current == lastOwnDescription)
        q->setAccessibleDescription(text);
    lastOwnDescription = text;
}

// Emits both selection signals and returns whether the view still exists, so a caller must not
// touch the view after false.
bool TabViewPrivate::emitSelection(int index)
{
    const QPointer<TabView> guard(q);
    Q_EMIT q->selectedIndexChanged(index);
    // A slot of the first signal may have selected another tab. That nested call has already
    // emitted both signals for the newer index, so sending currentChanged() with the older one
    // would leave listeners on the wrong page.
    if (guard && selected == index)
        Q_EMIT q->currentChanged(index);
    return guard;
}

void TabViewPrivate::emitSelectionThenTabs()
{
    // The list changed whatever a slot selected meanwhile.
    if (emitSelection(selected))
        Q_EMIT q->tabsChanged();
}

// Turns strip coordinates into view coordinates. A null rectangle is passed through unmoved, so it
// still equals a default QRect and keeps meaning "not shown".
QRect TabViewPrivate::translateFromStrip(const QRect &rect) const
{
    return rect.isNull() ? rect : rect.translated(strip->pos());
}

// The latest caller wins: the previous owner is replaced without being told, and it finds out when
// it next compares itself with the pointer.
void TabViewPrivate::setActiveShortcutOwner()
{
    s_activeShortcutOwner = q;
}

// Returns true when the key is used up, even if it had no effect, such as Ctrl+W on a tab that
// cannot be closed. The slots it reaches may delete the view, so callers return at once on true
// without touching members.
bool TabViewPrivate::handleShortcutKey(QKeyEvent *event)
{
    if (!event || !q->isEnabled() || !acceleratorsEnabled
        || !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const int key = event->key();
    const QPointer<TabView> guard(q);
    if (key == Qt::Key_T) {
        // The event is accepted before the signal goes out, so nothing needs doing once the slots
        // have run.
        event->accept();
        Q_EMIT q->addTabRequested();
        return true;
    }
    if (key == Qt::Key_W) {
        event->accept();
        if (q->isCloseableIndex(selected))
            Q_EMIT q->tabCloseRequested(selected);
        return true;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_8) {
        event->accept();
        // Ctrl+3 gives index 2. Disabled tabs keep their number, so the digits count places in the
        // row, not selectable tabs.
        const int index = key - Qt::Key_1;
        // Without this test, a digit for a missing or disabled tab would clear the selection,
        // since setSelectedIndex() turns such an index into -1.
        if (q->isSelectableIndex(index))
            q->setSelectedIndex(index);
        return true;
    }
    if (key == Qt::Key_9) {
        event->accept();
        // Ctrl+9 goes to the last enabled tab however many there are, not to the ninth.
        const int last = lastEnabledIndex();
        if (last >= 0)
            q->setSelectedIndex(last);
        return true;
    }
    // The next and the previous tab, going round, as in every tabbed application, also from an editor
    // that types Tab itself. With no other tab to go to the key stays with the focused widget: an
    // editor that types tabs leaves with it. xkb keyboards report Shift+Tab as Backtab.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
        const bool backward = key == Qt::Key_PageUp || key == Qt::Key_Backtab
            || (key == Qt::Key_Tab && event->modifiers().testFlag(Qt::ShiftModifier));
        const int next = enabledIndexAround(backward ? -1 : 1);
        if (next < 0 || next == selected)
            return false;
        event->accept();
        q->setSelectedIndex(next);
        return true;
    }
    return false;
}

bool TabViewPrivate::isOwnReceiver(QObject *receiver) const
{
    return isInside(receiver, q) || isInside(receiver, pageHost);
}

// Passes a mouse event over the strip on to it and returns whether the strip used it. On false the
// original event is left as it was, so the caller can give it to the base class.
bool TabViewPrivate::forwardMouseEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (!strip || !strip->geometry().contains(position))
        return false;
    // The strip expects its own coordinates: with the strip at (8, 4), a press at (20, 10) in the
    // view becomes (12, 6). The global position needs no change.
    const QPointF local = event->position() - QPointF(strip->pos());
    QMouseEvent copy(event->type(), local, event->globalPosition(), event->button(), event->buttons(),
        event->modifiers(), QPointingDevice::primaryPointingDevice());
    if (!strip->handleForwardedMouseEvent(&copy))
        return false;
    event->accept();
    return true;
}

TabView::TabView(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<TabViewPrivate>(this))
{
    detail::ensureNavigationSelectionAccessibilityFactory();
    d_ptr->strip = new TabStrip(this);
    d_ptr->innerWidgets.add(d_ptr->strip, WidgetOwnership::Owned);
    setFocusPolicy(Qt::StrongFocus);
    // The filter sits on the application, not on the strip or the window, because keys and presses
    // of widgets outside the view, such as those in the page host, have to be seen too.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
    // A view built while another one owns the shortcuts does not take them over; the user has to
    // press, focus or type in it first.
    if (!s_activeShortcutOwner)
        d_ptr->setActiveShortcutOwner();
    // Selecting and moving are carried out by the view directly, while closing and adding are
    // passed on as signals for the application to answer.
    connect(d_ptr->strip, &TabStrip::selectedIndexRequested, this, &TabView::setSelectedIndex);
    connect(d_ptr->strip, &TabStrip::tabCloseRequested, this, &TabView::tabCloseRequested);
    connect(d_ptr->strip, &TabStrip::addTabRequested, this, &TabView::addTabRequested);
    connect(d_ptr->strip, &TabStrip::tabMoveRequested, this, &TabView::moveTab);
    d_ptr->syncTabStrip();
    d_ptr->updateChildGeometry();
    d_ptr->updateAccessibleText();
}

// The filter comes off while d_ptr is still alive, because eventFilter() reads it for presses,
// focus changes and keys, and destroying the inner widgets can cause such events.
TabView::~TabView()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    if (s_activeShortcutOwner == this)
        s_activeShortcutOwner = nullptr;
}

const QList<TabViewItem> &TabView::tabs() const
{
    return d_ptr->tabs;
}

int TabView::tabCount() const
{
    return int(d_ptr->tabs.size());
}

TabViewItem TabView::tabAt(int index) const
{
    return isValidIndex(index) ? d_ptr->tabs.at(index) : TabViewItem();
}

bool TabView::isValidIndex(int index) const
{
    return index >= 0 && index < d_ptr->tabs.size();
}

bool TabView::isSelectableIndex(int index) const
{
    return isValidIndex(index) && d_ptr->tabs.at(index).enabled;
}

bool TabView::isCloseableIndex(int index) const
{
    return isSelectableIndex(index) && d_ptr->tabs.at(index).closable && d_ptr->tabsClosable;
}

int TabView::addTab(const TabViewItem &item)
{
    const int index = tabCount();
    insertTab(index, item);
    return index;
}

int TabView::addTab(const QString &text)
{
    return addTab(TabViewItem(text));
}

bool TabView::insertTab(int index, const QString &text)
{
    return insertTab(index, TabViewItem(text));
}

// Index may equal tabCount(), which appends. The selection stays on its tab: with tab 2 selected,
// an insert at 1 makes it 3, and that new number is announced as a selection change although the
// tab is the same.
bool TabView::insertTab(int index, const TabViewItem &item)
{
    if (index < 0 || index > tabCount())
        return false;
    const int previous = d_ptr->selected;
    d_ptr->tabs.insert(index, item);
    if (d_ptr->selected >= index)
        ++d_ptr->selected;
    else if (d_ptr->selected < 0 && item.enabled)
        d_ptr->selected = index;
    d_ptr->clampSelectedIndex();
    d_ptr->syncTabStrip();
    // Comes after the sync, since the strip does not know the new tab before then.
    if (d_ptr->strip)
        d_ptr->strip->revealTab(index);
    d_ptr->updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(this);
    if (d_ptr->selected != previous) {
        notifyLogicalItemAccessibilitySelection(this, d_ptr->selected);
        d_ptr->emitSelectionThenTabs();
    } else {
        Q_EMIT tabsChanged();
    }
    return true;
}

bool TabView::removeTab(int index)
{
    if (!isValidIndex(index))
        return false;
    const int previous = d_ptr->selected;
    const bool removedSelected = index == d_ptr->selected;
    d_ptr->tabs.removeAt(index);
    if (removedSelected) {
        // After the removal the same index names the former right neighbour. Removing tab 2 of 3
        // gives min(2, 1) = 1, the new last tab; removing a sole tab gives -1, which is not
        // selectable and falls through to the search.
        const int candidate = std::min(index, tabCount() - 1);
        d_ptr->selected = isSelectableIndex(candidate) ? candidate : d_ptr->firstEnabledIndex();
    } else if (d_ptr->selected > index) {
        --d_ptr->selected;
    }
    d_ptr->syncTabStrip();
    d_ptr->updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(this);
    // Removing the selected tab 1 of 3 can leave the index at 1 while another tab now stands
    // there. Comparing numbers alone would miss that change, hence the separate flag.
    if (removedSelected || d_ptr->selected != previous) {
        notifyLogicalItemAccessibilitySelection(this, d_ptr->selected);
        d_ptr->emitSelectionThenTabs();
    } else {
        Q_EMIT tabsChanged();
    }
    return true;
}

bool TabView::closeTab(int index)
{
    return isCloseableIndex(index) && removeTab(index);
}

// Also runs for a drag, through the strip's tabMoveRequested. Unlike insertTab() and removeTab(),
// it emits the selection last, after tabMoved() and tabsChanged().
bool TabView::moveTab(int from, int to)
{
    if (!isValidIndex(from) || !isValidIndex(to) || from == to)
        return false;
    const int previous = d_ptr->selected;
    d_ptr->tabs.move(from, to);
    // Tabs between the two places shift by one towards the gap. With tab 2 selected, a move from 0
    // to 3 makes it 1; with tab 1 selected, a move from 3 to 1 makes it 2.
    if (d_ptr->selected == from)
        d_ptr->selected = to;
    else if (d_ptr->selected > from && d_ptr->selected <= to)
        --d_ptr->selected;
    else if (d_ptr->selected >= to && d_ptr->selected < from)
        ++d_ptr->selected;
    const bool selectionChanged = d_ptr->selected != previous;
    // Kept in a local so that the check after the signals can tell whether a slot has selected
    // something else.
    const int selected = d_ptr->selected;
    d_ptr->syncTabStrip();
    d_ptr->updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(this);
    if (selectionChanged)
        notifyLogicalItemAccessibilitySelection(this, d_ptr->selected);
    const QPointer<TabView> guard(this);
    Q_EMIT tabMoved(from, to);
    // The move itself has been done, so the answer is true even though the view is gone.
    if (!guard)
        return true;
    Q_EMIT tabsChanged();
    // A slot that selected another tab meanwhile has announced that selection itself.
    if (guard && selectionChanged && d_ptr->selected == selected)
        d_ptr->emitSelection(selected);
    return true;
}

void TabView::clearTabs()
{
    if (d_ptr->tabs.isEmpty())
        return;
    const bool hadSelection = d_ptr->selected >= 0;
    d_ptr->tabs.clear();
    d_ptr->selected = -1;
    d_ptr->syncTabStrip();
    d_ptr->updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(this);
    // With no selection before, the index stays -1 and no selection change is announced.
    if (hadSelection) {
        notifyLogicalItemAccessibilitySelection(this, -1);
        d_ptr->emitSelectionThenTabs();
    } else {
        Q_EMIT tabsChanged();
    }
}

int TabView::selectedIndex() const
{
    return d_ptr->selected;
}

// The single way in for clicks on the strip, shortcuts and the application. The index is stored
// before anything is told, so slots that read selectedIndex() see the new value.
void TabView::setSelectedIndex(int index)
{
    // Normalised before the comparison: asking for tab 7 of 3 in a view without selection is no
    // change and emits nothing.
    if (!isSelectableIndex(index))
        index = -1;
    if (index == d_ptr->selected)
        return;
    d_ptr->selected = index;
    d_ptr->syncTabStrip();
    d_ptr->updateAccessibleText();
    notifyLogicalItemAccessibilitySelection(this, index);
    d_ptr->emitSelection(index);
}

bool TabView::setTabText(int index, const QString &text)
{
    if (!isValidIndex(index) || d_ptr->tabs.at(index).text == text)
        return false;
    // The accessible text is refreshed for any tab, not just the selected one; for another tab it
    // comes out unchanged.
    d_ptr->tabs[index].text = text;
    d_ptr->syncTabStrip();
    d_ptr->updateAccessibleText();
    notifyLogicalItemAccessibilityName(this, index);
    Q_EMIT tabsChanged();
    return true;
}

bool TabView::setTabAccessibleName(int index, const QString &accessibleName)
{
    if (!isValidIndex(index) || d_ptr->tabs.at(index).accessibleName == accessibleName)
        return false;
    d_ptr->tabs[index].accessibleName = accessibleName;
    d_ptr->syncTabStrip();
    d_ptr->updateAccessibleText();
    notifyLogicalItemAccessibilityName(this, index);
    Q_EMIT tabsChanged();
    return true;
}

bool TabView::setTabIconGlyph(int index, const QString &glyph)
{
    if (!isValidIndex(index) || d_ptr->tabs.at(index).iconGlyph == glyph)
        return false;
    d_ptr->tabs[index].iconGlyph = glyph;
    d_ptr->syncTabStrip();
    Q_EMIT tabsChanged();
    return true;
}

bool TabView::setTabClosable(int index, bool closable)
{
    if (!isValidIndex(index) || d_ptr->tabs.at(index).closable == closable)
        return false;
    d_ptr->tabs[index].closable = closable;
    d_ptr->syncTabStrip();
    d_ptr->updateAccessibleText();
    notifyLogicalItemAccessibilityState(this, index);
    Q_EMIT tabsChanged();
    return true;
}

// The payload is not pushed to the strip at once; it goes along with the list at the next sync.
bool TabView::setTabData(int index, const QVariant &data)
{
    if (!isValidIndex(index) || d_ptr->tabs.at(index).data == data)
        return false;
    d_ptr->tabs[index].data = data;
    Q_EMIT tabsChanged();
    return true;
}

bool TabView::setTabEnabled(int index, bool enabled)
{
    if (!isValidIndex(index) || d_ptr->tabs.at(index).enabled == enabled)
        return false;
    const int previous = d_ptr->selected;
    d_ptr->tabs[index].enabled = enabled;
    // Keeps the selection rule in both directions: an enabled tab fills an empty selection, and a
    // disabled one gives its selection up.
    if (enabled && d_ptr->selected < 0) {
        d_ptr->selected = index;
    } else if (!enabled && d_ptr->selected == index) {
        // Looks at one neighbour only. Disabling tab 1 of 3 tries tab 2, and if that is disabled
        // too, the first enabled tab is taken; disabling the last tab tries the one to its left.
        const int neighbour = index + 1 < tabCount() ? index + 1 : index - 1;
        d_ptr->selected = isSelectableIndex(neighbour) ? neighbour : d_ptr->firstEnabledIndex();
    }
    d_ptr->syncTabStrip();
    d_ptr->updateAccessibleText();
    notifyLogicalItemAccessibilityState(this, index);
    if (d_ptr->selected != previous) {
        notifyLogicalItemAccessibilitySelection(this, d_ptr->selected);
        d_ptr->emitSelectionThenTabs();
    } else {
        Q_EMIT tabsChanged();
    }
    return true;
}

TabView::TabWidthMode TabView::tabWidthMode() const
{
    return d_ptr->widthMode;
}

void TabView::setTabWidthMode(TabWidthMode mode)
{
    if (d_ptr->widthMode == mode)
        return;
    d_ptr->widthMode = mode;
    d_ptr->syncTabStrip();
    Q_EMIT tabWidthModeChanged(d_ptr->widthMode);
}

TabView::CloseButtonOverlayMode TabView::closeButtonOverlayMode() const
{
    return d_ptr->overlayMode;
}

void TabView::setCloseButtonOverlayMode(CloseButtonOverlayMode mode)
{
    if (d_ptr->overlayMode == mode)
        return;
    d_ptr->overlayMode = mode;
    d_ptr->syncTabStrip();
    Q_EMIT closeButtonOverlayModeChanged(d_ptr->overlayMode);
}

bool TabView::tabsClosable() const
{
    return d_ptr->tabsClosable;
}

bool TabView::areTabsClosable() const
{
    return d_ptr->tabsClosable;
}

// Works together with the closable flag of the tabs: isCloseableIndex() needs both, so switching
// this off blocks closeTab() and Ctrl+W without losing the flags. removeTab() ignores it.
void TabView::setTabsClosable(bool closable)
{
    if (d_ptr->tabsClosable == closable)
        return;
    d_ptr->tabsClosable = closable;
    d_ptr->syncTabStrip();
    d_ptr->updateAccessibleText();
    notifyLogicalItemAccessibilityStructure(this);
    Q_EMIT tabsClosableChanged(d_ptr->tabsClosable);
}

bool TabView::addTabButtonVisible() const
{
    return d_ptr->addButtonVisible;
}

bool TabView::isAddTabButtonVisible() const
{
    return d_ptr->addButtonVisible;
}

void TabView::setAddTabButtonVisible(bool visible)
{
    if (d_ptr->addButtonVisible == visible)
        return;
    d_ptr->addButtonVisible = visible;
    d_ptr->syncTabStrip();
    d_ptr->updateAccessibleText();
    // The index one past the last tab, 3 with three tabs, is used for the add button.
    notifyLogicalItemAccessibilityState(this, tabCount());
    Q_EMIT addTabButtonVisibleChanged(d_ptr->addButtonVisible);
}

bool TabView::tabReorderEnabled() const
{
    return d_ptr->reorderEnabled;
}

bool TabView::isTabReorderEnabled() const
{
    return d_ptr->reorderEnabled;
}

void TabView::setTabReorderEnabled(bool enabled)
{
    if (d_ptr->reorderEnabled == enabled)
        return;
    d_ptr->reorderEnabled = enabled;
    d_ptr->syncTabStrip();
    notifyLogicalItemAccessibilityStructure(this);
    Q_EMIT tabReorderEnabledChanged(d_ptr->reorderEnabled);
}

bool TabView::keyboardAcceleratorsEnabled() const
{
    return d_ptr->acceleratorsEnabled;
}

bool TabView::areKeyboardAcceleratorsEnabled() const
{
    return d_ptr->acceleratorsEnabled;
}

// Does not give up ownership: an owner with its accelerators off answers none, and no other view
// steps in until the user moves to it.
void TabView::setKeyboardAcceleratorsEnabled(bool enabled)
{
    if (d_ptr->acceleratorsEnabled == enabled)
        return;
    d_ptr->acceleratorsEnabled = enabled;
    d_ptr->syncTabStrip();
    Q_EMIT keyboardAcceleratorsEnabledChanged(d_ptr->acceleratorsEnabled);
}

QWidget *TabView::pageHost() const
{
    return d_ptr->pageHost;
}

void TabView::setPageHost(QWidget *host)
{
    if (d_ptr->pageHost == host)
        return;
    // The old host must be unwatched first; otherwise its later destruction would reset the
    // pointer to the new host. Disconnecting an empty connection does nothing.
    QObject::disconnect(d_ptr->pageHostWatch);
    d_ptr->pageHost = host;
    if (host) {
        // With the view as context object the connection ends when the view goes, so the lambda
        // cannot run on a dead view.
        d_ptr->pageHostWatch = connect(host, &QObject::destroyed, this, [this] {
            d_ptr->pageHost = nullptr;
            Q_EMIT pageHostChanged(nullptr);
        });
    }
    Q_EMIT pageHostChanged(host);
}

Typography::FontRole TabView::tabFontRole() const
{
    return d_ptr->fontRole;
}

void TabView::setTabFontRole(Typography::FontRole role)
{
    if (d_ptr->fontRole == role)
        return;
    d_ptr->fontRole = role;
    d_ptr->syncTabStrip();
    Q_EMIT tabFontRoleChanged(d_ptr->fontRole);
}

QString TabView::iconFontFamily() const
{
    return d_ptr->iconFamily;
}

void TabView::setIconFontFamily(const QString &family)
{
    // Trimmed before the comparison, so a name that differs just in surrounding blanks counts as
    // unchanged and emits nothing.
    QString normalised = family.trimmed();
    if (normalised.isEmpty())
        normalised = Typography::FontFamily::VeloraIcons;
    if (normalised == d_ptr->iconFamily)
        return;
    d_ptr->iconFamily = normalised;
    d_ptr->syncTabStrip();
    Q_EMIT iconFontFamilyChanged(d_ptr->iconFamily);
}

QRect TabView::tabGeometry(int index) const
{
    return d_ptr->strip ? d_ptr->translateFromStrip(d_ptr->strip->tabGeometry(index)) : QRect();
}

QRect TabView::closeButtonGeometry(int index) const
{
    return d_ptr->strip ? d_ptr->translateFromStrip(d_ptr->strip->closeButtonGeometry(index)) : QRect();
}

QRect TabView::addButtonGeometry() const
{
    return d_ptr->strip ? d_ptr->translateFromStrip(d_ptr->strip->addButtonGeometry()) : QRect();
}

QRect TabView::overflowBackGeometry() const
{
    return d_ptr->strip ? d_ptr->translateFromStrip(d_ptr->strip->overflowBackGeometry()) : QRect();
}

QRect TabView::overflowForwardGeometry() const
{
    return d_ptr->strip ? d_ptr->translateFromStrip(d_ptr->strip->overflowForwardGeometry()) : QRect();
}

QList<int> TabView::visibleTabIndexes() const
{
    return d_ptr->strip ? d_ptr->strip->visibleTabIndexes() : QList<int>();
}

// Without a strip the constant row height stands in, so the view still asks for one row.
QSize TabView::sizeHint() const
{
    return QSize(640, d_ptr->strip ? d_ptr->strip->rowHeight() : detail::tabmetrics::RowHeight);
}

// A default QSize is invalid, which tells a layout that the view has no minimum of its own while
// the strip is gone.
QSize TabView::minimumSizeHint() const
{
    return d_ptr->strip ? d_ptr->strip->minimumSizeHint() : QSize();
}

void TabView::onThemeUpdated()
{
    if (!d_ptr)
        return;
    if (d_ptr->strip) {
        // The strip is refreshed before its row height is read, so that the comparison below sees
        // the height for the new theme.
        d_ptr->strip->onThemeUpdated();
        // The strip's row grows with its text at larger font scales.
        if (d_ptr->strip->height() != d_ptr->strip->rowHeight()) {
            d_ptr->updateChildGeometry();
            updateGeometry();
        }
    }
    update();
}

// Sees the events of the whole application before their receivers do. Presses and focus changes
// are just noted and travel on; a key press is swallowed when this view uses it as a shortcut, so
// the focused widget does not get it as well.
bool TabView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        if (d_ptr->isOwnReceiver(watched))
            d_ptr->setActiveShortcutOwner();
        break;
    case QEvent::KeyPress: {
        // A hidden view neither answers shortcuts nor takes ownership from a key press.
        if (!isVisible())
            break;
        // The pages are the view's own even where the application shows them beside it.
        const bool inside = d_ptr->isOwnReceiver(watched);
        // Taken before the owner check below, so the first key typed in this view's area is
        // already answered by it.
        if (inside)
            d_ptr->setActiveShortcutOwner();
        // Other receivers of the window see the accelerators too, but only the owner answers them. An
        // editor beside the view that types tabs keeps Ctrl+Tab: it is the one key that leaves it, and
        // switching tabs would not move the focus out of it. Inside the view and its page host the tab
        // changes, as a stock tab widget does it for its pages' editors.
        if (s_activeShortcutOwner == this && window()->isActiveWindow()
            && (inside || !claimsTabKey(watched, static_cast<const QKeyEvent *>(event)))
            && d_ptr->handleShortcutKey(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TabView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_ptr->updateChildGeometry();
}

// Handles keys delivered to the view itself that the filter let through, for instance while the
// window is not active. Shortcuts go first, then the strip's own keys, and the rest goes to the
// base class.
void TabView::keyPressEvent(QKeyEvent *event)
{
    if (d_ptr->handleShortcutKey(event))
        return;
    if (d_ptr->strip && d_ptr->strip->handleForwardedKeyEvent(event))
        return;
    QWidget::keyPressEvent(event);
}

void TabView::mousePressEvent(QMouseEvent *event)
{
    d_ptr->setActiveShortcutOwner();
    if (!d_ptr->forwardMouseEvent(event))
        QWidget::mousePressEvent(event);
}

void TabView::mouseMoveEvent(QMouseEvent *event)
{
    if (!d_ptr->forwardMouseEvent(event))
        QWidget::mouseMoveEvent(event);
}

void TabView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!d_ptr->forwardMouseEvent(event))
        QWidget::mouseReleaseEvent(event);
}

// A wheel turn outside the strip, or one the strip does not use, goes to the base class, so a
// scroll area around the view can still get it.
void TabView::wheelEvent(QWheelEvent *event)
{
    if (d_ptr->strip && d_ptr->strip->geometry().contains(event->position().toPoint())
        && d_ptr->strip->handleForwardedWheelEvent(event))
        return;
    QWidget::wheelEvent(event);
}

// The view accepts focus just to pass it on to the strip with the same reason. It keeps the focus
// itself when there is no strip.
void TabView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    d_ptr->setActiveShortcutOwner();
    // Backtab reaches the view only from its own strip, the next widget of the focus chain: going on
    // to the strip again would trap the focus, so it moves on to the widget before the view.
    if (event->reason() == Qt::BacktabFocusReason && focusNextPrevChild(false))
        return;
    // The strip announces the tab that takes the focus.
    if (d_ptr->strip)
        d_ptr->strip->setFocus(event->reason());
}

} // namespace velora::navigation
