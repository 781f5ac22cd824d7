/*
 * Turns lists of actions into a column of row widgets inside a scroll view, and handles the
 * sizing, placement, focus and closing of that column. Sections become row specs, applyRows
 * compares them with the current ones and either refreshes or rebuilds the widgets, and then
 * layoutRows sizes everything and repairFocus puts keyboard focus back. The spec list and the
 * widget list run in parallel, so an index into one is valid in the other. Keys and presses arrive
 * through eventFilter, which records whether focus should return before the base class sees the
 * event; the closed handler passes that flag on.
 */
#include "menus_toolbars/CommandBarOverflowPopup_p.h"

#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"
#include "layout/Divider.h"
#include "menus_toolbars/CommandAccessibility_p.h"
#include "menus_toolbars/CommandBar.h"
#include "menus_toolbars/CommandOverflowProjection_p.h"
#include "menus_toolbars/CommandPresenter_p.h"
#include "scrolling/ScrollView.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace velora::menus_toolbars::detail {

namespace {

constexpr int kDividerHeight = 9;
constexpr int kMinimumContentWidth = 180;
constexpr int kCardPadding = 4;
// The widget is larger than the visible card by this much on each side. Code that sizes, places or
// hit-tests the card has to add or subtract it.
constexpr int kShadowMargin = 16;
constexpr int kSurfaceGap = 4;
constexpr int kAnchorOffset = 4;
constexpr int kVisibleMargin = 50;

// A lower bound above the upper one must still yield the lower bound: std::clamp would be undefined.
int clampLowerWins(int value, int lower, int upper)
{
    return std::max(lower, std::min(value, upper));
}

// Rows are equal when kind and action pointer match in the same order. A changed text or icon
// therefore does not count as a difference and takes the refresh path in applyRows.
bool sameRows(
    const QList<CommandBarOverflowPopup::RowSpec> &a, const QList<CommandBarOverflowPopup::RowSpec> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).kind != b.at(i).kind || a.at(i).action.data() != b.at(i).action.data())
            return false;
    }
    return true;
}

} // namespace

// Aligns the card with the anchor's trailing edge: right edges meet in left-to-right, left edges
// in right-to-left. An anchor at left 300 with width 40 and a card 188 wide give x = 340 - 188 =
// 152.
QPoint overflowPopupCardPosition(
    const QRect &anchor, const QSize &cardSize, const QRect &surface, int offset, bool rightToLeft)
{
    const int cardW = std::max(0, cardSize.width());
    const int cardH = std::max(0, cardSize.height());
    int x = rightToLeft ? anchor.left() : anchor.right() + 1 - cardW;
    const int spaceAbove = anchor.top() - surface.top();
    const int spaceBelow = surface.bottom() - anchor.bottom();
    // The card goes above only if it does not fit below and there is more room above. With a
    // height of 200, an offset of 4 and 100 free below, 150 free above gives 100 < min(204, 150)
    // and flips it; 80 free above keeps it below.
    int y = spaceBelow < std::min(cardH + offset, spaceAbove) ? anchor.top() - offset - cardH
                                                              : anchor.bottom() + 1 + offset;
    if (surface.isValid()) {
        // QRect::right() is the last pixel inside, hence the gap minus one. For a surface from 0
        // to 799 and a card of 188, the upper bound is 799 - 188 - 3 = 608, so the card ends at
        // 795 and leaves 4 pixels.
        x = clampLowerWins(x, surface.left() + kSurfaceGap, surface.right() - cardW - (kSurfaceGap - 1));
        y = clampLowerWins(y, surface.top() + kSurfaceGap, surface.bottom() - cardH - (kSurfaceGap - 1));
    }
    // So far x and y describe the card; the caller moves the widget, whose corner lies one shadow
    // margin further out.
    return QPoint(x - kShadowMargin, y - kShadowMargin);
}

CommandBarOverflowPopup::CommandBarOverflowPopup(CommandBar *bar, CommandMoreButton *moreButton,
    Activate activate, AfterClose afterClose, PressedOnMore pressedOnMoreButton)
    : Flyout(bar)
    , m_bar(bar)
    , m_moreButton(moreButton)
    , m_hostedRows(this, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        rowDeparted(widget, departure);
    })
    , m_activate(std::move(activate))
    , m_afterClose(std::move(afterClose))
    , m_pressedOnMoreButton(std::move(pressedOnMoreButton))
{
    setObjectName(QStringLiteral("VeloraCommandBar.OverflowPopup"));
    setProperty("_zuzezuza_commandActionPresentation", true);
    markCommandAccessibleWidget(this, CommandAccessibleRole::PopupSurface);
    // The text is looked up in the Flyout translation context, so the context string has to stay
    // in step with the translation catalogs.
    setAccessibleName(QCoreApplication::translate("velora::dialogs_flyouts::Flyout", "More commands"));

    setAnimationEnabled(false);
    setModal(false);
    setDim(false);
    // eventFilter relies on these two policies: it only notes what the close means for focus, then
    // leaves the event to Flyout.
    setClosePolicy(ClosePolicy(CloseOnPressOutside) | CloseOnEscape);
    setPlacement(Bottom);
    setAnchorOffset(kAnchorOffset);
    setAnchor(moreButton);

    m_scrollView = new scrolling::ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("VeloraCommandBar.OverflowScrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollMode(scrolling::ScrollView::ScrollMode::Disabled);
    m_scrollView->setHorizontalScrollBarVisibility(scrolling::ScrollView::ScrollBarVisibility::Disabled);
    m_scrollView->setVerticalScrollMode(scrolling::ScrollView::ScrollMode::Auto);
    m_scrollView->setVerticalScrollBarVisibility(scrolling::ScrollView::ScrollBarVisibility::Auto);
    // layoutRows gives the content its fixed size itself, so the scroll view must not resize it.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; border: none; }QScrollArea > QWidget > QWidget { background: "
        "transparent; }"));
    m_scrollView->viewport()->setAutoFillBackground(false);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("VeloraCommandBar.OverflowContent"));
    markCommandAccessibleWidget(m_content, CommandAccessibleRole::MenuContent);
    m_content->setAutoFillBackground(false);
    m_scrollView->setWidget(m_content);
    m_hostedRows.addHolder(m_content);

    connect(this, &Popup::opened, this, [this] {
        layoutRows();
        // Scroll bars settle their size hints only once shown: measure once more after they did.
        QTimer::singleShot(0, this, [this] {
            if (isShownOrOpen())
                layoutRows();
        });
    });
    // The actions are associated with the popup only while it is up; synchronizeAssociatedActions
    // adds them and this handler takes them off again.
    connect(this, &Popup::closed, this, [this] {
        const QList<QAction *> own = actions();
        for (QAction *action : own)
            removeAction(action);
        // The flag is read and reset before the callback runs, because no member may be touched
        // after it. The reset also keeps one close from deciding the focus of the next.
        const bool restore = m_restoreFocusOnClose;
        m_restoreFocusOnClose = false;
        // The callback may delete this popup (through its bar): call a copy.
        const AfterClose afterClose = m_afterClose;
        if (afterClose)
            afterClose(restore);
    });
}

CommandBarOverflowPopup::~CommandBarOverflowPopup() = default;

bool CommandBarOverflowPopup::focusNextPrevChild(bool next)
{
    return dialogs_flyouts::detail::leaveDropDownByTab(this, m_bar, next);
}

// Afterwards a click on a row does nothing, a close still removes the actions but reports to
// nobody, and layoutRows falls back to left-to-right.
void CommandBarOverflowPopup::detachFromBar()
{
    m_activate = {};
    m_afterClose = {};
    m_pressedOnMoreButton = {};
    m_bar = nullptr;
}

bool CommandBarOverflowPopup::isShownOrOpen() const
{
    return isOpen() || isVisible();
}

// Keeps the order of both lists and skips null actions. Two overflowed commands and one secondary
// command give Command, Command, GroupSeparator, Command; the group separator appears only when
// hasCommandRows holds for both lists.
QList<CommandBarOverflowPopup::RowSpec> CommandBarOverflowPopup::rowSpecs(
    const QList<QAction *> &overflowedPrimary, const QList<QAction *> &secondary)
{
    QList<RowSpec> rows;
    const auto append = [&rows](const QList<QAction *> &section) {
        for (QAction *action : section) {
            if (action)
                rows.append(
                    RowSpec { action, action->isSeparator() ? RowSpec::Separator : RowSpec::Command });
        }
    };
    append(overflowedPrimary);
    if (hasCommandRows(overflowedPrimary) && hasCommandRows(secondary))
        rows.append(RowSpec { nullptr, RowSpec::GroupSeparator });
    append(secondary);
    return rows;
}

void CommandBarOverflowPopup::setSections(
    const QList<QAction *> &overflowedPrimary, const QList<QAction *> &secondary)
{
    applyRows(rowSpecs(overflowedPrimary, secondary));
}

// A rebuild can run inside the click handler of the very row it replaces.
void CommandBarOverflowPopup::retireRow(QWidget *widget)
{
    if (!m_hostedRows.forget(widget))
        return;
    widget->hide();
    widget->deleteLater();
}

void CommandBarOverflowPopup::rowDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    // The pointer serves as a lookup key here. Rows retired by a rebuild were forgotten first, and
    // a widget not in the list is ignored.
    const qsizetype index = m_rowWidgets.indexOf(widget);
    if (index < 0)
        return;
    // What the popup tied to a row that lives on elsewhere stays with the popup.
    if (departure == velora::detail::HostedWidgets::Departure::Moved)
        QObject::disconnect(widget, nullptr, this, nullptr);
    // The copy is taken before the removal, so it still holds the departed row. If B leaves A, B,
    // C, m_rows becomes A, C while the copy stays A, B, C; the two differ, and applyRows then
    // rebuilds instead of merely refreshing.
    QList<RowSpec> rows = m_rows;
    m_rowWidgets.removeAt(index);
    m_rows.removeAt(index);
    // If two rows leave in the same turn, both repairs carry the same build number. The first one
    // to rebuild raises the counter, and the other, whose copy lacks a row, is dropped.
    const quint64 build = m_rowBuilds;
    QTimer::singleShot(0, this, [this, rows = std::move(rows), build]() mutable {
        if (build != m_rowBuilds)
            return; // the bar has given the rows anew since
        // An action deleted in the meantime leaves a null pointer, and its row is dropped. The
        // check on the kind matters because a GroupSeparator never has an action and must stay.
        rows.removeIf([](const RowSpec &row) { return row.kind == RowSpec::Command && !row.action; });
        applyRows(rows);
    });
}

void CommandBarOverflowPopup::applyRows(const QList<RowSpec> &rows)
{
    // Focus is recorded before anything changes, both as an action and as a position among the
    // focusable rows, since the row widget itself may be retired below.
    QWidget *focused = focusedRow();
    QPointer<QAction> focusedAction;
    if (auto *presenter = dynamic_cast<CommandPresenter *>(focused))
        focusedAction = presenter->action();
    const int focusedIndex = focused ? int(focusableRows().indexOf(focused)) : -1;

    if (sameRows(rows, m_rows)) {
        for (QWidget *widget : std::as_const(m_rowWidgets)) {
            if (auto *presenter = dynamic_cast<CommandPresenter *>(widget))
                presenter->synchronize();
        }
    } else {
        // Hiding the focused row would hand focus down Qt's tab chain, out of the popup.
        if (focused)
            setFocus(Qt::OtherFocusReason);
        for (QWidget *widget : std::as_const(m_rowWidgets))
            retireRow(widget);
        m_rowWidgets.clear();
        m_rows = rows;
        ++m_rowBuilds;
        for (const RowSpec &row : std::as_const(m_rows)) {
            QWidget *widget = nullptr;
            if (row.kind == RowSpec::Command) {
                // The row's callback holds a guarded pointer, so a click that arrives after the
                // popup is gone does nothing.
                const QPointer<CommandBarOverflowPopup> self(this);
                auto *presenter = new CommandPresenter(
                    row.action, CommandPresenter::Mode::Row,
                    [self](QAction *action) {
                        if (!self)
                            return;
                        // The command may detach or delete this popup, which would destroy the
                        // stored function while it runs; the local copy survives that.
                        const Activate activate = self->m_activate;
                        if (activate)
                            activate(action);
                    },
                    m_content);
                presenter->setObjectName(QStringLiteral("VeloraCommandBar.OverflowRow"));
                widget = presenter;
            } else {
                auto *divider = new layout::Divider(Qt::Horizontal, m_content);
                divider->setObjectName(row.kind == RowSpec::Separator
                        ? QStringLiteral("VeloraCommandBar.OverflowSeparator")
                        : QStringLiteral("VeloraCommandBar.OverflowGroupSeparator"));
                divider->setLeadingInset(8);
                divider->setTrailingInset(8);
                widget = divider;
            }
            m_rowWidgets.append(widget);
            // Registering the row is what makes rowDeparted hear of it when it is deleted or given
            // another parent.
            m_hostedRows.add(widget, WidgetOwnership::Owned);
        }
    }

    // The layout has to come before the focus repair: new rows stay hidden until layoutRows shows
    // them, and focusableRows skips hidden widgets.
    layoutRows();
    repairFocus(focusedAction, focusedIndex);
    if (isShownOrOpen())
        synchronizeAssociatedActions();
}

// Measures the rows, limits the card to the surface, then places the rows from top to bottom.
// Three commands of 32 and one divider total 105; at the minimum width the card is 188 by 113, the
// widget 220 by 145 and the scroll view 180 by 105.
void CommandBarOverflowPopup::layoutRows()
{
    if (!m_scrollView || !m_content)
        return;
    const Qt::LayoutDirection direction = m_bar ? m_bar->layoutDirection() : Qt::LeftToRight;
    setLayoutDirection(direction);

    int widest = kMinimumContentWidth;
    int total = 0;
    for (QWidget *widget : std::as_const(m_rowWidgets)) {
        if (auto *presenter = dynamic_cast<CommandPresenter *>(widget)) {
            presenter->setLayoutDirection(direction);
            presenter->synchronize();
            widest = std::max(widest, presenter->sizeHint().width());
            total += presenter->sizeHint().height();
        } else {
            total += kDividerHeight;
        }
    }

    int limitW = QWIDGETSIZE_MAX;
    int limitH = QWIDGETSIZE_MAX;
    // Without a window the card has no limit. With one it keeps the gap on both sides, but the
    // limit never drops below 40, even on a tiny surface.
    if (QWidget *window = compat::widgetPresentationWindow(m_moreButton)) {
        const QRect surface = overlay::overlaySurfaceRect(window);
        limitW = std::max(40, surface.width() - 2 * kSurfaceGap);
        limitH = std::max(40, surface.height() - 2 * kSurfaceGap);
    }
    const int cardW = std::min(widest + 2 * kCardPadding, limitW);
    const int cardH = std::min(total + 2 * kCardPadding, limitH);
    resize(cardW + 2 * kShadowMargin, cardH + 2 * kShadowMargin);

    const int inset = kShadowMargin + kCardPadding;
    m_scrollView->setGeometry(inset, inset, width() - 2 * inset, height() - 2 * inset);

    const int vw = m_scrollView->viewport()->width();
    const int sw = m_scrollView->width();
    const int m = std::max(24, m_scrollView->verticalScrollBar()->sizeHint().width());
    // The viewport width is trusted only if it is narrower than the scroll view by no more than a
    // scroll bar could take. With sw 180 and m 24, a vw of 168 is used, while a vw of 100 is 80
    // short and gives way to 180.
    const int contentWidth = (vw <= 0 || vw > sw || sw - vw > m) ? sw : vw;
    // The content keeps the full height of the rows even when the card was cut to the surface; the
    // excess is what scrolls.
    m_content->setFixedSize(contentWidth, total);

    int y = 0;
    for (QWidget *widget : std::as_const(m_rowWidgets)) {
        // A row is as high as its command, which grows with the text at larger font scales.
        const auto *presenter = dynamic_cast<CommandPresenter *>(widget);
        // These must be the same heights that were summed into total, or the last row would be cut
        // off or leave a gap.
        const int h = presenter ? presenter->sizeHint().height() : kDividerHeight;
        widget->setGeometry(0, y, contentWidth, h);
        widget->show();
        widget->update();
        y += h;
    }
    m_content->update();
    m_scrollView->viewport()->update();

    if (isShownOrOpen()) {
        move(computePosition());
        raise();
    }
}

// Uses the size and layout direction that layoutRows set, so it has to run after it. Without a
// More button or a window the base class decides.
QPoint CommandBarOverflowPopup::computePosition() const
{
    QWidget *window = compat::widgetPresentationWindow(m_moreButton);
    if (!m_moreButton || !window)
        return Flyout::computePosition();
    const QRect anchor = overlay::presentedRectInTopLevel(m_moreButton);
    const QSize card(width() - 2 * kShadowMargin, height() - 2 * kShadowMargin);
    return overflowPopupCardPosition(anchor, card, overlay::overlaySurfaceRect(window), anchorOffset(),
        layoutDirection() == Qt::RightToLeft);
}

// Dividers and hidden or disabled rows are left out. Row indexes in the focus methods count within
// this list, not within m_rowWidgets: with a disabled A, a divider, then B and C, index 0 is B.
QList<QWidget *> CommandBarOverflowPopup::focusableRows() const
{
    QList<QWidget *> rows;
    for (QWidget *widget : m_rowWidgets) {
        if (dynamic_cast<CommandPresenter *>(widget) && !widget->isHidden() && widget->isEnabled())
            rows.append(widget);
    }
    return rows;
}

// Returns null also when the popup itself has the focus, which is where focus goes when no row can
// take it.
QWidget *CommandBarOverflowPopup::focusedRow() const
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    const QList<QWidget *> rows = focusableRows();
    return rows.contains(focus) ? focus : nullptr;
}

bool CommandBarOverflowPopup::hasCommandRow() const
{
    return std::any_of(
        m_rows.cbegin(), m_rows.cend(), [](const RowSpec &row) { return row.kind == RowSpec::Command; });
}

// Out-of-range indexes are clamped to the first or last row. With no focusable row the popup takes
// the focus itself, so that keys still reach it.
void CommandBarOverflowPopup::focusRowAt(int index)
{
    const QList<QWidget *> rows = focusableRows();
    if (rows.isEmpty()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *row = rows.at(std::clamp(index, 0, int(rows.size()) - 1));
    row->setFocus(Qt::OtherFocusReason);
    m_scrollView->ensureWidgetVisible(row, kVisibleMargin, kVisibleMargin);
}

void CommandBarOverflowPopup::moveRowFocus(int delta)
{
    const QList<QWidget *> rows = focusableRows();
    if (rows.isEmpty()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    const int count = int(rows.size());
    // With no row focused, the start lies just outside the list, so Down reaches the first row and
    // Up the last.
    int current = int(rows.indexOf(focusedRow()));
    if (current < 0)
        current = delta < 0 ? count : -1;
    // Wraps at both ends. With three rows, Down from index 2 gives (3 + 2 + 1) % 3 = 0, and Up
    // without a focused row gives (3 + 3 - 1) % 3 = 2. The second addition keeps the result from
    // being negative for larger steps.
    focusRowAt(((count + current + delta) % count + count) % count);
}

// Acts only when the focus is already in the popup, so an update never pulls it from elsewhere.
// The row of the same action is preferred, then the old position: if B at index 1 of A, B, C is
// gone, C gets the focus. An index of -1 leads to the first row.
void CommandBarOverflowPopup::repairFocus(QAction *action, int index)
{
    QWidget *focus = QApplication::focusWidget();
    if (!isShownOrOpen() || !focus || (focus != this && !isAncestorOf(focus)))
        return;
    const QList<QWidget *> rows = focusableRows();
    if (rows.isEmpty()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (action) {
        for (QWidget *row : rows) {
            // The static cast holds because focusableRows returns nothing but presenters.
            if (static_cast<CommandPresenter *>(row)->action() == action) {
                row->setFocus(Qt::OtherFocusReason);
                m_scrollView->ensureWidgetVisible(row, kVisibleMargin, kVisibleMargin);
                return;
            }
        }
    }
    focusRowAt(std::clamp(index, 0, int(rows.size()) - 1));
}

// Brings the widget's action list in line with the command rows by removing and adding only the
// differences. Actions of separator rows are not added.
void CommandBarOverflowPopup::synchronizeAssociatedActions()
{
    QList<QAction *> wanted;
    for (const RowSpec &row : std::as_const(m_rows)) {
        if (row.kind == RowSpec::Command && row.action)
            wanted.append(row.action);
    }
    const QList<QAction *> own = actions();
    for (QAction *action : own) {
        if (!wanted.contains(action))
            removeAction(action);
    }
    for (QAction *action : std::as_const(wanted)) {
        if (!actions().contains(action))
            addAction(action);
    }
}

bool CommandBarOverflowPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event && (isOpen() || isVisible())) {
        auto *watchedWidget = qobject_cast<QWidget *>(watched);
        // Keys count only when they go to the popup or one of its descendants; presses are
        // examined whatever the watched widget is.
        const bool inside = watchedWidget && (watchedWidget == this || isAncestorOf(watchedWidget));
        if (inside && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Without a focused row the key is not consumed here and goes on to Flyout.
                if (auto *row = qobject_cast<QAbstractButton *>(focusedRow())) {
                    key->accept();
                    row->click();
                    return true;
                }
                break;
            case Qt::Key_Escape:
                // Only the flag is set; the event continues to Flyout, and the closed handler
                // reads the flag, so it has to be set first.
                m_restoreFocusOnClose = true;
                break;
            case Qt::Key_Home:
                key->accept();
                focusRowAt(0);
                return true;
            case Qt::Key_End:
                key->accept();
                focusRowAt(int(focusableRows().size()) - 1);
                return true;
            case Qt::Key_Up:
                key->accept();
                moveRowFocus(-1);
                return true;
            case Qt::Key_Down:
                key->accept();
                moveRowFocus(1);
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            // The watched widget can be any widget, so the position is taken in global coordinates
            // and mapped to the popup.
            const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            const QRect card(
                kShadowMargin, kShadowMargin, width() - 2 * kShadowMargin, height() - 2 * kShadowMargin);
            // The card excludes the shadow margin, so a press on the shadow counts as outside
            // although it lies within the widget.
            if (!card.contains(mapFromGlobal(global))) {
                CommandMoreButton *more = m_moreButton;
                const bool onMore = more && more->isVisible()
                    && more->rect().contains(overlay::localPointFromPresentedGlobal(more, global));
                if (onMore) {
                    m_restoreFocusOnClose = true;
                    // A copy again, since the callback may lead to detachFromBar, which clears the
                    // member.
                    const PressedOnMore pressed = m_pressedOnMoreButton;
                    if (pressed)
                        pressed();
                } else {
                    // A press elsewhere chooses its own focus target, so the close must not ask
                    // for the focus back.
                    m_restoreFocusOnClose = false;
                }
            }
        }
    }
    return Flyout::eventFilter(watched, event);
}

} // namespace velora::menus_toolbars::detail
