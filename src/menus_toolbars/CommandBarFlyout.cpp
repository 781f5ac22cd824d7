/*
 * Shows commands in a popup card: primary ones in a row, and overflowed and secondary ones in a
 * scrollable menu below it. Command, theme and host changes lead to recomputePresentation(), which
 * rebuilds presenters if needed, projects the commands onto row and menu, builds the menu rows,
 * settles the expansion and lays everything out, in that order. Dirty flags and cached measures
 * let a pass skip what has not changed, and a closed flyout puts structural rebuilds off. Focus is
 * steered by two pieces of state: focusEngaged says whether the flyout may move it, focusRestore
 * whether closing gives it back.
 */
#include "menus_toolbars/CommandBarFlyout.h"

#include "core/EnumMember_p.h"
#include "core/Logging.h"
#include "core/ThemeRegistry.h"
#include "dialogs_flyouts/Popup_p.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"
#include "layout/Divider.h"
#include "menus_toolbars/CommandAccessibility_p.h"
#include "menus_toolbars/CommandBarFlyout_p.h"
#include "menus_toolbars/CommandOverflowProjection_p.h"
#include "menus_toolbars/CommandPresenter_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QActionEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace velora::menus_toolbars {

namespace {

using Section = detail::CommandActionModel::Section;

constexpr int kShadowMargin = 16;
constexpr int kContentInset = 20; // shadow margin plus the content's 4 px inside the card
constexpr int kCommandExtent = 40;
// Width of a separator in the row and height of one in the menu; the divider between row and menu
// takes the same 9 px in layoutPresentation(), from 60 to 69.
constexpr int kSeparatorExtent = 9;
constexpr int kSpacing = 4;
// One 40 px command plus the 4 px content inset on either side.
constexpr int kSmallestCard = 48;
// Applies only to a menu with at least one command row: such a menu asks for a card of at least
// 180 + 8 = 188 px, before the host surface limits it.
constexpr int kMenuWidthFloor = 180;
constexpr int kDividerInset = 8;
// Twice this gap is the 8 px that maximumCardSize() takes off the surface, so a card of the
// largest size just fits between the clamping bounds in computePosition().
constexpr int kSurfaceEdgeGap = 4;
// Card limit while there is no host surface to measure, for instance before the owning window has
// an area.
constexpr QSize kWindowlessCardLimit(632, 472);

bool isCommand(const QAction *action)
{
    return action && !action->isSeparator();
}

// False for an empty list and for one of separators alone, so separators by themselves never give
// the flyout a row, a menu or a More button.
bool holdsCommand(const QList<QAction *> &actions)
{
    return std::any_of(actions.cbegin(), actions.cend(), isCommand);
}

// Replaced widgets may be the very sender of the click being handled: never delete them now.
// The overlay surface of a window; invalid when the window is missing or has no area.
QRect surfaceOf(const QWidget *window)
{
    if (!window || window->width() <= 0 || window->height() <= 0)
        return {};
    return overlay::overlaySurfaceRect(window);
}

// The container counts as inside itself. QWidget::isAncestorOf() stops at window boundaries, so a
// child that is a window of its own does not count.
bool isInside(const QWidget *container, const QWidget *widget)
{
    return container && widget && (widget == container || container->isAncestorOf(widget));
}

} // namespace

CommandBarFlyoutScrollView::~CommandBarFlyoutScrollView()
{
    // The scroll view would first hand its content back (making it a top level with every row in
    // it) only to delete it then; the menu content, owned by the view, goes directly.
    delete widget();
}

void CommandBarFlyoutScrollView::onThemeUpdated()
{
    // The base refresh runs first so that the two viewport settings below have the last word; a
    // filled viewport would hide the card behind the menu.
    ScrollView::onThemeUpdated();
    if (QWidget *port = viewport()) {
        port->setAutoFillBackground(false);
        port->setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Construction

CommandBarFlyoutPrivate::CommandBarFlyoutPrivate(CommandBarFlyout *owner)
    : flyout(owner)
    , model(owner)
    , innerWidgets(owner, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        // retire() and forgetInnerWidget() take a widget off this list first, so this handler is
        // for departures the flyout did not start itself.
        innerWidgetDeparted(widget, departure);
    })
{
    flyout->setObjectName(QStringLiteral("VeloraCommandBarFlyout"));
    flyout->setProperty("_zuzezuza_commandActionPresentation", true);
    detail::markCommandAccessibleWidget(flyout, detail::CommandAccessibleRole::PopupSurface);
    flyout->setAccessibleName(
        QCoreApplication::translate("velora::menus_toolbars::CommandBarFlyout", "Command bar flyout"));

    flyout->setModal(false);
    flyout->setDim(false);
    flyout->setClosePolicy(
        dialogs_flyouts::Popup::CloseOnPressOutside | dialogs_flyouts::Popup::CloseOnEscape);
    flyout->setPlacement(dialogs_flyouts::Flyout::Auto);
    // Point placement uses this too: computePosition() puts the card this far below the given
    // point.
    flyout->setAnchorOffset(8);
    flyout->setFont(flyout->themeFont(Typography::FontRole::Body).toQFont());
    // Installed after setFont(): the font change would otherwise start a recompute through this
    // filter before the row and the menu exist.
    flyout->installEventFilter(this);

    primaryRow = new QWidget(flyout);
    primaryRow->setObjectName(QStringLiteral("VeloraCommandBarFlyout.PrimaryRow"));
    primaryRow->setAutoFillBackground(false);
    detail::markCommandAccessibleWidget(primaryRow, detail::CommandAccessibleRole::PrimaryRow);

    primaryMenuDivider = new layout::Divider(Qt::Horizontal, flyout);
    primaryMenuDivider->setObjectName(QStringLiteral("VeloraCommandBarFlyout.PrimaryMenuDivider"));
    primaryMenuDivider->setAutoFillBackground(false);
    primaryMenuDivider->setLeadingInset(kDividerInset);
    primaryMenuDivider->setTrailingInset(kDividerInset);
    primaryMenuDivider->hide();

    innerWidgets.add(primaryRow, WidgetOwnership::Owned);
    innerWidgets.add(primaryMenuDivider, WidgetOwnership::Owned);
    innerWidgets.addHolder(primaryRow);
    createMoreButton();

    scrollView = new CommandBarFlyoutScrollView(flyout);
    scrollView->setObjectName(QStringLiteral("VeloraCommandBarFlyout.ScrollView"));
    scrollView->setAutoFillBackground(false);
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setHorizontalScrollMode(scrolling::ScrollView::ScrollMode::Disabled);
    scrollView->setHorizontalScrollBarVisibility(scrolling::ScrollView::ScrollBarVisibility::Disabled);
    scrollView->setVerticalScrollMode(scrolling::ScrollView::ScrollMode::Auto);
    scrollView->setVerticalScrollBarVisibility(scrolling::ScrollView::ScrollBarVisibility::Auto);
    // layoutPresentation() sizes the content itself, to the viewport's width and the summed row
    // heights, so the scroll view must not stretch it.
    scrollView->setWidgetResizable(false);
    scrollView->viewport()->setAutoFillBackground(false);
    scrollView->viewport()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    scrollView->hide();

    // Created without a parent, because setContentWidget() below hands it to the scroll view as
    // owned.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("VeloraCommandBarFlyout.MenuContent"));
    content->setAutoFillBackground(false);
    detail::markCommandAccessibleWidget(content, detail::CommandAccessibleRole::MenuContent);
    scrollView->setContentWidget(content, WidgetOwnership::Owned);
    // The scroll area fills the widget it is given; the card shows through the menu instead. A style
    // sheet would say the same but styles every row through the style sheet engine, which costs more
    // than the rows themselves when they are built and painted.
    content->setAutoFillBackground(false);
    menuContent = content;
    innerWidgets.add(scrollView, WidgetOwnership::Owned);
    innerWidgets.addHolder(scrollView->viewport());
    innerWidgets.add(menuContent, WidgetOwnership::Owned);
    innerWidgets.addHolder(menuContent);

    // A structure change replaces the presenters, at once while showing and later while closed. A
    // presentation change synchronizes the existing ones as long as they still fit their actions.
    QObject::connect(
        &model, &detail::CommandActionModel::structureChanged, flyout, [this] { handleStructureChanged(); });
    QObject::connect(&model, &detail::CommandActionModel::presentationChanged, flyout,
        [this] { handlePresentationChanged(); });
    // The handlers pass state along: handleAboutToShow() stores the focus widget and whether the
    // flyout is engaged, handleAboutToHide() turns that into a restore decision, and
    // handleClosed() reads the decision and resets everything for the next opening.
    QObject::connect(flyout, &dialogs_flyouts::Popup::aboutToShow, flyout, [this] { handleAboutToShow(); });
    QObject::connect(flyout, &dialogs_flyouts::Popup::opened, flyout, [this] { handleOpened(); });
    QObject::connect(flyout, &dialogs_flyouts::Popup::aboutToHide, flyout, [this] { handleAboutToHide(); });
    QObject::connect(flyout, &dialogs_flyouts::Popup::closed, flyout, [this] { handleClosed(); });

    // Run once without commands so that presentedSize is valid before anyone asks for sizeHint().
    rebuildPrimaryPresenters();
    recomputePresentation(RecomputeReason::Closed, FocusSnapshot());
}

// Called at construction and again by innerWidgetDeparted() when the button was deleted or taken
// away, so it must set up everything a button needs, the applied state included.
void CommandBarFlyoutPrivate::createMoreButton()
{
    // The button lives in the primary row; without the row the flyout has no place for it.
    if (!primaryRow) {
        moreButton = nullptr;
        return;
    }
    moreButton = new detail::CommandMoreButton(primaryRow);
    moreButton->setObjectName(QStringLiteral("VeloraCommandBarFlyout.MoreButton"));
    moreButton->setAutoFillBackground(false);
    moreButton->setFixedSize(kCommandExtent, detail::commandExtent(*flyout));
    moreButton->hide();
    // The filter sees the mouse press before the click arrives, and so can settle in
    // moreClickMovesFocus whether activateMore() moves the focus.
    moreButton->installEventFilter(this);
    QObject::connect(moreButton, &QAbstractButton::clicked, flyout, [this] { activateMore(); });
    innerWidgets.add(moreButton, WidgetOwnership::Owned);
    // A new button starts collapsed and not expandable; the next pass tells it the state.
    appliedMoreExpanded = false;
    appliedMoreExpandable = false;
}

// Takes a widget out of use: hidden at once, but deleted only from the event loop, because it may
// be the sender of the click being handled. A widget that innerWidgets no longer lists is left
// alone.
void CommandBarFlyoutPrivate::retire(QWidget *widget)
{
    if (!innerWidgets.forget(widget))
        return;
    widget->removeEventFilter(this);
    widget->hide();
    widget->deleteLater();
}

// Cuts the flyout's ties to a widget without hiding or deleting it. Used for parts that leave
// together with a parent the flyout has lost; null is accepted.
void CommandBarFlyoutPrivate::forgetInnerWidget(QWidget *widget)
{
    if (!widget)
        return;
    innerWidgets.forget(widget);
    widget->removeEventFilter(this);
    QObject::disconnect(widget, nullptr, flyout, nullptr);
}

// Clears the pointers and lists that name the departed part, together with whatever lives inside
// it, and queues one repair pass. A More button, the menu rows and the primary presenters are
// built again; a lost row, divider, scroll view or menu content is not.
void CommandBarFlyoutPrivate::innerWidgetDeparted(
    QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    // What the flyout tied to a widget that lives on elsewhere stays with the flyout.
    if (departure == velora::detail::HostedWidgets::Departure::Moved) {
        widget->removeEventFilter(this);
        QObject::disconnect(widget, nullptr, flyout, nullptr);
    }
    // Compared as objects: a widget being deleted is no longer of its own class.
    const auto is = [widget](const auto &part) { return QPointer<const QObject>(part) == widget; };
    if (is(primaryRow)) {
        // The presenters and the More button leave with their row, alive for now: a row being deleted
        // deletes them next. Nothing is built into the flyout's row again.
        for (QWidget *presenter : std::as_const(primaryPresenters))
            forgetInnerWidget(presenter);
        primaryPresenters.clear();
        primaryPresenterIsSeparator.clear();
        forgetInnerWidget(std::exchange(moreButton, nullptr));
        primaryRow = nullptr;
    } else if (is(primaryMenuDivider)) {
        primaryMenuDivider = nullptr;
    } else if (is(scrollView) || is(menuContent)) {
        // The menu's rows go with its content, and the content with the scroll view.
        for (QWidget *row : std::exchange(menuRowWidgets, {}))
            forgetInnerWidget(row);
        menuRowSpecs.clear();
        menuRowsStale = true;
        // If only the content left, the scroll view stays but is hidden by the next layout pass,
        // since the menu height is 0 without content.
        const bool viewLeft = is(scrollView);
        if (viewLeft && menuContent)
            forgetInnerWidget(menuContent);
        menuContent = nullptr;
        if (viewLeft)
            scrollView = nullptr;
    } else if (widget == moreButton) {
        createMoreButton();
    } else if (menuRowWidgets.contains(widget)) {
        // The rows stand one for one for their descriptions: all of them are built again.
        menuRowWidgets.removeAll(widget);
        // The departed row came off the list just above, so only its siblings are retired here.
        for (QWidget *row : std::exchange(menuRowWidgets, {}))
            retire(row);
        menuRowSpecs.clear();
        menuRowsStale = true;
    } else {
        // Only the lost presenter is dropped here; the pending rebuild then replaces the whole
        // set.
        for (auto it = primaryPresenters.begin(); it != primaryPresenters.end(); ++it) {
            if (it.value() == widget) {
                primaryPresenterIsSeparator.remove(it.key());
                primaryPresenters.erase(it);
                break;
            }
        }
        structureRebuildPending = true;
    }
    projectionDirty = true;
    invalidatePlacement();
    // Makes the queued pass run even when no presenter rebuild is pending. Waiting for the event
    // loop keeps that pass out of the deletion or move that is still under way.
    repairPending = true;
    queueStructureRebuild();
}

CommandBarFlyoutPrivate::~CommandBarFlyoutPrivate()
{
    flyout->removeEventFilter(this);
    if (moreButton)
        moreButton->removeEventFilter(this);
    // The presenters are deleted with the flyout's children, after this object, so its filter
    // comes off them now. Dividers never had it, and removing it from them does nothing.
    for (QWidget *widget : std::as_const(primaryPresenters)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    for (QWidget *widget : std::as_const(menuRowWidgets)) {
        if (widget)
            widget->removeEventFilter(this);
    }
}

CommandBarFlyout::CommandBarFlyout(QWidget *parent)
    : Flyout(parent)
    , d_ptr(std::make_unique<CommandBarFlyoutPrivate>(this))
{
    // setShowMode() keeps this in step with the mode and turns it off for any mode but Standard.
    setFocusOnOpenEnabled(true);
}

CommandBarFlyout::~CommandBarFlyout()
{
    // The private object filters the flyout's children, which the base destructors still reach.
    d_ptr.reset();
}

// ---------------------------------------------------------------------------------------------
// Command operations

void CommandBarFlyout::addAction(QAction *action)
{
    // A command listed in either section stays where it is, so adding a secondary command this way
    // does not make it a primary one.
    if (d_ptr->model.contains(Section::Primary, action) || d_ptr->model.contains(Section::Secondary, action))
        return;
    d_ptr->model.add(Section::Primary, action);
}

void CommandBarFlyout::insertAction(QAction *before, QAction *action)
{
    if (d_ptr->model.contains(Section::Primary, action) || d_ptr->model.contains(Section::Secondary, action))
        return;
    // A position that is null or not a primary command means the end of the row here, whereas
    // insertPrimaryAction() hands it to the model as it is.
    if (before && d_ptr->model.contains(Section::Primary, before))
        d_ptr->model.insert(Section::Primary, before, action);
    else
        d_ptr->model.add(Section::Primary, action);
}

void CommandBarFlyout::removeAction(QAction *action)
{
    // An action the model does not list may still be a plain action of the widget, which the base
    // class then removes.
    if (!d_ptr->model.remove(action))
        QWidget::removeAction(action);
}

bool CommandBarFlyout::addPrimaryAction(QAction *action)
{
    return d_ptr->model.add(Section::Primary, action);
}

bool CommandBarFlyout::addSecondaryAction(QAction *action)
{
    return d_ptr->model.add(Section::Secondary, action);
}

bool CommandBarFlyout::insertPrimaryAction(QAction *before, QAction *action)
{
    return d_ptr->model.insert(Section::Primary, before, action);
}

bool CommandBarFlyout::insertSecondaryAction(QAction *before, QAction *action)
{
    return d_ptr->model.insert(Section::Secondary, before, action);
}

bool CommandBarFlyout::removeCommandAction(QAction *action)
{
    return d_ptr->model.remove(action);
}

void CommandBarFlyout::clearPrimaryActions()
{
    d_ptr->model.clear(Section::Primary);
}

void CommandBarFlyout::clearSecondaryActions()
{
    d_ptr->model.clear(Section::Secondary);
}

QList<QAction *> CommandBarFlyout::primaryActions() const
{
    return d_ptr->model.actions(Section::Primary);
}

QList<QAction *> CommandBarFlyout::secondaryActions() const
{
    return d_ptr->model.actions(Section::Secondary);
}

void CommandBarFlyout::actionEvent(QActionEvent *event)
{
    QWidget::actionEvent(event);
    d_ptr->model.handleActionEvent(event);
    // The projected lists drop the action at once. While the flyout is closed the model change
    // only queues a rebuild, and until that runs the lists would still name an action that may be
    // about to be deleted.
    if (event->type() == QEvent::ActionRemoved) {
        QAction *removed = event->action();
        d_ptr->visiblePrimaryActions.removeAll(removed);
        d_ptr->overflowedPrimaryActions.removeAll(removed);
        d_ptr->menuSecondaryActions.removeAll(removed);
        d_ptr->menuRowsStale = true;
        d_ptr->invalidatePlacement();
    }
}

// ---------------------------------------------------------------------------------------------
// Presentation operations

CommandBarFlyout::ShowMode CommandBarFlyout::showMode() const
{
    return d_ptr->showMode;
}

// On an open flyout this changes only the focus rules: recomputePresentation() reads the mode for
// the expansion during an opening and otherwise keeps the current expansion.
void CommandBarFlyout::setShowMode(ShowMode mode)
{
    if (!velora::detail::acceptEnumValue(mode, velora::logging::commandBarCategory()))
        return;
    if (d_ptr->showMode == mode)
        return;
    d_ptr->showMode = mode;
    setFocusOnOpenEnabled(mode == ShowMode::Standard);
    Q_EMIT showModeChanged(mode);
}

bool CommandBarFlyout::isExpanded() const
{
    return d_ptr->expanded;
}

void CommandBarFlyout::setExpanded(bool expanded)
{
    // Expanding from the program marks the focus as engaged but does not move it. The request is
    // ignored while the flyout is closed or has no menu rows.
    d_ptr->setExpandedRequested(expanded, false, true);
}

bool CommandBarFlyout::isAlwaysExpanded() const
{
    return d_ptr->alwaysExpanded;
}

void CommandBarFlyout::setAlwaysExpanded(bool expanded)
{
    if (d_ptr->alwaysExpanded == expanded)
        return;
    d_ptr->alwaysExpanded = expanded;
    // The flag decides whether room is kept for the More button, so the commands must be projected
    // again and not just laid out.
    d_ptr->projectionDirty = true;
    const QPointer<CommandBarFlyout> self(this);
    Q_EMIT alwaysExpandedChanged(expanded);
    if (!self)
        return;
    d_ptr->recomputePresentation(d_ptr->currentReason(), CommandBarFlyoutPrivate::FocusSnapshot());
}

// Ends a point placement. With null neither kind of anchor is left, and the base class decides the
// position.
void CommandBarFlyout::setAnchor(QWidget *anchor)
{
    d_ptr->pointAnchored = false;
    d_ptr->pointTarget = nullptr;
    Flyout::setAnchor(anchor);
}

// A refused call changes nothing, the previous anchor included. An open flyout is not opened
// again: it is brought up to date and moved to the new anchor, keeping its expansion.
void CommandBarFlyout::showAt(QWidget *anchor)
{
    if (!d_ptr->isValidInvocationTarget(anchor, "showAt"))
        return;
    if (!d_ptr->hasPresentableCommands()) {
        qCWarning(logging::commandBarCategory) << "showAt rejected: CommandBarFlyout has no"
                                               << "presentable commands";
        return;
    }
    setAnchor(anchor);
    if (!isOpen()) {
        open();
        return;
    }
    d_ptr->recomputePresentation(CommandBarFlyoutPrivate::RecomputeReason::Update, {});
    move(computePosition());
}

void CommandBarFlyout::showAt(QWidget *anchor, ShowMode mode)
{
    // The mode comes first because the opening pass reads it for expansion and focus. It stays set
    // even when showAt() then refuses the target.
    setShowMode(mode);
    showAt(anchor);
}

void CommandBarFlyout::showAtPoint(QWidget *relativeTo, const QPoint &localPosition)
{
    if (!d_ptr->isValidInvocationTarget(relativeTo, "showAtPoint"))
        return;
    if (!d_ptr->hasPresentableCommands()) {
        qCWarning(logging::commandBarCategory) << "showAtPoint rejected: CommandBarFlyout has no"
                                               << "presentable commands";
        return;
    }
    // The widget anchor must go, or computePosition() would prefer it to the point.
    Flyout::setAnchor(nullptr);
    d_ptr->pointAnchored = true;
    d_ptr->pointTarget = relativeTo;
    // Kept in the target's own coordinates and mapped again by each computePosition(), so a later
    // pass follows a target that has moved.
    d_ptr->pointPosition = localPosition;
    if (!isOpen()) {
        open();
        return;
    }
    d_ptr->recomputePresentation(CommandBarFlyoutPrivate::RecomputeReason::Update, {});
    move(computePosition());
}

void CommandBarFlyout::showAtPoint(QWidget *relativeTo, const QPoint &localPosition, ShowMode mode)
{
    setShowMode(mode);
    showAtPoint(relativeTo, localPosition);
}

QSize CommandBarFlyout::sizeHint() const
{
    // The size must count commands added since the last pass, so a pending rebuild runs now
    // instead of waiting for its timer.
    if (d_ptr->structureRebuildPending)
        d_ptr->recomputePresentation(d_ptr->currentReason(), {});
    return d_ptr->presentedSize;
}

QSize CommandBarFlyout::minimumSizeHint() const
{
    // The smallest card with the shadow margin on both sides: 48 + 2 * 16 = 80.
    return QSize(80, 80);
}

QPoint CommandBarFlyout::computePosition() const
{
    // Flyout::setAnchor() is not virtual: an anchor given through it ends a point placement too.
    if (!d_ptr->pointAnchored || anchor())
        return Flyout::computePosition();
    QWidget *target = d_ptr->pointTarget.data();
    QWidget *window = compat::widgetPresentationWindow(target);
    if (!window)
        return Popup::computePosition();

    const QPoint p = overlay::presentedPointInTopLevel(target, d_ptr->pointPosition);
    int x = p.x();
    int y = p.y() + anchorOffset();
    const QRect surface = surfaceOf(window);
    if (!surface.isValid())
        return QPoint(x - kShadowMargin, y - kShadowMargin);

    // The clamping works on the visible card without its shadow. The margin is taken off only at
    // the end, so the shadow may reach past the gap at the surface's edge.
    const int cardWidth = std::max(0, width() - 2 * kShadowMargin);
    const int cardHeight = std::max(0, height() - 2 * kShadowMargin);
    // A card larger than the surface keeps its top-left corner in view: the lower bound wins.
    const auto clampAxis
        = [](int value, int low, int high) { return high < low ? low : std::clamp(value, low, high); };
    // QRect::right() is the last pixel inside, hence the gap less one. On a surface from 0 to 799
    // a 200 px card gets at most x = 799 - 200 - 3 = 596; it then covers 596 to 795 and leaves the
    // 4 px from 796 to 799 free.
    x = clampAxis(x, surface.left() + kSurfaceEdgeGap, surface.right() - cardWidth - (kSurfaceEdgeGap - 1));
    y = clampAxis(y, surface.top() + kSurfaceEdgeGap, surface.bottom() - cardHeight - (kSurfaceEdgeGap - 1));
    return QPoint(x - kShadowMargin, y - kShadowMargin);
}

// During a point placement the base class holds no anchor, so the widget the point belongs to
// stands in for it.
QWidget *CommandBarFlyout::automaticPositionAnchor() const
{
    if (d_ptr->pointAnchored && !anchor())
        return d_ptr->pointTarget.data();
    return anchor();
}

void CommandBarFlyout::onThemeUpdated()
{
    applyPopupTheme();
    if (!d_ptr)
        return; // the popup base refreshes its theme while it is built
    // Lets handleAboutToShow() tell a refreshed flyout from one that missed a token change while
    // hidden.
    d_ptr->themedRevision = ThemeRegistry::instance().revision();
    setFont(themeFont(Typography::FontRole::Body).toQFont());
    if (d_ptr->moreButton)
        d_ptr->moreButton->onThemeUpdated();
    if (d_ptr->primaryMenuDivider)
        d_ptr->primaryMenuDivider->onThemeUpdated();
    const auto refresh = [](QWidget *widget) {
        if (auto *presenter = dynamic_cast<detail::CommandPresenter *>(widget))
            presenter->onThemeUpdated();
        else if (auto *divider = qobject_cast<layout::Divider *>(widget))
            divider->onThemeUpdated();
    };
    for (QWidget *widget : std::as_const(d_ptr->primaryPresenters))
        refresh(widget);
    for (QWidget *widget : std::as_const(d_ptr->menuRowWidgets))
        refresh(widget);
    // New tokens can change widths without any command changing. This call marks the projection
    // dirty, so the pass after it measures the commands again.
    d_ptr->refreshPrimaryPresenters();
    d_ptr->recomputePresentation(d_ptr->currentReason(), {});
}

// Handles what concerns the open flyout as a whole: host resizes, focus entering it, presses
// outside the card, and keys. The private object's own filter, installed on the flyout and its
// buttons, remembers the focused command and deals with presses on targets. While the flyout is
// closed, or d_ptr is not set, events go straight to the base class.
bool CommandBarFlyout::eventFilter(QObject *watched, QEvent *event)
{
    if (!event || !d_ptr || (!isOpen() && !isVisible()))
        return Flyout::eventFilter(watched, event);

    const QPointer<CommandBarFlyout> self(this);
    switch (event->type()) {
    case QEvent::Resize:
        if (watched->isWidgetType() && watched == d_ptr->owningWindow())
            d_ptr->queueHostRelayout();
        break;
    case QEvent::FocusIn: {
        auto *widget = qobject_cast<QWidget *>(watched);
        // Engagement lasts until the flyout closes; focus arriving by mouse in a mode other than
        // Standard does not start it.
        if (!d_ptr->focusEngaged && isInside(this, widget)
            && d_ptr->engagesOnFocusIn(static_cast<QFocusEvent *>(event)->reason()))
            d_ptr->focusEngaged = true;
        break;
    }
    case QEvent::MouseButtonPress: {
        // Global, because the press may have been delivered to any widget, each with its own
        // coordinates.
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        const QRect card = rect().adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
        // A press on the shadow counts as outside too. Deciding on Leave now keeps
        // handleAboutToHide() from pulling the focus back from where the press puts it.
        if (!card.contains(mapFromGlobal(global)))
            d_ptr->focusRestore = CommandBarFlyoutPrivate::FocusRestore::Leave;
        break;
    }
    case QEvent::KeyPress: {
        QWidget *focus = QApplication::focusWidget();
        // A key travels up the parents of the focus widget; handle it once, where it starts.
        if (isInside(this, focus) && watched == focus) {
            d_ptr->focusEngaged = true;
            if (d_ptr->handleKeyEvent(static_cast<QKeyEvent *>(event)))
                return true;
            if (!self)
                return false;
        }
        break;
    }
    default:
        break;
    }
    if (!self)
        return false;
    return Flyout::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

QWidget *CommandBarFlyoutPrivate::owningWindow() const
{
    // Asked of the parent, since it is the host window that bounds the card and that invocation
    // targets must share.
    return compat::widgetPresentationWindow(flyout->parentWidget());
}

// Either flag is enough, so that a pass during opening or closing, when only one of them may be
// set, still treats the flyout as showing.
bool CommandBarFlyoutPrivate::isShowing() const
{
    return flyout->isOpen() || flyout->isVisible();
}

// Never gives Opening, which handleAboutToShow() alone passes. Closed makes
// recomputePresentation() collapse the flyout, even an always expanded one.
CommandBarFlyoutPrivate::RecomputeReason CommandBarFlyoutPrivate::currentReason() const
{
    return isShowing() ? RecomputeReason::Update : RecomputeReason::Closed;
}

bool CommandBarFlyoutPrivate::isValidInvocationTarget(QWidget *target, const char *name) const
{
    QWidget *ownerWindow = owningWindow();
    if (!ownerWindow) {
        qCWarning(logging::commandBarCategory) << name << "rejected: CommandBarFlyout has no owning window";
        return false;
    }
    QWidget *targetWindow = compat::widgetPresentationWindow(target);
    if (!targetWindow) {
        qCWarning(logging::commandBarCategory) << name << "rejected: target is null or has no window"
                                               << "target=" << target;
        return false;
    }
    // Positions are computed within a single top-level window, so a target in another one has no
    // usable place for the flyout.
    if (targetWindow != ownerWindow) {
        qCWarning(logging::commandBarCategory)
            << name << "rejected: target belongs to another top-level window"
            << "ownerWindow=" << ownerWindow << "targetWindow=" << targetWindow;
        return false;
    }
    return true;
}

bool CommandBarFlyoutPrivate::hasPresentableCommands() const
{
    // Asks the model and not the projected lists, which may lag behind while a rebuild is pending.
    return detail::hasCommandRows(detail::visiblePresentableActions(model, Section::Primary))
        || detail::hasCommandRows(detail::visiblePresentableActions(model, Section::Secondary));
}

// Merges a burst of host resizes into one pass on the next event loop turn. The flyout may have
// closed by then, so the timer checks again.
void CommandBarFlyoutPrivate::queueHostRelayout()
{
    if (hostRelayoutQueued || !flyout)
        return;
    hostRelayoutQueued = true;
    QTimer::singleShot(0, flyout, [this] {
        hostRelayoutQueued = false;
        if (isShowing())
            recomputePresentation(RecomputeReason::Update, {});
    });
}

void CommandBarFlyoutPrivate::handleStructureChanged()
{
    projectionDirty = true;
    // A closed flyout shows nothing: filling it command by command would otherwise rebuild every
    // widget once per command. The rebuild waits for the next presentation, at the latest one event
    // loop turn later.
    if (!isShowing()) {
        structureRebuildPending = true;
        queueStructureRebuild();
        return;
    }
    // Taken before the rebuild, which replaces the very presenter that may hold the focus.
    // recomputePresentation() uses the snapshot to focus the new presenter of the same action.
    const FocusSnapshot snapshot = captureFocus();
    // Cleared first, or recomputePresentation() would build the presenters a second time.
    structureRebuildPending = false;
    rebuildPrimaryPresenters();
    recomputePresentation(currentReason(), snapshot);
}

void CommandBarFlyoutPrivate::queueStructureRebuild()
{
    if (structureRebuildQueued)
        return;
    structureRebuildQueued = true;
    QTimer::singleShot(0, flyout, [this] {
        structureRebuildQueued = false;
        // An opening or a sizeHint() call may have done the rebuild in the meantime; then nothing
        // is left to do unless a departed part asked for a repair.
        if (structureRebuildPending || std::exchange(repairPending, false))
            recomputePresentation(currentReason(), {});
    });
}

void CommandBarFlyoutPrivate::handlePresentationChanged()
{
    projectionDirty = true;
    // Taken before the refresh, which rebuilds the presenters when a command has turned into a
    // separator or back.
    const FocusSnapshot snapshot = captureFocus();
    refreshPrimaryPresenters();
    // The model hears of a change before the rows do; they must be current before they are measured.
    for (QWidget *widget : std::as_const(menuRowWidgets)) {
        if (auto *presenter = dynamic_cast<detail::CommandPresenter *>(widget))
            presenter->synchronize();
    }
    recomputePresentation(currentReason(), snapshot);
}

void CommandBarFlyoutPrivate::handleAboutToShow()
{
    focusBeforeOpen = QApplication::focusWidget();
    // A focus in another window is not the flyout's to give back, so it is not remembered.
    if (focusBeforeOpen && compat::widgetPresentationWindow(focusBeforeOpen) != owningWindow())
        focusBeforeOpen = nullptr;
    focusRestore = FocusRestore::Undecided;
    moreClickMovesFocus = true;
    // In another mode the focus stays where it was until something engages the flyout, such as a
    // key typed inside it or an expansion through setExpanded().
    focusEngaged = showMode == CommandBarFlyout::ShowMode::Standard;
    // Lets syncMoreButtonState() write the button's state before the flyout counts as showing.
    openingPresentation = true;
    const QPointer<CommandBarFlyout> self(flyout);
    // Hidden, the flyout hears of new theme tokens only in a later batch: opening before that would
    // show its commands measured with the old fonts.
    if (themedRevision != ThemeRegistry::instance().revision()) {
        flyout->onThemeUpdated();
        if (!self)
            return;
    }
    // Runs after the theme refresh so that it measures with current fonts. As an opening pass it
    // also chooses the initial expansion from the show mode.
    recomputePresentation(RecomputeReason::Opening, {});
    if (self)
        openingPresentation = false;
}

void CommandBarFlyoutPrivate::handleOpened()
{
    const QPointer<CommandBarFlyout> self(flyout);
    // The pass before opening may have run while the flyout did not yet count as showing, and then
    // left out the move and the raise; this one makes up for that. Parts whose placement is
    // unchanged stay as they are.
    layoutPresentation(true);
    queueHostRelayout();
    if (showMode == CommandBarFlyout::ShowMode::Standard || focusEngaged) {
        focusEngaged = true;
        focusFirstTarget();
    }
}

void CommandBarFlyoutPrivate::handleAboutToHide()
{
    // An outside press, Escape, an activated command or a flyout that ran empty has decided
    // already. What is left, such as a close() from the program, gives the focus back only if the
    // flyout is engaged and still holds it.
    if (focusRestore == FocusRestore::Undecided)
        focusRestore = focusEngaged && focusIsInside() ? FocusRestore::Restore : FocusRestore::Leave;
    // Where focus goes is decided here alone; the popup base hands it over before it hides. Hiding
    // the focused command first would pass focus on to the window's next tab stop, which a screen
    // reader announces before the restored widget.
    QWidget *target = focusRestore == FocusRestore::Restore ? restorableFocus(focusBeforeOpen) : nullptr;
    dialogs_flyouts::PopupPrivate::get(flyout)->focusRestoreTarget = target;
}

// Null when the remembered widget is gone, hidden, disabled or by now in another window; the
// flyout then names no widget to take the focus.
QWidget *CommandBarFlyoutPrivate::restorableFocus(QWidget *previous) const
{
    if (!previous || !previous->isVisible() || !previous->isEnabled())
        return nullptr;
    return compat::widgetPresentationWindow(previous) == owningWindow() ? previous : nullptr;
}

void CommandBarFlyoutPrivate::handleClosed()
{
    // The decision is copied and the members reset before any signal goes out, so that an
    // expandedChanged() slot that opens the flyout again does not get its new values overwritten.
    const FocusRestore decision = focusRestore;
    const QPointer<QWidget> previous = focusBeforeOpen;
    focusBeforeOpen = nullptr;
    focusRestore = FocusRestore::Undecided;
    focusEngaged = false;
    moreClickMovesFocus = true;

    const QPointer<CommandBarFlyout> self(flyout);
    if (expanded) {
        expanded = false;
        syncMoreButtonState();
        Q_EMIT flyout->expandedChanged(false);
        if (!self)
            return;
    }
    // Hidden, the rows need no places: hiding them now and showing them again at the next opening
    // would cost more than the opening itself. That opening lays everything out again.
    layoutPresentation(false, LayoutScope::SurfaceOnly);

    // Focus normally went back before the flyout hid; this catches a focus that left it meanwhile.
    if (decision != FocusRestore::Restore || !previous || previous->hasFocus())
        return;
    if (QWidget *target = restorableFocus(previous))
        target->setFocus(Qt::PopupFocusReason);
}

void CommandBarFlyoutPrivate::activateCommand(QAction *action)
{
    const QPointer<CommandBarFlyout> self(flyout);
    // The slots of the action may delete the action, the flyout or both, hence a guard for each.
    const QPointer<QAction> guard(action);
    // The click may reach an action that has been disabled or hidden since its button was drawn;
    // the flyout then stays open.
    if (!self || !guard || !guard->isEnabled() || !guard->isVisible())
        return;
    guard->activate(QAction::Trigger);
    if (!self)
        return;
    // Decided after the action has run: if it moved the focus out, into a dialog for example, the
    // focus stays there. If it is still inside, it goes back to the widget that had it before the
    // opening.
    focusRestore = focusIsInside() ? FocusRestore::Restore : FocusRestore::Leave;
    flyout->close();
}

// ---------------------------------------------------------------------------------------------
// Projection and rows

int CommandBarFlyoutPrivate::projectedPrimaryWidth(QAction *action) const
{
    // An action without a presenter takes no width, which matches layoutPrimaryRow() skipping it.
    QWidget *widget = primaryPresenters.value(action);
    if (!widget)
        return 0;
    if (action->isSeparator())
        return kSeparatorExtent;
    // A command is at least as wide as the 40 px extent: a size hint of 33 gives 40, one of 72
    // stays 72.
    return std::max(kCommandExtent, widget->sizeHint().width());
}

// Copies of the returned function share one cache, which lives only as long as they do. A pass
// that asks for a new function measures anew, so outdated widths do not carry over.
detail::CommandWidthFunction CommandBarFlyoutPrivate::memoizedWidths() const
{
    // A button's size hint lays out its text and icon; one pass asks for each width many times.
    auto widths = std::make_shared<QHash<QAction *, int>>();
    return [this, widths](QAction *action) {
        const auto found = widths->constFind(action);
        if (found != widths->cend())
            return *found;
        const int width = projectedPrimaryWidth(action);
        widths->insert(action, width);
        return width;
    };
}

const CommandBarFlyoutPrivate::Measures &CommandBarFlyoutPrivate::currentMeasures()
{
    // The tokens change before a closed flyout hears of it (hidden elements are told later, in
    // batches): an opening in between must measure with the tokens already in force.
    const int tokens = ThemeRegistry::instance().revision();
    // The cached values hold as long as both the placement generation and the theme revision are
    // the ones they were measured under.
    if (measures.generation == placementGeneration && measures.tokenRevision == tokens)
        return measures;
    measures.generation = placementGeneration;
    measures.tokenRevision = tokens;
    measures.commandHeight = detail::commandExtent(*flyout);
    measures.rowWidth = detail::projectedCommandWidth(
        visiblePrimaryActions, moreButtonShown, kCommandExtent, kSpacing, memoizedWidths());
    // A negative width means not measured yet. menuRowsWidth() fills it in on demand, so a
    // collapsed flyout never measures its menu rows.
    measures.menuRowsWidth = -1;
    return measures;
}

int CommandBarFlyoutPrivate::menuRowsWidth()
{
    // Discards an outdated width before it is read below.
    currentMeasures();
    if (measures.menuRowsWidth >= 0)
        return measures.menuRowsWidth;
    // Separators do not count: a menu without any command row gives 0, one with a command gives at
    // least 180.
    int base = 0;
    for (qsizetype i = 0; i < menuRowWidgets.size(); ++i) {
        if (isMenuCommandRow(i))
            base = std::max({ base, kMenuWidthFloor, menuRowWidgets.at(i)->sizeHint().width() });
    }
    measures.menuRowsWidth = base;
    return base;
}

QSize CommandBarFlyoutPrivate::maximumCardSize() const
{
    const QRect surface = surfaceOf(owningWindow());
    if (!surface.isValid())
        return kWindowlessCardLimit;
    const int w = surface.width();
    const int h = surface.height();
    // Warned about once per flyout, since this runs in every pass.
    if ((w < kSmallestCard || h < kSmallestCard) && !smallHostWarned) {
        const_cast<CommandBarFlyoutPrivate *>(this)->smallHostWarned = true;
        qCWarning(logging::commandBarCategory) << "CommandBarFlyout host is smaller than one"
                                               << "minimum command target plus card insets"
                                               << "surface=" << surface << "minimumExtent=" << kSmallestCard;
    }
    // Leaves 4 px free on each side: a surface of 800 by 600 allows a card of 792 by 592. It never
    // goes below one command, so a surface 50 px wide gives 48 and not 42.
    return QSize(std::max(kSmallestCard, w - 8), std::max(kSmallestCard, h - 8));
}

void CommandBarFlyoutPrivate::recomputeProjection()
{
    // Opening again with nothing changed would measure every command again for the same outcome.
    const QSize cardLimit = maximumCardSize();
    // Apart from the card limit, whatever can change the outcome has to set projectionDirty, as
    // setAlwaysExpanded() does; otherwise the old projection stays in use.
    if (!projectionDirty && cardLimit == projectedCardLimit)
        return;
    projectionDirty = false;
    projectedCardLimit = cardLimit;
    invalidatePlacement();
    const QList<QAction *> primary = detail::visiblePresentableActions(model, Section::Primary);
    const QList<QAction *> secondary = detail::visiblePresentableActions(model, Section::Secondary);
    // Asks about the primary commands before any overflow, so it stays true even when all of them
    // end up in the menu.
    hasPrimaryCommands
        = detail::hasCommandRows(detail::normalizedProjection(primary, detail::nonSeparatorSet(primary)));
    const QList<QAction *> normalizedSecondary
        = detail::normalizedProjection(secondary, detail::nonSeparatorSet(secondary));

    detail::CommandOverflowProjectionOptions options;
    // The row gets the card's width less the 4 px inset on either side: a limit of 792 leaves 784
    // for commands, spacing and the More button.
    options.availableWidth = std::max(0, cardLimit.width() - 8);
    options.moreWidth = kCommandExtent;
    options.spacing = kSpacing;
    options.dynamicOverflow = true;
    // Secondary commands need the More button even when every primary command fits, so its room is
    // set aside from the start. An always expanded flyout has no such button and keeps no room for
    // it.
    options.reserveMore = hasPrimaryCommands && holdsCommand(normalizedSecondary) && !alwaysExpanded;
    options.reserveMoreWhenOverflowing = !alwaysExpanded;
    const detail::CommandOverflowProjection projection
        = detail::projectCommandOverflow(primary, options, memoizedWidths());

    visiblePrimaryActions = projection.visible;
    overflowedPrimaryActions = projection.overflowed;
    menuSecondaryActions = normalizedSecondary;
    menuRowsStale = true;
    hasMenuRows = holdsCommand(overflowedPrimaryActions) || holdsCommand(menuSecondaryActions);
    // Without primary commands the menu stands open on its own, and always expanded it cannot be
    // closed; in both cases the button would have nothing to toggle.
    moreButtonShown = hasMenuRows && hasPrimaryCommands && !alwaysExpanded;
}

void CommandBarFlyoutPrivate::rebuildPrimaryPresenters()
{
    for (QWidget *widget : std::as_const(primaryPresenters))
        retire(widget);
    primaryPresenters.clear();
    primaryPresenterIsSeparator.clear();
    invalidatePlacement();

    if (!primaryRow)
        return;
    // The presenters keep this callback, and retired ones live on until the event loop deletes
    // them, so it checks that the flyout still exists before it uses this object.
    const QPointer<CommandBarFlyout> self(flyout);
    const auto activate = [this, self](QAction *action) {
        if (self)
            activateCommand(action);
    };
    // Hidden and overflowed commands get a widget too. The projection needs it to measure them,
    // and a change of the available width then only has to show or hide widgets.
    for (QAction *action : model.actions(Section::Primary)) {
        if (!action)
            continue;
        QWidget *widget = nullptr;
        if (action->isSeparator()) {
            auto *divider = new layout::Divider(Qt::Vertical, primaryRow);
            divider->setObjectName(QStringLiteral("VeloraCommandBarFlyout.PrimarySeparator"));
            divider->setLeadingInset(kDividerInset);
            divider->setTrailingInset(kDividerInset);
            widget = divider;
        } else {
            auto *presenter = new detail::CommandPresenter(
                action, detail::CommandPresenter::Mode::Bar, activate, primaryRow);
            presenter->setObjectName(QStringLiteral("VeloraCommandBarFlyout.PrimaryPresenter"));
            presenter->setPrimaryLabelCollapsed(false);
            presenter->installEventFilter(this);
            widget = presenter;
        }
        widget->setAutoFillBackground(false);
        // Stays hidden until layoutPrimaryRow() finds the action among the visible ones.
        widget->hide();
        primaryPresenters.insert(action, widget);
        // Lets refreshPrimaryPresenters() notice an action that has become a separator or stopped
        // being one, which calls for another kind of widget.
        primaryPresenterIsSeparator.insert(action, action->isSeparator());
        innerWidgets.add(widget, WidgetOwnership::Owned);
    }
    projectionDirty = true;
}

// Updates the presenters in place while they still match the model, which leaves the focused
// widget alive. It replaces the whole set when the number of actions differs, one has no widget,
// or one has switched between command and separator.
void CommandBarFlyoutPrivate::refreshPrimaryPresenters()
{
    projectionDirty = true;
    if (structureRebuildPending)
        return; // the rebuild to come builds them current
    const QList<QAction *> actions = model.actions(Section::Primary);
    if (primaryPresenters.isEmpty() && actions.isEmpty())
        return;
    bool rebuild = primaryPresenters.isEmpty() || primaryPresenters.size() != actions.size();
    for (QAction *action : actions) {
        if (rebuild)
            break;
        rebuild = !action || !primaryPresenters.value(action)
            || primaryPresenterIsSeparator.value(action, false) != action->isSeparator();
    }
    if (rebuild) {
        rebuildPrimaryPresenters();
        return;
    }
    for (QAction *action : actions) {
        if (auto *presenter = dynamic_cast<detail::CommandPresenter *>(primaryPresenters.value(action))) {
            presenter->setPrimaryLabelCollapsed(false);
            presenter->synchronize();
        }
    }
}

void CommandBarFlyoutPrivate::setMenuRows()
{
    // The row descriptions follow the projected lists alone; every opening would build the same list again.
    if (!menuRowsStale)
        return;
    menuRowsStale = false;
    // A full description of the menu from top to bottom. Rows are matched to it by position, so a
    // difference in the list rebuilds all of them.
    QList<RowSpec> specs;
    const auto kindOf = [](QAction *action) {
        return action->isSeparator() ? RowSpec::Kind::Separator : RowSpec::Kind::Command;
    };
    for (QAction *action : std::as_const(overflowedPrimaryActions)) {
        if (action)
            specs.append({ action, kindOf(action), false });
    }
    // Parts the overflowed commands from the secondary ones, and is left out when either group
    // holds no command. It stands for no action.
    if (holdsCommand(overflowedPrimaryActions) && holdsCommand(menuSecondaryActions))
        specs.append({ nullptr, RowSpec::Kind::GroupSeparator, false });
    for (QAction *action : std::as_const(menuSecondaryActions)) {
        if (action)
            specs.append({ action, kindOf(action), true });
    }

    // Rows follow their actions' changes themselves (and handlePresentationChanged catches them up
    // before a relayout): the same rows need nothing here.
    if (specs == menuRowSpecs)
        return;

    for (QWidget *widget : std::as_const(menuRowWidgets))
        retire(widget);
    menuRowWidgets.clear();
    menuRowSpecs.clear();
    invalidatePlacement();
    // The rows stand one for one for their descriptions: without the menu's content there are neither.
    if (!menuContent)
        return;
    menuRowSpecs = specs;

    const QPointer<CommandBarFlyout> self(flyout);
    const auto activate = [this, self](QAction *action) {
        if (self)
            activateCommand(action);
    };
    for (const RowSpec &spec : std::as_const(menuRowSpecs)) {
        QWidget *widget = nullptr;
        if (spec.kind == RowSpec::Kind::Command) {
            auto *presenter = new detail::CommandPresenter(
                spec.action.data(), detail::CommandPresenter::Mode::Row, activate, menuContent);
            presenter->setObjectName(spec.secondary ? QStringLiteral("VeloraCommandBarFlyout.SecondaryRow")
                                                    : QStringLiteral("VeloraCommandBarFlyout.OverflowRow"));
            presenter->installEventFilter(this);
            widget = presenter;
        } else {
            auto *divider = new layout::Divider(Qt::Horizontal, menuContent);
            divider->setObjectName(spec.kind == RowSpec::Kind::GroupSeparator
                    ? QStringLiteral("VeloraCommandBarFlyout.GroupSeparator")
                    : QStringLiteral("VeloraCommandBarFlyout.MenuSeparator"));
            divider->setLeadingInset(kDividerInset);
            divider->setTrailingInset(kDividerInset);
            widget = divider;
        }
        widget->setAutoFillBackground(false);
        widget->hide();
        menuRowWidgets.append(widget);
        innerWidgets.add(widget, WidgetOwnership::Owned);
    }
}

// The order of the steps matters: the presenters must exist before the projection measures them,
// the menu rows are made from the projected lists, and the expansion must be settled before the
// layout sizes the card.
void CommandBarFlyoutPrivate::recomputePresentation(RecomputeReason reason, const FocusSnapshot &snapshot)
{
    // Blocks a pass inside a pass, which the flyout's own resize or an expandedChanged() slot
    // could otherwise start.
    if (!flyout || recomputing)
        return;
    recomputing = true;
    const QPointer<CommandBarFlyout> self(flyout);

    if (structureRebuildPending) {
        structureRebuildPending = false;
        rebuildPrimaryPresenters();
    }

    // A snapshot taken by the caller before it replaced widgets wins. An empty one stands for a
    // caller that took none, and the focus is read here instead.
    FocusSnapshot focus = snapshot;
    if (!focus.hadFocus && focus.index < 0 && !focus.action)
        focus = captureFocus();

    recomputeProjection();
    setMenuRows();

    // A closed flyout and one without menu rows are never expanded. The menu is forced open when
    // it is always expanded or there is no primary command to open it beside; otherwise an opening
    // follows the show mode and an update keeps the present state.
    bool wanted = false;
    if (reason != RecomputeReason::Closed && hasMenuRows) {
        if (alwaysExpanded || !hasPrimaryCommands)
            wanted = true;
        else if (reason == RecomputeReason::Opening)
            wanted = showMode == CommandBarFlyout::ShowMode::Standard;
        else
            wanted = expanded;
    }
    if (wanted != expanded) {
        expanded = wanted;
        syncMoreButtonState();
        Q_EMIT flyout->expandedChanged(expanded);
        // The slot may have deleted the flyout and with it this object: touch nothing then.
        if (!self)
            return;
    } else {
        syncMoreButtonState();
    }

    layoutPresentation(true);

    // A flyout that is not engaged leaves the focus alone, so an update of its commands does not
    // take it away from the application.
    if (focus.hadFocus && focusEngaged)
        restoreFocus(focus);

    // The last command has gone while the flyout is showing, so it closes itself. Overflowed
    // primary commands still count through hasPrimaryCommands.
    if (!hasPrimaryCommands && !holdsCommand(menuSecondaryActions) && isShowing()) {
        focusRestore = focusIsInside() ? FocusRestore::Restore : FocusRestore::Leave;
        // Cleared before close(), because a slot reacting to the closing may ask for a new pass.
        recomputing = false;
        flyout->close();
        return;
    }
    recomputing = false;
}

// Tells whether the flyout now stands as requested, which includes the case that it did already.
// False means that the request was refused or that a slot deleted the flyout.
bool CommandBarFlyoutPrivate::setExpandedRequested(bool wanted, bool moveFocus, bool engageOnExpand)
{
    if (!isShowing() || !hasMenuRows)
        return false;
    // These menus have no More button that could open them again, so they cannot be collapsed.
    if (!wanted && (alwaysExpanded || !hasPrimaryCommands))
        return false;
    if (expanded == wanted)
        return true;

    // Read before the state changes: after a collapse the menu rows are no longer focus targets,
    // and a focused row could not be found.
    const int focused = focusTargetIndex(QApplication::focusWidget());
    const QList<FocusTarget> targets = focusTargets();
    const FocusArea area = focused >= 0 ? targets.at(focused).area : FocusArea::Primary;

    expanded = wanted;
    syncMoreButtonState();
    const QPointer<CommandBarFlyout> self(flyout);
    Q_EMIT flyout->expandedChanged(expanded);
    if (!self)
        return false;

    // A layout pass is enough here, because neither the projection nor the menu rows depend on the
    // expansion.
    layoutPresentation(true);

    // After a collapse a focused menu row is gone from view, so an engaged focus moves to a target
    // that can still be seen.
    if (wanted && (moveFocus || engageOnExpand))
        focusEngaged = true;
    else if (area == FocusArea::Menu && focusEngaged)
        repairCollapsedFocus();
    return true;
}

// Works out the card's size from the cached measures, resizes the flyout and then places its
// parts. SurfaceOnly ends after the resize; reposition also moves and raises a flyout that is
// showing.
void CommandBarFlyoutPrivate::layoutPresentation(bool reposition, LayoutScope scope)
{
    if (!flyout)
        return;
    const Measures &measured = currentMeasures();
    const QSize maxCard = maximumCardSize();
    // A part the application has taken away takes no room.
    const bool showRow = primaryRow && (holdsCommand(visiblePrimaryActions) || moreButtonShown);
    const int rowWidth = measured.rowWidth;

    int cardWidth = 0;
    // The wider of menu and row counts, plus the insets: menu rows of 230 px under a row of 172 px
    // give a card of 238 px if the host has room.
    if (expanded && !menuRowWidgets.isEmpty()) {
        const int base = std::max(menuRowsWidth(), rowWidth);
        cardWidth = base > 0 ? base + 8 : kSmallestCard;
        cardWidth = std::min(cardWidth, maxCard.width());
    } else {
        cardWidth = rowWidth > 0 ? std::min(rowWidth + 8, maxCard.width())
                                 : std::min(kSmallestCard, maxCard.width());
    }

    // Commands and menu rows grow with their text at larger font scales; the row and the card by as much.
    const int commandHeight = measured.commandHeight;
    // Zero at the normal extent; a command height of 48 adds 8 px to the row and to every offset
    // below it.
    const int growth = commandHeight - kCommandExtent;
    int menuHeight = 0;
    // Three commands and one separator come to 3 * 40 + 9 = 129 px at the normal extent. Without
    // the scroll view or its content the menu takes no height.
    if (expanded && scrollView && menuContent) {
        for (qsizetype i = 0; i < menuRowWidgets.size(); ++i)
            menuHeight += isMenuCommandRow(i) ? commandHeight : kSeparatorExtent;
    }

    int cardHeight = kSmallestCard + growth;
    int dividerTop = kContentInset;
    int menuTop = kContentInset;
    bool dividerShown = false;
    if (showRow) {
        // The row starts at the 20 px content inset and is 40 px high, so the next part begins at
        // 60.
        dividerTop = 60 + growth;
        menuTop = 60 + growth;
        if (expanded && menuHeight > 0) {
            // The 57 px are the upper inset, the row, the divider and the lower inset: 4 + 40 + 9
            // + 4. A menu of 129 px makes a card of 186 px, with the menu starting at 69 in the
            // flyout, whose own top lies 16 px above the card.
            cardHeight = menuHeight + 57 + growth;
            menuTop = 69 + growth;
            dividerShown = true;
        }
    } else if (expanded) {
        cardHeight = std::max(kSmallestCard, menuHeight + 8);
    }

    const QSize size(
        cardWidth + 2 * kShadowMargin, std::min(cardHeight, maxCard.height()) + 2 * kShadowMargin);
    // Stored before the resize, so that the private event filter finds the new size expected and
    // does not start another layout for it.
    presentedSize = size;
    if (flyout->size() != size)
        flyout->resize(size);
    if (scope == LayoutScope::SurfaceOnly)
        return;
    // The parts are placed in the size the flyout really has, since size constraints set on it may
    // keep it from the one asked for.
    const int W = flyout->width();
    const int H = flyout->height();
    // A card cut short by its host may leave no room below the row. With the menu at 69, a flyout
    // 80 px high ends its content at 60 and shows no menu.
    const bool menuShown = expanded && menuTop < H - kContentInset && menuHeight > 0;
    // Lists what the geometry below depends on, with placementGeneration standing for the commands
    // and their widths. A new input must be added here, or a pass that changes only that input
    // would leave the parts where they were.
    const Placement placement { QSize(W, H), showRow, dividerShown, menuShown, dividerTop, menuTop,
        menuHeight, moreButtonShown, flyout->layoutDirection(), placementGeneration };
    const bool placedAlready = placement == placed;
    placed = placement;

    // Placed already: the row, the divider and the rows stay where they are; only a scroll bar that
    // came or went since may narrow the menu.
    if (!placedAlready) {
        if (showRow) {
            // Both corner points are inclusive: W - 21 as the last column leaves 20 px on the
            // right, and the rows 20 to 59 make the 40 px of a command.
            primaryRow->setGeometry(QRect(QPoint(kContentInset, kContentInset), QPoint(W - 21, 59 + growth)));
            primaryRow->show();
            layoutPrimaryRow(QRect(QPoint(0, 0), primaryRow->size()), memoizedWidths(), commandHeight);
        } else if (primaryRow) {
            primaryRow->hide();
            for (QWidget *widget : std::as_const(primaryPresenters))
                widget->hide();
            if (moreButton)
                moreButton->hide();
        }

        if (primaryMenuDivider && dividerShown) {
            primaryMenuDivider->setGeometry(
                QRect(QPoint(kContentInset, dividerTop), QPoint(W - 21, menuTop - 1)));
            primaryMenuDivider->show();
        } else if (primaryMenuDivider) {
            primaryMenuDivider->hide();
        }
    }

    if (menuShown) {
        if (!placedAlready) {
            scrollView->setGeometry(QRect(QPoint(kContentInset, menuTop), QPoint(W - 21, H - 21)));
            scrollView->show();
        }
        const int full = W - 2 * kContentInset;
        const int port = scrollView->viewport()->width();
        const int barRoom = std::max(24, scrollView->verticalScrollBar()->sizeHint().width());
        // Follows the viewport only when it is narrower than the full width by no more than a
        // scroll bar's room. With a full width of 230, a viewport of 218 is taken as it is, while
        // one of 98 is not and the rows get 230.
        const int contentWidth = port >= 1 && port <= full && full - port <= barRoom ? port : full;
        if (!placedAlready || contentWidth != placedContentWidth) {
            // The full menu height, even where the scroll view is lower; the difference is what
            // can be scrolled.
            menuContent->setFixedSize(contentWidth, menuHeight);
            menuContent->setLayoutDirection(flyout->layoutDirection());
            int y = 0;
            for (qsizetype i = 0; i < menuRowWidgets.size(); ++i) {
                QWidget *widget = menuRowWidgets.at(i);
                const int rowHeight = isMenuCommandRow(i) ? commandHeight : kSeparatorExtent;
                widget->setLayoutDirection(flyout->layoutDirection());
                widget->setGeometry(0, y, contentWidth, rowHeight);
                // Moved or newly shown rows repaint on their own; rows follow their actions' changes.
                widget->show();
                y += rowHeight;
            }
        }
        placedContentWidth = contentWidth;
    } else if (!placedAlready && scrollView) {
        scrollView->hide();
        for (QWidget *widget : std::as_const(menuRowWidgets))
            widget->hide();
    }

    syncMoreButtonState();

    if (reposition && isShowing()) {
        // Comes after the resize, because the position depends on the card's size.
        flyout->move(flyout->computePosition());
        flyout->raise();
    }
}

void CommandBarFlyoutPrivate::syncMoreButtonState()
{
    // Every layout pass states it; the button's accessible state is written only when it changes,
    // and only while the button can be seen: hidden with the closed flyout, it is told at the next
    // opening, before it is shown. Collapsing at every close and expanding again at every opening
    // would otherwise write the state twice per opening for nobody to hear.
    if (!isShowing() && !openingPresentation)
        return;
    if (appliedMoreExpanded == expanded && appliedMoreExpandable == moreButtonShown)
        return;
    if (!moreButton)
        return;
    appliedMoreExpanded = expanded;
    appliedMoreExpandable = moreButtonShown;
    moreButton->setExpandedState(expanded, moreButtonShown);
}

void CommandBarFlyoutPrivate::layoutPrimaryRow(
    const QRect &rect, const detail::CommandWidthFunction &widthOf, int commandHeight)
{
    // Commands that are hidden or have moved to the menu keep their presenter, which must not stay
    // visible from an earlier pass.
    for (auto it = primaryPresenters.cbegin(); it != primaryPresenters.cend(); ++it) {
        if (!visiblePrimaryActions.contains(it.key()))
            it.value()->hide();
    }
    const int y = (rect.height() - commandHeight) / 2;
    const bool rightToLeft = flyout->layoutDirection() == Qt::RightToLeft;
    // Holds the leading edge of the next command; right to left that is one past the last pixel.
    // In a row 200 px wide a first command of 72 px then covers 128 to 199, and the next edge is
    // 200 - 76 = 124.
    int x = rightToLeft ? rect.right() + 1 : rect.left();
    for (QAction *action : std::as_const(visiblePrimaryActions)) {
        QWidget *widget = primaryPresenters.value(action);
        if (!widget)
            continue;
        const int w = widthOf(action);
        if (rightToLeft) {
            widget->setGeometry(x - w, y, w, commandHeight);
            x -= w + kSpacing;
        } else {
            widget->setGeometry(x, y, w, commandHeight);
            x += w + kSpacing;
        }
        widget->show();
    }
    if (!moreButton)
        return;
    if (moreButtonShown) {
        moreButton->setFixedSize(kCommandExtent, commandHeight);
        // Directly after the last visible command, not at the end of the row, which may be wider
        // when the menu sets the card's width.
        moreButton->setGeometry(rightToLeft ? x - kCommandExtent : x, y, kCommandExtent, commandHeight);
        moreButton->show();
    } else {
        moreButton->hide();
    }
}

// ---------------------------------------------------------------------------------------------
// Focus and keyboard

bool CommandBarFlyoutPrivate::focusIsInside() const
{
    return isInside(flyout, QApplication::focusWidget());
}

bool CommandBarFlyoutPrivate::engagesOnFocusIn(Qt::FocusReason reason) const
{
    // Outside Standard mode, clicking a command must not count as a wish to work in the flyout by
    // keyboard, while focus that arrives in another way does.
    return showMode == CommandBarFlyout::ShowMode::Standard || reason != Qt::MouseFocusReason;
}

// Walks the targets in reading order, stops as soon as the visitor returns true, and tells whether
// that happened. The target lists and indexes all come from this walk and so agree with one
// another; captureFocus() has a walk of its own that must keep the same order.
template<typename Visit>
bool CommandBarFlyoutPrivate::visitFocusTargets(TargetScope scope, Visit &&visit) const
{
    if (scope != TargetScope::Menu) {
        // Reading order in either direction: the row's first command, the others, then the More button.
        // Right to left that is the order on the screen from the right, so the flyout opens on its
        // first command there too.
        const bool moreTarget = moreButtonShown && moreButton && moreButton->isVisible();
        for (QAction *action : std::as_const(visiblePrimaryActions)) {
            QWidget *widget = primaryPresenters.value(action);
            if (widget && !action->isSeparator() && widget->isVisible() && action->isVisible()
                && action->isEnabled() && visit(widget, action, FocusArea::Primary))
                return true;
        }
        if (moreTarget && visit(moreButton, nullptr, FocusArea::More))
            return true;
    }
    if (scope == TargetScope::Row || !expanded || !scrollView || !scrollView->isVisible())
        return false;
    for (qsizetype i = 0; i < menuRowWidgets.size(); ++i) {
        if (!isMenuCommandRow(i))
            continue;
        // setMenuRows() puts a CommandPresenter into each row of kind Command, which is what makes
        // the static cast valid.
        auto *presenter = static_cast<detail::CommandPresenter *>(menuRowWidgets.at(i));
        if (!presenter->isVisible() || !presenter->isEnabled())
            continue;
        if (QAction *action = presenter->action(); action && visit(presenter, action, FocusArea::Menu))
            return true;
    }
    return false;
}

QList<CommandBarFlyoutPrivate::FocusTarget> CommandBarFlyoutPrivate::collectFocusTargets(
    TargetScope scope) const
{
    QList<FocusTarget> targets;
    visitFocusTargets(scope, [&](QWidget *widget, QAction *action, FocusArea area) {
        targets.append({ widget, action, area });
        // False keeps the walk going, so that the list holds every target of the scope.
        return false;
    });
    return targets;
}

QList<CommandBarFlyoutPrivate::FocusTarget> CommandBarFlyoutPrivate::primaryFocusTargets() const
{
    return collectFocusTargets(TargetScope::Row);
}

QList<CommandBarFlyoutPrivate::FocusTarget> CommandBarFlyoutPrivate::menuFocusTargets() const
{
    return collectFocusTargets(TargetScope::Menu);
}

QList<CommandBarFlyoutPrivate::FocusTarget> CommandBarFlyoutPrivate::focusTargets() const
{
    return collectFocusTargets(TargetScope::All);
}

// Position in focusTargets(), found without building that list: after two enabled row commands the
// More button has index 2. Gives -1 for null and for whatever is no target at present, such as a
// disabled command.
int CommandBarFlyoutPrivate::focusTargetIndex(QObject *object) const
{
    int index = 0;
    const bool found = visitFocusTargets(TargetScope::All, [&](QWidget *widget, QAction *, FocusArea) {
        if (static_cast<QObject *>(widget) == object)
            return true;
        ++index;
        return false;
    });
    return found ? index : -1;
}

void CommandBarFlyoutPrivate::focusTarget(int index, Qt::FocusReason reason)
{
    const QList<FocusTarget> targets = focusTargets();
    // Ignores an index out of range, including the -1 of a failed search.
    if (index < 0 || index >= targets.size())
        return;
    focusOn(targets.at(index), reason);
}

void CommandBarFlyoutPrivate::focusOn(const FocusTarget &target, Qt::FocusReason reason)
{
    // Remembered so that focusFirstTarget() can come back to this command, also at a later
    // opening.
    lastFocusAction = target.action;
    lastFocusArea = target.area;
    if (QWidget *widget = target.widget.data()) {
        widget->setFocus(reason);
        // The margin is larger than a row of normal height, so part of the neighbouring row comes
        // into view as well.
        if (target.area == FocusArea::Menu && scrollView)
            scrollView->ensureWidgetVisible(widget, 50, 50);
    }
}

void CommandBarFlyoutPrivate::focusFirstTarget()
{
    // Every opening comes here twice; walking the targets until the choice is known costs far less
    // than listing them all.
    QAction *last = lastFocusAction.data();
    std::optional<FocusTarget> choice;
    visitFocusTargets(TargetScope::All, [&](QWidget *widget, QAction *action, FocusArea area) {
        // The area must match too: a command that has since moved from the row to the menu is not
        // taken for the remembered one. The More button has no action, so after a focus there the
        // first target is chosen.
        const bool remembered = last && action == last && area == lastFocusArea;
        if (!choice || remembered)
            choice = FocusTarget { widget, action, area };
        // With nothing remembered the first target settles it; otherwise the walk goes on, and the
        // first target stays the choice if the remembered command does not turn up.
        return !last || remembered;
    });
    if (!choice) {
        // With no command able to take it, the flyout holds the focus itself, so keys such as
        // Escape still arrive inside it.
        flyout->setFocus(Qt::PopupFocusReason);
        return;
    }
    focusOn(*choice, Qt::PopupFocusReason);
}

void CommandBarFlyoutPrivate::focusFirstMenuTarget()
{
    std::optional<FocusTarget> first;
    visitFocusTargets(TargetScope::Menu, [&](QWidget *widget, QAction *action, FocusArea area) {
        first = FocusTarget { widget, action, area };
        return true;
    });
    if (first)
        focusOn(*first, Qt::PopupFocusReason);
    else
        focusFirstTarget();
}

void CommandBarFlyoutPrivate::repairCollapsedFocus()
{
    const QList<FocusTarget> targets = focusTargets();
    if (targets.isEmpty()) {
        flyout->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The More button is preferred, as it can open the menu again; without it the first target
    // gets the focus.
    int choice = 0;
    for (int i = 0; i < targets.size(); ++i) {
        if (targets.at(i).area == FocusArea::More) {
            choice = i;
            break;
        }
    }
    focusTarget(choice, Qt::OtherFocusReason);
}

void CommandBarFlyoutPrivate::restoreFocus(const FocusSnapshot &snapshot)
{
    const QList<FocusTarget> targets = focusTargets();
    if (targets.isEmpty()) {
        flyout->setFocus(Qt::OtherFocusReason);
        return;
    }
    int choice = -1;
    for (int i = 0; i < targets.size() && choice < 0; ++i) {
        const FocusTarget &target = targets.at(i);
        // The More button has no action and is recognised by its area; a command must match in
        // both action and area.
        if (snapshot.area == FocusArea::More) {
            if (target.area == FocusArea::More)
                choice = i;
        } else if (snapshot.action && target.action.data() == snapshot.action.data()
            && target.area == snapshot.area) {
            choice = i;
        }
    }
    // The command is gone, disabled or in another area, so the target now at its index takes over.
    // Index 3 with three targets left becomes 2, and a snapshot without an index gives the first.
    if (choice < 0)
        choice = snapshot.index < 0 ? 0 : std::max<int>(0, std::min<int>(snapshot.index, targets.size() - 1));
    focusTarget(choice, Qt::OtherFocusReason);
}

// Notes the focused target by action, area and index so that restoreFocus() can find it after the
// widgets were replaced. A snapshot without hadFocus means the focus was outside the flyout.
CommandBarFlyoutPrivate::FocusSnapshot CommandBarFlyoutPrivate::captureFocus() const
{
    FocusSnapshot snapshot;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !flyout)
        return snapshot;
    // Inside, but on no particular target: the index stays unset and a restore goes to the first
    // one.
    if (focus == flyout) {
        snapshot.hadFocus = true;
        return snapshot;
    }
    if (!flyout->isAncestorOf(focus))
        return snapshot;
    snapshot.hadFocus = true;

    int count = 0;
    bool found = false;
    const auto visit = [&](QWidget *candidate, QAction *action, FocusArea area) {
        // Hidden and disabled widgets are not counted, as in focusTargets(), so that the index
        // means the same in both.
        if (found || !candidate || !candidate->isVisible() || !candidate->isEnabled())
            return;
        if (candidate == focus) {
            snapshot.index = count;
            snapshot.area = area;
            snapshot.action = action;
            found = true;
            return;
        }
        ++count;
    };
    // The candidates in the order of focusTargets().
    for (QAction *action : std::as_const(visiblePrimaryActions)) {
        if (auto *presenter = dynamic_cast<detail::CommandPresenter *>(primaryPresenters.value(action)))
            visit(presenter, presenter->action(), FocusArea::Primary);
    }
    if (moreButtonShown)
        visit(moreButton, nullptr, FocusArea::More);
    if (expanded) {
        for (QWidget *widget : std::as_const(menuRowWidgets)) {
            if (auto *presenter = dynamic_cast<detail::CommandPresenter *>(widget))
                visit(presenter, presenter->action(), FocusArea::Menu);
        }
    }
    return snapshot;
}

void CommandBarFlyoutPrivate::activateMore()
{
    if (!isShowing())
        return;
    const bool requested = !expanded;
    const bool moveFocus = moreClickMovesFocus;
    // A press in transient use clears the flag for the one click that follows it; a click from the
    // keyboard finds it set and moves the focus into the menu.
    moreClickMovesFocus = true;
    const QPointer<CommandBarFlyout> self(flyout);
    const bool done = setExpandedRequested(requested, moveFocus);
    if (!self || !done || !requested || !moveFocus)
        return;
    focusEngaged = true;
    focusFirstMenuTarget();
}

// Returning true makes the calling filter consume the key; false passes it on to the base class.
// The focused widget is expected to be inside the flyout.
bool CommandBarFlyoutPrivate::handleKeyEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Set before closing, because handleAboutToHide() keeps a decision that has been made.
        focusRestore = focusIsInside() ? FocusRestore::Restore : FocusRestore::Leave;
        // Escape typed inside reports the same close reason as Escape typed elsewhere.
        flyout->closeWithReason(dialogs_flyouts::Popup::Escape);
        event->accept();
        return true;
    }

    const QList<FocusTarget> targets = focusTargets();
    if (targets.isEmpty())
        return false;
    const int count = int(targets.size());
    // A focus on something that is no target, such as the flyout itself, is treated as being on
    // the first one.
    const int a = std::max(0, focusTargetIndex(QApplication::focusWidget()));
    const FocusTarget current = targets.at(a);
    const auto focusAt = [&](int index, Qt::FocusReason reason) {
        focusTarget(index, reason);
        event->accept();
        return true;
    };

    const int key = event->key();
    // The command buttons' own arrow handling would walk the window's focus chain out of the flyout.
    const auto swallow = [&] {
        event->accept();
        return true;
    };
    const bool arrow
        = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const int step = key == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1;
        // Wraps at both ends, which keeps Tab inside the flyout. Adding count avoids a negative
        // remainder: with four targets, back from 0 is (4 + 0 - 1) % 4 = 3, and forward from 3 is
        // (4 + 3 + 1) % 4 = 0.
        return focusAt((count + a + step) % count, Qt::TabFocusReason);
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        auto *button = qobject_cast<QAbstractButton *>(current.widget.data());
        if (!button)
            return false;
        // Accepted before the click, since the command may close or even delete the flyout;
        // nothing of it is used afterwards.
        event->accept();
        button->click();
        return true;
    }

    // The row and menu lists are parts of the full target list; this turns a widget of theirs into
    // the index that focusTarget() expects.
    const auto indexOf = [&](const QWidget *widget) {
        for (int i = 0; i < count; ++i) {
            if (targets.at(i).widget.data() == widget)
                return i;
        }
        return -1;
    };

    if (current.area == FocusArea::Menu) {
        const QList<FocusTarget> menu = menuFocusTargets();
        int i = -1;
        for (int j = 0; j < menu.size(); ++j) {
            if (menu.at(j).widget == current.widget)
                i = j;
        }
        if (i < 0 || menu.isEmpty())
            return false;
        const int n = int(menu.size());
        int next = i;
        switch (key) {
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = n - 1;
            break;
        case Qt::Key_Up:
            // Up and Down wrap within the menu and never reach the row: with five rows, Up from
            // the first gives (0 + 5 - 1) % 5 = 4.
            next = (i + n - 1) % n;
            break;
        case Qt::Key_Down:
            next = (i + 1) % n;
            break;
        default:
            // Left and Right have no use in the menu but are consumed all the same; other keys go
            // on to the base class.
            return arrow && swallow();
        }
        return focusAt(indexOf(menu.at(next).widget.data()), Qt::OtherFocusReason);
    }

    const QList<FocusTarget> row = primaryFocusTargets();
    int i = -1;
    for (int j = 0; j < row.size(); ++j) {
        if (row.at(j).widget == current.widget)
            i = j;
    }
    if (i < 0)
        return false;
    const int n = int(row.size());
    // The row is in reading order: right to left, the next target stands to the left on the screen.
    const int leftStep = flyout->layoutDirection() == Qt::RightToLeft ? 1 : -1;
    switch (key) {
    case Qt::Key_Home:
        return focusAt(indexOf(row.first().widget.data()), Qt::OtherFocusReason);
    case Qt::Key_End:
        return focusAt(indexOf(row.last().widget.data()), Qt::OtherFocusReason);
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = key == Qt::Key_Left ? leftStep : -leftStep;
        // Stops at the ends of the row, unlike the menu, which wraps. Right to left, Left from
        // target 1 goes on to target 2.
        return focusAt(indexOf(row.at(std::clamp(i + step, 0, n - 1)).widget.data()), Qt::OtherFocusReason);
    }
    case Qt::Key_Down: {
        // On the More button, Down opens the menu if it is closed and then enters it. On a command
        // it enters only a menu that is already open, and is otherwise consumed without effect.
        if (current.area == FocusArea::More) {
            const QPointer<CommandBarFlyout> self(flyout);
            if (!expanded)
                setExpandedRequested(true, true);
            if (!self)
                return true;
            // The expansion may have been refused, or undone by a slot; the key is used up even
            // so.
            if (!expanded)
                return swallow();
        } else if (!expanded) {
            return swallow();
        }
        focusFirstMenuTarget();
        event->accept();
        return true;
    }
    default:
        return arrow && swallow();
    }
}

// Watches without consuming: each event still reaches its widget. The filter sits on the flyout,
// the More button and the command presenters, not on the dividers.
bool CommandBarFlyoutPrivate::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // A size the last layout pass set itself (a hidden flyout gets that resize only when shown)
        // is laid out already; only a size given from outside needs a pass.
        if (watched == flyout && !recomputing && flyout->size() != presentedSize)
            layoutPresentation(false);
        break;
    case QEvent::LayoutDirectionChange:
    case QEvent::FontChange:
        // A new direction or font can change the widths as well as the placement, so the commands
        // are measured again; changes that arise within a pass are left to that pass.
        if (watched == flyout && !recomputing) {
            refreshPrimaryPresenters();
            recomputePresentation(currentReason(), {});
        }
        break;
    case QEvent::FocusIn: {
        if (watched == flyout) {
            if (!focusEngaged && engagesOnFocusIn(static_cast<QFocusEvent *>(event)->reason()))
                focusEngaged = true;
            // The flyout itself is only a way in. Once engaged it passes the focus on to a
            // command, and keeps it only when there is no target.
            if (focusEngaged)
                focusFirstTarget();
            break;
        }
        // Remembers a command that got the focus in some way other than focusOn(), so that the
        // next focusFirstTarget() returns to it as well.
        visitFocusTargets(TargetScope::All, [&](QWidget *widget, QAction *action, FocusArea area) {
            if (widget != watched)
                return false;
            lastFocusAction = action;
            lastFocusArea = area;
            return true;
        });
        break;
    }
    case QEvent::MouseButtonPress: {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        const int index = focusTargetIndex(watched);
        if (index < 0)
            break;
        if (watched == moreButton) {
            // Outside of an engaged flyout a transient click on More opens or closes the menu
            // without taking the focus from the application. The press comes before the click, so
            // activateMore() finds the flag cleared.
            if (showMode == CommandBarFlyout::ShowMode::Transient && !focusEngaged) {
                moreClickMovesFocus = false;
                break;
            }
            focusEngaged = true;
            focusTarget(index, Qt::MouseFocusReason);
        } else if (focusEngaged) {
            focusTarget(index, Qt::MouseFocusReason);
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velora::menus_toolbars
