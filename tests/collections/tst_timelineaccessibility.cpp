/*
 * Checks how a Timeline presents itself to assistive technology: rows exposed as list items with
 * names, descriptions, states, rectangles and one focus action, and the events sent when its model
 * changes. Expectations go through the interface Qt returns for the widget, or straight to the
 * TimelineAccessible adapter behind it. Tests about geometry or focus need a shown, laid-out view,
 * so they build on ShownAccessibleTimeline; tests about texts and bad indexes use a bare Timeline
 * that is never shown. The event test attaches its recorder after setup, so that just the change
 * under test is heard.
 */
#include "AccessibilityEventRecorder.h"
#include "TestRunner.h"
#include "TimelineTestSupport.h"

#include "collections/Timeline.h"
#include "collections/TimelineAccessibility_p.h"

#include <QtGui/QAccessible>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>
#include <map>
#include <memory>

using velora::collections::Timeline;
using velora::collections::TimelineAccessible;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// Q_OBJECT gives this class a meta-object name of its own. Qt looks up accessibility factories by
// class name and then climbs to the superclasses, so a subclass without an entry of its own must
// still reach Timeline's.
class SubTimeline : public Timeline
{
    Q_OBJECT
};

// The caller takes over the returned item, normally by appending it to a model. An empty timestamp
// or description leaves its role unset rather than storing an empty string; the status is stored
// even when it is 0.
QStandardItem *entryItem(
    const QString &title, const QString &timestamp, const QString &description, int status)
{
    auto *item = new QStandardItem(title);
    if (!timestamp.isEmpty())
        item->setData(timestamp, Timeline::TimestampRole);
    if (!description.isEmpty())
        item->setData(description, Timeline::DescriptionRole);
    item->setData(status, Timeline::StatusRole);
    return item;
}

// Members are destroyed in reverse order, so the model goes first while the view is still attached
// to it. The view has to cope with losing its model this way.
struct ShownAccessibleTimeline
{
    std::unique_ptr<Timeline> timeline = std::make_unique<Timeline>();
    QStandardItemModel model;

    // Row i is titled "Event i" and stamped "Day i", with no description and status 0. Four rows
    // are the default; tests that need rows out of view ask for 30.
    explicit ShownAccessibleTimeline(int rows = 4)
    {
        for (int i = 0; i < rows; ++i)
            model.appendRow(
                entryItem(QStringLiteral("Event %1").arg(i), QStringLiteral("Day %1").arg(i), {}, 0));
        timeline->setModel(&model);
        timeline->resize(360, 300);
        timeline->show();
        // A constructor cannot report a failed test, and geometry read from an unexposed window
        // would mean nothing, so the run stops here.
        if (!QTest::qWaitForWindowExposed(timeline.get()))
            qFatal("timeline not exposed");
        // Item views postpone their layout to the event loop. Doing it now makes the row
        // rectangles valid as soon as the constructor returns.
        timeline->doItemsLayout();
    }

    QAccessibleInterface *iface() const { return QAccessible::queryAccessibleInterface(timeline.get()); }
    // Null when Qt served some other interface for the widget, so a missing factory shows up here.
    TimelineAccessible *adapter() const { return dynamic_cast<TimelineAccessible *>(iface()); }
    QAccessibleInterface *child(int row) const { return iface()->child(row); }
};

} // namespace

class TestTimelineAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void factoryServesTimelinesOnly()
    {
        Timeline timeline;
        SubTimeline derived;
        QWidget other;
        QVERIFY(dynamic_cast<TimelineAccessible *>(QAccessible::queryAccessibleInterface(&timeline)));
        QVERIFY(dynamic_cast<TimelineAccessible *>(QAccessible::queryAccessibleInterface(&derived)));
        // The factory is called directly because Qt has a general interface for any QWidget: a
        // query for this widget would succeed even though the timeline factory declined it.
        QVERIFY(!velora::collections::detail::timelineAccessibilityFactory(QString(), &other));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&timeline);
        QCOMPARE(iface->role(), QAccessible::List);
        QCOMPARE(iface->childCount(), 0);
        // Rows cannot be selected through assistive technology.
        QVERIFY(!iface->selectionInterface());
    }

    // An invalid QVariant in the first two columns means that the role is not set on the item at
    // all, which differs from a role set to an empty string. The last two columns hold the texts
    // expected from the row.
    void rowTexts_data()
    {
        QTest::addColumn<QVariant>("accessibleText");
        QTest::addColumn<QVariant>("accessibleDescription");
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedDescription");

        // Parts are joined with "; " in the order timestamp, description, status word. Here status
        // 3 adds "Warning" at the end.
        QTest::newRow("all parts") << QVariant() << QVariant() << "Mon 09:12"
                                   << "Left the depot" << 3 << "Shipped"
                                   << "Mon 09:12; Left the depot; Warning";
        QTest::newRow("status only") << QVariant() << QVariant() << QString() << QString() << 2 << "Shipped"
                                     << "Success";
        QTest::newRow("active") << QVariant() << QVariant() << QString() << "Now" << 1 << "Shipped"
                                << "Now; Active";
        QTest::newRow("error") << QVariant() << QVariant() << "10:00" << QString() << 4 << "Shipped"
                               << "10:00; Error";
        // Status 0 adds no word, so a row with just a title has an empty description.
        QTest::newRow("neutral title only")
            << QVariant() << QVariant() << QString() << QString() << 0 << "Shipped"
            << "";
        // A status outside the known values is dropped silently: 9 leaves the timestamp alone,
        // with no trailing separator.
        QTest::newRow("unknown status") << QVariant() << QVariant() << "10:00" << QString() << 9 << "Shipped"
                                        << "10:00";
        // A description set on the item replaces the composed one entirely; neither the timestamp
        // nor the status word is added to it.
        QTest::newRow("own description")
            << QVariant() << QVariant(QStringLiteral("Parcel on its way")) << "Mon 09:12"
            << "Left the depot" << 3 << "Shipped"
            << "Parcel on its way";
        QTest::newRow("own name") << QVariant(QStringLiteral("Parcel shipped")) << QVariant() << QString()
                                  << QString() << 0 << "Parcel shipped"
                                  << "";
        // The variant is valid although its string is empty, so it counts as set and overrides the
        // title "Shipped".
        QTest::newRow("empty own name")
            << QVariant(QString()) << QVariant() << QString() << QString() << 0 << ""
            << "";
    }

    void rowTexts()
    {
        QFETCH(QVariant, accessibleText);
        QFETCH(QVariant, accessibleDescription);
        QFETCH(QString, timestamp);
        QFETCH(QString, description);
        QFETCH(int, status);
        QFETCH(QString, name);
        QFETCH(QString, expectedDescription);

        Timeline timeline;
        QStandardItemModel model;
        auto *item = entryItem(QStringLiteral("Shipped"), timestamp, description, status);
        if (accessibleText.isValid())
            item->setData(accessibleText, Qt::AccessibleTextRole);
        if (accessibleDescription.isValid())
            item->setData(accessibleDescription, Qt::AccessibleDescriptionRole);
        model.appendRow(item);
        timeline.setModel(&model);

        // The view is never shown: row texts come from the model and need no layout.
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(&timeline)->child(0);
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name), name);
        QCOMPARE(row->text(QAccessible::Description), expectedDescription);
        QCOMPARE(row->text(QAccessible::Value), QString());
        QCOMPARE(row->text(QAccessible::Help), QString());
    }

    void rowsBeyondTheModelAreEmpty()
    {
        Timeline timeline;
        TimelineAccessible *adapter
            = dynamic_cast<TimelineAccessible *>(QAccessible::queryAccessibleInterface(&timeline));
        QVERIFY(adapter);
        // Without a model every index is out of range: a negative one, the first one and a later
        // one. The adapter must answer with empty values instead of reading a row.
        for (int index : { -1, 0, 3 }) {
            QVERIFY(!adapter->logicalChildState(index).valid);
            QCOMPARE(adapter->logicalChildText(index, QAccessible::Name), QString());
            QVERIFY(adapter->logicalChildRect(index).isNull());
            QVERIFY(adapter->logicalChildActions(index).isEmpty());
            // Acting on a missing row has to be harmless; the current index is checked after the
            // loop.
            adapter->performLogicalChildAction(index, QAccessibleActionInterface::setFocusAction());
        }
        QVERIFY(!timeline.currentIndex().isValid());
    }

    void rowStateAndRect()
    {
        // Thirty rows overflow the 300 px high view, which gives rows fully in view, cut off and
        // out of view.
        ShownAccessibleTimeline shown(30);
        QAccessibleInterface *first = shown.child(0);
        const QAccessible::State state = first->state();
        QVERIFY(state.readOnly);
        QVERIFY(state.focusable);
        QVERIFY(!state.selectable);
        QVERIFY(!state.selected);
        QVERIFY(!state.offscreen);
        QVERIFY(!state.invisible);
        QVERIFY(!state.disabled);
        const QRect visual = shown.timeline->visualRect(shown.model.index(0, 0));
        QCOMPARE(
            first->rect(), QRect(shown.timeline->viewport()->mapToGlobal(visual.topLeft()), visual.size()));

        // A row out of view.
        QAccessibleInterface *last = shown.child(29);
        QVERIFY(last->state().offscreen);
        QVERIFY(last->rect().isEmpty());

        // A row partly in view reports only its visible part.
        const int viewportHeight = shown.timeline->viewport()->height();
        // Finds the row cut by the lower edge. QRect::bottom() is the last pixel inside, so bottom
        // >= height means that at least one pixel is hidden. With a 300 px viewport and a row top
        // at 280, the reported height must be 20.
        for (int row = 0; row < 30; ++row) {
            const QRect rect = shown.timeline->visualRect(shown.model.index(row, 0));
            if (rect.top() < viewportHeight && rect.bottom() >= viewportHeight) {
                QCOMPARE(shown.child(row)->rect().height(), viewportHeight - rect.top());
                break;
            }
        }

        // Disabling one item must disable that row and withdraw its action while the view itself
        // stays enabled.
        shown.model.item(1)->setEnabled(false);
        QVERIFY(shown.child(1)->state().disabled);
        QVERIFY(shown.child(1)->actionInterface()->actionNames().isEmpty());
        shown.timeline->hide();
        QVERIFY(shown.child(0)->state().invisible);
    }

    void focusActionMakesTheRowCurrent()
    {
        ShownAccessibleTimeline shown(30);
        shown.timeline->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown.timeline.get()));
        TimelineAccessible *adapter = shown.adapter();
        // Focused by activation, the view has made its first row current.
        QCOMPARE(adapter->logicalFocusChild(), shown.timeline->currentIndex().row());
        // Losing focus does not clear the current index, so the adapter must look at the view's
        // focus too before it names a focused row.
        shown.timeline->clearFocus();
        QCOMPARE(adapter->logicalFocusChild(), -1);
        QAccessibleInterface *row = shown.child(25);
        QVERIFY(row->state().offscreen);
        QCOMPARE(row->actionInterface()->actionNames(),
            QStringList { QAccessibleActionInterface::setFocusAction() });

        // An action the row does not offer must change neither the current row nor the focus.
        const QModelIndex before = shown.timeline->currentIndex();
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(shown.timeline->currentIndex(), before);
        QVERIFY(!shown.timeline->hasFocus());
        row->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(shown.timeline->currentIndex(), shown.model.index(25, 0));
        // Focus may arrive through the event loop, hence the retry; the current index was already
        // checked without waiting.
        QTRY_VERIFY(shown.timeline->hasFocus());
        QVERIFY(!row->state().offscreen);
        QVERIFY(row->state().focused);
        QCOMPARE(adapter->logicalFocusChild(), 25);
        // Compares pointers: the interface fetched before the action must still be the one handed
        // out for row 25.
        QCOMPARE(shown.iface()->focusChild(), row);
        // Making a row current selects nothing.
        QVERIFY(shown.timeline->selectionModel()->selectedIndexes().isEmpty());
    }

    void disabledTimelineOffersNoAction()
    {
        ShownAccessibleTimeline shown;
        shown.timeline->setEnabled(false);
        const QModelIndex before = shown.timeline->currentIndex();
        for (int row = 0; row < 4; ++row) {
            QAccessibleInterface *child = shown.child(row);
            QVERIFY(child->state().disabled);
            QVERIFY(child->actionInterface()->actionNames().isEmpty());
            // A client may invoke an action that was not listed, so the refusal must lie in the
            // action itself and not just in the empty list.
            child->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        }
        QCOMPARE(shown.timeline->currentIndex(), before);
        QVERIFY(!shown.timeline->hasFocus());
    }

    void structureAndDataEvents_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QAccessible::Event>("event");
        const QAccessible::Event reorder = QAccessible::ObjectReorder;
        QTest::newRow("setModel") << "setModel" << reorder;
        QTest::newRow("setModel null") << "setModel null" << reorder;
        QTest::newRow("rows inserted") << "insert" << reorder;
        QTest::newRow("rows removed") << "remove" << reorder;
        QTest::newRow("rows moved") << "move" << reorder;
        QTest::newRow("reset") << "reset" << reorder;
        QTest::newRow("layout changed") << "layout" << reorder;
        QTest::newRow("model destroyed") << "destroy" << reorder;
        QTest::newRow("data changed") << "data" << QAccessible::VisibleDataChanged;
    }

    void structureAndDataEvents()
    {
        QFETCH(QString, change);
        QFETCH(QAccessible::Event, event);
        ShownAccessibleTimeline shown;
        // Replaces the fixture's model before the recorder exists, so this first setModel is not
        // counted. The view is the parent, and the "destroy" case deletes the model early, which
        // also detaches it from that parent.
        auto *model = new zuzezuza::test::TimelineEventModel(4, shown.timeline.get());
        shown.timeline->setModel(model);

        AccessibilityEventRecorder recorder;
        // Keys match the "change" column; a row without an entry here would make at() throw.
        // Inserting at 4 appends to the four rows, and the move takes the last row to the top.
        const std::map<QString, std::function<void()>> changes {
            { "setModel", [&] { shown.timeline->setModel(&shown.model); } },
            { "setModel null", [&] { shown.timeline->setModel(nullptr); } },
            { "insert", [&] { model->insertRow(4); } },
            { "remove", [&] { model->removeRow(0); } },
            { "move", [&] { QVERIFY(model->moveRow(QModelIndex(), 3, QModelIndex(), 0)); } },
            { "reset", [&] { model->reset(); } },
            { "layout", [&] { model->relayout(); } },
            { "destroy", [&] { delete model; } },
            { "data", [&] { model->setData(model->index(2, 0), 2, Timeline::StatusRole); } },
        };
        changes.at(change)();
        // Comparing the whole filtered list catches duplicates too: one change must give one
        // event, not a reorder plus a data change.
        const QList<QAccessible::Event> ours = recorder.eventsFor(
            shown.timeline.get(), { QAccessible::ObjectReorder, QAccessible::VisibleDataChanged });
        QCOMPARE(ours, QList<QAccessible::Event> { event });
        if (change == QLatin1String("setModel"))
            QCOMPARE(shown.iface()->childCount(), 4);
        if (change == QLatin1String("setModel null"))
            QCOMPARE(shown.iface()->childCount(), 0);
    }
};

// The Q_OBJECT classes are defined in this source file, so moc's output for them has to be
// included here as well.
ZUZEZUZA_TEST(TestTimelineAccessibility);
#include "tst_timelineaccessibility.moc"
