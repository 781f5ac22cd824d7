// Layout, spin buttons and painting of the number box.

#include "textfields/NumberBox.h"

#include "basicinput/RepeatButton.h"
#include "core/LayoutDirection_p.h"
#include "core/ScreenExtent_p.h"
#include "textfields/LineEdit_p.h"
#include "textfields/NumberBox_p.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velora::textfields {

using Mode = NumberBox::SpinButtonPlacementMode;

int NumberBoxPrivate::inputTop() const
{
    return detail::headeredInputTop(*q, header);
}

// The one rectangle for the input row: paintInputFrame draws the frame in it and mousePressEvent
// tests presses against it, so what looks like the field is also what reacts.
QRect NumberBoxPrivate::inputRect() const
{
    return detail::headeredInputRect(*q, header, q->width(), q->fontRole());
}

int NumberBoxPrivate::inputHeight() const
{
    return detail::inputRowHeight(*q, q->fontRole());
}

// Space above the input row plus the row itself. updateHeight fixes the widget to this and
// sizeHint reports the same number, so a layout and the widget agree.
int NumberBoxPrivate::totalPreferredHeight() const
{
    return inputTop() + inputHeight();
}

// Run this whenever the header, font role or font scale changes. The buttons are placed explicitly
// because an unchanged height brings no resize event, and their place also depends on the top
// offset.
void NumberBoxPrivate::updateHeight()
{
    q->setFixedHeight(totalPreferredHeight());
    updateHeaderTextMargins();
    updateChildGeometry();
}

// Both buttons side by side with the gap between them: with the default sizes 2 * 24 + 2 = 50.
int NumberBoxPrivate::inlineSpinnerWidth() const
{
    return 2 * inlineSpinButtonSize.width() + spinButtonSpacing;
}

// One button width is enough, since the pair is stacked.
int NumberBoxPrivate::compactExpandedSpinnerWidth() const
{
    return spinButtonSize.width();
}

bool NumberBoxPrivate::hasSpinnerButtonsVisible() const
{
    return placement != Mode::Hidden;
}

// Creates both buttons hidden and wires them up; updateSpinnerState decides later whether they
// show. The icons and the geometry need the two pointers, so those are stored first.
void NumberBoxPrivate::initializeSpinnerButtons()
{
    const auto make = [this](const char *name) {
        auto *button = new basicinput::RepeatButton(q);
        button->setObjectName(QLatin1String(name));
        button->setVeloraStyle(basicinput::Button::Standard);
        button->setVeloraLayout(basicinput::Button::IconOnly);
        button->setVeloraSize(basicinput::Button::Small);
        // Keeps keyboard focus in the text field while a button is being clicked.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(spinButtonSize);
        // Lets NumberBox::eventFilter see the button's hover and press, which the frame around the
        // field shows too.
        button->installEventFilter(q);
        button->hide();
        return button;
    };
    auto *up = make("NumberBoxSpinUpButton");
    auto *down = make("NumberBoxSpinDownButton");
    upButton = up;
    downButton = down;
    updateSpinButtonIcons();
    // The step is read at the time of the click, so a later change of smallChange needs no new
    // connection.
    QObject::connect(up, &QAbstractButton::clicked, q, [this] {
        q->setFocus(Qt::MouseFocusReason);
        q->stepBy(smallChange);
    });
    QObject::connect(down, &QAbstractButton::clicked, q, [this] {
        q->setFocus(Qt::MouseFocusReason);
        q->stepBy(-smallChange);
    });
    updateChildGeometry();
}

// Pushes the text below the header. Only the top is set here; the room at the sides comes from
// updateTextMarginsForChrome.
void NumberBoxPrivate::updateHeaderTextMargins()
{
    q->QLineEdit::setTextMargins(0, inputTop(), 0, 0);
}

// Keeps the text clear of the buttons. With the defaults the right margin is 8 when they are
// hidden, 4 + 50 + 2 + 8 = 64 for Inline and 4 + 24 + 2 + 8 = 38 for Compact. Whatever changes one
// of these terms has to call this again.
void NumberBoxPrivate::updateTextMarginsForChrome()
{
    int right = kContentMargin;
    if (placement == Mode::Inline)
        right = spinButtonRightMargin + inlineSpinnerWidth() + spinButtonTextGap + kContentMargin;
    else if (placement == Mode::Compact)
        right = spinButtonRightMargin + compactExpandedSpinnerWidth() + spinButtonTextGap + kContentMargin;
    q->setContentMargins(QMargins(kContentMargin, kContentMarginVertical, right, kContentMarginVertical));
}

// Places both buttons from the right edge of the widget, also while they are hidden. It reads
// width, header, font role, sizes and theme radius, so a change to any of these must end here.
void NumberBoxPrivate::updateChildGeometry()
{
    // Either button may be gone (the application took or deleted it); the other keeps its place.
    const auto place = [this](basicinput::RepeatButton *button, const QSize &size, const QPoint &position,
                           const std::optional<QMargins> &cornerRadii) {
        if (!button)
            return;
        // The radii must be reset for the inline pair, or it would keep the half-square corners
        // after a switch from the stacked layout.
        if (cornerRadii)
            button->setCornerRadii(*cornerRadii);
        else
            button->resetCornerRadii();
        button->setFixedSize(size);
        detail::placeFieldButton(q, button, QRect(position, size));
    };
    const int top = inputTop();
    const int inputRowHeight = inputHeight();
    if (placement == Mode::Inline) {
        const QSize size = inlineSpinButtonSize;
        // Centres the button in the row if more than one pixel is spare: a row of 32 and a button
        // of 20 give top + 6. Otherwise, also when the button is taller than the row, it starts at
        // the top of the row and not above it.
        const int y = inputRowHeight - size.height() > 1 ? top + (inputRowHeight - size.height()) / 2 : top;
        // With the defaults and a width of 200, x is 200 - 4 - 50 = 146. The down button starts
        // there and the up button at 146 + 24 + 2 = 172, ending at 196 with the margin of 4 left
        // over.
        const int x = q->width() - spinButtonRightMargin - inlineSpinnerWidth();
        place(downButton, size, QPoint(x, y), std::nullopt);
        place(upButton, size, QPoint(x + size.width() + spinButtonSpacing, y), std::nullopt);
    } else {
        // The stacked pair reads as one split control: outer corners rounded, the inner ones square,
        // and the two sharing one border row, where two outlines side by side would run into each
        // other in a theme that draws every outline in full ink.
        const QSize size = spinButtonSize;
        // A corner cannot be rounder than half the button: a height of 14 allows a radius of 7 at
        // most.
        const int radius = std::min(q->themeRadius().control, size.height() / 2);
        // Buttons one pixel high do not overlap, as both would land on the same row.
        const int overlap = size.height() > 1 ? 1 : 0;
        // The shared row is counted once. A row of 32 with buttons of 14 leaves 32 - 28 + 1 = 5,
        // so the up button starts at top + 2 and the down button at top + 2 + 14 - 1 = top + 15.
        const int free = inputRowHeight - 2 * size.height() + overlap;
        const int y = free > 1 ? top + free / 2 : top;
        const int x = q->width() - spinButtonRightMargin - size.width();
        place(upButton, size, QPoint(x, y), QMargins(radius, radius, 0, 0));
        place(downButton, size, QPoint(x, y + size.height() - overlap), QMargins(0, 0, radius, radius));
    }
    // The middle of the input row lies top / 2 below the middle of the whole widget: with a top of
    // 24 and a row of 32 that is 40 against 28.
    q->setClearButtonOffset(QPoint(kClearButtonOffsetX, top / 2));
}

// Brings visibility and enabled state in line with placement, value, limits, enabled and read-only
// state, so it has to follow a change to any of them. The clear button is offered only when the
// spin buttons leave the right end free.
void NumberBoxPrivate::updateSpinnerState()
{
    q->setClearButtonEnabled(placement == Mode::Hidden);
    const bool visible = hasSpinnerButtonsVisible();
    const bool interactive = visible && q->isEnabled() && !q->isReadOnly();
    bool atMaximum = false;
    bool atMinimum = false;
    // An empty box holds NaN and is at neither limit, so both buttons stay usable.
    if (!std::isnan(value)) {
        // The tolerance absorbs rounding: a value of 0.7999999999999999 under a maximum of 0.8
        // counts as reached. An infinite limit is left out of the subtraction.
        atMaximum = value >= maximum || (std::isfinite(maximum) && std::abs(value - maximum) <= 1e-12);
        atMinimum = value <= minimum || (std::isfinite(minimum) && std::abs(value - minimum) <= 1e-12);
    }
    if (basicinput::RepeatButton *up = upButton) {
        up->setVisible(visible);
        up->setEnabled(interactive && !atMaximum);
    }
    if (basicinput::RepeatButton *down = downButton) {
        down->setVisible(visible);
        down->setEnabled(interactive && !atMinimum);
    }
    updateChildGeometry();
}

void NumberBoxPrivate::updateSpinButtonIcons()
{
    if (basicinput::RepeatButton *up = upButton)
        up->setIconGlyph(
            Typography::Icons::ChevronUp, spinButtonIconSize, Typography::FontFamily::VeloraIcons);
    if (basicinput::RepeatButton *down = downButton)
        down->setIconGlyph(
            Typography::Icons::ChevronDown, spinButtonIconSize, Typography::FontFamily::VeloraIcons);
}

void NumberBoxPrivate::paintHeader(QPainter &painter)
{
    const auto &colors = q->themeColorsRef();
    // The font has to be set before fontMetrics() is read below, or the header would be elided to
    // the widths of another font.
    painter.setFont(q->themeFont(Typography::FontRole::Body).toQFont());
    painter.setPen(q->isEnabled() ? colors.textPrimary : colors.textDisabled);
    const QRect band(0, 0, q->width(), detail::headerLineHeight(*q));
    // Comes before drawText, which takes AlignLeft as the leading edge: a painter laid out right
    // to left puts the text at the right.
    velora::detail::followWidgetDirection(painter, *q);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(header, Qt::ElideRight, band.width()));
}

// Merges the state of the field with that of its buttons, so hovering or pressing a spin button
// lights up the whole frame.
void NumberBoxPrivate::paintInputFrame(QPainter &painter)
{
    detail::FrameState state;
    state.disabled = !q->isEnabled();
    state.readOnly = q->isReadOnly();
    state.focused = focused;
    state.pressed = inputPressed || spinButtonPressed;
    state.hovered = hovered || spinButtonHovered;
    const auto look
        = detail::frameLook(q->themeColorsRef(), q->effectiveThemeUsesDarkAppearance(), state, 2, 1);
    detail::paintFrame(painter, QRectF(inputRect()), look, q->themeRadius().control, false);
}

NumberBox::SpinButtonPlacementMode NumberBox::spinButtonPlacementMode() const
{
    return d_ptr->placement;
}

// The signal comes last, when buttons, margins and geometry already match the new mode, so a slot
// can read a consistent box.
void NumberBox::setSpinButtonPlacementMode(SpinButtonPlacementMode mode)
{
    if (d_ptr->placement == mode)
        return;
    d_ptr->placement = mode;
    d_ptr->updateSpinnerState();
    d_ptr->updateTextMarginsForChrome();
    d_ptr->updateChildGeometry();
    update();
    Q_EMIT spinButtonPlacementModeChanged(mode);
}

QSize NumberBox::spinButtonSize() const
{
    return d_ptr->spinButtonSize;
}

// Sets the size used outside Inline placement. The request is bounded before it is compared, so an
// oversized one that ends at the current size changes and emits nothing. A width or height below 1
// is ignored, not raised to 1.
void NumberBox::setSpinButtonSize(const QSize &requested)
{
    const QSize size = requested.boundedTo(velora::detail::kMaximumSize);
    if (size.width() < 1 || size.height() < 1 || d_ptr->spinButtonSize == size)
        return;
    d_ptr->spinButtonSize = size;
    d_ptr->updateTextMarginsForChrome();
    d_ptr->updateChildGeometry();
    update();
    Q_EMIT spinButtonSizeChanged(size);
}

QSize NumberBox::inlineSpinButtonSize() const
{
    return d_ptr->inlineSpinButtonSize;
}

// The width counts twice in the text margin: going from 24 to 30 moves the Inline right margin
// from 64 to 76 with the other defaults.
void NumberBox::setInlineSpinButtonSize(const QSize &requested)
{
    const QSize size = requested.boundedTo(velora::detail::kMaximumSize);
    if (size.width() < 1 || size.height() < 1 || d_ptr->inlineSpinButtonSize == size)
        return;
    d_ptr->inlineSpinButtonSize = size;
    d_ptr->updateTextMarginsForChrome();
    d_ptr->updateChildGeometry();
    update();
    Q_EMIT inlineSpinButtonSizeChanged(size);
}

int NumberBox::spinButtonRightMargin() const
{
    return d_ptr->spinButtonRightMargin;
}

// The margin shifts the buttons and the end of the text together, so both updates are needed.
void NumberBox::setSpinButtonRightMargin(int margin)
{
    margin = velora::detail::boundedExtent(margin);
    if (d_ptr->spinButtonRightMargin == margin)
        return;
    d_ptr->spinButtonRightMargin = margin;
    d_ptr->updateTextMarginsForChrome();
    d_ptr->updateChildGeometry();
    update();
    Q_EMIT spinButtonRightMarginChanged(margin);
}

int NumberBox::compactSpinButtonReservedWidth() const
{
    return d_ptr->compactSpinButtonReservedWidth;
}

void NumberBox::setCompactSpinButtonReservedWidth(int width)
{
    width = velora::detail::boundedExtent(width);
    if (d_ptr->compactSpinButtonReservedWidth == width)
        return;
    d_ptr->compactSpinButtonReservedWidth = width;
    d_ptr->updateTextMarginsForChrome();
    update();
    Q_EMIT compactSpinButtonReservedWidthChanged(width);
}

int NumberBox::spinButtonSpacing() const
{
    return d_ptr->spinButtonSpacing;
}

// Only the Inline layout uses the spacing; the stacked pair shares a border row instead.
void NumberBox::setSpinButtonSpacing(int spacing)
{
    spacing = velora::detail::boundedExtent(spacing);
    if (d_ptr->spinButtonSpacing == spacing)
        return;
    d_ptr->spinButtonSpacing = spacing;
    d_ptr->updateTextMarginsForChrome();
    d_ptr->updateChildGeometry();
    update();
    Q_EMIT spinButtonSpacingChanged(spacing);
}

int NumberBox::spinButtonTextGap() const
{
    return d_ptr->spinButtonTextGap;
}

// The gap lies between text and buttons and moves only the text, so the buttons are not placed
// again.
void NumberBox::setSpinButtonTextGap(int gap)
{
    gap = velora::detail::boundedExtent(gap);
    if (d_ptr->spinButtonTextGap == gap)
        return;
    d_ptr->spinButtonTextGap = gap;
    d_ptr->updateTextMarginsForChrome();
    update();
    Q_EMIT spinButtonTextGapChanged(gap);
}

int NumberBox::spinButtonIconSize() const
{
    return d_ptr->spinButtonIconSize;
}

// Too large a size is cut to the maximum, while zero or less is ignored. The glyph changes inside
// a button of unchanged size, so margins and geometry stay.
void NumberBox::setSpinButtonIconSize(int size)
{
    size = std::min(size, velora::detail::kMaximumExtent);
    if (size <= 0 || d_ptr->spinButtonIconSize == size)
        return;
    d_ptr->spinButtonIconSize = size;
    d_ptr->updateSpinButtonIcons();
    update();
    Q_EMIT spinButtonIconSizeChanged(size);
}

QSize NumberBox::sizeHint() const
{
    return QSize(std::max(QLineEdit::sizeHint().width(), NumberBoxPrivate::kMinimumWidth),
        d_ptr->totalPreferredHeight());
}

// Equal to the hint, so a layout that honours it does not squeeze the box below its preferred
// width.
QSize NumberBox::minimumSizeHint() const
{
    return sizeHint();
}

// Only watches the spin buttons: returning false lets them handle the event themselves. Events of
// other objects go to the base class.
bool NumberBox::eventFilter(QObject *watched, QEvent *event)
{
    if (!d_ptr || (watched != d_ptr->upButton && watched != d_ptr->downButton))
        return LineEdit::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        d_ptr->spinButtonPressed = true;
        update();
        break;
    case QEvent::MouseButtonRelease:
        d_ptr->spinButtonPressed = false;
        setFocus(Qt::MouseFocusReason);
        update();
        break;
    case QEvent::Enter:
        d_ptr->spinButtonHovered = true;
        update();
        break;
    case QEvent::Leave: {
        const auto underMouse
            = [](const QWidget *button) { return button && button->testAttribute(Qt::WA_UnderMouse); };
        // Asks both buttons instead of clearing the flag, so the frame stays hovered while the
        // pointer is on the other one.
        d_ptr->spinButtonHovered = underMouse(d_ptr->upButton) || underMouse(d_ptr->downButton);
        update();
        break;
    }
    default:
        break;
    }
    return false;
}

void NumberBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled() && !isReadOnly()) {
        // A press on the header does not make the frame look pressed.
        d_ptr->inputPressed = d_ptr->inputRect().contains(event->position().toPoint());
        update();
    }
    LineEdit::mousePressEvent(event);
}

// Checks neither the mouse button nor the position, so a release outside the row also ends the
// pressed look.
void NumberBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (d_ptr->inputPressed) {
        d_ptr->inputPressed = false;
        update();
    }
    LineEdit::mouseReleaseEvent(event);
}

void NumberBox::enterEvent(QEnterEvent *event)
{
    LineEdit::enterEvent(event);
    d_ptr->hovered = true;
    update();
}

void NumberBox::leaveEvent(QEvent *event)
{
    LineEdit::leaveEvent(event);
    d_ptr->hovered = false;
    update();
}

// The block ends the painter before the base class paints, since a widget can have only one active
// painter at a time. Header and frame come first so that the text lands on top.
void NumberBox::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!d_ptr->header.isEmpty())
            d_ptr->paintHeader(painter);
        d_ptr->paintInputFrame(painter);
    }
    LineEdit::paintEvent(event);
}

// The buttons hang on the right edge, so each new width moves them.
void NumberBox::resizeEvent(QResizeEvent *event)
{
    LineEdit::resizeEvent(event);
    d_ptr->updateChildGeometry();
}

void NumberBox::onThemeUpdated()
{
    LineEdit::onThemeUpdated();
    // Without the private part there are no buttons and no header to update.
    if (!d_ptr)
        return;
    for (basicinput::RepeatButton *button : { d_ptr->upButton.get(), d_ptr->downButton.get() }) {
        if (button)
            button->onThemeUpdated();
    }
    // A new font scale moves the input row and the header line.
    d_ptr->updateHeight();
    update();
}

} // namespace velora::textfields
