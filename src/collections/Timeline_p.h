#pragma once

#include "collections/Timeline.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QRectF>
#include <QtCore/QVariantAnimation>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>

namespace velora::collections {

namespace detail {

struct TimelineRowGeometry
{
    QRectF contentRect;
    QPointF nodeCenter;
    /// Qt::AlignLeft or Qt::AlignRight, always with Qt::AlignAbsolute.
    Qt::Alignment textFlags;
};

/// Where the node and the texts of @p index go inside @p rowRect, mirrored for right-to-left.
TimelineRowGeometry timelineRowGeometry(
    const Timeline *timeline, const QRectF &rowRect, const QModelIndex &index);

/// The colour a row's node settles on: its status colour, or the disabled colour.
QColor timelineTargetColor(const Timeline *timeline, const QModelIndex &index);

/// Read access to a timeline's private state, for the row functions above, the tests and the benchmark.
class TimelineInspector
{
public:
    /// The height of the first text line, on which the node is centred.
    static qreal titleLineHeight(const Timeline *timeline);
    /// The colour recorded for the row, invalid when the row has no entry.
    static QColor nodeColor(const Timeline *timeline, const QModelIndex &index);
    static int colorEntryCount(const Timeline *timeline);
    /// The running transition of the row, or null.
    static QVariantAnimation *transition(const Timeline *timeline, const QModelIndex &index);
    static int transitionCount(const Timeline *timeline);
};

} // namespace detail

/*!
    A node-colour cross-fade. Its value signal is emitted from inside updateCurrentTime(), so the
    override can tell the timeline that one of its transitions is emitting and must not be deleted now.
*/
class TimelineNodeTransition final : public QVariantAnimation
{
public:
    TimelineNodeTransition(TimelinePrivate *owner, QObject *parent);

protected:
    void updateCurrentTime(int msecs) override;

private:
    TimelinePrivate *m_owner;
};

class TimelinePrivate
{
public:
    explicit TimelinePrivate(Timeline *timeline);

    Timeline *const q;
    Timeline::NodeAlignment nodeAlignment = Timeline::Leading;
    bool animationEnabled = true;
    QHash<QPersistentModelIndex, QColor> nodeColors;
    QHash<QPersistentModelIndex, QVariantAnimation *> nodeAnimations;
    QList<QMetaObject::Connection> modelConnections;

    // Theme fonts, measured once per theme change instead of once per row.
    QFont titleFont;
    QFont captionFont;
    QFontMetrics titleMetrics { QFont() };
    QFontMetrics captionMetrics { QFont() };
    qreal titleLineHeight = 20;

    /// Depth of transition signals being emitted; settle() waits for it to drop to 0.
    int transitionSignalDepth = 0;
    bool settlePending = false;

    void refreshFonts();
    /// Forgets every colour and transition; deferred while a transition signal is being emitted.
    void settle();
    void settleNow();
    void prune();
    void transition(const QPersistentModelIndex &key);
    void discardTransition(QVariantAnimation *animation);
    void disconnectModel();
};

} // namespace velora::collections
