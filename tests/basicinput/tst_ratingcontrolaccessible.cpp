/*
 * Checks what a screen reader learns from the rating control and what it can change through it.
 * Tests obtain the control's interface from QAccessible, then compare its texts, values, actions
 * and states with the control, or act through the interface and read the control's value
 * afterwards. Notifications are caught by an update handler that is swapped in before each test
 * and appends to a list the test object owns. The handler is a plain function, so it reaches that
 * list through a file-level pointer that is valid only between init and cleanup.
 */
#include "TestRunner.h"
#include "ToggleTestSupport.h"

#include "basicinput/RatingControl.h"
#include "basicinput/RatingControlAccessibility_p.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>

#include <limits>

using velora::basicinput::RatingControl;
using velora::basicinput::detail::RatingControlAccessible;

namespace {

// A copy of what matters in an event, because the event object need not outlive the handler call.
// value is filled for ValueChanged and changed for StateChanged; otherwise they stay at their
// defaults.
struct RatingEvent
{
    QAccessible::Event type;
    QVariant value;
    QAccessible::State changed;
};

// Null outside a running test, which the handler takes as a request to record nothing. It borrows
// the list and never owns it.
QList<RatingEvent> *ratingEvents = nullptr;

void recordRatingEvent(QAccessibleEvent *event)
{
    // Other widgets may raise events too. They are dropped here, as is an event without an object,
    // since qobject_cast gives null for null.
    if (!ratingEvents || !qobject_cast<RatingControl *>(event->object()))
        return;
    RatingEvent entry { event->type(), QVariant(), QAccessible::State() };
    // The type decides which subclass the event is, so it has to be checked before the cast.
    if (event->type() == QAccessible::ValueChanged)
        entry.value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    if (event->type() == QAccessible::StateChanged)
        entry.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    ratingEvents->append(entry);
}

} // namespace

class RatingControlAccessibleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void interface();
    void valueText_data();
    void valueText();
    void steps_data();
    void steps();
    void setCurrentValue_data();
    void setCurrentValue();
    void readOnlyAndDisabled();
    void descriptionFallsBackToTheCaption();
    void events();

private:
    // Whatever handler was installed before the test; cleanup needs it to undo the swap.
    QAccessible::UpdateHandler m_previousHandler = nullptr;
    QList<RatingEvent> m_raised;
};

void RatingControlAccessibleTest::init()
{
    zuzezuza::test::toggles::resetState();
    ratingEvents = &m_raised;
    // installUpdateHandler returns the handler it replaces. The list is connected first, so the
    // new handler can record from its first call.
    m_previousHandler = QAccessible::installUpdateHandler(recordRatingEvent);
}

void RatingControlAccessibleTest::cleanup()
{
    // Qt Test runs cleanup after a failed test as well, so an early return from QCOMPARE does not
    // leave the recorder installed. The handler goes first, then the pointer, then the entries.
    QAccessible::installUpdateHandler(m_previousHandler);
    ratingEvents = nullptr;
    m_raised.clear();
}

void RatingControlAccessibleTest::interface()
{
    RatingControl rating;
    // The interface belongs to QAccessible's cache, so the tests do not delete it.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&rating);
    QVERIFY(dynamic_cast<RatingControlAccessible *>(iface));
    QCOMPARE(iface->role(), QAccessible::Slider);
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    // A missing rating is -1 in the control but is reported as 0.0, which keeps the number within
    // the announced range of 0 to 5. The text is what tells "No rating" from a real 0.
    QCOMPARE(value->currentValue(), QVariant(0.0));
    QCOMPARE(value->minimumValue(), QVariant(0.0));
    QCOMPARE(value->maximumValue(), QVariant(5));
    QCOMPARE(value->minimumStepSize(), QVariant(0.5));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("No rating"));

    // Without a rating: can go up to a half star, not down.
    const QStringList actions = iface->actionInterface()->actionNames();
    QVERIFY(actions.contains(QAccessibleActionInterface::increaseAction()));
    QVERIFY(!actions.contains(QAccessibleActionInterface::decreaseAction()));
    // Acting through the named action must follow the same path as a step: from no rating to half
    // a star.
    iface->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(rating.value(), 0.5);
}

void RatingControlAccessibleTest::valueText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 4.0 << QStringLiteral("4 of 5");
    QTest::newRow("half") << 2.5 << QStringLiteral("2.5 of 5");
    // A rating of 0 has its own text and is not announced as missing.
    QTest::newRow("zero") << 0.0 << QStringLiteral("0 of 5");
    // The number has at most 12 significant digits and no trailing zeros, so 1/3 is cut to twelve
    // threes while 4.0 is plain "4".
    QTest::newRow("fraction") << 1.0 / 3.0 << QStringLiteral("0.333333333333 of 5");
    QTest::newRow("none") << -1.0 << QStringLiteral("No rating");
}

void RatingControlAccessibleTest::valueText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    RatingControl rating;
    rating.setValue(value);
    QCOMPARE(QAccessible::queryAccessibleInterface(&rating)->text(QAccessible::Value), text);
}

void RatingControlAccessibleTest::steps_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("clearEnabled");
    QTest::addColumn<bool>("canIncrease");
    QTest::addColumn<bool>("canDecrease");
    QTest::addColumn<double>("afterIncrease");
    QTest::addColumn<double>("afterDecrease");
    QTest::newRow("none") << -1.0 << true << true << false << 0.5 << -1.0;
    QTest::newRow("half, clearing") << 0.5 << true << true << true << 1.0 << -1.0;
    // Half a star is the lowest step when clearing is off, so the decrease is neither offered nor
    // carried out.
    QTest::newRow("half, no clearing") << 0.5 << false << true << false << 1.0 << 0.5;
    QTest::newRow("middle") << 3.0 << true << true << true << 3.5 << 2.5;
    QTest::newRow("top") << 5.0 << true << false << true << 5.0 << 4.5;
    // Steps are added to the value without snapping to halves: 0.25 + 0.5 = 0.75. Downwards, 0.25
    // - 0.5 falls below zero and clears the rating.
    QTest::newRow("quarter") << 0.25 << true << true << true << 0.75 << -1.0;
}

void RatingControlAccessibleTest::steps()
{
    QFETCH(double, start);
    QFETCH(bool, clearEnabled);
    QFETCH(bool, canIncrease);
    QFETCH(bool, canDecrease);
    QFETCH(double, afterIncrease);
    QFETCH(double, afterDecrease);
    RatingControl rating;
    rating.setIsClearEnabled(clearEnabled);
    auto *iface = dynamic_cast<RatingControlAccessible *>(QAccessible::queryAccessibleInterface(&rating));
    QVERIFY(iface);

    rating.setValue(start);
    // The answers must agree with what the steps do: in the rows, a direction reported as
    // unavailable leaves the start value unchanged.
    QCOMPARE(iface->canIncreaseAccessibleValue(), canIncrease);
    QCOMPARE(iface->canDecreaseAccessibleValue(), canDecrease);
    iface->changeAccessibleValueByStep(+1);
    QCOMPARE(rating.value(), afterIncrease);

    // Back to the start value, so the decrease is not measured from the increased one.
    rating.setValue(start);
    iface->changeAccessibleValueByStep(-1);
    QCOMPARE(rating.value(), afterDecrease);
}

void RatingControlAccessibleTest::setCurrentValue_data()
{
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<bool>("clearEnabled");
    QTest::addColumn<double>("expected");
    // Assistive tools see "no rating" as 0, so writing 0 is how they clear it. Without clearing, 0
    // is raised to 0.5.
    QTest::newRow("zero clears") << QVariant(0.0) << true << -1.0;
    QTest::newRow("zero without clearing") << QVariant(0) << false << 0.5;
    QTest::newRow("negative") << QVariant(-4.0) << true << -1.0;
    QTest::newRow("too large") << QVariant(9) << true << 5.0;
    // Text is converted to a number where that is possible; "many" is not, and leaves the rating
    // alone.
    QTest::newRow("text number") << QVariant(QStringLiteral("3.5")) << true << 3.5;
    QTest::newRow("not a number") << QVariant(QStringLiteral("many")) << true << 2.0;
    QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN()) << true << 2.0;
    // Infinity is refused like NaN, whereas a finite 9 is brought down to 5.
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << true << 2.0;
}

void RatingControlAccessibleTest::setCurrentValue()
{
    QFETCH(QVariant, input);
    QFETCH(bool, clearEnabled);
    QFETCH(double, expected);
    RatingControl rating;
    // No accepted input in the rows leads to 2.0, so finding it afterwards means that the input
    // was ignored.
    rating.setValue(2.0);
    rating.setIsClearEnabled(clearEnabled);
    QAccessible::queryAccessibleInterface(&rating)->valueInterface()->setCurrentValue(input);
    QCOMPARE(rating.value(), expected);
}

void RatingControlAccessibleTest::readOnlyAndDisabled()
{
    RatingControl rating;
    rating.setValue(3);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&rating);
    QVERIFY(iface->state().editable);

    rating.setIsReadOnly(true);
    QVERIFY(iface->state().readOnly);
    QVERIFY(!iface->state().editable);
    QCOMPARE(iface->actionInterface()->actionNames().count(QAccessibleActionInterface::increaseAction()), 0);
    QCOMPARE(iface->actionInterface()->actionNames().count(QAccessibleActionInterface::decreaseAction()), 0);
    // Writing a value and stepping are separate ways in, and read-only has to block both.
    iface->valueInterface()->setCurrentValue(1.0);
    dynamic_cast<RatingControlAccessible *>(iface)->changeAccessibleValueByStep(1);
    QCOMPARE(rating.value(), 3.0);

    rating.setIsReadOnly(false);
    rating.setEnabled(false);
    // Disabled is not reported as read-only, but it withdraws the increase action and refuses new
    // values just the same.
    QVERIFY(!iface->state().readOnly);
    QVERIFY(!iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    iface->valueInterface()->setCurrentValue(1.0);
    QCOMPARE(rating.value(), 3.0);
}

void RatingControlAccessibleTest::descriptionFallsBackToTheCaption()
{
    RatingControl rating;
    rating.setCaption(QStringLiteral("128 reviews"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&rating);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("128 reviews"));
    // An explicit description wins; the caption stands in only while none is set.
    rating.setAccessibleDescription(QStringLiteral("Average rating"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Average rating"));
}

void RatingControlAccessibleTest::events()
{
    RatingControl rating;
    QAccessible::queryAccessibleInterface(&rating);
    // Drops anything recorded during setup, so the indices below count from the first setter.
    m_raised.clear();

    rating.setValue(3.5);
    rating.setValue(-1);
    rating.setCaption(QStringLiteral("Rate it"));
    rating.setIsReadOnly(true);
    rating.setIsClearEnabled(false);
    rating.setMaxRating(3);
    rating.setPlaceholderValue(2);

    // Seven setters, six events: the last three calls together account for two, both ValueChanged.
    // Changes made by the program are announced even though the control is read-only by then.
    QCOMPARE(m_raised.size(), 6);
    QCOMPARE(m_raised.at(0).type, QAccessible::ValueChanged);
    QCOMPARE(m_raised.at(0).value, QVariant(3.5));
    QCOMPARE(m_raised.at(1).value, QVariant(0.0)); // no rating reads as 0
    QCOMPARE(m_raised.at(2).type, QAccessible::DescriptionChanged);
    QCOMPARE(m_raised.at(3).type, QAccessible::StateChanged);
    // The event names the states that flipped, not their new values: turning read-only on also
    // turns editable off, so both are flagged and unrelated ones such as checked are not.
    QVERIFY(m_raised.at(3).changed.readOnly);
    QVERIFY(m_raised.at(3).changed.editable);
    QVERIFY(!m_raised.at(3).changed.checked);
    QCOMPARE(m_raised.at(4).type, QAccessible::ValueChanged);
    QCOMPARE(m_raised.at(5).type, QAccessible::ValueChanged);
}

ZUZEZUZA_TEST(RatingControlAccessibleTest);

#include "tst_ratingcontrolaccessible.moc"
