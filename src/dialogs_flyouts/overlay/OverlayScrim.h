#pragma once

#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::overlay {

class OverlayScrimPrivate;

/*!
    The layer under a transient surface, covering its host window. A modal scrim stops the mouse and
    wheel input that reaches it; a non-modal one lets it through to the widgets below. A dim scrim
    paints the theme's smoke colour (or a colour of its own) faded by its progress, optionally with
    rounded corners and a rounded spotlight hole that stays unpainted.

    A new scrim is modal and dim at full progress.
*/
class VELORA_EXPORT OverlayScrim : public QWidget, public VeloraElement
{
    Q_OBJECT
    /// Fade factor 0..1 of the dimming colour.
    Q_PROPERTY(double progress READ opacityProgress WRITE setOpacityProgress NOTIFY progressChanged)
    /// The area left unpainted while the spotlight is enabled.
    Q_PROPERTY(QRect spotlightRect READ spotlightRect WRITE setSpotlightRect NOTIFY spotlightRectChanged)

public:
    /// A child of \a parent named \a name (an empty name leaves the object name alone).
    OverlayScrim(QWidget *parent, const QString &name);
    ~OverlayScrim() override;

    bool isModal() const;
    bool isDim() const;
    /// Sets both switches; a modal scrim takes mouse input, a non-modal one is transparent for it.
    void setModalAndDim(bool modal, bool dim);

    double opacityProgress() const;
    /// Clamped to 0..1 (NaN counts as 0); changes of 0.0001 or less are ignored.
    void setOpacityProgress(double progress);

    /// The dimming colour with its own alpha; invalid (the default) uses the theme's smoke colour.
    QColor color() const;
    void setColor(const QColor &color);

    /// Corner radius in pixels, 0 to 16,384; 0 (the default) paints square corners, negative counts as 0.
    int surfaceRadius() const;
    void setSurfaceRadius(int radius);

    bool isSpotlightEnabled() const;
    void setSpotlightEnabled(bool enabled);
    QRect spotlightRect() const;
    void setSpotlightRect(const QRect &rect);
    /// Corner radius of the spotlight hole, -16,384 to 16,384 pixels. Default 8.
    int spotlightRadius() const;
    void setSpotlightRadius(int radius);

    void onThemeUpdated() override;

Q_SIGNALS:
    /// A left press on the scrim, at its global position rounded to whole pixels.
    void pressed(QPoint globalPos);
    void progressChanged(double progress);
    void spotlightRectChanged(QRect rect);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(OverlayScrim)

    std::unique_ptr<OverlayScrimPrivate> const d_ptr;
};

} // namespace velora::overlay
