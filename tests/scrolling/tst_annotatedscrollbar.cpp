/*
 * Exercises an annotated scroll bar from outside: range and value, keys and wheel, label thinning,
 * the detail tip, mouse presses, a connected scroll view and accessibility. The helpers in the
 * anonymous namespace build a bar with a 200 px track and turn offsets into pixels, so that tests
 * can aim the mouse and predict positions. A second, deliberately simple version of the label
 * layout serves as the reference for dense label sets. Signal spies keep two paths apart: input by
 * the user raises both valueChanged and scrollRequested, while a value set by code raises
 * valueChanged alone. Each test builds its own bar, but the mouse pointer is shared, so tests that
 * hover must really move it.
 */
#include "AccessibilityEventRecorder.h"
#include "TestRunner.h"

#include "scrolling/AnnotatedScrollBar.h"
#include "scrolling/ScrollView.h"
#include "status_info/ToolTip.h"

#include <QtGui/QAccessible>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

using velora::scrolling::AnnotatedScrollBar;
using velora::scrolling::AnnotatedScrollBarLabel;
using velora::scrolling::ScrollView;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// With the default padding (17) and indicator thickness (3) the track starts at 18.5 and this height
// gives it 200 px.
constexpr int kHeight = 237;
// Half the indicator's thickness is added to the padding: 17 + 1.5. The same margin at the bottom
// ends the track at 218.5, and 237 - 2 * 18.5 leaves the 200 px.
constexpr double kTrackTop = 18.5;

// Offset 50 of 100 lies at 18.5 + 100 = 118.5. The range is taken to start at 0, and maximum must
// not be 0 because it is the divisor.
double yOf(int offset, int maximum = 100)
{
    // Starting with 200.0 makes the whole product floating point, so large offsets neither
    // overflow nor lose their fraction.
    return kTrackTop + 200.0 * offset / maximum;
}

// A pixel on a label's row. Rounding to whole pixels is harmless with a maximum of 100, where one
// offset spans 2 px: offset 50 gives y 119, which maps back to 50.25 and so to 50.
QPoint labelPoint(int offset, int maximum = 100)
{
    return QPoint(20, qRound(yOf(offset, maximum)));
}

// Reduces labels to their texts, in the order given, so that a failed comparison prints readable
// lists.
QStringList texts(const QList<AnnotatedScrollBarLabel> &labels)
{
    QStringList result;
    for (const AnnotatedScrollBarLabel &label : labels)
        result.append(label.text);
    return result;
}

// Sends a plain mouse wheel event, with no pixel delta and no scroll phase. A negative deltaY
// scrolls towards larger offsets.
void sendWheel(QWidget *widget, int deltaY)
{
    const QPointF position(50, 50);
    QWheelEvent event(position, widget->mapToGlobal(position), QPoint(), QPoint(0, deltaY), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

// The labels the layout rule keeps, applied literally: in offset order the first, then the last, then
// each one between whose centre lies at least the spacing away from every label kept so far; painted
// top to bottom.
QStringList keptByRule(const QList<AnnotatedScrollBarLabel> &labels, int maximum, int spacing, int lineHeight)
{
    // Sorts indices instead of labels, so that the position in the caller's list stays available
    // for breaking ties.
    std::vector<int> order(size_t(labels.size()));
    std::iota(order.begin(), order.end(), 0);
    // The sort has to be stable: among equal offsets the earliest label must come first and the
    // latest last, since the two ends of this order are treated specially below.
    std::stable_sort(
        order.begin(), order.end(), [&](int a, int b) { return labels.at(a).offset < labels.at(b).offset; });
    // Works out the centre in whole pixels, as QRect::center() does for a line box. With a line
    // height of 16 and y 118.5, the top is 111 and the centre (222 + 15) / 2 = 118. Using the
    // exact y instead could shift a distance by a pixel and change which labels are kept.
    const auto centreOf = [&](int index) {
        const int top = qRound(yOf(labels.at(index).offset, maximum) - lineHeight / 2.0);
        return (top + top + lineHeight - 1) / 2;
    };
    std::vector<int> kept;
    // Compares with every label kept so far, which is quadratic but leaves nothing to go wrong in
    // a reference. A distance equal to the spacing is enough, and a spacing of 0 rejects nothing.
    const auto clear = [&](int index) {
        return std::none_of(kept.cbegin(), kept.cend(),
            [&](int other) { return std::abs(centreOf(other) - centreOf(index)) < spacing; });
    };
    if (!order.empty()) {
        // The first label is kept unconditionally, so a non-empty list never yields an empty
        // result.
        kept.push_back(order.front());
        // The size check stops a single label, which is both first and last, from being added
        // twice when the spacing is 0.
        if (order.size() > 1 && clear(order.back()))
            kept.push_back(order.back());
        // Runs over the inner labels after both ends are in, so a label close to the last one
        // loses to it even though it comes earlier in offset order.
        for (size_t i = 1; i + 1 < order.size(); ++i) {
            if (clear(order[i]))
                kept.push_back(order[i]);
        }
    }
    // The last label was added second, so the kept labels must be sorted again from top to bottom.
    // Labels at the same height fall back to their order in the list.
    std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
        const double ya = yOf(labels.at(a).offset, maximum);
        const double yb = yOf(labels.at(b).offset, maximum);
        // Adding 1.0 keeps both operands away from zero, where qFuzzyCompare does not work.
        return qFuzzyCompare(1.0 + ya, 1.0 + yb) ? a < b : ya < yb;
    });
    QStringList result;
    for (int index : kept)
        result.append(labels.at(index).text);
    return result;
}

// The bar is returned hidden, with value 0 and no page step set; tests that hover over it must
// show it first.
std::unique_ptr<AnnotatedScrollBar> makeBar(int maximum = 100)
{
    auto bar = std::make_unique<AnnotatedScrollBar>();
    bar->resize(97, kHeight);
    bar->setRange(0, maximum);
    return bar;
}

// The content is much taller than the view, so there is room to scroll: with the full 400 px as
// viewport the range would be 3000 - 400 = 2600, well beyond the offsets the tests scroll to.
std::unique_ptr<ScrollView> makeView()
{
    auto view = std::make_unique<ScrollView>();
    auto *content = new QWidget;
    content->setFixedSize(200, 3000);
    view->setContentWidget(content);
    view->resize(300, 400);
    view->show();
    return view;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs before its namesake and
// fills the table whose rows that test reads through QFETCH.
class AnnotatedScrollBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        AnnotatedScrollBar bar;
        QCOMPARE(bar.sizeHint(), QSize(97, 535));
        QCOMPARE(bar.minimumSizeHint(), QSize(48, 96));
        QCOMPARE(bar.minimum(), 0);
        QCOMPARE(bar.maximum(), 0);
        QCOMPARE(bar.value(), 0);
        // Out-of-range settings are raised to the smallest legal value instead of being refused: 1
        // for each side of the size, 0 for the spacing and 1 for the line step.
        bar.setPreferredSize(QSize(0, -5));
        QCOMPARE(bar.preferredSize(), QSize(1, 1));
        bar.setMinimumLabelSpacing(-3);
        QCOMPARE(bar.minimumLabelSpacing(), 0);
        bar.setLineStepFallback(0);
        QCOMPARE(bar.lineStepFallback(), 1);
    }

    void rangeAndValue()
    {
        AnnotatedScrollBar bar;
        QSignalSpy range(&bar, &AnnotatedScrollBar::rangeChanged);
        QSignalSpy value(&bar, &AnnotatedScrollBar::valueChanged);
        QSignalSpy requested(&bar, &AnnotatedScrollBar::scrollRequested);
        // Reversed bounds are put in order, so this gives 0 to 10. The next call then sets the
        // same range and must not signal again, which leaves the count at 1.
        bar.setRange(10, 0);
        QCOMPARE(bar.minimum(), 0);
        QCOMPARE(bar.maximum(), 10);
        bar.setRange(0, 10);
        QCOMPARE(range.count(), 1);
        // 50 is clamped to the maximum before the signal goes out, so listeners see 10. Because
        // the change comes from code, no scroll is requested.
        bar.setValue(50);
        QCOMPARE(bar.value(), 10);
        QCOMPARE(value.takeFirst(), QList<QVariant> { 10 });
        QCOMPARE(requested.count(), 0);
        bar.setValue(0);
        // Drops the signal from the reset to 0, so that the next one taken belongs to the key
        // press.
        value.clear();
        QTest::keyClick(&bar, Qt::Key_End);
        QCOMPARE(value.takeFirst(), QList<QVariant> { 10 });
        QCOMPARE(requested.takeFirst(), QList<QVariant> { 10 });
        // Shrinking the range re-clamps the value after the range signal.
        bar.setMaximum(4);
        QCOMPARE(bar.value(), 4);
        QCOMPARE(value.takeFirst(), QList<QVariant> { 4 });
        // Clamping caused by a smaller range is not a request by the user, so it changes the value
        // without asking anyone to scroll.
        QCOMPARE(requested.count(), 0);
    }

    void lineStep_data()
    {
        QTest::addColumn<int>("pageStep");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("expected");
        // A page step takes precedence over the range: a tenth of it is used, rounded down, so 100
        // gives 10 and 15 gives 1.
        QTest::newRow("page 100") << 100 << 0 << 1000 << 10;
        QTest::newRow("page 15") << 15 << 0 << 1000 << 1;
        // Without a page step the line step is a twentieth of the range: 1000 / 20 = 50, and 30 /
        // 20 rounds down to 1.
        QTest::newRow("range 1000") << 0 << 0 << 1000 << 50;
        QTest::newRow("range 30") << 0 << 0 << 30 << 1;
        // With neither a page step nor a range to derive from, the step is a fixed 16.
        QTest::newRow("no range") << 0 << 5 << 5 << 16;
        // The span from the smallest to the largest int is 2^32 - 1, which does not fit in an int,
        // so it must be computed in 64 bits. A twentieth of it is 214748364.
        QTest::newRow("whole int range") << 0 << std::numeric_limits<int>::min() << std::numeric_limits<int>::max()
                                         << int(((qint64(1) << 32) - 1) / 20);
    }

    void lineStep()
    {
        QFETCH(int, pageStep);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, expected);
        AnnotatedScrollBar bar;
        bar.setRange(minimum, maximum);
        bar.setPageStep(pageStep);
        QCOMPARE(bar.lineStep(), expected);
    }

    void keys_data()
    {
        // Page step 30: line step 3.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("up") << 50 << int(Qt::Key_Up) << 47;
        QTest::newRow("down") << 50 << int(Qt::Key_Down) << 53;
        QTest::newRow("page up") << 50 << int(Qt::Key_PageUp) << 20;
        // 90 + 30 would be 120, so the value stops at 100. The last row does the same at the other
        // end, where 1 - 3 stops at 0.
        QTest::newRow("page down at the end") << 90 << int(Qt::Key_PageDown) << 100;
        QTest::newRow("home") << 50 << int(Qt::Key_Home) << 0;
        QTest::newRow("up at the start") << 1 << int(Qt::Key_Up) << 0;
    }

    void keys()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, expected);
        auto bar = makeBar();
        bar->setPageStep(30);
        bar->setValue(start);
        QTest::keyClick(bar.get(), Qt::Key(key));
        QCOMPARE(bar->value(), expected);
    }

    void wheelMovesOneLineStep()
    {
        auto bar = makeBar(1000);
        bar->setValue(500);
        QSignalSpy requested(bar.get(), &AnnotatedScrollBar::scrollRequested);
        // Three notches in one event still move a single line step. With no page step set, that is
        // 1000 / 20 = 50, so 500 becomes 550 and not 650.
        sendWheel(bar.get(), -360);
        QCOMPARE(bar->value(), 550);
        sendWheel(bar.get(), 120);
        QCOMPARE(bar->value(), 500);
        // One request per wheel event, whatever the size of its delta.
        QCOMPARE(requested.count(), 2);
    }

    void intLimits()
    {
        auto bar = makeBar();
        bar->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        QTest::keyClick(bar.get(), Qt::Key_End);
        QCOMPARE(bar->value(), std::numeric_limits<int>::max());
        // Stepping on from the largest int must stay there; a sum computed in int would overflow
        // before it could be clamped.
        QTest::keyClick(bar.get(), Qt::Key_Down);
        QCOMPARE(bar->value(), std::numeric_limits<int>::max());
        QTest::keyClick(bar.get(), Qt::Key_PageDown);
        QCOMPARE(bar->value(), std::numeric_limits<int>::max());
        // The end of the track, 218.5. Reaching it exactly requires the fraction of the range to
        // be computed without int overflow.
        QCOMPARE(bar->indicatorCenter().y(), kHeight - kTrackTop);
        // A point below the end of the track counts as the end, so it gives the maximum and
        // nothing beyond it.
        QCOMPARE(bar->offsetAtPosition(QPoint(0, kHeight)), std::numeric_limits<int>::max());
        QTest::keyClick(bar.get(), Qt::Key_Home);
        QTest::keyClick(bar.get(), Qt::Key_Up);
        QCOMPARE(bar->value(), std::numeric_limits<int>::min());
        QCOMPARE(bar->indicatorCenter().y(), kTrackTop);
    }

    void labelLayout_data()
    {
        QTest::addColumn<QList<AnnotatedScrollBarLabel>>("labels");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QStringList>("expected");
        // One offset is 2 px here. B lies 10 px below A, less than the 20 px spacing, while C is
        // 100 px away from both ends.
        QTest::newRow("crowded label dropped")
            << QList<AnnotatedScrollBarLabel> { { "A", 0 }, { "B", 5 }, { "C", 50 }, { "D", 100 } } << 100 << 20
            << QStringList { "A", "C", "D" };
        // The labels are not given in offset order. "near" comes before "hi" by offset but lies 10
        // px from it, and the last label is placed first.
        QTest::newRow("ends win over the middle")
            << QList<AnnotatedScrollBarLabel> { { "mid", 50 }, { "lo", 0 }, { "near", 95 }, { "hi", 100 } } << 100
            << 20 << QStringList { "lo", "mid", "hi" };
        QTest::newRow("shared smallest offset: earlier wins")
            << QList<AnnotatedScrollBarLabel> { { "A1", 0 }, { "A2", 0 }, { "Z", 100 } } << 100 << 20
            << QStringList { "A1", "Z" };
        QTest::newRow("shared largest offset: later wins")
            << QList<AnnotatedScrollBarLabel> { { "A", 0 }, { "Z1", 100 }, { "Z2", 100 } } << 100 << 20
            << QStringList { "A", "Z2" };
        // With no range all labels share one position, so just one fits, and it is the one with
        // the smallest offset, not the first in the list.
        QTest::newRow("empty range keeps the smallest offset")
            << QList<AnnotatedScrollBarLabel> { { "B", 7 }, { "A", 3 }, { "C", 9 } } << 0 << 20
            << QStringList { "A" };
        // Without spacing nothing is dropped, and labels at the same position keep the order of
        // the list instead of being sorted by offset.
        QTest::newRow("empty range without spacing")
            << QList<AnnotatedScrollBarLabel> { { "B", 7 }, { "A", 3 } } << 0 << 0 << QStringList { "B", "A" };
        // This label is first and last at once and must still appear a single time.
        QTest::newRow("single label once") << QList<AnnotatedScrollBarLabel> { { "only", 40 } } << 100 << 20
                                           << QStringList { "only" };
    }

    void labelLayout()
    {
        QFETCH(QList<AnnotatedScrollBarLabel>, labels);
        QFETCH(int, maximum);
        QFETCH(int, spacing);
        QFETCH(QStringList, expected);
        auto bar = makeBar(maximum);
        bar->setMinimumLabelSpacing(spacing);
        bar->setLabels(labels);
        QCOMPARE(texts(bar->visibleLabels()), expected);
        QCOMPARE(bar->visibleLabelCount(), expected.size());
    }

    void manyLabelsWithoutSpacing()
    {
        auto bar = makeBar(100000);
        bar->setMinimumLabelSpacing(0);
        QList<AnnotatedScrollBarLabel> labels;
        // The 10000 labels share 200 px, so about 50 fall on each pixel row, and a spacing of 0
        // must still keep them all.
        for (int i = 0; i < 10000; ++i)
            labels.append({ QString::number(i), i * 10 });
        QSignalSpy changed(bar.get(), &AnnotatedScrollBar::labelsChanged);
        bar->setLabels(labels);
        // Setting an equal list again must not count as a change, hence the single signal.
        bar->setLabels(labels);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(bar->visibleLabelCount(), 10000);
    }

    void denseLabelsFollowTheRule_data()
    {
        QTest::addColumn<int>("spacing");
        QTest::newRow("default spacing") << 20;
        QTest::newRow("narrow spacing") << 3;
        QTest::newRow("one pixel") << 1;
    }

    // Thousands of labels in no order, many sharing an offset; and again after a label is added out of
    // order, which must not leave the layout working from the old order.
    void denseLabelsFollowTheRule()
    {
        QFETCH(int, spacing);
        constexpr int maximum = 100000;
        auto bar = makeBar(maximum);
        bar->setMinimumLabelSpacing(spacing);
        QList<AnnotatedScrollBarLabel> labels;
        // A fixed seed makes the labels the same on every run, so a failure can be repeated. The
        // unsigned arithmetic wraps around, which is well defined.
        quint32 seed = 7;
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // Rounding down to a multiple of 97 leaves at most 1031 different offsets for 3000
            // labels, so many are shared. For example, 200 becomes 194.
            labels.append({ QString::number(i), int(seed % (maximum + 1)) / 97 * 97 });
        }
        bar->setLabels(labels);
        // The line height depends on the font, so it is read from the bar instead of being fixed
        // here.
        QCOMPARE(texts(bar->visibleLabels()), keptByRule(labels, maximum, spacing, bar->labelLineHeight()));

        // The offset is 33333, in the middle of the range, yet the label goes to the end of the
        // list, so list order and offset order differ.
        const AnnotatedScrollBarLabel late(QStringLiteral("late"), maximum / 3);
        bar->addLabel(late);
        labels.append(late);
        QCOMPARE(texts(bar->visibleLabels()), keptByRule(labels, maximum, spacing, bar->labelLineHeight()));
    }

    void detailTip()
    {
        auto bar = makeBar();
        bar->setLabels({ { "A", 0 }, { "M", 50, "Middle" } });
        bar->show();
        QSignalSpy requested(bar.get(), &AnnotatedScrollBar::detailLabelRequested);
        QTest::mouseMove(bar.get(), labelPoint(0));
        // The tip need not appear within the mouse event itself, so the checks that follow a move
        // retry while the event loop runs.
        QTRY_VERIFY(bar->isDetailLabelVisible());
        // A label without a detail text shows its own text, whereas M below shows "Middle".
        QCOMPARE(bar->detailLabelText(), QStringLiteral("A"));
        QTest::mouseMove(bar.get(), labelPoint(50));
        QTRY_COMPARE(bar->detailLabelText(), QStringLiteral("Middle"));
        QCOMPARE(requested.last(), QList<QVariant> { 50 });

        // A provider takes precedence over the labels' own detail texts. An empty answer means no
        // tip, which is what happens at offset 0.
        bar->setDetailLabelProvider([](int offset) { return offset == 50 ? QStringLiteral("Fifty") : QString(); });
        // The pointer is already on this label, so it goes one pixel sideways to produce a real
        // move on the same row.
        QTest::mouseMove(bar.get(), labelPoint(50) + QPoint(1, 0));
        QTRY_COMPARE(bar->detailLabelText(), QStringLiteral("Fifty"));
        QTest::mouseMove(bar.get(), labelPoint(0));
        QTRY_VERIFY(!bar->isDetailLabelVisible());

        QTest::mouseMove(bar.get(), labelPoint(50));
        QTRY_VERIFY(bar->isDetailLabelVisible());
        bar->clearDetailLabelProvider();
        // Checked without a retry: clearing the provider must hide the tip at once, since its text
        // may no longer apply. Resizing and disabling below must do the same.
        QVERIFY(!bar->isDetailLabelVisible());

        QTest::mouseMove(bar.get(), labelPoint(0));
        QTRY_VERIFY(bar->isDetailLabelVisible());
        bar->resize(97, kHeight + 10);
        QVERIFY(!bar->isDetailLabelVisible());
        bar->resize(97, kHeight);
        QTest::mouseMove(bar.get(), labelPoint(0) + QPoint(2, 0));
        QTRY_VERIFY(bar->isDetailLabelVisible());
        bar->setEnabled(false);
        QVERIFY(!bar->isDetailLabelVisible());
    }

    void detailTipLeavesFirst_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("taken");
        QTest::newRow("hidden, deleted") << false << false;
        QTest::newRow("shown, deleted") << true << false;
        QTest::newRow("hidden, taken by another window") << false << true;
        QTest::newRow("shown, taken by another window") << true << true;
    }

    // The tip is a window of its own, so an application that deletes its top-level widgets deletes it
    // before the bar, or gives it another parent: the bar must neither touch it afterwards, nor delete
    // one another window holds, nor go without a tip from then on.
    void detailTipLeavesFirst()
    {
        QFETCH(bool, shown);
        QFETCH(bool, taken);
        auto bar = makeBar();
        bar->setLabels({ { "A", 0 }, { "M", 50 } });
        bar->show();
        // Away from where the row before left the pointer: a move to the same point would be no move.
        QTest::mouseMove(bar.get(), QPoint(bar->width() - 1, bar->height() - 1));
        // The tip is already a child of the bar before it is first shown, so it can be found here
        // even in the rows that keep it hidden.
        QPointer<velora::status_info::ToolTip> tip = bar->findChild<velora::status_info::ToolTip *>();
        QVERIFY(tip);
        QVERIFY(tip->isWindow());
        if (shown) {
            QTest::mouseMove(bar.get(), labelPoint(0));
            QTRY_VERIFY(tip->isVisible());
        }
        // Owns the tip in the "taken" rows and deletes it at the end of the test, after the bar
        // has gone.
        QWidget elsewhere;
        const QPointer<velora::status_info::ToolTip> first = tip;
        if (taken) {
            tip->setParent(&elsewhere);
            tip->setText(QStringLiteral("Elsewhere"));
        } else {
            delete tip.data();
        }
        // Runs a theme update while the bar has no tip, a moment when a stale pointer to the old
        // one would be used.
        static_cast<velora::VeloraElement *>(bar.get())->onThemeUpdated();
        QTest::mouseMove(bar.get(), labelPoint(50));
        QTRY_COMPARE(bar->detailLabelText(), QStringLiteral("M"));
        tip = bar->findChild<velora::status_info::ToolTip *>();
        QVERIFY(tip);
        // The bar must have made a new tip instead of reusing the one it lost.
        QVERIFY(tip != first);
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->text(), QStringLiteral("M"));
        // Removes the replacement as well, so that clearing the provider, disabling the bar and
        // destroying it all have to cope with a missing tip.
        delete tip.data();
        bar->clearDetailLabelProvider();
        bar->setEnabled(false);
        bar.reset();
        // A taken tip must survive the bar, with its parent and text unchanged as checked below; a
        // deleted one leaves the pointer null.
        QCOMPARE(bool(first), taken);
        if (taken) {
            QCOMPARE(first->parentWidget(), &elsewhere);
            QCOMPARE(first->text(), QStringLiteral("Elsewhere"));
        }
    }

    void disabledBarPaintsInOneColour()
    {
        auto bar = makeBar();
        bar->setLabels({ { "A", 0 }, { "Z", 100 } });
        bar->setValue(50);
        bar->setEnabled(false);
        QImage image(bar->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Draws without the window background, so that every visible pixel on the transparent
        // image comes from the bar's own painting.
        bar->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QColor disabled = bar->themeColors().textDisabled;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = QColor::fromRgba(image.pixel(x, y));
                // Faint edge pixels are skipped because their colour is too coarse: at low alpha,
                // one step in a premultiplied channel is worth several levels of real colour. The
                // tolerance of 3 covers what remains of that rounding.
                if (pixel.alpha() < 64)
                    continue;
                ++opaque;
                QVERIFY2(qAbs(pixel.red() - disabled.red()) <= 3 && qAbs(pixel.green() - disabled.green()) <= 3
                        && qAbs(pixel.blue() - disabled.blue()) <= 3,
                    qPrintable(pixel.name()));
            }
        }
        // Without this check an image with nothing painted would pass.
        QVERIFY(opaque > 0);
    }

    void detailTipFlipsAtTheScreenEdge()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect available = screen->availableGeometry();
        auto bar = makeBar();
        bar->setLabels({ { "A", 50, "A rather long detail text for the tip" } });
        // Puts the bar flush with the right edge of the screen. QRect::right() is the last pixel
        // inside, hence the + 1: with a last column of 1919, the bar starts at 1920 - 97 = 1823.
        bar->move(available.right() + 1 - bar->width(), available.top());
        bar->show();
        QTest::mouseMove(bar.get(), labelPoint(50));
        QTRY_VERIFY(bar->isDetailLabelVisible());
        auto *tip = bar->findChild<QWidget *>();
        QVERIFY(tip);
        const int rightEdge = bar->mapToGlobal(QPoint(bar->width(), 0)).x();
        // The tip is a window, so its geometry is in global coordinates and the bar's edge has to
        // be mapped to them before comparing.
        QVERIFY(tip->geometry().right() < rightEdge);
        QVERIFY(tip->geometry().right() <= available.right());
    }

    void pressScrubsAndActivatesLabels()
    {
        auto bar = makeBar();
        bar->setLabels({ { "A", 0 }, { "M", 50 } });
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
        QSignalSpy activated(bar.get(), &AnnotatedScrollBar::labelActivated);
        QSignalSpy requested(bar.get(), &AnnotatedScrollBar::scrollRequested);
        // A press on a label activates it and also requests a scroll to its offset.
        QTest::mousePress(bar.get(), Qt::LeftButton, {}, labelPoint(50));
        QCOMPARE(activated.takeFirst(), (QList<QVariant> { 50, QStringLiteral("M") }));
        QCOMPARE(requested.takeFirst(), QList<QVariant> { 50 });
        // With the button held the value follows the pointer: y is 169, which maps to 75.25 and so
        // to 75.
        QTest::mouseMove(bar.get(), QPoint(90, qRound(yOf(75))));
        QCOMPARE(bar->value(), 75);
        QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, QPoint(90, qRound(yOf(75))));
        // After the release the same kind of move must do nothing; a drag still in progress would
        // set 25.
        QTest::mouseMove(bar.get(), QPoint(90, qRound(yOf(25))));
        QCOMPARE(bar->value(), 75);
    }

    void slotDeletingTheBarDuringAPress()
    {
        // Released from the unique_ptr because the slot deletes the bar, and a second deletion
        // would follow otherwise.
        auto *bar = makeBar().release();
        bar->setLabels({ { "A", 0 } });
        QPointer<AnnotatedScrollBar> guard(bar);
        // The slot runs in the middle of the press handler, so the handler must not touch the bar
        // after emitting this signal.
        connect(bar, &AnnotatedScrollBar::labelActivated, bar, [bar] { delete bar; });
        QTest::mousePress(bar, Qt::LeftButton, {}, labelPoint(0));
        QVERIFY(!guard);
    }

    void disabledBarPassesInputOn()
    {
        auto bar = makeBar();
        bar->setValue(50);
        bar->setEnabled(false);
        // Each of these inputs would move an enabled bar away from 50: End to 100, the wheel one
        // step to 55, and the click to about 6.
        QTest::keyClick(bar.get(), Qt::Key_End);
        sendWheel(bar.get(), -120);
        QTest::mouseClick(bar.get(), Qt::LeftButton, {}, QPoint(90, 30));
        QCOMPARE(bar->value(), 50);
    }

    void scrollViewConnection()
    {
        auto view = makeView();
        AnnotatedScrollBar bar;
        bar.resize(97, kHeight);
        bar.connectToScrollView(view.get());
        QCOMPARE(bar.connectedScrollView(), view.get());
        // Connecting takes over the view's range and page step straight away, without waiting for
        // the first scroll.
        QCOMPARE(bar.maximum(), view->verticalScrollBar()->maximum());
        QVERIFY(bar.maximum() > 0);
        QCOMPARE(bar.pageStep(), view->verticalScrollBar()->pageStep());

        QSignalSpy value(&bar, &AnnotatedScrollBar::valueChanged);
        QSignalSpy requested(&bar, &AnnotatedScrollBar::scrollRequested);
        view->scrollTo(0, 700, false);
        QTRY_COMPARE(bar.value(), 700);
        QVERIFY(value.count() >= 1);
        // Following the view must not raise a request, or the bar would answer the view's own
        // scrolling with another scroll.
        QCOMPARE(requested.count(), 0);

        // The opposite direction: a request made on the bar moves the view and is signalled once.
        bar.requestScrollTo(1200);
        QTRY_COMPARE(view->verticalOffset(), 1200);
        QCOMPARE(requested.count(), 1);

        // A second view replaces the first, which no longer moves the bar.
        auto second = makeView();
        bar.connectToScrollView(second.get());
        // The first view is sent to 100 so that its position can show below whether later requests
        // still reach it.
        view->scrollTo(0, 100, false);
        QCOMPARE(bar.value(), second->verticalOffset());
        bar.requestScrollTo(300);
        QTRY_COMPARE(second->verticalOffset(), 300);
        QCOMPARE(view->verticalOffset(), 100);

        // Destroying the connected view must clear the connection. The request that follows has no
        // view to move and must not fall back to the first one.
        second.reset();
        QVERIFY(!bar.connectedScrollView());
        bar.requestScrollTo(10);
        QCOMPARE(view->verticalOffset(), 100);
    }

    void accessibleValue()
    {
        auto bar = makeBar(1000);
        bar->setPageStep(100);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar.get());
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::ScrollBar);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Annotated scroll bar"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("0"));
        QAccessibleValueInterface *value = iface->valueInterface();
        QAccessibleActionInterface *actions = iface->actionInterface();
        QVERIFY(value && actions);
        // The accessible step equals the line step, a tenth of the page step of 100.
        QCOMPARE(value->minimumStepSize().toInt(), 10);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
        // The actions on offer depend on the value: at the minimum there is nothing to decrease,
        // and at the maximum, further down, nothing to increase.
        QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
        QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::increaseAction()), QStringList { "Down" });

        QSignalSpy requested(bar.get(), &AnnotatedScrollBar::scrollRequested);
        // The action counts as user input, so it requests a scroll as the Down key does. Setting
        // the value through the value interface, below, does not.
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(bar->value(), 10);
        QCOMPARE(requested.takeFirst(), QList<QVariant> { 10 });
        value->setCurrentValue(1000);
        QCOMPARE(bar->value(), 1000);
        QCOMPARE(requested.count(), 0);
        QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
        // Text that is not a number is ignored. Converting it regardless would give 0 and move the
        // bar to its start.
        value->setCurrentValue(QStringLiteral("many"));
        QCOMPARE(bar->value(), 1000);

        // With minimum and maximum equal, the value is at both ends at once, so neither action is
        // offered.
        bar->setRange(5, 5);
        QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
        QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
        bar->setEnabled(false);
        value->setCurrentValue(5);
        QVERIFY(!iface->state().editable);
    }

    void accessibleLabels()
    {
        auto bar = makeBar();
        bar->setLabels({ { "A", 0 }, { "B", 5, "Bee" }, { "Z", 100 } });
        bar->show();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar.get());
        // Labels dropped from the painted layout still count as children. B is 10 px from A and is
        // not painted, but it can be reached as child 1.
        QCOMPARE(iface->childCount(), 3);
        QAccessibleInterface *dropped = iface->child(1);
        QCOMPARE(dropped->role(), QAccessible::Link);
        QCOMPARE(dropped->text(QAccessible::Name), QStringLiteral("B"));
        QCOMPARE(dropped->text(QAccessible::Description), QStringLiteral("Bee"));
        QCOMPARE(dropped->text(QAccessible::Value), QStringLiteral("5"));
        // A label without a painted position reports itself as off screen and has no valid
        // rectangle.
        QVERIFY(dropped->state().offscreen);
        QVERIFY(!dropped->rect().isValid());
        QVERIFY(!iface->child(2)->state().offscreen);
        QVERIFY(iface->child(2)->rect().isValid());
        QVERIFY(!iface->selectionInterface());

        QSignalSpy activated(bar.get(), &AnnotatedScrollBar::labelActivated);
        QSignalSpy requested(bar.get(), &AnnotatedScrollBar::scrollRequested);
        // Pressing through accessibility has the same effects as a mouse press on the label:
        // activation and a scroll request.
        iface->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(activated.takeFirst(), (QList<QVariant> { 100, QStringLiteral("Z") }));
        QCOMPARE(requested.takeFirst(), QList<QVariant> { 100 });
    }

    void accessiblePressDeletingTheBar()
    {
        auto *bar = makeBar().release();
        bar->setLabels({ { "A", 0 } });
        QPointer<AnnotatedScrollBar> guard(bar);
        connect(bar, &AnnotatedScrollBar::labelActivated, bar, [bar] { delete bar; });
        QAccessibleInterface *child = QAccessible::queryAccessibleInterface(bar)->child(0);
        // The deletion happens inside doAction, so neither the bar nor the child interface may be
        // used once the signal has been emitted; the test itself touches just the guard
        // afterwards.
        child->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!guard);
    }

    void accessibleNotifications()
    {
        AnnotatedScrollBar bar;
        // Created before the first change so that it sees all three notifications.
        AccessibilityEventRecorder recorder;
        bar.setRange(0, 10);
        bar.setValue(4);
        bar.addLabel({ "A", 0 });
        // The list of types filters the recorded events, so other notifications do not affect the
        // result, while the order of these three does.
        QCOMPARE(recorder.eventsFor(&bar,
                     { QAccessible::ActionChanged, QAccessible::ValueChanged, QAccessible::ObjectReorder }),
            (QList<QAccessible::Event> { QAccessible::ActionChanged, QAccessible::ValueChanged,
                QAccessible::ObjectReorder }));
    }
};

// The .moc file included after this line supplies the meta-object code for a Q_OBJECT class
// declared in a .cpp file, through which Qt Test finds the slots to run.
ZUZEZUZA_TEST(AnnotatedScrollBarTest);

#include "tst_annotatedscrollbar.moc"
