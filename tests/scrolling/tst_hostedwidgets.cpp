/*
 * Runs the shared hosted-widget checks against the content slot of ScrollView, once per ownership
 * mode. A table of callbacks tells the shared helpers how to make the view, fill its slot, query
 * it and empty it. The _data slot turns that table into rows and the test slot runs a row, both
 * from a freshly built table.
 */
#include "HostedWidgetTable.h"
#include "TestRunner.h"

#include "scrolling/ScrollView.h"

using velora::WidgetOwnership;
using velora::scrolling::ScrollView;
using zuzezuza::test::HostingControl;

namespace {

QList<HostingControl> scrollingHosts()
{
    const auto content = [](WidgetOwnership ownership) {
        HostingControl row;
        row.make = [](QWidget *parent) { return new ScrollView(parent); };
        row.add = [ownership](QWidget *control, QWidget *widget) {
            return static_cast<ScrollView *>(control)->setContentWidget(widget, ownership);
        };
        row.count
            = [](QWidget *control) { return static_cast<ScrollView *>(control)->contentWidget() ? 1 : 0; };
        row.holds = [](QWidget *control, const QWidget *widget) {
            return static_cast<ScrollView *>(control)->contentWidget() == widget;
        };
        // The slot has to be empty on entry, so taking from it yields null. Filling, clearing and
        // filling it again then covers both setters. A failing QVERIFY leaves just this lambda,
        // not the caller.
        row.letGo = [](QWidget *control) {
            auto *view = static_cast<ScrollView *>(control);
            QVERIFY(!view->takeContentWidget());
            view->setContentWidget(new QLabel(QStringLiteral("next")));
            view->setContentWidget(nullptr);
            view->setWidget(new QLabel(QStringLiteral("last")));
        };
        row.removalSpy = [](QWidget *control) {
            return std::make_unique<QSignalSpy>(
                static_cast<ScrollView *>(control), &ScrollView::contentWidgetChanged);
        };
        return row;
    };
    QList<HostingControl> rows;
    rows << content(WidgetOwnership::Owned) << content(WidgetOwnership::Reparented)
         << content(WidgetOwnership::Borrowed);
    // Names are given by position, so they must follow the order in which the modes were appended
    // above.
    rows[0].name = "ScrollView content, owned";
    rows[1].name = "ScrollView content, reparented";
    rows[2].name = "ScrollView content, borrowed";
    return rows;
}

} // namespace

class ScrollingHostedWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostedWidgetFollowsQtParent_data() { zuzezuza::test::addHostingRows(scrollingHosts()); }
    void hostedWidgetFollowsQtParent() { zuzezuza::test::runHostingRow(scrollingHosts()); }
};

ZUZEZUZA_TEST(ScrollingHostedWidgetsTest);

#include "tst_hostedwidgets.moc"
