#include "TestRunner.h"

#include "PopupTestSupport.h"

#include "core/Resources.h"

#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::dialogs_flyouts::Flyout;
using velora::dialogs_flyouts::Popup;
using zuzezuza::test::shownWindow;
using zuzezuza::test::TestPopup;

namespace {

struct RaisedEvent
{
    QObject *object = nullptr;
    QAccessible::Event type = QAccessible::InvalidEvent;
    QAccessible::State changed;
};

QList<RaisedEvent> raised;

void recordEvent(QAccessibleEvent *event)
{
    RaisedEvent entry { event->object(), event->type(), {} };
    if (event->type() == QAccessible::StateChanged)
        entry.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    raised.append(entry);
}

// The events the popup raises itself; Qt adds its own show, hide and focus events around them.
QList<QAccessible::Event> typesFor(const QObject *object)
{
    static const QList<QAccessible::Event> ours { QAccessible::StateChanged, QAccessible::ActionChanged,
        QAccessible::ObjectReorder, QAccessible::ContextHelpStart, QAccessible::ContextHelpEnd,
        QAccessible::Alert };
    QList<QAccessible::Event> types;
    for (const RaisedEvent &event : std::as_const(raised)) {
        if (event.object == object && ours.contains(event.type))
            types.append(event.type);
    }
    return types;
}

const RaisedEvent &firstStateChange(const QObject *object)
{
    static const RaisedEvent none;
    for (const RaisedEvent &event : std::as_const(raised)) {
        if (event.object == object && event.type == QAccessible::StateChanged)
            return event;
    }
    return none;
}

// A subclass the factory has never heard of still gets the popup interface.
class CustomPopup : public Popup
{
public:
    using Popup::Popup;
};

} // namespace

class PopupAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void closedAndOpenStates();
    void dismissFollowsClosePolicy();
    void modalChanges();
    void dismissActionCloses();
    void flyoutControlsItsAnchor();
    void subclassesArePanes();

private:
    QAccessible::UpdateHandler m_previousHandler = nullptr;
};

void PopupAccessibilityTest::initTestCase()
{
    velora::initializeResources();
    qRegisterMetaType<Popup::CloseReason>();
}

void PopupAccessibilityTest::init()
{
    raised.clear();
    m_previousHandler = QAccessible::installUpdateHandler(recordEvent);
}

void PopupAccessibilityTest::cleanup()
{
    QAccessible::installUpdateHandler(m_previousHandler);
    raised.clear();
}

void PopupAccessibilityTest::closedAndOpenStates()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&popup);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Pane);
    QVERIFY(iface->text(QAccessible::Name).isEmpty());

    QAccessible::State state = iface->state();
    QVERIFY(state.invisible);
    QVERIFY(state.offscreen);
    QVERIFY(!state.active);
    QVERIFY(!state.focusable);
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());

    raised.clear();
    popup.open();
    state = iface->state();
    QVERIFY(!state.invisible);
    QVERIFY(state.active);
    QVERIFY(state.focusable);
    QVERIFY(state.focused);
    QVERIFY(!state.modal);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QCOMPARE(actions->actionNames().count(QStringLiteral("dismiss")), 1);
    QCOMPARE(
        actions->keyBindingsForAction(QStringLiteral("dismiss")), QStringList { QStringLiteral("Escape") });
    QCOMPARE(actions->localizedActionName(QStringLiteral("dismiss")), QStringLiteral("Dismiss"));
    QCOMPARE(actions->localizedActionDescription(QStringLiteral("dismiss")),
        QStringLiteral("Closes the transient surface"));

    QCOMPARE(typesFor(&popup),
        (QList<QAccessible::Event> { QAccessible::StateChanged, QAccessible::ActionChanged }));
    const RaisedEvent &stateEvent = firstStateChange(&popup);
    QVERIFY(stateEvent.changed.invisible);
    QVERIFY(stateEvent.changed.active);
    QVERIFY(!stateEvent.changed.modal);

    raised.clear();
    popup.close();
    QCOMPARE(typesFor(&popup),
        (QList<QAccessible::Event> { QAccessible::StateChanged, QAccessible::ActionChanged }));
    QVERIFY(iface->state().invisible);

    // A disabled popup offers nothing even while open.
    popup.open();
    popup.setEnabled(false);
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());
    QVERIFY(iface->actionInterface()->keyBindingsForAction(QStringLiteral("dismiss")).isEmpty());
}

void PopupAccessibilityTest::dismissFollowsClosePolicy()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&popup);

    popup.setClosePolicy(Popup::NoAutoClose);
    QVERIFY(typesFor(&popup).isEmpty());
    popup.open();
    QVERIFY(!iface->actionInterface()->actionNames().contains(QStringLiteral("dismiss")));
    QSignalSpy closing(&popup, &Popup::closing);
    iface->actionInterface()->doAction(QStringLiteral("dismiss"));
    QCOMPARE(closing.count(), 0);

    raised.clear();
    popup.setClosePolicy(Popup::CloseOnEscape);
    QCOMPARE(typesFor(&popup), QList<QAccessible::Event> { QAccessible::ActionChanged });
    QVERIFY(iface->actionInterface()->actionNames().contains(QStringLiteral("dismiss")));
}

void PopupAccessibilityTest::modalChanges()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);

    popup.setModal(true);
    QVERIFY(typesFor(&popup).isEmpty());
    popup.open();
    QVERIFY(firstStateChange(&popup).changed.modal);
    QVERIFY(firstStateChange(&popup).changed.invisible);
    QVERIFY(QAccessible::queryAccessibleInterface(&popup)->state().modal);

    raised.clear();
    popup.setModal(false);
    QCOMPARE(typesFor(&popup), QList<QAccessible::Event> { QAccessible::StateChanged });
    QVERIFY(firstStateChange(&popup).changed.modal);
    QVERIFY(!firstStateChange(&popup).changed.invisible);
}

void PopupAccessibilityTest::dismissActionCloses()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    QSignalSpy closing(&popup, &Popup::closing);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&popup);

    iface->actionInterface()->doAction(QStringLiteral("dismiss"));
    QCOMPARE(closing.count(), 0);
    popup.open();
    iface->actionInterface()->doAction(QStringLiteral("dismiss"));
    QCOMPARE(closing.count(), 1);
    QCOMPARE(closing.first().first().value<Popup::CloseReason>(), Popup::Escape);
    QVERIFY(!popup.isOpen());
}

void PopupAccessibilityTest::flyoutControlsItsAnchor()
{
    auto window = shownWindow(QSize(800, 600));
    auto *anchor = new QWidget(window.get());
    auto *other = new QWidget(window.get());
    Flyout flyout(window.get());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&flyout);
    QVERIFY(iface->relations(QAccessible::Controlled).isEmpty());

    flyout.setAnchor(anchor);
    QCOMPARE(typesFor(&flyout), QList<QAccessible::Event> { QAccessible::ObjectReorder });
    const auto relations = iface->relations(QAccessible::Controlled);
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.first().first->object(), anchor);
    QCOMPARE(relations.first().second, QAccessible::Controlled);
    QVERIFY(iface->relations(QAccessible::DescriptionFor).isEmpty());

    // The same anchor again changes nothing; another raises a reorder again.
    raised.clear();
    flyout.setAnchor(anchor);
    QVERIFY(typesFor(&flyout).isEmpty());
    flyout.setAnchor(other);
    QCOMPARE(typesFor(&flyout), QList<QAccessible::Event> { QAccessible::ObjectReorder });
    QCOMPARE(iface->relations(QAccessible::Controlled).first().first->object(), other);
}

void PopupAccessibilityTest::subclassesArePanes()
{
    CustomPopup popup;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&popup);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Pane);
    QVERIFY(iface->actionInterface());
}

ZUZEZUZA_TEST(PopupAccessibilityTest);
#include "tst_popupaccessibility.moc"
