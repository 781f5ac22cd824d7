/*
 * Tests what becomes of a widget hosted by a StackContentHost page or a NavigationView chrome slot
 * when it is moved away or deleted from outside. stackPageHost and chromeHost wrap the controls in
 * HostingControl rows, sets of callbacks that add, count, look up and let go of widgets, and
 * navigationHosts hands those rows to the shared hosting helpers. Two further tests stand apart
 * from the table: one watches the floating mark on chrome that has left the pane, the other
 * deletes the control from inside its own removal signal.
 */
#include "HostedWidgetTable.h"
#include "TestRunner.h"

#include "navigation/NavigationView.h"
#include "navigation/StackContentHost.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::WidgetOwnership;
using velora::navigation::NavigationView;
using velora::navigation::StackContentHost;
using zuzezuza::test::HostingControl;

namespace {

constexpr const char kNavPaneFloating[] = "veloraNavPaneFloating";

// The callbacks outlive this call, so ownership is captured by value. They cast the plain QWidget
// they are given back to the type that make created, so a row must not be run on another kind of
// control.
HostingControl stackPageHost(WidgetOwnership ownership, const char *name)
{
    HostingControl row;
    row.name = name;
    // A first page stays behind, so that the moved page's removal changes the current index.
    row.make = [](QWidget *parent) {
        auto *host = new StackContentHost(parent);
        host->setTransitionAnimationEnabled(false);
        host->insertPage(0, new QLabel(QStringLiteral("first")));
        host->setCurrentIndex(0);
        return host;
    };
    row.add = [ownership](QWidget *control, QWidget *widget) {
        auto *host = static_cast<StackContentHost *>(control);
        // Inserting at count() appends: with the first page at 0, the widget lands at index 1. A
        // refused insertion returns before the current index is touched.
        if (!host->insertPage(host->count(), widget, ownership))
            return false;
        host->setCurrentIndex(host->indexOf(widget));
        return host->currentIndex() == host->indexOf(widget);
    };
    row.count = [](QWidget *control) { return static_cast<StackContentHost *>(control)->count(); };
    // Its pages live in a QStackedLayout, which hides what leaves it.
    row.baseHidesWhatLeaves = true;
    row.holds = [](QWidget *control, const QWidget *widget) {
        return static_cast<StackContentHost *>(control)->indexOf(const_cast<QWidget *>(widget)) >= 0;
    };
    // Expects the hosted widget to be gone and one page to be left. The count then goes 1 after
    // the replacement, 2 after the insertion, 1 after the take and 0 after the release, which
    // shows that the host still works after losing a page.
    row.letGo = [](QWidget *control) {
        auto *host = static_cast<StackContentHost *>(control);
        QCOMPARE(host->count(), 1);
        delete host->replacePage(0, new QLabel(QStringLiteral("next")));
        QVERIFY(host->insertPage(1, new QLabel(QStringLiteral("last")), WidgetOwnership::Borrowed));
        delete host->takePage(1);
        host->setCurrentIndex(0);
        host->releaseAllPages();
        QCOMPARE(host->count(), 0);
    };
    row.removalSpy = [](QWidget *control) {
        return std::make_unique<QSignalSpy>(
            static_cast<StackContentHost *>(control), &StackContentHost::currentIndexChanged);
    };
    return row;
}

using ChromeSetter = bool (NavigationView::*)(QWidget *, WidgetOwnership);
using ChromeGetter = QWidget *(NavigationView::*)() const;
using ChromeTaker = QWidget *(NavigationView::*)();
using ChromeReleaser = bool (NavigationView::*)();
using ChromeSignal = void (NavigationView::*)(QWidget *);

// Pointers to the members of one chrome slot, so that chromeHost is written once and runs on the
// header, main and footer slots.
struct ChromeSlotApi
{
    ChromeSetter set;
    ChromeGetter get;
    ChromeTaker take;
    ChromeReleaser release;
    ChromeSignal changed;
};

const ChromeSlotApi kHeaderSlot { &NavigationView::setHeaderChromeWidget, &NavigationView::headerChromeWidget,
    &NavigationView::takeHeaderChromeWidget, &NavigationView::releaseHeaderChromeWidget,
    &NavigationView::headerChromeWidgetChanged };
const ChromeSlotApi kMainSlot { &NavigationView::setMainChromeWidget, &NavigationView::mainChromeWidget,
    &NavigationView::takeMainChromeWidget, &NavigationView::releaseMainChromeWidget,
    &NavigationView::mainChromeWidgetChanged };
const ChromeSlotApi kFooterSlot { &NavigationView::setFooterChromeWidget, &NavigationView::footerChromeWidget,
    &NavigationView::takeFooterChromeWidget, &NavigationView::releaseFooterChromeWidget,
    &NavigationView::footerChromeWidgetChanged };

// The lambdas copy api, which holds just member pointers, and call through it on the view they are
// given.
HostingControl chromeHost(const ChromeSlotApi &api, WidgetOwnership ownership, const char *name)
{
    HostingControl row;
    row.name = name;
    row.make = [](QWidget *parent) {
        auto *view = new NavigationView(parent);
        view->setAnimationEnabled(false);
        view->setDisplayMode(NavigationView::DisplayMode::Left);
        return view;
    };
    row.add = [api, ownership](QWidget *control, QWidget *widget) {
        return (static_cast<NavigationView *>(control)->*api.set)(widget, ownership);
    };
    row.count
        = [api](QWidget *control) { return (static_cast<NavigationView *>(control)->*api.get)() ? 1 : 0; };
    // An empty slot compares equal to a null widget, so the widget asked about must not be null.
    row.holds = [api](QWidget *control, const QWidget *widget) {
        return (static_cast<NavigationView *>(control)->*api.get)() == widget;
    };
    // Expects an empty slot, where take gives null and release gives false. A new owned label and
    // then null go through the setter before the pane closes and opens.
    row.letGo = [api](QWidget *control) {
        auto *view = static_cast<NavigationView *>(control);
        QVERIFY(!(view->*api.take)());
        QVERIFY(!(view->*api.release)());
        QVERIFY((view->*api.set)(new QLabel(QStringLiteral("next")), WidgetOwnership::Owned));
        QVERIFY((view->*api.set)(nullptr, WidgetOwnership::Owned));
        view->setPaneOpen(false);
        view->setPaneOpen(true);
    };
    row.removalSpy = [api](QWidget *control) {
        return std::make_unique<QSignalSpy>(static_cast<NavigationView *>(control), api.changed);
    };
    return row;
}

// Each slot is paired with one ownership, so the three chrome rows cover three slots and three
// modes without running all nine pairs.
QList<HostingControl> navigationHosts()
{
    return {
        stackPageHost(WidgetOwnership::Owned, "StackContentHost page, owned"),
        stackPageHost(WidgetOwnership::Reparented, "StackContentHost page, reparented"),
        stackPageHost(WidgetOwnership::Borrowed, "StackContentHost page, borrowed"),
        chromeHost(kHeaderSlot, WidgetOwnership::Owned, "NavigationView header chrome, owned"),
        chromeHost(kMainSlot, WidgetOwnership::Reparented, "NavigationView main chrome, reparented"),
        chromeHost(kFooterSlot, WidgetOwnership::Borrowed, "NavigationView footer chrome, borrowed"),
    };
}

/// Counts the writes of the pane's floating mark on a widget.
class FloatingMarkWatcher : public QObject
{
public:
    explicit FloatingMarkWatcher(QWidget *widget) { widget->installEventFilter(this); }
    int writes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Setting a dynamic property sends the object this event, which is how a write can be
        // counted from outside.
        if (event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == kNavPaneFloating)
            ++writes;
        return false;
    }
};

} // namespace

class NavigationHostedWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostedWidgetFollowsQtParent_data() { zuzezuza::test::addHostingRows(navigationHosts()); }
    void hostedWidgetFollowsQtParent() { zuzezuza::test::runHostingRow(navigationHosts()); }
    void paneFlyoutLeavesMovedChromeAlone();
    void controlDeletedByItsRemovalSignal_data();
    void controlDeletedByItsRemovalSignal();
};

// The floating pane marks its chrome; a chrome widget that went elsewhere leaves unmarked and is
// never marked again, however the pane opens and closes afterwards.
void NavigationHostedWidgetsTest::paneFlyoutLeavesMovedChromeAlone()
{
    QWidget window;
    window.resize(900, 500);
    auto *view = new NavigationView(&window);
    view->setAnimationEnabled(false);
    view->setDisplayMode(NavigationView::DisplayMode::LeftCompact);
    view->setGeometry(0, 0, 700, 500);
    // The QPointer turns null if the label is deleted, so the last checks can tell whether it
    // outlived the view.
    QPointer<QLabel> chrome = new QLabel(QStringLiteral("main"));
    QVERIFY(view->setMainChromeWidget(chrome, WidgetOwnership::Borrowed));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    view->setPaneOpen(true);
    QTRY_VERIFY(chrome->property(kNavPaneFloating).toBool());

    auto *elsewhere = new QWidget(&window);
    elsewhere->setGeometry(700, 0, 200, 500);
    (new QVBoxLayout(elsewhere))->addWidget(chrome);
    QVERIFY(!view->mainChromeWidget());
    QVERIFY(!chrome->property(kNavPaneFloating).toBool());

    // Installed after the move and the unmarking, so the expected count of 0 covers just the pane
    // changes that follow.
    FloatingMarkWatcher watcher(chrome);
    view->setPaneOpen(false);
    view->setPaneOpen(true);
    view->resize(680, 480);
    QCoreApplication::processEvents();
    QCOMPARE(watcher.writes, 0);
    delete view;
    QVERIFY(chrome);
    QCOMPARE(chrome->parentWidget(), elsewhere);
}

void NavigationHostedWidgetsTest::controlDeletedByItsRemovalSignal_data()
{
    QTest::addColumn<bool>("chrome");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("StackContentHost page, moved") << false << false;
    QTest::newRow("StackContentHost page, deleted") << false << true;
    QTest::newRow("NavigationView chrome, moved") << true << false;
    QTest::newRow("NavigationView chrome, deleted") << true << true;
}

// A slot of the signal that announces the removal deletes the control while the widget, owned by the
// control, is still on its way out: moved, it stays where it went; being deleted, it is deleted once.
void NavigationHostedWidgetsTest::controlDeletedByItsRemovalSignal()
{
    QFETCH(bool, chrome);
    QFETCH(bool, deleted);
    QWidget window;
    window.resize(800, 400);
    QPointer<QWidget> control;
    QPointer<QWidget> widget = new QLabel(QStringLiteral("hosted"));
    // Reads the pointer when called: once the control is gone it is null, and deleting null does
    // nothing.
    const auto kill = [&control] { delete control.data(); };
    if (chrome) {
        auto *view = new NavigationView(&window);
        control = view;
        QVERIFY(view->setMainChromeWidget(widget, WidgetOwnership::Owned));
        // Connected after the chrome is set, or a change signal from that call could delete the
        // view during set-up.
        connect(view, &NavigationView::mainChromeWidgetChanged, this, kill);
    } else {
        auto *host = new StackContentHost(&window);
        control = host;
        host->insertPage(0, new QLabel(QStringLiteral("first")));
        QVERIFY(host->insertPage(1, widget, WidgetOwnership::Owned));
        host->setCurrentIndex(1);
        // Connected after index 1 is made current. An earlier connection would delete the host on
        // that change, before the widget has left.
        connect(host, &StackContentHost::currentIndexChanged, this, kill);
    }
    control->resize(400, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *elsewhere = new QWidget(&window);
    if (deleted)
        delete widget.data();
    else
        widget->setParent(elsewhere);
    QVERIFY(!control);
    // A moved widget is still there and has its new parent; for a deleted one the QPointer is null
    // and the parent check is skipped.
    QCOMPARE(bool(widget), !deleted);
    if (widget)
        QCOMPARE(widget->parentWidget(), elsewhere);
}

ZUZEZUZA_TEST(NavigationHostedWidgetsTest);

#include "tst_hostedwidgets.moc"
