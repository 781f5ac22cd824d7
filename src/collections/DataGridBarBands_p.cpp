#include "collections/DataGridBarBands_p.h"

#include "collections/DataGrid.h"
#include "collections/ItemViewScrollChrome_p.h"
#include "scrolling/ScrollBar.h"

#include <QtCore/QEvent>
#include <QtGui/QBackingStore>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velora::collections::detail {

namespace {

/// One run of kept rows to draw on screen: device rectangle @p target from @p source in @p piece.
struct Copy
{
    const QImage *pixels;
    QPoint source;
    QRect target;
};

void copyRows(QImage &to, const QRect &target, const QImage &from, const QPoint &source)
{
    const qsizetype bytes = to.depth() / 8;
    const size_t length = size_t(target.width()) * size_t(bytes);
    for (int row = 0; row < target.height(); ++row) {
        std::memcpy(to.scanLine(target.top() + row) + target.left() * bytes,
            from.constScanLine(source.y() + row) + source.x() * bytes, length);
    }
}

} // namespace

DataGridBarBands::DataGridBarBands(DataGrid *grid)
    : m_grid(grid)
{
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    for (QHeaderView *header : { grid->horizontalHeader(), grid->verticalHeader() }) {
        connect(header, &QHeaderView::sectionResized, this, &DataGridBarBands::invalidate);
        connect(header, &QHeaderView::sectionMoved, this, &DataGridBarBands::invalidate);
    }
}

DataGridBarBands::~DataGridBarBands() = default;

void DataGridBarBands::invalidate()
{
    m_valid = false;
    m_pieces.clear();
    m_kept = QRegion();
}

void DataGridBarBands::noteScroll(int dx, int dy)
{
    if (dx != 0) {
        invalidate();
        return;
    }
    ++m_steps;
    m_dy += dy;
}

QRect DataGridBarBands::openPart() const
{
    return scrolledViewportPart(
        m_grid->viewport(), { m_grid->verticalVeloraScrollBar(), m_grid->horizontalVeloraScrollBar() });
}

QRegion DataGridBarBands::bands() const
{
    return QRegion(m_grid->viewport()->rect()) - openPart();
}

QImage *DataGridBarBands::screenOf(const QPainter &painter) const
{
    QBackingStore *store = m_grid->viewport()->backingStore();
    const QPaintEngine *engine = painter.paintEngine();
    if (!store || !engine || engine->paintDevice() != store->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    // Whole device pixels: a translation, scaled at most by a whole ratio.
    const QTransform t = painter.deviceTransform();
    const auto whole = [](qreal v) { return v == std::round(v); };
    if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() < 1 || !whole(t.m11())
        || !whole(t.dx()) || !whole(t.dy()))
        return nullptr;
    auto *screen = static_cast<QImage *>(engine->paintDevice());
    // Pixels are copied byte for byte; writing must not detach the screen from the backing store.
    if (screen->depth() % 8 != 0 || !screen->isDetached())
        return nullptr;
    return screen;
}

bool DataGridBarBands::copyOut(const QImage &screen, const QRect &rect, Piece &piece) const
{
    const QRect device = m_transform.mapRect(QRectF(rect)).toAlignedRect();
    if (!screen.rect().contains(device))
        return false;
    if (piece.pixels.isNull()) {
        piece.pixels = QImage(device.size(), screen.format());
        if (piece.pixels.isNull())
            return false;
    }
    const int ratio = int(m_transform.m11());
    const QPoint at = (rect.topLeft() - piece.rect.topLeft()) * ratio;
    if (!piece.pixels.rect().contains(QRect(at, device.size())))
        return false;
    copyRows(piece.pixels, QRect(at, device.size()), screen, device.topLeft());
    return true;
}

QRegion DataGridBarBands::serve(const QRegion &region)
{
    m_cells = QRegion();
    // The paint after a change of cells repaints them wherever they show, beneath the bars too.
    if (!m_valid || m_steps != 1 || m_dy == 0 || m_cellsChanged)
        return {};
    QWidget *vp = m_grid->viewport();
    if (!vp->testAttribute(Qt::WA_OpaquePaintEvent) || !m_grid->isBackgroundVisible()
        || m_grid->isShowingPlaceholder())
        return {};
    const QRect open = openPart();
    if (QRegion(vp->rect()) - open != m_kept || std::abs(qint64(m_dy)) >= open.height())
        return {};
    // The part of the viewport whose pixels the step moved. A step alone never repaints there: a repaint
    // there comes from something else, which may have changed the bands too.
    if (region.intersects(open & open.translated(0, m_dy)))
        return {};
    const QRegion served = region & m_kept.translated(0, m_dy) & vp->rect();
    if (served.isEmpty())
        return {};

    QImage *screen = nullptr;
    {
        QPainter painter(vp);
        screen = screenOf(painter);
        if (!screen || painter.deviceTransform() != m_transform)
            return {};
    }
    // All or nothing: every run is checked before the first one is drawn.
    const int ratio = int(m_transform.m11());
    QList<Copy> copies;
    for (const Piece &piece : std::as_const(m_pieces)) {
        if (piece.pixels.format() != screen->format())
            return {};
        const QRect moved = piece.rect.translated(0, m_dy);
        for (const QRect &rect : served &moved) {
            const QRect target = m_transform.mapRect(QRectF(rect)).toAlignedRect();
            const QPoint source = (rect.topLeft() - moved.topLeft()) * ratio;
            if (!screen->rect().contains(target)
                || !piece.pixels.rect().contains(QRect(source, target.size())))
                return {};
            copies.append({ &piece.pixels, source, target });
        }
    }
    // Row by row into the screen's pixels: a painter would hand a band this narrow and tall to its
    // painting threads, and the hand-off costs more than the copy.
    for (const Copy &copy : std::as_const(copies))
        copyRows(*screen, copy.target, *copy.pixels, copy.source);
    m_cells = region - served;
    return served;
}

void DataGridBarBands::keep(const QRegion &region)
{
    m_cells = QRegion();
    // This paint drew the changed cells in view, and the part of them beneath the bars is kept anew.
    m_cellsChanged = false;
    // A paint that leaves the kept bands alone leaves what they show alone.
    if (m_valid && m_steps == 0 && !region.intersects(m_kept))
        return;
    QWidget *vp = m_grid->viewport();
    QPainter painter(vp);
    // A grab or other rendering elsewhere changes nothing on screen.
    const QImage *screen = screenOf(painter);
    if (!screen)
        return;
    const int steps = m_steps;
    m_steps = 0;
    m_dy = 0;
    const QRegion bands = this->bands();
    if (bands.isEmpty() || !vp->testAttribute(Qt::WA_OpaquePaintEvent) || !m_grid->isBackgroundVisible()
        || m_grid->isShowingPlaceholder()) {
        invalidate();
        return;
    }
    const QTransform transform = painter.deviceTransform();
    if (m_valid && steps == 0 && bands == m_kept && transform == m_transform) {
        // Only the repainted parts changed.
        for (Piece &piece : m_pieces) {
            for (const QRect &rect : region &piece.rect) {
                if (!copyOut(*screen, rect, piece)) {
                    invalidate();
                    return;
                }
            }
        }
        return;
    }
    // Otherwise all of the bands must be fresh from this paint.
    invalidate();
    if (!(bands - region).isEmpty())
        return;
    m_transform = transform;
    for (const QRect &rect : bands) {
        Piece piece { rect, {} };
        if (!copyOut(*screen, rect, piece)) {
            invalidate();
            return;
        }
        m_pieces.append(std::move(piece));
    }
    m_kept = bands;
    m_valid = true;
}

bool DataGridBarBands::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::LocaleChange:
    case QEvent::ActivationChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::DevicePixelRatioChange:
    case QEvent::ScreenChangeInternal:
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::ApplicationFontChange:
        invalidate();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velora::collections::detail
