/*
 * Describes the action slot of InfoBar as one HostingControl, a set of callbacks that build an
 * open bar, put a widget in it, ask what it holds and make it let go. The test class only
 * forwards: the data slot turns the list from statusHosts() into rows and the test slot runs a row
 * against the same list.
 */
#include "HostedWidgetTable.h"
#include "TestRunner.h"

#include "status_info/InfoBar.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QPushButton>

using velora::status_info::InfoBar;
using zuzezuza::test::HostingControl;

namespace {

QList<HostingControl> statusHosts()
{
    HostingControl action;
    action.name = "InfoBar action widget";
    action.make = [](QWidget *parent) {
        auto *bar = new InfoBar(parent);
        bar->setTitle(QStringLiteral("Title"));
        bar->setMessage(QStringLiteral("Message"));
        bar->setIsOpen(true);
        return bar;
    };
    action.makeWidget = [] { return new QPushButton(QStringLiteral("Action")); };
    action.add = [](QWidget *control, QWidget *widget) {
        static_cast<InfoBar *>(control)->setActionWidget(widget);
        return static_cast<InfoBar *>(control)->actionWidget() == widget;
    };
    // The bar has a single slot, so the count is 0 or 1.
    action.count = [](QWidget *control) { return static_cast<InfoBar *>(control)->actionWidget() ? 1 : 0; };
    action.holds = [](QWidget *control, const QWidget *widget) {
        return static_cast<InfoBar *>(control)->actionWidget() == widget;
    };
    // Closing and opening shows and hides the action; switching lines places it again.
    action.letGo = [](QWidget *control) {
        auto *bar = static_cast<InfoBar *>(control);
        bar->setIsOpen(false);
        bar->setIsOpen(true);
        bar->setSingleLine(!bar->singleLine());
        bar->setActionWidget(new QPushButton(QStringLiteral("next")));
        // The replacement is deleted while the bar still holds it, so the null call after it meets
        // a slot that is already empty.
        delete bar->actionWidget();
        bar->setActionWidget(nullptr);
    };
    // The caller owns the spy, which counts only the changes made after its creation.
    action.removalSpy = [](QWidget *control) {
        return std::make_unique<QSignalSpy>(static_cast<InfoBar *>(control), &InfoBar::actionWidgetChanged);
    };
    return { action };
}

} // namespace

class StatusHostedWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostedWidgetFollowsQtParent_data() { zuzezuza::test::addHostingRows(statusHosts()); }
    void hostedWidgetFollowsQtParent() { zuzezuza::test::runHostingRow(statusHosts()); }
};

ZUZEZUZA_TEST(StatusHostedWidgetsTest);

#include "tst_hostedwidgets.moc"
