#pragma once

// Timing loops shared by the benchmarks that compare two ways of doing one step.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace zuzezuza::bench {

/// Prints the line that `tools/dev bench` gathers into its closing table: what was measured, its ratio to
/// the stock widget or baseline of the same run, and the largest ratio that meets the target. Every ratio
/// reported this way is "lower is better". A measure that misses its target for a known and accepted
/// cost names that cost in @p acceptedMiss (one line): the table keeps showing the miss, with its reason.
inline void reportTarget(const char *measure, double ratio, double target, const char *acceptedMiss = nullptr)
{
    if (acceptedMiss)
        std::printf("TARGET\t%s\t%.3f\t%.3f\t%s\n", measure, ratio, target, acceptedMiss);
    else
        std::printf("TARGET\t%s\t%.3f\t%.3f\n", measure, ratio, target);
    std::fflush(stdout);
}

/// The middle of @p values (the upper one of the two middles of an even count): one slow run in a busy
/// machine's measurements moves it no further than one place.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

/// Nanoseconds that @p count calls of @p step take.
inline qint64 timeOf(int count, const std::function<void(int)> &step)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        step(i);
    return timer.nsecsElapsed();
}

/// Median nanoseconds per step of @p a and @p b over @p rounds rounds, measured alternately after a short
/// warm-up of each, so that a change in machine load hits both sides alike.
inline std::pair<double, double> compare(
    int count, const std::function<void(int)> &a, const std::function<void(int)> &b, int rounds = 5)
{
    timeOf(count / 10, a);
    timeOf(count / 10, b);
    std::vector<qint64> as;
    std::vector<qint64> bs;
    for (int round = 0; round < rounds; ++round) {
        as.push_back(timeOf(count, a));
        bs.push_back(timeOf(count, b));
    }
    std::sort(as.begin(), as.end());
    std::sort(bs.begin(), bs.end());
    return { double(as[rounds / 2]) / count, double(bs[rounds / 2]) / count };
}

/// Pixels that paint events cover, summed over every widget of one window (a pixel painted by a parent
/// and again by a child counts twice, as it costs twice), and how many paint events the window's
/// @p watched widget received. Install it on the application.
class PaintedArea : public QObject
{
public:
    QWidget *window = nullptr;
    QWidget *watched = nullptr;
    qint64 pixels = 0;
    int watchedPaints = 0;

    void reset(QWidget *newWindow, QWidget *newWatched)
    {
        window = newWindow;
        watched = newWatched;
        pixels = 0;
        watchedPaints = 0;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !object->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(object);
        if (widget->window() != window)
            return false;
        for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
            pixels += qint64(rect.width()) * rect.height();
        if (widget == watched)
            ++watchedPaints;
        return false;
    }
};

/// Runs the event loop until @p area's watched widget has painted once more (or a bound of turns
/// passes): a step measured this way reaches the screen as it does in an application.
inline void settle(PaintedArea &area)
{
    const int before = area.watchedPaints;
    for (int spin = 0; spin < 200 && area.watchedPaints == before; ++spin)
        QCoreApplication::processEvents();
}

} // namespace zuzezuza::bench
