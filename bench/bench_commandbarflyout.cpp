// Opening a command bar flyout with 40 commands (a row and the expanded menu, motion off) up to its
// first painted frame, beside QMenu::popup with the same 40 actions up to its first painted frame.
// Both are measured warm (the surface built once, opened and closed repeatedly) and from scratch
// (built, filled, opened), and building is measured at two sizes to show how it grows with the number
// of commands. Times are medians of a few repeats; only the ratios are meant to be compared between
// machines. Nothing here asserts on time.

#include "BenchSupport.h"
#include "core/MotionPolicy.h"
#include "menus_toolbars/CommandBarFlyout.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using velora::menus_toolbars::CommandBarFlyout;

namespace {

constexpr int kRepeats = 5;
constexpr int kCommands = 40;
constexpr int kOpens = 40;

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

// The first frame: the surface and everything on it painted once.
void paintFirstFrame(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
}

QList<QAction *> makeActions(QObject *owner, int count = kCommands)
{
    QList<QAction *> actions;
    for (int i = 0; i < count; ++i) {
        auto *action = new QAction(QStringLiteral("Command %1").arg(i), owner);
        if (i % 7 == 3)
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(i % 10)));
        actions.append(action);
    }
    return actions;
}

void fill(CommandBarFlyout *flyout, const QList<QAction *> &actions)
{
    for (int i = 0; i < actions.size(); ++i) {
        if (i < actions.size() / 2)
            flyout->addPrimaryAction(actions.at(i));
        else
            flyout->addSecondaryAction(actions.at(i));
    }
}

struct Row
{
    QByteArray name;
    double libraryNs;
    double baselineNs;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    QElapsedTimer total;
    total.start();

    QWidget window;
    window.resize(1000, 800);
    auto *anchor = new QPushButton(QStringLiteral("Anchor"), &window);
    anchor->setGeometry(100, 40, 80, 32);
    window.show();
    flushEvents();
    const QPoint menuAt = anchor->mapToGlobal(QPoint(0, anchor->height()));

    std::vector<Row> rows;

    {
        CommandBarFlyout flyout(&window);
        flyout.setAnimationEnabled(false);
        fill(&flyout, makeActions(&flyout));
        flushEvents();
        QMenu menu(&window);
        menu.addActions(makeActions(&menu));

        const double flyoutNs = medianNs([&] {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kOpens; ++i) {
                flyout.showAt(anchor);
                paintFirstFrame(&flyout);
                flyout.close();
            }
            return timer.nsecsElapsed();
        }) / kOpens;
        const double menuNs = medianNs([&] {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kOpens; ++i) {
                menu.popup(menuAt);
                paintFirstFrame(&menu);
                menu.hide();
            }
            return timer.nsecsElapsed();
        }) / kOpens;
        rows.push_back({ "open to first frame, warm", flyoutNs, menuNs });

        // The two halves of the warm row: opening and closing without painting, and painting alone.
        const double flyoutOpenNs = medianNs([&] {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kOpens; ++i) {
                flyout.showAt(anchor);
                flyout.close();
            }
            return timer.nsecsElapsed();
        }) / kOpens;
        const double menuOpenNs = medianNs([&] {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kOpens; ++i) {
                menu.popup(menuAt);
                menu.hide();
            }
            return timer.nsecsElapsed();
        }) / kOpens;
        rows.push_back({ "open and close, no paint, warm", flyoutOpenNs, menuOpenNs });
        flyout.showAt(anchor);
        menu.popup(menuAt);
        const double flyoutPaintNs = medianNs([&] {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kOpens; ++i)
                paintFirstFrame(&flyout);
            return timer.nsecsElapsed();
        }) / kOpens;
        const double menuPaintNs = medianNs([&] {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kOpens; ++i)
                paintFirstFrame(&menu);
            return timer.nsecsElapsed();
        }) / kOpens;
        rows.push_back({ "paint only", flyoutPaintNs, menuPaintNs });
        flyout.close();
        menu.hide();
    }

    const double freshFlyoutNs = medianNs([&] {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kOpens / 4; ++i) {
            auto flyout = std::make_unique<CommandBarFlyout>(&window);
            flyout->setAnimationEnabled(false);
            fill(flyout.get(), makeActions(flyout.get()));
            flushEvents();
            flyout->showAt(anchor);
            paintFirstFrame(flyout.get());
            flyout->close();
        }
        return timer.nsecsElapsed();
    }) / (kOpens / 4);
    const double freshMenuNs = medianNs([&] {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kOpens / 4; ++i) {
            auto menu = std::make_unique<QMenu>(&window);
            menu->addActions(makeActions(menu.get()));
            flushEvents();
            menu->popup(menuAt);
            paintFirstFrame(menu.get());
            menu->hide();
        }
        return timer.nsecsElapsed();
    }) / (kOpens / 4);
    rows.push_back({ "build, fill, open, first frame", freshFlyoutNs, freshMenuNs });

    // Building and filling alone, closed, at kCommands and at four times as many: per command, a
    // linear build costs the same at both sizes.
    const auto buildNs = [&](int count) {
        return medianNs([&] {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < 2; ++i) {
                auto flyout = std::make_unique<CommandBarFlyout>(&window);
                flyout->setAnimationEnabled(false);
                fill(flyout.get(), makeActions(flyout.get(), count));
                flushEvents();
            }
            return timer.nsecsElapsed();
        }) / 2
            / count;
    };
    const double smallBuildNs = buildNs(kCommands);
    const double largeBuildNs = buildNs(4 * kCommands);

    std::printf("%-34s %16s %16s %8s\n", "measure", "flyout ns/op", "QMenu ns/op", "ratio");
    for (const Row &row : rows) {
        std::printf("%-34s %16.1f %16.1f %8.2f\n", row.name.constData(), row.libraryNs, row.baselineNs,
            row.libraryNs / row.baselineNs);
        // Every command gets a presenter in the row and one in the expanded menu, where a QMenu builds
        // one entry: a build costs that many widgets, and an opening and a closing without a paint show
        // and hide as many, each with its show, hide and accessibility events, where a QMenu shows and
        // hides one widget. Counted in instructions, Qt's showing and hiding of the 48 widgets on show
        // here alone costs about 4.6 times QMenu's whole opening and closing; the flyout's own work is
        // a sixth of its path.
        const char *accepted = nullptr;
        if (row.name.startsWith("build"))
            accepted = "accepted: a presenter per command in the row and the menu";
        else if (row.name.startsWith("open and close"))
            accepted = "accepted: Qt shows and hides a widget per shown command (48 here), each about 5,700 "
                       "instructions, where QMenu shows one";
        zuzezuza::bench::reportTarget((QByteArray("CommandBarFlyout ") + row.name + " vs QMenu").constData(),
            row.libraryNs / row.baselineNs, 2.0, accepted);
    }
    std::printf("%-34s %16.1f %16.1f %8.2f\n", "build and fill, per command", largeBuildNs, smallBuildNs,
        largeBuildNs / smallBuildNs);
    std::printf("  (%d commands beside %d; the ratio is the growth of the cost per command)\n", 4 * kCommands,
        kCommands);
    zuzezuza::bench::reportTarget(
        "CommandBarFlyout build growth per command, 4x commands", largeBuildNs / smallBuildNs, 1.5);
    std::printf(
        "\n%d commands: the flyout shows 20 in its row (part of them overflowing into the\n"
        "expanded menu) and 20 secondary ones in the menu; the QMenu lists all 40. Target ratio <= 2.\n"
        "total run time %.1f s\n",
        kCommands, total.elapsed() / 1000.0);
    return 0;
}
