#pragma once

#include "collections/FileListView.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QRectF>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtWidgets/QStyledItemDelegate>

QT_BEGIN_NAMESPACE
class QTextLayout;
QT_END_NAMESPACE

namespace velora::collections {

/// The row buttons, and the command a button, key or accessibility action runs.
enum class FileAction : int {
    None = 0,
    Remove = 1,
    Retry = 2,
};

/// Where the parts of one row lie, in the coordinates of the row rectangle it was computed from.
struct RowGeometry
{
    QRectF icon;
    QRectF text;
    QRectF remove; ///< empty when the row offers no remove command
    QRectF retry; ///< empty when the row offers no retry command
};

namespace detail {

FileListView::Status fileStatus(const QModelIndex &index);
double fileProgress(const QModelIndex &index);
bool removable(const QModelIndex &index);
bool retryable(const QModelIndex &index);
QString statusText(const QModelIndex &index);

/// The one test behind every command, button hover, hit test, accessibility action and the choice of
/// enabled or disabled colours: an enabled view, a row of its model and root, an enabled item.
bool commandEnabled(const FileListView *view, const QModelIndex &index);
RowGeometry rowGeometry(const QRectF &rowRect, const QModelIndex &index, Qt::LayoutDirection direction);
/// Emits the view's signal for @p action when the row still offers it; may delete the view.
void invokeCommand(FileListView *view, const QModelIndex &index, FileAction action);

/// Lays out every line of @p layout's text at @p width and returns the height; each line takes at
/// least @p minimumLineHeight and is centred in it.
double layoutText(QTextLayout &layout, double width, double minimumLineHeight, Qt::LayoutDirection direction);

} // namespace detail

class FileListViewInteraction
{
public:
    /// Makes @p index current (and selected by the view's selection rule) without letting a slot that
    /// deletes the view take the selection model with it during the call.
    static void selectCurrent(FileListView *view, const QModelIndex &index);
};

class FileListItemDelegate : public QStyledItemDelegate
{
public:
    explicit FileListItemDelegate(FileListView *view);
    ~FileListItemDelegate() override;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    FileListView *const view;
};

class FileListViewPrivate
{
public:
    struct Transition
    {
        double from = 0.0;
        double to = 0.0;
        qint64 start = 0;
        int duration = 0;

        /// Cubic ease-out between from and to at clock time @p now.
        double value(qint64 now) const;
    };

    explicit FileListViewPrivate(FileListView *view);

    FileListView *const q;
    FileListItemDelegate *delegate = nullptr;
    bool animationEnabled = true;
    bool layoutFlushPending = false;
    QElapsedTimer clock;
    QTimer timer;
    QList<QMetaObject::Connection> modelConnections;
    QHash<QPersistentModelIndex, int> rowHeights;
    QSet<QPersistentModelIndex> pendingHeightRows;
    QHash<QPersistentModelIndex, double> paintedProgress;
    QHash<QPersistentModelIndex, Transition> progressTransitions;
    QHash<QPersistentModelIndex, Transition> hoverTransitions;
    QPersistentModelIndex hovered;
    QPersistentModelIndex pressed;
    FileAction hoveredAction = FileAction::None;
    FileAction pressedAction = FileAction::None;
    // A removal outside the root's rows (perhaps of an ancestor) can invalidate any remembered row.
    bool heightsNeedFullSweep = false;

    // motion
    bool animationAllowed() const;
    int duration() const;
    bool isLive(const QPersistentModelIndex &row) const;
    void stepTable(QHash<QPersistentModelIndex, Transition> &table, qint64 now);
    void setHovered(const QModelIndex &index, const QPoint &viewportPos);
    void progressChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void pruneScrolledOut();
    void tick();
    void stopMotion();

    // heights
    void forgetHeights();
    void rememberHeight(const QPersistentModelIndex &row, int height);
    void flushHeights();
    void forgetRemovedRows(const QModelIndex &parent, int first, int last);

    // model
    void resetModelState();
    void connectModel(QAbstractItemModel *model);
    void disconnectModel();

    FileAction actionAt(const QModelIndex &index, const QPoint &viewportPos) const;
};

FileListViewPrivate *fileListViewPrivate(const FileListView *view);

} // namespace velora::collections
