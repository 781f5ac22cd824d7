#pragma once

#include "core/VeloraGlobal.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtGui/QTransform>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace velora::collections {
class DataGrid;
}

namespace velora::collections::detail {

/*
    The cells beneath the grid's overlay bars. The bars are widgets above the viewport, so a scroll step
    cannot move the pixels beneath them: the bands they run along repaint on every step. Down the
    vertical bar's band that means the cells of the last column once more, text and all, and the
    horizontal bar's band pushes the strip a step uncovers up by its height. Both cost as much again as
    the strip itself.

    So the bands' pixels are kept as the viewport's last paint on screen left them, before the bars and
    the frame went over them, and the paint after one vertical step draws them moved by the step: the
    cells paint only what no pixels on screen or kept can show.

    Kept pixels are dropped whenever what the cells show may have changed: by name (model, selection,
    current cell, hover, theme, fonts, geometry, focus and the like), and whenever a paint reaches the
    part of the viewport whose pixels the step moved, which a step alone never repaints.
*/
class VELORA_EXPORT DataGridBarBands : public QObject
{
public:
    explicit DataGridBarBands(DataGrid *grid);
    ~DataGridBarBands() override;

    /// The kept pixels no longer show what the cells paint.
    void invalidate();
    /// Cells changed: until the paint that shows them, the kept pixels may show them as they were.
    void noteCellsChanged() { m_cellsChanged = true; }
    /// A scroll step of (@p dx, @p dy) that moved the viewport's pixels; only a vertical one is followed.
    void noteScroll(int dx, int dy);

    /// In the viewport's paint of @p region: draws the kept pixels where they still hold, moved by the
    /// step since they were kept, and returns that part; the rest is for the cells to paint.
    QRegion serve(const QRegion &region);
    /// While the cells paint after serve(): the part they paint, else an empty region.
    const QRegion &cellRegion() const { return m_cells; }
    /// After the cells of @p region painted, before anything is drawn over them: keeps what the paint
    /// left in the bands when it went to the screen.
    void keep(const QRegion &region);

    /// The part of the viewport beneath the overlay bars, from each bar to the viewport's far edge, in
    /// viewport coordinates; empty without visible bars.
    QRegion bands() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Piece
    {
        QRect rect;
        QImage pixels;
    };

    /// The viewport's part that a scroll step moves: all of it but the bands.
    QRect openPart() const;
    /// The image @p painter paints into when it paints the viewport into its window's backing store with
    /// whole device pixels; otherwise null.
    QImage *screenOf(const QPainter &painter) const;
    /// Copies the device pixels of @p rect (viewport coordinates) from @p screen into @p piece.
    bool copyOut(const QImage &screen, const QRect &rect, Piece &piece) const;

    DataGrid *m_grid;
    QList<Piece> m_pieces;
    QRegion m_kept;
    QTransform m_transform;
    QRegion m_cells;
    int m_steps = 0;
    int m_dy = 0;
    bool m_valid = false;
    bool m_cellsChanged = false;
    Q_DISABLE_COPY_MOVE(DataGridBarBands)
};

} // namespace velora::collections::detail
