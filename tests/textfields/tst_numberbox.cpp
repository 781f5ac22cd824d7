/*
 * Exercises a NumberBox through its setters, keyboard, spin buttons, focus changes and
 * accessibility, checking the number, the shown text, the signals, the layout and the painted
 * pixels. Most cases use a bare box and send events straight to it, while those that depend on
 * focus build a NumberFixture and must pass its ready() check first. Typed text and the committed
 * number are separate states here: many tests set one, confirm the other has not moved, then
 * trigger a commit and count the signals. The ordering test collects its steps in a function-local
 * static list, because the accessibility hook is a plain function that cannot carry context.
 */
#include "ContrastRatio.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "TextFieldTestSupport.h"

#include "basicinput/RepeatButton.h"
#include "core/Resources.h"
#include "textfields/NumberBox.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QIntValidator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <limits>

using velora::basicinput::RepeatButton;
using velora::textfields::NumberBox;
using Mode = velora::textfields::NumberBox::SpinButtonPlacementMode;
using namespace zuzezuza::test;

namespace {

// Doubles as the "no bound" value of a range and as a bad argument that setters have to turn away.
constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN stands for "no number" in the box, so tests ask std::isnan() instead of comparing with ==,
// which is false for NaN even against itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A shown, active window with the box and a second editor to move focus to.
struct NumberFixture
{
    // The box is created before the second editor, so Tab from the box lands on that editor. Both
    // are children of the window and die with it, which is why nothing here deletes them.
    NumberFixture()
    {
        box = new NumberBox(&window);
        other = new QLineEdit(&window);
        box->setGeometry(0, 0, 200, 32);
        other->setGeometry(0, 80, 200, 32);
        window.resize(220, 120);
        window.show();
        window.activateWindow();
    }

    // Activation has to come first: a widget reports hasFocus() only inside the active window.
    // Returns false on a timeout instead of failing, so callers wrap it in QVERIFY to stop the
    // test there.
    bool ready()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        box->setFocus();
        return QTest::qWaitFor([this] { return box->hasFocus(); });
    }

    // Held by value as the owner of the two widgets below; the raw pointers stay valid exactly as
    // long as the fixture.
    QWidget window;
    NumberBox *box = nullptr;
    QLineEdit *other = nullptr;
};

// Looks the button up by object name among the box's descendants. The result is null if the name
// changes; defaults() checks both lookups, while the other tests dereference them directly.
RepeatButton *upButton(const NumberBox &box)
{
    return box.findChild<RepeatButton *>(QStringLiteral("NumberBoxSpinUpButton"));
}

RepeatButton *downButton(const NumberBox &box)
{
    return box.findChild<RepeatButton *>(QStringLiteral("NumberBoxSpinDownButton"));
}

// Replaces the whole text in one go and commits it with Return. The key goes straight to the box,
// so this also works on one that was never shown or focused.
void commitText(NumberBox &box, const QString &text)
{
    box.setText(text);
    QTest::keyClick(&box, Qt::Key_Return);
}

// One line per observable step of a value change, in the order it happened.
QStringList &trace()
{
    // A function-local static, shared between the accessibility hook and the lambdas of
    // valueChangeOrder(). It outlives a test, so the list has to be cleared before recording.
    static QStringList lines;
    return lines;
}

// Tells the hook which box to listen to. As a QPointer it turns null when the box is destroyed, so
// a late event cannot reach a dangling object.
QPointer<NumberBox> &tracedBox()
{
    static QPointer<NumberBox> box;
    return box;
}

// Receives accessibility updates from the whole application and drops those of other objects. For
// a value change it notes whether the up button is enabled at that very moment, which reveals
// whether the buttons were refreshed before or after the event. State changes count only when the
// invalid flag is among them.
void traceAccessibility(QAccessibleEvent *event)
{
    NumberBox *box = tracedBox();
    if (!box || event->object() != box)
        return;
    if (event->type() == QAccessible::ValueChanged)
        trace() << QStringLiteral("a11y value, up %1").arg(upButton(*box)->isEnabled());
    else if (event->type() == QAccessible::StateChanged
        && static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().invalid)
        trace() << QStringLiteral("a11y invalid");
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row and reads its columns with QFETCH by name and
// exact type.
class NumberBoxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void defaults();
    void stepStart_data();
    void stepStart();
    void commitSnapsAndClamps_data();
    void commitSnapsAndClamps();
    void formatting_data();
    void formatting();
    void expressionsFollowTheSwitch();
    void unparsableTextKeepsTextAndClearsValue();
    void nonFiniteSetValueClears();
    void rangeRules();
    void equalValueRewritesTextQuietly();
    void setterArguments();

    void keysStepAndAreConsumed_data();
    void keysStepAndAreConsumed();
    void stepStartsFromTypedText_data();
    void stepStartsFromTypedText();
    void readOnlyKeysDoNothing();
    void returnIsConsumedAndCommitsOnce();
    void editingFinishedCommits();
    void uneditedTextIsNotCommittedAgain_data();
    void uneditedTextIsNotCommittedAgain();
    void contextMenuCopyKeepsTypedSelection();

    void valueChangeOrder();
    void slotsThatInterrupt_data();
    void slotsThatInterrupt();
    void formattedTextSignals();
    void formattedTextRespectsBlockedSignals();

    void spinButtonGeometry_data();
    void spinButtonGeometry();
    void compactSpinButtonsShareOneBorder();
    void headerMovesInputRow();
    void spinButtonsFollowBounds();
    void spinButtonClickStepsAndFocuses();
    void framePainting();
};

void NumberBoxTest::initTestCase()
{
    // A failure here keeps the test functions from running at all, so missing resources show up as
    // one error instead of many odd ones.
    QVERIFY(velora::initializeResources());
}

// Runs before each test function and again before each data row, so no row starts from the theme
// state an earlier one left.
void NumberBoxTest::init()
{
    resetThemeState();
}

void NumberBoxTest::defaults()
{
    NumberBox box;
    QVERIFY(std::isnan(box.value()));
    QVERIFY(box.text().isEmpty());
    QCOMPARE(box.minimum(), -kInf);
    QCOMPARE(box.maximum(), kInf);
    QCOMPARE(box.smallChange(), 1.0);
    QCOMPARE(box.largeChange(), 10.0);
    QCOMPARE(box.spinButtonPlacementMode(), Mode::Hidden);
    QCOMPARE(box.spinButtonSize(), QSize(24, 14));
    QCOMPARE(box.inlineSpinButtonSize(), QSize(24, 20));
    QCOMPARE(box.displayPrecision(), -1);
    QCOMPARE(box.formatStep(), 0.0);
    QCOMPARE(box.height(), 32);
    // The box draws its own frame, so the one inherited from QLineEdit has to be off.
    QVERIFY(!box.isFrameVisible());
    QCOMPARE(box.sizeHint().height(), 32);
    QVERIFY(box.sizeHint().width() >= 124);
    QCOMPARE(box.minimumSizeHint(), box.sizeHint());

    QVERIFY(upButton(box) && downButton(box));
    // isVisible() would be false for any child of a box that is not shown; isHidden() tells that
    // the button itself is hidden.
    QVERIFY(upButton(box)->isHidden());
    QCOMPARE(upButton(box)->veloraLayout(), velora::basicinput::Button::IconOnly);
    // The buttons must not take focus, or clicking one would pull it away from the editor.
    QCOMPARE(upButton(box)->focusPolicy(), Qt::NoFocus);
    QCOMPARE(upButton(box)->iconGlyph(), Typography::Icons::ChevronUp);
    QCOMPARE(downButton(box)->iconGlyph(), Typography::Icons::ChevronDown);
    QVERIFY(box.isClearButtonEnabled());

    // Stepping an empty box counts from 0, so one small change gives 0 + 1 = 1, and the text is
    // written along with it.
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(box.value(), 1.0);
    QCOMPARE(box.text(), QStringLiteral("1"));
}

// An empty box steps from the number in the range nearest to 0, and the result is clamped. In
// 5..10 that is 5 + 1 = 6, in -10..-5 it is -5 - 1 = -6, and in -3..3 a page up reaches 0 + 10 =
// 10 and is cut to 3.
void NumberBoxTest::stepStart_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    // Keys travel as int and are cast back to Qt::Key in the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("expected");
    QTest::newRow("5..10 up") << 5.0 << 10.0 << int(Qt::Key_Up) << 6.0;
    QTest::newRow("-10..-5 down") << -10.0 << -5.0 << int(Qt::Key_Down) << -6.0;
    QTest::newRow("-3..3 page up") << -3.0 << 3.0 << int(Qt::Key_PageUp) << 3.0;
    QTest::newRow("unbounded page down") << -kInf << kInf << int(Qt::Key_PageDown) << -10.0;
}

void NumberBoxTest::stepStart()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, key);
    QFETCH(double, expected);
    NumberBox box;
    // The value is still NaN at this point, so setting the range has nothing to clamp and the key
    // press finds an empty box.
    box.setRange(minimum, maximum);
    QTest::keyClick(&box, Qt::Key(key));
    QCOMPARE(box.value(), expected);
}

// A committed number is snapped to floor(x / step + 0.5) * step and clamped to the range
// afterwards. The rows pin down the ties, the order of the two operations and the overflow case.
void NumberBoxTest::commitSnapsAndClamps_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // 3.74 / 0.5 + 0.5 = 7.98, whose floor 7 gives 3.5; 3.75 reaches exactly 8 and gives 4.
    QTest::newRow("3.74 rounds down") << 0.0 << 10.0 << 0.5 << "3.74" << 3.5 << "3.5";
    QTest::newRow("3.75 rounds up") << 0.0 << 10.0 << 0.5 << "3.75" << 4.0 << "4";
    // Ties go upwards, not away from zero: -7.5 + 0.5 = -7 gives -3.5. Just below, -7.52 + 0.5 =
    // -7.02 has the floor -8 and gives -4.
    QTest::newRow("-3.75 rounds towards +inf") << -10.0 << 10.0 << 0.5 << "-3.75" << -3.5 << "-3.5";
    QTest::newRow("-3.76") << -10.0 << 10.0 << 0.5 << "-3.76" << -4.0 << "-4";
    QTest::newRow("above maximum") << 0.0 << 10.0 << 0.5 << "12" << 10.0 << "10";
    QTest::newRow("below minimum") << 0.0 << 10.0 << 0.5 << "-1" << 0.0 << "0";
    // The maximum need not lie on the grid. 10 / 3 + 0.5 = 3.83 snaps to 9, while 11 / 3 + 0.5 =
    // 4.17 snaps to 12 and is then clamped to 10, which is no multiple of 3.
    QTest::newRow("step 3: 10 snaps to 9") << 0.0 << 10.0 << 3.0 << "10" << 9.0 << "9";
    QTest::newRow("step 3: 11 snaps to 12, clamps to 10") << 0.0 << 10.0 << 3.0 << "11" << 10.0 << "10";
    // 0 is on the grid but below the range, so the clamp has the last word and the value ends at
    // 0.2.
    QTest::newRow("minimum off the grid wins") << 0.2 << 10.0 << 1.0 << "0" << 0.2 << "0.2";
    // A step of 0 turns snapping off. Surrounding blanks are accepted, and the text is rewritten
    // without them and without the trailing zero.
    QTest::newRow("canonical text") << 0.0 << 10.0 << 0.0 << " 2.50 " << 2.5 << "2.5";
    // floor(x / step + 0.5) * step overflows to +inf here; the finite entry must stay finite.
    QTest::newRow("snapping overflow keeps the entry")
        << -kInf << kInf << 0.5 << "1e308" << 1e308 << "1e+308";
    // 1.7e308 / 0.5 overflows as well, so the entry stays unsnapped and only the clamp acts on it.
    QTest::newRow("snapping overflow, then clamp") << -kInf << 1e307 << 0.5 << "1.7e308" << 1e307 << "1e+307";
}

void NumberBoxTest::commitSnapsAndClamps()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(QString, typed);
    QFETCH(double, value);
    QFETCH(QString, shown);
    NumberBox box;
    // Range and step are set while the box is still empty, so the commit is the only step that
    // snaps or clamps a number.
    box.setRange(minimum, maximum);
    box.setFormatStep(step);
    commitText(box, typed);
    QCOMPARE(box.value(), value);
    QCOMPARE(box.text(), shown);
}

// Precision 0 and up is a fixed number of decimals; -1 means up to 15 significant digits in g
// format, without trailing zeros.
void NumberBoxTest::formatting_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("precision 2") << 2 << 1.0 << "1.00";
    QTest::newRow("precision 0") << 0 << 3.0 << "3";
    QTest::newRow("tiny in g format") << -1 << 1e-7 << "1e-07";
    // Qt's default of 6 significant digits would show this number as 1.23457e+06.
    QTest::newRow("fifteen digits") << -1 << 1234567.5 << "1234567.5";
    // The sum is 0.30000000000000004 as a double; 15 digits round that tail away.
    QTest::newRow("0.1 + 0.2") << -1 << 0.1 + 0.2 << "0.3";
    QTest::newRow("negative precision is -1") << -7 << 0.25 << "0.25";
}

void NumberBoxTest::formatting()
{
    QFETCH(int, precision);
    QFETCH(double, value);
    QFETCH(QString, shown);
    NumberBox box;
    // The value goes in before the precision, so the expected text also proves that changing the
    // precision rewrites what is shown.
    box.setValue(value);
    box.setDisplayPrecision(precision);
    QCOMPARE(box.text(), shown);
    // Any negative precision is stored as -1, so -7 reads back as -1 and not as given.
    QCOMPARE(box.displayPrecision(), std::max(precision, -1));
}

void NumberBoxTest::expressionsFollowTheSwitch()
{
    NumberBox box;
    // With expressions off, the formula counts as unparsable: there is no number, but the user's
    // text is left in place.
    commitText(box, QStringLiteral("2*(3+4)"));
    QVERIFY(std::isnan(box.value()));
    QCOMPARE(box.text(), QStringLiteral("2*(3+4)"));

    QSignalSpy accepts(&box, &NumberBox::acceptsExpressionChanged);
    box.setAcceptsExpression(true);
    // Setting the same state again must stay silent, hence one signal for two calls.
    box.setAcceptsExpression(true);
    QCOMPARE(accepts.count(), 1);
    // Switching does not re-read the text.
    QVERIFY(std::isnan(box.value()));
    // The earlier Return rejected this same text, and that must not mark it as dealt with: a
    // second Return reads it again and gets 2 * 7 = 14.
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.value(), 14.0);
    QCOMPARE(box.text(), QStringLiteral("14"));
}

void NumberBoxTest::unparsableTextKeepsTextAndClearsValue()
{
    NumberBox box;
    box.setValue(4);
    QSignalSpy changed(&box, &NumberBox::valueChanged);
    // Blanks alone are no number. The value goes from 4 to NaN with one signal, and the blanks
    // stay as typed.
    commitText(box, QStringLiteral("  "));
    QCOMPARE(changed.count(), 1);
    QVERIFY(std::isnan(changed.at(0).at(0).toDouble()));
    QCOMPARE(box.text(), QStringLiteral("  "));

    // From NaN to NaN is no change. A plain != would see a difference, since NaN differs from
    // itself, and would signal a second time.
    commitText(box, QStringLiteral("abc"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(box.text(), QStringLiteral("abc"));
}

// Infinity and NaN passed to setValue() both mean "clear". Unlike an unparsable commit, which
// keeps the typed text, this empties the text too.
void NumberBoxTest::nonFiniteSetValueClears()
{
    NumberBox box;
    box.setValue(3);
    box.setValue(kInf);
    QVERIFY(std::isnan(box.value()));
    QVERIFY(box.text().isEmpty());
    box.setValue(3);
    box.setValue(kNaN);
    QVERIFY(std::isnan(box.value()));
    QVERIFY(box.text().isEmpty());
}

void NumberBoxTest::rangeRules()
{
    NumberBox box;
    box.setValue(7);
    QSignalSpy minimum(&box, &NumberBox::minimumChanged);
    QSignalSpy maximum(&box, &NumberBox::maximumChanged);
    QSignalSpy value(&box, &NumberBox::valueChanged);

    // With crossed bounds the minimum wins: the maximum is raised from 5 to 10, and the value 7
    // follows into the only spot left. Each of the three properties signals once.
    box.setRange(10, 5);
    QCOMPARE(box.minimum(), 10.0);
    QCOMPARE(box.maximum(), 10.0);
    QCOMPARE(box.value(), 10.0);
    QCOMPARE(box.text(), QStringLiteral("10"));
    QCOMPARE(minimum.count(), 1);
    QCOMPARE(maximum.count(), 1);
    QCOMPARE(value.count(), 1);

    // One NaN bound is enough to reject the call; the valid 20 is not applied either.
    box.setRange(kNaN, 20);
    QCOMPARE(box.maximum(), 10.0);
    // A difference of 1e-13 counts as the same bound and is not announced.
    box.setMinimum(10 + 1e-13);
    QCOMPARE(minimum.count(), 1);

    box.setRange(3, 20);
    // A maximum below the minimum stops at the minimum: asking for 1 with a minimum of 3 gives 3.
    box.setMaximum(1);
    QCOMPARE(box.minimum(), 3.0);
    QCOMPARE(box.maximum(), 3.0);
    // A minimum above the maximum pushes it up, here from 3 to 30, and carries the value along.
    box.setMinimum(30);
    QCOMPARE(box.maximum(), 30.0);
    QCOMPARE(box.value(), 30.0);
}

void NumberBoxTest::equalValueRewritesTextQuietly()
{
    NumberBox box;
    box.setValue(2.5);
    QSignalSpy changed(&box, &NumberBox::valueChanged);
    // setText() does not commit, so the value is still 2.5 while the text reads "2.50". The
    // setValue() that follows changes no number and sends no signal, yet it restores the box's own
    // spelling.
    box.setText(QStringLiteral("2.50"));
    box.setValue(2.5);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(box.text(), QStringLiteral("2.5"));
    // Within the same tolerance as the bounds, 2.5 + 1e-13 is the value already held.
    box.setValue(2.5 + 1e-13);
    QCOMPARE(changed.count(), 0);
}

void NumberBoxTest::setterArguments()
{
    NumberBox box;
    QSignalSpy small(&box, &NumberBox::smallChangeChanged);
    QSignalSpy large(&box, &NumberBox::largeChangeChanged);
    QSignalSpy step(&box, &NumberBox::formatStepChanged);
    // Step sizes must be finite and above zero; anything else is ignored and the former size
    // stays.
    for (double bad : { 0.0, -1.0, kInf, kNaN }) {
        box.setSmallChange(bad);
        box.setLargeChange(bad);
    }
    QCOMPARE(small.count(), 0);
    QCOMPARE(large.count(), 0);
    // Too close to the default 1 to count as a change.
    box.setSmallChange(1 + 1e-13);
    QCOMPARE(small.count(), 0);
    box.setSmallChange(0.25);
    box.setLargeChange(5);
    QCOMPARE(small.count(), 1);
    QCOMPARE(large.count(), 1);

    // The step is 0 already, so neither bad argument produces a change to report.
    box.setFormatStep(-2);
    box.setFormatStep(kInf);
    QCOMPARE(step.count(), 0);
    box.setFormatStep(0.5);
    // Bad input switches snapping off here instead of being ignored: the step falls from 0.5 to 0,
    // and that is the second signal.
    box.setFormatStep(kNaN);
    QCOMPARE(box.formatStep(), 0.0);
    QCOMPARE(step.count(), 2);

    QSignalSpy icon(&box, &NumberBox::spinButtonIconSizeChanged);
    QSignalSpy size(&box, &NumberBox::spinButtonSizeChanged);
    box.setSpinButtonIconSize(0);
    // Both sides have to be positive; a single zero rejects the whole size.
    box.setSpinButtonSize(QSize(24, 0));
    box.setInlineSpinButtonSize(QSize(0, 20));
    QCOMPARE(icon.count(), 0);
    QCOMPARE(size.count(), 0);
    QCOMPARE(box.inlineSpinButtonSize(), QSize(24, 20));

    // Distances are treated differently from sizes: a negative one is stored as 0 rather than
    // refused.
    box.setSpinButtonRightMargin(-3);
    box.setSpinButtonSpacing(-3);
    box.setSpinButtonTextGap(-3);
    box.setCompactSpinButtonReservedWidth(-3);
    QCOMPARE(box.spinButtonRightMargin(), 0);
    QCOMPARE(box.spinButtonSpacing(), 0);
    QCOMPARE(box.spinButtonTextGap(), 0);
    QCOMPARE(box.compactSpinButtonReservedWidth(), 0);

    // The reserved width is reported but takes part in no margin.
    box.setSpinButtonPlacementMode(Mode::Compact);
    // Read in Compact mode, the mode this width is named after, so an influence on the margins
    // would show.
    const QMargins margins = box.contentMargins();
    box.setCompactSpinButtonReservedWidth(40);
    QCOMPARE(box.contentMargins(), margins);
}

// The test starts at 10 with steps 0.5 and 3, so the results are 10 ± 0.5 and 10 ± 3. Shift and
// Control leave the step size unchanged.
void NumberBoxTest::keysStepAndAreConsumed_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("expected");
    QTest::newRow("up") << int(Qt::Key_Up) << int(Qt::NoModifier) << 10.5;
    QTest::newRow("shift+down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 9.5;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << int(Qt::NoModifier) << 13.0;
    QTest::newRow("ctrl+page down") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 7.0;
}

void NumberBoxTest::keysStepAndAreConsumed()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(double, expected);
    NumberBox box;
    box.setSmallChange(0.5);
    box.setLargeChange(3);
    box.setValue(10);
    // Built by hand because QTest::keyClick() does not hand back the event, and its accepted flag
    // is what matters: an ignored key would travel on to the parent widget.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(&box, &press);
    QVERIFY(press.isAccepted());
    QCOMPARE(box.value(), expected);
    QCOMPARE(box.text(), QString::number(expected));
}

void NumberBoxTest::stepStartsFromTypedText_data()
{
    // The box holds 30 in the range 0..100 with steps 1 and 10; the user selects all and types.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("step"); // "up", "page down", "spin up" or "increase" (the reader's action)
    QTest::addColumn<double>("expected");
    // 0 left to right, 1 a right-to-left application, 2 a right-to-left window.
    QTest::addColumn<int>("direction");
    QTest::newRow("42, up") << "42" << "up" << 43.0 << 0;
    QTest::newRow("42, up, right-to-left application") << "42" << "up" << 43.0 << 1;
    QTest::newRow("42, page down, right-to-left window") << "42" << "page down" << 32.0 << 2;
    QTest::newRow("42, page down") << "42" << "page down" << 32.0 << 0;
    QTest::newRow("42, spin up") << "42" << "spin up" << 43.0 << 0;
    QTest::newRow("42, spin up, right-to-left window") << "42" << "spin up" << 43.0 << 2;
    QTest::newRow("42, increase") << "42" << "increase" << 43.0 << 0;
    // The typed number is clamped before the step, not only after it. 150 becomes 100, so page
    // down gives 90; stepping first would give 140 and end at 100.
    QTest::newRow("above the range, up") << "150" << "up" << 100.0 << 0;
    QTest::newRow("above the range, page down") << "150" << "page down" << 90.0 << 0;
    // Typed text is also snapped before the step: with a format step of 0.5, 3.74 becomes 3.5, and
    // 3.5 + 1 = 4.5.
    QTest::newRow("snapped first") << "3.74" << "up" << 4.5 << 0;
    QTest::newRow("expression") << "2*(3+4)" << "up" << 15.0 << 0;
    QTest::newRow("the same number") << "30" << "up" << 31.0 << 0;
    // What does not parse is stepped over from the committed value, as before.
    QTest::newRow("unparsable") << "4x" << "up" << 31.0 << 0;
    QTest::newRow("emptied") << "" << "up" << 31.0 << 0;
}

// Typing 42 over 30 and pressing Up gives 43: the step starts from the number the user sees, not from
// the last committed one, and the value moves once, straight to the result.
void NumberBoxTest::stepStartsFromTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, step);
    QFETCH(double, expected);
    QFETCH(int, direction);
    if (direction == 1)
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // QVERIFY and QCOMPARE leave the function on failure, and the layout direction belongs to the
    // whole application. The guard resets it on every way out, so later rows are not mirrored.
    const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
    NumberFixture f;
    if (direction == 2)
        f.window.setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(f.box->isRightToLeft(), direction != 0);
    // The "spin up" rows click the button with the mouse, so it has to be on screen.
    f.box->setSpinButtonPlacementMode(Mode::Compact);
    f.box->setRange(0, 100);
    f.box->setAcceptsExpression(true);
    // The QByteArray on the right makes this compare characters; two plain char pointers would
    // compare addresses.
    if (QTest::currentDataTag() == QByteArrayLiteral("snapped first"))
        f.box->setFormatStep(0.5);
    f.box->setValue(30);
    QVERIFY(f.ready());
    f.box->selectAll();
    // Typing an empty string sends no key and would leave the selected 30 in place, so this row
    // deletes it with Backspace.
    if (typed.isEmpty())
        QTest::keyClick(f.box, Qt::Key_Backspace);
    else
        QTest::keyClicks(f.box, typed);
    // Typing alone commits nothing: the text has moved on while the value is still 30. The step
    // below depends on that gap.
    QCOMPARE(f.box->text(), typed);
    QCOMPARE(f.box->value(), 30.0);

    // Attached after the typing, so it counts what the step does and nothing else.
    QSignalSpy changed(f.box, &NumberBox::valueChanged);
    if (step == QLatin1String("up")) {
        QTest::keyClick(f.box, Qt::Key_Up);
    } else if (step == QLatin1String("page down")) {
        QTest::keyClick(f.box, Qt::Key_PageDown);
    } else if (step == QLatin1String("spin up")) {
        QTest::mouseClick(upButton(*f.box), Qt::LeftButton);
    } else {
        // Takes the route of assistive technology, which must start from the typed number just as
        // the keys do.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.box);
        QVERIFY(iface && iface->actionInterface());
        iface->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    }
    QCOMPARE(f.box->value(), expected);
    QCOMPARE(f.box->text(), QString::number(expected));
    // A single signal shows that no intermediate 42 was announced on the way from 30 to 43.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toDouble(), expected);

    // Once stepped, the text is the box's own again: leaving commits nothing more.
    f.other->setFocus();
    QTRY_VERIFY(!f.box->hasFocus());
    QCOMPARE(changed.count(), 1);
}

void NumberBoxTest::readOnlyKeysDoNothing()
{
    NumberBox box;
    box.setValue(5);
    box.setReadOnly(true);
    box.setCursorPosition(1);
    // Attached after the cursor is placed, so a count of 0 means the keys did not move it.
    QSignalSpy cursor(&box, &QLineEdit::cursorPositionChanged);
    for (Qt::Key key : { Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown }) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&box, &press);
        // Consumed although nothing happens, so a surrounding view does not scroll on these keys.
        QVERIFY(press.isAccepted());
    }
    QCOMPARE(box.value(), 5.0);
    QCOMPARE(cursor.count(), 0);
    // The public stepping call obeys the same lock, first for a read-only box and then for a
    // disabled one.
    box.stepBy(1);
    QCOMPARE(box.value(), 5.0);
    box.setReadOnly(false);
    box.setEnabled(false);
    box.stepBy(1);
    QCOMPARE(box.value(), 5.0);
}

void NumberBoxTest::returnIsConsumedAndCommitsOnce()
{
    QDialog dialog;
    auto *box = new NumberBox(&dialog);
    auto *button = new QPushButton(QStringLiteral("OK"), &dialog);
    // An unhandled Return in a dialog presses its default button, so this button exposes a key
    // that slips through the box.
    button->setDefault(true);
    box->setGeometry(0, 0, 200, 32);
    button->move(0, 50);
    box->setAcceptsExpression(true);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());

    QSignalSpy clicked(button, &QPushButton::clicked);
    QSignalSpy returnPressed(box, &QLineEdit::returnPressed);
    QSignalSpy changed(box, &NumberBox::valueChanged);
    QTest::keyClicks(box, QStringLiteral("2*(3+4)"));
    QCOMPARE(changed.count(), 0);
    // Enter and Return are separate key codes and both commit. The second press finds text the box
    // has written itself, so it adds no signal.
    QTest::keyClick(box, Qt::Key_Enter);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toDouble(), 14.0);
    // Since the box keeps the key for itself, QLineEdit's own returnPressed stays silent too.
    QCOMPARE(returnPressed.count(), 0);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(dialog.isVisible());

    // Losing focus is another commit trigger; with 14 already committed it must not report again.
    button->setFocus();
    QTRY_VERIFY(!box->hasFocus());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(box->text(), QStringLiteral("14"));
}

void NumberBoxTest::editingFinishedCommits()
{
    NumberFixture f;
    QVERIFY(f.ready());
    QTest::keyClicks(f.box, QStringLiteral("8"));
    QSignalSpy changed(f.box, &NumberBox::valueChanged);
    // Emitted by hand to show that the signal alone commits the 8, without a key or a focus
    // change.
    Q_EMIT f.box->editingFinished();
    QCOMPARE(changed.count(), 1);
    // The 1 is appended to the 8 only if the cursor still stands at the end after the first
    // commit; the text is then 81.
    QTest::keyClicks(f.box, QStringLiteral("1"));
    f.other->setFocus();
    QTRY_COMPARE(f.box->value(), 81.0);
    QCOMPARE(changed.count(), 2);
}

void NumberBoxTest::uneditedTextIsNotCommittedAgain_data()
{
    // "set:X" is the application's value, "type:X" the user replacing the text and leaving by Tab.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // As a double this is 0.30000000000000004. The shown "0.3" reads back as a different number,
    // which makes an unwanted commit detectable.
    const double sum = 0.1 + 0.2;
    // Three starts for each of three ways to pass through the box, so nine rows, with the way
    // included in the row name.
    for (const char *pass : { "focus leaving", "return", "editingFinished" }) {
        QTest::addRow("sum set, %s", pass) << "set:sum" << pass << sum << "0.3";
        // Seventeen significant digits go in and fifteen are shown, so the text ends in 4568 where
        // the value goes on with 456789.
        QTest::addRow("long decimal typed, %s", pass)
            << "type:12345678.123456789" << pass << 12345678.123456789 << "12345678.1234568";
        QTest::addRow("18-digit integer set, %s", pass)
            << "set:123456789012345678" << pass << 123456789012345678.0 << "1.23456789012346e+17";
    }
}

// The text the box writes holds 15 significant digits. Reading it back when the focus passes, or on
// Return or editingFinished without an edit, would round a value the user never touched.
void NumberBoxTest::uneditedTextIsNotCommittedAgain()
{
    QFETCH(QString, start);
    QFETCH(QString, pass);
    QFETCH(double, value);
    QFETCH(QString, shown);
    NumberFixture f;
    QVERIFY(f.ready());
    // Everything after the first colon.
    const QString argument = start.section(QLatin1Char(':'), 1);
    if (start.startsWith(QLatin1String("set:"))) {
        // The sum is computed here because a literal 0.3 would lack the rounding tail the row is
        // about.
        f.box->setValue(argument == QLatin1String("sum") ? 0.1 + 0.2 : argument.toDouble());
    } else {
        QTest::keyClicks(f.box, argument);
        // Tab moves to the fixture's second editor and commits on the way. From then on the text
        // is the box's own and counts as unedited.
        QTest::keyClick(f.box, Qt::Key_Tab);
        QTRY_VERIFY(!f.box->hasFocus());
    }
    QCOMPARE(f.box->text(), shown);

    QSignalSpy changed(f.box, &NumberBox::valueChanged);
    // Two rounds, because the first could leave the value alone and still lose track of the text
    // being unedited.
    for (int round = 0; round < 2; ++round) {
        f.box->setFocus();
        QTRY_VERIFY(f.box->hasFocus());
        if (pass == QLatin1String("return"))
            QTest::keyClick(f.box, Qt::Key_Return);
        else if (pass == QLatin1String("editingFinished"))
            Q_EMIT f.box->editingFinished();
        f.other->setFocus();
        QTRY_VERIFY(!f.box->hasFocus());
    }
    // Bit for bit: QCOMPARE's fuzzy comparison of doubles would take the rounded value for the one set.
    QVERIFY2(f.box->value() == value, qPrintable(QString::number(f.box->value(), 'g', 17)));
    QCOMPARE(f.box->text(), shown);
    QCOMPARE(changed.count(), 0);

    // An edit is committed as ever, also one that types the shown text again.
    f.box->setFocus();
    QTRY_VERIFY(f.box->hasFocus());
    f.box->selectAll();
    QTest::keyClicks(f.box, shown);
    f.other->setFocus();
    QTRY_VERIFY(!f.box->hasFocus());
    // The retyped text now counts as an edit, so the lost digits are expected: in the sum rows the
    // value becomes the double nearest 0.3.
    QVERIFY2(f.box->value() == shown.toDouble(), qPrintable(QString::number(f.box->value(), 'g', 17)));
}

void NumberBoxTest::contextMenuCopyKeepsTypedSelection()
{
    NumberFixture f;
    QVERIFY(f.ready());
    // Text left from elsewhere could otherwise make the later clipboard check pass by chance.
    QApplication::clipboard()->clear();
    QTest::keyClicks(f.box, QStringLiteral("2.50"));
    f.box->selectAll();
    QSignalSpy changed(f.box, &NumberBox::valueChanged);

    // The lines below run with the menu still open, so it must be shown without blocking inside
    // this call.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), f.box->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(f.box, &event);
    QMenu *menu = nullptr;
    // A popup menu is a window of its own, so it is searched for among the top-level widgets.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("VeloraLineEdit.ContextMenu") && widget->isVisible())
            menu = qobject_cast<QMenu *>(widget);
    }
    QVERIFY(menu);
    // The menu took focus from the box without a commit.
    QCOMPARE(changed.count(), 0);
    // A commit would have rewritten this as "2.5" and dropped the selection that Copy needs.
    QCOMPARE(f.box->text(), QStringLiteral("2.50"));
    QCOMPARE(f.box->selectedText(), QStringLiteral("2.50"));

    QAction *copy = nullptr;
    for (QAction *action : menu->actions()) {
        // A substring match tolerates a mnemonic or a shortcut in the action's text.
        if (action->text().contains(QStringLiteral("Copy")))
            copy = action;
    }
    QVERIFY(copy);
    copy->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2.50"));
    // Watches the menu destroy itself after closing; the raw pointer must not be used from here
    // on.
    QPointer<QMenu> guard(menu);
    menu->close();
    QTRY_VERIFY(!guard);

    // The next real commit still happens.
    QTest::keyClick(f.box, Qt::Key_Return);
    QCOMPARE(f.box->value(), 2.5);
    QCOMPARE(changed.count(), 1);
}

void NumberBoxTest::valueChangeOrder()
{
    NumberBox box;
    box.setSpinButtonPlacementMode(Mode::Inline);
    // Done before the handler and the slots are attached, so none of it ends up in the trace.
    box.setRange(0, 10);
    tracedBox() = &box;
    trace().clear();
    const auto previous = QAccessible::installUpdateHandler(&traceAccessibility);
    connect(&box, &QLineEdit::textChanged, &box, [&box](const QString &text) {
        trace() << QStringLiteral("text %1, up %2").arg(text).arg(upButton(box)->isEnabled());
    });
    connect(&box, &NumberBox::valueChanged, &box, [](double value) {
        trace() << QStringLiteral("valueChanged %1").arg(value);
    });

    box.setValue(10);
    box.setValue(4);
    commitText(box, QStringLiteral("x"));
    // Handler and box pointer are put back before the comparison, because a failing QCOMPARE
    // returns at once and would leave the hook installed.
    QAccessible::installUpdateHandler(previous);
    tracedBox() = nullptr;

    // The text changes first, while the up button still has its old state; then the buttons are
    // refreshed, accessibility is told, and valueChanged comes last. At 10, the maximum, up goes
    // from 1 to 0. The invalid flag flips only between NaN and a number, so the step from 10 to 4
    // has no such line.
    const QStringList expected {
        "text 10, up 1",
        "a11y value, up 0",
        "a11y invalid",
        "valueChanged 10",
        "text 4, up 0",
        "a11y value, up 1",
        "valueChanged 4",
        "text x, up 1",
        "a11y value, up 1",
        "a11y invalid",
        "valueChanged nan",
    };
    QCOMPARE(trace(), expected);
}

// The column picks a branch in the test; each branch has a slot interfere while the setter that
// triggered it is still running.
void NumberBoxTest::slotsThatInterrupt_data()
{
    QTest::addColumn<QString>("slot");
    QTest::newRow("textChanged deletes the box") << "delete on text";
    QTest::newRow("valueChanged deletes the box") << "delete on value";
    QTest::newRow("textChanged sets another value") << "value on text";
    QTest::newRow("textChanged changes the range") << "range on text";
    QTest::newRow("minimumChanged deletes the box") << "delete on minimum";
    QTest::newRow("minimumChanged changes the range") << "range on minimum";
}

void NumberBoxTest::slotsThatInterrupt()
{
    QFETCH(QString, slot);
    // On the heap because some slots delete it. The QPointer turns null when that happens and
    // serves as the check for it.
    auto *box = new NumberBox;
    QPointer<NumberBox> guard(box);
    // Set before any slot is connected, so the lists start empty.
    box->setValue(1);
    QList<double> values;
    QList<double> maxima;
    connect(box, &NumberBox::valueChanged, box, [&values](double v) { values << v; });
    connect(box, &NumberBox::maximumChanged, box, [&maxima](double v) { maxima << v; });
    // True on the first call and false afterwards, so a slot that changes the box does not set
    // itself off again. The lambdas hold copies of it, and the shared pointer gives them one
    // common flag that outlives the box.
    const auto once = std::make_shared<bool>(false);
    const auto fire = [once] { return !std::exchange(*once, true); };

    if (slot == QLatin1String("delete on text")) {
        connect(box, &QLineEdit::textChanged, box, [box, fire] {
            if (fire())
                delete box;
        });
        // The setter must notice that the box is gone once textChanged returns: it touches no
        // member after that and sends no valueChanged.
        box->setValue(5);
        QVERIFY(!guard);
        QVERIFY(values.isEmpty());
    } else if (slot == QLatin1String("delete on value")) {
        connect(box, &NumberBox::valueChanged, box, [box, fire] {
            if (fire())
                delete box;
        });
        // The new range lifts the value from 1 to 2, and valueChanged deletes the box. No maximum
        // is recorded, so the value is announced ahead of maximumChanged.
        box->setRange(2, 3);
        QVERIFY(!guard);
        QVERIFY(maxima.isEmpty());
    } else if (slot == QLatin1String("value on text")) {
        connect(box, &QLineEdit::textChanged, box, [box, fire] {
            if (fire())
                box->setValue(8);
        });
        // The inner setValue(8) completes and reports first. The outer call then finds its 5
        // outdated and keeps quiet, so listeners hear of 8 alone.
        box->setValue(5);
        QCOMPARE(box->value(), 8.0);
        QCOMPARE(values, QList<double>({ 8.0 }));
        QCOMPARE(box->text(), QStringLiteral("8"));
    } else if (slot == QLatin1String("range on text")) {
        connect(box, &QLineEdit::textChanged, box, [box, fire] {
            if (fire())
                box->setRange(0, 2);
        });
        // The old value 1 lies within 0..2, so ending at 2 shows that the 5 was already in place
        // when the slot narrowed the range. Only the final number is announced.
        box->setValue(5);
        QCOMPARE(box->value(), 2.0);
        QCOMPARE(values, QList<double>({ 2.0 }));
    } else if (slot == QLatin1String("delete on minimum")) {
        connect(box, &NumberBox::minimumChanged, box, [box, fire] {
            if (fire())
                delete box;
        });
        // The box dies between the two bound signals, so maximumChanged must not follow.
        box->setRange(0, 100);
        QVERIFY(!guard);
        QVERIFY(maxima.isEmpty());
    } else if (slot == QLatin1String("range on minimum")) {
        connect(box, &NumberBox::minimumChanged, box, [box, fire] {
            if (fire())
                box->setRange(-1, 50);
        });
        box->setRange(0, 100);
        QCOMPARE(box->maximum(), 50.0);
        // The outer call's maximum is stale and not announced.
        QCOMPARE(maxima, QList<double>({ 50.0 }));
    }
    // Null in the branches where a slot deleted the box, and deleting null does nothing.
    delete guard.data();
}

void NumberBoxTest::formattedTextSignals()
{
    NumberBox box;
    box.setText(QStringLiteral("12"));
    // Leaves "12" selected with the cursor at 2. This happens before the spies exist, so their
    // counts belong to setValue() alone.
    box.selectAll();
    box.setCursorPosition(2);
    box.setSelection(0, 2);
    QSignalSpy edited(&box, &QLineEdit::textEdited);
    QSignalSpy changed(&box, &QLineEdit::textChanged);
    QSignalSpy selection(&box, &QLineEdit::selectionChanged);
    QSignalSpy cursor(&box, &QLineEdit::cursorPositionChanged);
    QSignalSpy rejected(&box, &QLineEdit::inputRejected);
    // "3.5" is no integer, so this validator refuses it. The box writes its text regardless, and
    // the refusal shows up as a single inputRejected.
    box.setValidator(new QIntValidator(0, 99, &box));
    box.setValue(3.5);
    QCOMPARE(edited.count(), 0);
    // One change rather than two: the text is replaced in one go, with no empty state in between.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("3.5"));
    QCOMPARE(selection.count(), 1);
    QCOMPARE(cursor.count(), 1);
    // The second argument is the new position, the end of "3.5".
    QCOMPARE(cursor.at(0).at(1).toInt(), 3);
    QCOMPARE(rejected.count(), 1);
}

void NumberBoxTest::formattedTextRespectsBlockedSignals()
{
    NumberBox box;
    QSignalSpy changed(&box, &QLineEdit::textChanged);
    QSignalSpy value(&box, &NumberBox::valueChanged);
    box.blockSignals(true);
    // Blocking silences the signals but not the work: the text is still updated.
    box.setValue(6);
    box.blockSignals(false);
    QCOMPARE(box.text(), QStringLiteral("6"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(value.count(), 0);
    QVERIFY(!box.signalsBlocked());
}

void NumberBoxTest::spinButtonGeometry_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRect>("up");
    QTest::addColumn<QRect>("down");
    QTest::addColumn<int>("rightMargin");
    // Inline buttons sit 4 pixels from the right edge of a 200-pixel box and 2 apart: 200 - 4 - 24
    // = 172 and 172 - 2 - 24 = 146, centred at (32 - 20) / 2 = 6. The text margin reaches 10
    // pixels past the leftmost button: 200 - 146 + 10 = 64, and for compact 200 - 172 + 10 = 38.
    QTest::newRow("inline") << int(Mode::Inline) << QRect(172, 6, 24, 20) << QRect(146, 6, 24, 20) << 64;
    // The upper button covers rows 2 to 15 and the lower one starts at 15, so the two overlap in a
    // single row.
    QTest::newRow("compact") << int(Mode::Compact) << QRect(172, 2, 24, 14) << QRect(172, 15, 24, 14) << 38;
    QTest::newRow("hidden") << int(Mode::Hidden) << QRect() << QRect() << 8;
}

void NumberBoxTest::spinButtonGeometry()
{
    QFETCH(int, mode);
    QFETCH(QRect, up);
    QFETCH(QRect, down);
    QFETCH(int, rightMargin);
    QWidget window;
    auto *box = new NumberBox(&window);
    box->setGeometry(0, 0, 200, 32);
    // Passing through Compact first makes "hidden" a real switch away from visible buttons instead
    // of the untouched default.
    box->setSpinButtonPlacementMode(Mode::Compact);
    box->setSpinButtonPlacementMode(Mode(mode));
    window.show();
    QCOMPARE(box->contentMargins().right(), rightMargin);
    // The clear button is available only while the spin buttons are hidden.
    QCOMPARE(box->isClearButtonEnabled(), Mode(mode) == Mode::Hidden);
    // A null rectangle marks the row without visible buttons, whose geometry is of no interest.
    if (up.isNull()) {
        QVERIFY(!upButton(*box)->isVisible());
        QVERIFY(!downButton(*box)->isVisible());
        return;
    }
    QVERIFY(upButton(*box)->isVisible());
    QCOMPARE(upButton(*box)->geometry(), up);
    QCOMPARE(downButton(*box)->geometry(), down);
}

// In a theme that draws every outline in full ink, the stacked compact buttons showed two border rows
// side by side where they meet, and their outlines ran into the field's. Down a column of the pair,
// no two rows of outline ink touch.
void NumberBoxTest::compactSpinButtonsShareOneBorder()
{
    const ThemeScope scope(int(velora::VeloraElement::Theme::HighContrast));
    QWidget window;
    auto *box = new NumberBox(&window);
    box->setGeometry(0, 0, 200, 32);
    box->setSpinButtonPlacementMode(Mode::Compact);
    // With no bounds set, a number leaves both buttons enabled, so neither outline is drawn in a
    // disabled colour.
    box->setValue(5);
    window.show();
    const QColor page = box->themeColors().bgLayer;
    QImage image(box->size(), QImage::Format_ARGB32);
    // Filled with the page colour first, so whatever the box leaves unpainted does not count as
    // ink.
    image.fill(page);
    box->render(&image);
    // Inside the pair's left edge, clear of the chevrons in the middle.
    const int x = upButton(*box)->geometry().left() + 5;
    QList<int> inked;
    for (int y = 0; y < image.height(); ++y) {
        // A contrast of 3 to 1 against the page separates outline rows from the fills.
        if (contrastRatio(image.pixelColor(x, y), page, page) >= 3.0)
            inked.append(y);
    }
    // Expects the top edge, the shared border and the bottom edge at least. Without this check a
    // column with no ink would pass the loop below.
    QVERIFY(inked.size() >= 3);
    // Rows are collected from top to bottom, so a difference of 1 means two inked rows touch.
    for (qsizetype i = 1; i < inked.size(); ++i)
        QVERIFY2(inked.at(i) - inked.at(i - 1) > 1,
            qPrintable(QStringLiteral("rows %1 and %2").arg(inked.at(i - 1)).arg(inked.at(i))));
}

void NumberBoxTest::headerMovesInputRow()
{
    NumberBox box;
    box.resize(200, 32);
    box.setSpinButtonPlacementMode(Mode::Compact);
    QSignalSpy header(&box, &NumberBox::headerChanged);
    box.setHeader(QStringLiteral("Quantity"));
    // The repeated header is no change and sends no second signal.
    box.setHeader(QStringLiteral("Quantity"));
    QCOMPARE(header.count(), 1);
    // The header adds 28 pixels above the 32-pixel input row, and the box resizes itself. The same
    // 28 moves the text margin and the up button, from y 2 to 30, while the clear button shifts by
    // half of it, 14.
    QCOMPARE(box.height(), 60);
    QCOMPARE(box.sizeHint().height(), 60);
    QCOMPARE(box.clearButtonOffset(), QPoint(4, 14));
    QCOMPARE(box.textMargins().top(), 28);
    QCOMPARE(upButton(box)->geometry(), QRect(172, 30, 24, 14));
    // An empty header gives the space back.
    box.setHeader(QString());
    QCOMPARE(box.height(), 32);
    QCOMPARE(box.clearButtonOffset(), QPoint(4, 0));
}

void NumberBoxTest::spinButtonsFollowBounds()
{
    QWidget window;
    auto *box = new NumberBox(&window);
    box->setSpinButtonPlacementMode(Mode::Inline);
    box->setRange(0, 10);
    window.show();
    QVERIFY(upButton(*box)->isEnabled() && downButton(*box)->isEnabled());
    // Within tolerance of the maximum counts as being there, so the up button goes off although
    // the number is slightly below 10.
    box->setValue(10 - 1e-13);
    QVERIFY(!upButton(*box)->isEnabled());
    QVERIFY(downButton(*box)->isEnabled());
    box->setValue(0);
    QVERIFY(upButton(*box)->isEnabled());
    QVERIFY(!downButton(*box)->isEnabled());
    // The value is still 0, but it is no longer the lowest one, so down comes back without a value
    // change.
    box->setMinimum(-5);
    QVERIFY(downButton(*box)->isEnabled());
    // Read-only disables the buttons but keeps them on screen, so the layout does not jump.
    box->setReadOnly(true);
    QVERIFY(!upButton(*box)->isEnabled() && !downButton(*box)->isEnabled());
    QVERIFY(upButton(*box)->isVisible());
    // Lifted before the box is disabled, so each of the two conditions is tested by itself.
    box->setReadOnly(false);
    box->setEnabled(false);
    QVERIFY(!upButton(*box)->isEnabled() && !downButton(*box)->isEnabled());
    box->setEnabled(true);
    // An empty box is at neither bound, so both directions are open.
    box->setValue(kNaN);
    QVERIFY(upButton(*box)->isEnabled() && downButton(*box)->isEnabled());
}

void NumberBoxTest::spinButtonClickStepsAndFocuses()
{
    NumberFixture f;
    f.box->setSpinButtonPlacementMode(Mode::Compact);
    f.box->setSmallChange(2);
    QVERIFY(f.ready());
    // Focus is moved away first, so the click has to bring it back. The buttons accept none
    // themselves, as defaults() checks.
    f.other->setFocus();
    QTRY_VERIFY(f.other->hasFocus());
    QTest::mouseClick(upButton(*f.box), Qt::LeftButton);
    QTRY_VERIFY(f.box->hasFocus());
    // The click steps from empty: 0 + 2 = 2. The two clicks on the other button then give 2 - 4 =
    // -2.
    QCOMPARE(f.box->value(), 2.0);
    QTest::mouseClick(downButton(*f.box), Qt::LeftButton);
    QTest::mouseClick(downButton(*f.box), Qt::LeftButton);
    QCOMPARE(f.box->value(), -2.0);

    // Focused: the accent bottom line, two pixels, under the input row.
    useTokenColours(*f.box);
    const QImage image = renderWidget(*f.box);
    QCOMPARE(image.pixelColor(100, 31), token("accentDefault"));
    QCOMPARE(image.pixelColor(100, 30), token("accentDefault"));
}

void NumberBoxTest::framePainting()
{
    NumberBox box;
    box.resize(200, 32);
    useTokenColours(box);
    // The box grows from 32 to 60 pixels, so row 59 is the bottom edge in every check below and
    // row 40 lies in the fill.
    box.setHeader(QStringLiteral("Header"));
    QImage image = renderWidget(box);
    // The header band stays unpainted apart from its text; the frame starts at y 28.
    QCOMPARE(image.pixelColor(199, 10), QColor(Qt::white));
    QCOMPARE(image.pixelColor(100, 40), token("controlDefault"));
    QCOMPARE(image.pixelColor(100, 59), token("strokeDivider"));

    box.setEnabled(false);
    image = renderWidget(box);
    QCOMPARE(image.pixelColor(100, 40), token("controlDisabled"));
    // No bottom line: the outline's own colour at the bottom edge.
    QCOMPARE(image.pixelColor(100, 59), token("strokeDivider"));
    // One row above the edge is already plain fill, unlike the focused box, whose line is two rows
    // thick.
    QCOMPARE(image.pixelColor(100, 58), token("controlDisabled"));

    box.setEnabled(true);
    box.setReadOnly(true);
    image = renderWidget(box);
    // Read-only has a fill and a bottom edge of its own, distinct from both the normal and the
    // disabled look.
    QCOMPARE(image.pixelColor(100, 40), token("controlAltSecondary"));
    QCOMPARE(image.pixelColor(100, 59), token("strokeDefault"));
}

ZUZEZUZA_TEST(NumberBoxTest);
#include "tst_numberbox.moc"
