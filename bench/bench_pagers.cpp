// Two costs of the navigation aids, each against a baseline measured in the same run:
// 1. Layout and paint of an AnnotatedScrollBar with 10,000 labels (the layout is invalidated before every
//    paint) beside painting only the texts the layout keeps, at the same places with the same font.
// 2. Paint of a PipsPager with 1,000,000 pages beside one with 10 pages: the cost must not depend on the
//    page count.
// Medians of a few rounds; only the ratios are meant to be compared between machines.

#include "BenchSupport.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "core/Typography.h"
#include "core/VeloraElement.h"
#include "scrolling/AnnotatedScrollBar.h"
#include "scrolling/PipsPager.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using velora::scrolling::AnnotatedScrollBar;
using velora::scrolling::AnnotatedScrollBarLabel;
using velora::scrolling::PipsPager;

namespace {

constexpr int kLabels = 10000;
constexpr int kRounds = 7;
constexpr int kPaintsPerRound = 40;
constexpr int kPagerPaintsPerRound = 400;

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

template<typename Work>
double nsPer(int repeats, Work work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i)
        work();
    return double(timer.nsecsElapsed()) / repeats;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);

    // 1. The bar with 10,000 labels.
    AnnotatedScrollBar bar;
    bar.resize(bar.sizeHint());
    bar.setRange(0, kLabels * 10);
    QList<AnnotatedScrollBarLabel> labels;
    labels.reserve(kLabels);
    for (int i = 0; i < kLabels; ++i)
        labels.append(AnnotatedScrollBarLabel(QString::number(i), i * 10));
    bar.setLabels(labels);
    const QList<AnnotatedScrollBarLabel> kept = bar.visibleLabels();

    // The baseline draws the kept texts where the bar draws them, with the bar's font.
    std::vector<QRect> keptRects;
    {
        const double top = 17 + 1.5;
        const double height = bar.height() - 2 * top;
        for (const AnnotatedScrollBarLabel &label : kept) {
            const double y = top + height * label.offset / (kLabels * 10.0);
            keptRects.emplace_back(0, qRound(y - 10.0), 31, 20);
        }
    }
    QFont font = bar.themeFont(Typography::FontRole::Body).toQFont();
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias | QFont::NoSubpixelAntialias));

    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    // A size change invalidates the label layout; the two heights keep the same labels.
    bool taller = false;
    const QSize barSize = bar.size();
    const auto paintBar = [&] {
        taller = !taller;
        bar.resize(barSize + QSize(0, taller ? 1 : 0));
        image.fill(Qt::transparent);
        bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    };
    const auto paintTexts = [&] {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (qsizetype i = 0; i < kept.size(); ++i)
            painter.drawText(keptRects[size_t(i)], Qt::AlignRight | Qt::AlignVCenter, kept.at(i).text);
    };
    paintBar();
    paintTexts();
    std::vector<double> barNs;
    std::vector<double> textNs;
    for (int round = 0; round < kRounds; ++round) {
        barNs.push_back(nsPer(kPaintsPerRound, paintBar));
        textNs.push_back(nsPer(kPaintsPerRound, paintTexts));
    }
    const double barMedian = median(barNs);
    const double textMedian = median(textNs);
    std::printf("AnnotatedScrollBar with %d labels, %dx%d px, %lld labels kept, median of %d rounds\n", kLabels,
        barSize.width(), barSize.height(), static_cast<long long>(kept.size()), kRounds);
    std::printf("%-40s %14s\n", "work", "ns/paint");
    std::printf("%-40s %14.0f\n", "layout + paint of the bar", barMedian);
    std::printf("%-40s %14.0f\n", "paint of the kept texts only", textMedian);
    std::printf("layout+paint ratio bar/texts %.2f (target <= 2)\n\n", barMedian / textMedian);
    zuzezuza::bench::reportTarget(
        "AnnotatedScrollBar layout+paint vs kept texts", barMedian / textMedian, 2.0);

    // 2. Pagers with 1,000,000 and 10 pages, buttons shown, selection in the middle.
    const auto makePager = [](int pages) {
        auto *pager = new PipsPager;
        pager->setSelectionAnimationEnabled(false);
        pager->setNumberOfPages(pages);
        pager->setPreviousButtonVisibility(PipsPager::Visible);
        pager->setNextButtonVisibility(PipsPager::Visible);
        pager->setSelectedPageIndex(pages / 2);
        pager->resize(pager->sizeHint());
        return pager;
    };
    std::unique_ptr<PipsPager> large(makePager(1000000));
    std::unique_ptr<PipsPager> small(makePager(10));
    QImage pagerImage(large->size(), QImage::Format_ARGB32_Premultiplied);
    const auto paintPager = [&pagerImage](PipsPager *pager) {
        return [&pagerImage, pager] {
            pagerImage.fill(Qt::transparent);
            pager->render(&pagerImage, QPoint(), QRegion(), QWidget::DrawChildren);
        };
    };
    paintPager(large.get())();
    paintPager(small.get())();
    std::vector<double> largeNs;
    std::vector<double> smallNs;
    for (int round = 0; round < kRounds; ++round) {
        largeNs.push_back(nsPer(kPagerPaintsPerRound, paintPager(large.get())));
        smallNs.push_back(nsPer(kPagerPaintsPerRound, paintPager(small.get())));
    }
    const double largeMedian = median(largeNs);
    const double smallMedian = median(smallNs);
    std::printf("PipsPager paint, %dx%d px, median of %d rounds\n", large->width(), large->height(), kRounds);
    std::printf("%-40s %14s\n", "pager", "ns/paint");
    std::printf("%-40s %14.0f\n", "1,000,000 pages", largeMedian);
    std::printf("%-40s %14.0f\n", "10 pages", smallMedian);
    std::printf("paint ratio 1,000,000/10 pages %.2f (target <= 1.1)\n", largeMedian / smallMedian);
    zuzezuza::bench::reportTarget("Pager paint, 1,000,000 vs 10 pages", largeMedian / smallMedian, 1.1);
    return 0;
}
