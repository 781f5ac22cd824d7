#pragma once

#include "collections/StackView.h"

#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>

QT_BEGIN_NAMESPACE
class QGraphicsOpacityEffect;
class QParallelAnimationGroup;
QT_END_NAMESPACE

namespace velora::collections {

namespace detail {

// The raw address beside the guarded pointer lets a destroyed widget's notification still find its
// record after the guarded pointer went null.
struct StackEntry
{
    QPointer<QWidget> widget;
    QWidget *widgetKey = nullptr;
    QPointer<QWidget> previousParent;
    WidgetOwnership ownership = WidgetOwnership::Owned;
    StackView::StackViewItemStatus status = StackView::StackViewItemStatus::Inactive;
    QMetaObject::Connection destroyedConnection;
};

// A widget that has left the stack and is released when the transition ends.
struct PendingRemoval
{
    QPointer<QWidget> widget;
    QWidget *widgetKey = nullptr;
    QPointer<QWidget> previousParent;
    WidgetOwnership ownership = WidgetOwnership::Owned;
    QMetaObject::Connection destroyedConnection;

    static PendingRemoval from(const StackEntry &entry)
    {
        return { entry.widget, entry.widgetKey, entry.previousParent, entry.ownership,
            entry.destroyedConnection };
    }
};

// The stack's entries, bottom first. A navigation step on a deep stack touches only the entries near
// its top, so the entries keep what would otherwise take a walk through all of them: where each widget
// lies, and how many entries have a status other than Inactive.
class StackEntries
{
public:
    using Status = StackView::StackViewItemStatus;
    using const_iterator = QList<StackEntry>::const_iterator;

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const StackEntry &at(qsizetype index) const { return m_entries.at(index); }
    const StackEntry &first() const { return m_entries.constFirst(); }
    const StackEntry &last() const { return m_entries.constLast(); }
    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }

    void append(StackEntry entry);
    StackEntry takeLast();
    StackEntry takeAt(qsizetype index);
    void removeAt(qsizetype index) { takeAt(index); }
    void replace(qsizetype index, StackEntry entry);
    QList<StackEntry> takeAll();
    void setStatus(qsizetype index, Status status);

    // Position of the entry whose widget is @p widget, -1 when there is none.
    qsizetype indexOf(const QWidget *widget) const;
    // Positions of the entries whose status is not Inactive, bottom first.
    QList<qsizetype> nonInactivePositions() const;

    // While set, the widget of every entry that leaves is appended here (see DepartureRecorder).
    QList<QPointer<QWidget>> *departures = nullptr;

private:
    void forget(const StackEntry &entry, qsizetype index);

    QList<StackEntry> m_entries;
    // By widget address. Kept up to date while the stack only grows and shrinks at its top; any other
    // change has it rebuilt at the next look-up.
    mutable QHash<const QWidget *, qsizetype> m_positions;
    mutable bool m_positionsValid = true;
    qsizetype m_nonInactiveCount = 0;
};

// rect scaled about its centre, sizes rounded half away from zero, placed as QRect::moveCenter does.
QRect scaledTransitionRect(const QRect &rect, double factor);

} // namespace detail

class StackViewPrivate
{
public:
    using Status = StackView::StackViewItemStatus;
    using Operation = StackView::StackViewTransitionOperation;
    using Type = StackView::StackViewTransitionType;

    explicit StackViewPrivate(StackView *view);

    // Marks an operation from its first change to its hand-over to the transition. A nested guard
    // leaves the outer one's mark alone.
    class OperationGuard
    {
    public:
        explicit OperationGuard(StackView *view);
        ~OperationGuard();
        void release();

    private:
        Q_DISABLE_COPY_MOVE(OperationGuard)
        QPointer<StackView> m_view;
        bool m_ownsFlag = false;
    };

    // Records the widgets that leave the view's stack while it lives, whatever makes them leave: the
    // operation in progress, a slot of its signals, or the view's destruction. The Python binding has
    // the objects of exactly those widgets follow their native fate, without a look at every item of
    // a deep stack. Recorders nest; the innermost one records.
    class DepartureRecorder
    {
    public:
        explicit DepartureRecorder(StackView *view);
        ~DepartureRecorder();
        // Stops recording; the widgets that left, in the order they left (null once deleted).
        const QList<QPointer<QWidget>> &finish();
        StackView *view() const { return m_view.data(); } // null once the view is destroyed

    private:
        Q_DISABLE_COPY_MOVE(DepartureRecorder)
        QPointer<StackView> m_view;
        QList<QPointer<QWidget>> m_departed;
        QList<QPointer<QWidget>> *m_outer = nullptr;
        bool m_recording = false;
    };

    // Guarded state taken at the start of an operation, compared at its end.
    struct Remembered
    {
        QPointer<StackView> view;
        QPointer<QWidget> oldCurrent;
        QPointer<QWidget> oldInitial;
        int oldDepth = 0;
    };
    Remembered remember() const;
    void emitChangesSince(const Remembered &before); // depth, initial, current; stops if the view goes

    // -- state and helpers (StackView.cpp)
    bool canStartOperation() const;
    detail::StackEntry makeEntry(
        QWidget *widget, QWidget *previousParent, WidgetOwnership ownership, Status status);
    void prepareItem(QWidget *widget);
    void layoutStackItems();
    // Lays out only the items this view moved, showed or hid since the last layout, and the top, when
    // the rest are known to lie hidden on the item rectangle already; otherwise every item.
    void layoutChangedItems();
    void markUnplaced(const QWidget *widget);
    void layoutItems(
        const QList<QPointer<QWidget>> &items, const QRect &rect, const QPointer<QWidget> &current);
    void cleanupPendingRemoval(const detail::PendingRemoval &removal, bool immediate);
    void cleanupAll(bool immediate);
    QRect itemRect() const;
    void setItemStatus(QWidget *widget, Status status);
    void emitItemStatus(QWidget *widget, Status status);
    void emitDepthIfChanged(int oldDepth);
    void emitCurrentIfChanged(QWidget *oldCurrent);
    void emitInitialIfChanged(QWidget *oldInitial);
    void setBusy(bool busy);
    int stackIndexOf(const QWidget *widget) const;
    int pageIndexOf(const QWidget *widget) const; // -1 for a widget that is not a page of the base
    bool isPage(const QWidget *widget) const;
    void removePage(int pageIndex); // as QStackedWidget::removeWidget, without looking for the page
    void setBaseCurrent(QWidget *widget); // under internalChange
    QWidget *top() const;
    bool refusesAsItem(QWidget *widget) const; // null, present, or a parent cycle

    // The items whose status the end of a transition may change, bottom first: every other item is
    // Inactive and not the top, and keeps that status.
    QList<QPointer<QWidget>> itemsToSettle() const;

    // -- transitions (StackViewTransition.cpp)
    void startTransition(
        Operation operation, QWidget *from, QWidget *to, const QList<detail::PendingRemoval> &removals);
    void completeTransition();
    bool shouldAnimate(QWidget *from, QWidget *to) const;
    void buildAnimation(Operation operation, QWidget *from, QWidget *to);
    void setGraphicsOpacity(QWidget *widget, double opacity, QPointer<QGraphicsOpacityEffect> &slot);
    void clearGraphicsOpacity(QWidget *widget, QPointer<QGraphicsOpacityEffect> &slot);
    void stopTransitionGroup(); // stops without the completion step and schedules the group's deletion
    // Stops driving and fading a transition item that left the base for another parent.
    void letGoOfDepartedTransitionItems();

    // -- navigation (StackViewNavigation.cpp)
    bool pushOne(QWidget *item, WidgetOwnership ownership);
    bool pushList(const QList<QWidget *> &items, WidgetOwnership ownership);
    bool pop();
    bool popToItem(QWidget *item);
    bool replace(int index, QWidget *item, WidgetOwnership ownership);
    bool clear();
    bool setInitialItem(QWidget *item, WidgetOwnership ownership);
    void releaseStaged(); // releases what an operation cut short had taken off the stack

    // -- outside changes (StackViewOutsideChanges.cpp)
    void onItemDestroyed(QObject *object);
    void pruneRemovedWidgets();
    void onCurrentChanged(int index);
    void setCurrentIndex(int index);
    bool adoptWidget(QWidget *widget, WidgetOwnership ownership);
    // Moves @p page's entry to the top and sets every item's status; false when the view or page went.
    bool bringToTop(QWidget *page);

    StackView *const q;

    detail::StackEntries entries;
    WidgetOwnership defaultItemOwnership = WidgetOwnership::Owned;
    bool busy = false;
    bool inOperation = false;
    bool finishing = false;
    bool transitionAnimationEnabled = true;
    int transitionDuration = 250;
    Type transitionType = Type::SlideFade;
    Qt::Orientation orientation = Qt::Horizontal;
    QPointer<QParallelAnimationGroup> transitionGroup;
    Operation transitionOperation = Operation::None;
    QPointer<QWidget> transitionFromItem;
    QPointer<QWidget> transitionToItem;
    QList<detail::PendingRemoval> pendingRemovals;
    QPointer<QGraphicsOpacityEffect> fromOpacityEffect;
    QPointer<QGraphicsOpacityEffect> toOpacityEffect;
    bool internalChange = false;
    bool destroying = false;
    // Items this view or the base's current page moved, showed or hid since the last layout, the item
    // rectangle of the last layout of every item, and whether one is due anyway.
    QList<const QWidget *> unplacedItems;
    QRect laidOutRect;
    bool wholeLayoutDue = true;

    QMetaObject::Connection currentChangedConnection;
    QMetaObject::Connection widgetRemovedConnection;
};

} // namespace velora::collections
