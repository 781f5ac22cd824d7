/*
 * Runs SpatialView through the shared hosting table and adds tests for what is particular to it.
 * spatialHost() wraps one combination of presentation and ownership in callbacks that the table's
 * runner can use without knowing the class, and kSpatialRows supplies the combinations to both the
 * data function and the runner. The remaining tests work on a shown view directly: a widget taken
 * by another parent has to leave at once, and a widget shown in one view's surface has to be
 * refused by a second view.
 */
#include "HostedWidgetTable.h"
#include "SpatialViewFixture.h"
#include "TestRunner.h"

#include "spatial/SpatialItem.h"
#include "spatial/SpatialView.h"

#include <QtTest/QSignalSpy>

using velora::WidgetOwnership;
using velora::spatial::SpatialItem;
using velora::spatial::SpatialView;
using zuzezuza::test::HostedMove;
using zuzezuza::test::HostingControl;

namespace {

// Matches by widget address and gives nullptr when the view does not host the widget, which the
// holds callback turns into false.
SpatialItem *spatialItemOf(SpatialView *view, const QWidget *widget)
{
    const QList<SpatialItem *> items = view->items();
    const auto found = std::find_if(
        items.cbegin(), items.cend(), [widget](SpatialItem *item) { return item->widget() == widget; });
    return found == items.cend() ? nullptr : *found;
}

// The lambdas capture their settings by value, because they outlive this call inside the returned
// row. Their casts to SpatialView hold because make creates the control.
HostingControl spatialHost(bool spatial, WidgetOwnership ownership, const char *name)
{
    HostingControl row;
    row.name = name;
    row.make = [spatial](QWidget *parent) {
        auto *view = new SpatialView(parent);
        view->setSpatialEnabled(spatial);
        return view;
    };
    // Also fails when the view is not in the requested presentation, so a row cannot pass in the
    // wrong mode.
    row.add = [spatial, ownership](QWidget *control, QWidget *widget) {
        auto *view = static_cast<SpatialView *>(control);
        return view->isSpatialEnabled() == spatial && view->addWidget(widget, ownership);
    };
    row.count = [](QWidget *control) { return static_cast<SpatialView *>(control)->itemCount(); };
    row.needsMotion = spatial;
    row.holds = [](QWidget *control, const QWidget *widget) {
        return spatialItemOf(static_cast<SpatialView *>(control), widget) != nullptr;
    };
    // Switching the presentation moves every hosted widget, into surfaces and back to the page.
    row.letGo = [spatial](QWidget *control) {
        // Runs on an emptied view. The two switches end in the presentation the row started with,
        // and a fresh label is then added and released to show that nothing of the departed widget
        // is left in the way.
        auto *view = static_cast<SpatialView *>(control);
        QCOMPARE(view->itemCount(), 0);
        view->setSpatialEnabled(!spatial);
        view->setSpatialEnabled(spatial);
        view->releaseItem(view->addWidget(new QLabel(QStringLiteral("next")), WidgetOwnership::Owned));
        QCOMPARE(view->isSpatialEnabled(), spatial);
    };
    return row;
}

struct SpatialRow
{
    bool spatial;
    WidgetOwnership ownership;
    const char *name;
};

// The position in this table is the row number used by the tests, so spatialHosts() has to keep
// the same order.
constexpr SpatialRow kSpatialRows[] = {
    { false, WidgetOwnership::Owned, "SpatialView flat, owned" },
    { false, WidgetOwnership::Reparented, "SpatialView flat, reparented" },
    { false, WidgetOwnership::Borrowed, "SpatialView flat, borrowed" },
    { true, WidgetOwnership::Owned, "SpatialView spatial, owned" },
    { true, WidgetOwnership::Reparented, "SpatialView spatial, reparented" },
    { true, WidgetOwnership::Borrowed, "SpatialView spatial, borrowed" },
};

QList<HostingControl> spatialHosts()
{
    QList<HostingControl> rows;
    for (const SpatialRow &row : kSpatialRows)
        rows << spatialHost(row.spatial, row.ownership, row.name);
    return rows;
}

} // namespace

class SpatialHostedWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostedWidgetFollowsQtParent_data();
    void hostedWidgetFollowsQtParent();
    void movedWidgetLeavesAtOnce_data();
    void movedWidgetLeavesAtOnce();
    void spatialViewRefusesAnotherViewsSurface();
};

// A spatial view refuses a widget another view shows in a surface (see the last test): between two
// spatial views only the moves that do not go through the view remain.
void SpatialHostedWidgetsTest::hostedWidgetFollowsQtParent_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("move");
    const std::pair<HostedMove, const char *> moves[] = {
        { HostedMove::SameKind, "same kind" },
        { HostedMove::Layout, "layout" },
        { HostedMove::SetParent, "setParent" },
        { HostedMove::Deleted, "deleted" },
    };
    // Counts by index because the index itself is the test datum. Six hosts times four moves, less
    // the same-kind move for the three spatial hosts, gives 21 rows.
    for (int i = 0; i < int(std::size(kSpatialRows)); ++i) {
        for (const auto &[move, moveName] : moves) {
            if (!(kSpatialRows[i].spatial && move == HostedMove::SameKind))
                QTest::addRow("%s, %s", kSpatialRows[i].name, moveName) << i << int(move);
        }
    }
}

void SpatialHostedWidgetsTest::hostedWidgetFollowsQtParent()
{
    // Named so that it lives until the function ends; an unnamed temporary would be destroyed
    // before the row runs.
    const zuzezuza::test::GlobalLook look;
    zuzezuza::test::runHostingRow(spatialHosts());
}

void SpatialHostedWidgetsTest::movedWidgetLeavesAtOnce_data()
{
    QTest::addColumn<bool>("spatial");
    QTest::newRow("flat") << false;
    QTest::newRow("spatial") << true;
}

// Taken by another parent, the widget leaves as if taken: the count drops and is announced at once, the
// theme the view wrote into it goes, and in a surface it is back on the screen.
void SpatialHostedWidgetsTest::movedWidgetLeavesAtOnce()
{
    QFETCH(bool, spatial);
    zuzezuza::test::ShownSpatialView f;
    f.view->setSpatialEnabled(spatial);
    QVERIFY(f.show());
    QPointer<QLabel> widget = new QLabel(QStringLiteral("moved"));
    QPointer<SpatialItem> item = f.view->addWidget(widget, WidgetOwnership::Owned);
    QVERIFY(item);
    QVERIFY(widget->property("veloraThemeOverride").isValid());
    // Created after addWidget(), so the single signal expected below can only stem from the widget
    // leaving.
    QSignalSpy count(f.view, &SpatialView::itemCountChanged);

    auto *elsewhere = new QWidget(f.window.get());
    elsewhere->setGeometry(600, 0, 200, 400);
    elsewhere->show();
    widget->setParent(elsewhere);
    QCOMPARE(count.count(), 1);
    QCOMPARE(count.first().first().toInt(), 0);
    QVERIFY(f.view->items().isEmpty());
    QVERIFY(!widget->graphicsProxyWidget());
    QVERIFY(!widget->testAttribute(Qt::WA_DontShowOnScreen));
    QVERIFY(!widget->property("veloraThemeOverride").isValid());
    // The one check that waits: the item object may be destroyed later through the event loop,
    // while the view's list is already empty at this point.
    QTRY_VERIFY(!item);

    // The widget was added as Owned, yet it has to survive the view, because ownership passed to
    // the new parent when it left.
    delete f.view;
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), elsewhere);
}

void SpatialHostedWidgetsTest::spatialViewRefusesAnotherViewsSurface()
{
    zuzezuza::test::ShownSpatialView f;
    QVERIFY(f.show());
    QVERIFY(f.view->isSpatialEnabled());
    auto *widget = new QLabel(QStringLiteral("surface"));
    QVERIFY(f.view->addWidget(widget, WidgetOwnership::Owned));
    auto *other = new SpatialView(f.window.get());
    QVERIFY(other->isSpatialEnabled());
    // A refusal must leave the first view untouched, so its count, its item and the widget's proxy
    // are checked afterwards.
    QVERIFY(!other->addWidget(widget, WidgetOwnership::Owned));
    QCOMPARE(f.view->itemCount(), 1);
    QVERIFY(spatialItemOf(f.view, widget));
    QVERIFY(widget->graphicsProxyWidget());
}

ZUZEZUZA_TEST(SpatialHostedWidgetsTest);

#include "tst_hostedwidgets.moc"
