/*
 * Runs an on/off switch whose state lives in a private object and is painted as a track, a knob
 * and a text. Clicks, keys and outside calls all end in setIsOn(), which moves the knob, renews
 * the accessible description and emits toggled() last. Track, knob and text positions are worked
 * out afresh from visualScale, widget size and layout direction. The font follows the role until a
 * font change from elsewhere sets userFont, which theme updates then respect.
 */
#include "basicinput/ToggleSwitch.h"

#include "basicinput/ToggleControlSupport_p.h"
#include "basicinput/ToggleSwitchAccessibility_p.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Painting_p.h"
#include "core/ValueAccessibleAdapter_p.h"

#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStyle>

#include <cmath>

namespace velora::basicinput {

class ToggleSwitchPrivate
{
public:
    explicit ToggleSwitchPrivate(ToggleSwitch *owner)
        : q(owner)
    { }

    void applyRoleFont();
    void updateAccessibleText();

    ToggleSwitch *const q;
    QPropertyAnimation *knobAnimation = nullptr;
    QString onContent;
    QString offContent;
    QString lastDescription;
    Typography::FontRole fontRole = Typography::FontRole::Body;
    double visualScale = 1.0;
    // Runs from off to on in either layout direction; knobRect() does the mirroring.
    double knobPosition = 0.0;
    bool isOn = false;
    bool userFont = false;
    // True only while applyRoleFont() sets the font, so that changeEvent() can tell that change
    // from the application's.
    bool applyingRole = false;
    bool hovered = false;
    bool pressed = false;
};

namespace {

int ceilToInt(double value)
{
    return int(std::ceil(value));
}

// The focus ring runs along the widget's edge, round switch and text. The track keeps this far inside
// that edge, so that two pixels of the page stay between the ring and the track's outline: a ring
// laid on the outline would hide it, and the off track's fill alone barely differs from the page.
constexpr int kTrackMargin = int(painting::detail::kFocusIndicatorWidth) + 2;

} // namespace

void ToggleSwitchPrivate::applyRoleFont()
{
    const QFont roleFont = q->themeFont(fontRole).toQFont();
    if (roleFont == q->font())
        return;
    // Qt sends FontChange from inside setFont(), so the flag needs to be up just for this call.
    // The qualified name goes past ToggleSwitch::setFont(), which would mark the font as the
    // application's.
    applyingRole = true;
    q->QWidget::setFont(roleFont);
    applyingRole = false;
}

void ToggleSwitchPrivate::updateAccessibleText()
{
    // An application's own description stays; one the switch set follows the shown text.
    const QString text = isOn ? onContent : offContent;
    const QString current = q->accessibleDescription();
    // With the texts "On" and "Off", a description of "Off" matches the last text and becomes
    // "On"; "Wi-Fi" matches neither and stays. An application that clears its description hands it
    // back to the switch.
    if (current.isEmpty() || current == lastDescription)
        q->setAccessibleDescription(text);
    lastDescription = text;
}

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<ToggleSwitchPrivate>(this))
{
    detail::ensureBasicValueAccessibilityFactory();
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);

    d_ptr->applyRoleFont();

    const Animation motion = themeAnimation();
    // The animation writes through setKnobPosition(), found by the property name, so its steps
    // repaint the knob without further code.
    d_ptr->knobAnimation = new QPropertyAnimation(this, "knobPosition", this);
    d_ptr->knobAnimation->setDuration(motion.fast);
    d_ptr->knobAnimation->setEasingCurve(motion.decelerate);

    d_ptr->updateAccessibleText();
}

ToggleSwitch::~ToggleSwitch() = default;

bool ToggleSwitch::isOn() const
{
    return d_ptr->isOn;
}

void ToggleSwitch::setIsOn(bool on)
{
    if (d_ptr->isOn == on)
        return;
    d_ptr->isOn = on;
    if (isVisible()) {
        detail::runTransition(
            d_ptr->knobAnimation, d_ptr->knobPosition, on ? 1.0 : 0.0, themeAnimation().fast);
    } else {
        // A switch set up before it is shown must appear in its state, not slide into it when shown.
        d_ptr->knobAnimation->stop();
        setKnobPosition(on ? 1.0 : 0.0);
    }

    d_ptr->updateAccessibleText();

    update();
    QAccessible::State changed;
    // In a change event the bits name what changed, not the new value; that is read from the
    // interface's state().
    changed.checked = true;
    accessibility::detail::notifyValueAccessibilityState(this, changed);
    // Emitted last because a slot may delete the switch; no member is touched afterwards.
    Q_EMIT toggled(on);
}

void ToggleSwitch::toggle()
{
    // The enabled check is here and not in setIsOn(), so a program can still set a disabled
    // switch.
    if (isEnabled())
        setIsOn(!d_ptr->isOn);
}

QString ToggleSwitch::onContent() const
{
    return d_ptr->onContent;
}

void ToggleSwitch::setOnContent(const QString &content)
{
    if (d_ptr->onContent == content)
        return;
    d_ptr->onContent = content;
    d_ptr->updateAccessibleText();
    // The size hint takes the wider of the two texts, so this matters even while the switch is
    // off.
    updateGeometry();
    update();
    Q_EMIT onContentChanged(content);
}

QString ToggleSwitch::offContent() const
{
    return d_ptr->offContent;
}

void ToggleSwitch::setOffContent(const QString &content)
{
    if (d_ptr->offContent == content)
        return;
    d_ptr->offContent = content;
    d_ptr->updateAccessibleText();
    updateGeometry();
    update();
    Q_EMIT offContentChanged(content);
}

Typography::FontRole ToggleSwitch::fontRole() const
{
    return d_ptr->fontRole;
}

void ToggleSwitch::setFontRole(Typography::FontRole role)
{
    const bool changed = d_ptr->fontRole != role;
    // The same role is not a no-op while a user font is set: it brings the role font back, without
    // a signal.
    if (!changed && !d_ptr->userFont)
        return;
    d_ptr->fontRole = role;
    d_ptr->userFont = false;
    d_ptr->applyRoleFont();
    updateGeometry();
    update();
    if (changed)
        Q_EMIT fontRoleChanged();
}

void ToggleSwitch::setFont(const QFont &font)
{
    // Set here as well as in changeEvent(), since a font equal to the current one raises no
    // FontChange. setFont() is not virtual, so a call through a QWidget pointer is caught by
    // changeEvent() alone.
    d_ptr->userFont = true;
    QWidget::setFont(font);
}

double ToggleSwitch::visualScale() const
{
    return d_ptr->visualScale;
}

void ToggleSwitch::setVisualScale(double scale)
{
    if (!std::isfinite(scale))
        return;
    scale = qBound(0.5, scale, 10.0);
    if (qFuzzyCompare(d_ptr->visualScale, scale))
        return;
    d_ptr->visualScale = scale;
    updateGeometry();
    update();
    Q_EMIT visualScaleChanged(scale);
}

double ToggleSwitch::knobPosition() const
{
    return d_ptr->knobPosition;
}

void ToggleSwitch::setKnobPosition(double position)
{
    // Keeps the knob inside the track even if an easing curve overshoots its end value.
    position = qBound(0.0, position, 1.0);
    if (qFuzzyCompare(d_ptr->knobPosition, position))
        return;
    d_ptr->knobPosition = position;
    update();
    Q_EMIT knobPositionChanged(position);
}

QRectF ToggleSwitch::trackRect() const
{
    const double s = d_ptr->visualScale;
    // Right to left, a 100 px wide switch at scale 1 with a margin of 6 has its track at 100 - 6 -
    // 40 = 54. Rounding y down puts the track's top on a whole pixel: a height of 33 gives 6, not
    // 6.5.
    const double x = layoutDirection() == Qt::RightToLeft ? width() - kTrackMargin - 40.0 * s : kTrackMargin;
    const double y = std::floor((height() - 20.0 * s) / 2.0);
    return QRectF(x, y, 40.0 * s, 20.0 * s);
}

QRectF ToggleSwitch::knobRect() const
{
    const double s = d_ptr->visualScale;
    double knobWidth = 12.0 * s;
    double knobHeight = 12.0 * s;
    if (d_ptr->pressed) {
        knobWidth = 17.0 * s;
        knobHeight = 14.0 * s;
    } else if (d_ptr->hovered) {
        knobWidth = 14.0 * s;
        knobHeight = 14.0 * s;
    }
    const QRectF track = trackRect();
    // The knob's centre stays put as its size changes, because inset plus half the width is half
    // the track height. With the track at x = 6, scale 1 and the switch off, the resting knob has
    // its centre at 10 + 6 = 16 and the pressed one at 7.5 + 8.5 = 16.
    const double inset = (track.height() - knobWidth) / 2.0;
    const double leftmost = track.x() + inset;
    const double rightmost = track.x() + track.width() - inset - knobWidth;
    const double position
        = layoutDirection() == Qt::RightToLeft ? 1.0 - d_ptr->knobPosition : d_ptr->knobPosition;
    const double x = leftmost + (rightmost - leftmost) * position;
    const double y = track.y() + track.height() / 2.0 - knobHeight / 2.0;
    return QRectF(x, y, knobWidth, knobHeight);
}

int ToggleSwitch::contentAreaX() const
{
    // The 50 is the track's 40 plus a gap of 10, rounded up so that a fractional scale does not
    // eat into the gap. It counts from the leading edge; paintEvent() mirrors it.
    return kTrackMargin + ceilToInt(50.0 * d_ptr->visualScale);
}

QSize ToggleSwitch::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int text
        = qMax(metrics.horizontalAdvance(d_ptr->onContent), metrics.horizontalAdvance(d_ptr->offContent));
    const int height = qMax(metrics.height(), minimumSizeHint().height());
    // The focus ring goes round the whole control: the text keeps clear of its rounded end.
    const int room = text > 0 ? ceilToInt(height / 2.0) : 0;
    // For example, at scale 1 with a margin of 6 and a 30 px text, 56 + 30 + 16 gives 102 by 32,
    // if the font is no taller than 32.
    return QSize(contentAreaX() + text + room, height);
}

QSize ToggleSwitch::minimumSizeHint() const
{
    const double s = d_ptr->visualScale;
    return QSize(ceilToInt(40.0 * s) + 2 * kTrackMargin, qMax(ceilToInt(20.0 * s) + 2 * kTrackMargin, 24));
}

void ToggleSwitch::onThemeUpdated()
{
    // The base can call in while the control is still being built or already torn down.
    if (!d_ptr)
        return;
    if (!d_ptr->userFont)
        d_ptr->applyRoleFont();
    update();
}

void ToggleSwitch::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    d_ptr->pressed = true;
    update();
    event->accept();
}

void ToggleSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !d_ptr->pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    d_ptr->pressed = false;
    // Qt delivers the release to the pressed widget even when the pointer has left it, so sliding
    // off before letting go cancels the click.
    if (rect().contains(event->position().toPoint())) {
        // A slot of toggled() may delete the switch.
        const QPointer<ToggleSwitch> guard(this);
        toggle();
        if (!guard)
            return;
    }
    update();
    event->accept();
}

void ToggleSwitch::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Space)
        toggle();
    else
        QWidget::keyPressEvent(event);
}

void ToggleSwitch::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void ToggleSwitch::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ToggleSwitch::enterEvent(QEnterEvent *event)
{
    if (isEnabled()) {
        d_ptr->hovered = true;
        update();
    }
    QWidget::enterEvent(event);
}

void ToggleSwitch::leaveEvent(QEvent *event)
{
    if (isEnabled()) {
        d_ptr->hovered = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const Colors &colors = themeColorsRef();
    const double s = d_ptr->visualScale;
    const double pw = qMax(s, 1.0);
    const bool enabled = isEnabled();
    const bool on = d_ptr->isOn;

    QColor fill;
    QColor border;
    // Disabled wins over pressed, and pressed over hovered. In the on state the border takes the
    // fill's colour, so the outline disappears.
    if (!enabled) {
        fill = on ? colors.accentDisabled : colors.controlDisabled;
        border = on ? colors.accentDisabled : colors.textDisabled;
    } else if (d_ptr->pressed) {
        fill = on ? colors.accentTertiary : colors.controlTertiary;
        border = on ? colors.accentTertiary : colors.strokeStrong;
    } else if (d_ptr->hovered) {
        fill = on ? colors.accentSecondary : colors.controlAltTertiary;
        border = on ? colors.accentSecondary : colors.strokeStrong;
    } else {
        fill = on ? colors.accentDefault : colors.controlAltSecondary;
        border = on ? colors.accentDefault : colors.strokeStrong;
    }

    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    const QRectF track = trackRect();
    QPainterPath trackPath;
    // A pen is centred on its path, so the path is drawn in by half the pen width to keep the
    // outline within trackRect().
    trackPath.addRoundedRect(track.adjusted(pw / 2.0, pw / 2.0, -pw / 2.0, -pw / 2.0), 10.0 * s, 10.0 * s);
    painter.fillPath(trackPath, fill);
    painter.strokePath(trackPath, QPen(border, pw));

    const QRectF knob = knobRect();
    const double knobRadius = qMin(knob.width(), knob.height()) / 2.0;
    QColor knobColor = !enabled ? colors.textDisabled : on ? colors.textOnAccent : colors.textSecondary;
    // High contrast gives disabled text and the disabled accent one colour; the knob would vanish.
    if (knobColor == fill)
        knobColor = colors.bgSolid;
    painter.setPen(Qt::NoPen);
    painter.setBrush(knobColor);
    painter.drawRoundedRect(knob, knobRadius, knobRadius);

    const QString &text = on ? d_ptr->onContent : d_ptr->offContent;
    if (!text.isEmpty()) {
        const int lineHeight = qMax(ceilToInt(20.0 * s), fontMetrics().height());
        const int x = contentAreaX();
        const QRect textRect = detail::mirrored(
            layoutDirection(), rect(), QRect(x, (height() - lineHeight) / 2, width() - x, lineHeight));
        painter.setPen(enabled ? colors.textPrimary : colors.textDisabled);
        painter.drawText(textRect,
            int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)), text);
    }

    if (velora::detail::showsKeyboardFocus(this)) {
        // Around the whole control, as the check box has it: a ring on the track itself would lie on
        // the track's own colours, which the high-contrast theme shares with the focus colour. Its
        // corners follow the track's rounded ends at the track's margin, so that a taller switch
        // does not bring the ring's curve in over the track.
        const double radius = qMin(height() / 2.0, 10.0 * s + kTrackMargin);
        painting::detail::paintFocusIndicator(
            painter, QRectF(rect()), radius, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

void ToggleSwitch::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Any font the role did not bring, including one inherited from a parent, is the application's.
        if (!d_ptr->applyingRole)
            d_ptr->userFont = true;
        // Runs for role fonts too, because the size hint depends on the font metrics.
        updateGeometry();
        update();
    }
}

} // namespace velora::basicinput
