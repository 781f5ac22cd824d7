/*
 * Describes layout controls that host a widget as table rows of lambdas, then tests what happens
 * when a hosted widget moves or goes away. Each row tells how to build a control, give it a
 * widget, query it and check it once the widget has left. The lambdas take plain QWidget pointers
 * and recover the concrete type through hostingControl, so different controls fit one row type. A
 * separate test covers what a Field must undo on an editor that moves to another parent.
 */
#include "HostedWidgetTable.h"
#include "TestRunner.h"

#include "layout/Accordion.h"
#include "layout/Expander.h"
#include "layout/Field.h"

using velora::WidgetOwnership;
using namespace velora::layout;
using zuzezuza::test::HostingControl;
using zuzezuza::test::hostingControl;
using zuzezuza::test::kHostedOwnerships;

namespace {

// Animation is switched off before expanding, so the order of the two calls matters. With a null
// parent the caller must pass the expander on to an owner.
Expander *openExpander(QWidget *parent)
{
    auto *expander = new Expander(parent);
    expander->setAnimationEnabled(false);
    expander->setExpanded(true);
    return expander;
}

// Each ownership mode adds three rows, so two modes would give six. The mode's name is part of the
// row name to tell them apart.
QList<HostingControl> layoutHosts()
{
    QList<HostingControl> rows;
    for (const auto &[ownership, ownershipName] : kHostedOwnerships) {
        HostingControl expander;
        expander.name = QByteArray("Expander content, ") + ownershipName;
        expander.make = [](QWidget *parent) { return openExpander(parent); };
        // The ownership is captured by value because the lambda is stored in the row and outlives
        // this loop pass.
        expander.add = [ownership](QWidget *c, QWidget *w) {
            return hostingControl<Expander>(c)->setContentWidget(w, ownership);
        };
        expander.count = [](QWidget *c) { return hostingControl<Expander>(c)->contentWidget() ? 1 : 0; };
        expander.holds
            = [](QWidget *c, const QWidget *w) { return hostingControl<Expander>(c)->contentWidget() == w; };
        // Expects an empty expander: a null take proves nothing is left, then a new widget must be
        // accepted and cleared again. A failing QVERIFY returns from this lambda, not from its
        // caller.
        expander.letGo = [](QWidget *c) {
            auto *view = hostingControl<Expander>(c);
            QVERIFY(!view->takeContentWidget());
            QVERIFY(view->setContentWidget(new QLabel(QStringLiteral("next")), WidgetOwnership::Owned));
            QVERIFY(view->setContentWidget(nullptr));
        };
        expander.removalSpy = [](QWidget *c) {
            return std::make_unique<QSignalSpy>(hostingControl<Expander>(c), &Expander::contentWidgetChanged);
        };
        rows.append(expander);

        HostingControl accordion;
        accordion.name = QByteArray("Accordion item, ") + ownershipName;
        accordion.make = [](QWidget *parent) {
            auto *view = new Accordion(parent);
            // The accordion starts with one item of its own, so its count goes from 1 to 2 when a
            // widget is added, not from 0 to 1.
            view->addItem(openExpander(nullptr), WidgetOwnership::Owned);
            return view;
        };
        accordion.add = [ownership](QWidget *c, QWidget *w) {
            // The cast is unchecked, so the widget must really be an Expander; makeWidget below
            // supplies one.
            return hostingControl<Accordion>(c)->addItem(static_cast<Expander *>(w), ownership);
        };
        accordion.count = [](QWidget *c) { return hostingControl<Accordion>(c)->count(); };
        accordion.holds = [](QWidget *c, const QWidget *w) {
            return hostingControl<Accordion>(c)->indexOf(static_cast<const Expander *>(w)) >= 0;
        };
        accordion.letGo = [](QWidget *c) {
            auto *view = hostingControl<Accordion>(c);
            // Only the starting item may remain. Removing it empties the accordion, so taking
            // index 0 must then give null.
            QCOMPARE(view->count(), 1);
            QVERIFY(view->removeItem(0));
            QVERIFY(!view->takeItem(0));
        };
        accordion.removalSpy = [](QWidget *c) {
            // A deleted item leaves without itemRemoved (nothing to name); the count changes either way.
            return std::make_unique<QSignalSpy>(hostingControl<Accordion>(c), &Accordion::countChanged);
        };
        accordion.makeWidget = [] { return openExpander(nullptr); };
        rows.append(accordion);

        HostingControl field;
        field.name = QByteArray("Field editor, ") + ownershipName;
        field.make = [](QWidget *parent) {
            auto *view = new Field(parent);
            view->setLabelText(QStringLiteral("Name"));
            return view;
        };
        field.add = [ownership](
                        QWidget *c, QWidget *w) { return hostingControl<Field>(c)->setEditor(w, ownership); };
        field.count = [](QWidget *c) { return hostingControl<Field>(c)->editor() ? 1 : 0; };
        field.holds = [](QWidget *c, const QWidget *w) { return hostingControl<Field>(c)->editor() == w; };
        // The first releaseEditor runs on an empty field, the second with the new label in place.
        field.letGo = [](QWidget *c) {
            auto *view = hostingControl<Field>(c);
            QVERIFY(!view->takeEditor());
            view->releaseEditor();
            QVERIFY(view->setEditor(new QLabel(QStringLiteral("next")), WidgetOwnership::Owned));
            view->releaseEditor();
        };
        field.removalSpy = [](QWidget *c) {
            return std::make_unique<QSignalSpy>(hostingControl<Field>(c), &Field::editorChanged);
        };
        rows.append(field);
    }
    return rows;
}

} // namespace

class LayoutHostedWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the _data slot first, then the test once per row. Both build the table anew,
    // so layoutHosts must give the same rows each time.
    void hostedWidgetFollowsQtParent_data() { zuzezuza::test::addHostingRows(layoutHosts()); }
    void hostedWidgetFollowsQtParent() { zuzezuza::test::runHostingRow(layoutHosts()); }
    void movedEditorLeavesTheFieldsNameBehind();
};

void LayoutHostedWidgetsTest::movedEditorLeavesTheFieldsNameBehind()
{
    // The field names an editor without a name of its own after its label; elsewhere that is wrong.
    QWidget window;
    auto *field = new Field(&window);
    field->setLabelText(QStringLiteral("Name"));
    auto *editor = new QLabel;
    QVERIFY(field->setEditor(editor));
    QCOMPARE(editor->accessibleName(), QStringLiteral("Name"));
    // Adding the editor to this layout reparents it without any call to the field. The checks
    // follow with no event loop in between, so the field must clear the name and focus proxy
    // during the move itself.
    auto *elsewhere = new QWidget(&window);
    (new QVBoxLayout(elsewhere))->addWidget(editor);
    QVERIFY(editor->accessibleName().isEmpty());
    QVERIFY(!field->focusProxy());
}

ZUZEZUZA_TEST(LayoutHostedWidgetsTest);

#include "tst_hostedwidgets.moc"
