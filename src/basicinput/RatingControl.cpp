#include "basicinput/RatingControl.h"

#include "basicinput/ToggleControlSupport_p.h"
#include "basicinput/ToggleSwitchAccessibility_p.h"
#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Painting_p.h"
#include "core/SaturatedArithmetic_p.h"
#include "core/ScreenExtent_p.h"
#include "core/ValueAccessibleAdapter_p.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStyle>

#include <cmath>
#include <numbers>

namespace velora::basicinput {

namespace {

constexpr int kStarSpacing = 4;
// The focus ring runs round the stars along the inside of their area; the stars keep this far in from
// its edges, so that two pixels of the page stay between the ring and the stars' points.
constexpr int kStarsInset = int(painting::detail::kFocusIndicatorWidth) + 2;

QPainterPath starPath(const QRectF &cell, int starSize)
{
    const double outer = std::min({ double(qMax(starSize, 1)), cell.width(), cell.height() }) * 0.47;
    const double inner = 0.48 * outer;
    const QPointF centre = cell.center();
    QPainterPath path;
    for (int k = 0; k < 10; ++k) {
        const double angle = k * std::numbers::pi / 5.0 - std::numbers::pi / 2.0;
        const double radius = k % 2 == 0 ? outer : inner;
        const QPointF vertex(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (k == 0)
            path.moveTo(vertex);
        else
            path.lineTo(vertex);
    }
    path.closeSubpath();
    return path;
}

} // namespace

class RatingControlPrivate
{
public:
    QString caption;
    double value = -1.0;
    double placeholderValue = 0.0;
    double hoverValue = -1.0;
    int maxRating = 5;
    int starSize = 16;
    Typography::FontRole fontRole = Typography::FontRole::Body;
    Typography::FontRole captionFontRole = Typography::FontRole::Caption;
    bool clearEnabled = true;
    bool readOnly = false;
    bool hovered = false;
    bool pressed = false;
};

RatingControl::RatingControl(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<RatingControlPrivate>())
{
    detail::ensureBasicValueAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(themeFont(d->fontRole).toQFont());
}

RatingControl::~RatingControl() = default;

double RatingControl::value() const
{
    return d->value;
}

void RatingControl::setValue(double value)
{
    value = std::isnan(value) ? -1.0 : qBound(-1.0, value, double(d->maxRating));
    if (qFuzzyCompare(d->value, value))
        return;
    d->value = value;
    update();
    accessibility::detail::notifyValueAccessibilityValue(this, qMax(value, 0.0));
    Q_EMIT valueChanged(value);
}

double RatingControl::placeholderValue() const
{
    return d->placeholderValue;
}

void RatingControl::setPlaceholderValue(double value)
{
    value = std::isnan(value) ? 0.0 : qBound(0.0, value, double(d->maxRating));
    if (qFuzzyCompare(d->placeholderValue, value))
        return;
    d->placeholderValue = value;
    update();
    Q_EMIT placeholderValueChanged(value);
}

QString RatingControl::caption() const
{
    return d->caption;
}

void RatingControl::setCaption(const QString &caption)
{
    if (d->caption == caption)
        return;
    d->caption = caption;
    updateGeometry();
    update();
    accessibility::detail::notifyValueAccessibilityText(this, QAccessible::DescriptionChanged);
    Q_EMIT captionChanged(caption);
}

bool RatingControl::isClearEnabled() const
{
    return d->clearEnabled;
}

void RatingControl::setIsClearEnabled(bool enabled)
{
    if (d->clearEnabled == enabled)
        return;
    d->clearEnabled = enabled;
    // Whether a decrease is possible at the lowest half star changes with it.
    accessibility::detail::notifyValueAccessibilityValue(this, qMax(d->value, 0.0));
    Q_EMIT isClearEnabledChanged(enabled);
}

bool RatingControl::isReadOnly() const
{
    return d->readOnly;
}

void RatingControl::setIsReadOnly(bool readOnly)
{
    if (d->readOnly == readOnly)
        return;
    d->readOnly = readOnly;
    setCursor(readOnly ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
    QAccessible::State changed;
    changed.readOnly = true;
    changed.editable = true;
    accessibility::detail::notifyValueAccessibilityState(this, changed);
    Q_EMIT isReadOnlyChanged(readOnly);
}

int RatingControl::maxRating() const
{
    return d->maxRating;
}

void RatingControl::setMaxRating(int rating)
{
    rating = velora::detail::boundedPartCount(rating, 1);
    if (d->maxRating == rating)
        return;
    d->maxRating = rating;
    d->value = qMin(d->value, double(rating));
    d->placeholderValue = qMin(d->placeholderValue, double(rating));
    updateGeometry();
    update();
    accessibility::detail::notifyValueAccessibilityValue(this, qMax(d->value, 0.0));
    Q_EMIT maxRatingChanged(rating);
}

int RatingControl::starSize() const
{
    return d->starSize;
}

void RatingControl::setStarSize(int size)
{
    size = velora::detail::boundedSignedExtent(size);
    if (d->starSize == size)
        return;
    d->starSize = size;
    updateGeometry();
    update();
    Q_EMIT starSizeChanged(size);
}

Typography::FontRole RatingControl::fontRole() const
{
    return d->fontRole;
}

void RatingControl::setFontRole(Typography::FontRole role)
{
    if (d->fontRole == role)
        return;
    d->fontRole = role;
    setFont(themeFont(role).toQFont());
    updateGeometry();
    update();
    Q_EMIT fontRoleChanged();
}

Typography::FontRole RatingControl::captionFontRole() const
{
    return d->captionFontRole;
}

void RatingControl::setCaptionFontRole(Typography::FontRole role)
{
    if (d->captionFontRole == role)
        return;
    d->captionFontRole = role;
    updateGeometry();
    update();
    Q_EMIT captionFontRoleChanged();
}

QSize RatingControl::iconCellSize() const
{
    const QFontMetrics metrics(Typography::Icons::font(d->starSize));
    const QString glyph = Typography::Icons::glyphForSize(Typography::Icons::FavoriteStar, d->starSize);
    return QSize(qMax(metrics.horizontalAdvance(glyph), d->starSize), qMax(metrics.height(), d->starSize));
}

QRect RatingControl::starRect(int index) const
{
    const QSize cell = iconCellSize();
    // 64-bit, so that any index answers without overflow; the stars sit inside the ring's margin.
    return detail::mirrored(layoutDirection(), rect(),
        velora::detail::saturatedRect(qint64(index) * (cell.width() + kStarSpacing) + kStarsInset, kStarsInset,
            cell.width(), cell.height()));
}

int RatingControl::starsAreaWidth() const
{
    return d->maxRating * iconCellSize().width() + (d->maxRating - 1) * kStarSpacing;
}

double RatingControl::ratingFromPosition(int x) const
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    QRect star;
    for (int i = 0; i < d->maxRating; ++i) {
        star = starRect(i);
        if (x < star.left() || x > star.left() + star.width())
            continue;
        const double centre = star.left() + star.width() / 2.0;
        const bool leadingHalf = rightToLeft ? x > centre : x < centre;
        return leadingHalf ? i + 0.5 : i + 1.0;
    }
    const bool pastLast = rightToLeft ? x < star.left() : x > star.left() + star.width();
    return pastLast ? double(d->maxRating) : 0.0;
}

double RatingControl::keyboardStepTarget(int direction) const
{
    const double target = qMax(d->value, 0.0) + direction * 0.5;
    if (target <= 0.0)
        return d->clearEnabled ? -1.0 : 0.5;
    return qMin(target, double(d->maxRating));
}

QSize RatingControl::sizeHint() const
{
    const QSize stars = minimumSizeHint();
    if (d->caption.isEmpty())
        return stars;
    const QFontMetrics metrics = fontMetrics();
    return QSize(stars.width() + 2 * kStarSpacing + metrics.horizontalAdvance(d->caption),
        qMax(metrics.height(), stars.height()));
}

QSize RatingControl::minimumSizeHint() const
{
    // The stars with the room the focus ring takes round them.
    return QSize(starsAreaWidth() + 2 * kStarsInset, iconCellSize().height() + 2 * kStarsInset);
}

void RatingControl::onThemeUpdated()
{
    // The base can call in while the control is still being built or already torn down.
    if (!d)
        return;
    setFont(themeFont(d->fontRole).toQFont());
    update();
}

void RatingControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (!d->readOnly)
        d->pressed = true;
    update();
    event->accept();
}

void RatingControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !d->pressed || d->readOnly) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    d->pressed = false;
    double rating = ratingFromPosition(qRound(event->position().x()));
    if (rating > 0.0) {
        if (d->clearEnabled && qFuzzyCompare(rating, d->value))
            rating = -1.0;
        setValue(rating);
    }
    event->accept();
}

void RatingControl::mouseMoveEvent(QMouseEvent *event)
{
    if (!d->readOnly) {
        const double preview = ratingFromPosition(qRound(event->position().x()));
        if (!qFuzzyCompare(preview, d->hoverValue)) {
            d->hoverValue = preview;
            update();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void RatingControl::keyPressEvent(QKeyEvent *event)
{
    if (!isEnabled() || d->readOnly) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    double target = 0.0;
    switch (event->key()) {
    case Qt::Key_Home:
        target = d->clearEnabled ? -1.0 : 0.5;
        break;
    case Qt::Key_End:
        target = d->maxRating;
        break;
    case Qt::Key_Up:
        target = keyboardStepTarget(+1);
        break;
    case Qt::Key_Down:
        target = keyboardStepTarget(-1);
        break;
    case Qt::Key_Right:
        target = keyboardStepTarget(rightToLeft ? -1 : +1);
        break;
    case Qt::Key_Left:
        target = keyboardStepTarget(rightToLeft ? +1 : -1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    setValue(target);
    event->accept();
}

void RatingControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void RatingControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void RatingControl::enterEvent(QEnterEvent *event)
{
    d->hovered = true;
    QWidget::enterEvent(event);
}

void RatingControl::leaveEvent(QEvent *event)
{
    d->hovered = false;
    d->hoverValue = -1.0;
    update();
    QWidget::leaveEvent(event);
}

void RatingControl::paintEvent(QPaintEvent *)
{
    const Colors &colors = themeColorsRef();
    const bool enabled = isEnabled();

    // A suggested rating takes the ink of placeholder text: as plain against the page as an empty
    // star's outline, and lighter or darker than the accent of a rating the user set. The disabled
    // accent faded into the page, so a suggestion read as less than no rating.
    double displayed = d->placeholderValue;
    QColor fill = colors.textTertiary;
    if (d->hovered && !d->readOnly && d->hoverValue > 0.0) {
        displayed = d->hoverValue;
        fill = colors.accentSecondary;
    } else if (d->value >= 0.0) {
        displayed = d->value;
        fill = colors.accentDefault;
    }
    // An empty star is only its outline: the strong stroke keeps it apart from the page, and the
    // disabled ink, lighter in every theme, keeps a disabled control the fainter one.
    QColor outline = colors.strokeStrong;
    if (!enabled) {
        fill = colors.textDisabled;
        outline = colors.textDisabled;
    }

    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);

    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const double strokeWidth = qMax(d->starSize / 12.0, 1.25);
    const QPen outlinePen(outline, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (int i = 0; i < d->maxRating; ++i) {
        const QRectF star = starRect(i);
        const QPainterPath path = starPath(star, d->starSize);
        const double fraction = qBound(0.0, displayed - i, 1.0);
        painter.save();
        if (fraction < 1.0) {
            painter.setPen(outlinePen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
        if (fraction > 0.0) {
            if (fraction < 1.0) {
                const double clipWidth = fraction * star.width();
                const double clipX = rightToLeft ? star.x() + star.width() - clipWidth : star.x();
                painter.setClipRect(QRectF(clipX, star.y(), clipWidth, star.height()), Qt::ReplaceClip);
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawPath(path);
        }
        painter.restore();
    }

    const int starsWidth = minimumSizeHint().width(); // the stars with the ring round them
    if (!d->caption.isEmpty()) {
        const QRect captionRect = detail::mirrored(layoutDirection(), rect(),
            QRect(QPoint(starsWidth + 2 * kStarSpacing, 0), QPoint(width() - 1, height() - 1)));
        painter.setFont(themeFont(d->captionFontRole).toQFont());
        painter.setPen(enabled ? colors.textSecondary : colors.textDisabled);
        painter.drawText(captionRect,
            int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)), d->caption);
    }

    if (velora::detail::showsKeyboardFocus(this)) {
        const QRectF area = detail::mirrored(layoutDirection(), rect(), QRect(0, 0, starsWidth, height()));
        painting::detail::paintFocusIndicator(
            painter, area, themeRadius().control, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

} // namespace velora::basicinput
