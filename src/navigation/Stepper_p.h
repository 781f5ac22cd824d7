#pragma once

#include "core/HostedWidgets_p.h"
#include "core/InnerWidget_p.h"
#include "navigation/Stepper.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

class QKeyEvent;

namespace velora::navigation {

namespace detail {
class StepButton;
class StepScrollView;
class StepTrack;
} // namespace detail

class StepperPrivate
{
public:
    explicit StepperPrivate(Stepper *owner);

    /// Brings every button in line with its item, then picks the focus proxy.
    void refresh(bool animated);
    /// Sizes that hold text, grown with it at larger font scales: the least width of a horizontal
    /// step, how much a horizontal track grows and the height of a vertical step.
    int horizontalCellMinimum() const;
    int horizontalGrowth() const;
    int verticalStepHeight() const;
    /// What the steps' texts grew by, measured on every theme change.
    detail::StepGrowth textGrowth;
    /// Places the scroll view, the track and the buttons; refuses to re-enter through the resize
    /// events it causes itself.
    void relayout();
    void activate(detail::StepButton *button);
    /// Arrow, Home, End, Enter and Return on the step at @p index; true when consumed.
    bool handleKey(int index, QKeyEvent *event);
    void ensureVisible(int index);
    /// On a step's focus-in: when Tab or Backtab brings the focus in from outside, shows the step,
    /// after sending Tab that came in at the focus proxy on to the first enabled step; true when the
    /// focus moved on.
    bool enterByTab(int index, Qt::FocusReason reason);
    int indexOfButton(const QObject *object) const;
    /// Emits the structural signals with the values read now; stops when a slot deletes the stepper.
    void emitStructureChanged(int previousCurrent);
    /// The step buttons, one per item while the track lives (an entry is null once its button has
    /// gone); none without the track.
    const QList<detail::StepButton *> &buttons() const;
    detail::StepButton *buttonAt(int index) const;
    /// One of the stepper's own widgets (the scroll view, the track, a step) left without the stepper
    /// letting it go: the application gave it another parent or deleted it. The stepper goes on
    /// without it and never reaches it again.
    void innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    /// Forgets the track, which left with the scroll view or on its own, and its steps with it.
    void dropTrack();
    /// Brings the steps, the layout and assistive technology in line after a widget left.
    void settle();

    Stepper *q;
    // The widgets below, as long as they are the stepper's: the pointers are cleared when one leaves.
    velora::detail::HostedWidgets innerWidgets;
    velora::detail::InnerPart<detail::StepScrollView> scrollView;
    velora::detail::InnerPart<detail::StepTrack> track;
    QPointer<QWidget> viewport; ///< the scroll view's, where the track lives
    /// Set while a relayout after a deleted widget waits for the deletion to end.
    bool settleQueued = false;
    QList<StepperItem> items;
    int currentIndex = -1;
    Qt::Orientation orientation = Qt::Horizontal;
    bool animationEnabled = true;
    bool layoutInProgress = false;
    /// The widget a step that lost the focus gave it to, read by the next step's focus-in to tell a
    /// move between steps from focus coming in from outside.
    QPointer<QWidget> focusHandover;
};

namespace detail {
/// Installs the stepper's accessibility factory once per process.
void ensureStepperAccessibilityFactory();
} // namespace detail

} // namespace velora::navigation
