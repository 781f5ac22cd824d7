#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtWidgets/QStyledItemDelegate>

#include <memory>

namespace velora::collections {

class ListView;
class DefaultListItemDelegatePrivate;
class SectionProxyDelegatePrivate;

/// The row painting of a ListView: a rounded state fill, an optional icon and one elided line of text.
class VELORA_EXPORT DefaultListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DefaultListItemDelegate(ListView *view, QObject *parent = nullptr);
    ~DefaultListItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Q_DISABLE_COPY_MOVE(DefaultListItemDelegate)

    std::unique_ptr<DefaultListItemDelegatePrivate> const d_ptr;
};

/*!
    Wraps a list's delegate and adds a header band with the section key above the first row of every
    run of rows sharing a key. Without a wrapped delegate (none given, or deleted meanwhile) the rows
    are painted as QStyledItemDelegate paints them.
*/
class VELORA_EXPORT SectionProxyDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    SectionProxyDelegate(ListView *view, QAbstractItemDelegate *wrapped, QObject *parent = nullptr);
    ~SectionProxyDelegate() override;

    QAbstractItemDelegate *wrappedDelegate() const;
    bool isSectionStart(int row) const;
    /// Height of the band: the Title font's line height plus 4.
    int bandHeight() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Q_DISABLE_COPY_MOVE(SectionProxyDelegate)

    std::unique_ptr<SectionProxyDelegatePrivate> const d_ptr;
};

} // namespace velora::collections
