/*
 * Checks what a screen reader gets from FlipView through Qt's accessibility interfaces: role,
 * children, action names and keys, the one-based page value and the spoken text. Tests with pages
 * build a view with makeAccessibleFlipView, fetch its interface with flipAccessible and compare
 * the answers with the widget's own state. Calls also run the other way, through doAction and
 * setCurrentValue, and must then show in currentIndex. For notifications an event recorder lives
 * from init to cleanup, and the test clears it before each change it judges.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"

#include "collections/FlipView.h"
#include "core/MotionPolicy.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <memory>
#include <optional>

using velora::MotionPolicy;
using velora::collections::FlipView;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// Page texts count from zero, so the page at index 1 is named "page 1" although it is the second
// one.
std::unique_ptr<FlipView> makeAccessibleFlipView(int count)
{
    auto view = std::make_unique<FlipView>();
    view->resize(300, 200);
    for (int i = 0; i < count; ++i)
        view->addPage(new QLabel(QStringLiteral("page %1").arg(i)));
    return view;
}

// Qt caches the interface and owns it, so callers must not delete it or keep it beyond the view.
QAccessibleInterface *flipAccessible(FlipView *view)
{
    return QAccessible::queryAccessibleInterface(view);
}

// These are the untranslated keys that doAction and actionNames use; localized names are asked for
// separately.
const QString decrease = QAccessibleActionInterface::decreaseAction();
const QString increase = QAccessibleActionInterface::increaseAction();

} // namespace

class FlipViewAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row, so no recorded event carries over to the
    // next.
    void init()
    {
        MotionPolicy::instance().setMode(MotionPolicy::Disabled);
        m_events.emplace();
    }
    void cleanup()
    {
        m_events.reset();
        MotionPolicy::instance().setMode(MotionPolicy::Full);
    }

    void emptyView();
    void childrenAreThePages();
    void actions_data();
    void actions();
    void setCurrentValue_data();
    void setCurrentValue();
    void disabledView();
    void valueText();
    void notifications();

private:
    std::optional<AccessibilityEventRecorder> m_events;
};

void FlipViewAccessibilityTest::emptyView()
{
    FlipView view;
    QAccessibleInterface *iface = flipAccessible(&view);
    QCOMPARE(iface->role(), QAccessible::LayeredPane);
    QCOMPARE(iface->childCount(), 0);
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    // With no page there is no current one, so the value and both limits are invalid variants, not
    // zero.
    QVERIFY(!value->currentValue().isValid());
    QVERIFY(!value->minimumValue().isValid() && !value->maximumValue().isValid());
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());
    QVERIFY(iface->text(QAccessible::Value).isEmpty());
}

void FlipViewAccessibilityTest::childrenAreThePages()
{
    auto view = makeAccessibleFlipView(3);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QAccessibleInterface *iface = flipAccessible(view.get());
    QCOMPARE(iface->childCount(), 3);
    QCOMPARE(iface->child(2)->object(), view->pageAt(2));
    // An index one past the end gives null, and an object that is not a child, here the interface
    // itself, gives -1 below.
    QCOMPARE(iface->child(3), nullptr);
    QCOMPARE(iface->indexOfChild(iface->child(1)), 1);
    QCOMPARE(iface->indexOfChild(iface), -1);
    view->setCurrentIndex(1);
    // Only the visible current page is found under a point.
    const QPoint centre = view->mapToGlobal(view->rect().center());
    QAccessibleInterface *hit = iface->childAt(centre.x(), centre.y());
    QVERIFY(hit);
    QCOMPARE(hit->object(), view->pageAt(1));

    QCOMPARE(iface->focusChild(), nullptr);
    // A QLabel takes no focus by default, so the page needs a policy first.
    view->pageAt(1)->setFocusPolicy(Qt::StrongFocus);
    view->activateWindow();
    view->pageAt(1)->setFocus();
    // Window activation arrives through the event loop, hence the wait instead of a plain check.
    QTRY_VERIFY(view->pageAt(1)->hasFocus());
    QVERIFY(iface->focusChild());
    QCOMPARE(iface->focusChild()->object(), view->pageAt(1));
}

// Names are compared as a list, so decrease has to come before increase.
void FlipViewAccessibilityTest::actions_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("first of three") << 3 << 0 << QStringList { increase };
    QTest::newRow("middle") << 3 << 1 << QStringList { decrease, increase };
    QTest::newRow("last") << 3 << 2 << QStringList { decrease };
    QTest::newRow("single page") << 1 << 0 << QStringList();
}

void FlipViewAccessibilityTest::actions()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(QStringList, names);

    auto view = makeAccessibleFlipView(count);
    view->setCurrentIndex(current);
    QAccessibleActionInterface *a = flipAccessible(view.get())->actionInterface();
    QCOMPARE(a->actionNames(), names);
    QCOMPARE(a->keyBindingsForAction(decrease), QStringList { "Left" });
    QCOMPARE(a->keyBindingsForAction(increase), QStringList { "Right" });
    // Right to left the keys swap with the buttons: the next page lies to the left.
    view->setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(a->keyBindingsForAction(decrease), QStringList { "Right" });
    QCOMPARE(a->keyBindingsForAction(increase), QStringList { "Left" });
    view->setOrientation(Qt::Vertical);
    // The view is still right to left here: when vertical, the direction must not swap the keys.
    QCOMPARE(a->keyBindingsForAction(decrease), QStringList { "Up" });
    QCOMPARE(a->keyBindingsForAction(increase), QStringList { "Down" });
    view->setLayoutDirection(Qt::LeftToRight);
    QCOMPARE(a->localizedActionName(increase), QStringLiteral("Next page"));
    QCOMPARE(a->localizedActionDescription(decrease), QStringLiteral("Shows the previous page"));

    a->doAction(increase);
    // From the last of three pages min(2 + 1, 2) stays at 2, so stepping past the end does
    // nothing.
    QCOMPARE(view->currentIndex(), std::min(current + 1, count - 1));
    a->doAction(decrease);
    a->doAction(decrease);
    // From the middle page the index runs 1, 2, 1, 0; from the first it runs 0, 1, 0 and then
    // stays at 0.
    QCOMPARE(view->currentIndex(), std::max(std::min(current + 1, count - 1) - 2, 0));
}

// Values count from 1 and the view has four pages: 3 means index 2, and 40 is held to 4, index 3.
void FlipViewAccessibilityTest::setCurrentValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expectedIndex");
    QTest::newRow("third page") << QVariant(3) << 2;
    QTest::newRow("zero selects the first") << QVariant(0) << 0;
    QTest::newRow("not a number selects the first") << QVariant(QStringLiteral("many")) << 0;
    QTest::newRow("above the count selects the last") << QVariant(40) << 3;
}

void FlipViewAccessibilityTest::setCurrentValue()
{
    QFETCH(QVariant, value);
    QFETCH(int, expectedIndex);
    auto view = makeAccessibleFlipView(4);
    // Index 1 is no row's expected result, so a call that did nothing would fail.
    view->setCurrentIndex(1);
    QAccessibleValueInterface *v = flipAccessible(view.get())->valueInterface();
    v->setCurrentValue(value);
    QCOMPARE(view->currentIndex(), expectedIndex);
    QCOMPARE(v->currentValue(), QVariant(expectedIndex + 1));
    QCOMPARE(v->minimumValue(), QVariant(1));
    QCOMPARE(v->maximumValue(), QVariant(4));
    QCOMPARE(v->minimumStepSize(), QVariant(1));
}

void FlipViewAccessibilityTest::disabledView()
{
    auto view = makeAccessibleFlipView(3);
    view->setCurrentIndex(1);
    view->setEnabled(false);
    QAccessibleInterface *iface = flipAccessible(view.get());
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());
    // Neither an action nor a value may flip a disabled view, though it still reports its value
    // and key bindings.
    iface->actionInterface()->doAction(increase);
    iface->valueInterface()->setCurrentValue(3);
    QCOMPARE(view->currentIndex(), 1);
    QCOMPARE(iface->valueInterface()->currentValue(), QVariant(2));
    QCOMPARE(iface->actionInterface()->keyBindingsForAction(increase), QStringList { "Right" });
}

void FlipViewAccessibilityTest::valueText()
{
    auto view = makeAccessibleFlipView(3);
    view->setCurrentIndex(1);
    QAccessibleInterface *iface = flipAccessible(view.get());
    // A label's name is its text.
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Page 2 of 3: page 1"));
    static_cast<QLabel *>(view->pageAt(1))->setText(QString());
    // Without a page name the colon goes too.
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Page 2 of 3"));
    view->setAccessibleDescription(QStringLiteral("Photos"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Photos"));
}

void FlipViewAccessibilityTest::notifications()
{
    auto view = makeAccessibleFlipView(2);
    FlipView *v = view.get();
    const QList<QAccessible::Event> ours { QAccessible::ObjectReorder, QAccessible::ValueChanged,
        QAccessible::ActionChanged };
    // Drops whatever building the view has recorded.
    m_events->clear();

    // Before the current page: the value grows by one, and a previous page appears.
    v->insertPage(0, new QLabel(QStringLiteral("new")));
    // Comparing whole lists makes the order count as well: reorder, value, then actions.
    QCOMPARE(m_events->eventsFor(v, ours), ours);

    // After the current page: the maximum moves, the actions stay.
    m_events->clear();
    v->addPage(new QLabel(QStringLiteral("last")));
    QCOMPARE(m_events->eventsFor(v, ours),
        (QList<QAccessible::Event> { QAccessible::ObjectReorder, QAccessible::ValueChanged }));

    // Flipping from the middle to the last page removes the next action.
    m_events->clear();
    // Four pages now, with index 1 current; index 2 still has a neighbour on both sides, so the
    // actions stay.
    v->setCurrentIndex(2);
    QCOMPARE(m_events->eventsFor(v, { QAccessible::ValueChanged, QAccessible::ActionChanged }),
        QList<QAccessible::Event> { QAccessible::ValueChanged });
    m_events->clear();
    v->setCurrentIndex(3);
    QCOMPARE(m_events->eventsFor(v, { QAccessible::ValueChanged, QAccessible::ActionChanged }),
        (QList<QAccessible::Event> { QAccessible::ValueChanged, QAccessible::ActionChanged }));

    m_events->clear();
    // Orientation changes the keys but neither pages nor value, so one kind of event is enough.
    v->setOrientation(Qt::Vertical);
    QCOMPARE(m_events->eventsFor(v, ours), QList<QAccessible::Event> { QAccessible::ActionChanged });
}

ZUZEZUZA_TEST(FlipViewAccessibilityTest);

#include "tst_flipviewaccessibility.moc"
