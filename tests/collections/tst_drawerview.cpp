/*
 * Drives DrawerView through its public interface and checks where its panel lies, what becomes of
 * its content, the order of its signals, and how it handles mouse, keyboard and focus. Many tests
 * build a Scene, which has animation off unless asked, so that a call has taken full effect when
 * it returns; the animated tests poll with the QTRY macros instead. Signal order is read from the
 * log of recordLifecycle(), which has to be connected before the action under test. Simulated
 * mouse input goes through mouseAt(), which looks up the receiving widget anew for each event. A
 * function ending in _data fills the table from which the test of the same name fetches its values
 * by column name.
 */
#include "KeyboardFocusTestSupport.h"
#include "ScreenComparison.h"
#include "TestRunner.h"

#include "collections/DrawerView.h"
#include "core/MotionPolicy.h"
#include "dialogs_flyouts/overlay/OverlayScrim.h"
#include "dialogs_flyouts/overlay/RoundedCornerPath.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <limits>
#include <memory>

using velora::MotionPolicy;
using velora::WidgetOwnership;
using velora::collections::DrawerView;
using Edge = velora::collections::DrawerView::DrawerEdge;
using zuzezuza::test::onScreen;

// Makes the enum a type QVariant can carry, which the Edge columns of the data tables rely on. The
// macro has to stand at global scope with the full name, before its first use as a column type.
Q_DECLARE_METATYPE(velora::collections::DrawerView::DrawerEdge)

namespace {

// A shown 800 x 600 window with a host filling it and a line edit the drawer can open over.
struct Scene
{
    // The window owns host and below through the parent chain, so the raw pointers dangle once it
    // is gone. The field covers x 600 to 749, well clear of a left drawer of the default length
    // 320, so a press at its centre falls outside the panel.
    Scene()
        : window(std::make_unique<QWidget>())
    {
        window->resize(800, 600);
        host = new QWidget(window.get());
        host->setGeometry(window->rect());
        below = new QLineEdit(host);
        below->setGeometry(600, 280, 150, 30);
    }

    // Gives false when the window is not exposed in time, hence the QVERIFY around the calls.
    // Tests that read nothing but geometry, such as panelGeometry, do without it.
    bool show()
    {
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // A new DrawerView animates, so the default here switches that off and lets open() and close()
    // finish before they return. No caller has to delete the drawer, as it ends up a child of the
    // window.
    DrawerView *makeDrawer(bool animated = false)
    {
        drawer = new DrawerView(host);
        drawer->setAnimationEnabled(animated);
        return drawer;
    }

    QPoint global(const QPoint &windowPos) const { return window->mapToGlobal(windowPos); }

    std::unique_ptr<QWidget> window;
    QWidget *host = nullptr;
    QLineEdit *below = nullptr;
    // Turns null when the drawer is deleted, which signalOrders does from inside the drawer's own
    // signals. A raw pointer taken from makeDrawer() would dangle there.
    QPointer<DrawerView> drawer;
};

// Lifecycle signals in order, with the open state where it has one.
QStringList *recordLifecycle(DrawerView *drawer, QObject *context)
{
    // The log lives as long as context, which also bounds the connections. Declare context after
    // the Scene: it is then destroyed first, and signals sent while the window is torn down find
    // no slot that could write to a deleted list.
    auto *log = new QStringList;
    QObject::connect(context, &QObject::destroyed, [log] { delete log; });
    QObject::connect(drawer, &DrawerView::aboutToShow, context, [log] { log->append("aboutToShow"); });
    QObject::connect(drawer, &DrawerView::aboutToHide, context, [log] { log->append("aboutToHide"); });
    QObject::connect(drawer, &DrawerView::opened, context, [log] { log->append("opened"); });
    QObject::connect(drawer, &DrawerView::closed, context, [log] { log->append("closed"); });
    QObject::connect(drawer, &DrawerView::isOpenChanged, context,
        [log](bool open) { log->append(open ? "isOpenChanged(true)" : "isOpenChanged(false)"); });
    return log;
}

// QTest hands a widget's mouse event straight to that widget, so aim at the one under the point, as
// the window system would.
void mouseAt(QWidget *window, QTest::MouseAction action, const QPoint &pos)
{
    // childAt() skips hidden widgets, so the target can change between a press and the next move,
    // for instance when the press made the drawer visible. It gives null where no child covers the
    // point, and the window itself gets the event then.
    QWidget *target = window->childAt(pos);
    if (!target)
        target = window;
    // The position has to be in the target's own coordinates. A move carries no button of its own,
    // unlike a press or a release.
    QTest::mouseEvent(action, target, action == QTest::MouseMove ? Qt::NoButton : Qt::LeftButton, {},
        target->mapFrom(window, pos));
}

void pressAt(QWidget *window, const QPoint &pos)
{
    mouseAt(window, QTest::MousePress, pos);
}

void moveTo(QWidget *window, const QPoint &pos)
{
    mouseAt(window, QTest::MouseMove, pos);
}

void releaseAt(QWidget *window, const QPoint &pos)
{
    mouseAt(window, QTest::MouseRelease, pos);
}

// A content that paints itself in one colour: the drawer takes a content's background fill away.
class SolidWidget : public QWidget
{
public:
    explicit SolidWidget(const QColor &colour)
        : m_colour(colour)
    { }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

} // namespace

// QTest runs the private slots in the order declared here. As the class has Q_OBJECT and is
// defined in a source file, the moc output has to be included after it, at the end.
class DrawerViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The motion mode belongs to one shared instance and outlives a test. QTest calls this after
    // each data row, and after a failed one too, so a row that disabled motion cannot change how
    // the next one runs.
    void cleanup() { MotionPolicy::instance().setMode(MotionPolicy::Full); }

    void defaultsAndClamping();
    void panelGeometry_data();
    void panelGeometry();
    void availableAreaLimits();
    void slideStaysInsideAvailableArea_data();
    void slideStaysInsideAvailableArea();
    void roundedCornerPath_data();
    void roundedCornerPath();
    void sizeHints();

    void replacingOwnedContentKeepsNewContentInsideIt();
    void contentOwnership_data();
    void contentOwnership();
    void contentDestroyedElsewhere();
    void contentRefusals();
    void contentFollowsVisibility();

    void signalOrders_data();
    void signalOrders();
    void animatedOpenAndClose();
    void closeDuringOpening();
    void completesAtOnce_data();
    void completesAtOnce();
    void repeatedCallsEmitNothing();
    void hostDestroyedClosesAtOnce();
    void focusReturnsOnClose();
    void modalDrawerKeepsTheKeyboard_data();
    void modalDrawerKeepsTheKeyboard();
    void drawersInMdiSubwindowsDoNotChaseFocus();

    void escape_data();
    void escape();
    void outsidePress_data();
    void outsidePress();
    void edgeDrag_data();
    void edgeDrag();
    void edgeBandLimits_data();
    void edgeBandLimits();
    void panelDragReopens();
    void parentlessDrawerAdoptsFirstParent();
};

void DrawerViewTest::defaultsAndClamping()
{
    DrawerView drawer;
    QCOMPARE(drawer.edge(), Edge::Left);
    QCOMPARE(drawer.drawerLength(), 320);
    QCOMPARE(drawer.closePolicy(), DrawerView::CloseOnPressOutside | DrawerView::CloseOnEscape);
    QVERIFY(drawer.isModal() && drawer.isDim() && drawer.isInteractive() && drawer.isAnimationEnabled());
    QCOMPARE(drawer.dragMargin(), 24);
    QCOMPARE(drawer.outerCornerRadius(), 8);
    QVERIFY(!drawer.isVisible());

    QSignalSpy positions(&drawer, &DrawerView::positionChanged);
    // The position starts at 0, and a step this small counts as no change, so no signal is sent.
    drawer.setPosition(0.00005);
    QCOMPARE(positions.count(), 0);
    // Values above 1 are cut to 1, and not-a-number counts as closed. Those two moves, 0 to 1 and
    // back to 0, are the two signals counted below.
    drawer.setPosition(1.5);
    QCOMPARE(drawer.position(), 1.0);
    drawer.setPosition(std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(drawer.position(), 0.0);
    QCOMPARE(positions.count(), 2);

    QSignalSpy lengths(&drawer, &DrawerView::drawerLengthChanged);
    // Both values are raised to the minimum of 1. The first call takes the length from 320 to 1
    // and signals; the second lands on 1 again and stays silent, so the count is 1.
    drawer.setDrawerLength(0);
    drawer.setDrawerLength(-5);
    QCOMPARE(drawer.drawerLength(), 1);
    QCOMPARE(lengths.count(), 1);

    // Each side is clamped by itself: the negative left and right become 0 while top 2 and bottom
    // 4 stay.
    drawer.setAvailableMargins(QMargins(-1, 2, -3, 4));
    QCOMPARE(drawer.availableMargins(), QMargins(0, 2, 0, 4));
    drawer.setDragMargin(-3);
    QCOMPARE(drawer.dragMargin(), 0);
    drawer.setOuterCornerRadius(-2);
    QCOMPARE(drawer.outerCornerRadius(), 0);
}

void DrawerViewTest::panelGeometry_data()
{
    QTest::addColumn<Edge>("edge");
    QTest::addColumn<double>("position");
    QTest::addColumn<QRect>("expected");

    // Overlay surface (10, 40, 780 x 550), margins left 5 top 6 right 7 bottom 8: available
    // (15, 46) .. (782, 581), 768 x 536; length 300.
    QTest::newRow("left open") << Edge::Left << 1.0 << QRect(15, 46, 300, 536);
    // Closed, the panel sits one full length before the area: 15 - 300 = -285. Half open it has
    // come in by 150, which gives -135.
    QTest::newRow("left closed lies outside") << Edge::Left << 0.0 << QRect(-285, 46, 300, 536);
    QTest::newRow("left half rounds away") << Edge::Left << 0.5 << QRect(-135, 46, 300, 536);
    // The area ends just before x = 783, so the open panel starts at 783 - 300 = 483. A quarter
    // open shows 75 pixels and starts at 783 - 75 = 708.
    QTest::newRow("right open") << Edge::Right << 1.0 << QRect(483, 46, 300, 536);
    QTest::newRow("right quarter") << Edge::Right << 0.25 << QRect(708, 46, 300, 536);
    QTest::newRow("top open") << Edge::Top << 1.0 << QRect(15, 46, 768, 300);
    QTest::newRow("bottom open") << Edge::Bottom << 1.0 << QRect(15, 282, 768, 300);
    // The panel keeps its size while it moves. Closed, its top is at 582, the first row below the
    // area, whose last row is 581.
    QTest::newRow("bottom closed") << Edge::Bottom << 0.0 << QRect(15, 582, 768, 300);
}

void DrawerViewTest::panelGeometry()
{
    QFETCH(Edge, edge);
    QFETCH(double, position);
    QFETCH(QRect, expected);

    Scene scene;
    // This window property replaces the full window rectangle as the surface the drawer works in;
    // the available margins are then taken off that surface. The window is never shown here, since
    // the geometry is right without it.
    scene.window->setProperty("veloraOverlaySurfaceRect", QRect(10, 40, 780, 550));
    DrawerView *drawer = scene.makeDrawer();
    drawer->setDrawerLength(300);
    drawer->setAvailableMargins(QMargins(5, 6, 7, 8));
    drawer->setEdge(edge);
    drawer->setPosition(position);
    QCOMPARE(drawer->panelGeometry(), expected);
    // The drawer lives in the window, not in its host.
    QCOMPARE(drawer->parentWidget(), scene.window.get());
    QCOMPARE(drawer->geometry(), expected);
    // The content rectangle is in the drawer's own coordinates, so it starts at 0, 0 even in the
    // rows where the panel lies partly or wholly outside the area.
    QCOMPARE(drawer->contentGeometry(), QRect(QPoint(0, 0), expected.size()));
}

void DrawerViewTest::availableAreaLimits()
{
    Scene scene;
    QVERIFY(scene.show());
    DrawerView *drawer = scene.makeDrawer();
    // Left and right margins together take 1800 of 800 pixels. The area does not turn negative but
    // shrinks to a single pixel, held at the last one inside the window, 799, 599.
    drawer->setAvailableMargins(QMargins(900, 700, 900, 700));
    drawer->open();
    QCOMPARE(drawer->panelGeometry(), QRect(799, 599, 1, 1));
    // The scrim ignores the margins.
    QCOMPARE(drawer->scrimGeometry(), QRect(0, 0, 800, 600));

    // With the margins gone the panel is limited to the 800 pixels of the window. The limit
    // applies to the geometry alone: the stored length and the size hint stay at 5000, so a larger
    // window could use more of it.
    drawer->setAvailableMargins({});
    drawer->setDrawerLength(5000);
    QCOMPARE(drawer->panelGeometry(), QRect(0, 0, 800, 600));
    QCOMPARE(drawer->drawerLength(), 5000);
    QCOMPARE(drawer->sizeHint().width(), 5000);
}

void DrawerViewTest::slideStaysInsideAvailableArea_data()
{
    QTest::addColumn<Edge>("edge");
    QTest::newRow("left") << Edge::Left;
    QTest::newRow("right") << Edge::Right;
    QTest::newRow("top") << Edge::Top;
    QTest::newRow("bottom") << Edge::Bottom;
}

// A drawer kept to a part of its window by its available margins slid over the margins while it
// opened: every frame of the slide must leave the window outside the area as it was, and the panel
// must come in at the area's edge.
void DrawerViewTest::slideStaysInsideAvailableArea()
{
    QFETCH(Edge, edge);
    Scene scene;
    // Gives the page a strong colour of its own, so that a pixel painted over by the blue content,
    // or left unrestored, differs clearly from the picture taken before.
    scene.host->setAutoFillBackground(true);
    QPalette page = scene.host->palette();
    page.setColor(QPalette::Window, QColor(200, 30, 30));
    scene.host->setPalette(page);
    // Nothing else on the page changes while the drawer moves: no field that blinks or loses focus.
    scene.below->hide();
    QVERIFY(scene.show());
    const QImage before = onScreen(scene.window.get());

    DrawerView *drawer = scene.makeDrawer();
    // Modality and dimming are off because a scrim would tint the page outside the area and make
    // the pixel comparison fail for a reason unrelated to the slide.
    drawer->setModal(false);
    drawer->setDim(false);
    drawer->setEdge(edge);
    drawer->setDrawerLength(200);
    drawer->setAvailableMargins(QMargins(100, 50, 120, 60));
    drawer->setContentWidget(new SolidWidget(QColor(0, 0, 255)), WidgetOwnership::Owned);
    drawer->open();
    // This is x 100 to 679 and y 50 to 539, as QRect's right() and bottom() name the last pixel
    // inside.
    const QRect area(100, 50, 800 - 100 - 120, 600 - 50 - 60);
    const bool horizontal = edge == Edge::Left || edge == Edge::Right;

    // Runs from open towards closed, so each step uncovers page that the panel had covered before.
    // A repaint that misses the uncovered strip would leave old blue pixels on the screen, and the
    // screen would not match the fresh frame.
    for (const double position : { 1.0, 0.75, 0.5, 0.25, 0.1 }) {
        drawer->setPosition(position);
        // The frame painted afresh, and the screen once its partial repaints caught up with it.
        const QImage frame = scene.window->grab().toImage().convertToFormat(before.format());
        QTRY_COMPARE(onScreen(scene.window.get()), frame);
        int outside = 0;
        for (int y = 0; y < frame.height(); ++y) {
            // Compares colour values, not images, because just the pixels outside the area have to
            // be unchanged. Adding a bool counts one for each pixel that differs.
            for (int x = 0; x < frame.width(); ++x)
                outside += !area.contains(x, y) && frame.pixel(x, y) != before.pixel(x, y);
        }
        QVERIFY2(outside == 0,
            qPrintable(
                QStringLiteral("%1 pixels changed outside the area at %2").arg(outside).arg(position)));

        // The panel shows as far into the area as it has come, from the area's edge.
        const int shown = int(std::lround(200 * position));
        const QPoint middle = area.center();
        QPoint inside;
        QPoint beyond;
        // Both probes keep two pixels away from the moving edge, and the middle of the area keeps
        // them clear of rounded corners. At 0.1 a left panel shows 20 pixels, x 100 to 119: inside
        // is 117, beyond is 122.
        switch (edge) {
        case Edge::Left:
            inside = QPoint(area.left() + shown - 3, middle.y());
            beyond = QPoint(area.left() + shown + 2, middle.y());
            break;
        case Edge::Right:
            inside = QPoint(area.right() - shown + 3, middle.y());
            beyond = QPoint(area.right() - shown - 2, middle.y());
            break;
        case Edge::Top:
            inside = QPoint(middle.x(), area.top() + shown - 3);
            beyond = QPoint(middle.x(), area.top() + shown + 2);
            break;
        case Edge::Bottom:
            inside = QPoint(middle.x(), area.bottom() - shown + 3);
            beyond = QPoint(middle.x(), area.bottom() - shown - 2);
            break;
        }
        QCOMPARE(frame.pixelColor(inside), QColor(0, 0, 255));
        QCOMPARE(frame.pixelColor(beyond), before.pixelColor(beyond));
    }

    // What lies over the margins is not the panel: a press there is a press outside it.
    drawer->setPosition(0.5);
    // The widget's rectangle still reaches over the margins during the slide. For the left edge at
    // 0.5 it spans x 0 to 199, so the point at x = 80 is within the geometry but outside the area.
    const QPoint overMargin = horizontal
        ? QPoint(edge == Edge::Left ? area.left() - 20 : area.right() + 20, area.center().y())
        : QPoint(area.center().x(), edge == Edge::Top ? area.top() - 20 : area.bottom() + 20);
    QVERIFY(drawer->geometry().contains(overMargin));
    // The drawer takes this as an outside press even though its own rectangle contains the point,
    // and the default policy closes it.
    pressAt(scene.window.get(), overMargin);
    releaseAt(scene.window.get(), overMargin);
    QVERIFY(!drawer->isOpen());
}

void DrawerViewTest::roundedCornerPath_data()
{
    QTest::addColumn<bool>("topLeft");
    QTest::addColumn<bool>("topRight");
    QTest::addColumn<bool>("bottomRight");
    QTest::addColumn<bool>("bottomLeft");
    QTest::newRow("none") << false << false << false << false;
    QTest::newRow("right pair") << false << true << true << false;
    QTest::newRow("left pair") << true << false << false << true;
    QTest::newRow("all") << true << true << true << true;
}

void DrawerViewTest::roundedCornerPath()
{
    QFETCH(bool, topLeft);
    QFETCH(bool, topRight);
    QFETCH(bool, bottomRight);
    QFETCH(bool, bottomLeft);
    const QRectF r(10, 20, 100, 50);
    // With radius 12 the arc of the top left corner is centred on 22, 32. The probe 11, 21 is
    // about 15.6 away from it, more than the radius, so it is cut off when that corner is rounded
    // and contained when it is square.
    const QPainterPath path
        = velora::overlay::roundedCornerRectPath(r, 12, topLeft, topRight, bottomRight, bottomLeft);
    // A point one pixel inside each corner is cut away exactly when that corner is rounded.
    QCOMPARE(!path.contains(QPointF(11, 21)), topLeft);
    QCOMPARE(!path.contains(QPointF(109, 21)), topRight);
    QCOMPARE(!path.contains(QPointF(109, 69)), bottomRight);
    QCOMPARE(!path.contains(QPointF(11, 69)), bottomLeft);
    QVERIFY(path.contains(QPointF(60, 45)));
    // Rounding takes nothing off the sides: the path still touches all four edges of the
    // rectangle.
    QCOMPARE(path.boundingRect(), r);

    // A rectangle without width gives an empty path, whatever the radius.
    QVERIFY(velora::overlay::roundedCornerRectPath(QRectF(0, 0, 0, 10), 4, true, true, true, true).isEmpty());
    // The radius never exceeds half the shorter side: a 10 px high pill keeps its middle.
    const QPainterPath pill
        = velora::overlay::roundedCornerRectPath(QRectF(0, 0, 100, 10), 40, true, true, true, true);
    // The radius 40 becomes 5, half of the height 10. The point 50, 1 is on the straight part and
    // inside; 0.5, 0.5 is about 6.4 from the arc centre at 5, 5 and so outside.
    QVERIFY(pill.contains(QPointF(50, 1)));
    QVERIFY(!pill.contains(QPointF(0.5, 0.5)));
}

void DrawerViewTest::sizeHints()
{
    DrawerView drawer;
    // For a left drawer the length is the width of the hint. After the switch to the top edge it
    // becomes the height, and 480 moves to the width.
    QCOMPARE(drawer.sizeHint(), QSize(320, 480));
    QCOMPARE(drawer.minimumSizeHint(), QSize(120, 120));
    drawer.setEdge(Edge::Top);
    drawer.setDrawerLength(30);
    QCOMPARE(drawer.sizeHint(), QSize(480, 30));
    // A length of 30 does not pull the minimum height down with it; that stays at 48.
    QCOMPARE(drawer.minimumSizeHint(), QSize(120, 48));
    // The content's own hints widen the drawer's.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    // Without margins the layout's hint is exactly that of the block, 600 x 90, which keeps the
    // expected numbers below free of style metrics.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *block = new QWidget;
    block->setFixedSize(600, 90);
    layout->addWidget(block);
    drawer.setContentWidget(content, WidgetOwnership::Owned);
    // Each direction takes the larger value: 600 over 480 and 90 over 30. In the minimum the
    // content raises the width across the slide to 600, while the height, along the slide, stays
    // at 48 although the block needs 90.
    QCOMPARE(drawer.sizeHint(), QSize(600, 90));
    QCOMPARE(drawer.minimumSizeHint(), QSize(600, 48));
}

void DrawerViewTest::replacingOwnedContentKeepsNewContentInsideIt()
{
    DrawerView drawer;
    auto *old = new QWidget;
    QPointer<QWidget> oldGuard(old);
    // The new content is a child of the old one, so deleting the old one first would delete it as
    // well. The drawer has to move inner out before it disposes of old, and the two guards show
    // which of them survived.
    auto *inner = new QWidget(old);
    QPointer<QWidget> innerGuard(inner);
    QVERIFY(drawer.setContentWidget(old, WidgetOwnership::Owned));

    QSignalSpy changed(&drawer, &DrawerView::contentWidgetChanged);
    QVERIFY(drawer.setContentWidget(inner, WidgetOwnership::Reparented));
    QVERIFY(!oldGuard);
    QVERIFY(innerGuard);
    QCOMPARE(drawer.contentWidget(), inner);
    QCOMPARE(inner->parentWidget(), &drawer);
    // The swap counts as one change, with no separate signal for the old content going away.
    QCOMPARE(changed.count(), 1);
    // Its remembered parent died with the old content, so releasing gives it no parent.
    QCOMPARE(drawer.takeContentWidget(), inner);
    QCOMPARE(inner->parentWidget(), nullptr);
    // takeContentWidget() gave the widget up without a parent, so the test has to delete it.
    delete inner;
}

void DrawerViewTest::contentOwnership_data()
{
    QTest::addColumn<WidgetOwnership>("ownership");
    QTest::addColumn<bool>("survives");
    QTest::addColumn<bool>("backWithParent");
    // Borrowed content is let go without a parent, reparented content returns to the parent it had
    // before, and owned content is deleted.
    QTest::newRow("borrowed") << WidgetOwnership::Borrowed << true << false;
    QTest::newRow("reparented") << WidgetOwnership::Reparented << true << true;
    QTest::newRow("owned") << WidgetOwnership::Owned << false << false;
}

void DrawerViewTest::contentOwnership()
{
    QFETCH(WidgetOwnership, ownership);
    QFETCH(bool, survives);
    QFETCH(bool, backWithParent);

    QWidget origin;
    // Replacing disposes of the old content by its ownership.
    {
        auto drawer = std::make_unique<DrawerView>();
        QPointer<QWidget> content = new QWidget(&origin);
        QSignalSpy ownershipSpy(drawer.get(), &DrawerView::contentOwnershipChanged);
        QVERIFY(drawer->setContentWidget(content, ownership));
        QCOMPARE(drawer->contentOwnership(), ownership);
        // An empty drawer already reports Borrowed, so setting borrowed content changes nothing
        // about the ownership and sends no signal for it.
        QCOMPARE(ownershipSpy.count(), ownership == WidgetOwnership::Borrowed ? 0 : 1);
        QVERIFY(drawer->setContentWidget(nullptr, WidgetOwnership::Borrowed));
        // Checked without running the event loop, so owned content has to be deleted inside the
        // call and not by a deferred deletion.
        QCOMPARE(bool(content), survives);
        if (content)
            QCOMPARE(content->parentWidget(), backWithParent ? &origin : nullptr);
        // The guard is null for owned content, and deleting null does nothing, so one line serves
        // all three rows.
        delete content;
    }
    // So does the drawer's destruction.
    {
        auto drawer = std::make_unique<DrawerView>();
        QPointer<QWidget> content = new QWidget(&origin);
        drawer->setContentWidget(content, ownership);
        drawer.reset();
        QCOMPARE(bool(content), survives);
        if (content)
            QCOMPARE(content->parentWidget(), backWithParent ? &origin : nullptr);
        delete content;
    }
    // Taking hands any content back, hidden, without a parent and undeleted.
    {
        DrawerView drawer;
        QPointer<QWidget> content = new QWidget(&origin);
        drawer.setContentWidget(content, ownership);
        QSignalSpy changed(&drawer, &DrawerView::contentWidgetChanged);
        QSignalSpy ownershipSpy(&drawer, &DrawerView::contentOwnershipChanged);
        QCOMPARE(drawer.takeContentWidget(), content.data());
        // This holds in the owned row too: taking passes the ownership to the caller instead of
        // deleting the widget. Nor does reparented content go back to origin here.
        QVERIFY(content && !content->parentWidget() && content->isHidden());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(ownershipSpy.count(), ownership == WidgetOwnership::Borrowed ? 0 : 1);
        // With nothing left to take the call gives null and sends no further signal, so the count
        // stays at 1.
        QCOMPARE(drawer.takeContentWidget(), nullptr);
        QCOMPARE(changed.count(), 1);
        delete content;
    }
}

void DrawerViewTest::contentDestroyedElsewhere()
{
    DrawerView drawer;
    auto *content = new QWidget;
    drawer.setContentWidget(content, WidgetOwnership::Owned);
    QSignalSpy changed(&drawer, &DrawerView::contentWidgetChanged);
    QSignalSpy ownership(&drawer, &DrawerView::contentOwnershipChanged);
    // Deleting the content behind the drawer's back has to clear the drawer's pointer at once; the
    // checks below run without the event loop. Were the pointer kept, the drawer would later
    // delete its owned content a second time.
    delete content;
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QWidget *>(), nullptr);
    QCOMPARE(ownership.count(), 1);
    // An empty drawer is back at the ownership it started with, which is why the loss sends one
    // ownership signal as well.
    QCOMPARE(drawer.contentOwnership(), WidgetOwnership::Borrowed);
    QCOMPARE(drawer.contentWidget(), nullptr);
}

void DrawerViewTest::contentRefusals()
{
    Scene scene;
    DrawerView *drawer = scene.makeDrawer();
    // A drawer inside itself, or its own window inside it, would make a cycle of parents. Both are
    // refused with false and leave the content empty.
    QVERIFY(!drawer->setContentWidget(drawer, WidgetOwnership::Owned));
    QVERIFY(!drawer->setContentWidget(scene.window.get(), WidgetOwnership::Owned));
    QCOMPARE(drawer->contentWidget(), nullptr);
    // The same widget again only changes its ownership.
    auto *content = new QWidget;
    drawer->setContentWidget(content, WidgetOwnership::Borrowed);
    QSignalSpy changed(drawer, &DrawerView::contentWidgetChanged);
    QSignalSpy ownership(drawer, &DrawerView::contentOwnershipChanged);
    // Ending on Owned also means the drawer deletes the content when the scene goes away.
    QVERIFY(drawer->setContentWidget(content, WidgetOwnership::Owned));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(ownership.count(), 1);
    QCOMPARE(drawer->contentOwnership(), WidgetOwnership::Owned);
}

void DrawerViewTest::contentFollowsVisibility()
{
    Scene scene;
    QVERIFY(scene.show());
    DrawerView *drawer = scene.makeDrawer();
    auto *content = new QWidget;
    drawer->setContentWidget(content, WidgetOwnership::Owned);
    QVERIFY(!content->isVisible());
    // Opening both shows the content and lays it over the whole panel.
    drawer->open();
    QVERIFY(content->isVisible());
    QCOMPARE(content->geometry(), drawer->rect());
    drawer->close();
    QVERIFY(!content->isVisible());
}

void DrawerViewTest::signalOrders_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("throughAnimation");
    QTest::addColumn<QStringList>("expected");

    const QStringList open { "aboutToShow", "isOpenChanged(true)", "opened" };
    const QStringList close { "aboutToHide", "isOpenChanged(false)", "closed" };
    // The drag opens the drawer a little and lets go before it was ever open, so isOpen stays
    // false throughout and no isOpenChanged belongs in the list.
    const QStringList edgeDrag { "aboutToShow", "aboutToHide", "closed" };
    // A hidden host takes the drawer down at once, without the aboutToHide that announces a normal
    // close.
    const QStringList hostHidden { "isOpenChanged(false)", "closed" };
    for (const bool animated : { false, true }) {
        const char *suffix = animated ? " (animation finishing at once)" : "";
        QTest::addRow("open%s", suffix) << "open" << animated << open;
        QTest::addRow("close%s", suffix) << "close" << animated << close;
        QTest::addRow("edge drag released below half%s", suffix) << "edgeDrag" << animated << edgeDrag;
    }
    QTest::addRow("host hidden") << "hostHidden" << false << hostHidden;
}

// Each scenario runs once to record the order, then once per signal with a slot deleting the drawer
// at that emission: the log must stop there, and nothing may touch the deleted drawer.
void DrawerViewTest::signalOrders()
{
    QFETCH(QString, scenario);
    QFETCH(bool, throughAnimation);
    QFETCH(QStringList, expected);

    // With motion disabled an animated transition finishes inside the call, through the animation.
    if (throughAnimation)
        MotionPolicy::instance().setMode(MotionPolicy::Disabled);

    // Three expected signals give four runs: -1 deletes nothing and checks the full order, then 0,
    // 1 and 2 each delete the drawer at that signal.
    for (qsizetype deleteAt = -1; deleteAt < expected.size(); ++deleteAt) {
        Scene scene;
        QVERIFY(scene.show());
        DrawerView *drawer = scene.makeDrawer(throughAnimation);
        // Scenarios that start from an open drawer open it before the log is connected, so this
        // opening does not show up in the log.
        if (scenario != "open" && scenario != "edgeDrag")
            drawer->open();
        QVERIFY(drawer->isOpen() == (scenario != "open" && scenario != "edgeDrag"));

        QObject context;
        QStringList *log = recordLifecycle(drawer, &context);
        if (deleteAt >= 0) {
            const QString target = expected.at(deleteAt);
            // The slots of recordLifecycle() were connected first and so run first. The last entry
            // of the log is therefore the signal being sent right now.
            auto deleteIfMatches = [log, target, &scene] {
                if (log->last() == target)
                    delete scene.drawer.data();
            };
            // These four signals share one member pointer type and fit in one list. isOpenChanged
            // carries a bool, so it is connected by itself.
            for (auto signal : { &DrawerView::aboutToShow, &DrawerView::aboutToHide, &DrawerView::opened,
                     &DrawerView::closed })
                connect(drawer, signal, &context, deleteIfMatches);
            connect(drawer, &DrawerView::isOpenChanged, &context, deleteIfMatches);
        }

        if (scenario == "open") {
            drawer->open();
        } else if (scenario == "close") {
            drawer->close();
        } else if (scenario == "hostHidden") {
            scene.host->hide();
        } else {
            // The pointer moves 55 pixels of a length of 320, about 0.17, so the release falls
            // below half and closes. The calls name just the window, as the drawer may be gone
            // after any of them.
            pressAt(scene.window.get(), QPoint(5, 300));
            moveTo(scene.window.get(), QPoint(60, 300));
            releaseAt(scene.window.get(), QPoint(60, 300));
        }

        // Deleting at index 1 has to leave the first two entries: the signal that triggered the
        // deletion and the one before it.
        const QStringList want = deleteAt < 0 ? expected : expected.mid(0, deleteAt + 1);
        QCOMPARE(*log, want);
        QCOMPARE(bool(scene.drawer), deleteAt < 0);
        // The raw drawer pointer may be used again only if the guard is still set.
        if (scene.drawer) {
            const bool open = scenario == "open";
            QCOMPARE(drawer->isOpen(), open);
            QCOMPARE(drawer->isVisible(), open);
        }
        // Deferred deletions (scrim, animation) run cleanly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void DrawerViewTest::animatedOpenAndClose()
{
    Scene scene;
    QVERIFY(scene.show());
    DrawerView *drawer = scene.makeDrawer(true);
    QObject context;
    QStringList *log = recordLifecycle(drawer, &context);
    QSignalSpy positions(drawer, &DrawerView::positionChanged);
    drawer->open();
    QCOMPARE(*log, QStringList { "aboutToShow" });
    // While it slides in, the drawer is visible but not yet open; isOpen turns true when the
    // animation ends.
    QVERIFY(drawer->isVisible() && !drawer->isOpen());
    auto *scrim = scene.window->findChild<velora::overlay::OverlayScrim *>("DrawerViewScrim");
    QVERIFY(scrim && scrim->isVisible());
    QTRY_VERIFY(drawer->isOpen());
    QCOMPARE(drawer->position(), 1.0);
    // More than two position changes show that the drawer really passed through steps in between
    // instead of jumping to 1.
    QVERIFY(positions.count() > 2);
    // The scrim ignores the last tiny step of the fade.
    QVERIFY(scrim->opacityProgress() > 0.999);
    QCOMPARE(*log, (QStringList { "aboutToShow", "isOpenChanged(true)", "opened" }));

    log->clear();
    drawer->close();
    QCOMPARE(*log, QStringList { "aboutToHide" });
    // The same rule in reverse: the drawer counts as open until it has slid out completely.
    QVERIFY(drawer->isOpen());
    QTRY_VERIFY(!drawer->isVisible());
    QCOMPARE(*log, (QStringList { "aboutToHide", "isOpenChanged(false)", "closed" }));
    // The scrim goes away later than the drawer, so its removal is polled for.
    QTRY_VERIFY(!scene.window->findChild<velora::overlay::OverlayScrim *>("DrawerViewScrim"));
}

void DrawerViewTest::closeDuringOpening()
{
    Scene scene;
    QVERIFY(scene.show());
    DrawerView *drawer = scene.makeDrawer(true);
    QObject context;
    QStringList *log = recordLifecycle(drawer, &context);
    drawer->open();
    // Waits until the slide is under way, so that close() has to turn it round in the middle.
    QTRY_VERIFY(drawer->position() > 0.05);
    drawer->close();
    const double from = drawer->position();
    // Read right after close(): the drawer goes back from where it is and jumps to neither end.
    QVERIFY(from > 0.0 && from < 1.0);
    QTRY_VERIFY(!drawer->isVisible());
    // Never open, so no open-state change.
    QCOMPARE(*log, (QStringList { "aboutToShow", "aboutToHide", "closed" }));
}

void DrawerViewTest::completesAtOnce_data()
{
    QTest::addColumn<bool>("opening");
    QTest::addColumn<bool>("switchMotionOff");
    QTest::newRow("opening, animation switched off") << true << false;
    QTest::newRow("closing, animation switched off") << false << false;
    QTest::newRow("opening, motion disabled") << true << true;
    QTest::newRow("closing, motion disabled") << false << true;
}

void DrawerViewTest::completesAtOnce()
{
    QFETCH(bool, opening);
    QFETCH(bool, switchMotionOff);

    Scene scene;
    QVERIFY(scene.show());
    // Closing needs a drawer that is already open, so it is opened with animation off and animated
    // again afterwards. The log is connected after that and holds just the transition under test.
    DrawerView *drawer = scene.makeDrawer(!opening);
    if (!opening) {
        drawer->setAnimationEnabled(false);
        drawer->open();
        drawer->setAnimationEnabled(true);
    }
    QObject context;
    QStringList *log = recordLifecycle(drawer, &context);
    drawer->setAnimationEnabled(true);
    opening ? drawer->open() : drawer->close();
    // True in both directions while a slide is running, as a closing drawer stays visible until
    // its end.
    QVERIFY(drawer->isVisible());
    if (switchMotionOff)
        MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    else
        drawer->setAnimationEnabled(false);

    const QStringList expected = opening ? QStringList { "aboutToShow", "isOpenChanged(true)", "opened" }
                                         : QStringList { "aboutToHide", "isOpenChanged(false)", "closed" };
    // No event loop runs between the switch and this check, so turning animation off has to finish
    // the slide and send the remaining signals within that one call.
    QCOMPARE(*log, expected);
    QCOMPARE(drawer->isOpen(), opening);
    QCOMPARE(drawer->isVisible(), opening);
    QCOMPARE(drawer->position(), opening ? 1.0 : 0.0);
}

void DrawerViewTest::repeatedCallsEmitNothing()
{
    Scene scene;
    QVERIFY(scene.show());
    DrawerView *drawer = scene.makeDrawer();
    QObject context;
    QStringList *log = recordLifecycle(drawer, &context);
    // The drawer has not been opened yet, so there is nothing to close or to announce.
    drawer->close();
    QVERIFY(log->isEmpty());
    // Opens the drawer fully, as open() does. That is why the open() after the cleared log has
    // nothing to do.
    drawer->setIsOpen(true);
    log->clear();
    drawer->open();
    QVERIFY(log->isEmpty());
}

void DrawerViewTest::hostDestroyedClosesAtOnce()
{
    Scene scene;
    QVERIFY(scene.show());
    DrawerView *drawer = scene.makeDrawer();
    drawer->open();
    QObject context;
    QStringList *log = recordLifecycle(drawer, &context);
    // The drawer survives this although it was created with host as its parent, because it is a
    // child of the window by now. The field below goes with the host.
    delete scene.host;
    // The next event of the window finds the host gone.
    QEvent poke(QEvent::User);
    QCoreApplication::sendEvent(scene.window.get(), &poke);
    QVERIFY(!drawer->isOpen() && !drawer->isVisible());
    // The order is the same as for a hidden host: no aboutToHide, just the change of state and its
    // end.
    QCOMPARE(*log, (QStringList { "isOpenChanged(false)", "closed" }));
    // Without a host it cannot open for good: the next event closes it again.
    drawer->open();
    QCoreApplication::sendEvent(scene.window.get(), &poke);
    QVERIFY(!drawer->isVisible());
}

void DrawerViewTest::focusReturnsOnClose()
{
    Scene scene;
    QVERIFY(scene.show());
    // A widget gets the keyboard focus only in the active window.
    scene.window->activateWindow();
    scene.below->setFocus();
    QTRY_VERIFY(scene.below->hasFocus());
    DrawerView *drawer = scene.makeDrawer();
    auto *editor = new QLineEdit;
    drawer->setContentWidget(editor, WidgetOwnership::Owned);
    drawer->open();
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    // The focused editor is hidden with the drawer. The drawer has to hand the focus back to the
    // field that had it before opening, which the test does not do itself.
    drawer->close();
    QTRY_VERIFY(scene.below->hasFocus());
}

void DrawerViewTest::modalDrawerKeepsTheKeyboard_data()
{
    QTest::addColumn<bool>("modal");
    QTest::addColumn<QKeyCombination>("key");
    QTest::newRow("modal, Tab") << true << zuzezuza::test::kTab;
    QTest::newRow("modal, Shift+Tab") << true << zuzezuza::test::kShiftTab;
    QTest::newRow("modeless, Tab") << false << zuzezuza::test::kTab;
    QTest::newRow("modeless, Shift+Tab") << false << zuzezuza::test::kShiftTab;
}

void DrawerViewTest::modalDrawerKeepsTheKeyboard()
{
    QFETCH(bool, modal);
    QFETCH(QKeyCombination, key);
    using zuzezuza::test::focusInside;
    using zuzezuza::test::pressKey;
    zuzezuza::test::FocusWindow fixture;
    auto *host = new QWidget;
    host->setMinimumHeight(300);
    fixture.put(host);
    QSignalSpy behindClicked(fixture.before, &QPushButton::clicked);
    QVERIFY(fixture.show());
    fixture.after->setFocus();
    QTRY_VERIFY(fixture.after->hasFocus());

    auto *drawer = new DrawerView(host);
    drawer->setAnimationEnabled(false);
    drawer->setModal(modal);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(new QPushButton(QStringLiteral("First")));
    layout->addWidget(new QPushButton(QStringLiteral("Second")));
    drawer->setContentWidget(content, WidgetOwnership::Owned);
    drawer->open();
    // The test puts focus on no widget of the drawer; opening has to bring it there, for a
    // modeless drawer too.
    QTRY_VERIFY(focusInside(drawer));

    bool left = false;
    // The content has two buttons, so six presses go past the end in either direction and would
    // leave a drawer that does not hold the focus.
    for (int press = 0; press < 6 && !left; ++press) {
        pressKey(key);
        left = !focusInside(drawer);
    }
    // A modal drawer sends Tab round inside itself; a modeless one has to let it out to the rest
    // of the window.
    QCOMPARE(left, !modal);
    if (!modal)
        return;

    // Nothing behind takes focus or the keys while the modal drawer is open.
    fixture.before->setFocus(Qt::OtherFocusReason);
    QVERIFY(focusInside(drawer));
    // The button behind has to get no click from a key combination while the drawer is modal,
    // which is what the spy on it counts.
    pressKey(QKeyCombination(Qt::AltModifier, Qt::Key_B));
    QCOMPARE(behindClicked.count(), 0);

    // Escape closes it and the focus goes back to where it was.
    pressKey(QKeyCombination(Qt::Key_Escape));
    QTRY_VERIFY(drawer->isHidden());
    QCOMPARE(QApplication::focusWidget(), fixture.after);
}

void DrawerViewTest::drawersInMdiSubwindowsDoNotChaseFocus()
{
    // A press in the edge band starts both drawers of the window; maximizing a subwindow before they
    // settle hides the other's drawer, and the subwindow that focus moves into hands it on to its
    // child as the trap pulls it back: without a guard they chase each other until the stack runs out.
    QWidget window;
    window.resize(800, 600);
    auto *area = new QMdiArea(&window);
    area->setGeometry(window.rect());
    // Guarded pointers, because the handler below and the last loop look at the drawers after the
    // subwindows have been rearranged.
    QList<QPointer<DrawerView>> drawers;
    QList<QMdiSubWindow *> subwindows;
    for (const char *name : { "Inbox", "Drafts" }) {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(new QPushButton(QString::fromLatin1(name)));
        subwindows.append(area->addSubWindow(page));
        subwindows.last()->resize(300, 300);
        // Animation and modality stay at their default, on. The test needs both: drawers still in
        // motion and a focus trap in each.
        auto *drawer = new DrawerView(page);
        drawer->setContentWidget(new QPushButton(QStringLiteral("Filter")), WidgetOwnership::Owned);
        drawers.append(drawer);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A chase is synchronous: past a bound, let the drawers go so that the test can report it.
    int focusChanges = 0;
    constexpr int kChaseBound = 200;
    // The application object outlives this test, and the handler refers to locals. Declared after
    // them, context is destroyed before them and takes the connection with it.
    QObject context;
    connect(qApp, &QApplication::focusChanged, &context, [&] {
        // Acts once, at exactly the 200th change. Making the drawers modeless ends the chase, and
        // the count then fails the check further down instead of crashing the run.
        if (++focusChanges != kChaseBound)
            return;
        for (DrawerView *drawer : drawers) {
            if (drawer)
                drawer->setModal(false);
        }
    });

    // Both drawers are on the left edge of the same window, so one press at x = 5 lies in the band
    // of each.
    pressAt(&window, QPoint(5, 300));
    QVERIFY(drawers[0]->isVisible() && drawers[1]->isVisible());
    area->cascadeSubWindows();
    subwindows[0]->showMaximized();
    releaseAt(&window, QPoint(5, 300));
    // Lets events that are already pending run, so focus changes they cause are counted as well.
    QTest::qWait(0);
    QVERIFY2(focusChanges < kChaseBound, qPrintable(QString::number(focusChanges)));
    // The drawer left open keeps the keyboard.
    for (DrawerView *drawer : drawers) {
        if (drawer && drawer->isVisible())
            QTRY_VERIFY(zuzezuza::test::focusInside(drawer));
    }
}

void DrawerViewTest::escape_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("closes");
    QTest::newRow("default") << int(DrawerView::CloseOnPressOutside | DrawerView::CloseOnEscape) << true;
    QTest::newRow("escape only") << int(DrawerView::CloseOnEscape) << true;
    QTest::newRow("outside press only") << int(DrawerView::CloseOnPressOutside) << false;
    QTest::newRow("no auto close") << int(DrawerView::NoAutoClose) << false;
    // A bit no flag has is kept with the others and does nothing.
    QTest::newRow("escape and an unknown bit") << (int(DrawerView::CloseOnEscape) | 8) << true;
    // With neither close flag set the drawer stays open, whatever else the value holds.
    QTest::newRow("an unknown bit only") << 8 << false;
}

void DrawerViewTest::escape()
{
    QFETCH(int, policy);
    QFETCH(bool, closes);

    Scene scene;
    QVERIFY(scene.show());
    DrawerView *drawer = scene.makeDrawer();
    drawer->setClosePolicy(DrawerView::ClosePolicy(policy));
    // Compares the raw number, so that the unknown bit 8 shows up as well.
    QCOMPARE(drawer->closePolicy().toInt(), policy);
    auto *editor = new QLineEdit;
    drawer->setContentWidget(editor, WidgetOwnership::Owned);
    drawer->open();

    // The key goes to the widget inside the drawer; an unconsumed Escape reaches it.
    int escapesSeen = 0;
    // Watches without interfering: returning false lets the event go on to the editor. It counts
    // presses alone, since keyClick() sends a release too.
    struct Counter : QObject
    {
        int *count;
        explicit Counter(int *c) : count(c) { }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                ++*count;
            return false;
        }
    } counter(&escapesSeen);
    editor->installEventFilter(&counter);
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(!drawer->isOpen(), closes);
    // An Escape that closes the drawer is used up before it reaches the editor. One the policy
    // ignores gets there as an ordinary key.
    QCOMPARE(escapesSeen, closes ? 0 : 1);
}

void DrawerViewTest::outsidePress_data()
{
    QTest::addColumn<bool>("modal");
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("reachesBelow");
    const int dflt = int(DrawerView::CloseOnPressOutside | DrawerView::CloseOnEscape);
    // In these rows the policy decides whether the press closes the drawer, and modality decides
    // whether the field gets it. A modal drawer without auto close therefore stays open and still
    // keeps the press away from the field.
    QTest::newRow("modal") << true << dflt << true << false;
    QTest::newRow("non-modal") << false << dflt << true << true;
    QTest::newRow("modal, no auto close") << true << int(DrawerView::NoAutoClose) << false << false;
    QTest::newRow("non-modal, escape only") << false << int(DrawerView::CloseOnEscape) << false << true;
}

void DrawerViewTest::outsidePress()
{
    QFETCH(bool, modal);
    QFETCH(int, policy);
    QFETCH(bool, closes);
    QFETCH(bool, reachesBelow);

    Scene scene;
    QVERIFY(scene.show());
    DrawerView *drawer = scene.makeDrawer();
    drawer->setModal(modal);
    drawer->setClosePolicy(DrawerView::ClosePolicy(policy));
    drawer->open();
    int pressesBelow = 0;
    struct Counter : QObject
    {
        int *count;
        explicit Counter(int *c) : count(c) { }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                ++*count;
            return false;
        }
    } counter(&pressesBelow);
    // Counts what arrives at the field itself. The filter object is destroyed before the scene,
    // which also removes it from the field.
    scene.below->installEventFilter(&counter);

    // A press inside the panel never closes it.
    pressAt(scene.window.get(), QPoint(100, 300));
    releaseAt(scene.window.get(), QPoint(100, 300));
    QVERIFY(drawer->isOpen());

    // The centre of the field is near x = 675, far beyond the panel, which ends at 319.
    pressAt(scene.window.get(), scene.below->geometry().center());
    QCOMPARE(!drawer->isOpen(), closes);
    QCOMPARE(pressesBelow, reachesBelow ? 1 : 0);
    // Completes the click, so no press is left without its release when the scene goes away.
    releaseAt(scene.window.get(), scene.below->geometry().center());
}

void DrawerViewTest::edgeDrag_data()
{
    QTest::addColumn<Edge>("edge");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<double>("position");
    // Length 320 in an 800 x 600 window.
    QTest::newRow("left") << Edge::Left << QPoint(4, 300) << QPoint(244, 300) << 0.75;
    QTest::newRow("right moves open leftwards")
        << Edge::Right << QPoint(796, 300) << QPoint(556, 300) << 0.75;
    QTest::newRow("top") << Edge::Top << QPoint(400, 4) << QPoint(400, 196) << 0.6;
    QTest::newRow("bottom moves open upwards") << Edge::Bottom << QPoint(400, 596) << QPoint(400, 404) << 0.6;
}

void DrawerViewTest::edgeDrag()
{
    QFETCH(Edge, edge);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(double, position);

    Scene scene;
    QVERIFY(scene.show());
    DrawerView *drawer = scene.makeDrawer();
    drawer->setEdge(edge);
    QObject context;
    QStringList *log = recordLifecycle(drawer, &context);
    pressAt(scene.window.get(), press);
    // The press alone shows the drawer, still fully outside at position 0, and sends aboutToShow.
    // The slide starts with the first move.
    QVERIFY(drawer->isVisible());
    QCOMPARE(drawer->position(), 0.0);
    moveTo(scene.window.get(), release);
    // The tolerance is narrow enough to tell the distance dragged from the distance to the edge:
    // 244 / 320 = 0.7625 would be off by 0.0125 and fail.
    QVERIFY(std::abs(drawer->position() - position) < 0.01);
    releaseAt(scene.window.get(), release);
    // Both 0.75 and 0.6 are past half, so letting go opens the drawer the rest of the way.
    QVERIFY(drawer->isOpen());
    QCOMPARE(*log, (QStringList { "aboutToShow", "isOpenChanged(true)", "opened" }));
}

void DrawerViewTest::edgeBandLimits_data()
{
    QTest::addColumn<int>("dragMargin");
    QTest::addColumn<int>("resizeBorder");
    QTest::addColumn<int>("pressX");
    QTest::addColumn<bool>("starts");
    // A band of 24 covers x 0 to 23, so 23 is the last pixel that starts a drag and 24 the first
    // that does not.
    QTest::newRow("inside the band") << 24 << 0 << 23 << true;
    QTest::newRow("past the band") << 24 << 0 << 24 << false;
    QTest::newRow("no band") << 0 << 0 << 0 << false;
    // A resize border of 6 takes x 0 to 5 for the window itself and leaves 6 to 23 to the drawer.
    // A border as wide as the band leaves nothing.
    QTest::newRow("on the resize border") << 24 << 6 << 5 << false;
    QTest::newRow("beyond the resize border") << 24 << 6 << 6 << true;
    QTest::newRow("border as wide as the band") << 24 << 24 << 23 << false;
}

void DrawerViewTest::edgeBandLimits()
{
    QFETCH(int, dragMargin);
    QFETCH(int, resizeBorder);
    QFETCH(int, pressX);
    QFETCH(bool, starts);

    Scene scene;
    // The drawer reads the border width from this window property; 0 leaves the whole band to it.
    scene.window->setProperty("veloraWindowResizeBorderWidth", resizeBorder);
    QVERIFY(scene.show());
    DrawerView *drawer = scene.makeDrawer();
    drawer->setDragMargin(dragMargin);
    pressAt(scene.window.get(), QPoint(pressX, 300));
    QCOMPARE(drawer->isVisible(), starts);
    // Letting go without a move leaves the position at 0, which is below half, so a drawer that
    // was started hides again. In the other rows it was not shown at all.
    releaseAt(scene.window.get(), QPoint(pressX, 300));
    QVERIFY(!drawer->isVisible());

    // In the rows with a band of 24 and no border, x = 1 would start a drag, so there it is this
    // setting alone that prevents it.
    drawer->setInteractive(false);
    pressAt(scene.window.get(), QPoint(1, 300));
    QVERIFY(!drawer->isVisible());
    releaseAt(scene.window.get(), QPoint(1, 300));
}

void DrawerViewTest::panelDragReopens()
{
    Scene scene;
    QVERIFY(scene.show());
    DrawerView *drawer = scene.makeDrawer();
    drawer->open();
    QObject context;
    QStringList *log = recordLifecycle(drawer, &context);
    // Dragging the panel back by less than half of it opens it again.
    pressAt(scene.window.get(), QPoint(300, 300));
    moveTo(scene.window.get(), QPoint(200, 300));
    // Dragging the panel takes the distance off the open position: 100 of 320 pixels leaves
    // 0.6875, still more than half.
    QVERIFY(std::abs(drawer->position() - (1.0 - 100.0 / 320.0)) < 0.01);
    releaseAt(scene.window.get(), QPoint(200, 300));
    QVERIFY(drawer->isOpen());
    QCOMPARE(drawer->position(), 1.0);
    // The drawer never stopped being open, so neither aboutToShow nor isOpenChanged is sent again,
    // just opened when it is back in place.
    QCOMPARE(*log, QStringList { "opened" });

    // Past half, it closes.
    log->clear();
    pressAt(scene.window.get(), QPoint(300, 300));
    // This time 200 of 320 pixels leave 0.375, which is below half, so the release closes the
    // drawer.
    moveTo(scene.window.get(), QPoint(100, 300));
    releaseAt(scene.window.get(), QPoint(100, 300));
    QVERIFY(!drawer->isOpen());
    QCOMPARE(*log, (QStringList { "aboutToHide", "isOpenChanged(false)", "closed" }));
}

void DrawerViewTest::parentlessDrawerAdoptsFirstParent()
{
    Scene scene;
    QVERIFY(scene.show());
    // Without a parent there is neither a host nor a window to live in until setParent() supplies
    // one.
    auto *drawer = new DrawerView;
    drawer->setAnimationEnabled(false);
    drawer->setParent(scene.host);
    drawer->open();
    QVERIFY(drawer->isOpen());
    // The parent given becomes the host, while the drawer itself moves up into the window, as with
    // a parent given to the constructor.
    QCOMPARE(drawer->parentWidget(), scene.window.get());
    // Events of the window keep it open now that it has a visible host.
    moveTo(scene.window.get(), QPoint(100, 100));
    QVERIFY(drawer->isOpen());
    // And the adopted host rules it like a constructor's parent.
    scene.host->hide();
    // Hiding the host closes the drawer within the call, so the check needs no waiting.
    QVERIFY(!drawer->isOpen());
}

ZUZEZUZA_TEST(DrawerViewTest);

#include "tst_drawerview.moc"
