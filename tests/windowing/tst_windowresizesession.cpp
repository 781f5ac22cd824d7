/*
 * Pins the resize helpers with data tables, then drives one real window through a resize that must
 * not happen. Two tables map a hit test to window edges and edges to a cursor shape. The third
 * feeds a start rectangle, edges and a pointer offset to the free geometry function and then to a
 * session, and both must give the same rectangle. The last test sends mouse events to an edge zone
 * and expects unchanged geometry and no leftover grab. Each _data slot fills the rows for the slot
 * it is named after, which runs once per row.
 */
#include "TestRunner.h"

#include "windowing/ClientSideFrameEdgeOverlay.h"
#include "windowing/Window.h"
#include "windowing/WindowResizeSession.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

using namespace velora::windowing;
using HitTest = velora::compatibility::WindowChromeCompat::HitTest;

// Lets a QVariant hold Qt::Edges, which addColumn and QFETCH need to carry it through the tables.
Q_DECLARE_METATYPE(Qt::Edges)

class WindowResizeSessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void edgesForHitTests_data()
    {
        // The enum travels as int and is cast back in the test, so only Qt::Edges needs a
        // metatype.
        QTest::addColumn<int>("hit");
        QTest::addColumn<Qt::Edges>("edges");
        QTest::newRow("client") << int(HitTest::Client) << Qt::Edges();
        QTest::newRow("caption") << int(HitTest::Caption) << Qt::Edges();
        QTest::newRow("left") << int(HitTest::Left) << Qt::Edges(Qt::LeftEdge);
        QTest::newRow("right") << int(HitTest::Right) << Qt::Edges(Qt::RightEdge);
        QTest::newRow("top") << int(HitTest::Top) << Qt::Edges(Qt::TopEdge);
        QTest::newRow("bottom") << int(HitTest::Bottom) << Qt::Edges(Qt::BottomEdge);
        QTest::newRow("top-left") << int(HitTest::TopLeft) << (Qt::TopEdge | Qt::LeftEdge);
        QTest::newRow("top-right") << int(HitTest::TopRight) << (Qt::TopEdge | Qt::RightEdge);
        QTest::newRow("bottom-left") << int(HitTest::BottomLeft) << (Qt::BottomEdge | Qt::LeftEdge);
        QTest::newRow("bottom-right") << int(HitTest::BottomRight) << (Qt::BottomEdge | Qt::RightEdge);
    }

    void edgesForHitTests()
    {
        QFETCH(int, hit);
        QFETCH(Qt::Edges, edges);
        QCOMPARE(resizeEdgesForHitTest(HitTest(hit)), edges);
    }

    void cursorsForEdges_data()
    {
        QTest::addColumn<Qt::Edges>("edges");
        QTest::addColumn<int>("cursor");
        QTest::newRow("none") << Qt::Edges() << int(Qt::ArrowCursor);
        QTest::newRow("top") << Qt::Edges(Qt::TopEdge) << int(Qt::SizeVerCursor);
        QTest::newRow("bottom") << Qt::Edges(Qt::BottomEdge) << int(Qt::SizeVerCursor);
        QTest::newRow("left") << Qt::Edges(Qt::LeftEdge) << int(Qt::SizeHorCursor);
        QTest::newRow("right") << Qt::Edges(Qt::RightEdge) << int(Qt::SizeHorCursor);
        QTest::newRow("top-left") << (Qt::TopEdge | Qt::LeftEdge) << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom-right") << (Qt::BottomEdge | Qt::RightEdge) << int(Qt::SizeFDiagCursor);
        QTest::newRow("top-right") << (Qt::TopEdge | Qt::RightEdge) << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom-left") << (Qt::BottomEdge | Qt::LeftEdge) << int(Qt::SizeBDiagCursor);
        // Contradictions: a fixed precedence, never the arrow.
        QTest::newRow("all four") << (Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge)
                                  << int(Qt::SizeFDiagCursor);
        // Holds both top-right, a backward diagonal, and bottom-right, a forward one; the forward
        // diagonal wins.
        QTest::newRow("top bottom right")
            << (Qt::TopEdge | Qt::BottomEdge | Qt::RightEdge) << int(Qt::SizeFDiagCursor);
        QTest::newRow("top bottom") << (Qt::TopEdge | Qt::BottomEdge) << int(Qt::SizeVerCursor);
        QTest::newRow("bottom left right")
            << (Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge) << int(Qt::SizeFDiagCursor);
        QTest::newRow("left right") << (Qt::LeftEdge | Qt::RightEdge) << int(Qt::SizeHorCursor);
    }

    void cursorsForEdges()
    {
        QFETCH(Qt::Edges, edges);
        QFETCH(int, cursor);
        QCOMPARE(int(cursorShapeForResizeEdges(edges)), cursor);
    }

    void resizedGeometry_data()
    {
        QTest::addColumn<Qt::Edges>("edges");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("expected");
        const QRect start(100, 100, 400, 520);
        // The minimum is 320 x 500: 400 - 200 = 200 is too narrow, so the width becomes 320 and x
        // stays.
        QTest::newRow("right edge stops at the minimum width")
            << Qt::Edges(Qt::RightEdge) << QPoint(-200, 0) << QRect(100, 100, 320, 520);
        // The 30 px of vertical travel is ignored because neither the top nor the bottom edge is
        // dragged.
        QTest::newRow("right edge grows")
            << Qt::Edges(Qt::RightEdge) << QPoint(60, 30) << QRect(100, 100, 460, 520);
        // The right side sits at 100 + 400 = 500, so x stops at 500 - 320 = 180 instead of
        // reaching 400.
        QTest::newRow("left edge stops, right stays")
            << Qt::Edges(Qt::LeftEdge) << QPoint(300, 0) << QRect(180, 100, 320, 520);
        QTest::newRow("top-left corner")
            << (Qt::TopEdge | Qt::LeftEdge) << QPoint(50, 10) << QRect(150, 110, 350, 510);
        QTest::newRow("bottom stops at the minimum height")
            << Qt::Edges(Qt::BottomEdge) << QPoint(0, -100) << QRect(100, 100, 400, 500);
        // The bottom sits at 100 + 520 = 620, so y stops at 620 - 500 = 120 instead of 200.
        QTest::newRow("top stops, bottom stays")
            << Qt::Edges(Qt::TopEdge) << QPoint(0, 100) << QRect(100, 120, 400, 500);
        QTest::newRow("no edge") << Qt::Edges() << QPoint(70, 70) << start;
    }

    void resizedGeometry()
    {
        QFETCH(Qt::Edges, edges);
        QFETCH(QPoint, delta);
        QFETCH(QRect, expected);
        const QRect start(100, 100, 400, 520);
        const QSize minimum(320, 500);
        QCOMPARE(resizedGeometryForEdges(start, edges, delta, minimum), expected);

        WindowResizeSession session;
        QVERIFY(!session.isActive());
        // The press point lies outside the start rectangle; only its distance to the later point
        // counts, so the session sees the same delta as the direct call.
        session.start(edges, QPoint(700, 300), start);
        QCOMPARE(session.geometryForGlobalPoint(QPoint(700, 300) + delta, minimum), expected);
        session.finish();
        QVERIFY(!session.isActive());
        // finish() also clears the stored start values, so nothing carries over into a later
        // resize.
        QCOMPARE(session.startGeometry, QRect());
        QCOMPARE(session.pressGlobalPos, QPoint());
    }

    void refusedSystemResizeWithoutFallbackLeavesThePress()
    {
        // Offscreen, like Wayland: the window system refuses and no manual resize may stand in.
        Window window;
        window.setCustomWindowChromeEnabled(true);
        window.setGeometry(100, 100, 400, 520);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect before = window.geometry();
        // findChild matches on the object name and the cast is unchecked, so that name has to
        // belong to the overlay.
        auto *overlay = static_cast<ClientSideFrameEdgeOverlay *>(
            window.findChild<QWidget *>(QStringLiteral("veloraWindowFrameEdgeOverlay")));
        QWidget *right = overlay->hitZone(3);
        QTest::mousePress(right, Qt::LeftButton, {}, QPoint(2, 100));
        // The pointer goes 152 px left with the button down; a manual resize would have narrowed
        // the window.
        QTest::mouseMove(right, QPoint(-150, 100));
        QTest::mouseRelease(right, Qt::LeftButton, {}, QPoint(-150, 100));
        QCOMPARE(window.geometry(), before);
        QVERIFY(QWidget::mouseGrabber() == nullptr);
    }
};

ZUZEZUZA_TEST(WindowResizeSessionTest);
#include "tst_windowresizesession.moc"
