/*
 * Keeps the view's per-row memory (measured heights, hover and press state, running transitions)
 * in step with the model, the theme and the window. setModel() cuts the old model's connections
 * and clears the memory before the base class switches, then connects the new model, whose signals
 * drop what a reset or a removal makes stale. The free functions at the top read the model's roles
 * and supply a fallback for absent or odd values. Motion runs from one timer that calls tick(),
 * and several events end it early through stopMotion().
 */
#include "collections/FileListView.h"

#include "collections/FileListViewAccessibility_p.h"
#include "collections/FileListView_p.h"
#include "core/MotionPolicy.h"

#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QResizeEvent>

#include <cmath>

namespace velora::collections {

namespace detail {

namespace {

QString tr(const char *text)
{
    return FileListView::staticMetaObject.tr(text, nullptr, -1);
}

} // namespace

// Tests the number itself rather than casting it, so a missing, non-numeric or unknown value such
// as 7 ends up as Ready.
FileListView::Status fileStatus(const QModelIndex &index)
{
    bool ok = false;
    const int value = index.data(FileListView::StatusRole).toInt(&ok);
    if (ok && value == 1)
        return FileListView::Status::Uploading;
    if (ok && value == 2)
        return FileListView::Status::Rejected;
    return FileListView::Status::Ready;
}

// The finite test comes first because std::clamp would let NaN through.
double fileProgress(const QModelIndex &index)
{
    const double value = index.data(FileListView::ProgressRole).toDouble();
    if (!std::isfinite(value))
        return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

bool removable(const QModelIndex &index)
{
    const QVariant value = index.data(FileListView::RemovableRole);
    return !value.isValid() || value.toBool();
}

bool retryable(const QModelIndex &index)
{
    if (fileStatus(index) != FileListView::Status::Rejected)
        return false;
    return index.data(FileListView::RetryableRole).toBool();
}

QString statusText(const QModelIndex &index)
{
    switch (fileStatus(index)) {
    case FileListView::Status::Uploading:
        // Adding 0.5 rounds to the nearest percent: 0.456 gives 46.1, shown as 46.
        return tr("Uploading, %1 percent").arg(int(fileProgress(index) * 100.0 + 0.5));
    case FileListView::Status::Rejected:
        return tr("Rejected");
    case FileListView::Status::Ready:
        break;
    }
    return tr("Ready");
}

} // namespace detail

FileListViewPrivate::FileListViewPrivate(FileListView *view)
    : q(view)
{
}

FileListViewPrivate *fileListViewPrivate(const FileListView *view)
{
    return view ? view->d_ptr.get() : nullptr;
}

// Rows fall back to the default height until they are painted again. A flush already queued then
// finds nothing pending and does nothing.
void FileListViewPrivate::forgetHeights()
{
    rowHeights.clear();
    pendingHeightRows.clear();
}

void FileListViewPrivate::resetModelState()
{
    stopMotion();
    forgetHeights();
    heightsNeedFullSweep = false;
    hovered = QPersistentModelIndex();
    pressed = QPersistentModelIndex();
    hoveredAction = FileAction::None;
    pressedAction = FileAction::None;
}

// Runs before the removal, while the doomed rows can still be found by number; afterwards their
// persistent indexes would be invalid.
void FileListViewPrivate::forgetRemovedRows(const QModelIndex &parent, int first, int last)
{
    // Only the root's rows are painted, so only they can be remembered: look the removed ones up
    // directly instead of sweeping the whole memory on every removal.
    QAbstractItemModel *model = q->model();
    // A removal elsewhere may take the root along with it, so the entries are checked for validity
    // after it, in the rowsRemoved handler.
    if (!model || parent != q->rootIndex()) {
        heightsNeedFullSweep = true;
        return;
    }
    if (rowHeights.isEmpty() && pendingHeightRows.isEmpty())
        return;
    const int removed = last - first + 1;
    // With 40 rows remembered and 5000 removed, testing the 40 against the range beats 5000
    // lookups.
    if (removed > rowHeights.size() + pendingHeightRows.size()) {
        // A large removal: the remembered rows are fewer than the removed ones.
        const auto inRange = [&](const QPersistentModelIndex &row) {
            return row.parent() == parent && row.row() >= first && row.row() <= last;
        };
        using Entry = std::pair<const QPersistentModelIndex &, int &>;
        rowHeights.removeIf([&](const Entry &entry) { return inRange(entry.first); });
        pendingHeightRows.removeIf(inRange);
        return;
    }
    // The keys must use the column the view paints, or the lookups would miss.
    const int column = q->modelColumn();
    for (int row = first; row <= last; ++row) {
        const QPersistentModelIndex key(model->index(row, column, parent));
        rowHeights.remove(key);
        pendingHeightRows.remove(key);
    }
}

// The handles cut just these lambdas; a blanket disconnect of model and view would take the base
// class's connections too.
void FileListViewPrivate::disconnectModel()
{
    for (const QMetaObject::Connection &connection : std::as_const(modelConnections))
        QObject::disconnect(connection);
    modelConnections.clear();
}

// The destroyed signal resets as well, so a model deleted while shown leaves no state behind.
void FileListViewPrivate::connectModel(QAbstractItemModel *model)
{
    const auto reset = [this] { resetModelState(); };
    modelConnections << QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, q, reset);
    modelConnections << QObject::connect(model, &QObject::destroyed, q, reset);
    modelConnections << QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, q,
        [this](const QModelIndex &parent, int first, int last) { forgetRemovedRows(parent, first, last); });
    modelConnections << QObject::connect(model, &QAbstractItemModel::rowsRemoved, q, [this] {
        if (heightsNeedFullSweep) {
            heightsNeedFullSweep = false;
            rowHeights.removeIf([](const std::pair<const QPersistentModelIndex &, int &> &entry) {
                return !entry.first.isValid();
            });
            pendingHeightRows.removeIf([](const QPersistentModelIndex &row) { return !row.isValid(); });
        }
        tick();
    });
    modelConnections << QObject::connect(model, &QAbstractItemModel::layoutChanged, q, [this] { tick(); });
}

FileListView::FileListView(QWidget *parent)
    : ListView(parent)
    , d_ptr(std::make_unique<FileListViewPrivate>(this))
{
    d_ptr->clock.start();
    d_ptr->timer.setInterval(16);
    d_ptr->timer.setTimerType(Qt::PreciseTimer);
    connect(&d_ptr->timer, &QTimer::timeout, this, [this] { d_ptr->tick(); });

    detail::ensureFileListAccessibility();

    d_ptr->delegate = new FileListItemDelegate(this);
    setItemDelegate(d_ptr->delegate);

    ListView::setBorderVisible(false);
    ListView::setBackgroundVisible(false);
    ListView::setSelectionIndicatorVisible(false);
    setSpacing(0);
    // Long lists are laid out 256 rows at a time with events handled in between: 1000 rows take
    // four batches.
    setLayoutMode(QListView::Batched);
    setBatchSize(256);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAttribute(Qt::WA_MouseTracking);

    setAccessibleName(tr("Files"));
    setAccessibleDescription(tr("Use arrow keys to select a file. Delete removes it; Control+R retries it."));

    connect(&MotionPolicy::instance(), &MotionPolicy::modeChanged, this, [this] { d_ptr->stopMotion(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            d_ptr->stopMotion();
    });
}

// The model's connections use the view as context but capture the private object, so they must be
// cut before that object goes.
FileListView::~FileListView()
{
    d_ptr->timer.stop();
    d_ptr->disconnectModel();
    d_ptr.reset();
}

bool FileListView::isAnimationEnabled() const
{
    return d_ptr->animationEnabled;
}

void FileListView::setAnimationEnabled(bool enabled)
{
    if (d_ptr->animationEnabled == enabled)
        return;
    d_ptr->animationEnabled = enabled;
    if (!enabled)
        d_ptr->stopMotion();
    Q_EMIT animationEnabledChanged(enabled);
}

// Disconnecting first also keeps setting the same model again from connecting it twice. A null
// model leaves the memory empty and nothing connected.
void FileListView::setModel(QAbstractItemModel *model)
{
    d_ptr->disconnectModel();
    d_ptr->resetModelState();
    // The list's indicator signals may reach a slot that deletes the view.
    const QPointer<FileListView> guard(this);
    ListView::setModel(model);
    if (guard && model)
        d_ptr->connectModel(model);
}

// Repaints without a new layout. If the changed text needs another height, paint() notices it and
// queues the layout itself.
void FileListView::dataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (!d_ptr) {
        QListView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    d_ptr->progressChanged(topLeft, bottomRight);
    // QListView's own handling would drop the cached layout on every progress tick.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void FileListView::scrollContentsBy(int dx, int dy)
{
    ListView::scrollContentsBy(dx, dy);
    d_ptr->pruneScrolledOut();
    d_ptr->tick();
}

void FileListView::onThemeUpdated()
{
    ListView::onThemeUpdated();
    // The theme manager may call in while the view is still being built or torn down.
    if (!d_ptr)
        return;
    // The theme's fonts decide how text wraps, so heights measured with the old ones no longer
    // hold.
    d_ptr->forgetHeights();
    d_ptr->stopMotion();
    scheduleDelayedItemsLayout();
}

// Text wraps by width, so a change of height alone keeps the remembered heights. They are dropped
// before the base class reacts to the new size.
void FileListView::resizeEvent(QResizeEvent *event)
{
    if (event->size().width() != event->oldSize().width()) {
        d_ptr->forgetHeights();
        d_ptr->stopMotion();
    }
    ListView::resizeEvent(event);
}

void FileListView::hideEvent(QHideEvent *event)
{
    // A hidden view may never get the leave or release event that would clear these.
    d_ptr->hovered = QPersistentModelIndex();
    d_ptr->pressed = QPersistentModelIndex();
    d_ptr->pressedAction = FileAction::None;
    d_ptr->stopMotion();
    ListView::hideEvent(event);
}

bool FileListView::event(QEvent *event)
{
    // Motion stops both when the view is disabled and when it is enabled again, since
    // EnabledChange is sent for either.
    if (d_ptr && (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::EnabledChange))
        d_ptr->stopMotion();
    return ListView::event(event);
}

void FileListView::leaveEvent(QEvent *event)
{
    d_ptr->setHovered(QModelIndex(), QPoint(0, 0));
    viewport()->unsetCursor();
    ListView::leaveEvent(event);
}

} // namespace velora::collections
