#pragma once

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtOpenGLWidgets/QOpenGLWidget>
#include <QtWidgets/QGraphicsView>

#include <functional>

namespace velora::spatial::detail {

/*!
    The graphics view of the spatial presentation. Reports pointer positions normalised to -1..1 on
    both axes ((0, 0) at the centre; a move with a button held reports nothing, leaving reports the
    centre), its resizes, the keys that leave the spatial presentation (Escape, Tab, Backtab, which
    it consumes), and focus that arrives by Tab or Shift+Tab.
*/
class SpatialCanvas : public QGraphicsView
{
public:
    explicit SpatialCanvas(QWidget *parent);
    ~SpatialCanvas() override;

    std::function<void(const QPointF &)> pointerMoved;
    std::function<void()> resized;
    std::function<void()> exitRequested;
    /// Focus arrived by Tab (true) or Shift+Tab (false).
    std::function<void(bool)> tabbedIn;

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

/*!
    The OpenGL viewport of a canvas. It draws the canvas's scene itself in paintGL(), and repaints at
    once the parts of itself that ancestors have newly uncovered, since a moved or re-exposed OpenGL
    widget would otherwise show a stale or empty buffer there until the next scene change.
*/
class SpatialViewport : public QOpenGLWidget
{
public:
    explicit SpatialViewport(SpatialCanvas *canvas);
    ~SpatialViewport() override;

    SpatialCanvas *const view;
    QList<QPointer<QWidget>> watchedAncestors;
    QRect lastVisibleRect;
    bool filtersDirty = true;
    bool exposureQueued = false;
    bool directRepaint = false;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintGL() override;

private:
    void observeExposureEvent(QEvent::Type type);
    void checkExposure();
};

} // namespace velora::spatial::detail
