// Cost of painting a library Button beside a stock QPushButton under the Fusion style, both with the
// same text, font and size, painted into an image at device pixel ratios 1 and 2; and the heap and
// resident memory of 10,000 of each. Times are medians of a few rounds; only the ratios are meant to
// be compared between machines. Nothing here asserts on time.

#include "BenchSupport.h"
#include "basicinput/Button.h"
#include "core/Resources.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using velora::basicinput::Button;

namespace {

// Paints in one timed round; dividing a round's total by this same constant gives the cost of one
// paint.
constexpr int kPaints = 10000;
// Odd, so that index kRounds / 2 (2 of 0 to 4) is the true middle of the sorted samples.
constexpr int kRounds = 5;
constexpr int kWidgets = 10000;

// Paints the widget alone (no window background) kPaints times; returns the time of all of them.
qint64 paintMany(QWidget &widget, QImage &image)
{
    QElapsedTimer timer;
    timer.start();
    // The image is not cleared between paints, so each one blends over the result of the one
    // before it.
    for (int i = 0; i < kPaints; ++i)
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return timer.nsecsElapsed();
}

// One line of the paint table; both times are for a single paint, not for a round of kPaints.
struct PaintRow
{
    QByteArray name;
    qreal dpr;
    double buttonNs;
    double pushButtonNs;
};

// Times both widgets on one shared image whose size comes from the Button alone. The caller must
// give both the same size first, or the stock button would be clipped or cover a different area
// and the ratio would mean nothing.
PaintRow measurePaint(const QByteArray &name, Button &button, QPushButton &pushButton, qreal dpr)
{
    // The image is sized in device pixels: a 100x32 button at ratio 2 needs 200x64.
    QImage image((QSizeF(button.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Lets render() keep working in logical coordinates; without it a widget at ratio 2 would fill
    // only the top left quarter of the image.
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    // Warm caches (fonts, glyphs, Fusion's pixmap cache) before timing either.
    for (int i = 0; i < 200; ++i) {
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        pushButton.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // Alternating rounds share whatever the machine does meanwhile.
    std::vector<qint64> buttonSamples;
    std::vector<qint64> pushSamples;
    for (int round = 0; round < kRounds; ++round) {
        buttonSamples.push_back(paintMany(button, image));
        pushSamples.push_back(paintMany(pushButton, image));
    }
    std::sort(buttonSamples.begin(), buttonSamples.end());
    std::sort(pushSamples.begin(), pushSamples.end());
    // With five rounds this picks the third smallest total. A round of 50,000,000 ns becomes 5,000
    // ns per paint.
    return { name, dpr, double(buttonSamples[kRounds / 2]) / kPaints,
        double(pushSamples[kRounds / 2]) / kPaints };
}

// Holds either a snapshot of the process (from memoryNow) or the difference between two snapshots
// (from measureMemory).
struct Memory
{
    qint64 heapBytes;
    qint64 residentBytes;
};

Memory memoryNow()
{
    const struct mallinfo2 info = mallinfo2();
    qint64 resident = 0;
    // The second field of statm is the resident size in pages, hence the page size factor: 2,500
    // pages of 4,096 bytes are 10,240,000 bytes. If the file cannot be opened, resident stays 0
    // and only the heap figure carries information.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
        if (fields.size() > 1)
            resident = fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
    }
    return { qint64(info.uordblks), resident };
}

// Creates kWidgets children under a hidden parent and returns how far heap and resident memory
// grew. The parent exists before the first snapshot, so its own cost is left out, and it deletes
// the children on return, so the next type measured does not find them still alive.
template<typename Widget> Memory measureMemory(const QFont &font)
{
    QWidget holder;
    // Hands free heap pages back to the system first; otherwise new widgets could fill pages that
    // are already resident and the resident growth would look too small.
    malloc_trim(0);
    const Memory before = memoryNow();
    for (int i = 0; i < kWidgets; ++i) {
        auto *widget = new Widget(QStringLiteral("Save changes"), &holder);
        widget->setFont(font);
    }
    // Must be taken while holder is still in scope, since its destructor frees what is being
    // counted.
    const Memory after = memoryNow();
    return { after.heapBytes - before.heapBytes, after.residentBytes - before.residentBytes };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    const QString text = QStringLiteral("Save changes");
    Button button(text);
    QPushButton pushButton(text);
    pushButton.setFont(button.font());
    // The larger width and the larger height of the two hints: 100x32 and 90x36 give 100x36, so
    // neither button is squeezed.
    const QSize size = button.sizeHint().expandedTo(pushButton.sizeHint());
    button.resize(size);
    pushButton.resize(size);

    Button glyphButton(text);
    glyphButton.setIconGlyph(Typography::Icons::Save, 16);
    glyphButton.setVeloraLayout(Button::IconBefore);
    QPushButton iconPushButton(text);
    iconPushButton.setFont(button.font());
    QPixmap iconPixmap(16, 16);
    iconPixmap.fill(Qt::darkBlue);
    iconPushButton.setIcon(QIcon(iconPixmap));
    const QSize iconSize = glyphButton.sizeHint().expandedTo(iconPushButton.sizeHint());
    glyphButton.resize(iconSize);
    iconPushButton.resize(iconSize);

    Button accent(text);
    accent.setVeloraStyle(Button::Accent);
    // Takes the size of the standard pair instead of its own hint, because it is measured against
    // the same pushButton.
    accent.resize(size);

    std::vector<PaintRow> rows;
    // Three cases at two ratios give six rows.
    for (const qreal dpr : { 1.0, 2.0 }) {
        rows.push_back(measurePaint("text, standard", button, pushButton, dpr));
        rows.push_back(measurePaint("text, accent", accent, pushButton, dpr));
        rows.push_back(measurePaint("glyph + text / icon + text", glyphButton, iconPushButton, dpr));
    }

    std::printf("Paint into a QImage, %d paints per round, median of %d rounds, Fusion style, %dx%d px\n",
        kPaints, kRounds, size.width(), size.height());
    std::printf(
        "%-30s %5s %16s %18s %8s\n", "case", "dpr", "Button ns/paint", "QPushButton ns/paint", "ratio");
    for (const PaintRow &row : rows) {
        std::printf("%-30s %5.1f %16.0f %18.0f %8.2f\n", row.name.constData(), row.dpr, row.buttonNs,
            row.pushButtonNs, row.buttonNs / row.pushButtonNs);
    }

    // Runs after the paint measurements, so one-time allocations made by the first buttons and
    // their painting are already in the first snapshot and are not charged to either type.
    const Memory buttons = measureMemory<Button>(button.font());
    const Memory pushButtons = measureMemory<QPushButton>(button.font());
    std::printf("\nMemory of %d widgets (children of one hidden parent)\n", kWidgets);
    std::printf("%-14s %14s %16s %16s\n", "widget", "heap bytes", "heap bytes/each", "resident KiB");
    std::printf("%-14s %14lld %16.0f %16lld\n", "Button", qlonglong(buttons.heapBytes),
        double(buttons.heapBytes) / kWidgets, qlonglong(buttons.residentBytes / 1024));
    std::printf("%-14s %14lld %16.0f %16lld\n", "QPushButton", qlonglong(pushButtons.heapBytes),
        double(pushButtons.heapBytes) / kWidgets, qlonglong(pushButtons.residentBytes / 1024));
    std::printf(
        "heap ratio Button/QPushButton %.2f\n", double(buttons.heapBytes) / double(pushButtons.heapBytes));
    // Only the heap ratio is reported as a target, met up to 20 percent above the stock button;
    // the paint ratios are just printed.
    zuzezuza::bench::reportTarget(
        "Button heap vs QPushButton", double(buttons.heapBytes) / double(pushButtons.heapBytes), 1.2);
    return 0;
}
