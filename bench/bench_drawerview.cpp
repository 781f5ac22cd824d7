// Cost of a drawer's slide frame over a 1280 x 800 window, beside moving the same panel without the
// pass-through alpha effect; and of the drawers' application-wide event filter per event, beside a
// plain dispatch with no drawer. Times are medians of a few repeats; only the ratios are meant to be
// compared between machines. Nothing here asserts on time.

#include "collections/DrawerView.h"
#include "core/VeloraElement.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using velora::WidgetOwnership;
using velora::collections::DrawerView;

namespace {

// Odd, so the sorted samples have a true middle: index 5 / 2 = 2 is the third smallest. With an
// even count medianNs would return the upper of the two middle samples.
constexpr int kRepeats = 5;

// Each call of run times one whole batch and returns its nanoseconds. The result is still per
// batch, so callers divide by their own number of frames or events.
double medianNs(const std::function<qint64()> &run)
{
    std::vector<qint64> samples;
    for (int i = 0; i < kRepeats; ++i)
        samples.push_back(run());
    std::sort(samples.begin(), samples.end());
    return double(samples[samples.size() / 2]);
}

// The second call delivers events that were posted while the first was running, such as follow-up
// layout requests.
void flushEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

struct Row
{
    QByteArray name;
    QByteArray size;
    // Both times are per operation, already divided by the batch size: one rendered frame in the
    // slide row, one sendEvent in the event rows. main divides the first by the second for the
    // ratio.
    double libraryNs;
    double baselineNs;
    QByteArray note;
};

std::vector<Row> rows;

// Returns a widget without a parent, which the caller must hand to an owner. measureSlide calls it
// twice so that both panels paint identical labels.
QWidget *navigationContent()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    for (const char *text : { "Home", "Albums", "Artists", "Playlists", "Downloads", "Settings" })
        layout->addWidget(new QLabel(QString::fromLatin1(text)));
    layout->addStretch(1);
    return content;
}

// The same panel without the effect: the surface the drawer paints, as a plain child.
class PlainPanel : public QWidget, public velora::VeloraElement
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Colors &colors = themeColorsRef();
        painter.setPen(colors.strokeDefault);
        painter.setBrush(colors.bgLayer);
        // The half-pixel inset centres the one-pixel outline on pixel centres. At a width of 320
        // the rectangle runs from 0.5 to 319.5, so the stroke stays inside the widget.
        painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 8, 8);
    }
};

// The image is allocated once, outside the timed part. Rendering into it is synchronous, so each
// frame's cost falls inside the timer without waiting for the event loop.
double slideNs(QWidget *window, int frames, const std::function<void(double)> &place)
{
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    return medianNs([&] {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < frames; ++i) {
            // Positions sweep from 0 to 1: frame 0 gives 0, frame 59 gives 1 and frame 60 starts
            // again at 0. The 120 frames of measureSlide therefore make two full sweeps per
            // sample.
            place(double(i % 60) / 59.0);
            window->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        return timer.nsecsElapsed();
    }) / frames;
}

void measureSlide()
{
    constexpr int frames = 120;
    QWidget window;
    window.resize(1280, 800);
    window.show();

    auto *drawer = new DrawerView(&window);
    drawer->setAnimationEnabled(false);
    drawer->setDim(false);
    drawer->setModal(false);
    drawer->setContentWidget(navigationContent(), WidgetOwnership::Owned);
    drawer->open();

    auto *panel = new PlainPanel(&window);
    // Hidden while the drawer is timed, because render would draw a visible child too. For the
    // same reason the drawer is closed before this panel is shown and timed.
    panel->hide();
    auto *panelContent = navigationContent();
    panelContent->setParent(panel);
    panelContent->setGeometry(0, 0, 320, 800);
    flushEvents();

    const double drawerNs = slideNs(&window, frames, [drawer](double p) { drawer->setPosition(p); });
    drawer->close();
    panel->show();
    // The panel keeps its size and moves in from the left edge: p = 0 puts x at -320, fully
    // outside, p = 0.5 at -160 and p = 1 at 0.
    const double plainNs = slideNs(
        &window, frames, [panel](double p) { panel->setGeometry(int(320 * p) - 320, 0, 320, 800); });
    rows.push_back({ "slide frame", "1280 x 800", drawerNs, plainNs,
        "drawer rendered offscreen by its effect vs the plain panel moved" });
}

// A widget that takes the events sent to it, so that nothing propagates further.
class Sink : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent *event) override
    {
        // The base class runs first because QWidget's default mouse handlers ignore the event.
        // Accepting it afterwards overrides that; in the opposite order the ignore would stand and
        // the parent would be offered the event.
        QWidget::event(event);
        event->accept();
        return true;
    }
};

double dispatchNs(const std::function<void()> &sendOne, int events)
{
    return medianNs([&] {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < events; ++i)
            sendOne();
        return timer.nsecsElapsed();
    }) / events;
}

// The baseline has to be taken before the first drawer here exists, since every later row is
// compared with that one figure.
void measureFilter()
{
    constexpr int events = 200000;
    QWidget window;
    window.resize(1280, 800);
    auto *host = new QWidget(&window);
    host->setGeometry(window.rect());
    auto *target = new Sink(host);
    target->setGeometry(600, 300, 100, 50);
    QWidget otherWindow;
    otherWindow.resize(400, 300);
    window.show();
    otherWindow.show();
    flushEvents();

    // One event object serves every send, which keeps its construction out of the timing. The
    // global position is computed after the windows are shown and their events flushed.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    const auto sendMove = [&] { QCoreApplication::sendEvent(target, &move); };

    const double plainNs = dispatchNs(sendMove, events);
    rows.push_back({ "mouse move, 0 drawers", "-", plainNs, plainNs, "the baseline itself" });

    // Declared after both windows, so it is destroyed before them. The drawers are also children
    // of a host widget, and a host destroyed first would delete them and leave these pointers
    // dangling.
    std::vector<std::unique_ptr<DrawerView>> drawers;
    for (const int wanted : { 1, 5 }) {
        // Drawers accumulate: the first pass creates one, the second adds four more to reach five.
        while (int(drawers.size()) < wanted) {
            drawers.push_back(std::make_unique<DrawerView>(host));
            drawers.back()->setAnimationEnabled(false);
        }
        flushEvents();
        rows.push_back({ "mouse move, " + QByteArray::number(wanted) + " closed", "same window",
            dispatchNs(sendMove, events), plainNs, "" });
    }
    drawers.front()->open();
    flushEvents();
    rows.push_back(
        { "mouse move, 1 open 4 closed", "same window", dispatchNs(sendMove, events), plainNs, "" });
    drawers.front()->close();

    // The first window's drawers must be gone before the last row, which measures five drawers in
    // another window while the target stays in this one.
    drawers.clear();
    auto *otherHost = new QWidget(&otherWindow);
    for (int i = 0; i < 5; ++i) {
        drawers.push_back(std::make_unique<DrawerView>(otherHost));
        drawers.back()->setAnimationEnabled(false);
    }
    flushEvents();
    rows.push_back({ "mouse move, 5 closed", "other window", dispatchNs(sendMove, events), plainNs,
        "returns at the window check" });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QElapsedTimer total;
    total.start();

    // Runs first, and its window takes its drawer with it on return, so no drawer is left when
    // measureFilter takes its baseline.
    measureSlide();
    measureFilter();

    // No targets: the rows show what a drawer adds to a frame or an event dispatch beside the same work
    // without it, for scale; what a drawer may cost is bounded only by the frame itself.
    std::printf("%-30s %-14s %14s %14s %8s  %s\n", "measure", "size", "library ns/op", "baseline ns/op",
        "ratio", "note");
    for (const Row &row : rows) {
        std::printf("%-30s %-14s %14.1f %14.1f %8.2f  %s\n", row.name.constData(), row.size.constData(),
            row.libraryNs, row.baselineNs, row.libraryNs / row.baselineNs, row.note.constData());
    }
    std::printf(
        "\nThe slide row sets a position and renders the whole window once per frame; the baseline moves\n"
        "a plain panel of the same size and content and renders the same window. Event rows send one\n"
        "mouse move to a widget of the drawers' window (or of another window); the baseline is the same\n"
        "dispatch with no drawer.\n"
        "total run time %.1f s\n",
        total.elapsed() / 1000.0);
    return 0;
}
