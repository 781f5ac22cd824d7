#pragma once

#include <QtCore/QItemSelectionModel>
#include <QtCore/QString>
#include <QtGui/QHoverEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>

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

} // namespace zuzezuza::test
