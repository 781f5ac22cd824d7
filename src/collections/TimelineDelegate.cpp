/*
 * Measures and paints timeline rows: a connector line, a status node and up to three wrapped
 * texts. sizeHint() and paint() both take the text width from timelineRowGeometry() and the text
 * heights from wrappedHeight(), so a row is as high as the texts it later draws; a changed margin
 * or gap has to reach both. Node colours are shared with the timeline: paint() reads them from
 * TimelinePrivate::nodeColors and fills a missing entry from timelineTargetColor(). Fonts and
 * metrics come from the same private state, so they must be current before a row is measured.
 */
#include "collections/TimelineDelegate.h"

#include "collections/ItemRowLook_p.h"
#include "collections/Timeline_p.h"
#include "core/Painting_p.h"
#include "core/StateColors_p.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <algorithm>

namespace velora::collections {

namespace {

// The direction comes from the text itself, not from the row, so a right-to-left title in a
// left-to-right timeline still reads correctly.
int wrapFlags(const QString &text)
{
    return Qt::TextWordWrap | (text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
}

// The height of 100000 is just a ceiling that leaves wrapping unrestricted. The flags must match
// those of the drawText() call in paint(), or the measured and drawn line breaks differ.
int wrappedHeight(const QFontMetrics &metrics, int width, const QString &text)
{
    return metrics.boundingRect(QRect(0, 0, width, 100000), wrapFlags(text), text).height();
}

// Accepts an icon, a pixmap or an image. A value that converts to none of these gives a null icon,
// which paint() treats as a plain node.
QIcon decorationIcon(const QModelIndex &index)
{
    const QVariant value = index.data(Qt::DecorationRole);
    if (!value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QIcon:
        return value.value<QIcon>();
    case QMetaType::QPixmap:
        return QIcon(value.value<QPixmap>());
    case QMetaType::QImage:
        return QIcon(QPixmap::fromImage(value.value<QImage>()));
    default:
        return value.canConvert<QIcon>() ? value.value<QIcon>() : QIcon();
    }
}

// Truncated to whole pixels and at least 1, because both measuring and drawing wrap at this
// integer width.
int textWidth(const detail::TimelineRowGeometry &geometry)
{
    return std::max(1, int(geometry.contentRect.width()));
}

} // namespace

namespace detail {

// Works left to right first and mirrors at the end. For a row at x = 0 that is 300 wide, Leading
// puts the node at 20 and the texts from 40 to 288; Trailing puts the node at 280 and the texts
// from 12 to 260. The 12 px taken off above and below are the 24 that sizeHint() starts from.
TimelineRowGeometry timelineRowGeometry(
    const Timeline *timeline, const QRectF &rowRect, const QModelIndex &index)
{
    const qreal x = rowRect.x();
    const qreal w = rowRect.width();
    const qreal top = rowRect.y() + 12;
    const qreal height = rowRect.height() - 24;
    qreal nodeX = x + 20;
    qreal left = x + 40;
    qreal width = std::max<qreal>(1, w - 52);
    Qt::Alignment align = Qt::AlignLeft;
    switch (timeline->nodeAlignment()) {
    case Timeline::Trailing:
        nodeX = x + w - 20;
        left = x + 12;
        align = Qt::AlignRight;
        break;
    case Timeline::Alternate:
        // The node sits in the middle and the side follows the row number. In a 300 px row it is
        // at 150: even rows have their texts from 170 to 288, odd rows from 12 to 130,
        // right-aligned towards the node.
        nodeX = x + w / 2;
        if (index.row() % 2 == 0) {
            left = nodeX + 20;
            width = std::max<qreal>(1, x + w - nodeX - 32);
        } else {
            left = x + 12;
            width = std::max<qreal>(1, nodeX - x - 32);
            align = Qt::AlignRight;
        }
        break;
    case Timeline::Leading:
        break;
    }
    const qreal nodeY = top + TimelineInspector::titleLineHeight(timeline) / 2;
    // Reflects a point p to 2x + w - p. In a 300 px row at x = 0 a node at 20 moves to 280, and
    // texts from 40 to 288 move to 12 to 260; the rectangle's new left edge comes from its old
    // right one.
    if (timeline->layoutDirection() == Qt::RightToLeft) {
        nodeX = 2 * x + w - nodeX;
        left = 2 * x + w - (left + width);
        align = align == Qt::AlignLeft ? Qt::AlignRight : Qt::AlignLeft;
    }
    // Absolute, or the painter would mirror the already mirrored side once more.
    return { QRectF(left, top, width, height), QPointF(nodeX, nodeY), align | Qt::AlignAbsolute };
}

// Being disabled, as a whole timeline or as a single item, outranks the status.
QColor timelineTargetColor(const Timeline *timeline, const QModelIndex &index)
{
    const VeloraElement::Colors &colors = timeline->themeColorsRef();
    if (!timeline->isEnabled() || !index.model() || !(index.flags() & Qt::ItemIsEnabled))
        return colors.controlDisabled;
    switch (index.data(Timeline::StatusRole).toInt()) {
    case Timeline::Active:
        return colors.accentDefault;
    case Timeline::Success:
        return colors.systemSuccess;
    case Timeline::Warning:
        return colors.systemCaution;
    case Timeline::Error:
        return colors.systemCritical;
    default: {
        // A neutral node shows only its ring.
        QColor none = colors.strokeStrong;
        // Keeps the stroke's red, green and blue and drops just the opacity, so a blend between
        // this and a status colour does not pass through black.
        none.setAlpha(0);
        return none;
    }
    }
}

} // namespace detail

class TimelineDelegatePrivate
{
public:
    // Becomes null when the timeline is destroyed, which sizeHint() and paint() check before using
    // it.
    QPointer<Timeline> view;
};

TimelineDelegate::TimelineDelegate(Timeline *timeline)
    : QStyledItemDelegate(timeline)
    , d_ptr(new TimelineDelegatePrivate { timeline })
{ }

// Defined here because the unique_ptr needs the complete TimelineDelegatePrivate to delete it.
TimelineDelegate::~TimelineDelegate() = default;

QSize TimelineDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const Timeline *timeline = d_ptr->view.data();
    if (!timeline || !timeline->d_ptr)
        return QSize(96, 48);
    const TimelinePrivate *state = timeline->d_ptr.get();
    const int width = std::max(96, timeline->viewport()->width());
    // The height of 64 is a placeholder, since the content width does not depend on it. The index
    // does matter: in Alternate the row number picks the side.
    const int tw = textWidth(detail::timelineRowGeometry(timeline, QRectF(0, 0, width, 64), index));
    int total = 24;
    const auto add = [&](int role, const QFontMetrics &metrics) {
        const QString text = index.data(role).toString();
        if (!text.isEmpty())
            total += wrappedHeight(metrics, tw, text) + 4;
    };
    add(Qt::DisplayRole, state->titleMetrics);
    add(Timeline::TimestampRole, state->captionMetrics);
    add(Timeline::DescriptionRole, state->captionMetrics);
    // Takes off the gap that follows the last text. A 20 px title and a 16 px timestamp give 24 +
    // 24 + 20 - 4 = 64; a row without texts falls back to 48.
    int height = std::max(48, total - 4);
    // The model's own hint can raise the height but not lower it, and its width is ignored.
    const QVariant hint = index.data(Qt::SizeHintRole);
    if (hint.isValid() && hint.canConvert<QSize>())
        height = std::max(height, hint.toSize().height());
    return QSize(width, height);
}

void TimelineDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Timeline *timeline = d_ptr->view.data();
    if (!timeline || !timeline->d_ptr || !index.isValid())
        return;
    TimelinePrivate *state = timeline->d_ptr.get();
    const VeloraElement::Colors &colors = timeline->themeColorsRef();
    const detail::TimelineRowGeometry g = detail::timelineRowGeometry(timeline, QRectF(option.rect), index);
    const bool enabled = timeline->isEnabled() && (index.flags() & Qt::ItemIsEnabled);

    painter->save();
    // The view's painter starts with the application's direction; texts follow the row's.
    painter->setLayoutDirection(option.direction);
    painter->setRenderHint(QPainter::Antialiasing);

    // A row shows its state as the list's rows do, outlined where the fill is lost on the page.
    detail::paintItemRowState(*painter, QRectF(option.rect).adjusted(2, 1, -2, -1),
        timeline->themeRadius().control, *timeline, option.state);

    const QIcon icon = decorationIcon(index);
    // The radius also sets where the connector stops. With the node centre 22 px below the row's
    // top, the upper segment ends at 12 for a plain node and at 6 for one with an icon.
    const qreal r = icon.isNull() ? 6 : 12;
    const qreal nodeX = g.nodeCenter.x();
    const qreal nodeY = g.nodeCenter.y();

    painter->setBrush(Qt::NoBrush);
    // Flat ends: the segments of neighbouring rows meet without overlapping, so a translucent divider
    // colour shows no darker dot at every row boundary.
    painter->setPen(QPen(colors.strokeDivider, 2.0, Qt::SolidLine, Qt::FlatCap));
    if (index.row() > 0)
        painter->drawLine(QPointF(nodeX, option.rect.top()), QPointF(nodeX, nodeY - r - 4));
    // The last row among its siblings has no lower segment. QRect::bottom() is the last pixel
    // inside the row, so the added 1 reaches the edge where the next row begins.
    if (index.row() + 1 < index.model()->rowCount(index.parent()))
        painter->drawLine(QPointF(nodeX, nodeY + r + 4), QPointF(nodeX, option.rect.bottom() + 1));

    // The first paint of a row records its colour, so that a later status change has a start.
    const QPersistentModelIndex key(index);
    // An existing entry wins over the target colour, since it may be part-way through a
    // transition. A changed status therefore shows only once the entry is updated or removed.
    auto found = state->nodeColors.constFind(key);
    QColor node;
    if (found == state->nodeColors.cend()) {
        node = detail::timelineTargetColor(timeline, index);
        state->nodeColors.insert(key, node);
    } else {
        node = *found;
    }

    const QRectF nodeRect(nodeX - r, nodeY - r, 2 * r, 2 * r);
    const QPen ring(colors.strokeStrong, 2.0);
    // The node's own 2 px outline covers the ring drawn before it. With a fully transparent
    // neutral colour nothing covers it and the ring remains.
    if (enabled) {
        painter->setPen(ring);
        painter->drawEllipse(nodeRect);
        painter->setPen(QPen(node, 2.0));
        painter->setBrush(node);
        painter->drawEllipse(nodeRect);
    } else {
        // The disabled fill may be as dark as the high-contrast canvas; the ring keeps the node visible.
        painter->setPen(Qt::NoPen);
        painter->setBrush(node);
        painter->drawEllipse(nodeRect);
        painter->setPen(ring);
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(nodeRect);
    }

    if (!icon.isNull()) {
        // Leaves 3 px of fill around the icon: a 24 px node holds an 18 px icon.
        const QRect iconRect = nodeRect.adjusted(3, 3, -3, -3).toRect();
        if (enabled) {
            // The node's fill follows the item's status, light or dark whatever the theme: a glyph in
            // the theme's text ink can vanish on it, so the glyph takes the ink that reads on the fill.
            // A hollow neutral node shows the layer it lies on.
            const double a = node.alphaF();
            const QColor layer = colors.bgLayer;
            // Blends the node over the layer by its opacity: alpha 0 gives the layer colour, alpha
            // 1 the node colour, and 0.5 the mean of both. The ink therefore also suits a node in
            // mid-fade.
            const QColor behind = QColor::fromRgbF(float(node.redF() * a + layer.redF() * (1 - a)),
                float(node.greenF() * a + layer.greenF() * (1 - a)),
                float(node.blueF() * a + layer.blueF() * (1 - a)));
            const QColor ink = velora::detail::inkOnFill(behind, colors.textPrimary, colors.textOnAccent);
            const qreal dpr
                = std::max<qreal>(1.0, painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
            const QPixmap glyph = painting::detail::inkedIconPixmap(icon, iconRect.size(), dpr, ink);
            // The pixmap's size is in device pixels, so it is divided by its ratio before
            // centring; a 36 px glyph at ratio 2 takes up 18 px.
            const QSizeF logical = QSizeF(glyph.size()) / glyph.devicePixelRatio();
            painter->drawPixmap(QPointF(iconRect.x() + (iconRect.width() - logical.width()) / 2,
                                    iconRect.y() + (iconRect.height() - logical.height()) / 2),
                glyph);
        } else {
            icon.paint(painter, iconRect, Qt::AlignCenter, QIcon::Disabled, QIcon::Off);
        }
    }

    const int tw = textWidth(g);
    qreal y = g.contentRect.top();
    // Draws one text at y and moves y past it. An empty text takes no space, not even the gap,
    // just as in sizeHint().
    const auto drawText = [&](int role, const QFont &font, const QFontMetrics &metrics, const QColor &color) {
        const QString text = index.data(role).toString();
        if (text.isEmpty())
            return;
        const int bh = wrappedHeight(metrics, tw, text);
        painter->setFont(font);
        painter->setPen(color);
        // The horizontal alignment comes from the row and the reading direction from the text. As
        // textFlags holds AlignAbsolute, a forced right-to-left direction does not flip the side.
        painter->drawText(QRectF(g.contentRect.left(), y, tw, bh), wrapFlags(text) | int(g.textFlags), text);
        y += bh + 4;
    };
    drawText(Qt::DisplayRole, state->titleFont, state->titleMetrics,
        enabled ? colors.textPrimary : colors.textDisabled);
    drawText(Timeline::TimestampRole, state->captionFont, state->captionMetrics,
        enabled ? colors.textSecondary : colors.textDisabled);
    drawText(Timeline::DescriptionRole, state->captionFont, state->captionMetrics,
        enabled ? colors.textSecondary : colors.textDisabled);

    painter->restore();
}

} // namespace velora::collections
