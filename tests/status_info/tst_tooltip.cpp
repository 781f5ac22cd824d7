/*
 * Checks a tooltip widget through its public calls and its private state: size, placement, fades,
 * theme colours and accessibility events. Many tests build a shown host window, attach a tip to a
 * widget in it, send that widget a help event and compare the tip's geometry with the widget's
 * screen rectangle. Others drive a free-standing tip directly and read the label, opacity or
 * animation behind it. The theme, motion mode, font scale and accessibility handler are
 * process-wide, so init() and cleanup() bracket each test, and the recorded accessibility events
 * sit in one list that init() empties.
 */
#include "TestRunner.h"

#include "../core/ThemeTestSupport.h"

#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "core/StyleSheetColor_p.h"
#include "core/ThemeRegistry.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "status_info/ToolTip.h"
#include "status_info/ToolTipAccessibility_p.h"
#include "status_info/ToolTip_p.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QScopeGuard>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolTip>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::status_info::ToolTip;
using velora::status_info::ToolTipPrivate;

namespace {

// Malformed text parses to a null document, whose object() is empty, so a typo in a spec gives no
// overrides and no parse error here.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

ToolTipPrivate *priv(ToolTip &tip)
{
    return ToolTipPrivate::get(&tip);
}

QLabel *labelOf(ToolTip &tip)
{
    return priv(tip)->label;
}

double opacityOf(ToolTip &tip)
{
    return priv(tip)->opacityEffect->opacity();
}

// The visible card in screen coordinates.
QRect cardOf(const ToolTip &tip)
{
    // The window is larger than what the user sees by the shadow margin on each side: with a
    // margin of 12, a 100 x 60 window holds a 76 x 36 card.
    const int m = tip.shadowMargin();
    return tip.geometry().adjusted(m, m, -m, -m);
}

// A shown window holding one target widget.
struct TipHost
{
    explicit TipHost(const QRect &windowGeometry, const QRect &targetGeometry)
    {
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setGeometry(windowGeometry);
        // The window owns the target as its child. Creating it before show() matters, because Qt
        // shows existing children along with the parent; a widget added later needs its own
        // show().
        target = new QWidget(&window);
        target->setGeometry(targetGeometry);
        window.show();
    }

    // Computed on each call, so it follows the window if that has moved. QRect edges are
    // inclusive: right() is left() + width() - 1, which the placement sums below rely on.
    QRect anchor() const { return QRect(target->mapToGlobal(QPoint(0, 0)), target->size()); }

    QWidget window;
    QWidget *target = nullptr;
};

// Stands in for the mouse resting on the target. sendEvent() delivers synchronously, so the caller
// can check the tip on the next line without running the event loop.
void requestToolTip(QWidget *target)
{
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(target, &help);
}

// A copy of what the tests need from an accessibility event, since the event itself is only valid
// while the handler runs. The object pointer is kept for comparison, not for access, as its object
// may be gone by then.
struct RaisedEvent
{
    QAccessible::Event type;
    QObject *object;
    QAccessible::State changed;
};

// Global because Qt's update handler is a plain function pointer and cannot carry a test object
// with it.
QList<RaisedEvent> raised;

// While installed, this takes the place of the earlier handler and does not forward to it.
void recordEvent(QAccessibleEvent *event)
{
    RaisedEvent record { event->type(), event->object(), {} };
    // The downcast is valid only for this event type; for the others the changed flags stay all
    // zero.
    if (event->type() == QAccessible::StateChanged)
        record.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    raised.append(record);
}

// Matching on the object as well keeps events raised by child labels or other widgets out of the
// count.
int countRaised(QAccessible::Event type, QObject *object)
{
    return int(std::count_if(raised.cbegin(), raised.cend(),
        [&](const RaisedEvent &event) { return event.type == type && event.object == object; }));
}

} // namespace

// Qt Test calls the private slots. A slot ending in _data fills the rows for the slot of the same
// name, which then runs once per row, with init() and cleanup() around each run.
class ToolTipTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaults();
    void settersEmitOnlyOnChange();
    void textGrowsWithTheFontScale_data();
    void textGrowsWithTheFontScale();
    void attachReusesTheTip();
    void replacesNativeToolTip_data();
    void replacesNativeToolTip();
    void placement_data();
    void placement();
    void flipsOnlyWhenTheOtherSideFits();
    void targetEventsHideTheTip_data();
    void targetEventsHideTheTip();
    void followsMovingAncestorsAndHidesWhenClipped();
    void followsPresentationTransform();
    void fadesInAndOut();
    void showDuringFadeOutReversesFromCurrentOpacity();
    void turningAnimationOffFinishesAFadeOut();
    void motionPolicyDisabledShowsAtOnce();
    void followsThemeOverrideOfParentChain();
    void themeSourceWinsOverTarget();
    void textColourKeepsTokenAlpha_data();
    void textColourKeepsTokenAlpha();
    void styleSheetColourReadsBackEveryAlpha();
    void paintsShadowBelowTheCard();
    void accessibleInterface();
    void accessibilityNotifications();

private:
    // The handler that was active before init(), put back by cleanup() so that recording ends with
    // the test.
    QAccessible::UpdateHandler m_previousHandler = nullptr;
};

void ToolTipTest::initTestCase()
{
    velora::initializeResources();
}

void ToolTipTest::init()
{
    zuzezuza::test::resetThemeState();
    // The fade tests need real animations, so each test starts from full motion and changes the
    // mode itself if it wants less.
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    QToolTip::hideText();
    // Emptied before the handler goes in, so that counts start from zero for each test.
    raised.clear();
    m_previousHandler = QAccessible::installUpdateHandler(recordEvent);
}

// Runs even when a failed check returns early from the test, so a test that disables motion need
// not restore it itself.
void ToolTipTest::cleanup()
{
    QAccessible::installUpdateHandler(m_previousHandler);
    MotionPolicy::instance().setMode(MotionPolicy::Full);
}

void ToolTipTest::defaults()
{
    ToolTip tip;
    tip.setText(QStringLiteral("Save the file"));
    // These margins and the shadow margin give the sums in the size check below: left and right 8
    // + 12 = 20 each, top 5 + 12 = 17, bottom 7 + 12 = 19. The window is therefore 40 wider and 36
    // taller than the label.
    QCOMPARE(tip.margins(), QMargins(8, 5, 8, 7));
    QCOMPARE(tip.shadowMargin(), 12);
    QVERIFY(tip.isAnimationEnabled());
    QVERIFY(tip.isWindow());
    QCOMPARE(tip.windowType(), Qt::ToolTip);
    QVERIFY(tip.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(tip.windowFlags().testFlag(Qt::BypassGraphicsProxyWidget));
    QVERIFY(tip.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(tip.testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(!tip.isVisible());
    // A tip that was never shown rests at zero opacity, the value its first fade-in starts from.
    QCOMPARE(opacityOf(tip), 0.0);

    QLabel *label = labelOf(tip);
    QCOMPARE(label->font().pixelSize(), 12);
    QCOMPARE(label->font().weight(), QFont::Normal);
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    // The window is the text plus the margins plus the shadow margin on every side.
    QCOMPARE(tip.sizeHint(), label->sizeHint() + QSize(20 + 20, 17 + 19));
    QCOMPARE(tip.size(), tip.sizeHint());

    // The text font survives a theme switch.
    VeloraElement::setTheme(VeloraElement::Theme::Dark);
    QCOMPARE(label->font().pixelSize(), 12);
}

void ToolTipTest::textGrowsWithTheFontScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("pixelSize");
    // Scales below 1 do not shrink the text: 0.75 would give 9 pixels, but 12 is the floor. Above
    // 1 the size is 12 times the scale, so 1.5 gives 18 and 2 gives 24.
    QTest::newRow("0.75") << 0.75 << 12;
    QTest::newRow("1") << 1.0 << 12;
    QTest::newRow("1.5") << 1.5 << 18;
    QTest::newRow("2") << 2.0 << 24;
}

// The tip's text is 12 px at font scale 1 and grows with the scale above it, also for a tip made before
// the scale changed; the card holds the grown text, and a font the application set stays.
void ToolTipTest::textGrowsWithTheFontScale()
{
    QFETCH(double, scale);
    QFETCH(int, pixelSize);
    // A failed check returns at once, so the guard resets the scale on every way out. Declared
    // before the tips, it runs after both are destroyed.
    const auto restore = qScopeGuard([] { velora::ThemeRegistry::instance().setFontScale(1.0); });
    // One tip exists before the scale changes and one is made after it, which covers both ways a
    // tip can learn the scale.
    ToolTip made;
    made.setText(QStringLiteral("Saves the report to the folder it came from"));
    velora::ThemeRegistry::instance().setFontScale(scale);
    ToolTip fresh;
    fresh.setText(made.text());
    // A hidden tip hears the change in a later batch of the theme broadcast, or when it is shown.
    QCOMPARE(labelOf(fresh)->font().pixelSize(), pixelSize);
    made.setAnimationEnabled(false);
    made.show();
    for (ToolTip *tip : { &made, &fresh }) {
        QLabel *label = labelOf(*tip);
        QTRY_COMPARE(label->font().pixelSize(), pixelSize);
        QCOMPARE(tip->sizeHint(), label->sizeHint() + QSize(20 + 20, 17 + 19));
        QCOMPARE(tip->size(), tip->sizeHint());
    }

    // Setting a font on the tip marks it as the application's choice; from here on the scale must
    // leave its 15 pixels alone.
    QFont own = fresh.font();
    own.setPixelSize(15);
    fresh.setFont(own);
    // The new scale must give a size other than the row's, or the wait below would never end well:
    // row 2 goes down to 1 (24 to 12 pixels), the others go up to 2 (for example 12 to 24).
    velora::ThemeRegistry::instance().setFontScale(scale == 2.0 ? 1.0 : 2.0);
    fresh.setAnimationEnabled(false);
    fresh.show();
    // Waiting for the other tip to change shows that the broadcast has arrived; only then does an
    // unchanged 15 in the next check mean anything.
    QTRY_VERIFY(labelOf(made)->font().pixelSize() != pixelSize);
    QCOMPARE(labelOf(fresh)->font().pixelSize(), 15);
}

void ToolTipTest::settersEmitOnlyOnChange()
{
    ToolTip tip;
    tip.setText(QStringLiteral("Text"));
    QSignalSpy margins(&tip, &ToolTip::marginsChanged);
    QSignalSpy animation(&tip, &ToolTip::animationEnabledChanged);
    const QSize before = tip.size();

    // Both values equal the defaults, so neither call may emit.
    tip.setMargins(QMargins(8, 5, 8, 7));
    tip.setAnimationEnabled(true);
    QCOMPARE(margins.count(), 0);
    QCOMPARE(animation.count(), 0);

    tip.setMargins(QMargins(10, 10, 10, 10));
    QCOMPARE(margins.count(), 1);
    // Width grows by 20 - 16 = 4 and height by 20 - 12 = 8, and the window takes the new size
    // within the setter call.
    QCOMPARE(tip.size(), before + QSize(4, 8));
    tip.setAnimationEnabled(false);
    QCOMPARE(animation.count(), 1);
    QCOMPARE(animation.at(0).at(0).toBool(), false);

    QFont font = tip.font();
    font.setPixelSize(30);
    tip.setFont(font);
    QCOMPARE(labelOf(tip)->font().pixelSize(), 30);
    // The margin change accounts for 8 pixels of extra height, so growth beyond 10 has to come
    // from the larger font.
    QVERIFY(tip.height() > before.height() + 10);
}

void ToolTipTest::attachReusesTheTip()
{
    // No target means no tip: the call returns null instead of creating an orphan.
    QCOMPARE(ToolTip::attach(nullptr, QStringLiteral("x")), nullptr);

    // On the heap because the test deletes it at the end to see the tip go with it.
    auto *target = new QWidget;
    ToolTip *first = ToolTip::attach(target, QStringLiteral("First"));
    QVERIFY(first);
    QCOMPARE(first->parent(), target);
    QCOMPARE(first->objectName(), QStringLiteral("VeloraAttachedToolTip"));
    QCOMPARE(first->text(), QStringLiteral("First"));
    QCOMPARE(target->toolTip(), QStringLiteral("First"));
    QCOMPARE(priv(*first)->placement, ToolTip::Above);

    // A second attach must find the existing tip and update its text and placement. A new one
    // would leave two children competing for the same target.
    ToolTip *second = ToolTip::attach(target, QStringLiteral("Second"), ToolTip::Right);
    QCOMPARE(second, first);
    QCOMPARE(target->findChildren<ToolTip *>().size(), 1);
    QCOMPARE(first->text(), QStringLiteral("Second"));
    QCOMPARE(target->toolTip(), QStringLiteral("Second"));
    QCOMPARE(priv(*first)->placement, ToolTip::Right);
    QCOMPARE(priv(*first)->target.data(), target);

    // Later texts reach the target too, so it keeps asking for a tip.
    first->setText(QStringLiteral("Third"));
    QCOMPARE(target->toolTip(), QStringLiteral("Third"));

    // The pointer clears itself when the tip is destroyed; the raw pointers must not be used after
    // the delete.
    QPointer<ToolTip> guard(first);
    delete target;
    QVERIFY(guard.isNull());
}

void ToolTipTest::replacesNativeToolTip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("shown");

    QTest::newRow("text") << QStringLiteral("Hint") << true << true;
    QTest::newRow("empty text") << QString() << true << false;
    QTest::newRow("disabled target") << QStringLiteral("Hint") << false << false;
}

void ToolTipTest::replacesNativeToolTip()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, shown);

    // Built for each row, so no tip or enabled state carries over from the row before.
    TipHost host(QRect(200, 200, 300, 200), QRect(50, 80, 100, 30));
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    ToolTip *tip = ToolTip::attach(host.target, text);
    // Without a fade, isVisible() gives the final answer right after the request.
    tip->setAnimationEnabled(false);
    // Even a native tip set afterwards must not appear.
    host.target->setToolTip(QStringLiteral("native"));
    tip->setText(text);
    host.target->setEnabled(enabled);

    // The native check below applies to the rows where nothing shows, too: a tip that declines to
    // open must not let Qt's own tip through in its place.
    requestToolTip(host.target);
    QCOMPARE(tip->isVisible(), shown);
    QVERIFY(!QToolTip::isVisible());
}

void ToolTipTest::placement_data()
{
    QTest::addColumn<int>("placement");

    QTest::newRow("above") << int(ToolTip::Above);
    QTest::newRow("below") << int(ToolTip::Below);
    QTest::newRow("left") << int(ToolTip::Left);
    QTest::newRow("right") << int(ToolTip::Right);
}

void ToolTipTest::placement()
{
    QFETCH(int, placement);

    // The odd target size gives an exact centre pixel. With the window at its requested place, the
    // target spans x 320 to 420 and y 350 to 380, so the centre is 370, 365 with no rounding.
    TipHost host(QRect(200, 250, 400, 300), QRect(120, 100, 101, 31));
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    ToolTip *tip = ToolTip::attach(host.target, QStringLiteral("Placed"), ToolTip::Placement(placement));
    tip->setAnimationEnabled(false);
    requestToolTip(host.target);
    QVERIFY(tip->isVisible());

    const QRect anchor = host.anchor();
    const QRect card = cardOf(*tip);
    // 24 is the shadow margin of 12 on both sides, which leaves the card alone.
    QCOMPARE(card.size(), tip->sizeHint() - QSize(24, 24));
    // Four clear pixels between card and target, centred on the target's other axis.
    const int cx = (anchor.left() + anchor.right()) / 2;
    const int cy = (anchor.top() + anchor.bottom()) / 2;
    // Inclusive edges turn a gap of four into an offset of five: with the target's top at 350 the
    // card's bottom is 345, leaving rows 346 to 349 clear.
    switch (placement) {
    case ToolTip::Above:
        QCOMPARE(card.bottom(), anchor.top() - 5);
        QCOMPARE(card.left(), cx - card.width() / 2);
        break;
    case ToolTip::Below:
        QCOMPARE(card.top(), anchor.bottom() + 5);
        QCOMPARE(card.left(), cx - card.width() / 2);
        break;
    case ToolTip::Left:
        QCOMPARE(card.right(), anchor.left() - 5);
        QCOMPARE(card.top(), cy - card.height() / 2);
        break;
    case ToolTip::Right:
        QCOMPARE(card.left(), anchor.right() + 5);
        QCOMPARE(card.top(), cy - card.height() / 2);
        break;
    }
}

void ToolTipTest::flipsOnlyWhenTheOtherSideFits()
{
    // The available area excludes taskbars and the like, so the windows below are placed against
    // the edges that limit the tip.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

    // At the top edge an Above tip opens below.
    {
        // The frameless window puts the target's top exactly on the edge of the available area, so
        // nothing fits above it. Each block has its own host, so the previous window and tip are
        // gone before the next one opens.
        TipHost host(QRect(available.left() + 100, available.top(), 300, 200), QRect(50, 0, 100, 30));
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        ToolTip *tip = ToolTip::attach(host.target, QStringLiteral("Flipped"), ToolTip::Above);
        tip->setAnimationEnabled(false);
        requestToolTip(host.target);
        QCOMPARE(cardOf(*tip).top(), host.anchor().bottom() + 5);
    }
    // At the left edge a Left tip opens to the right.
    {
        TipHost host(QRect(available.left(), available.top() + 200, 300, 200), QRect(0, 50, 40, 30));
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        ToolTip *tip = ToolTip::attach(host.target, QStringLiteral("Flipped"), ToolTip::Left);
        tip->setAnimationEnabled(false);
        requestToolTip(host.target);
        QCOMPARE(cardOf(*tip).left(), host.anchor().right() + 5);
    }
    // A target as tall as the screen leaves no room on either side: the tip stays above, clamped in.
    {
        TipHost host(QRect(available.left() + 100, available.top(), 300, available.height()),
            QRect(50, 0, 100, available.height()));
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        ToolTip *tip = ToolTip::attach(host.target, QStringLiteral("Clamped"), ToolTip::Above);
        tip->setAnimationEnabled(false);
        requestToolTip(host.target);
        const QRect card = cardOf(*tip);
        // It is the card that meets the screen edge. The window itself starts 12 pixels higher,
        // with its shadow margin outside the available area. Clamping moves only this axis; the
        // tip stays centred on the other.
        QCOMPARE(card.top(), available.top());
        QCOMPARE(card.left(), (host.anchor().left() + host.anchor().right()) / 2 - card.width() / 2);
    }
}

void ToolTipTest::targetEventsHideTheTip_data()
{
    QTest::addColumn<int>("type");

    QTest::newRow("press") << int(QEvent::MouseButtonPress);
    QTest::newRow("leave") << int(QEvent::Leave);
    QTest::newRow("hide") << int(QEvent::Hide);
    QTest::newRow("deactivate") << int(QEvent::WindowDeactivate);
}

void ToolTipTest::targetEventsHideTheTip()
{
    QFETCH(int, type);

    TipHost host(QRect(200, 200, 300, 200), QRect(50, 80, 100, 30));
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    ToolTip *tip = ToolTip::attach(host.target, QStringLiteral("Hint"));
    tip->setAnimationEnabled(false);
    requestToolTip(host.target);
    QVERIFY(tip->isVisible());

    // Press and hide go through the real calls. A press in particular needs a full mouse event
    // with button and position, whereas leave and deactivate are passed here as plain events with
    // only a type.
    switch (QEvent::Type(type)) {
    case QEvent::MouseButtonPress:
        QTest::mousePress(host.target, Qt::LeftButton, {}, QPoint(5, 5));
        break;
    case QEvent::Hide:
        host.target->hide();
        break;
    default: {
        QEvent event { QEvent::Type(type) };
        QApplication::sendEvent(host.target, &event);
        break;
    }
    }
    QVERIFY(!tip->isVisible());
}

void ToolTipTest::followsMovingAncestorsAndHidesWhenClipped()
{
    // The host's target serves as a container here, giving a chain of window, container and target
    // so that each level can move separately.
    TipHost host(QRect(200, 200, 300, 200), QRect(0, 0, 300, 200));
    auto *target = new QWidget(host.target);
    target->setGeometry(50, 80, 100, 30);
    // The window is already on screen, so a child added now stays hidden until it is shown
    // explicitly.
    target->show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    ToolTip *tip = ToolTip::attach(target, QStringLiteral("Moves along"), ToolTip::Below);
    tip->setAnimationEnabled(false);
    requestToolTip(target);
    QVERIFY(tip->isVisible());
    const QPoint before = tip->pos();

    // Window moves can arrive through the event loop, hence the polling comparisons. Offsets add
    // up from the first position: 30, 40 here, then 10 more in x from the container makes 40, 40.
    host.window.move(host.window.pos() + QPoint(30, 40));
    QTRY_COMPARE(tip->pos(), before + QPoint(30, 40));

    // An intermediate container moving counts as well.
    host.target->move(10, 0);
    QTRY_COMPARE(tip->pos(), before + QPoint(40, 40));

    // Scrolled out of the container's visible area: nothing left to point at.
    target->move(-200, 80);
    QTRY_VERIFY(!tip->isVisible());
}

void ToolTipTest::followsPresentationTransform()
{
    TipHost host(QRect(150, 150, 400, 300), QRect(0, 0, 400, 300));
    auto *target = new QWidget(host.target);
    target->setGeometry(50, 80, 100, 30);
    target->show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    ToolTip *tip = ToolTip::attach(target, QStringLiteral("Presented"), ToolTip::Below);
    tip->setAnimationEnabled(false);
    requestToolTip(target);
    const QPoint before = tip->pos();

    // Whatever draws the container elsewhere moves the target as the user sees it.
    velora::overlay::presentation::setTransform(host.target, QTransform::fromTranslate(40, 60));
    QTRY_COMPARE(tip->pos(), before + QPoint(40, 60));
    velora::overlay::presentation::clearTransform(host.target);
    QTRY_COMPARE(tip->pos(), before);

    // Opened while presented, the tip starts at the presented place.
    tip->hide();
    velora::overlay::presentation::setTransform(host.target, QTransform::fromTranslate(-30, 10));
    // Compared without polling: the tip must open in the right place, not open at the
    // untransformed one and then jump.
    requestToolTip(target);
    QCOMPARE(tip->pos(), before + QPoint(-30, 10));
}

void ToolTipTest::fadesInAndOut()
{
    ToolTip tip;
    tip.setText(QStringLiteral("Fading"));
    tip.show();
    // The tip counts as visible from the start of the fade, while its opacity is still rising.
    QVERIFY(tip.isVisible());
    QPropertyAnimation *animation = priv(tip)->opacityAnimation;
    QVERIFY(animation);
    QCOMPARE(animation->parent(), &tip);
    QCOMPARE(animation->duration(), 150);
    QCOMPARE(animation->easingCurve().type(), QEasingCurve::OutCubic);
    QTRY_COMPARE(opacityOf(tip), 1.0);
    QCOMPARE(animation->state(), QAbstractAnimation::Stopped);

    // Already fully shown: no new fade.
    tip.show();
    QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    QCOMPARE(opacityOf(tip), 1.0);

    // With animation on, hide() only starts the fade-out. The window stays visible, with the
    // hiding flag set, until the opacity reaches zero; then the window hides and the flag is
    // cleared.
    tip.hide();
    QVERIFY(priv(tip)->hiding);
    QVERIFY(tip.isVisible());
    QCOMPARE(animation->easingCurve().type(), QEasingCurve::InCubic);
    QTRY_VERIFY(!tip.isVisible());
    QCOMPARE(opacityOf(tip), 0.0);
    QVERIFY(!priv(tip)->hiding);
}

void ToolTipTest::showDuringFadeOutReversesFromCurrentOpacity()
{
    ToolTip tip;
    tip.setText(QStringLiteral("Back again"));
    tip.show();
    QTRY_COMPARE(opacityOf(tip), 1.0);
    tip.hide();
    // Halfway through the fade-out, held there so that timing cannot finish it first.
    QPropertyAnimation *animation = priv(tip)->opacityAnimation;
    // Setting the time on a paused animation still updates the opacity at once. Half of an ease-in
    // cubic is 0.5 cubed, or 0.125 of the way, so the opacity is about 0.875 and within the range
    // checked below.
    animation->pause();
    animation->setCurrentTime(animation->duration() / 2);
    const double reached = opacityOf(tip);
    QVERIFY(reached > 0.1 && reached < 0.9);
    QVERIFY(tip.isVisible());

    // The flag must drop, or the end of the new fade could be taken for the end of a hide.
    // Starting from the opacity reached, not from zero, avoids a visible flicker.
    tip.show();
    QVERIFY(!priv(tip)->hiding);
    QCOMPARE(animation->startValue().toDouble(), reached);
    QCOMPARE(animation->endValue().toDouble(), 1.0);
    QTRY_COMPARE(opacityOf(tip), 1.0);
    QVERIFY(tip.isVisible());
}

void ToolTipTest::turningAnimationOffFinishesAFadeOut()
{
    ToolTip tip;
    tip.setText(QStringLiteral("Gone"));
    tip.show();
    QTRY_COMPARE(opacityOf(tip), 1.0);
    tip.hide();
    QVERIFY(tip.isVisible());

    // Switching animation off in the middle of a fade-out must complete the hide within this call;
    // otherwise the tip would stay half faded with nothing left to finish it.
    tip.setAnimationEnabled(false);
    QVERIFY(!tip.isVisible());
    QVERIFY(!priv(tip)->hiding);
    QCOMPARE(opacityOf(tip), 0.0);

    // Without animation, showing is immediate at full opacity.
    tip.show();
    QVERIFY(tip.isVisible());
    QCOMPARE(opacityOf(tip), 1.0);
    tip.hide();
    QVERIFY(!tip.isVisible());
}

void ToolTipTest::motionPolicyDisabledShowsAtOnce()
{
    // The tip's own animation setting is left on, so the policy alone has to suppress the fade in
    // both directions.
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
    ToolTip tip;
    tip.setText(QStringLiteral("Instant"));
    tip.show();
    QCOMPARE(opacityOf(tip), 1.0);
    tip.hide();
    QVERIFY(!tip.isVisible());
    QCOMPARE(opacityOf(tip), 0.0);
}

void ToolTipTest::followsThemeOverrideOfParentChain()
{
    // Only the outermost widget carries the override and the tip hangs two levels below it, so the
    // lookup has to walk past a parent without one. Declaring parents first also destroys the tip
    // before its owners.
    QWidget outer;
    outer.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    QWidget inner(&outer);
    ToolTip tip(&inner);
    tip.setText(QStringLiteral("Themed"));
    tip.setAnimationEnabled(false);

    // Supplies the expected colours from the theme itself, so the checks hold if the palette
    // changes. Its override is given as a number, the other as a name; both forms select the same
    // theme.
    zuzezuza::test::RecordingWidget darkReference;
    darkReference.setProperty(velora::kThemeOverrideProperty, int(VeloraElement::Theme::Dark));

    tip.show();
    QCOMPARE(tip.property(velora::kThemeOverrideProperty), QVariant(QStringLiteral("Dark")));
    QCOMPARE(tip.effectiveTheme(), VeloraElement::Theme::Dark);
    QCOMPARE(priv(tip)->fillColor, darkReference.themeColorsRef().bgLayer);
    QCOMPARE(priv(tip)->textColor, darkReference.themeColorsRef().textPrimary);

    // Cleared upstream: the tip lets go at its next show.
    outer.setProperty(velora::kThemeOverrideProperty, QVariant());
    tip.hide();
    tip.show();
    QVERIFY(!tip.property(velora::kThemeOverrideProperty).isValid());
    QCOMPARE(tip.effectiveTheme(), VeloraElement::Theme::Light);
    zuzezuza::test::RecordingWidget lightReference;
    QCOMPARE(priv(tip)->fillColor, lightReference.themeColorsRef().bgLayer);
}

void ToolTipTest::themeSourceWinsOverTarget()
{
    QWidget target;
    target.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    QWidget source;
    source.setProperty(velora::kThemeOverrideProperty, QStringLiteral("HighContrast"));

    // The tip takes the target's theme on attaching, and the explicit source replaces it as soon
    // as it is set; neither step needs a show.
    ToolTip *tip = ToolTip::attach(&target, QStringLiteral("Hint"));
    QCOMPARE(tip->effectiveTheme(), VeloraElement::Theme::Dark);
    tip->setThemeSource(&source);
    QCOMPARE(tip->property(velora::kThemeOverrideProperty), QVariant(QStringLiteral("HighContrast")));
    QCOMPARE(tip->effectiveTheme(), VeloraElement::Theme::HighContrast);
}

void ToolTipTest::textColourKeepsTokenAlpha_data()
{
    QTest::addColumn<int>("alpha");

    QTest::newRow("transparent") << 0;
    // Qt's style-sheet parser reads a written alpha of 1 as the fraction 1.0.
    QTest::newRow("alpha 1") << 1;
    QTest::newRow("alpha 2") << 2;
    QTest::newRow("half") << 128;
    QTest::newRow("opaque") << 255;
}

void ToolTipTest::textColourKeepsTokenAlpha()
{
    QFETCH(int, alpha);

    ToolTip tip;
    tip.setText(QStringLiteral("Ink"));
    // Two hex digits padded with zero: 1 becomes 01 and 128 becomes 80. They follow the colour
    // digits, giving #10203080 for the half row, so alpha comes last in the theme's notation.
    const QString hex = QStringLiteral("%1").arg(alpha, 2, 16, QLatin1Char('0')).toUpper();
    const QByteArray spec = QStringLiteral(R"({"light":{"textPrimary":"#102030%1"}})").arg(hex).toUtf8();
    QVERIFY(tip.setThemeOverrides(json(spec.constData())));
    QLabel *label = labelOf(tip);
    // Qt applies style sheets to the palette when a widget is polished, normally at its first
    // show. This label is never shown, so it has to be asked for.
    label->ensurePolished();
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x10, 0x20, 0x30, alpha));
}

void ToolTipTest::styleSheetColourReadsBackEveryAlpha()
{
    QLabel label;
    // Runs through all 256 values because a fault in the conversion may touch a single alpha, as
    // the special reading of 1 shows.
    for (int alpha = 0; alpha <= 255; ++alpha) {
        const QColor colour(200, 100, 50, alpha);
        label.setStyleSheet(QStringLiteral("color: %1;").arg(velora::detail::styleSheetColor(colour)));
        label.ensurePolished();
        QCOMPARE(label.palette().color(QPalette::WindowText), colour);
    }
    QCOMPARE(velora::detail::styleSheetColor(QColor(1, 2, 3, 200)), QStringLiteral("rgba(1, 2, 3, 200)"));
}

void ToolTipTest::paintsShadowBelowTheCard()
{
    ToolTip tip;
    tip.setText(QStringLiteral("Shadowed"));
    tip.setAnimationEnabled(false);
    tip.show();
    // A new QImage holds undefined pixels, so it is cleared first; the alpha checks below need a
    // transparent start.
    QImage image(tip.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Leaving out the DrawChildren flag keeps the label's text out of the image.
    tip.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    image = image.convertToFormat(QImage::Format_ARGB32);

    const QRect card = tip.rect().adjusted(12, 12, -12, -12);
    // Inside the card, away from text and border: the fill.
    const QColor fill = priv(tip)->fillColor;
    // Four pixels in lies within the 8 pixel left margin. The tolerance of 2 allows for rounding
    // in premultiplied colour.
    const QColor inside = image.pixelColor(card.left() + 4, card.center().y());
    QVERIFY2(qAbs(inside.red() - fill.red()) <= 2 && qAbs(inside.alpha() - fill.alpha()) <= 2,
        qPrintable(inside.name(QColor::HexArgb) + QLatin1String(" vs ") + fill.name(QColor::HexArgb)));
    // The shadow sits lower than the card and fades outwards.
    const int x = card.center().x();
    // The samples above and below are both two pixels off the card, so a difference between them
    // shows the downward offset. The third, at ten pixels, is still inside the 12 pixel margin.
    const int below = image.pixelColor(x, card.bottom() + 2).alpha();
    const int above = image.pixelColor(x, card.top() - 2).alpha();
    const int far = image.pixelColor(x, card.bottom() + 10).alpha();
    QVERIFY2(below > above && above > 0, qPrintable(QStringLiteral("%1 %2").arg(below).arg(above)));
    QVERIFY(far < below);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

void ToolTipTest::accessibleInterface()
{
    QWidget target;
    ToolTip *tip = ToolTip::attach(&target, QStringLiteral("Describes the target"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(tip);
    QVERIFY(dynamic_cast<velora::status_info::detail::ToolTipAccessible *>(iface));
    QCOMPARE(iface->role(), QAccessible::ToolTip);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Describes the target"));
    QVERIFY(iface->actionInterface() == nullptr || iface->actionInterface()->actionNames().isEmpty());

    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(&target);
    // The pair reads "the target is described by the tip", never the other way round.
    const auto relations = iface->relations(QAccessible::Described);
    QCOMPARE(relations.count(std::pair(described, QAccessible::Described)), 1);
    QVERIFY(iface->relations(QAccessible::DescriptionFor).isEmpty());
    QVERIFY(iface->relations(QAccessible::Label).isEmpty());

    // A state is a snapshot, not a live view, so it is fetched again after the tip is shown.
    QAccessible::State state = iface->state();
    QVERIFY(state.invisible);
    QVERIFY(!state.active);
    QVERIFY(state.offscreen);
    QVERIFY(!state.focusable);

    tip->setAnimationEnabled(false);
    tip->show();
    state = iface->state();
    QVERIFY(!state.invisible);
    QVERIFY(state.active);
    QVERIFY(!state.focused);

    // An explicit accessible name takes precedence over the tip's text.
    tip->setAccessibleName(QStringLiteral("Help"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Help"));
}

void ToolTipTest::accessibilityNotifications()
{
    QWidget first;
    QWidget second;
    ToolTip tip;
    tip.setAnimationEnabled(false);

    tip.setText(QStringLiteral("One"));
    tip.setText(QStringLiteral("One"));
    QCOMPARE(countRaised(QAccessible::NameChanged, &tip), 1);

    tip.setAccessibleName(QStringLiteral("Fixed"));
    // Setting the accessible name raises a name change of its own, so the list is cleared before
    // the text changes. With a fixed name, new text leaves the name as it was and must stay
    // silent.
    raised.clear();
    tip.setText(QStringLiteral("Two"));
    QCOMPARE(countRaised(QAccessible::NameChanged, &tip), 0);

    // The second show changes nothing, so three calls make two state changes. Each must report
    // both flags, since a tip becomes visible and active together.
    tip.show();
    tip.show();
    tip.hide();
    QCOMPARE(countRaised(QAccessible::StateChanged, &tip), 2);
    for (const RaisedEvent &event : std::as_const(raised)) {
        if (event.type == QAccessible::StateChanged) {
            QVERIFY(event.changed.invisible);
            QVERIFY(event.changed.active);
        }
    }

    // The middle call changes only the placement and must not be announced; the two events come
    // from the two different targets.
    tip.setTarget(&first, ToolTip::Above);
    tip.setTarget(&first, ToolTip::Below);
    tip.setTarget(&second, ToolTip::Below);
    QCOMPARE(countRaised(QAccessible::ObjectReorder, &tip), 2);

    // Null tips are ignored.
    raised.clear();
    velora::status_info::detail::notifyToolTipAccessibilityTextChanged(nullptr);
    velora::status_info::detail::notifyToolTipAccessibilityVisibilityChanged(nullptr);
    velora::status_info::detail::notifyToolTipAccessibilityTargetChanged(nullptr);
    QVERIFY(raised.isEmpty());
}

// The class uses Q_OBJECT inside a source file, so the moc output has to be included here, after
// the class definition.
ZUZEZUZA_TEST(ToolTipTest);
#include "tst_tooltip.moc"
