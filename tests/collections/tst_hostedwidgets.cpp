/*
 * Describes each collection control that hosts a caller's widget as a row of small functions, so
 * that one shared test can treat them all alike. A row says how to build the control, add a
 * widget, count and look up what it holds, use it again once the widget has left, and watch for
 * the removal. The add functions append rows to a common list, collectionHosts() joins them, and
 * the test class passes that list to the shared helpers. The functions receive the control as a
 * plain QWidget and turn it back into its real type through hostingControl().
 */
#include "HostedWidgetTable.h"
#include "TestRunner.h"

#include "collections/DrawerView.h"
#include "collections/FileListView.h"
#include "collections/FlipView.h"
#include "collections/ListView.h"
#include "collections/SplitView.h"
#include "collections/StackView.h"

using velora::WidgetOwnership;
using namespace velora::collections;
using zuzezuza::test::HostingControl;
using zuzezuza::test::hostingControl;
using zuzezuza::test::kHostedOwnerships;

namespace {

// Makes one row per ownership, since addPane() takes it as an argument. The label put in by make()
// gives the view a pane of its own, which must survive when the hosted one leaves.
void addSplitView(QList<HostingControl> &rows)
{
    for (const auto &[ownership, ownershipName] : kHostedOwnerships) {
        HostingControl row;
        row.name = QByteArray("SplitView pane, ") + ownershipName;
        row.make = [](QWidget *parent) {
            auto *view = new SplitView(parent);
            view->addPane(new QLabel(QStringLiteral("fixed")));
            return view;
        };
        // The ownership is captured by value because the row is used after this loop has ended.
        row.add = [ownership](QWidget *c, QWidget *w) {
            return hostingControl<SplitView>(c)->addPane(w, ownership) >= 0;
        };
        row.count = [](QWidget *c) { return hostingControl<SplitView>(c)->paneCount(); };
        // indexOf() takes a non-const widget; the cast only serves the lookup.
        row.holds = [](QWidget *c, const QWidget *w) {
            return hostingControl<SplitView>(c)->indexOf(const_cast<QWidget *>(w)) >= 0;
        };
        // Runs with the hosted pane already gone, so only the fixed label may be left. Releasing
        // it empties the view, and taking pane 0 once more must give null. The checks return from
        // this function alone, which is why it returns nothing.
        row.letGo = [](QWidget *c) {
            auto *view = hostingControl<SplitView>(c);
            QCOMPARE(view->paneCount(), 1);
            QVERIFY(view->releasePaneAt(0));
            QVERIFY(!view->takePaneAt(0));
        };
        row.removalSpy = [](QWidget *c) {
            return std::make_unique<QSignalSpy>(hostingControl<SplitView>(c), &SplitView::paneRemoved);
        };
        rows.append(row);
    }
}

// Follows the split view's pattern, with one page already present, so the hosted page is added
// second and has to be made current.
void addFlipView(QList<HostingControl> &rows)
{
    for (const auto &[ownership, ownershipName] : kHostedOwnerships) {
        HostingControl row;
        row.name = QByteArray("FlipView page, ") + ownershipName;
        row.make = [](QWidget *parent) {
            auto *view = new FlipView(parent);
            view->addPage(new QLabel(QStringLiteral("first")));
            return view;
        };
        row.add = [ownership](QWidget *c, QWidget *w) {
            auto *view = hostingControl<FlipView>(c);
            if (!view->addPage(w, ownership))
                return false;
            // The moved page is the one shown, laid out over the whole view.
            view->setCurrentIndex(view->indexOfPage(w));
            return true;
        };
        row.count = [](QWidget *c) { return hostingControl<FlipView>(c)->pageCount(); };
        row.holds
            = [](QWidget *c, const QWidget *w) { return hostingControl<FlipView>(c)->indexOfPage(w) >= 0; };
        row.letGo = [](QWidget *c) {
            auto *view = hostingControl<FlipView>(c);
            QCOMPARE(view->pageCount(), 1);
            QVERIFY(view->releasePage(0));
            QVERIFY(!view->takePage(0));
        };
        // The hosted page is the current one, so its departure shows up as a change of the current
        // index.
        row.removalSpy = [](QWidget *c) {
            return std::make_unique<QSignalSpy>(hostingControl<FlipView>(c), &FlipView::currentIndexChanged);
        };
        rows.append(row);
    }
}

// The drawer has a single content place and starts empty, so the count is 0 or 1. It is opened
// without animation, so the content need not wait for a slide.
void addDrawerView(QList<HostingControl> &rows)
{
    for (const auto &[ownership, ownershipName] : kHostedOwnerships) {
        HostingControl row;
        row.name = QByteArray("DrawerView content, ") + ownershipName;
        row.make = [](QWidget *parent) {
            auto *view = new DrawerView(parent);
            view->setAnimationEnabled(false);
            view->setIsOpen(true);
            return view;
        };
        row.add = [ownership](QWidget *c, QWidget *w) {
            return hostingControl<DrawerView>(c)->setContentWidget(w, ownership);
        };
        row.count = [](QWidget *c) { return hostingControl<DrawerView>(c)->contentWidget() ? 1 : 0; };
        row.holds = [](QWidget *c, const QWidget *w) {
            return hostingControl<DrawerView>(c)->contentWidget() == w;
        };
        // The content has left already, so there is nothing to take. A new widget must then be
        // accepted, and null must clear the place again.
        row.letGo = [](QWidget *c) {
            auto *view = hostingControl<DrawerView>(c);
            QVERIFY(!view->takeContentWidget());
            QVERIFY(view->setContentWidget(new QLabel(QStringLiteral("next")), WidgetOwnership::Owned));
            QVERIFY(view->setContentWidget(nullptr, WidgetOwnership::Borrowed));
        };
        row.removalSpy = [](QWidget *c) {
            return std::make_unique<QSignalSpy>(
                hostingControl<DrawerView>(c), &DrawerView::contentWidgetChanged);
        };
        rows.append(row);
    }
}

// Covers the header and the footer of a list view, one row each. The setters take no ownership, so
// there is no row per ownership as with the other controls.
template<typename View> void addEdgeWidgets(QList<HostingControl> &rows, const char *viewName)
{
    for (const bool top : { true, false }) {
        HostingControl row;
        row.name = QByteArray(viewName) + (top ? " header" : " footer");
        row.make = [](QWidget *parent) { return new View(parent); };
        row.add = [top](QWidget *c, QWidget *w) {
            auto *view = hostingControl<View>(c);
            top ? view->setHeader(w) : view->setFooter(w);
            // Success is read back from the getter, since the setters are not asked for a result.
            return (top ? view->header() : view->footer()) == w;
        };
        // The margin a header or footer takes counts too: without one the rows start at the edge.
        row.count = [top](QWidget *c) {
            auto *view = hostingControl<View>(c);
            const QRect rows = view->viewport()->geometry();
            const QRect inside = view->contentsRect();
            const bool margin = top ? rows.top() > inside.top() : rows.bottom() < inside.bottom();
            // The || binds tighter than the ?:, so the result is 1 if a widget or a margin is
            // there. A margin left behind by a departed header therefore still counts as something
            // held.
            return (top ? view->header() : view->footer()) || margin ? 1 : 0;
        };
        row.holds = [top](QWidget *c, const QWidget *w) {
            auto *view = hostingControl<View>(c);
            // An empty edge returns null, so a null widget must not pass as held.
            return w && (top ? view->header() : view->footer()) == w;
        };
        // Goes through both ways of filling the edge, a widget and then a text, and clears each,
        // so the edge ends up empty.
        row.letGo = [top](QWidget *c) {
            auto *view = hostingControl<View>(c);
            const auto set = [view, top](QWidget *w) { top ? view->setHeader(w) : view->setFooter(w); };
            const auto setText = [view, top](const QString &text) {
                top ? view->setHeaderText(text) : view->setFooterText(text);
            };
            set(new QLabel(QStringLiteral("next")));
            set(nullptr);
            setText(QStringLiteral("text"));
            setText(QString());
        };
        row.removalSpy = [top](QWidget *c) {
            return std::make_unique<QSignalSpy>(
                hostingControl<View>(c), top ? &View::headerChanged : &View::footerChanged);
        };
        rows.append(row);
    }
}

// The stack starts with a base item and switches without a transition, so a push, replace or clear
// has no animation to wait for.
void addStackView(QList<HostingControl> &rows)
{
    for (const auto &[ownership, ownershipName] : kHostedOwnerships) {
        HostingControl row;
        row.name = QByteArray("StackView item, ") + ownershipName;
        row.make = [](QWidget *parent) {
            auto *view = new StackView(parent);
            view->setTransitionType(StackView::StackViewTransitionType::Immediate);
            view->push(new QLabel(QStringLiteral("base")));
            return view;
        };
        row.add = [ownership](
                      QWidget *c, QWidget *w) { return hostingControl<StackView>(c)->push(w, ownership); };
        row.count = [](QWidget *c) { return hostingControl<StackView>(c)->depth(); };
        row.holds = [](QWidget *c, const QWidget *w) {
            return hostingControl<StackView>(c)->contains(const_cast<QWidget *>(w));
        };
        // Only the base is left here. It is replaced first, and then the stack is cleared.
        row.letGo = [](QWidget *c) {
            auto *view = hostingControl<StackView>(c);
            QVERIFY(view->replace(new QLabel(QStringLiteral("next"))));
            QVERIFY(view->clear());
        };
        row.removalSpy = [](QWidget *c) {
            return std::make_unique<QSignalSpy>(hostingControl<StackView>(c), &StackView::depthChanged);
        };
        // Among these controls only the stack sets this field.
        row.baseHidesWhatLeaves = true;
        rows.append(row);
    }
}

// Builds a new list on each call. The data function and the test both call it, so the rows must
// come out the same each time.
QList<HostingControl> collectionHosts()
{
    QList<HostingControl> rows;
    addSplitView(rows);
    addFlipView(rows);
    addDrawerView(rows);
    addEdgeWidgets<ListView>(rows, "ListView");
    addEdgeWidgets<FileListView>(rows, "FileListView");
    addStackView(rows);
    return rows;
}

} // namespace

class CollectionsHostedWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostedWidgetFollowsQtParent_data() { zuzezuza::test::addHostingRows(collectionHosts()); }
    void hostedWidgetFollowsQtParent() { zuzezuza::test::runHostingRow(collectionHosts()); }
};

ZUZEZUZA_TEST(CollectionsHostedWidgetsTest);

#include "tst_hostedwidgets.moc"
