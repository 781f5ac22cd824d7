/*
 * Presents the file list and its rows to assistive technology. The list object makes a row's
 * interface on the first request for it, registers it with Qt and keeps only its id, keyed by
 * persistent index, so a row asked for again gets the same interface. syncModel() has to run
 * before that map is used, because it drops the entries of a former model or root. Row objects
 * hold no copy of the data: they read the model at each call and hand remove and retry to
 * detail::invokeCommand().
 */
#include "collections/FileListViewAccessibility_p.h"

#include "collections/FileListView_p.h"
#include "core/AccessibilityFactory_p.h"

#include <QtCore/QItemSelectionModel>
#include <QtGui/QKeySequence>

namespace velora::collections {

namespace {

const QString kRemoveAction = QStringLiteral("remove");
const QString kRetryAction = QStringLiteral("retry");

QString fileListText(const char *text)
{
    return FileListView::staticMetaObject.tr(text, nullptr, -1);
}

} // namespace

FileListAccessible::FileListAccessible(FileListView *view)
    : QAccessibleWidget(view, QAccessible::List)
{
}

// The connections capture this object while the view is their context, so they must be cut here.
// Qt's registry holds the row interfaces, so they are deleted through their ids.
FileListAccessible::~FileListAccessible()
{
    for (const QMetaObject::Connection &connection : std::as_const(connections))
        QObject::disconnect(connection);
    clearChildren();
}

FileListView *FileListAccessible::view() const
{
    return qobject_cast<FileListView *>(object());
}

// Follows the view lazily: child() calls it, and it does nothing while model and root are
// unchanged. Otherwise it drops the rows, since they would describe the wrong data, and moves the
// connections to the new model.
void FileListAccessible::syncModel() const
{
    FileListView *v = view();
    QAbstractItemModel *model = v ? v->model() : nullptr;
    const QModelIndex root = v ? v->rootIndex() : QModelIndex();
    if (cachedModel == model && cachedRoot == root)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(connections))
        QObject::disconnect(connection);
    connections.clear();
    clearChildren();
    cachedModel = model;
    cachedRoot = root;
    if (!model)
        return;
    connections << QObject::connect(model, &QAbstractItemModel::modelReset, v, [this] { clearChildren(); });
    connections << QObject::connect(model, &QAbstractItemModel::rowsRemoved, v, [this] { pruneRemoved(); });
}

// The map is emptied before any interface is deleted, so code that comes back here during a
// deletion finds no dead ids.
void FileListAccessible::clearChildren() const
{
    const QHash<QPersistentModelIndex, QAccessible::Id> taken = std::exchange(children, {});
    for (const QAccessible::Id id : taken)
        QAccessible::deleteAccessibleInterface(id);
}

// Runs after the removal, when the removed rows' indexes have turned invalid. Of five rows with
// row 2 removed, one entry goes; the former rows 3 and 4 keep their interfaces and now report 2
// and 3.
void FileListAccessible::pruneRemoved() const
{
    for (auto it = children.begin(); it != children.end();) {
        if (it.key().isValid()) {
            ++it;
            continue;
        }
        const QAccessible::Id id = it.value();
        it = children.erase(it);
        QAccessible::deleteAccessibleInterface(id);
    }
}

int FileListAccessible::childCount() const
{
    const FileListView *v = view();
    if (!v || !v->model())
        return 0;
    return v->model()->rowCount(v->rootIndex());
}

// The range test also covers a missing view or model, for which childCount() is 0, so the lines
// below can use both. An id whose interface Qt no longer knows is replaced by a new interface.
QAccessibleInterface *FileListAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    syncModel();
    FileListView *v = view();
    const QModelIndex row = v->model()->index(index, 0, v->rootIndex());
    const QPersistentModelIndex key(row);
    const auto it = children.constFind(key);
    if (it != children.cend()) {
        if (QAccessibleInterface *existing = QAccessible::accessibleInterface(it.value()))
            return existing;
    }
    auto *iface = new FileListRowAccessible(v, row);
    children.insert(key, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

QAccessibleInterface *FileListAccessible::childAt(int x, int y) const
{
    const FileListView *v = view();
    if (!v)
        return nullptr;
    const QModelIndex row = v->indexAt(v->viewport()->mapFromGlobal(QPoint(x, y)));
    return row.isValid() ? child(row.row()) : nullptr;
}

QAccessibleInterface *FileListAccessible::focusChild() const
{
    const FileListView *v = view();
    if (!v || !v->hasFocus() || !v->currentIndex().isValid())
        return nullptr;
    return child(v->currentIndex().row());
}

int FileListAccessible::indexOfChild(const QAccessibleInterface *iface) const
{
    const auto *row = dynamic_cast<const FileListRowAccessible *>(iface);
    if (!row || !row->row().isValid() || !row->view())
        return -1;
    // A row of another list has an index too, so it is accepted only if its view's interface is
    // this one.
    if (QAccessible::queryAccessibleInterface(row->view()) != this)
        return -1;
    return row->row().row();
}

FileListRowAccessible::FileListRowAccessible(FileListView *view, const QModelIndex &index)
    : m_view(view)
    , index(index)
{
}

FileListRowAccessible::~FileListRowAccessible() = default;

FileListView *FileListRowAccessible::view() const
{
    return m_view.data();
}

// A row goes stale when it is removed or when the view turns to another model or root. The methods
// that read data or act test this first.
bool FileListRowAccessible::isValid() const
{
    return m_view && index.isValid() && index.model() == m_view->model()
        && index.parent() == m_view->rootIndex();
}

// A row is no QObject, so Qt cannot create its interface from an object; that is why child()
// registers it by hand.
QObject *FileListRowAccessible::object() const
{
    return nullptr;
}

QAccessibleInterface *FileListRowAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface *FileListRowAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QAccessibleInterface *FileListRowAccessible::child(int) const
{
    return nullptr;
}

int FileListRowAccessible::childCount() const
{
    return 0;
}

int FileListRowAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

// An accessible text set in the model wins. Otherwise the description joins metadata and status,
// as in "2 MB. Uploading, 40 percent", since the status glyph says nothing to a screen reader.
QString FileListRowAccessible::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    if (type == QAccessible::Name) {
        const QString accessible = index.data(Qt::AccessibleTextRole).toString();
        return accessible.isEmpty() ? index.data(Qt::DisplayRole).toString() : accessible;
    }
    if (type == QAccessible::Description) {
        const QString accessible = index.data(Qt::AccessibleDescriptionRole).toString();
        if (!accessible.isEmpty())
            return accessible;
        const QString meta = index.data(FileListView::MetadataRole).toString();
        const QString status = detail::statusText(index);
        return meta.isEmpty() ? status : meta + QStringLiteral(". ") + status;
    }
    return {};
}

void FileListRowAccessible::setText(QAccessible::Text, const QString &)
{
}

QRect FileListRowAccessible::rect() const
{
    if (!isValid() || !m_view->isVisible())
        return {};
    const QRect local = m_view->visualRect(index);
    return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role FileListRowAccessible::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State FileListRowAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const FileListView *v = m_view.data();
    const bool enabled = detail::commandEnabled(v, index);
    s.disabled = !enabled;
    s.focusable = enabled;
    s.selectable = index.flags().testFlag(Qt::ItemIsSelectable);
    s.selected = v->selectionModel() && v->selectionModel()->isSelected(index);
    s.focused = v->hasFocus() && v->currentIndex() == index;
    // A hidden view sets both flags; a row merely scrolled out of sight sets offscreen alone.
    s.invisible = !v->isVisible();
    s.offscreen = !v->isVisible() || !v->visualRect(index).intersects(v->viewport()->rect());
    s.readOnly = true;
    return s;
}

// The cast comes before the pointer turns into void *, because the action base may lie at another
// address than the object itself.
void *FileListRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

// A disabled row offers nothing, not even focus. A rejected row that allows both gives set-focus,
// remove and retry, in that order.
QStringList FileListRowAccessible::actionNames() const
{
    if (!isValid() || !detail::commandEnabled(m_view.data(), index))
        return {};
    QStringList names{ QAccessibleActionInterface::setFocusAction() };
    if (detail::removable(index))
        names << kRemoveAction;
    if (detail::retryable(index))
        names << kRetryAction;
    return names;
}

QString FileListRowAccessible::localizedActionName(const QString &name) const
{
    if (name == kRemoveAction)
        return fileListText("Remove file");
    if (name == kRetryAction)
        return fileListText("Retry file");
    return QAccessibleActionInterface::localizedActionName(name);
}

QString FileListRowAccessible::localizedActionDescription(const QString &name) const
{
    if (name == kRemoveAction)
        return fileListText("Requests removal of this file");
    if (name == kRetryAction)
        return fileListText("Requests another attempt for this file");
    return QAccessibleActionInterface::localizedActionDescription(name);
}

QStringList FileListRowAccessible::keyBindingsForAction(const QString &name) const
{
    if (name == kRemoveAction)
        return { QStringLiteral("Delete"), QStringLiteral("Backspace") };
    if (name == kRetryAction)
        return { QStringLiteral("Ctrl+R") };
    return {};
}

void FileListRowAccessible::doAction(const QString &name)
{
    if (!isValid() || !detail::commandEnabled(m_view.data(), index))
        return;
    // Each step may run application code that deletes the view or removes the row, and this
    // interface with it. So only the local guard and index are used from here on, and the focus
    // action tests them again before scrolling and before taking focus.
    QPointer<FileListView> guard(m_view);
    const QPersistentModelIndex row(index);
    if (name == QAccessibleActionInterface::setFocusAction()) {
        FileListViewInteraction::selectCurrent(guard, row);
        if (guard && detail::commandEnabled(guard, row))
            guard->scrollTo(row, QAbstractItemView::EnsureVisible);
        if (guard && detail::commandEnabled(guard, row))
            guard->setFocus(Qt::OtherFocusReason);
    } else if (name == kRemoveAction) {
        detail::invokeCommand(guard, row, FileAction::Remove);
    } else if (name == kRetryAction) {
        detail::invokeCommand(guard, row, FileAction::Retry);
    }
}

namespace detail {

QAccessibleInterface *fileListAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<FileListView *>(object))
        return new FileListAccessible(view);
    return nullptr;
}

// Every FileListView constructor calls this; the static local runs the installation on the first
// call only.
void ensureFileListAccessibility()
{
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(fileListAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace detail

} // namespace velora::collections
