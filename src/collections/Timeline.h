#pragma once

#include <zuzezuza/collections/ListView.h>

#include <memory>

namespace velora::collections {

class TimelinePrivate;

namespace detail {
class TimelineInspector;
}

/*!
    A list model shown as a vertical timeline of events: every row has a status node on a connector line
    that runs through all rows, and beside the node its title, timestamp and description, wrapped to the
    width. The nodes sit on the leading or the trailing side, or in the middle with the texts alternating
    left and right. A status change cross-fades the row's node to the colour of the new status.

    The view is read-only: no selection, no indicator, no border and no background. Rows read the title
    from Qt::DisplayRole, the other texts and the status from the roles of DataRole, an optional icon
    (shown inside a larger node) from Qt::DecorationRole and an optional minimum height from
    Qt::SizeHintRole. Rows have individual heights, laid out 64 at a time.
*/
class VELORA_EXPORT Timeline : public ListView
{
    Q_OBJECT
    /// Side of the nodes. Default Leading; values outside the enumeration are ignored.
    Q_PROPERTY(
        NodeAlignment nodeAlignment READ nodeAlignment WRITE setNodeAlignment NOTIFY nodeAlignmentChanged)
    /// Whether status changes cross-fade the node colour. Default true; the motion policy still applies.
    Q_PROPERTY(bool animationEnabled READ isAnimationEnabled WRITE setAnimationEnabled NOTIFY
            animationEnabledChanged)

public:
    enum NodeAlignment : int {
        Leading = 0,
        Trailing = 1,
        /// Nodes in the middle; even rows put their texts after the node, odd rows before it.
        Alternate = 2,
    };
    Q_ENUM(NodeAlignment)

    /// Read from StatusRole as an integer; any other value counts as Neutral.
    enum Status : int {
        Neutral = 0,
        Active = 1,
        Success = 2,
        Warning = 3,
        Error = 4,
    };
    Q_ENUM(Status)

    /// Item data roles a row reads besides Qt::DisplayRole (the title).
    enum DataRole : int {
        DescriptionRole = Qt::UserRole + 1, ///< Text shown last, under the timestamp.
        TimestampRole = Qt::UserRole + 2, ///< Text shown under the title.
        StatusRole = Qt::UserRole + 3, ///< A Status value as an integer; sets the node's colour.
    };
    Q_ENUM(DataRole)

    explicit Timeline(QWidget *parent = nullptr);
    ~Timeline() override;

    NodeAlignment nodeAlignment() const;
    void setNodeAlignment(NodeAlignment alignment);
    bool isAnimationEnabled() const;
    void setAnimationEnabled(bool enabled);

    void setModel(QAbstractItemModel *model) override;
    void onThemeUpdated() override;

Q_SIGNALS:
    void nodeAlignmentChanged(velora::collections::Timeline::NodeAlignment alignment);
    void animationEnabledChanged(bool enabled);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
        const QList<int> &roles = QList<int>()) override;

private:
    friend class TimelinePrivate;
    friend class TimelineDelegate;
    friend class TimelineNodeTransition;
    friend class detail::TimelineInspector;
    std::unique_ptr<TimelinePrivate> const d_ptr;
    Q_DISABLE_COPY_MOVE(Timeline)
};

} // namespace velora::collections
