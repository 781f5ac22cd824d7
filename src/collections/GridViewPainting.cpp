#include "collections/GridView_p.h"

#include "core/Painting_p.h"
#include "core/StateColors_p.h"

#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace velora::collections::detail {

namespace {

// The outline a hovered cell wears where the hover's fill is lost on the grid's surface (high
// contrast); invalid where the fill shows by itself.
QColor hoverOutline(const GridView &view, const VeloraElement::Colors &colors)
{
    return velora::detail::stateOutline(
        colors, view.effectiveTheme(), colors.subtleSecondary, colors.bgLayer);
}

// The fills are translucent and as tall as the cell: drawn as whole-pixel runs with kept corners they
// cost a fraction of one antialiased primitive, and stay on the painting thread.
void paintCellState(QPainter *painter, const QRectF &cell, const VeloraElement::Colors &colors, double radius,
    bool enabled, bool selected, bool hovered, const QColor &outline)
{
    // The selection's fill goes over the hover's, so that a selected cell under the pointer still reads
    // as selected where opaque fills would let the later one hide the earlier.
    if (hovered)
        painting::paintRoundedSurface(*painter, cell, { colors.subtleSecondary, outline, 1.0, radius });
    if (selected && enabled)
        painting::paintRoundedSurface(*painter, cell, { colors.controlAltTertiary, {}, 0.0, radius });
    if (selected) {
        // The outline's middle line runs half its width inside the cell, on an arc that much smaller.
        constexpr double half = kCellSelectionOutline / 2.0;
        painting::paintRoundedSurface(*painter, cell,
            { {}, enabled ? colors.accentDefault : colors.accentDisabled, double(kCellSelectionOutline),
                std::max(0.0, radius - half) });
    }
}

// A pixmap of @p logical size at the device scale @p scale, filled with the opaque @p surface it is to
// be painted over as a cell is.
QPixmap surfacePixmap(const QSize &logical, double scale, const QColor &surface)
{
    QPixmap pixmap(
        QSize(int(std::lround(logical.width() * scale)), int(std::lround(logical.height() * scale))));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(surface);
    return pixmap;
}

// Styles known to draw an item's text with the common item layout and nothing of their own over it; a
// style sheet or a style of the application's own may draw it otherwise.
bool drawsCommonItemText(const QStyle *style)
{
    if (!style)
        return false;
    const char *name = style->metaObject()->className();
    return qstrcmp(name, "QFusionStyle") == 0 || qstrcmp(name, "QCommonStyle") == 0;
}

} // namespace

struct GridViewCellDelegate::KeptLine
{
    std::unique_ptr<QTextLayout> layout;
    // Where the layout is drawn, from the cell's top-left corner.
    QPointF offset;
};

size_t qHash(const CellBandKey &key, size_t seed)
{
    // Every kept band is in the view's font, and hashing a font costs more than comparing it.
    return qHashMulti(seed, key.text, key.cell.width(), key.cell.height(), key.bandTop, key.bandHeight,
        key.beneath, key.ink, key.state, key.features, key.dpiX);
}

size_t qHash(const CellStateKey &key, size_t seed)
{
    return qHashMulti(seed, key.cell.width(), key.cell.height(), key.beneath, key.hover, key.selection,
        key.outline, key.hoverOutline);
}

GridViewCellDelegate::GridViewCellDelegate(GridView *view, const ExposedItemFilter *exposed)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_exposed(exposed)
{ }

void GridViewCellDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!painter || !index.isValid())
        return;
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = enabled && option.state.testFlag(QStyle::State_MouseOver);
    // Most cells, and nearly all that a scroll step uncovers, are neither: they draw their content alone,
    // without a round trip of the painter's state or a copy of the option.
    const VeloraElement::Colors *colors = nullptr;
    double radius = 0;
    QColor outline;
    if (hovered || selected) {
        colors = &m_view->themeColorsRef();
        radius = m_view->themeRadius().control;
        if (hovered)
            outline = hoverOutline(*m_view, *colors);
        if (!paintKeptState(painter, option, *colors, radius, enabled, selected, hovered, outline))
            paintCellState(
                painter, QRectF(option.rect), *colors, radius, enabled, selected, hovered, outline);
    }

    // The content goes without the style's marks of these states, nor its focus rectangle: the view draws
    // the theme's focus indicator, and the style's, lying on the selection outline, darkened it after a
    // click as well.
    constexpr QStyle::State marks = QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus;
    const bool marked = option.state.testAnyFlags(marks);
    const QRect contentRect = contentRectIn(option, index);
    std::optional<QStyleOptionViewItem> content;
    if (marked || contentRect != option.rect) {
        content.emplace(option);
        content->state &= ~marks;
        content->rect = contentRect;
    }
    const QStyleOptionViewItem &shown = content ? *content : option;
    if (contentRect == option.rect) {
        const QRect band = lineBandIn(option, index);
        if (m_exposed && !m_exposed->shows(band))
            return;
        // A selected cell's outline runs across the band's ends, as a hovered one's does; the hover
        // fill's straight sides do too, in one colour where its corners leave the band's lines alone.
        if (band != option.rect && !selected && m_surface.isValid()) {
            QColor beneath = m_surface;
            if (hovered) {
                beneath = !outline.isValid() && band.top() - option.rect.top() >= radius
                        && option.rect.bottom() - band.bottom() >= radius
                    ? QColor::fromRgba(painting::detail::blendedByPainter(colors->subtleSecondary, m_surface))
                    : QColor();
            }
            if (paintKeptBand(painter, shown, index, band, beneath))
                return;
        }
    }
    QStyledItemDelegate::paint(painter, shown, index);
}

bool GridViewCellDelegate::paintKeptState(QPainter *painter, const QStyleOptionViewItem &option,
    const VeloraElement::Colors &colors, double radius, bool enabled, bool selected, bool hovered,
    const QColor &outline) const
{
    // Cells never overlap while the surface is known: a copy of the whole cell over it shows the surface
    // where the marks leave it.
    if (!m_surface.isValid() || m_surface.alpha() != 255)
        return false;
    const QRect &cell = option.rect;
    const double scale = painting::detail::wholePixelCopyScale(*painter, QRectF(cell), true);
    if (scale <= 0.0)
        return false;
    const auto drawn = [](bool shown, const QColor &colour) { return shown ? quint64(colour.rgba64()) : 0; };
    const CellStateKey key { cell.size(), scale, radius, m_surface.rgba64(),
        drawn(hovered, colors.subtleSecondary), drawn(selected && enabled, colors.controlAltTertiary),
        drawn(selected, enabled ? colors.accentDefault : colors.accentDisabled),
        drawn(outline.isValid(), outline), uint(painter->renderHints()) };
    if (const QPixmap *kept = m_states.object(key)) {
        painting::detail::drawPixmapInBands(*painter, cell.topLeft(), *kept);
        return true;
    }
    QPixmap pixmap = surfacePixmap(cell.size(), scale, m_surface);
    {
        QPainter statePainter(&pixmap);
        statePainter.setRenderHints(painter->renderHints());
        paintCellState(&statePainter, QRectF(QPointF(0, 0), QSizeF(cell.size())), colors, radius, enabled,
            selected, hovered, outline);
    }
    painting::detail::drawPixmapInBands(*painter, cell.topLeft(), pixmap);
    m_states.insert(key, new QPixmap(pixmap));
    return true;
}

bool GridViewCellDelegate::paintKeptBand(QPainter *painter, const QStyleOptionViewItem &option,
    const QModelIndex &index, const QRect &band, const QColor &beneath) const
{
    // Over an opaque colour a copy blends nothing: it lands exactly where it shows the same pixels as
    // painting in place, on whole device pixels at full opacity.
    if (!beneath.isValid() || beneath.alpha() != 255)
        return false;
    const double scale = painting::detail::wholePixelCopyScale(*painter, QRectF(band), true);
    if (scale <= 0.0)
        return false;
    QStyleOptionViewItem look(option);
    initStyleOption(&look, index);
    const QPalette::ColorGroup group = !look.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
        : look.state.testFlag(QStyle::State_Active)                                ? QPalette::Normal
                                                                                   : QPalette::Inactive;
    const QBrush ink = look.palette.brush(group, QPalette::Text);
    if (ink.style() != Qt::SolidPattern || look.backgroundBrush.style() != Qt::NoBrush
        || look.features.testAnyFlags(
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))
        return false;
    const QPaintDevice *device = painter->device();
    const CellBandKey key { look.text, look.font, option.rect.size(), band.top() - option.rect.top(),
        band.height(), scale, beneath.rgba64(), ink.color().rgba64(), uint(look.state),
        uint(look.displayAlignment), uint(look.features), int(look.textElideMode), int(look.direction),
        uint(painter->renderHints()), device->logicalDpiX(), device->logicalDpiY(),
        look.widget ? look.widget->style() : nullptr };
    if (const QPixmap *kept = m_bands.object(key)) {
        if (kept->isNull())
            return false;
        painting::detail::drawPixmapInBands(*painter, band.topLeft(), *kept);
        return true;
    }
    QPixmap pixmap = surfacePixmap(band.size(), scale, beneath);
    bool sameDpi = false;
    {
        QPainter bandPainter(&pixmap);
        // A point-sized font resolves against the device it paints on.
        sameDpi = bandPainter.device()->logicalDpiX() == device->logicalDpiX()
            && bandPainter.device()->logicalDpiY() == device->logicalDpiY();
        if (sameDpi) {
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.translate(-QPointF(band.topLeft()));
            if (!paintKeptLine(bandPainter, look, key, ink.color()))
                QStyledItemDelegate::paint(&bandPainter, option, index);
        }
    }
    // The bands of a screen of cells take under a byte per pixel of the viewport: a few screens of them
    // stay, and memory given back by the oldest is soon painted again, while it is still in the cache.
    const QSize viewport = m_view->viewport()->size() * scale;
    m_bands.setMaxCost(std::max<qint64>(1, 2 * qint64(viewport.width()) * viewport.height()));
    if (!sameDpi) {
        m_bands.insert(key, new QPixmap, 1);
        return false;
    }
    painting::detail::drawPixmapInBands(*painter, band.topLeft(), pixmap);
    m_bands.insert(
        key, new QPixmap(pixmap), std::max<qint64>(1, qint64(pixmap.width()) * pixmap.height() * 4));
    return true;
}

bool GridViewCellDelegate::paintKeptLine(QPainter &painter, const QStyleOptionViewItem &look,
    const CellBandKey &key, const QColor &ink) const
{
    // The style lays the text out again for each rectangle it asks for and for its elision: one layout
    // of a line that fits, drawn where the style draws it, gives its pixels at a fraction of the cost.
    CellBandKey lineKey = key;
    lineKey.beneath = 0;
    KeptLine *line = m_lines.object(lineKey);
    if (!line) {
        line = new KeptLine;
        const QStyle *style = look.widget ? look.widget->style() : QApplication::style();
        const Qt::Alignment vertical = look.displayAlignment & Qt::AlignVertical_Mask;
        if (drawsCommonItemText(style) && !look.state.testFlag(QStyle::State_Editing)
            && !look.features.testFlag(QStyleOptionViewItem::WrapText) && !look.text.isEmpty()
            && !look.text.contains(QChar(0x9c)) && vertical == Qt::AlignVCenter) {
            const QRect textRect = lineRectIn(look, style, key);
            QTextOption textOption;
            textOption.setWrapMode(QTextOption::ManualWrap);
            textOption.setTextDirection(look.direction);
            textOption.setAlignment(QStyle::visualAlignment(look.direction, look.displayAlignment));
            auto layout = std::make_unique<QTextLayout>(look.text, look.font);
            layout->setTextOption(textOption);
            // Without its cache a layout throws its shaped glyphs away at endLayout() and shapes the text
            // again when it is drawn: the costliest part of a cell's text, done twice.
            layout->setCacheEnabled(true);
            layout->beginLayout();
            QTextLine first = layout->createLine();
            bool single = first.isValid();
            if (single) {
                first.setLineWidth(textRect.width());
                first.setPosition(QPointF(0, 0));
                single = !layout->createLine().isValid();
            }
            layout->endLayout();
            // A line that fits is not elided: the style draws it as laid out, centred on whole pixels.
            if (single && first.naturalTextWidth() < textRect.width()) {
                const int top = textRect.top() + qRound((textRect.height() - first.height()) / 2);
                line->offset = QPointF(textRect.left(), top) - QPointF(look.rect.topLeft());
                line->layout = std::move(layout);
            }
        }
        m_lines.insert(lineKey, line);
    }
    if (!line->layout)
        return false;
    painter.save();
    painter.setClipRect(look.rect);
    painter.setPen(ink);
    line->layout->draw(&painter, QPointF(look.rect.topLeft()) + line->offset);
    painter.restore();
    return true;
}

QRect GridViewCellDelegate::lineRectIn(
    const QStyleOptionViewItem &look, const QStyle *style, const CellBandKey &key) const
{
    // Without an icon or a check box the common item layout gives the text the item's rectangle, less
    // the style's margins, whatever the text: it is asked once for each look of the cells.
    const TextPlace place { look.rect.size(), look.font, uint(look.state), uint(look.features),
        uint(look.displayAlignment), int(look.decorationPosition), int(look.direction), key.dpiX, key.dpiY,
        style, look.widget };
    if (!(place == m_textPlace)) {
        const QStyle *drawing = style->proxy();
        const int margin = drawing->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, look.widget) + 1;
        m_textRect = drawing->subElementRect(QStyle::SE_ItemViewItemText, &look, look.widget)
                         .adjusted(margin, 0, -margin, 0)
                         .translated(-look.rect.topLeft());
        m_textPlace = place;
    }
    return m_textRect.translated(look.rect.topLeft());
}

bool GridViewCellDelegate::fillsCell(const QModelIndex &index) const
{
    const QSize cell = m_view->cellSize();
    return cell.width() > 0 && cell.height() > 0 && !index.data(Qt::SizeHintRole).isValid();
}

QRect GridViewCellDelegate::contentRectIn(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The style puts an icon on the top edge of the item and centres the text in the room below: in a
    // whole cell the two would drift apart. Icon and text stay together, centred as one in the cell.
    if (!fillsCell(index) || !index.data(Qt::DecorationRole).isValid() || !option.rect.isValid())
        return option.rect;
    const int height = std::min(QStyledItemDelegate::sizeHint(option, index).height(), option.rect.height());
    return QRect(option.rect.left(), option.rect.top() + (option.rect.height() - height) / 2,
        option.rect.width(), height);
}

QRect GridViewCellDelegate::lineBandIn(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A cell is mostly empty room around its text, and a scroll step uncovers a strip of it: a cell whose
    // text lies outside the strip need not lay out that text at all. Only one line in the view's font,
    // which the style centres, is known to keep to a band about the middle; a background, a check box or
    // an icon of the item's own may lie anywhere in its rectangle.
    if (!fillsCell(index) || m_view->wordWrap() || index.data(Qt::FontRole).isValid()
        || index.data(Qt::BackgroundRole).isValid() || index.data(Qt::CheckStateRole).isValid()
        || index.data(Qt::DecorationRole).isValid())
        return option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator))
        return option.rect;
    const int line = option.fontMetrics.height() + 4;
    if (line >= option.rect.height())
        return option.rect;
    return QRect(
        option.rect.left(), option.rect.top() + (option.rect.height() - line) / 2, option.rect.width(), line);
}

QSize GridViewCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Qt's icon mode measures an item's text against the icon's width, not the cell's: a word of a few
    // letters was cut short in a cell wide enough for it. With one size for all items, the one item Qt
    // measures sets it for the rest, so the cell, not the text, decides.
    return fillsCell(index) ? m_view->cellSize() : QStyledItemDelegate::sizeHint(option, index);
}

} // namespace velora::collections::detail
