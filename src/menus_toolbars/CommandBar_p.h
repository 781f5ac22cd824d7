#pragma once

#include "core/HostedWidgets_p.h"
#include "menus_toolbars/CommandActionModel_p.h"
#include "menus_toolbars/CommandBar.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>

QT_BEGIN_NAMESPACE
class QKeyEvent;
QT_END_NAMESPACE

namespace velora::menus_toolbars {

namespace detail {
class CommandBarOverflowPopup;
class CommandMoreButton;
} // namespace detail

class CommandBarPrivate : public QObject
{
public:
    struct FocusTarget
    {
        QPointer<QWidget> widget;
        QPointer<QAction> action;
        bool isMore = false;
    };

    explicit CommandBarPrivate(CommandBar *bar);
    ~CommandBarPrivate() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    /// The layout pass; it ends by announcing a change of the overflowed commands, whose slots may
    /// delete the bar. This and the passes that run it return false when the bar is gone: the
    /// caller then touches nothing of it.
    bool recomputeLayout();
    /// Rebuilds at once while the bar is shown; a hidden bar only notes that a rebuild is due.
    void handleStructureChanged();
    /// Notes that a rebuild is due and carries it out on the next turn of the event loop.
    void queueStructureSettle();
    void createMoreButton();
    /*!
        One of the bar's own widgets (a presenter, the More button) left without the bar letting it
        go: the application gave it another parent or deleted it. The bar forgets it at once and
        builds what it still needs again.
    */
    void innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    /// Carries out a rebuild that a change of a hidden bar left due. Everything that reads the
    /// presenters, their places or the overflow calls it first.
    bool settleStructure();
    bool rebuildPresenters();
    bool refreshPresenters();
    void applyTheme();
    /// Warns, once per bar and after the layout pass, when the bar is shown narrower than its More
    /// button.
    void queueNarrowCheck();
    /// Drops every reference to an action that left the bar's action list.
    void forgetAction(QAction *action);
    void openOverflow(bool focusFirstRow);
    void ensureOverflowPopup();
    int presenterWidth(QAction *action) const;
    int projectedWidth(const QList<QAction *> &actions, bool reserveMore) const;
    bool isOverflowOpen() const;
    void closeOverflow(bool restoreFocus);

    void activate(QAction *action);
    void afterClose(bool restoreFocus);
    void moreClicked();

    // Keyboard model.
    QList<FocusTarget> focusTargets() const;
    int focusTargetIndex(const QObject *object) const;
    /// Where focus entering the bar goes when nothing is remembered.
    int firstCommandTarget(const QList<FocusTarget> &targets) const;
    /// Where End goes: the last target in reading order.
    int lastTarget(const QList<FocusTarget> &targets) const;
    /// Where focus entering the bar goes: the remembered target, else the first command.
    int entryTarget(const QList<FocusTarget> &targets) const;
    /*!
        Makes the entry target the bar's one tab stop, right after the bar in the focus chain, so that
        Tab and Shift+Tab land on it directly: a bar that took the focus to hand it on would be heard
        after its command. The bar is the stop itself only while it has no target.
    */
    void syncTabStop();
    void rememberFocusTarget(int index);
    void focusTarget(int index, Qt::FocusReason reason);
    void focusNearestAllowed(const QSet<QAction *> &allowed, int index, bool allowMore);
    void preemptInvalidFocusedPresenter(const QList<QAction *> &candidates, bool moreAllowed);
    void repairBarFocus(int fallbackIndex, bool giveFocus);
    bool handleTargetKey(int index, QKeyEvent *event);
    bool focusOutsideBar(bool forward);

    CommandBar *q;
    detail::CommandActionModel model;
    CommandBar::LabelPosition labelPosition = CommandBar::Right;
    bool dynamicOverflowEnabled = true;
    bool backgroundVisible = true;
    detail::CommandMoreButton *moreButton = nullptr;
    QHash<QAction *, QWidget *> presenters;
    // The presenters and the More button, as long as they are the bar's children: the pointers above
    // never outlive what they point to.
    velora::detail::HostedWidgets innerWidgets;
    QHash<QAction *, bool> presenterIsSeparator;
    QList<QAction *> visibleActions;
    QList<QAction *> overflowedActions;
    QList<QAction *> presentedSecondaryActions;
    QPointer<detail::CommandBarOverflowPopup> overflowPopup;
    QPointer<QAction> rememberedAction;
    int rememberedIndex = -1;
    bool rememberedMore = false;
    bool suppressMoreClick = false;
    bool focusFirstRowOnOpen = true;
    bool structuralUpdate = false;
    bool inRecompute = false;
    bool structurePending = false;
    bool structureSettleQueued = false;
    bool narrowWarningIssued = false;
    bool narrowCheckQueued = false;
    quint64 focusRepairGeneration = 0;
    // Presenter widths, measured once between two refreshes: a resize pass must not remeasure text.
    mutable QHash<QAction *, int> measuredWidths;
};

} // namespace velora::menus_toolbars
