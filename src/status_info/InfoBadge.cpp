/*
 * Shows a small badge as a dot, a glyph in a circle or a number in a pill, and keeps layout,
 * colours and accessibility in step with its properties. A setter bounds or rejects its argument
 * where the property has a range, returns early if nothing changes, stores the result in the
 * private object, then asks for layout, recolouring or only a repaint before it emits. Size hints
 * and painting both go through effectiveBadgeSize, so they agree. Colours are resolved in advance,
 * and painting only picks the enabled or the disabled pair.
 */
#include "status_info/InfoBadge.h"

#include "core/IconCatalog.h"
#include "core/ScreenExtent_p.h"
#include "core/StateColors_p.h"
#include "core/TextGrowth_p.h"
#include "status_info/InfoBadgeAccessibility_p.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace velora::status_info {

class InfoBadgePrivate
{
public:
    explicit InfoBadgePrivate(InfoBadge *owner)
        : q(owner)
    { }

    // For properties that can change effectiveBadgeSize. The explicit repaint is needed too,
    // because new content may leave the size as it was.
    void invalidateLayoutAndPaint()
    {
        q->updateGeometry();
        q->update();
    }

    void recolour()
    {
        updateThemeColors();
        q->update();
    }

    // Has to run after a change of theme, status or custom colour, since painting reads these four
    // results and not their sources. Custom colours do not touch the disabled pair.
    void updateThemeColors()
    {
        const VeloraElement::Colors &colors = q->themeColorsRef();
        background = customBackground.isValid() ? customBackground : q->statusBackgroundColor();
        foreground = customText.isValid() ? customText : colors.textOnAccent;
        disabledBackground = colors.accentDisabled;
        disabledForeground = velora::detail::inkOnDisabledAccent(colors);
    }

    void drawCenteredTextPath(QPainter &painter, const QRectF &rect, const QFont &font, const QString &text,
        const QColor &color) const
    {
        if (text.isEmpty() || rect.isEmpty())
            return;
        QPainterPath path;
        path.addText(QPointF(), font, text);
        // The outline starts at the baseline origin, so its own bounds are what gets centred. Ink
        // from (1, -7) to (6, 0) has its centre at (3.5, -3.5); in a 16 px badge centred on (8, 8)
        // it moves by (4.5, 11.5) and spans 5.5 to 10.5 across and 4.5 to 11.5 down.
        const QRectF ink = path.boundingRect();
        // Text made of spaces has no outline and nothing to centre.
        if (ink.isEmpty())
            return;
        // The caller has set a pen in the text colour, which would stroke the outline and thicken
        // the characters; only the fill is wanted.
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color.isValid() ? color : q->effectiveForegroundColor());
        painter.translate(rect.center() - ink.center() + QPointF(contentOffset));
        painter.drawPath(path);
        painter.restore();
    }

    InfoBadge *const q;
    // The only negative ever stored, because setValue raises lower ones to it.
    int value = -1;
    QString iconGlyph;
    InfoBadge::InfoBadgeDisplayMode displayMode = InfoBadge::Auto;
    InfoBadge::InfoBadgeStatus status = InfoBadge::Attention;
    double opacity = 1.0;
    QColor customBackground;
    QColor customText;
    Typography::FontRole valueFontRole = Typography::FontRole::Caption;
    int beaconDiameter = 4;
    int badgeHeight = 16;
    int valuePadding = 8;
    int iconGlyphSize = 10;
    QString iconFontFamily = Typography::FontFamily::VeloraIcons;
    // Stored without regard to the badge size; paintEvent limits it to what the painted badge can
    // take.
    int backgroundInset = 0;
    QPoint contentOffset;

    // Results of updateThemeColors, filled first by the constructor.
    QColor background;
    QColor foreground;
    QColor disabledBackground;
    QColor disabledForeground;
};

InfoBadge::InfoBadge(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<InfoBadgePrivate>(this))
{
    detail::ensureInfoBadgeAccessibilityFactory();
    // Pixels outside the circle or pill are never painted, so what lies under the badge has to
    // show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    d_ptr->updateThemeColors();
}

// Defined here because the header only declares InfoBadgePrivate, and unique_ptr needs the
// complete type to delete it.
InfoBadge::~InfoBadge() = default;

int InfoBadge::value() const
{
    return d_ptr->value;
}

void InfoBadge::setValue(int value)
{
    // Bounding before the comparison makes all negatives equal: going from -1 to -5 changes
    // nothing and emits nothing.
    value = std::max(value, -1);
    if (d_ptr->value == value)
        return;
    d_ptr->value = value;
    d_ptr->invalidateLayoutAndPaint();
    // A slot connected to the signal may delete the badge; the guard is then null and the
    // notification, which would use a dead object, is skipped.
    const QPointer<InfoBadge> guard(this);
    Q_EMIT valueChanged(value);
    if (guard)
        detail::notifyInfoBadgeValueChanged(this);
}

QString InfoBadge::iconGlyph() const
{
    return d_ptr->iconGlyph;
}

void InfoBadge::setIconGlyph(const QString &glyph)
{
    if (d_ptr->iconGlyph == glyph)
        return;
    d_ptr->iconGlyph = glyph;
    // A glyph can change the size as well: in Auto mode without a number, the first glyph turns a
    // 4 px dot into a 16 px circle at the default sizes.
    d_ptr->invalidateLayoutAndPaint();
    Q_EMIT iconGlyphChanged(glyph);
}

InfoBadge::InfoBadgeDisplayMode InfoBadge::displayMode() const
{
    return d_ptr->displayMode;
}

void InfoBadge::setDisplayMode(InfoBadgeDisplayMode mode)
{
    if (d_ptr->displayMode == mode)
        return;
    // Stored unchecked. A value that names no member gets the Icon size and is painted as a filled
    // circle without content.
    d_ptr->displayMode = mode;
    d_ptr->invalidateLayoutAndPaint();
    const QPointer<InfoBadge> guard(this);
    Q_EMIT displayModeChanged(mode);
    // The number can appear or vanish for assistive technology although the value itself stays the
    // same.
    if (guard)
        detail::notifyInfoBadgeValueChanged(this);
}

InfoBadge::InfoBadgeStatus InfoBadge::status() const
{
    return d_ptr->status;
}

void InfoBadge::setStatus(InfoBadgeStatus status)
{
    if (d_ptr->status == status)
        return;
    d_ptr->status = status;
    d_ptr->recolour();
    Q_EMIT statusChanged(status);
}

double InfoBadge::badgeOpacity() const
{
    return d_ptr->opacity;
}

void InfoBadge::setBadgeOpacity(double opacity)
{
    // NaN would pass through the clamp and fail the comparison below, and so would end up stored.
    if (std::isnan(opacity))
        return;
    opacity = std::clamp(opacity, 0.0, 1.0);
    // Smaller differences count as no change. The comparison is with the stored opacity, so tiny
    // steps take effect once they add up.
    if (std::abs(opacity - d_ptr->opacity) < 0.001)
        return;
    d_ptr->opacity = opacity;
    update();
    Q_EMIT badgeOpacityChanged(opacity);
}

QColor InfoBadge::customBackgroundColor() const
{
    return d_ptr->customBackground;
}

void InfoBadge::setCustomBackgroundColor(const QColor &color)
{
    if (d_ptr->customBackground == color)
        return;
    d_ptr->customBackground = color;
    d_ptr->recolour();
    Q_EMIT customBackgroundColorChanged(color);
}

QColor InfoBadge::customTextColor() const
{
    return d_ptr->customText;
}

void InfoBadge::setCustomTextColor(const QColor &color)
{
    if (d_ptr->customText == color)
        return;
    d_ptr->customText = color;
    d_ptr->recolour();
    Q_EMIT customTextColorChanged(color);
}

Typography::FontRole InfoBadge::valueFontRole() const
{
    return d_ptr->valueFontRole;
}

void InfoBadge::setValueFontRole(Typography::FontRole role)
{
    if (d_ptr->valueFontRole == role)
        return;
    d_ptr->valueFontRole = role;
    d_ptr->invalidateLayoutAndPaint();
    Q_EMIT valueFontRoleChanged(role);
}

int InfoBadge::beaconDiameter() const
{
    return d_ptr->beaconDiameter;
}

void InfoBadge::setBeaconDiameter(int diameter)
{
    // Bounded before the comparison, so setting 20,000 twice stores 16,384 and emits once. Zero
    // and negatives leave the previous diameter in place.
    diameter = std::min(diameter, velora::detail::kMaximumExtent);
    if (diameter <= 0 || d_ptr->beaconDiameter == diameter)
        return;
    d_ptr->beaconDiameter = diameter;
    d_ptr->invalidateLayoutAndPaint();
    Q_EMIT beaconDiameterChanged(diameter);
}

int InfoBadge::badgeHeight() const
{
    return d_ptr->badgeHeight;
}

void InfoBadge::setBadgeHeight(int height)
{
    height = std::min(height, velora::detail::kMaximumExtent);
    if (height <= 0 || d_ptr->badgeHeight == height)
        return;
    d_ptr->badgeHeight = height;
    d_ptr->invalidateLayoutAndPaint();
    Q_EMIT badgeHeightChanged(height);
}

int InfoBadge::valueHorizontalPadding() const
{
    return d_ptr->valuePadding;
}

void InfoBadge::setValueHorizontalPadding(int padding)
{
    // Zero is a valid padding, so out-of-range values are brought into the range here rather than
    // ignored.
    padding = velora::detail::boundedExtent(padding);
    if (d_ptr->valuePadding == padding)
        return;
    d_ptr->valuePadding = padding;
    d_ptr->invalidateLayoutAndPaint();
    Q_EMIT valueHorizontalPaddingChanged(padding);
}

int InfoBadge::iconGlyphSize() const
{
    return d_ptr->iconGlyphSize;
}

void InfoBadge::setIconGlyphSize(int size)
{
    size = std::min(size, velora::detail::kMaximumExtent);
    if (size <= 0 || d_ptr->iconGlyphSize == size)
        return;
    d_ptr->iconGlyphSize = size;
    // A repaint is enough, because the glyph size does not enter effectiveBadgeSize; a larger
    // glyph does not enlarge the badge.
    update();
    Q_EMIT iconGlyphSizeChanged(size);
}

QString InfoBadge::iconFontFamily() const
{
    return d_ptr->iconFontFamily;
}

void InfoBadge::setIconFontFamily(const QString &family)
{
    if (family.isEmpty() || d_ptr->iconFontFamily == family)
        return;
    d_ptr->iconFontFamily = family;
    update();
    Q_EMIT iconFontFamilyChanged(family);
}

int InfoBadge::badgeBackgroundInset() const
{
    return d_ptr->backgroundInset;
}

void InfoBadge::setBadgeBackgroundInset(int inset)
{
    inset = velora::detail::boundedExtent(inset);
    if (d_ptr->backgroundInset == inset)
        return;
    d_ptr->backgroundInset = inset;
    update();
    Q_EMIT badgeBackgroundInsetChanged(inset);
}

QPoint InfoBadge::contentOffset() const
{
    return d_ptr->contentOffset;
}

void InfoBadge::setContentOffset(const QPoint &offset)
{
    if (d_ptr->contentOffset == offset)
        return;
    d_ptr->contentOffset = offset;
    update();
    Q_EMIT contentOffsetChanged(offset);
}

InfoBadge::InfoBadgeDisplayMode InfoBadge::effectiveDisplayMode() const
{
    // An explicit mode wins even without content: Value without a number gives an empty circle.
    if (d_ptr->displayMode != Auto)
        return d_ptr->displayMode;
    // Zero counts as a number, so a badge set to 0 shows 0 and not its glyph or a dot.
    if (d_ptr->value >= 0)
        return Value;
    if (!d_ptr->iconGlyph.isEmpty())
        return Icon;
    return Dot;
}

QSize InfoBadge::effectiveBadgeSize() const
{
    switch (effectiveDisplayMode()) {
    case Dot:
        return { d_ptr->beaconDiameter, d_ptr->beaconDiameter };
    case Value: {
        // The pill grows with its number at larger font scales.
        const int height = velora::detail::grownHeight(d_ptr->badgeHeight, *this, d_ptr->valueFontRole);
        const QString text = valueText();
        if (text.isEmpty())
            return { height, height };
        // Rounded up so that a fraction of a pixel is not lost. With height 16 and padding 8, an
        // advance of 6.3 gives 7 + 8 = 15, raised to 16 for a circle, while 18.2 gives 19 + 8 = 27
        // for a pill.
        const int advance = int(std::ceil(QFontMetricsF(valueFont()).horizontalAdvance(text)));
        return { std::max(height, advance + d_ptr->valuePadding), height };
    }
    case Icon:
    // Reached by stored modes that name no member, but not by Auto, which effectiveDisplayMode has
    // already resolved.
    default:
        return { d_ptr->badgeHeight, d_ptr->badgeHeight };
    }
}

QColor InfoBadge::effectiveBackgroundColor() const
{
    // Qt also sets this attribute when an ancestor is disabled, so the badge dims with its parent.
    return testAttribute(Qt::WA_Disabled) ? d_ptr->disabledBackground : d_ptr->background;
}

QColor InfoBadge::effectiveForegroundColor() const
{
    return testAttribute(Qt::WA_Disabled) ? d_ptr->disabledForeground : d_ptr->foreground;
}

QString InfoBadge::valueText() const
{
    return d_ptr->value < 0 ? QString() : QString::number(d_ptr->value);
}

QFont InfoBadge::valueFont() const
{
    const FontStyle style = themeFont(d_ptr->valueFontRole);
    QFont font(style.family);
    // QFont rejects pixel sizes of zero or less, hence the lower bound.
    font.setPixelSize(std::max(1, style.pixelSize));
    if (!style.styleName.isEmpty())
        font.setStyleName(style.styleName);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias
        | QFont::NoSubpixelAntialias));
    font.setWeight(QFont::Normal);
    return font;
}

QFont InfoBadge::iconFont() const
{
    QFont font(d_ptr->iconFontFamily);
    font.setPixelSize(d_ptr->iconGlyphSize);
    return font;
}

QColor InfoBadge::statusBackgroundColor() const
{
    const VeloraElement::Colors &colors = themeColorsRef();
    switch (d_ptr->status) {
    case Informational:
        return colors.systemInfo;
    case Caution:
        return colors.systemCaution;
    case Success:
        return colors.systemSuccess;
    case Critical:
        return colors.systemCritical;
    case Attention:
    default:
        return colors.accentDefault;
    }
}

QSize InfoBadge::sizeHint() const
{
    return effectiveBadgeSize();
}

QSize InfoBadge::minimumSizeHint() const
{
    // Equal to the hint, so layouts do not squeeze the badge below the size it paints.
    return effectiveBadgeSize();
}

void InfoBadge::onThemeUpdated()
{
    d_ptr->updateThemeColors();
    // The number's font comes from the theme too, so the pill may need another width or height.
    updateGeometry();
    update();
}

void InfoBadge::paintEvent(QPaintEvent *)
{
    const QSize size = effectiveBadgeSize();
    if (size.isEmpty() || rect().isEmpty() || d_ptr->opacity <= 0.0)
        return;
    // Centred in the widget and cut to it when the widget is smaller. A 16 by 16 badge in a 20 by
    // 12 widget starts at (2, -2) and is cut to 16 by 12 at (2, 0).
    const QRectF badge = QRectF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0, size.width(),
        size.height())
                             .intersected(QRectF(rect()));
    if (badge.isEmpty())
        return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(d_ptr->opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(effectiveBackgroundColor());
    // Leaves at least one pixel of fill: a 16 px badge allows at most 7.5, so an inset of 20 still
    // paints a 1 px spot. The lower bound of 0 covers badges under one pixel.
    const double inset = std::min(double(d_ptr->backgroundInset),
        std::max(0.0, std::min(badge.width(), badge.height()) / 2.0 - 0.5));
    const QRectF background = badge.adjusted(inset, inset, -inset, -inset);
    // Equal sides make a circle; otherwise half the height as radius gives a pill with round ends.
    if (qFuzzyCompare(background.width(), background.height()))
        painter.drawEllipse(background);
    else
        painter.drawRoundedRect(background, background.height() / 2.0, background.height() / 2.0);

    const InfoBadgeDisplayMode mode = effectiveDisplayMode();
    if (mode == Dot)
        return;
    const QColor foreground = effectiveForegroundColor();
    // paintGlyph takes no colour argument, so the foreground reaches it only through the painter.
    painter.setPen(foreground);
    painter.setBrush(Qt::NoBrush);
    if (mode == Icon && !d_ptr->iconGlyph.isEmpty()) {
        if (d_ptr->iconFontFamily == Typography::FontFamily::VeloraIcons) {
            // Only this branch moves the painter, since drawCenteredTextPath adds the offset
            // itself. The background is already painted and stays in place.
            if (!d_ptr->contentOffset.isNull())
                painter.translate(d_ptr->contentOffset);
            Typography::Icons::paintGlyph(
                painter, badge, d_ptr->iconGlyph, d_ptr->iconGlyphSize, Qt::AlignCenter);
        } else {
            d_ptr->drawCenteredTextPath(painter, badge, iconFont(), d_ptr->iconGlyph, foreground);
        }
    } else if (mode == Value) {
        d_ptr->drawCenteredTextPath(painter, badge, valueFont(), valueText(), foreground);
    }
}

void InfoBadge::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Both colour pairs are already resolved, so a change of the enabled state needs only a
    // repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
    else if (event->type() == QEvent::ParentChange)
        detail::notifyInfoBadgeParentReordered(this);
}

void InfoBadge::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Sent after the base handler, as in hideEvent; a badge without a parent notifies nobody.
    detail::notifyInfoBadgeParentReordered(this);
}

void InfoBadge::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    detail::notifyInfoBadgeParentReordered(this);
}

} // namespace velora::status_info
