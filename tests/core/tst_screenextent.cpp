/*
 * Writes extreme values to size, length and count properties of many widgets and checks that they
 * read back bounded, to 16384 for an extent and 1024 for a count. A table row holds a factory, a
 * property name, the value written and the value expected; one test body builds the widget, goes
 * through Qt's property system and grabs the result. Two further tests call the setters of
 * TextEdit and RatingControl directly, where one bound feeds another or a product of two decides
 * the size.
 */
#include "TestRunner.h"

#include "basicinput/ComboBox.h"
#include "basicinput/MultiSelectComboBox.h"
#include "basicinput/RatingControl.h"
#include "core/FontIcon.h"
#include "dialogs_flyouts/Flyout.h"
#include "layout/Divider.h"
#include "scrolling/AnnotatedScrollBar.h"
#include "scrolling/PipsPager.h"
#include "status_info/InfoBadge.h"
#include "status_info/InfoBar.h"
#include "status_info/ProgressRing.h"
#include "textfields/AutoSuggestBox.h"
#include "textfields/NumberBox.h"
#include "textfields/TextEdit.h"
#include "windowing/TitleBar.h"

#include <QtCore/QMargins>
#include <QtCore/QSize>
#include <QtTest/QTest>

#include <limits>
#include <memory>

using namespace velora;

using WidgetFactory = QWidget *(*)();
// Lets the function pointer travel in a test table column, which stores values by meta type. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(WidgetFactory)

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
// The bounds the controls are expected to hold, compared exactly below, so a new bound in a
// control needs a new number here.
constexpr int kExtent = 16384;
constexpr int kCount = 1024;

// The lambda captures nothing and so converts to a plain function pointer. Nothing is built until
// a row runs, and the caller owns the widget.
template<typename Control> WidgetFactory factory()
{
    return []() -> QWidget * { return new Control; };
}

} // namespace

class ScreenExtentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hugeValuesStopAtTheScreenBound_data();
    void hugeValuesStopAtTheScreenBound();
    void textEditStopsGrowingAtTheScreenBound();
    void hugeRatingLaysOutAndPaintsItsBoundedStars();
};

void ScreenExtentTest::hugeValuesStopAtTheScreenBound_data()
{
    QTest::addColumn<WidgetFactory>("factory");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("huge");
    QTest::addColumn<QVariant>("expected");

    const auto add = [](const char *name, WidgetFactory make, const char *property, const QVariant &huge,
                         const QVariant &expected) {
        QTest::newRow(name) << make << QByteArray(property) << huge << expected;
    };
    add("RatingControl maxRating", factory<basicinput::RatingControl>(), "maxRating", kIntMax, kCount);
    add("RatingControl starSize", factory<basicinput::RatingControl>(), "starSize", kIntMax, kExtent);
    // Bounded on the negative side too: INT_MIN becomes -16384. It has no positive counterpart in
    // int, so a bound that negated it first would overflow.
    add("RatingControl negative starSize", factory<basicinput::RatingControl>(), "starSize",
        std::numeric_limits<int>::min(), -kExtent);
    add("TextEdit lineHeight", factory<textfields::TextEdit>(), "lineHeight", kIntMax, kExtent);
    add("TextEdit maxVisibleLines", factory<textfields::TextEdit>(), "maxVisibleLines", kIntMax, kCount);
    add("TextEdit contentMargins", factory<textfields::TextEdit>(), "contentMargins",
        QVariant::fromValue(QMargins(kIntMax, 2, -kIntMax, 4)),
        QVariant::fromValue(QMargins(kExtent, 2, -kExtent, 4)));
    add("TitleBar titleBarHeight", factory<windowing::TitleBar>(), "titleBarHeight", kIntMax, kExtent);
    add("TitleBar systemReservedTrailingWidth", factory<windowing::TitleBar>(), "systemReservedTrailingWidth",
        kIntMax, kExtent);
    add("ComboBox contentPaddingV", factory<basicinput::ComboBox>(), "contentPaddingV", kIntMax, kExtent);
    add("ComboBox chevronOffset", factory<basicinput::ComboBox>(), "chevronOffset",
        QVariant::fromValue(QPoint(kIntMax, -kIntMax)), QVariant::fromValue(QPoint(kExtent, -kExtent)));
    add("MultiSelectComboBox maximumVisibleItems", factory<basicinput::MultiSelectComboBox>(),
        "maximumVisibleItems", kIntMax, kCount);
    add("PipsPager maxVisiblePips", factory<scrolling::PipsPager>(), "maxVisiblePips", kIntMax, kCount);
    add("PipsPager pipCellSize", factory<scrolling::PipsPager>(), "pipCellSize", kIntMax, kExtent);
    // There is a lower bound as well: a height of 0 comes back as 1.
    add("AnnotatedScrollBar preferredSize", factory<scrolling::AnnotatedScrollBar>(), "preferredSize",
        QVariant::fromValue(QSize(kIntMax, 0)), QVariant::fromValue(QSize(kExtent, 1)));
    add("AutoSuggestBox inputHeight", factory<textfields::AutoSuggestBox>(), "inputHeight", kIntMax, kExtent);
    add("NumberBox spinButtonSize", factory<textfields::NumberBox>(), "spinButtonSize",
        QVariant::fromValue(QSize(kIntMax, 20)), QVariant::fromValue(QSize(kExtent, 20)));
    add("InfoBadge badgeHeight", factory<status_info::InfoBadge>(), "badgeHeight", kIntMax, kExtent);
    add("InfoBar closeButtonSize", factory<status_info::InfoBar>(), "closeButtonSize", kIntMax, kExtent);
    // 1e300 is far outside int, so it has to be bounded as a double before any conversion.
    add("ProgressRing strokeWidth", factory<status_info::ProgressRing>(), "strokeWidth", 1e300,
        double(kExtent));
    add("Divider thickness", factory<layout::Divider>(), "thickness", 1e300, double(kExtent));
    add("FontIcon iconSize", factory<FontIcon>(), "iconSize", kIntMax, kExtent);
    add("Flyout anchorOffset", factory<dialogs_flyouts::Flyout>(), "anchorOffset", -kIntMax, -kExtent);
}

// Each setter bounds a size, a length or a count to what a screen can show, and the control still lays
// out and paints at that bound.
void ScreenExtentTest::hugeValuesStopAtTheScreenBound()
{
    QFETCH(WidgetFactory, factory);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, huge);
    QFETCH(QVariant, expected);

    const std::unique_ptr<QWidget> control(factory());
    // False for a name that is no declared property, so a misspelt row fails here.
    QVERIFY(control->setProperty(property.constData(), huge));
    QCOMPARE(control->property(property.constData()), expected);
    // The hint may have grown with the bound, so 640 x 480 keeps the picture small; at least 1 x 1
    // because a grab of an empty size is null. A hint of 16384 x 32 gives 640 x 32.
    control->resize(control->sizeHint().boundedTo(QSize(640, 480)).expandedTo(QSize(1, 1)));
    QVERIFY(!control->grab().isNull());
}

// Tall lines times many of them: the field stops at the bound and scrolls.
void ScreenExtentTest::textEditStopsGrowingAtTheScreenBound()
{
    textfields::TextEdit edit;
    edit.setLineHeight(kIntMax);
    // The maximum is not set here, yet it must follow the minimum up to 1024. 16384 px times 1024
    // lines is 16777216 px, so the height needs a bound of its own.
    edit.setMinVisibleLines(kIntMax);
    QCOMPARE(edit.lineHeight(), kExtent);
    QCOMPARE(edit.minVisibleLines(), kCount);
    QCOMPARE(edit.maxVisibleLines(), kCount);
    QVERIFY(edit.height() <= kExtent);
    QVERIFY(edit.sizeHint().height() <= kExtent);
}

void ScreenExtentTest::hugeRatingLaysOutAndPaintsItsBoundedStars()
{
    basicinput::RatingControl rating;
    rating.setMaxRating(kIntMax);
    // Comes after setMaxRating(), as the value is held to the bounded maximum of 1024.
    rating.setValue(kIntMax);
    QCOMPARE(rating.value(), double(kCount));
    rating.resize(rating.sizeHint());
    QVERIFY(rating.width() <= kCount * (rating.starSize() + 8));
    QVERIFY(!rating.grab().isNull());
}

ZUZEZUZA_TEST(ScreenExtentTest);

#include "tst_screenextent.moc"
