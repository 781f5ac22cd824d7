#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

QT_BEGIN_NAMESPACE
class QAbstractItemModel;
QT_END_NAMESPACE

namespace velora::collections {

class FileListView;

/// The file list as assistive technology sees it: a list whose children are the root's rows.
class FileListAccessible : public QAccessibleWidget
{
public:
    explicit FileListAccessible(FileListView *view);
    ~FileListAccessible() override;

    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    FileListView *view() const;
    void syncModel() const;
    void clearChildren() const;
    void pruneRemoved() const;

    // Row interfaces are made on demand from const queries; these caches follow the view's model.
    mutable QPointer<QAbstractItemModel> cachedModel;
    mutable QPersistentModelIndex cachedRoot;
    mutable QList<QMetaObject::Connection> connections;
    mutable QHash<QPersistentModelIndex, QAccessible::Id> children;
};

/// One row: a list item with a name, a description, a state and the focus, remove and retry actions.
class FileListRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    FileListRowAccessible(FileListView *view, const QModelIndex &index);
    ~FileListRowAccessible() override;

    bool isValid() const override;
    QObject *object() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    QString localizedActionName(const QString &name) const override;
    QString localizedActionDescription(const QString &name) const override;
    QStringList keyBindingsForAction(const QString &name) const override;
    void doAction(const QString &name) override;

    FileListView *view() const;
    QPersistentModelIndex row() const { return index; }

private:
    QPointer<FileListView> m_view;
    QPersistentModelIndex index;
};

namespace detail {

QAccessibleInterface *fileListAccessibilityFactory(const QString &className, QObject *object);
/// Installs the factory once per process.
void ensureFileListAccessibility();

} // namespace detail

} // namespace velora::collections
