/*
 * Tests a button that opens a menu instead of clicking and paints a chevron at its trailing edge.
 * Input tests send presses and keys to the button and compare the menu's visibility with the
 * button's open flag, which must also follow menus opened, swapped or deleted elsewhere. Painting
 * tests give content pure colours on white, so that the position, strength and hue of the ink can
 * be measured. The button only borrows its menu, so several tests vary which of the two dies
 * first. Theme state is reset before each test; the motion mode and any visible menus are put
 * right after it.
 */
#include "TestRunner.h"

#include "ButtonTestSupport.h"

#include "basicinput/DropDownButton.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <memory>

using velora::basicinput::Button;
using velora::basicinput::DropDownButton;
using namespace zuzezuza::test;

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);

// Every surface and border token white and the three content colours pure, so that only content
// leaves ink and its hue names the token it came from.
void useInkColours(velora::VeloraElement &element)
{
    QJsonObject colours;
    for (const char *name : { "controlDefault", "controlSecondary", "controlTertiary", "controlDisabled",
             "accentDefault", "accentSecondary", "accentTertiary", "strokeDefault", "strokeDivider",
             "strokeStrong", "subtleSecondary", "subtleTertiary" })
        colours.insert(QLatin1String(name), QStringLiteral("#FFFFFF"));
    colours.insert(QStringLiteral("textPrimary"), QStringLiteral("#0000FF"));
    colours.insert(QStringLiteral("textSecondary"), QStringLiteral("#0000FF"));
    colours.insert(QStringLiteral("textDisabled"), QStringLiteral("#FF0000"));
    colours.insert(QStringLiteral("textOnAccent"), QStringLiteral("#00FF00"));
    // The same colours are set for light, dark and contrast, so the result does not depend on
    // which of them is active.
    element.setThemeOverrides(
        QJsonObject { { "light", colours }, { "dark", colours }, { "contrast", colours } });
}

// What inkIn() found in an area. Without ink the bounds are empty, the strength is 0 and the
// colour stays invalid, so check one of the first two before reading the colour.
struct Ink
{
    QRect bounds;
    int strongest = 0; // 0..255, how far the most inked pixel is from white
    QColor colour; // the most inked pixel
};

// Scans the area for pixels that are not pure white. Equal strengths keep the first pixel found,
// going row by row from the top.
Ink inkIn(const QImage &image, const QRect &area)
{
    Ink ink;
    // Clipping to the image keeps pixelColor() inside its valid range when a caller passes an area
    // that sticks out, as chevronColour() does.
    const QRect region = area.intersected(image.rect());
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The lowest channel shows how much white was covered. Pure blue (0, 0, 255) gives
            // 255, and blue at half coverage, about (127, 127, 255), gives 128.
            const int strength = 255 - std::min({ pixel.red(), pixel.green(), pixel.blue() });
            if (strength == 0)
                continue;
            // Uniting with a null rectangle yields the other one, so the first inked pixel starts
            // the bounds.
            ink.bounds |= QRect(x, y, 1, 1);
            if (strength > ink.strongest) {
                ink.strongest = strength;
                ink.colour = pixel;
            }
        }
    }
    return ink;
}

// Returns a menu without a parent, since the button does not take ownership. The owner's destroyed
// signal schedules its deletion, which happens when the event loop next handles deferred deletes.
// If the menu dies first, the connection goes with it.
QMenu *menuWithActions(QObject *owner)
{
    auto *menu = new QMenu;
    QObject::connect(owner, &QObject::destroyed, menu, &QObject::deleteLater);
    menu->addAction(QStringLiteral("First"));
    menu->addAction(QStringLiteral("A longer second entry"));
    return menu;
}

// Notes the reason of each FocusIn event that reaches the watched object. It returns false, so the
// object still handles every event as usual.
class FocusRecorder : public QObject
{
public:
    QList<int> reasons;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            reasons << int(static_cast<QFocusEvent *>(event)->reason());
        return false;
    }
};

} // namespace

class DropDownButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaults();
    void chevronSetters();
    void pressProgressClamps();
    void sizeHintReservesChevron_data();
    void sizeHintReservesChevron();

    void leftPressOpensMenuInsteadOfClicking();
    void withoutMenuItClicks();
    void otherButtonsNeverOpen();
    void keys_data();
    void keys();
    void focusBeforeOpening_data();
    void focusBeforeOpening();
    void visibleMenuIsNotOpenedAgain();
    void openStateFollowsMenu();
    void emptyMenuDoesNotStayOpen();
    void setMenuBookkeeping();
    void deletedMenuIsForgotten();
    void menuOutlivesButton();
    void slotMayDeleteButtonWhileMenuOpens();
    void disabledNeverOpens();
    void menuPlacement_data();
    void menuPlacement();

    void openButtonPaintsPressed();
    void chevronPlacement_data();
    void chevronPlacement();
    void narrowButtonKeepsTextOffChevron_data();
    void narrowButtonKeepsTextOffChevron();
    void chevronBounce();
    void emptyChevronPaintsNothing_data();
    void emptyChevronPaintsNothing();
    void chevronColour_data();
    void chevronColour();
    void pressAnimates();
};

void DropDownButtonTest::initTestCase()
{
    QVERIFY(velora::initializeResources());
}

void DropDownButtonTest::init()
{
    resetThemeState();
}

void DropDownButtonTest::cleanup()
{
    // The mode belongs to a shared instance and pressAnimates() turns motion off. Restoring it
    // here also works after a failed check, which leaves the test function early.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
    // Menus left open by a failed check would swallow the next test's input.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu *>(widget))
            widget->hide();
    }
}

void DropDownButtonTest::defaults()
{
    DropDownButton button(QStringLiteral("Pick"));
    QVERIFY(!button.menu());
    QVERIFY(!button.isOpen());
    QCOMPARE(button.chevronGlyph(), Typography::Icons::ChevronDown);
    QCOMPARE(button.iconFontFamily(), Typography::FontFamily::VeloraIcons);
    QCOMPARE(button.chevronSize(), 12);
    QCOMPARE(button.chevronOffset(), QPoint(12, 0));
    QCOMPARE(button.pressProgress(), 0.0);
    // The reserve is an 8 px gap, the 12 px chevron and its 12 px horizontal offset.
    QCOMPARE(button.chevronReserveWidth(), 32);
    QCOMPARE(button.minimumSizeHint(), button.sizeHint());
    // The chevron family hides the button's glyph family, which stays the button's own.
    QVERIFY(button.Button::iconFontFamily().isEmpty());
}

void DropDownButtonTest::chevronSetters()
{
    DropDownButton button;
    QSignalSpy changed(&button, &DropDownButton::chevronChanged);

    // Writing the values that are already set must not emit anything.
    button.setChevronGlyph(Typography::Icons::ChevronDown);
    button.setIconFontFamily(Typography::FontFamily::VeloraIcons);
    button.setChevronSize(12);
    button.setChevronOffset(QPoint(12, 0));
    QCOMPARE(changed.count(), 0);

    button.setChevronGlyph(QStringLiteral("v"));
    button.setIconFontFamily(QStringLiteral("Sans"));
    button.setChevronSize(16);
    button.setChevronOffset(QPoint(4, 2));
    // The four setters share one signal, and each real change emits it once.
    QCOMPARE(changed.count(), 4);
    QCOMPARE(button.chevronGlyph(), QStringLiteral("v"));
    QCOMPARE(button.iconFontFamily(), QStringLiteral("Sans"));
    QCOMPARE(button.chevronSize(), 16);
    QCOMPARE(button.chevronOffset(), QPoint(4, 2));
    // Only the horizontal offset counts towards the reserve; the vertical offset of 2 adds
    // nothing.
    QCOMPARE(button.chevronReserveWidth(), 8 + 16 + 4);
}

void DropDownButtonTest::pressProgressClamps()
{
    DropDownButton button;
    button.setPressProgress(2);
    QCOMPARE(button.pressProgress(), 1.0);
    button.setPressProgress(-1);
    QCOMPARE(button.pressProgress(), 0.0);
    button.setPressProgress(0.25);
    QCOMPARE(button.pressProgress(), 0.25);
    // It is what the press animation drives.
    QVERIFY(button.setProperty("pressProgress", 0.5));
    QCOMPARE(button.pressProgress(), 0.5);
}

void DropDownButtonTest::sizeHintReservesChevron_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("chevronSize");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("extra");

    QTest::newRow("standard") << int(Button::StandardSize) << 12 << QPoint(12, 0) << 32;
    // The small size has a 4 px gap where the others have 8, so its reserve is 4 + 12 + 12 = 28.
    QTest::newRow("small") << int(Button::Small) << 12 << QPoint(12, 0) << 28;
    QTest::newRow("large") << int(Button::Large) << 12 << QPoint(12, 0) << 32;
    // The size of -5 and the offset of -3 both count as 0, which leaves only the 8 px gap.
    QTest::newRow("negative values count as 0") << int(Button::StandardSize) << -5 << QPoint(-3, 7) << 8;
}

void DropDownButtonTest::sizeHintReservesChevron()
{
    QFETCH(int, size);
    QFETCH(int, chevronSize);
    QFETCH(QPoint, offset);
    QFETCH(int, extra);

    Button plain(QStringLiteral("Choose a file"));
    DropDownButton button(QStringLiteral("Choose a file"));
    plain.setVeloraSize(Button::ButtonSize(size));
    button.setVeloraSize(Button::ButtonSize(size));
    button.setChevronSize(chevronSize);
    button.setChevronOffset(offset);
    // A plain button with the same text and size supplies the base width, so the difference is the
    // chevron's reserve alone.
    QCOMPARE(button.sizeHint(), plain.sizeHint() + QSize(extra, 0));
    QCOMPARE(button.minimumSizeHint(), button.sizeHint());
}

void DropDownButtonTest::leftPressOpensMenuInsteadOfClicking()
{
    DropDownButton button(QStringLiteral("Pick"));
    button.setMenu(menuWithActions(&button));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy pressed(&button, &DropDownButton::pressed);
    QSignalSpy clicked(&button, &DropDownButton::clicked);
    QSignalSpy opened(&button, &DropDownButton::openChanged);

    QTest::mousePress(&button, Qt::LeftButton);
    QVERIFY(button.menu()->isVisible());
    QVERIFY(button.isOpen());
    // The press opens the menu and goes no further: the button is not held down, and the release
    // that follows produces no click.
    QVERIFY(!button.isDown());
    QCOMPARE(opened.count(), 1);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(clicked.count(), 0);

    button.menu()->hide();
    QVERIFY(!button.isOpen());
    // One signal came from opening and one from hiding the menu, though the button did not hide it
    // itself.
    QCOMPARE(opened.count(), 2);
}

void DropDownButtonTest::withoutMenuItClicks()
{
    DropDownButton button(QStringLiteral("Pick"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &DropDownButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!button.isOpen());
}

void DropDownButtonTest::otherButtonsNeverOpen()
{
    DropDownButton button(QStringLiteral("Pick"));
    button.setMenu(menuWithActions(&button));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::RightButton);
    QTest::mouseClick(&button, Qt::MiddleButton);
    QVERIFY(!button.menu()->isVisible());
    QVERIFY(!button.isOpen());
}

void DropDownButtonTest::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");

    // Down needs Alt and tolerates Shift beside it. F4, Return, Enter and Space open only without
    // any modifier, and the keypad flag counts as one, so Enter with that flag does not open.
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true;
    QTest::newRow("Alt+Shift+Down") << int(Qt::Key_Down) << int(Qt::AltModifier | Qt::ShiftModifier) << true;
    QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::NoModifier) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << false;
    QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << int(Qt::ControlModifier) << false;
    QTest::newRow("Shift+Space") << int(Qt::Key_Space) << int(Qt::ShiftModifier) << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
}

void DropDownButtonTest::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);

    DropDownButton button(QStringLiteral("Pick"));
    QMenu *menu = menuWithActions(&button);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    button.setMenu(menu);
    // Only the press is sent. Space must therefore open the menu on key down, although a plain
    // button clicks when Space is released.
    QTest::keyPress(&button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(menu->isVisible(), opens);
    QCOMPARE(button.isOpen(), opens);
}

void DropDownButtonTest::focusBeforeOpening_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("takesFocus");
    QTest::newRow("strong focus") << int(Qt::StrongFocus) << true;
    QTest::newRow("no focus") << int(Qt::NoFocus) << false;
}

void DropDownButtonTest::focusBeforeOpening()
{
    QFETCH(int, policy);
    QFETCH(bool, takesFocus);

    QWidget window;
    // Another widget holds the focus first, so that a FocusIn event on the button can only come
    // from opening the menu.
    auto *other = new QPushButton(QStringLiteral("Other"), &window);
    other->setGeometry(0, 0, 80, 30);
    auto *button = new DropDownButton(QStringLiteral("Pick"), &window);
    button->setGeometry(100, 0, 100, 30);
    button->setFocusPolicy(Qt::FocusPolicy(policy));
    button->setMenu(menuWithActions(button));
    window.show();
    window.activateWindow();
    // Focus moves between widgets only in an active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());

    // A key sent to the button directly: a click would give it focus before it sees the press.
    FocusRecorder recorder;
    button->installEventFilter(&recorder);
    QTest::keyClick(button, Qt::Key_F4);
    QVERIFY(button->menu()->isVisible());
    // A button that accepts focus gets it exactly once, with the popup reason. One with
    // Qt::NoFocus must open its menu without taking focus.
    QCOMPARE(recorder.reasons, takesFocus ? QList<int> { int(Qt::PopupFocusReason) } : QList<int> {});
}

void DropDownButtonTest::visibleMenuIsNotOpenedAgain()
{
    DropDownButton button(QStringLiteral("Pick"));
    button.setMenu(menuWithActions(&button));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // The signal counts attempts to show the menu, which its visibility alone would not reveal.
    QSignalSpy aboutToShow(button.menu(), &QMenu::aboutToShow);

    QTest::keyClick(&button, Qt::Key_F4);
    QVERIFY(button.menu()->isVisible());
    const QPoint position = button.menu()->pos();
    // Both ways of opening are tried again while the menu is up. Neither may show it a second time
    // or move it.
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_F4);
    QCOMPARE(aboutToShow.count(), 1);
    QCOMPARE(button.menu()->pos(), position);
}

void DropDownButtonTest::openStateFollowsMenu()
{
    DropDownButton button(QStringLiteral("Pick"));
    QMenu *menu = menuWithActions(&button);
    button.setMenu(menu);
    QSignalSpy opened(&button, &DropDownButton::openChanged);

    // Whoever opens the menu, the button follows.
    menu->popup(QPoint(10, 10));
    QVERIFY(button.isOpen());
    menu->hide();
    QVERIFY(!button.isOpen());
    QCOMPARE(opened.count(), 2);

    // Setting the flag directly only changes the flag.
    button.setIsOpen(true);
    QVERIFY(button.isOpen());
    QVERIFY(!menu->isVisible());
    // setIsOpen() and setOpen() act on the same flag. It is already true, so this call emits
    // nothing and the count rises only from 2 to 3.
    button.setOpen(true);
    QCOMPARE(opened.count(), 3);
    button.setOpen(false);
    QCOMPARE(opened.count(), 4);
}

void DropDownButtonTest::emptyMenuDoesNotStayOpen()
{
    DropDownButton button(QStringLiteral("Pick"));
    // Declared after the button, this menu is destroyed first, so the button must also cope with
    // losing it at the end.
    QMenu empty;
    button.setMenu(&empty);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy opened(&button, &DropDownButton::openChanged);

    QTest::mousePress(&button, Qt::LeftButton);
    QCOMPARE(opened.count(), 1);
    QVERIFY(button.isOpen());
    // The flag is still up right after the press and comes down later, so the check has to keep
    // the event loop running. Two signals in total mean it rose and fell once.
    QTRY_VERIFY(!button.isOpen());
    QCOMPARE(opened.count(), 2);
}

void DropDownButtonTest::setMenuBookkeeping()
{
    DropDownButton button(QStringLiteral("Pick"));
    QSignalSpy menuChanged(&button, &DropDownButton::menuChanged);
    QSignalSpy opened(&button, &DropDownButton::openChanged);
    QMenu first;
    first.addAction(QStringLiteral("One"));
    QMenu second;
    second.addAction(QStringLiteral("Two"));

    // A menu already showing opens the button at once.
    first.popup(QPoint(10, 10));
    button.setMenu(&first);
    QCOMPARE(button.menu(), &first);
    QVERIFY(button.isOpen());
    QCOMPARE(menuChanged.count(), 1);

    button.setMenu(&first);
    QCOMPARE(menuChanged.count(), 1);

    // The old menu no longer reaches the button.
    button.setMenu(&second);
    QVERIFY(!button.isOpen());
    QCOMPARE(menuChanged.count(), 2);
    first.hide();
    first.popup(QPoint(10, 10));
    QVERIFY(!button.isOpen());
    first.hide();

    button.setMenu(nullptr);
    QVERIFY(!button.menu());
    QCOMPARE(menuChanged.count(), 3);
    // The two changes are the opening through the first menu and the closing at the swap. Showing
    // the first menu again added none.
    QCOMPARE(opened.count(), 2);
}

void DropDownButtonTest::deletedMenuIsForgotten()
{
    DropDownButton button(QStringLiteral("Pick"));
    auto *menu = new QMenu;
    menu->addAction(QStringLiteral("One"));
    button.setMenu(menu);
    menu->popup(QPoint(10, 10));
    QVERIFY(button.isOpen());
    // These spies start after the menu has opened, so each count of 1 belongs to the deletion.
    QSignalSpy menuChanged(&button, &DropDownButton::menuChanged);
    QSignalSpy opened(&button, &DropDownButton::openChanged);

    delete menu;
    QVERIFY(!button.menu());
    QVERIFY(!button.isOpen());
    QCOMPARE(menuChanged.count(), 1);
    QCOMPARE(opened.count(), 1);

    // With the menu gone the button clicks again.
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &DropDownButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void DropDownButtonTest::menuOutlivesButton()
{
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    {
        // The inner scope destroys the button while the menu is still alive.
        DropDownButton button(QStringLiteral("Pick"));
        button.setMenu(&menu);
    }
    // The menu is borrowed: it lives on, and its signals reach no dead button.
    menu.popup(QPoint(10, 10));
    QVERIFY(menu.isVisible());
    menu.hide();
    // Anything queued while the menu opened or closed is delivered now, when a call into the
    // destroyed button would show up.
    QCoreApplication::processEvents();
}

void DropDownButtonTest::slotMayDeleteButtonWhileMenuOpens()
{
    // The button is on the heap because a slot deletes it during the test.
    auto *button = new DropDownButton(QStringLiteral("Pick"));
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    button->setMenu(&menu);
    button->show();
    QVERIFY(QTest::qWaitForWindowExposed(button));
    QPointer<DropDownButton> guard(button);
    // The direct connection runs the slot inside the button's own press handling. Once the menu
    // has emitted aboutToShow, the button may be gone, and the code that opened the menu must not
    // touch it again.
    connect(
        &menu, &QMenu::aboutToShow, button, [button] { delete button; }, Qt::DirectConnection);

    QTest::mousePress(button, Qt::LeftButton);
    // QPointer turns null when its object is destroyed, which proves that the slot ran.
    QVERIFY(!guard);
    menu.hide();
}

void DropDownButtonTest::disabledNeverOpens()
{
    DropDownButton button(QStringLiteral("Pick"));
    button.setMenu(menuWithActions(&button));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // The menu stays attached and the window exposed, so only the disabled state can keep the menu
    // closed.
    button.setEnabled(false);
    QTest::mousePress(&button, Qt::LeftButton);
    QVERIFY(!button.menu()->isVisible());
    QVERIFY(!button.isOpen());
}

void DropDownButtonTest::menuPlacement_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
}

void DropDownButtonTest::menuPlacement()
{
    QFETCH(bool, rightToLeft);
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    DropDownButton button(QStringLiteral("Pick"), &window);
    button.setGeometry(150, 40, 140, 32);
    button.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    button.setMenu(menuWithActions(&button));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::keyClick(&button, Qt::Key_F4);
    QMenu *menu = button.menu();
    QVERIFY(menu->isVisible());
    // The button is 32 px high, so row 31 is its last: the menu's top edge overlaps the button by
    // one pixel.
    QCOMPARE(menu->y(), button.mapToGlobal(QPoint(0, 31)).y());
    // In a right-to-left layout the trailing edges line up. Both sides name the column just past
    // the end, which is 140 in the button's coordinates.
    if (rightToLeft)
        QCOMPARE(menu->x() + menu->width(), button.mapToGlobal(QPoint(140, 0)).x());
    else
        QCOMPARE(menu->x(), button.mapToGlobal(QPoint()).x());
}

void DropDownButtonTest::openButtonPaintsPressed()
{
    DropDownButton button(QStringLiteral("Pick"));
    useTokenColours(button);
    button.resize(button.sizeHint());
    // Four pixels in and halfway down, the probe lies on the surface, clear of both the border and
    // the text.
    const QPoint probe(4, button.height() / 2);
    QCOMPARE(renderWidget(button).pixelColor(probe), token("controlDefault"));
    // No menu is set. The open flag alone must bring the pressed colour.
    button.setOpen(true);
    QCOMPARE(renderWidget(button).pixelColor(probe), token("controlTertiary"));
}

void DropDownButtonTest::chevronPlacement_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
}

void DropDownButtonTest::chevronPlacement()
{
    QFETCH(bool, rightToLeft);
    DropDownButton button(QStringLiteral("Go"));
    useInkColours(button);
    button.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    button.resize(160, 32);
    // At scale 1.0 image pixels equal widget pixels, so the rectangles below can be used as they
    // are.
    const QImage image = renderWidget(button, 1.0, kWhite);

    // The chevron square is 12 px wide, 12 px from the trailing edge.
    const QRect chevronSquare = rightToLeft ? QRect(12, 0, 12, 32) : QRect(160 - 24, 0, 12, 32);
    const Ink chevron = inkIn(image, chevronSquare);
    QVERIFY(!chevron.bounds.isEmpty());
    const QRect beside = rightToLeft ? QRect(0, 0, 12, 32) : QRect(160 - 12, 0, 12, 32);
    QVERIFY(inkIn(image, beside).bounds.isEmpty());

    // The text is centred in what the chevron's 32 px leave.
    const QRect textArea = rightToLeft ? QRect(32, 0, 128, 32) : QRect(0, 0, 128, 32);
    const Ink text = inkIn(image, textArea);
    QVERIFY(!text.bounds.isEmpty());
    // Two pixels of tolerance allow for rounding and for glyphs that do not fill their advance
    // evenly.
    QVERIFY2(std::abs(text.bounds.center().x() - textArea.center().x()) <= 2,
        qPrintable(QStringLiteral("text centre %1, area centre %2")
                       .arg(text.bounds.center().x())
                       .arg(textArea.center().x())));
}

void DropDownButtonTest::narrowButtonKeepsTextOffChevron_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("glyph");
    QTest::addColumn<double>("scale");
    // The scale of 1.5 puts logical edges between device pixels for odd values, so rounding in the
    // layout gets tested too.
    for (const double scale : { 1.0, 1.5 }) {
        QTest::addRow("left to right at %g", scale) << false << false << scale;
        QTest::addRow("right to left at %g", scale) << true << false << scale;
        QTest::addRow("with an icon at %g", scale) << false << true << scale;
    }
}

// A form that fixes a drop-down button's width below its text: the text ends before the chevron's
// reserve and keeps its leading end, however long it is.
void DropDownButtonTest::narrowButtonKeepsTextOffChevron()
{
    QFETCH(bool, rightToLeft);
    QFETCH(bool, glyph);
    QFETCH(double, scale);
    // Builds the same button for any text, so the long text and the empty reference differ in
    // nothing else. A widget cannot be copied, hence the unique_ptr.
    const auto make = [&](const QString &text) {
        auto button = std::make_unique<DropDownButton>(text);
        useInkColours(*button);
        button->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        if (glyph) {
            button->setVeloraLayout(Button::IconBefore);
            button->setIconGlyph(Typography::Icons::ChevronDown, 16);
        }
        button->resize(120, 32);
        return button;
    };
    const auto longText = make(QStringLiteral("An alle Empfänger der Verteilerliste senden"));
    // Makes sure the case is real: the button is 120 px wide and its hint must exceed 240.
    QVERIFY(longText->sizeHint().width() > 2 * longText->width());
    const QImage image = renderWidget(*longText, scale, kWhite);
    const QImage chevronAlone = renderWidget(*make(QString()), scale, kWhite);

    // The reserve, chevron included, shows the chevron and nothing else.
    const int reserve = longText->chevronReserveWidth();
    // devicePixels() converts the logical rectangle for the scaled image. A reserve of 32 px
    // covers 88 to 120 from left to right, and 0 to 32 from right to left.
    const QRect reserveArea = devicePixels(
        image, rightToLeft ? QRectF(0, 0, reserve, 32) : QRectF(120 - reserve, 0, reserve, 32));
    // Comparing with the textless button catches a single stray text pixel, even one lying over
    // the chevron.
    QCOMPARE(image.copy(reserveArea), chevronAlone.copy(reserveArea));

    // The text (and icon) start inside the leading padding and leave ink in what the reserve leaves.
    const QRect leadingEdge
        = devicePixels(image, rightToLeft ? QRectF(120 - 6, 0, 6, 32) : QRectF(0, 0, 6, 32));
    QVERIFY(inkIn(image, leadingEdge).bounds.isEmpty());
    const QRect content = devicePixels(
        image, rightToLeft ? QRectF(reserve, 0, 120 - reserve, 32) : QRectF(0, 0, 120 - reserve, 32));
    // An empty leading edge would also fit a button that shows no text. The ink must therefore
    // span over half the content, more than 44 of 88 px at scale 1.0.
    QVERIFY(inkIn(image, content).bounds.width() > content.width() / 2);
}

void DropDownButtonTest::chevronBounce()
{
    DropDownButton button;
    useInkColours(button);
    button.resize(60, 32);
    // The area covers the full height, so the chevron stays inside it when it moves down.
    const QRect area(60 - 24, 0, 12, 32);
    const Ink rest = inkIn(renderWidget(button, 1.0, kWhite), area);

    // Halfway through the animation the chevron sits 3 px lower and at half opacity. A full
    // strength of 255 would become about 127, give or take 2 for rounding.
    button.setPressProgress(0.5);
    const Ink bounced = inkIn(renderWidget(button, 1.0, kWhite), area);
    QCOMPARE(bounced.bounds, rest.bounds.translated(0, 3));
    QVERIFY2(std::abs(bounced.strongest - rest.strongest / 2) <= 2,
        qPrintable(QStringLiteral("%1 vs %2").arg(bounced.strongest).arg(rest.strongest)));

    // At the end of the animation the chevron is back at rest.
    button.setPressProgress(1.0);
    const Ink settled = inkIn(renderWidget(button, 1.0, kWhite), area);
    QCOMPARE(settled.bounds, rest.bounds);
    QCOMPARE(settled.strongest, rest.strongest);
}

void DropDownButtonTest::emptyChevronPaintsNothing_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -4;
}

void DropDownButtonTest::emptyChevronPaintsNothing()
{
    // A QFont of another family would warn about the pixel size.
    QFETCH(int, size);
    // The pattern matches any non-empty message, so a single warning while painting fails the
    // test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
    // One family is the icon font and the other an ordinary text font, because a size of 0 or less
    // must be harmless with either.
    for (const QString &family : { Typography::FontFamily::VeloraIcons, QStringLiteral("DejaVu Sans") }) {
        DropDownButton button;
        useInkColours(button);
        button.setIconFontFamily(family);
        button.setChevronSize(size);
        button.resize(60, 32);
        QVERIFY(inkIn(renderWidget(button, 1.0, kWhite), button.rect()).bounds.isEmpty());
    }
}

void DropDownButtonTest::chevronColour_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("style");
    QTest::addColumn<QColor>("hue");

    // The hue names the token: blue for the normal text colours, green for text on accent and red
    // for disabled text. The last row shows that disabled wins over accent.
    QTest::newRow("standard") << true << int(Button::Standard) << QColor(Qt::blue);
    QTest::newRow("subtle") << true << int(Button::Subtle) << QColor(Qt::blue);
    QTest::newRow("accent") << true << int(Button::Accent) << QColor(Qt::green);
    QTest::newRow("disabled accent") << false << int(Button::Accent) << QColor(Qt::red);
}

void DropDownButtonTest::chevronColour()
{
    QFETCH(bool, enabled);
    QFETCH(int, style);
    QFETCH(QColor, hue);

    DropDownButton button;
    useInkColours(button);
    button.setVeloraStyle(Button::ButtonStyle(style));
    button.setEnabled(enabled);
    button.resize(60, 32);
    const QRect area(60 - 24, 0, 12, 32);
    const Ink rest = inkIn(renderWidget(button, 1.0, kWhite), area);
    // A strong pixel is needed before its hue is read, since a faint edge pixel would be close to
    // white in all channels.
    QVERIFY(rest.strongest > 128);
    // Red and green are tested first and blue is the fallback. A pixel of (40, 40, 255), for
    // example, gives blue.
    const auto dominant = [](const QColor &c) {
        if (c.red() == 255)
            return QColor(Qt::red);
        if (c.green() == 255)
            return QColor(Qt::green);
        return QColor(Qt::blue);
    };
    // The untouched channel of a pure colour stays at 255 over white.
    QCOMPARE(dominant(rest.colour), hue);

    // The bounce fades an enabled chevron to half, a disabled one not at all.
    button.setPressProgress(0.5);
    // The area moves down with the bounce. Its last 3 rows fall outside the image, and inkIn()
    // clips them.
    const Ink bounced = inkIn(renderWidget(button, 1.0, kWhite), area.translated(0, 3));
    if (enabled)
        QVERIFY(std::abs(bounced.strongest - rest.strongest / 2) <= 2);
    else
        QCOMPARE(bounced.strongest, rest.strongest);
}

void DropDownButtonTest::pressAnimates()
{
    DropDownButton button(QStringLiteral("Pick"));
    button.setMenu(menuWithActions(&button));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mousePress(&button, Qt::LeftButton);
    // Seeing a value strictly between the ends proves that the progress runs over time and does
    // not jump.
    QTRY_VERIFY(button.pressProgress() > 0.0 && button.pressProgress() < 1.0);
    QTRY_COMPARE(button.pressProgress(), 1.0);
    // A visible menu is not opened again, so it has to be hidden before the next press can start a
    // new bounce.
    button.menu()->hide();

    // With motion off the bounce jumps to its end.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    // Going back to 0 makes sure that the 1.0 checked below comes from this press and not from the
    // earlier animation.
    button.setPressProgress(0.0);
    QTest::mousePress(&button, Qt::LeftButton);
    // There is no waiting here: the value must be at its end by the time the press returns.
    QCOMPARE(button.pressProgress(), 1.0);
}

ZUZEZUZA_TEST(DropDownButtonTest);
#include "tst_dropdownbutton.moc"
