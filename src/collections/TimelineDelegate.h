#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtWidgets/QStyledItemDelegate>

#include <memory>

namespace velora::collections {

class Timeline;
class TimelineDelegatePrivate;

/*!
    The row painting of a Timeline: a state fill, the connector through the row with a gap around the
    node, the node (a ring, filled with the status colour, holding the row's icon when it has one) and
    the wrapped title, timestamp and description. Row heights follow the wrapped texts, at least 48 px.
    Once its timeline is gone it paints nothing.
*/
class VELORA_EXPORT TimelineDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TimelineDelegate(Timeline *timeline);
    ~TimelineDelegate() override;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Q_DISABLE_COPY_MOVE(TimelineDelegate)

    std::unique_ptr<TimelineDelegatePrivate> const d_ptr;
};

} // namespace velora::collections
