/*
 * Checks how a ComboBox parts with the line edit it hosts when that editor goes to another parent.
 * One entry of callbacks describes the box as a host, and both the data rows and the test that
 * runs them are built from it. A separate test moves the box's own editor into another layout,
 * types in it and deletes the box, expecting neither to affect the other.
 */
#include "HostedWidgetTable.h"
#include "TestRunner.h"

#include "basicinput/ComboBox.h"
#include "textfields/LineEdit.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QLineEdit>

using velora::basicinput::ComboBox;
using zuzezuza::test::HostingControl;

namespace {

// The first item added to an empty box becomes current, so a new box shows "One".
ComboBox *comboWithItems(QWidget *parent)
{
    auto *box = new ComboBox(parent);
    box->addItems({ QStringLiteral("One"), QStringLiteral("Two") });
    return box;
}

QList<HostingControl> basicInputHosts()
{
    HostingControl editor;
    editor.name = "ComboBox line edit";
    editor.make = [](QWidget *parent) { return comboWithItems(parent); };
    editor.makeWidget = [] { return new QLineEdit; };
    editor.add = [](QWidget *control, QWidget *widget) {
        auto *box = static_cast<ComboBox *>(control);
        box->setLineEdit(static_cast<QLineEdit *>(widget));
        return box->lineEdit() == widget;
    };
    editor.count = [](QWidget *control) { return static_cast<ComboBox *>(control)->lineEdit() ? 1 : 0; };
    editor.holds = [](QWidget *control, const QWidget *widget) {
        return static_cast<ComboBox *>(control)->lineEdit() == widget;
    };
    // Qt's box deletes the editor it replaces or drops when it stops being editable.
    editor.letGo = [](QWidget *control) {
        // A failed check returns from this lambda, not from the test that called it. The later
        // steps make the box handle editors again, so a pointer kept to the departed one would be
        // used.
        auto *box = static_cast<ComboBox *>(control);
        QVERIFY(!box->isEditable());
        box->setEditable(true);
        box->setLineEdit(new QLineEdit);
        box->setEditable(false);
        box->setFont(QFont(QStringLiteral("Sans"), 15));
    };
    return { editor };
}

} // namespace

class BasicInputHostedWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostedWidgetFollowsQtParent_data() { zuzezuza::test::addHostingRows(basicInputHosts()); }
    void hostedWidgetFollowsQtParent() { zuzezuza::test::runHostingRow(basicInputHosts()); }
    void comboEditorTakenElsewhereIsItsNewOwners();
};

// The box's own editor, taken into another widget's layout, works there on its own: typing in it no
// longer edits the box, it takes the focus itself, and the box is no longer editable.
void BasicInputHostedWidgetsTest::comboEditorTakenElsewhereIsItsNewOwners()
{
    QWidget window;
    window.resize(600, 200);
    ComboBox *box = comboWithItems(&window);
    box->setGeometry(0, 0, 240, 32);
    box->setEditable(true);
    QPointer<QLineEdit> edit = box->lineEdit();
    QVERIFY(qobject_cast<velora::textfields::LineEdit *>(edit));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto *elsewhere = new QWidget(&window);
    elsewhere->setGeometry(300, 0, 300, 200);
    (new QVBoxLayout(elsewhere))->addWidget(edit);
    elsewhere->show();
    QVERIFY(!box->isEditable());
    QVERIFY(!box->lineEdit());
    QCOMPARE(edit->parentWidget(), elsewhere);
    // An editor inside a combo box hands its focus to the box through this proxy; if it stayed,
    // setFocus() below would focus the box.
    QCOMPARE(edit->focusProxy(), nullptr);

    QSignalSpy boxText(box, &QComboBox::editTextChanged);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("typed"));
    QCOMPARE(edit->text(), QStringLiteral("typed"));
    QCOMPARE(boxText.count(), 0);
    QCOMPARE(box->currentText(), QStringLiteral("One"));

    // Resizing the box and toggling its editable state must not move the departed editor.
    const QRect placed = edit->geometry();
    box->resize(200, 32);
    box->setEditable(true);
    box->setEditable(false);
    // A deletion queued with deleteLater() would still leave the QPointer set, so it is forced to
    // run before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(edit);
    QCOMPARE(edit->geometry(), placed);
    delete box;
    QVERIFY(edit);
}

ZUZEZUZA_TEST(BasicInputHostedWidgetsTest);

#include "tst_hostedwidgets.moc"
