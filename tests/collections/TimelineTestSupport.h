/*
 * Keeps a list of role-to-value maps, one per event, and announces each change through the
 * matching QAbstractItemModel calls, so that a view can be tested against inserts, removals,
 * moves, resets and layout changes. Rows come from event(), and data() and setData() work on the
 * maps directly. The edits refuse bad arguments before any begin call, since a begin without its
 * end would leave attached views in a half-finished change.
 */
#pragma once

#include "collections/Timeline.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QMap>

#include <algorithm>

namespace zuzezuza::test {

/// A flat model of timeline events that can also move rows, which QStandardItemModel cannot.
class TimelineEventModel : public QAbstractListModel
{
public:
    explicit TimelineEventModel(int rows, QObject *parent = nullptr)
        : QAbstractListModel(parent)
    {
        for (int i = 0; i < rows; ++i)
            m_rows.append(event(i));
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        // The edit role is answered from the display entry; a role with no entry gives an invalid
        // QVariant.
        return m_rows.at(index.row()).value(role == Qt::EditRole ? Qt::DisplayRole : role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid))
            return false;
        m_rows[index.row()].insert(role, value);
        Q_EMIT dataChanged(index, index, { role });
        return true;
    }

    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
    {
        if (parent.isValid() || row < 0 || row > m_rows.size() || count < 1)
            return false;
        beginInsertRows(parent, row, row + count - 1);
        // The list grows with each turn, so two rows inserted into three are labelled Event 3 and
        // Event 4. Labels follow the size, not a running counter, and can repeat after a removal.
        for (int i = 0; i < count; ++i)
            m_rows.insert(row + i, event(int(m_rows.size())));
        endInsertRows();
        return true;
    }

    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
    {
        if (parent.isValid() || row < 0 || count < 1 || row + count > m_rows.size())
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        m_rows.remove(row, count);
        endRemoveRows();
        return true;
    }

    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
        const QModelIndex &destinationParent, int destinationChild) override
    {
        // Qt's check comes last because it opens the move when it succeeds. It refuses a move that
        // would leave the row where it is.
        if (count != 1
            || !beginMoveRows(sourceParent, sourceRow, sourceRow, destinationParent, destinationChild))
            return false;
        // destinationChild counts rows as they stand before the move, while QList::move() wants
        // the final position. Moving row 1 in front of row 4 therefore ends at 3.
        m_rows.move(sourceRow, destinationChild > sourceRow ? destinationChild - 1 : destinationChild);
        endMoveRows();
        return true;
    }

    void reset()
    {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }

    void relayout()
    {
        Q_EMIT layoutAboutToBeChanged();
        std::reverse(m_rows.begin(), m_rows.end());
        changePersistentIndexList(persistentIndexList(), persistentIndexList());
        Q_EMIT layoutChanged();
    }

private:
    static QMap<int, QVariant> event(int i)
    {
        return { { Qt::DisplayRole, QStringLiteral("Event %1").arg(i) },
            { velora::collections::Timeline::StatusRole, 0 } };
    }

    QList<QMap<int, QVariant>> m_rows;
};

} // namespace zuzezuza::test
