/*
 * Opens transient surfaces over a window with buttons and checks where key presses and setFocus()
 * calls leave the keyboard focus. Modal surfaces must hold it and give it back on closing, while a
 * modeless dialog lets Tab leave. A test row names a Kind, makeSurface() turns that into a Surface
 * inside the fixture's window, and the test drives it through the struct's open and close
 * functions. The window is shown before the surface opens, and the tests then wait for focus to
 * arrive inside before pressing keys.
 */
#include "TestRunner.h"

#include "KeyboardFocusTestSupport.h"

#include "basicinput/Button.h"
#include "dialogs_flyouts/ContentDialog.h"
#include "dialogs_flyouts/Dialog.h"
#include "dialogs_flyouts/Flyout.h"
#include "dialogs_flyouts/Popup.h"
#include "dialogs_flyouts/TeachingTip.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>

using velora::basicinput::Button;
using velora::dialogs_flyouts::ContentDialog;
using velora::dialogs_flyouts::Dialog;
using velora::dialogs_flyouts::Flyout;
using velora::dialogs_flyouts::Popup;
using velora::dialogs_flyouts::TeachingTip;
using zuzezuza::test::focusInside;
using zuzezuza::test::FocusWindow;
using zuzezuza::test::kShiftTab;
using zuzezuza::test::kTab;
using zuzezuza::test::pressKey;

namespace {

// ModelessDialog builds the same class as Dialog and differs only in its modality, so it serves as
// the counterexample and stays out of the rows for modal surfaces.
enum class Kind { Dialog, ContentDialog, ModalPopup, ModalTeachingTip, ModelessDialog };

/// One transient surface of a kind, with two buttons of its own, in a window with buttons behind it.
struct Surface
{
    // Not owned here. The surface is built on the fixture's window, so the fixture has to stay
    // alive while the widget, the stops or the two functions are in use.
    QWidget *widget = nullptr;
    QList<QWidget *> stops; // the tab stops inside, in order
    // These hide how each class is closed: the dialogs through done(0), the popup and the teaching
    // tip through close().
    std::function<void()> open;
    std::function<void()> close;
};

// Appends the buttons in the order they are created, which is also Qt's default tab order. The
// cycle test steps through stops by index, so the two orders must agree.
void fillWithButtons(QWidget *host, Surface &surface)
{
    auto *layout = new QVBoxLayout(host);
    for (const char *text : { "Rename", "Keep" }) {
        auto *button = new QPushButton(QString::fromLatin1(text), host);
        // The object name is what a failed check prints to tell which stop was missed or where
        // focus went.
        button->setObjectName(QString::fromLatin1(text));
        layout->addWidget(button);
        surface.stops.append(button);
    }
}

Surface makeSurface(Kind kind, FocusWindow &fixture)
{
    Surface surface;
    QWidget *window = fixture.window.get();
    switch (kind) {
    case Kind::Dialog:
    case Kind::ModelessDialog: {
        auto *dialog = new Dialog(window);
        // Animations are turned off for each kind so that opening and closing do not depend on
        // animation timing.
        dialog->setAnimationEnabled(false);
        // True for Kind::Dialog and false for Kind::ModelessDialog, the only other kind that
        // reaches this case.
        dialog->setModal(kind == Kind::Dialog);
        dialog->resize(300, 200);
        fillWithButtons(dialog, surface);
        surface.widget = dialog;
        surface.open = [dialog] { dialog->open(); };
        surface.close = [dialog] { dialog->done(0); };
        break;
    }
    case Kind::ContentDialog: {
        auto *dialog = new ContentDialog(window);
        dialog->setAnimationEnabled(false);
        dialog->setTitle(QStringLiteral("Delete the report?"));
        dialog->setPrimaryButtonText(QStringLiteral("Delete"));
        dialog->setCloseButtonText(QStringLiteral("Cancel"));
        // The dialog makes its own buttons, so they are looked up instead of added. Only the
        // primary and close texts are set above, and a button without text is not counted as a
        // stop. The order found here must match the Tab order, as the cycle test relies on it.
        for (Button *button : dialog->findChildren<Button *>()) {
            if (!button->text().isEmpty())
                surface.stops.append(button);
        }
        surface.widget = dialog;
        surface.open = [dialog] { dialog->open(); };
        surface.close = [dialog] { dialog->done(0); };
        break;
    }
    case Kind::ModalPopup: {
        auto *popup = new Popup(window);
        popup->setAnimationEnabled(false);
        popup->setModal(true);
        fillWithButtons(popup, surface);
        // The card itself is a tab stop of a popup.
        surface.stops.prepend(popup);
        surface.widget = popup;
        surface.open = [popup] { popup->open(); };
        surface.close = [popup] { popup->close(); };
        break;
    }
    case Kind::ModalTeachingTip: {
        auto *tip = new TeachingTip(window);
        tip->setAnimationEnabled(false);
        tip->setModal(true);
        tip->setTarget(fixture.after);
        // The buttons go into the tip's content host, not the tip itself. The tip is then put in
        // front as a stop of its own, which makes three stops, as for the popup.
        fillWithButtons(tip->contentHost(), surface);
        surface.stops.prepend(tip);
        surface.widget = tip;
        surface.open = [tip] { tip->open(); };
        surface.close = [tip] { tip->close(); };
        break;
    }
    }
    return surface;
}

} // namespace

// Lets a Kind travel through QVariant, which the test data columns and QFETCH need. It stands
// outside the unnamed namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Kind)

class ModalFocusTrapTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabAndShiftTabCycleInside_data();
    void tabAndShiftTabCycleInside();
    void windowBehindTakesNoFocusKeysOrShortcuts_data();
    void windowBehindTakesNoFocusKeysOrShortcuts();
    void focusReturnsWhenTheSurfaceCloses_data();
    void focusReturnsWhenTheSurfaceCloses();
    void modelessSurfacesLetTabLeave_data();
    void modelessSurfacesLetTabLeave();
    void trapFollowsModality();
    void surfaceOpenedAboveTakesFocus();

private:
    static void addModalRows();
};

void ModalFocusTrapTest::addModalRows()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("dialog") << Kind::Dialog;
    QTest::newRow("content dialog") << Kind::ContentDialog;
    QTest::newRow("modal popup") << Kind::ModalPopup;
    QTest::newRow("modal teaching tip") << Kind::ModalTeachingTip;
}

void ModalFocusTrapTest::tabAndShiftTabCycleInside_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("forward");
    // Each kind gives two rows, one per direction, so these four make eight rows.
    const std::pair<const char *, Kind> kinds[]
        = { { "dialog", Kind::Dialog }, { "content dialog", Kind::ContentDialog },
              { "modal popup", Kind::ModalPopup }, { "modal teaching tip", Kind::ModalTeachingTip } };
    for (const auto &[name, kind] : kinds) {
        QTest::addRow("%s, Tab", name) << kind << true;
        QTest::addRow("%s, Shift+Tab", name) << kind << false;
    }
}

void ModalFocusTrapTest::tabAndShiftTabCycleInside()
{
    QFETCH(Kind, kind);
    QFETCH(bool, forward);
    const QKeyCombination key = forward ? kTab : kShiftTab;
    FocusWindow fixture;
    Surface surface = makeSurface(kind, fixture);
    QVERIFY(fixture.show());
    fixture.before->setFocus();
    surface.open();
    QTRY_VERIFY(focusInside(surface.widget));

    // Twice round the ring and one more: every stop inside is met, in order, and nothing else.
    QList<QWidget *> met;
    // Two stops take 5 presses and three stops take 7, so the wrap from the last stop to the first
    // is crossed at least twice.
    for (int press = 0; press < 2 * surface.stops.size() + 1; ++press) {
        pressKey(key);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focusInside(surface.widget),
            qPrintable(QStringLiteral("press %1 put focus on %2")
                           .arg(press + 1)
                           .arg(focus ? focus->objectName() : QStringLiteral("nothing"))));
        met.append(focus);
    }
    for (QWidget *stop : surface.stops)
        QVERIFY2(met.contains(stop), qPrintable(stop->objectName()));
    // A step back is written as size - 1 steps forward, which keeps the left side of the modulo
    // from going negative. With three stops, going back from index 0 gives (0 + 2) % 3 = 2, the
    // last one.
    const qsizetype step = forward ? 1 : surface.stops.size() - 1;
    // Each stop is compared with the one met before it, so the first entry only sets the starting
    // point and the test does not depend on which stop has focus after opening.
    for (qsizetype i = 1; i < met.size(); ++i) {
        const qsizetype at = surface.stops.indexOf(met.at(i - 1));
        QCOMPARE(met.at(i), surface.stops.at((at + step) % surface.stops.size()));
    }
}

void ModalFocusTrapTest::windowBehindTakesNoFocusKeysOrShortcuts_data()
{
    addModalRows();
}

void ModalFocusTrapTest::windowBehindTakesNoFocusKeysOrShortcuts()
{
    QFETCH(Kind, kind);
    FocusWindow fixture;
    Surface surface = makeSurface(kind, fixture);
    QVERIFY(fixture.show());
    QSignalSpy behindClicked(fixture.before, &QPushButton::clicked);
    QSignalSpy afterClicked(fixture.after, &QPushButton::clicked);
    surface.open();
    QTRY_VERIFY(focusInside(surface.widget));
    // One Tab first, so that the focus to be restored is the stop the user has moved to, not
    // simply the one chosen at opening.
    pressKey(kTab);
    QWidget *inside = QApplication::focusWidget();

    // Code (or assistive technology) focusing a control behind: the focus comes back where it was.
    fixture.before->setFocus(Qt::OtherFocusReason);
    // Compared without waiting: a single attempt has to be undone by the time setFocus() returns.
    QCOMPARE(QApplication::focusWidget(), inside);
    fixture.after->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), inside);
    // However often that happens before the event loop runs again.
    for (int round = 0; round < 20; ++round)
        (round % 2 ? fixture.after : fixture.before)->setFocus(Qt::OtherFocusReason);
    // After a burst of twenty attempts, alternating between the two buttons behind, the focus may
    // settle later, so this check lets the event loop run.
    QTRY_COMPARE(QApplication::focusWidget(), inside);

    // Neither the mnemonic of a button behind nor Space reaches it.
    pressKey(QKeyCombination(Qt::AltModifier, Qt::Key_B));
    // Four presses are more than the longest ring of three stops, so Space gets tried on the
    // buttons inside wherever the walk starts.
    for (int press = 0; press < 4; ++press) {
        pressKey(kTab);
        // Space is meant for the buttons, so it is skipped while the surface itself is the focused
        // stop.
        if (QApplication::focusWidget() != surface.widget)
            pressKey(QKeyCombination(Qt::Key_Space));
        // Space may press a button that closes the surface. From then on the window behind may
        // take keys again, and further presses would click its buttons rightly and spoil the
        // counts.
        if (!surface.widget->isVisible())
            break;
    }
    QCOMPARE(behindClicked.count(), 0);
    QCOMPARE(afterClicked.count(), 0);
}

void ModalFocusTrapTest::focusReturnsWhenTheSurfaceCloses_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("dialog") << Kind::Dialog << false;
    QTest::newRow("dialog, Escape") << Kind::Dialog << true;
    QTest::newRow("content dialog") << Kind::ContentDialog << false;
    QTest::newRow("content dialog, Escape") << Kind::ContentDialog << true;
    QTest::newRow("modal popup") << Kind::ModalPopup << false;
    QTest::newRow("modal popup, Escape") << Kind::ModalPopup << true;
    QTest::newRow("modal teaching tip") << Kind::ModalTeachingTip << false;
    QTest::newRow("modeless dialog") << Kind::ModelessDialog << false;
}

void ModalFocusTrapTest::focusReturnsWhenTheSurfaceCloses()
{
    QFETCH(Kind, kind);
    QFETCH(bool, byEscape);
    FocusWindow fixture;
    Surface surface = makeSurface(kind, fixture);
    QVERIFY(fixture.show());
    // The button must really have focus before the surface opens, since this is the widget that
    // focus has to return to.
    fixture.after->setFocus();
    QTRY_VERIFY(fixture.after->hasFocus());
    surface.open();
    QTRY_VERIFY(focusInside(surface.widget));
    // Focus is moved inside the surface before closing, so the return cannot depend on it still
    // being where opening put it.
    pressKey(kTab);
    QVERIFY(focusInside(surface.widget));

    if (byEscape)
        pressKey(QKeyCombination(Qt::Key_Escape));
    else
        surface.close();
    QTRY_VERIFY(surface.widget->isHidden());
    // No waiting here: once the surface is hidden, the focus must already be back.
    QCOMPARE(QApplication::focusWidget(), fixture.after);

    // Released: the window's own focus chain works again.
    pressKey(kShiftTab);
    QVERIFY(!focusInside(surface.widget));
}

void ModalFocusTrapTest::modelessSurfacesLetTabLeave_data()
{
    // An open flyout keeps Tab inside as well, not being modal: see its own test.
    QTest::addColumn<Kind>("kind");
    QTest::newRow("modeless dialog") << Kind::ModelessDialog;
}

void ModalFocusTrapTest::modelessSurfacesLetTabLeave()
{
    QFETCH(Kind, kind);
    FocusWindow fixture;
    Surface surface = makeSurface(kind, fixture);
    QVERIFY(fixture.show());
    surface.open();
    QTRY_VERIFY(focusInside(surface.widget));
    bool left = false;
    // Allows one press more than there are stops, three for two buttons, so focus has the chance
    // to step past the last stop from any starting point. The loop ends at the first press that
    // leaves.
    for (int press = 0; press <= surface.stops.size() && !left; ++press) {
        pressKey(kTab);
        left = !focusInside(surface.widget);
    }
    QVERIFY(left);
}

void ModalFocusTrapTest::trapFollowsModality()
{
    FocusWindow fixture;
    Surface surface = makeSurface(Kind::ModelessDialog, fixture);
    auto *dialog = static_cast<Dialog *>(surface.widget);
    QVERIFY(fixture.show());
    surface.open();
    QTRY_VERIFY(focusInside(dialog));

    // Modality changes while the dialog is open, without reopening it. The trap has to start with
    // this call, and the setFocus() below must fail to move focus out.
    dialog->setModal(true);
    fixture.before->setFocus();
    QVERIFY(focusInside(dialog));

    // Dropping modality must release the window at once, so the same setFocus() call now succeeds.
    dialog->setModal(false);
    fixture.before->setFocus();
    QCOMPARE(QApplication::focusWidget(), fixture.before);
}

void ModalFocusTrapTest::surfaceOpenedAboveTakesFocus()
{
    FocusWindow fixture;
    Surface surface = makeSurface(Kind::ContentDialog, fixture);
    QVERIFY(fixture.show());
    surface.open();
    QTRY_VERIFY(focusInside(surface.widget));

    // A flyout opened from inside the dialog lies above it: it takes focus, and Tab walks it.
    QWidget *anchor = surface.stops.first();
    auto *flyout = new Flyout(anchor);
    flyout->setAnimationEnabled(false);
    auto *layout = new QVBoxLayout(flyout);
    auto *choice = new QPushButton(QStringLiteral("Choice"), flyout);
    layout->addWidget(choice);
    flyout->showAt(anchor);
    QTRY_VERIFY(focusInside(flyout));
    pressKey(kTab);
    // The flyout has a single button, so Tab must land there and not on one of the dialog's
    // buttons below.
    QCOMPARE(QApplication::focusWidget(), choice);

    flyout->close();
    QTRY_VERIFY(flyout->isHidden());
    // Closing the flyout hands focus back to the dialog. Which of its stops receives it is left
    // open.
    QVERIFY(focusInside(surface.widget));
}

ZUZEZUZA_TEST(ModalFocusTrapTest);
#include "tst_modalfocustrap.moc"
