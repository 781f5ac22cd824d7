/*
 * Paints a splash screen and the two movements over it: the reveal, in which a glow and a sheen
 * cross the logo, and the logo's flight through the window. revealProgress ties the reveal
 * together: startReveal rewinds it, onRevealValue advances it, and the painting and the brand
 * labels' opacity are derived from it, with 1.0 as the resting state. While logoTransition is set,
 * the splash leaves its own logo out and that overlay draws it. The background is cached by size
 * and pixel ratio, whereas the sheen is composed anew for a paint that needs it.
 */
#include "status_info/SplashScreen_p.h"

#include "core/LayoutDirection_p.h"
#include "core/MotionPolicy.h"

#include <QtCore/QVariantAnimation>
#include <QtCore/QtMath>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>

#include <algorithm>
#include <cmath>

namespace velora::status_info {

namespace {

/// The glow travels this far across the logo during a reveal.
constexpr double GlowTravel = 120.0;

// QRect::right() is left + width - 1, so a 96 pixel rectangle at 0 has its centre at 95 / 2 = 47.
// The glow's painting and its update area share this rounding and therefore agree.
QPoint integerCentre(const QRect &rect)
{
    return { (rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2 };
}

/// The logo's opacity for a reveal at @p progress: it starts faint, never invisible.
double logoOpacityFor(double progress, bool brandedEffects)
{
    const double s = brandedEffects ? detail::splashSmoothstep(progress) : 1.0;
    // Progress 0.5 gives s = 0.5 and an opacity of 0.56. Without effects s is 1.0 and the logo is
    // fully opaque.
    return 0.12 + 0.88 * s;
}

} // namespace

namespace detail {

double splashSmoothstep(double x)
{
    const double t = std::clamp(x, 0.0, 1.0);
    // The slope is zero at both ends, so fades start and stop gently: 0.25 gives 0.0625 * 2.5,
    // about 0.16.
    return t * t * (3.0 - 2.0 * t);
}

void paintGlow(QPainter &painter, const QPointF &centre, double radius, QColor colour, double strength)
{
    if (radius <= 0.0 || strength <= 0.0)
        return;
    colour.setAlphaF(float(colour.alphaF() * strength));
    // Beyond the radius a gradient repeats its last stop, so this clear colour leaves the corners
    // of the filled square untouched.
    QColor clear = colour;
    clear.setAlpha(0);
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0.0, colour);
    gradient.setColorAt(1.0, clear);
    painter.fillRect(QRectF(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)), gradient);
}

} // namespace detail

void SplashScreenPrivate::startReveal()
{
    revealAnimation->stop();
    // The finished state is set first, so that the early return below leaves a fully revealed
    // splash when there is nothing to animate.
    revealProgress = 1.0;
    refreshBrandOpacity();
    if (!brandedEffectsOn() || MotionPolicy::instance().mode() != MotionPolicy::Full)
        return;
    revealProgress = 0.0;
    refreshBrandOpacity();
    q->update();
    velora::detail::startMotionTransition(
        revealAnimation, 2 * q->themeAnimation().slow, true, QAbstractAnimation::KeepWhenStopped);
}

void SplashScreenPrivate::onRevealValue(double value)
{
    // The old glow's area is taken before revealProgress changes; without it the glow would leave
    // a trail at its former place.
    const QRect before = revealUpdateRect(revealProgress);
    revealProgress = value;
    refreshBrandOpacity();
    q->update(before.united(revealUpdateRect(value)));
}

// Covers what one reveal step repaints. A logo 96 wide gives a radius of 192, with the glow's
// centre moving from 60 left of the logo's centre to 60 right of it. The radius and the offset
// must match those in paintEvent. The logo's rectangle is joined in because its opacity and sheen
// change too.
QRect SplashScreenPrivate::revealUpdateRect(double progress) const
{
    const double radius = std::max(1, 2 * iconRect.width());
    const QPoint centre = integerCentre(iconRect);
    const QPointF glowCentre(centre.x() + (progress - 0.5) * GlowTravel, centre.y());
    const QRect square = QRectF(glowCentre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius))
                             .toAlignedRect()
                             .adjusted(-1, -1, 1, 1);
    return square.united(iconRect).intersected(q->rect());
}

void SplashScreenPrivate::refreshBrandOpacity()
{
    // The brand text waits until progress 0.2, is half visible at 0.525 and complete at 0.85,
    // before the reveal ends.
    const double opacity = detail::splashSmoothstep((revealProgress - 0.2) / 0.65);
    for (SplashScreen::BrandLabel *label : { titleLabel.data(), subtitleLabel.data() }) {
        if (label && !qFuzzyCompare(label->textOpacity, opacity)) {
            label->textOpacity = opacity;
            label->update();
        }
    }
}

void SplashScreenPrivate::refreshBackgroundCache()
{
    const double ratio = q->devicePixelRatioF();
    // Rounded up so that a fractional size stays covered: 301 at a ratio of 1.25 is 376.25 and
    // needs 377 pixels.
    const QSize pixels(int(std::ceil(q->width() * ratio)), int(std::ceil(q->height() * ratio)));
    // Colours are not compared, so a new palette appears in the cache only after it has been reset
    // or its size or ratio changes.
    if (!backgroundCache.isNull() && backgroundCache.size() == pixels
        && qFuzzyCompare(backgroundCache.devicePixelRatio(), ratio)) {
        return;
    }
    backgroundCache = QPixmap(pixels);
    backgroundCache.setDevicePixelRatio(ratio);
    backgroundCache.fill(Qt::transparent);

    const VeloraElement::Colors &colors = q->themeColorsRef();
    const double w = q->width();
    const double h = q->height();
    // An 800 by 600 splash gets a radius of 520 and centres at (64, -96) and (832, 660). Both lie
    // outside the canvas, so just the outer part of each glow shows in its corner.
    const double radius = 0.65 * std::max(w, h);
    QPainter painter(&backgroundCache);
    painter.fillRect(QRectF(0, 0, w, h), colors.bgCanvas);
    detail::paintGlow(painter, QPointF(0.08 * w, -0.16 * h), radius, colors.accentDefault, 0.16);
    detail::paintGlow(painter, QPointF(1.04 * w, 1.1 * h), radius, colors.accentDefault, 0.1);
}

void SplashScreenPrivate::onMotionModeChanged()
{
    if (MotionPolicy::instance().mode() == MotionPolicy::Full)
        return;
    // The flight is hidden but stays set, so the splash goes on leaving its logo out until
    // clearLogoTransition runs.
    if (logoTransition)
        logoTransition->hide();
    revealAnimation->stop();
    revealProgress = 1.0;
    refreshBrandOpacity();
    q->update();
}

void SplashScreenPrivate::clearLogoTransition()
{
    // The member is emptied first, so from here on the splash paints its own logo again. Clearing
    // the name keeps a lookup by name from finding the widget that still awaits deletion.
    const QPointer<SplashScreen::LogoTransition> flight = std::exchange(logoTransition, nullptr);
    if (!flight)
        return;
    flight->setObjectName(QString());
    flight->hide();
    flight->deleteLater();
}

void SplashScreen::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const bool effects = d_ptr->brandedEffectsOn();
    const double progress = std::clamp(d_ptr->revealProgress, 0.0, 1.0);
    if (!effects) {
        painter.fillRect(rect(), themeColorsRef().bgCanvas);
    } else {
        d_ptr->refreshBackgroundCache();
        painter.drawPixmap(0, 0, d_ptr->backgroundCache);
        const QPoint centre = integerCentre(d_ptr->iconRect);
        // The sine makes the glow strongest, 0.12, at half progress and fades it out towards both
        // ends.
        detail::paintGlow(painter,
            QPointF(centre.x() + (d_ptr->revealProgress - 0.5) * GlowTravel, centre.y()),
            std::max(1, 2 * d_ptr->iconRect.width()), themeColorsRef().accentDefault,
            std::sin(M_PI * progress) * 0.12);
    }

    // A logo in flight is drawn by its overlay; painting it here too would show it twice.
    if (d_ptr->icon.isNull() || !d_ptr->isRectValid(d_ptr->iconRect) || d_ptr->logoTransition
        || !event->region().intersects(d_ptr->iconRect)) {
        return;
    }
    const double logoOpacity = d_ptr->presentation == Simple ? 1.0 : logoOpacityFor(progress, effects);
    painter.setOpacity(logoOpacity);
    d_ptr->icon.paint(&painter, d_ptr->iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);

    if (!effects || d_ptr->revealProgress <= 0.0 || d_ptr->revealProgress >= 1.0)
        return;
    const double ratio = devicePixelRatioF();
    const QSize pixels(std::max(1, int(std::ceil(d_ptr->iconRect.width() * ratio))),
        std::max(1, int(std::ceil(d_ptr->iconRect.height() * ratio))));
    if (d_ptr->sheenImage.size() != pixels)
        d_ptr->sheenImage = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // The image is reused between frames, so the last sheen has to be wiped before the icon is
    // drawn into it.
    d_ptr->sheenImage.fill(Qt::transparent);
    {
        QPainter sheen(&d_ptr->sheenImage);
        sheen.drawPixmap(d_ptr->sheenImage.rect(), d_ptr->icon.pixmap(pixels));
        // SourceIn replaces the icon's colours with the gradient, weighted by the icon's alpha.
        // What remains is white light in the shape of the logo.
        sheen.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const double iw = pixels.width();
        // The light's centre runs from half a width before the logo to half a width past it: from
        // -48 to 144 for 96 pixels.
        QRadialGradient gradient(
            QPointF((2.0 * d_ptr->revealProgress - 0.5) * iw, 0.3 * pixels.height()), iw);
        gradient.setColorAt(0.0, QColor(255, 255, 255, 38));
        gradient.setColorAt(1.0, QColor(255, 255, 255, 0));
        sheen.fillRect(d_ptr->sheenImage.rect(), gradient);
    }
    painter.drawImage(d_ptr->iconRect, d_ptr->sheenImage);
}

void SplashScreen::BrandLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setOpacity(textOpacity);
    const VeloraElement::Colors &colors = themeColorsRef();
    painter.setPen(textColorRole() == Primary ? colors.textPrimary : colors.textSecondary);
    painter.setFont(font());
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, QLabel::text());
}

SplashScreen::LogoTransition::LogoTransition(SplashScreen *owner, QWidget *window)
    : QWidget(window)
    , splash(owner)
{
    setObjectName(QStringLiteral("splashLogoTransition"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void SplashScreen::LogoTransition::advance(double t)
{
    // mapTo needs the window to be an ancestor of the splash, so the flight ends once the splash
    // is gone or in another window.
    if (!splash || splash->window() != parentWidget()) {
        hide();
        return;
    }
    const SplashScreenPrivate *d = SplashScreenPrivate::get(splash);
    QWidget *window = parentWidget();
    const QPointF start = splash->mapTo(window, d->iconRect.topLeft());
    const QSizeF s0 = d->iconRect.size();
    if (splash->hasTransitionTarget()) {
        QWidget *target = splash->transitionTarget();
        const QRect contents = target->contentsRect();
        const QPointF centre = QPointF(target->mapTo(window, contents.topLeft())) + QPointF(contents.width(), contents.height()) / 2.0;
        // The logo keeps its proportions inside the target: 96 by 96 into 32 by 20 becomes 20 by
        // 20, centred there.
        const QSizeF s1 = s0.scaled(QSizeF(contents.size()), Qt::KeepAspectRatio);
        const QPointF end = centre - QPointF(s1.width(), s1.height()) / 2.0;
        logoRect = QRectF(start + (end - start) * t, s0 + (s1 - s0) * t);
        // The flight begins at the opacity the reveal had reached, so the logo does not jump: from
        // 0.56 it is at 0.78 halfway.
        const double base = logoOpacityFor(std::clamp(d->revealProgress, 0.0, 1.0), true);
        logoOpacity = base + (1.0 - base) * t;
    } else {
        // Without a target the logo fades out where logoRect last placed it.
        logoOpacity = 1.0 - t;
    }
    setGeometry(logoRect.toAlignedRect());
    update();
}

void SplashScreen::LogoTransition::paintEvent(QPaintEvent *)
{
    if (!splash)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(logoOpacity);
    splash->icon().paint(&painter, rect(), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

} // namespace velora::status_info
