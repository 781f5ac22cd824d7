/*
 * Paints a row of stars for a rating and lets the mouse and the keyboard change it in half-star
 * steps. The value runs from -1, which stands for no rating, up to the number of stars. Clicks and
 * handled keys both end in setValue, which clamps, repaints, informs accessibility and then emits
 * the signal. One geometry, starRect, serves painting and hit testing and carries the mirroring
 * for right-to-left layouts, so the two stay in step. Moving the pointer changes only a separate
 * hover value, and paintEvent chooses between that preview, the value and the placeholder.
 */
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

// Builds a five-pointed star centred in the cell from ten vertices that alternate between an outer
// and an inner radius.
QPainterPath starPath(const QRectF &cell, int starSize)
{
    // The factor 0.47 rather than 0.5 leaves a little room in the cell for the outline: a 16 px
    // star gets an outer radius of 7.52 and an inner one of about 3.61. The lower limit of 1 keeps
    // a zero or negative star size from turning the radius negative.
    const double outer = std::min({ double(qMax(starSize, 1)), cell.width(), cell.height() }) * 0.47;
    const double inner = 0.48 * outer;
    const QPointF centre = cell.center();
    QPainterPath path;
    for (int k = 0; k < 10; ++k) {
        // The vertices are 36 degrees apart. Since y grows downwards, starting at -90 degrees puts
        // the first point at the top.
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
    // -1 means no rating, which differs from 0: from 0 upwards the value hides the placeholder.
    double value = -1.0;
    double placeholderValue = 0.0;
    // Rating under the pointer; -1 after the pointer has left, 0 where no star is hit. Only a
    // positive one is previewed.
    double hoverValue = -1.0;
    int maxRating = 5;
    int starSize = 16;
    Typography::FontRole fontRole = Typography::FontRole::Body;
    Typography::FontRole captionFontRole = Typography::FontRole::Caption;
    bool clearEnabled = true;
    bool readOnly = false;
    bool hovered = false;
    // Set by a left press while the control is editable; a release without it changes nothing.
    bool pressed = false;
};

RatingControl::RatingControl(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<RatingControlPrivate>())
{
    detail::ensureBasicValueAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    // Without tracking, Qt sends move events only while a button is held, and the hover preview
    // would not follow the pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(themeFont(d_ptr->fontRole).toQFont());
}

RatingControl::~RatingControl() = default;

double RatingControl::value() const
{
    return d_ptr->value;
}

void RatingControl::setValue(double value)
{
    // NaN is caught first because it compares false with everything and would slip past the
    // bounds. With five stars, 7 becomes 5 and -3 becomes -1.
    value = std::isnan(value) ? -1.0 : qBound(-1.0, value, double(d_ptr->maxRating));
    if (qFuzzyCompare(d_ptr->value, value))
        return;
    d_ptr->value = value;
    update();
    // Accessibility has no notion of the -1 for no rating here, so it is told 0 instead.
    accessibility::detail::notifyValueAccessibilityValue(this, qMax(value, 0.0));
    Q_EMIT valueChanged(value);
}

double RatingControl::placeholderValue() const
{
    return d_ptr->placeholderValue;
}

void RatingControl::setPlaceholderValue(double value)
{
    value = std::isnan(value) ? 0.0 : qBound(0.0, value, double(d_ptr->maxRating));
    if (qFuzzyCompare(d_ptr->placeholderValue, value))
        return;
    d_ptr->placeholderValue = value;
    update();
    Q_EMIT placeholderValueChanged(value);
}

QString RatingControl::caption() const
{
    return d_ptr->caption;
}

void RatingControl::setCaption(const QString &caption)
{
    if (d_ptr->caption == caption)
        return;
    d_ptr->caption = caption;
    updateGeometry();
    update();
    accessibility::detail::notifyValueAccessibilityText(this, QAccessible::DescriptionChanged);
    Q_EMIT captionChanged(caption);
}

bool RatingControl::isClearEnabled() const
{
    return d_ptr->clearEnabled;
}

void RatingControl::setIsClearEnabled(bool enabled)
{
    if (d_ptr->clearEnabled == enabled)
        return;
    d_ptr->clearEnabled = enabled;
    // Whether a decrease is possible at the lowest half star changes with it.
    accessibility::detail::notifyValueAccessibilityValue(this, qMax(d_ptr->value, 0.0));
    Q_EMIT isClearEnabledChanged(enabled);
}

bool RatingControl::isReadOnly() const
{
    return d_ptr->readOnly;
}

void RatingControl::setIsReadOnly(bool readOnly)
{
    if (d_ptr->readOnly == readOnly)
        return;
    d_ptr->readOnly = readOnly;
    setCursor(readOnly ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
    // Both bits are set whichever way the switch goes: they name the states that changed, not
    // their new values.
    QAccessible::State changed;
    changed.readOnly = true;
    changed.editable = true;
    accessibility::detail::notifyValueAccessibilityState(this, changed);
    Q_EMIT isReadOnlyChanged(readOnly);
}

int RatingControl::maxRating() const
{
    return d_ptr->maxRating;
}

void RatingControl::setMaxRating(int rating)
{
    rating = velora::detail::boundedPartCount(rating, 1);
    if (d_ptr->maxRating == rating)
        return;
    d_ptr->maxRating = rating;
    // Lowering the scale pulls both ratings down with it: a value of 4.5 becomes 3 when the
    // maximum drops to 3. An unset value of -1 stays as it is.
    d_ptr->value = qMin(d_ptr->value, double(rating));
    d_ptr->placeholderValue = qMin(d_ptr->placeholderValue, double(rating));
    updateGeometry();
    update();
    accessibility::detail::notifyValueAccessibilityValue(this, qMax(d_ptr->value, 0.0));
    Q_EMIT maxRatingChanged(rating);
}

int RatingControl::starSize() const
{
    return d_ptr->starSize;
}

void RatingControl::setStarSize(int size)
{
    size = velora::detail::boundedSignedExtent(size);
    if (d_ptr->starSize == size)
        return;
    d_ptr->starSize = size;
    updateGeometry();
    update();
    Q_EMIT starSizeChanged(size);
}

Typography::FontRole RatingControl::fontRole() const
{
    return d_ptr->fontRole;
}

void RatingControl::setFontRole(Typography::FontRole role)
{
    if (d_ptr->fontRole == role)
        return;
    d_ptr->fontRole = role;
    setFont(themeFont(role).toQFont());
    updateGeometry();
    update();
    Q_EMIT fontRoleChanged();
}

Typography::FontRole RatingControl::captionFontRole() const
{
    return d_ptr->captionFontRole;
}

void RatingControl::setCaptionFontRole(Typography::FontRole role)
{
    if (d_ptr->captionFontRole == role)
        return;
    d_ptr->captionFontRole = role;
    updateGeometry();
    update();
    Q_EMIT captionFontRoleChanged();
}

// The cell is measured from the icon font's star glyph although paintEvent draws a path. It is
// never smaller than the star size in either direction, but the font may make it larger.
QSize RatingControl::iconCellSize() const
{
    const QFontMetrics metrics(Typography::Icons::font(d_ptr->starSize));
    const QString glyph = Typography::Icons::glyphForSize(Typography::Icons::FavoriteStar, d_ptr->starSize);
    return QSize(
        qMax(metrics.horizontalAdvance(glyph), d_ptr->starSize), qMax(metrics.height(), d_ptr->starSize));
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
    // Gaps lie only between stars: five cells of 16 px take 5 * 16 + 4 * 4 = 96 px.
    return d_ptr->maxRating * iconCellSize().width() + (d_ptr->maxRating - 1) * kStarSpacing;
}

// Turns a horizontal position into a rating; the height of the pointer does not matter. The gaps
// between stars and the margin before the first give 0, which callers take as no hit.
double RatingControl::ratingFromPosition(int x) const
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    QRect star;
    for (int i = 0; i < d_ptr->maxRating; ++i) {
        star = starRect(i);
        if (x < star.left() || x > star.left() + star.width())
            continue;
        const double centre = star.left() + star.width() / 2.0;
        // For a 16 px cell the centre is 8 px from its left edge, so left to right an offset of 7
        // on the first star gives 0.5 and an offset of 8 gives 1. In right-to-left layouts the
        // half nearer the start is the right one.
        const bool leadingHalf = rightToLeft ? x > centre : x < centre;
        return leadingHalf ? i + 0.5 : i + 1.0;
    }
    // After the loop, star still holds the last cell. Positions beyond it count as the full
    // rating, and this includes the caption's area.
    const bool pastLast = rightToLeft ? x < star.left() : x > star.left() + star.width();
    return pastLast ? double(d_ptr->maxRating) : 0.0;
}

double RatingControl::keyboardStepTarget(int direction) const
{
    // An unset rating steps from 0, not from -1, so the first step up gives 0.5.
    const double target = qMax(d_ptr->value, 0.0) + direction * 0.5;
    // Stepping down from 0.5 reaches 0, which clears the rating if that is allowed and otherwise
    // stays at 0.5.
    if (target <= 0.0)
        return d_ptr->clearEnabled ? -1.0 : 0.5;
    return qMin(target, double(d_ptr->maxRating));
}

QSize RatingControl::sizeHint() const
{
    const QSize stars = minimumSizeHint();
    if (d_ptr->caption.isEmpty())
        return stars;
    const QFontMetrics metrics = fontMetrics();
    return QSize(stars.width() + 2 * kStarSpacing + metrics.horizontalAdvance(d_ptr->caption),
        qMax(metrics.height(), stars.height()));
}

// Leaves the caption out, so a tight layout may take the caption's room but not that of the stars.
QSize RatingControl::minimumSizeHint() const
{
    // The stars with the room the focus ring takes round them.
    return QSize(starsAreaWidth() + 2 * kStarsInset, iconCellSize().height() + 2 * kStarsInset);
}

void RatingControl::onThemeUpdated()
{
    // The base can call in while the control is still being built or already torn down.
    if (!d_ptr)
        return;
    setFont(themeFont(d_ptr->fontRole).toQFont());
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
    // A read-only control still takes focus and accepts the press, but does not arm the release.
    if (!d_ptr->readOnly)
        d_ptr->pressed = true;
    update();
    event->accept();
}

void RatingControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !d_ptr->pressed || d_ptr->readOnly) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Reset before setValue, whose signal can run application code that should find the press
    // finished.
    d_ptr->pressed = false;
    double rating = ratingFromPosition(qRound(event->position().x()));
    if (rating > 0.0) {
        // Clicking the current rating again removes it: with a value of 3, a click on the trailing
        // half of the third star sets -1.
        if (d_ptr->clearEnabled && qFuzzyCompare(rating, d_ptr->value))
            rating = -1.0;
        setValue(rating);
    }
    event->accept();
}

void RatingControl::mouseMoveEvent(QMouseEvent *event)
{
    if (!d_ptr->readOnly) {
        const double preview = ratingFromPosition(qRound(event->position().x()));
        // The preview moves in half-star steps, so most moves within a star need no repaint.
        if (!qFuzzyCompare(preview, d_ptr->hoverValue)) {
            d_ptr->hoverValue = preview;
            update();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void RatingControl::keyPressEvent(QKeyEvent *event)
{
    if (!isEnabled() || d_ptr->readOnly) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    double target = 0.0;
    switch (event->key()) {
    case Qt::Key_Home:
        target = d_ptr->clearEnabled ? -1.0 : 0.5;
        break;
    case Qt::Key_End:
        target = d_ptr->maxRating;
        break;
    case Qt::Key_Up:
        target = keyboardStepTarget(+1);
        break;
    case Qt::Key_Down:
        target = keyboardStepTarget(-1);
        break;
    // Right and Left follow the reading direction, while Up and Down keep their meaning in both
    // layouts.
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
    // The key is accepted even when the rating is already at its limit and setValue returns early,
    // so it does not travel on to a parent, such as a scroll area that would scroll.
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
    d_ptr->hovered = true;
    QWidget::enterEvent(event);
}

void RatingControl::leaveEvent(QEvent *event)
{
    d_ptr->hovered = false;
    // Forgotten on leaving, so that the next entry does not show the old preview before the first
    // move.
    d_ptr->hoverValue = -1.0;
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
    double displayed = d_ptr->placeholderValue;
    QColor fill = colors.textTertiary;
    // The preview wins over the value, and the value over the placeholder. In a gap the hover
    // value is 0, so the actual rating shows through.
    if (d_ptr->hovered && !d_ptr->readOnly && d_ptr->hoverValue > 0.0) {
        displayed = d_ptr->hoverValue;
        fill = colors.accentSecondary;
    } else if (d_ptr->value >= 0.0) {
        displayed = d_ptr->value;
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
    // A 16 px star gets a stroke of about 1.33 px; below 15 px the lower limit of 1.25 applies so
    // that small outlines do not fade.
    const double strokeWidth = qMax(d_ptr->starSize / 12.0, 1.25);
    const QPen outlinePen(outline, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (int i = 0; i < d_ptr->maxRating; ++i) {
        const QRectF star = starRect(i);
        const QPainterPath path = starPath(star, d_ptr->starSize);
        // How much of this star is filled: a rating of 3.5 gives 1 for the star at index 2, 0.5 at
        // index 3 and 0 at index 4.
        const double fraction = qBound(0.0, displayed - i, 1.0);
        painter.save();
        if (fraction < 1.0) {
            painter.setPen(outlinePen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
        if (fraction > 0.0) {
            if (fraction < 1.0) {
                // A partial star is the full shape cut by a clip, drawn over its outline. The clip
                // grows from the side where reading starts, and restore() lifts it before the next
                // star.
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
    if (!d_ptr->caption.isEmpty()) {
        // Built from two corner points, both of which belong to the rectangle, hence the -1 on
        // width and height. The gap of twice the star spacing matches the one in sizeHint.
        const QRect captionRect = detail::mirrored(layoutDirection(), rect(),
            QRect(QPoint(starsWidth + 2 * kStarSpacing, 0), QPoint(width() - 1, height() - 1)));
        painter.setFont(themeFont(d_ptr->captionFontRole).toQFont());
        painter.setPen(enabled ? colors.textSecondary : colors.textDisabled);
        painter.drawText(captionRect,
            int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)),
            d_ptr->caption);
    }

    if (velora::detail::showsKeyboardFocus(this)) {
        // The ring surrounds the stars only, over the full height of the control, and moves to the
        // right edge in right-to-left layouts.
        const QRectF area = detail::mirrored(layoutDirection(), rect(), QRect(0, 0, starsWidth, height()));
        painting::detail::paintFocusIndicator(
            painter, area, themeRadius().control, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

} // namespace velora::basicinput
