#include "status_info/Avatar.h"

#include "core/EnumMember_p.h"
#include "core/Graphemes_p.h"
#include "core/IconCatalog.h"
#include "core/LayoutDirection_p.h"
#include "core/Logging.h"
#include "core/ScreenExtent_p.h"
#include "core/StateColors_p.h"
#include "core/Typography.h"
#include "status_info/InfoBadge.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace velora::status_info {

namespace {

using velora::detail::leadingGraphemes;

/// Whether any point of \a box lies closer than \a radius to \a centre.
bool boxTouchesCircle(const QRectF &box, const QPointF &centre, qreal radius)
{
    const qreal dx = std::max({ box.left() - centre.x(), 0.0, centre.x() - box.right() });
    const qreal dy = std::max({ box.top() - centre.y(), 0.0, centre.y() - box.bottom() });
    return dx * dx + dy * dy < radius * radius;
}

// The share of a small face's width its initials may take, and the smallest size they are set in.
constexpr qreal kInitialsWidthShare = 0.6;
constexpr int kSmallestInitialsPixelSize = 9;
// How far the initials' ink keeps inside the face's edge: inside the outline drawn on it.
constexpr qreal kInitialsClearance = 0.5;

/// Where drawText(face, Qt::AlignCenter) puts the ink of @p text in @p metrics' font.
QRectF initialsInk(const QRectF &face, const QFontMetricsF &metrics, const QString &text)
{
    const QPointF origin(face.center().x() - metrics.horizontalAdvance(text) / 2,
        face.center().y() - metrics.height() / 2 + metrics.ascent());
    return metrics.tightBoundingRect(text).translated(origin);
}

/*
    The whole-pixel distance by which initials drawn centred in \a face move towards its top-left corner
    so that their ink keeps a pixel clear of the presence ring \a ring; 0 when they already do. On the
    small sizes the ring would otherwise cover a good part of the second letter. The move is bounded by
    a sixth of the face, so that the initials still read as centred.
*/
// Which way the initials move across, clear of the ring: away from its side, the trailing bottom
// corner (+1 to the right, -1 to the left).
int initialsShiftAwayFrom(const QRectF &face, const QRectF &ring)
{
    return ring.center().x() < face.center().x() ? 1 : -1;
}

int initialsShiftClearOfRing(const QRectF &face, const QFont &font, const QString &text, const QRectF &ring)
{
    if (text.isEmpty() || ring.isEmpty())
        return 0;
    const QRectF ink = initialsInk(face, QFontMetricsF(font), text);
    const QPointF centre = ring.center();
    const qreal clearance = ring.width() / 2 + 1.0;
    const int limit = int(std::min(face.width(), face.height()) / 6);
    const int away = initialsShiftAwayFrom(face, ring);
    for (int shift = 0; shift < limit; ++shift) {
        if (!boxTouchesCircle(ink.translated(away * shift, -shift), centre, clearance))
            return shift;
    }
    return limit;
}

} // namespace

class AvatarPrivate
{
public:
    explicit AvatarPrivate(Avatar *owner)
        : q(owner)
    { }

    void updatePresenceBadge();
    /// The presence dot while it is the avatar's: the application may give it another parent or delete it.
    InfoBadge *ownBadge() const { return badge && badge->parentWidget() == q ? badge.data() : nullptr; }
    /// Whether the presence dot is shown, with the ring of surface colour around it.
    bool presenceShown() const
    {
        InfoBadge *dot = ownBadge();
        return presence != Avatar::None && dot && dot->isVisibleTo(q);
    }
    /// The ring of surface colour around the presence dot.
    QRectF presenceRing() const { return QRectF(ownBadge()->geometry()).adjusted(0.5, 0.5, -0.5, -0.5); }
    void updateFixedExtent() { q->setFixedSize(extent, extent); }
    QPainterPath shapePath(const QRectF &rect) const;
    /// The part of the image that covers \a target, scaled once to its device size, cut to \a path and
    /// kept until the image, the target or the shape changes: scaling a camera photo down on every
    /// paint costs far more.
    const QPixmap &coverPixmap(const QRectF &target, const QPainterPath &path, qreal deviceRatio);
    /// Background, picture or initials or glyph, and outline.
    void paintFace(QPainter &painter, const QRectF &r, const QPainterPath &path, const QColor &background,
        qreal deviceRatio);
    /// The font of @p text on the face @p r, and where the initials are drawn: the role's font, set
    /// smaller where the letters would reach the face's edge (a large font scale on a face of fixed
    /// size), at the place that keeps them clear of the presence @p ring (null without one). Kept
    /// while the text, the face, the ring and the role's font stay.
    const QFont &initialsFont(
        const QString &text, const QRectF &r, const QPainterPath &path, const QRectF &ring);
    /// paintFace() of a photo avatar into a device-size pixmap, kept while nothing it shows changes.
    const QPixmap &facePixmap(const QRectF &r, const QPainterPath &path, const QColor &background,
        qreal deviceRatio);

    Avatar *const q;
    QString name;
    QString initials;
    QPixmap image;
    Avatar::AvatarShape shape = Avatar::Circular;
    /// avatarSize as given; any int is stored and stands for its side in pixels.
    Avatar::AvatarSize size = Avatar::Medium;
    /// The side in pixels: size, bounded to what a screen shows.
    int extent = Avatar::Medium;
    Avatar::PresenceStatus presence = Avatar::None;
    QColor background;
    QColor foreground;
    QPointer<InfoBadge> badge;

    QPixmap cover;
    qint64 coverKey = 0;
    QSize coverDeviceSize;
    QPainterPath coverPath;

    QFont fittedFont;
    QPointF fittedOffset; ///< where the initials move from the face's centre, clear of the ring
    QFont fittedFrom;
    QString fittedText;
    QPainterPath fittedPath;
    QRectF fittedRing;

    QPixmap face;
    qint64 faceImageKey = 0;
    QPainterPath facePath;
    QRgb faceBackground = 0;
    QRgb faceOutline = 0;
    bool faceEnabled = true;
};

void AvatarPrivate::updatePresenceBadge()
{
    InfoBadge *dot = ownBadge();
    if (!dot)
        return;
    dot->setVisible(presence != Avatar::None);
    if (presence == Avatar::None)
        return;
    const int side = extent <= 24 ? 10 : (extent <= 40 ? 12 : 14);
    dot->setFixedSize(side, side);
    dot->setBeaconDiameter(side - 4);
    dot->setCustomBackgroundColor(QColor());
    switch (presence) {
    case Avatar::Available:
        dot->setStatus(InfoBadge::Success);
        break;
    case Avatar::Away:
        dot->setStatus(InfoBadge::Caution);
        break;
    case Avatar::Busy:
    case Avatar::DoNotDisturb:
        dot->setStatus(InfoBadge::Critical);
        break;
    case Avatar::Offline:
    default:
        dot->setStatus(InfoBadge::Attention);
        dot->setCustomBackgroundColor(q->themeColorsRef().textDisabled);
        break;
    }
    // In the trailing bottom corner: bottom-left right to left.
    const int x = q->isRightToLeft() ? 0 : std::max(0, q->width() - side);
    dot->move(x, std::max(0, q->height() - side));
    dot->raise();
}

QPainterPath AvatarPrivate::shapePath(const QRectF &rect) const
{
    QPainterPath path;
    if (shape == Avatar::Square) {
        const double radius = q->themeRadius().control;
        path.addRoundedRect(rect, radius, radius);
    } else {
        path.addEllipse(rect);
    }
    return path;
}

const QPixmap &AvatarPrivate::coverPixmap(const QRectF &target, const QPainterPath &path, qreal deviceRatio)
{
    const QSize deviceSize = (target.size() * deviceRatio).toSize().expandedTo(QSize(1, 1));
    if (image.cacheKey() == coverKey && deviceSize == coverDeviceSize && path == coverPath && !cover.isNull())
        return cover;
    cover = QPixmap();
    coverKey = image.cacheKey();
    coverDeviceSize = deviceSize;
    coverPath = path;

    // Scale in logical units so that the source's device pixel ratio does not change the crop, then map
    // back to image pixels with the same ratio.
    const double ratio = std::max(image.devicePixelRatio(), 1e-6);
    const double lw = image.width() / ratio;
    const double lh = image.height() / ratio;
    if (lw <= 0.0 || lh <= 0.0)
        return cover;
    const double scale = std::max(target.width() / lw, target.height() / lh);
    const QRectF visible((lw - target.width() / scale) / 2.0, (lh - target.height() / scale) / 2.0,
        target.width() / scale, target.height() / scale);
    const QRectF source(visible.topLeft() * ratio, visible.size() * ratio);
    const QRect sourcePixels = source.toAlignedRect().intersected(image.rect());
    QImage scaled = image.copy(sourcePixels)
                        .toImage()
                        .scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The copy carries the photo's own ratio; the cut works in device pixels.
    scaled.setDevicePixelRatio(1.0);
    // The shape is cut out once here; clipping to an antialiased path on every paint costs more than the
    // blit itself.
    QImage shapeMask(deviceSize, QImage::Format_ARGB32_Premultiplied);
    shapeMask.fill(Qt::transparent);
    QPainter maskPainter(&shapeMask);
    maskPainter.setRenderHint(QPainter::Antialiasing);
    maskPainter.scale(deviceSize.width() / target.width(), deviceSize.height() / target.height());
    maskPainter.translate(-target.topLeft());
    maskPainter.fillPath(path, Qt::black);
    maskPainter.end();
    // DestinationIn over the whole image: the composition only touches what the source covers.
    QPainter cut(&scaled);
    cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    cut.drawImage(0, 0, shapeMask);
    cut.end();
    cover = QPixmap::fromImage(std::move(scaled));
    cover.setDevicePixelRatio(deviceRatio);
    return cover;
}

Avatar::Avatar(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<AvatarPrivate>(this))
{
    setObjectName(QStringLiteral("veloraAvatar"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    d_ptr->updateFixedExtent();
    d_ptr->badge = new InfoBadge(this);
    d_ptr->badge->setObjectName(QStringLiteral("veloraAvatarPresenceBadge"));
    d_ptr->badge->setDisplayMode(InfoBadge::Dot);
    d_ptr->badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    d_ptr->badge->hide();
}

Avatar::Avatar(const QString &name, QWidget *parent)
    : Avatar(parent)
{
    setName(name);
}

Avatar::~Avatar() = default;

QString Avatar::name() const
{
    return d_ptr->name;
}

void Avatar::setName(const QString &name)
{
    if (d_ptr->name == name)
        return;
    const QString accessible = accessibleName();
    if (accessible.isEmpty() || accessible == d_ptr->name)
        setAccessibleName(name);
    d_ptr->name = name;
    update();
    Q_EMIT nameChanged(name);
}

QString Avatar::initials() const
{
    return d_ptr->initials;
}

void Avatar::setInitials(const QString &initials)
{
    const QString cut = leadingGraphemes(initials.trimmed(), 2);
    if (d_ptr->initials == cut)
        return;
    d_ptr->initials = cut;
    update();
    Q_EMIT initialsChanged(cut);
}

QPixmap Avatar::image() const
{
    return d_ptr->image;
}

void Avatar::setImage(const QPixmap &image)
{
    if (d_ptr->image.cacheKey() == image.cacheKey()
        && qFuzzyCompare(d_ptr->image.devicePixelRatio(), image.devicePixelRatio()))
        return;
    d_ptr->image = image;
    d_ptr->cover = QPixmap();
    d_ptr->face = QPixmap();
    update();
    Q_EMIT imageChanged(image);
}

Avatar::AvatarShape Avatar::shape() const
{
    return d_ptr->shape;
}

void Avatar::setShape(AvatarShape shape)
{
    if (!velora::detail::acceptEnumValue(shape, velora::logging::layoutCategory()))
        return;
    if (d_ptr->shape == shape)
        return;
    d_ptr->shape = shape;
    update();
    Q_EMIT shapeChanged(shape);
}

Avatar::AvatarSize Avatar::avatarSize() const
{
    return d_ptr->size;
}

void Avatar::setAvatarSize(AvatarSize size)
{
    if (d_ptr->size == size)
        return;
    d_ptr->size = size;
    d_ptr->extent = velora::detail::boundedExtent(int(size), 0);
    d_ptr->updateFixedExtent();
    d_ptr->updatePresenceBadge();
    updateGeometry();
    update();
    Q_EMIT avatarSizeChanged(size);
}

Avatar::PresenceStatus Avatar::presence() const
{
    return d_ptr->presence;
}

void Avatar::setPresence(PresenceStatus presence)
{
    if (!velora::detail::acceptEnumValue(presence, velora::logging::layoutCategory()))
        return;
    if (d_ptr->presence == presence)
        return;
    d_ptr->presence = presence;
    d_ptr->updatePresenceBadge();
    update();
    Q_EMIT presenceChanged(presence);
}

QColor Avatar::backgroundColor() const
{
    return d_ptr->background;
}

void Avatar::setBackgroundColor(const QColor &color)
{
    const QColor stored = color.isValid() ? color : QColor();
    if (d_ptr->background == stored)
        return;
    d_ptr->background = stored;
    update();
    Q_EMIT backgroundColorChanged(stored);
}

QColor Avatar::foregroundColor() const
{
    return d_ptr->foreground;
}

void Avatar::setForegroundColor(const QColor &color)
{
    const QColor stored = color.isValid() ? color : QColor();
    if (d_ptr->foreground == stored)
        return;
    d_ptr->foreground = stored;
    update();
    Q_EMIT foregroundColorChanged(stored);
}

int Avatar::avatarExtent() const
{
    return d_ptr->extent;
}

InfoBadge *Avatar::presenceBadge() const
{
    return d_ptr->ownBadge();
}

QString Avatar::effectiveInitials() const
{
    if (!d_ptr->initials.isEmpty())
        return d_ptr->initials;
    const QString simplified = d_ptr->name.simplified();
    if (simplified.isEmpty())
        return {};
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QStringList words = simplified.split(whitespace, Qt::SkipEmptyParts);
    QString result;
    if (words.size() == 1) {
        result = leadingGraphemes(words.first(), 2);
    } else {
        // In reading order: the text layout shows a right-to-left name's initials right to left, and
        // swapping them would make them read backwards.
        result = leadingGraphemes(words.first(), 1) + leadingGraphemes(words.last(), 1);
    }
    return result.toUpper();
}

QColor Avatar::effectiveBackgroundColor() const
{
    QColor color = d_ptr->background;
    if (!color.isValid()) {
        const VeloraElement::Colors &colors = themeColorsRef();
        color = colors.accentDefault;
        const qsizetype count = colors.charts.size();
        if (!d_ptr->name.isEmpty() && count > 0)
            color = colors.charts.at(qsizetype(quint64(qHash(d_ptr->name, 0)) % quint64(count)));
        if (!color.isValid())
            color = colors.controlSecondary;
    }
    if (!isEnabled())
        color.setAlpha(120);
    return color;
}

QColor Avatar::effectiveForegroundColor(const QColor &background) const
{
    if (!isEnabled())
        return themeColorsRef().textDisabled;
    if (d_ptr->foreground.isValid())
        return d_ptr->foreground;
    // Initials must read on every colour of the palette and on the application's own: the ink that
    // contrasts more wins. Near the middle of the scale neither of the two reaches 4.5:1, and black,
    // which then contrasts more than white, always does.
    constexpr double kTextContrast = 4.5;
    const QColor ink = velora::detail::inkOnFill(background, QColor(Qt::white), QColor(20, 20, 20));
    return velora::detail::contrastRatio(ink, background) >= kTextContrast ? ink : QColor(Qt::black);
}

QColor Avatar::surroundingSurfaceColor() const
{
    for (const QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QVariant property = ancestor->property("veloraSurfaceColor");
        if (property.isValid() && property.canConvert<QColor>()) {
            const QColor color = property.value<QColor>();
            if (color.isValid())
                return color;
        }
    }
    return themeColorsRef().bgCanvas;
}

QSize Avatar::sizeHint() const
{
    return { d_ptr->extent, d_ptr->extent };
}

QSize Avatar::minimumSizeHint() const
{
    return sizeHint();
}

void Avatar::onThemeUpdated()
{
    d_ptr->updatePresenceBadge();
    update();
}

void AvatarPrivate::paintFace(QPainter &painter, const QRectF &r, const QPainterPath &path,
    const QColor &background, qreal deviceRatio)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawPath(path);

    if (!image.isNull()) {
        painter.save();
        if (!q->isEnabled())
            painter.setOpacity(0.55);
        if (r.width() > 0.0 && r.height() > 0.0) {
            const QPixmap &picture = coverPixmap(r, path, deviceRatio);
            if (!picture.isNull())
                painter.drawPixmap(r, picture, QRectF(picture.rect()));
        }
        painter.restore();
    } else {
        painter.setPen(q->effectiveForegroundColor(background));
        const QString text = q->effectiveInitials();
        if (!text.isEmpty()) {
            painter.setFont(initialsFont(text, r, path, presenceShown() ? presenceRing() : QRectF()));
            painter.drawText(r.translated(fittedOffset), Qt::AlignCenter, text);
        } else {
            const int pixelSize = extent <= 25 ? 12 : extent / 2;
            Typography::Icons::paintGlyph(painter, r, Typography::Icons::Contact, pixelSize, Qt::AlignCenter);
        }
    }

    QPen outline(q->themeColorsRef().strokeCard, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

const QFont &AvatarPrivate::initialsFont(
    const QString &text, const QRectF &r, const QPainterPath &path, const QRectF &ring)
{
    const Typography::FontRole role = extent > 47 ? Typography::FontRole::BodyLargeStrong
        : extent > 31                             ? Typography::FontRole::BodyStrong
                                                  : Typography::FontRole::Caption;
    const QFont base = q->themeFont(role).toQFont();
    if (text == fittedText && path == fittedPath && ring == fittedRing && base == fittedFrom)
        return fittedFont;
    fittedText = text;
    fittedPath = path;
    fittedRing = ring;
    fittedFrom = base;
    fittedFont = base;
    fittedOffset = QPointF();
    QFont &font = fittedFont;
    // Away from the ring, a whole pixel at a time: up and across from its corner.
    const auto offsetFor = [&](const QFont &candidate) {
        const int shift = initialsShiftClearOfRing(r, candidate, text, ring);
        return QPointF(ring.isEmpty() ? 0 : initialsShiftAwayFrom(r, ring) * shift, -shift);
    };
    if (font.pixelSize() <= 0) {
        fittedOffset = offsetFor(font);
        return font;
    }
    if (role == Typography::FontRole::Caption) {
        // The smallest faces hold two capitals of even the smallest role edge to edge: the letters are
        // set smaller until they take at most their share of the face's width.
        const qreal room = kInitialsWidthShare * r.width();
        const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
        if (advance > room) {
            font.setPixelSize(std::max(kSmallestInitialsPixelSize,
                std::min(font.pixelSize(), int(std::floor(font.pixelSize() * room / advance)))));
        }
    }
    // The face keeps its side at every font scale while the role's font grows with it: the letters
    // are set smaller until their ink keeps inside the face. The face is convex, so the ink's box is
    // inside when its four corners are.
    const qreal c = kInitialsClearance;
    const QPainterPath inside = shapePath(r.adjusted(c, c, -c, -c));
    const auto fits = [&](const QFont &candidate) {
        const QRectF ink = initialsInk(r, QFontMetricsF(candidate), text).translated(offsetFor(candidate));
        return inside.contains(ink.topLeft()) && inside.contains(ink.topRight())
            && inside.contains(ink.bottomLeft()) && inside.contains(ink.bottomRight());
    };
    while (font.pixelSize() > kSmallestInitialsPixelSize && !fits(font))
        font.setPixelSize(font.pixelSize() - 1);
    fittedOffset = offsetFor(font);
    return font;
}

const QPixmap &AvatarPrivate::facePixmap(const QRectF &r, const QPainterPath &path, const QColor &background,
    qreal deviceRatio)
{
    const QSize deviceSize = (QSizeF(q->size()) * deviceRatio).toSize();
    const QRgb outline = q->themeColorsRef().strokeCard.rgba();
    const bool enabled = q->isEnabled();
    if (!face.isNull() && faceImageKey == image.cacheKey() && face.size() == deviceSize && facePath == path
        && faceBackground == background.rgba() && faceOutline == outline && faceEnabled == enabled)
        return face;
    QImage canvas(deviceSize, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(deviceRatio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    paintFace(painter, r, path, background, deviceRatio);
    painter.end();
    face = QPixmap::fromImage(std::move(canvas));
    faceImageKey = image.cacheKey();
    facePath = path;
    faceBackground = background.rgba();
    faceOutline = outline;
    faceEnabled = enabled;
    return face;
}

void Avatar::paintEvent(QPaintEvent *)
{
    if (rect().isEmpty())
        return;
    QPainter painter(this);
    velora::detail::followWidgetDirection(painter, *this);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = d_ptr->shapePath(r);
    const QColor background = effectiveBackgroundColor();
    const qreal deviceRatio = painter.device()->devicePixelRatioF();

    // A photo face is composed once per look and then blitted: a paint is one copy, like a label's.
    if (!d_ptr->image.isNull())
        painter.drawPixmap(QPointF(0, 0), d_ptr->facePixmap(r, path, background, deviceRatio));
    else
        d_ptr->paintFace(painter, r, path, background, deviceRatio);

    if (d_ptr->presenceShown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(surroundingSurfaceColor());
        painter.drawEllipse(d_ptr->presenceRing());
    }
}

void Avatar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_ptr->updatePresenceBadge();
}

void Avatar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::EnabledChange) {
        d_ptr->updatePresenceBadge();
        update();
    }
}

} // namespace velora::status_info
