#pragma once

#include "status_info/SplashScreen.h"

#include "core/HostedWidgets_p.h"
#include "textfields/Label.h"

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

class QGraphicsOpacityEffect;
class QPainter;
class QPropertyAnimation;
class QVariantAnimation;

namespace velora::status_info {

class ProgressBar;
class ProgressRing;

/// A label that paints its shown text itself, so that the brand text can fade with the reveal.
class SplashScreen::BrandLabel : public textfields::Label
{
public:
    using Label::Label;

    double textOpacity = 1.0;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// Carries the logo across the window during a dismiss; a child of the splash's window, above it.
class SplashScreen::LogoTransition : public QWidget
{
public:
    LogoTransition(SplashScreen *splash, QWidget *window);

    /// Places and fades the logo for flight progress @p t in 0..1.
    void advance(double t);

    QPointer<SplashScreen> splash;
    QRectF logoRect;
    double logoOpacity = 1.0;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class SplashScreenPrivate
{
public:
    explicit SplashScreenPrivate(SplashScreen *q);

    static SplashScreenPrivate *get(SplashScreen *splash) { return splash->d_ptr.get(); }
    static const SplashScreenPrivate *get(const SplashScreen *splash) { return splash->d_ptr.get(); }

    void createChildren();
    /*!
        One of the splash's own widgets (the ring, the bar, the brand container, a label) left without
        the splash letting it go: the application gave it another parent or deleted it. The splash
        forgets it, and what it holds, at once and lays out what is left.
    */
    void innerWidgetDeparted(QObject *widget);
    bool isRectValid(const QRect &rect) const { return rect.right() >= rect.left() && rect.bottom() >= rect.top(); }
    bool canvasIsOpaque() const;
    bool brandedEffectsOn() const;

    void layoutContent();
    void layoutBrandedContent();
    void layoutSimpleContent();
    void refreshProgress(bool relayout);
    void refreshBrandColors();
    void releaseInput();
    /// Moves the focus by Tab (@p next) or Shift+Tab to the first control beyond the area the splash
    /// covers, passing over every area a shown splash covers; false when there is none.
    bool passFocusOver(bool next);

    void startReveal();
    void onRevealValue(double value);
    QRect revealUpdateRect(double progress) const;
    void refreshBrandOpacity();
    void refreshBackgroundCache();
    void onMotionModeChanged();
    void clearLogoTransition();

    void onDismissValue(double value);
    void onDismissFinished();
    void setTarget(QWidget *target);

    SplashScreen *const q;

    SplashScreen::Presentation presentation = SplashScreen::Branded;
    QIcon icon;
    QSize iconSize { 96, 96 };
    int progress = 0;
    bool indeterminate = true;

    double revealProgress = 1.0;
    QRect iconRect { QPoint(0, 0), QPoint(-1, -1) };
    bool dismissing = false;
    bool inputFilterInstalled = false;
    QPointer<QWidget> restoreFocus;
    QPointer<QWidget> transitionTarget;
    QMetaObject::Connection targetDestroyedConnection;
    QPointer<SplashScreen::LogoTransition> logoTransition;
    QPixmap backgroundCache;
    QImage sheenImage;

    QPointer<ProgressRing> ring;
    QPointer<ProgressBar> bar;
    QPointer<QWidget> brandText;
    QPointer<SplashScreen::BrandLabel> titleLabel;
    QPointer<SplashScreen::BrandLabel> subtitleLabel;
    QPointer<textfields::Label> statusLabel;
    QPointer<textfields::Label> percentageLabel;
    // The texts as set: the labels show them while they are the splash's.
    QString text;
    QString title;
    QString subtitle;
    // The widgets above while they are the splash's: each pointer is null once the application has
    // given its widget another parent or deleted it.
    velora::detail::HostedWidgets innerWidgets;
    QVariantAnimation *revealAnimation = nullptr;
    QPropertyAnimation *dismissAnimation = nullptr;
    QGraphicsOpacityEffect *opacityEffect = nullptr;
};

namespace detail {

/// A soft round glow: @p colour at the centre fading to nothing at @p radius, scaled by @p strength.
void paintGlow(QPainter &painter, const QPointF &centre, double radius, QColor colour, double strength);

/// Hermite smoothstep of @p x clamped to 0..1.
double splashSmoothstep(double x);

} // namespace detail

} // namespace velora::status_info
