/*
 * Describes three places that can hold an application's widget to the shared hosting table: a
 * title bar's content, a window's content, and the content of a window's own title bar. Each row
 * is a set of callbacks that receive the control as a plain QWidget and cast it back, so they work
 * only on a control of the type that the row's own make builds. The test class builds the list
 * afresh for the data function and again for the run.
 */
#include "HostedWidgetTable.h"
#include "TestRunner.h"

#include "windowing/TitleBar.h"
#include "windowing/Window.h"

#include <QtTest/QSignalSpy>

using velora::windowing::TitleBar;
using velora::windowing::Window;
using zuzezuza::test::HostingControl;

namespace {

// The title bar's content, on a bar of its own or on a window's.
HostingControl titleBarContentHost(const char *name, std::function<TitleBar *(QWidget *control)> bar,
    std::function<QWidget *(QWidget *parent)> make)
{
    // The callbacks copy bar instead of referring to it, because the row outlives this call.
    HostingControl row;
    row.name = name;
    row.make = std::move(make);
    row.add = [bar](QWidget *control, QWidget *widget) {
        bar(control)->setContentWidget(widget);
        return bar(control)->contentWidget() == widget;
    };
    row.count = [bar](QWidget *control) { return bar(control)->contentWidget() ? 1 : 0; };
    row.holds
        = [bar](QWidget *control, const QWidget *widget) { return bar(control)->contentWidget() == widget; };
    // Takes the bar through replaced, deleted and empty content in that order. The width change at
    // the end then makes the bar work out its geometry with no content left.
    row.letGo = [bar](QWidget *control) {
        bar(control)->setContentWidget(new QLabel(QStringLiteral("next")));
        delete bar(control)->contentWidget();
        bar(control)->setContentWidget(nullptr);
        bar(control)->setSystemReservedLeadingWidth(30);
    };
    // Set for the title bar rows; the row for the window's content leaves it unset.
    row.removalSpy = [bar](QWidget *control) {
        return std::make_unique<QSignalSpy>(bar(control), &TitleBar::contentWidgetChanged);
    };
    return row;
}

QList<HostingControl> windowingHosts()
{
    HostingControl content;
    content.name = "Window content";
    content.make = [](QWidget *parent) { return new Window(parent); };
    content.add = [](QWidget *control, QWidget *widget) {
        static_cast<Window *>(control)->setContentWidget(widget);
        return static_cast<Window *>(control)->contentWidget() == widget;
    };
    content.count = [](QWidget *control) { return static_cast<Window *>(control)->contentWidget() ? 1 : 0; };
    content.holds = [](QWidget *control, const QWidget *widget) {
        return static_cast<Window *>(control)->contentWidget() == widget;
    };
    content.letGo = [](QWidget *control) {
        auto *window = static_cast<Window *>(control);
        window->setContentWidget(new QLabel(QStringLiteral("next")));
        delete window->contentWidget();
        window->setContentWidget(nullptr);
    };

    return {
        titleBarContentHost(
            "TitleBar content", [](QWidget *control) { return static_cast<TitleBar *>(control); },
            [](QWidget *parent) { return new TitleBar(parent); }),
        content,
        titleBarContentHost(
            "Window title bar content",
            [](QWidget *control) { return static_cast<Window *>(control)->titleBar(); },
            [](QWidget *parent) {
                // Without custom chrome a window keeps its title bar hidden, so this row turns it
                // on first.
                auto *window = new Window(parent);
                window->setCustomWindowChromeEnabled(true);
                return window;
            }),
    };
}

} // namespace

class WindowingHostedWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostedWidgetFollowsQtParent_data() { zuzezuza::test::addHostingRows(windowingHosts()); }
    void hostedWidgetFollowsQtParent() { zuzezuza::test::runHostingRow(windowingHosts()); }
};

ZUZEZUZA_TEST(WindowingHostedWidgetsTest);

#include "tst_hostedwidgets.moc"
