/*
 * Drives a teaching tip, a popup card whose tail points at a target widget, and compares its
 * geometry, painting, signals and accessibility events with literal values. Most tests show a
 * window, add a plain child as the target, switch animation off so that opening and closing take
 * effect at once, and call showAt(). The expected positions rest on one layout: a 360 x 200 card,
 * 16 px around it for the shadow, 12 px more on the tail's side, and a 4 px default distance to
 * the target. Small helpers convert between tip and window coordinates, and cleanup() drops what
 * tests could leave to each other, the event recorder and the theme.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "ImageComparison.h"
#include "LayoutDirectionSupport.h"
#include "PopupTestSupport.h"

#include "core/Resources.h"
#include "dialogs_flyouts/TeachingTip.h"

#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <optional>

using velora::dialogs_flyouts::Popup;
using velora::dialogs_flyouts::TeachingTip;
using zuzezuza::test::shownWindow;

// QFETCH and QVariant::value() can only carry these enums once they are declared as metatypes. The
// macro specialises a Qt template, so it has to stand at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(TeachingTip::PreferredPlacement)
Q_DECLARE_METATYPE(TeachingTip::CloseReason)

namespace {

using Placement = TeachingTip::PreferredPlacement;

// The card as the window sees it: the content host always covers the card.
QRect cardInWindow(const TeachingTip &tip)
{
    // pos() is relative to the parent, so the result is in window coordinates only while the tip
    // is a direct child of the window. Example: a tip at (243, 319) with its host at (16, 28)
    // gives a card at (259, 347).
    return tip.contentHost()->geometry().translated(tip.pos());
}

// The side of the card that the tail takes room on, read from where the card sits in the tip.
Placement tailSide(const TeachingTip &tip)
{
    // The result names the card's side of the target, not the tail's side of the card: a card
    // below its target has the tail on its top edge and yields Bottom.
    const QRect card = tip.contentHost()->geometry();
    // 28 is the 16 px shadow margin plus the 12 px tail. A side without the tail keeps 16, so at
    // most one of these four tests matches in a correctly laid out tip.
    if (card.top() == 28)
        return TeachingTip::Bottom;
    if (card.left() == 28)
        return TeachingTip::Right;
    // QRect::bottom() is inclusive, hence the extra 1: in a tip 244 high with the card on rows 16
    // to 215, 244 - 215 - 1 = 28. The width test below works the same way.
    if (tip.height() - card.bottom() - 1 == 28)
        return TeachingTip::Top;
    if (tip.width() - card.right() - 1 == 28)
        return TeachingTip::Left;
    // No side has room for a tail. Auto serves as that answer because it is not a side, so a
    // comparison with an expected side fails.
    return TeachingTip::Auto;
}

// The geometry is relative to the widget passed in. Callers that pass a panel instead of the
// window place that panel at (0, 0), so the numbers still read as window coordinates.
QWidget *addTarget(QWidget *window, const QRect &geometry)
{
    // The parent owns the target. A test may still delete it early, since a QWidget takes itself
    // out of its parent's children when destroyed.
    auto *target = new QWidget(window);
    target->setGeometry(geometry);
    // A child added to a window that is already visible stays hidden until it is shown explicitly,
    // and hiding the target is one of the things that close a tip.
    target->show();
    return target;
}

QColor pixel(const QImage &image, const QPoint &at)
{
    // fromRgba() keeps the alpha channel, which the QColor constructor taking a QRgb would drop.
    // The tests of transparent and shadow pixels depend on it.
    return QColor::fromRgba(image.pixel(at));
}

QImage grabbed(TeachingTip &tip)
{
    // Points in this image are relative to the tip, shadow margin included, so callers subtract
    // tip.pos() from window coordinates. The non-premultiplied format lets a pixel be compared
    // directly with a theme colour.
    return tip.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

void clickWindowAt(QWidget *window, const QPoint &pos)
{
    // The click goes to the QWindow, not to a widget, so Qt picks the receiver by position as it
    // does for a real press. Sending it straight to a widget would bypass the question whether the
    // press was outside the card.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, pos);
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot with the suffix _data
// supplies the rows for the slot of the same name, which then runs once per row.
class TeachingTipTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void defaults();
    void settersEmitOnChange();
    void sizeFollowsTail_data();
    void sizeFollowsTail();
    void openSizesForItsTarget();
    void placement_data();
    void placement();
    void autoPlacement_data();
    void autoPlacement();
    void clampsIntoSurface_data();
    void clampsIntoSurface();
    void rightToLeftIsTheMirror_data();
    void rightToLeftIsTheMirror();
    void openTipFollowsSettings();
    void followsMovingTarget();
    void autoSideChangesWithTheTarget();
    void withoutTarget();
    void tailPointsAtTarget_data();
    void tailPointsAtTarget();
    void clampedCardKeepsTailOffCorners();
    void paintsInTargetTheme();
    void closeReasons_data();
    void closeReasons();
    void closeSignalOrder();
    void lightDismiss_data();
    void lightDismiss();
    void ignoredEscapeLeavesNoReason();
    void lateCloseDuringFadeLeavesNoReason_data();
    void lateCloseDuringFadeLeavesNoReason();
    void reusableAfterTargetDestroyed();
    void deleteFromSignals_data();
    void deleteFromSignals();
    void accessibility();
    void accessibleDismiss();

private:
    // Filled only by the accessibility test. As a member it outlives that test's window and tip,
    // and cleanup() ends the recording even when a failed comparison has returned early.
    std::optional<zuzezuza::test::AccessibilityEventRecorder> m_events;
};

void TeachingTipTest::initTestCase()
{
    velora::initializeResources();
    // Registration at run time lets QSignalSpy record these enum arguments. Popup::CloseReason is
    // included because several tests spy on the base class's closing signal as well as the tip's
    // own.
    qRegisterMetaType<TeachingTip::CloseReason>();
    qRegisterMetaType<TeachingTip::PreferredPlacement>();
    qRegisterMetaType<Popup::CloseReason>();
}

// Runs after every test function and after every data row, also when the row failed.
void TeachingTipTest::cleanup()
{
    // The recorder goes first, so the theme change on the next line is not recorded.
    m_events.reset();
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Light);
}

void TeachingTipTest::defaults()
{
    TeachingTip tip;
    // 360 + 2 x 16 by 200 + 2 x 16: without a target there is no extra room for a tail, although
    // isTailVisible() is true by default.
    QCOMPARE(tip.size(), QSize(392, 232));
    QCOMPARE(tip.contentHost()->geometry(), QRect(16, 16, 360, 200));
    QCOMPARE(tip.contentHost()->parentWidget(), &tip);
    QCOMPARE(tip.cardSize(), QSize(360, 200));
    QVERIFY(!tip.target());
    QCOMPARE(tip.preferredPlacement(), TeachingTip::Auto);
    QCOMPARE(tip.placementMargin(), 4);
    QVERIFY(!tip.isLightDismissEnabled());
    QVERIFY(tip.isTailVisible());
    QCOMPARE(tip.closePolicy(), Popup::ClosePolicy(Popup::NoAutoClose));
    QVERIFY(!tip.isModal());
    QVERIFY(!tip.isDim());
    QVERIFY(!tip.isOpen());
    QVERIFY(tip.isHidden());
}

void TeachingTipTest::settersEmitOnChange()
{
    // Declared before the tip, so it is destroyed after it and the tip does not lose its target
    // while the test still runs.
    QWidget target;
    TeachingTip tip;
    QSignalSpy targetSpy(&tip, &TeachingTip::targetChanged);
    QSignalSpy placement(&tip, &TeachingTip::preferredPlacementChanged);
    QSignalSpy margin(&tip, &TeachingTip::placementMarginChanged);
    QSignalSpy dismiss(&tip, &TeachingTip::lightDismissEnabledChanged);
    QSignalSpy tail(&tip, &TeachingTip::tailVisibleChanged);

    // These are the default values, so each call must be silent. The counts are added up to check
    // the five signals in one comparison.
    tip.setTarget(nullptr);
    tip.setPreferredPlacement(TeachingTip::Auto);
    tip.setPlacementMargin(4);
    tip.setLightDismissEnabled(false);
    tip.setTailVisible(true);
    QCOMPARE(targetSpy.count() + placement.count() + margin.count() + dismiss.count() + tail.count(), 0);

    tip.setTarget(&target);
    tip.setPreferredPlacement(TeachingTip::LeftBottom);
    tip.setLightDismissEnabled(true);
    tip.setTailVisible(false);
    QCOMPARE(targetSpy.count(), 1);
    QCOMPARE(targetSpy.first().first().value<QWidget *>(), &target);
    QCOMPARE(placement.first().first().value<Placement>(), TeachingTip::LeftBottom);
    QCOMPARE(dismiss.first().first().toBool(), true);
    // Light dismiss has no state of its own in the popup: it shows as this pair of close flags,
    // and switching it off at the end of the test must bring NoAutoClose back.
    QCOMPARE(tip.closePolicy(), Popup::CloseOnPressOutside | Popup::CloseOnEscape);
    QCOMPARE(tail.first().first().toBool(), false);

    // A negative margin is stored as 0, and is no change once the margin is 0.
    tip.setPlacementMargin(-5);
    QCOMPARE(tip.placementMargin(), 0);
    QCOMPARE(margin.count(), 1);
    // The signal carries the stored 0, not the -5 that was passed. The -1 that follows is also
    // stored as 0, which equals the current value, so the count stays at 1.
    QCOMPARE(margin.first().first().toInt(), 0);
    tip.setPlacementMargin(-1);
    QCOMPARE(margin.count(), 1);

    tip.setLightDismissEnabled(false);
    QCOMPARE(tip.closePolicy(), Popup::ClosePolicy(Popup::NoAutoClose));
}

void TeachingTipTest::sizeFollowsTail_data()
{
    QTest::addColumn<Placement>("placement");
    QTest::addColumn<bool>("tail");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("card");

    // The 12 px for the tail are added to the height for placements above and below, and to the
    // width for left and right. The card moves to 28 only when the tail is on its top or left
    // edge.
    QTest::newRow("bottom") << TeachingTip::Bottom << true << QSize(392, 244) << QRect(16, 28, 360, 200);
    QTest::newRow("auto, room below")
        << TeachingTip::Auto << true << QSize(392, 244) << QRect(16, 28, 360, 200);
    // A card above its target has the tail at the bottom, so the tip grows to 244 but the card
    // stays at (16, 16). The left top row is the same case along the width.
    QTest::newRow("top right") << TeachingTip::TopRight << true << QSize(392, 244) << QRect(16, 16, 360, 200);
    QTest::newRow("left top") << TeachingTip::LeftTop << true << QSize(404, 232) << QRect(16, 16, 360, 200);
    QTest::newRow("right") << TeachingTip::Right << true << QSize(404, 232) << QRect(28, 16, 360, 200);
    QTest::newRow("bottom without tail")
        << TeachingTip::Bottom << false << QSize(392, 232) << QRect(16, 16, 360, 200);
}

void TeachingTipTest::sizeFollowsTail()
{
    QFETCH(Placement, placement);
    QFETCH(bool, tail);
    QFETCH(QSize, size);
    QFETCH(QRect, card);

    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    // The tip is a stack object with the window as its parent, so it must be declared after the
    // window. It is then destroyed first and leaves the window's children; in the opposite order
    // the window would delete an object it did not allocate.
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.setPreferredPlacement(placement);
    tip.setTailVisible(tail);
    tip.showAt(target);
    QCOMPARE(tip.size(), size);
    QCOMPARE(tip.contentHost()->geometry(), card);

    // Turning the tail off (or on again) resizes the open tip around the same card.
    tip.setTailVisible(!tail);
    QCOMPARE(tip.contentHost()->size(), QSize(360, 200));
    // Width and height are summed so that one check covers both axes. With the tail on, 392 + 244
    // and 404 + 232 both make 636; without it the sum is 392 + 232 = 624.
    QCOMPARE(tip.size().width() + tip.size().height(), size.width() + size.height() + (tail ? -12 : 12));
}

void TeachingTipTest::openSizesForItsTarget()
{
    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);

    // A closed tip keeps its size when it gets a target...
    tip.setTarget(target);
    QCOMPARE(tip.size(), QSize(392, 232));
    // ...and is sized for it when it opens, however it is opened.
    tip.setIsOpen(true);
    QCOMPARE(tip.size(), QSize(392, 244));
    QCOMPARE(tip.contentHost()->geometry(), QRect(16, 28, 360, 200));
    QCOMPARE(cardInWindow(tip).topLeft(), QPoint(259, 347));

    // An open tip is resized at once for a new target, or none.
    QWidget *low = addTarget(window.get(), QRect(400, 700, 80, 32));
    // Below this target the card would end past row 900 in a window 800 high, so it goes above:
    // 700 - 16 - 200 = 484.
    tip.setTarget(low);
    QCOMPARE(tailSide(tip), TeachingTip::Top);
    QCOMPARE(cardInWindow(tip).topLeft(), QPoint(259, 484));
    // Without a target the tail's room disappears and the tip is centred in the window: (1000 -
    // 392) / 2 = 304 and (800 - 232) / 2 = 284.
    tip.setTarget(nullptr);
    QCOMPARE(tip.size(), QSize(392, 232));
    QCOMPARE(tip.pos(), QPoint(304, 284));
}

void TeachingTipTest::placement_data()
{
    QTest::addColumn<Placement>("placement");
    QTest::addColumn<int>("margin");
    QTest::addColumn<bool>("tail");
    QTest::addColumn<QPoint>("card");

    // Target (400, 300) 80 x 32: right 479, bottom 331 inclusive. Card 360 x 200; margin 4 + tail 12.
    QTest::newRow("top") << TeachingTip::Top << 4 << true << QPoint(259, 84);
    QTest::newRow("top left") << TeachingTip::TopLeft << 4 << true << QPoint(400, 84);
    // The second half of a name is the edge that is aligned. Here the right edges meet: the card
    // covers 120 to 479 and the target ends at 479.
    QTest::newRow("top right") << TeachingTip::TopRight << 4 << true << QPoint(120, 84);
    QTest::newRow("bottom") << TeachingTip::Bottom << 4 << true << QPoint(259, 347);
    QTest::newRow("bottom left") << TeachingTip::BottomLeft << 4 << true << QPoint(400, 347);
    QTest::newRow("bottom right") << TeachingTip::BottomRight << 4 << true << QPoint(120, 347);
    // Beside the target the margin and tail count horizontally, 400 - 16 - 360 = 24, and the
    // centring is vertical, 315 - 100 = 215. Left bottom aligns the lower edges instead: 332 - 200
    // = 132.
    QTest::newRow("left") << TeachingTip::Left << 4 << true << QPoint(24, 215);
    QTest::newRow("left top") << TeachingTip::LeftTop << 4 << true << QPoint(24, 300);
    QTest::newRow("left bottom") << TeachingTip::LeftBottom << 4 << true << QPoint(24, 132);
    QTest::newRow("right") << TeachingTip::Right << 4 << true << QPoint(495, 215);
    QTest::newRow("right top") << TeachingTip::RightTop << 4 << true << QPoint(495, 300);
    QTest::newRow("right bottom") << TeachingTip::RightBottom << 4 << true << QPoint(495, 132);
    QTest::newRow("auto") << TeachingTip::Auto << 4 << true << QPoint(259, 347);
    // Without the tail only the margin separates card and target: 331 + 4 = 335. The gap must not
    // keep 12 px for a tail that is not drawn.
    QTest::newRow("bottom, no tail") << TeachingTip::Bottom << 4 << false << QPoint(259, 335);
    QTest::newRow("top, margin 20") << TeachingTip::Top << 20 << true << QPoint(259, 68);
    QTest::newRow("right, margin 0") << TeachingTip::Right << 0 << true << QPoint(491, 215);
    // Not a placement: below the target without the tail gap, and without a tail.
    QTest::newRow("out of range") << Placement(99) << 4 << true << QPoint(259, 335);
}

void TeachingTipTest::placement()
{
    QFETCH(Placement, placement);
    QFETCH(int, margin);
    QFETCH(bool, tail);
    QFETCH(QPoint, card);

    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.setPreferredPlacement(placement);
    tip.setPlacementMargin(margin);
    tip.setTailVisible(tail);
    tip.showAt(target);

    QCOMPARE(tip.parentWidget(), window.get());
    // The whole rectangle is compared, so a placement that squeezed the card to make room for the
    // tail would fail too.
    QCOMPARE(cardInWindow(tip), QRect(card, QSize(360, 200)));
}

void TeachingTipTest::autoPlacement_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("surface");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<Placement>("expected");

    // Below needs bottom + 16 + 200 < window height - 4, above top - 216 > 3, and so on.
    const QRect none;
    QTest::newRow("room below") << QSize(1000, 800) << none << QRect(400, 300, 80, 32) << TeachingTip::Bottom;
    QTest::newRow("near the bottom edge")
        << QSize(1000, 800) << none << QRect(400, 700, 80, 32) << TeachingTip::Top;
    // The limit is strict. For a height of 551 the card's end at 331 + 16 + 200 = 547 is not less
    // than 551 - 4 = 547, so the card goes above. One pixel more makes it 547 < 548 and the card
    // fits below.
    QTest::newRow("just no room below")
        << QSize(1000, 551) << none << QRect(400, 300, 80, 32) << TeachingTip::Top;
    QTest::newRow("just room below") << QSize(1000, 552) << none << QRect(400, 300, 80, 32)
                                     << TeachingTip::Bottom;
    // The order of preference is below, above, right, left. In this low window the first two fail,
    // while 179 + 16 + 360 = 555 is well inside the width.
    QTest::newRow("neither below nor above")
        << QSize(1000, 400) << none << QRect(100, 180, 80, 32) << TeachingTip::Right;
    QTest::newRow("only left") << QSize(1000, 400) << none << QRect(880, 180, 80, 32) << TeachingTip::Left;
    // No side can hold the card here, and Bottom is the fallback.
    QTest::newRow("nowhere") << QSize(500, 400) << none << QRect(210, 180, 80, 32) << TeachingTip::Bottom;
    // The window has room below, but the surface ends at 500 and the card needs 547. The surface
    // rectangle, not the window, decides.
    QTest::newRow("overlay surface ends higher")
        << QSize(1000, 800) << QRect(0, 0, 1000, 500) << QRect(400, 300, 80, 32) << TeachingTip::Top;
}

void TeachingTipTest::autoPlacement()
{
    QFETCH(QSize, window);
    QFETCH(QRect, surface);
    QFETCH(QRect, target);
    QFETCH(Placement, expected);

    auto top = shownWindow(window);
    // The dynamic property narrows the area the tip may use. It is set before the tip opens, so
    // the first placement already takes it into account; an invalid rectangle means that the row
    // uses the whole window.
    if (surface.isValid())
        top->setProperty("veloraOverlaySurfaceRect", surface);
    QWidget *targetWidget = addTarget(top.get(), target);
    TeachingTip tip(top.get());
    tip.setAnimationEnabled(false);
    tip.showAt(targetWidget);
    QCOMPARE(tailSide(tip), expected);
}

void TeachingTipTest::clampsIntoSurface_data()
{
    using zuzezuza::test::Direction;
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("surface");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<Placement>("placement");
    QTest::addColumn<QPoint>("card");
    QTest::addColumn<Placement>("side");

    // The card keeps 4 px from every surface edge: x in [left + 4, right - 363], y likewise, and
    // keeps its side (and tail) when clamped beside the target.
    const QSize large(1000, 800);
    const QRect none;
    const QRect smaller(100, 50, 700, 500);
    const Direction ltr = Direction::LeftToRight;
    // Centred on x 19 the card would start at -161 and is moved to 4. The row after it is the
    // other end: 979 - 180 = 799 is moved back to 999 - 363 = 636.
    QTest::newRow("off the left") << ltr << large << none << QRect(0, 300, 40, 20) << TeachingTip::Bottom
                                  << QPoint(4, 335) << TeachingTip::Bottom;
    QTest::newRow("off the right") << ltr << large << none << QRect(960, 300, 40, 20) << TeachingTip::Bottom
                                   << QPoint(636, 335) << TeachingTip::Bottom;
    QTest::newRow("left top, low in a smaller surface")
        << ltr << large << smaller << QRect(500, 480, 80, 32) << TeachingTip::LeftTop << QPoint(124, 346)
        << TeachingTip::Left;

    // Clamped, these cards would lie over their targets with their tails pointing at nothing: the
    // opposite side with the same alignment takes them, or else the nearest placement whose card
    // leaves the target free.
    QTest::newRow("left top at the left edge")
        << ltr << large << none << QRect(40, 300, 80, 32) << TeachingTip::LeftTop << QPoint(135, 300)
        << TeachingTip::Right;
    QTest::newRow("above the top") << ltr << large << none << QRect(400, 100, 80, 32) << TeachingTip::Top
                                   << QPoint(259, 147) << TeachingTip::Bottom;
    // Two corrections meet: there is no room above, so the card goes below at 91 + 16 = 107, and
    // its left edge moves from 100 to the surface's limit of 104.
    QTest::newRow("top left inside a smaller surface")
        << ltr << large << smaller << QRect(100, 60, 80, 32) << TeachingTip::TopLeft << QPoint(104, 107)
        << TeachingTip::Bottom;
    QTest::newRow("bottom right below a smaller surface")
        << ltr << large << smaller << QRect(400, 400, 80, 32) << TeachingTip::BottomRight << QPoint(120, 184)
        << TeachingTip::Top;
    // Neither beside the target nor across from it: below it, the card's trailing edge nearest.
    QTest::newRow("no room on either side") << ltr << QSize(500, 800) << none << QRect(210, 300, 80, 32)
                                            << TeachingTip::LeftTop << QPoint(4, 347) << TeachingTip::Bottom;
    // Direction can come from the application or from the window, and both have to give the same
    // layout.
    for (const Direction rtl : { Direction::RightToLeftApplication, Direction::RightToLeftWindow }) {
        const char *name = zuzezuza::test::directionName(rtl);
        // Right to left, left top is on the target's right: a target at the left edge has room there.
        QTest::addRow("%s, left top at the left edge", name)
            << rtl << large << none << QRect(40, 300, 80, 32) << TeachingTip::LeftTop << QPoint(136, 300)
            << TeachingTip::Right;
        QTest::addRow("%s, left top at the right edge", name)
            << rtl << large << none << QRect(880, 300, 80, 32) << TeachingTip::LeftTop << QPoint(505, 300)
            << TeachingTip::Left;
        QTest::addRow("%s, no room on either side", name)
            << rtl << QSize(500, 800) << none << QRect(210, 300, 80, 32) << TeachingTip::LeftTop
            << QPoint(136, 347) << TeachingTip::Bottom;
    }
}

void TeachingTipTest::clampsIntoSurface()
{
    QFETCH(zuzezuza::test::Direction, direction);
    QFETCH(QSize, window);
    QFETCH(QRect, surface);
    QFETCH(QRect, target);
    QFETCH(Placement, placement);
    QFETCH(QPoint, card);
    QFETCH(Placement, side);

    auto top = shownWindow(window);
    // Applied before the tip is created and opened, and undone when the scope ends. It is declared
    // after the window it refers to, so that window still exists when the scope is destroyed.
    const zuzezuza::test::DirectionScope scope(direction, top.get());
    if (surface.isValid())
        top->setProperty("veloraOverlaySurfaceRect", surface);
    QWidget *targetWidget = addTarget(top.get(), target);
    TeachingTip tip(top.get());
    tip.setAnimationEnabled(false);
    tip.setPreferredPlacement(placement);
    tip.showAt(targetWidget);
    QCOMPARE(cardInWindow(tip).topLeft(), card);
    QCOMPARE(tailSide(tip), side);
    // Clamping alone could satisfy the margins and still cover the target, so this is checked
    // separately in every row.
    QVERIFY(!cardInWindow(tip).intersects(target));
}

void TeachingTipTest::rightToLeftIsTheMirror_data()
{
    using zuzezuza::test::Direction;
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<Placement>("placement");
    QTest::addColumn<QRect>("target");

    for (const Direction rtl : { Direction::RightToLeftApplication, Direction::RightToLeftWindow }) {
        const char *name = zuzezuza::test::directionName(rtl);
        // The rows cover what could go wrong one at a time: a named side, a side that has to flip,
        // the tail's place along a wide or a tall target, and the automatic choice.
        QTest::addRow("%s, left top", name) << rtl << TeachingTip::LeftTop << QRect(400, 300, 80, 32);
        QTest::addRow("%s, left top at the leading edge", name)
            << rtl << TeachingTip::LeftTop << QRect(40, 300, 80, 32);
        QTest::addRow("%s, bottom left, wide target", name)
            << rtl << TeachingTip::BottomLeft << QRect(300, 300, 200, 32);
        QTest::addRow("%s, right bottom, tall target", name)
            << rtl << TeachingTip::RightBottom << QRect(400, 300, 80, 200);
        QTest::addRow("%s, auto with room only on the trailing side", name)
            << rtl << TeachingTip::Auto << QRect(100, 180, 80, 32);
    }
}

// The window right to left, with the target at the mirrored place, is the mirror picture of the window
// left to right: card, tail and shadow.
void TeachingTipTest::rightToLeftIsTheMirror()
{
    QFETCH(zuzezuza::test::Direction, direction);
    QFETCH(Placement, placement);
    QFETCH(QRect, target);

    const QSize size(1000, 400);
    // Builds a complete window for one direction and returns its picture by value, so nothing of
    // the first run is alive during the second. The whole window is grabbed, because a grab of the
    // tip alone would not show a wrong position.
    const auto picture = [&](zuzezuza::test::Direction setting, const QRect &at) {
        auto window = shownWindow(size);
        const zuzezuza::test::DirectionScope scope(setting, window.get());
        TeachingTip tip(window.get());
        tip.setAnimationEnabled(false);
        tip.setPreferredPlacement(placement);
        tip.showAt(addTarget(window.get(), at));
        return window->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    const QImage leftToRight = picture(zuzezuza::test::Direction::LeftToRight, target);
    // Reflects the target about the window's vertical centre line: x 400 with width 80 becomes
    // 1000 - 400 - 80 = 520. Height and y are unchanged.
    const QRect mirroredTarget(
        size.width() - target.left() - target.width(), target.top(), target.width(), target.height());
    const QImage rightToLeft = picture(direction, mirroredTarget);
    const QImage mirror = leftToRight.mirrored(true, false);
    // Guards the comparison that follows: if the picture were symmetrical, an implementation that
    // ignored the direction could pass.
    QVERIFY(leftToRight != mirror);
    const int difference = zuzezuza::test::maxChannelDifference(rightToLeft, mirror);
    // Up to 2 levels per channel are tolerated, so the match need not be exact to the last level
    // of a blended pixel. A card or tail shifted by a pixel would give a far larger difference.
    QVERIFY2(difference <= 2, qPrintable(QStringLiteral("differs by up to %1").arg(difference)));
}

void TeachingTipTest::openTipFollowsSettings()
{
    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.showAt(target);

    // The tip stays open throughout, and each setter must take effect before the next line reads
    // the geometry. The side changes first, so the tail's 12 px move from the height to the width.
    tip.setPreferredPlacement(TeachingTip::Right);
    QCOMPARE(tip.size(), QSize(404, 232));
    QCOMPARE(cardInWindow(tip).topLeft(), QPoint(495, 215));
    tip.setPlacementMargin(10);
    QCOMPARE(cardInWindow(tip).topLeft(), QPoint(501, 215));
    tip.setCardSize(QSize(200, 100));
    // 200 + 32 + 12 by 100 + 32. The smaller card is centred on the target again, 315 - 50 = 265,
    // and its x stays at 479 + 10 + 12 = 501.
    QCOMPARE(tip.size(), QSize(244, 132));
    QCOMPARE(cardInWindow(tip), QRect(501, 265, 200, 100));
    tip.setTailVisible(false);
    // Only the tail's 12 px disappear from the gap: 501 - 12 = 489. The margin of 10 set before
    // still applies.
    QCOMPARE(cardInWindow(tip), QRect(489, 265, 200, 100));
}

void TeachingTipTest::followsMovingTarget()
{
    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.setPreferredPlacement(TeachingTip::Bottom);
    tip.showAt(target);
    const QPoint before = tip.pos();

    target->move(430, 320);
    // The tip must move by the same offset as the target, (30, 20). The check polls while events
    // are processed, so the update need not happen inside move().
    QTRY_COMPARE(tip.pos(), before + QPoint(30, 20));
}

void TeachingTipTest::autoSideChangesWithTheTarget()
{
    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.showAt(target);
    QCOMPARE(tailSide(tip), TeachingTip::Bottom);

    // The card, its content and the tail's room all go to the side that has room now.
    target->move(400, 700);
    // Once the side has changed, the card's place is compared without waiting: side and position
    // have to change together, or the tail would for a moment point the wrong way.
    QTRY_COMPARE(tailSide(tip), TeachingTip::Top);
    QCOMPARE(cardInWindow(tip), QRect(259, 484, 360, 200));

    // Between these two calls the tip may pass through other placements, so only the final one is
    // checked. The low window rules out below and above; the card goes right at 179 + 16 = 195,
    // centred at 195 - 100 = 95.
    window->resize(1000, 400);
    target->move(100, 180);
    QTRY_COMPARE(tailSide(tip), TeachingTip::Right);
    QCOMPARE(tip.size(), QSize(404, 232));
    QCOMPARE(cardInWindow(tip), QRect(195, 95, 360, 200));
}

void TeachingTipTest::withoutTarget()
{
    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);

    // Clearing a target must not touch the missing one.
    tip.setTarget(target);
    tip.setTarget(nullptr);
    QVERIFY(!tip.target());
    // Opening at no target is allowed and centres the tip instead of failing.
    tip.showAt(nullptr);
    QVERIFY(tip.isOpen());
    QCOMPARE(tip.size(), QSize(392, 232));
    QCOMPARE(tip.pos(), QPoint((1000 - 392) / 2, (800 - 232) / 2));
    QCOMPARE(tip.contentHost()->geometry(), QRect(16, 16, 360, 200));

    // The old target no longer reaches the tip.
    target->hide();
    QVERIFY(tip.isOpen());
}

void TeachingTipTest::tailPointsAtTarget_data()
{
    QTest::addColumn<Placement>("placement");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QPoint>("inTail");
    QTest::addColumn<QPoint>("besideTail");

    // Points in window coordinates, 4 px from the card edge toward the target; the tail is 20 px
    // wide at the card and narrows to the apex 12 px out.
    QTest::newRow("bottom") << TeachingTip::Bottom << QRect(400, 300, 80, 32) << QPoint(439, 343)
                            << QPoint(449, 343);
    QTest::newRow("top") << TeachingTip::Top << QRect(400, 300, 80, 32) << QPoint(439, 287)
                         << QPoint(429, 287);
    QTest::newRow("left") << TeachingTip::Left << QRect(400, 300, 80, 32) << QPoint(387, 315)
                          << QPoint(387, 325);
    QTest::newRow("right") << TeachingTip::Right << QRect(400, 300, 80, 32) << QPoint(491, 315)
                           << QPoint(491, 305);
    // Along a wide target the corner placements point 24 px in from the aligned end, not at its centre.
    QTest::newRow("bottom left, wide target")
        << TeachingTip::BottomLeft << QRect(400, 300, 200, 32) << QPoint(424, 343) << QPoint(499, 343);
    QTest::newRow("right bottom, tall target")
        << TeachingTip::RightBottom << QRect(400, 300, 80, 200) << QPoint(491, 475) << QPoint(491, 399);
}

void TeachingTipTest::tailPointsAtTarget()
{
    QFETCH(Placement, placement);
    QFETCH(QRect, target);
    QFETCH(QPoint, inTail);
    QFETCH(QPoint, besideTail);

    auto window = shownWindow(QSize(1000, 800));
    QWidget *targetWidget = addTarget(window.get(), target);
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.setPreferredPlacement(placement);
    tip.showAt(targetWidget);

    // The fill is read from the tip, not written as a literal, so the test follows the theme. Away
    // from the tail a shadow may be painted, so that point is only required to differ from the
    // fill.
    const QColor fill = tip.themeColors().bgLayer;
    const QImage image = grabbed(tip);
    QCOMPARE(pixel(image, inTail - tip.pos()), fill);
    QVERIFY(pixel(image, besideTail - tip.pos()) != fill);
}

void TeachingTipTest::clampedCardKeepsTailOffCorners()
{
    // Target centre x 994 lies beyond the clamped card (636 to 995): the tail stops r + 10 = 18 px
    // before the card's right edge, at 977.
    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(990, 300, 10, 20));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.setPreferredPlacement(TeachingTip::Bottom);
    tip.showAt(target);
    QCOMPARE(cardInWindow(tip).topLeft(), QPoint(636, 335));

    const QImage image = grabbed(tip);
    const QColor fill = tip.themeColors().bgLayer;
    // Row 329 is 6 px above the card's top edge at 335, where the tail is still about 5 px wide on
    // each side of 977. At 990, nearer the target's centre, there may be shadow at most, hence the
    // alpha limit.
    QCOMPARE(pixel(image, QPoint(977, 329) - tip.pos()), fill);
    QVERIFY(pixel(image, QPoint(990, 329) - tip.pos()).alpha() < 128);
}

void TeachingTipTest::paintsInTargetTheme()
{
    auto window = shownWindow(QSize(1000, 800));
    auto *panel = new QWidget(window.get());
    panel->setGeometry(0, 0, 1000, 800);
    // The override is on the target's parent, and the tip is a child of the window, outside that
    // panel. It can only become dark by taking the theme from its target.
    panel->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    panel->show();
    QWidget *target = addTarget(panel, QRect(400, 300, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.showAt(target);

    QCOMPARE(tip.effectiveTheme(), velora::VeloraElement::Theme::Dark);
    const QImage image = grabbed(tip);
    const QColor darkFill = tip.themeColors().bgLayer;
    // The centre of the card in tip coordinates: 16 + 180 and 28 + 100, the 28 being due to the
    // tail above a card placed below its target.
    QCOMPARE(pixel(image, QPoint(196, 128)), darkFill);
    QCOMPARE(tip.property("veloraSurfaceColor").value<QColor>(), darkFill);
    QVERIFY(pixel(image, QPoint(0, 0)).alpha() == 0);
}

void TeachingTipTest::closeReasons_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<TeachingTip::CloseReason>("reason");

    QTest::newRow("close button") << QStringLiteral("closeButton") << TeachingTip::CloseButton;
    QTest::newRow("action button") << QStringLiteral("actionButton") << TeachingTip::ActionButton;
    QTest::newRow("close()") << QStringLiteral("close") << TeachingTip::Programmatic;
    QTest::newRow("setIsOpen(false)") << QStringLiteral("setIsOpen") << TeachingTip::Programmatic;
    // Hiding the target itself or its parent makes it invisible and counts as an ordinary close.
    // Only destruction has a reason of its own.
    QTest::newRow("target hidden") << QStringLiteral("hideTarget") << TeachingTip::Programmatic;
    QTest::newRow("target's parent hidden") << QStringLiteral("hideParent") << TeachingTip::Programmatic;
    QTest::newRow("target deleted") << QStringLiteral("deleteTarget") << TeachingTip::TargetDestroyed;
}

void TeachingTipTest::closeReasons()
{
    QFETCH(QString, how);
    QFETCH(TeachingTip::CloseReason, reason);

    auto window = shownWindow(QSize(1000, 800));
    // An intermediate widget at the window's origin, so the target can lose its visibility through
    // its parent while the window and the tip stay visible.
    auto *parent = new QWidget(window.get());
    parent->setGeometry(0, 0, 600, 600);
    parent->show();
    QWidget *target = addTarget(parent, QRect(400, 300, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    QSignalSpy tipClosing(&tip, &TeachingTip::closing);
    QSignalSpy popupClosing(&tip, &Popup::closing);
    tip.showAt(target);

    if (how == QLatin1String("closeButton"))
        tip.closeWithReason(TeachingTip::CloseButton);
    else if (how == QLatin1String("actionButton"))
        tip.closeWithReason(TeachingTip::ActionButton);
    else if (how == QLatin1String("close"))
        tip.close();
    else if (how == QLatin1String("setIsOpen"))
        tip.setIsOpen(false);
    else if (how == QLatin1String("hideTarget"))
        target->hide();
    else if (how == QLatin1String("hideParent"))
        parent->hide();
    else if (how == QLatin1String("deleteTarget"))
        delete target;

    // Waits, because a close that starts from the target may arrive later than the direct calls.
    // Each route has to report once on both signals, even when one action causes several events.
    QTRY_VERIFY(!tip.isOpen());
    QVERIFY(tip.isHidden());
    QCOMPARE(tipClosing.count(), 1);
    QCOMPARE(tipClosing.first().first().value<TeachingTip::CloseReason>(), reason);
    QCOMPARE(popupClosing.count(), 1);
    // The two enums are compared as integers: a reason of the tip must have the same value as its
    // counterpart in Popup.
    QCOMPARE(int(popupClosing.first().first().value<Popup::CloseReason>()), int(reason));

    // The next close starts without a reason left over.
    tip.showAt(addTarget(window.get(), QRect(10, 10, 20, 20)));
    tip.close();
    QCOMPARE(tipClosing.last().first().value<TeachingTip::CloseReason>(), TeachingTip::Programmatic);
}

void TeachingTipTest::closeSignalOrder()
{
    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.showAt(target);
    QStringList log;
    // Connected after the tip has opened, so the log starts empty and holds only the entries of
    // the close.
    zuzezuza::test::recordLifecycle(&tip, &log);
    connect(&tip, &TeachingTip::closing, &tip, [&log](TeachingTip::CloseReason reason) {
        log.append(QStringLiteral("tipClosing:%1").arg(int(reason)));
    });

    // The tip reports from the popup's aboutToHide(), ahead of the application's slots on it.
    tip.closeWithReason(TeachingTip::CloseButton);
    QCOMPARE(log,
        QStringList({ QStringLiteral("closing:2"), QStringLiteral("tipClosing:2"),
            QStringLiteral("aboutToHide"), QStringLiteral("notOpen"), QStringLiteral("closed") }));
}

void TeachingTipTest::lightDismiss_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("closes");

    // Bottom placement at (400, 300, 80, 32): tip (243, 319) to (634, 562), card from (259, 347).
    const QPoint none;
    // Unused by the escape rows, which send a key and ignore the position.
    QTest::newRow("off, escape") << false << QStringLiteral("escape") << none << false;
    QTest::newRow("off, press outside") << false << QStringLiteral("press") << QPoint(50, 50) << false;
    QTest::newRow("escape") << true << QStringLiteral("escape") << none << true;
    QTest::newRow("press outside") << true << QStringLiteral("press") << QPoint(50, 50) << true;
    // The target ends at row 331 and the tip starts at 319, but row 310 is outside the tip. The
    // target gets no exemption from light dismiss.
    QTest::newRow("press on the target") << true << QStringLiteral("press") << QPoint(420, 310) << true;
    // x 250 is inside the tip, which starts at 243, but left of the card at 259. The shadow counts
    // as outside, so the test for a press must use the card and not the widget's rectangle.
    QTest::newRow("press on the shadow margin")
        << true << QStringLiteral("press") << QPoint(250, 450) << true;
    QTest::newRow("press on the card") << true << QStringLiteral("press") << QPoint(400, 450) << false;
}

void TeachingTipTest::lightDismiss()
{
    QFETCH(bool, enabled);
    QFETCH(QString, input);
    QFETCH(QPoint, pos);
    QFETCH(bool, closes);

    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.setLightDismissEnabled(enabled);
    tip.setPreferredPlacement(TeachingTip::Bottom);
    QSignalSpy tipClosing(&tip, &TeachingTip::closing);
    QSignalSpy popupClosing(&tip, &Popup::closing);
    tip.showAt(target);
    // Confirms the layout that the press positions rely on. If it changed, a row could click
    // another part than its name says and still pass.
    QCOMPARE(tip.geometry(), QRect(243, 319, 392, 244));

    if (input == QLatin1String("escape"))
        QTest::keyClick(&tip, Qt::Key_Escape);
    else
        clickWindowAt(window.get(), pos);

    QCOMPARE(!tip.isOpen(), closes);
    QCOMPARE(tipClosing.count(), closes ? 1 : 0);
    if (closes) {
        QCOMPARE(tipClosing.first().first().value<TeachingTip::CloseReason>(), TeachingTip::LightDismiss);
        QCOMPARE(popupClosing.first().first().value<Popup::CloseReason>(), Popup::LightDismiss);
    }
}

void TeachingTipTest::ignoredEscapeLeavesNoReason()
{
    // Escape typed into another window is not for the tip: it stays open, and a later close() is
    // programmatic, not a light dismiss.
    auto window = shownWindow(QSize(1000, 800));
    // Placed to the right of the first window, which is 1000 wide, so the two do not overlap.
    auto other = shownWindow(QSize(200, 200), QPoint(1100, 0));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.setLightDismissEnabled(true);
    QSignalSpy tipClosing(&tip, &TeachingTip::closing);
    QSignalSpy popupClosing(&tip, &Popup::closing);
    tip.showAt(target);

    QTest::keyClick(other.get(), Qt::Key_Escape);
    QVERIFY(tip.isOpen());
    tip.close();
    // If the tip noted a light dismiss as soon as it saw the key, without closing, that note would
    // turn up here as the reason of the later close().
    QCOMPARE(tipClosing.first().first().value<TeachingTip::CloseReason>(), TeachingTip::Programmatic);
    QCOMPARE(popupClosing.first().first().value<Popup::CloseReason>(), Popup::Programmatic);
}

void TeachingTipTest::lateCloseDuringFadeLeavesNoReason_data()
{
    QTest::addColumn<bool>("hideTarget");
    QTest::newRow("second close request") << false;
    QTest::newRow("target hidden") << true;
}

void TeachingTipTest::lateCloseDuringFadeLeavesNoReason()
{
    QFETCH(bool, hideTarget);

    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    // Animation is left on here, unlike in the other tests with a window, because the late request
    // has to arrive while the tip is fading out.
    TeachingTip tip(window.get());
    QSignalSpy closing(&tip, &TeachingTip::closing);
    tip.showAt(target);
    tip.closeWithReason(TeachingTip::CloseButton);
    // Shows that the fade is still running. With the tip already hidden, the steps below would not
    // reach the case under test.
    QVERIFY(tip.isVisible());

    // Too late for the close under way; it must not become the reason of the next one.
    if (hideTarget)
        target->hide();
    else
        tip.closeWithReason(TeachingTip::ActionButton);
    QTRY_VERIFY(tip.isHidden());

    // Brings the target back in the row that hid it and changes nothing in the other. From here on
    // animation is off, so the second close can be checked directly after the click.
    target->show();
    tip.setAnimationEnabled(false);
    tip.setLightDismissEnabled(true);
    tip.setPreferredPlacement(TeachingTip::Bottom);
    tip.showAt(target);
    clickWindowAt(window.get(), QPoint(250, 450)); // on the shadow margin
    // Exactly two: the late request is neither announced on its own nor remembered. Had
    // ActionButton been kept, it could have replaced LightDismiss in the second entry.
    QCOMPARE(closing.count(), 2);
    QCOMPARE(closing.at(0).first().value<TeachingTip::CloseReason>(), TeachingTip::CloseButton);
    QCOMPARE(closing.at(1).first().value<TeachingTip::CloseReason>(), TeachingTip::LightDismiss);
}

void TeachingTipTest::reusableAfterTargetDestroyed()
{
    auto window = shownWindow(QSize(1000, 800));
    QWidget *first = addTarget(window.get(), QRect(400, 300, 80, 32));
    QWidget *second = addTarget(window.get(), QRect(100, 100, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.setPreferredPlacement(TeachingTip::Bottom);

    // Destroyed while closed: the target is dropped, nothing closes.
    tip.setTarget(first);
    QSignalSpy closing(&tip, &TeachingTip::closing);
    // The tip is closed at this point, so the destruction must clear target() without producing a
    // closing signal. An open tip would close with TargetDestroyed.
    delete first;
    QVERIFY(!tip.target());
    QCOMPARE(closing.count(), 0);

    tip.showAt(second);
    QVERIFY(tip.isOpen());
    // Placement works as usual with the next target: centred on 139 the card would start at -41
    // and is moved to 4, and its top is 131 + 16 = 147.
    QCOMPARE(cardInWindow(tip).topLeft(), QPoint(4, 147));
}

void TeachingTipTest::deleteFromSignals_data()
{
    QTest::addColumn<QString>("signal");
    QTest::newRow("targetChanged") << QStringLiteral("targetChanged");
    QTest::newRow("closing") << QStringLiteral("closing");
    QTest::newRow("preferredPlacementChanged") << QStringLiteral("preferredPlacementChanged");
}

void TeachingTipTest::deleteFromSignals()
{
    QFETCH(QString, signal);

    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    // Allocated on the heap because a slot deletes it. The window is its parent and would delete
    // it if the signal did not arrive.
    auto *tip = new TeachingTip(window.get());
    tip->setAnimationEnabled(false);
    QPointer<TeachingTip> guard(tip);
    // The window is passed as context in the connections below, so the slot does not depend on the
    // object it deletes. The tip must not touch its members after an emission without checking
    // that it still exists.
    const auto destroy = [tip] { delete tip; };
    if (signal == QLatin1String("targetChanged")) {
        // Connected before showAt(), which sets the target and emits from inside the opening. The
        // last branch connects after opening instead, so its setter runs on an open tip.
        connect(tip, &TeachingTip::targetChanged, window.get(), destroy);
        tip->showAt(target);
    } else if (signal == QLatin1String("closing")) {
        connect(tip, &TeachingTip::closing, window.get(), destroy);
        tip->showAt(target);
        tip->closeWithReason(TeachingTip::CloseButton);
    } else {
        tip->showAt(target);
        connect(tip, &TeachingTip::preferredPlacementChanged, window.get(), destroy);
        tip->setPreferredPlacement(TeachingTip::Top);
    }
    QVERIFY(!guard);
    // The target outlives the tip and no longer reports to it.
    target->hide();
    delete target;
}

void TeachingTipTest::accessibility()
{
    // Recording starts before the window and the tip exist, and the checks filter the events by
    // the tip.
    m_events.emplace();
    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    QWidget *other = addTarget(window.get(), QRect(100, 100, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&tip);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::HelpBalloon);
    QVERIFY(iface->relations(QAccessible::Described).isEmpty());

    // The relation is set up while the tip is still closed, and the change is announced by a
    // single reorder event.
    tip.setTarget(target);
    QCOMPARE(m_events->surfaceEvents(&tip), QList<QAccessible::Event> { QAccessible::ObjectReorder });
    // The pair reads "the target is described by the tip".
    auto relations = iface->relations(QAccessible::Described);
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.first().first->object(), target);
    QCOMPARE(relations.first().second, QAccessible::Described);
    // The opposite direction would tell assistive technology that the target describes the tip,
    // and the popup's control relations would be a second, conflicting link.
    QVERIFY(iface->relations(QAccessible::DescriptionFor).isEmpty());
    QVERIFY(iface->relations(QAccessible::Controlled | QAccessible::Controller).isEmpty());

    m_events->clear();
    tip.open();
    QCOMPARE(m_events->surfaceEvents(&tip),
        (QList<QAccessible::Event> {
            QAccessible::StateChanged, QAccessible::ActionChanged, QAccessible::ContextHelpStart }));
    QVERIFY(!iface->state().invisible);
    // Light dismiss is off: nothing to dismiss with.
    QVERIFY(!iface->actionInterface()->actionNames().contains(QStringLiteral("dismiss")));

    m_events->clear();
    tip.setTarget(other);
    // Changing the target of an open tip reports only the new relation. Repeated help start or
    // state events would make the tip appear to open again.
    QCOMPARE(m_events->surfaceEvents(&tip), QList<QAccessible::Event> { QAccessible::ObjectReorder });
    QCOMPARE(iface->relations(QAccessible::Described).first().first->object(), other);

    m_events->clear();
    delete other;
    // The relation goes first and the close follows, so a client that reacts to the later events
    // no longer finds the destroyed target.
    QCOMPARE(m_events->surfaceEvents(&tip),
        (QList<QAccessible::Event> { QAccessible::ObjectReorder, QAccessible::StateChanged,
            QAccessible::ActionChanged, QAccessible::ContextHelpEnd }));
    QVERIFY(iface->relations(QAccessible::Described).isEmpty());
    QVERIFY(iface->state().invisible);
}

void TeachingTipTest::accessibleDismiss()
{
    auto window = shownWindow(QSize(1000, 800));
    QWidget *target = addTarget(window.get(), QRect(400, 300, 80, 32));
    TeachingTip tip(window.get());
    tip.setAnimationEnabled(false);
    tip.setLightDismissEnabled(true);
    QSignalSpy tipClosing(&tip, &TeachingTip::closing);
    QSignalSpy popupClosing(&tip, &Popup::closing);
    tip.showAt(target);

    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(&tip)->actionInterface();
    // Exactly one entry: the name must not be listed twice, and it is present only while light
    // dismiss is on.
    QCOMPARE(actions->actionNames().count(QStringLiteral("dismiss")), 1);
    QCOMPARE(
        actions->keyBindingsForAction(QStringLiteral("dismiss")), QStringList { QStringLiteral("Escape") });
    // Has to take the same route as Escape or a press outside, so both signals report a light
    // dismiss and not a programmatic close.
    actions->doAction(QStringLiteral("dismiss"));
    QVERIFY(!tip.isOpen());
    QCOMPARE(tipClosing.first().first().value<TeachingTip::CloseReason>(), TeachingTip::LightDismiss);
    QCOMPARE(popupClosing.first().first().value<Popup::CloseReason>(), Popup::LightDismiss);
}

// The class with Q_OBJECT is defined in a source file, so its generated moc code is included
// below, after the full class definition it needs.
ZUZEZUZA_TEST(TeachingTipTest);
#include "tst_teachingtip.moc"
