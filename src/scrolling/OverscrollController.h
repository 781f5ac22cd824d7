#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QObject>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QScrollBar;
class QWheelEvent;
class QWidget;
QT_END_NAMESPACE

namespace velora::scrolling {

class OverscrollControllerPrivate;

/*!
    Rubber-band overscroll and scroll chaining for wheel and touchpad input along one axis of a view.

    The view forwards every wheel event to handleWheel(). The controller scrolls through the view's
    hooks while there is room; at an end it either leaves the event unaccepted (scroll chaining on, so
    the parent scrolls), or pulls the content past the edge by offset() and springs it back over 250 ms:
    a touchpad pull with falling resistance, limited to ±100 px once pulled, released 120 ms after the
    fingers stop; a mouse-wheel edge bounce of 12 to 48 px, held for 16 ms. Mouse notches closer than
    120 ms to each other in one direction form one cluster, and a cluster bounces once.

    The view shifts its painted content by offset() whenever the `changed` hook is called.
*/
class VELORA_EXPORT OverscrollController : public QObject
{
    Q_OBJECT

public:
    /// What the view lends the controller. Any member may be empty.
    struct Hooks
    {
        /// The scroll bar of the controlled axis; null means nothing to scroll.
        std::function<QScrollBar *()> scrollBar;
        /// Scrolls by a wheel-style delta (positive towards the minimum); true when the content moved.
        std::function<bool(double delta)> scrollBy;
        /// The offset may have changed: repaint or re-lay out.
        std::function<void()> changed;
        /// The view's ordinary wheel handling, for events with no delta on the controlled axis.
        std::function<void(QWheelEvent *event)> defaultWheel;
        /// True when the controlled axis is horizontal; empty means vertical.
        std::function<bool()> horizontal;
    };

    /// @p wheelScale is the number of pixels one wheel notch (120 units) scrolls.
    OverscrollController(QWidget *viewport, double wheelScale, Hooks hooks, QObject *parent = nullptr);
    ~OverscrollController() override;

    /// Signed overscroll in pixels: positive past the minimum edge, negative past the maximum, 0 at rest.
    double offset() const;

    bool isOverscrollEnabled() const;
    /// Default true; turning it off drops any offset at once.
    void setOverscrollEnabled(bool enabled);

    bool isScrollChainingEnabled() const;
    /// Default false; turning it on drops any offset at once.
    void setScrollChainingEnabled(bool enabled);

    /// Stops any pull, hold or spring-back and puts the offset back to 0.
    void cancel();

    /// Handles one wheel event and decides whether it is accepted, except where it hands the event to
    /// the `defaultWheel` hook.
    void handleWheel(QWheelEvent *event);

private:
    friend class OverscrollControllerPrivate;
    std::unique_ptr<OverscrollControllerPrivate> const d_ptr;
    Q_DISABLE_COPY_MOVE(OverscrollController)
};

} // namespace velora::scrolling
