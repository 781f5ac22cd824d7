// Cost of a popup's drawn shadow per paint, and of its application-wide light-dismiss filter per
// event, each beside a baseline measured in the same run: the card painted alone, and a plain event
// dispatch with no popup open. Times are medians of a few repeats; only the ratios are meant to be
// compared between machines. Nothing here asserts on time.

#include "core/Painting.h"
#include "core/VeloraElement.h"
#include "dialogs_flyouts/Flyout.h"
#include "dialogs_flyouts/Popup.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using velora::dialogs_flyouts::Flyout;
using velora::dialogs_flyouts::Popup;

namespace {

constexpr int kRepeats = 5;

double medianNs(const std::function<qint64()> &run)
{
    std::vector<qint64> samples;
    for (int i = 0; i < kRepeats; ++i)
        samples.push_back(run());
    std::sort(samples.begin(), samples.end());
    return double(samples[samples.size() / 2]);
}

void flushEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

struct Row
{
    QByteArray name;
    QByteArray size;
    double libraryNs;
    double baselineNs;
    QByteArray note;
};

std::vector<Row> rows;

// The popup's card without its shadow: the same rounded surface with the same tokens.
class CardOnly : public QWidget, public velora::VeloraElement
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Colors &colors = themeColorsRef();
        velora::painting::paintRoundedSurface(painter, QRectF(16, 16, width() - 32, height() - 32),
            { colors.bgLayer, colors.strokeDefault, 1.0, double(themeRadius().overlay) });
    }
};

double renderNs(QWidget *widget, qreal dpr, int paints, bool coldCache = false)
{
    QImage image(widget->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    return medianNs([&] {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < paints; ++i) {
            if (coldCache)
                QPixmapCache::clear();
            image.fill(Qt::transparent);
            widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        }
        return timer.nsecsElapsed();
    }) / paints;
}

void measureShadow(qreal dpr)
{
    constexpr int paints = 400;
    QWidget window;
    window.resize(800, 600);
    window.show();
    Popup popup(&window);
    popup.setAnimationEnabled(false);
    popup.open();
    CardOnly card(&window);
    card.resize(popup.size());
    flushEvents();

    const QByteArray size = "dpr " + QByteArray::number(dpr);
    const double cardNs = renderNs(&card, dpr, paints);
    const double firstNs = renderNs(&popup, dpr, paints / 4, true);
    const double popupNs = renderNs(&popup, dpr, paints);
    rows.push_back({ "paint, shadow drawn", size, firstNs, cardNs,
        "every paint draws the ten rings (first paint of a size)" });
    rows.push_back(
        { "paint, shadow from cache", size, popupNs, cardNs, "later paints blit the shared rings" });
}

// A widget that takes the events sent to it, so that nothing propagates further.
class Sink : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent *event) override
    {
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

void measureFilter()
{
    constexpr int events = 200000;
    QWidget window;
    window.resize(800, 600);
    auto *target = new Sink(&window);
    target->setGeometry(10, 500, 100, 50);
    std::vector<QWidget *> anchors;
    std::vector<std::unique_ptr<Flyout>> flyouts;
    for (int i = 0; i < 5; ++i) {
        auto *anchor = new QWidget(&window);
        anchor->setGeometry(20 + i * 120, 20, 80, 30);
        anchors.push_back(anchor);
        auto flyout = std::make_unique<Flyout>(&window);
        flyout->setAnimationEnabled(false);
        flyout->setFocusOnOpenEnabled(false);
        flyouts.push_back(std::move(flyout));
    }
    window.show();
    flushEvents();

    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QMoveEvent moved(QPoint(11, 500), QPoint(10, 500));
    const auto sendMove = [&] { QCoreApplication::sendEvent(target, &move); };
    const auto sendMoved = [&] { QCoreApplication::sendEvent(target, &moved); };

    // The baseline: the same dispatch while the popups exist but none is open.
    const double plainMouseNs = dispatchNs(sendMove, events);
    const double plainMovedNs = dispatchNs(sendMoved, events);
    rows.push_back({ "mouse move, 0 open", "5 closed", plainMouseNs, plainMouseNs, "the baseline itself" });
    rows.push_back(
        { "move of a widget, 0 open", "5 closed", plainMovedNs, plainMovedNs, "the baseline itself" });

    int open = 0;
    for (const int wanted : { 1, 5 }) {
        while (open < wanted) {
            flyouts[open]->showAt(anchors[open]);
            ++open;
        }
        flushEvents();
        const QByteArray size = QByteArray::number(open) + " anchored";
        rows.push_back({ "mouse move, " + QByteArray::number(open) + " open", size,
            dispatchNs(sendMove, events), plainMouseNs, "" });
        rows.push_back({ "move of a widget, " + QByteArray::number(open) + " open", size,
            dispatchNs(sendMoved, events), plainMovedNs, "unrelated widget: no re-placement" });
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QElapsedTimer total;
    total.start();

    for (const qreal dpr : { 1.0, 2.0 })
        measureShadow(dpr);
    measureFilter();

    // No targets: the rows show what the shadow and the light-dismiss filter add to a paint or an event
    // dispatch that otherwise costs little, for scale; the open path that holds a target is measured by
    // the popups built on this one (command bar flyout, combo box).
    std::printf("%-30s %-12s %14s %14s %8s  %s\n", "measure", "size", "library ns/op", "baseline ns/op",
        "ratio", "note");
    for (const Row &row : rows) {
        std::printf("%-30s %-12s %14.1f %14.1f %8.2f  %s\n", row.name.constData(), row.size.constData(),
            row.libraryNs, row.baselineNs, row.libraryNs / row.baselineNs, row.note.constData());
    }
    std::printf(
        "\nPaint rows render a 352 x 192 popup into an image of that device pixel ratio; the baseline\n"
        "is the same card without its shadow. Event rows send one event to a widget of\n"
        "the popups' window; the baseline is the same dispatch while no popup is open.\n"
        "total run time %.1f s\n",
        total.elapsed() / 1000.0);
    return 0;
}
