#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/core/WidgetOwnership.h>

#include <QtCore/QList>
#include <QtWidgets/QStackedWidget>

#include <memory>

namespace velora::collections {

class StackViewPrivate;

/*!
    A navigation stack of widgets for an application's main content. The bottom item is the initial
    item, the top item is the current one and the only one shown while the view is idle. Pushing,
    popping and replacing the top animate from the old top to the new one (a slide or a scale, each
    with a fade, under the global motion policy); Backspace, the Back key and Alt+Left go back.

    Each item reports its life cycle through itemStatusChanged() in a fixed order: the item leaving the
    top is Deactivating when an operation starts and Inactive when it is done, the arriving item is
    Activating and then Active. Operations are refused (they return false) while another operation or
    a transition runs, also from slots of their own signals; a slot of transitionFinished() may start
    the next one.

    A widget handed to the view is released by its WidgetOwnership when it leaves the stack: Owned
    widgets are deleted (later when navigation leaves them, at once when the view is destroyed),
    Reparented ones go back to their former parent, Borrowed ones (and any other ownership value) are
    unparented. The view keeps its stack consistent when items are deleted, pages are removed through
    QStackedWidget, or the base's current page is changed; a page that becomes current without being
    an item joins the stack as a Borrowed item on top.
*/
class VELORA_EXPORT StackView : public QStackedWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Number of items. 0 for a new view.
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    /// The top item, or null for an empty stack.
    Q_PROPERTY(QWidget *currentItem READ currentItem NOTIFY currentItemChanged)
    /// The bottom item; writing it replaces the whole stack with that widget.
    Q_PROPERTY(QWidget *initialItem READ initialItem WRITE setInitialItem NOTIFY initialItemChanged)
    /// Whether a transition runs.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// Axis of the slide transition. Default horizontal; read when a transition starts. Any other value
    /// is stored as given and slides nothing: the pages only fade.
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation NOTIFY orientationChanged)
    /// The view's own switch for transition animation. Default true; switching it off ends a running
    /// transition at once.
    Q_PROPERTY(bool transitionAnimationEnabled READ transitionAnimationEnabled WRITE
            setTransitionAnimationEnabled NOTIFY transitionAnimationEnabledChanged)
    /// Full length of a transition in milliseconds, 0 or more. Default the theme's normal duration.
    Q_PROPERTY(int transitionDuration READ transitionDuration WRITE setTransitionDuration NOTIFY
            transitionDurationChanged)
    /// Default SlideFade. Any other value is stored as given and slides as SlideFade does.
    Q_PROPERTY(StackViewTransitionType transitionType READ transitionType WRITE setTransitionType NOTIFY
            transitionTypeChanged)
    /// Ownership of widgets handed in without one. Default Owned.
    Q_PROPERTY(velora::WidgetOwnership defaultItemOwnership READ defaultItemOwnership WRITE
            setDefaultItemOwnership NOTIFY defaultItemOwnershipChanged)

public:
    /// The life-cycle stage of an item, reported by itemStatusChanged().
    enum class StackViewItemStatus : int {
        Inactive = 0, ///< Not the top item, or no longer an item; a widget that is not an item reads as this.
        Activating = 1, ///< Arriving at the top; set when the operation starts.
        Active = 2, ///< The top item, shown; set when the transition is done.
        Deactivating = 3, ///< Leaving the top; set when the operation starts.
    };
    Q_ENUM(StackViewItemStatus)

    /// The operation that a transition carries out, passed to transitionStarted() and transitionFinished().
    enum class StackViewTransitionOperation : int {
        Push = 0, ///< One or more items were pushed.
        Pop = 1, ///< The top item, or every item above a target, was popped.
        Replace = 2, ///< The top item was replaced.
        Clear = 3, ///< Every item was removed; never animated.
        None = 4, ///< No transition runs.
    };
    Q_ENUM(StackViewTransitionOperation)

    enum class StackViewTransitionType : int {
        SlideFade = 0,
        ScaleFade = 1,
        Immediate = 2,
    };
    Q_ENUM(StackViewTransitionType)

    explicit StackView(QWidget *parent = nullptr);
    /// Ends a running transition without announcing it, removes the view's opacity effects from items
    /// that survive, then releases every item at once by its ownership.
    ~StackView() override;

    int depth() const;
    /// Whether there is an item to go back to.
    bool canPop() const;
    QWidget *currentItem() const;
    QWidget *initialItem() const;
    /// The item at @p index counted from the bottom; null out of range.
    QWidget *itemAt(int index) const;
    /// Position of @p item from the bottom, -1 when it is not an item. (The base's page index is
    /// QStackedWidget::indexOf.)
    int indexOf(QWidget *item) const;
    /// Whether @p item is an item of the stack.
    bool contains(QWidget *item) const;
    /// The last status reported for @p item; Inactive for a widget that is not an item.
    StackViewItemStatus itemStatus(QWidget *item) const;
    bool busy() const;

    Qt::Orientation orientation() const;
    void setOrientation(Qt::Orientation orientation);
    bool transitionAnimationEnabled() const;
    void setTransitionAnimationEnabled(bool enabled);
    int transitionDuration() const;
    /// Negative values become 0.
    void setTransitionDuration(int durationMs);
    StackViewTransitionType transitionType() const;
    void setTransitionType(StackViewTransitionType type);
    WidgetOwnership defaultItemOwnership() const;
    void setDefaultItemOwnership(WidgetOwnership ownership);

    // Navigation. Each returns false when refused (invalid input, or another operation or a
    // transition under way) and true when it ran, also when a slot cut it short.

    bool push(QWidget *item);
    /// Refuses null, a present item, and the view itself or one of its ancestors.
    bool push(QWidget *item, WidgetOwnership ownership);
    /// Pushes the widgets in order; the last becomes current, the others stay hidden below it. The
    /// whole list is refused if any entry is null, present, repeated or an ancestor of the view.
    bool push(const QList<QWidget *> &items, WidgetOwnership ownership);
    /// Removes the top item; refused with fewer than two items.
    bool pop();
    /// popToItem(@p item) for a non-null item, else pop().
    bool pop(QWidget *item);
    /// The same as pop(); what Backspace, the Back key and Alt+Left do.
    bool goBack();
    /// Removes every item above @p item; only the old top takes part in the transition.
    bool popToItem(QWidget *item);
    /// popToItem() of the initial item; refused on an empty stack, true without change with one item.
    bool popToRoot();
    /// Puts @p item in the place of the item at @p index (0 is the bottom); animated at the top.
    bool replace(int index, QWidget *item, WidgetOwnership ownership);
    bool replace(QWidget *item, WidgetOwnership ownership);
    bool replace(QWidget *item);
    /// Removes every item without animation.
    bool clear();
    bool setInitialItem(QWidget *item);
    /// Releases every other item without status signals and makes @p item the only one. A widget that
    /// is already an item stays (with its first former parent) and takes the new ownership.
    bool setInitialItem(QWidget *item, WidgetOwnership ownership);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

public Q_SLOTS:
    /// Brings the base's page at @p index to the top without animation; a page that is not an item
    /// joins the stack as a Borrowed item. Hides QStackedWidget::setCurrentIndex.
    void setCurrentIndex(int index);
    /// setCurrentIndex() of @p widget's page index; nothing for a widget that is not a page.
    void setCurrentWidget(QWidget *widget);

Q_SIGNALS:
    void depthChanged(int depth);
    void currentItemChanged(QWidget *item);
    void initialItemChanged(QWidget *item);
    void busyChanged(bool busy);
    void orientationChanged(Qt::Orientation orientation);
    void transitionAnimationEnabledChanged(bool enabled);
    void transitionDurationChanged(int durationMs);
    void transitionTypeChanged(velora::collections::StackView::StackViewTransitionType type);
    void defaultItemOwnershipChanged(velora::WidgetOwnership ownership);

    /// Emitted for each widget that joins the stack by a push, by setInitialItem() or by becoming the
    /// base's current page, right after it is added and before depth and current item are announced.
    void itemPushed(QWidget *item);
    /// Emitted for each item that a pop or clear() removes, top first (bottom first for clear()), once it
    /// is off the stack and before it is released; @p item is null when the widget is already gone.
    void itemPopped(QWidget *item);
    /// Emitted when replace() has put @p newItem in the place of @p oldItem (null when that widget is
    /// gone); @p oldItem is released afterwards by its ownership.
    void itemReplaced(QWidget *oldItem, QWidget *newItem);
    /// Emitted when @p item reaches a new life-cycle stage. Emitted for a widget that has just left the
    /// stack too (its Deactivating and Inactive).
    void itemStatusChanged(QWidget *item, velora::collections::StackView::StackViewItemStatus status);
    /// Emitted when an operation hands over to its transition, after busy became true, from the leaving
    /// top @p fromItem to the arriving top @p toItem; either is null when there is none or it is gone.
    void transitionStarted(velora::collections::StackView::StackViewTransitionOperation operation,
        QWidget *fromItem, QWidget *toItem);
    /// Emitted last, when a transition is done (at once when it is not animated): statuses are final, the
    /// leaving widgets are released and busy is false, so a slot may start the next operation. Not
    /// emitted when the view is destroyed during a transition.
    void transitionFinished(velora::collections::StackView::StackViewTransitionOperation operation,
        QWidget *fromItem, QWidget *toItem);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(StackView)

    friend class StackViewPrivate;
    std::unique_ptr<StackViewPrivate> const d_ptr;
};

} // namespace velora::collections
