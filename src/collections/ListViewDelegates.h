#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QPointer>
#include <QtWidgets/QStyledItemDelegate>

namespace velora::collections {

class ListView;

/// The row painting of a ListView: a rounded state fill, an optional icon and one elided line of text.
class VELORA_EXPORT DefaultListItemDelegate : public QStyledItemDelegate
{
public:
    explicit DefaultListItemDelegate(ListView *view, QObject *parent = nullptr);
    ~DefaultListItemDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPointer<ListView> m_view;
};

/*!
    Wraps a list's delegate and adds a header band with the section key above the first row of every
    run of rows sharing a key. Without a wrapped delegate (none given, or deleted meanwhile) the rows
    are painted as QStyledItemDelegate paints them.
*/
class VELORA_EXPORT SectionProxyDelegate : public QStyledItemDelegate
{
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
    QPointer<ListView> m_view;
    QPointer<QAbstractItemDelegate> m_wrapped;
};

} // namespace velora::collections
