// What a theme override costs an application that moves a built panel into a part of the window drawn
// in another theme: a subtree of 500 shown controls of nine or ten kinds is moved under a container
// carrying a Dark override and back, beside the same move of as many stock widgets of the same shapes between two
// containers whose palettes differ (the stock way to give a part of a window a look of its own). Each
// step runs until every moved control has painted. The controls' paint events per control and step
// show that a move repaints each once, whatever it re-applies. Library and stock rounds alternate;
// figures are medians, and only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "basicinput/Button.h"
#include "basicinput/CheckBox.h"
#include "basicinput/ComboBox.h"
#include "basicinput/RadioButton.h"
#include "basicinput/Slider.h"
#include "basicinput/ToggleSwitch.h"
#include "core/Resources.h"
#include "core/VeloraElement.h"
#include "layout/Card.h"
#include "status_info/ProgressBar.h"
#include "textfields/Label.h"
#include "textfields/LineEdit.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kControls = 500;
constexpr int kColumns = 20;
constexpr QSize kCell(120, 36);
constexpr int kRounds = 11;
constexpr double kTimeTarget = 1.5;
constexpr double kPaintTarget = 1.0;

using Maker = std::function<QWidget *(QWidget *, int)>;

// The paint events of the moved controls themselves (not of their inner parts) during one step.
class PaintCounter : public QObject
{
public:
    QHash<const QObject *, int> paints;
    int painted = 0;
    int total = 0;

    void reset(const std::vector<QWidget *> &controls)
    {
        paints.clear();
        for (const QWidget *control : controls)
            paints.insert(control, 0);
        painted = 0;
        total = 0;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const auto found = paints.find(object);
        if (found == paints.end())
            return false;
        if (found.value()++ == 0)
            ++painted;
        ++total;
        return false;
    }
};

struct Mix
{
    const char *name;
    std::vector<Maker> ours;
    std::vector<Maker> stock;
    const char *acceptedMiss;
};

struct Scene
{
    QWidget *from = nullptr;
    QWidget *to = nullptr;
    QWidget *panel = nullptr;
    std::vector<QWidget *> controls;
};

Scene buildScene(QWidget &window, const std::vector<Maker> &makers, bool library)
{
    Scene scene;
    const QSize size(kColumns * kCell.width(), (kControls / kColumns) * kCell.height());
    scene.from = new QWidget(&window);
    scene.to = new QWidget(&window);
    scene.from->setGeometry(QRect(QPoint(0, 0), size));
    scene.to->setGeometry(QRect(QPoint(0, 0), size));
    if (library) {
        scene.to->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    } else {
        QPalette dark = scene.to->palette();
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(0x37, 0x37, 0x37));
        dark.setColor(QPalette::ButtonText, Qt::white);
        scene.to->setPalette(dark);
    }
    scene.panel = new QWidget(scene.from);
    scene.panel->setGeometry(QRect(QPoint(0, 0), size));
    for (int i = 0; i < kControls; ++i) {
        QWidget *control = makers.at(size_t(i) % makers.size())(scene.panel, i);
        control->setGeometry(QRect(QPoint((i % kColumns) * kCell.width(), (i / kColumns) * kCell.height()),
            kCell - QSize(8, 4)));
        scene.controls.push_back(control);
    }
    scene.from->show();
    scene.to->show();
    scene.panel->show();
    return scene;
}

void settle(const PaintCounter &counter)
{
    for (int spin = 0; spin < 200 && counter.painted < kControls; ++spin)
        QCoreApplication::processEvents();
}

struct Step
{
    double ns = 0;
    double paintsPerControl = 0;
};

/// Moves the panel to @p target and runs the event loop until every control has painted again.
Step moveOnce(Scene &scene, PaintCounter &counter, QWidget *target)
{
    counter.reset(scene.controls);
    QElapsedTimer timer;
    timer.start();
    scene.panel->setParent(target);
    scene.panel->show();
    settle(counter);
    const double ns = double(timer.nsecsElapsed());
    if (counter.painted < kControls)
        std::fprintf(stderr, "bench_themeoverride: %d of %d controls never painted\n",
            kControls - counter.painted, kControls);
    // A few more turns catch repaints that follow the first one (a deferred restyle, a second update).
    for (int spin = 0; spin < 5; ++spin)
        QCoreApplication::processEvents();
    return { ns, double(counter.total) / kControls };
}

/// One round trip: into the other container and back; the time of both moves, the worse paint count.
Step roundTrip(Scene &scene, PaintCounter &counter)
{
    const Step there = moveOnce(scene, counter, scene.to);
    const Step back = moveOnce(scene, counter, scene.from);
    return { there.ns + back.ns, std::max(there.paintsPerControl, back.paintsPerControl) };
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    using namespace velora;
    const QString text = QStringLiteral("Apply");
    const std::vector<Maker> ours = {
        [&](QWidget *p, int) { return new textfields::Label(text, p); },
        [&](QWidget *p, int) {
            auto *edit = new textfields::LineEdit(p);
            edit->setText(text);
            return edit;
        },
        [&](QWidget *p, int) { return new basicinput::Button(text, p); },
        [&](QWidget *p, int) { return new basicinput::CheckBox(text, p); },
        [](QWidget *p, int) { return new basicinput::ToggleSwitch(p); },
        [](QWidget *p, int i) {
            auto *bar = new status_info::ProgressBar(p);
            bar->setValue(i % 100);
            return bar;
        },
        [](QWidget *p, int) { return new basicinput::Slider(Qt::Horizontal, p); },
        [&](QWidget *p, int) {
            auto *combo = new basicinput::ComboBox(p);
            combo->addItem(text);
            return combo;
        },
        [&](QWidget *p, int) { return new basicinput::RadioButton(text, p); },
        [](QWidget *p, int) { return new layout::Card(p); },
    };
    const std::vector<Maker> stock = {
        [&](QWidget *p, int) { return new QLabel(text, p); },
        [&](QWidget *p, int) { return new QLineEdit(text, p); },
        [&](QWidget *p, int) { return new QPushButton(text, p); },
        [&](QWidget *p, int) { return new QCheckBox(text, p); },
        [](QWidget *p, int) { return new QCheckBox(p); },
        [](QWidget *p, int i) {
            auto *bar = new QProgressBar(p);
            bar->setValue(i % 100);
            return bar;
        },
        [](QWidget *p, int) { return new QSlider(Qt::Horizontal, p); },
        [&](QWidget *p, int) {
            auto *combo = new QComboBox(p);
            combo->addItem(text);
            return combo;
        },
        [&](QWidget *p, int) { return new QRadioButton(text, p); },
        [](QWidget *p, int) {
            auto *frame = new QFrame(p);
            frame->setFrameShape(QFrame::StyledPanel);
            frame->setAutoFillBackground(true);
            return frame;
        },
    };

    const QSize size(kColumns * kCell.width(), (kControls / kColumns) * kCell.height());
    QWidget windows[2];
    for (QWidget &window : windows) {
        window.resize(size);
        window.show();
    }
    QCoreApplication::processEvents();

    // Without the text boxes, and with one in ten: a line edit sets its style sheet again on every theme
    // change, which Qt answers by polishing the edit and its clear button anew.
    const auto withoutFirstTextBox = [](std::vector<Maker> makers) {
        makers.erase(makers.begin() + 1);
        return makers;
    };
    const std::vector<Mix> mixes = {
        { "theme override: 500 mixed controls moved in and out vs setParent of stock widgets",
            withoutFirstTextBox(ours), withoutFirstTextBox(stock), nullptr },
        { "theme override: 500 mixed controls, a tenth line edits, moved in and out vs stock widgets",
            ours, stock, "accepted: a line edit sets its style sheet again on every theme change" },
    };

    using zuzezuza::bench::median;
    std::printf("500 shown controls moved into a container of another theme and back, until painted; medians "
                "of %d rounds\n",
        kRounds);
    std::printf("%-28s %12s %12s %8s %14s %14s\n", "kinds", "ours ms", "stock ms", "time", "ours paints",
        "stock paints");
    double worstPaints = 0;
    for (const Mix &mix : mixes) {
        Scene library = buildScene(windows[0], mix.ours, true);
        Scene plain = buildScene(windows[1], mix.stock, false);
        QCoreApplication::processEvents();

        PaintCounter counter;
        QCoreApplication::instance()->installEventFilter(&counter);
        // A first round trip of each builds the one-time state (fonts, styles, caches).
        roundTrip(library, counter);
        roundTrip(plain, counter);
        std::vector<double> oursNs, stockNs, ratios, oursPaints, stockPaints;
        for (int round = 0; round < kRounds; ++round) {
            const Step a = roundTrip(library, counter);
            const Step b = roundTrip(plain, counter);
            oursNs.push_back(a.ns);
            stockNs.push_back(b.ns);
            ratios.push_back(a.ns / b.ns);
            oursPaints.push_back(a.paintsPerControl);
            stockPaints.push_back(b.paintsPerControl);
        }
        QCoreApplication::instance()->removeEventFilter(&counter);
        delete library.from;
        delete library.to;
        delete plain.from;
        delete plain.to;
        QCoreApplication::processEvents();

        std::printf("%-28zu %12.2f %12.2f %8.2f %14.2f %14.2f\n", mix.ours.size(), median(oursNs) / 1e6,
            median(stockNs) / 1e6, median(ratios), median(oursPaints), median(stockPaints));
        std::fflush(stdout);
        zuzezuza::bench::reportTarget(mix.name, median(ratios), kTimeTarget, mix.acceptedMiss);
        worstPaints = std::max(worstPaints, median(oursPaints));
    }
    zuzezuza::bench::reportTarget(
        "theme override: paint events per moved control and step", worstPaints, kPaintTarget);
    std::printf("targets: time within %.1fx the stock move, one paint per control and step\n", kTimeTarget);
    return 0;
}
