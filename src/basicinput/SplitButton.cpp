/*
 * Splits one button into a primary area that clicks and a trailing area that opens a menu, and
 * paints both itself. The mouse handlers map a position to a part through getPartAt() and store it
 * as the hover or press part, which paintEvent() reads back for tints and offsets. A left press
 * also starts one shared animation whose progress makes the pressed part's content dip and return.
 * Both part rectangles derive from secondaryWidth and are mirrored for right-to-left layouts.
 * Handlers that touch the button after a call that may delete it hold a QPointer and stop once it
 * is gone.
 */
#include "basicinput/SplitButton.h"

#include "basicinput/Button_p.h"
#include "basicinput/MenuButtonAccessibility_p.h"
#include "basicinput/MenuButton_p.h"
#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/MotionPolicy.h"
#include "core/Painting_p.h"
#include "core/ScreenExtent_p.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velora::basicinput {

namespace {
// The chevron keeps this size at each button size; only the primary glyph follows iconPixelSize().
constexpr int kChevronPixelSize = 12;
} // namespace

// State shared by the event handlers and the painter. animatedPart is separate from pressPart
// because the bounce can outlast the press: a quick click clears pressPart on release while the
// animation still runs on animatedPart.
class SplitButtonPrivate
{
public:
    explicit SplitButtonPrivate(SplitButton *button)
        : menuBinding(button)
    { }

    detail::MenuButtonMenuBinding<SplitButton> menuBinding;
    QVariantAnimation *pressAnimation = nullptr;
    SplitButton::SplitPart animatedPart = SplitButton::None;
    SplitButton::SplitPart hoverPart = SplitButton::None;
    SplitButton::SplitPart pressPart = SplitButton::None;
    int secondaryWidth = 32;
    // Position of the press animation from 0 to 1, reset to 0 when it finishes so the content
    // comes to rest.
    double progress = 0.0;
};

SplitButton::SplitButton(const QString &text, QWidget *parent)
    : Button(text, parent)
    , d_ptr(std::make_unique<SplitButtonPrivate>(this))
{
    detail::initializeMenuButtonAccessibility(this);
    // Without mouse tracking Qt sends move events only while a button is held, and the hover part
    // would not follow a free pointer.
    setAttribute(Qt::WA_MouseTracking);
    d_ptr->pressAnimation = new QVariantAnimation(this);
    connect(d_ptr->pressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        d_ptr->progress = value.toReal();
        update();
    });
    // Stopping an animation midway does not emit finished(), so a new press during a run does not
    // lose the part it has just set.
    connect(d_ptr->pressAnimation, &QVariantAnimation::finished, this, [this] {
        d_ptr->progress = 0.0;
        d_ptr->animatedPart = None;
        update();
    });
}

SplitButton::~SplitButton() = default;

QMenu *SplitButton::menu() const
{
    return d_ptr->menuBinding.menu();
}

void SplitButton::setMenu(QMenu *menu)
{
    d_ptr->menuBinding.setMenu(menu);
}

bool SplitButton::isOpen() const
{
    return d_ptr->menuBinding.isOpen();
}

void SplitButton::setOpen(bool open)
{
    d_ptr->menuBinding.setOpen(open);
}

SplitButton::SplitPart SplitButton::hoverPart() const
{
    return d_ptr->hoverPart;
}

void SplitButton::setHoverPart(SplitPart part)
{
    d_ptr->hoverPart = part;
    update();
}

SplitButton::SplitPart SplitButton::pressPart() const
{
    return d_ptr->pressPart;
}

void SplitButton::setPressPart(SplitPart part)
{
    d_ptr->pressPart = part;
    update();
}

int SplitButton::secondaryWidth() const
{
    return d_ptr->secondaryWidth;
}

void SplitButton::setSecondaryWidth(int width)
{
    // Bounded before the comparison, so a request that ends up at the current width neither
    // relayouts nor emits.
    width = velora::detail::boundedSignedExtent(width);
    if (d_ptr->secondaryWidth == width)
        return;
    d_ptr->secondaryWidth = width;
    // sizeHint() includes this width, so layouts have to ask for it again.
    updateGeometry();
    update();
    Q_EMIT secondaryWidthChanged();
}

// Laid out left to right, then mirrored inside the widget. With a width of 200 and a secondary
// width of 32 it spans x 0 to 168, or 32 to 200 in a right-to-left layout.
QRectF SplitButton::primaryRect() const
{
    const QRect leftToRight(0, 0, width() - d_ptr->secondaryWidth, height());
    return QStyle::visualRect(layoutDirection(), rect(), leftToRight);
}

QRectF SplitButton::secondaryRect() const
{
    const QRect leftToRight(width() - d_ptr->secondaryWidth, 0, d_ptr->secondaryWidth, height());
    return QStyle::visualRect(layoutDirection(), rect(), leftToRight);
}

SplitButton::SplitPart SplitButton::getPartAt(const QPoint &pos) const
{
    if (!rect().contains(pos))
        return None;
    // What is not secondary counts as primary, so no position inside the widget falls between the
    // parts.
    return secondaryRect().toRect().contains(pos) ? Secondary : Primary;
}

// sizeHint() adds this same inset, so a button at its preferred size loses no label room to it.
int SplitButton::primaryTrailingInset() const
{
    const Spacing spacing = themeSpacing();
    return veloraSize() == Small ? spacing.gap.tight : spacing.gap.normal;
}

QRectF SplitButton::primaryContentRect(const QRectF &primaryRect) const
{
    // Capped at the rectangle's own width, so a part narrower than the inset yields an empty
    // content width, not a negative one.
    const qreal inset = std::min<qreal>(primaryRect.width(), primaryTrailingInset());
    QRectF content = primaryRect.adjusted(0, 0, -inset, 0);
    // The gap belongs beside the divider, which is on the left here. With an inset of 8, a part
    // from 32 to 200 is first cut to 32 to 192, then moved to 40 to 200.
    if (layoutDirection() == Qt::RightToLeft)
        content.translate(inset, 0);
    return content;
}

QSize SplitButton::sizeHint() const
{
    const detail::MenuButtonMetrics metrics = detail::menuButtonMetrics(veloraSize(), themeSpacing());
    const QFontMetrics fm = fontMetrics();
    const bool iconOnly = veloraLayout() == IconOnly;
    const QString label = iconOnly ? QString() : text();
    int contentWidth = 0;
    if (!label.isEmpty()) {
        // Glyphs can reach beyond their advance width, so the widest of the three measures is
        // used.
        contentWidth = std::max({ fm.horizontalAdvance(label), fm.boundingRect(label).width(),
            fm.tightBoundingRect(label).width() });
    }
    if (!iconGlyph().isEmpty())
        contentWidth += iconPixelSize() + (label.isEmpty() ? 0 : metrics.gap);
    const int primaryWidth
        = std::max(contentWidth + 2 * metrics.horizontalPadding, Button::sizeHint().width());
    // For a content width of 60, padding of 12, secondary width of 32 and inset of 8, the result
    // is 84 + 32 + 8 = 124, provided Button's own hint is not above 84. Icon-only buttons get no
    // inset because their glyph is centred in the full primary part.
    return QSize(primaryWidth + d_ptr->secondaryWidth + (iconOnly ? 0 : primaryTrailingInset()),
        fm.height() + 2 * metrics.verticalPadding);
}

QSize SplitButton::minimumSizeHint() const
{
    return sizeHint();
}

void SplitButton::mouseMoveEvent(QMouseEvent *event)
{
    const SplitPart part = getPartAt(event->position().toPoint());
    if (part != d_ptr->hoverPart) {
        d_ptr->hoverPart = part;
        update();
    }
    QPushButton::mouseMoveEvent(event);
}

void SplitButton::leaveEvent(QEvent *event)
{
    // The press is dropped along with the hover: a release arriving later finds no pressed part
    // and goes straight to Button's handler.
    d_ptr->hoverPart = None;
    d_ptr->pressPart = None;
    update();
    Button::leaveEvent(event);
}

void SplitButton::mousePressEvent(QMouseEvent *event)
{
    // The adoption call may end with the button deleted, so no member is touched after it until
    // the guard is checked.
    const QPointer<SplitButton> guard(this);
    d_ptr->menuBinding.adoptPushButtonMenu();
    if (!guard)
        return;
    // Other buttons set no press part, so they cause neither a pressed tint nor a bounce.
    if (event->button() != Qt::LeftButton) {
        Button::mousePressEvent(event);
        return;
    }
    const SplitPart part = getPartAt(event->position().toPoint());
    d_ptr->pressPart = part;
    startPressAnimation(part);
    update();
    if (part == Secondary) {
        // The chevron part never presses the button; the menu opens on release.
        event->accept();
        return;
    }
    Button::mousePressEvent(event);
}

void SplitButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        Button::mouseReleaseEvent(event);
        return;
    }
    const SplitPart part = getPartAt(event->position().toPoint());
    // The part that was pressed chooses the branch and the part under the release only confirms
    // it. A press on the chevron released over the primary part therefore opens nothing and clicks
    // nothing.
    const SplitPart pressed = d_ptr->pressPart;
    if (pressed == Secondary) {
        event->accept();
        const QPointer<SplitButton> guard(this);
        if (part == Secondary && d_ptr->menuBinding.menu())
            detail::showMenuButtonMenu(this);
        if (!guard)
            return;
        // Cleared only after the menu call returns, and only if the button survived it.
        d_ptr->pressPart = None;
        update();
        return;
    }
    // Cleared before Button sees the release, because that can emit clicked() and a slot may
    // delete the button; nothing is touched afterwards.
    d_ptr->pressPart = None;
    if (pressed == Primary && part != Primary) {
        // Released over the chevron or outside: the press is cancelled without a click.
        setDown(false);
        update();
        event->accept();
        return;
    }
    update();
    Button::mouseReleaseEvent(event);
}

void SplitButton::keyPressEvent(QKeyEvent *event)
{
    const QPointer<SplitButton> guard(this);
    d_ptr->menuBinding.adoptPushButtonMenu();
    if (!guard)
        return;
    if (d_ptr->menuBinding.menu()) {
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        // Alt+Down tolerates further modifiers, as arrow keys also carry the keypad modifier on
        // macOS. F4 must come alone, which leaves Alt+F4 to the window system.
        const bool opens = (event->key() == Qt::Key_Down && modifiers.testFlag(Qt::AltModifier))
            || (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier);
        if (opens) {
            event->accept();
            detail::showMenuButtonMenu(this);
            return;
        }
    }
    QPushButton::keyPressEvent(event);
}

void SplitButton::startPressAnimation(SplitPart part)
{
    if (part == None)
        return;
    d_ptr->animatedPart = part;
    // Stopped first so that a second press replays the bounce from 0 and does not carry on from
    // where the last one was.
    d_ptr->pressAnimation->stop();
    const Animation animation = themeAnimation();
    d_ptr->pressAnimation->setDuration(animation.slow);
    d_ptr->pressAnimation->setEasingCurve(animation.decelerate);
    d_ptr->pressAnimation->setStartValue(0.0);
    d_ptr->pressAnimation->setEndValue(1.0);
    // KeepWhenStopped matters because the same object serves each press; deleting it on stop would
    // leave pressAnimation dangling.
    velora::detail::startMotionTransition(
        d_ptr->pressAnimation, animation.slow, true, QAbstractAnimation::KeepWhenStopped);
}

// Paints from back to front: surface, part tints, divider, outline, primary content, chevron,
// focus ring. Button's own painting is not called, so whatever should be visible has to be drawn
// here.
void SplitButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const Colors &colors = themeColorsRef();
    const Spacing spacing = themeSpacing();
    const qreal radius = themeRadius().control;
    const QRectF whole(0, 0, width(), height());
    const QRectF primary = primaryRect();
    const QRectF secondary = secondaryRect();
    const bool enabled = isEnabled();
    const bool accentLike = veloraStyle() == Accent || isChecked();

    QColor surface;
    QColor content;
    if (!enabled) {
        surface = colors.controlDisabled;
        content = colors.textDisabled;
    } else if (accentLike) {
        surface = colors.accentDefault;
        content = colors.textOnAccent;
    } else {
        surface = colors.controlDefault;
        content = colors.textPrimary;
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(surface);
    painter.drawRoundedRect(whole, radius, radius);

    if (enabled) {
        // A press outranks a hover on the same part; an invalid colour means the part keeps the
        // plain surface.
        const auto tintFor = [&](SplitPart part) -> QColor {
            if (d_ptr->pressPart == part)
                return accentLike ? colors.accentTertiary : colors.controlTertiary;
            if (d_ptr->hoverPart == part)
                return accentLike ? colors.accentSecondary : colors.controlSecondary;
            return QColor();
        };
        // Fills the whole rounded shape but clips it to one part, which keeps the outer corners
        // round and the edge at the divider straight.
        const auto paintTint = [&](SplitPart part, const QRectF &clip) {
            const QColor tint = tintFor(part);
            if (!tint.isValid())
                return;
            painter.save();
            painter.setClipRect(clip);
            painter.setBrush(tint);
            painter.drawRoundedRect(whole, radius, radius);
            painter.restore();
        };
        paintTint(Primary, primary);
        paintTint(Secondary, secondary);

        const qreal dividerX
            = layoutDirection() == Qt::RightToLeft ? d_ptr->secondaryWidth : width() - d_ptr->secondaryWidth;
        painter.setPen(QPen(accentLike ? colors.strokeDivider : colors.strokeDefault, 1.0));
        painter.drawLine(
            QPointF(dividerX, spacing.gap.tight), QPointF(dividerX, height() - spacing.gap.tight));
    }
    // Drawn over the parts' tints, which fill the whole rounded shape: the outline stays the same
    // whichever part is hovered, as a drop-down button's does.
    painting::paintRoundedSurface(
        painter, whole, { QColor(), detail::buttonFaceBorder(colors, accentLike, enabled), 1.0, radius });

    const QFont widgetFont = font();
    painter.setPen(content);
    painter.setFont(widgetFont);

    // Half a sine wave: 0 at the start, 1 at half progress, 0 again at the end. The content thus
    // drops 2 pixels at progress 0.5, about 1.4 at 0.25, plus half a pixel while the part is held.
    // The clamp keeps the wave from turning negative if progress leaves 0 to 1.
    const double bounce = std::sin(std::numbers::pi * std::clamp(d_ptr->progress, 0.0, 1.0));
    const qreal primaryDy
        = (d_ptr->pressPart == Primary ? 0.5 : 0.0) + (d_ptr->animatedPart == Primary ? 2 * bounce : 0.0);
    const qreal chevronDy
        = (d_ptr->pressPart == Secondary ? 0.5 : 0.0) + (d_ptr->animatedPart == Secondary ? 2 * bounce : 0.0);

    // Primary content: glyph and text from the leading edge, or the glyph alone, centred.
    const bool iconOnly = veloraLayout() == IconOnly;
    const QString label = iconOnly ? QString() : text();
    const QString glyph = iconGlyph();
    const int glyphSize = glyph.isEmpty() ? 0 : iconPixelSize();
    const detail::MenuButtonMetrics metrics = detail::menuButtonMetrics(veloraSize(), spacing);
    const QRectF contentRect = iconOnly ? primary : primaryContentRect(primary);
    // Fonts other than the built-in icon family go through drawText(). Their pixel size is kept at
    // 1 or more because QFont rejects smaller ones, and the widget font is put back for the label.
    const auto drawGlyph = [&](const QRectF &target) {
        if (iconFontFamily() == Typography::FontFamily::VeloraIcons) {
            Typography::Icons::paintGlyph(painter, target, glyph, glyphSize, Qt::AlignCenter);
            return;
        }
        QFont glyphFont(iconFontFamily());
        glyphFont.setPixelSize(std::max(1, glyphSize));
        painter.setFont(glyphFont);
        painter.drawText(target, Qt::AlignCenter, glyph);
        painter.setFont(widgetFont);
    };

    if (iconOnly) {
        if (!glyph.isEmpty()) {
            drawGlyph(QRectF(contentRect.x() + (contentRect.width() - glyphSize) / 2, primary.y() + primaryDy,
                glyphSize, primary.height()));
        }
    } else {
        const qreal contentRight = contentRect.x() + contentRect.width();
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        QRectF textRect;
        if (!rightToLeft) {
            qreal x = contentRect.x() + metrics.horizontalPadding;
            if (!glyph.isEmpty()) {
                drawGlyph(QRectF(x, primary.y() + primaryDy, glyphSize, primary.height()));
                x += glyphSize + metrics.gap;
            }
            // The width stops at 0 when the glyph and padding already use up a narrow part.
            textRect
                = QRectF(x, primary.y() + primaryDy, std::max<qreal>(0, contentRight - x), primary.height());
        } else {
            // Works from the right edge leftwards. With content from 40 to 200, padding 12, a
            // glyph of 16 and a gap of 8, the glyph takes 172 to 188 and the text 40 to 164.
            qreal x = contentRight - metrics.horizontalPadding;
            if (!glyph.isEmpty()) {
                drawGlyph(QRectF(x - glyphSize, primary.y() + primaryDy, glyphSize, primary.height()));
                x -= glyphSize + metrics.gap;
            }
            textRect = QRectF(contentRect.x(), primary.y() + primaryDy,
                std::max<qreal>(0, x - contentRect.x()), primary.height());
        }
        if (!label.isEmpty()) {
            // Saved and restored so that the label's clip does not cut off the chevron and focus
            // ring drawn later.
            painter.save();
            detail::clipToContentColumns(painter, contentRect, primary);
            painter.drawText(textRect,
                int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)), label);
            painter.restore();
        }
    }

    QColor chevron = content;
    // The chevron also fades during its bounce, down to 75% of its opacity at the midpoint.
    if (d_ptr->animatedPart == Secondary && bounce > 0)
        chevron.setAlphaF(chevron.alphaF() * (1.0 - 0.25 * bounce));
    painter.setPen(chevron);
    Typography::Icons::paintGlyph(painter, secondary.translated(0, chevronDy), Typography::Icons::ChevronDown,
        kChevronPixelSize, Qt::AlignCenter);

    if (enabled && velora::detail::showsKeyboardFocus(this)) {
        painting::detail::paintFocusIndicator(
            painter, whole, radius, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

} // namespace velora::basicinput
