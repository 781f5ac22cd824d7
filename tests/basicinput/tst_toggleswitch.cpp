/*
 * Tests an on/off switch from its numbers up to its pixels: size hints, track and knob rectangles,
 * input, animation, colours, fonts, focus ring and accessibility. Each test runs between init(),
 * which resets shared state and starts recording accessibility events, and cleanup(), which undoes
 * the recording. Tests of animation or input show the switch first and wait for its window, since
 * a hidden switch moves its knob without animating and keys need an active window. Painting tests
 * compare a rendered image with theme tokens, or with a second render that differs in one respect
 * only.
 */
#include "PixelTestSupport.h"
#include "TestRunner.h"
#include "ToggleTestSupport.h"

#include "basicinput/ToggleSwitch.h"
#include "core/Resources.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <limits>

using velora::basicinput::ToggleSwitch;
namespace toggles = zuzezuza::test::toggles;

namespace {

// An accessibility update handler is a plain function without user data, so it reaches the running
// test's list through this pointer. It is null outside a test, and recordToggleEvent() then drops
// the event.
QList<QAccessibleEvent *> *recordedEvents = nullptr;

// Keeps copies of the state-change events raised for toggle switches.
void recordToggleEvent(QAccessibleEvent *event)
{
    // The event belongs to whoever raised it and may be gone once the handler returns, hence the
    // heap copy, which the list then owns. The cast is valid only because the type was checked
    // first; events of other widgets are skipped.
    if (recordedEvents && event->type() == QAccessible::StateChanged
        && qobject_cast<ToggleSwitch *>(event->object()))
        recordedEvents->append(new QAccessibleStateChangeEvent(
            event->object(), static_cast<QAccessibleStateChangeEvent *>(event)->changedStates()));
}

} // namespace

class ToggleSwitchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void defaults();
    void sizeHints_data();
    void sizeHints();
    void visualScaleIsBounded_data();
    void visualScaleIsBounded();
    void setIsOnAnimatesAndNotifies();
    void hiddenSwitchPlacesTheKnobAtOnce();
    void clicksAndKeys();
    void releaseOutsideKeepsState();
    void disabledIgnoresInput();
    void geometry_data();
    void geometry();
    void trackColours_data();
    void trackColours();
    void knobStaysVisibleWhenTokensCoincide();
    void text();
    void focusRingOnlyAfterKeyboardFocus();
    void focusRingKeepsClearOfTheText_data();
    void focusRingKeepsClearOfTheText();
    void focusRingLeavesTheTrackWhole_data();
    void focusRingLeavesTheTrackWhole();
    void fontsFollowTheRoleUntilTheApplicationSetsOne();
    void accessibleDescription();
    void toggledSlotMayDeleteTheSwitch();

private:
    // The handler that was installed before init(), put back by cleanup().
    QAccessible::UpdateHandler m_previousHandler = nullptr;
    // Owns the recorded copies. Whoever empties the list has to delete them first, as cleanup()
    // does.
    QList<QAccessibleEvent *> m_events;
};

void ToggleSwitchTest::initTestCase()
{
    QVERIFY(velora::initializeResources());
}

// Shared state is reset before recording starts, so events raised by the reset are not counted
// against the test.
void ToggleSwitchTest::init()
{
    toggles::resetState();
    recordedEvents = &m_events;
    m_previousHandler = QAccessible::installUpdateHandler(recordToggleEvent);
}

// Runs after a failed test function too. The handler is removed before the list is emptied, so no
// event can arrive in a list whose entries are being deleted.
void ToggleSwitchTest::cleanup()
{
    QAccessible::installUpdateHandler(m_previousHandler);
    recordedEvents = nullptr;
    qDeleteAll(m_events);
    m_events.clear();
}

void ToggleSwitchTest::defaults()
{
    ToggleSwitch toggle;
    QVERIFY(!toggle.isOn());
    QVERIFY(toggle.onContent().isEmpty());
    QVERIFY(toggle.offContent().isEmpty());
    QCOMPARE(toggle.fontRole(), Typography::FontRole::Body);
    QCOMPARE(toggle.visualScale(), 1.0);
    QCOMPARE(toggle.knobPosition(), 0.0);
    QCOMPARE(toggle.font(), toggle.themeFont(Typography::FontRole::Body).toQFont());
    QCOMPARE(toggle.focusPolicy(), Qt::StrongFocus);
    QCOMPARE(toggle.cursor().shape(), Qt::PointingHandCursor);
    // With WA_Hover, Qt repaints the widget when the pointer enters or leaves, which the hovered
    // colours depend on.
    QVERIFY(toggle.testAttribute(Qt::WA_Hover));
}

// The track measures 40 x 20 times the scale, while the 6 px margin does not scale: at 2.0 the
// minimum is 80 + 12 = 92 by 40 + 12 = 52. At 0.5 the height would be 10 + 12 = 22, but 24 is
// expected. The text starts after margin, track and a gap of 10 times the scale: 6 + 50 + 12.5 =
// 68.5 gives 69 at 1.25. Texts leave the minimum unchanged.
void ToggleSwitchTest::sizeHints_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<int>("contentX");
    // The track keeps 6 px from every edge, clear of the focus ring along the edge.
    QTest::newRow("plain") << 1.0 << QString() << QString() << QSize(52, 32) << 56;
    QTest::newRow("texts") << 1.0 << QStringLiteral("On") << QStringLiteral("Disconnected") << QSize(52, 32)
                           << 56;
    QTest::newRow("half") << 0.5 << QStringLiteral("On") << QString() << QSize(32, 24) << 31;
    QTest::newRow("fractional") << 1.25 << QString() << QStringLiteral("Off") << QSize(62, 37) << 69;
    QTest::newRow("double") << 2.0 << QString() << QString() << QSize(92, 52) << 106;
}

void ToggleSwitchTest::sizeHints()
{
    QFETCH(double, scale);
    QFETCH(QString, on);
    QFETCH(QString, off);
    QFETCH(QSize, minimum);
    QFETCH(int, contentX);
    ToggleSwitch toggle;
    toggle.setVisualScale(scale);
    toggle.setOnContent(on);
    toggle.setOffContent(off);
    const QFontMetrics metrics(toggle.font());
    QCOMPARE(toggle.minimumSizeHint(), minimum);
    QCOMPARE(toggle.contentAreaX(), contentX);
    // The wider of the two texts counts, whichever is shown, so the hint need not change when the
    // switch is flipped.
    const int text = qMax(metrics.horizontalAdvance(on), metrics.horizontalAdvance(off));
    const int height = qMax(metrics.height(), minimum.height());
    // A text keeps clear of the focus ring's rounded end.
    const int room = text > 0 ? (height + 1) / 2 : 0;
    // The extra room is half the height, rounded up: 16 for a height of 32, 19 for 37. Without a
    // text it is 0.
    QCOMPARE(toggle.sizeHint(), QSize(contentX + text + room, height));
}

// Finite values are clamped to 0.5..10, but NaN and infinity are ignored: infinity keeps 1.0 where
// 20.0 becomes 10.0. A value that differs from the current one only by rounding error counts as no
// change.
void ToggleSwitchTest::visualScaleIsBounded_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("signals");
    QTest::newRow("below") << 0.1 << 0.5 << 1;
    QTest::newRow("above") << 20.0 << 10.0 << 1;
    QTest::newRow("inside") << 1.5 << 1.5 << 1;
    QTest::newRow("fuzzy equal") << 1.0 + 1e-14 << 1.0 << 0;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 1.0 << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 1.0 << 0;
}

void ToggleSwitchTest::visualScaleIsBounded()
{
    QFETCH(double, requested);
    QFETCH(double, stored);
    QFETCH(int, signals);
    ToggleSwitch toggle;
    QSignalSpy spy(&toggle, &ToggleSwitch::visualScaleChanged);
    toggle.setVisualScale(requested);
    QCOMPARE(toggle.visualScale(), stored);
    QCOMPARE(spy.count(), signals);
    // The signal has to carry the clamped value, not the requested one. The condition keeps
    // first() from being called on an empty spy.
    if (signals)
        QCOMPARE(spy.first().first().toDouble(), stored);
}

void ToggleSwitchTest::setIsOnAnimatesAndNotifies()
{
    // The switch has to be on screen here, because a hidden one places its knob immediately.
    ToggleSwitch toggle;
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    qDeleteAll(m_events); // showing and activation raise their own state changes
    m_events.clear();
    QSignalSpy toggled(&toggle, &ToggleSwitch::toggled);

    // The switch is already off, so neither the signal nor an accessibility event may follow.
    toggle.setIsOn(false);
    QCOMPARE(toggled.count(), 0);
    QVERIFY(m_events.isEmpty());

    toggle.setIsOn(true);
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.first().first().toBool(), true);
    QCOMPARE(m_events.size(), 1);
    // changedStates() marks which states changed, not their new values: checked is set because it
    // flipped, and readOnly must stay clear.
    const QAccessible::State changed
        = static_cast<QAccessibleStateChangeEvent *>(m_events.first())->changedStates();
    QVERIFY(changed.checked);
    QVERIFY(!changed.readOnly);
    QVERIFY(toggle.knobPosition() < 1.0);
    QTRY_COMPARE(toggle.knobPosition(), 1.0);

    // Reversing in the middle of a run starts from where the knob is.
    toggle.setIsOn(false);
    // The condition is polled while the event loop runs, so the animation can move the knob away
    // from 1.0.
    QTRY_VERIFY(toggle.knobPosition() < 0.8);
    // No events are processed between this reading and the reversal, so the knob cannot move in
    // between. A run restarted from 0 would put it below midway; the 1e-9 allows for rounding.
    const double midway = toggle.knobPosition();
    toggle.setIsOn(true);
    QVERIFY(toggle.knobPosition() >= midway - 1e-9);
    QTRY_COMPARE(toggle.knobPosition(), 1.0);

    // With motion disabled the knob must be at its end when setIsOn() returns, so a plain QCOMPARE
    // without waiting is enough.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    toggle.setIsOn(false);
    QCOMPARE(toggle.knobPosition(), 0.0);

    // Positions are clamped to 0..1, where 0 is the off end and 1 the on end.
    toggle.setKnobPosition(3.0);
    QCOMPARE(toggle.knobPosition(), 1.0);
    toggle.setKnobPosition(-1.0);
    QCOMPARE(toggle.knobPosition(), 0.0);
}

void ToggleSwitchTest::hiddenSwitchPlacesTheKnobAtOnce()
{
    ToggleSwitch toggle;
    QSignalSpy toggled(&toggle, &ToggleSwitch::toggled);
    toggle.setIsOn(true);
    QCOMPARE(toggle.knobPosition(), 1.0);
    QCOMPARE(toggled.count(), 1);

    // A run started while shown ends where the state is when the switch is hidden mid-way.
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    toggle.setIsOn(false);
    // Proves that a run towards 0 is really under way; otherwise hiding the switch would interrupt
    // nothing.
    QVERIFY(toggle.knobPosition() > 0.0);
    toggle.hide();
    toggle.setIsOn(true);
    QCOMPARE(toggle.knobPosition(), 1.0);
    // Gives a run that was left over time to tick. If hiding or the new state had not ended it, it
    // would pull the knob away from 1.0 here.
    QTest::qWait(200);
    QCOMPARE(toggle.knobPosition(), 1.0);
}

// Keys are delivered by focus, and hasFocus() needs an active window, so exposure alone would not
// do.
void ToggleSwitchTest::clicksAndKeys()
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    ToggleSwitch toggle;
    toggle.resize(toggle.sizeHint());
    toggle.show();
    QVERIFY(QTest::qWaitForWindowActive(&toggle));
    QSignalSpy toggled(&toggle, &ToggleSwitch::toggled);

    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(10, 12));
    QVERIFY(toggle.isOn());
    QVERIFY(toggle.hasFocus());
    QTest::mouseClick(&toggle, Qt::RightButton, {}, QPoint(10, 12));
    QVERIFY(toggle.isOn());
    QTest::keyClick(&toggle, Qt::Key_Space);
    QVERIFY(!toggle.isOn());
    QTest::keyClick(&toggle, Qt::Key_Return);
    QVERIFY(toggle.isOn());
    // Key_Enter is the keypad key and differs from Key_Return; it must leave the state alone.
    QTest::keyClick(&toggle, Qt::Key_Enter);
    QVERIFY(toggle.isOn());
    toggle.toggle();
    QVERIFY(!toggle.isOn());
    // Four changes: left click, Space, Return and toggle(). The right click and Key_Enter add
    // none.
    QCOMPARE(toggled.count(), 4);
}

// A click counts only if press and release both fall inside the switch. Here the release lands 5
// px beyond the right edge, which has to cancel it.
void ToggleSwitchTest::releaseOutsideKeepsState()
{
    ToggleSwitch toggle;
    toggle.resize(toggle.sizeHint());
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    QTest::mousePress(&toggle, Qt::LeftButton, {}, QPoint(10, 12));
    QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(toggle.width() + 5, 12));
    QVERIFY(!toggle.isOn());
    // The press is over: a later release inside does nothing either.
    QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(10, 12));
    QVERIFY(!toggle.isOn());
}

void ToggleSwitchTest::disabledIgnoresInput()
{
    ToggleSwitch toggle;
    toggle.resize(toggle.sizeHint());
    toggle.setEnabled(false);
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    // Each ignoreMessage() covers one warning, and one that never arrives fails the test. So the
    // numbers have to match: a click is a press and a release, giving two mouse warnings, and two
    // key clicks give four keyboard ones.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Mouse event .* not accepted"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Mouse event .* not accepted"));
    for (int i = 0; i < 4; ++i)
        QTest::ignoreMessage(QtWarningMsg, "Keyboard event not accepted by receiving widget");
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(10, 12));
    QTest::keyClick(&toggle, Qt::Key_Space);
    QTest::keyClick(&toggle, Qt::Key_Return);
    // toggle() counts as user input and does nothing while disabled, unlike setIsOn() below.
    toggle.toggle();
    QVERIFY(!toggle.isOn());
    // The application may still switch it.
    toggle.setIsOn(true);
    QVERIFY(toggle.isOn());
}

// At rest the 12 px knob sits 4 px inside the track: off at 6 + 4 = 10, on at 46 - 4 - 12 = 30.
// Hovering grows it to 14 and pressing to 17 x 14, each around the same centre: pressed off, 16 -
// 8.5 = 7.5. Mirrored, the track starts at 100 - 6 - 40 = 54 and the off end is on the right. In
// the scaled row the knob travels from 8 to 18, so position 0.5 gives 13.
void ToggleSwitchTest::geometry_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("interaction"); // 0 rest, 1 hovered, 2 pressed
    QTest::addColumn<double>("position");
    QTest::addColumn<QRectF>("track");
    QTest::addColumn<QRectF>("knob");
    // A 100 x 32 widget: the track is 40 x 20 at (6, 6), 6 px inside the leading edge.
    QTest::newRow("off") << Qt::LeftToRight << 1.0 << 0 << 0.0 << QRectF(6, 6, 40, 20)
                         << QRectF(10, 10, 12, 12);
    QTest::newRow("on") << Qt::LeftToRight << 1.0 << 0 << 1.0 << QRectF(6, 6, 40, 20)
                        << QRectF(30, 10, 12, 12);
    QTest::newRow("hovered on") << Qt::LeftToRight << 1.0 << 1 << 1.0 << QRectF(6, 6, 40, 20)
                                << QRectF(29, 9, 14, 14);
    QTest::newRow("pressed off") << Qt::LeftToRight << 1.0 << 2 << 0.0 << QRectF(6, 6, 40, 20)
                                 << QRectF(7.5, 9, 17, 14);
    QTest::newRow("right to left off")
        << Qt::RightToLeft << 1.0 << 0 << 0.0 << QRectF(54, 6, 40, 20) << QRectF(78, 10, 12, 12);
    QTest::newRow("right to left on")
        << Qt::RightToLeft << 1.0 << 0 << 1.0 << QRectF(54, 6, 40, 20) << QRectF(58, 10, 12, 12);
    QTest::newRow("scaled") << Qt::LeftToRight << 0.5 << 0 << 0.5 << QRectF(6, 11, 20, 10)
                            << QRectF(13, 13, 6, 6);
}

void ToggleSwitchTest::geometry()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(double, scale);
    QFETCH(int, interaction);
    QFETCH(double, position);
    QFETCH(QRectF, track);
    QFETCH(QRectF, knob);
    ToggleSwitch toggle;
    toggle.setLayoutDirection(direction);
    toggle.setVisualScale(scale);
    toggle.resize(100, 32);
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    toggles::sendLeave(toggle); // wherever the pointer was left
    if (interaction >= 1)
        toggles::sendEnter(toggle, QPoint(50, 16));
    if (interaction == 2)
        QTest::mousePress(&toggle, Qt::LeftButton, {}, QPoint(50, 16));
    // Sets the position directly, so a row can ask for either end, or the middle, without
    // switching the state or waiting for a run.
    toggle.setKnobPosition(position);
    QCOMPARE(toggle.trackRect(), track);
    QCOMPARE(toggle.knobRect(), knob);
    // Releasing far outside ends the press without toggling, so no pressed button is left for the
    // next row.
    if (interaction == 2)
        QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(500, 15));
}

// When on, border and fill share a token and change together. When off, only the fill follows
// hover and press; the border stays strokeStrong until the switch is disabled.
void ToggleSwitchTest::trackColours_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("interaction"); // 0 rest, 1 hovered, 2 pressed, 3 disabled
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("border");
    QTest::addColumn<QString>("knob");
    QTest::newRow("on rest") << true << 0 << "accentDefault"
                             << "accentDefault"
                             << "textOnAccent";
    QTest::newRow("on hovered") << true << 1 << "accentSecondary"
                                << "accentSecondary"
                                << "textOnAccent";
    QTest::newRow("on pressed") << true << 2 << "accentTertiary"
                                << "accentTertiary"
                                << "textOnAccent";
    QTest::newRow("on disabled") << true << 3 << "accentDisabled"
                                 << "accentDisabled"
                                 << "textDisabled";
    QTest::newRow("off rest") << false << 0 << "controlAltSecondary"
                              << "strokeStrong"
                              << "textSecondary";
    QTest::newRow("off hovered") << false << 1 << "controlAltTertiary"
                                 << "strokeStrong"
                                 << "textSecondary";
    QTest::newRow("off pressed") << false << 2 << "controlTertiary"
                                 << "strokeStrong"
                                 << "textSecondary";
    QTest::newRow("off disabled") << false << 3 << "controlDisabled"
                                  << "textDisabled"
                                  << "textDisabled";
}

void ToggleSwitchTest::trackColours()
{
    QFETCH(bool, on);
    QFETCH(int, interaction);
    QFETCH(QString, fill);
    QFETCH(QString, border);
    QFETCH(QString, knob);
    // Two tokens of equal colour would let a wrong token pass, so the comparisons below need
    // distinct ones.
    toggles::useDistinctLightColours();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);

    // At scale 2 the track's border is two pixels wide, so its colour shows unblended.
    ToggleSwitch toggle;
    toggle.setVisualScale(2.0);
    toggle.setIsOn(on);
    toggle.resize(toggle.minimumSizeHint());
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    toggles::sendLeave(toggle);
    if (interaction == 1 || interaction == 2)
        toggles::sendEnter(toggle, QPoint(40, 20));
    if (interaction == 2)
        QTest::mousePress(&toggle, Qt::LeftButton, {}, QPoint(40, 20));
    if (interaction == 3)
        toggle.setEnabled(false);

    const QImage image = toggles::render(toggle);
    const QRectF knobRect = toggle.knobRect();
    // Middle of the track's top edge: border, then fill below it; the knob's centre.
    const QRectF track = toggle.trackRect();
    // At scale 2 the track is 80 x 40 at (6, 6), so x is 46, which the knob at either end does not
    // reach.
    const int x = int(track.center().x());
    const int top = int(track.top());
    QCOMPARE(toggles::pixel(image, x, top), toggles::token(border));
    // The border covers rows 6 and 7; row 9 is past it and still above the knob, so the plain fill
    // shows there.
    QCOMPARE(toggles::pixel(image, x, top + 3), toggles::token(fill));
    QCOMPARE(
        toggles::pixel(image, int(knobRect.center().x()), int(knobRect.center().y())), toggles::token(knob));
    if (interaction == 2)
        QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(500, 20));
}

// A disabled switch that is on paints its knob in textDisabled on accentDisabled. Where a theme
// gives both the same colour the knob would vanish, so bgSolid has to replace it.
void ToggleSwitchTest::knobStaysVisibleWhenTokensCoincide()
{
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::HighContrast);
    const auto &colors = velora::ThemeRegistry::instance().colors(velora::VeloraElement::Theme::HighContrast);
    // Guards the premise: if the theme's colours ever differ, the test fails here and does not
    // pass without testing the fallback.
    QCOMPARE(colors.textDisabled, colors.accentDisabled); // the case at hand
    ToggleSwitch toggle;
    toggle.setIsOn(true);
    toggle.setEnabled(false);
    toggle.resize(60, 30);
    const QImage image = toggles::render(toggle);
    const QPointF centre = toggle.knobRect().center();
    QCOMPARE(
        toggles::pixel(image, int(centre.x()), int(centre.y())), QColor::fromRgba(colors.bgSolid.rgba()));
    // In a 60 x 30 widget the track spans x 6 to 46 and y 5 to 25. As the switch is on, the knob
    // is at the right, and (8, 15) shows bare track.
    QCOMPARE(toggles::pixel(image, 8, 15), QColor::fromRgba(colors.accentDisabled.rgba()));
}

void ToggleSwitchTest::text()
{
    toggles::useDistinctLightColours();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    ToggleSwitch toggle;
    toggle.setOnContent(QStringLiteral("Wi-Fi on"));
    toggle.setOffContent(QStringLiteral("Off"));
    toggle.resize(toggle.sizeHint().width() + 40, 32);
    // Renders anew on each call, so it reflects the current state. The search starts at 56 - 10 =
    // 46, where the track ends, which keeps the track's own pixels out of the result.
    const auto textInk = [&](const QString &tokenName) {
        return toggles::inkBounds(toggles::render(toggle), toggles::token(tokenName),
            QRect(toggle.contentAreaX() - 10, 0, toggle.width(), toggle.height()));
    };

    const QRect off = textInk("textPrimary");
    // The text area begins at 56; up to 3 px more are allowed, as a glyph's ink need not start at
    // its origin.
    QVERIFY(off.left() >= 56 && off.left() <= 59);
    toggle.setIsOn(true);
    const QRect on = textInk("textPrimary");
    QVERIFY(on.width() > off.width());

    toggle.setEnabled(false);
    // Disabling must change the token for the whole text, leaving no pixel in the enabled colour.
    QVERIFY(textInk("textPrimary").isEmpty());
    QVERIFY(!textInk("textDisabled").isEmpty());

    // Mirrored: track at the right, text right-aligned before it.
    toggle.setEnabled(true);
    toggle.setLayoutDirection(Qt::RightToLeft);
    // Searches the whole image, because the text now lies to the left of the track.
    const QRect mirrored = toggles::inkBounds(toggles::render(toggle), toggles::token("textPrimary"));
    // The mirror image of the earlier bound: the last column, width - 1, less the same 56 px,
    // again with 3 px of slack inwards.
    QVERIFY(mirrored.right() <= toggle.width() - 1 - 56);
    QVERIFY(mirrored.right() >= toggle.width() - 1 - 56 - 3);
}

void ToggleSwitchTest::focusRingOnlyAfterKeyboardFocus()
{
    toggles::useDistinctLightColours();
    auto *toggle = new ToggleSwitch;
    toggle->resize(60, 30);
    toggles::FocusHost host(toggle);
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // The ring runs along the widget's edge; above the track nothing else is painted.
    const auto ringShown = [toggle] {
        // The track is 20 px high in a 30 px widget and starts at row 5, so rows 0 and 3 are both
        // above it. They differ only when the ring covers the edge row.
        const QImage image = toggles::render(*toggle);
        return toggles::pixel(image, 30, 0) != toggles::pixel(image, 30, 3);
    };

    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(30, 40)); // below the widget: no toggle, no focus
    host.before->setFocus(Qt::OtherFocusReason);
    QVERIFY(!ringShown());
    // Tab hands focus over with a keyboard reason, which is what makes the ring appear.
    QTest::keyClick(host.before, Qt::Key_Tab);
    QVERIFY(toggle->hasFocus());
    QVERIFY(ringShown());

    // A press hides the ring although the switch keeps its focus.
    QTest::mousePress(toggle, Qt::LeftButton, {}, QPoint(20, 15));
    QVERIFY(!ringShown());
    QTest::mouseRelease(toggle, Qt::LeftButton, {}, QPoint(200, 15));
    // A key that does not operate the switch still counts as keyboard use: the ring returns and
    // the state stays off.
    QTest::keyClick(toggle, Qt::Key_Left);
    QVERIFY(ringShown());
    QVERIFY(!toggle->isOn());
}

void ToggleSwitchTest::focusRingKeepsClearOfTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("pointSize"); // 0: the role's font
    QTest::newRow("short") << QStringLiteral("On") << Qt::LeftToRight << 0;
    QTest::newRow("ending in a tall letter") << QStringLiteral("Bluetooth") << Qt::LeftToRight << 0;
    QTest::newRow("right to left") << QStringLiteral("Bluetooth") << Qt::RightToLeft << 0;
    // A larger font can raise the height, and with it the ring's rounded end and the room that
    // sizeHint() reserves for it.
    QTest::newRow("large font") << QStringLiteral("Wi-Fi") << Qt::LeftToRight << 22;
}

// At its size hint the switch's focus ring encloses the control without crossing a letter of its text.
void ToggleSwitchTest::focusRingKeepsClearOfTheText()
{
    QFETCH(QString, text);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, pointSize);
    auto *toggle = new ToggleSwitch;
    toggle->setLayoutDirection(direction);
    // The font has to be set before sizeHint() is read, since the text's width and height both
    // enter the hint.
    if (pointSize > 0) {
        QFont font = toggle->font();
        font.setPointSize(pointSize);
        toggle->setFont(font);
    }
    toggle->setOnContent(text);
    toggle->setOffContent(text);
    toggle->resize(toggle->sizeHint());
    toggles::FocusHost host(toggle);
    QVERIFY(QTest::qWaitForWindowActive(&host));
    host.before->setFocus(Qt::OtherFocusReason);

    // Collects the pixels at which two renders differ by more than a tolerance of 8, so that faint
    // differences do not count as ink or ring.
    const auto changed = [](const QImage &a, const QImage &b) {
        QRegion region;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (!toggles::near(toggles::pixel(a, x, y), toggles::pixel(b, x, y), 8))
                    region += QRect(x, y, 1, 1);
            }
        }
        return region;
    };
    // Three renders isolate the two things compared: labelled against bare leaves only the text,
    // ringed against bare only the ring. Had the text stayed in the ringed image, an overlap could
    // not be told from the letters themselves.
    const QImage labelled = toggles::render(*toggle);
    toggle->setOnContent(QString());
    toggle->setOffContent(QString());
    const QImage bare = toggles::render(*toggle);
    QTest::keyClick(host.before, Qt::Key_Tab);
    QVERIFY(toggle->hasFocus());
    const QImage ringed = toggles::render(*toggle);

    const QRegion ink = changed(bare, labelled);
    const QRegion ring = changed(bare, ringed);
    // Without these two checks, a text or a ring that was never painted would pass as "no
    // overlap".
    QVERIFY(!ink.isEmpty());
    QVERIFY(!ring.isEmpty());
    QVERIFY2(!ink.intersects(ring),
        qPrintable(QStringLiteral("the ring crosses the text at %1 pixels").arg((ink & ring).rectCount())));
}

void ToggleSwitchTest::focusRingLeavesTheTrackWhole_data()
{
    zuzezuza::test::addThemeScaleRows();
}

// The ring along the widget's edge leaves the track's outline as it was, with at least 2 px of the page
// between the two: on the outline, the ring took the only edge a light off track has against the page.
void ToggleSwitchTest::focusRingLeavesTheTrackWhole()
{
    // The row's scale is the ratio of device pixels to logical ones in both renders, so logical
    // lengths are multiplied by it below.
    const zuzezuza::test::ThemeScaleRow row;
    auto *toggle = new ToggleSwitch;
    toggle->setOffContent(QStringLiteral("Bluetooth"));
    toggle->resize(toggle->sizeHint());
    toggles::FocusHost host(toggle);
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // A pointer resting over the window would otherwise give the track its hovered colours.
    toggles::sendLeave(*toggle);

    const QColor page = toggles::pageColour(QStringLiteral("bgCanvas"));
    // Tab is pressed between the two renders, so the ring is what sets them apart.
    const auto [bare, ringed] = host.renderBeforeAndAfterTab(*toggle, page, row.scale);
    QVERIFY(toggle->hasFocus());
    // Makes sure that a ring was painted at all; otherwise the loop below would find nothing to
    // object to.
    QVERIFY(!zuzezuza::test::differingPixels(bare, ringed).isEmpty());

    const QRectF track = toggle->trackRect();
    const QRect trackPixels = zuzezuza::test::devicePixels(bare, track);
    for (int y = trackPixels.top(); y <= trackPixels.bottom(); ++y) {
        for (int x = trackPixels.left(); x <= trackPixels.right(); ++x) {
            if (!zuzezuza::test::differs(bare.pixelColor(x, y), page, 2))
                continue; // beyond the track's rounded ends
            // Each pixel that belongs to the track, outline included, must look the same with and
            // without the ring.
            QVERIFY2(!zuzezuza::test::differs(bare.pixelColor(x, y), ringed.pixelColor(x, y)),
                qPrintable(
                    QStringLiteral("the ring covers the track at device pixel (%1, %2)").arg(x).arg(y)));
        }
    }

    // From the widget's edge in to the track, above its middle and before its leading end: the ring,
    // then the page, then the track.
    const auto pageRun = [&](QPoint from, QPoint step) {
        // Counts page-coloured pixels in a row and starts over at any other colour: ring, ring,
        // page, page, page gives 3. The walk stops at the track's rectangle or at the image's
        // edge.
        int run = 0;
        int longest = 0;
        for (QPoint p = from; ringed.rect().contains(p) && !trackPixels.contains(p); p += step) {
            run = zuzezuza::test::differs(ringed.pixelColor(p), page) ? 0 : run + 1;
            longest = std::max(longest, run);
        }
        return longest;
    };
    // The 2 px are logical: scale 1.5 asks for 3 device pixels, and 1.25 gives 2.5, rounded down
    // to 2.
    const int needed = int(std::floor(2 * row.scale));
    QVERIFY(pageRun(QPoint(trackPixels.center().x(), 0), QPoint(0, 1)) >= needed);
    QVERIFY(pageRun(QPoint(0, trackPixels.center().y()), QPoint(1, 0)) >= needed);
}

void ToggleSwitchTest::fontsFollowTheRoleUntilTheApplicationSetsOne()
{
    // Shown, so that token changes reach the controls at once rather than in deferred batches.
    ToggleSwitch toggle;
    toggle.show();
    QSignalSpy roles(&toggle, &ToggleSwitch::fontRoleChanged);
    // Resolves the role at the time of the call, so after a theme or scale change it returns the
    // new expected font.
    const auto roleFont = [&](Typography::FontRole role) { return toggle.themeFont(role).toQFont(); };

    toggle.setFontRole(Typography::FontRole::Subtitle);
    QCOMPARE(roles.count(), 1);
    QCOMPARE(toggle.font(), roleFont(Typography::FontRole::Subtitle));
    // The role is unchanged, so there is no second signal.
    toggle.setFontRole(Typography::FontRole::Subtitle);
    QCOMPARE(roles.count(), 1);

    // Theme changes re-apply the role font.
    velora::ThemeRegistry::instance().setFontScale(1.5);
    QCOMPARE(toggle.font(), roleFont(Typography::FontRole::Subtitle));
    QCOMPARE(toggle.font().pixelSize(),
        velora::ThemeRegistry::instance().resolvedFontStyle(Typography::FontRole::Subtitle).pixelSize);

    // An application font stays through theme changes, until the role is set again.
    QFont own = toggle.font();
    own.setPixelSize(31);
    toggle.setFont(own);
    velora::VeloraElement::setTheme(velora::VeloraElement::Theme::Dark);
    velora::ThemeRegistry::instance().setFontScale(1.0);
    QCOMPARE(toggle.font(), own);
    // Setting the same role again emits nothing, yet it drops the application's font and applies
    // the role's font once more.
    toggle.setFontRole(Typography::FontRole::Subtitle);
    QCOMPARE(roles.count(), 1);
    QCOMPARE(toggle.font(), roleFont(Typography::FontRole::Subtitle));

    // A font passed down from a parent counts as the application's as well.
    QWidget parent;
    auto *child = new ToggleSwitch(&parent);
    parent.show();
    // Taken at font scale 1.0, as the reference for the doubled scale further down.
    const int bodySize = child->font().pixelSize();
    QFont underlined;
    underlined.setUnderline(true);
    parent.setFont(underlined);
    // The parent's font sets only the underline, and the child takes that over through Qt's font
    // inheritance.
    QVERIFY(child->font().underline());
    velora::ThemeRegistry::instance().setFontScale(2.0);
    // The size must not double: the inherited font has detached the child from the role, just as
    // setFont() did above.
    QCOMPARE(child->font().pixelSize(), bodySize);
    // Body is already the child's role; setting it again is what reattaches the font to the theme.
    child->setFontRole(Typography::FontRole::Body);
    QCOMPARE(child->font().pixelSize(),
        velora::ThemeRegistry::instance().resolvedFontStyle(Typography::FontRole::Body).pixelSize);
}

// The description mirrors the text of the current state for as long as the application has not set
// one of its own.
void ToggleSwitchTest::accessibleDescription()
{
    ToggleSwitch toggle;
    toggle.setOffContent(QStringLiteral("Off"));
    toggle.setOnContent(QStringLiteral("On"));
    QCOMPARE(toggle.accessibleDescription(), QStringLiteral("Off"));
    toggle.setIsOn(true);
    QCOMPARE(toggle.accessibleDescription(), QStringLiteral("On"));

    toggle.setAccessibleDescription(QStringLiteral("Airplane mode"));
    toggle.setIsOn(false);
    // Neither the state change before nor this new text for the current state may overwrite the
    // application's description.
    toggle.setOffContent(QStringLiteral("Disabled"));
    QCOMPARE(toggle.accessibleDescription(), QStringLiteral("Airplane mode"));

    // Once the application clears its description, the shown text takes over again.
    toggle.setAccessibleDescription(QString());
    // The comparison follows a state change, so what is required is that the next switch fills the
    // cleared description in again.
    toggle.setIsOn(true);
    QCOMPARE(toggle.accessibleDescription(), QStringLiteral("On"));
}

// The slot deletes the switch while its mouse release is still being handled, so neither the
// switch nor its event code may touch the object after emitting toggled. The deleted child also
// leaves the window's list of children, so the window does not delete it a second time.
void ToggleSwitchTest::toggledSlotMayDeleteTheSwitch()
{
    QWidget window;
    QPointer<ToggleSwitch> toggle = new ToggleSwitch(&window);
    toggle->resize(60, 30);
    window.resize(100, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    connect(toggle, &ToggleSwitch::toggled, toggle, [&toggle] { delete toggle.data(); });
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(10, 15));
    QVERIFY(toggle.isNull());
}

ZUZEZUZA_TEST(ToggleSwitchTest);

#include "tst_toggleswitch.moc"
