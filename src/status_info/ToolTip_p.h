#pragma once

#include "core/VeloraThemeManager_p.h"
#include "status_info/ToolTip.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <memory>

QT_BEGIN_NAMESPACE
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
QT_END_NAMESPACE

namespace velora::status_info {

class ToolTipPrivate
{
public:
    explicit ToolTipPrivate(ToolTip *q);

    static ToolTipPrivate *get(ToolTip *tip) { return tip->d_ptr.get(); }
    static const ToolTipPrivate *get(const ToolTip *tip) { return tip->d_ptr.get(); }

    void applyLayoutMargins();
    /// Gives the label the tip's own text font for the current font scale, unless the application set
    /// one; true when the font changed.
    bool applyTextFont();
    /// The label while it is the tip's: the application may give it another parent or delete it.
    QLabel *ownLabel() const;
    /// The theme source, else the target, else the parent.
    QObject *themeOverrideSource() const;
    /// Copies the nearest "veloraThemeOverride" above the theme source onto the tip; true on a change.
    bool syncThemeOverrideFromSource();
    /// Runs syncThemeOverrideFromSource() and re-themes the tip when it changed something.
    void followThemeOverride();
    void positionForTarget();
    QPoint originFor(ToolTip::Placement placement, const QRect &anchor, const QSize &card) const;

    double opacity() const;
    void setOpacity(double opacity);
    void ensureAnimation();
    void startShowAnimation();
    void startHideAnimation();
    void finishHideAnimation();
    void stopAnimation();
    void onAnimationFinished();

    ToolTip *const q;
    QPointer<QLabel> label;
    // The text as set: the label shows it while it is the tip's.
    QString text;
    QMargins margins { 8, 5, 8, 7 };
    QColor fillColor;
    QColor borderColor;
    QColor textColor;
    bool animationEnabled = true;
    /// Set by setFont(): the application's font stays over theme and font scale changes.
    bool userFont = false;
    bool reportedVisible = false;
    bool hiding = false;
    QGraphicsOpacityEffect *opacityEffect = nullptr;
    QPropertyAnimation *opacityAnimation = nullptr;
    QPointer<QWidget> target;
    QPointer<QWidget> themeSource;
    ToolTip::Placement placement = ToolTip::Above;
    bool applicationFilterInstalled = false;
    // Copies the override again while the tip shows and its source's subtree changes theme.
    std::unique_ptr<velora::detail::ThemeSourceFollower> themeFollower;
};

} // namespace velora::status_info
