/*
 * Extends Button with a smaller second line of text under the label. contentPaintRect() reserves
 * the upper band for the first line, secondaryPaintRect() derives the lower band from it, and
 * paintEvent() draws the second line after the base class has painted. sizeHint() adds up the same
 * fonts and gap, so a change to one of these must be made in all. While the second text is empty,
 * size and painting are those of Button.
 */
#include "basicinput/CompoundButton.h"

#include "core/LayoutDirection_p.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace velora::basicinput {

class CompoundButtonPrivate
{
public:
    QString secondaryText;
};

namespace {
// Two lines never make the button lower than this.
constexpr int kMinimumTwoLineHeight = 48;
} // namespace

CompoundButton::CompoundButton(QWidget *parent)
    : CompoundButton(QString(), parent)
{ }

// The other constructors delegate here, so d_ptr exists before setSecondaryText() reads it.
CompoundButton::CompoundButton(const QString &text, QWidget *parent)
    : Button(text, parent)
    , d_ptr(std::make_unique<CompoundButtonPrivate>())
{
    setObjectName(QStringLiteral("veloraCompoundButton"));
    setVeloraSize(Large);
}

CompoundButton::CompoundButton(const QString &text, const QString &secondaryText, QWidget *parent)
    : CompoundButton(text, parent)
{
    setSecondaryText(secondaryText);
}

CompoundButton::~CompoundButton() = default;

QString CompoundButton::secondaryText() const
{
    return d_ptr->secondaryText;
}

void CompoundButton::setSecondaryText(const QString &text)
{
    if (d_ptr->secondaryText == text)
        return;
    // The description follows the second line until the application chose a different one.
    const QString description = accessibleDescription();
    // Compared with the old text, so this must precede the assignment. With "A" in both, setting
    // "B" changes both; a description "X" stays. An empty description counts as following.
    const bool follows = description.isEmpty() || description == d_ptr->secondaryText;
    d_ptr->secondaryText = text;
    if (follows)
        setAccessibleDescription(text);
    updateGeometry();
    update();
    Q_EMIT secondaryTextChanged(text);
}

QFont CompoundButton::secondaryFont() const
{
    return themeFont(Typography::FontRole::Caption).toQFont();
}

QSize CompoundButton::sizeHint() const
{
    const QSize base = Button::sizeHint();
    if (d_ptr->secondaryText.isEmpty())
        return base;
    const Spacing spacing = themeSpacing();
    const QFontMetrics primary = fontMetrics();
    const QFont font = secondaryFont();
    const QFontMetrics secondary(font);
    // The advance rounded up: a whole-pixel measure may fall short of the text by a fraction, and the
    // line is elided as soon as it does.
    const int advance = int(std::ceil(QFontMetricsF(font).horizontalAdvance(d_ptr->secondaryText)));
    const int width = std::max(base.width(), advance + 2 * spacing.standard);
    // Line heights of 20 and 16, a gap of 4 and padding of 8 give 20 + 16 + 4 + 16 = 56; smaller
    // fonts stop at 48.
    const int height = std::max(
        kMinimumTwoLineHeight, primary.height() + secondary.height() + spacing.gap.tight + 2 * spacing.small);
    return QSize(width, height);
}

// Equal to the size hint, so that layouts do not squeeze the button until a line is cut off.
QSize CompoundButton::minimumSizeHint() const
{
    return sizeHint();
}

// The caption font and the spacings come from the theme, so the size hint may have changed too.
void CompoundButton::onThemeUpdated()
{
    Button::onThemeUpdated();
    updateGeometry();
}

QRectF CompoundButton::contentPaintRect(const QRectF &surfaceRect) const
{
    if (d_ptr->secondaryText.isEmpty())
        return surfaceRect;
    const int primaryHeight = fontMetrics().height();
    const int secondaryHeight = QFontMetrics(secondaryFont()).height();
    const int gap = themeSpacing().gap.tight;
    // Centres both lines as one block: in a height of 56 with lines of 20 and 16 and a gap of 4,
    // the first runs from 8 to 28 and the second from 32 to 48.
    const qreal y = surfaceRect.y() + (surfaceRect.height() - (primaryHeight + gap + secondaryHeight)) / 2;
    return QRectF(surfaceRect.x(), y, surfaceRect.width(), primaryHeight);
}

// Expects the same full surface rectangle as contentPaintRect(). It is meaningful only with a
// second text, since otherwise the first band fills the whole surface.
QRectF CompoundButton::secondaryPaintRect(const QRectF &rect) const
{
    const Spacing spacing = themeSpacing();
    const QRectF primary = contentPaintRect(rect);
    return QRectF(rect.x() + spacing.standard, primary.y() + primary.height() + spacing.gap.tight,
        std::max<qreal>(0, rect.width() - 2 * spacing.standard), QFontMetrics(secondaryFont()).height());
}

// The order of the tests decides: disabled wins over the critical hover colour, which wins over
// the accent colours. A state other than Rest is forced and overrides the real mouse state.
QColor CompoundButton::secondaryTextColor() const
{
    const Colors &colors = themeColorsRef();
    const InteractionState forced = interactionState();
    if (!isEnabled() || forced == Disabled)
        return colors.textDisabled;
    const bool live = forced == Rest && (isDown() || underMouse());
    if (criticalOnHover() && (forced == Hover || forced == Pressed || live))
        return colors.textOnAccent;
    // A checked Standard button takes the same text colour as an Accent one; alpha 220 of 255
    // keeps the second line a little weaker than the label.
    if (veloraStyle() == Accent || (isCheckable() && isChecked() && veloraStyle() == Standard)) {
        QColor color = colors.textOnAccent;
        color.setAlpha(220);
        return color;
    }
    return colors.textSecondary;
}

void CompoundButton::paintEvent(QPaintEvent *event)
{
    // Must come first, or the surface would cover the second line.
    Button::paintEvent(event);
    if (d_ptr->secondaryText.isEmpty())
        return;

    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(contentOpacity());
    const QFont font = secondaryFont();
    painter.setFont(font);
    painter.setPen(secondaryTextColor());

    QRectF rect(0, 0, width(), height());
    const bool pressed = interactionState() == Rest ? isDown() : interactionState() == Pressed;
    // Moves the line half a pixel down while pressed, except in the Subtle style. The shift is
    // applied to the full rectangle, so it carries through to the derived band.
    if (isEnabled() && pressed && veloraStyle() != Subtle)
        rect.translate(0, 0.5);
    const QRectF line = secondaryPaintRect(rect);
    const int available = std::max(0, int(std::lround(line.width())));
    const QString shown = QFontMetrics(font).elidedText(d_ptr->secondaryText, Qt::ElideRight, available);
    painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

} // namespace velora::basicinput
