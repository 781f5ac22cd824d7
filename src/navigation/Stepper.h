#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::navigation {

class StepperPrivate;
class StepperItem;

/*!
    The numbered steps of a wizard as a row (horizontal) or a column (vertical) of circular markers
    joined by connectors, each step with a title and an optional description, a state (pending,
    completed, error) and an enabled flag. At most one step is current.

    The stepper never moves the current step by itself: a click, Space, Enter or Return on a step, or
    the accessibility press action, emits stepRequested(), and the application answers with
    setCurrentIndex(). Every enabled step is a Tab stop: Tab visits them first to last and Backtab
    last to first; focus given to the stepper itself goes to the current step (or the first enabled
    one). The arrow keys, Home and End move the keyboard focus between enabled steps. Steps that do
    not fit scroll.
*/
class VELORA_EXPORT Stepper : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Number of steps; 0 for a new stepper.
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)
    /// The current step, -1 (the default) for none.
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    /// Qt::Horizontal (default) or Qt::Vertical; other values are ignored.
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation NOTIFY orientationChanged)
    /// Whether markers animate between looks; true by default. The motion policy still applies.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)

public:
    /// The state of a step, shown by its marker and announced with it.
    enum State : int {
        Pending = 0, ///< Not done yet: the marker shows the step number (or the step's glyph).
        Completed = 1, ///< Done: the marker shows a check mark (or the step's glyph) in the accent colour.
        Error = 2, ///< Failed: the marker shows an error glyph (or the step's glyph) in the critical colours.
    };
    Q_ENUM(State)

    explicit Stepper(QWidget *parent = nullptr);
    ~Stepper() override;

    /// Appends @p item; the new index, or -1 when the item is refused.
    int addItem(const StepperItem &item);
    int addItem(const QString &text);
    /// Inserts at @p index in 0..itemCount(). Refused (false) for another index or a state above Error.
    bool insertItem(int index, const StepperItem &item);
    /// Replaces the step at @p index; false for an invalid index, a state above Error or an equal item.
    bool setItem(int index, const StepperItem &item);
    /// Sets the state of the step at \a index; false for an invalid index, a state that names no member or
    /// an unchanged state.
    bool setItemState(int index, State state);
    /// Enables or disables the step at \a index; false for an invalid index or an unchanged flag. The
    /// current step stays current.
    bool setItemEnabled(int index, bool enabled);
    /// Removes the step at \a index; false for an invalid index. Removing the current step leaves none
    /// current (-1).
    bool removeItem(int index);
    /// Removes every step; none is current afterwards.
    void clearItems();
    /// A copy of the step; a default item for an index out of range.
    StepperItem itemAt(int index) const;
    /// Copies of all steps, in order.
    QList<StepperItem> items() const;
    int itemCount() const;

    int currentIndex() const;
    /// Makes the step current (also a disabled one) or, with -1, none; other indexes are ignored.
    void setCurrentIndex(int index);
    Qt::Orientation orientation() const;
    void setOrientation(Qt::Orientation orientation);
    bool isAnimationEnabled() const;
    void setAnimationEnabled(bool enabled);

    /// The step's rectangle in the stepper's coordinates; a null rectangle for an index out of range.
    QRect itemGeometry(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void onThemeUpdated() override;

Q_SIGNALS:
    void itemCountChanged(int count);
    /// Emitted after any change of the steps: added, removed, cleared or replaced (also through
    /// setItemState() and setItemEnabled()); after itemCountChanged() when the count changed.
    void itemsChanged();
    void currentIndexChanged(int index);
    void orientationChanged(Qt::Orientation orientation);
    void animationEnabledChanged(bool enabled);
    /// The user asked for the step at @p index; call setCurrentIndex() to move there.
    void stepRequested(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(Stepper)

    friend class StepperPrivate;
    friend class StepperAccessible;
    std::unique_ptr<StepperPrivate> const d_ptr;
};

} // namespace velora::navigation

#include <zuzezuza/navigation/StepperItem.h>
