#pragma once

#include "core/HostedWidgets_p.h"
#include "menus_toolbars/CommandActionModel_p.h"
#include "menus_toolbars/CommandBarFlyout.h"
#include "menus_toolbars/CommandOverflowProjection_p.h"
#include "scrolling/ScrollView.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>

QT_BEGIN_NAMESPACE
class QKeyEvent;
QT_END_NAMESPACE

namespace velora::layout {
class Divider;
}

namespace velora::menus_toolbars {

namespace detail {
class CommandMoreButton;
}

/// Keeps the card visible through the menu: the scroll view's own theme update fills its viewport.
class CommandBarFlyoutScrollView : public scrolling::ScrollView
{
public:
    using ScrollView::ScrollView;
    ~CommandBarFlyoutScrollView() override;
    void onThemeUpdated() override;
};

class CommandBarFlyoutPrivate : public QObject
{
public:
    struct RowSpec
    {
        enum class Kind {
            Command = 0,
            Separator = 1,
            GroupSeparator = 2,
        };
        QPointer<QAction> action;
        Kind kind = Kind::Command;
        bool secondary = false;

        // A destroyed action compares as null, so a row whose action died matches a null spec.
        bool operator==(const RowSpec &other) const
        {
            return kind == other.kind && secondary == other.secondary && action.data() == other.action.data();
        }
    };

    enum class RecomputeReason {
        Closed = 0,
        Opening = 1,
        Update = 2,
    };

    enum class FocusArea {
        Primary = 0,
        More = 1,
        Menu = 2,
    };

    enum class FocusRestore {
        Undecided = 0,
        Restore = 1,
        Leave = 2,
    };

    struct FocusTarget
    {
        QPointer<QWidget> widget;
        QPointer<QAction> action;
        FocusArea area = FocusArea::Primary;
    };

    struct FocusSnapshot
    {
        QPointer<QAction> action;
        int index = -1;
        FocusArea area = FocusArea::Primary;
        bool hadFocus = false;
    };

    explicit CommandBarFlyoutPrivate(CommandBarFlyout *owner);
    ~CommandBarFlyoutPrivate() override;

    static CommandBarFlyoutPrivate *get(CommandBarFlyout *owner)
    {
        return owner ? owner->d_ptr.get() : nullptr;
    }

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Presentation.
    void recomputePresentation(RecomputeReason reason, const FocusSnapshot &snapshot);
    void recomputeProjection();
    void rebuildPrimaryPresenters();
    void refreshPrimaryPresenters();
    void setMenuRows();
    QSize maximumCardSize() const;
    /// How much of the presentation a layout pass places: the surface's size alone, or the rows too.
    enum class LayoutScope { SurfaceOnly, Everything };
    void layoutPresentation(bool reposition, LayoutScope scope = LayoutScope::Everything);
    void layoutPrimaryRow(const QRect &rect, const detail::CommandWidthFunction &widthOf, int commandHeight);
    void syncMoreButtonState();
    /// Whether menu row \a i is a command presenter; the others are dividers. The rows are built
    /// one per row description, in order.
    bool isMenuCommandRow(qsizetype i) const
    {
        return i < menuRowSpecs.size() && menuRowSpecs.at(i).kind == RowSpec::Kind::Command;
    }
    bool setExpandedRequested(bool expanded, bool moveFocus, bool engageOnExpand = false);
    int projectedPrimaryWidth(QAction *action) const;
    /// projectedPrimaryWidth() measured once per action for the life of the returned function.
    detail::CommandWidthFunction memoizedWidths() const;
    RecomputeReason currentReason() const;
    bool isShowing() const;

    // Lifecycle and commands.
    void activateCommand(QAction *action);
    void queueHostRelayout();
    void handleAboutToShow();
    void handleOpened();
    void handleAboutToHide();
    /// \a previous when focus may go back to it: shown, enabled and in the flyout's window.
    QWidget *restorableFocus(QWidget *previous) const;
    void handleClosed();
    void handleStructureChanged();
    void handlePresentationChanged();
    /// The next turn of the event loop presents the flyout again, with the widgets a rebuild makes.
    void queueStructureRebuild();
    void createMoreButton();
    /// Retires one of the flyout's own widgets; one that left it already is not the flyout's to retire.
    void retire(QWidget *widget);
    /*!
        One of the flyout's own widgets (a presenter, a menu row, the More button) left without the
        flyout letting it go: the application gave it another parent or deleted it. The flyout forgets
        it at once and builds the row or the button again. A container that leaves (the primary row,
        the divider, the menu's scroll view or its content) takes what it holds with it; the flyout goes
        on without that part and builds nothing into it again.
    */
    void innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    /// Forgets a widget that leaves with its container, without touching it where it is now.
    void forgetInnerWidget(QWidget *widget);
    bool isValidInvocationTarget(QWidget *target, const char *name) const;
    bool hasPresentableCommands() const;
    QWidget *owningWindow() const;

    // Focus and keyboard.
    enum class TargetScope { Row, Menu, All };
    /// Calls visit(widget, action, area) for each focus target of \a scope in focusTargets() order,
    /// until it returns true; true when it did.
    template<typename Visit> bool visitFocusTargets(TargetScope scope, Visit &&visit) const;
    QList<FocusTarget> collectFocusTargets(TargetScope scope) const;
    QList<FocusTarget> primaryFocusTargets() const;
    QList<FocusTarget> menuFocusTargets() const;
    QList<FocusTarget> focusTargets() const;
    int focusTargetIndex(QObject *object) const;
    void focusTarget(int index, Qt::FocusReason reason);
    void focusOn(const FocusTarget &target, Qt::FocusReason reason);
    void focusFirstTarget();
    void focusFirstMenuTarget();
    void repairCollapsedFocus();
    void restoreFocus(const FocusSnapshot &snapshot);
    FocusSnapshot captureFocus() const;
    bool handleKeyEvent(QKeyEvent *event);
    void activateMore();
    bool focusIsInside() const;
    bool engagesOnFocusIn(Qt::FocusReason reason) const;
    FocusRestore restoreDecision() const;

    CommandBarFlyout *flyout;
    detail::CommandActionModel model;
    CommandBarFlyout::ShowMode showMode = CommandBarFlyout::ShowMode::Standard;
    bool expanded = false;
    bool alwaysExpanded = false;
    bool pointAnchored = false;
    QPointer<QWidget> pointTarget;
    QPoint pointPosition;
    // The containers are the flyout's own widgets too; each pointer is null once the application has
    // given its widget another parent or deleted it.
    QPointer<QWidget> primaryRow;
    QPointer<layout::Divider> primaryMenuDivider;
    detail::CommandMoreButton *moreButton = nullptr;
    QPointer<CommandBarFlyoutScrollView> scrollView;
    QPointer<QWidget> menuContent;
    QHash<QAction *, QWidget *> primaryPresenters;
    QHash<QAction *, bool> primaryPresenterIsSeparator;
    QList<QAction *> visiblePrimaryActions;
    QList<QAction *> overflowedPrimaryActions;
    QList<QAction *> menuSecondaryActions;
    QList<RowSpec> menuRowSpecs;
    QList<QWidget *> menuRowWidgets;
    // The containers, presenters, menu rows and More button while they are the flyout's: the pointers
    // above never outlive what they point to.
    velora::detail::HostedWidgets innerWidgets;
    QSize presentedSize { -1, -1 };
    QPointer<QWidget> focusBeforeOpen;
    QPointer<QAction> lastFocusAction;
    FocusArea lastFocusArea = FocusArea::Primary;
    FocusRestore focusRestore = FocusRestore::Undecided;
    bool hasPrimaryCommands = false;
    bool hasMenuRows = false;
    bool moreButtonShown = false;
    // What the More button was last told (it starts collapsed and not expandable).
    bool appliedMoreExpanded = false;
    bool appliedMoreExpandable = false;
    // The presentation for an opening is being prepared: the flyout is about to show.
    bool openingPresentation = false;
    bool focusEngaged = false;
    bool moreClickMovesFocus = true;
    bool recomputing = false;
    bool hostRelayoutQueued = false;
    bool smallHostWarned = false;
    // A structural change met the flyout closed; the next presentation rebuilds the widgets.
    bool structureRebuildPending = false;
    bool structureRebuildQueued = false;
    // One of the flyout's widgets left it; the next presentation places what was built in its stead.
    bool repairPending = false;
    // The projection answers for the commands, their widths and the room a card has; any change to
    // the first two marks it stale, the room is compared.
    bool projectionDirty = true;
    QSize projectedCardLimit;
    // The projected menu lists changed since setMenuRows() last derived the row descriptions from them.
    bool menuRowsStale = true;

    // What the last full layout pass placed. A pass that would place the same again (the second one
    // of every opening, and every reopening with nothing changed) leaves the rows alone: setting the
    // same geometry, direction and visibility on each of them costs as much as the rest of opening.
    struct Placement
    {
        QSize size;
        bool showRow = false;
        bool dividerShown = false;
        bool menuShown = false;
        int dividerTop = 0;
        int menuTop = 0;
        int menuHeight = 0;
        bool moreShown = false;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        quint64 generation = 0;
        bool operator==(const Placement &other) const = default;
    };
    /// Bumped whenever the row widgets, the projected lists or the entries' widths may have changed.
    void invalidatePlacement() { ++placementGeneration; }
    quint64 placementGeneration = 1;
    Placement placed;
    int placedContentWidth = -1;

    // What the layout passes measure, kept for a placement generation and the theme tokens: every
    // opening lays out three times, and measuring asks every command for its size and the theme for
    // the command height.
    struct Measures
    {
        quint64 generation = 0;
        int tokenRevision = 0;
        int commandHeight = 0;
        int rowWidth = 0;
        int menuRowsWidth = -1; // measured when the menu is first laid out expanded
    };
    const Measures &currentMeasures();
    /// The widest menu row, at least the menu's width floor when a command row exists; 0 without one.
    int menuRowsWidth();
    Measures measures;
    int themedRevision = 0; // the theme tokens' revision of the flyout's last theme update
};

} // namespace velora::menus_toolbars
