/*
 * Turns mouse and key input into selection, hover updates and the remove and retry signals. The
 * row buttons are plain rectangles: rowGeometry places them and actionAt tests a point against
 * them. A left press on one stores row and action in the private object, and the release runs the
 * command if it ends on the same button; keys go straight from the current index to invokeCommand.
 * Slots run along the way may change the model or delete the view, so guards and commandEnabled
 * are asked again after them.
 */
#include "collections/FileListView_p.h"

#include <QtCore/QItemSelectionModel>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

namespace velora::collections {

namespace detail {

bool commandEnabled(const FileListView *view, const QModelIndex &index)
{
    if (!view || !view->isEnabled())
        return false;
    if (!index.isValid() || !index.model() || index.model() != view->model())
        return false;
    // Only direct children of the root count; a deeper row of a tree model is refused.
    if (index.parent() != view->rootIndex())
        return false;
    return index.model()->flags(index).testFlag(Qt::ItemIsEnabled);
}

// Works inward from the trailing edge: each button offered takes 32 px and an 8 px gap, and the
// text gets the rest. In a row 300 px wide at x 0 with both buttons, remove spans 256 to 288,
// retry 216 to 248 and the text 44 to 208. With retry alone, retry takes the outer place.
RowGeometry rowGeometry(const QRectF &r, const QModelIndex &index, Qt::LayoutDirection direction)
{
    RowGeometry g;
    const double x = r.x();
    const double y = r.y();
    const double w = r.width();
    g.icon = QRectF(x + 12, y + 22, 20, 20);
    double edge = x + w - 12;
    if (removable(index)) {
        g.remove = QRectF(edge - 32, y + 16, 32, 32);
        edge -= 40;
    } else {
        // A rectangle without size contains no point, so actionAt cannot hit a button that is not
        // offered.
        g.remove = QRectF(0, 0, 0, 0);
    }
    if (retryable(index)) {
        g.retry = QRectF(edge - 32, y + 16, 32, 32);
        edge -= 40;
    } else {
        g.retry = QRectF(0, 0, 0, 0);
    }
    g.text = QRectF(x + 44, y + 12, std::max(edge - (x + 44), 1.0), std::max(r.height() - 24, 0.0));
    if (direction == Qt::RightToLeft) {
        for (QRectF *rect : { &g.icon, &g.text, &g.remove, &g.retry }) {
            // Mirrors within the row: at x 0 and width 300, an icon at 12 to 32 moves to 268 to
            // 288.
            if (!rect->isEmpty())
                rect->moveLeft(2 * x + w - (rect->left() + rect->width()));
        }
    }
    return g;
}

void invokeCommand(FileListView *view, const QModelIndex &index, FileAction action)
{
    // Checked here as well, since callers such as the key handler pass the current index untested,
    // and it may be invalid.
    if (!commandEnabled(view, index))
        return;
    if (action == FileAction::Remove && removable(index))
        Q_EMIT view->removeRequested(index);
    else if (action == FileAction::Retry && retryable(index))
        Q_EMIT view->retryRequested(index);
}

} // namespace detail

namespace {

// Detaches the selection model from the view for the length of one call, so that a slot deleting the
// view does not delete the selection model while the model is still inside setCurrentIndex().
class SelectionLifetime
{
public:
    SelectionLifetime(FileListView *view, QItemSelectionModel *selection)
        : m_view(view)
        , m_selection(selection)
    {
        if (m_view && m_selection && m_selection->parent() == m_view) {
            m_selection->setParent(nullptr);
            m_detached = true;
        }
    }
    ~SelectionLifetime()
    {
        // A parent set during the call wins. With the view gone, deletion waits for the event
        // loop, because a caller further up the stack may still be inside the selection model.
        if (!m_detached || !m_selection || m_selection->parent())
            return;
        if (m_view)
            m_selection->setParent(m_view);
        else
            m_selection->deleteLater();
    }
    Q_DISABLE_COPY_MOVE(SelectionLifetime)

private:
    QPointer<FileListView> m_view;
    QPointer<QItemSelectionModel> m_selection;
    bool m_detached = false;
};

} // namespace

void FileListViewInteraction::selectCurrent(FileListView *view, const QModelIndex &index)
{
    if (!view)
        return;
    QPointer<FileListView> guard(view);
    QPointer<QItemSelectionModel> selection(view->selectionModel());
    if (!selection || !detail::commandEnabled(view, index))
        return;
    const QPersistentModelIndex row(index);
    const QItemSelectionModel::SelectionFlags flags = view->selectionCommand(index, nullptr);
    if (!guard || !selection)
        return;
    SelectionLifetime lifetime(view, selection);
    // Detaching sends the view a child event, which can run other code, so both pointers are
    // tested again.
    if (guard && selection)
        selection->setCurrentIndex(row, flags);
}

FileAction FileListViewPrivate::actionAt(const QModelIndex &index, const QPoint &viewportPos) const
{
    if (!detail::commandEnabled(q, index))
        return FileAction::None;
    const RowGeometry g = detail::rowGeometry(QRectF(q->visualRect(index)), index, q->layoutDirection());
    const QPointF p(viewportPos);
    if (g.remove.contains(p))
        return FileAction::Remove;
    if (g.retry.contains(p))
        return FileAction::Retry;
    return FileAction::None;
}

void FileListView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const FileAction action = d_ptr->actionAt(index, pos);
    if (event->button() != Qt::LeftButton || action == FileAction::None) {
        ListView::mousePressEvent(event);
        return;
    }
    d_ptr->pressed = index;
    d_ptr->pressedAction = action;
    QPointer<FileListView> guard(this);
    const QPersistentModelIndex row(index);
    FileListViewInteraction::selectCurrent(this, row);
    if (!guard)
        return;
    // A selection slot may have removed or disabled the row. The press is then forgotten, so the
    // release cannot run its command.
    if (!detail::commandEnabled(this, row)) {
        d_ptr->pressed = QPersistentModelIndex();
        d_ptr->pressedAction = FileAction::None;
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (!guard)
        return;
    if (detail::commandEnabled(this, row))
        viewport()->update(visualRect(row));
    event->accept();
}

void FileListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    d_ptr->setHovered(index, pos);
    const bool overButton = d_ptr->actionAt(index, pos) != FileAction::None;
    viewport()->setCursor(overButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The base class never saw this press, so it is not given the moves that follow it.
    if (d_ptr->pressedAction != FileAction::None) {
        event->accept();
        return;
    }
    ListView::mouseMoveEvent(event);
}

void FileListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || d_ptr->pressedAction == FileAction::None) {
        ListView::mouseReleaseEvent(event);
        return;
    }
    const QPersistentModelIndex row = d_ptr->pressed;
    const FileAction action = d_ptr->pressedAction;
    // Released before emitting: a slot may remove the row or delete the view.
    d_ptr->pressed = QPersistentModelIndex();
    d_ptr->pressedAction = FileAction::None;
    viewport()->update();
    const QPoint pos = event->position().toPoint();
    event->accept();
    // Validity comes first: a removed row would otherwise equal the invalid index found over empty
    // space. Pressing remove and releasing on retry does nothing.
    if (row.isValid() && row == indexAt(pos) && d_ptr->actionAt(row, pos) == action)
        detail::invokeCommand(this, row, action);
}

void FileListView::keyPressEvent(QKeyEvent *event)
{
    // Holding Delete down thus issues one command, not one for each repeat.
    if (event->isAutoRepeat()) {
        ListView::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && modifiers == Qt::NoModifier) {
        event->accept();
        detail::invokeCommand(this, currentIndex(), FileAction::Remove);
        return;
    }
    if (key == Qt::Key_R && modifiers == Qt::ControlModifier) {
        event->accept();
        detail::invokeCommand(this, currentIndex(), FileAction::Retry);
        return;
    }
    ListView::keyPressEvent(event);
}

} // namespace velora::collections
