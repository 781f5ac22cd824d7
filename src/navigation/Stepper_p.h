#pragma once

#include "navigation/Stepper.h"

#include <QtCore/QList>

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
    /// Makes one step the stepper's only Tab stop (see the definition).
    void updateTabStop();
    /// Places the scroll view, the track and the buttons; refuses to re-enter through the resize
    /// events it causes itself.
    void relayout();
    void activate(detail::StepButton *button);
    /// Arrow, Home, End, Enter and Return on the step at @p index; true when consumed.
    bool handleKey(int index, QKeyEvent *event);
    void ensureVisible(int index);
    int indexOfButton(const QObject *object) const;
    /// Emits the structural signals with the values read now; stops when a slot deletes the stepper.
    void emitStructureChanged(int previousCurrent);

    Stepper *q;
    detail::StepScrollView *scrollView = nullptr;
    detail::StepTrack *track = nullptr;
    QList<StepperItem> items;
    int currentIndex = -1;
    Qt::Orientation orientation = Qt::Horizontal;
    bool animationEnabled = true;
    bool layoutInProgress = false;
};

namespace detail {
/// Installs the stepper's accessibility factory once per process.
void ensureStepperAccessibilityFactory();
} // namespace detail

} // namespace velora::navigation
