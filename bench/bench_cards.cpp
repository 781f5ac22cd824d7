// A Light to Dark theme switch of a form of 100 fields on cards with dividers, beside the same form built
// from QLabel, QLineEdit and QFrame rows in a QFormLayout that is repainted with a new palette. Both forms
// are shown and repainted in full; times are medians of a few repeats and only the ratio is meant to be
// compared between machines. Nothing here asserts on time.

#include "BenchSupport.h"
#include "core/VeloraElement.h"
#include "layout/Card.h"
#include "layout/Divider.h"
#include "layout/Field.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

using velora::VeloraElement;
using velora::WidgetOwnership;
using velora::layout::Card;
using velora::layout::Divider;
using velora::layout::Field;

namespace {

// Must stay a multiple of kFieldsPerCard: buildLibraryForm fills whole cards without checking this
// bound, so 102 would give it 105 fields against 102 in the stock form.
constexpr int kFields = 100;
constexpr int kFieldsPerCard = 5;
constexpr int kRepeats = 21;

// Takes a copy, so sorting leaves the caller's samples in order. The list must not be empty; with
// 21 samples the result is the one at index 10.
double median(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    return double(samples[samples.size() / 2]);
}

// The second call delivers events still queued after the first, such as those posted by handlers
// that ran in it, so that pending relayouts fall inside the measured time.
void flushEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// Builds 20 cards of five fields, with a divider between fields but not before the first of a
// card: four per card, 80 in all.
void buildLibraryForm(QWidget &window)
{
    auto *column = new QVBoxLayout(&window);
    for (int first = 0; first < kFields; first += kFieldsPerCard) {
        auto *card = new Card(&window);
        auto *cardLayout = new QVBoxLayout(card);
        for (int i = first; i < first + kFieldsPerCard; ++i) {
            if (i != first)
                cardLayout->addWidget(new Divider(card));
            auto *field = new Field(card);
            field->setLabelText(QStringLiteral("Field %1").arg(i));
            field->setRequired(i % 3 == 0);
            field->setHelperText(QStringLiteral("Helper text %1").arg(i));
            // Every fourth field shows an error, 25 of 100; buildStockForm uses the same condition
            // for its message rows, so both forms carry the same number of messages.
            if (i % 4 == 0) {
                field->setValidationMessage(QStringLiteral("Check this value"));
                field->setValidationState(Field::ValidationState::Error);
            }
            field->setEditor(new QLineEdit, WidgetOwnership::Owned);
            cardLayout->addWidget(field);
        }
        column->addWidget(card);
    }
}

// Mirrors the library form row by row: 80 lines, 100 label and editor rows, 100 helper rows and 25
// messages, 305 rows in all. A change to the content of one builder needs the same change in the
// other, or the ratio compares different forms.
void buildStockForm(QWidget &window)
{
    auto *form = new QFormLayout(&window);
    for (int i = 0; i < kFields; ++i) {
        if (i % kFieldsPerCard != 0) {
            auto *line = new QFrame(&window);
            line->setFrameShape(QFrame::HLine);
            form->addRow(line);
        }
        form->addRow(new QLabel(QStringLiteral("Field %1").arg(i), &window), new QLineEdit(&window));
        form->addRow(new QLabel(QStringLiteral("Helper text %1").arg(i), &window));
        if (i % 4 == 0)
            form->addRow(new QLabel(QStringLiteral("Check this value"), &window));
    }
}

// Starts from the default palette, so roles not set here keep their usual colours.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(0x2c, 0x2c, 0x2c));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(0x3d, 0x3d, 0x3d));
    palette.setColor(QPalette::ButtonText, Qt::white);
    return palette;
}

void show(QWidget &window)
{
    // Asks for the full hinted height, so that a repaint covers all the fields and not just the
    // top of the form.
    window.resize(520, window.sizeHint().height());
    window.show();
    flushEvents();
    // Paints once before any timing, which keeps first-paint costs out of the first sample.
    window.repaint();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Set before the forms are built, so that the first timed switch is a real change from Light
    // to Dark.
    VeloraElement::setTheme(VeloraElement::Theme::Light);

    QWidget stock;
    buildStockForm(stock);
    show(stock);
    QWidget library;
    buildLibraryForm(library);
    show(library);

    // Interleaved, so that load on a shared machine falls on both sides alike.
    const QPalette light = stock.palette();
    const QPalette dark = darkPalette();
    std::vector<qint64> stockSamples;
    std::vector<qint64> librarySamples;
    std::vector<qint64> broadcastSamples;
    std::vector<qint64> flushSamples;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        stock.setPalette(dark);
        flushEvents();
        // repaint() paints before it returns, so its cost is in the sample read next; update()
        // would only queue the work.
        stock.repaint();
        stockSamples.push_back(timer.nsecsElapsed());

        // Started once for three readings, each of which includes the one before. Readings of 2, 5
        // and 9 ms mean 2 ms for the broadcast, 3 ms for pending events and 4 ms for the repaint.
        timer.restart();
        VeloraElement::setTheme(VeloraElement::Theme::Dark);
        broadcastSamples.push_back(timer.nsecsElapsed());
        flushEvents();
        flushSamples.push_back(timer.nsecsElapsed());
        library.repaint();
        librarySamples.push_back(timer.nsecsElapsed());

        // Back to Light, untimed.
        stock.setPalette(light);
        // Without this step the next repeat would time a switch to a theme that is already set.
        VeloraElement::setTheme(VeloraElement::Theme::Light);
        flushEvents();
        stock.repaint();
        library.repaint();
    }
    VeloraElement::setTheme(VeloraElement::Theme::Light);
    const double stockNs = median(stockSamples);
    const double libraryNs = median(librarySamples);
    // Each median is taken on its own, so the three library figures may come from different
    // repeats and their differences are only approximate.
    const double broadcastNs = median(broadcastSamples);
    const double flushNs = median(flushSamples);

    std::printf("%-44s %12s %12s %8s\n", "measure", "library ms", "stock ms", "ratio");
    std::printf("%-44s %12.2f %12.2f %8.2f  (target at most 2)\n", "Light to Dark, 100 fields, repainted",
        libraryNs / 1e6, stockNs / 1e6, libraryNs / stockNs);
    zuzezuza::bench::reportTarget(
        "Cards: Light to Dark, 100 fields, repainted vs stock form", libraryNs / stockNs, 2.0);
    // This line and the next are parts of the library time above, and the second already contains
    // the first, so they must not be added up.
    std::printf("%-44s %12.2f\n", "  of which the theme broadcast", broadcastNs / 1e6);
    std::printf("%-44s %12.2f\n", "  broadcast and pending events (relayout)", flushNs / 1e6);
    return 0;
}
