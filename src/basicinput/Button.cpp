/*
 * Implements a push button that paints its whole face itself. Setters store state in ButtonPrivate
 * and ask for a repaint, and also for a new layout where the size hint depends on the value.
 * Painting settles on one interaction state, picks its three colours, draws the surface from a
 * shared pixmap or directly, then the focus indicator, then icon and text. The size hint and the
 * painting share their metrics and text measurement, so a button at its hinted size fits its
 * content. Fonts, text advances and surfaces are cached across buttons without locks, so all of it
 * belongs on the GUI thread.
 */
#include "basicinput/Button.h"

#include "basicinput/Button_p.h"
#include "core/BoundedReal_p.h"
#include "core/StateColors_p.h"
#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/Painting.h"
#include "core/Painting_p.h"
#include "core/ScreenExtent_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cmath>

namespace velora::basicinput {

namespace {

// In degrees. A smaller angle counts as none, and the icon is then drawn without a rotated
// painter.
constexpr double kNoRotation = 1e-12;

// Qt's qFuzzyCompare is undefined for 0; a plain comparison covers it.
bool fuzzyEqual(double a, double b)
{
    // The tolerance is relative to the smaller value, so 1.0 and 1.0 + 1e-13 are equal while 0 and
    // 1e-15 are not.
    return a == b || qFuzzyCompare(a, b);
}

// The colours of one face in one state. A border equal to Qt::transparent means that the face has
// no outline of its own, which paintButton() tests for.
struct StateColors
{
    QColor background;
    QColor border;
    QColor text;
};

struct Metrics
{
    // Paddings count for one side, so sizeHint() and paintButton() take them twice. The gap stands
    // only between an icon and a text.
    int horizontalPadding;
    int verticalPadding;
    int gap;
};

Metrics metricsFor(int size, const VeloraElement::Spacing &spacing)
{
    switch (size) {
    case Button::Small:
        return { spacing.small, spacing.gap.tight, spacing.gap.tight };
    case Button::Large:
        return { spacing.standard, spacing.small, spacing.gap.normal };
    // Takes the standard size and any other number cast to the enum, so every stored size has
    // metrics.
    default:
        return { spacing.padding.controlH, spacing.padding.controlV, spacing.gap.normal };
    }
}

// A font built per button carries its own family list, which the widget's resolved font then keeps:
// buttons of one role share one built font instead. Exactly what toQFont() returns for the style;
// emptied when the application ends, before the font machinery goes.
QFont sharedRoleFont(const VeloraElement::FontStyle &style)
{
    struct Entry
    {
        VeloraElement::FontStyle style;
        QFont font;
    };
    static QList<Entry> cache;
    constexpr qsizetype kMaximumEntries = 16;
    // A linear search is enough for at most 16 entries. All four compared fields matter: leaving
    // one out would hand a button the font of another style.
    for (const Entry &entry : std::as_const(cache)) {
        if (entry.style.pixelSize == style.pixelSize && entry.style.weight == style.weight
            && entry.style.family == style.family && entry.style.styleName == style.styleName)
            return entry.font;
    }
    const QFont font = style.toQFont();
    // Clearing the cache hangs on the end of an application, so without one the font is returned
    // but not kept.
    if (!QCoreApplication::instance())
        return font;
    // An empty cache means that no routine is pending. Once filled, it is emptied only by that
    // routine, since each removal below is followed by an append, so the routine is registered
    // once per filling.
    if (cache.isEmpty())
        qAddPostRoutine([] { cache.clear(); });
    // The 17th style drops the one stored first, however often it was used. Buttons that already
    // hold the dropped font keep their own shared copy.
    if (cache.size() >= kMaximumEntries)
        cache.removeFirst();
    cache.append({ style, font });
    return font;
}

// The advances detail::sharedTextAdvance() keeps, by text, font and resolution.
struct TextAdvanceKey
{
    QString text;
    QFont font;
    qreal dpi = 0;
    bool operator==(const TextAdvanceKey &other) const
    {
        return dpi == other.dpi && text == other.text && font == other.font;
    }
};

// Must cover no field that operator== ignores, or equal keys could land in different buckets and
// never be found.
size_t qHash(const TextAdvanceKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.text, key.font, key.dpi);
}

// Null until the first measurement under a GUI application, and null again after that
// application's end.
QHash<TextAdvanceKey, int> *textAdvances = nullptr;

// What the surface of one paint consists of; an invalid colour leaves that layer out.
struct SurfaceLayers
{
    QColor fill;
    QColor border;
    // The margins stand for corners: left is the top left, top the top right, right the bottom
    // right and bottom the bottom left.
    QMargins radii;
};

void paintSurface(QPainter &painter, const QRectF &rect, const SurfaceLayers &layers);
bool paintCachedSurface(QPainter &painter, const QRectF &rect, const SurfaceLayers &layers);

} // namespace

namespace detail {

// Runs clockwise from the top left corner, with one curve for each rounded corner. A radius is
// held to half the shorter side, so that two neighbouring corners cannot overlap: in a rectangle
// of 40 x 20, a radius of 16 becomes 10.
QPainterPath roundedRectPath(const QRectF &rect, const QMargins &radii)
{
    // Held at zero or more, because std::clamp is undefined when its upper bound lies below its
    // lower one, as a negative width would make it.
    const qreal limit = std::max<qreal>(0, std::min(rect.width(), rect.height()) / 2);
    const auto clamp = [limit](int radius) { return std::clamp<qreal>(radius, 0, limit); };
    const qreal topLeft = clamp(radii.left());
    const qreal topRight = clamp(radii.top());
    const qreal bottomRight = clamp(radii.right());
    const qreal bottomLeft = clamp(radii.bottom());
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal right = rect.x() + rect.width();
    const qreal bottom = rect.y() + rect.height();

    QPainterPath path;
    path.moveTo(x + topLeft, y);
    path.lineTo(right - topRight, y);
    if (topRight > 0)
        path.quadTo(right, y, right, y + topRight);
    else
        path.lineTo(right, y);
    path.lineTo(right, bottom - bottomRight);
    if (bottomRight > 0)
        path.quadTo(right, bottom, right - bottomRight, bottom);
    else
        path.lineTo(right, bottom);
    path.lineTo(x + bottomLeft, bottom);
    if (bottomLeft > 0)
        path.quadTo(x, bottom, x, bottom - bottomLeft);
    else
        path.lineTo(x, bottom);
    path.lineTo(x, y + topLeft);
    if (topLeft > 0)
        path.quadTo(x, y, x + topLeft, y);
    else
        path.lineTo(x, y);
    path.closeSubpath();
    return path;
}

// The font is part of the key while the metrics do the measuring, so the metrics must belong to
// that font. A mismatch would store a wrong width for every button with the same text.
int sharedTextAdvance(const QFontMetrics &metrics, const QFont &font, const QString &text)
{
    if (text.isEmpty())
        return 0;
    // The table, the connection and the end routine are made together, so each table has exactly
    // one of both.
    if (!textAdvances) {
        auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!application)
            return metrics.horizontalAdvance(text);
        textAdvances = new QHash<TextAdvanceKey, int>;
        // A font added or removed may change what a family resolves to: nothing measured before holds.
        QObject::connect(application, &QGuiApplication::fontDatabaseChanged, application, [] {
            // The connection lasts as long as the application, the table only until the end
            // routine below has run, so the pointer may be null here.
            if (textAdvances)
                textAdvances->clear();
        });
        // Emptied before the font machinery goes at the application's end.
        qAddPostRoutine([] {
            delete textAdvances;
            // Back to null, so that a later application in the same process builds a new table
            // instead of using the deleted one.
            textAdvances = nullptr;
        });
    }
    // The resolution is part of the key, so one text in one font has separate entries for screens
    // of different density.
    TextAdvanceKey key { text, font, metrics.fontDpi() };
    if (const auto found = textAdvances->constFind(key); found != textAdvances->cend())
        return *found;
    // Commands number in the tens to hundreds; a table that grows past that is started afresh.
    constexpr qsizetype kMaximumEntries = 2048;
    // Cleared before the insertion, so the table never holds more than 2048 entries. The cost is
    // that texts still in use are measured once more.
    if (textAdvances->size() >= kMaximumEntries)
        textAdvances->clear();
    const int advance = metrics.horizontalAdvance(text);
    textAdvances->insert(std::move(key), advance);
    return advance;
}

// Moves the rectangle by the offset first and then turns and scales about the moved centre, so the
// offset itself is neither rotated nor scaled. Without a transform nothing is saved, and a family
// other than the icon font leaves its font set on the painter.
void drawCenteredIconGlyph(QPainter &painter, const QString &glyph, const QString &family, int pixelSize,
    const QRectF &rect, const QPointF &offset, double rotation, double scale)
{
    const QRectF target = rect.translated(offset);
    const bool iconFont = family == Typography::FontFamily::VeloraIcons;
    const auto draw = [&] {
        if (iconFont) {
            Typography::Icons::paintGlyph(painter, target, glyph, pixelSize, Qt::AlignCenter);
            return;
        }
        QFont font(family);
        // QFont refuses a pixel size of zero or less, so the size is held at 1 or more.
        font.setPixelSize(std::max(1, pixelSize));
        painter.setFont(font);
        painter.drawText(target, Qt::AlignCenter, glyph);
    };

    if (fuzzyEqual(scale, 1.0) && std::abs(rotation) <= kNoRotation) {
        draw();
        return;
    }
    const QPointF centre = target.center();
    painter.save();
    // Read from the last call back, each point is taken relative to the centre, scaled, rotated
    // and put back. With a centre of (10, 10) and a scale of 2, the point (12, 10) goes to (14,
    // 10) and the centre stays.
    painter.translate(centre);
    painter.rotate(rotation);
    painter.scale(scale, scale);
    painter.translate(-centre);
    draw();
    painter.restore();
}

// Gives the outline for rest and for disabled only. Hover and pressed outlines are chosen in
// paintButton().
QColor buttonFaceBorder(const VeloraElement::Colors &colors, bool accentColumn, bool enabled)
{
    if (!enabled)
        return velora::detail::disabledStroke(colors, colors.strokeDivider);
    return accentColumn ? colors.strokeStrong : colors.strokeDefault;
}

void clipToContentColumns(QPainter &painter, const QRectF &content, const QRectF &whole)
{
    // Only the sides come from the content. The height is that of the whole button, so content
    // shifted down or reaching past its line is not cut, and intersecting keeps a clip that is
    // already set.
    painter.setClipRect(QRectF(content.x(), whole.y(), content.width(), whole.height()), Qt::IntersectClip);
}

} // namespace detail

namespace {

// The fill goes first, so that the border covers its edge. The painter's pen and brush are left
// changed, so a caller must set its own afterwards.
void paintSurface(QPainter &painter, const QRectF &rect, const SurfaceLayers &layers)
{
    if (layers.fill.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(layers.fill);
        painter.drawPath(detail::roundedRectPath(rect, layers.radii));
    }

    if (layers.border.isValid()) {
        // The border lands on whole device pixels, as the border of a rounded surface does.
        const painting::DpiPaintMetrics metrics(painter.deviceTransform());
        // Half a unit inwards puts a pen of width 1 wholly inside the rectangle. These values
        // stand when the transform allows no alignment to device pixels.
        QRectF strokeRect = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        qreal penWidth = 1.0;
        // One pen has one width, so the border is fitted to pixels only when both axes scale
        // alike.
        if (metrics.pixelAligned && qFuzzyCompare(1 + metrics.scaleX, 1 + metrics.scaleY)) {
            const QTransform &transform = metrics.deviceTransform;
            QRectF device = transform.mapRect(metrics.alignedOuterRect(rect)).normalized();
            // The pen is a whole number of device pixels, at least one. At a scale of 1.5 it is 2
            // pixels, inset by 1, and the logical width is 2 / 1.5, about 1.33, which the painter
            // scales back to 2.
            const int deviceWidth = std::max(1, int(std::lround(metrics.scaleX)));
            const qreal inset = deviceWidth / 2.0;
            device.adjust(inset, inset, -inset, -inset);
            bool invertible = false;
            const QTransform inverse = transform.inverted(&invertible);
            if (invertible)
                strokeRect = inverse.mapRect(device).normalized();
            penWidth = deviceWidth / metrics.scaleX;
        }
        painter.setPen(QPen(layers.border, penWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(detail::roundedRectPath(strokeRect, layers.radii));
    }
}

/*
    Antialiased translucent fills and strokes cost far more than the text of a button, so the surface
    of each size, scale, radii and colour set is painted once into a pixmap shared by every button.
    A blit reproduces the direct painting only when it lands on whole device pixels at the painter's
    own scale and at full opacity, on a raster device; anything else (vector devices included) is
    painted directly.
*/
bool paintCachedSurface(QPainter &painter, const QRectF &rect, const SurfaceLayers &layers)
{
    // False hands the work back to the caller, which then paints the surface itself. True means
    // that nothing is left to paint.
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const QTransform transform = painter.deviceTransform();
    const qreal scale = transform.m11();
    const auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1e-6; };
    // Rotation and shear are refused by the transform type, mirroring by the sign of the scale or
    // by unequal scales. A button with faded content fails the opacity test and is therefore
    // painted directly.
    if (transform.type() > QTransform::TxScale || scale <= 0 || !qFuzzyCompare(scale, transform.m22())
        || !whole(transform.dx()) || !whole(transform.dy()) || painter.opacity() < 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return false;
    }
    // Part of a pixel needs a whole one, so 126.25 gives 127. The small subtraction keeps rounding
    // noise from adding one: 88.00000000000001 stays 88.
    const QSize deviceSize(
        int(std::ceil(rect.width() * scale - 1e-6)), int(std::ceil(rect.height() * scale - 1e-6)));
    if (deviceSize.isEmpty())
        return true;

    const QMargins &radii = layers.radii;
    const QString key = QString::asprintf("velora.button.surface:%dx%d@%.6g:%08x:%08x:%d,%d,%d,%d",
        deviceSize.width(), deviceSize.height(), scale, layers.fill.isValid() ? layers.fill.rgba() : 0u,
        layers.border.isValid() ? layers.border.rgba() : 0u, radii.left(), radii.top(), radii.right(),
        radii.bottom());
    QPixmap pixmap;
    // A miss is normal later on as well, since QPixmapCache drops entries when it is full. The
    // surface is then painted again.
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(deviceSize);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter cachePainter(&pixmap);
        cachePainter.setRenderHints(painter.renderHints());
        // The rectangle is used as it is, so it has to start at the origin, as the one from
        // paintButton() does. The device pixel ratio set above turns its logical units into
        // pixels.
        paintSurface(cachePainter, rect, layers);
        // Painting has to be over before the cache takes the pixmap.
        cachePainter.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter.drawPixmap(rect.topLeft(), pixmap);
    return true;
}

} // namespace

class ButtonPrivate
{
public:
    // Buttons are made by the thousand: the state every button has is kept small. The enums keep
    // whatever value they are given, a font role outside the ramp as well (it paints as Body).
    int style = Button::Standard;
    int size = Button::StandardSize;
    int layout = Button::TextOnly;
    // Rest means that nothing is forced and the mouse decides. Any other value replaces the live
    // state.
    int forcedState = Button::Rest;
    Typography::FontRole fontRole = Typography::FontRole::Body;
    bool focusVisual = true;
    bool criticalOnHover = false;
    // Set once the font comes from anywhere but the role. Theme updates then leave the font alone
    // until setFontRole() clears it.
    bool userFont = false;
    // True only while applyFontRole() sets the font, so that changeEvent() does not take the
    // role's font for a font of the caller.
    bool roleFontGuard = false;
    // Tells radii of zero that were asked for from radii never set, which follow the theme.
    bool explicitRadii = false;

    // Most buttons have no icon glyph, moved icon, radii of their own or faded content, and many are
    // never measured: those parts are made on first use, so that a plain button carries only the above.
    struct Extras
    {
        QPoint offset;
        double rotation = 0.0;
        double scale = 1.0;
        QString glyph;
        QString family;
        int pixelSize = 0;
        QMargins radii;
        double contentOpacity = 1.0;
    };
    std::unique_ptr<Extras> extras;

    // Reading never allocates: without a part of its own, a button answers from one shared set of
    // defaults. A reference taken before editExtras() creates the part keeps showing those
    // defaults.
    const Extras &extrasPart() const
    {
        static const Extras none;
        return extras ? *extras : none;
    }
    // Setters compare through extrasPart() before they come here, so setting a default value on a
    // plain button creates nothing.
    Extras &editExtras()
    {
        if (!extras)
            extras = std::make_unique<Extras>();
        return *extras;
    }

    // Measuring text shapes it: the size is kept until text, font or resolution change, and the size
    // hint and the paint that follows it share one measurement.
    struct TextSize
    {
        QString text;
        QFont font;
        qreal dpi = 0;
        QSizeF size;
    };
    mutable std::unique_ptr<TextSize> textSize;

    /// A single line measures its advance only (height 0); several lines their full size.
    QSizeF textExtent(const QString &text, const QFontMetrics &metrics, const QFont &font) const;
};

QSizeF ButtonPrivate::textExtent(const QString &text, const QFontMetrics &metrics, const QFont &font) const
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const qreal dpi = metrics.fontDpi();
    // One entry per button is enough, as the size hint and the paint ask for the same label. An
    // empty text has returned above, so it does not push out the entry.
    if (!textSize || textSize->text != text || textSize->font != font || textSize->dpi != dpi) {
        if (!textSize)
            textSize = std::make_unique<TextSize>();
        textSize->text = text;
        textSize->font = font;
        textSize->dpi = dpi;
        // Several lines need both dimensions and stay with this button. A single line takes its
        // width from the table all buttons share, and sizeHint() adds the font's height.
        textSize->size = text.contains(QLatin1Char('\n'))
            ? QSizeF(metrics.size(0, text))
            : QSizeF(detail::sharedTextAdvance(metrics, font, text), 0);
    }
    return textSize->size;
}

Button::Button(QWidget *parent)
    : Button(QString(), parent)
{ }

Button::Button(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , d_ptr(std::make_unique<ButtonPrivate>())
{
    // Has Qt repaint the widget when the mouse enters or leaves it, which the hover colours need.
    setAttribute(Qt::WA_Hover);
    applyFontRole();
}

Button::~Button() = default;

Button::ButtonStyle Button::veloraStyle() const
{
    return ButtonStyle(d_ptr->style);
}

void Button::setVeloraStyle(ButtonStyle style)
{
    if (d_ptr->style == int(style))
        return;
    d_ptr->style = int(style);
    // The style picks colours and not metrics, so a repaint is enough and the layout is left
    // alone.
    update();
    Q_EMIT veloraStyleChanged();
}

Button::ButtonSize Button::veloraSize() const
{
    return ButtonSize(d_ptr->size);
}

void Button::setVeloraSize(ButtonSize size)
{
    if (d_ptr->size == int(size))
        return;
    d_ptr->size = int(size);
    // The size picks the paddings and the gap, so the size hint changes with it and the parent
    // layout must ask again.
    updateGeometry();
    update();
    Q_EMIT veloraSizeChanged();
}

Typography::FontRole Button::fontRole() const
{
    return d_ptr->fontRole;
}

void Button::setFontRole(Typography::FontRole role)
{
    if (d_ptr->fontRole != role) {
        d_ptr->fontRole = role;
        // A new role overrides a font the caller had set. The flag is cleared first, so that theme
        // updates follow the role again.
        d_ptr->userFont = false;
        applyFontRole();
        updateGeometry();
        update();
        Q_EMIT fontRoleChanged();
    } else if (d_ptr->userFont) {
        // The role is the one already set, but a font of the caller hides it. Setting it again
        // brings the role's font back, without a signal because the property did not change.
        d_ptr->userFont = false;
        applyFontRole();
        updateGeometry();
        update();
    }
}

Button::ButtonLayout Button::veloraLayout() const
{
    return ButtonLayout(d_ptr->layout);
}

void Button::setVeloraLayout(ButtonLayout layout)
{
    if (d_ptr->layout == int(layout))
        return;
    d_ptr->layout = int(layout);
    updateGeometry();
    update();
    Q_EMIT veloraLayoutChanged();
}

bool Button::hasFocusVisual() const
{
    return d_ptr->focusVisual;
}

void Button::setFocusVisual(bool focus)
{
    if (d_ptr->focusVisual == focus)
        return;
    d_ptr->focusVisual = focus;
    update();
    Q_EMIT focusVisualChanged();
}

Button::InteractionState Button::interactionState() const
{
    return InteractionState(d_ptr->forcedState);
}

void Button::setInteractionState(InteractionState state)
{
    if (d_ptr->forcedState == int(state))
        return;
    d_ptr->forcedState = int(state);
    update();
    Q_EMIT interactionStateChanged();
}

bool Button::criticalOnHover() const
{
    return d_ptr->criticalOnHover;
}

void Button::setCriticalOnHover(bool enabled)
{
    if (d_ptr->criticalOnHover == enabled)
        return;
    d_ptr->criticalOnHover = enabled;
    update();
    Q_EMIT criticalOnHoverChanged();
}

QMargins Button::cornerRadii() const
{
    if (d_ptr->explicitRadii)
        return d_ptr->extrasPart().radii;
    const int radius = themeRadius().control;
    return QMargins(radius, radius, radius, radius);
}

void Button::setCornerRadii(const QMargins &radii)
{
    // Bounded before the comparison, so setting the same out-of-range radii twice counts as one
    // change.
    const QMargins clamped = velora::detail::boundedExtent(radii);
    // The flag is part of the test: radii equal to the stored ones are still a change while the
    // button follows the theme.
    if (d_ptr->explicitRadii && d_ptr->extrasPart().radii == clamped)
        return;
    d_ptr->explicitRadii = true;
    d_ptr->editExtras().radii = clamped;
    update();
    Q_EMIT cornerRadiiChanged();
}

void Button::resetCornerRadii()
{
    if (!d_ptr->explicitRadii)
        return;
    d_ptr->explicitRadii = false;
    d_ptr->editExtras().radii = QMargins();
    update();
    Q_EMIT cornerRadiiChanged();
}

QPoint Button::iconOffset() const
{
    return d_ptr->extrasPart().offset;
}

void Button::setIconOffset(const QPoint &offset)
{
    if (d_ptr->extrasPart().offset == offset)
        return;
    // The offset moves only what is painted and is not part of the size hint, so no new layout is
    // needed.
    d_ptr->editExtras().offset = offset;
    update();
    Q_EMIT iconOffsetChanged(offset);
}

double Button::iconRotation() const
{
    return d_ptr->extrasPart().rotation;
}

void Button::setIconRotation(double rotation)
{
    if (fuzzyEqual(d_ptr->extrasPart().rotation, rotation))
        return;
    d_ptr->editExtras().rotation = rotation;
    update();
    Q_EMIT iconRotationChanged(rotation);
}

double Button::iconScale() const
{
    return d_ptr->extrasPart().scale;
}

void Button::setIconScale(double scale)
{
    if (fuzzyEqual(d_ptr->extrasPart().scale, scale))
        return;
    d_ptr->editExtras().scale = scale;
    update();
    Q_EMIT iconScaleChanged(scale);
}

double Button::contentOpacity() const
{
    return d_ptr->extrasPart().contentOpacity;
}

void Button::setContentOpacity(double opacity)
{
    // Bounded first, so the comparison, the stored value and the signal all use the same number.
    opacity = velora::detail::boundedReal(opacity, 0.0, 1.0);
    if (fuzzyEqual(d_ptr->extrasPart().contentOpacity, opacity))
        return;
    d_ptr->editExtras().contentOpacity = opacity;
    update();
    Q_EMIT contentOpacityChanged(opacity);
}

// A button has a glyph or a QIcon, not both: either branch drops the icon. An empty glyph clears
// the stored one without creating the optional part for a button that never had it.
void Button::setIconGlyph(const QString &glyph, int pixelSize, const QString &family)
{
    if (glyph.isEmpty()) {
        if (d_ptr->extras) {
            d_ptr->extras->glyph.clear();
            d_ptr->extras->family.clear();
            d_ptr->extras->pixelSize = 0;
        }
        setIcon(QIcon());
    } else {
        ButtonPrivate::Extras &part = d_ptr->editExtras();
        part.glyph = glyph;
        part.family = family;
        part.pixelSize = pixelSize;
        setIcon(QIcon());
        updateGeometry();
    }
    update();
}

void Button::setIconGlyph(QChar glyph, int pixelSize, const QString &family)
{
    setIconGlyph(QString(glyph), pixelSize, family);
}

QString Button::iconGlyph() const
{
    return d_ptr->extrasPart().glyph;
}

QString Button::iconFontFamily() const
{
    return d_ptr->extrasPart().family;
}

int Button::iconPixelSize() const
{
    return d_ptr->extrasPart().pixelSize;
}

void Button::setFont(const QFont &font)
{
    // Set here because QWidget sends no change event for a font equal to the current one.
    // QWidget::setFont() is not virtual, so a call through a QWidget pointer passes this by and is
    // caught in changeEvent().
    d_ptr->userFont = true;
    QWidget::setFont(font);
}

QSize Button::sizeHint() const
{
    const Metrics metrics = metricsFor(d_ptr->size, themeSpacing());
    const QFontMetrics fm = fontMetrics();
    // An icon-only button hides its text, so the text takes no room: the button is as wide as its icon.
    const QString label = d_ptr->layout == IconOnly ? QString() : text();

    // The font's height counts even without a label, so icon-only buttons are as tall as buttons
    // with one line of text.
    QSize textSize(0, fm.height());
    if (!label.isEmpty()) {
        const QSizeF extent = d_ptr->textExtent(label, fm, font());
        textSize = label.contains(QLatin1Char('\n')) ? extent.toSize() : QSize(int(extent.width()), fm.height());
    }

    int width = textSize.width();
    // No label, no gap. With a text of 50, a glyph of 16, a gap of 8 and paddings of 12, the width
    // is 50 + 16 + 8 + 24 = 98.
    const int textGap = label.isEmpty() ? 0 : metrics.gap;
    if (!d_ptr->extrasPart().glyph.isEmpty())
        width += d_ptr->extrasPart().pixelSize + textGap;
    else if (!icon().isNull())
        width += iconSize().width() + textGap;

    return QSize(width + 2 * metrics.horizontalPadding, textSize.height() + 2 * metrics.verticalPadding);
}

QSize Button::minimumSizeHint() const
{
    // Layouts thus do not squeeze the button below its content. The shortening in paintButton() is
    // for widths forced on it.
    return sizeHint();
}

void Button::onThemeUpdated()
{
    if (!d_ptr)
        return;
    // A font chosen by the caller survives the theme change. A changed role font asks for the new
    // layout through changeEvent().
    if (!d_ptr->userFont)
        applyFontRole();
    update();
}

void Button::mousePressEvent(QMouseEvent *event)
{
    // A slot of pressed() may delete the button.
    const QPointer<Button> guard(this);
    QPushButton::mousePressEvent(event);
    if (guard)
        update();
}

void Button::mouseReleaseEvent(QMouseEvent *event)
{
    // The slots of released() and clicked() run inside the base call and may delete the button,
    // after which no member may be touched.
    const QPointer<Button> guard(this);
    QPushButton::mouseReleaseEvent(event);
    if (guard)
        update();
}

void Button::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    update();
}

void Button::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    update();
}

void Button::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    update();
}

void Button::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    update();
}

void Button::paintEvent(QPaintEvent *)
{
    paintButton(interactionState());
}

void Button::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // Every font change not made by applyFontRole() counts as the caller's choice, including one
    // that arrives from outside setFont().
    if (!d_ptr->roleFontGuard)
        d_ptr->userFont = true;
    updateGeometry();
    update();
}

bool Button::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && d_ptr->layout == IconOnly && toolTip().isEmpty()) {
        // The text the button does not show, as Qt shows any tool tip; a mnemonic marker is not shown.
        QString tip = text();
        // Drops the marker and keeps the character after it: "&Save" becomes "Save" and "A && B"
        // becomes "A & B".
        tip.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
        if (!tip.isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, this);
            return true;
        }
    }
    return QPushButton::event(event);
}

QRectF Button::contentPaintRect(const QRectF &surfaceRect) const
{
    // The whole surface. paintButton() centres, shortens and clips the content within whatever
    // rectangle comes back, so a narrower one keeps room free beside it.
    return surfaceRect;
}

void Button::applyFontRole()
{
    const QFont roleFont = sharedRoleFont(themeFont(d_ptr->fontRole));
    // An equal font would change nothing, so the call and the layout request that follows a font
    // change are spared.
    if (roleFont == font())
        return;
    // The earlier value is put back rather than false, so that a nested call does not lift the
    // guard of the outer one.
    const bool previous = d_ptr->roleFontGuard;
    d_ptr->roleFontGuard = true;
    // Calls the base on purpose, since Button::setFont() would mark the font as the caller's. The
    // change event is delivered inside this call, while the guard is up.
    QWidget::setFont(roleFont);
    d_ptr->roleFontGuard = previous;
}

void Button::paintButton(InteractionState state)
{
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Set before anything is drawn, so it fades the surface and the focus indicator along with the
    // content.
    if (const double opacity = d_ptr->extrasPart().contentOpacity; opacity < 1.0)
        painter.setOpacity(opacity);

    // Disabled beats a forced state, a forced state beats the mouse, and pressed beats hover. A
    // disabled button with Hover forced on it is painted as disabled.
    int resolved = Rest;
    if (!isEnabled())
        resolved = Disabled;
    else if (state != Rest)
        resolved = state;
    else if (isDown())
        resolved = Pressed;
    else if (underMouse())
        resolved = Hover;

    // The widget's own font and not the painter's, so that the stored measurement matches the one
    // sizeHint() made with the same font.
    const QFont widgetFont = font();
    painter.setFont(widgetFont);

    const VeloraElement::Colors &colors = themeColorsRef();
    const QColor transparent(Qt::transparent);
    StateColors paint;
    // A checked standard button takes the accent colours. A checked subtle one keeps its own table
    // and shows the accent in its text.
    const bool accentColumn = d_ptr->style == Accent || (d_ptr->style == Standard && isChecked());
    if (d_ptr->style == Subtle) {
        const QColor restText = isChecked() ? colors.accentDefault : colors.textPrimary;
        switch (resolved) {
        case Hover:
            paint = { colors.subtleSecondary, transparent, restText };
            break;
        case Pressed:
            paint = { colors.subtleTertiary, transparent, restText };
            break;
        case Disabled:
            paint = { transparent, transparent, colors.textDisabled };
            break;
        default:
            // At rest, a checked subtle button wears the fill that an unchecked one gets on hover.
            paint = { isChecked() ? colors.subtleSecondary : transparent, transparent, restText };
            break;
        }
    } else if (accentColumn) {
        switch (resolved) {
        case Hover:
            paint = { colors.accentSecondary, colors.strokeStrong, colors.textOnAccent };
            break;
        case Pressed:
            paint = { colors.accentTertiary, transparent, colors.textOnAccent };
            break;
        case Disabled:
            paint = { colors.controlDisabled, detail::buttonFaceBorder(colors, true, false),
                colors.textDisabled };
            break;
        default:
            paint
                = { colors.accentDefault, detail::buttonFaceBorder(colors, true, true), colors.textOnAccent };
            break;
        }
    } else {
        switch (resolved) {
        case Hover:
            paint = { colors.controlSecondary, colors.strokeDefault, colors.textPrimary };
            break;
        case Pressed:
            paint = { colors.controlTertiary, colors.strokeDivider, colors.textSecondary };
            break;
        case Disabled:
            paint = { colors.controlDisabled, detail::buttonFaceBorder(colors, false, false),
                colors.textDisabled };
            break;
        default:
            paint = { colors.controlDefault, detail::buttonFaceBorder(colors, false, true),
                colors.textPrimary };
            break;
        }
    }
    // Replaces what the tables chose, whatever the style, but only on hover and press. The factor
    // 115 divides the brightness by 1.15, so 230 becomes 200.
    if (d_ptr->criticalOnHover && resolved == Hover)
        paint = { colors.systemCritical, transparent, colors.textOnAccent };
    else if (d_ptr->criticalOnHover && resolved == Pressed)
        paint = { colors.systemCritical.darker(115), transparent, colors.textOnAccent };

    const QRectF rect(0, 0, width(), height());
    SurfaceLayers layers;
    layers.radii = cornerRadii();
    // A transparent fill changes no pixel under the painter's source-over mode.
    if (paint.background.alpha() > 0)
        layers.fill = paint.background;
    // A face without an outline of its own (subtle, pressed accent, critical) whose fill is lost on the
    // page, as the high-contrast greys are, shows its state by an outline instead.
    if (paint.border != transparent)
        layers.border = paint.border;
    else if (layers.fill.isValid())
        layers.border = velora::detail::stateOutline(colors, effectiveTheme(), layers.fill, colors.bgCanvas);
    // A subtle, unchecked button at rest has neither layer, so the cache is not even asked.
    if (layers.fill.isValid() || layers.border.isValid()) {
        if (!paintCachedSurface(painter, rect, layers))
            paintSurface(painter, rect, layers);
    }
    if (resolved != Disabled && d_ptr->focusVisual && velora::detail::showsKeyboardFocus(this)) {
        const QMargins &radii = layers.radii;
        // The indicator takes a single radius, so the largest corner decides: radii of 4, 4, 0 and
        // 0 give 4.
        const int radius = std::max({ radii.left(), radii.top(), radii.right(), radii.bottom() });
        painting::detail::paintFocusIndicator(
            painter, rect, radius, colors.strokeFocusOuter, colors.strokeFocusInner);
    }

    // Content: an optional icon and the text, centred as one row.
    const QString label = d_ptr->layout == IconOnly ? QString() : text();
    const ButtonPrivate::Extras &iconPart = d_ptr->extrasPart();
    const bool hasGlyph = !iconPart.glyph.isEmpty();
    QPixmap pixmap;
    // A glyph wins over an icon and is painted in every layout. A QIcon needs a layout other than
    // text only.
    if (!hasGlyph && d_ptr->layout != TextOnly && !icon().isNull()) {
        // The density of the device being painted on, which is not the widget's own when the
        // button is rendered into a pixmap.
        qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : devicePixelRatio();
        dpr = std::max<qreal>(1, dpr);
        pixmap = painting::detail::stateIconPixmap(icon(), iconSize(), dpr, resolved != Disabled, paint.text);
    }
    const bool hasIcon = hasGlyph || !pixmap.isNull();

    qreal textWidth = d_ptr->textExtent(label, painter.fontMetrics(), widgetFont).width();
    qreal iconWidth = 0;
    if (hasGlyph)
        iconWidth = iconPart.pixelSize;
    else if (!pixmap.isNull())
        iconWidth = int(pixmap.width() / pixmap.devicePixelRatio());
    const Metrics metrics = metricsFor(d_ptr->size, themeSpacing());
    const int gap = metrics.gap;
    bool hasText = !label.isEmpty();
    // The gap counts only when both parts are there, so a lone icon or text is centred exactly.
    qreal contentWidth = textWidth + iconWidth + (hasText && hasIcon ? gap : 0);

    QRectF surface = rect;
    // Only the content moves down on a press. The surface has already been painted in place.
    if (resolved == Pressed && d_ptr->style != Subtle)
        surface.translate(0, 0.5);
    const QRectF content = contentPaintRect(surface);

    // A button held narrower than its content (a form that fixes its width) ends its text in an
    // ellipsis between the paddings, and nothing it draws passes the sides of its content rectangle:
    // a centred row wider than the button would lose both ends and run into a menu button's chevron.
    QString shown = label;
    const qreal room = content.width() - 2 * metrics.horizontalPadding;
    // A text has to stay between the paddings, while an icon alone may use them and overflows only
    // past the content rectangle itself.
    const bool overflows = contentWidth > content.width() || (hasText && contentWidth > room);
    if (overflows && hasText && !label.contains(QLatin1Char('\n'))) {
        // What the icon and the gap leave over, never below zero. A content of 100 with paddings
        // of 12 has room for 76, and an icon of 16 with a gap of 8 leaves 52.
        const qreal textRoom = std::max<qreal>(0, room - iconWidth - (hasIcon ? gap : 0));
        shown = painter.fontMetrics().elidedText(label, Qt::ElideRight, int(textRoom));
        // Measured directly, so the stored size of the full label stays valid for the next size
        // hint and shortened texts do not fill the shared table.
        textWidth = shown.isEmpty() ? 0 : painter.fontMetrics().horizontalAdvance(shown);
        // With no room for even the ellipsis the text is gone. The gap then goes too and the icon
        // is centred alone.
        hasText = !shown.isEmpty();
        contentWidth = textWidth + iconWidth + (hasText && hasIcon ? gap : 0);
    }
    if (overflows) {
        // The clip must not outlast the content, so this is undone at the end under the same
        // condition.
        painter.save();
        detail::clipToContentColumns(painter, content, rect);
    }
    // A row wider than the content starts left of it and hangs over equally on both sides: 60 in a
    // width of 40 begins 10 before the edge, where the clip cuts it.
    qreal x = content.x() + (content.width() - contentWidth) / 2;
    const qreal centreY = content.y() + content.height() / 2;
    painter.setPen(paint.text);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const auto drawText = [&] {
        // No mnemonic flag: an ampersand is an ordinary character here. Not clipping keeps glyph
        // edges that reach past the rounded advance.
        painter.drawText(
            QRectF(x, content.y(), textWidth, content.height()), Qt::AlignCenter | Qt::TextDontClip, shown);
    };
    const auto drawIcon = [&] {
        if (hasGlyph) {
            detail::drawCenteredIconGlyph(painter, iconPart.glyph, iconPart.family, iconPart.pixelSize,
                QRectF(x, content.y(), iconPart.pixelSize, content.height()), iconPart.offset,
                iconPart.rotation, iconPart.scale);
            // Drawing the glyph may have left another font on the painter, and the text may still
            // follow.
            painter.setFont(widgetFont);
        } else if (!pixmap.isNull()) {
            const QSizeF logical = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
            const QPointF topLeft(
                x + iconPart.offset.x(), centreY - logical.height() / 2 + iconPart.offset.y());
            if (std::abs(iconPart.rotation) <= kNoRotation) {
                painter.drawPixmap(topLeft, pixmap);
            } else {
                // The origin moves to the middle of the pixmap, which is then drawn around it, so
                // the icon turns on the spot.
                painter.save();
                painter.translate(topLeft + QPointF(logical.width() / 2, logical.height() / 2));
                painter.rotate(iconPart.rotation);
                painter.drawPixmap(QPointF(-logical.width() / 2, -logical.height() / 2), pixmap);
                painter.restore();
            }
        }
    };

    // Right-to-left layouts read the row from the right: the icon "before" the text sits at its right.
    const bool iconAfter = (d_ptr->layout == IconAfter) != (layoutDirection() == Qt::RightToLeft);
    // The part on the left is drawn first and moves x past itself. Both lambdas read x by
    // reference, so the step has to come before the second part is drawn.
    if (iconAfter) {
        if (hasText) {
            drawText();
            x += textWidth + (hasIcon ? gap : 0);
        }
        drawIcon();
    } else {
        if (hasIcon) {
            drawIcon();
            x += iconWidth + (hasText ? gap : 0);
        }
        if (hasText)
            drawText();
    }
    if (overflows)
        painter.restore();
}

} // namespace velora::basicinput
