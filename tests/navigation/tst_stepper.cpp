/*
 * Exercises Stepper from the outside and, through its internal StepButton and StepTrack widgets,
 * checks layout, focus, signals, colours and painting. A typical case builds a StepperFixture,
 * attaches a signal log, spy or event filter, changes the stepper, then compares the recorded
 * signals and the button fields with literal values. Buttons are found by their place on screen,
 * so a lookup depends on the layout being up to date. Motion is a process-wide setting that is
 * switched off before a case and back to full after it, which lets looks be compared right after a
 * change; the cases about animation turn it on themselves. Cases with several inputs read them
 * from a table in a companion function whose name ends in _data.
 */
#include "ContrastRatio.h"
#include "KeyboardFocusTestSupport.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "core/VeloraElement.h"
#include "navigation/StepButton_p.h"
#include "navigation/Stepper.h"
#include "textfields/Label.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QRegion>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using velora::MotionPolicy;
using velora::navigation::Stepper;
using velora::navigation::StepperItem;
using velora::navigation::detail::StepButton;

namespace {

// Finds the button of a step by comparing rectangles, so call it after any change of size,
// orientation or direction has been laid out. The pointer stays usable afterwards, which lets
// callers look a button up once and watch it through later changes. Returns null when no button
// lies exactly where the stepper places the index.
StepButton *stepButton(const Stepper &stepper, int index)
{
    const QList<StepButton *> buttons = stepper.findChildren<StepButton *>(QStringLiteral("stepperStep"));
    // findChildren() follows creation order, not step order: find the button by its place instead.
    for (StepButton *button : buttons) {
        // The button is not a direct child of the stepper, so its origin is mapped up into the
        // stepper's coordinates, the ones itemGeometry() uses. With three steps in 600 px, index 1
        // matches the button at QRect(200, 0, 200, 100).
        if (QRect(button->mapTo(&stepper, QPoint(0, 0)), button->size()) == stepper.itemGeometry(index))
            return button;
    }
    return nullptr;
}

/// The widgets that hold the focus in turn: \a start, given the focus, then the one after each of
/// \a count - 1 presses of \a key.
QList<QWidget *> focusWalk(QWidget *start, QKeyCombination key, qsizetype count)
{
    QList<QWidget *> visited;
    // The first round sets the focus instead of pressing the key, so a count of 5 gives five
    // entries from four presses. If no widget holds the focus, a null is recorded, which keeps the
    // list as long as the expected one and shows where the walk broke.
    for (qsizetype i = 0; i < count; ++i) {
        if (i == 0)
            start->setFocus(Qt::OtherFocusReason);
        else
            zuzezuza::test::pressKey(key);
        visited.append(QApplication::focusWidget());
    }
    return visited;
}

// Counts the key presses that reach it and lets them pass. What it counts depends on its place
// among the filters of the watched object: a filter installed later runs earlier and may swallow
// the key first.
class KeyProbe : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
    int presses = 0;
};

// The regions painted per widget since the last clear().
class PaintProbe : public QObject
{
public:
    // One probe can watch several widgets, since regions are kept by watched object. Adding
    // regions unites them, so a widget painted in several partial passes still ends up with its
    // full painted area.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted[watched] += static_cast<QPaintEvent *>(event)->region();
        // The event must go on to the widget; swallowing it would stop the painting that is being
        // measured.
        return false;
    }
    QHash<QObject *, QRegion> painted;
};

// The track's own painting (the connectors), without the step buttons.
QColor connectorPixel(QWidget *track, QPoint point)
{
    // Starting from a transparent image makes alpha 0 mean that nothing was painted at the point.
    // The empty render flags matter: the default ones would also draw the window background and
    // the child widgets, and the buttons would cover the connectors.
    QImage image(track->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    track->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image.pixelColor(point);
}

// Records the order of the structural signals.
struct StepperSignalLog
{
    // The lambdas capture this, so the log must stay where it is, neither copied nor moved, while
    // the stepper can still signal. Create it after the setup calls, or their signals end up in
    // the entries too.
    explicit StepperSignalLog(Stepper &stepper)
    {
        // An entry is the signal's short name and its value, so inserting a fourth step before
        // current step 1 reads "count 4", "items", "current 2". Comparing the whole list checks
        // order, values and the absence of extra signals at once.
        QObject::connect(&stepper, &Stepper::itemCountChanged, &stepper,
            [this](int count) { entries.append(QStringLiteral("count %1").arg(count)); });
        QObject::connect(
            &stepper, &Stepper::itemsChanged, &stepper, [this] { entries.append(QStringLiteral("items")); });
        QObject::connect(&stepper, &Stepper::currentIndexChanged, &stepper,
            [this](int index) { entries.append(QStringLiteral("current %1").arg(index)); });
    }
    QStringList entries;
};

// Owns a stepper whose steps are titled "Step 1", "Step 2" and so on, with none made current.
// Steps are added before the window is shown, so adding them is not part of what a shown case
// observes.
struct StepperFixture
{
    explicit StepperFixture(int steps, QSize size = QSize(600, 104), bool shown = true)
    {
        stepper.resize(size);
        for (int i = 0; i < steps; ++i)
            stepper.addItem(QStringLiteral("Step %1").arg(i + 1));
        // Focus checks need an active window, as a widget in an inactive one does not report that
        // it has the focus. Cases that look only at items or size hints pass false and skip the
        // wait.
        if (shown) {
            stepper.show();
            stepper.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&stepper));
        }
    }
    Stepper stepper;
};

} // namespace

// Qt Test runs each private slot as a case, and a slot with the suffix _data supplies the rows for
// the slot it is named after. init() and cleanup() run around every row, not just once per
// function.
class StepperTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without motion, a changed step has its final colours and emphasis as soon as the setter
    // returns, so cases can compare them without waiting.
    void init() { MotionPolicy::instance().setMode(MotionPolicy::Disabled); }
    // The policy is a single shared instance, so the mode is put back even for cases that changed
    // it themselves; otherwise it would leak into whatever runs next in the process.
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    void addedTextIsAPendingEnabledStep()
    {
        Stepper stepper;
        // addItem() returns the index the step received, counted from 0, for both the plain text
        // and the full item form.
        QCOMPARE(stepper.addItem(QStringLiteral("Account")), 0);
        QCOMPARE(stepper.addItem(StepperItem(QStringLiteral("Payment"), QStringLiteral("Card"))), 1);
        const StepperItem first = stepper.itemAt(0);
        QCOMPARE(first.text, QStringLiteral("Account"));
        QVERIFY(first.description.isEmpty());
        QCOMPARE(first.state, Stepper::Pending);
        QVERIFY(first.enabled);
        QCOMPARE(stepper.itemAt(1).description, QStringLiteral("Card"));
        // Reading outside the range gives a default item instead of failing, both just past the
        // end (2 with two steps) and at -1.
        QCOMPARE(stepper.itemAt(2), StepperItem());
        QCOMPARE(stepper.itemAt(-1), StepperItem());
    }

    void badInputIsRefusedWithoutSignals_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("state");
        // The valid range depends on the operation. With two steps, insert takes 0 to 2, because 2
        // appends, while set, state and remove take 0 to 1. That is why 3 is the first bad insert
        // index and 2 the first bad one for the others.
        QTest::newRow("insert before start") << "insert" << -1 << 0;
        QTest::newRow("insert past end") << "insert" << 3 << 0;
        QTest::newRow("insert state above error") << "insert" << 0 << 3;
        QTest::newRow("set before start") << "set" << -1 << 0;
        QTest::newRow("set past end") << "set" << 2 << 0;
        QTest::newRow("set state above error") << "set" << 0 << 3;
        // Nothing is out of range here: the item built below, "Step 2" with state 0, is the same
        // as the one already at index 1. Setting an equal item counts as no change, so it returns
        // false and stays silent.
        QTest::newRow("set equal item") << "set" << 1 << 0;
        // The state itself is acceptable, so only the missing step can be the reason for the
        // refusal.
        QTest::newRow("state of missing step") << "state" << 2 << 1;
        QTest::newRow("remove past end") << "remove" << 2 << 0;
        QTest::newRow("remove before start") << "remove" << -1 << 0;
    }

    void badInputIsRefusedWithoutSignals()
    {
        QFETCH(QString, operation);
        QFETCH(int, index);
        QFETCH(int, state);
        StepperFixture f(2, QSize(600, 104), false);
        // A current step is set so that the check at the end would notice a refused call that
        // moved or cleared it.
        f.stepper.setCurrentIndex(1);
        // The list is taken before the call, so that a call which returns false but has already
        // altered an item is still caught.
        const QList<StepperItem> before = f.stepper.items();
        StepperSignalLog log(f.stepper);

        StepperItem item(QStringLiteral("Step 2"));
        // The cast lets a row carry a number outside the enumeration, which is how the value 3
        // reaches the stepper.
        item.state = Stepper::State(state);
        bool accepted = true;
        if (operation == QLatin1String("insert"))
            accepted = f.stepper.insertItem(index, item);
        else if (operation == QLatin1String("set"))
            accepted = f.stepper.setItem(index, item);
        else if (operation == QLatin1String("state"))
            accepted = f.stepper.setItemState(index, Stepper::State(state));
        else
            accepted = f.stepper.removeItem(index);

        QVERIFY(!accepted);
        QVERIFY(log.entries.isEmpty());
        QCOMPARE(f.stepper.items(), before);
        QCOMPARE(f.stepper.currentIndex(), 1);
    }

    void insertKeepsTheSameStepCurrent_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("insertAt");
        QTest::addColumn<int>("expectedCurrent");
        QTest::addColumn<QStringList>("expectedSignals");
        // The step at index 1 is pushed to 2 by an insert at 0. The current step is the same one,
        // but its index changed, so the index signal comes after the two structural ones.
        QTest::newRow("before current") << 1 << 0 << 2 << QStringList { "count 4", "items", "current 2" };
        // Inserting at the current index puts the new step in front of the current one, so 1
        // becomes 2 here as well; the new step does not take over as current.
        QTest::newRow("at current") << 1 << 1 << 2 << QStringList { "count 4", "items", "current 2" };
        QTest::newRow("after current") << 1 << 2 << 1 << QStringList { "count 4", "items" };
        // Index 3 equals the number of steps before the call, which is the append position.
        QTest::newRow("append after current") << 1 << 3 << 1 << QStringList { "count 4", "items" };
        // -1 stands for no current step and must not be shifted like a real index: it stays -1 and
        // sends no index signal.
        QTest::newRow("no current") << -1 << 0 << -1 << QStringList { "count 4", "items" };
    }

    void insertKeepsTheSameStepCurrent()
    {
        QFETCH(int, current);
        QFETCH(int, insertAt);
        QFETCH(int, expectedCurrent);
        QFETCH(QStringList, expectedSignals);
        StepperFixture f(3);
        f.stepper.setCurrentIndex(current);
        StepperSignalLog log(f.stepper);

        // The log was attached after the current step was set, so it holds only what this insert
        // sends.
        QVERIFY(f.stepper.insertItem(insertAt, StepperItem(QStringLiteral("New"))));
        QCOMPARE(f.stepper.currentIndex(), expectedCurrent);
        QCOMPARE(log.entries, expectedSignals);
        QCOMPARE(f.stepper.itemAt(insertAt).text, QStringLiteral("New"));
        // Markers show positions: the steps after the new one are renumbered.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(stepButton(f.stepper, i)->stepNumber, i + 1);
        // With no current step there is no button to look up.
        if (expectedCurrent >= 0)
            QVERIFY(stepButton(f.stepper, expectedCurrent)->isChecked());
    }

    void removeAdjustsTheCurrentStep_data()
    {
        QTest::addColumn<int>("remove");
        QTest::addColumn<int>("expectedCurrent");
        QTest::addColumn<QStringList>("expectedSignals");
        // Removing the current step leaves none current; the role does not pass to a neighbour.
        // With three steps and current 1, removing 1 gives -1 although two steps remain.
        QTest::newRow("current") << 1 << -1 << QStringList { "count 2", "items", "current -1" };
        // The current step survives but slides from 1 to 0, so its new index is signalled.
        QTest::newRow("earlier") << 0 << 0 << QStringList { "count 2", "items", "current 0" };
        // A step behind the current one does not affect its index, so the index signal must be
        // absent.
        QTest::newRow("later") << 2 << 1 << QStringList { "count 2", "items" };
    }

    void removeAdjustsTheCurrentStep()
    {
        QFETCH(int, remove);
        QFETCH(int, expectedCurrent);
        QFETCH(QStringList, expectedSignals);
        StepperFixture f(3);
        f.stepper.setCurrentIndex(1);
        StepperSignalLog log(f.stepper);
        QVERIFY(f.stepper.removeItem(remove));
        QCOMPARE(f.stepper.currentIndex(), expectedCurrent);
        QCOMPARE(log.entries, expectedSignals);
        // The removed step's button has to stop being a child at once, without the event loop
        // running in between, because stepButton() and this count both search the children.
        QCOMPARE(f.stepper.findChildren<StepButton *>().size(), 2);
    }

    void clearItemsSignalsOnlyWhatChanged_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("expectedSignals");
        // Clearing an empty stepper changes nothing and so must send nothing, not even a count of
        // 0.
        QTest::newRow("empty") << 0 << -1 << QStringList {};
        QTest::newRow("no current") << 3 << -1 << QStringList { "count 0", "items" };
        // The index signal comes last, when the count and the items are already updated, so a slot
        // that reads the stepper sees it empty.
        QTest::newRow("with current") << 3 << 2 << QStringList { "count 0", "items", "current -1" };
    }

    void clearItemsSignalsOnlyWhatChanged()
    {
        QFETCH(int, steps);
        QFETCH(int, current);
        QFETCH(QStringList, expectedSignals);
        StepperFixture f(steps);
        f.stepper.setCurrentIndex(current);
        StepperSignalLog log(f.stepper);
        f.stepper.clearItems();
        QCOMPARE(log.entries, expectedSignals);
        QCOMPARE(f.stepper.itemCount(), 0);
        QVERIFY(f.stepper.findChildren<StepButton *>().isEmpty());
        // Without a step that can take the focus, the stepper itself must not be a focus stop
        // either.
        QCOMPARE(f.stepper.focusPolicy(), Qt::NoFocus);
    }

    // An empty stepper used to divide the track width by its zero steps on every relayout.
    void emptyStepperRelaysOutWithoutSteps()
    {
        Stepper stepper;
        stepper.resize(300, 104);
        stepper.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stepper));
        // The window is exposed first so that this resize and the turns below reach a live layout
        // while there are no steps.
        stepper.resize(420, 120);
        stepper.setOrientation(Qt::Vertical);
        stepper.setOrientation(Qt::Horizontal);
        // Adding a step and clearing again reaches the empty state a second way, after a button
        // has existed, and the resize then lays that state out.
        stepper.addItem(QStringLiteral("One"));
        stepper.clearItems();
        stepper.resize(200, 104);
        auto *track = stepper.findChild<velora::navigation::detail::StepTrack *>();
        QVERIFY(track);
        // The track keeps a minimum size even with nothing in it, so the result does not shrink to
        // zero or depend on a division by the step count.
        QCOMPARE(track->minimumSize(), QSize(96, 100));
        QCOMPARE(stepper.itemGeometry(0), QRect());
    }

    void setCurrentIndexIgnoresIndexesOutOfRange()
    {
        StepperFixture f(3);
        QSignalSpy spy(&f.stepper, &Stepper::currentIndexChanged);
        // -1 is a legal value but already the current one, so it is silent for a different reason
        // than the other three, which lie outside the range and are ignored.
        for (const int index : { -2, 3, 100, -1 })
            f.stepper.setCurrentIndex(index);
        QCOMPARE(spy.count(), 0);
        f.stepper.setCurrentIndex(2);
        f.stepper.setCurrentIndex(2);
        f.stepper.setCurrentIndex(-1);
        // Three calls give two signals: 2 is set, the repeated 2 changes nothing, and -1 takes the
        // current step away.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().at(0).toInt(), -1);
        // The button's checked state mirrors the current step, so it has to be dropped along with
        // it.
        QVERIFY(!stepButton(f.stepper, 2)->isChecked());
    }

    void focusProxyFollowsTheCurrentEnabledStep()
    {
        StepperFixture f(3);
        // Nothing is current yet, so the proxy falls back to the first enabled step.
        QCOMPARE(f.stepper.focusProxy(), static_cast<QWidget *>(stepButton(f.stepper, 0)));
        f.stepper.setCurrentIndex(2);
        QCOMPARE(f.stepper.focusProxy(), static_cast<QWidget *>(stepButton(f.stepper, 2)));
        // A disabled step may be current; the focus then goes to the first enabled one.
        QVERIFY(f.stepper.setItemEnabled(2, false));
        // With steps 2 and 0 disabled, step 1 is the only one left to take the focus, although 2
        // is still the current step.
        QVERIFY(f.stepper.setItemEnabled(0, false));
        QCOMPARE(f.stepper.currentIndex(), 2);
        QCOMPARE(f.stepper.focusProxy(), static_cast<QWidget *>(stepButton(f.stepper, 1)));
        QVERIFY(f.stepper.setItemEnabled(1, false));
        // With every step disabled the proxy must be cleared; one left behind would send the focus
        // to a disabled button.
        QCOMPARE(f.stepper.focusProxy(), nullptr);
        QCOMPARE(f.stepper.focusPolicy(), Qt::NoFocus);
    }

    void orientationAcceptsOnlyHorizontalAndVertical()
    {
        Stepper stepper;
        QSignalSpy spy(&stepper, &Stepper::orientationChanged);
        // Qt::Horizontal is 1 and Qt::Vertical is 2, so 0 and 3 are neither value. 3 has both bits
        // set, which a test by bit instead of by equality would let through.
        stepper.setOrientation(Qt::Orientation(0));
        stepper.setOrientation(Qt::Orientation(3));
        // This is the orientation the stepper starts with, so setting it again sends no signal.
        stepper.setOrientation(Qt::Horizontal);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(stepper.orientation(), Qt::Horizontal);
        stepper.setOrientation(Qt::Vertical);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(stepper.orientation(), Qt::Vertical);
    }

    void sizeHintFollowsStepCount_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QSize>("hint");
        // A horizontal step asks for 112 px, so three ask for 336. An empty stepper asks for the
        // width of one step instead of zero.
        QTest::newRow("horizontal, none") << Qt::Horizontal << 0 << QSize(112, 104);
        QTest::newRow("horizontal, three") << Qt::Horizontal << 3 << QSize(336, 104);
        QTest::newRow("vertical, none") << Qt::Vertical << 0 << QSize(320, 64);
        QTest::newRow("vertical, three") << Qt::Vertical << 3 << QSize(320, 192);
        // A vertical step asks for 64 px, giving 192 for three, but the height stops growing at
        // 360: six steps would need 384 and nine 576, and both report 360.
        QTest::newRow("vertical, six") << Qt::Vertical << 6 << QSize(320, 360);
        QTest::newRow("vertical, nine") << Qt::Vertical << 9 << QSize(320, 360);
    }

    void sizeHintFollowsStepCount()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, steps);
        QFETCH(QSize, hint);
        StepperFixture f(steps, QSize(600, 104), false);
        f.stepper.setOrientation(orientation);
        QCOMPARE(f.stepper.sizeHint(), hint);
    }

    void stepsAreLaidOutInBothOrientationsAndDirections_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QList<QRect>>("rects");
        // The 600 px are shared equally, 200 for each of three steps. The height stays 100
        // although the stepper is 400 high, because horizontal steps do not stretch to fill it.
        QTest::newRow("horizontal") << Qt::Horizontal << Qt::LeftToRight << 3
                                    << QList<QRect> { QRect(0, 0, 200, 100), QRect(200, 0, 200, 100),
                                           QRect(400, 0, 200, 100) };
        // Index 0 keeps its meaning but sits at the right end, so the rectangles run backwards by
        // index.
        QTest::newRow("horizontal, right to left")
            << Qt::Horizontal << Qt::RightToLeft << 3
            << QList<QRect> { QRect(400, 0, 200, 100), QRect(200, 0, 200, 100), QRect(0, 0, 200, 100) };
        QTest::newRow("vertical") << Qt::Vertical << Qt::LeftToRight << 2
                                  << QList<QRect> { QRect(0, 0, 600, 64), QRect(0, 64, 600, 64) };
        // Mirroring does not move vertical rows, so the rectangles are the same as left to right;
        // only the marker and the labels inside a row change sides.
        QTest::newRow("vertical, right to left")
            << Qt::Vertical << Qt::RightToLeft << 2
            << QList<QRect> { QRect(0, 0, 600, 64), QRect(0, 64, 600, 64) };
    }

    void stepsAreLaidOutInBothOrientationsAndDirections()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, steps);
        QFETCH(QList<QRect>, rects);
        StepperFixture f(steps, QSize(600, 400));
        f.stepper.setLayoutDirection(direction);
        f.stepper.setOrientation(orientation);
        for (int i = 0; i < steps; ++i) {
            QCOMPARE(f.stepper.itemGeometry(i), rects.at(i));
            // The marker centre is in the button's own coordinates. It lies 28 px from the leading
            // edge of a vertical row, so 600 - 28 = 572 when mirrored, and in the middle of a 200
            // px wide horizontal step at x 100.
            const StepButton *button = stepButton(f.stepper, i);
            QCOMPARE(button->orientation, orientation);
            // The marker sits at the leading side of a vertical row.
            if (orientation == Qt::Vertical)
                QCOMPARE(button->markerCentre().x(), direction == Qt::RightToLeft ? 572.0 : 28.0);
            else
                QCOMPARE(button->markerCentre(), QPointF(100, 24));
        }

        // The title beside or below the marker, also after a change that leaves every step its size.
        const auto titleRect = [orientation](Qt::LayoutDirection side) {
            // The title has a 6 px margin on both sides, so a 200 px step leaves it 188 px.
            if (orientation == Qt::Horizontal)
                return QRect(6, 48, 200 - 12, 24);
            // The title takes the row width less 64 px: 56 on the marker's side and 8 on the
            // other. Mirroring swaps the two, so x goes from 56 to 8 while the width stays 536. A
            // height of 24 centred in the 64 px row gives y 20.
            return QRect(side == Qt::RightToLeft ? 8 : 56, 20, 600 - 64, 24);
        };
        const Qt::LayoutDirection flipped = direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft;
        // The first pass sets the direction already in use and must change nothing. The second
        // flips it while every button keeps its size, so the labels have to be placed anew without
        // a resize of the button to prompt it.
        for (Qt::LayoutDirection side : { direction, flipped }) {
            f.stepper.setLayoutDirection(side);
            for (int i = 0; i < steps; ++i) {
                const StepButton *button = stepButton(f.stepper, i);
                QCOMPARE(button->titleLabel->geometry(), titleRect(side));
                // Qt swaps left and right alignment in a mirrored widget unless AlignAbsolute is
                // set. The side is already chosen here by direction, so the flag keeps it from
                // being swapped back, and the horizontal mask includes the flag in the comparison.
                const Qt::Alignment expected = orientation == Qt::Horizontal
                    ? Qt::Alignment(Qt::AlignHCenter)
                    : (side == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
                QCOMPARE(button->titleLabel->alignment() & Qt::AlignHorizontal_Mask, expected);
            }
        }
    }

    void relayoutRepaintsTheStripAndKeepsHeldBackUpdates()
    {
        StepperFixture f(3, QSize(600, 104));
        auto *track = f.stepper.findChild<velora::navigation::detail::StepTrack *>();
        PaintProbe probe;
        track->installEventFilter(&probe);
        stepButton(f.stepper, 2)->installEventFilter(&probe);
        // Painting left over from showing the window is run now and then forgotten, so that it
        // cannot be mistaken for the repaint caused by the resize.
        QCoreApplication::processEvents();
        probe.painted.clear();

        // The steps move and grow together; the whole strip is painted again, steps included.
        f.stepper.resize(900, 104);
        // A repaint is delivered later by the event loop, so the check is retried until the last
        // step has been painted.
        QTRY_VERIFY(probe.painted.contains(stepButton(f.stepper, 2)));
        // The region must be the whole track, not just the strips uncovered as the steps grew from
        // 200 to 300 px.
        QCOMPARE(probe.painted.value(track), QRegion(track->rect()));
        QCOMPARE(f.stepper.itemGeometry(2), QRect(600, 0, 300, 100));

        // Updates held back by the application stay held back through a relayout.
        f.stepper.setUpdatesEnabled(false);
        f.stepper.resize(600, 104);
        // Disabling updates on the stepper disables them for its children too. A relayout that
        // switches updates off and on for itself must leave them off here, so the stepper, the
        // track and a button are checked separately.
        QVERIFY(!f.stepper.updatesEnabled());
        QVERIFY(!track->updatesEnabled());
        QVERIFY(!stepButton(f.stepper, 2)->updatesEnabled());
        // Holding updates back stops painting only; the geometry must follow the new size at once.
        QCOMPARE(f.stepper.itemGeometry(2), QRect(400, 0, 200, 100));
        f.stepper.setUpdatesEnabled(true);
        QVERIFY(track->updatesEnabled());
    }

    void unshownStepperIsGrabbedLikeAShownOne_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::newRow("horizontal") << Qt::Horizontal;
        QTest::newRow("vertical") << Qt::Vertical;
    }

    // Pages that were never shown are grabbed as they are: the steps laid out while hidden (when added,
    // and on the resize the grab delivers) must paint as those of a page on screen do.
    void unshownStepperIsGrabbedLikeAShownOne()
    {
        QFETCH(Qt::Orientation, orientation);
        // Both pages are built by the same calls, so a difference between the images can come only
        // from one being shown and the other not. The page is the parent of the stepper and
        // deletes it.
        const auto build = [orientation](QWidget *page) {
            auto *stepper = new Stepper(page);
            stepper->setOrientation(orientation);
            stepper->setGeometry(0, 0, 520, 300);
            for (const QString &text : { QStringLiteral("Account"), QStringLiteral("Address"),
                     QStringLiteral("Payment"), QStringLiteral("Review") })
                stepper->addItem(StepperItem(text, QStringLiteral("Details")));
            // One completed, one current, one pending and one disabled step put several marker
            // looks into the comparison.
            stepper->setItemState(0, Stepper::Completed);
            stepper->setItemEnabled(3, false);
            stepper->setCurrentIndex(1);
            // The size changes once more after the steps have been laid out, so the hidden stepper
            // has a resize still to be dealt with when it is grabbed.
            stepper->resize(560, 320);
            return stepper;
        };
        QWidget shownPage;
        shownPage.resize(600, 400);
        Stepper *shown = build(&shownPage);
        // The steppers cover 560 by 320 px of the page, so (590, 390) keeps the pointer off them
        // and no step is painted as hovered.
        QCursor::setPos(shownPage.mapToGlobal(QPoint(590, 390)));
        shownPage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shownPage));
        // The pointer (away from the steps) and the focus ring might tell the two apart.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QWidget unshownPage;
        unshownPage.resize(600, 400);
        Stepper *unshown = build(&unshownPage);

        const QImage expected = shown->grab().toImage();
        QCOMPARE(unshown->grab().toImage(), expected);
        // The grab is not blank: the current step's marker is painted (left of its number).
        const QRect current = shown->itemGeometry(1);
        // The marker centre is relative to its button, so the step's top left corner is added to
        // get a point in the grabbed image. 10 px left of the centre is still inside the disc but
        // clear of the digit.
        const QPointF centre = stepButton(*shown, 1)->markerCentre();
        QCOMPARE(expected.pixelColor(current.topLeft() + centre.toPoint() - QPoint(10, 0)),
            shown->themeColorsRef().accentDefault);
    }

    void manyStepsScrollAndTheFocusedStepIsShown()
    {
        StepperFixture f(10, QSize(600, 120));
        // Ten steps get 112 px each, 1120 in total, instead of being squeezed to 60 px, so the
        // track is wider than the 600 px view and has to scroll.
        QCOMPARE(stepButton(f.stepper, 9)->parentWidget()->width(), 1120);
        auto *scroll = f.stepper.findChild<QScrollArea *>();
        QVERIFY(scroll);
        QCOMPARE(scroll->horizontalScrollBar()->value(), 0);

        stepButton(f.stepper, 0)->setFocus();
        QTest::keyClick(stepButton(f.stepper, 0), Qt::Key_End);
        QTRY_VERIFY(stepButton(f.stepper, 9)->hasFocus());
        // Retried because the scrolling need not be finished at the moment the focus arrives.
        QTRY_VERIFY(scroll->horizontalScrollBar()->value() > 0);
        const QRect shown = f.stepper.itemGeometry(9);
        // itemGeometry() is relative to the stepper and so moves with the scrolling. The centre of
        // step 9 lies inside the stepper's rectangle only once that step has been scrolled into
        // view.
        QVERIFY(f.stepper.rect().contains(shown.center()));
    }

    void keyboardMovesFocusBetweenEnabledSteps_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expectedFocus"); // -1: the key goes on to the button
        // Step 2 (index 1) is disabled throughout.
        QTest::newRow("left at first") << Qt::Horizontal << Qt::LeftToRight << 0 << int(Qt::Key_Left) << 0;
        QTest::newRow("right skips disabled")
            << Qt::Horizontal << Qt::LeftToRight << 0 << int(Qt::Key_Right) << 2;
        // In a mirrored strip the next step lies to the left, so Left moves forward, from 0 past
        // the disabled 1 to 2.
        QTest::newRow("right to left, left moves on")
            << Qt::Horizontal << Qt::RightToLeft << 0 << int(Qt::Key_Left) << 2;
        QTest::newRow("right to left, right at first")
            << Qt::Horizontal << Qt::RightToLeft << 0 << int(Qt::Key_Right) << 0;
        // Only the arrows along the strip belong to the stepper; those across it must pass
        // through, so that something else can use them.
        QTest::newRow("up not handled horizontally")
            << Qt::Horizontal << Qt::LeftToRight << 0 << int(Qt::Key_Up) << -1;
        QTest::newRow("down not handled horizontally")
            << Qt::Horizontal << Qt::LeftToRight << 0 << int(Qt::Key_Down) << -1;
        QTest::newRow("end") << Qt::Horizontal << Qt::LeftToRight << 0 << int(Qt::Key_End) << 3;
        QTest::newRow("home") << Qt::Horizontal << Qt::LeftToRight << 3 << int(Qt::Key_Home) << 0;
        QTest::newRow("vertical down skips disabled")
            << Qt::Vertical << Qt::LeftToRight << 0 << int(Qt::Key_Down) << 2;
        QTest::newRow("vertical up skips disabled")
            << Qt::Vertical << Qt::LeftToRight << 2 << int(Qt::Key_Up) << 0;
        QTest::newRow("vertical end") << Qt::Vertical << Qt::LeftToRight << 0 << int(Qt::Key_End) << 3;
        QTest::newRow("right not handled vertically")
            << Qt::Vertical << Qt::LeftToRight << 0 << int(Qt::Key_Right) << -1;
        // Tab has to be let through, because moving between steps with it is left to Qt's normal
        // focus chain.
        QTest::newRow("tab not handled") << Qt::Horizontal << Qt::LeftToRight << 0 << int(Qt::Key_Tab) << -1;
    }

    void keyboardMovesFocusBetweenEnabledSteps()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, expectedFocus);
        StepperFixture f(4, QSize(600, 300));
        f.stepper.setOrientation(orientation);
        f.stepper.setLayoutDirection(direction);
        f.stepper.setItemEnabled(1, false);
        QSignalSpy requests(&f.stepper, &Stepper::stepRequested);
        QSignalSpy current(&f.stepper, &Stepper::currentIndexChanged);
        // Looked up after the orientation and direction are set, because the rectangle it is
        // matched against depends on both.
        StepButton *button = stepButton(f.stepper, from);
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());

        // Filters run newest first: reinstalling the stepper's puts the probe behind it, so the probe
        // sees only keys the stepper let through.
        KeyProbe probe;
        button->removeEventFilter(&f.stepper);
        button->installEventFilter(&probe);
        button->installEventFilter(&f.stepper);
        QTest::keyClick(button, Qt::Key(key));

        // Exactly one of two things happens: the stepper consumes the key and the probe sees none,
        // or the key reaches the probe once.
        QCOMPARE(probe.presses, expectedFocus < 0 ? 1 : 0);
        if (expectedFocus >= 0)
            QTRY_VERIFY(stepButton(f.stepper, expectedFocus)->hasFocus());
        // Moving the focus is not activation: arrows, Home and End neither request a step nor
        // change the current one.
        QCOMPARE(requests.count(), 0);
        QCOMPARE(current.count(), 0);
    }

    void tabAndBacktabVisitTheStepsInOneOrder_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("disabled"); // -1: none
        QTest::addColumn<int>("proxy");
        QTest::newRow("first current") << 0 << -1 << 0;
        QTest::newRow("middle current") << 1 << -1 << 1;
        QTest::newRow("last current") << 3 << -1 << 3;
        // The current step is disabled, so the proxy is the first enabled step, 0, and not a
        // neighbour of step 2.
        QTest::newRow("disabled current") << 2 << 2 << 0;
        QTest::newRow("first step disabled") << 2 << 0 << 2;
    }

    /*
        Every enabled step is a Tab stop: Tab from the widget before the stepper visits them first to
        last, Backtab from the widget after it visits them last to first, whichever step is current.
        Focus given to the stepper itself still goes to its focus proxy, and the arrows move from there.
    */
    void tabAndBacktabVisitTheStepsInOneOrder()
    {
        using zuzezuza::test::kShiftTab;
        using zuzezuza::test::kTab;
        using zuzezuza::test::pressKey;
        QFETCH(int, current);
        QFETCH(int, disabled);
        QFETCH(int, proxy);
        zuzezuza::test::FocusWindow fixture;
        auto *stepper = new Stepper;
        for (const char *title : { "Account", "Payment", "Shipping", "Review" })
            stepper->addItem(QString::fromLatin1(title));
        if (disabled >= 0)
            stepper->setItemEnabled(disabled, false);
        stepper->setCurrentIndex(current);
        stepper->setFixedSize(600, 104);
        fixture.put(stepper);
        QVERIFY(fixture.show());
        // The expected walk is the widget before, the enabled steps in index order, and the widget
        // after. Its length also sets the number of key presses, so an extra or missing stop
        // shifts the recorded list and fails the comparison.
        QList<QWidget *> forward { fixture.before };
        for (int i = 0; i < stepper->itemCount(); ++i) {
            if (i != disabled)
                forward.append(stepButton(*stepper, i));
        }
        forward.append(fixture.after);
        QCOMPARE(focusWalk(fixture.before, kTab, forward.size()), forward);
        // The way back must be the exact reverse, which rules out a stepper that sends Backtab to
        // its focus proxy instead of to its last step.
        const QList<QWidget *> backward(forward.crbegin(), forward.crend());
        QCOMPARE(focusWalk(fixture.after, kShiftTab, backward.size()), backward);

        // Focus given to the stepper goes to its proxy; an arrow moves on from there to the neighbouring
        // enabled step and is not sent back to the first one.
        for (const int step : { 1, -1 }) {
            stepper->setFocus(Qt::OtherFocusReason);
            QCOMPARE(QApplication::focusWidget(), stepButton(*stepper, proxy));
            int neighbour = proxy + step;
            // Here -1 has two meanings that do not collide. With proxy 0 and none disabled, Left
            // gives -1, which equals the marker for none and is stepped on to -2; the range check
            // then turns either value back to 0, where the focus should stay.
            if (neighbour == disabled)
                neighbour += step;
            if (neighbour < 0 || neighbour >= stepper->itemCount())
                neighbour = proxy;
            pressKey(QKeyCombination(step > 0 ? Qt::Key_Right : Qt::Key_Left));
            QCOMPARE(QApplication::focusWidget(), stepButton(*stepper, neighbour));
        }
    }

    // Qt puts a widget created later last in the window's tab chain; steps inserted into a shown
    // stepper are still met in their order.
    void stepsInsertedLaterAreTabbedInOrder()
    {
        using zuzezuza::test::kShiftTab;
        using zuzezuza::test::kTab;
        zuzezuza::test::FocusWindow fixture;
        auto *stepper = new Stepper;
        stepper->addItem(QStringLiteral("Payment"));
        stepper->addItem(QStringLiteral("Review"));
        stepper->setFixedSize(600, 104);
        fixture.put(stepper);
        QVERIFY(fixture.show());
        // The buttons are created in the order Payment, Review, Account, Shipping, Done, while the
        // steps read Account, Payment, Shipping, Review, Done. The inserts come after the window
        // is shown, so a tab chain left in creation order would fail the walk.
        stepper->insertItem(0, StepperItem(QStringLiteral("Account")));
        stepper->insertItem(2, StepperItem(QStringLiteral("Shipping")));
        stepper->addItem(QStringLiteral("Done"));

        QList<QWidget *> forward { fixture.before };
        for (int i = 0; i < stepper->itemCount(); ++i)
            forward.append(stepButton(*stepper, i));
        forward.append(fixture.after);
        QCOMPARE(focusWalk(fixture.before, kTab, forward.size()), forward);
        const QList<QWidget *> backward(forward.crbegin(), forward.crend());
        QCOMPARE(focusWalk(fixture.after, kShiftTab, backward.size()), backward);
    }

    // Tab and Backtab enter a scrolled stepper at a step that may be out of view; the focus is shown.
    void tabEntryScrollsTheEnteredStepIntoView()
    {
        using zuzezuza::test::kShiftTab;
        using zuzezuza::test::kTab;
        using zuzezuza::test::pressKey;
        zuzezuza::test::FocusWindow fixture;
        auto *stepper = new Stepper;
        for (int i = 0; i < 10; ++i)
            stepper->addItem(QStringLiteral("Step %1").arg(i + 1));
        stepper->setFixedSize(600, 120);
        fixture.put(stepper);
        QVERIFY(fixture.show());
        auto *scroll = stepper->findChild<QScrollArea *>();
        QVERIFY(scroll);

        // Making the last step current scrolls the strip to it, so step 0 is out of view when Tab
        // enters there.
        stepper->setCurrentIndex(9);
        QVERIFY(scroll->horizontalScrollBar()->value() > 0);
        fixture.before->setFocus(Qt::OtherFocusReason);
        pressKey(kTab);
        QCOMPARE(QApplication::focusWidget(), stepButton(*stepper, 0));
        // Entering at step 0 has to bring the strip all the way back, although step 9 is still the
        // current one.
        QCOMPARE(scroll->horizontalScrollBar()->value(), 0);

        // The strip now stands at its start, so entering from behind has to scroll the other way
        // to reach step 9.
        fixture.after->setFocus(Qt::OtherFocusReason);
        pressKey(kShiftTab);
        QCOMPARE(QApplication::focusWidget(), stepButton(*stepper, 9));
        QVERIFY(stepper->rect().contains(stepper->itemGeometry(9).center()));
    }

    void activationOnlyRequestsTheStep_data()
    {
        QTest::addColumn<bool>("stepperEnabled");
        QTest::addColumn<bool>("stepEnabled");
        QTest::addColumn<bool>("requested");
        QTest::newRow("enabled") << true << true << true;
        QTest::newRow("disabled step") << true << false << false;
        // The step's own flag is on, but disabling the whole stepper must suffice to refuse the
        // request.
        QTest::newRow("disabled stepper") << false << true << false;
    }

    void activationOnlyRequestsTheStep()
    {
        QFETCH(bool, stepperEnabled);
        QFETCH(bool, stepEnabled);
        QFETCH(bool, requested);
        StepperFixture f(3);
        f.stepper.setItemEnabled(1, stepEnabled);
        f.stepper.setEnabled(stepperEnabled);
        QSignalSpy spy(&f.stepper, &Stepper::stepRequested);
        StepButton *button = stepButton(f.stepper, 1);
        // Qt delivers no click to a disabled button, so this covers only the ordinary path; the
        // direct signal below gets past that check.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // A disabled widget takes no click; the stepper must refuse a clicked() all the same.
        Q_EMIT button->clicked(false);
        // An enabled step is requested twice, once by the mouse click and once by the emitted
        // signal.
        QCOMPARE(spy.count(), requested ? 2 : 0);
        if (requested)
            QCOMPARE(spy.first().at(0).toInt(), 1);
        // Clicking never changes the current step nor checks the button.
        QCOMPARE(f.stepper.currentIndex(), -1);
        // A checkable button left to itself toggles when clicked. Here the check mark belongs to
        // the current step, so it must stay off until setCurrentIndex() is called.
        QVERIFY(!button->isChecked());
    }

    void enterRequestsOnceAndIgnoresAutoRepeat()
    {
        StepperFixture f(3);
        QSignalSpy spy(&f.stepper, &Stepper::stepRequested);
        StepButton *button = stepButton(f.stepper, 2);
        // The last argument marks the press as an auto-repeat. A held key sends many of these, and
        // only the first real press may request a step.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(button, &repeat);
        QCOMPARE(spy.count(), 0);
        // Enter on the keypad is a different key code from Return and has to work as well.
        // sendEvent() delivers directly, so the count can be read on the next line.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
        QCoreApplication::sendEvent(button, &enter);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).toInt(), 2);
    }

    void stepRequestedSlotMayAnswerOrRemove_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("set current by click") << "current" << false;
        QTest::newRow("remove by click") << "remove" << false;
        QTest::newRow("clear by click") << "clear" << false;
        QTest::newRow("remove by key") << "remove" << true;
        QTest::newRow("clear by key") << "clear" << true;
        QTest::newRow("delete stepper by click") << "delete" << false;
        QTest::newRow("delete stepper by key") << "delete" << true;
    }

    // The clicked button dies inside its own click when the slot removes its step.
    void stepRequestedSlotMayAnswerOrRemove()
    {
        QFETCH(QString, answer);
        QFETCH(bool, byKey);
        // Created on the heap because one of the answers deletes it. The guard turns null at that
        // moment and tells the test whether the raw pointer may still be used.
        auto *stepper = new Stepper;
        QPointer<Stepper> guard(stepper);
        stepper->resize(600, 104);
        for (int i = 0; i < 3; ++i)
            stepper->addItem(QStringLiteral("Step %1").arg(i + 1));
        stepper->show();
        QVERIFY(QTest::qWaitForWindowExposed(stepper));
        // The slot runs in the middle of the button's click or key handling. After sending
        // stepRequested, neither the stepper nor the button may touch its own members without
        // first making sure it still exists.
        connect(stepper, &Stepper::stepRequested, stepper, [stepper, answer](int index) {
            if (answer == QLatin1String("current"))
                stepper->setCurrentIndex(index);
            else if (answer == QLatin1String("remove"))
                stepper->removeItem(index);
            else if (answer == QLatin1String("clear"))
                stepper->clearItems();
            else
                delete stepper;
        });
        // A guarded pointer, because remove, clear and delete destroy the button and the checks
        // below must be able to see that.
        QPointer<StepButton> button = stepButton(*stepper, 1);
        // Only the press: the button may be gone before a release could reach it.
        if (byKey) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(button.data(), &enter);
        } else
            QTest::mouseClick(button.data(), Qt::LeftButton, {}, button->rect().center());
        // Lets posted events run before the pointers are read, so a deletion or update put off
        // until after the click has had its chance.
        QCoreApplication::processEvents();

        if (answer == QLatin1String("delete")) {
            // The stepper is gone, so the checks and the delete further down must not be reached.
            QVERIFY(!guard);
            return;
        }
        QVERIFY(guard);
        if (answer == QLatin1String("current")) {
            // Only this answer leaves the button alive, which makes it possible to check that the
            // slot's call took effect on it.
            QCOMPARE(stepper->currentIndex(), 1);
            QVERIFY(button->isChecked());
        } else {
            QVERIFY(!button);
            QCOMPARE(stepper->itemCount(), answer == QLatin1String("remove") ? 2 : 0);
        }
        delete stepper;
    }

    void itemCountSlotMayDeleteTheStepper()
    {
        auto *stepper = new Stepper;
        QPointer<Stepper> guard(stepper);
        QSignalSpy items(stepper, &Stepper::itemsChanged);
        // itemCountChanged is the first of the structural signals, so the stepper dies while
        // addItem() is still at work. addItem() must notice and stop: the itemsChanged that
        // normally follows may not be sent from a deleted object.
        connect(stepper, &Stepper::itemCountChanged, stepper, [stepper] { delete stepper; });
        stepper->addItem(QStringLiteral("Only"));
        QVERIFY(!guard);
        QCOMPARE(items.count(), 0);
    }

    void markerLooksFollowStateAndCurrentStep()
    {
        StepperFixture f(4);
        f.stepper.setItemState(1, Stepper::Error);
        f.stepper.setItemState(2, Stepper::Completed);
        f.stepper.setItemEnabled(3, false);
        // Expected colours are read from the stepper's own theme instead of being written out, so
        // the case does not depend on which theme is active.
        const velora::VeloraElement::Colors colors = f.stepper.themeColors();

        const StepButton *pending = stepButton(f.stepper, 0);
        QCOMPARE(pending->markerFill, colors.controlAltSecondary);
        QCOMPARE(pending->markerForeground, colors.textSecondary);
        // Emphasis runs from 0 for an ordinary step to 1 for the current one. With motion off it
        // jumps straight to either end.
        QCOMPARE(pending->emphasis, 0.0);
        QCOMPARE(pending->titleLabel->veloraTypography(), Typography::FontRole::Body);

        f.stepper.setCurrentIndex(0);
        // The same button is read again through the pointer taken earlier, since a change of
        // current step restyles the button and does not replace it.
        QCOMPARE(pending->markerFill, colors.accentDefault);
        QCOMPARE(pending->markerForeground, colors.textOnAccent);
        QCOMPARE(pending->emphasis, 1.0);
        QCOMPARE(pending->titleLabel->veloraTypography(), Typography::FontRole::BodyStrong);

        // A current step in error keeps its error colours but still grows.
        f.stepper.setCurrentIndex(1);
        const StepButton *error = stepButton(f.stepper, 1);
        QCOMPARE(error->markerFill, colors.systemCriticalBg);
        QCOMPARE(error->markerForeground, colors.systemCritical);
        QCOMPARE(error->emphasis, 1.0);
        // The step that was current has to shrink back when another takes over.
        QCOMPARE(pending->emphasis, 0.0);

        const StepButton *completed = stepButton(f.stepper, 2);
        QCOMPARE(completed->markerFill, colors.controlAltSecondary);
        QCOMPARE(completed->markerForeground, colors.textAccentPrimary);
        // Completion is a separate value from emphasis, so a step can be completed without being
        // current.
        QCOMPARE(completed->completion, 1.0);

        const StepButton *disabled = stepButton(f.stepper, 3);
        // Being disabled takes precedence over the state: this step is still pending but shows
        // neither the pending fill nor its foreground.
        QCOMPARE(disabled->markerFill, colors.controlDisabled);
        QCOMPARE(disabled->markerForeground, colors.textDisabled);
        QCOMPARE(disabled->titleLabel->textColorRole(), velora::textfields::Label::Disabled);
    }

    void highContrastMarkersHaveAVisibleEdge_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<double>("scale");
        // Each state is drawn at both scales because at 1.5 the edge does not fall on whole pixels
        // and can come out blended and weaker.
        for (const double scale : { 1.0, 1.5 }) {
            QTest::addRow("pending at %g", scale) << int(Stepper::Pending) << scale;
            QTest::addRow("completed at %g", scale) << int(Stepper::Completed) << scale;
            QTest::addRow("error at %g", scale) << int(Stepper::Error) << scale;
        }
    }

    // HighContrast fills the pending and completed discs in a grey a shade off the page's black
    // (1.29:1) and the error disc in that black: the markers had no edge. Sampled from the rendered
    // pixels, the edge of every marker that is not current stands out from the page at 3:1.
    void highContrastMarkersHaveAVisibleEdge()
    {
        QFETCH(int, state);
        QFETCH(double, scale);
        // Declared before the fixture, so the stepper is created under this theme and destroyed
        // before the scope object is.
        const zuzezuza::test::ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
        StepperFixture f(3);
        f.stepper.setItemState(0, Stepper::State(state));
        // Another step is made current so that step 0 is drawn without the accent of a current
        // marker.
        f.stepper.setCurrentIndex(2);
        const QColor page = f.stepper.themeColors().bgCanvas;
        const QImage image = zuzezuza::test::renderOnPage(f.stepper, page, scale);
        const StepButton *step = stepButton(f.stepper, 0);
        QVERIFY(step);
        // The circle of a step that is not current is the marker box less 2 px on every side.
        const QRectF circle
            = step->markerBox().adjusted(2, 2, -2, -2).translated(step->mapTo(&f.stepper, QPoint()));
        // Samples four 2 by 2 px patches, at the middle of the left, right, top and bottom edges,
        // so an edge missing on one side only is found.
        for (const QRectF &edge : { QRectF(circle.left(), circle.center().y() - 1, 2, 2),
                 QRectF(circle.right() - 2, circle.center().y() - 1, 2, 2),
                 QRectF(circle.center().x() - 1, circle.top(), 2, 2),
                 QRectF(circle.center().x() - 1, circle.bottom() - 2, 2, 2) }) {
            // The strongest contrast in the patch counts, because the curve of the circle also
            // leaves page-coloured or blended pixels inside it.
            const double contrast
                = zuzezuza::test::strongestContrast(image, zuzezuza::test::devicePixels(image, edge), page);
            QVERIFY2(contrast >= 3.0,
                qPrintable(QStringLiteral("the marker's edge at (%1, %2) reaches %3:1")
                               .arg(edge.x())
                               .arg(edge.y())
                               .arg(contrast)));
        }
    }

    void markersSettleOnHideAndWhenMotionStops_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("hidden") << true;
        QTest::newRow("motion disabled") << false;
    }

    void markersSettleOnHideAndWhenMotionStops()
    {
        QFETCH(bool, hide);
        // Has to come before the change of current step, since init() has switched motion off and
        // no animation would start.
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        StepperFixture f(3);
        f.stepper.setCurrentIndex(1);
        const StepButton *button = stepButton(f.stepper, 1);
        // Confirms that the marker is caught halfway; without this the checks after the stop would
        // also pass if nothing had ever been animated.
        QCOMPARE(button->markerAnimation->state(), QAbstractAnimation::Running);
        QVERIFY(button->emphasis < 1.0);

        if (hide)
            f.stepper.hide();
        else
            MotionPolicy::instance().setMode(MotionPolicy::Disabled);
        // Either trigger must stop the animation and put the end values in place before it
        // returns. Stopping alone would freeze the marker partway between two looks.
        QCOMPARE(button->markerAnimation->state(), QAbstractAnimation::Stopped);
        QCOMPARE(button->emphasis, 1.0);
        QCOMPARE(button->markerFill, f.stepper.themeColors().accentDefault);
        // While hidden, later changes show their end look at once.
        f.stepper.setCurrentIndex(2);
        QCOMPARE(stepButton(f.stepper, 2)->emphasis, 1.0);
        // The button that lost the current step must also finish at once, not only the one that
        // gained it.
        QCOMPARE(button->emphasis, 0.0);
    }

    void animationSwitchedOffJumpsToTheEnd()
    {
        MotionPolicy::instance().setMode(MotionPolicy::Full);
        StepperFixture f(2);
        // The policy still allows motion, so it is the stepper's own switch that has to make the
        // change immediate.
        f.stepper.setAnimationEnabled(false);
        f.stepper.setCurrentIndex(0);
        QCOMPARE(stepButton(f.stepper, 0)->emphasis, 1.0);
        QVERIFY(f.stepper.setItemState(0, Stepper::Completed));
        // A change of state is animated separately from a change of current step, so both are
        // checked.
        QCOMPARE(stepButton(f.stepper, 0)->completion, 1.0);
    }

    void verticalDescriptionMovesTheTitleUp()
    {
        StepperFixture f(2, QSize(400, 200));
        f.stepper.setOrientation(Qt::Vertical);
        const StepButton *button = stepButton(f.stepper, 0);
        // Alone in the 64 px row, the 24 px title is centred with 20 px above and below it. Its
        // width is 400 less the 64 px for the marker and margin.
        QCOMPARE(button->titleLabel->geometry(), QRect(56, 20, 400 - 64, 24));
        QVERIFY(button->descriptionLabel->isHidden());
        // setItem() replaces the whole item, so the existing one is copied and only its
        // description changed; a fresh item would lose the title.
        StepperItem item = f.stepper.itemAt(0);
        item.description = QStringLiteral("Name and e-mail");
        QVERIFY(f.stepper.setItem(0, item));
        // Title and description together are 24 + 20 = 44 px high, which leaves (64 - 44) / 2 = 10
        // px above the title and puts the description right under it at 10 + 24 = 34.
        QCOMPARE(button->titleLabel->geometry(), QRect(56, 10, 400 - 64, 24));
        QCOMPARE(button->descriptionLabel->geometry(), QRect(56, 34, 400 - 64, 20));
        QVERIFY(!button->descriptionLabel->isHidden());
    }

    void laterDescriptionLooksLikeOneGivenAtTheStart_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("heldBack");
        QTest::newRow("horizontal") << Qt::Horizontal << Qt::LeftToRight << false;
        QTest::newRow("horizontal, right to left") << Qt::Horizontal << Qt::RightToLeft << false;
        QTest::newRow("vertical") << Qt::Vertical << Qt::LeftToRight << false;
        QTest::newRow("vertical, right to left") << Qt::Vertical << Qt::RightToLeft << false;
        QTest::newRow("vertical, updates held back") << Qt::Vertical << Qt::LeftToRight << true;
    }

    // A step without a description leaves its description label out of relayouts; a description given
    // after the stepper was resized, turned and mirrored must be placed, aligned and painted as one given
    // at the start, also when it arrives while the application holds back the stepper's updates.
    void laterDescriptionLooksLikeOneGivenAtTheStart()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, heldBack);
        const StepperItem described(QStringLiteral("Address"), QStringLiteral("Where to deliver"));
        QWidget page;
        page.resize(1000, 300);
        // Two steppers of equal size stand side by side and differ only in when the middle step
        // gets its description. The early one serves as the reference for the late one.
        auto *early = new Stepper(&page);
        auto *late = new Stepper(&page);
        early->setGeometry(0, 0, 480, 260);
        late->setGeometry(500, 0, 480, 260);
        for (Stepper *stepper : { early, late }) {
            stepper->addItem(QStringLiteral("Account"));
            stepper->addItem(stepper == early ? described : StepperItem(QStringLiteral("Address")));
            stepper->addItem(StepperItem(QStringLiteral("Review"), QStringLiteral("Check the order")));
        }
        // The late stepper ends at x 980 and y 260, so (990, 290) is outside both and neither
        // shows a hovered step.
        QCursor::setPos(page.mapToGlobal(QPoint(990, 290)));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (Stepper *stepper : { early, late }) {
            // The size, orientation and direction change while the late stepper's description
            // label is still hidden and left out, so the label has to catch up on these changes
            // when its text arrives.
            stepper->resize(440, 240);
            stepper->setOrientation(orientation);
            stepper->setLayoutDirection(direction);
        }
        if (heldBack)
            late->setUpdatesEnabled(false);
        // With updates held back, placing the label must not depend on a paint or on updates being
        // enabled at that moment.
        QVERIFY(late->setItem(1, described));
        if (heldBack)
            late->setUpdatesEnabled(true);
        // Only one of the two steppers can hold the focus, and its focus ring would make the
        // images differ.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();

        const velora::textfields::Label *expected = stepButton(*early, 1)->descriptionLabel;
        const velora::textfields::Label *actual = stepButton(*late, 1)->descriptionLabel;
        QCOMPARE(actual->geometry(), expected->geometry());
        QCOMPARE(actual->alignment(), expected->alignment());
        QVERIFY(actual->isVisible());
        // A label shown while updates are held back must not be left with its own updates switched
        // off once the hold ends.
        QVERIFY(actual->updatesEnabled());
        const QImage image = late->grab().toImage();
        QCOMPARE(image, early->grab().toImage());
        // Taken away again, the description leaves the step as it was without one.
        StepperItem plain = described;
        plain.description.clear();
        QVERIFY(late->setItem(1, plain));
        // The reference loses its description in the same way, so both steppers can be compared
        // again in the plain look.
        QVERIFY(early->setItem(1, plain));
        QVERIFY(actual->isHidden());
        QCOMPARE(late->grab().toImage(), early->grab().toImage());
        // Rules out an empty success: if the description had never been painted, the earlier
        // comparisons would pass as well.
        QVERIFY(late->grab().toImage() != image);
    }

    void narrowStepsGetNoLabelsAndNoConnectors()
    {
        // Cells of 44 px: the markers are too close for a connector.
        StepperFixture f(3, QSize(132, 104));
        f.stepper.setItemState(0, Stepper::Completed);
        auto *track = f.stepper.findChild<velora::navigation::detail::StepTrack *>();
        // The cells are set directly on the buttons because the layout would not make them this
        // narrow; ten steps in a 600 px view still get 112 px each.
        for (int i = 0; i < 3; ++i)
            track->buttons.at(i)->setGeometry(i * 44, 0, 44, 100);
        // The markers are centred at 22 and 66, so x 44 is exactly between them. Alpha 0 there
        // means that neither the plain line nor the accent of the completed step was painted.
        QCOMPARE(connectorPixel(track, QPoint(44, 24)).alpha(), 0);
        // The title gets the cell width less 6 px on each side, 44 - 12 = 32. For a 10 px cell
        // that would be -2, and the width must stop at 0.
        QCOMPARE(track->buttons.at(0)->titleLabel->width(), 32);
        track->buttons.at(0)->setGeometry(0, 0, 10, 100);
        QCOMPARE(track->buttons.at(0)->titleLabel->width(), 0);
    }

    void connectorAfterACompletedStepIsAccent()
    {
        StepperFixture f(3, QSize(600, 104));
        auto *track = f.stepper.findChild<velora::navigation::detail::StepTrack *>();
        // Halfway between the markers at x 100 and 300, and between 300 and 500.
        const QPoint first(200, 24);
        const QPoint second(400, 24);
        const QColor plain = connectorPixel(track, first);
        // Proves that the sampled point lies on a connector, so that the later comparisons are not
        // made between two empty pixels.
        QVERIFY(plain.alpha() > 0);
        f.stepper.setItemState(0, Stepper::Completed);
        const QColor accent = connectorPixel(track, first);
        const QColor expected = f.stepper.themeColors().accentDefault;
        // Only the hue is compared, with a small tolerance, because the painted pixel may be
        // blended and need not equal the accent colour exactly.
        QVERIFY2(qAbs(accent.hue() - expected.hue()) < 8, qPrintable(accent.name() + " " + expected.name()));
        // Only the connector after the completed step changes.
        QCOMPARE(connectorPixel(track, second), plain);
        // A disabled step gets no accent overlay after it.
        f.stepper.setItemEnabled(0, false);
        // The step is still completed, so disabling it has to take the accent off while leaving
        // the plain connector in place.
        QCOMPARE(connectorPixel(track, first), plain);
    }

    void viewportStaysTransparentAcrossThemes()
    {
        StepperFixture f(2);
        // The theme is shared by all elements, so the stepper restyles itself twice here, and the
        // light theme is the one left in force afterwards.
        velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
        velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
        auto *scroll = f.stepper.findChild<QScrollArea *>();
        // Either setting would cover what lies behind the stepper: the first fills the viewport
        // with a background, and the second tells Qt that nothing beneath needs painting. A theme
        // change must not bring them back.
        QVERIFY(!scroll->viewport()->autoFillBackground());
        QVERIFY(!scroll->viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
    }
};

// The class is declared in a source file, so the moc output has to be included at its end, after
// the full class definition, or the code generated for Q_OBJECT would be missing.
ZUZEZUZA_TEST(StepperTest);
#include "tst_stepper.moc"
