#pragma once

// The widget-free half of the split view: pane limits, the length arithmetic of a layout pass and of a
// handle move, and the saved layout record. Everything here is plain data so that the record reader can
// be exercised (and fuzzed) without a QApplication.

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <cstdint>
#include <optional>

namespace velora::collections::detail {

/// The Qt widget size limit; sums of pane lengths are clamped to it.
inline constexpr int kSplitViewSizeLimit = 16777215;

struct SplitViewPaneLimits
{
    int minimumSize = 48;
    int preferredSize = 160;
    int maximumSize = kSplitViewSizeLimit;
    bool fill = false;
};

/// minimum >= 0, maximum >= minimum, minimum <= preferred <= maximum; no upper bound (sums are 64-bit).
void normalizeSplitViewPane(SplitViewPaneLimits &pane);

/// A 64-bit sum or difference brought back into [0, widget size limit].
int clampSplitViewLength(std::int64_t length);

/// The first flagged pane among @p visible (indexes into @p panes), else the last visible one; -1 when none.
int splitViewFillPane(const QList<SplitViewPaneLimits> &panes, const QList<int> &visible);

/**
    Lengths of the visible panes (indexes into @p panes, ascending) when @p available pixels are left
    after the handles: fixed panes take their preferred length, the fill pane the rest within its limits,
    and an excess is taken back from the last pane towards the first down to the minimums. Normalises the
    visible records on the way. Lengths are summed in 64 bits; each result is clamped to the size limit.
*/
QList<int> splitViewLengths(QList<SplitViewPaneLimits> &panes, const QList<int> &visible, int fillPane,
                            std::int64_t available);

/// Range of a handle's leading length when the pair keeps its total length, unclamped. May be inverted.
struct SplitViewHandleRange
{
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
};
SplitViewHandleRange splitViewHandleRange(const SplitViewPaneLimits &leading, const SplitViewPaneLimits &trailing,
                                          std::int64_t total);

/// Record layout: "SPV1", int16 version 1, int32 orientation, fill index and count, then the lengths.
struct SplitViewStateRecord
{
    int orientation = 1;
    int fillPane = -1;
    QList<int> preferredSizes;
};

inline constexpr std::int32_t kSplitViewStateMagic = 0x53505631;
inline constexpr std::int16_t kSplitViewStateVersion = 1;

QByteArray writeSplitViewState(const SplitViewStateRecord &record);

/// The record when it is complete and fits a view of @p paneCount panes; nothing otherwise.
std::optional<SplitViewStateRecord> readSplitViewState(const QByteArray &state, int paneCount);

/// Reads @p state and, only when it is accepted, applies it to @p panes and @p orientation: preferred
/// lengths, the fill flags (only the recorded pane is flagged) and normalisation.
bool applySplitViewState(const QByteArray &state, QList<SplitViewPaneLimits> &panes, int &orientation);

} // namespace velora::collections::detail
