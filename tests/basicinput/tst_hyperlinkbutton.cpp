/*
 * Tests a button that opens a URL: its properties, the visit it remembers, what it tells assistive
 * technology and how it paints. URLs of a test scheme are routed to a recorder object, and
 * accessibility events go through an installed update handler into one shared list. That list and
 * the recorded URLs are emptied before each test, and the earlier update handler is put back
 * afterwards. Tests that count events also clear the list just before the step they measure,
 * because building a button or asking for its interface can raise events too.
 */
#include "TestRunner.h"

#include "ButtonTestSupport.h"

#include "basicinput/HyperlinkButton.h"
#include "basicinput/HyperlinkButtonAccessibility_p.h"
#include "core/Resources.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QDesktopServices>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using velora::basicinput::Button;
using velora::basicinput::HyperlinkButton;
namespace detail = velora::basicinput::detail;
using namespace zuzezuza::test;

namespace {

// Stands in for the desktop: URLs of the test scheme end here instead of in a real handler.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// A handler that deletes the button that asked it to open a URL.
class DeletingHandler : public QObject
{
    Q_OBJECT

public:
    // Turns null when the widget dies, which lets the test confirm that the deletion took place.
    QPointer<QWidget> target;

public Q_SLOTS:
    // Deletes at once rather than with deleteLater(), so the button disappears while its own
    // click() is still on the call stack.
    void open(const QUrl &) { delete target.data(); }
};

const QString kScheme = QStringLiteral("zuzezuza-test");

// The path follows the scheme and a colon, so "docs" gives "zuzezuza-test:docs", which
// QDesktopServices passes to the handler registered for that scheme.
QUrl testUrl(const QString &path)
{
    return QUrl(kScheme + QStringLiteral(":") + path);
}

// A copy of what the tests need from an event, since the event object itself is not kept after the
// handler returns. The object pointer is for comparing addresses; it does not keep the widget
// alive and may outlast it.
struct Raised
{
    QAccessible::Event type;
    QObject *object;
    bool hadInterface;
    QString value;
    QAccessible::State changed;
};

// Lives at namespace scope because the update handler is a plain function pointer and cannot carry
// a test object with it.
QList<Raised> raised;

void recordEvent(QAccessibleEvent *event)
{
    // Asking for the interface, as a platform bridge does, makes Qt create and cache one.
    Raised record { event->type(), event->object(), event->accessibleInterface() != nullptr, {}, {} };
    // The event type tells which subclass was sent, so the casts are valid only behind these
    // checks. For other types the value stays empty and no changed state is set.
    if (event->type() == QAccessible::ValueChanged)
        record.value = static_cast<QAccessibleValueChangeEvent *>(event)->value().toString();
    if (event->type() == QAccessible::StateChanged)
        record.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
    raised << record;
}

// Returns copies in the order they were raised, so a result stays usable after the shared list is
// cleared.
QList<Raised> eventsOf(QAccessible::Event type)
{
    QList<Raised> result;
    for (const Raised &event : std::as_const(raised)) {
        if (event.type == type)
            result << event;
    }
    return result;
}

} // namespace

class HyperlinkButtonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void defaults();
    void setters();
    void withoutUrlNothingOpens();
    void clickOpensAndVisits();
    void handlerMayDeleteTheButton();
    void urlChangeForgetsVisit_data();
    void urlChangeForgetsVisit();
    void stripMnemonic_data();
    void stripMnemonic();
    void accessibleInterface();
    void accessibleActions();
    void disabledOffersNoAction();
    void replacesAnInterfaceBuiltTooEarly();
    void paintColours_data();
    void paintColours();
    void underlineOnlyWhileHovered_data();
    void underlineOnlyWhileHovered();

private:
    UrlRecorder m_recorder;
    QAccessible::UpdateHandler m_previousHandler = nullptr;
};

void HyperlinkButtonTest::initTestCase()
{
    QVERIFY(velora::initializeResources());
    // The slot is looked up by its name at run time, so renaming UrlRecorder::open() would still
    // compile but URLs would no longer arrive.
    QDesktopServices::setUrlHandler(kScheme, &m_recorder, "open");
}

void HyperlinkButtonTest::cleanupTestCase()
{
    // Ends the registration while the recorder, a member of this object, still exists.
    QDesktopServices::unsetUrlHandler(kScheme);
}

void HyperlinkButtonTest::init()
{
    resetThemeState();
    m_recorder.opened.clear();
    raised.clear();
    // Installed after the list is cleared, so a test starts with no events. The call returns the
    // handler that was active before, which cleanup() needs.
    m_previousHandler = QAccessible::installUpdateHandler(recordEvent);
}

void HyperlinkButtonTest::cleanup()
{
    QAccessible::installUpdateHandler(m_previousHandler);
    raised.clear();
}

void HyperlinkButtonTest::defaults()
{
    HyperlinkButton button(QStringLiteral("Docs"));
    QCOMPARE(button.veloraStyle(), Button::Subtle);
    QCOMPARE(button.url(), QUrl());
    QVERIFY(!button.showUnderline());
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(button.font(), button.themeFont(Typography::FontRole::Body).toQFont());

    HyperlinkButton withUrl(QStringLiteral("Docs"), testUrl(QStringLiteral("docs")));
    QCOMPARE(withUrl.url(), testUrl(QStringLiteral("docs")));
}

void HyperlinkButtonTest::setters()
{
    HyperlinkButton button(QStringLiteral("Docs"));
    QSignalSpy urlSpy(&button, &HyperlinkButton::urlChanged);
    QSignalSpy underlineSpy(&button, &HyperlinkButton::showUnderlineChanged);
    button.setUrl(testUrl(QStringLiteral("a")));
    // Setting the same value again must stay silent, so two calls to each setter are expected to
    // give one signal.
    button.setUrl(testUrl(QStringLiteral("a")));
    button.setShowUnderline(true);
    button.setShowUnderline(true);
    QCOMPARE(urlSpy.count(), 1);
    QCOMPARE(underlineSpy.count(), 1);
}

void HyperlinkButtonTest::withoutUrlNothingOpens()
{
    HyperlinkButton button(QStringLiteral("Docs"));
    QSignalSpy clicked(&button, &HyperlinkButton::clicked);
    button.click();
    QCOMPARE(clicked.count(), 1);
    QVERIFY(m_recorder.opened.isEmpty());
    // With nothing opened there is no visit, so no change of the traversed state may be announced.
    QVERIFY(eventsOf(QAccessible::StateChanged).isEmpty());

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(iface);
    // The interface object exists even without a URL; it is its validity, and that of its link
    // part, that depends on having a target.
    QVERIFY(!iface->isValid());
    QVERIFY(!iface->hyperlinkInterface()->isValid());
}

void HyperlinkButtonTest::clickOpensAndVisits()
{
    HyperlinkButton button(QStringLiteral("Docs"), testUrl(QStringLiteral("docs")));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(!iface->state().traversed);
    // Drops events from construction and from the query above, leaving those of the click to be
    // counted.
    raised.clear();

    button.click();
    QCOMPARE(m_recorder.opened, QList<QUrl>({ testUrl(QStringLiteral("docs")) }));
    QVERIFY(iface->state().traversed);
    const QList<Raised> states = eventsOf(QAccessible::StateChanged);
    QCOMPARE(states.size(), 1);
    QCOMPARE(states.first().object, &button);
    QVERIFY(states.first().changed.traversed);
    // Comparing the whole state set, not just one flag, catches an event that announces other
    // changes along with the visit.
    QAccessible::State onlyTraversed;
    onlyTraversed.traversed = true;
    QCOMPARE(states.first().changed, onlyTraversed);

    // Opening again reports nothing new.
    raised.clear();
    button.click();
    // The second click does open the URL again, but the link was already visited, so no event of
    // any type is expected.
    QCOMPARE(m_recorder.opened.size(), 2);
    QVERIFY(raised.isEmpty());
}

void HyperlinkButtonTest::handlerMayDeleteTheButton()
{
    DeletingHandler handler;
    const QString scheme = QStringLiteral("zuzezuza-test-delete");
    QDesktopServices::setUrlHandler(scheme, &handler, "open");
    // Allocated on the heap because the handler deletes it; a button on the stack would be
    // destroyed twice.
    auto *button = new HyperlinkButton(QStringLiteral("Docs"), QUrl(scheme + QStringLiteral(":x")));
    handler.target = button;
    raised.clear();
    button->click();
    // Done before the checks: a failing QVERIFY returns at once and would skip it, although the
    // handler is local to this test.
    QDesktopServices::unsetUrlHandler(scheme);
    QVERIFY(handler.target.isNull());
    // An event here would mean the button went on to mark itself visited after it had been
    // deleted.
    QVERIFY(eventsOf(QAccessible::StateChanged).isEmpty());
}

void HyperlinkButtonTest::urlChangeForgetsVisit_data()
{
    QTest::addColumn<bool>("visited");
    QTest::newRow("visited") << true;
    QTest::newRow("not visited") << false;
}

// A new URL raises one value change in both rows, but a state change only where there was a visit
// to forget.
void HyperlinkButtonTest::urlChangeForgetsVisit()
{
    QFETCH(bool, visited);
    HyperlinkButton button(QStringLiteral("Docs"), testUrl(QStringLiteral("old")));
    if (visited)
        button.click();
    // Discards the state change raised by the click, which would otherwise be counted with the one
    // from setUrl().
    raised.clear();

    // The space and the "ä" show that the announced value is the encoded form: they become %20 and
    // %C3%A4, the two UTF-8 bytes of the letter. This URL is set but not clicked, so nothing opens
    // it.
    const QUrl next(QStringLiteral("https://example.org/a b?q=ä"));
    button.setUrl(next);
    const QList<Raised> values = eventsOf(QAccessible::ValueChanged);
    QCOMPARE(values.size(), 1);
    QCOMPARE(values.first().value, next.toString(QUrl::FullyEncoded));
    QCOMPARE(values.first().value, QStringLiteral("https://example.org/a%20b?q=%C3%A4"));
    const QList<Raised> states = eventsOf(QAccessible::StateChanged);
    QCOMPARE(states.size(), visited ? 1 : 0);
    // The event says which flag changed, not its new value; the query below confirms that the flag
    // is now off.
    if (visited)
        QVERIFY(states.first().changed.traversed);
    QVERIFY(!QAccessible::queryAccessibleInterface(&button)->state().traversed);
}

// A pair of ampersands stands for one literal ampersand, and a single one is a marker that
// disappears. In "a&&&b" the first two give "&" and the third marks the b, leaving "a&b". A lone
// ampersand at the end is dropped as well.
void HyperlinkButtonTest::stripMnemonic_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");

    QTest::newRow("plain") << "Docs"
                           << "Docs";
    QTest::newRow("marker") << "&Docs"
                            << "Docs";
    QTest::newRow("doubled and marker") << "Save && &Exit"
                                        << "Save & Exit";
    QTest::newRow("trailing") << "Docs&"
                              << "Docs";
    QTest::newRow("three") << "a&&&b"
                           << "a&b";
    QTest::newRow("empty") << ""
                           << "";
}

void HyperlinkButtonTest::stripMnemonic()
{
    QFETCH(QString, text);
    QFETCH(QString, stripped);
    QCOMPARE(detail::stripMnemonic(text), stripped);
}

void HyperlinkButtonTest::accessibleInterface()
{
    HyperlinkButton button(QStringLiteral("Save && &Exit"), QUrl(QStringLiteral("https://example.org/x y")));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(dynamic_cast<detail::HyperlinkButtonAccessible *>(iface));
    QVERIFY(iface->isValid());
    QCOMPARE(iface->role(), QAccessible::Link);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Save & Exit"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("https://example.org/x%20y"));
    // The marker before the E is removed from the name above but still supplies the shortcut.
    QCOMPARE(iface->text(QAccessible::Accelerator), QStringLiteral("Alt+E"));
    QVERIFY(iface->text(QAccessible::Help).isEmpty());

    QAccessibleHyperlinkInterface *link = iface->hyperlinkInterface();
    QVERIFY(link);
    QCOMPARE(link->anchor(), QStringLiteral("Save & Exit"));
    QCOMPARE(link->anchorTarget(), QStringLiteral("https://example.org/x%20y"));
    QCOMPARE(link->startIndex(), 0);
    // The whole label is the link, so the end is the length of the stripped text: "Save & Exit"
    // has 11 characters, while the raw text with its markers has 13.
    QCOMPARE(link->endIndex(), 11);

    // The application's own name and description win.
    button.setAccessibleName(QStringLiteral("Leave"));
    button.setAccessibleDescription(QStringLiteral("Saves and leaves"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Leave"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Saves and leaves"));

    // This is a snapshot taken by value, so the checks after setDown() and setFocusPolicy() have
    // to ask the interface again.
    const QAccessible::State state = iface->state();
    QVERIFY(state.linked);
    QVERIFY(state.focusable);
    QVERIFY(!state.pressed);
    button.setDown(true);
    QVERIFY(iface->state().pressed);
    button.setDown(false);
    button.setFocusPolicy(Qt::NoFocus);
    QVERIFY(!iface->state().focusable);
}

void HyperlinkButtonTest::accessibleActions()
{
    HyperlinkButton button(QStringLiteral("Docs"), testUrl(QStringLiteral("docs")));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&button);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    const QString press = QAccessibleActionInterface::pressAction();
    QCOMPARE(actions->actionNames(), QStringList({ press }));
    QCOMPARE(actions->keyBindingsForAction(press),
        QStringList({ QStringLiteral("Space"), QStringLiteral("Enter") }));
    // An action the button does not offer has no keys, even though its name is one Qt knows.
    QVERIFY(actions->keyBindingsForAction(QAccessibleActionInterface::toggleAction()).isEmpty());
    QCOMPARE(actions->localizedActionName(press), QStringLiteral("Open link"));
    QCOMPARE(actions->localizedActionDescription(press), QStringLiteral("Opens the link target"));
    // Other names keep Qt's wording.
    QCOMPARE(
        actions->localizedActionName(QAccessibleActionInterface::toggleAction()), QStringLiteral("Toggle"));

    // An action that is not offered must be ignored rather than treated as a press; the press that
    // follows proves the same interface can open the link.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(m_recorder.opened.isEmpty());
    actions->doAction(press);
    QCOMPARE(m_recorder.opened, QList<QUrl>({ testUrl(QStringLiteral("docs")) }));
}

void HyperlinkButtonTest::disabledOffersNoAction()
{
    HyperlinkButton button(QStringLiteral("Docs"), testUrl(QStringLiteral("docs")));
    button.setEnabled(false);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&button);
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());
    // A client may call the action without looking at the list first, so the press itself must
    // also do nothing while the button is disabled.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(m_recorder.opened.isEmpty());
    QVERIFY(!iface->state().focusable);
}

void HyperlinkButtonTest::replacesAnInterfaceBuiltTooEarly()
{
    // Setting the text while the push-button part is built raises a name change; answering it makes Qt
    // create and cache a push-button interface for the object. The link interface must win afterwards.
    HyperlinkButton button(QStringLiteral("Docs"), testUrl(QStringLiteral("docs")));
    // Checks that the situation under test really arose: the first event came from the
    // constructor, and recordEvent() got an interface for it. Without this, the checks below could
    // pass with no early interface to replace.
    QVERIFY(
        !raised.isEmpty() && raised.first().type == QAccessible::NameChanged && raised.first().hadInterface);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&button);
    QCOMPARE(iface->role(), QAccessible::Link);
    QVERIFY(iface->hyperlinkInterface());
}

// Rest as the forced state leaves the look to the real input, as the hover and pressed rows show,
// while forced Hover works without the mouse. Disabled wins from either side: forced on an enabled
// button under the mouse, or real on a button that is forced to Pressed and also down. White is
// the background expected where the button has no fill of its own.
void HyperlinkButtonTest::paintColours_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("forced");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("underMouse");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");

    const QColor none(Qt::white);
    const int rest = Button::Rest;
    QTest::newRow("rest") << true << rest << false << false << none << token("accentDefault");
    QTest::newRow("hover") << true << rest << false << true << token("subtleSecondary")
                           << token("accentSecondary");
    QTest::newRow("pressed") << true << rest << true << true << token("subtleTertiary")
                             << token("accentTertiary");
    QTest::newRow("forced hover") << true << int(Button::Hover) << true << false << token("subtleSecondary")
                                  << token("accentSecondary");
    QTest::newRow("forced disabled") << true << int(Button::Disabled) << false << true << none
                                     << token("textDisabled");
    QTest::newRow("disabled") << false << int(Button::Pressed) << true << true << none
                              << token("textDisabled");
}

void HyperlinkButtonTest::paintColours()
{
    QFETCH(bool, enabled);
    QFETCH(int, forced);
    QFETCH(bool, down);
    QFETCH(bool, underMouse);
    QFETCH(QColor, background);
    QFETCH(QColor, text);

    HyperlinkButton button(QStringLiteral("IIII"));
    // Large upright letters have stems wide enough to hold pixels of the full text colour, which
    // the search by colour below relies on; thin strokes may be nothing but antialiased blends.
    button.setFontRole(Typography::FontRole::Display);
    button.resize(button.sizeHint());
    useTokenColours(button);
    button.setEnabled(enabled);
    button.setInteractionState(Button::InteractionState(forced));
    button.setDown(down);
    // Sets the attribute Qt uses for hover directly, so the result does not depend on where the
    // real pointer is.
    button.setAttribute(Qt::WA_UnderMouse, underMouse);
    button.setFocusVisual(true);

    const QImage image = renderWidget(button);
    // This point lies near the left edge at mid height, beside the centred text, so it reads the
    // fill and not a letter.
    QCOMPARE(image.pixelColor(4, button.height() / 2), background);
    // No border, whatever the state.
    QCOMPARE(image.pixelColor(button.width() / 2, 0), background);
    QVERIFY(!boundsOf(image, text).isNull());
    // The text is centred in the whole widget: not moved down while pressed.
    const QRect ink = boundsOf(image, text);
    // A button of the same size at rest shows where the text belongs. Its ink is found by its own
    // colour, accentDefault, so the two rectangles can be compared although the tested state may
    // paint another colour.
    HyperlinkButton reference(QStringLiteral("IIII"));
    reference.setFontRole(Typography::FontRole::Display);
    reference.resize(button.size());
    useTokenColours(reference);
    QCOMPARE(ink, boundsOf(renderWidget(reference), token("accentDefault")));
}

// The line needs both the setting and a hover, real or forced. Pressing removes it even with the
// mouse over the button, and the setting switched off beats a forced hover.
void HyperlinkButtonTest::underlineOnlyWhileHovered_data()
{
    QTest::addColumn<bool>("showUnderline");
    QTest::addColumn<int>("forced");
    QTest::addColumn<bool>("underMouse");
    QTest::addColumn<bool>("underlined");

    QTest::newRow("hovered") << true << int(Button::Rest) << true << true;
    QTest::newRow("forced hover") << true << int(Button::Hover) << false << true;
    QTest::newRow("rest") << true << int(Button::Rest) << false << false;
    QTest::newRow("pressed") << true << int(Button::Pressed) << true << false;
    QTest::newRow("switched off") << false << int(Button::Hover) << true << false;
}

void HyperlinkButtonTest::underlineOnlyWhileHovered()
{
    QFETCH(bool, showUnderline);
    QFETCH(int, forced);
    QFETCH(bool, underMouse);
    QFETCH(bool, underlined);

    // Round letters without descenders leave the area under the baseline empty, so wide ink found
    // there has to be the underline.
    HyperlinkButton button(QStringLiteral("oooo"));
    button.resize(120, 40);
    useTokenColours(button);
    button.setShowUnderline(showUnderline);
    button.setInteractionState(Button::InteractionState(forced));
    button.setAttribute(Qt::WA_UnderMouse, underMouse);
    const QImage image = renderWidget(button);

    const QFontMetrics metrics(button.font());
    const int advance = metrics.horizontalAdvance(button.text());
    // Predicts where centred text starts and which row the line crosses. With an advance of 40 and
    // an ascent of 14, x is (120 - 40) / 2 = 40 and y is 54 / 2 + 2 = 29.
    const int x = (120 - advance) / 2;
    const int y = (40 + metrics.ascent()) / 2 + 2;
    // Read from the image because the fill differs between hover, pressed and rest; ink is
    // whatever differs from it.
    const QColor background = image.pixelColor(2, 2);
    const QRect row = inkBounds(image, background, QRect(0, y, 120, 1));
    if (underlined) {
        // The line must span the text, give or take a pixel. QRect::right() is the last pixel
        // inside, so for x = 40 and an advance of 40 the left must be at most 41 and the right at
        // least 79.
        QVERIFY2(row.left() <= x + 1 && row.right() >= x + advance - 1,
            qPrintable(QStringLiteral("%1..%2 for %3..%4")
                           .arg(row.left())
                           .arg(row.right())
                           .arg(x)
                           .arg(x + advance)));
    } else {
        // A little stray ink is accepted, but not half the text width or more: with an advance of
        // 40 it must stay under 20 pixels.
        QVERIFY(row.isNull() || row.width() < advance / 2);
    }
}

ZUZEZUZA_TEST(HyperlinkButtonTest);
#include "tst_hyperlinkbutton.moc"
