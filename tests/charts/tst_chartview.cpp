/*
 * Exercises a chart widget through its public getters and signals, its private state and the
 * pixels it renders. A typical test builds models from number lists, attaches them to a view,
 * paints off screen to force a projection, then compares counters, rectangles or images. Plot and
 * legend rectangles come into being with that paint, while value ranges can be read before it.
 * Tests that depend on the frame limiter show the view first, because a hidden view runs no timer.
 * The global theme and the token registry are shared by all tests, so scope objects put them back
 * after a test has switched them.
 */
#include "ChartTestSupport.h"
#include "TestRunner.h"

#include "charts/AreaChart.h"
#include "charts/BarChart.h"
#include "charts/ChartModel.h"
#include "charts/ChartView.h"
#include "charts/ChartView_p.h"
#include "charts/DonutChart.h"
#include "charts/HorizontalBarChart.h"
#include "charts/LineChart.h"
#include "charts/PieChart.h"
#include "charts/ScatterChart.h"
#include "charts/Sparkline.h"
#include "core/ThemeRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonObject>
#include <QtCore/QThread>
#include <QtCore/QTranslator>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace velora::charts;
using zuzezuza::test::NaN;
using zuzezuza::test::Inf;
using Theme = velora::VeloraElement::Theme;

namespace {

// The largest finite double. Ranges from -Max to Max have a width that overflows to infinity,
// which is what the rows built with it are meant to provoke.
constexpr double Max = std::numeric_limits<double>::max();

// Turns a list of y values into rows with x counting up by one from start. values({ 4 }, 3) gives
// the single point (3, 4), which continues a model whose three rows stand at x 0, 1 and 2. An
// empty list gives no points.
QList<QPointF> values(const QList<double> &ys, double start = 0.0)
{
    QList<QPointF> points;
    for (qsizetype i = 0; i < ys.size(); ++i)
        points.append(QPointF(start + double(i), ys.at(i)));
    return points;
}

// Builds a model the caller owns; views receive a bare pointer to it. For an empty list setPoints
// is never called, so the result is a model in its initial state without rows, not one that was
// reset to zero rows.
std::unique_ptr<ChartModel> modelOf(const QList<QPointF> &points, const QString &name = {})
{
    auto model = std::make_unique<ChartModel>();
    model->setName(name);
    if (!points.isEmpty())
        model->setPoints(points);
    return model;
}

// Paints the view once off screen, as the backing store would.
void paint(ChartView &view)
{
    // The image has as many device pixels as the view has on its own screen, and the ratio set
    // below lets painting go on in logical coordinates. A pending projection is built as a side
    // effect, which is why tests call this before they read counters or rectangles.
    QImage image(view.size() * view.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(view.devicePixelRatioF());
    image.fill(Qt::transparent);
    view.render(&image);
}

// Gives tests the private half of the view: the projections, the dirty flag, the frame timer and
// the layer switches. The pointer belongs to the view and must not be kept beyond it.
ChartViewPrivate *priv(ChartView &view)
{
    return ChartViewPrivate::get(&view);
}

// Contrast as the web accessibility guidelines define it: the lighter luminance over the darker
// one, each raised by 0.05. Luminances 1 and 0 give 1.05 / 0.05 = 21, two equal colours give 1,
// and the order of the arguments does not matter.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

// Restores the global theme a test switched.
struct ThemeScope
{
    // The member initialiser runs before the constructor's body, so this holds the theme from
    // before the switch. Initialising it in the body after setTheme would save the new theme and
    // restore nothing.
    Theme saved = velora::VeloraElement::currentTheme();
    explicit ThemeScope(Theme theme) { velora::VeloraElement::setTheme(theme); }
    ~ThemeScope() { velora::VeloraElement::setTheme(saved); }
};

// Translates one source text of the chart view.
class OneTextTranslator : public QTranslator
{
public:
    OneTextTranslator(QString source, QString translation)
        : m_source(std::move(source))
        , m_translation(std::move(translation))
    { }
    // A QTranslator without a loaded file reports itself as empty, and installTranslator refuses
    // an empty translator. Without this override the translation row could not install it and no
    // language change would be announced.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string means "no translation here", so Qt falls back to the source text for
        // everything but the one text in the chart view's context.
        return QByteArrayView(context) == "velora::charts::ChartView" && QString::fromUtf8(source) == m_source
            ? m_translation
            : QString();
    }

private:
    // The source text is matched as a whole and case-sensitively; the translation is handed out
    // unchanged.
    QString m_source;
    QString m_translation;
};

// Restores the theme tokens a test changed.
struct RegistryScope
{
    // Taken when the scope object is created, so it has to be declared before the first token
    // change, and before the views of a test, so that they are gone when the old tokens are
    // applied again.
    velora::ThemeRegistry::ExtendedSnapshot saved = velora::ThemeRegistry::instance().extendedSnapshot();
    ~RegistryScope() { velora::ThemeRegistry::instance().applyExtendedSnapshot(saved); }
};

// A chart of two noisy series of 3,000 rows in a window, with a current point so that the cursor
// is painted over the chart.
struct LayerFixture
{
    // The order of these members matters for destruction, which runs from the last to the first:
    // the window deletes its child view, then the models go, and the translator goes last. The
    // view therefore never sees a model die while the fixture is torn down.
    std::unique_ptr<QTranslator> translator;
    std::vector<std::unique_ptr<ChartModel>> models;
    QWidget window;
    ChartView *view = nullptr;

    explicit LayerFixture(ChartView::ChartType type)
    {
        // The view leaves 20 pixels of window on each side (20 + 520 + 20 = 560, 20 + 360 + 20 =
        // 400). Being a child, it shows the window's background behind its rounded corners, which
        // is what a copied layer must reproduce.
        window.resize(560, 400);
        view = new ChartView(&window);
        view->setGeometry(20, 20, 520, 360);
        view->setChartType(type);
        view->setTitle(QStringLiteral("Revenue"));
        view->setCenterText(QStringLiteral("1.2k"));
        // The second series is shifted by one radian, so the two curves differ and removing,
        // renaming or destroying one of them leaves a visible trace.
        for (int s = 0; s < 2; ++s) {
            QList<QPointF> points;
            // x runs from 0 to 3000, so that the X axis' last label, a round value, ends the axis.
            for (int i = 0; i <= 3000; ++i) {
                const double x = double(i);
                // The values stay between 0.65 - 0.6 = 0.05 and 0.65 + 0.6 = 1.25. They are
                // positive throughout, so the same data serve types that draw shares as well as
                // lines.
                points.append(QPointF(x, 0.65 + 0.5 * std::sin(x * 0.01 + s) + 0.1 * std::sin(x * 0.37)));
            }
            // The vector may move its unique_ptrs when it grows, but the models themselves stay
            // where they are, so the pointer given to the view remains valid.
            models.push_back(modelOf(points, QStringLiteral("Series %1").arg(s + 1)));
            view->addSeries(models.back().get());
        }
        // Row 1500 lies in the middle of the X axis, and it is still inside the range when a
        // change narrows the axis to 500..1500.
        view->setCurrentPoint(0, 1500);
    }
};

using LayerChange = std::function<void(LayerFixture &)>;

// The view rendered as the backing store would receive it, at @p ratio device pixels per pixel.
QImage shot(ChartView &view, double ratio)
{
    // At a fractional ratio the size is rounded to whole device pixels: 520 by 360 at 1.5 gives
    // 780 by 540. The ratio may differ from the view's own, which lets a test ask for a rendering
    // that an existing layer does not fit.
    QImage image((QSizeF(view.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

} // namespace

// Test table cells are stored through Qt's meta type system, so the function type needs to be
// known there. The macro specialises a template of Qt's own and therefore has to stand outside the
// anonymous namespace.
Q_DECLARE_METATYPE(LayerChange)

class ChartViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newViewHasItsDefaults();
    // Qt Test finds the table of a test by name: the slot with "_data" appended runs first, then
    // the test runs once per row. Renaming one of a pair without the other disconnects the test
    // from its rows, and QFETCH then finds no columns.
    void badInputIsRefusedOrClamped_data();
    void badInputIsRefusedOrClamped();
    void degenerateDataGivesUsableRanges_data();
    void degenerateDataGivesUsableRanges();
    void fixedTypesKeepTheirType_data();
    void fixedTypesKeepTheirType();
    void typedConstructorWithAnUnknownTypeStaysALockedLineChart();
    void heightForWidthFollowsTheLegend();
    void donutMinimumHoldsAShortCentreText_data();
    void donutMinimumHoldsAShortCentreText();
    void seriesAttachAndDetach();

    void appendsAreCoalescedToOneProjectionPerFrame();
    void hiddenViewRunsNoTimerAndCatchesUp();
    void frameRateChangeRestartsARunningTimer();
    void dataFasterThanTheFrameRateReachIt_data();
    void dataFasterThanTheFrameRateReachIt();
    void changedDevicePixelRatioReprojects();
    void settingsReprojectOnTheNextPaint();
    void loadingProjectsNothingButCounts();

    void layoutRangeAndBudgetExamples_data();
    void layoutRangeAndBudgetExamples();
    void axisLabelsSitOnRoundValues_data();
    void axisLabelsSitOnRoundValues();
    void roundStepsClimbToTheLargestDouble_data();
    void roundStepsClimbToTheLargestDouble();
    void extremeValuesGiveFiniteRoundAxes_data();
    void extremeValuesGiveFiniteRoundAxes();

    void destroyedModelDropsItsSeries();
    void slotDeletingTheViewSkipsModelChanged_data();
    void slotDeletingTheViewSkipsModelChanged();

    void paletteContrastsWithEverySurface_data();
    void paletteContrastsWithEverySurface();
    void labelsFollowTheWidgetLocale();
    void categoryTexts();
    void zeroBarKeepsItsSlot_data();
    void zeroBarKeepsItsSlot();
    void paintsEveryTypeInEveryTheme_data();
    void paintsEveryTypeInEveryTheme();
    void keptLayerPaintsAsDirectPainting_data();
    void keptLayerPaintsAsDirectPainting();
    void textsGrowWithTheFontScale_data();
    void textsGrowWithTheFontScale();
};

// Pins the state of a view that has no series and was never painted. Other tests rely on these
// values without setting them, for instance on the 30 frames per second behind a 33 ms timer and
// on the 4096 points shared out among series.
void ChartViewTest::newViewHasItsDefaults()
{
    ChartView view;
    QCOMPARE(view.chartType(), ChartView::Line);
    QVERIFY(view.title().isEmpty());
    QVERIFY(view.isLegendVisible());
    QVERIFY(view.isAutoRange());
    QVERIFY(view.isAutoYRange());
    QCOMPARE(view.maximumPointCount(), 4096);
    QCOMPARE(view.maximumFrameRate(), 30);
    QCOMPARE(view.seriesCount(), 0);
    QCOMPARE(view.model(), nullptr);
    QCOMPARE(view.renderedPointCount(), 0);
    // Construction alone projects nothing, and since the plot and legend rectangles are laid out
    // together with a projection, they are still null here.
    QCOMPARE(view.projectionBuildCount(), quint64(0));
    QCOMPARE(view.plotRect(), QRectF());
    QCOMPARE(view.legendRect(), QRectF());
    QCOMPARE(view.sizeHint(), QSize(676, 420));
    QCOMPARE(view.minimumSizeHint(), QSize(240, 220));
    QCOMPARE(view.focusPolicy(), Qt::StrongFocus);
    QVERIFY(view.hasMouseTracking());
    QCOMPARE(view.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(view.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
}

// Each row calls one operation with bad input; nothing may change but the clamped value, and the
// notify signals fire only for a real change.
void ChartViewTest::badInputIsRefusedOrClamped_data()
{
    // The text is a small command: the first word picks the operation and the rest are its
    // arguments, so "x 3 2" becomes setXRange(3, 2). The test splits it at the spaces.
    QTest::addColumn<QString>("operation");
    // What the call returns. Setters without a return value leave the test's variable at false,
    // except the two clamping ones, for which the test sets true itself.
    QTest::addColumn<bool>("result");
    // The sum over six notify signals, so a signal of the wrong kind is caught as well as a
    // missing one.
    QTest::addColumn<int>("signals");
    QTest::newRow("null model") << "addSeries null" << false << 0;
    QTest::newRow("model of another thread") << "addSeries thread" << false << 0;
    QTest::newRow("33rd series") << "addSeries 33" << false << 0;
    // Attaching a model a second time counts as success, since it is attached afterwards, but it
    // adds no series and sends no signal.
    QTest::newRow("same model twice") << "addSeries twice" << true << 0;
    QTest::newRow("remove unattached") << "removeSeries" << false << 0;
    QTest::newRow("clear empty") << "clearSeries" << false << 0;
    QTest::newRow("set the only model again") << "setModel same" << false << 0;
    QTest::newRow("set null on empty") << "setModel null" << false << 0;
    QTest::newRow("model of another thread as the only one") << "setModel thread" << false << 0;
    // The point count is held within 512..65536: 100 becomes 512 and 100000 becomes 65536. Both
    // differ from the default 4096, hence one signal.
    QTest::newRow("point count below") << "points 100" << true << 1;
    QTest::newRow("point count above") << "points 100000" << true << 1;
    // The frame rate is held within 1..60. Zero and negative rates become 1, which also keeps the
    // interval 1000 / rate from dividing by zero.
    QTest::newRow("frame rate 0") << "rate 0" << true << 1;
    QTest::newRow("frame rate -5") << "rate -5" << true << 1;
    QTest::newRow("frame rate 120") << "rate 120" << true << 1;
    QTest::newRow("chart type 9") << "type 9" << false << 0;
    QTest::newRow("chart type -1") << "type -1" << false << 0;
    // An explicit range needs two finite ends with the minimum below the maximum. Equal ends, NaN,
    // an infinite end and swapped ends are refused as a whole, and the view stays automatic.
    QTest::newRow("x range empty") << "x 5 5" << false << 0;
    QTest::newRow("x range NaN") << "x 1 nan" << false << 0;
    QTest::newRow("x range infinite") << "x -inf 1" << false << 0;
    QTest::newRow("x range inverted") << "x 3 2" << false << 0;
    QTest::newRow("x reset when automatic") << "x reset" << false << 0;
    QTest::newRow("y range inverted") << "y 3 2" << false << 0;
    QTest::newRow("y range NaN") << "y nan 1" << false << 0;
    QTest::newRow("y reset when automatic") << "y reset" << false << 0;
}

void ChartViewTest::badInputIsRefusedOrClamped()
{
    QFETCH(QString, operation);
    QFETCH(bool, result);
    // In Qt, signals is also a lowercase keyword macro, so this name compiles only where those
    // keywords are switched off. That is why the class spells Q_SLOTS and the like.
    QFETCH(int, signals);

    ChartView view;
    auto attached = modelOf(values({ 1, 2, 3 }));
    std::vector<std::unique_ptr<ChartModel>> many;
    // Fills the view to its limit of 32 series. Each of these must still be accepted, so that the
    // refusal later on is due to the limit and not to an earlier failure.
    if (operation == QLatin1String("addSeries 33")) {
        for (int i = 0; i < 32; ++i) {
            many.push_back(modelOf(values({ 1 })));
            QVERIFY(view.addSeries(many.back().get()));
        }
    } else if (operation.startsWith(QLatin1String("setModel same"))
        || operation == QLatin1String("addSeries twice")) {
        // Puts the model in place beforehand, so that the operation under test repeats what is
        // already so.
        QVERIFY(view.addSeries(attached.get()));
    }
    // Read after the preparation and before the operation. The spies are also created only now, so
    // the signals of the preparation are not counted.
    const int seriesBefore = view.seriesCount();
    const quint64 builds = view.projectionBuildCount();

    QSignalSpy model(&view, &ChartView::modelChanged);
    QSignalSpy type(&view, &ChartView::chartTypeChanged);
    QSignalSpy xRange(&view, &ChartView::xRangeChanged);
    QSignalSpy yRange(&view, &ChartView::yRangeChanged);
    QSignalSpy points(&view, &ChartView::maximumPointCountChanged);
    QSignalSpy rate(&view, &ChartView::maximumFrameRateChanged);

    // The thread is never started. Moving the model to it changes the thread the object belongs
    // to, and that alone makes it foreign to the view. Declared after the thread, the model is
    // destroyed before it.
    QThread worker;
    ChartModel foreign;
    foreign.moveToThread(&worker);
    ChartModel unattached;

    const QStringList words = operation.split(QLatin1Char(' '));
    // Turns an argument word into a double, with NaN and minus infinity taken from the shared
    // constants: "x -inf 1" ends up as setXRange(-Inf, 1).
    const auto parse = [](const QString &word) {
        if (word == QLatin1String("nan"))
            return NaN;
        if (word == QLatin1String("-inf"))
            return -Inf;
        return word.toDouble();
    };
    bool returned = false;
    if (operation == QLatin1String("addSeries null")) {
        returned = view.addSeries(nullptr);
    } else if (operation == QLatin1String("addSeries thread")) {
        returned = view.addSeries(&foreign);
    } else if (operation == QLatin1String("addSeries 33")) {
        returned = view.addSeries(&unattached);
    } else if (operation == QLatin1String("addSeries twice")) {
        returned = view.addSeries(attached.get());
    } else if (operation == QLatin1String("removeSeries")) {
        returned = view.removeSeries(&unattached);
    } else if (operation == QLatin1String("clearSeries")) {
        view.clearSeries();
    } else if (operation == QLatin1String("setModel same")) {
        view.setModel(attached.get());
    } else if (operation == QLatin1String("setModel null")) {
        view.setModel(nullptr);
    } else if (operation == QLatin1String("setModel thread")) {
        view.setModel(&foreign);
    } else if (words.at(0) == QLatin1String("points")) {
        // Called twice on purpose: the second call asks for a value that is already in force, so
        // the expected total of one signal shows that a repeated request stays silent.
        view.setMaximumPointCount(words.at(1).toInt());
        view.setMaximumPointCount(words.at(1).toInt());
        returned = true;
        // Holds for the out-of-range rows of the table. A value between 512 and 65536 would be
        // kept as it is and would need an expectation of its own here.
        QCOMPARE(view.maximumPointCount(), words.at(1).toInt() < 512 ? 512 : 65536);
        // The signal carries the clamped value, not the requested one: for 100 its argument is
        // 512.
        QCOMPARE(points.constFirst().constFirst().toInt(), view.maximumPointCount());
    } else if (words.at(0) == QLatin1String("rate")) {
        view.setMaximumFrameRate(words.at(1).toInt());
        view.setMaximumFrameRate(words.at(1).toInt());
        returned = true;
        // Any requested rate up to 60 is expected to end at 1 here, which fits the rows 0 and -5.
        // A valid rate such as 20 would need a different expectation.
        QCOMPARE(view.maximumFrameRate(), words.at(1).toInt() > 60 ? 60 : 1);
        QCOMPARE(rate.constFirst().constFirst().toInt(), view.maximumFrameRate());
    } else if (words.at(0) == QLatin1String("type")) {
        view.setChartType(ChartView::ChartType(words.at(1).toInt()));
        QCOMPARE(view.chartType(), ChartView::Line);
    } else if (words.at(0) == QLatin1String("x") && words.at(1) == QLatin1String("reset")) {
        view.resetXRange();
    } else if (words.at(0) == QLatin1String("y") && words.at(1) == QLatin1String("reset")) {
        view.resetYRange();
    } else if (words.at(0) == QLatin1String("x")) {
        view.setXRange(parse(words.at(1)), parse(words.at(2)));
        QVERIFY(view.isAutoRange());
    } else if (words.at(0) == QLatin1String("y")) {
        view.setYRange(parse(words.at(1)), parse(words.at(2)));
        QVERIFY(view.isAutoYRange());
    } else {
        // Catches a misspelt operation in the table, which would otherwise do nothing and match
        // the rows that expect no effect.
        QFAIL("unknown operation");
    }

    QCOMPARE(returned, result);
    // Adding the spies up means a refused call must be silent on all six signals. The series count
    // and the projection count below show that refusing or clamping neither attaches anything nor
    // projects early.
    QCOMPARE(
        model.size() + type.size() + xRange.size() + yRange.size() + points.size() + rate.size(), signals);
    QCOMPARE(view.seriesCount(), seriesBefore);
    QCOMPARE(view.projectionBuildCount(), builds);
}

// Expected ranges for data that span nothing, contain nothing or span too much. An axis maps
// values by dividing by its width, so the ends have to be finite and different whatever the rows
// hold.
void ChartViewTest::degenerateDataGivesUsableRanges_data()
{
    QTest::addColumn<ChartView::ChartType>("type");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<double>("xMinimum");
    QTest::addColumn<double>("xMaximum");
    QTest::addColumn<double>("yMinimum");
    QTest::addColumn<double>("yMaximum");
    // This row and the next have the same cells; the test tells them apart by the tag and attaches
    // no model for this one. Both must fall back to 0..1.
    QTest::newRow("no series") << ChartView::Line << QList<QPointF>() << 0.0 << 1.0 << 0.0 << 1.0;
    QTest::newRow("series without rows") << ChartView::Line << QList<QPointF>() << 0.0 << 1.0 << 0.0 << 1.0;
    // A single position is widened by 1 on both sides, x 5 to 4..6 and y 0 to -1..1.
    QTest::newRow("one point at x 5")
        << ChartView::Line << QList<QPointF> { { 5, 0 } } << 4.0 << 6.0 << -1.0 << 1.0;
    // Five percent of the value on both sides once that exceeds 1: 100 gives 95..105. In the next
    // row five percent of 7 is 0.35, so the widening stays 1 and the range is 6..8.
    QTest::newRow("one value 100") << ChartView::Line << QList<QPointF> { { 0, 100 } } << -1.0 << 1.0 << 95.0
                                   << 105.0;
    QTest::newRow("constant series") << ChartView::Sparkline << values({ 7, 7, 7 }) << 0.0 << 2.0 << 6.0
                                     << 8.0;
    // Rows whose values are all NaN still have x positions, so X covers 0..1 from the rows, while
    // Y is treated like a constant zero and not like a chart without rows.
    QTest::newRow("gaps only") << ChartView::Line << values({ NaN, NaN }) << 0.0 << 1.0 << -1.0 << 1.0;
    // The width Max - (-Max) is infinite as a double. The range must nevertheless report its two
    // finite ends.
    QTest::newRow("span beyond the largest double")
        << ChartView::Line << QList<QPointF> { { 0, -Max }, { 1, Max } } << 0.0 << 1.0 << -Max << Max;
    // Bars widen X by half a slot at each end, as 0..4 becomes -0.5..4.5 elsewhere. Here there is
    // no room left to widen, so the ends stay at the largest doubles.
    QTest::newRow("bars near the largest double")
        << ChartView::Bar << QList<QPointF> { { -Max, 1 }, { Max, 2 } } << -Max << Max << 0.0 << 2.0;
    // The lower end moves five percent inwards, but the upper one would overflow and stays at the
    // value itself.
    QTest::newRow("single value near the largest double")
        << ChartView::Line << QList<QPointF> { { Max, 1 } } << Max - 0.05 * Max << Max << 0.0 << 2.0;
}

void ChartViewTest::degenerateDataGivesUsableRanges()
{
    QFETCH(ChartView::ChartType, type);
    QFETCH(QList<QPointF>, points);
    QFETCH(double, xMinimum);
    QFETCH(double, xMaximum);
    QFETCH(double, yMinimum);
    QFETCH(double, yMaximum);

    ChartView view(type);
    // Declared after the view and so destroyed before it. The view has to drop the series on its
    // own when the test ends.
    auto model = modelOf(points);
    if (QByteArray(QTest::currentDataTag()) != "no series")
        view.addSeries(model.get());
    // No paint comes before these reads: the ranges are worked out from the attached rows on
    // request.
    QCOMPARE(view.minimumX(), xMinimum);
    QCOMPARE(view.maximumX(), xMaximum);
    QCOMPARE(view.minimumY(), yMinimum);
    QCOMPARE(view.maximumY(), yMaximum);
    QVERIFY(std::isfinite(view.minimumX()) && std::isfinite(view.maximumX()));
    // A strict comparison, because equal ends would pass the checks for finite values and still
    // leave an axis without width.
    QVERIFY(view.minimumX() < view.maximumX() && view.minimumY() < view.maximumY());
}

void ChartViewTest::fixedTypesKeepTheirType_data()
{
    // The views are created while the table is filled and shared with the test through the cell,
    // so each row brings its own ready object. They are widgets and need the application object to
    // exist by then.
    QTest::addColumn<std::shared_ptr<ChartView>>("view");
    QTest::addColumn<ChartView::ChartType>("type");
    QTest::addColumn<QByteArray>("className");
    QTest::newRow("line") << std::shared_ptr<ChartView>(new LineChart) << ChartView::Line
                          << QByteArray("LineChart");
    QTest::newRow("area") << std::shared_ptr<ChartView>(new AreaChart) << ChartView::Area
                          << QByteArray("AreaChart");
    QTest::newRow("bar") << std::shared_ptr<ChartView>(new BarChart) << ChartView::Bar
                         << QByteArray("BarChart");
    QTest::newRow("horizontal bar") << std::shared_ptr<ChartView>(new HorizontalBarChart)
                                    << ChartView::HorizontalBar << QByteArray("HorizontalBarChart");
    QTest::newRow("pie") << std::shared_ptr<ChartView>(new PieChart) << ChartView::Pie
                         << QByteArray("PieChart");
    QTest::newRow("donut") << std::shared_ptr<ChartView>(new DonutChart) << ChartView::Donut
                           << QByteArray("DonutChart");
    QTest::newRow("scatter") << std::shared_ptr<ChartView>(new ScatterChart) << ChartView::Scatter
                             << QByteArray("ScatterChart");
    QTest::newRow("sparkline") << std::shared_ptr<ChartView>(new Sparkline) << ChartView::Sparkline
                               << QByteArray("Sparkline");
}

void ChartViewTest::fixedTypesKeepTheirType()
{
    QFETCH(std::shared_ptr<ChartView>, view);
    QFETCH(ChartView::ChartType, type);
    QFETCH(QByteArray, className);

    QCOMPARE(view->chartType(), type);
    // The class name comes from the meta object. A subclass without its own Q_OBJECT would report
    // its base class here, and style or lookup code that goes by class name would miss it.
    QCOMPARE(QByteArray(view->metaObject()->className()), "velora::charts::" + className);
    QSignalSpy changed(view.get(), &ChartView::chartTypeChanged);
    // Asks for a type that differs from the view's own, Pie for the line chart and Line for the
    // others. Asking for the same type would prove nothing about the lock.
    view->setChartType(type == ChartView::Line ? ChartView::Pie : ChartView::Line);
    QCOMPARE(view->chartType(), type);
    QCOMPARE(changed.size(), 0);
    const bool sparkline = type == ChartView::Sparkline;
    // The sparkline has much smaller size hints of its own; the other types share those of the
    // general view.
    QCOMPARE(view->sizeHint(), sparkline ? QSize(220, 56) : QSize(676, 420));
    QCOMPARE(view->minimumSizeHint(), sparkline ? QSize(32, 20) : QSize(240, 220));
    // Each type is tied to one of four layouts: sparkline, horizontal, radial for pie and donut,
    // and Cartesian for the rest. The type alone could be right while the renderer behind it is of
    // another kind.
    QCOMPARE(priv(*view)->renderer->layout(),
        int(sparkline                              ? detail::ChartRenderer::SparklineLayout
                : type == ChartView::HorizontalBar ? detail::ChartRenderer::HorizontalLayout
                : type == ChartView::Pie || type == ChartView::Donut
                ? detail::ChartRenderer::RadialLayout
                : detail::ChartRenderer::CartesianLayout));
}

void ChartViewTest::typedConstructorWithAnUnknownTypeStaysALockedLineChart()
{
    for (const int value : { -1, 8, 9 }) {
        // The braces are needed: with parentheses the line would read as the declaration of a
        // function with a parameter called value, and no view would be created.
        ChartView view { ChartView::ChartType(value) };
        QCOMPARE(view.chartType(), ChartView::Line);
        QCOMPARE(priv(view)->renderer->layout(), int(detail::ChartRenderer::CartesianLayout));
        // The fallback has to reach the renderer as well. A line chart places points by value,
        // whereas a renderer with categories would give each row a slot.
        QVERIFY(!priv(view)->renderer->categories());
        // The constructor that takes a type locks the view even if the type was unknown and
        // replaced by Line.
        view.setChartType(ChartView::Pie);
        QCOMPARE(view.chartType(), ChartView::Line);
    }
    // A view made without a type stays changeable. Setting Pie twice sends one signal, and its
    // argument is the new type.
    ChartView changeable;
    QSignalSpy changed(&changeable, &ChartView::chartTypeChanged);
    changeable.setChartType(ChartView::Pie);
    changeable.setChartType(ChartView::Pie);
    QCOMPARE(changeable.chartType(), ChartView::Pie);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.constFirst().constFirst().value<ChartView::ChartType>(), ChartView::Pie);
}

// A pie's height depends on its width because the legend stands beside the disc when there is room
// and below it when there is not. Other charts, and a pie without a legend, have no such
// dependence.
void ChartViewTest::heightForWidthFollowsTheLegend()
{
    ChartView view;
    QVERIFY(!view.hasHeightForWidth());
    view.setChartType(ChartView::Pie);
    QVERIFY(view.hasHeightForWidth());
    auto model = modelOf(values({ 1, 2, 3, 4, 5 }));
    view.addSeries(model.get());
    view.setTitle(QStringLiteral("Share"));
    // At 400 pixels the legend goes below the disc and asks for 560. The layout table shows the
    // same case for a donut of 400 by 560: the plot ends at 68 + 236 = 304 and the legend starts
    // at 324. At 600 the usual 420 is enough, and so it is expected to be for a width as small as
    // 100.
    QCOMPARE(view.heightForWidth(400), 560);
    QCOMPARE(view.heightForWidth(600), 420);
    QCOMPARE(view.heightForWidth(100), 420);
    view.setSubtitle(QStringLiteral("By source"));
    // The subtitle adds a line of 20 pixels above the disc, so 560 becomes 580.
    QCOMPARE(view.heightForWidth(400), 580);
    view.setLegendVisible(false);
    QVERIFY(!view.hasHeightForWidth());
    // heightForWidth still answers with the ordinary height although the view says that its height
    // does not depend on the width.
    QCOMPARE(view.heightForWidth(400), 420);
    Sparkline spark;
    QCOMPARE(spark.heightForWidth(100), 56);
}

void ChartViewTest::donutMinimumHoldsAShortCentreText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    // The rows of the single series. Their number drives the size of the legend, which competes
    // with the disc for room, just as the title and subtitle do.
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("legend");
    QTest::newRow("five rows") << QString() << QString() << 5 << true;
    QTest::newRow("title, one row") << QStringLiteral("Storage") << QString() << 1 << true;
    QTest::newRow("title, four rows") << QStringLiteral("Storage") << QString() << 4 << true;
    QTest::newRow("title and subtitle, twelve rows")
        << QStringLiteral("Storage") << QStringLiteral("This month") << 12 << true;
    QTest::newRow("subtitle, thirty rows") << QString() << QStringLiteral("This month") << 30 << true;
    QTest::newRow("no legend") << QStringLiteral("Storage") << QString() << 5 << false;
}

// Shrunk to its minimum, a donut still shows a short centre text whole, caption included.
void ChartViewTest::donutMinimumHoldsAShortCentreText()
{
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(int, rows);
    QFETCH(bool, legend);
    DonutChart view;
    view.setTitle(title);
    view.setSubtitle(subtitle);
    view.setLegendVisible(legend);
    QList<double> shares;
    // The shares count up from 10, for five rows 10 to 14, so no slice is empty and no two are
    // equal.
    for (int i = 0; i < rows; ++i)
        shares.append(10 + i);
    auto model = modelOf(values(shares));
    QVERIFY(view.addSeries(model.get()));
    const QString text = QStringLiteral("43 %");
    view.setCenterCaption(QStringLiteral("used"));
    // Taken with the caption set but the centre text still missing. Further down the same size is
    // expected with the text, so setting a short text does not make a layout jump.
    const QSize minimum = view.minimumSizeHint();
    QVERIFY(minimum.width() >= 240 && minimum.height() >= 220);
    // Expanding the hint by the minimum must change nothing, which means the minimum exceeds the
    // hint in neither direction.
    QVERIFY(view.sizeHint().expandedTo(minimum) == view.sizeHint());
    view.resize(minimum);

    // The centre text's ink: what a render with the text has that one without it has not.
    paint(view);
    const QImage without = zuzezuza::test::renderOnPage(view, Qt::white);
    view.setCenterText(text);
    QCOMPARE(view.minimumSizeHint(), minimum);
    paint(view);
    const QImage with = zuzezuza::test::renderOnPage(view, Qt::white);
    QRect ink;
    // The union of single pixels starts from a null rectangle, which takes on the first pixel's
    // rectangle as it is. If nothing differed, the ink would stay empty and fail the width check
    // below.
    for (const QPoint &point : zuzezuza::test::differingPixels(with, without, 24))
        ink |= QRect(point, QSize(1, 1));
    // Measures the text in the font the view itself uses. An elided or shrunken text would leave
    // narrower ink; two pixels are allowed for soft edges and rounding.
    const QFontMetricsF metrics(view.themeFont(Typography::FontRole::Title).toQFont());
    QVERIFY2(ink.width() >= metrics.tightBoundingRect(text).width() - 2,
        qPrintable(QStringLiteral("%1 px of ink at %2 x %3, text %4")
                       .arg(ink.width())
                       .arg(minimum.width())
                       .arg(minimum.height())
                       .arg(metrics.tightBoundingRect(text).width())));
    QVERIFY(QRectF(view.plotRect()).contains(QRectF(ink)));
    // The caption stays whole too.
    QCOMPARE(priv(view)->centreLines().size(), 2);
    QCOMPARE(priv(view)->centreLines().at(1).text, QStringLiteral("used"));

    // Without a centre text the donut asks no more than any chart.
    view.setCenterText(QString());
    view.setCenterCaption(QString());
    QCOMPARE(view.minimumSizeHint(), QSize(240, 220));
}

// Follows the signals through attaching, removing, replacing and clearing. The counters run on
// through the whole test, so each expected number includes all earlier steps.
void ChartViewTest::seriesAttachAndDetach()
{
    ChartView view;
    auto a = modelOf(values({ 1, 2 }));
    auto b = modelOf(values({ 3, 4 }));
    QSignalSpy changed(&view, &ChartView::modelChanged);
    QSignalSpy current(&view, &ChartView::currentPointChanged);
    QVERIFY(view.addSeries(a.get()));
    QVERIFY(view.addSeries(b.get()));
    QCOMPARE(changed.size(), 2);
    view.setCurrentPoint(1, 1);
    QCOMPARE(current.size(), 1);
    QCOMPARE(view.seriesModel(1), b.get());
    // An index outside the attached series, above or below, gives a null pointer.
    QCOMPARE(view.seriesModel(2), nullptr);
    QCOMPARE(view.seriesModel(-1), nullptr);

    // Removing the first series moves b from index 1 to 0. The current point was (1, 1) and would
    // now name a series that is not there, so it is cleared and announced as (-1, -1).
    QVERIFY(view.removeSeries(a.get()));
    QCOMPARE(changed.size(), 3);
    QCOMPARE(view.model(), b.get());
    QCOMPARE(view.currentSeries(), -1);
    QCOMPARE(current.constLast(), QVariantList({ -1, -1 }));

    view.setModel(a.get());
    QCOMPARE(view.seriesCount(), 1);
    QCOMPARE(view.model(), a.get());
    QCOMPARE(changed.size(), 5); // cleared, then added
    view.clearSeries();
    QCOMPARE(view.seriesCount(), 0);
    // The running total: two from adding, one from removing, two from setModel and one from
    // clearing.
    QCOMPARE(changed.size(), 6);

    // A detached model no longer reaches the view.
    paint(view);
    // The paint before this line leaves the view with nothing pending. Only then does a flag that
    // is still clear after the append show that the detached model has no connection left.
    const quint64 builds = view.projectionBuildCount();
    a->appendPoints(values({ 9 }, 2));
    QVERIFY(!priv(view)->projectionDirty);
    QCOMPARE(view.projectionBuildCount(), builds);
}

// Data changes only mark the projection as outdated and start the frame timer. Paints that come
// earlier draw the old projection, and the first paint after the timer has run out builds the new
// one, however many changes came in between.
void ChartViewTest::appendsAreCoalescedToOneProjectionPerFrame()
{
    ChartView view;
    view.resize(676, 420);
    auto model = modelOf(values({ 1, 2, 3 }));
    view.addSeries(model.get());
    view.show();
    // The limiter works only for a visible view, so the timer checks below need a window that is
    // really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    paint(view);
    const quint64 builds = view.projectionBuildCount();
    QVERIFY(!priv(view)->projectionDirty);

    for (int i = 0; i < 50; ++i) {
        // Adds one row at x 3, 4 and so on up to 52. With the three initial rows that makes the 53
        // points expected after the frame.
        QVERIFY(model->appendPoints(values({ double(i) }, 3 + i)));
        paint(view); // hover or focus repaints in between reuse the last projection
    }
    QCOMPARE(view.projectionBuildCount(), builds);
    QVERIFY(priv(view)->frameTimer.isActive());
    // 1000 / 30 in whole milliseconds.
    QCOMPARE(priv(view)->frameTimer.interval(), 33);
    // While this waits, the event loop may already repaint the window and build the projection.
    // The explicit paint after it then finds nothing to do, so the count rises by exactly one
    // either way.
    QTRY_VERIFY(!priv(view)->frameTimer.isActive());
    paint(view);
    QCOMPARE(view.projectionBuildCount(), builds + 1);
    QCOMPARE(view.renderedPointCount(), 53);
    paint(view);
    QCOMPARE(view.projectionBuildCount(), builds + 1);

    // A renamed series and a reset go through the same limiter.
    model->setName(QStringLiteral("Revenue"));
    model->setPoints(values({ 4, 5 }));
    paint(view);
    // Two different kinds of change are pending at this point, a new name and new rows. Neither
    // gets around the limiter, and together they cost one projection.
    QCOMPARE(view.projectionBuildCount(), builds + 1);
    QTRY_VERIFY(!priv(view)->frameTimer.isActive());
    paint(view);
    QCOMPARE(view.projectionBuildCount(), builds + 2);
}

// Hiding stops a running timer, and changes made while hidden leave just the dirty flag. The next
// paint after showing catches up with all of them in a single projection.
void ChartViewTest::hiddenViewRunsNoTimerAndCatchesUp()
{
    ChartView view;
    view.resize(400, 300);
    auto model = modelOf(values({ 1, 2, 3 }));
    view.addSeries(model.get());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    paint(view);
    const quint64 builds = view.projectionBuildCount();

    model->appendPoints(values({ 4 }, 3));
    QVERIFY(priv(view)->frameTimer.isActive());
    view.hide();
    QVERIFY(!priv(view)->frameTimer.isActive());
    // The flag is set already, but the timer has been stopped, so this tells whether a change on a
    // hidden view starts it again.
    model->appendPoints(values({ 5 }, 4));
    QVERIFY(!priv(view)->frameTimer.isActive());
    QVERIFY(priv(view)->projectionDirty);

    view.show();
    paint(view);
    QCOMPARE(view.projectionBuildCount(), builds + 1);
    // Three initial rows, one appended before hiding and one after it.
    QCOMPARE(view.renderedPointCount(), 5);
}

void ChartViewTest::frameRateChangeRestartsARunningTimer()
{
    ChartView view;
    auto model = modelOf(values({ 1 }));
    view.addSeries(model.get());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // One frame per second gives an interval of 1000 ms, long enough that the timer is surely
    // still running when the rate changes below.
    view.setMaximumFrameRate(1);
    model->appendPoints(values({ 2 }, 1));
    QCOMPARE(priv(view)->frameTimer.interval(), 1000);
    QVERIFY(priv(view)->frameTimer.isActive());
    QSignalSpy rate(&view, &ChartView::maximumFrameRateChanged);
    // The waiting timer has to be restarted with the new interval of 1000 / 60 = 16 ms. If only
    // later frames used it, the pending one could still be almost a second away, which the
    // remaining time would show.
    view.setMaximumFrameRate(60);
    QCOMPARE(rate.size(), 1);
    QVERIFY(priv(view)->frameTimer.isActive());
    QCOMPARE(priv(view)->frameTimer.interval(), 16);
    QVERIFY(priv(view)->frameTimer.remainingTime() <= 16);

    // No timer runs without data changes; a rate change does not start one.
    QTRY_VERIFY(!priv(view)->frameTimer.isActive());
    view.setMaximumFrameRate(20);
    QVERIFY(!priv(view)->frameTimer.isActive());
}

void ChartViewTest::dataFasterThanTheFrameRateReachIt_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("dataInterval"); // milliseconds between two appended samples

    // Samples at 62.5 per second, faster than each rate: a limiter that counts its interval from the
    // change instead of from the last frame beats with them and drops about every other frame.
    QTest::newRow("60 per second") << 60 << 16;
    QTest::newRow("45 per second") << 45 << 16;
    // With a 33 ms interval counted from the change, a sample at 0 would give a frame at 33, the
    // next sample at 48 one at 81, and so on: a frame every 48 ms, or about 21 a second instead of
    // 30.
    QTest::newRow("30 per second") << 30 << 16;
    // Many changes a frame still make one frame each.
    QTest::newRow("30 per second, samples every 4 ms") << 30 << 4;
}

void ChartViewTest::dataFasterThanTheFrameRateReachIt()
{
    QFETCH(int, rate);
    QFETCH(int, dataInterval);

    ChartView view;
    view.resize(400, 300);
    auto model = modelOf(values({ 1, 2, 3 }));
    view.addSeries(model.get());
    view.setMaximumFrameRate(rate);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Lets the first projection go through, so that the measurement is not mixed up with the
    // opening of the window.
    QTRY_VERIFY(!priv(view)->projectionDirty);

    QTimer source;
    // Qt's default timers may be off by about five percent to share wake-ups. At 16 ms that would
    // blur the beat between samples and frames that the test is about.
    source.setTimerType(Qt::PreciseTimer);
    int samples = 0;
    // Each sample continues the rows at x 3, 4 and so on, with values going round from 0 to 6.
    // Everything captured by reference outlives the timer, which is declared last and stopped
    // before the numbers are worked out.
    QObject::connect(&source, &QTimer::timeout, &view, [&] {
        model->appendPoints(values({ double(samples % 7) }, 3 + samples));
        ++samples;
    });
    // The frames shown while samples keep coming, from the first frame the limiter lets through.
    QSignalSpy first(&source, &QTimer::timeout);
    source.start(dataInterval);
    QVERIFY(first.wait());
    const quint64 start = view.projectionBuildCount();
    // Waiting for one more projection puts the start of the clock right after a frame, so no
    // partial interval is counted at the beginning.
    QTRY_VERIFY(view.projectionBuildCount() > start);
    QElapsedTimer clock;
    clock.start();
    const quint64 from = view.projectionBuildCount();
    const int frames = rate; // about a second of them
    QTRY_VERIFY_WITH_TIMEOUT(view.projectionBuildCount() >= from + quint64(frames), 5000);
    const double seconds = clock.elapsed() / 1000.0;
    source.stop();
    // Reads the counter again and does not assume the target was met exactly, since the wait
    // checks it only from time to time.
    const double shown = double(view.projectionBuildCount() - from) / seconds;
    // Never more than one frame per interval, and within a tenth of the rate asked for.
    const int interval = 1000 / rate;
    // The upper limit comes from the whole-millisecond interval: 60 per second has 16 ms, at most
    // 62.5 frames, plus five percent about 65.6. The lower limit there is 54. For 45 the interval
    // is 22 ms and the window runs from 40.5 to about 47.7.
    QVERIFY2(shown >= 0.9 * rate && shown <= 1000.0 / interval * 1.05,
        qPrintable(QStringLiteral("%1 frames per second for %2").arg(shown, 0, 'f', 1).arg(rate)));
}

void ChartViewTest::changedDevicePixelRatioReprojects()
{
    ChartView view;
    view.resize(400, 300);
    paint(view);
    const quint64 builds = view.projectionBuildCount();
    // The view remembers the ratio its projection was made for and compares it on each paint. The
    // point budget depends on it, so a projection from another screen would be too coarse or too
    // fine.
    QCOMPARE(priv(view)->devicePixelRatio, view.devicePixelRatioF());
    paint(view);
    QCOMPARE(view.projectionBuildCount(), builds);
    // As if the last projection had been made on a screen of another ratio.
    priv(view)->devicePixelRatio = view.devicePixelRatioF() + 1.0;
    paint(view);
    QCOMPARE(view.projectionBuildCount(), builds + 1);
    QCOMPARE(priv(view)->devicePixelRatio, view.devicePixelRatioF());
}

// Each of these settings alters the layout, the scale or the colours, so each has to mark the
// projection as outdated at once and cost exactly one new one. Unlike data changes they do not
// wait for the frame timer.
void ChartViewTest::settingsReprojectOnTheNextPaint()
{
    ChartView view;
    view.resize(500, 300);
    auto model = modelOf(values({ 1, 2, 3 }));
    view.addSeries(model.get());
    // Shown, so that resize, locale and direction events arrive when they happen.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    paint(view);
    quint64 builds = view.projectionBuildCount();

    // The changes run in this order on one view and add up. Each must really differ from the state
    // before it, or the dirty flag would stay clear; the two theme changes work because Dark comes
    // before Light and so also leave the light theme behind.
    const std::vector<std::function<void()>> changes = {
        [&] { view.setTitle(QStringLiteral("Revenue")); },
        [&] { view.setLegendVisible(false); },
        [&] { view.setMaximumPointCount(1024); },
        [&] { view.setXRange(0, 10); },
        [&] { view.setYRange(-1, 1); },
        [&] { view.resize(520, 300); },
        [&] { view.setLocale(QLocale(QLocale::German)); },
        [&] { view.setLayoutDirection(Qt::RightToLeft); },
        [&] { view.setChartType(ChartView::Bar); },
        [&] { velora::VeloraElement::setTheme(Theme::Dark); },
        [&] { velora::VeloraElement::setTheme(Theme::Light); },
    };
    for (const auto &change : changes) {
        change();
        QVERIFY(priv(view)->projectionDirty);
        paint(view);
        // Incrementing the expected count inside the loop demands one projection per change,
        // neither none nor two.
        QCOMPARE(view.projectionBuildCount(), ++builds);
    }
    // The view is 520 wide after the resize. The margins beside the plot are 64 on the left and 24
    // on the right, 88 together, and have survived the change of type, locale and direction.
    QCOMPARE(view.plotRect().width(), 520.0 - 88);
}

// While loading, a projection is still made and counted, with an entry for the attached series,
// but it holds no points. Code that walks the projections beside the series therefore finds both
// lists equally long.
void ChartViewTest::loadingProjectsNothingButCounts()
{
    ChartView view;
    view.resize(676, 420);
    auto model = modelOf(values({ 1, 2, 3 }));
    view.addSeries(model.get());
    paint(view);
    QCOMPARE(view.renderedPointCount(), 3);
    const quint64 builds = view.projectionBuildCount();
    view.setLoading(true);
    paint(view);
    QCOMPARE(view.renderedPointCount(), 0);
    QCOMPARE(view.projectionBuildCount(), builds + 1);
    QCOMPARE(priv(view)->projections.size(), qsizetype(1));
    QVERIFY(priv(view)->projections.constFirst().vertices.isEmpty());
}

// The documented examples of ranges, layouts and point budgets, all in one table. Empty rectangles
// and NaN ranges are not compared.
void ChartViewTest::layoutRangeAndBudgetExamples_data()
{
    QTest::addColumn<ChartView::ChartType>("type");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<QList<QPointF>>>("series");
    QTest::addColumn<QRectF>("plot");
    QTest::addColumn<QRectF>("legend");
    QTest::addColumn<QPointF>("xRange");
    QTest::addColumn<QPointF>("yRange");
    // The points each series may use, by device pixel ratio. The expected numbers follow the
    // smaller of two points per device pixel of plot width and the view's maximum shared out among
    // the series, with 16 as the least.
    QTest::addColumn<int>("budgetAtRatio1");
    QTest::addColumn<int>("budgetAtRatio2");

    // Cells holding NaN are not compared.
    const QRectF anyRect(NaN, NaN, NaN, NaN);
    const QPointF any(NaN, NaN);
    const QList<QPointF> five = values({ 12, 20, 37, 15, 30 });
    using Series = QList<QList<QPointF>>;
    // Without title and legend the margins are 64 left, 58 above, 24 right (676 - 64 - 588) and 42
    // below (420 - 58 - 320). The budget is 2 * 588 = 1176, and twice that at ratio 2.
    QTest::newRow("line without series")
        << ChartView::Line << QSize(676, 420) << QString() << Series() << QRectF(64, 58, 588, 320) << QRectF()
        << QPointF(0, 1) << QPointF(0, 1) << 1176 << 2352;
    // The legend pushes the plot down by 36, from 58 to 94, and takes the same off its height. The
    // value axis is rounded up from 37 to 40, while the X axis keeps the rows' own ends.
    QTest::newRow("line 0..37") << ChartView::Line << QSize(676, 420) << QString()
                                << Series { values({ 0, 37, 10 }) } << QRectF(64, 94, 588, 284)
                                << QRectF(24, 40, 628, 20) << QPointF(0, 2) << QPointF(0, 40) << 1176 << 2352;
    // Steps of 500 cover -3..1234 from -500 to 1500. Both ends are multiples of the step, so zero
    // gets a grid line too.
    QTest::newRow("line -3..1234") << ChartView::Line << QSize(676, 420) << QString()
                                   << Series { values({ -3, 1234 }) } << anyRect << anyRect << any
                                   << QPointF(-500, 1500) << 1176 << 2352;
    // The title moves plot and legend down by another 28. At ratio 2 the pixels would allow 2352
    // points, but 4096 / 2 = 2048 is less and wins.
    QTest::newRow("line, title, two series")
        << ChartView::Line << QSize(676, 420) << QStringLiteral("Revenue")
        << Series { values({ 1, 2 }), values({ 3, 4 }) } << QRectF(64, 122, 588, 256)
        << QRectF(24, 68, 628, 20) << any << any << 1176 << 2048;
    // 4096 / 3 is cut to 1365 at ratio 2. At ratio 1 the plot's width still sets the limit.
    QTest::newRow("line, three series")
        << ChartView::Line << QSize(676, 420) << QStringLiteral("Revenue")
        << Series { values({ 1 }), values({ 2 }), values({ 3 }) } << QRectF(64, 122, 588, 256)
        << QRectF(24, 68, 628, 20) << any << any << 1176 << 1365;
    // A second legend row adds 24 to the legend and to the top of the plot. With nine series the
    // shared maximum, 4096 / 9 = 455, lies below the pixel limit at both ratios, so the two
    // columns agree.
    QTest::newRow("line, nine series in two legend rows")
        << ChartView::Line << QSize(676, 420) << QString() << Series(9, values({ 1, 2 }))
        << QRectF(64, 118, 588, 260) << QRectF(24, 40, 628, 44) << any << any << 455 << 455;
    // Every grid value round, not only the ends: 18..58 in four steps of 20, not of 12.5 from 10.
    QTest::newRow("line 18..58") << ChartView::Line << QSize(676, 420) << QString()
                                 << Series { values({ 18, 58, 30 }) } << anyRect << anyRect << QPointF(0, 2)
                                 << QPointF(0, 80) << 1176 << 2352;
    QTest::newRow("line single value 100") << ChartView::Line << QSize(676, 420) << QString()
                                           << Series { values({ 100 }) } << anyRect << anyRect << any
                                           << QPointF(95, 105) << 1176 << 2352;
    // Decimal steps of 0.1 already put the ends on round values, so the range is neither widened
    // nor pulled down to zero.
    QTest::newRow("line 0.3..0.7") << ChartView::Line << QSize(676, 420) << QString()
                                   << Series { values({ 0.3, 0.7 }) } << anyRect << anyRect << any
                                   << QPointF(0.3, 0.7) << 1176 << 2352;
    // Five bars at x 0 to 4 need half a slot at both ends, hence -0.5..4.5. The values start at 0
    // although the smallest is 12, because a bar's length stands for its value.
    QTest::newRow("bar 12..37") << ChartView::Bar << QSize(676, 420) << QString() << Series { five }
                                << anyRect << anyRect << QPointF(-0.5, 4.5) << QPointF(0, 40) << 1176 << 2352;
    // The title doubles as a switch: the test sets the ranges 2..3 and -7..7 when it reads it.
    // They are expected back unrounded, since a range asked for is used as given.
    QTest::newRow("explicit ranges") << ChartView::Bar << QSize(676, 420) << QStringLiteral("explicit")
                                     << Series { five } << anyRect << anyRect << QPointF(2, 3)
                                     << QPointF(-7, 7) << 1176 << 2352;
    // The legend stands to the right of a square plot. The value range is the plain 12..37, as
    // there is no axis to round for, and the budget follows the square: 2 * 236 = 472.
    QTest::newRow("pie, five rows") << ChartView::Pie << QSize(676, 420) << QString() << Series { five }
                                    << QRectF(40, 100, 236, 236) << QRectF(312, 112, 340, 212) << any
                                    << QPointF(12, 37) << 472 << 944;
    QTest::newRow("donut, title, five rows")
        << ChartView::Donut << QSize(400, 560) << QStringLiteral("Traffic") << Series { five }
        << QRectF(82, 68, 236, 236) << QRectF(24, 324, 352, 192) << any << QPointF(12, 37) << 472 << 944;
    // No rows means no legend entries, so the disc takes the full width between the margins: 400 -
    // 2 * 24 = 352.
    QTest::newRow("donut without rows") << ChartView::Donut << QSize(400, 560) << QString() << Series { {} }
                                        << QRectF(24, 112, 352, 352) << QRectF() << any << any << 704 << 1408;
    QTest::newRow("horizontal bar") << ChartView::HorizontalBar << QSize(676, 420) << QStringLiteral("Top")
                                    << Series { five } << QRectF(120, 68, 476, 328) << QRectF()
                                    << QPointF(-0.5, 4.5) << QPointF(0, 40) << 952 << 1904;
    // A sparkline ignores the title and keeps 4 pixels free all round: 220 - 8 = 212 and 56 - 8 =
    // 48. Its values run over 12..37 without rounding.
    QTest::newRow("sparkline") << ChartView::Sparkline << QSize(220, 56) << QStringLiteral("Ignored")
                               << Series { five } << QRectF(4, 4, 212, 48) << QRectF() << QPointF(0, 4)
                               << QPointF(12, 37) << 424 << 848;
    // A plot of 2 by 2 would allow 4 points. The lower limit of 16 applies instead, at both
    // ratios.
    QTest::newRow("sparkline, tiny plot")
        << ChartView::Sparkline << QSize(10, 10) << QString() << Series { five } << QRectF(4, 4, 2, 2)
        << QRectF() << any << any << 16 << 16;
}

void ChartViewTest::layoutRangeAndBudgetExamples()
{
    QFETCH(ChartView::ChartType, type);
    QFETCH(QSize, size);
    QFETCH(QString, title);
    QFETCH(QList<QList<QPointF>>, series);
    QFETCH(QRectF, plot);
    QFETCH(QRectF, legend);
    QFETCH(QPointF, xRange);
    QFETCH(QPointF, yRange);
    QFETCH(int, budgetAtRatio1);
    QFETCH(int, budgetAtRatio2);

    ChartView view(type);
    view.resize(size);
    view.setTitle(title);
    if (title == QLatin1String("explicit")) {
        view.setXRange(2, 3);
        view.setYRange(-7, 7);
    }
    std::vector<std::unique_ptr<ChartModel>> models;
    for (const QList<QPointF> &points : series) {
        models.push_back(modelOf(points));
        QVERIFY(view.addSeries(models.back().get()));
    }
    // The rectangles and the projected range exist only after a projection, so the paint has to
    // come before all the comparisons.
    paint(view);
    if (!std::isnan(plot.x()))
        QCOMPARE(view.plotRect(), plot);
    if (!std::isnan(legend.x()))
        QCOMPARE(view.legendRect(), legend);
    if (!std::isnan(xRange.x()))
        QCOMPARE(QPointF(view.minimumX(), view.maximumX()), xRange);
    if (!std::isnan(yRange.x()))
        QCOMPARE(QPointF(view.minimumY(), view.maximumY()), yRange);
    // The range the points were projected with must be the range the getters report. If the two
    // drifted apart, axis labels would no longer match the drawn points.
    QCOMPARE(QPointF(priv(view)->projectedXRange.first, priv(view)->projectedXRange.second),
        QPointF(view.minimumX(), view.maximumX()));

    // The budget follows the ratio this process runs at (a second run of this test uses ratio 2).
    const double ratio = view.devicePixelRatioF();
    // The table has columns for ratios 1 and 2 only, so any other ratio has to fail here and must
    // not be compared with the wrong column.
    QVERIFY(ratio == 1.0 || ratio == 2.0);
    QCOMPARE(priv(view)->pointBudget(), ratio == 2.0 ? budgetAtRatio2 : budgetAtRatio1);
}

void ChartViewTest::axisLabelsSitOnRoundValues_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    // The largest number of gaps between labels, so up to one more label than this. The expected
    // lists use the smallest round step that stays within it: over -7..7 with 2 gaps, steps of 2
    // would give seven labels, steps of 5 give -5, 0 and 5.
    QTest::addColumn<int>("intervals");
    QTest::addColumn<QList<double>>("ticks");
    QTest::newRow("twelve rows, four labels") << 0.0 << 11.0 << 3 << QList<double> { 0, 5, 10 };
    QTest::newRow("twelve rows, seven labels") << 0.0 << 11.0 << 6 << QList<double> { 0, 2, 4, 6, 8, 10 };
    QTest::newRow("no data") << 0.0 << 1.0 << 6 << QList<double> { 0, 0.2, 0.4, 0.6, 0.8, 1 };
    QTest::newRow("a single point") << 4.0 << 6.0 << 3 << QList<double> { 4, 5, 6 };
    // A range that does not begin on a round value has its first label inside it: 4, not 3.37, and
    // the last one is 8, before 8.91.
    QTest::newRow("zoomed in") << 3.37 << 8.91 << 6 << QList<double> { 4, 5, 6, 7, 8 };
    QTest::newRow("negative") << -7.0 << 7.0 << 2 << QList<double> { -5, 0, 5 };
    QTest::newRow("two labels") << 0.0 << 11.0 << 1 << QList<double> { 0, 10 };
}

// Labels at 3.6667 and 7.3333 are what a user cannot read a value from: they sit on round values.
void ChartViewTest::axisLabelsSitOnRoundValues()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, intervals);
    QFETCH(QList<double>, ticks);
    const QList<double> made = roundTicks(from, to, intervals);
    // Has to come before the loop, which reads the result at the indexes of the expected list.
    QCOMPARE(made.size(), ticks.size());
    // Labels such as 0.6 have no exact double, so a difference below 1e-9 is accepted.
    for (qsizetype i = 0; i < ticks.size(); ++i)
        QVERIFY2(std::abs(made.at(i) - ticks.at(i)) < 1e-9, qPrintable(QString::number(made.at(i))));
}

void ChartViewTest::roundStepsClimbToTheLargestDouble_data()
{
    QTest::addColumn<double>("least");
    // Below the smallest normal double, numbers are whole multiples of this unit and powers of ten
    // are badly rounded. 1e-321 is about 202.4 units and is stored as 202, so arithmetic on such
    // steps can easily come out equal to the step it started from.
    const double tiny = std::numeric_limits<double>::denorm_min();
    QTest::newRow("a few units of the smallest subnormal") << 3 * tiny;
    QTest::newRow("subnormal near 1e-321") << 202 * tiny;
    QTest::newRow("subnormal near 1e-318") << 202400 * tiny;
    QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
    QTest::newRow("one") << 1.0;
    QTest::newRow("a tenth of the largest double") << Max / 10;
}

// The range and tick searches advance from one round step to the next until one fits; every such
// search must end, so the steps must climb through every decade to the end of the doubles.
void ChartViewTest::roundStepsClimbToTheLargestDouble()
{
    QFETCH(double, least);
    // Runs the whole climb for both sets of round steps, since each has its own sequence to get
    // through.
    for (const bool quarters : { false, true }) {
        double step = roundStep(least, quarters);
        // The first step may be larger than asked for but never smaller, or a search that starts
        // from a least width would begin below it.
        QVERIFY(step >= least);
        // Five round values per decade at most, about 630 decades.
        int climbed = 0;
        // 630 decades times five steps is 3150, so 4000 leaves room for a complete climb and still
        // ends the loop if the steps go wrong.
        for (; step > 0.0 && climbed < 4000; ++climbed) {
            const double next = nextRoundStep(step, quarters);
            // Zero is the end marker of the sequence. Any other answer must be strictly larger,
            // because a step followed by itself would keep a search going for ever.
            QVERIFY2(next == 0.0 || next > step,
                qPrintable(QStringLiteral("%1 follows %2").arg(next, 0, 'g', 17).arg(step, 0, 'g', 17)));
            QVERIFY(std::isfinite(next));
            // A step is never skipped by more than a decade.
            QVERIFY(next == 0.0 || next <= step * 10.0 * (1 + 1e-9) || step < 1e-300);
            // The sequence may stop only in the last decade of the doubles. Stopping earlier would
            // leave large ranges without a step that fits.
            if (next == 0.0)
                QVERIFY2(step > Max / 10, qPrintable(QString::number(step, 'g', 17)));
            step = next;
        }
        // Zero shows that the loop ended at the marker. Had it run into the limit of 4000, a
        // non-zero step would be left.
        QCOMPARE(step, 0.0);
    }
}

void ChartViewTest::extremeValuesGiveFiniteRoundAxes_data()
{
    QTest::addColumn<ChartView::ChartType>("type");
    QTest::addColumn<QList<QPointF>>("points");
    const double tiny = std::numeric_limits<double>::denorm_min();
    // The shapes hit different limits: values of a few subnormal units, where quotients lose their
    // digits; spans wider than the largest double; and x near 1e20, where neighbouring doubles are
    // 16384 apart, so the three rows are adjacent numbers with no value in between for a label.
    const QList<std::pair<const char *, QList<QPointF>>> shapes {
        { "subnormal values", { { 0, 0 }, { 1, 17 * tiny }, { 2, 5 * tiny } } },
        { "subnormal values off zero", { { 0, 5 * tiny }, { 1, 17 * tiny }, { 2, 12 * tiny } } },
        { "subnormal x", { { 0, 1 }, { 10 * tiny, 2 }, { 29 * tiny, 3 } } },
        { "subnormal x and values", { { 0, 41 * tiny }, { 900 * tiny, 0 }, { 1401 * tiny, 7 * tiny } } },
        { "equal subnormal values", { { 0, 5 * tiny }, { 1, 5 * tiny }, { 2, 5 * tiny } } },
        { "largest doubles", { { -Max, -Max }, { 0, 0 }, { Max, Max } } },
        { "huge and tiny", { { -Max, 5 * tiny }, { tiny, 1e300 }, { Max, -tiny } } },
        { "the same 1e-300", { { 0, 1e-300 }, { 1, 3e-300 }, { 2, 7e-300 } } },
        { "far from zero", { { 1e20, 1 }, { 1e20 + 16384, 2 }, { 1e20 + 32768, 3 } } },
    };
    for (const auto &[name, points] : shapes) {
        // The three types that place points freely by x and y. With nine shapes this makes 27
        // rows.
        for (const auto &[typeName, type] : { std::pair { "line", ChartView::Line },
                 { "area", ChartView::Area }, { "scatter", ChartView::Scatter } })
            QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(typeName), QLatin1String(name))))
                << type << points;
    }
}

// Data near the ends of the doubles still gets a finite value range that holds it, round X labels
// inside the X range, and every point drawn.
void ChartViewTest::extremeValuesGiveFiniteRoundAxes()
{
    QFETCH(ChartView::ChartType, type);
    QFETCH(QList<QPointF>, points);
    ChartView view(type);
    view.resize(676, 420);
    auto model = modelOf(points);
    QVERIFY(view.addSeries(model.get()));
    paint(view);
    // Three points are far below any budget, so none may be dropped, neither by thinning out nor
    // because a coordinate did not come out finite.
    QCOMPARE(view.renderedPointCount(), int(points.size()));

    const double low = view.minimumY();
    const double high = view.maximumY();
    QVERIFY(std::isfinite(low) && std::isfinite(high) && low < high);
    // A value a billionth of the range outside it is a rounding error away from the round end.
    const double slack = (high - low) * 1e-9;
    // The range has to hold the data after it was rounded outwards. Rounding to a step can land
    // just inside a point, hence the slack on both sides.
    for (const QPointF &point : points) {
        QVERIFY2(low - slack <= point.y() && point.y() <= high + slack,
            qPrintable(QString::number(point.y(), 'g', 17)));
    }

    const double from = view.minimumX();
    const double to = view.maximumX();
    const QList<double> ticks = roundTicks(from, to, 6);
    // Six gaps allow seven labels. At least one must exist, even where the X range is only a few
    // doubles wide.
    QVERIFY(!ticks.isEmpty() && ticks.size() <= 7);
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        QVERIFY(std::isfinite(ticks.at(i)));
        // Strictly ascending, which fails if adding a step to a large number leaves it unchanged
        // and the same label comes twice.
        QVERIFY(i == 0 || ticks.at(i) > ticks.at(i - 1));
    }
    // A millionth of the distance between labels is tolerated at the ends. With a single label
    // there is no distance, so 1 stands in for it.
    const double reach = (ticks.size() > 1 ? ticks.at(1) - ticks.at(0) : 1.0) * 1e-6;
    QVERIFY2(ticks.constFirst() >= from - reach && ticks.constLast() <= to + reach,
        qPrintable(QStringLiteral("%1..%2 in %3..%4")
                       .arg(ticks.constFirst(), 0, 'g', 17)
                       .arg(ticks.constLast(), 0, 'g', 17)
                       .arg(from, 0, 'g', 17)
                       .arg(to, 0, 'g', 17)));
    // The labels spread along the axis, also over a range wider than the largest double: one stands
    // in the right part of it.
    const QImage image = zuzezuza::test::renderOnPage(view, Qt::white);
    const QRectF plot = view.plotRect();
    // Looks at a strip 20 pixels high that starts 10 below the plot, from 60 percent of its width
    // to 20 pixels past its right end, and counts what differs from the card's colour. Labels all
    // bunched up at the left would leave it blank.
    QVERIFY(zuzezuza::test::inkIn(image,
                QRectF(plot.left() + 0.6 * plot.width(), plot.bottom() + 10, 0.4 * plot.width() + 20, 20),
                view.themeColorsRef().bgLayer)
        > 0);
}

// The view does not own its models, so it has to react when one is destroyed: drop the series,
// forget a current point in it and discard projections that were made with it.
void ChartViewTest::destroyedModelDropsItsSeries()
{
    ChartView view;
    auto keep = modelOf(values({ 1, 2 }));
    auto gone = modelOf(values({ 3, 4, 5 }));
    view.addSeries(keep.get());
    view.addSeries(gone.get());
    // The current point lies in the series about to vanish, so its loss must be announced as (-1,
    // -1).
    view.setCurrentPoint(1, 2);
    paint(view);
    QCOMPARE(priv(view)->projections.size(), qsizetype(2));

    QSignalSpy changed(&view, &ChartView::modelChanged);
    QSignalSpy current(&view, &ChartView::currentPointChanged);
    gone.reset();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(current.size(), 1);
    QCOMPARE(current.constFirst(), QVariantList({ -1, -1 }));
    QCOMPARE(view.seriesCount(), 1);
    QCOMPARE(view.model(), keep.get());
    // All projections go at once, not just that of the lost series, because they are matched to
    // the series by position. The next paint builds them anew and finds the two rows that are
    // left.
    QVERIFY(priv(view)->projections.isEmpty());
    paint(view);
    QCOMPARE(view.renderedPointCount(), 2);

    // A view destroyed before its models leaves them working.
    {
        // The same model is attached to two views at a time. When this one goes, its connections
        // must go with it: the append below still reaches the remaining view and must not touch
        // the dead one.
        ChartView shortLived;
        shortLived.addSeries(keep.get());
    }
    QVERIFY(keep->appendPoints(values({ 3 }, 2)));
    QCOMPARE(view.seriesCount(), 1);
}

// A slot on currentPointChanged that deletes the view must not be followed by anything touching it.
void ChartViewTest::slotDeletingTheViewSkipsModelChanged_data()
{
    // Five ways in which a view loses its current point. Each sends currentPointChanged in the
    // middle of further work, which is the moment the slot uses to delete the view.
    QTest::addColumn<QString>("path");
    QTest::newRow("model destroyed") << "destroy";
    QTest::newRow("removeSeries") << "remove";
    QTest::newRow("clearSeries") << "clear";
    QTest::newRow("setModel") << "setModel";
    QTest::newRow("model reset") << "reset";
}

void ChartViewTest::slotDeletingTheViewSkipsModelChanged()
{
    QFETCH(QString, path);
    // Held by a bare pointer, because the slot deletes it; an owning pointer would delete it a
    // second time.
    auto *view = new ChartView;
    auto model = std::make_unique<ChartModel>();
    model->setPoints(values({ 1, 2, 3 }));
    auto other = modelOf(values({ 4 }));
    view->addSeries(model.get());
    // Without a current point there would be nothing to clear, the signal would not be sent and
    // the view would survive.
    view->setCurrentPoint(0, 1);
    // Becomes null as soon as the view is destroyed, so it can be asked after the bare pointer has
    // become invalid.
    QPointer<ChartView> watched(view);
    int modelChanges = 0;
    // Connected after addSeries, so the signal from attaching is not counted. The expected number
    // is 0: once the first slot has deleted the view, nothing more may be sent from it.
    QObject::connect(view, &ChartView::modelChanged, [&] { ++modelChanges; });
    QObject::connect(view, &ChartView::currentPointChanged, [view] { delete view; });

    if (path == QLatin1String("destroy"))
        model.reset();
    else if (path == QLatin1String("remove"))
        QVERIFY(view->removeSeries(model.get()));
    else if (path == QLatin1String("clear"))
        view->clearSeries();
    else if (path == QLatin1String("setModel"))
        view->setModel(other.get());
    else
        model->setPoints(values({ 7, 8 }));

    // Shows that the slot ran at all. Without this check a path that never sends
    // currentPointChanged would seem to pass.
    QVERIFY(watched.isNull());
    QCOMPARE(modelChanges, 0);
    // The models outlive the view and still work.
    QVERIFY(other->appendPoints(values({ 5 }, 1)));
    // On the "destroy" path the model is gone already and there is nothing to append to.
    if (model)
        QVERIFY(model->appendPoints(values({ 9 }, 10)));
}

void ChartViewTest::paletteContrastsWithEverySurface_data()
{
    QTest::addColumn<Theme>("theme");
    QTest::newRow("light") << Theme::Light;
    QTest::newRow("dark") << Theme::Dark;
    QTest::newRow("high contrast") << Theme::HighContrast;
}

void ChartViewTest::paletteContrastsWithEverySurface()
{
    QFETCH(Theme, theme);
    // Switched before the view is created, and restored after it is gone.
    const ThemeScope scope(theme);
    ChartView view;
    view.resize(300, 200);
    paint(view);
    const velora::VeloraElement::Colors &colors = view.themeColorsRef();
    const QList<QColor> &palette = priv(view)->palette;
    // Relates the palette to the theme's chart colours: one entry for each in the light and dark
    // themes, and twice their number less four in high contrast. A theme with another number of
    // chart colours moves the expectation along.
    QCOMPARE(
        palette.size(), theme == Theme::HighContrast ? colors.charts.size() * 2 - 4 : colors.charts.size());
    const QColor track = priv(view)->trackColor();
    for (const QColor &colour : palette) {
        // Contrast is worked out for opaque colours. A translucent one would change with whatever
        // lies beneath it.
        QCOMPARE(colour.alpha(), 255);
        // A chart can stand on any of the four surfaces, so a colour has to stand out from all of
        // them. 3.1 keeps a little distance from the 3 to 1 that accessibility guidelines ask of
        // graphics, and from rounding to 8-bit channels.
        for (const QColor &surface : { colors.bgCanvas, colors.bgLayer, colors.bgLayerAlt, colors.bgSolid })
            QVERIFY2(
                contrastRatio(colour, surface) >= 3.1, qPrintable(colour.name() + " on " + surface.name()));
        // A horizontal bar lies on its lane.
        QVERIFY2(
            contrastRatio(colour, track) >= 3.0, qPrintable(colour.name() + " on the lane " + track.name()));
    }
    // A colour that already contrasts is kept; the first slot comes from the accent.
    if (theme == Theme::Light) {
        QCOMPARE(palette.at(1).rgb(), qRgb(0x00, 0x80, 0x84));
        QCOMPARE(palette.at(0), dataColor(colors.accentDefault, colors));
    }
    // Surfaces no colour can contrast with all at once give the target: black over a light layer.
    velora::VeloraElement::Colors clash = colors;
    clash.bgCanvas = QColor(Qt::black);
    clash.bgLayer = clash.bgLayerAlt = QColor(Qt::white);
    // With the 3.1 used above, white demands a luminance of at most 0.29 and black at least 0.105.
    // This grey, at about 0.18, demands at most 0.026 or at least 0.68. No luminance meets all
    // three, so the search for a colour has to end in its fallback.
    clash.bgSolid = QColor(0x77, 0x77, 0x77);
    QCOMPARE(dataColor(QColor(0x00, 0x80, 0x84), clash), QColor(Qt::black));
}

void ChartViewTest::labelsFollowTheWidgetLocale()
{
    ChartView view;
    view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(number(&view, 37.5), QStringLiteral("37.5"));
    QCOMPARE(number(&view, 0.1 + 0.2), QStringLiteral("0.3"));
    QCOMPARE(number(&view, 1234.5678), QStringLiteral("1,234.6"));
    view.setLocale(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(number(&view, 0.25), QStringLiteral("0,25"));
    QCOMPARE(number(&view, 37.5), QStringLiteral("37,5"));
    QCOMPARE(number(&view, 1234.5678), QStringLiteral("1.234,6"));

    auto model = modelOf(values({ 1, 2 }));
    view.setChartType(ChartView::Bar);
    view.addSeries(model.get());
    view.resize(676, 420);
    paint(view);
    // The model has no category names, so the text is the row's x value as a number.
    QCOMPARE(
        priv(view)->category(priv(view)->projections.constFirst().shapes.constFirst()), QStringLiteral("0"));
    // There is no paint between this and the next check. The shape is still the one projected
    // before, but its row number is looked up in the model as it is now, so x 0.5 appears at once,
    // with a German comma.
    model->setPoints({ QPointF(0.5, 1), QPointF(1.5, 2) });
    QCOMPARE(priv(view)->category(priv(view)->projections.constFirst().shapes.constFirst()),
        QStringLiteral("0,5"));
}

void ChartViewTest::categoryTexts()
{
    ChartView view(ChartView::Bar);
    detail::Shape shape;
    // A shape covers the rows from firstRow up to but not including lastRow, so 0 and 1 stand for
    // the first row alone.
    shape.firstRow = 0;
    shape.lastRow = 1;
    // Without a series there is no row to look up, and the text is empty.
    QVERIFY(priv(view)->category(shape).isEmpty());
    auto model = std::make_unique<ChartModel>();
    model->setPoints(values({ 1, 2, 3 }), { QStringLiteral("Jan"), QString(), QStringLiteral("Mar") });
    view.addSeries(model.get());
    QCOMPARE(priv(view)->category(shape), QStringLiteral("Jan"));
    shape.firstRow = 1;
    shape.lastRow = 2;
    // This row's category is an empty string, which counts as missing, so the x value takes its
    // place.
    QCOMPARE(priv(view)->category(shape), QStringLiteral("1"));
    shape.firstRow = 10;
    shape.lastRow = 20;
    // Several rows in one bar are named by their span, counted from 1: firstRow 10 becomes 11 and
    // the exclusive end 20 is the last number shown. The model has only three rows, so the text
    // comes from the indexes alone.
    QCOMPARE(priv(view)->category(shape), QStringLiteral("Rows 11–20"));
    ChartView pie(ChartView::Pie);
    pie.addSeries(model.get());
    // In a pie a slice of several rows is a collection of shares, and a span of row numbers would
    // mean little there.
    QCOMPARE(priv(pie)->category(shape), QStringLiteral("Other"));
}

void ChartViewTest::zeroBarKeepsItsSlot_data()
{
    QTest::addColumn<int>("zero");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 1;
    QTest::newRow("last") << 2;
}

// A bar of value 0 has no area to draw, but its category label and the cursor for it still stand in
// its slot, not at the left edge of the view.
void ChartViewTest::zeroBarKeepsItsSlot()
{
    QFETCH(int, zero);
    BarChart view;
    view.resize(488, 320);
    QList<double> heights { 4, 6, 8 };
    // The zero and its label move together through the three positions, since the first and last
    // slots border on the edges of the plot.
    heights[zero] = 0;
    QList<QString> labels { QStringLiteral("North"), QStringLiteral("South"), QStringLiteral("East") };
    labels[zero] = QStringLiteral("Other");
    ChartModel model;
    model.setPoints(values(heights), labels);
    QVERIFY(view.addSeries(&model));
    paint(view);

    const QImage image = zuzezuza::test::renderOnPage(view, Qt::white);
    const QRectF plot = view.plotRect();
    const QColor card = view.themeColorsRef().bgLayer;
    for (int j = 0; j < 3; ++j) {
        // Each of the three bars has a third of the plot, with its centre at (j + 0.5) / 3 of the
        // width: a sixth, a half and five sixths.
        const double slot = plot.left() + (j + 0.5) / 3.0 * plot.width();
        // A box of 60 by 20 pixels around the slot's centre, starting 10 below the plot. Any pixel
        // unlike the card's colour counts as part of a label.
        QVERIFY2(zuzezuza::test::inkIn(image, QRectF(slot - 30, plot.bottom() + 10, 60, 20), card) > 0,
            qPrintable(QStringLiteral("no label under bar %1").arg(j)));
    }
    // Left of the plot, below the value labels, nothing is drawn.
    QCOMPARE(zuzezuza::test::inkIn(image, QRectF(3, plot.bottom() + 12, plot.left() - 11, 16), card), 0);

    view.setCurrentPoint(0, zero);
    // The cursor's anchor has to be within a pixel of the slot's centre and inside the plot. A bar
    // without area offers no rectangle to take the position from, so it has to come from the slot.
    const QPointF anchor = priv(view)->cursor().point;
    QVERIFY2(std::abs(anchor.x() - (plot.left() + (zero + 0.5) / 3.0 * plot.width())) < 1.0
            && plot.contains(anchor),
        qPrintable(QStringLiteral("cursor at %1,%2").arg(anchor.x()).arg(anchor.y())));
}

void ChartViewTest::paintsEveryTypeInEveryTheme_data()
{
    QTest::addColumn<Theme>("theme");
    QTest::addColumn<ChartView::ChartType>("type");
    // The types are read from the meta enum, so one added to ChartType is painted here in all
    // themes without an edit to the table.
    const QMetaEnum types = QMetaEnum::fromType<ChartView::ChartType>();
    for (const Theme theme : { Theme::Light, Theme::Dark, Theme::HighContrast }) {
        for (int i = 0; i < types.keyCount(); ++i) {
            QTest::addRow("%s %d", types.key(i), int(theme)) << theme << ChartView::ChartType(types.value(i));
        }
    }
}

// Every type paints over its card in every theme, with data, empty, loading, disabled and with a
// crowded legend, without touching the pixels outside the card's corners.
void ChartViewTest::paintsEveryTypeInEveryTheme()
{
    QFETCH(Theme, theme);
    QFETCH(ChartView::ChartType, type);
    const ThemeScope scope(theme);
    ChartView view(type);
    view.resize(type == ChartView::Sparkline ? QSize(220, 56) : QSize(676, 420));
    view.setTitle(QStringLiteral("Revenue"));
    view.setSubtitle(QStringLiteral("Last twelve months"));
    view.setCenterText(QStringLiteral("1.2k"));
    view.setCenterCaption(QStringLiteral("Visits"));
    view.setValueSuffix(QStringLiteral(" k"));
    std::vector<std::unique_ptr<ChartModel>> models;
    // Nine series make the legend crowded. The NaN in the third row puts a gap into each of them,
    // and the first value differs from series to series.
    for (int s = 0; s < 9; ++s) {
        models.push_back(modelOf(
            values({ 3.0 + s, 5, NaN, 2, 8, 13, 1, 4, 6, 9, 2, 7, 5, 3 }), QStringLiteral("S%1").arg(s)));
        view.addSeries(models.back().get());
    }
    // The flags leave out the window background. Whatever the chart does not paint stays
    // transparent, which is what makes the corner pixel below a usable test.
    const auto render = [&view] {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage full = render();
    QVERIFY(view.renderedPointCount() > 0);
    QCOMPARE(full.pixelColor(0, 0).alpha(), 0); // outside the rounded corner

    view.setLoading(true);
    QVERIFY(render() != full);
    view.setLoading(false);
    view.clearSeries();
    // The count drops to 0 as soon as the series are cleared, before the next paint.
    QCOMPARE(view.renderedPointCount(), 0);
    const QImage empty = render();
    QVERIFY(empty != full);
    view.setEnabled(false);
    // A disabled chart has to look different from an enabled one. The sparkline is exempt because
    // it is empty here and may have nothing left to dim.
    QVERIFY(render() != empty || type == ChartView::Sparkline);
}

void ChartViewTest::keptLayerPaintsAsDirectPainting_data()
{
    QTest::addColumn<ChartView::ChartType>("type");
    QTest::addColumn<LayerChange>("change");
    // The change arrives as a function, so a row can touch anything the fixture holds: the view,
    // its window, the models or the translator.
    QTest::addColumn<bool>("nextFrame");
    QTest::addColumn<double>("extraRatio");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<bool>("shown");
    struct Options
    {
        bool nextFrame = false; ///< a data change, shown after the frame limiter's next frame
        double extraRatio = 0.0; ///< added to the view's ratio for the rendering after the change
        bool copied = true; ///< that rendering copies the layer
        bool shown = true; ///< false: never shown, so theme broadcasts reach the view only later
    };
    // Takes the options last with defaults, so that a row names just the fields in which it
    // differs from an ordinary change.
    const auto row
        = [](const char *name, ChartView::ChartType type, LayerChange change, Options options = {}) {
              QTest::newRow(name) << type << std::move(change) << options.nextFrame << options.extraRatio
                                  << options.copied << options.shown;
          };
    // The cursor is drawn over the layer, so this change is expected to leave the layer as it was
    // painted.
    row("cursor moved", ChartView::Line, [](LayerFixture &f) { f.view->setCurrentPoint(1, 600); });
    row("title", ChartView::Line, [](LayerFixture &f) { f.view->setTitle(QStringLiteral("Costs")); });
    row("subtitle", ChartView::Line, [](LayerFixture &f) { f.view->setSubtitle(QStringLiteral("2026")); });
    row("value suffix", ChartView::HorizontalBar,
        [](LayerFixture &f) { f.view->setValueSuffix(QStringLiteral(" k")); });
    row("centre text", ChartView::Donut,
        [](LayerFixture &f) { f.view->setCenterText(QStringLiteral("3.4k")); });
    row("centre caption", ChartView::Donut,
        [](LayerFixture &f) { f.view->setCenterCaption(QStringLiteral("Visits")); });
    row("loading", ChartView::Line, [](LayerFixture &f) { f.view->setLoading(true); });
    row("legend hidden", ChartView::Line, [](LayerFixture &f) { f.view->setLegendVisible(false); });
    // The view is 520 wide, its plot 432, so at ratio 1 each series may use 864 points. With a
    // maximum of 512 shared by two series it is 256, which thins the lines visibly.
    row("point budget", ChartView::Line, [](LayerFixture &f) { f.view->setMaximumPointCount(512); });
    row("chart type", ChartView::Line, [](LayerFixture &f) { f.view->setChartType(ChartView::Scatter); });
    row("x range", ChartView::Line, [](LayerFixture &f) { f.view->setXRange(500, 1500); });
    row("y range", ChartView::Line, [](LayerFixture &f) { f.view->setYRange(-1, 3); });
    row("size", ChartView::Line, [](LayerFixture &f) { f.view->resize(500, 340); });
    // Nothing in the view changes; just the rendering is asked for at another ratio. A layer kept
    // at the old resolution would come out scaled and blurred.
    row("device pixel ratio", ChartView::Line, [](LayerFixture &) {}, { .extraRatio = 1.0 });
    row("fractional ratio", ChartView::Line, [](LayerFixture &) {}, { .extraRatio = 0.5 });
    // The fixture's theme scope brings the light theme back afterwards.
    row("global theme", ChartView::Line,
        [](LayerFixture &) { velora::VeloraElement::setTheme(Theme::Dark); });
    // Nothing tells the chart about an ancestor's theme property; painting reads it anyway.
    row("theme of an ancestor", ChartView::Line, [](LayerFixture &f) {
        f.window.setProperty(velora::kThemeOverrideProperty, QStringLiteral("HighContrast"));
    });
    row("own theme tokens", ChartView::Line, [](LayerFixture &f) {
        // The same colours are set for all three themes, so the row does not depend on which of
        // them is active.
        const QJsonObject colours { { "bgLayer", "#FFF4E0" }, { "textSecondary", "#8A2BE2" } };
        // Inside a function a failing QVERIFY returns from that function alone. The test asks
        // afterwards whether the change has failed.
        QVERIFY(f.view->setThemeOverrides(
            QJsonObject { { "light", colours }, { "dark", colours }, { "contrast", colours } }));
    });
    // Token changes reach a view that was never shown in a later batch; painting reads them at once.
    row("colour tokens while hidden", ChartView::Line,
        [](LayerFixture &) {
            // These tokens belong to the whole process. The test's registry scope puts them back.
            velora::ThemeRegistry &registry = velora::ThemeRegistry::instance();
            velora::VeloraElement::Colors colours = registry.colors(Theme::Light);
            colours.bgLayer = QColor(0xFF, 0xF4, 0xE0);
            colours.textSecondary = QColor(0x8A, 0x2B, 0xE2);
            registry.setColors(Theme::Light, colours);
        },
        { .shown = false });
    row("font scale while hidden", ChartView::Line,
        [](LayerFixture &) { velora::ThemeRegistry::instance().setFontScale(1.25); }, { .shown = false });
    row("corner radius while hidden", ChartView::Line,
        [](LayerFixture &) { velora::ThemeRegistry::instance().setRadius(0, 4, 12); }, { .shown = false });
    // Corners this wide hold the end of the X axis' last label: painted directly.
    row("label in a corner", ChartView::Line,
        [](LayerFixture &f) {
            QVERIFY(
                f.view->setThemeOverrides(QJsonObject { { "radius", QJsonObject { { "overlay", 20 } } } }));
        },
        { .copied = false });
    // A translucent card blends with what lies behind the view everywhere: painted directly.
    row("translucent card", ChartView::Line,
        [](LayerFixture &f) {
            QVERIFY(f.view->setThemeOverrides(
                QJsonObject { { "light", QJsonObject { { "bgLayer", "#FFFFFF80" } } } }));
        },
        { .copied = false });
    row("disabled", ChartView::Line, [](LayerFixture &f) { f.view->setEnabled(false); });
    // A sparkline is painted directly before and after the change, so no copy is expected here
    // either.
    row("sparkline disabled", ChartView::Sparkline, [](LayerFixture &f) { f.view->setEnabled(false); },
        { .copied = false });
    row("locale", ChartView::Line, [](LayerFixture &f) { f.view->setLocale(QLocale(QLocale::German)); });
    row("pie locale", ChartView::Pie, [](LayerFixture &f) { f.view->setLocale(QLocale(QLocale::German)); });
    row("translation", ChartView::Pie, [](LayerFixture &f) {
        // Stored in the fixture because the application keeps only a pointer to it. It is removed
        // from the application when it is destroyed, after the window.
        f.translator
            = std::make_unique<OneTextTranslator>(QStringLiteral("Source"), QStringLiteral("Quelle"));
        QVERIFY(QCoreApplication::installTranslator(f.translator.get()));
        // Installing a translator posts language change events to the windows. Delivering them now
        // means the chart has heard of the change before it is rendered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    });
    row("direction", ChartView::Line, [](LayerFixture &f) { f.view->setLayoutDirection(Qt::RightToLeft); });
    // Before the next frame re-projects, the legend already reads the new name.
    row("series renamed", ChartView::Line,
        [](LayerFixture &f) { f.models.at(1)->setName(QStringLiteral("Costs")); });
    row("rows appended", ChartView::Line,
        [](LayerFixture &f) {
            // The new rows lie beyond x 3000 and above the old values, so both axes change along
            // with the line.
            QVERIFY(f.models.at(0)->appendPoints({ QPointF(4000, 3), QPointF(4001, 2) }));
        },
        { .nextFrame = true });
    row("points replaced", ChartView::Bar,
        [](LayerFixture &f) {
            // Four rows replace the three thousand, so bars that each stood for many rows now
            // stand for single ones.
            QVERIFY(f.models.at(0)->setPoints(values({ 1, 4, 2, 8 })));
        },
        { .nextFrame = true });
    row("series added", ChartView::Line, [](LayerFixture &f) {
        // The fixture takes ownership first, so the model lives as long as the view that is about
        // to use it.
        f.models.push_back(modelOf(values({ 2, 0, 1 }), QStringLiteral("Third")));
        f.view->addSeries(f.models.back().get());
    });
    row("series removed", ChartView::Line,
        [](LayerFixture &f) { f.view->removeSeries(f.models.at(1).get()); });
    row("model destroyed", ChartView::Line, [](LayerFixture &f) { f.models.at(1).reset(); });
}

// The chart below its cursor is painted once into a layer and copied on later paints. After each kind
// of change the view must show exactly what painting the same state directly shows, over the window's
// background as the backing store has it.
void ChartViewTest::keptLayerPaintsAsDirectPainting()
{
    QFETCH(ChartView::ChartType, type);
    QFETCH(LayerChange, change);
    QFETCH(bool, nextFrame);
    QFETCH(double, extraRatio);
    QFETCH(bool, copied);
    QFETCH(bool, shown);
    // The three objects are declared from the most global to the most local and disappear in the
    // opposite order: first the fixture with its view, then the tokens are restored, then the
    // theme.
    const ThemeScope scope(Theme::Light);
    const RegistryScope tokens;
    LayerFixture f(type);
    // A view that is never shown takes part in no theme broadcast, so its rows show that painting
    // itself reads the current tokens.
    if (shown) {
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    }
    ChartView &view = *f.view;
    const double ratio = view.devicePixelRatioF();
    const bool sparkline = type == ChartView::Sparkline;

    const QImage before = shot(view, ratio);
    // A positive corner size marks a view whose layer is being copied. A sparkline has no layer
    // from the start.
    QCOMPARE(priv(view)->layerCorner > 0, !sparkline);
    // A copy of the key the layer was painted under. The second rendering must give the same
    // picture and leave the key alone, which separates copying from painting the same thing again.
    const ChartViewPrivate::LayerKey painted = priv(view)->layerKeyPainted;
    QCOMPARE(shot(view, ratio), before);
    QVERIFY(priv(view)->layerKeyPainted == painted); // copied, not painted again

    change(f);
    if (QTest::currentTestFailed())
        return;
    if (nextFrame) {
        // Appended or replaced rows show up only with the limiter's next frame, so the test waits
        // for the timer before it renders.
        QVERIFY(priv(view)->frameTimer.isActive());
        QTRY_VERIFY(!priv(view)->frameTimer.isActive());
    }
    const QImage after = shot(view, ratio + extraRatio);
    // Guards the comparison at the end: a change without visible effect would pass it even if the
    // layer were never renewed.
    QVERIFY(after != before);
    QCOMPARE(priv(view)->layerCorner > 0, copied);
    // Only the cursor moved: the layer is copied as it was.
    const bool kept = priv(view)->layerKeyPainted == painted;
    // The key must stay the same when just the cursor moved, and for a sparkline, which never
    // paints a layer. In the other rows an unchanged key would mean that an outdated layer was
    // copied.
    QCOMPARE(kept, QByteArrayView(QTest::currentDataTag()) == "cursor moved" || sparkline);
    // The same state painted once more without the layer is the reference, at the same ratio. The
    // images must be equal in each pixel, with no tolerance.
    priv(view)->layerEnabled = false;
    const QImage direct = shot(view, ratio + extraRatio);
    priv(view)->layerEnabled = true;
    QVERIFY(direct == after);
}

void ChartViewTest::textsGrowWithTheFontScale_data()
{
    QTest::addColumn<ChartView::ChartType>("type");
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<bool>("minimum"); // shrunk to its minimum size, else at its size hint
    const std::pair<const char *, ChartView::ChartType> types[] = { { "line", ChartView::Line },
        { "bar", ChartView::Bar }, { "horizontal bar", ChartView::HorizontalBar }, { "pie", ChartView::Pie },
        { "donut", ChartView::Donut } };
    // Five types at three scales and two sizes make 30 rows. The rows at scale 1 check that the
    // texts fit before anything grows.
    for (const auto &[name, type] : types) {
        for (const double scale : { 1.0, 1.5, 2.0 }) {
            QTest::addRow("%s at %g", name, scale) << type << scale << false;
            QTest::addRow("%s at %g, smallest", name, scale) << type << scale << true;
        }
    }
}

// Every text a chart paints fits its box whole, descenders included, at any font scale: nothing is
// elided that fits at scale 1, no line is cut by its clip, and no two lines overlap, also at the
// smallest size the chart asks for, where texts may be elided. Back at scale 1 the chart lays out as
// before.
void ChartViewTest::textsGrowWithTheFontScale()
{
    QFETCH(ChartView::ChartType, type);
    QFETCH(double, fontScale);
    QFETCH(bool, minimum);
    const RegistryScope registry;

    ChartView view(type);
    view.setTitle(QStringLiteral("Quarterly yield"));
    view.setSubtitle(QStringLiteral("Forecast against plan, by quarter"));
    view.setValueSuffix(QStringLiteral(" k"));
    view.setCenterText(QStringLiteral("48.2 k"));
    view.setCenterCaption(QStringLiteral("Typical quarter"));
    const QList<QString> quarters { QStringLiteral("Spring"), QStringLiteral("Summer"),
        QStringLiteral("Autumn"), QStringLiteral("Winter") };
    auto forecast = std::make_unique<ChartModel>();
    forecast->setName(QStringLiteral("Forecast"));
    forecast->setPoints(values({ 48.2, 31.5, 40.1, 45.7 }), quarters);
    auto plan = std::make_unique<ChartModel>();
    plan->setName(QStringLiteral("Quarterly plan"));
    plan->setPoints(values({ 42.5, 36.8, 38.9, 47.3 }));
    view.addSeries(forecast.get());
    view.addSeries(plan.get());
    // The layer is switched off so that the texts are drawn directly in the rendering that is
    // inspected; copied from a layer they would arrive as pixels.
    priv(view)->layerEnabled = false;
    view.resize(view.sizeHint());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    paint(view);
    // Remembered at scale 1 and compared at the end, so that no growth is left behind once the
    // scale returns.
    const QSize hintAtOne = view.sizeHint();
    const QSize minimumAtOne = view.minimumSizeHint();
    const QRectF plotAtOne = view.plotRect();
    const QRectF legendAtOne = view.legendRect();

    velora::ThemeRegistry::instance().setFontScale(fontScale);
    // The caption font is 12 pixels at scale 1, so 18 at 1.5 and 24 at 2.
    const int caption = int(std::lround(12 * fontScale));
    // Token changes reach the view in a later batch, so the test waits until its font has the new
    // size. Size hints read earlier would still belong to the old font.
    QTRY_COMPARE(view.themeFont(Typography::FontRole::Caption).pixelSize, caption);
    // Asked for after the fonts have grown, because the point is that the hints themselves make
    // room for larger texts.
    QSize size = minimum ? view.minimumSizeHint() : view.sizeHint();
    // As a layout gives it: a pie or donut is as tall as its width asks.
    if (view.hasHeightForWidth())
        size.setHeight(std::max(size.height(), view.heightForWidth(size.width())));
    view.resize(size);
    paint(view);

    const QList<zuzezuza::test::PaintedText> texts = zuzezuza::test::paintedTexts(view);
    QVERIFY(!texts.isEmpty());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const zuzezuza::test::PaintedText &text = texts.at(i);
        const QString where = QStringLiteral("\"%1\" at (%2, %3, %4 x %5)")
                                  .arg(text.text)
                                  .arg(text.line.x())
                                  .arg(text.line.y())
                                  .arg(text.line.width())
                                  .arg(text.line.height());
        // U+2026 is the ellipsis. At the size hint no text may be shortened; at the minimum size
        // it is allowed.
        if (!minimum)
            QVERIFY2(!text.text.contains(QChar(0x2026)), qPrintable(where + QStringLiteral(" is elided")));
        QVERIFY2(
            QRectF(view.rect()).contains(text.line), qPrintable(where + QStringLiteral(" leaves the view")));
        // A text without a clip has a null rectangle and needs to fit the view alone. Where there
        // is a box, half a pixel on each side is granted for rounding.
        if (!text.clip.isNull()) {
            QVERIFY2(text.clip.adjusted(-0.5, -0.5, 0.5, 0.5).contains(text.line),
                qPrintable(where
                    + QStringLiteral(" is cut by its box (%1, %2, %3 x %4)")
                          .arg(text.clip.x())
                          .arg(text.clip.y())
                          .arg(text.clip.width())
                          .arg(text.clip.height())));
        }
        // Compares each text with the ones before it, so that each pair is looked at once. Boxes
        // that touch or share up to one pixel in either direction do not count as overlapping.
        for (qsizetype j = 0; j < i; ++j) {
            const QRectF overlap = texts.at(j).line.intersected(text.line);
            QVERIFY2(overlap.width() <= 1 || overlap.height() <= 1,
                qPrintable(where + QStringLiteral(" overlaps \"%1\"").arg(texts.at(j).text)));
        }
    }

    velora::ThemeRegistry::instance().setFontScale(1.0);
    // Waits for the batch again on the way back; the hints and rectangles below are then expected
    // to match the first layout at scale 1.
    QTRY_COMPARE(view.themeFont(Typography::FontRole::Caption).pixelSize, 12);
    QCOMPARE(view.sizeHint(), hintAtOne);
    QCOMPARE(view.minimumSizeHint(), minimumAtOne);
    view.resize(hintAtOne);
    paint(view);
    QCOMPARE(view.plotRect(), plotAtOne);
    QCOMPARE(view.legendRect(), legendAtOne);
}

ZUZEZUZA_TEST(ChartViewTest);

#include "tst_chartview.moc"
