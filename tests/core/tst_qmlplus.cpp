/*
 * Exercises an element's anchors, named states and property bindings against a small object that
 * logs its writes. Entering a state writes its list of property changes, and leaving it puts the
 * earlier values back, so the state tests compare the order of writes or the values left behind.
 * Some of them request states or delete objects from inside a change signal, to pin down what a
 * switch does when it is interrupted. The binding tests follow values from one object to another
 * and count the link objects a binding creates.
 */
#include "TestRunner.h"

#include "core/QMLPlus.h"
#include "core/QMLPlus_p.h"

#include <QtCore/QMetaMethod>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

using velora::PropertyBinder;
using velora::PropertyChange;
using velora::QMLState;
using Direction = velora::PropertyBinder::Direction;

namespace {

// Records every setter call, changed or not, and notifies on changes only.
class Model : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int quiet READ quiet WRITE setQuiet)

public:
    using QObject::QObject;

    int value() const { return m_value; }
    void setValue(int value)
    {
        log.append(QStringLiteral("value=%1").arg(value));
        if (m_value == value)
            return;
        // The member is stored before the signal goes out, so a slot sees the new value, and a
        // nested write of the same value ends at the check above instead of notifying again.
        m_value = value;
        Q_EMIT valueChanged(value);
    }
    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        log.append(QStringLiteral("text=%1").arg(text));
        if (m_text == text)
            return;
        m_text = text;
        Q_EMIT textChanged(text);
    }
    int quiet() const { return m_quiet; }
    // Without a notify signal a binding cannot follow this property;
    // bindingWithoutNotifyCopiesOnce() relies on that.
    void setQuiet(int quiet)
    {
        log.append(QStringLiteral("quiet=%1").arg(quiet));
        m_quiet = quiet;
    }

    // isSignalConnected() is protected in QObject, hence this member. The result covers
    // connections from anyone, so tests use it on models whose destroyed() only the element would
    // watch.
    bool isDestroyedWatched() const
    {
        return isSignalConnected(QMetaMethod::fromSignal(&QObject::destroyed));
    }
    // A link is a child of the object it writes to, so this counts the links writing to this
    // model, not those reading from it.
    qsizetype links() const
    {
        return findChildren<velora::PropertyLink *>(Qt::FindDirectChildrenOnly).size();
    }

    // Keeps the calls of all three setters in one sequence, so that the order across properties
    // can be compared. Tests clear it to leave out their own set-up writes.
    QStringList log;

Q_SIGNALS:
    void valueChanged(int value);
    void textChanged(const QString &text);

private:
    int m_value = 0;
    QString m_text;
    int m_quiet = 0;
};

class Element : public QWidget, public velora::QMLPlus
{
public:
    using QWidget::QWidget;
};

// A host that is a QObject but no widget, for the refusal in elementBind().
class ObjectElement : public QObject, public velora::QMLPlus
{
};

QMLState state(const QString &name, const QList<PropertyChange> &changes)
{
    return QMLState { name, changes };
}

} // namespace

// Each test builds its own models and elements, so none depends on what another left behind.
class QMLPlusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anchorsAreCreatedOnFirstUse();
    void switchingRestoresRememberedValues();
    void undeclaredPropertyIsDynamic();
    void ignoredRequests_data();
    void ignoredRequests();
    void redefinitionWaitsForTheNextSwitch();
    void valuesAreRememberedOnce();
    void requestFromAWriteIsQueued();
    void cyclicRequestsAreCutOff_data();
    void cyclicRequestsAreCutOff();
    void destroyedTargetsAreForgotten();
    void elementDestroyedByAWrite();
    void elementDestructionDropsWatches();
    void oneWayBinding();
    void twoWayBindingSettles();
    void bindingTwiceMakesTwoLinks();
    void bindingWithoutNotifyCopiesOnce();
    void refusedBindings_data();
    void refusedBindings();
    void linksEndWithTheObjectsTheyWrite();
    void elementBind();
};

void QMLPlusTest::anchorsAreCreatedOnFirstUse()
{
    Element element;
    velora::AnchorLayout::Anchors &anchors = element.anchors();
    QCOMPARE(anchors.left.edge, int(velora::AnchorLayout::NoEdge));
    QVERIFY(!anchors.fill);
    QCOMPARE(anchors.fillMargins, QMargins());
    anchors.fill = true;
    // The address must stay the same across calls: callers write through the reference, and a new
    // object would lose those writes.
    QCOMPARE(&element.anchors(), &anchors);
    QVERIFY(element.anchors().fill);
}

void QMLPlusTest::switchingRestoresRememberedValues()
{
    QPushButton button(QStringLiteral("old"));
    Model model;
    model.setText(QStringLiteral("initial"));
    Element element;
    // The button shows that an ordinary Qt widget works as a target; the model's log shows the
    // order of the writes.
    element.addState(state(QStringLiteral("A"),
        { { &button, "text", QStringLiteral("new") }, { &model, "value", 1 },
            { &model, "text", QStringLiteral("a") } }));
    element.addState(state(QStringLiteral("B"), { { &button, "flat", true } }));
    // The initial setText() was logged as well and is not part of a switch.
    model.log.clear();

    element.setState(QStringLiteral("A"));
    QCOMPARE(element.currentState(), QStringLiteral("A"));
    QCOMPARE(button.text(), QStringLiteral("new"));
    QCOMPARE(model.log, QStringList({ QStringLiteral("value=1"), QStringLiteral("text=a") }));

    // Every remembered value comes back, also those B does not touch; a target's properties are
    // restored in the byte order of their names.
    model.log.clear();
    element.setState(QStringLiteral("B"));
    QCOMPARE(element.currentState(), QStringLiteral("B"));
    QCOMPARE(button.text(), QStringLiteral("old"));
    QVERIFY(button.isFlat());
    QCOMPARE(model.log, QStringList({ QStringLiteral("text=initial"), QStringLiteral("value=0") }));

    // The empty name stands for no state: B's flat is undone and nothing new is applied.
    element.setState(QString());
    QCOMPARE(element.currentState(), QString());
    QVERIFY(!button.isFlat());
    QCOMPARE(button.text(), QStringLiteral("old"));
}

void QMLPlusTest::undeclaredPropertyIsDynamic()
{
    Model model;
    Element element;
    element.addState(state(QStringLiteral("marked"), { { &model, "mark", 7 } }));
    element.setState(QStringLiteral("marked"));
    // Model declares no such property, so the write creates a dynamic one.
    QCOMPARE(model.property("mark"), QVariant(7));
    QVERIFY(model.dynamicPropertyNames().contains("mark"));

    element.setState(QString());
    // The property did not exist before the state, so restoring means removing it. QObject drops a
    // dynamic property when an invalid QVariant is written to it.
    QVERIFY(!model.dynamicPropertyNames().contains("mark"));
}

void QMLPlusTest::ignoredRequests_data()
{
    QTest::addColumn<bool>("enterFirst");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("expectedState");

    QTest::newRow("current name") << true << QStringLiteral("A") << QStringLiteral("A");
    QTest::newRow("name never added") << true << QStringLiteral("missing") << QStringLiteral("A");
    QTest::newRow("names are case sensitive") << true << QStringLiteral("a") << QStringLiteral("A");
    QTest::newRow("empty name without a state") << false << QString() << QString();
}

void QMLPlusTest::ignoredRequests()
{
    QFETCH(bool, enterFirst);
    QFETCH(QString, request);

    Model model;
    Element element;
    element.addState(state(QStringLiteral("A"), { { &model, "value", 1 } }));
    if (enterFirst)
        element.setState(QStringLiteral("A"));
    // Entering A logged value=1; after this, an entry can only come from the request under test.
    model.log.clear();

    element.setState(request);
    // QTEST fetches the expectedState column by itself, so it has no QFETCH above.
    QTEST(element.currentState(), "expectedState");
    // An empty log shows that A was neither restored nor applied a second time.
    QCOMPARE(model.log, QStringList());
}

void QMLPlusTest::redefinitionWaitsForTheNextSwitch()
{
    Model model;
    Element element;
    element.addState(state(QStringLiteral("A"), { { &model, "value", 1 } }));
    element.setState(QStringLiteral("A"));
    // Adding a state under a name already in use replaces its changes, but writes nothing even
    // though that state is current.
    element.addState(state(QStringLiteral("A"), { { &model, "value", 2 } }));
    QCOMPARE(model.value(), 1);

    // A has to be left first, because a request for the current name is ignored.
    element.setState(QString());
    element.setState(QStringLiteral("A"));
    QCOMPARE(model.value(), 2);
}

void QMLPlusTest::valuesAreRememberedOnce()
{
    Model model;
    Element element;
    element.addState(state(QStringLiteral("A"), { { &model, "value", 1 } }));
    element.addState(state(QStringLiteral("B"), { { &model, "value", 2 } }));

    element.setState(QStringLiteral("A"));
    // The remembered value stays the 0 from before A; it is not replaced by the 1 that A wrote.
    element.setState(QStringLiteral("B"));
    QCOMPARE(model.value(), 2);
    // A value set outside the states does not replace the remembered one.
    model.setValue(9);
    element.setState(QString());
    QCOMPARE(model.value(), 0);
}

void QMLPlusTest::requestFromAWriteIsQueued()
{
    Model model;
    Element element;
    // quiet comes after value, so the log tells whether the rest of A is still written once the
    // first write has requested another state.
    element.addState(state(QStringLiteral("A"), { { &model, "value", 1 }, { &model, "quiet", 1 } }));
    element.addState(state(QStringLiteral("B"), { { &model, "text", QStringLiteral("b") } }));
    element.addState(state(QStringLiteral("C"), { { &model, "text", QStringLiteral("c") } }));
    QStringList seenStates;
    // The signal fires inside A's first write, so both requests arrive while the switch to A is
    // still running.
    connect(&model, &Model::valueChanged, &element, [&](int value) {
        // Runs twice: for value=1 while A is applied, and for value=0 when the queued switch
        // restores it.
        seenStates.append(element.currentState());
        if (value == 1) {
            element.setState(QStringLiteral("B"));
            element.setState(QStringLiteral("C")); // the latest request wins
        }
    });
    model.log.clear();

    element.setState(QStringLiteral("A"));
    // A was applied completely before the queued switch ran; the switch restored A's values.
    QCOMPARE(element.currentState(), QStringLiteral("C"));
    // A writes value and quiet, then the queued switch restores them in name order, quiet before
    // value, and C writes its text. B leaves no trace, since C replaced it in the queue.
    QCOMPARE(model.log,
        QStringList({ QStringLiteral("value=1"), QStringLiteral("quiet=1"), QStringLiteral("quiet=0"),
            QStringLiteral("value=0"), QStringLiteral("text=c") }));
    // The name is set before the state's writes run.
    QCOMPARE(seenStates, QStringList({ QStringLiteral("A"), QStringLiteral("C") }));
}

// The expected counts follow the larger of 8 and twice the number of states plus 2. Two states
// give 6 and three give 8, so both rows end at 8; five give 12.
void QMLPlusTest::cyclicRequestsAreCutOff_data()
{
    QTest::addColumn<int>("extraStates");
    QTest::addColumn<int>("expectedSwitches");

    QTest::newRow("two states: at least 8") << 0 << 8;
    QTest::newRow("three states: still 8") << 1 << 8;
    QTest::newRow("five states: 2 x 5 + 2") << 3 << 12;
}

void QMLPlusTest::cyclicRequestsAreCutOff()
{
    QFETCH(int, extraStates);
    QFETCH(int, expectedSwitches);

    Model model;
    Element element;
    element.addState(state(QStringLiteral("A"), { { &model, "value", 1 } }));
    element.addState(state(QStringLiteral("B"), { { &model, "value", 2 } }));
    for (int i = 0; i < extraStates; ++i)
        element.addState(state(QStringLiteral("extra%1").arg(i), {}));
    int switches = 0;
    // Each value other than 0 means one state was applied, and the slot then asks for the other
    // one. A and B would alternate without end if the element did not stop them.
    connect(&model, &Model::valueChanged, &element, [&](int value) {
        if (value == 0)
            return; // a restore
        ++switches;
        element.setState(value == 1 ? QStringLiteral("B") : QStringLiteral("A"));
    });

    // The switches run A, B, A, B, so an even limit ends on B: the 8th or 12th switch applies B,
    // and the request for A made during it is the one dropped.
    QTest::ignoreMessage(QtWarningMsg, "QMLPlus stopped a cyclic reentrant state transition at \"B\"");
    element.setState(QStringLiteral("A"));
    QCOMPARE(switches, expectedSwitches);
    QCOMPARE(element.currentState(), QStringLiteral("B"));
    QCOMPARE(model.value(), 2);

    // The dropped request is not retried, and the element switches normally afterwards.
    model.disconnect(&element);
    element.setState(QString());
    QCOMPARE(element.currentState(), QString());
    QCOMPARE(model.value(), 0);
}

void QMLPlusTest::destroyedTargetsAreForgotten()
{
    Model survivor;
    auto *doomed = new Model;
    auto *killedByWrite = new Model;
    Element element;
    element.addState(state(QStringLiteral("A"), { { doomed, "value", 1 }, { &survivor, "value", 1 } }));
    // The text change comes first and its signal deletes the next target, so the switch reaches
    // the second change after that object is gone.
    element.addState(state(
        QStringLiteral("B"), { { &survivor, "text", QStringLiteral("b") }, { killedByWrite, "value", 2 } }));
    // The deleted object is also the context of the connection, which ends with it, so the slot
    // cannot delete it a second time.
    connect(&survivor, &Model::textChanged, killedByWrite, [killedByWrite](const QString &text) {
        if (text == QLatin1String("b"))
            delete killedByWrite;
    });

    element.setState(QStringLiteral("A"));
    // A has remembered a value for this target. Leaving A must skip the dead object and still
    // restore the survivor.
    delete doomed;
    element.setState(QStringLiteral("B"));
    QCOMPARE(survivor.value(), 0);
    QCOMPARE(survivor.text(), QStringLiteral("b"));

    // A still lists the deleted target; the rest of its changes must be applied all the same.
    element.setState(QStringLiteral("A"));
    QCOMPARE(survivor.value(), 1);
    QCOMPARE(survivor.text(), QString());
}

void QMLPlusTest::elementDestroyedByAWrite()
{
    Model model;
    // The QPointer becomes null on deletion, which lets the test see that the element is gone
    // without touching freed memory.
    QPointer<Element> element = new Element;
    element->addState(
        state(QStringLiteral("A"), { { &model, "value", 1 }, { &model, "text", QStringLiteral("a") } }));
    // Deletes the element in the middle of its own setState(), after the first of A's two writes.
    connect(&model, &Model::valueChanged, element.data(), [&] { delete element.data(); });

    element->setState(QStringLiteral("A"));
    QVERIFY(!element);
    QCOMPARE(model.value(), 1);
    // The second write must not happen: a switch ends as soon as its element is gone.
    QCOMPARE(model.text(), QString());
    // The watch on the model has to go too, although the switch was never finished.
    QVERIFY(!model.isDestroyedWatched());
}

void QMLPlusTest::elementDestructionDropsWatches()
{
    Model model;
    auto *element = new Element;
    element->addState(state(QStringLiteral("A"), { { &model, "value", 1 } }));
    // Declaring a state does not watch its targets yet; that starts when the state is entered.
    QVERIFY(!model.isDestroyedWatched());
    element->setState(QStringLiteral("A"));
    QVERIFY(model.isDestroyedWatched());

    delete element;
    QVERIFY(!model.isDestroyedWatched());
    QCOMPARE(model.value(), 1); // nothing is restored on destruction
}

void QMLPlusTest::oneWayBinding()
{
    Model source;
    Model target;
    source.setValue(3);
    // Binding copies the source's value at once, so the target holds 3 before the source changes
    // again.
    PropertyBinder::bind(&source, "value", &target, "value", Direction::OneWay);
    QCOMPARE(target.value(), 3);

    source.setValue(4);
    QCOMPARE(target.value(), 4);
    target.setValue(9);
    QCOMPARE(source.value(), 4);
}

void QMLPlusTest::twoWayBindingSettles()
{
    Model source;
    Model target;
    source.setText(QStringLiteral("s"));
    // Two directions make two links, each a child of the object it writes, hence one on either
    // side.
    PropertyBinder::bind(&source, "text", &target, "text", Direction::TwoWay);
    QCOMPARE(target.text(), QStringLiteral("s"));
    QCOMPARE(source.links(), 1);
    QCOMPARE(target.links(), 1);

    source.log.clear();
    target.log.clear();
    source.setText(QStringLiteral("from source"));
    QCOMPARE(target.log, QStringList({ QStringLiteral("text=from source") }));
    // A second entry here would mean that the target's own notification had written the value back
    // to the source.
    QCOMPARE(source.log, QStringList({ QStringLiteral("text=from source") }));

    source.log.clear();
    target.log.clear();
    target.setText(QStringLiteral("from target"));
    QCOMPARE(source.log, QStringList({ QStringLiteral("text=from target") }));
    QCOMPARE(target.log, QStringList({ QStringLiteral("text=from target") }));
}

void QMLPlusTest::bindingTwiceMakesTwoLinks()
{
    Model source;
    Model target;
    PropertyBinder::bind(&source, "value", &target, "value", Direction::OneWay);
    PropertyBinder::bind(&source, "value", &target, "value", Direction::OneWay);
    QCOMPARE(target.links(), 2);

    target.log.clear();
    source.setValue(5);
    // Both links react to the change, but the setter runs once. It logs repeated values too, so
    // the other link must have found the target at 5 already and left it alone.
    QCOMPARE(target.log, QStringList({ QStringLiteral("value=5") }));
}

void QMLPlusTest::bindingWithoutNotifyCopiesOnce()
{
    Model source;
    Model target;
    source.setQuiet(4);
    // The source cannot announce changes of quiet, so this direction copies 4 once and the later 5
    // stays behind.
    PropertyBinder::bind(&source, "quiet", &target, "value", Direction::TwoWay);
    QCOMPARE(target.value(), 4);
    source.setQuiet(5);
    QCOMPARE(target.value(), 4);
    // The reverse direction has a notify signal and works.
    target.setValue(6);
    QCOMPARE(source.quiet(), 6);
}

void QMLPlusTest::refusedBindings_data()
{
    QTest::addColumn<bool>("nullSource");
    QTest::addColumn<bool>("nullTarget");
    QTest::addColumn<QByteArray>("sourceProperty");
    QTest::addColumn<QByteArray>("targetProperty");

    QTest::newRow("null source") << true << false << QByteArray("value") << QByteArray("value");
    QTest::newRow("null target") << false << true << QByteArray("value") << QByteArray("value");
    QTest::newRow("missing source property")
        << false << false << QByteArray("nothing") << QByteArray("value");
    QTest::newRow("missing target property")
        << false << false << QByteArray("value") << QByteArray("nothing");
    // The test gives the source a dynamic property of this name. It exists, but is not declared in
    // the meta-object, and that is not enough to bind it.
    QTest::newRow("dynamic source property") << false << false << QByteArray("extra") << QByteArray("value");
    QTest::newRow("empty name") << false << false << QByteArray("value") << QByteArray("");
}

void QMLPlusTest::refusedBindings()
{
    QFETCH(bool, nullSource);
    QFETCH(bool, nullTarget);
    QFETCH(QByteArray, sourceProperty);
    QFETCH(QByteArray, targetProperty);

    Model source;
    Model target;
    source.setValue(3);
    source.setProperty("extra", 5);
    // Two-way, so that a refusal must leave both sides without a link.
    PropertyBinder::bind(nullSource ? nullptr : &source, sourceProperty.constData(),
        nullTarget ? nullptr : &target, targetProperty.constData(), Direction::TwoWay);
    // The source holds 3, so a 0 here shows that not even the initial copy was made.
    QCOMPARE(target.value(), 0);
    QCOMPARE(source.links(), 0);
    QCOMPARE(target.links(), 0);
}

void QMLPlusTest::linksEndWithTheObjectsTheyWrite()
{
    Model source;
    auto *target = new Model;
    PropertyBinder::bind(&source, "value", target, "value", Direction::TwoWay);
    QCOMPARE(target->links(), 1);
    QCOMPARE(source.links(), 1);
    // The link that writes the target dies with it as its child, so the source's next change must
    // not reach freed memory.
    delete target;
    source.setValue(8);

    // The reverse link stays with the source and finds its other end gone.
    auto *reverse = source.findChild<velora::PropertyLink *>(Qt::FindDirectChildrenOnly);
    QVERIFY(reverse);
    // This link would read from the deleted object; it must do nothing, and the source keeps its
    // 8.
    reverse->syncToTarget();
    QCOMPARE(source.value(), 8);
}

void QMLPlusTest::elementBind()
{
    Model model;
    model.setText(QStringLiteral("title"));
    Element element;
    // Here the element's own property comes first and is the one written, whereas
    // PropertyBinder::bind() takes the source first.
    element.bind("windowTitle", &model, "text", Direction::OneWay);
    QCOMPARE(element.windowTitle(), QStringLiteral("title"));
    model.setText(QStringLiteral("next"));
    QCOMPARE(element.windowTitle(), QStringLiteral("next"));

    ObjectElement notAWidget;
    QTest::ignoreMessage(QtWarningMsg, "QMLPlus::bind failed: Host is not a QWidget!");
    // objectName is a valid, writable property, so the refusal rests on the host's type alone.
    notAWidget.bind("objectName", &model, "text", Direction::OneWay);
    QCOMPARE(notAWidget.objectName(), QString());
}

ZUZEZUZA_TEST(QMLPlusTest);
#include "tst_qmlplus.moc"
