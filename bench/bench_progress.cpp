// Frame cost of the indeterminate progress bar and ring (one timer tick plus one repaint) beside a stock
// QProgressBar in busy mode (range 0..0, Fusion style) of the same size; and the paint cost of an avatar
// showing a 4000 x 3000 photo beside a QLabel showing the same photo scaled down beforehand. The avatar
// keeps a device-size copy of the cropped photo, so only its first paint after setImage() scales; that
// first paint is reported on its own. Times are medians of a few rounds; only the ratios are meant to be
// compared between machines. Nothing here asserts on time.

#include "core/Resources.h"
#include "status_info/Avatar.h"
#include "status_info/ProgressBar.h"
#include "status_info/ProgressBar_p.h"
#include "status_info/ProgressRing.h"
#include "status_info/ProgressRing_p.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimerEvent>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using velora::status_info::Avatar;
using velora::status_info::ProgressBar;
using velora::status_info::ProgressBarPrivate;
using velora::status_info::ProgressRing;
using velora::status_info::ProgressRingPrivate;

namespace {

constexpr int kFrames = 5000;
constexpr int kRounds = 5;

double medianNs(const std::function<void()> &frame, int count)
{
    std::vector<qint64> samples;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i)
            frame();
        samples.push_back(timer.nsecsElapsed());
    }
    std::sort(samples.begin(), samples.end());
    return double(samples[kRounds / 2]) / count;
}

QImage canvasFor(const QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

void tick(QObject *receiver, int timerId)
{
    QTimerEvent event(timerId);
    QCoreApplication::sendEvent(receiver, &event);
}

QPixmap photo()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0.0, QColor(120, 170, 230));
    sky.setColorAt(1.0, QColor(240, 210, 170));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(200, 140, 110));
    painter.drawEllipse(QRect(1500, 700, 1000, 1300));
    painter.end();
    return QPixmap::fromImage(image);
}

void printRow(const char *name, double oursNs, double stockNs)
{
    std::printf("%-34s %12.0f %12.0f %8.2f\n", name, oursNs, stockNs, oursNs / stockNs);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    velora::initializeResources();

    std::printf("Indeterminate frame = one tick + one repaint into a QImage; %d frames per round, median of %d\n",
        kFrames, kRounds);
    std::printf("%-34s %12s %12s %8s\n", "case", "ours ns", "stock ns", "ratio");

    ProgressBar bar;
    bar.resize(220, 32);
    bar.setIsIndeterminate(true);
    bar.show();
    QProgressBar busyBar;
    busyBar.setRange(0, 0);
    busyBar.setTextVisible(false);
    busyBar.resize(bar.size());
    busyBar.show();
    QImage barImage = canvasFor(bar);
    const int barTimer = ProgressBarPrivate::get(&bar)->timer.timerId();
    auto barFrame = [&] {
        tick(&bar, barTimer);
        bar.render(&barImage, QPoint(), QRegion(), QWidget::DrawChildren);
    };
    // The stock bar's busy animation runs on the style's own timer; a frame is its repaint.
    auto busyBarFrame = [&] { busyBar.render(&barImage, QPoint(), QRegion(), QWidget::DrawChildren); };
    for (int i = 0; i < 200; ++i) {
        barFrame();
        busyBarFrame();
    }
    printRow("ProgressBar 220x32", medianNs(barFrame, kFrames), medianNs(busyBarFrame, kFrames));

    ProgressRing ring;
    ring.resize(32, 32);
    ring.setIsActive(true);
    ring.show();
    QProgressBar busyRingSized;
    busyRingSized.setRange(0, 0);
    busyRingSized.setTextVisible(false);
    busyRingSized.resize(ring.size());
    busyRingSized.show();
    QImage ringImage = canvasFor(ring);
    const int ringTimer = ProgressRingPrivate::get(&ring)->timer.timerId();
    auto ringFrame = [&] {
        tick(&ring, ringTimer);
        ring.render(&ringImage, QPoint(), QRegion(), QWidget::DrawChildren);
    };
    auto busyRingFrame = [&] { busyRingSized.render(&ringImage, QPoint(), QRegion(), QWidget::DrawChildren); };
    for (int i = 0; i < 200; ++i) {
        ringFrame();
        busyRingFrame();
    }
    printRow("ProgressRing 32x32", medianNs(ringFrame, kFrames), medianNs(busyRingFrame, kFrames));

    std::printf("\nAvatar with a 4000x3000 photo beside a QLabel showing it pre-scaled\n");
    std::printf("%-34s %12s %12s %8s\n", "case", "avatar ns", "label ns", "ratio");
    const QPixmap picture = photo();
    const QPixmap other = picture.copy();
    for (Avatar::AvatarSize size : { Avatar::Medium, Avatar::ExtraLarge }) {
        Avatar avatar;
        avatar.setAvatarSize(size);
        avatar.setImage(picture);
        QLabel label;
        label.setPixmap(picture.scaled(avatar.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        label.resize(avatar.size());
        QImage image = canvasFor(avatar);
        auto avatarPaint = [&] { avatar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); };
        auto labelPaint = [&] { label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); };
        for (int i = 0; i < 200; ++i) {
            avatarPaint();
            labelPaint();
        }
        const QByteArray name = QByteArray("Avatar ") + QByteArray::number(int(size)) + " px, steady";
        printRow(name.constData(), medianNs(avatarPaint, kFrames), medianNs(labelPaint, kFrames));

        // First paint after a new image: the crop is scaled once. Two photos take turns so that every
        // paint meets a new one.
        const double labelNs = medianNs(labelPaint, kFrames);
        bool useOther = false;
        auto firstPaint = [&] {
            useOther = !useOther;
            avatar.setImage(useOther ? other : picture);
            avatarPaint();
        };
        const QByteArray first = QByteArray("Avatar ") + QByteArray::number(int(size)) + " px, first paint";
        printRow(first.constData(), medianNs(firstPaint, 3), labelNs);
    }
    return 0;
}
