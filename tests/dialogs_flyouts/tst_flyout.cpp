/*
 * Opens a Flyout in a window of known size and checks its position against an anchor widget, its
 * clamping, its theme source and its handling of the keyboard focus. The geometry tests place an
 * anchor, call showAt and compare the flyout's position, which is that of its card less a 16 wide
 * border. The focus tests build a FlyoutWindow, whose opener is the anchor, send Tab or Escape and
 * read the focused widget back by name. Animation is off where a flyout is opened, so that showing
 * and placing can be checked without waiting for a fade.
 */
#include "TestRunner.h"

#include "KeyboardFocusTestSupport.h"
#include "LayoutDirectionSupport.h"
#include "PopupTestSupport.h"

#include "core/Resources.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using velora::dialogs_flyouts::Flyout;
using zuzezuza::test::CountingFlyout;
using zuzezuza::test::shownWindow;

// Lets the enum travel in a QVariant, which the data columns and the recorded signal arguments
// need.
Q_DECLARE_METATYPE(Flyout::Placement)

class FlyoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void defaults();
    void settersEmitOnChange();
    void placement_data();
    void placement();
    void autoPlacement_data();
    void autoPlacement();
    void clampsIntoOverlaySurface_data();
    void clampsIntoOverlaySurface();
    void placementChangeWaitsForNextSync();
    void showAtNullOpensCentred();
    void followsItsAnchor();
    void tabStaysInsideAnOpenFlyout_data();
    void tabStaysInsideAnOpenFlyout();
    void tabLeavesAFlyoutWithNothingToFocus_data();
    void tabLeavesAFlyoutWithNothingToFocus();
    void hidingTheFocusedContentLeavesTheFlyoutOpen();
};

void FlyoutTest::initTestCase()
{
    velora::initializeResources();
}

// The other tests lean on these values: where they set nothing, a flyout opens below its anchor
// with a gap of 8 and is clamped to the window. Without an anchor the anchor rectangle is empty.
void FlyoutTest::defaults()
{
    Flyout flyout;
    QCOMPARE(flyout.placement(), Flyout::Bottom);
    QCOMPARE(flyout.anchorOffset(), 8);
    QVERIFY(flyout.clampToWindow());
    QVERIFY(!flyout.anchor());
    QVERIFY(!flyout.isModal());
    QVERIFY(!flyout.isDim());
    QCOMPARE(flyout.closePolicy(), Flyout::CloseOnPressOutside | Flyout::CloseOnEscape);
    QCOMPARE(flyout.anchorRectInTopLevel(), QRect());
}

// Setting the value a property already has must stay silent; a real change is reported with the
// new value. The negative offset is kept as it is and not raised to 0.
void FlyoutTest::settersEmitOnChange()
{
    Flyout flyout;
    QSignalSpy placement(&flyout, &Flyout::placementChanged);
    QSignalSpy offset(&flyout, &Flyout::anchorOffsetChanged);
    QSignalSpy clamp(&flyout, &Flyout::clampToWindowChanged);

    flyout.setPlacement(Flyout::Bottom);
    flyout.setAnchorOffset(8);
    flyout.setClampToWindow(true);
    QCOMPARE(placement.count() + offset.count() + clamp.count(), 0);

    flyout.setPlacement(Flyout::Auto);
    flyout.setAnchorOffset(-3);
    flyout.setClampToWindow(false);
    QCOMPARE(placement.count(), 1);
    QCOMPARE(placement.first().first().value<Flyout::Placement>(), Flyout::Auto);
    QCOMPARE(offset.first().first().toInt(), -3);
    QCOMPARE(clamp.first().first().toBool(), false);
    QCOMPARE(flyout.anchorOffset(), -3);
}

// QRect::right and bottom are the last pixels inside, hence 479 and 131. Below the anchor the card
// starts at 131 + 8 = 139, and centring on x = 439 gives 439 - 160 = 279. Above, it would start at
// 100 - 8 - 160 = -68, which clamping raises to 4. At the sides it is centred on y = 115, so 115 -
// 80 = 35.
void FlyoutTest::placement_data()
{
    QTest::addColumn<Flyout::Placement>("placement");
    QTest::addColumn<bool>("clamp");
    QTest::addColumn<QPoint>("widgetPos");

    // Anchor (400, 100) 80 x 32 (right 479, bottom 131), card 320 x 160, offset 8.
    QTest::newRow("bottom") << Flyout::Bottom << true << QPoint(279 - 16, 139 - 16);
    QTest::newRow("top, clamped to the window") << Flyout::Top << true << QPoint(263, 4 - 16);
    QTest::newRow("top, unclamped") << Flyout::Top << false << QPoint(263, -68 - 16);
    QTest::newRow("right") << Flyout::Right << true << QPoint(487 - 16, 35 - 16);
    QTest::newRow("left") << Flyout::Left << true << QPoint(72 - 16, 35 - 16);
    // Full ignores the anchor and centres the whole flyout, border included, in the 1000 x 800
    // window: (1000 - 352) / 2 = 324 and (800 - 192) / 2 = 304.
    QTest::newRow("full") << Flyout::Full << true << QPoint(324, 304);
    QTest::newRow("auto") << Flyout::Auto << true << QPoint(263, 123);
}

void FlyoutTest::placement()
{
    QFETCH(Flyout::Placement, placement);
    QFETCH(bool, clamp);
    QFETCH(QPoint, widgetPos);

    auto window = shownWindow(QSize(1000, 800));
    auto *anchor = new QWidget(window.get());
    anchor->setGeometry(400, 100, 80, 32);
    anchor->show();
    Flyout flyout(window.get());
    flyout.setAnimationEnabled(false);
    flyout.setPlacement(placement);
    flyout.setClampToWindow(clamp);
    flyout.showAt(anchor);

    QCOMPARE(flyout.anchorRectInTopLevel(), QRect(400, 100, 80, 32));
    QCOMPARE(flyout.pos(), widgetPos);
}

// Auto prefers below, takes above if only that side fits, and otherwise the side with more room.
// In a window 300 high, a 32 high anchor at 150 leaves 150 above and 118 below, so Top wins; at
// 134 both sides have 134 and the tie goes to Bottom.
void FlyoutTest::autoPlacement_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("anchorTop");
    QTest::addColumn<Flyout::Placement>("expected");

    QTest::newRow("room below") << 800 << 100 << Flyout::Bottom;
    QTest::newRow("room only above") << 800 << 700 << Flyout::Top;
    QTest::newRow("neither fits, more below") << 300 << 120 << Flyout::Bottom;
    QTest::newRow("neither fits, more above") << 300 << 150 << Flyout::Top;
    QTest::newRow("neither fits, tie goes below") << 300 << 134 << Flyout::Bottom;
}

void FlyoutTest::autoPlacement()
{
    QFETCH(int, windowHeight);
    QFETCH(int, anchorTop);
    QFETCH(Flyout::Placement, expected);

    auto window = shownWindow(QSize(1000, windowHeight));
    auto *anchor = new QWidget(window.get());
    anchor->setGeometry(400, anchorTop, 80, 32);
    anchor->show();
    // Asks for the decision directly, without opening the flyout, so only the choice of side is
    // tested and not the resulting position.
    CountingFlyout flyout(window.get());
    flyout.setAnchor(anchor);
    QCOMPARE(flyout.resolveAutoPlacement(), expected);

    // Without an anchor there is nothing to be above.
    flyout.setAnchor(nullptr);
    QCOMPARE(flyout.resolveAutoPlacement(), Flyout::Bottom);
}

// The published surface replaces the window as the area to stay in. Each limit keeps a gap of 4 to
// the surface's edge: the largest x is 800 - 4 - 320 = 476 and the largest y is 550 - 4 - 160 =
// 386.
void FlyoutTest::clampsIntoOverlaySurface_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<Flyout::Placement>("placement");
    QTest::addColumn<QPoint>("cardPos");

    // Surface (100, 50, 700, 500): cards stay within (104, 54) to (799 - 320 - 3, 549 - 160 - 3).
    QTest::newRow("off the left") << QRect(0, 200, 40, 20) << Flyout::Bottom << QPoint(104, 227);
    QTest::newRow("off the bottom right") << QRect(900, 700, 40, 20) << Flyout::Bottom << QPoint(476, 386);
    // Above the anchor the card would start at 60 - 8 - 160 = -108, so only y is moved, to 54; x
    // keeps its centred 279.
    QTest::newRow("above the top") << QRect(400, 60, 80, 32) << Flyout::Top << QPoint(279, 54);
    QTest::newRow("inside") << QRect(400, 100, 80, 32) << Flyout::Bottom << QPoint(279, 139);
}

void FlyoutTest::clampsIntoOverlaySurface()
{
    QFETCH(QRect, anchor);
    QFETCH(Flyout::Placement, placement);
    QFETCH(QPoint, cardPos);

    auto window = shownWindow(QSize(1000, 800));
    window->setProperty("veloraOverlaySurfaceRect", QRect(100, 50, 700, 500));
    auto *anchorWidget = new QWidget(window.get());
    anchorWidget->setGeometry(anchor);
    anchorWidget->show();
    Flyout flyout(window.get());
    flyout.setAnimationEnabled(false);
    flyout.setPlacement(placement);
    flyout.showAt(anchorWidget);
    // Adds the border back, because the table holds positions of the card.
    QCOMPARE(flyout.pos() + QPoint(16, 16), cardPos);
}

void FlyoutTest::placementChangeWaitsForNextSync()
{
    auto window = shownWindow(QSize(1000, 800));
    auto *anchor = new QWidget(window.get());
    anchor->setGeometry(400, 100, 80, 32);
    anchor->show();
    Flyout flyout(window.get());
    flyout.setAnimationEnabled(false);
    flyout.showAt(anchor);
    QCOMPARE(flyout.pos(), QPoint(263, 123));

    // Neither setter moves an open flyout; the new values are used when it is next placed.
    flyout.setPlacement(Flyout::Right);
    flyout.setAnchorOffset(20);
    // Runs the pending events, so that a move that had only been queued would show up here.
    QTest::qWait(0);
    QCOMPARE(flyout.pos(), QPoint(263, 123));

    // A window resize places it again.
    window->resize(1000, 801);
    QCOMPARE(flyout.pos(), QPoint(499 - 16, 35 - 16));
}

// showAt with null drops the anchor set before, so the flyout opens in the middle, at the same
// place as with Full.
void FlyoutTest::showAtNullOpensCentred()
{
    auto window = shownWindow(QSize(1000, 800));
    auto *anchor = new QWidget(window.get());
    anchor->setGeometry(400, 100, 80, 32);
    anchor->show();
    Flyout flyout(window.get());
    flyout.setAnimationEnabled(false);
    flyout.setAnchor(anchor);
    flyout.showAt(nullptr);
    QVERIFY(!flyout.anchor());
    QVERIFY(flyout.isOpen());
    QCOMPARE(flyout.pos(), QPoint(324, 304));
}

void FlyoutTest::followsItsAnchor()
{
    auto window = shownWindow(QSize(1000, 800));
    window->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Light"));
    auto *panel = new QWidget(window.get());
    panel->setGeometry(0, 0, 1000, 800);
    auto *anchor = new QWidget(panel);
    anchor->setGeometry(400, 100, 80, 32);
    panel->show();
    Flyout flyout(window.get());
    flyout.setAnimationEnabled(false);
    flyout.showAt(anchor);

    // Only the parent moves; the anchor's own position in it is unchanged. The flyout has to
    // notice this too and shift by the same 50, from 263 to 313.
    panel->move(50, 0);
    QTRY_COMPARE(flyout.pos(), QPoint(313, 123));

    // The anchor's theme override is the flyout's theme source and is copied at the next sync.
    anchor->setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    // Setting the property alone is not what is waited for: this move by 10 brings the sync, which
    // takes y from 123 to 133 and copies the theme. The window is set to Light, so Dark can only
    // have come from the anchor.
    anchor->move(400, 110);
    QTRY_COMPARE(flyout.pos(), QPoint(313, 133));
    QCOMPARE(flyout.effectiveTheme(), velora::VeloraElement::Theme::Dark);
}

namespace {

// Gives an empty name when nothing has the focus, so a lost focus shows up as a failed comparison
// and not as a null access.
QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// A window of the tab stops "before", "opener" and "after", the flyout's anchor being "opener", and a
// flyout that holds the buttons named \a inside.
struct FlyoutWindow
{
    // The opener already exists when this body runs, created by its member initialiser. It gets
    // its parent from put, the flyout is a child of the window, and the buttons are made without a
    // parent because adding them to the layout gives them the flyout. Their order in the list is
    // their order for Tab.
    explicit FlyoutWindow(const QStringList &inside)
    {
        opener->setObjectName(QStringLiteral("opener"));
        window.put(opener);
        flyout = new Flyout(window.window.get());
        flyout->setObjectName(QStringLiteral("flyout"));
        flyout->setAnimationEnabled(false);
        auto *layout = new QVBoxLayout(flyout);
        for (const QString &name : inside) {
            auto *button = new QPushButton(name);
            button->setObjectName(name);
            layout->addWidget(button);
        }
    }

    // Declared first and so destroyed last among the members; the two below are plain pointers
    // that delete nothing.
    zuzezuza::test::FocusWindow window;
    QPushButton *opener = new QPushButton(QStringLiteral("Share"));
    Flyout *flyout = nullptr;
};

} // namespace

// With two buttons and the card the ring has three stops, so the fourth press has to return to the
// first one reached. The expected walk is the same in every layout direction: Tab follows the
// order of the widgets, not their side on the screen.
void FlyoutTest::tabStaysInsideAnOpenFlyout_data()
{
    using zuzezuza::test::Direction;
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QStringList>("walk");

    for (const Direction direction :
        { Direction::LeftToRight, Direction::RightToLeftApplication, Direction::RightToLeftWindow }) {
        const char *name = zuzezuza::test::directionName(direction);
        // The card itself, where the focus starts, is a stop of the ring as in every popup.
        QTest::addRow("%s, tab", name)
            << direction << zuzezuza::test::kTab << QStringList { "copy", "email", "flyout", "copy" };
        QTest::addRow("%s, shift+tab", name)
            << direction << zuzezuza::test::kShiftTab << QStringList { "email", "copy", "flyout", "email" };
    }
}

// The flyout is a child of the window behind it, whose focus chain Qt would follow out of it; the
// keys go round its content instead, and Escape then gives the focus back to the opener.
void FlyoutTest::tabStaysInsideAnOpenFlyout()
{
    QFETCH(zuzezuza::test::Direction, direction);
    QFETCH(QKeyCombination, key);
    QFETCH(QStringList, walk);

    FlyoutWindow host({ QStringLiteral("copy"), QStringLiteral("email") });
    const zuzezuza::test::DirectionScope scope(direction, host.window.window.get());
    QVERIFY(host.window.show());
    // Focused before the flyout opens, so there is a widget to give the focus back to on Escape.
    host.opener->setFocus(Qt::TabFocusReason);
    host.flyout->showAt(host.opener);
    // The keys go to whatever has the focus, so the walk may begin only when the focus is inside
    // the flyout.
    QTRY_VERIFY(zuzezuza::test::focusInside(host.flyout));

    QStringList walked;
    for (int i = 0; i < walk.size(); ++i) {
        zuzezuza::test::pressKey(key);
        // Collected first and compared as a list, so a failure is reported against the whole walk.
        walked << focusName();
    }
    QCOMPARE(walked, walk);
    QVERIFY(host.flyout->isOpen());

    // Sent to the focused widget, which is a button or the card depending on the walk; Escape has
    // to close the flyout from either.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!host.flyout->isVisible());
    QCOMPARE(focusName(), QStringLiteral("opener"));
}

// The expected stops are the opener's neighbours in the window behind, "after" for Tab and
// "before" for Shift+Tab, again regardless of the layout direction.
void FlyoutTest::tabLeavesAFlyoutWithNothingToFocus_data()
{
    using zuzezuza::test::Direction;
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("lands");

    for (const Direction direction : { Direction::LeftToRight, Direction::RightToLeftWindow }) {
        const char *name = zuzezuza::test::directionName(direction);
        QTest::addRow("%s, tab", name) << direction << zuzezuza::test::kTab << QStringLiteral("after");
        QTest::addRow("%s, shift+tab", name)
            << direction << zuzezuza::test::kShiftTab << QStringLiteral("before");
    }
}

// A flyout with nothing inside to focus holds the focus itself: Tab closes it and goes on from its
// anchor, as from a drop-down list, rather than leaving it open over a focus behind it.
void FlyoutTest::tabLeavesAFlyoutWithNothingToFocus()
{
    QFETCH(zuzezuza::test::Direction, direction);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, lands);

    FlyoutWindow host({});
    const zuzezuza::test::DirectionScope scope(direction, host.window.window.get());
    QVERIFY(host.window.show());
    host.opener->setFocus(Qt::TabFocusReason);
    host.flyout->showAt(host.opener);
    // With no content the flyout takes the focus itself. Waiting for that makes sure the key
    // reaches the flyout and not the opener, from where it would land on the same widgets without
    // closing anything.
    QTRY_COMPARE(QApplication::focusWidget(), host.flyout);

    zuzezuza::test::pressKey(key);
    QTRY_VERIFY(!host.flyout->isVisible());
    QCOMPARE(focusName(), lands);
}

// Qt asks for the next focus when it hides the focused widget, as Tab does; the flyout's content (a
// command row that collapses) moves on from there, and the flyout stays open.
void FlyoutTest::hidingTheFocusedContentLeavesTheFlyoutOpen()
{
    FlyoutWindow host({ QStringLiteral("row") });
    auto *row = host.flyout->findChild<QPushButton *>(QStringLiteral("row"));
    // Tab does not stop at a widget with click focus, so as far as Tab can tell the flyout is
    // empty, just as in the test above where Tab closes it. Only this makes hiding the row a real
    // test of telling the two cases apart.
    row->setFocusPolicy(Qt::ClickFocus);
    QVERIFY(host.window.show());
    host.flyout->showAt(host.opener);
    row->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(row->hasFocus());

    // Hiding the focused button makes Qt move the focus on within this call, so the checks can
    // follow directly.
    row->hide();
    QVERIFY(host.flyout->isOpen());
    QVERIFY(host.flyout->isVisible());
}

ZUZEZUZA_TEST(FlyoutTest);
#include "tst_flyout.moc"
