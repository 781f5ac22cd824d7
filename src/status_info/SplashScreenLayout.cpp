#include "status_info/SplashScreen_p.h"

#include "core/LayoutDirection_p.h"
#include "status_info/ProgressBar.h"
#include "status_info/ProgressRing.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

// Every step works in integers with truncating division, so that the same size always gives the same
// pixels, and small splashes shrink their margins and gaps instead of overlapping.

namespace velora::status_info {

namespace {

// A label the application has taken away still holds its place, in the font the splash gave it.
QFont labelFont(const QWidget *label, const SplashScreen *splash, Typography::FontRole role)
{
    return label ? label->font() : splash->themeFont(role).toQFont();
}

int fontHeight(const QWidget *label, const SplashScreen *splash, Typography::FontRole role)
{
    return QFontMetrics(labelFont(label, splash, role)).height();
}

template<typename Widget>
void place(Widget *widget, bool visible, const QRect &geometry)
{
    if (!widget)
        return;
    widget->setVisible(visible);
    widget->setGeometry(geometry);
}

/// The largest size with the aspect ratio of @p bound inside @p box; empty when no logo is drawn.
QSize logoSize(const QIcon &icon, const QSize &bound, const QSize &box)
{
    if (icon.isNull())
        return {};
    const QSize scaled = bound.scaled(box, Qt::KeepAspectRatio);
    if (scaled.width() <= 0 || scaled.height() <= 0)
        return {};
    return scaled;
}

} // namespace

void SplashScreenPrivate::layoutContent()
{
    if (ring)
        ring->setVisible(presentation == SplashScreen::Simple);
    if (presentation == SplashScreen::Branded) {
        if (ring)
            ring->setIsActive(false);
        if (bar)
            bar->setVisible(true);
        if (brandText)
            brandText->setVisible(!q->title().isEmpty() || !q->subtitle().isEmpty());
        layoutBrandedContent();
        return;
    }
    if (ring)
        ring->setIsActive(q->isVisible() && !dismissing);
    if (bar)
        bar->setVisible(false);
    if (brandText)
        brandText->setVisible(false);
    for (textfields::Label *label : { statusLabel.data(), percentageLabel.data() }) {
        if (label)
            label->setAlignment(Qt::AlignCenter);
    }
    layoutSimpleContent();
}

void SplashScreenPrivate::layoutBrandedContent()
{
    const int w = q->width();
    const int h = q->height();
    const int m = std::min(w, h) > 263 ? 32 : std::min(w, h) / 8;
    const int aw = std::max(0, w - 2 * m);
    const int hr = h - 2 * m;
    const int ah = std::max(0, hr);

    const int g = hr >= 208 ? 12 : ah / 16;
    const int lh = std::min(ah / 6, fontHeight(statusLabel, q, Typography::FontRole::Caption));
    const int bt = hr >= 40 ? 4 : ah / 8;

    if (bar) {
        bar->setGeometry(m, h - m - bt, aw, bt);
        bar->setBarWidth(aw);
    }

    const int st = h - m - bt - g - lh;
    const QFont percentageFont = labelFont(percentageLabel, q, Typography::FontRole::Caption);
    const int pw = indeterminate
        ? 0
        : std::min(QFontMetrics(percentageFont).horizontalAdvance(QStringLiteral("100%")) + g, aw / 3);
    // The status text stands at the leading end of its row and the percentage at the trailing one,
    // each aligned to its own end: right to left the row is the mirror image, as the bar's fill is. A
    // label aligns a Latin text by the text's own direction, so right to left the alignment is
    // absolute.
    const Qt::LayoutDirection direction = q->layoutDirection();
    const auto towards = [direction](Qt::Alignment leftToRight) {
        return direction == Qt::RightToLeft ? QStyle::visualAlignment(direction, leftToRight) : leftToRight;
    };
    if (statusLabel)
        statusLabel->setAlignment(towards(Qt::AlignLeft | Qt::AlignVCenter));
    place(statusLabel.data(), !q->text().isEmpty(),
        velora::detail::visualRect(direction, q->rect(), QRect(m, st, std::max(0, aw - pw), lh)));
    if (percentageLabel)
        percentageLabel->setAlignment(towards(Qt::AlignRight | Qt::AlignVCenter));
    place(percentageLabel.data(), !indeterminate,
        velora::detail::visualRect(direction, q->rect(), QRect(w - m - pw, st, pw, lh)));

    const int th
        = q->title().isEmpty() ? 0 : std::min(ah / 5, fontHeight(titleLabel, q, Typography::FontRole::Title));
    const bool hasSubtitle = !q->subtitle().isEmpty();
    const int subtitleTop = th + (th > 0 && lh > 0 ? g / 2 : 0);
    const int subtitleHeight = hasSubtitle ? lh : 0;
    const int bh = hasSubtitle ? subtitleTop + subtitleHeight : th;

    const QSize logo = logoSize(icon, iconSize,
        QSize(std::min(aw, iconSize.width()), std::min(std::max(0, st - m - bh - 2 * g), iconSize.height())));
    const int iw = logo.width();
    const int ih = logo.height();
    const int top = std::max(m, std::min(st - 2 * g - bh - ih, int(std::lround(0.44 * h)) - ih / 2));
    iconRect = QRect((w - iw) / 2, top, iw, ih);

    if (brandText)
        brandText->setGeometry(m, iconRect.top() + ih + g, aw, bh);
    place(titleLabel.data(), th > 0, QRect(0, 0, aw, th));
    place(subtitleLabel.data(), hasSubtitle && lh > 0, QRect(0, subtitleTop, aw, subtitleHeight));
    q->update();
}

void SplashScreenPrivate::layoutSimpleContent()
{
    const int w = q->width();
    const int h = q->height();
    const int m = std::min(w, h) > 67 ? 16 : std::min(w, h) / 4;
    const int aw = std::max(0, w - 2 * m);
    const int hr = h - 2 * m;
    const int ah = std::max(0, hr);

    const bool hasText = !q->text().isEmpty();
    const int n = (hasText ? 1 : 0) + (indeterminate ? 0 : 1);
    const int lh = std::min(ah / (n + 1), fontHeight(statusLabel, q, Typography::FontRole::Caption));
    const int tg = n == 0 ? 0 : (hr > 155 ? 12 : ah / 12);
    const int tb = n * lh + tg;

    const int rs = std::clamp(ah - tb, 0, 32);
    const int lo = ah - tb - rs;
    const int ig = hr >= 204 ? 16 : ah / 12;

    const QSize logo = logoSize(icon, iconSize,
        QSize(std::min(aw, iconSize.width()), std::min(std::max(0, lo - ig), iconSize.height())));
    const int iw = logo.width();
    const int ih = logo.height();
    const int logoTop = std::max(m, std::min(h - m - tb - rs - ig - ih, h / 2 - ih / 2));
    iconRect = QRect((w - iw) / 2, logoTop, iw, ih);

    const int preferred = icon.isNull() ? (h - rs - tb) / 2 : h / 2 - rs / 2 + 144;
    const int lower = isRectValid(iconRect) ? logoTop + ih + ig : m;
    const int ringTop = std::max(lower, std::min(preferred, h - m - tb - rs));
    if (ring) {
        ring->setFixedSize(rs, rs);
        ring->move((w - rs) / 2, ringTop);
    }

    const int statusTop = ringTop + rs + tg;
    place(statusLabel.data(), hasText, QRect(m, statusTop, aw, hasText ? lh : 0));
    place(percentageLabel.data(), !indeterminate, QRect(m, hasText ? statusTop + lh : statusTop, aw, lh));
    q->update();
}

} // namespace velora::status_info
