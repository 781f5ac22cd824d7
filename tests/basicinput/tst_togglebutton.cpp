/*
 * Checks how a button's Qt::CheckState and its plain checked flag stay in step when clicks,
 * setters, a button group or a deleting slot change either one. Most behaviour tests attach signal
 * spies after set-up, drive the button, then turn the recorded emissions into lists through
 * states() and flags(), so that values, order and count are compared in one step. The last test
 * renders the button to an image and looks for the bar of the partial state by colour. The theme
 * is reset before each run, because the expected colours are read from it.
 */
#include "TestRunner.h"

#include "ButtonTestSupport.h"

#include "basicinput/ToggleButton.h"
#include "core/Resources.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QButtonGroup>

using velora::basicinput::ToggleButton;
using namespace zuzezuza::test;

namespace {

// Reads the first argument of each recorded emission as an int, in emission order. A list
// comparison therefore fails on a missing, surplus or reordered signal as well as on a wrong
// value.
QList<int> states(const QSignalSpy &spy)
{
    QList<int> result;
    for (const QList<QVariant> &arguments : spy)
        result << arguments.at(0).value<Qt::CheckState>();
    return result;
}

// The counterpart of states() for toggled, whose single argument is the checked flag.
QList<bool> flags(const QSignalSpy &spy)
{
    QList<bool> result;
    for (const QList<QVariant> &arguments : spy)
        result << arguments.at(0).toBool();
    return result;
}

} // namespace

class ToggleButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void defaults();
    void threeStateCycleOnClicks();
    void twoStateClicks();
    void setCheckStatePartially_data();
    void setCheckStatePartially();
    void checkedFlagFromOutside();
    void exclusiveGroupRefusesUnchecking();
    void slotMayDeleteTheButton();
    void partialBar_data();
    void partialBar();
};

void ToggleButtonTest::initTestCase()
{
    // A failure in initTestCase() makes QtTest skip the test functions, so none of them runs
    // without the resources.
    QVERIFY(velora::initializeResources());
}

void ToggleButtonTest::init()
{
    // QtTest calls init() before each test function and again before each data row, so a row
    // starts from the same theme state as the first one.
    resetThemeState();
}

void ToggleButtonTest::defaults()
{
    ToggleButton button;
    QVERIFY(button.isCheckable());
    QVERIFY(!button.isThreeState());
    QCOMPARE(button.checkState(), Qt::Unchecked);
    // A lookup by name has to reach the same metatype as the compile-time one; for an unregistered
    // name, fromName() returns an invalid type.
    QCOMPARE(QMetaType::fromName("Qt::CheckState"), QMetaType::fromType<Qt::CheckState>());

    QSignalSpy spy(&button, &ToggleButton::threeStateChanged);
    button.setThreeState(true);
    // Setting the value it already has must be silent: two calls, one signal.
    button.setThreeState(true);
    QCOMPARE(spy.count(), 1);
}

// The cycle runs Unchecked, Checked, PartiallyChecked, Unchecked. A partial state counts as
// checked, so the second click changes only the state: three checkStateChanged emissions stand
// against two of toggled.
void ToggleButtonTest::threeStateCycleOnClicks()
{
    ToggleButton button(QStringLiteral("Bold"));
    button.setThreeState(true);
    QSignalSpy toggled(&button, &ToggleButton::toggled);
    QSignalSpy changed(&button, &ToggleButton::checkStateChanged);

    button.click();
    QCOMPARE(button.checkState(), Qt::Checked);
    button.click();
    QCOMPARE(button.checkState(), Qt::PartiallyChecked);
    QVERIFY(button.isChecked());
    button.click();
    QCOMPARE(button.checkState(), Qt::Unchecked);
    QVERIFY(!button.isChecked());

    QCOMPARE(flags(toggled), QList<bool>({ true, false }));
    QCOMPARE(states(changed), QList<int>({ Qt::Checked, Qt::PartiallyChecked, Qt::Unchecked }));
}

// With three-state off, the second click goes straight back to Unchecked, so both signals fire
// twice.
void ToggleButtonTest::twoStateClicks()
{
    ToggleButton button(QStringLiteral("Bold"));
    QSignalSpy toggled(&button, &ToggleButton::toggled);
    QSignalSpy changed(&button, &ToggleButton::checkStateChanged);
    button.click();
    button.click();
    QCOMPARE(flags(toggled), QList<bool>({ true, false }));
    QCOMPARE(states(changed), QList<int>({ Qt::Checked, Qt::Unchecked }));
}

void ToggleButtonTest::setCheckStatePartially_data()
{
    QTest::addColumn<bool>("threeState");
    QTest::newRow("three-state") << true;
    QTest::newRow("two-state") << false;
}

// The setter accepts the partial state in either mode; three-state decides only what clicks can
// reach. Going from Unchecked must report PartiallyChecked once, with no Checked emitted on the
// way.
void ToggleButtonTest::setCheckStatePartially()
{
    QFETCH(bool, threeState);
    ToggleButton button;
    button.setThreeState(threeState);
    QSignalSpy toggled(&button, &ToggleButton::toggled);
    QSignalSpy changed(&button, &ToggleButton::checkStateChanged);

    button.setCheckState(Qt::PartiallyChecked);
    QVERIFY(button.isChecked());
    QCOMPARE(flags(toggled), QList<bool>({ true }));
    QCOMPARE(states(changed), QList<int>({ Qt::PartiallyChecked }));

    button.setCheckState(Qt::PartiallyChecked);
    QCOMPARE(changed.count(), 1);
}

// The flag is already true in the partial state, so setChecked(true) changes nothing and must not
// promote the button to Checked. Clearing the flag does change the state, to Unchecked.
void ToggleButtonTest::checkedFlagFromOutside()
{
    ToggleButton button;
    button.setThreeState(true);
    button.setCheckState(Qt::PartiallyChecked);
    QSignalSpy changed(&button, &ToggleButton::checkStateChanged);

    button.setChecked(true);
    QCOMPARE(button.checkState(), Qt::PartiallyChecked);
    QCOMPARE(changed.count(), 0);
    button.setChecked(false);
    QCOMPARE(button.checkState(), Qt::Unchecked);
    QCOMPARE(states(changed), QList<int>({ Qt::Unchecked }));
}

// An exclusive QButtonGroup does not let its checked button be unchecked directly, so the check
// state has to follow the flag that really holds and not the one requested.
void ToggleButtonTest::exclusiveGroupRefusesUnchecking()
{
    QWidget parent;
    QButtonGroup group;
    auto *first = new ToggleButton(QStringLiteral("A"), &parent);
    auto *second = new ToggleButton(QStringLiteral("B"), &parent);
    group.addButton(first);
    group.addButton(second);
    first->setCheckState(Qt::Checked);
    QCOMPARE(first->checkState(), Qt::Checked);

    QSignalSpy changed(first, &ToggleButton::checkStateChanged);
    first->setCheckState(Qt::Unchecked);
    QVERIFY(first->isChecked());
    QCOMPARE(first->checkState(), Qt::Checked);
    // The refused request still gives one emission, and it carries Checked, the state the button
    // has kept.
    QCOMPARE(states(changed), QList<int>({ Qt::Checked }));

    // Checking the other one unchecks the first through the group.
    second->click();
    QCOMPARE(second->checkState(), Qt::Checked);
    QCOMPARE(first->checkState(), Qt::Unchecked);
}

// The slot deletes the button while setCheckState() is still running, so nothing after the
// emission may touch the object. The QPointer becomes null on deletion, which proves that the slot
// ran.
void ToggleButtonTest::slotMayDeleteTheButton()
{
    QPointer<ToggleButton> button = new ToggleButton(QStringLiteral("Gone"));
    QObject context;
    connect(button, &ToggleButton::toggled, &context, [&button] { delete button.data(); });
    button->setCheckState(Qt::Checked);
    QVERIFY(button.isNull());
}

void ToggleButtonTest::partialBar_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("threeState");
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("bar");

    const int subtle = ToggleButton::Subtle;
    // A default-constructed QColor is invalid; partialBar() takes that as "no bar expected".
    const QColor none;
    QTest::newRow("subtle, partially checked")
        << subtle << true << true << int(Qt::PartiallyChecked) << token("accentDefault");
    QTest::newRow("subtle, checked") << subtle << true << true << int(Qt::Checked) << none;
    QTest::newRow("subtle, two-state partially")
        << subtle << true << false << int(Qt::PartiallyChecked) << none;
    // The accent surface of a checked Standard or Accent button would hide an accent bar.
    QTest::newRow("standard, partially checked")
        << int(ToggleButton::Standard) << true << true << int(Qt::PartiallyChecked) << token("textOnAccent");
    QTest::newRow("accent, partially checked")
        << int(ToggleButton::Accent) << true << true << int(Qt::PartiallyChecked) << token("textOnAccent");
    // The style alone does not settle the colour: the same Standard button expects textOnAccent
    // when enabled but accentDefault when disabled.
    QTest::newRow("standard, disabled") << int(ToggleButton::Standard) << false << true
                                        << int(Qt::PartiallyChecked) << token("accentDefault");
}

void ToggleButtonTest::partialBar()
{
    QFETCH(int, style);
    QFETCH(bool, enabled);
    QFETCH(bool, threeState);
    QFETCH(int, state);
    QFETCH(QColor, bar);

    // Without text, so that nothing else is painted in the bar's colour.
    ToggleButton button;
    button.setVeloraStyle(ToggleButton::ButtonStyle(style));
    button.setEnabled(enabled);
    button.resize(101, 32);
    useTokenColours(button);
    button.setThreeState(threeState);
    button.setCheckState(Qt::CheckState(state));
    const QImage image = renderWidget(button);
    // Both possible bar colours must be absent, so a bar in the wrong colour fails here too.
    if (!bar.isValid()) {
        QVERIFY(boundsOf(image, token("accentDefault")).isNull());
        QVERIFY(boundsOf(image, token("textOnAccent")).isNull());
        return;
    }
    const QRect drawn = boundsOf(image, bar);
    // Half the width (integer division), centred, 2 px high, 6 px above the bottom; the rounded ends
    // are only partly covered.
    QCOMPARE(drawn.top(), 26);
    QCOMPARE(drawn.bottom(), 27);
    // For a width of 101 the bar is 101 / 2 = 50 wide and starts at (101 - 50) / 2 = 25, so its
    // last column is 25 + 50 - 1 = 74. The tolerance of 2 absorbs blended end pixels that do not
    // match the colour.
    QVERIFY2(qAbs(drawn.left() - 25) <= 2 && qAbs(drawn.right() - 74) <= 2,
        qPrintable(QStringLiteral("%1..%2").arg(drawn.left()).arg(drawn.right())));
}

ZUZEZUZA_TEST(ToggleButtonTest);
#include "tst_togglebutton.moc"
