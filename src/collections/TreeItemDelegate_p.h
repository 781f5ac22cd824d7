#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QStyledItemDelegate>

namespace velora::collections {
class TreeView;
}

namespace velora::collections::detail {

/*!
    The row painting a TreeView starts with, in the look of the list's rows: the rounded state fill, the
    accent pill on a selected row (unless the view's moving indicator marks it), a chevron that turns
    with chevronRotation() on a row that has children, a check box for a checkable row, the decoration
    and one elided line of text, all in the disabled ink while the view is disabled. A press on the
    chevron opens or closes the row, one on the check box toggles it where the selection does not drive
    the check state. An application's own delegate replaces it.
*/
class TreeItemDelegate final : public QStyledItemDelegate
{
public:
    explicit TreeItemDelegate(TreeView *view);
    ~TreeItemDelegate() override;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    /// Where the chevron and the check box of the row in @p option lie, in the view's coordinates;
    /// empty where the row has none.
    struct Parts
    {
        QRect chevron;
        QRect check;
    };
    Parts partsOf(const QStyleOptionViewItem &option, const QModelIndex &index) const;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    QPointer<TreeView> m_view;
};

} // namespace velora::collections::detail
