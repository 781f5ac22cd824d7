/*
 * Checks the records a control keeps of the widgets it hosts: what happens to a widget on release,
 * and how the records notice that it has left. HostedFixture supplies a host, a registered holder
 * inside it and an unrelated home, and lists the departures reported to its callback. The tests
 * add a widget, then move, delete, take or release it, and compare that list with the widget's
 * parent and lifetime. The anchor layout goes through the shared hosting rows instead.
 */
#include "HostedWidgetTable.h"
#include "TestRunner.h"

#include "core/AnchorLayout.h"
#include "core/HostedWidgets_p.h"

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <memory>

using velora::AnchorLayout;
using velora::WidgetOwnership;
using velora::detail::HostedWidgets;
using zuzezuza::test::HostingControl;

namespace {

// The anchor layout is a QLayout: Qt itself takes a widget out of it when another parent takes it.
QList<HostingControl> coreHosts()
{
    HostingControl anchored;
    anchored.name = "AnchorLayout widget";
    anchored.make = [](QWidget *parent) {
        auto *host = new QWidget(parent);
        // Constructing the layout with the widget installs it there, which is what lets the
        // callbacks below find it again through layout() and cast it.
        new AnchorLayout(host);
        return host;
    };
    anchored.add = [](QWidget *c, QWidget *w) {
        auto *layout = static_cast<AnchorLayout *>(c->layout());
        AnchorLayout::Anchors anchors;
        anchors.fill = true;
        layout->addAnchoredWidget(w, anchors);
        // indexOf() gives -1 for a widget the layout does not hold, so this reports whether the
        // widget really went in.
        return layout->indexOf(w) >= 0;
    };
    anchored.count = [](QWidget *c) { return c->layout()->count(); };
    anchored.holds = [](QWidget *c, const QWidget *w) { return c->layout()->indexOf(w) >= 0; };
    return { anchored };
}

// The callback captures the fixture's address, so a fixture has to stay where it was built.
// Members are destroyed in reverse order: the records go before host and home, and no longer watch
// the children deleted with those two.
struct HostedFixture
{
    HostedFixture()
        : hosted(
            std::make_unique<HostedWidgets>(&host, [this](QObject *widget, HostedWidgets::Departure why) {
                // Noted before the handler runs, because the handler may destroy the records.
                departures.append({ widget, why });
                // Calling an empty std::function throws, and most tests set no handler.
                if (onDeparture)
                    onDeparture();
            }))
    {
        inner = new QWidget(&host);
        // A widget moved directly under a holder still counts as hosted; one moved under a child
        // of the holder does not.
        hosted->addHolder(inner);
    }

    QWidget home;
    QWidget host;
    QWidget *inner = nullptr;
    std::unique_ptr<HostedWidgets> hosted;
    QList<std::pair<QObject *, HostedWidgets::Departure>> departures;
    std::function<void()> onDeparture;
};

} // namespace

class HostedWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void releaseFollowsOwnership_data();
    void releaseFollowsOwnership();
    void widgetTakenByAnotherParentIsLetGo_data();
    void widgetTakenByAnotherParentIsLetGo();
    void controlsOwnMovesAreNoDeparture();
    void deletedWidgetIsLetGo();
    void handlerMayDeleteTheRecords();
    void hostedWidgetFollowsQtParent_data() { zuzezuza::test::addHostingRows(coreHosts()); }
    void hostedWidgetFollowsQtParent() { zuzezuza::test::runHostingRow(coreHosts()); }
};

void HostedWidgetsTest::releaseFollowsOwnership_data()
{
    QTest::addColumn<WidgetOwnership>("ownership");
    QTest::addColumn<bool>("formerParentGone");
    QTest::addColumn<bool>("survives");
    QTest::addColumn<bool>("backHome");

    // Owned widgets are deleted on release, reparented ones return to their former parent or end
    // up without one if it is gone, and borrowed ones are handed back without a parent.
    QTest::newRow("owned") << WidgetOwnership::Owned << false << false << false;
    QTest::newRow("reparented") << WidgetOwnership::Reparented << false << true << true;
    QTest::newRow("reparented, former parent gone") << WidgetOwnership::Reparented << true << true << false;
    QTest::newRow("borrowed") << WidgetOwnership::Borrowed << false << true << false;
}

void HostedWidgetsTest::releaseFollowsOwnership()
{
    QFETCH(WidgetOwnership, ownership);
    QFETCH(bool, formerParentGone);
    QFETCH(bool, survives);
    QFETCH(bool, backHome);

    HostedFixture f;
    auto *home = new QWidget(&f.home);
    QPointer<QWidget> widget = new QWidget(home);
    // The parent at this moment is remembered as the former one, so add() has to come before the
    // move into the holder.
    f.hosted->add(widget, ownership);
    QCOMPARE(f.hosted->formerParent(widget), home);
    widget->setParent(f.inner);
    // Shown so that the later isHidden() check proves that release() hid it.
    widget->show();
    QVERIFY(f.hosted->isHeld(widget));
    if (formerParentGone) {
        delete home;
        QVERIFY(widget);
    }

    // Takes charge of a widget that comes back without a parent, so it is deleted at the end of
    // the test.
    std::unique_ptr<QWidget> handedBack(f.hosted->release(widget));
    QCOMPARE(bool(widget), survives);
    QCOMPARE(handedBack.get(), survives ? widget.data() : nullptr);
    QVERIFY(!f.hosted->contains(widget));
    QVERIFY(f.departures.isEmpty());
    if (!widget)
        return;
    QVERIFY(widget->isHidden());
    QCOMPARE(widget->parentWidget(), backHome ? home : nullptr);
    // The former parent owns it again as a child, so the pointer gives up its claim.
    if (backHome)
        handedBack.release();
}

void HostedWidgetsTest::widgetTakenByAnotherParentIsLetGo_data()
{
    QTest::addColumn<bool>("intoHost");
    // Another parent inside the host is not the host's: a hosted widget moved into a sibling's
    // layout belongs to that sibling.
    QTest::newRow("outside the host") << false;
    QTest::newRow("inside the host, under a foreign widget") << true;
}

void HostedWidgetsTest::widgetTakenByAnotherParentIsLetGo()
{
    QFETCH(bool, intoHost);
    HostedFixture f;
    QPointer<QWidget> widget = new QWidget(&f.host);
    f.hosted->add(widget, WidgetOwnership::Owned);
    QWidget *elsewhere = intoHost ? new QWidget(f.inner) : &f.home;

    widget->setParent(elsewhere);
    // The report comes from within setParent(); no event loop has to run.
    QCOMPARE(f.departures.size(), 1);
    QCOMPARE(f.departures.first().first, widget.data());
    QCOMPARE(f.departures.first().second, HostedWidgets::Departure::Moved);
    QVERIFY(!f.hosted->contains(widget));

    // Once gone, the records reach it no more.
    QVERIFY(!f.hosted->release(widget));
    QVERIFY(!f.hosted->take(widget));
    // The widget was added as owned, yet destroying the records must not delete it once it has
    // left.
    f.hosted.reset();
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), elsewhere);
    QCOMPARE(f.departures.size(), 1);
}

void HostedWidgetsTest::controlsOwnMovesAreNoDeparture()
{
    HostedFixture f;
    QPointer<QWidget> widget = new QWidget(&f.host);
    f.hosted->add(widget, WidgetOwnership::Owned);
    widget->setParent(f.inner);
    {
        // Into a window of the control's own that no parent test knows of.
        const HostedWidgets::InternalMove move(*f.hosted);
        // While the guard lives, even losing its parent is no departure. The widget is back under
        // the host before the guard goes out of scope.
        widget->setParent(nullptr);
        widget->setParent(&f.host);
    }
    QVERIFY(f.departures.isEmpty());
    QVERIFY(f.hosted->contains(widget));
    // take() detaches without deleting, even for an owned widget, so the test has to delete it.
    QCOMPARE(f.hosted->take(widget), widget.data());
    QVERIFY(!widget->parentWidget());
    QVERIFY(f.departures.isEmpty());
    delete widget;
    QVERIFY(f.departures.isEmpty());
}

void HostedWidgetsTest::deletedWidgetIsLetGo()
{
    HostedFixture f;
    auto *widget = new QWidget(&f.host);
    f.hosted->add(widget, WidgetOwnership::Borrowed);
    // Kept for comparison only; the object is gone when the report is checked.
    QObject *address = widget;
    delete widget;
    QCOMPARE(f.departures.size(), 1);
    QCOMPARE(f.departures.first().first, address);
    QCOMPARE(f.departures.first().second, HostedWidgets::Departure::Destroyed);
    QCOMPARE(f.hosted->count(), 0);
}

void HostedWidgetsTest::handlerMayDeleteTheRecords()
{
    HostedFixture f;
    QPointer<QWidget> first = new QWidget(&f.host);
    QPointer<QWidget> second = new QWidget(&f.host);
    f.hosted->add(first, WidgetOwnership::Owned);
    f.hosted->add(second, WidgetOwnership::Owned);
    // Destroys the records from inside their own callback, the hardest moment for them to
    // disappear.
    f.onDeparture = [&f] { f.hosted.reset(); };
    first->setParent(&f.home);
    QVERIFY(!f.hosted);
    // The records went with their object: moving or deleting the other one reaches nothing.
    second->setParent(&f.home);
    delete second;
    QCOMPARE(f.departures.size(), 1);
    // Though added as owned, it had already left when the records were destroyed.
    QVERIFY(first);
}

ZUZEZUZA_TEST(HostedWidgetsTest);

#include "tst_hostedwidgets.moc"
