/*
 * Drives real CoachMark widgets in shown windows and checks where they are placed, how they are
 * painted and animated, how they react to their target, Escape and theme overrides, and what they
 * report to accessibility clients. Tests that need settled geometry switch motion off through the
 * MotionPolicy singleton, which makes fades and slides end inside the call; tests of the
 * animations leave it on and wait with the QTRY macros. Motion mode and theme are shared by the
 * whole process, so cleanup() restores them and init() starts a fresh event recorder. Expected
 * positions rest on QRect::center(), which rounds down: a 1000 x 700 window has its centre at
 * (499, 349).
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "PixelTestSupport.h"
#include "PopupTestSupport.h"

#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "dialogs_flyouts/CoachMark.h"
#include "dialogs_flyouts/overlay/OverlayCoordinator.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <optional>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::dialogs_flyouts::CoachMark;
using velora::dialogs_flyouts::Popup;
using zuzezuza::test::AccessibilityEventRecorder;
using zuzezuza::test::shownWindow;
using zuzezuza::test::ThemeLoggingWidget;

// QtTest stores data columns by meta type, so the enum is declared as one for addColumn() and
// QFETCH in placement(). The macro has to stand at global scope, ahead of the first use of the
// type as a column.
Q_DECLARE_METATYPE(CoachMark::Placement)

namespace {

// Whether the painted mark is fully opaque at \a point: the card and its beak are, the shadow is not.
bool opaqueAt(CoachMark &mark, const QPoint &point)
{
    // Converting to ARGB32 keeps the alpha that tells solid shape from translucent shadow. The
    // point is in the mark's own coordinates and is used directly as an image pixel, which holds
    // at a device pixel ratio of 1.
    const QImage image = mark.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    return qAlpha(image.pixel(point)) == 255;
}

// Finds the slide by what it animates, because the mark offers no accessor for it here: a running
// child animation of "pos". Animations of other properties, such as a fade, are skipped. The
// result is null once the slide has ended, which is how the tests wait for the end; the animation
// stays owned by its parent.
QPropertyAnimation *runningSlide(CoachMark &mark)
{
    for (auto *animation : mark.findChildren<QPropertyAnimation *>()) {
        if (animation->propertyName() == "pos" && animation->state() == QAbstractAnimation::Running)
            return animation;
    }
    return nullptr;
}

/// Counts the key presses it receives and accepts them.
class KeySink : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Accepting the event stops it from travelling on to the parent widgets, so a mark that
        // closes while the count stays 0 must have taken the key before it was delivered here.
        ++presses;
        event->accept();
    }
};

// Has no Q_OBJECT, so its meta-object is still that of CoachMark. accessibleStates() uses it to
// check that a plain subclass gets the same accessible interface.
class DerivedCoachMark : public CoachMark
{
public:
    using CoachMark::CoachMark;
};

} // namespace

// QtTest runs the private slots in the order of declaration, and a slot ending in _data supplies
// the rows for the slot it is named after. Since the class is declared in a .cpp with Q_OBJECT,
// the generated tst_coachmark.moc must be included after it.
class CoachMarkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaults();
    void cardSizeResizesWidgetAndContent_data();
    void cardSizeResizesWidgetAndContent();
    void placement_data();
    void placement();
    void targetInAnotherWindow();
    void withoutWindowStaysWhereItIs();
    void outlineIsOnePixelWide();
    void beakIsOpenToTheCard_data();
    void beakIsOpenToTheCard();
    void followsHostResize();
    void fadesInAndOut();
    void reopeningInterruptsClose();
    void deletedFromOpenChanged_data();
    void deletedFromOpenChanged();
    void followsOrClosesWithTarget_data();
    void followsOrClosesWithTarget();
    void targetDestroyedCloses();
    void escape_data();
    void escape();
    void slidesToNewPlacement();
    void slideEndsAtTargetThatMovedMeanwhile();
    void copiesThemeOverride();

    void accessibleStates();
    void accessibleOpenAndCloseEvents();
    void dismissActionCloses();
    void describesItsTarget();

private:
    // Optional so that the recorder can be built and destroyed around each test function and data
    // row; events from one row can't show up in the expectations of the next.
    std::optional<AccessibilityEventRecorder> m_events;
};

void CoachMarkTest::initTestCase()
{
    velora::initializeResources();
}

void CoachMarkTest::init()
{
    m_events.emplace();
}

// Runs even when a check has failed and returned early from the test, so the process-wide mode and
// theme are restored here and not at the end of each test. The last step delivers events that the
// restored theme or destroyed widgets have left in the queue.
void CoachMarkTest::cleanup()
{
    m_events.reset();
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    VeloraElement::setTheme(VeloraElement::Theme::Light);
    QCoreApplication::processEvents();
}

void CoachMarkTest::defaults()
{
    auto window = std::make_unique<QWidget>();
    window->resize(800, 600);
    auto *owner = new QWidget(window.get());
    // The mark lives on the stack but is a child of the window. Being declared after the window it
    // is destroyed first and leaves the window's child list, so the window doesn't try to delete
    // it; the other tests depend on the same order. The owner is a child widget and the requested
    // mode is TopLevelSurface, yet the checks below expect the window itself as parent and
    // SameWindowSurface as mode.
    CoachMark mark(owner, CoachMark::TopLevelSurface);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // Lives in the owner's window, and stays hidden when that window is shown after it.
    QCOMPARE(mark.parentWidget(), window.get());
    // Showing a parent also shows its children unless they were explicitly hidden, so this fails
    // if the mark doesn't hide itself on construction.
    QVERIFY(!mark.isVisible());
    QVERIFY(!mark.isOpen());
    QCOMPARE(mark.objectName(), QStringLiteral("CoachMark"));
    QCOMPARE(mark.surfaceMode(), CoachMark::SameWindowSurface);
    // The widget is the card plus a 16 px margin on each side, which leaves room for shadow and
    // beak: 330 + 32 = 362 and 168 + 32 = 200.
    QCOMPARE(mark.size(), QSize(362, 200));
    QCOMPARE(mark.cardSize(), QSize(330, 168));
    QCOMPARE(mark.fadeOpacity(), 0.0);
    QCOMPARE(mark.placement(), CoachMark::Auto);
    QVERIFY(!mark.target());
    QCOMPARE(mark.focusPolicy(), Qt::NoFocus);
    QCOMPARE(mark.property(velora::overlay::kOverlaySurfaceProperty), QVariant(true));
    QVERIFY(mark.contentHost());
    QCOMPARE(mark.contentHost()->objectName(), QStringLiteral("CoachMarkContent"));
    QCOMPARE(mark.contentHost()->parentWidget(), &mark);
    QCOMPARE(mark.contentHost()->geometry(), QRect(16, 16, 330, 168));

    // Without the opacity effect there is nothing to fade: the mark reads as fully opaque.
    mark.setGraphicsEffect(nullptr);
    QCOMPARE(mark.fadeOpacity(), 1.0);
    // With no effect to store the value in, the setter has to be harmless and the getter keeps
    // reporting 1.0.
    mark.setFadeOpacity(0.3);
    QCOMPARE(mark.fadeOpacity(), 1.0);
}

void CoachMarkTest::cardSizeResizesWidgetAndContent_data()
{
    QTest::addColumn<QSize>("card");
    QTest::addColumn<QSize>("widget");

    QTest::newRow("larger") << QSize(400, 120) << QSize(432, 152);
    QTest::newRow("empty") << QSize(0, 0) << QSize(32, 32);
    // Each dimension is clamped on its own: (-20, 50) becomes a card of (0, 50), and with the
    // margins a widget of 32 x 82.
    QTest::newRow("negative is clamped") << QSize(-20, 50) << QSize(32, 82);
}

void CoachMarkTest::cardSizeResizesWidgetAndContent()
{
    QFETCH(QSize, card);
    QFETCH(QSize, widget);

    auto window = shownWindow(QSize(1000, 700));
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    CoachMark mark(window.get());
    // Going through setProperty() also checks that the size is exposed as a Qt property; the later
    // calls use the C++ setter.
    mark.setProperty("cardSize", card);
    QCOMPARE(mark.size(), widget);
    QCOMPARE(mark.cardSize(), card.expandedTo(QSize(0, 0)));
    QCOMPARE(mark.contentHost()->geometry(), QRect(QPoint(16, 16), card.expandedTo(QSize(0, 0))));

    // An open mark is placed again for its new size: centred in the window without a target.
    mark.setCardSize(QSize(330, 168));
    // Motion is off, so both the opening and the re-placement are complete when the calls return.
    // For the 400 x 120 card the widget is 432 x 152 and lands at (499 - 216, 349 - 76) = (283,
    // 273).
    mark.open();
    mark.setCardSize(card);
    QCOMPARE(mark.pos(), QPoint(499 - widget.width() / 2, 349 - widget.height() / 2));
}

void CoachMarkTest::placement_data()
{
    QTest::addColumn<CoachMark::Placement>("placement");
    QTest::addColumn<QRect>("target"); // null: no target
    QTest::addColumn<QRect>("surface"); // published overlay surface; null: none
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QPoint>("beak"); // a point inside the beak; null: no beak

    // In a 1000 x 700 window; the widget is 362 x 200, its card 16 px inside.
    const QRect target(450, 300, 100, 40);
    QTest::newRow("auto is below") << CoachMark::Auto << target << QRect() << QPoint(318, 342)
                                   << QPoint(181, 12);
    QTest::newRow("bottom") << CoachMark::Bottom << target << QRect() << QPoint(318, 342) << QPoint(181, 12);
    QTest::newRow("top") << CoachMark::Top << target << QRect() << QPoint(318, 97) << QPoint(181, 187);
    QTest::newRow("left") << CoachMark::Left << target << QRect() << QPoint(85, 219) << QPoint(349, 100);
    QTest::newRow("right") << CoachMark::Right << target << QRect() << QPoint(552, 219) << QPoint(12, 100);
    QTest::newRow("any other value is below")
        << CoachMark::Placement(9) << target << QRect() << QPoint(318, 342) << QPoint(181, 12);

    // Clamped into the window, the beak stays clear of the card's rounded corners (radius 8 + 25).
    QTest::newRow("target at the left edge")
        << CoachMark::Bottom << QRect(0, 300, 20, 20) << QRect() << QPoint(0, 322) << QPoint(33, 12);
    // The centred position would be 989 - 181 = 808 and 702. Clamping uses the window's last
    // column and row, 999 and 699, which gives 637 and 499. The beak would then be at 989 - 637 =
    // 352 in the mark and is held back at 361 - 33 = 328.
    QTest::newRow("target in the bottom right corner")
        << CoachMark::Bottom << QRect(980, 680, 20, 20) << QRect() << QPoint(637, 499) << QPoint(328, 12);
    // The wanted y is 60 - 203 = -143. It is clamped to the surface's top at 50, not to the
    // window's top at 0, and the mark keeps its side instead of moving below the target; the beak
    // therefore stays at the bottom.
    QTest::newRow("target above the window's overlay surface")
        << CoachMark::Top << QRect(450, 60, 100, 40) << QRect(100, 50, 800, 600) << QPoint(318, 50)
        << QPoint(181, 187);
    // The same clamping on the vertical axis: 9 - 100 = -91 becomes 0, and the beak, wanted at y =
    // 9, stops 33 px from the edge.
    QTest::newRow("right side near the top")
        << CoachMark::Right << QRect(100, 0, 20, 20) << QRect() << QPoint(122, 0) << QPoint(12, 33);

    QTest::newRow("no target: centred")
        << CoachMark::Bottom << QRect() << QRect() << QPoint(318, 249) << QPoint();
    // The surface's centre is (299, 199), so the mark goes to (299 - 181, 199 - 100) = (118, 99).
    // Placement has no effect without a target.
    QTest::newRow("no target: centred in the overlay surface")
        << CoachMark::Top << QRect() << QRect(0, 0, 600, 400) << QPoint(118, 99) << QPoint();
}

void CoachMarkTest::placement()
{
    QFETCH(CoachMark::Placement, placement);
    QFETCH(QRect, target);
    QFETCH(QRect, surface);
    QFETCH(QPoint, pos);
    QFETCH(QPoint, beak);

    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    auto window = shownWindow(QSize(1000, 700));
    // Published on the window before the mark opens, so that the first placement already finds it.
    if (!surface.isNull())
        window->setProperty(velora::overlay::kOverlaySurfaceRectProperty, surface);
    auto *targetWidget = new QWidget(window.get());
    targetWidget->setGeometry(target);
    targetWidget->show();

    CoachMark mark(window.get());
    mark.setPlacement(placement);
    QCOMPARE(mark.placement(), placement);
    // In the rows without a target the widget still exists, but the mark isn't told about it and
    // has to centre itself.
    if (!target.isNull())
        mark.setTarget(targetWidget);
    mark.open();
    QCOMPARE(mark.pos(), pos);
    QCOMPARE(mark.fadeOpacity(), 1.0);

    if (!beak.isNull()) {
        QVERIFY(opaqueAt(mark, beak));
    } else {
        // These are the four spots where a beak would be painted, one per side. Only shadow may be
        // there, and shadow is not fully opaque.
        for (const QPoint &edge : { QPoint(181, 12), QPoint(181, 187), QPoint(12, 100), QPoint(349, 100) })
            QVERIFY2(!opaqueAt(mark, edge),
                qPrintable(QStringLiteral("beak at %1,%2").arg(edge.x()).arg(edge.y())));
    }
    // The card itself is always painted.
    QVERIFY(opaqueAt(mark, QPoint(181, 100)));
}

void CoachMarkTest::targetInAnotherWindow()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    auto window = shownWindow(QSize(1000, 700));
    auto other = shownWindow(QSize(300, 300), QPoint(200, 100));
    auto *target = new QWidget(other.get());
    target->setGeometry(50, 50, 100, 40);
    target->show();
    // Mapped through global coordinates because the two windows share no parent. The expected
    // offset is that of a target in the same window: half the target's width, 49, less half the
    // mark's, 181, and 40 + 2 px down.
    const QPoint targetInWindow = window->mapFromGlobal(target->mapToGlobal(QPoint(0, 0)));

    CoachMark mark(window.get());
    mark.setTarget(target);
    mark.open();
    QCOMPARE(mark.parentWidget(), window.get());
    QCOMPARE(mark.pos(), targetInWindow + QPoint(49 - 181, 42));
}

// A mark with no parent has no window to be centred in or clamped to, so opening it must leave the
// position set by the caller.
void CoachMarkTest::withoutWindowStaysWhereItIs()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    CoachMark mark;
    mark.move(40, 50);
    mark.open();
    QVERIFY(mark.isOpen());
    QCOMPARE(mark.pos(), QPoint(40, 50));
}

void CoachMarkTest::outlineIsOnePixelWide()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    VeloraElement::setTheme(VeloraElement::Theme::HighContrast);
    auto window = shownWindow(QSize(1000, 700));
    CoachMark mark(window.get());
    mark.open();
    const VeloraElement::Colors colors = mark.themeColors();
    // The stroke colour may be translucent, so the expected pixel is made by painting it over the
    // card's fill. The painter is a temporary that is destroyed at the end of its statement, so
    // painting has ended before the pixel is read.
    QImage expected(1, 1, QImage::Format_ARGB32);
    expected.fill(colors.bgLayer);
    QPainter(&expected).fillRect(0, 0, 1, 1, colors.strokeDefault);
    const QRgb stroke = expected.pixel(0, 0);

    const QImage image = mark.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The first and last rows and columns of the card, away from the corners.
    for (const QPoint &edge : { QPoint(100, 16), QPoint(100, 183), QPoint(16, 100), QPoint(345, 100) })
        QCOMPARE(image.pixel(edge), stroke);
    // One pixel further in on each side must already be plain fill, which limits the outline to a
    // single pixel. The card covers 16 to 345 across and 16 to 183 down.
    for (const QPoint &inside : { QPoint(100, 17), QPoint(100, 182), QPoint(17, 100), QPoint(344, 100) })
        QCOMPARE(image.pixel(inside), colors.bgLayer.rgba());
}

void CoachMarkTest::beakIsOpenToTheCard_data()
{
    zuzezuza::test::addThemeScaleRows();
}

// Card and beak are one shape: where the beak leaves the card, the card's border does not run across it.
void CoachMarkTest::beakIsOpenToTheCard()
{
    const zuzezuza::test::ThemeScaleRow row;
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    auto window = shownWindow(QSize(1000, 700));
    auto *target = new QWidget(window.get());
    target->setGeometry(450, 300, 100, 40);
    target->show();

    struct Side
    {
        // The beak's middle is at 499 - 318 = 181 in the mark, so 12 px from 175 reach to 186;
        // sideways it is at y = 100, and the strip runs from 94 to 105. Each strip is one pixel
        // deep and lies on the row or column where the card's border would run.
        CoachMark::Placement placement;
        QRectF base; // where the beak leaves the card, its middle 12 px
    };
    // The card is (16, 16, 330, 168) in the mark; the beak points at the target's middle.
    const Side sides[] = {
        { CoachMark::Bottom, QRectF(175, 16, 12, 1) },
        { CoachMark::Top, QRectF(175, 183, 12, 1) },
        { CoachMark::Left, QRectF(345, 94, 1, 12) },
        { CoachMark::Right, QRectF(16, 94, 1, 12) },
    };
    for (const Side &side : sides) {
        CoachMark mark(window.get());
        mark.setPlacement(side.placement);
        mark.setTarget(target);
        mark.open();
        const VeloraElement::Colors colors = mark.themeColors();
        const QImage image = zuzezuza::test::renderOnPage(mark, colors.bgCanvas, row.scale);
        const QColor fill = colors.bgLayer.toRgb();
        // The strip is given in logical units and turned into device pixels here, so the same
        // table serves each scale. The tolerance of 4 allows for small rendering differences but
        // not for a border line.
        const QRect base = zuzezuza::test::devicePixels(image, side.base);
        for (int y = base.top(); y <= base.bottom(); ++y) {
            for (int x = base.left(); x <= base.right(); ++x) {
                QVERIFY2(!zuzezuza::test::differs(image.pixelColor(x, y), fill, 4),
                    qPrintable(QStringLiteral("a line across the beak at device pixel (%1, %2), placement %3")
                                   .arg(x)
                                   .arg(y)
                                   .arg(int(side.placement))));
            }
        }
    }
}

void CoachMarkTest::followsHostResize()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    auto window = shownWindow(QSize(1000, 700));
    CoachMark mark(window.get());
    mark.open();
    QCOMPARE(mark.pos(), QPoint(318, 249));
    // The position is checked right after resize(), with no turn of the event loop; a move of the
    // target, by contrast, is handled later, as followsOrClosesWithTarget() shows. The new centre
    // is (299, 199).
    window->resize(600, 400);
    QCOMPARE(mark.pos(), QPoint(299 - 181, 199 - 100));
}

void CoachMarkTest::fadesInAndOut()
{
    auto window = shownWindow(QSize(800, 600));
    CoachMark mark(window.get());
    QSignalSpy openChanged(&mark, &CoachMark::openChanged);
    QSignalSpy opened(&mark, &CoachMark::opened);
    QSignalSpy closed(&mark, &CoachMark::closed);

    // isOpen() and openChanged() switch at the start of the fade, while opened() waits for its
    // end. Calling open() again in between must not emit a second change.
    mark.setProperty("open", true);
    QVERIFY(mark.isOpen());
    QVERIFY(mark.isVisible());
    QCOMPARE(openChanged.count(), 1);
    QCOMPARE(openChanged.first().first().toBool(), true);
    QCOMPARE(opened.count(), 0);
    QVERIFY(mark.fadeOpacity() < 1.0);
    mark.open();
    QCOMPARE(openChanged.count(), 1);
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(mark.fadeOpacity(), 1.0);

    mark.close();
    QVERIFY(!mark.isOpen());
    QCOMPARE(openChanged.count(), 2);
    QCOMPARE(openChanged.last().first().toBool(), false);
    // Closing mirrors this: the mark counts as closed at once but stays visible until the fade-out
    // ends, and only then is it hidden and closed() emitted.
    QVERIFY(mark.isVisible());
    QCOMPARE(closed.count(), 0);
    mark.close();
    QCOMPARE(openChanged.count(), 2);
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(mark.isHidden());
    QCOMPARE(mark.fadeOpacity(), 0.0);
    QCOMPARE(opened.count(), 1);

    // Closing during the fade-in: opened() never comes for that opening.
    mark.open();
    mark.close();
    QTRY_COMPARE(closed.count(), 2);
    QCOMPARE(opened.count(), 1);

    // Without motion both fades end before the call returns.
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    // The counts go on from the steps above: opened() was emitted once and closed() twice, so one
    // opening and closing without motion brings them to 2 and 3, with no waiting.
    mark.setOpen(true);
    QCOMPARE(opened.count(), 2);
    mark.setOpen(false);
    QCOMPARE(closed.count(), 3);
    QVERIFY(mark.isHidden());
}

void CoachMarkTest::reopeningInterruptsClose()
{
    auto window = shownWindow(QSize(800, 600));
    CoachMark mark(window.get());
    QSignalSpy opened(&mark, &CoachMark::opened);
    QSignalSpy closed(&mark, &CoachMark::closed);
    mark.open();
    QTRY_COMPARE(opened.count(), 1);

    mark.close();
    // Waits until the fade-out has visibly begun, so that the reopening really interrupts it.
    QTRY_VERIFY(mark.fadeOpacity() < 0.9);
    mark.open();
    // Reopening starts the fade from 0 and doesn't carry on from the value reached. The
    // interrupted close must not hide the mark later or emit closed().
    QCOMPARE(mark.fadeOpacity(), 0.0);
    QVERIFY(mark.isVisible());
    QTRY_COMPARE(opened.count(), 2);
    QCOMPARE(closed.count(), 0);
    QVERIFY(mark.isVisible());
}

void CoachMarkTest::deletedFromOpenChanged_data()
{
    QTest::addColumn<bool>("onClose");
    QTest::newRow("opening") << false;
    QTest::newRow("closing") << true;
}

void CoachMarkTest::deletedFromOpenChanged()
{
    QFETCH(bool, onClose);
    auto window = shownWindow(QSize(800, 600));
    QPointer<CoachMark> mark = new CoachMark(window.get());
    if (onClose)
        mark->open();
    // The window is the context object, so the connection doesn't depend on the mark as receiver.
    // The slot deletes the mark while open() or close() is still on the stack, so these may not
    // touch their members once the signal has returned. The QPointer turns null with the deletion.
    connect(mark, &CoachMark::openChanged, window.get(), [&mark](bool) { delete mark; });
    if (onClose)
        mark->close();
    else
        mark->open();
    QVERIFY(!mark);
    // Gives animations or queued calls left over from the deleted mark time to fire, so that a
    // late access to it would show up within this test.
    QTest::qWait(300);
}

void CoachMarkTest::followsOrClosesWithTarget_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<QPoint>("pos");

    // The target starts at (300, 200) in the window, which puts the mark at (349 - 181, 242) =
    // (168, 242). Moved to (0, 50) in its container it is at (200, 150), giving (249 - 181, 192) =
    // (68, 192). Moving the container to (250, 50) puts it at (350, 150), giving (218, 192).
    QTest::newRow("moved") << "move" << true << QPoint(68, 192);
    QTest::newRow("container moved") << "moveContainer" << true << QPoint(218, 192);
    QTest::newRow("hidden") << "hide" << false << QPoint();
    // The target is moved to y = 400 in a container 300 px high: it isn't hidden, but no part of
    // it can be seen.
    QTest::newRow("scrolled out of its container") << "clip" << false << QPoint();
}

void CoachMarkTest::followsOrClosesWithTarget()
{
    QFETCH(QString, change);
    QFETCH(bool, staysOpen);
    QFETCH(QPoint, pos);

    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    auto window = shownWindow(QSize(1000, 700));
    auto *container = new QWidget(window.get());
    container->setGeometry(200, 100, 400, 300);
    auto *target = new QWidget(container);
    target->setGeometry(100, 100, 100, 40);
    container->show();

    CoachMark mark(window.get());
    mark.setTarget(target);
    mark.open();
    QCOMPARE(mark.pos(), QPoint(168, 242));
    QSignalSpy openChanged(&mark, &CoachMark::openChanged);

    if (change == "move")
        target->move(0, 50);
    else if (change == "moveContainer")
        container->move(250, 50);
    else if (change == "hide")
        target->hide();
    else
        target->move(0, 400);
    // Geometry events are collected and acted on once, from the event loop.
    QCOMPARE(mark.isOpen(), true);
    QCOMPARE(mark.pos(), QPoint(168, 242));
    QCoreApplication::processEvents();

    QCOMPARE(mark.isOpen(), staysOpen);
    if (staysOpen) {
        QCOMPARE(mark.pos(), pos);
        QCOMPARE(openChanged.count(), 0);
    } else {
        QCOMPARE(openChanged.count(), 1);
    }
}

void CoachMarkTest::targetDestroyedCloses()
{
    auto window = shownWindow(QSize(800, 600));
    auto *target = new QWidget(window.get());
    target->setGeometry(100, 100, 50, 20);
    target->show();
    CoachMark mark(window.get());
    mark.setTarget(target);
    QSignalSpy openChanged(&mark, &CoachMark::openChanged);
    QSignalSpy closed(&mark, &CoachMark::closed);
    mark.open();

    // Clears the events of the opening, so that the first one left belongs to the deletion. It
    // must be ObjectReorder, the event setTarget() also sends when the described target changes.
    m_events->clear();
    delete target;
    // The mark reacts inside the delete, without the event loop, and target() is already null. The
    // fade-out still runs, so closed() comes later.
    QVERIFY(!mark.isOpen());
    QVERIFY(!mark.target());
    QCOMPARE(openChanged.count(), 2);
    QVERIFY(m_events->surfaceEvents(&mark).startsWith(QAccessible::ObjectReorder));
    QCOMPARE(closed.count(), 0);
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(mark.isHidden());
}

void CoachMarkTest::escape_data()
{
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<bool>("closesMark");

    QTest::newRow("widget in the mark's window") << "window" << true;
    QTest::newRow("widget inside the mark") << "content" << true;
    QTest::newRow("widget in another window") << "otherWindow" << false;
    QTest::newRow("popup above that keeps Escape for its content") << "popupContent" << false;
    QTest::newRow("popup above that closes on Escape") << "dismissablePopup" << false;
}

void CoachMarkTest::escape()
{
    QFETCH(QString, receiver);
    QFETCH(bool, closesMark);

    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    auto window = shownWindow(QSize(800, 600));
    auto other = shownWindow(QSize(200, 200), QPoint(820, 0));
    auto *inWindow = new KeySink(window.get());
    auto *inOther = new KeySink(other.get());
    CoachMark mark(window.get());
    auto *inContent = new KeySink(mark.contentHost());
    mark.open();

    Popup popup(window.get());
    popup.setAnimationEnabled(false);
    auto *inPopup = new KeySink(&popup);
    // Without auto-close the popup ignores Escape itself, yet the key still belongs to it as the
    // surface above, so the mark must stay open.
    if (receiver == "popupContent")
        popup.setClosePolicy(Popup::NoAutoClose);
    // The missing first letter lets the test match both "popupContent" and "dismissablePopup". The
    // popup is opened after the mark and so lies above it.
    if (receiver.contains("opup"))
        popup.open();

    KeySink *sink = receiver == "window" ? inWindow
        : receiver == "content"          ? inContent
        : receiver == "otherWindow"      ? inOther
                                         : inPopup;
    QTest::keyClick(sink, Qt::Key_Escape);

    QCOMPARE(mark.isOpen(), !closesMark);
    // An Escape that closes the mark is spent on it.
    if (closesMark)
        QCOMPARE(sink->presses, 0);
    if (receiver == "dismissablePopup")
        QVERIFY(!popup.isOpen());

    // Other keys never close the mark.
    if (!closesMark) {
        // Run only where the mark survived the Escape; otherwise there would be no open mark to
        // check.
        QTest::keyClick(inWindow, Qt::Key_Enter);
        QVERIFY(mark.isOpen());
    }
}

void CoachMarkTest::slidesToNewPlacement()
{
    auto window = shownWindow(QSize(1000, 700));
    auto *target = new QWidget(window.get());
    target->setGeometry(450, 300, 100, 40);
    target->show();
    CoachMark mark(window.get());
    mark.setTarget(target);
    mark.open();
    QCOMPARE(mark.pos(), QPoint(318, 342));

    mark.setPlacement(CoachMark::Left);
    QPropertyAnimation *slide = runningSlide(mark);
    QVERIFY(slide);
    // At the start of the slide the mark is still at its old place; the new position may not be
    // applied ahead of the animation.
    QCOMPARE(mark.pos(), QPoint(318, 342));
    QCOMPARE(slide->duration(), 250);
    // Linear easing gives 0.5 at half time and a quadratic ease-out exactly 0.75, so the curve has
    // to slow down more strongly than that; a cubic ease-out gives 0.875.
    QVERIFY(slide->easingCurve().valueForProgress(0.5) > 0.75); // decelerating
    QTRY_VERIFY(!runningSlide(mark));
    QCOMPARE(mark.pos(), QPoint(85, 219));

    // Setting the same placement again leaves the mark alone; under Disabled motion it jumps.
    mark.setPlacement(CoachMark::Left);
    QVERIFY(!runningSlide(mark));
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    mark.setPlacement(CoachMark::Right);
    QCOMPARE(mark.pos(), QPoint(552, 219));
}

void CoachMarkTest::slideEndsAtTargetThatMovedMeanwhile()
{
    auto window = shownWindow(QSize(1000, 700));
    auto *target = new QWidget(window.get());
    target->setGeometry(450, 300, 100, 40);
    target->show();
    auto *otherTarget = new QWidget(window.get());
    otherTarget->setGeometry(100, 100, 100, 40);
    otherTarget->show();
    CoachMark mark(window.get());
    mark.setTarget(target);
    mark.open();

    mark.setTarget(otherTarget);
    QVERIFY(runningSlide(mark));
    // The slide set out for y = 140 + 2 = 142 and now has to end at 192. The wanted x is 149 - 181
    // = -32, clamped to 0. The move is only handled when the events are processed, which is why
    // the slide is checked again after that.
    otherTarget->move(100, 150);
    QCoreApplication::processEvents();
    // The mark keeps sliding instead of jumping to its new place and back.
    QVERIFY(runningSlide(mark));
    QVERIFY(mark.pos() != QPoint(0, 192));
    QTRY_VERIFY(!runningSlide(mark));
    QCOMPARE(mark.pos(), QPoint(0, 192));
}

void CoachMarkTest::copiesThemeOverride()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    auto window = shownWindow(QSize(800, 600));
    auto *darkPanel = new QWidget(window.get());
    darkPanel->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    // Carries no override of its own, so the mark has to find "Dark" on the parent panel.
    auto *darkTarget = new QWidget(darkPanel);
    auto *plainTarget = new QWidget(window.get());
    darkPanel->show();
    plainTarget->show();

    // Declared before the mark because the logging widgets keep a bare pointer to it and are
    // destroyed along with the mark. The outer widget is created first, as the argument of the
    // inner one, and becomes its parent.
    QStringList log;
    auto *owner = new QWidget(window.get());
    owner->setProperty(velora::kThemeOverrideProperty, QStringLiteral("HighContrast"));
    CoachMark mark(owner);
    new ThemeLoggingWidget(QStringLiteral("inner"), &log,
        new ThemeLoggingWidget(QStringLiteral("outer"), &log, mark.contentHost()));

    // Without a target the owner is the source; the descendants hear of it, parents first.
    mark.open();
    QCOMPARE(mark.property(velora::kThemeOverrideProperty).toString(), QStringLiteral("HighContrast"));
    QCOMPARE(mark.effectiveTheme(), VeloraElement::Theme::HighContrast);
    QCOMPARE(log, (QStringList { "outer", "inner" }));

    log.clear();
    mark.setTarget(darkTarget);
    QCOMPARE(mark.property(velora::kThemeOverrideProperty).toString(), QStringLiteral("Dark"));
    QCOMPARE(log, (QStringList { "outer", "inner" }));

    // A change on the source reaches the mark with the next re-placement.
    log.clear();
    darkPanel->setProperty(velora::kThemeOverrideProperty, QVariant());
    // Neither the new target nor its window has an override, so the copied property must be
    // removed from the mark and not just left at its last value; the theme falls back to the
    // global Light.
    mark.setTarget(plainTarget);
    QVERIFY(!mark.property(velora::kThemeOverrideProperty).isValid());
    QCOMPARE(mark.effectiveTheme(), VeloraElement::Theme::Light);
    QCOMPARE(log, (QStringList { "outer", "inner" }));

    log.clear();
    plainTarget->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    // Setting the property alone isn't relied on to reach the mark. The move queues a
    // re-placement, and this copies the override once the events are processed.
    plainTarget->move(10, 10);
    QCoreApplication::processEvents();
    QCOMPARE(mark.effectiveTheme(), VeloraElement::Theme::Dark);
    QCOMPARE(log, (QStringList { "outer", "inner" }));
}

void CoachMarkTest::accessibleStates()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    auto window = shownWindow(QSize(800, 600));
    DerivedCoachMark mark(window.get());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&mark);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::HelpBalloon);
    QVERIFY(iface->text(QAccessible::Name).isEmpty());
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);

    // state() returns a snapshot by value, so it has to be fetched again after open(); the
    // interface pointers themselves stay in use.
    QAccessible::State state = iface->state();
    QVERIFY(state.invisible);
    QVERIFY(state.offscreen);
    QVERIFY(!state.active);
    QVERIFY(!state.focusable);
    QVERIFY(actions->actionNames().isEmpty());
    QVERIFY(actions->keyBindingsForAction(QStringLiteral("dismiss")).isEmpty());

    mark.open();
    state = iface->state();
    QVERIFY(!state.invisible);
    QVERIFY(!state.offscreen);
    QVERIFY(state.active);
    QVERIFY(!state.focusable);
    QVERIFY(!state.focused);
    QCOMPARE(actions->actionNames().count(QStringLiteral("dismiss")), 1);
    QCOMPARE(
        actions->keyBindingsForAction(QStringLiteral("dismiss")), QStringList { QStringLiteral("Escape") });
    QCOMPARE(actions->localizedActionName(QStringLiteral("dismiss")), QStringLiteral("Dismiss"));
    QCOMPARE(actions->localizedActionDescription(QStringLiteral("dismiss")),
        QStringLiteral("Closes the help surface"));

    // A disabled mark offers nothing even while open.
    mark.setEnabled(false);
    QVERIFY(actions->actionNames().isEmpty());
    QVERIFY(actions->keyBindingsForAction(QStringLiteral("dismiss")).isEmpty());
}

void CoachMarkTest::accessibleOpenAndCloseEvents()
{
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    auto window = shownWindow(QSize(800, 600));
    CoachMark mark(window.get());

    mark.open();
    // The whole list is compared, so order matters and a repeated event fails the test. Closing
    // sends no Alert, and its help event is the counterpart of ContextHelpStart.
    QCOMPARE(m_events->surfaceEvents(&mark),
        (QList<QAccessible::Event> { QAccessible::StateChanged, QAccessible::ActionChanged,
            QAccessible::ContextHelpStart, QAccessible::Alert }));
    const auto stateEvent = m_events->firstStateChange(&mark);
    QVERIFY(stateEvent.changed.invisible);
    QVERIFY(stateEvent.changed.active);
    QVERIFY(!stateEvent.changed.modal);

    m_events->clear();
    mark.close();
    QCOMPARE(m_events->surfaceEvents(&mark),
        (QList<QAccessible::Event> {
            QAccessible::StateChanged, QAccessible::ActionChanged, QAccessible::ContextHelpEnd }));
}

void CoachMarkTest::dismissActionCloses()
{
    auto window = shownWindow(QSize(800, 600));
    CoachMark mark(window.get());
    QSignalSpy openChanged(&mark, &CoachMark::openChanged);
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(&mark)->actionInterface();

    // On a closed mark the action must do nothing. The final count of 2 is therefore one change
    // for the opening and one for the dismissal.
    actions->doAction(QStringLiteral("dismiss"));
    QCOMPARE(openChanged.count(), 0);
    mark.open();
    actions->doAction(QStringLiteral("dismiss"));
    QVERIFY(!mark.isOpen());
    QCOMPARE(openChanged.count(), 2);
}

void CoachMarkTest::describesItsTarget()
{
    auto window = shownWindow(QSize(800, 600));
    auto *target = new QWidget(window.get());
    auto *other = new QWidget(window.get());
    CoachMark mark(window.get());
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&mark);
    QVERIFY(iface->relations(QAccessible::Described).isEmpty());

    mark.setTarget(target);
    // The recorder hasn't been cleared since init(), so this also shows that creating the mark
    // sends none of the recorded events. The relation exists while the mark is still closed.
    QCOMPARE(m_events->surfaceEvents(&mark), QList<QAccessible::Event> { QAccessible::ObjectReorder });
    // The pair reads "the target is described by the mark"; the mark is not described by the target.
    const auto relations = iface->relations(QAccessible::Described);
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.first().first->object(), target);
    QCOMPARE(relations.first().second, QAccessible::Described);
    QVERIFY(iface->relations(QAccessible::DescriptionFor).isEmpty());
    QVERIFY(iface->relations(QAccessible::Controlled | QAccessible::Controller).isEmpty());

    m_events->clear();
    mark.setTarget(target);
    // Setting the same target again changes no relation and must stay silent; a different target
    // is announced once and replaces the old one.
    QVERIFY(m_events->surfaceEvents(&mark).isEmpty());
    mark.setTarget(other);
    QCOMPARE(m_events->surfaceEvents(&mark), QList<QAccessible::Event> { QAccessible::ObjectReorder });
    QCOMPARE(iface->relations(QAccessible::Described).first().first->object(), other);
}

ZUZEZUZA_TEST(CoachMarkTest);
#include "tst_coachmark.moc"
