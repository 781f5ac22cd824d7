#pragma once

#include "collections/DataGrid.h"

#include <QtCore/QSet>
#include <QtGui/QImage>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <memory>

namespace datagridtest {

using velora::collections::DataGrid;

/// @p rows x @p columns cells reading "r,c", with headers "Column c".
inline std::unique_ptr<QStandardItemModel> table(int rows, int columns)
{
    auto model = std::make_unique<QStandardItemModel>(rows, columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            model->setItem(r, c, new QStandardItem(QStringLiteral("%1,%2").arg(r).arg(c)));
    }
    for (int c = 0; c < columns; ++c)
        model->setHeaderData(c, Qt::Horizontal, QStringLiteral("Column %1").arg(c));
    return model;
}

/// Records the rows whose display text is read, as cells read it when they draw their text.
class TextReadModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    mutable QSet<int> textRows;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            textRows.insert(index.row());
        return QStandardItemModel::data(index, role);
    }
};

inline bool near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

/// @p colour composed over an opaque @p under, as the raster engine blends it.
inline QColor over(const QColor &colour, const QColor &under)
{
    const double a = colour.alphaF();
    return QColor::fromRgbF(float(a * colour.redF() + (1 - a) * under.redF()),
        float(a * colour.greenF() + (1 - a) * under.greenF()),
        float(a * colour.blueF() + (1 - a) * under.blueF()));
}

inline int countNear(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 24)
{
    int hits = 0;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (near(image.pixelColor(x, y), colour, tolerance))
                ++hits;
        }
    }
    return hits;
}

/// The bounding box of the pixels near @p colour inside @p area; empty when there are none.
inline QRect boundsOf(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 24)
{
    QRect bounds;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (near(image.pixelColor(x, y), colour, tolerance))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

inline QImage grabImage(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace datagridtest
