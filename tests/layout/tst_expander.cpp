/*
 * Drives an expander through its public calls and its named parts: header, chevron, divider and
 * clip. The tests cover its height while it opens and closes, the order of its signals, the
 * ownership of its content, focus and accessibility, and how it holds its header still inside a
 * scroll area. Tests of the animation wait for expansionTransitionFinished or set the animation's
 * time by hand, which makes states in the middle repeatable. Expected heights follow from a header
 * of 44 px, a divider of 1 px and the content, so content of 200 px gives 245. The motion mode and
 * the theme are shared by the process and restored by cleanup.
 */
#include "ContrastRatio.h"
#include "KeyboardFocusTestSupport.h"
#include "LayoutRequestCounter.h"
#include "TestRunner.h"

#include "basicinput/Button.h"
#include "core/FontIcon.h"
#include "core/MotionPolicy.h"
#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"
#include "layout/Divider.h"
#include "layout/Expander.h"
#include "layout/Field.h"
#include "textfields/LineEdit.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QVariantAnimation>
#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <memory>

using velora::FontIcon;
using velora::MotionPolicy;
using velora::VeloraElement;
using velora::WidgetOwnership;
using velora::basicinput::Button;
using velora::layout::Divider;
using velora::layout::Expander;
using velora::layout::Field;

namespace {

// Content whose natural height is its size hint.
class FixedContent : public QWidget
{
public:
    explicit FixedContent(int height, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_height(height)
    {
    }
    // There is no layout and no height for width, so this hint is what the expander has to measure
    // by. The 120 is just a preference; shown content is stretched to the expander's width.
    QSize sizeHint() const override { return { 120, m_height }; }

private:
    int m_height;
};

// A word-wrapped label that counts how often it is measured.
class CountingLabel : public QLabel
{
public:
    explicit CountingLabel(const QString &text)
        : QLabel(text)
    {
        setWordWrap(true);
    }
    int heightForWidth(int width) const override
    {
        // Counts calls from a test as well, so a test has to note the number after its own last
        // call.
        ++measures;
        return QLabel::heightForWidth(width);
    }
    // Mutable, because heightForWidth is const.
    mutable int measures = 0;
};

// The object names and types are something the tests rely on: a part that was renamed or has
// another type comes back as null. The search goes through all levels of children.
template<typename T>
T *part(Expander &expander, const char *name)
{
    return expander.findChild<T *>(QLatin1String(name));
}

// The empty name matches any animation. Limiting the search to direct children keeps out
// animations that belong to the expander's child widgets.
QVariantAnimation *animationOf(Expander &expander)
{
    return expander.findChild<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly);
}

QString longText()
{
    return QStringLiteral("Word wrapped content that needs several lines at a narrow width and fewer lines "
                          "when the expander is wide. ")
        .repeated(6);
}

// A scroll area whose content stacks fillers, the expander, and more fillers.
struct ScrolledExpander
{
    ScrolledExpander()
    {
        // Lets the content widget grow with its layout, so a change in the expander's height also
        // changes the range of the scroll bar.
        area.setWidgetResizable(true);
        area.resize(400, 300);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // Six fillers of 100 px put the expander at y 600. Six more below it leave enough length
        // for the bar to reach 480 with the expander closed as well as open.
        for (int i = 0; i < 6; ++i) {
            auto *filler = new QWidget;
            filler->setFixedHeight(100);
            column->addWidget(filler);
            if (i == 0)
                firstFiller = filler;
        }
        expander = new Expander;
        expander->setHeaderText(QStringLiteral("Anchored"));
        expander->setContentWidget(new FixedContent(240), WidgetOwnership::Owned);
        column->addWidget(expander);
        for (int i = 0; i < 6; ++i) {
            auto *filler = new QWidget;
            filler->setFixedHeight(100);
            column->addWidget(filler);
        }
        area.setWidget(content);
        area.show();
        // The layout and the scroll range are brought up to date by events. Without this turn, the
        // 480 could be cut down to a range that is still too small.
        QApplication::processEvents();
        // Puts the header at 600 - 480 = 120 px below the top of the viewport, in full view and
        // with room above it.
        bar()->setValue(480);
    }

    QScrollBar *bar() { return area.verticalScrollBar(); }
    int headerY()
    {
        // The position as the user sees it, relative to the viewport. The header's position within
        // the content may change while this one has to stay the same.
        QWidget *header = part<QWidget>(*expander, "veloraExpanderHeader");
        return area.viewport()->mapFromGlobal(header->mapToGlobal(QPoint(0, 0))).y();
    }

    QScrollArea area;
    // Owned by the content widget and so by the area. A test that has the expander deleted must
    // not use this pointer afterwards; slotMayDeleteTheExpander keeps a QPointer for that.
    Expander *expander = nullptr;
    QWidget *firstFiller = nullptr;
};

} // namespace

// Qt Test runs the slots in the order they are declared here, not in the order of the definitions
// below.
class ExpanderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void startsAsAHeader();
    void headerTextReachesLabelAndAccessibleName();
    void headerClickToggles();
    void disabledHeaderLooksDisabled_data();
    void disabledHeaderLooksDisabled();
    void expandingRevealsTheNaturalHeight();
    void changesWithoutAnimationApplyAtOnce_data();
    void changesWithoutAnimationApplyAtOnce();
    void reversalContinuesFromTheCurrentFraction_data();
    void reversalContinuesFromTheCurrentFraction();
    void motionChangeMidAnimation_data();
    void motionChangeMidAnimation();
    void slotMayDeleteTheExpander_data();
    void slotMayDeleteTheExpander();
    void widthChangeRemeasuresHeightOnlyChangeDoesNot();
    void contentAskingForANewLayoutIsMeasuredAgain_data();
    void contentAskingForANewLayoutIsMeasuredAgain();
    void refusesItselfAndAncestors();
    void settingTheCurrentContentAgain();
    void replacedContentFollowsItsOwnership_data();
    void replacedContentFollowsItsOwnership();
    void newContentInsideOwnedOldOneSurvives();
    void contentAtTheExpandersEnd_data();
    void contentAtTheExpandersEnd();
    void takeContentKeepsTheExpandedState();
    void contentDeletedElsewhere();
    void headerKeepsItsViewportPosition();
    void userScrollIsPulledBackUntilTheTransitionEnds();
    void shiftFromAboveIsPulledBack();
    void newerTransitionOutlivesTheDeferredEnd();
    void collapsedContentIsOutOfReach_data();
    void collapsedContentIsOutOfReach();
    void collapsingTakesFocusOutAndHidesAfterTheAnimation();
};

namespace {

/// An expander in a window between two buttons, holding one button named "inside".
struct ExpanderScene
{
    zuzezuza::test::FocusWindow fixture;
    Expander *expander = new Expander;
    QPushButton *inside = new QPushButton(QStringLiteral("Inside"));
    QWidget *header = nullptr;

    ExpanderScene()
    {
        expander->setHeaderText(QStringLiteral("Advanced"));
        inside->setObjectName(QStringLiteral("inside"));
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        // Adding the button to the layout also makes content its parent, so it is deleted together
        // with the owned content.
        layout->addWidget(inside);
        expander->setContentWidget(content, WidgetOwnership::Owned);
        header = expander->findChild<QWidget *>(QStringLiteral("veloraExpanderHeader"));
        fixture.put(expander);
    }
};

// Tells a window without focus, "nothing", from a focused widget without a name, which gives an
// empty string. A failed comparison then shows which of the two it was.
QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("nothing");
}

// Without an interface the default state has its flags off, so a missing interface fails the check
// for expandable instead of crashing the test.
QAccessible::State accessibleState(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->state() : QAccessible::State();
}

} // namespace

void ExpanderTest::collapsedContentIsOutOfReach_data()
{
    QTest::addColumn<bool>("expanded");
    // The name of the widget that Tab should reach from the header: the button inside when it
    // shows, otherwise the next button in the window.
    QTest::addColumn<QString>("afterHeader");
    QTest::newRow("collapsed") << false << QStringLiteral("after");
    QTest::newRow("expanded") << true << QStringLiteral("inside");
}

void ExpanderTest::collapsedContentIsOutOfReach()
{
    QFETCH(bool, expanded);
    QFETCH(QString, afterHeader);
    ExpanderScene scene;
    // Without animation the change is complete when setExpanded returns, so the key presses below
    // meet the final state and not a half open one.
    scene.expander->setAnimationEnabled(false);
    QVERIFY(scene.fixture.show());
    scene.expander->setExpanded(expanded);

    scene.header->setFocus(Qt::TabFocusReason);
    zuzezuza::test::pressKey(zuzezuza::test::kTab);
    QCOMPARE(focusName(), afterHeader);
    scene.fixture.after->setFocus(Qt::TabFocusReason);
    // Goes backwards from the button behind the expander, since hidden content has to be skipped
    // in this direction too and not just by a forward Tab.
    zuzezuza::test::pressKey(zuzezuza::test::kShiftTab);
    QCOMPARE(focusName(), expanded ? QStringLiteral("inside") : QStringLiteral("veloraExpanderHeader"));

    // Assistive technology hears the header as an expandable button in its state, and the content
    // only while it shows.
    const QAccessible::State header = accessibleState(scene.header);
    QVERIFY(header.expandable);
    // The state flags are bit-fields, so they are turned into bool before being compared.
    QCOMPARE(bool(header.expanded), expanded);
    QCOMPARE(bool(header.collapsed), !expanded);
    // The check for expandable has already shown that there is an interface, so the pointer can be
    // used directly.
    QCOMPARE(QAccessible::queryAccessibleInterface(scene.header)->role(), QAccessible::Button);
    QCOMPARE(bool(accessibleState(scene.inside).invisible), !expanded);
    QCOMPARE(scene.inside->isVisible(), expanded);
}

void ExpanderTest::collapsingTakesFocusOutAndHidesAfterTheAnimation()
{
    ExpanderScene scene;
    QVERIFY(scene.fixture.show());
    // Opened without animation and before the spy exists, so the spy counts just the two animated
    // changes that follow.
    scene.expander->setExpandedAnimated(true, false);
    scene.inside->setFocus(Qt::TabFocusReason);
    QVERIFY(scene.inside->hasFocus());

    QSignalSpy finished(scene.expander, &Expander::expansionTransitionFinished);
    scene.expander->setExpanded(false);
    // Focus leaves at once for the header; the content stays drawn while the clip closes over it.
    QCOMPARE(QApplication::focusWidget(), scene.header);
    QVERIFY(scene.inside->isVisible());
    QVERIFY(!accessibleState(scene.header).expanded);
    // QTRY_COMPARE keeps the event loop running while it waits, which the animation needs in order
    // to advance.
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(!scene.inside->isVisible());

    // Expanding shows it again, from the first frame of the animation on.
    scene.expander->setExpanded(true);
    QTRY_VERIFY(scene.inside->isVisible());
    QTRY_COMPARE(finished.count(), 2);
}

// Two tests leave the motion mode changed, and the font-independent state of the theme may be high
// contrast. Without this reset, later tests that expect a running animation of 250 ms would fail.
void ExpanderTest::cleanup()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    VeloraElement::setTheme(VeloraElement::Theme::Light);
}

void ExpanderTest::startsAsAHeader()
{
    Expander expander;
    QCOMPARE(expander.objectName(), QStringLiteral("veloraExpander"));
    // Height, minimum and maximum agree, so a collapsed expander fixes its own height and a layout
    // cannot stretch it.
    QCOMPARE(expander.height(), 44);
    QCOMPARE(expander.minimumHeight(), 44);
    QCOMPARE(expander.maximumHeight(), 44);
    QVERIFY(expander.sizeHint().width() >= 240);
    QCOMPARE(expander.sizeHint().height(), 44);
    // A minimum width of 0 lets a narrow layout shrink the expander below its preferred width,
    // while the header keeps its full height.
    QCOMPARE(expander.minimumSizeHint(), QSize(0, 44));
    QVERIFY(!expander.isExpanded());
    QVERIFY(expander.isAnimationEnabled());
    // Borrowed is also what the ownership reads when there is no content; taking the content out
    // or deleting it returns to this value.
    QCOMPARE(expander.contentOwnership(), WidgetOwnership::Borrowed);

    auto *header = part<Button>(expander, "veloraExpanderHeader");
    QVERIFY(header);
    QCOMPARE(header->veloraStyle(), Button::Subtle);
    QVERIFY(header->hasFocusVisual());
    QCOMPARE(header->height(), 44);
    auto *text = part<QLabel>(expander, "veloraExpanderHeaderText");
    // The label lies over the header button and would otherwise take the mouse clicks meant for
    // it.
    QVERIFY(text->testAttribute(Qt::WA_TransparentForMouseEvents));
    auto *chevron = part<FontIcon>(expander, "veloraExpanderChevron");
    QCOMPARE(chevron->size(), QSize(22, 22));
    QCOMPARE(chevron->rotation(), 0.0);
    // The expander is never shown here, so isVisible would be false for any child. isHidden asks
    // whether the divider itself was hidden.
    QVERIFY(part<Divider>(expander, "veloraExpanderDivider")->isHidden());
    QCOMPARE(part<QWidget>(expander, "veloraExpanderClip")->height(), 0);
}

void ExpanderTest::headerTextReachesLabelAndAccessibleName()
{
    Expander expander;
    QSignalSpy spy(&expander, &Expander::headerTextChanged);
    expander.setHeaderText(QStringLiteral("Advanced"));
    expander.setHeaderText(QStringLiteral("Advanced"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(part<QLabel>(expander, "veloraExpanderHeaderText")->text(), QStringLiteral("Advanced"));
    // The name has to be on the header, because that is the widget which takes the focus and which
    // assistive technology presents as a button.
    QCOMPARE(part<QWidget>(expander, "veloraExpanderHeader")->accessibleName(), QStringLiteral("Advanced"));

    // A long header widens the preferred size beyond the 240 px floor.
    expander.setHeaderText(QStringLiteral("A header text long enough to need more than the minimum width"));
    QVERIFY(expander.sizeHint().width() > 240);
}

void ExpanderTest::headerClickToggles()
{
    Expander expander;
    expander.setAnimationEnabled(false);
    // Gives the header a real width before the clicks, as mouseClick aims at the centre of the
    // widget.
    expander.resize(300, 44);
    auto *header = part<QWidget>(expander, "veloraExpanderHeader");
    QTest::mouseClick(header, Qt::LeftButton);
    QVERIFY(expander.isExpanded());
    QTest::mouseClick(header, Qt::LeftButton);
    QVERIFY(!expander.isExpanded());
}

void ExpanderTest::disabledHeaderLooksDisabled_data()
{
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(VeloraElement::Theme::Light);
    QTest::newRow("dark") << int(VeloraElement::Theme::Dark);
    QTest::newRow("high contrast") << int(VeloraElement::Theme::HighContrast);
}

// A disabled expander ignores its header; a header text in full ink would invite the click.
void ExpanderTest::disabledHeaderLooksDisabled()
{
    QFETCH(int, theme);
    VeloraElement::setTheme(VeloraElement::Theme(theme));
    Expander expander;
    expander.setHeaderText(QStringLiteral("Advanced options"));
    expander.resize(320, 44);
    const QColor page = expander.themeColorsRef().bgLayer;
    // Renders the header over the page colour and gives the strongest contrast found within the
    // text. It is called for each state, so the same pixels are measured every time.
    const auto headerInk = [&expander, &page] {
        QImage image(expander.size(), QImage::Format_ARGB32);
        image.fill(page);
        expander.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The text alone, clear of the card's edge and of the chevron.
        return zuzezuza::test::strongestContrast(image, QRect(16, 8, 200, 28), image.pixelColor(12, 22));
    };
    const double enabled = headerInk();
    expander.setEnabled(false);
    const double disabled = headerInk();
    // Two limits: the disabled text has to lose more than a sixth of its contrast, so 15 must fall
    // below 12.5, and it has to stay above 1.2, since a contrast of 1 would make it invisible.
    QVERIFY2(disabled < enabled / 1.2 && disabled > 1.2,
        qPrintable(QStringLiteral("%1 vs %2").arg(disabled).arg(enabled)));
    expander.setEnabled(true);
    // Exactly the same value is expected, so enabling has to bring back the full ink and leave
    // nothing of the dimming behind.
    QCOMPARE(headerInk(), enabled);
}

void ExpanderTest::expandingRevealsTheNaturalHeight()
{
    QWidget host;
    // Allocated with host as its parent, which deletes it. There is no layout in host, so each
    // height seen below was set by the expander itself.
    auto &expander = *new Expander(&host);
    expander.resize(320, 44);
    expander.setContentWidget(new FixedContent(200), WidgetOwnership::Owned);
    host.resize(400, 300);
    host.show();
    // The content is in place and the window is shown, yet a collapsed expander adds nothing for
    // it.
    QCOMPARE(expander.height(), 44);

    QSignalSpy heights(&expander, &Expander::layoutHeightChanged);
    QSignalSpy finished(&expander, &Expander::expansionTransitionFinished);
    expander.setExpanded(true);
    QVERIFY(expander.isExpanded());
    // isExpanded changes at once, while the height follows over the frames of the animation.
    QCOMPARE(animationOf(expander)->state(), QAbstractAnimation::Running);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);

    // 44 for the header, 1 for the divider and 200 for the content. The minimum and the hint have
    // to follow, or a layout would squeeze the open expander.
    QCOMPARE(expander.height(), 245);
    QCOMPARE(expander.minimumHeight(), 245);
    QCOMPARE(expander.sizeHint().height(), 245);
    // The clip starts at 45, below header and divider. The content fills its whole width of 320
    // instead of the 120 from its own hint.
    QCOMPARE(part<QWidget>(expander, "veloraExpanderClip")->geometry(), QRect(0, 45, 320, 200));
    auto *divider = part<Divider>(expander, "veloraExpanderDivider");
    QVERIFY(divider->isVisible());
    QCOMPARE(divider->geometry(), QRect(0, 44, 320, 1));
    QCOMPARE(part<FontIcon>(expander, "veloraExpanderChevron")->rotation(), 180.0);
    QCOMPARE(expander.contentWidget()->geometry(), QRect(0, 0, 320, 200));

    // Every reported height is new, they grow, and the last one is the full height.
    QVERIFY(heights.count() > 2);
    for (int i = 1; i < heights.count(); ++i)
        QVERIFY(heights.at(i).first().toInt() > heights.at(i - 1).first().toInt());
    QCOMPARE(heights.last().first().toInt(), 245);
}

void ExpanderTest::changesWithoutAnimationApplyAtOnce_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("motion disabled") << 0;
    QTest::newRow("animation switched off") << 1;
    QTest::newRow("unanimated request") << 2;
}

void ExpanderTest::changesWithoutAnimationApplyAtOnce()
{
    QFETCH(int, how);
    Expander expander;
    expander.resize(300, 44);
    expander.setContentWidget(new FixedContent(200), WidgetOwnership::Owned);
    // The three ways differ in reach: 0 switches motion off for the whole process, 1 for this
    // expander and 2 for a single call. The result has to be the same for each.
    if (how == 0)
        MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    if (how == 1)
        expander.setAnimationEnabled(false);

    // One list for three signals, because separate spies would give the counts but not the order
    // between them.
    QStringList order;
    connect(&expander, &Expander::expandedChanged, this,
        [&](bool e) { order << QStringLiteral("expanded %1").arg(e); });
    connect(&expander, &Expander::expansionTransitionStarted, this,
        [&](bool e) { order << QStringLiteral("started %1").arg(e); });
    connect(&expander, &Expander::expansionTransitionFinished, this,
        [&](bool e) { order << QStringLiteral("finished %1").arg(e); });
    const auto change = [&](bool expanded) {
        if (how == 2)
            expander.setExpandedAnimated(expanded, false);
        else
            expander.setExpanded(expanded);
    };

    change(true);
    // The new state is announced first, then the start and the end of the transition, even though
    // nothing moves. A listener can therefore rely on the same sequence with and without
    // animation, and all of it arrives before the call returns.
    QCOMPARE(order, QStringList({ "expanded 1", "started 1", "finished 1" }));
    QCOMPARE(expander.height(), 245);
    change(false);
    // mid(3) skips the three entries left by the expansion.
    QCOMPARE(order.mid(3), QStringList({ "expanded 0", "started 0", "finished 0" }));
    QCOMPARE(expander.height(), 44);
    QCOMPARE(part<FontIcon>(expander, "veloraExpanderChevron")->rotation(), 0.0);
    QVERIFY(part<Divider>(expander, "veloraExpanderDivider")->isHidden());
}

void ExpanderTest::reversalContinuesFromTheCurrentFraction_data()
{
    QTest::addColumn<int>("elapsed");
    // The standard curve is in-out sine: a quarter of 250 ms is a seventh of the way, half is half.
    QTest::newRow("half way") << 125;
    QTest::newRow("early") << 60;
    QTest::newRow("nearly there") << 240;
}

void ExpanderTest::reversalContinuesFromTheCurrentFraction()
{
    QFETCH(int, elapsed);
    Expander expander;
    expander.resize(300, 44);
    expander.setContentWidget(new FixedContent(200), WidgetOwnership::Owned);
    expander.setExpanded(true);
    QVariantAnimation *animation = animationOf(expander);
    QCOMPARE(animation->duration(), 250);
    // Paused, so that real time cannot move the animation between the reads below. Setting the
    // time by hand still delivers the value for that moment at once.
    animation->pause();
    animation->setCurrentTime(elapsed);
    const double fraction = animation->currentValue().toDouble();
    QVERIFY(fraction > 0.0 && fraction < 1.0);
    // At 125 ms the curve stands at 0.5, so the height is 45 + 200 * 0.5 = 145.
    QCOMPARE(expander.height(), 45 + int(std::lround(200 * fraction)));

    QSignalSpy finished(&expander, &Expander::expansionTransitionFinished);
    expander.setExpanded(false);
    // The expansion that was broken off never reports an end; the one signal to come belongs to
    // the collapse and carries false.
    QVERIFY(finished.isEmpty());
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    // Starting from 1 instead of the fraction reached would make the height jump to fully open
    // before closing.
    QCOMPARE(animation->startValue().toDouble(), fraction);
    QCOMPARE(animation->endValue().toDouble(), 0.0);
    // The time shrinks with the distance left, but not below 150 ms: from fraction 0.5 the way
    // back takes 150 + 50 = 200 ms, from fully open 250 ms.
    QCOMPARE(animation->duration(), int(std::lround(150 + 100 * fraction)));
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(expander.height(), 44);
}

void ExpanderTest::motionChangeMidAnimation_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("motion disabled") << 0;
    QTest::newRow("animation switched off") << 1;
    QTest::newRow("motion reduced") << 2;
}

void ExpanderTest::motionChangeMidAnimation()
{
    QFETCH(int, change);
    Expander expander;
    expander.resize(300, 44);
    expander.setContentWidget(new FixedContent(200), WidgetOwnership::Owned);
    QSignalSpy finished(&expander, &Expander::expansionTransitionFinished);
    expander.setExpanded(true);
    QVariantAnimation *animation = animationOf(expander);
    // 100 of 250 ms is well inside the curve, at about 0.35, so the height is near 114 and far
    // from both ends. That leaves room to see a jump in either direction.
    animation->setCurrentTime(100);
    const int heightBefore = expander.height();
    QVERIFY(heightBefore > 44 && heightBefore < 245);

    if (change == 0)
        MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    else if (change == 1)
        expander.setAnimationEnabled(false);
    else
        MotionPolicy::instance().setMode(MotionPolicy::Reduced);

    if (change == 2) {
        // Reduced motion keeps going from where it was, within its cap.
        QCOMPARE(animation->state(), QAbstractAnimation::Running);
        QVERIFY(animation->duration() <= 50);
        QVERIFY(expander.height() >= heightBefore);
        QTRY_COMPARE(finished.count(), 1);
    } else {
        // Switching motion off finishes the transition inside the call itself: the end is already
        // reported, although the event loop has not turned.
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        QCOMPARE(finished.count(), 1);
    }
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(expander.height(), 245);
    // One turn of the event loop would bring out a late second report of the same end.
    QTest::qWait(0);
    QCOMPARE(finished.count(), 1);
}

void ExpanderTest::slotMayDeleteTheExpander_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("expandedChanged") << QByteArray("expandedChanged");
    QTest::newRow("expansionTransitionStarted") << QByteArray("expansionTransitionStarted");
    QTest::newRow("expansionTransitionFinished") << QByteArray("expansionTransitionFinished");
    QTest::newRow("layoutHeightChanged") << QByteArray("layoutHeightChanged");
    QTest::newRow("contentWidgetChanged") << QByteArray("contentWidgetChanged");
    QTest::newRow("animationEnabledChanged") << QByteArray("animationEnabledChanged");
}

// In each row a slot deletes the expander while the method that emits the signal is still running.
// After each emit, that method therefore has to find out whether the object still exists before it
// touches a member.
void ExpanderTest::slotMayDeleteTheExpander()
{
    QFETCH(QByteArray, signal);
    // Inside a scroll area, so that the viewport anchoring runs too.
    ScrolledExpander scrolled;
    QPointer<Expander> expander = scrolled.expander;
    auto *survivor = new QLabel(QStringLiteral("borrowed"));
    // Keeps the label alive in every row, also as content in the contentWidgetChanged row. The
    // expander must let go of it when it dies and must not delete it.
    const std::unique_ptr<QLabel> ownSurvivor(survivor);
    QPointer<QWidget> owned = expander->contentWidget();

    const auto deleteIt = [&] { delete expander.data(); };
    if (signal == "expandedChanged")
        connect(expander.data(), &Expander::expandedChanged, this, deleteIt);
    else if (signal == "expansionTransitionStarted")
        connect(expander.data(), &Expander::expansionTransitionStarted, this, deleteIt);
    else if (signal == "expansionTransitionFinished")
        connect(expander.data(), &Expander::expansionTransitionFinished, this, deleteIt);
    else if (signal == "layoutHeightChanged")
        connect(expander.data(), &Expander::layoutHeightChanged, this, deleteIt);
    else if (signal == "contentWidgetChanged")
        connect(expander.data(), &Expander::contentWidgetChanged, this, deleteIt);
    else
        connect(expander.data(), &Expander::animationEnabledChanged, this, deleteIt);

    // Picks the call that emits the signal. The four signals without a branch of their own all
    // come from an expansion without animation, within the call, so the expander is gone by the
    // time it returns.
    if (signal == "contentWidgetChanged")
        expander->setContentWidget(survivor);
    else if (signal == "animationEnabledChanged")
        expander->setAnimationEnabled(false);
    else
        expander->setExpandedAnimated(true, false);

    QVERIFY(!expander);
    // The content from ScrolledExpander was owned, so it goes with the expander, or earlier when
    // it is replaced.
    QVERIFY(!owned);
    // The anchor's deferred end is dropped with the expander.
    QTest::qWait(0);
    // An anchor that had outlived the expander would pull the bar back to its old value.
    scrolled.bar()->setValue(0);
    QCOMPARE(scrolled.bar()->value(), 0);
    if (signal == "contentWidgetChanged")
        QCOMPARE(survivor->parentWidget(), nullptr);
}

void ExpanderTest::widthChangeRemeasuresHeightOnlyChangeDoesNot()
{
    QWidget host;
    auto *expander = new Expander(&host);
    auto *label = new CountingLabel(longText());
    expander->setContentWidget(label, WidgetOwnership::Owned);
    host.resize(700, 600);
    host.show();
    expander->resize(260, 44);
    expander->setExpandedAnimated(true, false);
    const int narrow = expander->height();
    // A wrapped label has no single natural height, so the expander has to ask for the height at
    // its own width of 260.
    QCOMPARE(narrow, 45 + label->heightForWidth(260));

    // Changes the width but passes the old height. The expander has to measure for 640 and correct
    // the height by itself.
    expander->resize(640, narrow);
    const int wide = expander->height();
    QVERIFY(wide < narrow);
    QCOMPARE(wide, 45 + label->heightForWidth(640));
    QCOMPARE(label->geometry(), QRect(0, 0, 640, wide - 45));

    // A collapse changes only the height, frame after frame; none of those frames measures again.
    const int measures = label->measures;
    QSignalSpy heights(expander, &Expander::layoutHeightChanged);
    QSignalSpy finished(expander, &Expander::expansionTransitionFinished);
    expander->setExpanded(false);
    QTRY_COMPARE(finished.count(), 1);
    // Shows that there really were several frames; without them the equal count below would prove
    // nothing.
    QVERIFY(heights.count() > 2);
    QCOMPARE(label->measures, measures);
    QCOMPARE(expander->height(), 44);
}

void ExpanderTest::contentAskingForANewLayoutIsMeasuredAgain_data()
{
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<QString>("change");
    // Combines each of the three changes with each font scale, nine rows in all.
    for (const double scale : { 1.0, 2.0, 4.0 }) {
        for (const char *change : { "validation line", "font scale while hidden", "longer wrapped text" }) {
            QTest::addRow("%s at font scale %g", change, scale) << scale << QString::fromLatin1(change);
        }
    }
}

// A form in an expanded expander grows as it would in any layout: a field that shows its validation
// line, a font scale change made while the page is hidden, or a wrapped text that gets longer must not
// squeeze the editors into the height measured before.
void ExpanderTest::contentAskingForANewLayoutIsMeasuredAgain()
{
    QFETCH(double, fontScale);
    QFETCH(QString, change);
    const bool scaleChange = change == QLatin1String("font scale while hidden");
    // The scale change goes from the other end of the range to the row's scale.
    velora::ThemeRegistry::instance().setFontScale(scaleChange ? (fontScale == 1.0 ? 2.0 : 1.0) : fontScale);
    // The font scale belongs to the process and cleanup does not reset it. The guard runs on each
    // way out of the function, a failed check included.
    const auto resetScale = qScopeGuard([] { velora::ThemeRegistry::instance().setFontScale(1.0); });

    QWidget window;
    auto *windowLayout = new QVBoxLayout(&window);
    auto *page = new QWidget;
    windowLayout->addWidget(page);
    auto *pageLayout = new QVBoxLayout(page);
    auto *expander = new Expander;
    expander->setHeaderText(QStringLiteral("Contact"));
    pageLayout->addWidget(expander);
    // The stretch takes up the spare height of the window, 900 px, so the expander is not given
    // more than it asks for.
    pageLayout->addStretch(1);

    auto *form = new QWidget;
    auto *formLayout = new QVBoxLayout(form);
    auto *first = new Field;
    first->setLabelText(QStringLiteral("First name"));
    auto *firstEdit = new velora::textfields::LineEdit;
    first->setEditor(firstEdit, WidgetOwnership::Owned);
    auto *last = new Field;
    last->setLabelText(QStringLiteral("Last name"));
    last->setHelperText(QStringLiteral("As written in the passport."));
    auto *lastEdit = new velora::textfields::LineEdit;
    last->setEditor(lastEdit, WidgetOwnership::Owned);
    formLayout->addWidget(first);
    formLayout->addWidget(last);
    expander->setContentWidget(form, WidgetOwnership::Owned);
    expander->setExpandedAnimated(true, false);
    window.resize(360, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waits until the first layout has settled, so the change below starts from editors that
    // already have their proper height.
    QTRY_COMPARE(firstEdit->height(), firstEdit->sizeHint().height());

    if (change == QLatin1String("validation line")) {
        first->setValidationMessage(QStringLiteral("Enter your first name."));
        first->setValidationState(Field::ValidationState::Error);
    } else if (scaleChange) {
        page->hide();
        velora::ThemeRegistry::instance().setFontScale(fontScale);
        // Lets the new scale take effect while the page is still hidden. Without this turn the
        // page would be visible again before the pending events were handled, and the row would
        // not test its case.
        QCoreApplication::processEvents();
        page->show();
    } else {
        last->setHelperText(QStringLiteral("As written in the passport, with every middle name, in the order "
                                           "the passport gives them. ")
                                .repeated(3));
    }

    // Every editor keeps its own height, and the expander holds the whole form, no more.
    for (velora::textfields::LineEdit *edit : { firstEdit, lastEdit })
        QTRY_COMPARE(edit->height(), edit->sizeHint().height());
    // The form holds wrapped text, so its proper height depends on its width and the layout is
    // asked for that width.
    QTRY_COMPARE(form->height(), formLayout->totalHeightForWidth(form->width()));
    const QWidget *clip = part<QWidget>(*expander, "veloraExpanderClip");
    // The clip is as high as the form and both end at the same line, so nothing is cut off and no
    // empty strip remains.
    QCOMPARE(clip->height(), form->height());
    QCOMPARE(form->geometry().bottom(), clip->rect().bottom());

    // Measuring lays the form out again, which asks for a layout once more: that request is answered by
    // the measurement, so once the window has settled the expander does not measure on every turn of the
    // event loop.
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::sendPostedEvents();
    // Made after the settling turns, so it leaves out their requests. A single one from now on
    // would mean that measuring keeps causing the next measurement.
    const zuzezuza::test::LayoutRequestCounter requests(&window);
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::sendPostedEvents();
    QCOMPARE(requests.count(), 0);
}

void ExpanderTest::refusesItselfAndAncestors()
{
    QWidget parent;
    auto *expander = new Expander(&parent);
    QSignalSpy spy(expander, &Expander::contentWidgetChanged);
    // Taking in itself or its parent would put a widget below itself in the chain of parents. Both
    // calls have to return false and leave content, parent and signals as they were, even when
    // ownership was offered.
    QVERIFY(!expander->setContentWidget(expander));
    QVERIFY(!expander->setContentWidget(&parent, WidgetOwnership::Owned));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(expander->contentWidget(), nullptr);
    QCOMPARE(expander->parentWidget(), &parent);
}

void ExpanderTest::settingTheCurrentContentAgain()
{
    Expander expander;
    QLabel label(QStringLiteral("content"));
    QVERIFY(expander.setContentWidget(&label));
    QSignalSpy contentSpy(&expander, &Expander::contentWidgetChanged);
    QSignalSpy ownershipSpy(&expander, &Expander::contentOwnershipChanged);
    // The same widget with another ownership: the content stays, so just the ownership signal goes
    // out. The third call repeats both values and is silent, but still returns true.
    QVERIFY(expander.setContentWidget(&label, WidgetOwnership::Reparented));
    QCOMPARE(contentSpy.count(), 0);
    QCOMPARE(ownershipSpy.count(), 1);
    QCOMPARE(ownershipSpy.first().first().value<WidgetOwnership>(), WidgetOwnership::Reparented);
    QCOMPARE(expander.contentWidget(), &label);
    QVERIFY(expander.setContentWidget(&label, WidgetOwnership::Reparented));
    QCOMPARE(ownershipSpy.count(), 1);
    // The label lives on the stack and is destroyed before the expander, so it is taken out first.
    expander.takeContentWidget();
}

void ExpanderTest::replacedContentFollowsItsOwnership_data()
{
    QTest::addColumn<WidgetOwnership>("ownership");
    QTest::newRow("owned") << WidgetOwnership::Owned;
    QTest::newRow("reparented") << WidgetOwnership::Reparented;
    QTest::newRow("borrowed") << WidgetOwnership::Borrowed;
}

void ExpanderTest::replacedContentFollowsItsOwnership()
{
    QFETCH(WidgetOwnership, ownership);
    QWidget formerParent;
    auto *old = new QLabel(QStringLiteral("old"), &formerParent);
    QPointer<QLabel> oldGuard(old);
    Expander expander;
    QVERIFY(expander.setContentWidget(old, ownership));
    // While it is held, content is a child of the clip in each kind of ownership, borrowed content
    // included. The kinds differ in what happens when it leaves.
    QCOMPARE(old->parentWidget(), part<QWidget>(expander, "veloraExpanderClip"));

    QSignalSpy ownershipSpy(&expander, &Expander::contentOwnershipChanged);
    QLabel next(QStringLiteral("next"));
    QVERIFY(expander.setContentWidget(&next));
    QCOMPARE(expander.contentWidget(), &next);
    // The new content comes in as Borrowed, the default, so the ownership changes unless the old
    // content was borrowed as well.
    QCOMPARE(ownershipSpy.count(), ownership == WidgetOwnership::Borrowed ? 0 : 1);

    switch (ownership) {
    case WidgetOwnership::Owned:
        // The old widget is gone when the call returns; no turn of the event loop is needed for
        // it.
        QVERIFY(!oldGuard);
        break;
    case WidgetOwnership::Reparented:
        // Goes back to the parent it had before the expander took it, and stays hidden there.
        QCOMPARE(old->parentWidget(), &formerParent);
        QVERIFY(old->isHidden());
        break;
    case WidgetOwnership::Borrowed:
        // Borrowed content is not returned to its former parent but ends without one, so the
        // caller has to delete it.
        QCOMPARE(old->parentWidget(), nullptr);
        delete old;
        break;
    }
    expander.takeContentWidget();
}

void ExpanderTest::newContentInsideOwnedOldOneSurvives()
{
    Expander expander;
    expander.resize(300, 44);
    auto *old = new QWidget;
    // The new content is a child of the old one. If the old widget were deleted before this one
    // had moved to the clip, it would be deleted with it.
    auto *inner = new FixedContent(80, old);
    QPointer<QWidget> oldGuard(old);
    QVERIFY(expander.setContentWidget(old, WidgetOwnership::Owned));
    expander.setExpandedAnimated(true, false);

    QVERIFY(expander.setContentWidget(inner, WidgetOwnership::Owned));
    QVERIFY(!oldGuard);
    QCOMPARE(expander.contentWidget(), inner);
    QCOMPARE(inner->parentWidget(), part<QWidget>(expander, "veloraExpanderClip"));
    // The expander is open at this point, so content that comes in has to show right away.
    QVERIFY(!inner->isHidden());
    QCOMPARE(expander.height(), 45 + 80);
}

void ExpanderTest::contentAtTheExpandersEnd_data()
{
    QTest::addColumn<WidgetOwnership>("ownership");
    QTest::newRow("owned") << WidgetOwnership::Owned;
    QTest::newRow("reparented") << WidgetOwnership::Reparented;
    QTest::newRow("borrowed") << WidgetOwnership::Borrowed;
}

void ExpanderTest::contentAtTheExpandersEnd()
{
    QFETCH(WidgetOwnership, ownership);
    QWidget formerParent;
    auto *content = new QLabel(QStringLiteral("content"), &formerParent);
    QPointer<QLabel> guard(content);
    {
        // The block ends the expander's life while it still holds the content. formerParent lives
        // outside the block, so there is still a parent to return to.
        Expander expander;
        QVERIFY(expander.setContentWidget(content, ownership));
        expander.setExpandedAnimated(true, false);
    }
    switch (ownership) {
    case WidgetOwnership::Owned:
        QVERIFY(!guard);
        break;
    case WidgetOwnership::Reparented:
        QCOMPARE(content->parentWidget(), &formerParent);
        break;
    case WidgetOwnership::Borrowed:
        QCOMPARE(content->parentWidget(), nullptr);
        // A widget without a parent is a window of its own, so it must not be left showing.
        QVERIFY(content->isHidden());
        delete content;
        break;
    }
}

void ExpanderTest::takeContentKeepsTheExpandedState()
{
    Expander expander;
    expander.resize(300, 44);
    QVERIFY(expander.setContentWidget(new FixedContent(120), WidgetOwnership::Owned));
    expander.setExpandedAnimated(true, false);
    QCOMPARE(expander.height(), 165);

    QSignalSpy contentSpy(&expander, &Expander::contentWidgetChanged);
    QSignalSpy ownershipSpy(&expander, &Expander::contentOwnershipChanged);
    // Although the content was owned, taking it passes it to the caller, here to the unique_ptr.
    std::unique_ptr<QWidget> taken(expander.takeContentWidget());
    QVERIFY(taken);
    QCOMPARE(taken->parentWidget(), nullptr);
    QVERIFY(taken->isHidden());
    QVERIFY(expander.isExpanded());
    // Open but empty, the expander is 44 px high and not 45: without content the divider takes no
    // space either.
    QCOMPARE(expander.height(), 44);
    QCOMPARE(contentSpy.count(), 1);
    QCOMPARE(contentSpy.first().first().value<QWidget *>(), nullptr);
    QCOMPARE(ownershipSpy.count(), 1);
    QCOMPARE(expander.contentOwnership(), WidgetOwnership::Borrowed);
    QCOMPARE(expander.takeContentWidget(), nullptr);

    // Content handed in while expanded shows at once.
    QVERIFY(expander.setContentWidget(taken.get()));
    QCOMPARE(expander.height(), 165);
    // Taken out before the unique_ptr deletes the widget at the end of the function.
    expander.takeContentWidget();
}

void ExpanderTest::contentDeletedElsewhere()
{
    Expander expander;
    expander.resize(300, 44);
    auto *content = new FixedContent(90);
    QVERIFY(expander.setContentWidget(content, WidgetOwnership::Owned));
    expander.setExpandedAnimated(true, false);
    QSignalSpy contentSpy(&expander, &Expander::contentWidgetChanged);
    QSignalSpy ownershipSpy(&expander, &Expander::contentOwnershipChanged);
    // Deletes the content from outside although the expander owns it. The checks follow without a
    // turn of the event loop, so the expander has to drop its pointer at once, and its destructor
    // must not delete the widget a second time.
    delete content;
    QCOMPARE(expander.contentWidget(), nullptr);
    QCOMPARE(expander.height(), 44);
    QVERIFY(expander.isExpanded());
    QCOMPARE(contentSpy.count(), 1);
    QCOMPARE(ownershipSpy.count(), 1);
    QCOMPARE(expander.contentOwnership(), WidgetOwnership::Borrowed);
}

void ExpanderTest::headerKeepsItsViewportPosition()
{
    ScrolledExpander scrolled;
    const int anchored = scrolled.headerY();
    QCOMPARE(anchored, 600 - 480);

    QList<int> positions;
    QVariantAnimation *animation = animationOf(*scrolled.expander);
    // Records the position at the frames of the animation as well, so a header that jitters and
    // comes back in place is noticed.
    connect(animation, &QVariantAnimation::valueChanged, this, [&] { positions << scrolled.headerY(); });
    QSignalSpy finished(scrolled.expander, &Expander::expansionTransitionFinished);
    for (const bool expand : { true, false }) {
        scrolled.expander->setExpanded(expand);
        QTRY_COMPARE(finished.count(), expand ? 1 : 2);
        QCOMPARE(scrolled.headerY(), anchored);
    }
    // Makes sure that frames were recorded; an empty list would let the loop below pass without
    // checking anything.
    QVERIFY(positions.size() > 4);
    for (const int y : std::as_const(positions))
        QCOMPARE(y, anchored);
}

void ExpanderTest::userScrollIsPulledBackUntilTheTransitionEnds()
{
    ScrolledExpander scrolled;
    const int value = scrolled.bar()->value();
    scrolled.expander->setExpanded(true);
    QVariantAnimation *animation = animationOf(*scrolled.expander);
    animation->pause();
    animation->setCurrentTime(120);
    scrolled.bar()->setValue(value + 50);
    // The bar is already back when setValue returns, so the anchor corrects it within the call and
    // not with a delay.
    QCOMPARE(scrolled.bar()->value(), value);

    // When the transition has finished, the anchor still holds until the event loop has turned once.
    int valueAtFinish = -1;
    connect(scrolled.expander, &Expander::expansionTransitionFinished, this, [&] {
        scrolled.bar()->setValue(value + 50);
        valueAtFinish = scrolled.bar()->value();
    });
    animation->resume();
    // The start value of -1 cannot be a position of this bar, so the wait ends only after the slot
    // has run and its scroll was pulled back.
    QTRY_COMPARE(valueAtFinish, value);
    // Gives the deferred release of the anchor its turn. From here on, the same scroll has to stay
    // where it was put.
    QTest::qWait(0);
    scrolled.bar()->setValue(value + 50);
    QCOMPARE(scrolled.bar()->value(), value + 50);
}

void ExpanderTest::shiftFromAboveIsPulledBack()
{
    ScrolledExpander scrolled;
    const int anchored = scrolled.headerY();
    scrolled.expander->setExpanded(true);
    QVariantAnimation *animation = animationOf(*scrolled.expander);
    animation->pause();
    // Content above grows during the transition; the range change scrolls it away again.
    scrolled.firstFiller->setFixedHeight(180);
    // The first filler grew from 100 to 180, so the expander moved from 600 to 680. For the header
    // to stay in place, the bar has to move by the same 80.
    QTRY_COMPARE(scrolled.expander->y(), 680);
    QCOMPARE(scrolled.headerY(), anchored);

    // Once the transition is over, the same kind of change moves the header.
    QSignalSpy finished(scrolled.expander, &Expander::expansionTransitionFinished);
    animation->resume();
    QTRY_COMPARE(finished.count(), 1);
    QTest::qWait(0);
    scrolled.firstFiller->setFixedHeight(260);
    // Another 80 px puts the expander at 760. Nothing corrects the bar any more, so the header
    // moves down by those 80.
    QTRY_COMPARE(scrolled.expander->y(), 760);
    QCOMPARE(scrolled.headerY(), anchored + 80);
}

void ExpanderTest::newerTransitionOutlivesTheDeferredEnd()
{
    ScrolledExpander scrolled;
    const int value = scrolled.bar()->value();
    scrolled.expander->setExpandedAnimated(true, false);
    // The end of the first transition is deferred; a second one begins before it runs.
    scrolled.expander->setExpanded(false);
    QVariantAnimation *animation = animationOf(*scrolled.expander);
    // Paused, so the second transition is still under way while the event loop turns.
    animation->pause();
    // This is where the end deferred by the first transition runs. It must not release the anchor,
    // which now serves the second one.
    QTest::qWait(0);
    scrolled.bar()->setValue(value + 50);
    QCOMPARE(scrolled.bar()->value(), value);
}

ZUZEZUZA_TEST(ExpanderTest);
#include "tst_expander.moc"
