/*
 * Paints and styles a single-line text field from theme colours. A style sheet removes Qt's own
 * frame and background and reserves padding, a palette supplies the text colours, and paintEvent
 * draws a rounded frame before Qt draws the text over it. Focus and hover handlers keep two flags
 * that choose both the look of the frame and whether the clear button shows. The setters store a
 * value only when it changes, refresh the parts that depend on it, then emit their signal. Events
 * from Qt reapply the palette or move the button when a style, direction or size change would
 * leave them stale.
 */
#include "textfields/LineEdit.h"

#include "basicinput/Button.h"
#include "core/LayoutDirection_p.h"
#include "core/Painting.h"
#include "core/Painting_p.h"
#include "core/ScreenExtent_p.h"
#include "core/StateColors_p.h"
#include "menus_toolbars/TextEditingContextMenu_p.h"
#include "textfields/LineEditAccessibility_p.h"
#include "textfields/LineEdit_p.h"

#include <QtCore/QEvent>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>
#include <QtGui/QPixmap>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <cmath>

namespace velora::textfields {

namespace detail {

// The first matching state wins, in the order disabled, read-only, focused, pressed, hovered,
// rest. A field both focused and hovered therefore gets the focused look with focusedWidth.
// Disabled and read-only return an invalid bottom colour and width 0, which paintFrameDirectly
// takes as no bottom line.
FrameLook frameLook(const VeloraElement::Colors &colors, bool darkAppearance, const FrameState &state,
    int focusedWidth, int unfocusedWidth)
{
    if (state.disabled)
        return { colors.controlDisabled, velora::detail::disabledStroke(colors, colors.strokeDivider), QColor(), 0 };
    if (state.readOnly)
        return { colors.controlAltSecondary, colors.strokeDefault, QColor(), 0 };
    if (state.focused) {
        return { darkAppearance ? colors.bgSolid : colors.controlDefault, colors.strokeSecondary,
            colors.accentDefault, focusedWidth };
    }
    if (state.pressed)
        return { colors.controlTertiary, colors.strokeSecondary, colors.strokeSecondary, unfocusedWidth };
    if (state.hovered)
        return { colors.controlSecondary, colors.strokeSecondary, colors.strokeSecondary, unfocusedWidth };
    return { colors.controlDefault, colors.strokeDefault, colors.strokeDivider, unfocusedWidth };
}

namespace {

// Draws fill, outline and bottom line, in that order, so the bottom line covers the lower edge of
// the outline. Widths and edges are rounded to device pixels only when asked for, when the painter
// is pixel aligned, and when both axes scale alike, because one scale then serves both.
void paintFrameDirectly(QPainter &painter, const QRectF &rect, const FrameLook &look, qreal radius, bool snap)
{
    const painting::DpiPaintMetrics metrics(painter.deviceTransform());
    const bool snapped
        = snap && metrics.pixelAligned && qFuzzyCompare(1 + metrics.scaleX, 1 + metrics.scaleY);
    const qreal scale = snapped ? metrics.scaleX : 1.0;
    // Rounds a logical width to whole device pixels, at least one, and returns it in logical
    // units. At scale 1.5 a width of 1 becomes round(1.5) = 2 device pixels, or 1.33 logical; at
    // 1.25 it becomes 1 device pixel, or 0.8 logical.
    const auto deviceStroke
        = [scale](qreal width) { return std::max<qreal>(1, std::round(width * scale)) / scale; };

    const QRectF outer = snapped ? metrics.alignedOuterRect(rect) : rect;
    const qreal outlineWidth = snapped ? deviceStroke(1) : 1.0;
    // A pen is centred on its path, so the path moves in by half the stroke. A 1 pixel outline
    // then covers 0 to 1 inside the edge instead of spilling half a pixel outside the field.
    const qreal inset = outlineWidth / 2;
    const QRectF outlineRect = outer.adjusted(inset, inset, -inset, -inset);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath path;
    path.addRoundedRect(outlineRect, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.fill);
    painter.drawPath(path);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look.outline, outlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPath(path);

    // A width below one pixel gives no line at all rather than a hairline.
    if (look.bottom.isValid() && look.bottomWidth >= 1) {
        const qreal width = snapped ? deviceStroke(look.bottomWidth) : look.bottomWidth;
        // Raised by half the width so the line ends exactly at the bottom edge: with the bottom at
        // 32 and a width of 2, y is 31 and the line covers 30 to 32. It starts and stops one
        // radius in from the sides to stay clear of the rounded corners.
        const qreal y = outer.bottom() - width / 2;
        painter.setPen(QPen(look.bottom, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(outlineRect.left() + radius, y), QPointF(outlineRect.right() - radius, y));
    }
    painter.restore();
}

// Holds every input that changes the painted pixels. A new input to paintFrameDirectly must be
// added here too, or fields that differ in it would share one pixmap.
QString frameCacheKey(const QSize &deviceSize, double scale, const FrameLook &look, qreal radius, bool snap,
    QPainter::RenderHints hints)
{
    // An invalid colour paints differently from every valid one, so it must not share a key with any.
    const auto rgba = [](const QColor &color) { return color.isValid() ? quint64(color.rgba64()) : 0; };
    // One bit per valid colour. A disabled look has fill and outline but no bottom colour, giving
    // 1 + 2 = 3; a look with all three valid gives 7.
    const int valid
        = int(look.fill.isValid()) | int(look.outline.isValid()) << 1 | int(look.bottom.isValid()) << 2;
    return QString::asprintf("velora.textfield.frame:%dx%d@%.9g:%d:%llx:%llx:%llx:%d:%.9g:%d:%d",
        deviceSize.width(), deviceSize.height(), scale, valid, qulonglong(rgba(look.fill)),
        qulonglong(rgba(look.outline)), qulonglong(rgba(look.bottom)), look.bottomWidth, double(radius),
        int(snap), int(hints));
}

} // namespace

/*
    The antialiased fill and strokes of a rounded frame cost far more than a field's text, and they go
    through the raster engine's blending for every field of a form on every repaint. The frame depends
    only on its size, scale, look and radius: painted once into a shared pixmap, a copy reproduces it
    where it lands on whole device pixels of a raster device at full opacity. Anything else is painted
    directly.
*/
void paintFrame(QPainter &painter, const QRectF &rect, const FrameLook &look, qreal radius, bool snap)
{
    // An empty rectangle leaves before a pixmap of no size could be requested.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // Zero or less means a copy would not match direct painting here, so the frame is drawn
    // without the cache.
    const double scale = painting::detail::wholePixelCopyScale(painter, rect, true);
    if (scale <= 0.0) {
        paintFrameDirectly(painter, rect, look, radius, snap);
        return;
    }
    // The pixmap is sized in device pixels: a field of 200 by 32 at scale 1.5 needs 300 by 48.
    const QSize deviceSize(int(std::lround(rect.width() * scale)), int(std::lround(rect.height() * scale)));
    const QPixmap pixmap = painting::detail::sharedPaintedPixmap(
        frameCacheKey(deviceSize, scale, look, radius, snap, painter.renderHints()), deviceSize, scale,
        painter.renderHints(), [&](QPainter &cachePainter) {
            // Painted at the origin and not at rect's position, because the pixmap is shared by
            // fields in different places. drawPixmap adds the position afterwards.
            paintFrameDirectly(cachePainter, QRectF(QPointF(0, 0), rect.size()), look, radius, snap);
        });
    painter.drawPixmap(rect.topLeft(), pixmap);
}

// Blends a translucent colour over the background and returns the opaque result. Black at alpha
// 0.5 over white gives 1 * 0.5 + 0 * 0.5 = 0.5 in each channel, a mid grey. The background's own
// alpha is ignored.
QColor opaqueTextColor(const QColor &color, const QColor &background)
{
    const qreal a = color.alphaF();
    const auto mix = [a](qreal back, qreal front) { return back * (1 - a) + front * a; };
    return QColor::fromRgbF(mix(background.redF(), color.redF()), mix(background.greenF(), color.greenF()),
        mix(background.blueF(), color.blueF()), 1.0);
}

// Callers give the rectangle as it would be in a left-to-right field, and the field's layout
// direction is applied here, so they need no case for right-to-left. A null button is skipped.
void placeFieldButton(const QWidget *field, QWidget *button, const QRect &leftToRight)
{
    if (button)
        button->setGeometry(velora::detail::visualRect(field->layoutDirection(), field->rect(), leftToRight));
}

} // namespace detail


LineEditPrivate::LineEditPrivate(LineEdit *owner)
    : q(owner)
{ }

// Rebuilds the style sheet, palette and font together. It has to run after any change to the
// margins, the font role, the theme or the clear button's size, offset or enabled state, since all
// of them feed into it.
void LineEditPrivate::applyThemeStyle()
{
    const auto &colors = q->themeColorsRef();
    // Space for the button is kept while it is enabled, even when hidden, so the text does not
    // shift as the button comes and goes. With the defaults this is 8 + 4 + 24 = 36 pixels, and 8
    // with the button disabled.
    const int rightPadding
        = contentMargins.right() + (clearButtonEnabled ? clearButtonOffset.x() + clearButtonSize : 0);
    q->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; selection-background-color: %5; "
                       "selection-color: %6; padding-left: %1px; padding-right: %2px; "
                       "padding-top: %3px; padding-bottom: %4px; border: none; }")
            .arg(contentMargins.left())
            .arg(rightPadding)
            .arg(contentMargins.top())
            .arg(contentMargins.bottom())
            .arg(colors.accentDefault.name(QColor::HexArgb), colors.textOnAccent.name(QColor::HexArgb)));
    // Follows the sheet because setting a sheet repolishes the edit, which can bring back earlier
    // palette colours.
    applyThemePalette();
    q->QWidget::setFont(q->themeFont(fontRole).toQFont());
}

// Uses only the palette, never the style sheet, so that event() and changeEvent() can call it
// while a polish or style change is being handled.
void LineEditPrivate::applyThemePalette()
{
    const auto &colors = q->themeColorsRef();
    const QColor background = colors.bgLayerAlt;
    QPalette palette = q->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    // Text and placeholder colours may be translucent in the theme; they are flattened against the
    // layer colour so that the palette holds opaque ones.
    palette.setColor(QPalette::Text, detail::opaqueTextColor(colors.textPrimary, background));
    palette.setColor(QPalette::PlaceholderText,
        detail::opaqueTextColor(velora::detail::placeholderText(colors, colors.textTertiary), background));
    palette.setColor(QPalette::Highlight, colors.accentDefault);
    palette.setColor(QPalette::HighlightedText, colors.textOnAccent);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, colors.accentDefault);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, colors.textOnAccent);
    // setColor without a group writes all groups, so the disabled colours must be set after the
    // general ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, colors.textDisabled);
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText,
        detail::opaqueTextColor(colors.textDisabled, background));
    // Polish and style changes come here often with the same colours. Leaving an equal palette
    // alone keeps those calls from causing further palette changes.
    if (palette != q->palette())
        q->setPalette(palette);
}

// Must be called after any change to the text, read-only state, focus, hover or enabled flag. The
// button shows only when all conditions hold, so an empty or read-only edit hides it even while
// focused.
void LineEditPrivate::updateClearButtonVisibility()
{
    if (basicinput::Button *button = clearButton)
        button->setVisible(
            clearButtonEnabled && !q->text().isEmpty() && !q->isReadOnly() && (focused || hovered));
}

void LineEditPrivate::placeClearButton()
{
    basicinput::Button *button = clearButton;
    if (!button)
        return;
    // The stored size may be negative; the button itself cannot be.
    const int side = std::max(0, clearButtonSize);
    // The fixed size comes first because setGeometry is held to the widget's minimum and maximum
    // size; the old limits would otherwise override a new side.
    button->setFixedSize(side, side);
    // Measured from the right edge and centred vertically. In a 200 by 32 field with side 24 and
    // offset (4, 0), x is 200 - 24 - 4 = 172 and y is (32 - 24) / 2 = 4.
    detail::placeFieldButton(q, button,
        QRect(q->width() - side - clearButtonOffset.x(), (q->height() - side) / 2 + clearButtonOffset.y(),
            side, side));
}

LineEdit::LineEdit(QWidget *parent)
    : QLineEdit(parent)
    , d_ptr(std::make_unique<LineEditPrivate>(this))
{
    // Installed before the edit is in use, so that the first query for its accessible interface
    // already finds the factory.
    detail::ensureLineEditAccessibilityFactory();
    setFrame(false);
    setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);

    auto *clearButton = new basicinput::Button(this);
    d_ptr->clearButton = clearButton;
    clearButton->setObjectName(QStringLiteral("veloraLineEditClearButton"));
    clearButton->setAccessibleName(tr("Clear text"));
    clearButton->setVeloraStyle(basicinput::Button::Subtle);
    clearButton->setVeloraSize(basicinput::Button::Small);
    // A click then leaves the keyboard focus in the edit, and Tab does not stop at the button.
    clearButton->setFocusPolicy(Qt::NoFocus);
    clearButton->setIconGlyph(Typography::Icons::Dismiss, 16, Typography::FontFamily::VeloraIcons);
    clearButton->setFixedSize(d_ptr->clearButtonSize, d_ptr->clearButtonSize);
    clearButton->hide();
    // Clearing emits textChanged, which hides the button again. Focus is set explicitly because
    // the button also shows on an edit that is only hovered.
    connect(clearButton, &QAbstractButton::clicked, this, [this] {
        clear();
        setFocus(Qt::OtherFocusReason);
    });
    // textChanged also fires for text set by the program, so the button follows setText() as well
    // as typing.
    connect(this, &QLineEdit::textChanged, this, [this] { d_ptr->updateClearButtonVisibility(); });

    d_ptr->applyThemeStyle();
    d_ptr->placeClearButton();
}

// Defined here because the unique_ptr needs the complete LineEditPrivate to delete it, and the
// header only declares that class.
LineEdit::~LineEdit() = default;

QMargins LineEdit::contentMargins() const
{
    return d_ptr->contentMargins;
}

void LineEdit::setContentMargins(const QMargins &requested)
{
    // Bounded before the comparison, so a request that is cut back to the current value changes
    // nothing and emits nothing. The other numeric setters follow the same order.
    const QMargins margins = velora::detail::boundedSignedExtent(requested);
    if (d_ptr->contentMargins == margins)
        return;
    d_ptr->contentMargins = margins;
    d_ptr->applyThemeStyle();
    Q_EMIT contentMarginsChanged();
}

Typography::FontRole LineEdit::fontRole() const
{
    return d_ptr->fontRole;
}

void LineEdit::setFontRole(Typography::FontRole role)
{
    if (d_ptr->fontRole == role)
        return;
    d_ptr->fontRole = role;
    d_ptr->applyThemeStyle();
    Q_EMIT fontRoleChanged();
}

// Also true while only Qt's own button is on, which is the case between a call to QLineEdit's
// setter and the queued replacement in event().
bool LineEdit::isClearButtonEnabled() const
{
    return d_ptr->clearButtonEnabled || QLineEdit::isClearButtonEnabled();
}

void LineEdit::setClearButtonEnabled(bool enabled)
{
    // Qt's own clear button, switched on through QLineEdit's setter, goes whichever way this one goes.
    if (!enabled && QLineEdit::isClearButtonEnabled())
        QLineEdit::setClearButtonEnabled(false);
    if (d_ptr->clearButtonEnabled == enabled)
        return;
    d_ptr->clearButtonEnabled = enabled;
    d_ptr->updateClearButtonVisibility();
    // The right padding includes the button only while it is enabled, so the text area has to be
    // recomputed.
    d_ptr->applyThemeStyle();
    Q_EMIT clearButtonEnabledChanged();
}

int LineEdit::clearButtonSize() const
{
    return d_ptr->clearButtonSize;
}

// The size affects both the button's geometry and the text's right padding, so both are refreshed
// before the signal goes out.
void LineEdit::setClearButtonSize(int size)
{
    size = velora::detail::boundedSignedExtent(size);
    if (d_ptr->clearButtonSize == size)
        return;
    d_ptr->clearButtonSize = size;
    d_ptr->placeClearButton();
    d_ptr->applyThemeStyle();
    d_ptr->updateClearButtonVisibility();
    Q_EMIT clearButtonSizeChanged();
}

QPoint LineEdit::clearButtonOffset() const
{
    return d_ptr->clearButtonOffset;
}

void LineEdit::setClearButtonOffset(const QPoint &requested)
{
    const QPoint offset = velora::detail::boundedSignedExtent(requested);
    if (d_ptr->clearButtonOffset == offset)
        return;
    d_ptr->clearButtonOffset = offset;
    d_ptr->placeClearButton();
    // Only x enters the right padding; y just moves the button up or down.
    d_ptr->applyThemeStyle();
    Q_EMIT clearButtonOffsetChanged();
}

int LineEdit::focusedBorderWidth() const
{
    return d_ptr->focusedBorderWidth;
}

// The width affects painting alone, so a repaint is enough and the text does not move. Below 1 the
// bottom line is not drawn.
void LineEdit::setFocusedBorderWidth(int width)
{
    width = velora::detail::boundedSignedExtent(width);
    if (d_ptr->focusedBorderWidth == width)
        return;
    d_ptr->focusedBorderWidth = width;
    update();
    Q_EMIT focusedBorderWidthChanged();
}

int LineEdit::unfocusedBorderWidth() const
{
    return d_ptr->unfocusedBorderWidth;
}

// Applies to the resting, hovered and pressed looks; disabled and read-only frames have no bottom
// line whatever the value.
void LineEdit::setUnfocusedBorderWidth(int width)
{
    width = velora::detail::boundedSignedExtent(width);
    if (d_ptr->unfocusedBorderWidth == width)
        return;
    d_ptr->unfocusedBorderWidth = width;
    update();
    Q_EMIT unfocusedBorderWidthChanged();
}

bool LineEdit::isFrameVisible() const
{
    return d_ptr->frameVisible;
}

void LineEdit::setFrameVisible(bool visible)
{
    if (d_ptr->frameVisible == visible)
        return;
    d_ptr->frameVisible = visible;
    update();
    Q_EMIT frameVisibleChanged();
}

QSize LineEdit::sizeHint() const
{
    const QSize own = QLineEdit::sizeHint();
    return QSize(own.width(), std::max(own.height(), detail::inputRowHeight(*this, d_ptr->fontRole)));
}

void LineEdit::focusInEvent(QFocusEvent *event)
{
    // Stored before the visibility update, which reads it. The same order holds in the other focus
    // and hover handlers.
    d_ptr->focused = true;
    update();
    d_ptr->updateClearButtonVisibility();
    QLineEdit::focusInEvent(event);
}

void LineEdit::focusOutEvent(QFocusEvent *event)
{
    d_ptr->focused = false;
    update();
    d_ptr->updateClearButtonVisibility();
    QLineEdit::focusOutEvent(event);
}

void LineEdit::enterEvent(QEnterEvent *event)
{
    d_ptr->hovered = true;
    update();
    d_ptr->updateClearButtonVisibility();
    QWidget::enterEvent(event);
}

// Qt sends no leave event when the pointer moves from a widget onto its own child, so hovered
// stays true over the clear button and the button does not vanish under the pointer.
void LineEdit::leaveEvent(QEvent *event)
{
    d_ptr->hovered = false;
    update();
    d_ptr->updateClearButtonVisibility();
    QWidget::leaveEvent(event);
}

void LineEdit::paintEvent(QPaintEvent *event)
{
    if (d_ptr->frameVisible) {
        // Lives only in this block: the painter must end before QLineEdit::paintEvent opens its
        // own on the same widget. The frame goes first so that text, caret and selection lie on
        // top.
        QPainter painter(this);
        detail::FrameState state;
        state.disabled = !isEnabled();
        state.readOnly = isReadOnly();
        state.focused = d_ptr->focused;
        state.hovered = d_ptr->hovered;
        const auto look = detail::frameLook(themeColorsRef(), effectiveThemeUsesDarkAppearance(), state,
            d_ptr->focusedBorderWidth, d_ptr->unfocusedBorderWidth);
        detail::paintFrame(painter, QRectF(rect()), look, themeRadius().control, true);
    }
    QLineEdit::paintEvent(event);
}

void LineEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_ptr->placeClearButton();
}

void LineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!event)
        return;
    const bool shown = menus_toolbars::detail::showTextEditingContextMenu(
        this, createStandardContextMenu(), event->globalPos(), QStringLiteral("VeloraLineEdit.ContextMenu"));
    // When no menu was shown the event stays unaccepted, and Qt can offer it to the parent widget.
    event->setAccepted(shown);
}

bool LineEdit::event(QEvent *event)
{
    // Read first: the event may be the one that deletes the edit.
    const bool polish = event->type() == QEvent::Polish;
    // QLineEdit::setClearButtonEnabled() is not virtual: the clear action it makes (a child, announced
    // half built) stands for this edit's own clear button, which replaces it once Qt's setter returned.
    if (event->type() == QEvent::ChildAdded && d_ptr && !d_ptr->qtClearButtonCheckPending) {
        // Several children added before control returns to the event loop lead to one check only.
        // The call is queued because Qt's setter is still running now, and it is dropped if the
        // edit is destroyed first.
        d_ptr->qtClearButtonCheckPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                d_ptr->qtClearButtonCheckPending = false;
                if (!QLineEdit::isClearButtonEnabled())
                    return;
                // Needed here because setClearButtonEnabled(true) leaves Qt's button alone, and
                // both would show.
                QLineEdit::setClearButtonEnabled(false);
                setClearButtonEnabled(true);
            },
            Qt::QueuedConnection);
    }
    const bool handled = QLineEdit::event(event);
    // Polishing under a style sheet puts back the palette the edit had when it was polished before:
    // one made elsewhere, or before a theme switch, would show its old text colours.
    if (polish && d_ptr)
        d_ptr->applyThemePalette();
    return handled;
}

void LineEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (!d_ptr)
        return;
    // Only the palette is reapplied: applyThemeStyle() would set the sheet again and so raise
    // another StyleChange from within this one.
    if (event->type() == QEvent::StyleChange)
        d_ptr->applyThemePalette();
    // A button shown before the edit turned read-only would otherwise stay until the next focus change.
    if (event->type() == QEvent::ReadOnlyChange)
        d_ptr->updateClearButtonVisibility();
    // Every field places its buttons when its size changes; a new direction moves them as far.
    if (event->type() == QEvent::LayoutDirectionChange) {
        // Sent through the virtual resizeEvent so that a subclass which places its own buttons
        // there moves them too. Old and new size are equal, as only the direction changed.
        QResizeEvent unchanged(size(), size());
        resizeEvent(&unchanged);
    }
}

// Frame colours need no refresh here, since paintEvent reads them from the theme each time.
void LineEdit::onThemeUpdated()
{
    if (!d_ptr)
        return;
    d_ptr->applyThemeStyle();
}

} // namespace velora::textfields
