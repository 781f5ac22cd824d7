/*
 * Checks what assistive technology is told about popups and flyouts: role, state flags, the
 * dismiss action, the anchor relation, and the events sent when these change. A test queries the
 * QAccessibleInterface of a live popup, drives the popup through its public methods, then compares
 * both the interface and the recorded events. The recorder in m_events is the only state the
 * functions share; init() replaces it and cleanup() drops it. Where a test compares the events of
 * a later change, it clears the recorder first so that earlier ones do not count.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "PopupTestSupport.h"

#include "core/Resources.h"

#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <optional>

using velora::dialogs_flyouts::Flyout;
using velora::dialogs_flyouts::Popup;
using zuzezuza::test::AccessibilityEventRecorder;
using zuzezuza::test::shownWindow;
using zuzezuza::test::TestPopup;

namespace {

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
    void anchorControlsTheFlyout();
    void subclassesArePanes();

private:
    // Optional so that a recorder can be built and destroyed around a single test function. It
    // holds a value only between init() and cleanup(), so initTestCase() must not dereference it.
    std::optional<AccessibilityEventRecorder> m_events;
};

void PopupAccessibilityTest::initTestCase()
{
    velora::initializeResources();
    // QSignalSpy keeps signal arguments as QVariant, so the argument type of closing has to be
    // known to the meta-type system before a spy records it.
    qRegisterMetaType<Popup::CloseReason>();
}

void PopupAccessibilityTest::init()
{
    m_events.emplace();
}

void PopupAccessibilityTest::cleanup()
{
    m_events.reset();
}

void PopupAccessibilityTest::closedAndOpenStates()
{
    auto window = shownWindow(QSize(800, 600));
    // Declared after the window so that it is destroyed first and leaves the window's child list.
    // The other way round, the window would delete a child that lives on the stack.
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&popup);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Pane);
    QVERIFY(iface->text(QAccessible::Name).isEmpty());

    // The state is returned by value, a snapshot of this moment, so it has to be fetched again
    // after open().
    QAccessible::State state = iface->state();
    QVERIFY(state.invisible);
    QVERIFY(state.offscreen);
    QVERIFY(!state.active);
    QVERIFY(!state.focusable);
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());

    m_events->clear();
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

    // Number and order both count: one state change, then one action change. An event sent per
    // flag would fail here.
    QCOMPARE(m_events->surfaceEvents(&popup),
        (QList<QAccessible::Event> { QAccessible::StateChanged, QAccessible::ActionChanged }));
    // A bit in changed says that the flag flipped, not what it is now: invisible is set although
    // the popup has just become visible.
    const auto stateEvent = m_events->firstStateChange(&popup);
    QVERIFY(stateEvent.changed.invisible);
    QVERIFY(stateEvent.changed.active);
    QVERIFY(!stateEvent.changed.modal);

    m_events->clear();
    popup.close();
    QCOMPARE(m_events->surfaceEvents(&popup),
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
    // A closed popup offers no actions, so a new policy alters nothing a client could see and has
    // to stay silent.
    QVERIFY(m_events->surfaceEvents(&popup).isEmpty());
    popup.open();
    QVERIFY(!iface->actionInterface()->actionNames().contains(QStringLiteral("dismiss")));
    QSignalSpy closing(&popup, &Popup::closing);
    // The name is known but not offered under this policy, so the call must be ignored.
    iface->actionInterface()->doAction(QStringLiteral("dismiss"));
    QCOMPARE(closing.count(), 0);

    m_events->clear();
    popup.setClosePolicy(Popup::CloseOnEscape);
    // The popup is open now, so the same setter makes the action appear and has to announce it.
    QCOMPARE(m_events->surfaceEvents(&popup), QList<QAccessible::Event> { QAccessible::ActionChanged });
    QVERIFY(iface->actionInterface()->actionNames().contains(QStringLiteral("dismiss")));
}

void PopupAccessibilityTest::modalChanges()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);

    popup.setModal(true);
    // Modality is not announced while closed; it is reported by opening.
    QVERIFY(m_events->surfaceEvents(&popup).isEmpty());
    popup.open();
    // Both checks read the same first event, so opening a modal popup reports the two flags
    // together.
    QVERIFY(m_events->firstStateChange(&popup).changed.modal);
    QVERIFY(m_events->firstStateChange(&popup).changed.invisible);
    QVERIFY(QAccessible::queryAccessibleInterface(&popup)->state().modal);

    m_events->clear();
    popup.setModal(false);
    // Only the state changes here. The dismiss action stays as it was, so an ActionChanged would
    // be one event too many.
    QCOMPARE(m_events->surfaceEvents(&popup), QList<QAccessible::Event> { QAccessible::StateChanged });
    QVERIFY(m_events->firstStateChange(&popup).changed.modal);
    QVERIFY(!m_events->firstStateChange(&popup).changed.invisible);
}

void PopupAccessibilityTest::dismissActionCloses()
{
    auto window = shownWindow(QSize(800, 600));
    TestPopup popup(window.get());
    popup.setAnimationEnabled(false);
    QSignalSpy closing(&popup, &Popup::closing);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&popup);

    // Still closed, so there is nothing to dismiss and closing must not be emitted.
    iface->actionInterface()->doAction(QStringLiteral("dismiss"));
    QCOMPARE(closing.count(), 0);
    popup.open();
    iface->actionInterface()->doAction(QStringLiteral("dismiss"));
    QCOMPARE(closing.count(), 1);
    // The action reports the same reason as the Escape key, which is also the key binding it
    // advertises.
    QCOMPARE(closing.first().first().value<Popup::CloseReason>(), Popup::Escape);
    QVERIFY(!popup.isOpen());
}

void PopupAccessibilityTest::anchorControlsTheFlyout()
{
    auto window = shownWindow(QSize(800, 600));
    auto *anchor = new QWidget(window.get());
    auto *other = new QWidget(window.get());
    Flyout flyout(window.get());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&flyout);
    QVERIFY(iface->relations(QAccessible::Controller).isEmpty());

    flyout.setAnchor(anchor);
    QCOMPARE(m_events->surfaceEvents(&flyout), QList<QAccessible::Event> { QAccessible::ObjectReorder });
    // The pair reads "the anchor controls the flyout"; the opposite direction is not claimed.
    const auto relations = iface->relations(QAccessible::Controller);
    // The relation exists although the flyout has not been opened: setting the anchor is enough.
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.first().first->object(), anchor);
    QCOMPARE(relations.first().second, QAccessible::Controller);
    QVERIFY(iface->relations(QAccessible::Controlled).isEmpty());
    QVERIFY(iface->relations(QAccessible::Described | QAccessible::DescriptionFor).isEmpty());

    // The same anchor again changes nothing; another raises a reorder again.
    m_events->clear();
    flyout.setAnchor(anchor);
    QVERIFY(m_events->surfaceEvents(&flyout).isEmpty());
    flyout.setAnchor(other);
    QCOMPARE(m_events->surfaceEvents(&flyout), QList<QAccessible::Event> { QAccessible::ObjectReorder });
    QCOMPARE(iface->relations(QAccessible::Controller).first().first->object(), other);
}

void PopupAccessibilityTest::subclassesArePanes()
{
    CustomPopup popup;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&popup);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Pane);
    QVERIFY(iface->actionInterface());
}

// The class has Q_OBJECT in a source file, so the moc output is included below, after the class
// definition; without it the meta-object code would be missing.
ZUZEZUZA_TEST(PopupAccessibilityTest);
#include "tst_popupaccessibility.moc"
