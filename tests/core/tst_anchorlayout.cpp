/*
 * Checks AnchorLayout through its public calls: where it places items, what sizes it reports, how
 * it reacts to cyclic anchors, and how items come and go. The tests build a host that is not
 * shown, attach anchor records with addAnchoredWidget(), run a pass by calling setGeometry() and
 * compare exact rectangles. Table-driven tests describe anchors as integer lists, which slot() and
 * anchorsTo() turn into records. Cycles are checked through the text of the warning, so the
 * expected message has to be registered before the pass that prints it.
 */
#include "TestRunner.h"

#include "core/AnchorLayout.h"
#include "core/QMLPlus.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>

using velora::AnchorLayout;

namespace {

// A widget with a chosen size hint and minimum size hint and no size limits of its own.
class Box : public QWidget
{
public:
    // An invalid minimum hint, such as the default QSize() of (-1, -1), falls back to the size
    // hint, so Box(QSize(40, 20)) reports 40 x 20 for both. A zero side is still valid and is
    // kept.
    explicit Box(QSize hint, QSize minimumHint = QSize(), QWidget *parent = nullptr)
        : QWidget(parent)
        , m_hint(hint)
        , m_minimumHint(minimumHint.isValid() ? minimumHint : hint)
    { }
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_minimumHint; }

private:
    QSize m_hint;
    QSize m_minimumHint;
};

// A Box that carries its own anchor record, reached through anchors(). elementRecordWins() uses it
// to check that the layout reads the record held by the element.
class ElementBox : public Box, public velora::QMLPlus
{
public:
    using Box::Box;
};

// Anchor slots of a record, for compact anchor descriptions in data tables.
enum Slot { SlotLeft, SlotRight, SlotTop, SlotBottom, SlotHorizontalCenter, SlotVerticalCenter };

// Returns a reference, so callers assign straight into the record. The cases follow the Slot
// values 0 to 5, which lets the cycle tests pass a plain counter: 0 is left, 1 is right. A number
// outside that range lands on verticalCenter, so tables must keep to the enum.
AnchorLayout::Anchor &slot(AnchorLayout::Anchors &anchors, int which)
{
    switch (which) {
    case SlotLeft:
        return anchors.left;
    case SlotRight:
        return anchors.right;
    case SlotTop:
        return anchors.top;
    case SlotBottom:
        return anchors.bottom;
    case SlotHorizontalCenter:
        return anchors.horizontalCenter;
    default:
        return anchors.verticalCenter;
    }
}

// `spec` holds triples (slot, edge, offset), all anchored to `target`.
AnchorLayout::Anchors anchorsTo(QWidget *target, const QList<int> &spec)
{
    AnchorLayout::Anchors anchors;
    // The bound reads whole triples: six numbers give rounds at i = 0 and i = 3, an empty list
    // gives a record without anchors, and one or two leftover numbers are skipped. A slot that
    // appears twice keeps its last triple.
    for (qsizetype i = 0; i + 2 < spec.size(); i += 3)
        slot(anchors, spec.at(i)) = AnchorLayout::Anchor { target, spec.at(i + 1), spec.at(i + 2) };
    return anchors;
}

// The offset is added to the edge's coordinate, so positive means right or down for far edges too.
// An inset from the right is therefore negative: edge 295 with offset -10 gives 285.
AnchorLayout::Anchor to(QWidget *target, int edge, int offset = 0)
{
    return AnchorLayout::Anchor { target, edge, offset };
}

} // namespace

// Qt Test runs the private slots in the order declared here and takes the rows for a test from the
// slot of the same name ending in _data. Because Q_OBJECT stands in a .cpp file, the .moc include
// at the end of the file is needed to link.
class AnchorLayoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyLayout();
    void placement_data();
    void placement();
    void siblingAnchorsResolveTargetsFirst();
    void foreignTargets();
    void measuring_data();
    void measuring();
    void measuringGivesUpAfterBoundedGrowth();
    void cycleIsWarnedOncePerAppearance();
    void cycleText_data();
    void cycleText();
    void cycleWarningWithoutWidget();
    void cyclesMatchMutualReachability_data();
    void cyclesMatchMutualReachability();
    void elementRecordWins();
    void addAnchoredWidget();
    void addingTheHostOrAnAncestorIsIgnored();
    void takeAtOutOfRange_data();
    void takeAtOutOfRange();
    void takeAtAndChildRemoval();
    void firstPassPolishes();
};

void AnchorLayoutTest::emptyLayout()
{
    QWidget host;
    auto *layout = new AnchorLayout(&host);
    // Tests that set no margins rely on this zero default, for instance where they expect an item
    // without anchors at (0, 0).
    QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    layout->setContentsMargins(1, 2, 3, 4);
    // With no items the margins alone make up both sizes: 1 + 3 = 4 wide and 2 + 4 = 6 high.
    QCOMPARE(layout->minimumSize(), QSize(4, 6));
    QCOMPARE(layout->sizeHint(), QSize(4, 6));
    layout->setGeometry(QRect(10, 20, 30, 40));
    // The rectangle comes back as it was given, with the margins not taken off.
    QCOMPARE(layout->geometry(), QRect(10, 20, 30, 40));
    QCOMPARE(layout->count(), 0);
    QCOMPARE(layout->itemAt(0), nullptr);
}

void AnchorLayoutTest::placement_data()
{
    QTest::addColumn<QSize>("hint");
    QTest::addColumn<QList<int>>("spec");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<QMargins>("fillMargins");
    QTest::addColumn<QRect>("expected");

    // The host's contents rectangle is (5, 5, 290, 190).
    const QSize hint(40, 20);
    const QMargins none;
    using L = AnchorLayout;
    // Without anchors an item sits at the top left of the contents rectangle and has its size
    // hint.
    QTest::newRow("no anchors") << hint << QList<int> {} << false << none << QRect(5, 5, 40, 20);
    // Two opposite anchors set the size instead of the hint: left is 5 + 10 = 15, right is 295 -
    // 10 = 285, so the width is 270. A single anchor, as in the next rows, keeps the hinted width
    // of 40.
    QTest::newRow("left and right inset")
        << hint << QList<int> { SlotLeft, L::Left, 10, SlotRight, L::Right, -10 } << false << none
        << QRect(15, 5, 270, 20);
    QTest::newRow("right only") << hint << QList<int> { SlotRight, L::Right, -10 } << false << none
                                << QRect(245, 5, 40, 20);
    QTest::newRow("left to the right edge")
        << hint << QList<int> { SlotLeft, L::Right, -50 } << false << none << QRect(245, 5, 40, 20);
    // Left resolves to 295 and right to 5. The width is held at 0 rather than going negative, and
    // the item stays at its left anchor.
    QTest::newRow("crossing left and right")
        << hint << QList<int> { SlotLeft, L::Right, 0, SlotRight, L::Left, 0 } << false << none
        << QRect(295, 5, 0, 20);
    // The centre is 5 + 145 + 7 = 157, so x is 157 - 20 = 137. The width stays at the hinted 40
    // although left and right are both set.
    QTest::newRow("centre wins over left and right")
        << hint
        << QList<int> { SlotLeft, L::Left, 0, SlotRight, L::Right, 0, SlotHorizontalCenter,
               L::HorizontalCenter, 7 }
        << false << none << QRect(137, 5, 40, 20);
    // Half of an odd size is rounded down: 150 - 41 / 2 = 130 and 100 - 21 / 2 = 90.
    QTest::newRow("odd sizes centred truncate") << QSize(41, 21)
                                                << QList<int> { SlotHorizontalCenter, L::HorizontalCenter, 0,
                                                       SlotVerticalCenter, L::VerticalCenter, 0 }
                                                << false << none << QRect(130, 90, 41, 21);
    QTest::newRow("top and bottom") << hint << QList<int> { SlotTop, L::Top, 3, SlotBottom, L::Bottom, -3 }
                                    << false << none << QRect(5, 8, 40, 184);
    QTest::newRow("bottom only") << hint << QList<int> { SlotBottom, L::Bottom, 0 } << false << none
                                 << QRect(5, 175, 40, 20);
    // The centre line is 5 + 95 - 10 = 90, so y is 80. Had the top anchor won, y would be 55.
    QTest::newRow("vertical centre wins")
        << hint << QList<int> { SlotTop, L::Top, 50, SlotVerticalCenter, L::VerticalCenter, -10 } << false
        << none << QRect(5, 80, 40, 20);
    // An edge number that names no edge makes the anchor count as unset, offset included: x stays
    // 5, not 15.
    QTest::newRow("edge number out of range")
        << hint << QList<int> { SlotLeft, 7, 10, SlotTop, -1, 10 } << false << none << QRect(5, 5, 40, 20);
    QTest::newRow("edge None") << hint << QList<int> { SlotLeft, L::NoEdge, 10 } << false << none
                               << QRect(5, 5, 40, 20);
    // Filling takes the contents rectangle less the fill margins: (5 + 1, 5 + 2), 290 - 4 = 286
    // wide and 190 - 6 = 184 high. The left anchor would otherwise give x = 105.
    QTest::newRow("fill ignores anchors")
        << hint << QList<int> { SlotLeft, L::Left, 100, SlotTop, L::Bottom, 0 } << true
        << QMargins(1, 2, 3, 4) << QRect(6, 7, 286, 184);
    // The margins take 400 from a width of 290. The width stops at 0, while the left margin still
    // moves x to 205.
    QTest::newRow("fill margins wider than contents")
        << hint << QList<int> {} << true << QMargins(200, 0, 200, 0) << QRect(205, 5, 0, 190);
}

void AnchorLayoutTest::placement()
{
    QFETCH(QSize, hint);
    QFETCH(QList<int>, spec);
    QFETCH(bool, fill);
    QFETCH(QMargins, fillMargins);

    QWidget host;
    auto *layout = new AnchorLayout(&host);
    layout->setContentsMargins(5, 5, 5, 5);
    auto *item = new Box(hint);
    AnchorLayout::Anchors anchors = anchorsTo(&host, spec);
    // The fill values are set after anchorsTo(), because it returns a fresh record that would
    // overwrite them.
    anchors.fill = fill;
    anchors.fillMargins = fillMargins;
    // The box is created without a parent; adding it makes the host its parent, so the host
    // deletes it at the end of the row.
    layout->addAnchoredWidget(item, anchors);

    layout->setGeometry(QRect(0, 0, 300, 200));
    QTEST(item->geometry(), "expected");
}

void AnchorLayoutTest::siblingAnchorsResolveTargetsFirst()
{
    QWidget host;
    auto *layout = new AnchorLayout(&host);
    layout->setContentsMargins(5, 5, 5, 5);
    auto *follower = new Box(QSize(30, 10));
    auto *leader = new Box(QSize(40, 20));
    auto *filler = new Box(QSize(10, 10));

    // The follower comes first in the layout but depends on the leader added after it.
    AnchorLayout::Anchors followerAnchors;
    followerAnchors.left = to(leader, AnchorLayout::Right, 8);
    followerAnchors.verticalCenter = to(leader, AnchorLayout::VerticalCenter);
    followerAnchors.bottom = to(filler, AnchorLayout::Top); // ignored: the centre wins
    layout->addAnchoredWidget(follower, followerAnchors);

    AnchorLayout::Anchors leaderAnchors;
    leaderAnchors.left = to(&host, AnchorLayout::Left, 10);
    leaderAnchors.top = to(filler, AnchorLayout::Top, 30);
    layout->addAnchoredWidget(leader, leaderAnchors);

    AnchorLayout::Anchors fillerAnchors;
    fillerAnchors.fill = true;
    fillerAnchors.fillMargins = QMargins(0, 50, 0, 0);
    // If this anchor counted, follower, leader and filler would form a ring and their anchors
    // would be dropped as cyclic. The rectangles below show that it does not.
    fillerAnchors.left = to(follower, AnchorLayout::Right); // a filling item has no dependencies
    layout->addAnchoredWidget(filler, fillerAnchors);

    // The order of resolving is filler, leader, follower, the reverse of the order of adding. The
    // filler's top is 5 + 50 = 55, so the leader's top is 55 + 30 = 85. The follower's left is 15
    // + 40 + 8 = 63, and its y is the leader's centre 95 less 5.
    layout->setGeometry(QRect(0, 0, 300, 200));
    QCOMPARE(filler->geometry(), QRect(5, 55, 290, 140));
    QCOMPARE(leader->geometry(), QRect(15, 85, 40, 20));
    QCOMPARE(follower->geometry(), QRect(63, 90, 30, 10));
}

void AnchorLayoutTest::foreignTargets()
{
    QWidget window;
    window.setGeometry(0, 0, 800, 600);
    auto *host = new QWidget(&window);
    host->setGeometry(20, 30, 300, 200);
    auto *panel = new QWidget(&window);
    panel->setGeometry(100, 50, 200, 200);
    auto *elsewhere = new QWidget(panel);
    elsewhere->setGeometry(10, 10, 40, 20); // at (90, 30) in the host's coordinates
    auto *sibling = new QWidget(host);
    // This widget is a child of the host but is not added to the layout, so it keeps this geometry
    // and serves purely as a target.
    sibling->setGeometry(60, 70, 30, 30);
    QWidget otherWindow;
    otherWindow.setGeometry(0, 0, 100, 100);
    auto *doomed = new QWidget(&window);
    doomed->setGeometry(200, 200, 10, 10);

    auto *layout = new AnchorLayout(host);
    const QSize hint(10, 10);
    auto *toElsewhere = new Box(hint);
    auto *toSibling = new Box(hint);
    auto *toOtherWindow = new Box(hint);
    auto *toDestroyed = new Box(hint);
    auto *toWindow = new Box(hint);
    // Sets left and top alone, so each added box keeps its 10 x 10 hint and its position shows
    // directly what the two edges resolved to.
    auto add = [&](QWidget *item, QWidget *target, int horizontalEdge, int verticalEdge) {
        AnchorLayout::Anchors anchors;
        anchors.left = to(target, horizontalEdge);
        anchors.top = to(target, verticalEdge);
        layout->addAnchoredWidget(item, anchors);
    };
    add(toElsewhere, elsewhere, AnchorLayout::Right, AnchorLayout::Bottom);
    add(toSibling, sibling, AnchorLayout::Right, AnchorLayout::Top);
    add(toOtherWindow, &otherWindow, AnchorLayout::Right, AnchorLayout::Bottom);
    add(toDestroyed, doomed, AnchorLayout::Right, AnchorLayout::Bottom);
    add(toWindow, &window, AnchorLayout::HorizontalCenter, AnchorLayout::Top);
    // The target has to go after its anchors are recorded and before the pass, so that the pass
    // meets an anchor whose target no longer exists.
    delete doomed;

    // Targets elsewhere in the same window are mapped into the host's coordinates: (90, 30) plus
    // 40 x 20 gives (130, 50). The window's own centre is 400 - 20 = 380 and its top is 0 - 30 =
    // -30. Anchors to another window or to a destroyed widget are dropped, which leaves those
    // boxes at (0, 0).
    layout->setGeometry(host->rect());
    QCOMPARE(toElsewhere->geometry(), QRect(130, 50, 10, 10));
    QCOMPARE(toSibling->geometry(), QRect(90, 70, 10, 10));
    QCOMPARE(toOtherWindow->geometry(), QRect(0, 0, 10, 10));
    QCOMPARE(toDestroyed->geometry(), QRect(0, 0, 10, 10));
    QCOMPARE(toWindow->geometry(), QRect(380, -30, 10, 10));

    // Without a widget the layout can only use its own items as targets.
    AnchorLayout detached;
    // The boxes get the window as parent here, since a layout without a widget has no parent to
    // give them.
    auto *first = new Box(hint, QSize(), &window);
    auto *second = new Box(hint, QSize(), &window);
    AnchorLayout::Anchors secondAnchors;
    secondAnchors.left = to(first, AnchorLayout::Right, 5);
    secondAnchors.top = to(sibling, AnchorLayout::Top);
    detached.addAnchoredWidget(first, AnchorLayout::Anchors());
    detached.addAnchoredWidget(second, secondAnchors);
    QCOMPARE(second->parentWidget(), &window);
    // The second box starts at the first one's right edge, 110 + 5 = 115. Its top anchor names a
    // widget that is not an item here, so it is dropped and y falls back to 100.
    detached.setGeometry(QRect(100, 100, 50, 50));
    QCOMPARE(second->geometry(), QRect(115, 100, 10, 10));
}

void AnchorLayoutTest::measuring_data()
{
    QTest::addColumn<QList<int>>("spec");
    QTest::addColumn<bool>("fill");
    QTest::addColumn<QSize>("expectedMinimum");
    QTest::addColumn<QSize>("expectedHint");

    // One item with size hint 150 x 40 and minimum size 100 x 30; the layout has margins 5 all round.
    using L = AnchorLayout;
    // The minimum is 100 + 10 wide and 30 + 10 high, the hint 150 + 10 and 40 + 10. In the rows
    // below, whatever exceeds these sizes comes from the anchors.
    QTest::newRow("no anchors") << QList<int> {} << false << QSize(110, 40) << QSize(160, 50);
    // Both insets add to the width: 100 + 20 + 10 = 130.
    QTest::newRow("left and right inset by 10") << QList<int> { SlotLeft, L::Left, 10, SlotRight, L::Right,
        -10 } << false << QSize(130, 40) << QSize(180, 50);
    QTest::newRow("offset from the left grows") << QList<int> { SlotLeft, L::Left, 30, SlotTop, L::Top, 7 }
                                                << false << QSize(140, 47) << QSize(190, 57);
    QTest::newRow("right anchored inset grows")
        << QList<int> { SlotRight, L::Right, -30, SlotBottom, L::Bottom, -3 } << false << QSize(140, 43)
        << QSize(190, 53);
    // Growing the layout would not bring an item back inside when it is pushed out over the left
    // or top, so the size stays as without anchors. The same holds for the next row, where the
    // item starts at the right edge however wide the layout is.
    QTest::newRow("outside on the left does not grow") << QList<int> { SlotLeft, L::Left, -10, SlotTop,
        L::Top, -20 } << false << QSize(110, 40) << QSize(160, 50);
    QTest::newRow("beyond the right edge does not grow")
        << QList<int> { SlotLeft, L::Right, 0 } << false << QSize(110, 40) << QSize(160, 50);
    QTest::newRow("centred") << QList<int> { SlotHorizontalCenter, L::HorizontalCenter, 0 } << false
                             << QSize(110, 40) << QSize(160, 50);
    // A contents width of 139 is the smallest that fits: 139 / 2 = 69 rounded down, the item
    // starts at 69 + 20 - 50 = 39 and ends at 139. With the margins that makes 149; exact halves
    // would have given 150.
    QTest::newRow("centred with offset") << QList<int> { SlotHorizontalCenter, L::HorizontalCenter, 20 }
                                         << false << QSize(149, 40) << QSize(199, 50);
    // The item spans half the contents, so these must be twice as wide as the item: 2 * 100 + 10 =
    // 210, and 2 * 150 + 10 = 310 for the hint.
    QTest::newRow("right to the centre") << QList<int> { SlotLeft, L::Left, 0, SlotRight, L::HorizontalCenter,
        0 } << false << QSize(210, 40) << QSize(310, 50);
    QTest::newRow("fill") << QList<int> {} << true << QSize(130, 40) << QSize(180, 50);
}

void AnchorLayoutTest::measuring()
{
    QFETCH(QList<int>, spec);
    QFETCH(bool, fill);

    QWidget host;
    auto *layout = new AnchorLayout(&host);
    layout->setContentsMargins(5, 5, 5, 5);
    auto *item = new Box(QSize(150, 40), QSize(100, 30));
    AnchorLayout::Anchors anchors = anchorsTo(&host, spec);
    anchors.fill = fill;
    // Set for every row on purpose: rows without fill must ignore these margins, or "no anchors"
    // would measure 130 instead of 110.
    anchors.fillMargins = QMargins(10, 0, 10, 0);
    layout->addAnchoredWidget(item, anchors);

    // The two calls share one record but measure differently: minimumSize() goes by the box's
    // minimum size hint, sizeHint() by its size hint.
    QTEST(layout->minimumSize(), "expectedMinimum");
    QTEST(layout->sizeHint(), "expectedHint");
}

void AnchorLayoutTest::measuringGivesUpAfterBoundedGrowth()
{
    // Each item is half as wide as the one before, so the deepest one only fits in 6400 px; every
    // growth step closes 1/64 of the gap, and measuring stops long before.
    QWidget host;
    auto *layout = new AnchorLayout(&host);
    QWidget *previous = &host;
    // Level 0 ends at the host's centre and is W / 2 wide; each further level ends at the centre
    // of the one before, so level 5 is W / 64 wide. Its 100 px need W = 6400, while the other
    // boxes ask for no width.
    for (int level = 0; level < 6; ++level) {
        auto *item = new Box(QSize(level == 5 ? 100 : 0, 10));
        AnchorLayout::Anchors anchors;
        anchors.left = to(&host, AnchorLayout::Left);
        anchors.right = to(previous, AnchorLayout::HorizontalCenter);
        layout->addAnchoredWidget(item, anchors);
        previous = item;
    }
    const int width = layout->minimumSize().width();
    // The lower bound shows that measuring did grow the width, the upper one that it stopped short
    // of a fit. The exact value is left open and printed on failure.
    QVERIFY2(width > 1000 && width < 6400, QByteArray::number(width));
}

void AnchorLayoutTest::cycleIsWarnedOncePerAppearance()
{
    QWidget host;
    host.setObjectName(QStringLiteral("host"));
    auto *layout = new AnchorLayout(&host);
    layout->setContentsMargins(5, 5, 5, 5);
    auto *first = new Box(QSize(40, 20));
    first->setObjectName(QStringLiteral("first"));
    auto *second = new Box(QSize(30, 10));

    AnchorLayout::Anchors firstAnchors;
    firstAnchors.left = to(second, AnchorLayout::Right);
    firstAnchors.top = to(&host, AnchorLayout::Top, 7);
    AnchorLayout::Anchors secondAnchors;
    secondAnchors.left = to(first, AnchorLayout::Right, 3);
    secondAnchors.right = to(&host, AnchorLayout::Right);
    layout->addAnchoredWidget(first, firstAnchors);
    layout->addAnchoredWidget(second, secondAnchors);

    // Items are listed by layout index and object name. The second box has no name, so its class
    // name stands in; Box has no Q_OBJECT, which makes that QWidget.
    const char *warning = "AnchorLayout on host ignored cyclic sibling anchors: [0:first, 1:QWidget]";
    QTest::ignoreMessage(QtWarningMsg, warning);
    layout->setGeometry(QRect(0, 0, 300, 200));
    // The cyclic anchors are dropped; the others still apply.
    QCOMPARE(first->geometry(), QRect(5, 12, 40, 20));
    // Without its cyclic left anchor the second box hangs from its right anchor alone: 295 - 30 =
    // 265, with the hinted width.
    QCOMPARE(second->geometry(), QRect(265, 5, 30, 10));

    // Measuring and further passes with the same cycle stay silent.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("cyclic")));
    // The returned sizes are of no interest; the calls are made for the warning they must not
    // print.
    layout->minimumSize();
    layout->sizeHint();
    layout->setGeometry(QRect(0, 0, 300, 200));
    layout->setGeometry(QRect(0, 0, 300, 200));

    // Replacing the second record breaks the cycle. The second box then sits at x = 5 and ends at
    // 35, which is where the first box's left anchor now puts it.
    layout->addAnchoredWidget(second, AnchorLayout::Anchors());
    layout->setGeometry(QRect(0, 0, 300, 200));
    QCOMPARE(first->geometry(), QRect(35, 12, 40, 20));

    layout->addAnchoredWidget(second, secondAnchors);
    // The pattern given to failOnWarning() stays in force until the test function ends, so the
    // renewed warning has to be expected before this pass. It appears again because a pass without
    // the cycle came in between.
    QTest::ignoreMessage(QtWarningMsg, warning);
    layout->setGeometry(QRect(0, 0, 300, 200));
}

void AnchorLayoutTest::cycleText_data()
{
    QTest::addColumn<QList<int>>("edges"); // pairs (item, target item)
    QTest::addColumn<QString>("expected");

    QTest::newRow("pair") << QList<int> { 0, 1, 1, 0 } << QStringLiteral("[0:w0, 1:w1]");
    QTest::newRow("self") << QList<int> { 3, 3 } << QStringLiteral("[3:w3]");
    // 5 leads to 0, 0 to 1 and 1 to 2, but nothing leads back. The empty text tells cycleText()
    // that no warning may appear.
    QTest::newRow("chain") << QList<int> { 0, 1, 1, 2, 5, 0 } << QString();
    QTest::newRow("groups by lowest index")
        << QList<int> { 5, 0, 0, 5, 1, 4, 4, 1 } << QStringLiteral("[0:w0, 5:w5] [1:w1, 4:w4]");
    // The ring is 4, 0, 2 and back to 4. Items 1 and 3 lead into it but cannot be reached from it,
    // so they are not listed.
    QTest::newRow("ring with a tail")
        << QList<int> { 4, 0, 0, 2, 2, 4, 1, 0, 3, 1 } << QStringLiteral("[0:w0, 2:QPushButton, 4:w4]");
    // Item 1 anchors to 2, but 2 leads nowhere except to itself. Reaching in one direction does
    // not join groups, so two are reported.
    QTest::newRow("ring through a self anchor")
        << QList<int> { 2, 2, 0, 1, 1, 0, 1, 2 } << QStringLiteral("[0:w0, 1:w1] [2:QPushButton]");
}

void AnchorLayoutTest::cycleText()
{
    QFETCH(QList<int>, edges);
    QFETCH(QString, expected);

    QWidget host;
    host.setObjectName(QStringLiteral("host"));
    auto *layout = new AnchorLayout(&host);
    QList<QWidget *> items;
    // The items are added without anchors first, so that their layout indexes equal their numbers
    // here and later anchors can name any of them. Item 2 stays unnamed to show the class name in
    // the warning.
    for (int i = 0; i < 6; ++i) {
        QWidget *item = i == 2 ? static_cast<QWidget *>(new QPushButton) : new Box(QSize(10, 10));
        if (i != 2)
            item->setObjectName(QStringLiteral("w%1").arg(i));
        items.append(item);
        layout->addAnchoredWidget(item, AnchorLayout::Anchors());
    }
    // Spread each item's anchors over different slots, so that one item can have several targets.
    QList<int> used(items.size(), 0);
    QList<AnchorLayout::Anchors> anchors(items.size());
    for (qsizetype i = 0; i + 1 < edges.size(); i += 2) {
        const int from = edges.at(i);
        // The counter picks left for an item's first target and right for its second, so that a
        // further target does not overwrite the earlier one.
        slot(anchors[from], used[from]++) = to(items.at(edges.at(i + 1)), AnchorLayout::Right);
    }
    // Adding a widget again replaces its anchors and leaves its item in place, so the indexes in
    // the expected text still hold.
    for (qsizetype i = 0; i < items.size(); ++i)
        layout->addAnchoredWidget(items.at(i), anchors.at(i));

    if (expected.isEmpty()) {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("cyclic")));
    } else {
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QStringLiteral("AnchorLayout on host ignored cyclic sibling anchors: ") + expected));
    }
    layout->setGeometry(QRect(0, 0, 300, 200));
}

void AnchorLayoutTest::cycleWarningWithoutWidget()
{
    QWidget owner;
    auto *title = new QLabel(&owner);
    title->setObjectName(QStringLiteral("titleLabel"));
    auto *button = new QPushButton(&owner);
    // Declared after the owner, so the layout is destroyed before the widgets its items refer to.
    // With no parent widget to name, the warning says "no-parent".
    AnchorLayout layout;
    AnchorLayout::Anchors titleAnchors;
    titleAnchors.right = to(button, AnchorLayout::Left);
    AnchorLayout::Anchors buttonAnchors;
    buttonAnchors.left = to(title, AnchorLayout::Right);
    layout.addAnchoredWidget(title, titleAnchors);
    layout.addAnchoredWidget(button, buttonAnchors);

    QTest::ignoreMessage(QtWarningMsg,
        "AnchorLayout on no-parent ignored cyclic sibling anchors: [0:titleLabel, 1:QPushButton]");
    layout.setGeometry(QRect(0, 0, 200, 100));
}

void AnchorLayoutTest::cyclesMatchMutualReachability_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void AnchorLayoutTest::cyclesMatchMutualReachability()
{
    // Random anchor graphs; the groups reported must be exactly the items that reach each other (or
    // themselves) through anchors, however the graph is shaped.
    QFETCH(quint32, seed);
    // A fixed seed yields the same graph on each run, so a failing row can be repeated.
    QRandomGenerator random(seed);
    constexpr int Count = 40;

    QWidget host;
    host.setObjectName(QStringLiteral("host"));
    auto *layout = new AnchorLayout(&host);
    QList<QWidget *> items;
    for (int i = 0; i < Count; ++i) {
        items.append(new Box(QSize(10, 10)));
        items.last()->setObjectName(QStringLiteral("n%1").arg(i));
        layout->addAnchoredWidget(items.last(), AnchorLayout::Anchors());
    }
    QList<QList<bool>> edge(Count, QList<bool>(Count, false));
    for (int i = 0; i < Count; ++i) {
        AnchorLayout::Anchors anchors;
        // Gives 0, 1 or 2 anchors, put into the left and right slots by the loop counter. A target
        // may be the item itself, which counts as a cycle, or the same one twice, which is still
        // one edge.
        const int anchorCount = random.bounded(3);
        for (int a = 0; a < anchorCount; ++a) {
            const int target = random.bounded(Count);
            slot(anchors, a) = to(items.at(target), AnchorLayout::Right);
            edge[i][target] = true;
        }
        layout->addAnchoredWidget(items.at(i), anchors);
    }

    QList<QList<bool>> reaches = edge;
    // Transitive closure by Warshall's method. The intermediate item k must be the outermost loop;
    // otherwise paths through several items could be missed.
    for (int k = 0; k < Count; ++k) {
        for (int i = 0; i < Count; ++i) {
            for (int j = 0; j < Count; ++j)
                reaches[i][j] = reaches[i][j] || (reaches[i][k] && reaches[k][j]);
        }
    }
    QStringList groups;
    QList<bool> grouped(Count, false);
    for (int i = 0; i < Count; ++i) {
        // An item that cannot reach itself is in no cycle. Going up from 0 means that an ungrouped
        // item is the lowest of its group, so the groups come out ordered by lowest index, as the
        // warning lists them.
        if (grouped.at(i) || !reaches[i][i])
            continue;
        QStringList members;
        for (int j = i; j < Count; ++j) {
            if (j == i || (reaches[i][j] && reaches[j][i])) {
                grouped[j] = true;
                // arg() replaces both %1 marks with the same number, so item 7 becomes "7:n7",
                // matching the object names set above.
                members.append(QStringLiteral("%1:n%1").arg(j));
            }
        }
        groups.append(QLatin1Char('[') + members.join(QLatin1String(", ")) + QLatin1Char(']'));
    }

    if (groups.isEmpty()) {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("cyclic")));
    } else {
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QStringLiteral("AnchorLayout on host ignored cyclic sibling "
                                      "anchors: ")
                + groups.join(QLatin1Char(' '))));
    }
    layout->setGeometry(QRect(0, 0, 300, 200));
}

void AnchorLayoutTest::elementRecordWins()
{
    QWidget host;
    auto *layout = new AnchorLayout(&host);
    auto *element = new ElementBox(QSize(40, 20), QSize(), &host);
    element->anchors().left = to(&host, AnchorLayout::Left, 12);
    // Plain addWidget() passes no anchors, so the x of 12 below can come only from the element's
    // own record.
    layout->addWidget(element);
    layout->setGeometry(QRect(0, 0, 300, 200));
    QCOMPARE(element->geometry(), QRect(12, 0, 40, 20));

    // Edits of the element's record apply at the next pass.
    element->anchors().top = to(&host, AnchorLayout::Bottom, -20);
    // The rectangle is the same as in the pass before, so a layout that skipped equal rectangles
    // would leave the item at y = 0 instead of 200 - 20 = 180.
    layout->setGeometry(QRect(0, 0, 300, 200));
    QCOMPARE(element->geometry(), QRect(12, 180, 40, 20));

    // addAnchoredWidget hands the anchors to the element's record ...
    AnchorLayout::Anchors anchors;
    anchors.right = to(&host, AnchorLayout::Right);
    layout->addAnchoredWidget(element, anchors);
    QCOMPARE(layout->count(), 1);
    QCOMPARE(element->anchors().right.edge, int(AnchorLayout::Right));
    // The record is replaced as a whole, not merged: the earlier left anchor is gone. Otherwise
    // the box would stretch from 12 to 300 instead of keeping its width of 40 at x = 260.
    QVERIFY(!element->anchors().left.target);
    layout->setGeometry(QRect(0, 0, 300, 200));
    QCOMPARE(element->geometry(), QRect(260, 0, 40, 20));

    // ... and the record is read even when it is empty.
    element->anchors() = AnchorLayout::Anchors();
    layout->setGeometry(QRect(0, 0, 300, 200));
    QCOMPARE(element->geometry(), QRect(0, 0, 40, 20));
}

void AnchorLayoutTest::addAnchoredWidget()
{
    QWidget host;
    QWidget elsewhere;
    auto *layout = new AnchorLayout(&host);
    auto *item = new Box(QSize(40, 20), QSize(), &elsewhere);

    // A null widget is ignored and adds no item.
    layout->addAnchoredWidget(nullptr, AnchorLayout::Anchors());
    QCOMPARE(layout->count(), 0);

    AnchorLayout::Anchors first;
    first.left = to(&host, AnchorLayout::Left, 30);
    // The box belongs to another widget at this point; adding it moves it to the host.
    layout->addAnchoredWidget(item, first);
    QCOMPARE(item->parentWidget(), &host);
    QCOMPARE(layout->count(), 1);

    AnchorLayout::Anchors second;
    second.top = to(&host, AnchorLayout::Top, 9);
    // Adding the same widget again must not create a second item. The new record replaces the
    // first, so x is 0 and not 30.
    layout->addAnchoredWidget(item, second);
    QCOMPARE(layout->count(), 1);
    layout->setGeometry(QRect(0, 0, 300, 200));
    QCOMPARE(item->geometry(), QRect(0, 9, 40, 20));

    // A widget added by QLayout::addWidget has no anchors of its own.
    auto *plain = new Box(QSize(10, 10));
    layout->addWidget(plain);
    QCOMPARE(layout->count(), 2);
    layout->setGeometry(QRect(0, 0, 300, 200));
    QCOMPARE(plain->geometry(), QRect(0, 0, 10, 10));
}

void AnchorLayoutTest::addingTheHostOrAnAncestorIsIgnored()
{
    QWidget window;
    auto *host = new QWidget(&window);
    auto *layout = new AnchorLayout(host);
    // Taking in the host or a widget above it would make a widget the child of itself or of its
    // own descendant. The calls must leave both the item count and the parents as they were.
    layout->addAnchoredWidget(host, AnchorLayout::Anchors());
    layout->addAnchoredWidget(&window, AnchorLayout::Anchors());
    QCOMPARE(layout->count(), 0);
    QCOMPARE(host->parentWidget(), &window);
    QCOMPARE(window.parentWidget(), nullptr);
}

void AnchorLayoutTest::takeAtOutOfRange_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << -1;
    QTest::newRow("count") << 2;
    QTest::newRow("far beyond") << 1000;
}

void AnchorLayoutTest::takeAtOutOfRange()
{
    QFETCH(int, index);
    QWidget host;
    auto *layout = new AnchorLayout(&host);
    layout->addAnchoredWidget(new Box(QSize(10, 10)), AnchorLayout::Anchors());
    // The spacer is the second item, so the row "count" tests index 2, the first one past the end.
    layout->addItem(new QSpacerItem(5, 5));
    QCOMPARE(layout->itemAt(index), nullptr);
    QCOMPARE(layout->takeAt(index), nullptr);
    QCOMPARE(layout->count(), 2);
}

void AnchorLayoutTest::takeAtAndChildRemoval()
{
    QWidget host;
    auto *layout = new AnchorLayout(&host);
    auto *kept = new Box(QSize(10, 10));
    auto *removed = new Box(QSize(10, 10));
    auto *spacer = new QSpacerItem(7, 9);
    layout->addAnchoredWidget(kept, AnchorLayout::Anchors());
    layout->addAnchoredWidget(removed, AnchorLayout::Anchors());
    layout->addItem(spacer);
    // A null item is ignored, which is why the count below is 3 and not 4.
    layout->addItem(nullptr);
    QCOMPARE(layout->count(), 3);

    // A widget item without a widget gets its rectangle directly.
    layout->setGeometry(QRect(3, 4, 100, 100));
    QCOMPARE(spacer->geometry(), QRect(3, 4, 7, 9));

    // Deleting an item's widget takes its item out.
    delete removed;
    QCOMPARE(layout->count(), 2);
    // The spacer has moved up from index 2 to 1: later indexes shift when an item goes, so they
    // must not be kept across a removal.
    QCOMPARE(layout->itemAt(1), spacer);

    // takeAt() hands the item to the caller, who must delete it. That covers the item alone: the
    // widget lives on as a child of the host.
    std::unique_ptr<QLayoutItem> taken(layout->takeAt(0));
    QCOMPARE(taken->widget(), kept);
    QCOMPARE(kept->parentWidget(), &host);
    QCOMPARE(layout->count(), 1);
}

void AnchorLayoutTest::firstPassPolishes()
{
    QWidget host;
    auto *layout = new AnchorLayout(&host);
    layout->setGeometry(QRect(0, 0, 100, 100)); // no items: the first pass is still to come
    auto *item = new Box(QSize(10, 10));
    layout->addAnchoredWidget(item, AnchorLayout::Anchors());
    QVERIFY(!item->testAttribute(Qt::WA_WState_Polished));
    // The rectangle equals that of the empty pass, so the layout must neither skip this call nor
    // treat polishing as already done. The host is not shown, so the pass itself has to polish the
    // box.
    layout->setGeometry(QRect(0, 0, 100, 100));
    QVERIFY(item->testAttribute(Qt::WA_WState_Polished));
}

ZUZEZUZA_TEST(AnchorLayoutTest);
#include "tst_anchorlayout.moc"
