/*
 * Gives Qt's check box its own painting, sizing and check animation, while QCheckBox keeps the
 * check state and handles the input. The three stored lengths go into one IndicatorRow, from which
 * both sizeHint and paintEvent take their geometry, so the size asked for and the picture agree. A
 * user's toggle passes through nextCheckState, which starts the animation; its steps come back
 * through setCheckProgress, and a changed value schedules a repaint. The Body font goes to a
 * follower at construction and at theme updates, and changeEvent passes it the widget's change
 * events.
 */
#include "basicinput/CheckBox.h"

#include "basicinput/ToggleControlSupport_p.h"
#include "core/BoundedReal_p.h"
#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Painting_p.h"
#include "core/RoleFontFollower_p.h"
#include "core/ScreenExtent_p.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

namespace velora::basicinput {

class CheckBoxPrivate
{
public:
    QPropertyAnimation *progressAnimation = nullptr;
    // Starts at 1 so that a box checked from code, without an animation, shows its glyph at full
    // size and opacity.
    double checkProgress = 1.0;
    int boxSize = 20;
    int boxMargin = detail::kIndicatorMargin;
    int textGap = 8;
    bool hoverBackgroundEnabled = false;
    velora::detail::RoleFontFollower font;

    detail::IndicatorRow row() const { return { boxMargin, boxSize, textGap }; }
};

CheckBox::CheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
    , d_ptr(std::make_unique<CheckBoxPrivate>())
{
    // Makes Qt repaint on entering and leaving, which the hover colours in paintEvent rely on.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
    d_ptr->font.follow(this, themeFont(Typography::FontRole::Body).toQFont());

    const Animation motion = themeAnimation();
    // Drives the property by name, so its steps go through setCheckProgress; the check box is the
    // parent and deletes it.
    d_ptr->progressAnimation = new QPropertyAnimation(this, "checkProgress", this);
    d_ptr->progressAnimation->setDuration(motion.fast);
    d_ptr->progressAnimation->setEasingCurve(motion.decelerate);
}

CheckBox::CheckBox(QWidget *parent)
    : CheckBox(QString(), parent)
{ }

CheckBox::~CheckBox() = default;

double CheckBox::checkProgress() const
{
    return d_ptr->checkProgress;
}

void CheckBox::setCheckProgress(double progress)
{
    progress = velora::detail::finiteReal(progress, 0.0, 1.0);
    // An unchanged value ends here, without a repaint or a signal.
    if (progress == d_ptr->checkProgress)
        return;
    d_ptr->checkProgress = progress;
    update();
    Q_EMIT checkProgressChanged(progress);
}

int CheckBox::boxSize() const
{
    return d_ptr->boxSize;
}

void CheckBox::setBoxSize(int size)
{
    size = velora::detail::boundedSignedExtent(size);
    if (d_ptr->boxSize == size)
        return;
    d_ptr->boxSize = size;
    // The size hint is computed from this length, so the layout has to ask again; update() alone
    // would repaint within the old size.
    updateGeometry();
    update();
    Q_EMIT boxSizeChanged();
}

int CheckBox::boxMargin() const
{
    return d_ptr->boxMargin;
}

void CheckBox::setBoxMargin(int margin)
{
    margin = velora::detail::boundedSignedExtent(margin);
    if (d_ptr->boxMargin == margin)
        return;
    d_ptr->boxMargin = margin;
    updateGeometry();
    update();
    Q_EMIT boxMarginChanged();
}

int CheckBox::textGap() const
{
    return d_ptr->textGap;
}

void CheckBox::setTextGap(int gap)
{
    gap = velora::detail::boundedSignedExtent(gap);
    if (d_ptr->textGap == gap)
        return;
    d_ptr->textGap = gap;
    updateGeometry();
    update();
    Q_EMIT textGapChanged();
}

bool CheckBox::hoverBackgroundEnabled() const
{
    return d_ptr->hoverBackgroundEnabled;
}

void CheckBox::setHoverBackgroundEnabled(bool enabled)
{
    if (d_ptr->hoverBackgroundEnabled == enabled)
        return;
    d_ptr->hoverBackgroundEnabled = enabled;
    update();
    Q_EMIT hoverBackgroundEnabledChanged();
}

QSize CheckBox::sizeHint() const
{
    return d_ptr->row().sizeHint(fontMetrics(), text(), themeSpacing().gap.tight);
}

QSize CheckBox::minimumSizeHint() const
{
    return sizeHint();
}

void CheckBox::onThemeUpdated()
{
    // The base can call in while the control is still being built or already torn down.
    if (!d_ptr)
        return;
    d_ptr->font.follow(this, themeFont(Typography::FontRole::Body).toQFont());
    updateGeometry();
    update();
}

void CheckBox::changeEvent(QEvent *event)
{
    QCheckBox::changeEvent(event);
    if (d_ptr)
        d_ptr->font.noteChange(event);
}

void CheckBox::mousePressEvent(QMouseEvent *event)
{
    // update() only queues a paint, which runs after the base has set the pressed state, so
    // calling it first is enough.
    update();
    QCheckBox::mousePressEvent(event);
}

void CheckBox::keyPressEvent(QKeyEvent *event)
{
    update();
    QCheckBox::keyPressEvent(event);
}

void CheckBox::focusInEvent(QFocusEvent *event)
{
    QCheckBox::focusInEvent(event);
    update();
}

void CheckBox::focusOutEvent(QFocusEvent *event)
{
    QCheckBox::focusOutEvent(event);
    update();
}

void CheckBox::paintEvent(QPaintEvent *)
{
    const Colors &colors = themeColorsRef();
    const bool enabled = isEnabled();
    const bool hovered = testAttribute(Qt::WA_UnderMouse);
    const bool pressed = isDown();
    const Qt::CheckState state = checkState();
    // A partially checked box counts as checked here: it takes the same colours and also shows a
    // glyph, the hyphen.
    const bool checked = state != Qt::Unchecked;
    const double radius = themeRadius().control;

    const auto [fill, border, glyph] = detail::indicatorColors(colors, enabled, checked, pressed, hovered);

    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    if (enabled && hovered && d_ptr->hoverBackgroundEnabled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.subtleSecondary);
        painter.drawRoundedRect(QRectF(1, 1, width() - 2, height() - 2), radius, radius);
    }

    const detail::IndicatorRow row = d_ptr->row();
    const QRectF box = row.indicatorRect(layoutDirection(), rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);

    if (border.isValid()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(border, 1.0));
        // A pen 1 pixel wide is centred on its path, so half a pixel inwards keeps the line inside
        // the box: a box from 8 to 28 gets a path from 8.5 to 27.5.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

    if (checked) {
        // Opacity and scale are meant for the glyph alone; without the restore below, the text and
        // focus ring would take them too.
        painter.save();
        painter.setPen(glyph);
        painter.setOpacity(d_ptr->checkProgress);
        if (state == Qt::Checked) {
            // Grows from 0.8 to full size: at progress 0.5 the scale is 0.9 and the opacity 0.5.
            // The hyphen only fades.
            const double scale = 0.8 + 0.2 * d_ptr->checkProgress;
            // Scaling works about the origin, so the box centre is moved there and back; otherwise
            // the glyph would drift while it grows.
            painter.translate(box.center());
            painter.scale(scale, scale);
            painter.translate(-box.center());
        }
        Typography::Icons::paintGlyph(painter, box,
            state == Qt::Checked ? Typography::Icons::CheckMark : Typography::Icons::Hyphen, 12,
            Qt::AlignCenter);
        painter.restore();
    }

    if (!text().isEmpty()) {
        const QRect textRect = row.textRect(layoutDirection(), rect());
        painter.setPen(enabled ? colors.textPrimary : colors.textDisabled);
        painter.drawText(textRect,
            int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)), text());
    }

    if (velora::detail::showsKeyboardFocus(this)) {
        painting::detail::paintFocusIndicator(
            painter, QRectF(rect()), radius, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

void CheckBox::nextCheckState()
{
    // The base changes the state first, then the glyph runs from 0 to 1. setChecked() and
    // setCheckState() do not come through here, so a change from code is not animated.
    QCheckBox::nextCheckState();
    if (d_ptr->progressAnimation)
        detail::runTransition(d_ptr->progressAnimation, 0.0, 1.0, themeAnimation().fast);
}

bool CheckBox::hitButton(const QPoint &pos) const
{
    // The style's click area follows its own indicator and spacing, not the box and text painted here.
    return rect().contains(pos);
}

} // namespace velora::basicinput
