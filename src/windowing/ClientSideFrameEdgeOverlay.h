#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

#include <array>
#include <functional>

QT_BEGIN_NAMESPACE
class QMouseEvent;
QT_END_NAMESPACE

namespace velora::windowing {

class ClientSideFrameEdgeOverlayPrivate;

/*!
    Strokes the edge of a custom-chrome window's frame above its content and carries the eight resize
    hit zones (four edges, four corners) around that frame. Each zone covers the transparent margin
    outside the frame and a thin band inside it; mouse events on a zone go to the handler the window
    installs. Built with a parent, the overlay never takes mouse input itself and its zones are
    siblings of it, so that they reach presses the overlay lets through.
*/
class VELORA_EXPORT ClientSideFrameEdgeOverlay : public QWidget
{
    Q_OBJECT

public:
    using MouseEventHandler = std::function<bool(QWidget *, QMouseEvent *)>;
    static constexpr int kZoneCount = 8;

    explicit ClientSideFrameEdgeOverlay(QWidget *parent = nullptr);
    ~ClientSideFrameEdgeOverlay() override;

    QRect frameVisualRect() const;
    /// The frame in overlay coordinates; a null rectangle means the whole overlay.
    void setFrameVisualRect(const QRect &rect);
    double frameRadius() const;
    /// Nothing is drawn while the radius is 0.
    void setFrameRadius(double radius);
    QColor frameStroke() const;
    /// An invalid colour strokes in a faint black; the alpha is raised to at least 58.
    void setFrameStroke(const QColor &color);
    bool isResizeInputEnabled() const;
    int hitZoneThickness() const;
    /// Shows the hit zones with a band of @p thickness (at least 1) pixels inside the frame.
    void setResizeInputEnabled(bool enabled, int thickness);
    void setMouseEventHandler(MouseEventHandler handler);
    /*!
        A widget whose area the zones leave free (masked out), so that presses on it reach it; the
        window's caption buttons sit in the top band. Follows the widget's moves; null for none.
    */
    void setInputExclusionWidget(QWidget *widget);
    /// The zone of @p index, 0 to 7: top, bottom, left, right, top-left, top-right, bottom-left,
    /// bottom-right.
    QWidget *hitZone(int index) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncHitZones();
    /// @p zone while it is where the overlay put it; null once the application gave it another parent.
    QWidget *ownZone(QWidget *zone) const;

    std::unique_ptr<ClientSideFrameEdgeOverlayPrivate> const d_ptr;
};

} // namespace velora::windowing
