// Saved split view records against views whose pane count, visibility, limits and size come from the
// first bytes of the input; the rest is the record. A refused record must leave the view's saved
// bytes identical; an accepted one must save again to a record that restores to itself. The layout
// arithmetic then runs on whatever was restored, so the sanitizers see the 64-bit sums.

#include "collections/SplitViewState_p.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace velora::collections::detail;

namespace {

// Hands out the input front to back. Past the end every read gives zero, so a short input still
// builds a full model instead of stopping early.
struct Reader
{
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;

    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    // Puts the first byte highest: 00 00 01 00 gives 256. The shifts run on an unsigned value,
    // because shifting a set bit into the sign of a signed one could overflow.
    std::int32_t int32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | byte();
        return std::int32_t(value);
    }
};

struct Model
{
    QList<SplitViewPaneLimits> panes;
    QList<int> visible;
    int orientation = 1;
};

// Two models with the same orientation, fill pane and preferred sizes save to the same bytes,
// which lets the run compare states by their records.
QByteArray save(const Model &model)
{
    SplitViewStateRecord record;
    record.orientation = model.orientation;
    record.fillPane = splitViewFillPane(model.panes, model.visible);
    for (const SplitViewPaneLimits &pane : model.panes)
        record.preferredSizes.append(pane.preferredSize);
    return writeSplitViewState(record);
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Reader in { data, size };
    Model model;
    const std::uint8_t head = in.byte();
    // From 0 to 8 panes. A head of 0x85 is 133, so it gives 7 panes, and its top bit selects
    // orientation 2.
    const int count = head % 9;
    model.orientation = head & 0x80 ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t flags = in.byte();
        SplitViewPaneLimits pane;
        // The upper six bits give a minimum of 0 to 1008 in steps of 16. Flags of 0x0B mean a
        // minimum of 32, a fill pane, and a pane left out of the visible list.
        pane.minimumSize = (flags >> 2) * 16;
        pane.maximumSize = in.int32();
        pane.fill = flags & 2;
        normalizeSplitViewPane(pane);
        model.panes.append(pane);
        if (!(flags & 1))
            model.visible.append(i);
    }
    const std::int32_t axis = in.int32();
    const std::int32_t handleWidth = std::max(in.int32(), 1);
    // The record is a view into the fuzzer's buffer, not a copy. It stays valid because the buffer
    // outlives this call.
    const QByteArray state = QByteArray::fromRawData(reinterpret_cast<const char *>(data) + in.at,
                                                     qsizetype(in.at < size ? size - in.at : 0));

    const QByteArray before = save(model);
    Model restored = model;
    if (!applySplitViewState(state, restored.panes, restored.orientation)) {
        check(restored.orientation == model.orientation);
        check(save(restored) == before);
        return 0;
    }

    check(restored.orientation == 1 || restored.orientation == 2);
    for (const SplitViewPaneLimits &pane : std::as_const(restored.panes))
        check(pane.minimumSize <= pane.preferredSize && pane.preferredSize <= pane.maximumSize);
    const QByteArray again = save(restored);
    // The record grows by four bytes for each pane, hidden ones included: three panes give 30
    // bytes.
    check(again.size() == 18 + 4 * restored.panes.size());
    Model twice = restored;
    check(applySplitViewState(again, twice.panes, twice.orientation));
    check(save(twice) == again);

    const int fill = splitViewFillPane(restored.panes, restored.visible);
    // Handles sit between visible panes, so there is one fewer than panes, and none for an empty
    // list. Seven handles of the widest int32 width only fit in 64 bits.
    const std::int64_t handles = std::int64_t(std::max<qsizetype>(restored.visible.size() - 1, 0)) * handleWidth;
    const std::int64_t available = std::max<std::int64_t>(std::int64_t(axis) - handles, 0);
    const QList<int> lengths = splitViewLengths(restored.panes, restored.visible, fill, available);
    check(lengths.size() == restored.visible.size());
    for (qsizetype k = 0; k < lengths.size(); ++k) {
        check(lengths.at(k) >= 0 && lengths.at(k) <= kSplitViewSizeLimit);
        if (k + 1 < lengths.size()) {
            const std::int64_t total = std::int64_t(lengths.at(k)) + lengths.at(k + 1);
            const SplitViewHandleRange range = splitViewHandleRange(restored.panes.at(restored.visible.at(k)),
                                                                    restored.panes.at(restored.visible.at(k + 1)), total);
            check(clampSplitViewLength(range.minimum) >= 0 && clampSplitViewLength(range.maximum) >= 0);
        }
    }
    return 0;
}
