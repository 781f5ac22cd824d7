/*
 * Exercises a button split into a primary part that clicks and a secondary part that opens a menu,
 * driving it with synthetic mouse and key input and checking its rendered pixels. Data slots feed
 * rows to the test slots of the same name, which mostly build a fresh button, configure it, and
 * then send events or render it to an image. Behaviour tests show the button and wait for exposure
 * before sending input, while geometry and paint tests work on a hidden button of fixed size. The
 * helpers at the top supply menus, click points and single-colour themes, so that a sampled pixel
 * can be traced back to one colour token.
 */
#include "ContrastRatio.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "ButtonTestSupport.h"

#include "basicinput/DropDownButton.h"
#include "basicinput/SplitButton.h"
#include "basicinput/ToggleSplitButton.h"
#include "core/Resources.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QMetaProperty>
#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

using velora::basicinput::Button;
using velora::basicinput::SplitButton;
using velora::basicinput::ToggleSplitButton;
using namespace zuzezuza::test;

namespace {

// Reads the protected part state that subclasses share.
class ProbeSplitButton : public SplitButton
{
public:
    using SplitButton::hoverPart;
    using SplitButton::pressPart;
    using SplitButton::SplitButton;
};

// Serves both as the page the content tests paint on and as the zero of the ink measure, so the
// two have to stay the same colour.
const QColor kBlank(0xFF, 0xFF, 0xFF);

// Surfaces, tints and strokes white; content in pure colours, so that ink names its token.
void useContentInkColours(velora::VeloraElement &element)
{
    // Tokens left out of this object are not overridden, so a token newly used for a surface or
    // stroke has to be added to the white list or it may count as ink.
    QJsonObject colours;
    for (const char *name :
        { "controlDefault", "controlSecondary", "controlTertiary", "controlDisabled", "accentDefault",
            "accentSecondary", "accentTertiary", "strokeDefault", "strokeDivider", "strokeStrong" })
        colours.insert(QLatin1String(name), QStringLiteral("#FFFFFF"));
    colours.insert(QStringLiteral("textPrimary"), QStringLiteral("#0000FF"));
    colours.insert(QStringLiteral("textDisabled"), QStringLiteral("#FF0000"));
    colours.insert(QStringLiteral("textOnAccent"), QStringLiteral("#00FF00"));
    // The same colours go under all three theme keys, so the result does not depend on which of
    // these themes is active.
    element.setThemeOverrides(
        QJsonObject { { "light", colours }, { "dark", colours }, { "contrast", colours } });
}

// The most inked pixel of an area painted over white, and the box of all inked pixels.
std::pair<QRect, QColor> inkAndStrongest(const QImage &image, const QRect &area)
{
    // A default rectangle is null, and uniting it with the first inked pixel yields that pixel's
    // rectangle. Without ink it stays null, which callers detect with isEmpty(), and the returned
    // colour is then white.
    QRect bounds;
    QColor strongest = kBlank;
    // Strength is the distance of the smallest channel from 255. White gives 0, pure blue (0, 0,
    // 255) gives 255, and a half-covered blue edge (127, 127, 255) gives 128, so antialiased
    // pixels lose to fully covered ones.
    const auto strength = [](const QColor &c) { return 255 - std::min({ c.red(), c.green(), c.blue() }); };
    // Clipping keeps pixelColor() inside the image. An area that misses the image gives an empty
    // region, and the loops then do not run.
    const QRect region = area.intersected(image.rect());
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (strength(pixel) == 0)
                continue;
            bounds |= QRect(x, y, 1, 1);
            // The comparison is strict, so among equally strong pixels the first in row order is
            // kept.
            if (strength(pixel) > strength(strongest))
                strongest = pixel;
        }
    }
    return { bounds, strongest };
}

// The menu has no parent widget; its lifetime hangs on the owner's destroyed signal instead. As
// deleteLater() waits for the event loop, the menu can outlive a button that lives on the test's
// stack for a short while, even while still visible.
QMenu *twoEntryMenu(QObject *owner)
{
    auto *menu = new QMenu;
    QObject::connect(owner, &QObject::destroyed, menu, &QObject::deleteLater);
    menu->addAction(QStringLiteral("First"));
    menu->addAction(QStringLiteral("Second"));
    return menu;
}

// Lies 8 px in from the leading edge: for a 120 px button x is 8 left to right and 112 right to
// left, outside the default 32 px secondary part in both cases.
QPoint primaryPoint(const QWidget &button)
{
    return QPoint(button.layoutDirection() == Qt::RightToLeft ? button.width() - 8 : 8, button.height() / 2);
}

// Hits the middle of the secondary part at its default width of 32. For a 120 px button x is 104
// left to right and 16 right to left; a test that changes the secondary width cannot count on
// being centred.
QPoint secondaryPoint(const QWidget &button)
{
    return QPoint(
        button.layoutDirection() == Qt::RightToLeft ? 16 : button.width() - 16, button.height() / 2);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs a slot once per row of its
// "_data" partner, so the two names must match. Because the class is declared in a .cpp file, its
// moc output has to be included at the end of that file.
class SplitButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaults();
    void secondaryWidthSetter();
    void parts_data();
    void parts();
    void contentRect_data();
    void contentRect();
    void sizeHint_data();
    void sizeHint();

    void secondaryClickOpensOnRelease();
    void pressAndReleaseAcrossParts_data();
    void pressAndReleaseAcrossParts();
    void hoverFollowsPointer();
    void keys_data();
    void keys();
    void menuBookkeeping();
    void slotMayDeleteButtonWhileMenuOpens();
    void menuPlacementRightToLeft();
    void toggleSplitButton();

    void surfaceAndTints_data();
    void surfaceAndTints();
    void outlineMatchesDropDownButton_data();
    void outlineMatchesDropDownButton();
    void divider_data();
    void divider();
    void contentColour_data();
    void contentColour();
    void contentLayout_data();
    void contentLayout();
};

void SplitButtonTest::initTestCase()
{
    // When this check fails, Qt Test does not run the test functions at all.
    QVERIFY(velora::initializeResources());
}

// Qt Test calls this before each data row, not just once per test function.
void SplitButtonTest::init()
{
    resetThemeState();
}

// Several tests end with the menu still showing, for example the rows that open it by key. The
// buttons are gone by now, but their menus are only scheduled for deletion, and an open popup
// could take the input meant for the next row.
void SplitButtonTest::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu *>(widget))
            widget->hide();
    }
}

void SplitButtonTest::defaults()
{
    SplitButton button(QStringLiteral("Save"));
    QVERIFY(!button.menu());
    QVERIFY(!button.isOpen());
    QCOMPARE(button.secondaryWidth(), 32);
    // Without mouse tracking a widget gets move events only while a mouse button is held, so the
    // hovered part could not follow a free pointer.
    QVERIFY(button.hasMouseTracking());
    QVERIFY(!button.isCheckable());
    QCOMPARE(button.minimumSizeHint(), button.sizeHint());

    // The open state is exposed for reading only, as it mirrors the menu. The enum is checked by
    // key and number because the tests pass parts around as plain integers.
    const QMetaObject &meta = SplitButton::staticMetaObject;
    QVERIFY(!meta.property(meta.indexOfProperty("isOpen")).isWritable());
    const QMetaEnum parts = QMetaEnum::fromType<SplitButton::SplitPart>();
    QCOMPARE(parts.keyToValue("None"), 0);
    QCOMPARE(parts.keyToValue("Primary"), 1);
    QCOMPARE(parts.keyToValue("Secondary"), 2);
}

void SplitButtonTest::secondaryWidthSetter()
{
    SplitButton button(QStringLiteral("Save"));
    QSignalSpy changed(&button, &SplitButton::secondaryWidthChanged);
    const int before = button.sizeHint().width();
    // 32 is already the default, so setting it again must not emit a change.
    button.setSecondaryWidth(32);
    QCOMPARE(changed.count(), 0);
    button.setSecondaryWidth(40);
    QCOMPARE(changed.count(), 1);
    // The extra width goes straight into the hint: 40 - 32 = 8.
    QCOMPARE(button.sizeHint().width(), before + 8);
}

void SplitButtonTest::parts_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<int>("secondaryWidth");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("part");

    // The rows sit around the boundary of a 120 px button. With a 32 px secondary part the split
    // is at 120 - 32 = 88, so x 87 is still primary and x 88 is secondary; mirrored, the secondary
    // part covers x 0 to 31 and the primary part starts at 32.
    QTest::newRow("primary") << false << 32 << QPoint(10, 10) << int(SplitButton::Primary);
    QTest::newRow("last primary pixel") << false << 32 << QPoint(87, 10) << int(SplitButton::Primary);
    QTest::newRow("first secondary pixel") << false << 32 << QPoint(88, 10) << int(SplitButton::Secondary);
    // x 120 is one past the last column, 119, so it belongs to neither part.
    QTest::newRow("outside") << false << 32 << QPoint(120, 10) << int(SplitButton::None);
    QTest::newRow("above") << false << 32 << QPoint(10, -1) << int(SplitButton::None);
    QTest::newRow("rtl secondary") << true << 32 << QPoint(31, 10) << int(SplitButton::Secondary);
    QTest::newRow("rtl primary") << true << 32 << QPoint(32, 10) << int(SplitButton::Primary);
    // A secondary width of 200 exceeds the 120 px button, so the secondary part takes all of it
    // and even x 0 counts as secondary.
    QTest::newRow("wider than the button") << false << 200 << QPoint(0, 10) << int(SplitButton::Secondary);
}

void SplitButtonTest::parts()
{
    QFETCH(bool, rightToLeft);
    QFETCH(int, secondaryWidth);
    QFETCH(QPoint, pos);

    SplitButton button(QStringLiteral("Save"));
    button.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    button.setSecondaryWidth(secondaryWidth);
    // The button is never shown: the part follows from size, direction and secondary width alone.
    button.resize(120, 32);
    QTEST(int(button.getPartAt(pos)), "part");
}

void SplitButtonTest::contentRect_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<int>("size");
    QTest::addColumn<QRectF>("primary");
    QTest::addColumn<int>("inset");
    QTest::addColumn<QRectF>("content");

    // The inset is taken off the side that faces the secondary part. Of 88 px, 80 remain with the
    // 8 px inset and 84 with the 4 px inset of the small size.
    const QRectF primary(0, 0, 88, 32);
    QTest::newRow("standard") << false << int(Button::StandardSize) << primary << 8 << QRectF(0, 0, 80, 32);
    QTest::newRow("small") << false << int(Button::Small) << primary << 4 << QRectF(0, 0, 84, 32);
    QTest::newRow("large") << false << int(Button::Large) << primary << 8 << QRectF(0, 0, 80, 32);
    // Mirrored, the primary part starts at 32 and the inset comes off its left side, so the
    // content starts at 32 + 8 = 40 and still ends at 120.
    QTest::newRow("rtl") << true << int(Button::StandardSize) << QRectF(32, 0, 88, 32) << 8
                         << QRectF(40, 0, 80, 32);
    // 5 px cannot hold an 8 px inset. The width must stop at 0 rather than become -3.
    QTest::newRow("narrower than the inset")
        << false << int(Button::StandardSize) << QRectF(0, 0, 5, 32) << 8 << QRectF(0, 0, 0, 32);
}

void SplitButtonTest::contentRect()
{
    QFETCH(bool, rightToLeft);
    QFETCH(int, size);
    QFETCH(QRectF, primary);

    SplitButton button;
    button.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    button.setVeloraSize(Button::ButtonSize(size));
    QTEST(button.primaryTrailingInset(), "inset");
    // The rectangle is passed in, so the button needs no size of its own; only its direction and
    // size class matter here.
    QTEST(button.primaryContentRect(primary), "content");
}

void SplitButtonTest::sizeHint_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("glyph");

    QTest::newRow("standard") << int(Button::StandardSize) << int(Button::TextOnly) << false;
    QTest::newRow("small") << int(Button::Small) << int(Button::TextOnly) << false;
    QTest::newRow("large") << int(Button::Large) << int(Button::TextOnly) << false;
    QTest::newRow("glyph and text") << int(Button::StandardSize) << int(Button::IconBefore) << true;
    QTest::newRow("icon only") << int(Button::StandardSize) << int(Button::IconOnly) << true;
}

void SplitButtonTest::sizeHint()
{
    QFETCH(int, size);
    QFETCH(int, layout);
    QFETCH(bool, glyph);

    const QString text = QStringLiteral("Save all");
    SplitButton button(text);
    // A plain button with the same text, size, layout and glyph supplies the lower bound for the
    // primary part.
    Button plain(text);
    for (Button *b : { static_cast<Button *>(&button), &plain }) {
        b->setVeloraSize(Button::ButtonSize(size));
        b->setVeloraLayout(Button::ButtonLayout(layout));
        if (glyph)
            b->setIconGlyph(Typography::Icons::ChevronDown, 16);
    }

    // Both tables are indexed by the numeric value of the size enum, so their entries have to stay
    // in the enum's order.
    const int padding[] = { 8, 12, 16 };
    const int verticalPadding[] = { 4, 8, 8 };
    const int gap = size == Button::Small ? 4 : 8;
    const QFontMetrics fm = button.fontMetrics();
    const bool iconOnly = layout == Button::IconOnly;
    // Takes the widest of three measures, since the ink of a text can reach beyond its advance
    // width and would otherwise be cut off. With an icon alone the text adds nothing, although the
    // button still has it.
    int content = iconOnly ? 0
                           : std::max({ fm.horizontalAdvance(text), fm.boundingRect(text).width(),
                               fm.tightBoundingRect(text).width() });
    // The gap separates glyph and text, so it is counted only when both are shown: a standard
    // glyph with text adds 16 + 8 = 24, a glyph alone just 16.
    if (glyph)
        content += 16 + (iconOnly ? 0 : gap);
    // For the icon-only row the content is 16, which gives 16 + 2 * 12 = 40, or the plain button's
    // width if that is larger. The 32 px secondary part is then added without the gap that text
    // layouts get, so 40 would become 72.
    const int primary = std::max(content + 2 * padding[size], plain.sizeHint().width());
    QCOMPARE(button.sizeHint(),
        QSize(primary + 32 + (iconOnly ? 0 : gap), fm.height() + 2 * verticalPadding[size]));
}

void SplitButtonTest::secondaryClickOpensOnRelease()
{
    SplitButton button(QStringLiteral("Save"));
    button.setMenu(twoEntryMenu(&button));
    button.resize(120, 32);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy pressed(&button, &SplitButton::pressed);
    QSignalSpy clicked(&button, &SplitButton::clicked);

    // Pressing the secondary part must neither open the menu nor put the button into its down
    // state; the menu waits for the release.
    QTest::mousePress(&button, Qt::LeftButton, {}, secondaryPoint(button));
    QVERIFY(!button.menu()->isVisible());
    QVERIFY(!button.isDown());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, secondaryPoint(button));
    // Control returns here with the menu visible, so opening it must not block in a nested event
    // loop.
    QVERIFY(button.menu()->isVisible());
    QVERIFY(button.isOpen());
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(clicked.count(), 0);

    // The menu is closed behind the button's back, and isOpen() has to follow.
    button.menu()->hide();
    QVERIFY(!button.isOpen());
}

void SplitButtonTest::pressAndReleaseAcrossParts_data()
{
    QTest::addColumn<bool>("pressSecondary");
    QTest::addColumn<bool>("releaseSecondary");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("opens");

    // Only a press and release on the same part has an effect: a click on the primary part, the
    // menu on the secondary one. Crossing the boundary in either direction cancels both.
    QTest::newRow("primary to primary") << false << false << 1 << false;
    QTest::newRow("primary to secondary") << false << true << 0 << false;
    QTest::newRow("secondary to primary") << true << false << 0 << false;
    QTest::newRow("secondary to secondary") << true << true << 0 << true;
}

void SplitButtonTest::pressAndReleaseAcrossParts()
{
    QFETCH(bool, pressSecondary);
    QFETCH(bool, releaseSecondary);

    ProbeSplitButton button(QStringLiteral("Save"));
    button.setMenu(twoEntryMenu(&button));
    button.resize(120, 32);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &SplitButton::clicked);

    const QPoint from = pressSecondary ? secondaryPoint(button) : primaryPoint(button);
    const QPoint to = releaseSecondary ? secondaryPoint(button) : primaryPoint(button);
    QTest::mousePress(&button, Qt::LeftButton, {}, from);
    // The part is recorded at the press, to be compared with the part under the release. Only a
    // primary press sets the button down.
    QCOMPARE(button.pressPart(), pressSecondary ? SplitButton::Secondary : SplitButton::Primary);
    QCOMPARE(button.isDown(), !pressSecondary);
    QTest::mouseMove(&button, to);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, to);
    QTEST(int(clicked.count()), "clicks");
    QTEST(button.menu()->isVisible(), "opens");
    QVERIFY(!button.isDown());
    // The recorded part is cleared after each release, also after one that did nothing; a leftover
    // value would carry over into the next gesture.
    QCOMPARE(button.pressPart(), SplitButton::None);
}

void SplitButtonTest::hoverFollowsPointer()
{
    ProbeSplitButton button(QStringLiteral("Save"));
    button.resize(120, 32);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QTest::mouseMove(&button, primaryPoint(button));
    // The simulated move may be delivered only once the event loop runs, so the comparison is
    // retried rather than made once.
    QTRY_COMPARE(button.hoverPart(), SplitButton::Primary);
    QTest::mouseMove(&button, secondaryPoint(button));
    QTRY_COMPARE(button.hoverPart(), SplitButton::Secondary);

    // The press is left unfinished on purpose of the next step: leaving the button must drop the
    // pressed part along with the hovered one. sendEvent() delivers at once, so plain comparisons
    // are enough.
    QTest::mousePress(&button, Qt::LeftButton, {}, primaryPoint(button));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    QCOMPARE(button.hoverPart(), SplitButton::None);
    QCOMPARE(button.pressPart(), SplitButton::None);
}

void SplitButtonTest::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("clicks");

    // Alt+Down opens the menu even with Ctrl added, whereas F4 opens it only without Shift. Return
    // neither opens nor clicks, and Space clicks the primary action without touching the menu.
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true << 0;
    QTest::newRow("Alt+Ctrl+Down") << int(Qt::Key_Down) << int(Qt::AltModifier | Qt::ControlModifier) << true
                                   << 0;
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << true << 0;
    QTest::newRow("Shift+F4") << int(Qt::Key_F4) << int(Qt::ShiftModifier) << false << 0;
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 0;
    QTest::newRow("Space clicks") << int(Qt::Key_Space) << int(Qt::NoModifier) << false << 1;
}

void SplitButtonTest::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);

    SplitButton button(QStringLiteral("Save"));
    button.setMenu(twoEntryMenu(&button));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &SplitButton::clicked);
    QTest::keyClick(&button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(button.menu()->isVisible(), "opens");
    QCOMPARE(clicked.count(), clicks);
}

void SplitButtonTest::menuBookkeeping()
{
    SplitButton button(QStringLiteral("Save"));
    QSignalSpy menuChanged(&button, &SplitButton::menuChanged);
    QSignalSpy opened(&button, &SplitButton::openChanged);

    // The menu is already showing when it is attached, so no show signal will follow. The button
    // has to read the menu's visibility in setMenu() to report itself open.
    auto *visible = new QMenu;
    visible->addAction(QStringLiteral("One"));
    visible->popup(QPoint(10, 10));
    button.setMenu(visible);
    QVERIFY(button.isOpen());
    // Setting the same menu again is not a change, so the count stays at 1.
    button.setMenu(visible);
    QCOMPARE(menuChanged.count(), 1);

    // Deleting the menu from outside must clear the pointer and the open state and announce both.
    // Each signal then stands at 2: attached and removed, opened and closed.
    delete visible;
    QVERIFY(!button.menu());
    QVERIFY(!button.isOpen());
    QCOMPARE(menuChanged.count(), 2);
    QCOMPARE(opened.count(), 2);

    // An empty menu announces itself but never shows.
    QMenu empty;
    button.setMenu(&empty);
    button.resize(120, 32);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton, {}, secondaryPoint(button));
    // The button reports open straight after the click and corrects itself later through the event
    // loop, hence the retried check that follows.
    QVERIFY(button.isOpen());
    QTRY_VERIFY(!button.isOpen());

    button.setMenu(nullptr);
    // Two changes came from the first menu; attaching the empty one makes 3 and removing it makes
    // 4.
    QCOMPARE(menuChanged.count(), 4);
}

void SplitButtonTest::slotMayDeleteButtonWhileMenuOpens()
{
    // The button lives on the heap because a slot deletes it, while the menu lives on the stack
    // and does not depend on it.
    auto *button = new SplitButton(QStringLiteral("Save"));
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    button->setMenu(&menu);
    button->resize(120, 32);
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button));
    // The point is worked out beforehand, as the button no longer exists once the release returns.
    const QPoint chevron = secondaryPoint(*button);
    QPointer<SplitButton> guard(button);
    // The button is destroyed from within its own release handling, while the menu is about to
    // show. Code that runs after opening the menu must therefore not touch the button without
    // checking that it is still alive; the guard turning null proves the deletion took place.
    connect(&menu, &QMenu::aboutToShow, button, [button] { delete button; });

    QTest::mousePress(button, Qt::LeftButton, {}, chevron);
    QTest::mouseRelease(button, Qt::LeftButton, {}, chevron);
    QVERIFY(!guard);
    menu.hide();
}

void SplitButtonTest::menuPlacementRightToLeft()
{
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    SplitButton button(QStringLiteral("Save"), &window);
    button.setGeometry(150, 40, 140, 32);
    button.setLayoutDirection(Qt::RightToLeft);
    button.setMenu(twoEntryMenu(&button));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // In a mirrored button x 10 lies in the secondary part, which covers x 0 to 31.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 16));
    QMenu *menu = button.menu();
    QVERIFY(menu->isVisible());
    // y 31 is the last row of the 32 px button, so the menu overlaps it by one pixel. Horizontally
    // the menu's right edge lines up with the button's right edge at 140, although the click was
    // at the left end.
    QCOMPARE(menu->y(), button.mapToGlobal(QPoint(0, 31)).y());
    QCOMPARE(menu->x() + menu->width(), button.mapToGlobal(QPoint(140, 0)).x());
}

void SplitButtonTest::toggleSplitButton()
{
    ToggleSplitButton button(QStringLiteral("Bold"));
    QVERIFY(button.isCheckable());
    QVERIFY(!button.isChecked());
    button.setMenu(twoEntryMenu(&button));
    button.resize(120, 32);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton, {}, primaryPoint(button));
    QVERIFY(button.isChecked());
    // Opening the menu must leave the checked state alone; only the primary part and the Space key
    // toggle it.
    QTest::mouseClick(&button, Qt::LeftButton, {}, secondaryPoint(button));
    QVERIFY(button.isChecked());
    QVERIFY(button.menu()->isVisible());
    button.menu()->hide();
    QTest::keyClick(&button, Qt::Key_Space);
    QVERIFY(!button.isChecked());
}

void SplitButtonTest::surfaceAndTints_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("hover");
    QTest::addColumn<int>("press");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("secondary");

    const int none = SplitButton::None;
    const int primary = SplitButton::Primary;
    const int secondary = SplitButton::Secondary;
    const int standard = Button::Standard;
    // Each row names the token expected in either part. Hover and press tint just the part they
    // are on, press outranks hover, and a checked button uses the accent tokens as the accent
    // style does.
    QTest::newRow("rest") << standard << false << true << none << none << "controlDefault"
                          << "controlDefault";
    QTest::newRow("subtle rest") << int(Button::Subtle) << false << true << none << none << "controlDefault"
                                 << "controlDefault";
    QTest::newRow("hover primary") << standard << false << true << primary << none << "controlSecondary"
                                   << "controlDefault";
    QTest::newRow("hover secondary") << standard << false << true << secondary << none << "controlDefault"
                                     << "controlSecondary";
    QTest::newRow("press wins over hover")
        << standard << false << true << primary << primary << "controlTertiary"
        << "controlDefault";
    QTest::newRow("accent") << int(Button::Accent) << false << true << none << none << "accentDefault"
                            << "accentDefault";
    QTest::newRow("checked hover") << standard << true << true << secondary << none << "accentDefault"
                                   << "accentSecondary";
    QTest::newRow("checked press") << standard << true << true << none << secondary << "accentDefault"
                                   << "accentTertiary";
    // Checked, hovered and pressed are all requested here, yet both parts must show the one
    // disabled surface.
    QTest::newRow("disabled shows no tint")
        << standard << true << false << primary << secondary << "controlDisabled"
        << "controlDisabled";
}

void SplitButtonTest::surfaceAndTints()
{
    QFETCH(int, style);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(int, hover);
    QFETCH(int, press);
    QFETCH(QString, primary);
    QFETCH(QString, secondary);

    // The parts are set the way a subclass may set them.
    class PartSplitButton : public SplitButton
    {
    public:
        using SplitButton::SplitButton;
        void setParts(int hover, int press)
        {
            setHoverPart(SplitPart(hover));
            setPressPart(SplitPart(press));
        }
    };
    PartSplitButton button(QStringLiteral("Save"));
    useTokenColours(button);
    button.setVeloraStyle(Button::ButtonStyle(style));
    // Checkable comes first, because Qt ignores setChecked() on a button that is not checkable.
    button.setCheckable(checked);
    button.setChecked(checked);
    button.setEnabled(enabled);
    button.setParts(hover, press);
    button.resize(120, 32);
    const QImage image = renderWidget(button);
    // One sample near each outer end: x 4 lies in the primary part and x 116 in the secondary
    // part, which starts at 88. Both are clear of the text and the chevron.
    QCOMPARE(image.pixelColor(4, 4), token(primary.toLatin1().constData()));
    QCOMPARE(image.pixelColor(120 - 4, 4), token(secondary.toLatin1().constData()));
}

void SplitButtonTest::outlineMatchesDropDownButton_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("enabled");
    using Theme = velora::VeloraElement::Theme;
    // std::pair turns the literals into const char *, so the elements share one type although the
    // names differ in length.
    for (const auto &[name, theme] : { std::pair("light", Theme::Light), std::pair("dark", Theme::Dark),
             std::pair("high contrast", Theme::HighContrast) }) {
        QTest::addRow("%s standard", name) << int(theme) << int(Button::Standard) << true;
        QTest::addRow("%s accent", name) << int(theme) << int(Button::Accent) << true;
        QTest::addRow("%s disabled", name) << int(theme) << int(Button::Standard) << false;
    }
}

// Both menu buttons show the same face: a split button without the outline a drop-down button has
// has no extent in a high-contrast theme, and disabled it is bare text.
void SplitButtonTest::outlineMatchesDropDownButton()
{
    QFETCH(int, theme);
    QFETCH(int, style);
    QFETCH(bool, enabled);
    // Declared before the buttons, so it is in place when they are built and outlives them.
    const ThemeScope scope(theme);
    SplitButton split(QStringLiteral("Save"));
    velora::basicinput::DropDownButton dropDown(QStringLiteral("Save"));
    // Both buttons are rendered on this same page colour, so translucent edges blend with the same
    // background and stay comparable.
    const QColor page = split.themeColors().bgCanvas;
    QImage images[2];
    int i = 0;
    for (Button *button : { static_cast<Button *>(&split), static_cast<Button *>(&dropDown) }) {
        button->setVeloraStyle(Button::ButtonStyle(style));
        button->setEnabled(enabled);
        button->resize(120, 32);
        images[i++] = renderWidget(*button, 1.0, page);
    }
    // The middle of the left and right sides and a point 20 px along the top and bottom, away from
    // the corners.
    for (const QPoint &edge : { QPoint(0, 16), QPoint(119, 16), QPoint(20, 0), QPoint(20, 31) }) {
        const QColor splitEdge = images[0].pixelColor(edge);
        const QColor dropDownEdge = images[1].pixelColor(edge);
        // The drop-down button's surface comes from a cache that may round a translucent blend by one.
        const int apart = std::max({ std::abs(splitEdge.red() - dropDownEdge.red()),
            std::abs(splitEdge.green() - dropDownEdge.green()),
            std::abs(splitEdge.blue() - dropDownEdge.blue()) });
        QVERIFY2(
            apart <= 1, qPrintable(splitEdge.name() + QStringLiteral(" against ") + dropDownEdge.name()));
        // In high contrast, agreeing with the other button is not enough: the edge must also stand
        // out from the page, in the disabled row too.
        if (theme == int(velora::VeloraElement::Theme::HighContrast))
            QVERIFY(contrastRatio(splitEdge, page, page) >= 3.0);
    }
}

void SplitButtonTest::divider_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("x");

    // The divider sits on the boundary between the parts: 120 - 32 = 88, or 32 when mirrored. The
    // disabled row keeps the position to show that no line is drawn there.
    QTest::newRow("left to right") << false << true << 88;
    QTest::newRow("right to left") << true << true << 32;
    QTest::newRow("disabled") << false << false << 88;
}

void SplitButtonTest::divider()
{
    QFETCH(bool, rightToLeft);
    QFETCH(bool, enabled);
    QFETCH(int, x);

    SplitButton button;
    useTokenColours(button);
    button.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    button.setEnabled(enabled);
    button.resize(120, 32);
    const QImage image = renderWidget(button);
    const QColor surface = token(enabled ? "controlDefault" : "controlDisabled");

    // A one-pixel line on a whole coordinate covers the two columns beside it, from y 4 to 28.
    for (int column : { x - 1, x }) {
        // Compared with the enabled flag, so one line covers both cases: enabled, the columns must
        // differ from the surface; disabled, they must equal it. Row 2 lies above the line's start
        // and shows the surface either way.
        QCOMPARE(image.pixelColor(column, 16) != surface, enabled);
        QCOMPARE(image.pixelColor(column, 2), surface);
    }
    // Columns a little to either side, 85 and 90 for a divider at 88, must show the plain surface,
    // so the line cannot spread.
    QCOMPARE(image.pixelColor(x - 3, 16), surface);
    QCOMPARE(image.pixelColor(x + 2, 16), surface);
}

void SplitButtonTest::contentColour_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("hue");

    // The hue tells which token painted the content: blue is textPrimary, green textOnAccent, red
    // textDisabled. A checked button takes the accent text colour, and disabled overrides both
    // accent and checked.
    QTest::newRow("standard") << int(Button::Standard) << false << true << QColor(Qt::blue);
    QTest::newRow("subtle") << int(Button::Subtle) << false << true << QColor(Qt::blue);
    QTest::newRow("accent") << int(Button::Accent) << false << true << QColor(Qt::green);
    QTest::newRow("checked") << int(Button::Standard) << true << true << QColor(Qt::green);
    QTest::newRow("disabled") << int(Button::Accent) << true << false << QColor(Qt::red);
}

void SplitButtonTest::contentColour()
{
    QFETCH(int, style);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(QColor, hue);

    SplitButton button(QStringLiteral("Save"));
    useContentInkColours(button);
    button.setVeloraStyle(Button::ButtonStyle(style));
    button.setCheckable(checked);
    button.setChecked(checked);
    button.setEnabled(enabled);
    button.resize(120, 32);
    const QImage image = renderWidget(button, 1.0, kBlank);
    // A pure colour blended over white keeps its own channel at 255 while the others drop, so
    // half-covered green (127, 255, 127) still counts as green. White itself would pass as red,
    // which is why the ink boxes are checked for content first.
    const auto dominant = [](const QColor &c) {
        if (c.red() == 255)
            return QColor(Qt::red);
        if (c.green() == 255)
            return QColor(Qt::green);
        return QColor(Qt::blue);
    };
    // Text and chevron share the content colour.
    const auto [textInk, text] = inkAndStrongest(image, QRect(0, 0, 80, 32));
    const auto [chevronInk, chevron] = inkAndStrongest(image, QRect(88, 0, 32, 32));
    QVERIFY(!textInk.isEmpty() && !chevronInk.isEmpty());
    QCOMPARE(dominant(text), hue);
    QCOMPARE(dominant(chevron), hue);
    // The chevron is the 12 px glyph centred in the 32 px part.
    QVERIFY(chevronInk.left() >= 88 + 10 && chevronInk.right() <= 88 + 22);
}

void SplitButtonTest::contentLayout_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<int>("layout");

    QTest::newRow("glyph and text") << false << int(Button::IconBefore);
    QTest::newRow("glyph and text, right to left") << true << int(Button::IconBefore);
    QTest::newRow("glyph only") << false << int(Button::IconOnly);
}

void SplitButtonTest::contentLayout()
{
    QFETCH(bool, rightToLeft);
    QFETCH(int, layout);

    SplitButton button(QStringLiteral("Save"));
    useContentInkColours(button);
    button.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    button.setVeloraLayout(Button::ButtonLayout(layout));
    // A solid block glyph of another family, so that its ink is its square.
    button.setIconGlyph(QString(QChar(0x2588)), 16, QStringLiteral("DejaVu Sans"));
    button.resize(160, 32);
    const QImage image = renderWidget(button, 1.0, kBlank);
    // Of the 160 px, 160 - 32 = 128 belong to the primary part, shifted right by 32 when mirrored.
    const QRect primary = rightToLeft ? QRect(32, 0, 128, 32) : QRect(0, 0, 128, 32);
    const QRect ink = inkAndStrongest(image, primary).first;
    QVERIFY(!ink.isEmpty());

    // The part's centre is at x 63. Centring in the 120 px left after the inset would land near
    // 59, outside the tolerance of 2.
    if (layout == Button::IconOnly) {
        // Centred in the whole primary part, inset included.
        QVERIFY(std::abs(ink.center().x() - primary.center().x()) <= 2);
        return;
    }
    // The 16 px glyph cell starts 12 px in from the leading edge (the block is narrower than its
    // cell); the text follows after the 8 px gap.
    if (rightToLeft) {
        // The ink box spans glyph and text, so its leading edge belongs to the glyph and its
        // trailing edge to the text. Mirrored, the glyph must end between 143 and 148, and the
        // text must stay right of x 40, clear of the 8 px inset.
        QVERIFY2(
            ink.right() <= 160 - 12 && ink.right() >= 160 - 12 - 5, qPrintable(QString::number(ink.right())));
        QVERIFY(ink.left() > primary.left() + 8);
    } else {
        // Left to right, the glyph must start between 12 and 17, and the text must end before 128
        // - 8 = 120.
        QVERIFY2(ink.left() >= 12 && ink.left() <= 12 + 5, qPrintable(QString::number(ink.left())));
        QVERIFY(ink.right() < 128 - 8);
    }
}

ZUZEZUZA_TEST(SplitButtonTest);
#include "tst_splitbutton.moc"
