#pragma once

#include "ContrastRatio.h"
#include "PixelTestSupport.h"

#include <QtCore/QItemSelectionModel>
#include <QtCore/QString>
#include <QtGui/QHoverEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>

#include <utility>

// Tests of how a row of an item view shows a state: the state brought about as the pointer or the
// selection brings it, through the view's own event handling.
namespace zuzezuza::test {

/*!
    Puts row @p row of @p view (column 0 under its root) in @p state: "hovered" (the pointer over it),
    "pressed" (the left button held down on it, not released) or "selected" (the only selected row).
*/
inline void putRowInState(QAbstractItemView &view, int row, const QString &state)
{
    const QModelIndex index = view.model()->index(row, 0, view.rootIndex());
    QWidget *viewport = view.viewport();
    const QPointF at = view.visualRect(index).center();
    if (state == QLatin1String("selected")) {
        view.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    for (const QEvent::Type type : { QEvent::HoverEnter, QEvent::HoverMove }) {
        QHoverEvent hover(type, at, viewport->mapToGlobal(at), QPointF(-1, -1));
        QApplication::sendEvent(viewport, &hover);
    }
    if (state == QLatin1String("pressed")) {
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
    }
}

/*!
    How far a state shows across row @p row of @p view: @p view rendered over the opaque @p page at
    device pixel ratio @p scale before and after putRowInState(), the longest run of device pixels along
    one line of the row that changed at 3:1 or more, and the row's width in device pixels.
*/
inline std::pair<int, int> rowStateRun(
    QAbstractItemView &view, int row, const QString &state, const QColor &page, double scale)
{
    const QModelIndex index = view.model()->index(row, 0, view.rootIndex());
    const QRect rect = view.visualRect(index).translated(view.viewport()->mapTo(&view, QPoint()));
    const QImage rest = renderOnPage(view, page, scale);
    putRowInState(view, row, state);
    const QImage marked = renderOnPage(view, page, scale);
    const QRect pixels = devicePixels(rest, QRectF(rect));
    return { longestRunChangedAtContrast(rest, marked, pixels), pixels.width() };
}

} // namespace zuzezuza::test
