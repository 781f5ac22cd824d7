/*
 * Checks that controls which adopt widgets refuse to adopt themselves or a widget above them in
 * the parent chain, even with a window boundary in between. Each data row describes one hand-over
 * method as a ChildTaker: one callable builds the control, another offers it a widget and reports
 * whether it was kept. The test builds a main window, a child window, a holder and the control,
 * offers the control each widget from itself upwards, checks that the parents are unchanged, and
 * finally offers a fresh widget that must be accepted.
 */
#include "TestRunner.h"

#include "collections/DrawerView.h"
#include "collections/FlipView.h"
#include "collections/ListView.h"
#include "collections/SplitView.h"
#include "collections/StackView.h"
#include "core/AnchorLayout.h"
#include "layout/Accordion.h"
#include "layout/Expander.h"
#include "layout/Field.h"
#include "navigation/NavigationView.h"
#include "navigation/StackContentHost.h"
#include "spatial/SpatialView.h"
#include "status_info/InfoBar.h"
#include "windowing/TitleBar.h"
#include "windowing/Window.h"

#include <QtTest/QTest>

#include <functional>
#include <memory>

using velora::WidgetOwnership;
using velora::layout::Expander;

namespace {

// A control that makes a widget handed to it its child (or a child of one of its parts).
struct ChildTaker
{
    // The callables of a row belong together: take casts its control back to the type that make
    // created.
    std::function<QWidget *(QWidget *parent)> make;
    // Hands \a widget over; true when the control holds it afterwards.
    std::function<bool(QWidget *control, QWidget *widget)> take;
    // The warning of a refusal; null for a control that refuses without one.
    const char *refusal = nullptr;
    // The accordion holds expanders only: its ancestors are expanders too, so that they can be offered.
    bool expandersOnly = false;
};

template<typename Control>
QWidget *makeControl(QWidget *parent)
{
    return new Control(parent);
}

// The cast is not checked at run time, so a row must name the class its make callable built.
template<typename Control>
Control *as(QWidget *control)
{
    return static_cast<Control *>(control);
}

// The hand-over of a setter without a result: whether the control holds the widget afterwards.
template<typename Control>
std::function<bool(QWidget *, QWidget *)> holds(
    void (Control::*set)(QWidget *), QWidget *(Control::*get)() const)
{
    // The member pointers are captured by value because the returned function is stored in a row
    // and runs long after this call has ended.
    return [set, get](QWidget *control, QWidget *widget) {
        (as<Control>(control)->*set)(widget);
        // Whatever else the getter returns, null included, counts as a refusal.
        return (as<Control>(control)->*get)() == widget;
    };
}

} // namespace

// Makes the struct known to the meta-type system that carries it from addColumn to QFETCH. The
// macro specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(ChildTaker)

class ParentLoopTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesItselfOrAnAncestorAcrossWindows_data();
    void refusesItselfOrAnAncestorAcrossWindows();
};

void ParentLoopTest::refusesItselfOrAnAncestorAcrossWindows_data()
{
    using namespace velora::collections;
    using namespace velora::layout;
    using namespace velora::navigation;
    using velora::AnchorLayout;
    using velora::spatial::SpatialView;
    using velora::status_info::InfoBar;
    using velora::windowing::TitleBar;
    using velora::windowing::Window;
    // A constant expression, so the lambdas below can pass it on without capturing it.
    constexpr WidgetOwnership owned = WidgetOwnership::Owned;

    QTest::addColumn<ChildTaker>("taker");
    QTest::newRow("Field::setEditor") << ChildTaker { makeControl<Field>,
        [](QWidget *c, QWidget *w) { return as<Field>(c)->setEditor(w, owned); } };
    QTest::newRow("Expander::setContentWidget") << ChildTaker { makeControl<Expander>,
        [](QWidget *c, QWidget *w) { return as<Expander>(c)->setContentWidget(w, owned); } };
    // The cast gives null for a widget that is no expander, and refusing null would prove nothing
    // about ancestors. The final true therefore makes the test build the surrounding widgets as
    // expanders.
    QTest::newRow("Accordion::addItem") << ChildTaker { makeControl<Accordion>,
        [](QWidget *c, QWidget *w) { return as<Accordion>(c)->addItem(qobject_cast<Expander *>(w), owned); },
        nullptr, true };
    // A setter without a result is judged through its getter. The warning text has to match the
    // emitted one exactly, or the expected message counts as missing.
    QTest::newRow("InfoBar::setActionWidget") << ChildTaker { makeControl<InfoBar>,
        holds(&InfoBar::setActionWidget, &InfoBar::actionWidget),
        "InfoBar: refused an action widget that is the bar itself or one of its ancestors" };
    QTest::newRow("ListView::setHeader") << ChildTaker { makeControl<ListView>,
        holds(&ListView::setHeader, &ListView::header),
        "ListView refuses itself or an ancestor as header" };
    QTest::newRow("ListView::setFooter") << ChildTaker { makeControl<ListView>,
        holds(&ListView::setFooter, &ListView::footer),
        "ListView refuses itself or an ancestor as footer" };
    QTest::newRow("AnchorLayout::addAnchoredWidget") << ChildTaker {
        [](QWidget *parent) {
            // The layout is no widget, so a plain host stands in as the control and take reaches
            // the layout through it.
            auto *host = new QWidget(parent);
            new AnchorLayout(host);
            return host;
        },
        [](QWidget *c, QWidget *w) {
            auto *layout = static_cast<AnchorLayout *>(c->layout());
            layout->addAnchoredWidget(w, AnchorLayout::Anchors {});
            // indexOf() gives -1 for a widget the layout does not hold.
            return layout->indexOf(w) >= 0;
        } };
    QTest::newRow("SplitView::addPane") << ChildTaker { makeControl<SplitView>,
        [](QWidget *c, QWidget *w) { return as<SplitView>(c)->addPane(w, owned) >= 0; } };
    QTest::newRow("FlipView::addPage") << ChildTaker { makeControl<FlipView>,
        [](QWidget *c, QWidget *w) { return as<FlipView>(c)->addPage(w, owned); } };
    QTest::newRow("DrawerView::setContentWidget") << ChildTaker { makeControl<DrawerView>,
        [](QWidget *c, QWidget *w) { return as<DrawerView>(c)->setContentWidget(w, owned); } };
    QTest::newRow("StackView::push") << ChildTaker { makeControl<StackView>,
        [](QWidget *c, QWidget *w) { return as<StackView>(c)->push(w, owned); } };
    QTest::newRow("NavigationView::setMainChromeWidget") << ChildTaker { makeControl<NavigationView>,
        [](QWidget *c, QWidget *w) { return as<NavigationView>(c)->setMainChromeWidget(w, owned); } };
    QTest::newRow("StackContentHost::insertPage") << ChildTaker { makeControl<StackContentHost>,
        [](QWidget *c, QWidget *w) { return as<StackContentHost>(c)->insertPage(0, w, owned); } };
    QTest::newRow("SpatialView::addWidget") << ChildTaker { makeControl<SpatialView>,
        [](QWidget *c, QWidget *w) { return as<SpatialView>(c)->addWidget(w, owned) != nullptr; } };
    QTest::newRow("TitleBar::setContentWidget") << ChildTaker { makeControl<TitleBar>,
        holds(&TitleBar::setContentWidget, &TitleBar::contentWidget),
        "TitleBar: refused a content widget that is the bar itself or one of its ancestors" };
    QTest::newRow("Window::setContentWidget") << ChildTaker { makeControl<Window>,
        holds(&Window::setContentWidget, &Window::contentWidget),
        "Window: refused a content widget that is the window itself, its content host or one of its "
        "ancestors" };
}

void ParentLoopTest::refusesItselfOrAnAncestorAcrossWindows()
{
    QFETCH(ChildTaker, taker);
    // Also builds the widget offered last, so the accordion is given an expander there too.
    const auto plain = [&](QWidget *parent) -> QWidget * {
        return taker.expandersOnly ? new Expander(parent) : new QWidget(parent);
    };
    // The control lives in a window of its own over the main one: isAncestorOf() stops at that window,
    // but the main window made the control's child would close a loop of parents all the same, which
    // Qt then walks forever.
    const std::unique_ptr<QWidget> main(plain(nullptr));
    // Everything from here on hangs below main, whose unique_ptr deletes the whole tree, also when
    // a check returns early.
    QWidget *window = plain(main.get());
    // The widget becomes a top-level window but keeps main as its parent, which is the boundary
    // the test needs.
    window->setWindowFlag(Qt::Window);
    QWidget *holder = plain(window);
    QWidget *control = taker.make(holder);
    main->setObjectName(QStringLiteral("main window"));
    window->setObjectName(QStringLiteral("child window"));
    holder->setObjectName(QStringLiteral("holder"));
    // Some controls move to the window that shows their parent: their ancestors are what they are.
    QList<QWidget *> refused;
    // For a control that stays where it was made, the list is control, holder, window, main.
    for (QWidget *widget = control; widget; widget = widget->parentWidget())
        refused.append(widget);
    // Guards the premise of the test: both windows must be among the widgets offered. With four
    // entries, mid() starts at index 2.
    QCOMPARE(refused.mid(refused.size() - 2), (QList<QWidget *> { window, main.get() }));
    for (QWidget *widget : std::as_const(refused)) {
        // One ignoreMessage() covers one warning, so it is renewed before each offer; a warning
        // that never comes fails the test.
        if (taker.refusal)
            QTest::ignoreMessage(QtWarningMsg, taker.refusal);
        QVERIFY2(!taker.take(control, widget),
            widget == control ? widget->metaObject()->className() : qPrintable(widget->objectName()));
    }
    // A refusal must leave the chain as it was, so each link is checked after all offers.
    QCOMPARE(main->parentWidget(), nullptr);
    QCOMPARE(window->parentWidget(), main.get());
    QVERIFY(window->isWindow());
    QCOMPARE(holder->parentWidget(), window);
    // Entry 1 is the parent recorded before the offers, which need not be the holder if the
    // control moved itself.
    QCOMPARE(control->parentWidget(), refused.value(1));
    // Any other widget is still taken.
    QVERIFY(taker.take(control, plain(nullptr)));
}

ZUZEZUZA_TEST(ParentLoopTest);

#include "tst_parentloop.moc"
