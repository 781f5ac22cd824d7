/*
 * Keeps pane limits in order, shares a length out among the visible panes, bounds a handle move,
 * and turns a layout into bytes and back. Records are normalised before their lengths are shared
 * out and again after loading, so the arithmetic can count on minimum <= preferred <= maximum.
 * Sums stay in 64 bits until clampSplitViewLength narrows them. Loading parses the whole record
 * before applying any of it. Nothing is remembered between calls.
 */
#include "collections/SplitViewState_p.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

#include <algorithm>

namespace velora::collections::detail {

void normalizeSplitViewPane(SplitViewPaneLimits &pane)
{
    // The order matters: the maximum is raised to the corrected minimum, and only then are the
    // bounds valid for std::clamp. A minimum of 48 with a maximum of 20 becomes 48 to 48.
    pane.minimumSize = std::max(pane.minimumSize, 0);
    pane.maximumSize = std::max(pane.maximumSize, pane.minimumSize);
    pane.preferredSize = std::clamp(pane.preferredSize, pane.minimumSize, pane.maximumSize);
}

int clampSplitViewLength(std::int64_t length)
{
    return int(std::clamp<std::int64_t>(length, 0, kSplitViewSizeLimit));
}

int splitViewFillPane(const QList<SplitViewPaneLimits> &panes, const QList<int> &visible)
{
    for (int index : visible) {
        if (panes.at(index).fill)
            return index;
    }
    return visible.isEmpty() ? -1 : visible.constLast();
}

QList<int> splitViewLengths(QList<SplitViewPaneLimits> &panes, const QList<int> &visible, int fillPane,
                            std::int64_t available)
{
    // Preferred lengths and maxima may each reach INT_MAX, so every sum here is 64-bit.
    QList<std::int64_t> lengths(visible.size(), 0);
    std::int64_t fixed = 0;
    // A position within the visible list, unlike fillPane, which is an index into panes. It stays
    // -1 when the fill pane is not visible, and then no pane absorbs spare length.
    qsizetype fillSlot = -1;
    for (qsizetype k = 0; k < visible.size(); ++k) {
        SplitViewPaneLimits &pane = panes[visible.at(k)];
        normalizeSplitViewPane(pane);
        if (visible.at(k) == fillPane) {
            fillSlot = k;
            continue;
        }
        lengths[k] = pane.preferredSize;
        fixed += pane.preferredSize;
    }
    if (fillSlot >= 0) {
        const SplitViewPaneLimits &pane = panes.at(fillPane);
        // The minimum is applied last and so wins over the available length; the fill pane can
        // push the total past it, which the excess pass below takes back.
        lengths[fillSlot]
            = std::max<std::int64_t>(std::min<std::int64_t>(available - fixed, pane.maximumSize), pane.minimumSize);
    }

    std::int64_t total = 0;
    for (std::int64_t length : std::as_const(lengths))
        total += length;
    if (total > available) {
        std::int64_t excess = total - available;
        // Walks from the last pane to the first. With 300 available, fixed panes of 160 around a
        // fill pane and minimums of 48, the fill pane gets 48 and the total is 368; the last pane
        // gives up 68 and the result is 160, 48, 92. If all panes reach their minimums, the sum
        // stays above the available length.
        for (qsizetype k = visible.size() - 1; k >= 0 && excess > 0; --k) {
            const std::int64_t give = std::min(excess, lengths.at(k) - panes.at(visible.at(k)).minimumSize);
            if (give > 0) {
                lengths[k] -= give;
                excess -= give;
            }
        }
    } else if (total < available && fillSlot >= 0) {
        const std::int64_t room = panes.at(fillPane).maximumSize - lengths.at(fillSlot);
        lengths[fillSlot] += std::max<std::int64_t>(std::min(room, available - total), 0);
    }

    QList<int> result;
    result.reserve(lengths.size());
    for (std::int64_t length : std::as_const(lengths))
        result.append(clampSplitViewLength(length));
    return result;
}

SplitViewHandleRange splitViewHandleRange(const SplitViewPaneLimits &leading, const SplitViewPaneLimits &trailing,
                                          std::int64_t total)
{
    // Each bound combines the leading pane's limit with what the trailing pane can take. For a
    // total of 400, a trailing pane of 100 to 250 and a leading minimum of 48, the leading length
    // may run from 150 to 300.
    const std::int64_t lower = std::max<std::int64_t>(total - trailing.maximumSize, leading.minimumSize);
    const std::int64_t upper = std::min<std::int64_t>(total - trailing.minimumSize, leading.maximumSize);
    return { lower, upper };
}

QByteArray writeSplitViewState(const SplitViewStateRecord &record)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The casts fix the width of each field in the stream. The header takes 18 bytes and each
    // length 4, so three panes make 30.
    stream << std::int32_t(kSplitViewStateMagic) << std::int16_t(kSplitViewStateVersion)
           << std::int32_t(record.orientation) << std::int32_t(record.fillPane)
           << std::int32_t(record.preferredSizes.size());
    for (int length : record.preferredSizes)
        stream << std::int32_t(length);
    return bytes;
}

std::optional<SplitViewStateRecord> readSplitViewState(const QByteArray &state, int paneCount)
{
    QDataStream stream(state);
    std::int32_t magic = 0;
    std::int16_t version = 0;
    std::int32_t orientation = 0;
    std::int32_t fillPane = 0;
    std::int32_t count = 0;
    stream >> magic >> version >> orientation >> fillPane >> count;
    // Orientation accepts 1 and 2, the values of Qt::Horizontal and Qt::Vertical. A fill index of
    // -1 means that no pane is flagged, the only value an empty view accepts.
    if (stream.status() != QDataStream::Ok || magic != kSplitViewStateMagic || version != kSplitViewStateVersion
        || count != paneCount || (orientation != 1 && orientation != 2) || fillPane >= count || fillPane < -1)
        return std::nullopt;

    // count equals the caller's pane count, so the reservation is bounded by the view, not by the input.
    SplitViewStateRecord record { orientation, fillPane, {} };
    record.preferredSizes.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t length = 0;
        stream >> length;
        if (stream.status() != QDataStream::Ok)
            return std::nullopt;
        record.preferredSizes.append(length);
    }
    return record;
}

bool applySplitViewState(const QByteArray &state, QList<SplitViewPaneLimits> &panes, int &orientation)
{
    // Requiring as many lengths as there are panes is what allows the loop below to index both
    // lists with i.
    const std::optional<SplitViewStateRecord> record = readSplitViewState(state, int(panes.size()));
    if (!record)
        return false;
    orientation = record->orientation;
    for (qsizetype i = 0; i < panes.size(); ++i) {
        panes[i].preferredSize = record->preferredSizes.at(i);
        panes[i].fill = i == record->fillPane;
        // Saved lengths are not range-checked by the reader; they are fitted here to the pane's
        // present limits, so a saved 20 becomes 48 under a minimum of 48.
        normalizeSplitViewPane(panes[i]);
    }
    return true;
}

} // namespace velora::collections::detail
