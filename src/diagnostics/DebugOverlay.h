#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

class DebugOverlayPrivate;

/*!
    Frames a target widget with a dashed 1 px line while the interface runs, for debugging layouts.
    The overlay lies over the target (in the target's parent unless another parent is given), lets
    every mouse event through and follows the target's geometry and visibility. Once the target is
    gone it paints nothing. Create it on the heap; its parent owns it.
*/
class VELORA_EXPORT DebugOverlay : public QWidget
{
    Q_OBJECT

public:
    DebugOverlay(QWidget *target, const QColor &color, QWidget *parent = nullptr);
    ~DebugOverlay() override;

    /// Takes the target's geometry, as the target reports it, and raises the overlay.
    void updateGeometryToTarget();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<DebugOverlayPrivate> const d_ptr;
};
