/*
 * Checks how widget coordinates are mapped into the window that finally shows them, when a
 * transform property on a widget or an embedding in a graphics scene moves or scales what the user
 * sees. Two fixtures supply geometry that can be worked out by hand: one plain window, and one
 * window embedded in a scene at twice its size. The tests set transforms on these widgets, then
 * compare the mapped points, rectangles, visibility and menu positions with the hand-computed
 * values. Tests that depend on visibility show the window and wait until it is exposed before
 * checking anything. The menu tests also follow two properties that describe the anchor while a
 * menu opens and must be restored or removed afterwards.
 */
#include "TestRunner.h"

#include "dialogs_flyouts/overlay/Presentation.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"

#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <limits>
#include <memory>

using namespace velora::overlay;
using velora::compat::widgetPresentationBridge;
using velora::compat::widgetPresentationWindow;

namespace {

// A window with a container at its origin holding a 20 x 10 widget at (30, 40).
struct PlainFixture
{
    // The window starts hidden, so tests that need visibility must show it themselves. Container
    // and widget are children of the window and are deleted with it.
    PlainFixture()
    {
        window.setGeometry(40, 40, 300, 200);
        container = new QWidget(&window);
        container->setGeometry(0, 0, 200, 150);
        widget = new QWidget(container);
        widget->setGeometry(30, 40, 20, 10);
    }

    QWidget window;
    QWidget *container = nullptr;
    QWidget *widget = nullptr;
};

// A window embedded at (20, 10) with scale 2 in a scene shown by a view whose viewport transform is
// the identity, so that the presented position is easy to compute by hand.
struct EmbeddedFixture
{
    // The scene offset and the view settings work together so that an embedded point (x, y) lands
    // at (20 + 2x, 10 + 2y) in the viewport.
    EmbeddedFixture()
    {
        embedded = new QWidget;
        embedded->resize(100, 80);
        widget = new QWidget(embedded);
        widget->setGeometry(30, 40, 20, 10);
        // The embedded widget has no parent, as addWidget requires. The proxy then owns it, so it
        // is deleted together with the scene.
        proxy = scene.addWidget(embedded);
        proxy->setPos(20, 10);
        proxy->setScale(2);
        scene.setSceneRect(0, 0, 400, 300);
        view.setScene(&scene);
        view.setFrameShape(QFrame::NoFrame);
        // The 400 x 300 scene is smaller than the 420 x 320 view. With the default centring it
        // would be shifted by 10 pixels each way, and inView would no longer hold.
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setGeometry(60, 50, 420, 320);
    }

    // Where (x, y) of the embedded window lands in the view's window.
    QPoint inView(int x, int y) const
    {
        // For (35, 45) the viewport point is (90, 100). mapTo then adds the viewport's own offset
        // inside the view.
        return view.viewport()->mapTo(&view, QPoint(20 + 2 * x, 10 + 2 * y));
    }

    // Members are destroyed in reverse order, so the view goes before the scene it shows.
    QGraphicsScene scene;
    QGraphicsView view;
    QWidget *embedded = nullptr;
    QWidget *widget = nullptr;
    QGraphicsProxyWidget *proxy = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data runs first to fill
// the rows for the test it is named after.
class PresentationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transformedGeometry_data();
    void transformedGeometry();
    void nullWidgetsGiveNeutralResults();
    void setTransformRejectsUnusableTransforms_data();
    void setTransformRejectsUnusableTransforms();
    void graphicsViewEmbedding();
    void nestedEmbeddingsAndHopLimit();
    void bridgePrefersVisibleView();
    void anchorGeometryMayChange_data();
    void anchorGeometryMayChange();
    void anchorVisibility();
    void popupMenuOnPlainWidget();
    void popupMenuOnPresentedWidget();
    void popupMenuSurvivesAnchorDeletion();
    void popupMenuStaysNativeFromEmbeddedAnchor();
    void prepareNativeWidgetPopupReleasesProxy();
};

// The point column holds where local (5, 5) should appear in the window. The transforms are stored
// as QVariant so that rows can also carry no value or a value of the wrong type.
void PresentationTest::transformedGeometry_data()
{
    QTest::addColumn<QVariant>("onWidget");
    QTest::addColumn<QVariant>("onContainer");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("presented");

    const QVariant none;
    const QVariant scale2 = QVariant::fromValue(QTransform::fromScale(2, 2));
    const QVariant scale3 = QVariant::fromValue(QTransform::fromScale(3, 3));
    const QVariant singular = QVariant::fromValue(QTransform::fromScale(0, 1));
    QTest::newRow("none") << none << none << QPoint(35, 45) << QRect(30, 40, 20, 10) << false;
    // A widget's own transform scales around its top-left corner, which stays at (30, 40): 30 + 2
    // * 5 = 40 and 40 + 2 * 5 = 50.
    QTest::newRow("on itself") << scale2 << none << QPoint(40, 50) << QRect(30, 40, 40, 20) << true;
    // The parent's scale also affects the widget's position: (30 + 5) * 2 = 70 and (40 + 5) * 2 =
    // 90.
    QTest::newRow("on its parent") << none << scale2 << QPoint(70, 90) << QRect(60, 80, 40, 20) << true;
    // Applying the container's scale as well would give (120, 150) instead of (40, 50).
    QTest::newRow("nearest wins, not combined")
        << scale2 << scale3 << QPoint(40, 50) << QRect(30, 40, 40, 20) << true;
    // A scale of 0 has no inverse, so the search goes on to the container and gives the same
    // result as the parent row.
    QTest::newRow("singular is skipped")
        << singular << scale2 << QPoint(70, 90) << QRect(60, 80, 40, 20) << true;
    QTest::newRow("not a transform") << QVariant(2) << none << QPoint(35, 45) << QRect(30, 40, 20, 10)
                                     << false;
    // The exact point is (37.5, 32.5). Rounding must come after the widget's offset is added,
    // since rounding -7.5 to -8 first would give y = 32. The negative y scale flips the rectangle
    // upwards, so it spans y from 25 to 40.
    QTest::newRow("rounded half away from zero") << QVariant::fromValue(QTransform::fromScale(1.5, -1.5))
                                                 << none << QPoint(38, 33) << QRect(30, 25, 30, 15) << true;
}

void PresentationTest::transformedGeometry()
{
    QFETCH(QVariant, onWidget);
    QFETCH(QVariant, onContainer);
    PlainFixture f;
    // The property is written directly because setTransform would refuse the singular matrix, and
    // that row could not test the lookup. An invalid QVariant leaves the property unset.
    f.widget->setProperty(kPresentationTransformProperty, onWidget);
    f.container->setProperty(kPresentationTransformProperty, onContainer);

    QTEST(presentedPointInTopLevel(f.widget, QPoint(5, 5)), "point");
    QTEST(presentedRectInTopLevel(f.widget), "rect");
    QFETCH(QPoint, point);
    QCOMPARE(presentedPointToGlobal(f.widget, QPoint(5, 5)), f.window.mapToGlobal(point));
    // The way back starts from the rounded point and must still reach (5, 5). In the rounding row,
    // (38, 33) gives about (5.33, 4.67), which rounds to it.
    QCOMPARE(localPointFromPresentedGlobal(f.widget, f.window.mapToGlobal(point)), QPoint(5, 5));
    QTEST(hasPresentedTransform(f.widget), "presented");
}

// The calls without a check, such as clearTransform and popupMenuAt, pass simply by returning when
// given null.
void PresentationTest::nullWidgetsGiveNeutralResults()
{
    QCOMPARE(presentedPointInTopLevel(nullptr, QPoint(5, 5)), QPoint());
    QVERIFY(presentedRectInTopLevel(nullptr).isNull());
    QCOMPARE(presentedPointToGlobal(nullptr, QPoint(5, 5)), QPoint());
    QCOMPARE(localPointFromPresentedGlobal(nullptr, QPoint(5, 5)), QPoint());
    QVERIFY(!hasPresentedTransform(nullptr));
    QVERIFY(!isAnchorVisibleInTopLevel(nullptr));
    QVERIFY(!widgetPresentationWindow(nullptr));
    const velora::compat::PresentationBridge bridge = widgetPresentationBridge(nullptr);
    QVERIFY(!bridge.viewport);
    QVERIFY(bridge.transform.isIdentity());
    QVERIFY(!bridge.visible);
    presentation::setTransform(nullptr, QTransform::fromScale(2, 2));
    presentation::clearTransform(nullptr);
    velora::compat::prepareNativeWidgetPopup(nullptr);
    popupMenuAt(nullptr, nullptr, QPoint(), QPoint());
    const presentation::MenuAnchor anchor = presentation::menuAnchor(nullptr);
    QVERIFY(!anchor.source);
    QCOMPARE(anchor.point, QPoint());

    // A plain window is its own presentation window and has no presented transform.
    PlainFixture f;
    QCOMPARE(widgetPresentationWindow(f.widget), &f.window);
    QVERIFY(!widgetPresentationBridge(f.widget).viewport);
}

void PresentationTest::setTransformRejectsUnusableTransforms_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<bool>("kept");

    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    const qreal inf = std::numeric_limits<qreal>::infinity();
    QTest::newRow("scale 2") << QTransform::fromScale(2, 2) << true;
    QTest::newRow("rotation") << QTransform().rotate(30) << true;
    QTest::newRow("scale 0") << QTransform::fromScale(0, 0) << false;
    // The determinant is 1e-13, which is not zero but is too small to be accepted.
    QTest::newRow("tiny determinant") << QTransform::fromScale(1e-7, 1e-6) << false;
    // A translation leaves the determinant at 1, so a check of the determinant alone would let
    // this NaN through.
    QTest::newRow("NaN translation") << QTransform::fromTranslate(nan, 0) << false;
    QTest::newRow("infinite scale") << QTransform::fromScale(inf, 1) << false;
}

void PresentationTest::setTransformRejectsUnusableTransforms()
{
    QFETCH(QTransform, transform);
    QFETCH(bool, kept);
    QWidget window;
    // A usable transform is set first, so the rejected rows prove that a refused transform also
    // removes the earlier one instead of leaving it in force.
    presentation::setTransform(&window, QTransform::fromTranslate(3, 4));
    QVERIFY(presentation::hasTransform(&window));

    presentation::setTransform(&window, transform);
    QCOMPARE(window.property(kPresentationTransformProperty).isValid(), kept);
    QCOMPARE(presentation::hasTransform(&window), kept);
    if (kept)
        QCOMPARE(window.property(kPresentationTransformProperty).value<QTransform>(), transform);

    presentation::clearTransform(&window);
    QVERIFY(!window.property(kPresentationTransformProperty).isValid());
    QVERIFY(!presentation::hasTransform(&window));
}

void PresentationTest::graphicsViewEmbedding()
{
    EmbeddedFixture f;
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));

    // The embedded window has no parent widget, yet the answer is the view, because the search
    // crosses from the scene into the view that shows it.
    QCOMPARE(widgetPresentationWindow(f.widget), &f.view);
    const velora::compat::PresentationBridge bridge = widgetPresentationBridge(f.widget);
    QCOMPARE(bridge.viewport, f.view.viewport());
    // The bridge maps embedded window coordinates to the viewport: 20 + 2 * 1 = 22 and 10 + 2 * 1
    // = 12.
    QCOMPARE(bridge.transform.map(QPointF(1, 1)), QPointF(22, 12));
    QVERIFY(bridge.visible);

    // No transform property is set here, so the embedding alone counts as a presented transform.
    QVERIFY(hasPresentedTransform(f.widget));
    QVERIFY(hasPresentedTransform(f.embedded));
    QCOMPARE(presentedPointInTopLevel(f.widget, QPoint(5, 5)), f.inView(35, 45));
    QCOMPARE(presentedRectInTopLevel(f.widget), QRect(f.inView(30, 40), QSize(40, 20)));
    QCOMPARE(presentation::mapToGlobal(f.widget, QPoint(5, 5)), f.view.mapToGlobal(f.inView(35, 45)));
    QCOMPARE(localPointFromPresentedGlobal(f.widget, f.view.mapToGlobal(f.inView(35, 45))), QPoint(5, 5));

    // A transform inside the embedded window comes first, then the embedding.
    presentation::setTransform(f.widget, QTransform::fromScale(2, 2));
    // The widget's own scale moves (5, 5) to (40, 50) in the embedded window, which the embedding
    // then places at (100, 110) in the viewport.
    QCOMPARE(presentedPointInTopLevel(f.widget, QPoint(5, 5)), f.inView(40, 50));
    QVERIFY(isAnchorVisibleInTopLevel(f.widget));

    // The view itself stays visible, so the change in both results comes from the hidden proxy.
    f.proxy->hide();
    QVERIFY(!widgetPresentationBridge(f.widget).visible);
    QVERIFY(!isAnchorVisibleInTopLevel(f.widget));
}

void PresentationTest::nestedEmbeddingsAndHopLimit()
{
    // Each level embeds the previous view in a new scene shown by a new view.
    constexpr int levels = 33;
    // The scenes own the embedded widgets through their proxies, while the views vector merely
    // holds plain pointers to them.
    std::vector<std::unique_ptr<QGraphicsScene>> scenes;
    std::vector<QGraphicsView *> views;
    auto *leaf = new QWidget;
    leaf->resize(50, 50);
    QWidget *current = leaf;
    // Level 0 embeds the leaf, and level n embeds views[n - 1]. The last view, views[32], is
    // embedded nowhere and is the real window.
    for (int level = 0; level < levels; ++level) {
        scenes.push_back(std::make_unique<QGraphicsScene>(0, 0, 400, 400));
        scenes.back()->addWidget(current);
        auto *view = new QGraphicsView(scenes.back().get());
        view->setFrameShape(QFrame::NoFrame);
        view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view->resize(100, 100);
        views.push_back(view);
        current = view;
    }
    // The proxies sit at the scene origin, so a point in an embedded view equals its scene point.
    // mapFromScene accounts for scrolling, and mapTo adds the viewport's offset in the view.
    const auto throughView = [](QGraphicsView *view, const QPoint &scenePoint) {
        return view->viewport()->mapTo(view, view->mapFromScene(scenePoint));
    };
    // views[30] is shown by views[31], which is shown by the top-level views[32].
    QCOMPARE(widgetPresentationWindow(views[30]), views[32]);
    QCOMPARE(presentedPointInTopLevel(views[30], QPoint(3, 4)),
        throughView(views[32], throughView(views[31], QPoint(3, 4))));
    // A walk takes at most 32 hops: 31 embeddings still reach the window, 32 do not.
    QCOMPARE(widgetPresentationWindow(views[1]), views[32]);
    // From views[0] there are 32 embeddings up to views[32], and from the leaf there are 33.
    QVERIFY(!widgetPresentationWindow(views[0]));
    QVERIFY(!widgetPresentationWindow(leaf));
    // With no window found there is nothing to map against, so the result is the default point.
    QCOMPARE(presentedPointToGlobal(leaf, QPoint(1, 1)), QPoint());

    // No scene owns the outermost view, so it is deleted by hand. Clearing the scenes then deletes
    // the embedded views and the leaf, after which the pointers in views must not be used.
    delete views.back();
    scenes.clear();
}

void PresentationTest::bridgePrefersVisibleView()
{
    EmbeddedFixture f;
    QGraphicsView second(&f.scene);
    // Neither view is visible yet, and the expected choice is the one attached to the scene first.
    QCOMPARE(widgetPresentationBridge(f.widget).viewport, f.view.viewport());

    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QCOMPARE(widgetPresentationBridge(f.widget).viewport, second.viewport());
}

void PresentationTest::anchorGeometryMayChange_data()
{
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<int>("eventKind");
    QTest::addColumn<bool>("mayChange");

    // The test's switch uses the plain numbers 0 to 8 for these values in this order, and KeyPress
    // falls to its default. A new or moved entry needs the same change there.
    enum {
        Wheel,
        Move,
        Resize,
        Show,
        Hide,
        ParentChange,
        LayoutRequest,
        TransformNotice,
        OtherProperty,
        KeyPress
    };
    QTest::newRow("wheel to an unrelated widget") << "sibling" << int(Wheel) << true;
    // A wheel event counts whatever its receiver is, even with none, because scrolling may move
    // the anchor from anywhere.
    QTest::newRow("wheel to no widget at all") << "none" << int(Wheel) << true;
    QTest::newRow("move of the anchor") << "anchor" << int(Move) << true;
    QTest::newRow("resize of the parent") << "parent" << int(Resize) << true;
    QTest::newRow("show of the window") << "window" << int(Show) << true;
    QTest::newRow("hide of the parent") << "parent" << int(Hide) << true;
    QTest::newRow("parent change of the anchor") << "anchor" << int(ParentChange) << true;
    QTest::newRow("layout request of the parent") << "parent" << int(LayoutRequest) << true;
    QTest::newRow("presentation notice on the parent") << "parent" << int(TransformNotice) << true;
    QTest::newRow("other property of the parent") << "parent" << int(OtherProperty) << false;
    // Siblings and children are not on the path from the anchor up to the window, so moving them
    // leaves the anchor in place.
    QTest::newRow("move of a sibling") << "sibling" << int(Move) << false;
    QTest::newRow("move of a child of the anchor") << "child" << int(Move) << false;
    QTest::newRow("move of a non-widget") << "object" << int(Move) << false;
    QTest::newRow("key press on the anchor") << "anchor" << int(KeyPress) << false;
    // The view and its viewport are not parents of the anchor as widgets, but they present it, so
    // the path must continue through the embedding.
    QTest::newRow("move of the presenting view") << "view" << int(Move) << true;
    QTest::newRow("move of the viewport") << "viewport" << int(Move) << true;
}

void PresentationTest::anchorGeometryMayChange()
{
    QFETCH(QString, receiver);
    QFETCH(int, eventKind);

    // The path under test runs from the anchor through f.widget and the embedded window to the
    // viewport and the view.
    EmbeddedFixture f;
    QWidget *parent = f.widget;
    auto *anchor = new QWidget(parent);
    auto *child = new QWidget(anchor);
    auto *sibling = new QWidget(f.embedded);
    QObject object;
    // A name that is not a key here also yields null, just like "none", so new rows must use a
    // listed name.
    const QHash<QString, QObject *> receivers { { "anchor", anchor }, { "parent", parent },
        { "window", f.embedded }, { "sibling", sibling }, { "child", child }, { "object", &object },
        { "view", &f.view }, { "viewport", f.view.viewport() }, { "none", nullptr } };

    std::unique_ptr<QEvent> event;
    switch (eventKind) {
    case 0:
        event = std::make_unique<QWheelEvent>(QPointF(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        break;
    case 1:
        event = std::make_unique<QMoveEvent>(QPoint(1, 1), QPoint());
        break;
    case 2:
        event = std::make_unique<QResizeEvent>(QSize(1, 1), QSize());
        break;
    case 3:
        event = std::make_unique<QEvent>(QEvent::Show);
        break;
    case 4:
        event = std::make_unique<QEvent>(QEvent::Hide);
        break;
    case 5:
        event = std::make_unique<QEvent>(QEvent::ParentChange);
        break;
    case 6:
        event = std::make_unique<QEvent>(QEvent::LayoutRequest);
        break;
    case 7:
        // The event carries nothing but the property's name, and no property is really set, so the
        // name alone must decide.
        event = std::make_unique<QDynamicPropertyChangeEvent>(kPresentationTransformProperty);
        break;
    case 8:
        event = std::make_unique<QDynamicPropertyChangeEvent>("somethingElse");
        break;
    default:
        event = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        break;
    }
    // The full qualification is needed because this test method has the same name and would hide
    // the free function.
    QTEST(velora::overlay::anchorGeometryMayChange(receivers.value(receiver), event.get(), anchor),
        "mayChange");
    // Without an anchor or an event the answer is false in every row, including the wheel rows.
    QVERIFY(!velora::overlay::anchorGeometryMayChange(anchor, event.get(), nullptr));
    QVERIFY(!velora::overlay::anchorGeometryMayChange(anchor, nullptr, anchor));
}

void PresentationTest::anchorVisibility()
{
    QWidget window;
    window.setGeometry(40, 40, 200, 200);
    auto *layout = new QVBoxLayout(&window);
    auto *area = new QScrollArea;
    layout->addWidget(area);
    auto *content = new QWidget;
    // The content is far taller than the window, and 870 pixels separate the two anchors, so they
    // cannot both be in view.
    content->resize(150, 1000);
    auto *top = new QWidget(content);
    top->setGeometry(10, 10, 40, 20);
    auto *bottom = new QWidget(content);
    bottom->setGeometry(10, 900, 40, 20);
    area->setWidget(content);

    QVERIFY(!isAnchorVisibleInTopLevel(top)); // the window is not shown yet
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(isAnchorVisibleInTopLevel(top));
    QVERIFY(!isAnchorVisibleInTopLevel(bottom));

    area->ensureWidgetVisible(bottom);
    QVERIFY(isAnchorVisibleInTopLevel(bottom));
    QVERIFY(!isAnchorVisibleInTopLevel(top));

    bottom->hide();
    QVERIFY(!isAnchorVisibleInTopLevel(bottom));
    // The anchor is shown again so that the last check fails on the hidden scroll area and not on
    // the anchor's own state.
    bottom->show();
    area->hide();
    QVERIFY(!isAnchorVisibleInTopLevel(bottom));
}

void PresentationTest::popupMenuOnPlainWidget()
{
    PlainFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    // Starting from true makes the later check fail if aboutToShow is never emitted.
    bool propertiesDuringShow = true;
    connect(&menu, &QMenu::aboutToShow, &menu, [&] {
        propertiesDuringShow = menu.property(kPresentedMenuSourceProperty).isValid()
            || menu.property(kPresentedMenuPointProperty).isValid();
    });

    popupMenuAt(&menu, f.widget, QPoint(0, 9), QPoint(3, 4));
    QVERIFY(menu.isVisible());
    // The first point is local to the anchor and the second is an offset in global pixels: (30,
    // 49) in the window, plus (3, 4).
    QCOMPARE(menu.pos(), f.widget->mapToGlobal(QPoint(0, 9)) + QPoint(3, 4));
    QVERIFY(!propertiesDuringShow);
    QVERIFY(!menu.property(kPresentedMenuSourceProperty).isValid());
    QVERIFY(!menu.property(kPresentedMenuPointProperty).isValid());
    menu.hide();
}

void PresentationTest::popupMenuOnPresentedWidget()
{
    PlainFixture f;
    presentation::setTransform(f.container, QTransform::fromScale(2, 2));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    QWidget earlierSource;
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    // An earlier source is planted so that restoring it can be told apart from merely removing the
    // property.
    menu.setProperty(kPresentedMenuSourceProperty, QVariant::fromValue<QWidget *>(&earlierSource));
    presentation::MenuAnchor seen;
    connect(&menu, &QMenu::aboutToShow, &menu, [&] { seen = presentation::menuAnchor(&menu); });

    presentation::popupMenu(&menu, f.widget, QPoint(0, 9), QPoint(-3, 0));
    QVERIFY(menu.isVisible());
    // The container's scale turns (30, 49) into (60, 98), while the offset of -3 is added
    // unscaled.
    QCOMPARE(menu.pos(), f.window.mapToGlobal(QPoint(60, 98)) + QPoint(-3, 0));
    QCOMPARE(seen.source.data(), f.widget);
    // The menu sees the point in the anchor's own coordinates, before any transform.
    QCOMPARE(seen.point, QPoint(0, 9));

    // What the menu carried before is back; a point it never had stays absent.
    QCOMPARE(presentation::menuAnchor(&menu).source.data(), &earlierSource);
    QVERIFY(!menu.property(kPresentedMenuPointProperty).isValid());
    menu.hide();
}

void PresentationTest::popupMenuSurvivesAnchorDeletion()
{
    PlainFixture f;
    presentation::setTransform(f.widget, QTransform::fromScale(2, 2));
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    auto *earlierSource = new QWidget;
    menu.setProperty(kPresentedMenuSourceProperty, QVariant::fromValue<QWidget *>(earlierSource));
    menu.setProperty(kPresentedMenuPointProperty, QPoint(1, 2));
    bool sourceClearedOnDeletion = false;
    // Both widgets are deleted while the popup call is still running. Reading the property
    // straight afterwards checks that it was cleared at once and not just when the call returns.
    connect(&menu, &QMenu::aboutToShow, &menu, [&] {
        delete f.widget;
        delete earlierSource;
        sourceClearedOnDeletion = !menu.property(kPresentedMenuSourceProperty).isValid();
    });

    popupMenuAt(&menu, f.widget, QPoint(0, 9), QPoint());
    QVERIFY(sourceClearedOnDeletion);
    // The remembered source is gone too, so nothing may point at it; the point comes back.
    QVERIFY(!menu.property(kPresentedMenuSourceProperty).isValid());
    QCOMPARE(menu.property(kPresentedMenuPointProperty).toPoint(), QPoint(1, 2));
    menu.hide();
}

void PresentationTest::popupMenuStaysNativeFromEmbeddedAnchor()
{
    EmbeddedFixture f;
    f.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.view));

    // A menu parented inside the proxied window would be embedded into the scene by Qt.
    auto *menu = new QMenu(f.widget);
    menu->addAction(QStringLiteral("One"));
    // The menu is a child of f.widget, so the fixture deletes it.
    popupMenuAt(menu, f.widget, QPoint(0, 9), QPoint());
    QVERIFY(menu->isVisible());
    QVERIFY(menu->windowFlags().testFlag(Qt::BypassGraphicsProxyWidget));
    QVERIFY(!menu->graphicsProxyWidget());
    // The point (0, 9) is (30, 49) in the embedded window and (80, 108) in the viewport.
    QCOMPARE(menu->pos(), f.view.mapToGlobal(f.inView(30, 49)));
    menu->hide();
}

void PresentationTest::prepareNativeWidgetPopupReleasesProxy()
{
    QGraphicsScene scene;
    auto *popup = new QWidget;
    QPointer<QGraphicsProxyWidget> proxy = scene.addWidget(popup);
    QVERIFY(popup->graphicsProxyWidget());

    velora::compat::prepareNativeWidgetPopup(popup);
    // A proxy normally deletes its widget when it is destroyed, so the popup has to be detached
    // first to survive this.
    QVERIFY(!proxy);
    QVERIFY(!popup->graphicsProxyWidget());
    QVERIFY(popup->windowFlags().testFlag(Qt::BypassGraphicsProxyWidget));
    // With the proxy gone nothing else owns the popup.
    delete popup;
}

ZUZEZUZA_TEST(PresentationTest);
#include "tst_presentation.moc"
