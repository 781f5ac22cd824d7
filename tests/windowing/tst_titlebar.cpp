/*
 * Checks a TitleBar without any Window around it. Most tests record its signals with spies, drive
 * it through setters or through mouse events sent straight to the bar, and then compare the signal
 * counts with the reported state. Presses are judged by what lies under them: interactive children
 * keep the press, while free caption starts a drag. The same distinction shows up in the drag
 * exclusion rectangles. Layout results are polled, since they can arrive only after the event loop
 * has run.
 */
#include "TestRunner.h"

#include "windowing/TitleBar.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using velora::windowing::TitleBar;

namespace {

// A title bar holding a row of: a NoFocus label, a line edit and a button, shown at 600 x 36.
struct Fixture
{
    Fixture()
    {
        bar.resize(600, 36);
        // Created without a parent: setContentWidget below makes it a child of the bar, which then
        // deletes it together with the label, edit and button in its layout.
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        label = new QLabel(QStringLiteral("Title"));
        label->setFocusPolicy(Qt::NoFocus);
        label->setFixedWidth(100);
        edit = new QLineEdit;
        edit->setFixedWidth(120);
        button = new QPushButton(QStringLiteral("B"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedWidth(40);
        layout->addWidget(label);
        layout->addWidget(edit);
        layout->addWidget(button);
        // Takes up the width to the right of the button, so the points at x = 500 and x = 560 used
        // by the tests fall on free caption.
        layout->addStretch(1);
        bar.setContentWidget(row);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
    }

    // Gives the centre in the bar's coordinates, because the tests send their mouse events to the
    // bar and not to the child.
    QPoint centreOf(QWidget *widget) const { return widget->mapTo(&bar, widget->rect().center()); }

    TitleBar bar;
    QLabel *label = nullptr;
    QLineEdit *edit = nullptr;
    QPushButton *button = nullptr;
};

} // namespace

class TitleBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        // The bar is never shown here, so the height of 36 has to hold from construction on.
        TitleBar bar;
        QCOMPARE(TitleBar::defaultTitleBarHeight(), 36);
        QCOMPARE(bar.titleBarHeight(), 36);
        QCOMPARE(bar.height(), 36);
        QCOMPARE(bar.sizeHint(), QSize(320, 36));
        QCOMPARE(bar.minimumSizeHint(), QSize(0, 36));
        QCOMPARE(bar.contentHost(), &bar);
        QVERIFY(bar.dragExclusionRects().isEmpty());
    }

    void pressesOnInteractiveChildrenDoNotDrag()
    {
        Fixture f;
        QSignalSpy started(&f.bar, &TitleBar::dragStarted);
        // The event goes to the bar itself, so the bar has to find the child under the position;
        // Qt's own delivery to the line edit plays no part.
        QTest::mousePress(&f.bar, Qt::LeftButton, {}, f.centreOf(f.edit));
        QCOMPARE(started.count(), 0);
        QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, f.centreOf(f.edit));
        QTest::mousePress(&f.bar, Qt::LeftButton, {}, f.centreOf(f.button));
        QCOMPARE(started.count(), 0); // a NoFocus button is still a button
        QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, f.centreOf(f.button));

        QTest::mousePress(&f.bar, Qt::LeftButton, {}, f.centreOf(f.label));
        QCOMPARE(started.count(), 1); // a NoFocus label is free caption
        QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, f.centreOf(f.label));
        QTest::mousePress(&f.bar, Qt::LeftButton, {}, QPoint(560, 18));
        QCOMPARE(started.count(), 2);
        // The signal carries the global position, which is what a window needs to move itself on
        // the screen.
        QCOMPARE(started.last().first().toPoint(), f.bar.mapToGlobal(QPoint(560, 18)));
    }

    void dragSequence()
    {
        Fixture f;
        QSignalSpy moved(&f.bar, &TitleBar::dragMoved);
        QSignalSpy finished(&f.bar, &TitleBar::dragFinished);
        QTest::mouseMove(&f.bar, QPoint(500, 10));
        QCOMPARE(moved.count(), 0); // not dragging
        QTest::mousePress(&f.bar, Qt::LeftButton, {}, QPoint(500, 10));
        QTest::mouseMove(&f.bar, QPoint(520, 12));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.last().first().toPoint(), f.bar.mapToGlobal(QPoint(520, 12)));
        QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, QPoint(520, 12));
        QCOMPARE(finished.count(), 1);
        // A second release without a press between them must not report the end of a drag again.
        QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, QPoint(520, 12));
        QCOMPARE(finished.count(), 1);
    }

    void doubleClickAndContextMenu()
    {
        Fixture f;
        QSignalSpy doubleClicked(&f.bar, &TitleBar::doubleClicked);
        QSignalSpy context(&f.bar, &TitleBar::contextMenuRequested);
        QSignalSpy finished(&f.bar, &TitleBar::dragFinished);
        QTest::mouseDClick(&f.bar, Qt::LeftButton, {}, QPoint(500, 10));
        QCOMPARE(doubleClicked.count(), 1);
        // The line edit keeps its double click, so the count stays at the one made on free
        // caption.
        QTest::mouseDClick(&f.bar, Qt::LeftButton, {}, f.centreOf(f.edit));
        QCOMPARE(doubleClicked.count(), 1);

        // The context menu follows the same rule as dragging: the button swallows the right press,
        // free caption asks for the menu.
        QTest::mousePress(&f.bar, Qt::RightButton, {}, f.centreOf(f.button));
        QCOMPARE(context.count(), 0);
        QTest::mousePress(&f.bar, Qt::RightButton, {}, QPoint(500, 10));
        QCOMPARE(context.count(), 1);
        QCOMPARE(finished.count(), 0);
    }

    void contentFollowsReservedWidths()
    {
        Fixture f;
        QWidget *row = f.bar.contentWidget();
        // With nothing reserved the content starts 8 pixels in and runs to the bar's right edge,
        // which is 599 for a width of 600 because QRect::right() is inclusive.
        QTRY_COMPARE(row->geometry().left(), 8);
        QCOMPARE(row->geometry().right(), 599);

        QSignalSpy leading(&f.bar, &TitleBar::systemReservedLeadingWidthChanged);
        QSignalSpy chrome(&f.bar, &TitleBar::chromeGeometryChanged);
        f.bar.setSystemReservedLeadingWidth(100);
        f.bar.setSystemReservedTrailingWidth(138);
        // Repeats the current value, so the leading signal stays at one.
        f.bar.setSystemReservedLeadingWidth(100);
        QCOMPARE(leading.count(), 1);
        QVERIFY(chrome.count() >= 2);
        // The reserved width replaces the 8 pixel margin and is not added to it: the left edge is
        // 100, not 108. On the other side 599 - 138 puts the right edge at 461.
        QTRY_COMPARE(row->geometry().left(), 100);
        QCOMPARE(row->geometry().right(), 599 - 138);

        // A negative width is stored as 0.
        f.bar.setSystemReservedLeadingWidth(-5);
        QCOMPARE(f.bar.systemReservedLeadingWidth(), 0);
        const QList<QRect> rects = f.bar.dragExclusionRects();
        // The trailing area starts at 600 - 138 = 462 and covers the full height, whether or not a
        // child lies in it.
        QVERIFY(rects.contains(QRect(462, 0, 138, 36)));
    }

    void reservedAreasAndHiddenChildren()
    {
        TitleBar bar;
        bar.resize(300, 36);
        bar.setSystemReservedLeadingWidth(40);
        // Wider than the bar on purpose: the exclusion is cut to the bar's 300 pixels. The leading
        // 40 pixels stay a rectangle of their own, although the trailing one now covers them.
        bar.setSystemReservedTrailingWidth(1000);
        auto *edit = new QLineEdit(&bar);
        edit->setGeometry(100, 5, 50, 20);
        edit->hide();
        auto *transparent = new QLineEdit(&bar);
        // Neither the hidden edit nor this one, which lets the mouse through, adds a rectangle to
        // the two reserved areas.
        transparent->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QList<QRect> rects = bar.dragExclusionRects();
        QCOMPARE(rects, QList<QRect>({ QRect(0, 0, 40, 36), QRect(0, 0, 300, 36) }));
    }

    void heightIsClamped()
    {
        TitleBar bar;
        QSignalSpy height(&bar, &TitleBar::titleBarHeightChanged);
        QSignalSpy chrome(&bar, &TitleBar::chromeGeometryChanged);
        // The height never falls below 1, and the signal carries the clamped value, not the 0
        // asked for.
        bar.setTitleBarHeight(0);
        QCOMPARE(bar.titleBarHeight(), 1);
        QCOMPARE(bar.height(), 1);
        QCOMPARE(height.count(), 1);
        QCOMPARE(height.first().first().toInt(), 1);
        QCOMPARE(chrome.count(), 1);
        // Clamps to 1 as well, which is already the height, so no signal follows.
        bar.setTitleBarHeight(-4);
        QCOMPARE(height.count(), 1);
    }

    void replacingAndDeletingContent()
    {
        TitleBar bar;
        QSignalSpy changed(&bar, &TitleBar::contentWidgetChanged);
        auto *first = new QLabel(QStringLiteral("first"));
        bar.setContentWidget(first);
        QCOMPARE(first->parentWidget(), &bar);
        // Lives on the stack, so the bar must give it back and not delete it; setting null below
        // does that before either is destroyed.
        QLabel second(QStringLiteral("second"));
        bar.setContentWidget(&second);
        QCOMPARE(first->parentWidget(), nullptr); // given back, not deleted
        QCOMPARE(bar.layout()->count(), 1);
        // The bar no longer holds this one, so its end must not announce anything. Setting second
        // again changes nothing either, which leaves the count at two: one for each label.
        delete first;
        bar.setContentWidget(&second);
        QCOMPARE(changed.count(), 2);

        bar.setContentWidget(nullptr);
        QCOMPARE(bar.contentWidget(), nullptr);
        QCOMPARE(changed.count(), 3);
        bar.setContentWidget(nullptr);
        QCOMPARE(changed.count(), 3);

        auto *doomed = new QLabel(QStringLiteral("doomed"));
        bar.setContentWidget(doomed);
        // Deleted while still hosted: the bar has to notice by itself, as no setter is called
        // before the getter is read.
        delete doomed;
        QCOMPARE(bar.contentWidget(), nullptr);
        auto *next = new QLabel(QStringLiteral("next"));
        bar.setContentWidget(next); // the dead one is skipped
        QCOMPARE(bar.contentWidget(), next);
    }

    void contentSetOnShownBar_data()
    {
        QTest::addColumn<bool>("hiddenFirst");
        QTest::addColumn<bool>("shown");
        QTest::newRow("never shown") << false << true;
        // As a layout leaves it: the application said hidden.
        QTest::newRow("hidden by the application") << true << false;
    }

    // A content widget set on a bar that is already shown shows as in a layout; shown, it counts as
    // interactive at once, and a press on it reaches it instead of dragging the window.
    void contentSetOnShownBar()
    {
        QFETCH(bool, hiddenFirst);
        QFETCH(bool, shown);
        TitleBar bar;
        bar.resize(600, 36);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        auto *edit = new QLineEdit;
        // An explicit hide() is remembered by Qt, so showing the parent or adding the widget to a
        // layout does not undo it.
        if (hiddenFirst)
            edit->hide();
        QSignalSpy started(&bar, &TitleBar::dragStarted);
        bar.setContentWidget(edit);
        QCOMPARE(edit->isVisible(), shown);
        QCOMPARE(bar.dragExclusionRects().size(), shown ? 1 : 0);
        // The middle of the 600 x 36 bar. A visible edit covers this point and keeps the press;
        // with the edit hidden the same point is free caption and starts a drag.
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(300, 18));
        QCOMPARE(started.count(), shown ? 0 : 1);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(300, 18));
    }

    // A content deleted by the application leaves the bar with its drag exclusion: the change is
    // announced once the content is gone, so that the window reads exclusions without it.
    void deletedContentLeavesNoExclusion()
    {
        TitleBar bar;
        bar.resize(600, 36);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        auto *edit = new QLineEdit;
        bar.setContentWidget(edit);
        QCOMPARE(bar.dragExclusionRects().size(), 1);
        QSignalSpy content(&bar, &TitleBar::contentWidgetChanged);
        // Holds the number of exclusions read at each geometry signal. Exactly one entry of 0 is
        // expected; a signal sent while the edit still counted would put a 1 in the list.
        QList<qsizetype> exclusionsSeen;
        connect(&bar, &TitleBar::chromeGeometryChanged, this,
            [&bar, &exclusionsSeen] { exclusionsSeen.append(bar.dragExclusionRects().size()); });
        delete edit;
        QCOMPARE(content.count(), 1);
        QTRY_COMPARE(exclusionsSeen, QList<qsizetype> { 0 });
    }

    void activationFollowsTheWindow()
    {
        TitleBar bar;
        QSignalSpy active(&bar, &TitleBar::windowActiveChanged);
        QEvent activate(QEvent::WindowActivate);
        // Sent directly, so the test does not depend on the platform activating a window. The bar
        // starts inactive, which makes each of the two events a change.
        QCoreApplication::sendEvent(&bar, &activate);
        QVERIFY(bar.isWindowActive());
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&bar, &deactivate);
        QVERIFY(!bar.isWindowActive());
        QCOMPARE(active.count(), 2);
    }
};

ZUZEZUZA_TEST(TitleBarTest);
#include "tst_titlebar.moc"
