/*
 * Drives a FileDropZone through synthetic drag, drop, key and mouse input and checks its signals,
 * texts, accessibility events, geometry and painting. The helpers at the top build URL payloads,
 * send single events straight to the zone and find its child widgets by object name, so the tests
 * need no real drag session. A drag is played as an enter, then optional moves, then a leave or a
 * drop, and the tests rely on that order because a drop without an accepted enter is refused.
 * Theme, theme registry and motion mode are shared by the whole process, so init() puts them back
 * before every test row.
 */
#include "AccessibilityEventRecorder.h"
#include "TestRunner.h"

#include "basicinput/Button.h"
#include "basicinput/FileDropZone.h"
#include "basicinput/FileDropZone_p.h"
#include "core/FontIcon.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "core/ThemeRegistry.h"
#include "core/Typography.h"
#include "textfields/Label.h"

#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantAnimation>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QKeyEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::basicinput::Button;
using velora::basicinput::FileDropZone;
using velora::textfields::Label;

// Test data columns store their values through the meta-type system, so the callback type must be
// known to it. The macro belongs at global scope, hence the full type here instead of the Action
// alias, which only exists further down.
Q_DECLARE_METATYPE(std::function<void(FileDropZone *)>)

namespace {

using Action = std::function<void(FileDropZone *)>;

// The caller owns the data and must keep it alive while an event that points to it is being
// handled.
std::unique_ptr<QMimeData> urlData(const QList<QUrl> &urls)
{
    auto data = std::make_unique<QMimeData>();
    // An empty list sets nothing at all, so the "no urls" rows carry data without any URL format
    // instead of one with an empty list.
    if (!urls.isEmpty())
        data->setUrls(urls);
    return data;
}

// The URLs depend only on the index, so two calls with the same count give equal lists;
// localUrls(2) ends in file-0.txt and file-1.txt. Nothing here creates the files, and a count of 0
// gives an empty list.
QList<QUrl> localUrls(int count)
{
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i)
        urls.append(QUrl::fromLocalFile(QStringLiteral("/tmp/dropzone-file-%1.txt").arg(i)));
    return urls;
}

// sendEvent() delivers synchronously, so the zone's verdict can be read from the stack event as
// soon as the call returns. By default both copy and move are offered; a test narrows the actions
// to see the zone refuse.
bool sendEnter(FileDropZone *zone, const QMimeData *data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    QDragEnterEvent event(QPoint(20, 20), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone, &event);
    return event.isAccepted();
}

// Sends one move at a slightly different position than sendEnter(). It does not start a drag by
// itself: the tests expect false unless an accepted enter came before and the drag is still
// active.
bool sendMove(FileDropZone *zone, const QMimeData *data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    QDragMoveEvent event(QPoint(22, 22), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone, &event);
    return event.isAccepted();
}

void sendDragLeave(QWidget *zone)
{
    QDragLeaveEvent event;
    QApplication::sendEvent(zone, &event);
}

// Copies what a test needs out of the drop event, because the event itself dies when sendDrop()
// returns.
struct DropResult
{
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

DropResult sendDrop(QWidget *zone, const QMimeData *data, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    QDropEvent event(QPointF(24, 24), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone, &event);
    return { event.isAccepted(), event.dropAction() };
}

Label *titleLabel(FileDropZone *zone)
{
    return zone->findChild<Label *>(QStringLiteral("FileDropZoneTitle"));
}

Label *descriptionLabel(FileDropZone *zone)
{
    return zone->findChild<Label *>(QStringLiteral("FileDropZoneDescription"));
}

// Looked up afresh on each call, and null if no child has that name. The name is therefore part of
// what these tests depend on; renaming the child breaks them.
Button *browseButton(FileDropZone *zone)
{
    return zone->findChild<Button *>(QStringLiteral("FileDropZoneBrowse"));
}

velora::FontIcon *icon(FileDropZone *zone)
{
    return zone->findChild<velora::FontIcon *>();
}

// The state transition is reached as a named child object, so a test can see whether it is running
// or stopped without any accessor on the zone.
QVariantAnimation *stateAnimation(FileDropZone *zone)
{
    return zone->findChild<QVariantAnimation *>(QStringLiteral("FileDropZoneStateTransition"));
}

// Keeps the parts of an announcement that matter, since the event may be gone once the handler
// returns. The politeness starts as Assertive, the opposite of what the test expects, so a record
// that was never filled in could not pass.
struct Announcement
{
    QObject *object = nullptr;
    QString message;
    QAccessible::AnnouncementPoliteness politeness = QAccessible::AnnouncementPoliteness::Assertive;
};

// An accessibility update handler is a plain function without a context argument, so the target
// list has to be reachable from here. It is null while nobody records, and it points to a list
// owned by the running test.
QList<Announcement> *announcements = nullptr;

// Takes the place of the installed handler and does not pass events on. The type check must come
// first, because the cast to the announcement event is only valid for that type.
void recordAnnouncement(QAccessibleEvent *event)
{
    if (announcements && event->type() == QAccessible::Announcement) {
        auto *announcement = static_cast<QAccessibleAnnouncementEvent *>(event);
        announcements->append({ event->object(), announcement->message(), announcement->politeness() });
    }
}

} // namespace

// Qt Test runs the private slots in order and pairs each X() with its X_data(), calling X() once
// per row. A new data-driven test needs both names to match exactly.
class FileDropZoneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void defaults();
    void setters_data();
    void setters();
    void releaseTitle_data();
    void releaseTitle();
    void refusedDrags_data();
    void refusedDrags();
    void dropDeliversUrlsAfterTheReset();
    void dropWithoutActiveDragIsIgnored();
    void dropIsCheckedAgain_data();
    void dropIsCheckedAgain();
    void interruptedDrag_data();
    void interruptedDrag();
    void slotDeletesTheZone_data();
    void slotDeletesTheZone();
    void errorState();
    void announcementsArePolite();
    void applicationAccessibleTextsStay();
    void layout_data();
    void layout();
    void heightForWidthHasAFloor();
    void transitionsEndOnTargets_data();
    void transitionsEndOnTargets();
    void highContrastIsImmediate();
    void returnOnTheBrowseButton();
    void focusRingOnlyAfterKeyboardFocus();
    void localFileUrls_data();
    void localFileUrls();
};

// Runs once before the other tests. If the resources cannot be set up, the failure here keeps the
// remaining tests from running.
void FileDropZoneTest::initTestCase()
{
    QVERIFY(velora::initializeResources());
}

// Runs before every test function and every data row. Some tests switch to high contrast or
// another motion mode and do not switch back, so without this reset their settings would leak into
// the next test.
void FileDropZoneTest::init()
{
    velora::ThemeRegistry::instance().resetToDefaults();
    VeloraElement::setTheme(VeloraElement::Theme::Light);
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void FileDropZoneTest::defaults()
{
    FileDropZone zone;
    QCOMPARE(zone.title(), QStringLiteral("Drop files here"));
    QCOMPARE(zone.description(), QStringLiteral("or choose files from your computer"));
    QCOMPARE(zone.browseText(), QStringLiteral("Choose files"));
    QVERIFY(zone.hintText().isEmpty());
    QVERIFY(zone.errorMessage().isEmpty());
    QVERIFY(!zone.isDragActive());
    QVERIFY(zone.acceptDrops());
    // The zone takes no focus of its own; its browse button is the focus proxy checked below, so
    // keyboard focus lands on the button.
    QCOMPARE(zone.focusPolicy(), Qt::NoFocus);
    QVERIFY(zone.sizePolicy().hasHeightForWidth());
    // 288 is also the floor that heightForWidth() keeps in heightForWidthHasAFloor(); the two have
    // to change together.
    QCOMPARE(zone.minimumSizeHint(), QSize(240, 288));
    QCOMPARE(zone.sizeHint(), QSize(640, zone.heightForWidth(640)));

    QCOMPARE(titleLabel(&zone)->text(), zone.title());
    QCOMPARE(descriptionLabel(&zone)->text(), zone.description());
    QVERIFY(zone.findChild<Label *>(QStringLiteral("FileDropZoneHint")));
    Button *button = browseButton(&zone);
    QVERIFY(button);
    QCOMPARE(button->text(), zone.browseText());
    QCOMPARE(button->veloraStyle(), Button::Accent);
    QCOMPARE(zone.focusProxy(), button);
    QCOMPARE(icon(&zone)->glyph(), Typography::Icons::Upload);
    QCOMPARE(zone.accessibleName(), zone.title());
    // Holds only while the hint is empty; with a hint, the accessible description gains a second
    // line.
    QCOMPARE(zone.accessibleDescription(), zone.description());
}

void FileDropZoneTest::setters_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::newRow("title") << QByteArray("title");
    QTest::newRow("description") << QByteArray("description");
    QTest::newRow("hintText") << QByteArray("hintText");
    QTest::newRow("browseText") << QByteArray("browseText");
    QTest::newRow("errorMessage") << QByteArray("errorMessage");
}

// Each row goes through the meta-object instead of the C++ setter, so it also checks that the
// property is writable and names the right notify signal.
void FileDropZoneTest::setters()
{
    QFETCH(QByteArray, property);
    FileDropZone zone;
    const QMetaProperty meta = zone.metaObject()->property(zone.metaObject()->indexOfProperty(property));
    QSignalSpy spy(&zone, meta.notifySignal());

    // Differs from every default text, so the first assignment is a real change, and the non-ASCII
    // letters would expose a lossy conversion.
    const QString text = QStringLiteral("Ünïcode text for %1").arg(QString::fromLatin1(property));
    QVERIFY(zone.setProperty(property, text));
    QCOMPARE(zone.property(property).toString(), text);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), text);
    // Setting the same text again succeeds but must stay silent, so the count remains 1. Bindings
    // between two properties rely on this to come to rest.
    QVERIFY(zone.setProperty(property, text));
    QCOMPARE(spy.count(), 1);
}

void FileDropZoneTest::releaseTitle_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << 1 << QStringLiteral("Release to add 1 file");
    QTest::newRow("three") << 3 << QStringLiteral("Release to add 3 files");
}

void FileDropZoneTest::releaseTitle()
{
    QFETCH(int, count);
    QFETCH(QString, expected);
    FileDropZone zone;
    // Set before the drag so that the test can see the error disappear on enter and return on
    // leave.
    zone.setErrorMessage(QStringLiteral("Too large"));
    QSignalSpy active(&zone, &FileDropZone::dragActiveChanged);
    const auto data = urlData(localUrls(count));

    QVERIFY(sendEnter(&zone, data.get()));
    QVERIFY(zone.isDragActive());
    QCOMPARE(active.count(), 1);
    QCOMPARE(titleLabel(&zone)->text(), expected);
    QCOMPARE(zone.accessibleName(), expected);
    // A drag hides the error and disables the button until it ends.
    QCOMPARE(descriptionLabel(&zone)->text(), zone.description());
    QVERIFY(!browseButton(&zone)->isEnabled());
    // The move is accepted but emits nothing: the count below is 2, one signal for the enter and
    // one for the leave.
    QVERIFY(sendMove(&zone, data.get()));

    sendDragLeave(&zone);
    QVERIFY(!zone.isDragActive());
    QCOMPARE(active.count(), 2);
    QCOMPARE(active.at(1).at(0).toBool(), false);
    QCOMPARE(titleLabel(&zone)->text(), zone.title());
    QCOMPARE(descriptionLabel(&zone)->text(), QStringLiteral("Too large"));
    QVERIFY(browseButton(&zone)->isEnabled());
}

// Each row spoils a single condition and leaves the others in order. One unusable URL is enough to
// refuse the whole drag; the zone does not pick out the good ones.
void FileDropZoneTest::refusedDrags_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<int>("actions");
    QTest::addColumn<bool>("enabled");
    const QList<QUrl> two = localUrls(2);
    const int copyMove = int(Qt::CopyAction | Qt::MoveAction);
    QTest::newRow("one web url among local files")
        << QList<QUrl> { two.at(0), QUrl(QStringLiteral("https://example.org/a.txt")), two.at(1) } << copyMove
        << true;
    QTest::newRow("path-less file url") << QList<QUrl> { two.at(0), QUrl(QStringLiteral("file:")) } << copyMove
                                        << true;
    QTest::newRow("invalid url") << QList<QUrl> { two.at(0), QUrl(QStringLiteral("http://[::1")) } << copyMove
                                 << true;
    QTest::newRow("no urls") << QList<QUrl>() << copyMove << true;
    // Good local files, but the source offers no copy. The zone takes files by copying only, so it
    // refuses.
    QTest::newRow("move only") << two << int(Qt::MoveAction) << true;
    QTest::newRow("disabled zone") << two << copyMove << false;
}

void FileDropZoneTest::refusedDrags()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(int, actions);
    QFETCH(bool, enabled);
    FileDropZone zone;
    zone.setEnabled(enabled);
    QSignalSpy active(&zone, &FileDropZone::dragActiveChanged);
    QSignalSpy dropped(&zone, &FileDropZone::filesDropped);
    const auto data = urlData(urls);
    const auto dropActions = Qt::DropActions(actions);

    // The move and the drop are sent although the enter was refused, to show that neither can
    // start a drag later or deliver files. No signal may appear at any stage.
    QVERIFY(!sendEnter(&zone, data.get(), dropActions));
    QVERIFY(!zone.isDragActive());
    QCOMPARE(titleLabel(&zone)->text(), zone.title());
    QVERIFY(!sendMove(&zone, data.get(), dropActions));
    QVERIFY(!sendDrop(&zone, data.get(), dropActions).accepted);
    QCOMPARE(active.count(), 0);
    QCOMPARE(dropped.count(), 0);
}

// Checks both the payload and the order of the signals: a drop first ends the drag and only then
// hands over the URLs, unchanged and in the order given.
void FileDropZoneTest::dropDeliversUrlsAfterTheReset()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<QUrl> urls;
    // The order is deliberately not alphabetical.
    for (const QString &name : { QStringLiteral("zeta report.txt"), QStringLiteral("Übersicht März ß.txt"),
             QStringLiteral("日本語 ファイル.txt"), QStringLiteral("a b c.txt") }) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        urls.append(QUrl::fromLocalFile(file.fileName()));
    }
    FileDropZone zone;
    zone.resize(640, 320);
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));

    // Both slots write to one list, which shows the order across two signals; separate spies would
    // only give counts.
    QStringList order;
    QList<QUrl> delivered;
    connect(&zone, &FileDropZone::dragActiveChanged, this,
        [&](bool active) { order.append(active ? QStringLiteral("active") : QStringLiteral("inactive")); });
    connect(&zone, &FileDropZone::filesDropped, this, [&](const QList<QUrl> &dropped) {
        order.append(QStringLiteral("dropped"));
        delivered = dropped;
        // The zone is already inactive when the application hears of the files.
        QVERIFY(!zone.isDragActive());
    });

    const auto data = urlData(urls);
    QVERIFY(sendEnter(&zone, data.get()));
    const DropResult result = sendDrop(&zone, data.get());
    QVERIFY(result.accepted);
    // Move was offered as well, so this shows that the zone chooses copy and the source is not
    // told to remove its files.
    QCOMPARE(result.action, Qt::CopyAction);
    QCOMPARE(order, (QStringList { "active", "inactive", "dropped" }));
    QCOMPARE(delivered, urls);
    for (int i = 0; i < urls.size(); ++i)
        QCOMPARE(delivered.at(i).toLocalFile(), urls.at(i).toLocalFile());
    QCOMPARE(titleLabel(&zone)->text(), zone.title());
}

// The payload would be acceptable and the zone is visible and enabled; the only thing lacking is
// the enter, and that alone makes the zone refuse.
void FileDropZoneTest::dropWithoutActiveDragIsIgnored()
{
    FileDropZone zone;
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    QSignalSpy dropped(&zone, &FileDropZone::filesDropped);
    QSignalSpy active(&zone, &FileDropZone::dragActiveChanged);
    const auto data = urlData(localUrls(1));
    QVERIFY(!sendDrop(&zone, data.get()).accepted);
    QCOMPARE(dropped.count(), 0);
    QCOMPARE(active.count(), 0);
}

// The enter in dropIsCheckedAgain() uses localUrls(2), so these rows vary what arrives at the
// drop: different files, fewer or more URLs, or the same number with one replaced.
void FileDropZoneTest::dropIsCheckedAgain_data()
{
    QTest::addColumn<QList<QUrl>>("atDrop");
    QTest::addColumn<bool>("accepted");
    const QList<QUrl> other = { QUrl::fromLocalFile(QStringLiteral("/tmp/other file.txt")) };
    QTest::newRow("other local files") << other << true;
    QTest::newRow("a web url added") << (other + QList<QUrl> { QUrl(QStringLiteral("https://example.org/x")) })
                                     << false;
    QTest::newRow("no urls") << QList<QUrl>() << false;
    // As many URLs as at the enter, built anew: equal ones pass, a changed one is checked.
    QTest::newRow("the entered files, built anew") << localUrls(2) << true;
    // The count and the first URL match the enter, so a check that only compared those would let
    // this row through.
    QTest::newRow("a web url in place of a file")
        << QList<QUrl> { localUrls(1).at(0), QUrl(QStringLiteral("https://example.org/x")) } << false;
    QTest::newRow("a path-less url in place of a file")
        << QList<QUrl> { localUrls(1).at(0), QUrl(QStringLiteral("file:")) } << false;
}

void FileDropZoneTest::dropIsCheckedAgain()
{
    QFETCH(QList<QUrl>, atDrop);
    QFETCH(bool, accepted);
    FileDropZone zone;
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    QSignalSpy dropped(&zone, &FileDropZone::filesDropped);
    const auto entered = urlData(localUrls(2));
    QVERIFY(sendEnter(&zone, entered.get()));

    // The data of a drag can change before the release; the drop carries what counts.
    const auto changed = urlData(atDrop);
    QCOMPARE(sendDrop(&zone, changed.get()).accepted, accepted);
    QCOMPARE(dropped.count(), accepted ? 1 : 0);
    if (accepted)
        QCOMPARE(dropped.at(0).at(0).value<QList<QUrl>>(), atDrop);
    // A refused drop ends the drag just as an accepted one does; otherwise the zone would keep
    // showing the release prompt.
    QVERIFY(!zone.isDragActive());
}

// Each row pairs a way to cut a drag short with the step that makes the zone usable again. The
// deactivation event changes no lasting state of the widget, so its restore step is empty.
void FileDropZoneTest::interruptedDrag_data()
{
    QTest::addColumn<Action>("interrupt");
    QTest::addColumn<Action>("restore");
    QTest::newRow("hidden") << Action([](FileDropZone *zone) { zone->hide(); })
                            << Action([](FileDropZone *zone) { zone->show(); });
    QTest::newRow("disabled") << Action([](FileDropZone *zone) { zone->setEnabled(false); })
                              << Action([](FileDropZone *zone) { zone->setEnabled(true); });
    QTest::newRow("window deactivated") << Action([](FileDropZone *zone) {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(zone, &deactivate);
    }) << Action([](FileDropZone *) {});
}

void FileDropZoneTest::interruptedDrag()
{
    QFETCH(Action, interrupt);
    QFETCH(Action, restore);
    FileDropZone zone;
    zone.resize(640, 320);
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    const auto data = urlData(localUrls(2));
    QVERIFY(sendEnter(&zone, data.get()));
    // Created after the enter, so the spy misses the activation and the count of 1 below is the
    // deactivation alone.
    QSignalSpy active(&zone, &FileDropZone::dragActiveChanged);
    QSignalSpy dropped(&zone, &FileDropZone::filesDropped);

    interrupt(&zone);
    QVERIFY(!zone.isDragActive());
    QCOMPARE(active.count(), 1);
    QCOMPARE(titleLabel(&zone)->text(), zone.title());
    // The reset is immediate: no fade left running.
    QCOMPARE(browseButton(&zone)->contentOpacity(), 1.0);
    // Showing or enabling the zone again does not resume the drag; a new enter would be needed.
    restore(&zone);
    QVERIFY(browseButton(&zone)->isEnabled());

    // The rest of the interrupted drag reaches the zone but changes nothing.
    QVERIFY(!sendMove(&zone, data.get()));
    QVERIFY(!sendDrop(&zone, data.get()).accepted);
    QCOMPARE(dropped.count(), 0);
    QCOMPARE(active.count(), 1);
}

// Covers the signals that application code may answer by destroying the zone. For each row, the
// zone must not touch its own members after the emit returns.
void FileDropZoneTest::slotDeletesTheZone_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("enterFirst");
    QTest::addColumn<Action>("trigger");
    // The rows outlive this function, so the lambdas share ownership of the data. A unique_ptr
    // would not do, because std::function requires callables that can be copied.
    const auto data = std::shared_ptr<QMimeData>(urlData(localUrls(2)));
    const Action drop([data](FileDropZone *zone) { sendDrop(zone, data.get()); });
    QTest::newRow("dragActiveChanged on enter")
        << "dragActiveChanged" << false << Action([data](FileDropZone *zone) { sendEnter(zone, data.get()); });
    QTest::newRow("dragActiveChanged on leave")
        << "dragActiveChanged" << true << Action([](FileDropZone *zone) { sendDragLeave(zone); });
    // A drop emits dragActiveChanged first and filesDropped second. Here the zone dies at the
    // first signal, so the code between the two must notice it; the next row covers the second
    // signal.
    QTest::newRow("dragActiveChanged on drop") << "dragActiveChanged" << true << drop;
    QTest::newRow("filesDropped") << "filesDropped" << true << drop;
    QTest::newRow("errorMessageChanged") << "errorMessageChanged" << false
                                         << Action([](FileDropZone *zone) { zone->setErrorMessage("Failed"); });
    QTest::newRow("browseRequested by click")
        << "browseRequested" << false << Action([](FileDropZone *zone) { browseButton(zone)->click(); });
    QTest::newRow("browseRequested by Return") << "browseRequested" << false << Action([](FileDropZone *zone) {
        QTest::keyClick(browseButton(zone), Qt::Key_Return);
    });
}

void FileDropZoneTest::slotDeletesTheZone()
{
    QFETCH(QString, signal);
    QFETCH(bool, enterFirst);
    QFETCH(Action, trigger);
    zuzezuza::test::AccessibilityEventRecorder recorder;
    // On the heap because the connected slot deletes it; a zone on the stack would be destroyed
    // twice.
    auto *zone = new FileDropZone;
    zone->resize(640, 320);
    zone->show();
    QVERIFY(QTest::qWaitForWindowExposed(zone));
    if (enterFirst) {
        // This data is freed at the end of the block, before the trigger sends its own. The zone
        // therefore cannot lean on the entered data at the drop.
        const auto data = urlData(localUrls(2));
        QVERIFY(sendEnter(zone, data.get()));
    }

    // The guard turns null on deletion and proves that the slot ran. The raw pointer keeps the
    // address, so the recorded events can still be looked up afterwards.
    QPointer<FileDropZone> guard(zone);
    const QObject *const raw = zone;
    // Connected only after the enter, otherwise its dragActiveChanged would delete the zone before
    // the trigger runs.
    if (signal == QLatin1String("dragActiveChanged"))
        connect(zone, &FileDropZone::dragActiveChanged, this, [zone] { delete zone; });
    else if (signal == QLatin1String("filesDropped"))
        connect(zone, &FileDropZone::filesDropped, this, [zone] { delete zone; });
    else if (signal == QLatin1String("errorMessageChanged"))
        connect(zone, &FileDropZone::errorMessageChanged, this, [zone] { delete zone; });
    else
        connect(zone, &FileDropZone::browseRequested, this, [zone] { delete zone; });
    // Drops the prompt announced by the preparing enter, so the limit at the end counts only what
    // the trigger causes.
    recorder.clear();

    trigger(zone);
    QVERIFY(guard.isNull());
    // Under the address sanitizer any touch of the deleted zone fails; besides, it announces nothing
    // after its deletion (the drag prompt and the error come before their signals).
    QVERIFY(recorder.eventsFor(raw, { QAccessible::Announcement }).size() <= 1);
}

void FileDropZoneTest::errorState()
{
    zuzezuza::test::AccessibilityEventRecorder recorder;
    FileDropZone zone;
    Label *description = descriptionLabel(&zone);
    const VeloraElement::Colors &colors = zone.themeColorsRef();
    QSignalSpy changed(&zone, &FileDropZone::errorMessageChanged);

    // Hidden: no announcement, but the state is shown once visible.
    zone.setErrorMessage(QStringLiteral("File too large"));
    QCOMPARE(recorder.eventsFor(&zone, { QAccessible::Announcement }).size(), 0);
    QCOMPARE(description->text(), QStringLiteral("File too large"));
    QCOMPARE(description->textColorRole(), Label::Primary);
    QCOMPARE(description->themeColors().textPrimary.rgba(), colors.systemCritical.rgba());
    // The critical colour is applied as an override of the primary text colour. It has to be
    // present for all three themes, or the error would lose its colour after a theme switch.
    const QJsonObject overrides = description->themeOverrides();
    for (const char *section : { "light", "dark", "contrast" })
        QVERIFY2(overrides.value(QLatin1String(section)).toObject().contains(QStringLiteral("textPrimary")), section);
    QCOMPARE(icon(&zone)->glyph(), Typography::Icons::ErrorIcon);
    QCOMPARE(icon(&zone)->color(), colors.systemCritical);
    QCOMPARE(zone.accessibleDescription(), QStringLiteral("File too large"));

    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    zone.setErrorMessage(QStringLiteral("Only images"));
    QCOMPARE(recorder.eventsFor(&zone, { QAccessible::Announcement }).size(), 1);

    // A drag hides the error until it ends.
    const auto data = urlData(localUrls(1));
    QVERIFY(sendEnter(&zone, data.get()));
    QCOMPARE(description->text(), zone.description());
    // The override must go along with the error text; if it stayed, the ordinary description would
    // be painted in the critical colour during the drag.
    QVERIFY(description->themeOverrides().isEmpty());
    QCOMPARE(icon(&zone)->glyph(), Typography::Icons::Upload);
    sendDragLeave(&zone);
    QCOMPARE(description->text(), QStringLiteral("Only images"));

    zone.clearError();
    // Two error texts and the clearing make 3; hiding and showing the error around the drag
    // changes no property and emits nothing.
    QCOMPARE(changed.count(), 3);
    QVERIFY(changed.last().at(0).toString().isEmpty());
    QCOMPARE(description->text(), zone.description());
    QCOMPARE(description->textColorRole(), Label::Secondary);
    QVERIFY(description->themeOverrides().isEmpty());
    QCOMPARE(icon(&zone)->color(), colors.textAccentPrimary);
    // Clearing is not announced.
    QCOMPARE(recorder.eventsFor(&zone, { QAccessible::Announcement }).size(), 2);

    zone.setEnabled(false);
    QCOMPARE(description->textColorRole(), Label::Disabled);
    QCOMPARE(icon(&zone)->color(), colors.textDisabled);
}

void FileDropZoneTest::announcementsArePolite()
{
    QList<Announcement> recorded;
    announcements = &recorded;
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(recordAnnouncement);
    // A failing check returns early, so the clean-up hangs on a guard. It is declared after the
    // list and before the zone: the zone goes first, then the handler and the pointer are reset,
    // and only then does the list die.
    const auto restore = qScopeGuard([previous] {
        QAccessible::installUpdateHandler(previous);
        announcements = nullptr;
    });

    FileDropZone zone;
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    const auto data = urlData(localUrls(3));
    QVERIFY(sendEnter(&zone, data.get()));
    sendDragLeave(&zone);
    zone.setErrorMessage(QStringLiteral("Upload failed"));

    // Enter, leave and error give two announcements, because leaving is silent.
    QCOMPARE(recorded.size(), 2);
    QCOMPARE(recorded.at(0).object, &zone);
    QCOMPARE(recorded.at(0).message, QStringLiteral("Release to add 3 files"));
    QCOMPARE(recorded.at(1).message, QStringLiteral("Upload failed"));
    for (const Announcement &announcement : std::as_const(recorded))
        QCOMPARE(announcement.politeness, QAccessible::AnnouncementPoliteness::Polite);
}

// Texts set by the application win over the zone's own: neither a new title or hint nor the prompt
// of a drag may replace them.
void FileDropZoneTest::applicationAccessibleTextsStay()
{
    FileDropZone zone;
    zone.setAccessibleName(QStringLiteral("Attachments"));
    zone.setAccessibleDescription(QStringLiteral("PDF or images"));
    zone.setTitle(QStringLiteral("Drop attachments"));
    zone.setHintText(QStringLiteral("Up to 10 MB"));
    const auto data = urlData(localUrls(2));
    QVERIFY(sendEnter(&zone, data.get()));
    sendDragLeave(&zone);
    QCOMPARE(zone.accessibleName(), QStringLiteral("Attachments"));
    QCOMPARE(zone.accessibleDescription(), QStringLiteral("PDF or images"));

    // Once the application clears them, the zone's own texts come back.
    zone.setAccessibleName(QString());
    zone.setAccessibleDescription(QString());
    // The text change gives the zone an occasion to write its own accessible texts again before
    // they are checked.
    zone.setHintText(QStringLiteral("Up to 20 MB"));
    QCOMPARE(zone.accessibleName(), QStringLiteral("Drop attachments"));
    QCOMPARE(zone.accessibleDescription(), zone.description() + QStringLiteral("\nUp to 20 MB"));
}

// 399 and 400 sit on either side of the margin step. The title is 399 - 48 = 351 wide just below
// it and 400 - 64 = 336 at it, so the text column gets narrower as the zone crosses the step.
void FileDropZoneTest::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("side");
    QTest::newRow("399") << 399 << 24;
    QTest::newRow("400") << 400 << 32;
    QTest::newRow("640") << 640 << 32;
}

void FileDropZoneTest::layout()
{
    QFETCH(int, width);
    QFETCH(int, side);
    FileDropZone zone;
    zone.setHintText(QStringLiteral("PNG, JPG or PDF, up to 10 MB each"));
    const int height = zone.heightForWidth(width);
    zone.resize(width, height);
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));

    const QRect title = titleLabel(&zone)->geometry();
    const QRect description = descriptionLabel(&zone)->geometry();
    const QRect button = browseButton(&zone)->geometry();
    const QRect hint = zone.findChild<Label *>(QStringLiteral("FileDropZoneHint"))->geometry();
    QCOMPARE(title.x(), side);
    QCOMPARE(title.width(), width - 2 * side);
    QCOMPARE(description.x(), side);
    // QRect::bottom() is the last row inside the rectangle, so bottom() + 1 is the first free one;
    // + 5 is a gap of 4 pixels, and + 17 below is a gap of 16.
    QCOMPARE(description.top(), title.bottom() + 5);
    QCOMPARE(button.top(), description.bottom() + 17);
    QCOMPARE(button.height(), 36);
    // Left plus right plus 1 equals the zone's width when the margins are equal. One pixel of
    // slack allows for an odd remainder that cannot be split.
    QVERIFY(qAbs((button.left() + button.right() + 1) - width) <= 1);
    // The sum of the gap of 16, the button's 36 and a gap of 12 is 64, plus 1 for the bottom()
    // convention.
    QCOMPARE(hint.top(), description.bottom() + 65);
    QVERIFY(hint.bottom() < height);
    QVERIFY(title.top() >= side + 72);
    // The icon sits centred on its plate, which is centred horizontally.
    const QRect iconRect = icon(&zone)->geometry();
    QVERIFY(qAbs((iconRect.left() + iconRect.right() + 1) - width) <= 1);
    // Ties the icon to the title: the title starts 56 pixels below the top of the icon, whatever
    // the margin.
    QCOMPARE(iconRect.top() - 16 + 72, title.top());
}

void FileDropZoneTest::heightForWidthHasAFloor()
{
    FileDropZone zone;
    // Includes widths below the minimum of 240, where the text has almost no room, and both sides
    // of the margin step at 400.
    for (int width : { 1, 120, 240, 399, 400, 640, 4000 })
        QVERIFY2(zone.heightForWidth(width) >= 288, qPrintable(QString::number(width)));
    const int plain = zone.heightForWidth(300);
    zone.setTitle(QStringLiteral("A very long title that has to wrap over several lines at this width"));
    zone.setHintText(QStringLiteral("And a hint that wraps as well when the zone is narrow enough"));
    // The plain height is at least 288, so the long texts have to push the zone above the floor.
    // At 1200 they need fewer lines, which the next check uses to show that the width matters.
    QVERIFY(zone.heightForWidth(300) > plain);
    QVERIFY(zone.heightForWidth(300) > zone.heightForWidth(1200));
}

void FileDropZoneTest::transitionsEndOnTargets_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("full") << int(MotionPolicy::Full);
    QTest::newRow("reduced") << int(MotionPolicy::Reduced);
    QTest::newRow("disabled") << int(MotionPolicy::Disabled);
}

void FileDropZoneTest::transitionsEndOnTargets()
{
    QFETCH(int, mode);
    MotionPolicy::instance().setMode(MotionPolicy::Mode(mode));
    FileDropZone zone;
    zone.resize(640, 320);
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    Button *button = browseButton(&zone);
    // Taken before the drag, so the lift of 3 pixels is measured against the real layout and not a
    // fixed position.
    const int restingIconY = icon(&zone)->y();
    const auto data = urlData(localUrls(1));

    QVERIFY(sendEnter(&zone, data.get()));
    // Checked without waiting: with motion disabled the animation must not even start. The other
    // modes may run for a while, so the next line polls until they have stopped.
    if (mode == MotionPolicy::Disabled)
        QCOMPARE(stateAnimation(&zone)->state(), QAbstractAnimation::Stopped);
    QTRY_COMPARE(stateAnimation(&zone)->state(), QAbstractAnimation::Stopped);
    QCOMPARE(button->contentOpacity(), 0.0);
    QCOMPARE(icon(&zone)->y(), restingIconY - 3);

    // Leaving half way back lands on the resting state as exactly.
    sendDragLeave(&zone);
    QTRY_COMPARE(stateAnimation(&zone)->state(), QAbstractAnimation::Stopped);
    QCOMPARE(button->contentOpacity(), 1.0);
    QCOMPARE(icon(&zone)->y(), restingIconY);
}

void FileDropZoneTest::highContrastIsImmediate()
{
    // Set before the zone is built. The motion mode is still Full, so the missing fade can only
    // come from the theme.
    VeloraElement::setTheme(VeloraElement::Theme::HighContrast);
    FileDropZone zone;
    zone.resize(640, 320);
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    const auto data = urlData(localUrls(2));
    QVERIFY(sendEnter(&zone, data.get()));
    QCOMPARE(stateAnimation(&zone)->state(), QAbstractAnimation::Stopped);
    QCOMPARE(browseButton(&zone)->contentOpacity(), 0.0);
    sendDragLeave(&zone);
    QCOMPARE(browseButton(&zone)->contentOpacity(), 1.0);
}

void FileDropZoneTest::returnOnTheBrowseButton()
{
    FileDropZone zone;
    zone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&zone));
    Button *button = browseButton(&zone);
    QSignalSpy browse(&zone, &FileDropZone::browseRequested);

    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter })
        QTest::keyClick(button, key);
    QCOMPARE(browse.count(), 2);

    // The last argument marks the press as an auto-repeat of a held key. It must be accepted, or
    // it would travel on to the parent widgets, but it must not ask for files again.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(button, &repeat);
    QVERIFY(repeat.isAccepted());
    QCOMPARE(browse.count(), 2);

    const auto data = urlData(localUrls(1));
    QVERIFY(sendEnter(&zone, data.get()));
    // During a drag the button is disabled, so neither the key nor click() may request browsing;
    // the count stays at the 2 from the first loop.
    QTest::keyClick(button, Qt::Key_Return);
    button->click();
    QCOMPARE(browse.count(), 2);
    sendDragLeave(&zone);

    zone.setEnabled(false);
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(browse.count(), 2);
}

void FileDropZoneTest::focusRingOnlyAfterKeyboardFocus()
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *before = new QLineEdit(&host);
    auto *zone = new FileDropZone(&host);
    layout->addWidget(before);
    layout->addWidget(zone);
    host.resize(640, 400);
    host.show();
    host.activateWindow();
    // Focus only takes effect in an active window, so the checks below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // Just inside the panel's left edge, where only the ring paints.
    const auto ringShown = [zone] {
        const QImage image = zone->grab().toImage();
        const QColor at = image.pixelColor(3, image.height() / 2);
        const QColor fill = image.pixelColor(12, image.height() / 2);
        return at != fill;
    };

    before->setFocus(Qt::OtherFocusReason);
    QVERIFY(!ringShown());
    QTest::keyClick(before, Qt::Key_Tab);
    QVERIFY(browseButton(zone)->hasFocus());
    QVERIFY(ringShown());
    before->setFocus(Qt::OtherFocusReason);
    QVERIFY(!ringShown());
    // The same button has focus as after the Tab key, but for a mouse reason; the ring follows the
    // reason and not the focus alone.
    browseButton(zone)->setFocus(Qt::MouseFocusReason);
    QVERIFY(!ringShown());
    // A disabled zone shows no ring even after keyboard focus reached it.
    before->setFocus(Qt::OtherFocusReason);
    browseButton(zone)->setFocus(Qt::TabFocusReason);
    QVERIFY(ringShown());
    zone->setEnabled(false);
    QVERIFY(!ringShown());
}

// The function either returns the whole list or nothing, so each row needs only a flag: accepted
// means the input comes back unchanged.
void FileDropZoneTest::localFileUrls_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("local files") << localUrls(3) << true;
    QTest::newRow("empty") << QList<QUrl>() << false;
    QTest::newRow("web") << QList<QUrl> { QUrl(QStringLiteral("https://example.org/")) } << false;
    QTest::newRow("path-less") << QList<QUrl> { QUrl(QStringLiteral("file:")) } << false;
    // A local path is the host (as a UNC prefix) and the path: either alone is enough, neither is not.
    const auto one = [](const char *url) { return QList<QUrl> { QUrl(QString::fromUtf8(url)) }; };
    QTest::newRow("host and path") << one("file://server/share/a.txt") << true;
    QTest::newRow("host alone") << one("file://server") << true;
    QTest::newRow("empty authority") << one("file://") << false;
    QTest::newRow("query alone") << one("file:?a=1") << false;
    QTest::newRow("fragment alone") << one("file:#top") << false;
    // The path decodes to "/ä b%.txt", so letters, spaces and a literal percent sign all have to
    // survive as an escaped URL.
    QTest::newRow("encoded path") << one("file:///%C3%A4%20b%25.txt") << true;
    // "%41" is the letter A, so the path is not empty although it consists of one escape and
    // nothing else.
    QTest::newRow("one encoded character") << one("file:%41") << true;
    QTest::newRow("path-less after local files") << (localUrls(2) << QUrl(QStringLiteral("file:"))) << false;
}

void FileDropZoneTest::localFileUrls()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, accepted);
    const auto data = urlData(urls);
    // Compares the full list and its order, not just whether something came back.
    QCOMPARE(velora::basicinput::detail::localFileUrls(data.get()), accepted ? urls : QList<QUrl>());
    // Data may be absent altogether; a null pointer has to give the same empty list as a refused
    // one.
    QVERIFY(velora::basicinput::detail::localFileUrls(nullptr).isEmpty());
}

ZUZEZUZA_TEST(FileDropZoneTest);

#include "tst_filedropzone.moc"
