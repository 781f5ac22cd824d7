#include "KeyboardFocusTestSupport.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "navigation/Pivot.h"
#include "navigation/SelectorBar.h"

#include <QtGui/QImage>
#include <QtTest/QTest>

#include <functional>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::navigation::Pivot;
using velora::navigation::SelectorBar;
using zuzezuza::test::FocusWindow;
using zuzezuza::test::pixelAt;

// What the pivot and the selector bar share, as header rows: one table over both.
namespace {

/// A header row with three headers, the first selected, and where its parts are.
struct RowUnderTest
{
    QWidget *control = nullptr;
    std::function<QRect(int)> cell;
    std::function<QRect(int)> indicator;
};

using RowMaker = std::function<RowUnderTest()>;

RowUnderTest makePivot()
{
    auto *pivot = new Pivot;
    for (const char *header : { "One", "Two", "Three" })
        pivot->addItem(QString::fromLatin1(header));
    pivot->setSelectedIndex(0);
    return { pivot, [pivot](int i) { return pivot->itemHeaderGeometry(i); },
        [pivot](int i) { return pivot->selectedIndicatorGeometry(i); } };
}

RowUnderTest makeSelectorBar()
{
    auto *bar = new SelectorBar;
    for (const char *text : { "One", "Two", "Three" })
        bar->addItem(QString::fromLatin1(text));
    bar->setSelectedIndex(0);
    return { bar, [bar](int i) { return bar->itemGeometry(i); },
        [bar](int i) { return bar->selectedIndicatorGeometry(i); } };
}

} // namespace

Q_DECLARE_METATYPE(RowMaker)

class HeaderRowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    void focusRingStandsClearOfTheSelectionIndicator_data()
    {
        QTest::addColumn<RowMaker>("make");
        QTest::addColumn<int>("theme");
        QTest::addColumn<double>("scale");
        using Theme = VeloraElement::Theme;
        const std::pair<const char *, RowMaker> rows[]
            = { { "pivot", makePivot }, { "selector bar", makeSelectorBar } };
        const std::pair<const char *, Theme> themes[] = { { "light", Theme::Light }, { "dark", Theme::Dark },
            { "high contrast", Theme::HighContrast } };
        for (const auto &[row, make] : rows) {
            for (const auto &[name, theme] : themes) {
                for (const double scale : { 1.0, 1.5 })
                    QTest::addRow("%s, %s at %g", row, name, scale) << make << int(theme) << scale;
            }
        }
    }

    // The selected header holding the keyboard focus shows both: the ring round it drawn over the
    // whole cell covered the selection indicator, so that it looked focused only (in HighContrast ring
    // and indicator are one colour). The indicator keeps its look, a line of the row's background
    // parts it from the ring, and the ring still shows.
    void focusRingStandsClearOfTheSelectionIndicator()
    {
        QFETCH(RowMaker, make);
        QFETCH(int, theme);
        QFETCH(double, scale);
        const zuzezuza::test::ThemeScope themed(theme);
        FocusWindow fixture;
        const RowUnderTest row = make();
        fixture.put(row.control);
        QVERIFY(fixture.show());
        const QColor page = dynamic_cast<VeloraElement *>(row.control)->themeColorsRef().bgCanvas;

        fixture.before->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(fixture.before->hasFocus());
        const QImage unfocused = zuzezuza::test::renderOnPage(*row.control, page, scale);
        zuzezuza::test::pressKey(zuzezuza::test::kTab);
        QTRY_VERIFY(row.control->hasFocus());
        const QImage focused = zuzezuza::test::renderOnPage(*row.control, page, scale);

        const QRect cell = row.cell(0);
        const QRect bar = row.indicator(0);
        QVERIFY(cell.isValid() && bar.isValid() && cell.contains(bar));
        // Every pixel of the indicator and of the line round it looks as it does without the focus.
        const QRect around = zuzezuza::test::devicePixels(focused, QRectF(bar).adjusted(-1, -1, 1, 1));
        QList<QPoint> covered;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x) {
                if (zuzezuza::test::differs(unfocused.pixelColor(x, y), focused.pixelColor(x, y)))
                    covered.append(QPoint(x, y));
            }
        }
        QVERIFY2(covered.isEmpty(),
            qPrintable(QStringLiteral("the ring covers %1 pixels of the selection indicator and the line "
                                      "round it, the first at (%2, %3)")
                           .arg(covered.size())
                           .arg(covered.value(0).x())
                           .arg(covered.value(0).y())));
        const QPointF ringTop(cell.center().x() + 0.5, cell.top() + 1.0);
        const auto differs = [&](const QPointF &at) {
            return zuzezuza::test::differs(pixelAt(unfocused, at), pixelAt(focused, at));
        };
        QVERIFY2(differs(ringTop), "no focus ring shows");
    }
};

ZUZEZUZA_TEST(HeaderRowTest);

#include "tst_headerrow.moc"
