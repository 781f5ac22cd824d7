// Cost of theme broadcasts and of colour access, each beside a plain QWidget::update() on the same
// widgets in the same run. Times are medians of a few repeats; only the ratios are meant to be compared
// between machines. Nothing here asserts on time.

#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using velora::VeloraElement;

namespace {

// The smallest control: it repaints on every theme change, as real controls do.
class BenchWidget : public QWidget, public VeloraElement
{
public:
    using QWidget::QWidget;
    // Runs once per widget and broadcast. The counter is static, so it sums over all instances and
    // is not reset between runs; callers compare it with a value read beforehand.
    void onThemeUpdated() override
    {
        ++s_notifications;
        update();
    }
    static inline qint64 s_notifications = 0;
};

// Odd, so that the middle sorted sample is a true median: index 5 / 2 = 2, with two samples on
// either side.
constexpr int kRepeats = 5;

// Each run times itself and returns the nanoseconds, which lets it flush events after reading the
// timer without charging that work to the sample. Needs at least one repeat, since the middle
// element is read unconditionally.
double medianNs(int repeats, const std::function<qint64()> &run)
{
    std::vector<qint64> samples;
    for (int i = 0; i < repeats; ++i)
        samples.push_back(run());
    std::sort(samples.begin(), samples.end());
    return double(samples[samples.size() / 2]);
}

// Drains pending updates and paints between samples, so that one repeat's leftover work doesn't
// land in the next one's timing.
void flushEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// One line of the final table. Both times are nanoseconds per operation, and updateNs is the
// divisor of the printed ratio.
struct Row
{
    QByteArray name;
    QByteArray size;
    double libraryNs;
    double updateNs;
    QByteArray note;
};

std::vector<Row> rows;
volatile quintptr g_sink = 0; // keeps the colour reads from being optimised away

void report(const Row &row)
{
    rows.push_back(row);
}

// Half of the widgets are children of a shown window, half were never shown.
void measureBroadcasts(int count)
{
    QWidget window;
    window.resize(400, 300);
    // Lists both halves without owning them: the window deletes the even-numbered widgets, the
    // vector of unique pointers the odd ones.
    std::vector<BenchWidget *> widgets;
    std::vector<std::unique_ptr<BenchWidget>> hidden;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            auto *widget = new BenchWidget(&window);
            // Wraps positions at the window's 400 x 300 so that the children start inside it:
            // widget 9998 sits at x 398, y 24.
            widget->setGeometry(i % 400, (i / 400) % 300, 4, 4);
            widgets.push_back(widget);
        } else {
            hidden.push_back(std::make_unique<BenchWidget>());
            widgets.push_back(hidden.back().get());
        }
    }
    window.show();
    flushEvents();

    const QByteArray size = QByteArray::number(count);
    const double perElement = 1.0 / count;

    // Only the update() calls are timed; the paints they cause run in the flush after the timer is
    // read.
    const double updateNs = medianNs(kRepeats, [&] {
        QElapsedTimer timer;
        timer.start();
        for (BenchWidget *widget : widgets)
            widget->update();
        const qint64 elapsed = timer.nsecsElapsed();
        flushEvents();
        return elapsed;
    });

    // Flipped before each call, so that no repeat sets the theme the previous one left.
    bool dark = false;
    const double setThemeNs = medianNs(kRepeats, [&] {
        dark = !dark;
        QElapsedTimer timer;
        timer.start();
        VeloraElement::setTheme(dark ? VeloraElement::Theme::Dark : VeloraElement::Theme::Light);
        const qint64 elapsed = timer.nsecsElapsed();
        flushEvents();
        return elapsed;
    });
    report({ "setTheme, all notified", size, setThemeNs * perElement, updateNs * perElement, "" });

    double drainMs = 0;
    const double refreshNs = medianNs(kRepeats, [&] {
        // The counter keeps its earlier counts, so the goal is relative: one more notification for
        // each widget, hidden ones included.
        const qint64 target = BenchWidget::s_notifications + count;
        QElapsedTimer timer;
        timer.start();
        VeloraElement::refreshTheme();
        const qint64 elapsed = timer.nsecsElapsed();
        // Blocks between events instead of spinning. It ends only once the full count of
        // notifications has arrived.
        while (BenchWidget::s_notifications < target)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The timer still runs from before refreshTheme(), so this covers the call and the wait.
        // It keeps the slowest repeat, not the median.
        drainMs = std::max(drainMs, timer.nsecsElapsed() / 1e6);
        flushEvents();
        return elapsed;
    });
    report({ "refreshTheme, visible part", size, refreshNs * perElement, updateNs * perElement,
        QByteArray::number(count / 2) + " hidden left for batches" });
    // The tick count in the note is computed, not measured: half the widgets divided by 8, rounded
    // up, so 63 for 1000 and 625 for 10000.
    report({ "refreshTheme, until drained", size, drainMs * 1e6 * perElement, updateNs * perElement,
        "wall time incl. " + QByteArray::number((count / 2 + 7) / 8) + " ticks of 1 ms, worst of "
            + QByteArray::number(kRepeats) + ": " + QByteArray::number(drainMs, 'f', 1) + " ms" });

    // Five flips starting from Light end on Dark. Going back to Light makes the first flip of the
    // next count a real change again.
    VeloraElement::setTheme(VeloraElement::Theme::Light);
}

// The depth counts the element's ancestors, top included: at 1 the element is a direct child of
// top, at 64 there are 63 widgets in between.
void measureColorAccess(int depth)
{
    constexpr int calls = 100000;
    QWidget top;
    QWidget *parent = &top;
    for (int i = 1; i < depth; ++i)
        parent = new QWidget(parent);
    auto *element = new BenchWidget(parent);
    top.show();
    flushEvents();

    const double updateNs = medianNs(kRepeats, [&] {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i)
            element->update();
        const qint64 elapsed = timer.nsecsElapsed();
        flushEvents();
        return elapsed;
    });

    // Sums the returned addresses only to give the reads a used result; the total itself means
    // nothing.
    quintptr sink = 0;
    const double colorNs = medianNs(kRepeats, [&] {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i)
            sink += quintptr(&element->themeColorsRef());
        return timer.nsecsElapsed();
    });

    // The same walk ending at an override on the top widget.
    top.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    // Has to follow the run without an override, because the property stays set on top from here
    // on.
    const double overrideNs = medianNs(kRepeats, [&] {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i)
            sink += quintptr(&element->themeColorsRef());
        return timer.nsecsElapsed();
    });

    const QByteArray size = "depth " + QByteArray::number(depth);
    report({ "themeColorsRef, no override", size, colorNs / calls, updateNs / calls, "" });
    report({ "themeColorsRef, override at top", size, overrideNs / calls, updateNs / calls, "" });
    g_sink = sink;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QElapsedTimer total;
    total.start();

    for (int count : { 1000, 10000 })
        measureBroadcasts(count);
    for (int depth : { 1, 16, 64 })
        measureColorAccess(depth);

    // No targets: a broadcast or a colour read is set beside the plain update() of the same widget, the
    // least any refresh costs, for scale.
    std::printf("%-32s %-12s %14s %14s %8s  %s\n", "measure", "size", "library ns/op", "update() ns/op",
        "ratio", "note");
    for (const Row &row : rows) {
        std::printf("%-32s %-12s %14.1f %14.1f %8.2f  %s\n", row.name.constData(), row.size.constData(),
            row.libraryNs, row.updateNs, row.libraryNs / row.updateNs, row.note.constData());
    }
    std::printf("\nns/op is per element for broadcasts and per call for colour access; the update() column\n"
                "is a plain QWidget::update() on the same widgets (hidden ones return early).\n"
                "total run time %.1f s\n",
        total.elapsed() / 1000.0);
    return 0;
}
