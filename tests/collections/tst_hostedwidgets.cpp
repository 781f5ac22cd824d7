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

namespace {

template<typename Control> Control *as(QWidget *control)
{
    return static_cast<Control *>(control);
}

const std::pair<WidgetOwnership, const char *> kOwnerships[] = {
    { WidgetOwnership::Owned, "owned" },
    { WidgetOwnership::Reparented, "reparented" },
    { WidgetOwnership::Borrowed, "borrowed" },
};

// Row names outlive the table: QTest copies them, but the rows are rebuilt per call.
const char *rowName(const QByteArray &name)
{
    static QList<QByteArray> names;
    if (!names.contains(name))
        names.append(name);
    return names.at(names.indexOf(name)).constData();
}

void addSplitView(QList<HostingControl> &rows)
{
    for (const auto &[ownership, ownershipName] : kOwnerships) {
        HostingControl row;
        row.name = rowName(QByteArray("SplitView pane, ") + ownershipName);
        row.make = [](QWidget *parent) {
            auto *view = new SplitView(parent);
            view->addPane(new QLabel(QStringLiteral("fixed")));
            return view;
        };
        row.add
            = [ownership](QWidget *c, QWidget *w) { return as<SplitView>(c)->addPane(w, ownership) >= 0; };
        row.count = [](QWidget *c) { return as<SplitView>(c)->paneCount(); };
        row.holds = [](QWidget *c, const QWidget *w) {
            return as<SplitView>(c)->indexOf(const_cast<QWidget *>(w)) >= 0;
        };
        row.letGo = [](QWidget *c) {
            auto *view = as<SplitView>(c);
            QCOMPARE(view->paneCount(), 1);
            QVERIFY(view->releasePaneAt(0));
            QVERIFY(!view->takePaneAt(0));
        };
        row.removalSpy = [](QWidget *c) {
            return std::make_unique<QSignalSpy>(as<SplitView>(c), &SplitView::paneRemoved);
        };
        rows.append(row);
    }
}

void addFlipView(QList<HostingControl> &rows)
{
    for (const auto &[ownership, ownershipName] : kOwnerships) {
        HostingControl row;
        row.name = rowName(QByteArray("FlipView page, ") + ownershipName);
        row.make = [](QWidget *parent) {
            auto *view = new FlipView(parent);
            view->addPage(new QLabel(QStringLiteral("first")));
            return view;
        };
        row.add = [ownership](QWidget *c, QWidget *w) {
            auto *view = as<FlipView>(c);
            if (!view->addPage(w, ownership))
                return false;
            // The moved page is the one shown, laid out over the whole view.
            view->setCurrentIndex(view->indexOfPage(w));
            return true;
        };
        row.count = [](QWidget *c) { return as<FlipView>(c)->pageCount(); };
        row.holds = [](QWidget *c, const QWidget *w) { return as<FlipView>(c)->indexOfPage(w) >= 0; };
        row.letGo = [](QWidget *c) {
            auto *view = as<FlipView>(c);
            QCOMPARE(view->pageCount(), 1);
            QVERIFY(view->releasePage(0));
            QVERIFY(!view->takePage(0));
        };
        row.removalSpy = [](QWidget *c) {
            return std::make_unique<QSignalSpy>(as<FlipView>(c), &FlipView::currentIndexChanged);
        };
        rows.append(row);
    }
}

void addDrawerView(QList<HostingControl> &rows)
{
    for (const auto &[ownership, ownershipName] : kOwnerships) {
        HostingControl row;
        row.name = rowName(QByteArray("DrawerView content, ") + ownershipName);
        row.make = [](QWidget *parent) {
            auto *view = new DrawerView(parent);
            view->setAnimationEnabled(false);
            view->setIsOpen(true);
            return view;
        };
        row.add = [ownership](
                      QWidget *c, QWidget *w) { return as<DrawerView>(c)->setContentWidget(w, ownership); };
        row.count = [](QWidget *c) { return as<DrawerView>(c)->contentWidget() ? 1 : 0; };
        row.holds = [](QWidget *c, const QWidget *w) { return as<DrawerView>(c)->contentWidget() == w; };
        row.letGo = [](QWidget *c) {
            auto *view = as<DrawerView>(c);
            QVERIFY(!view->takeContentWidget());
            QVERIFY(view->setContentWidget(new QLabel(QStringLiteral("next")), WidgetOwnership::Owned));
            QVERIFY(view->setContentWidget(nullptr, WidgetOwnership::Borrowed));
        };
        row.removalSpy = [](QWidget *c) {
            return std::make_unique<QSignalSpy>(as<DrawerView>(c), &DrawerView::contentWidgetChanged);
        };
        rows.append(row);
    }
}

template<typename View> void addEdgeWidgets(QList<HostingControl> &rows, const char *viewName)
{
    for (const bool top : { true, false }) {
        HostingControl row;
        row.name = rowName(QByteArray(viewName) + (top ? " header" : " footer"));
        row.make = [](QWidget *parent) { return new View(parent); };
        row.add = [top](QWidget *c, QWidget *w) {
            auto *view = as<View>(c);
            top ? view->setHeader(w) : view->setFooter(w);
            return (top ? view->header() : view->footer()) == w;
        };
        // The margin a header or footer takes counts too: without one the rows start at the edge.
        row.count = [top](QWidget *c) {
            auto *view = as<View>(c);
            const QRect rows = view->viewport()->geometry();
            const QRect inside = view->contentsRect();
            const bool margin = top ? rows.top() > inside.top() : rows.bottom() < inside.bottom();
            return (top ? view->header() : view->footer()) || margin ? 1 : 0;
        };
        row.holds = [top](QWidget *c, const QWidget *w) {
            auto *view = as<View>(c);
            return w && (top ? view->header() : view->footer()) == w;
        };
        row.letGo = [top](QWidget *c) {
            auto *view = as<View>(c);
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
                as<View>(c), top ? &View::headerChanged : &View::footerChanged);
        };
        rows.append(row);
    }
}

void addStackView(QList<HostingControl> &rows)
{
    for (const auto &[ownership, ownershipName] : kOwnerships) {
        HostingControl row;
        row.name = rowName(QByteArray("StackView item, ") + ownershipName);
        row.make = [](QWidget *parent) {
            auto *view = new StackView(parent);
            view->setTransitionType(StackView::StackViewTransitionType::Immediate);
            view->push(new QLabel(QStringLiteral("base")));
            return view;
        };
        row.add = [ownership](QWidget *c, QWidget *w) { return as<StackView>(c)->push(w, ownership); };
        row.count = [](QWidget *c) { return as<StackView>(c)->depth(); };
        row.holds = [](QWidget *c, const QWidget *w) {
            return as<StackView>(c)->contains(const_cast<QWidget *>(w));
        };
        row.letGo = [](QWidget *c) {
            auto *view = as<StackView>(c);
            QVERIFY(view->replace(new QLabel(QStringLiteral("next"))));
            QVERIFY(view->clear());
        };
        row.removalSpy = [](QWidget *c) {
            return std::make_unique<QSignalSpy>(as<StackView>(c), &StackView::depthChanged);
        };
        rows.append(row);
    }
}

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
