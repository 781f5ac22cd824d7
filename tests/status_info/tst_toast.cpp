/*
 * Drives Toast and its private state through real windows and checks sizes, colours, timing,
 * signals, stacking and accessibility. Most tests build a ToastHost, take toasts from it as
 * children of its window, present them and then compare public getters with fields read through
 * priv(). Slots ending in _data supply the rows for the slot of the same name, which fetches them
 * with QFETCH. Font scale, motion mode and the visible maximum are shared by the whole process, so
 * cleanup() puts them back after each run, while windows and toasts belong to the single test.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"
#include "PaintProbe.h"

#include "basicinput/Button.h"
#include "core/FontIcon.h"
#include "core/IconCatalog.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "core/ThemeRegistry.h"
#include "core/Typography.h"
#include "core/VeloraElement.h"
#include "layout/Card.h"
#include "status_info/Toast.h"
#include "status_info/Toast_p.h"
#include "textfields/Label.h"

#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QAction>
#include <QtGui/QEnterEvent>
#include <QtGui/QFontMetrics>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsOpacityEffect>

using velora::MotionPolicy;
namespace basicinput = velora::basicinput;
using velora::status_info::Toast;
using velora::status_info::ToastPrivate;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// Opens the private object to the tests, which read its timer, animations, child widgets and
// target position where the public interface has no getter.
ToastPrivate *priv(Toast *toast)
{
    return ToastPrivate::get(toast);
}

// A shown 800 x 600 window; toasts present on it without animation unless a test turns it on.
struct ToastHost
{
    // Passing false leaves the window hidden, which hiddenHostWindow() needs to present a toast
    // before its host is on screen.
    explicit ToastHost(bool shown = true)
    {
        window.resize(800, 600);
        if (shown) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
    }
    // The window is the parent, so a toast still alive at the end of a test goes with the host.
    // Duration 0 means no timer runs, and with animation off present() and dismiss() finish before
    // they return, which lets tests compare positions and states without waiting.
    Toast *toast(const QString &message = QStringLiteral("Saved"), bool animated = false)
    {
        auto *created = new Toast(&window);
        created->setAnimationEnabled(animated);
        created->setDuration(0);
        created->setMessage(message);
        return created;
    }
    QWidget window;
};

// The card's top-left in window coordinates.
QPoint cardPos(const Toast *toast)
{
    // The widget is larger than its card by a 16 px shadow margin on each side, so a toast at (0,
    // 60) has its card at (16, 76).
    return toast->pos() + QPoint(16, 16);
}

// Calls \a slot once \a host polishes a new toast child: the first moment a toast made inside a
// static entry point can be reached from outside.
class ToastHook : public QObject
{
public:
    // The filter sits on the host because the toast does not exist yet when the hook is set up.
    // Destroying the hook removes the filter, so its scope decides which toasts it sees.
    ToastHook(QWidget *host, std::function<void(Toast *)> slot)
        : m_slot(std::move(slot))
    {
        host->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // ChildPolished arrives when the child is fully constructed. At ChildAdded the constructor
        // may still be running and the cast to Toast would not succeed.
        if (event->type() == QEvent::ChildPolished) {
            if (auto *toast = qobject_cast<Toast *>(static_cast<QChildEvent *>(event)->child()))
                m_slot(toast);
        }
        // The event is only observed; returning true would keep it from the host window.
        return false;
    }

private:
    std::function<void(Toast *)> m_slot;
};

} // namespace

// Qt Test runs the private slots as tests, repeating a slot for each row of its _data partner.
// initTestCase() runs once at the start and cleanup() after each row.
class ToastTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void cardSizes_data();
    void cardSizes();
    void lineBreakWraps();
    void setterClamps();
    void actionCaption_data();
    void actionCaption();
    void actionButtonFollowsAction();
    void actionCaptionWraps_data();
    void actionCaptionWraps();
    void severityPalette_data();
    void severityPalette();

    void shadowByTheme_data();
    void shadowByTheme();
    void surfaceCacheRebuilds();

    void dismissReasons_data();
    void dismissReasons();
    void disabledActionDoesNothing();
    void timedOutAndZeroDuration();
    void hoverPauseAndResume();
    void entranceFadesAndSlides();

    void slotsDeletingTheToast_data();
    void slotsDeletingTheToast();
    void showToastRefusesInterruptedPresentation();

    void placement_data();
    void placement();
    void centredCardWiderThanMargins();
    void overlaySurfaceRectBoundsStack();
    void stackClosesGapAndFollowsResize();
    void stacksOfOneEdgeNeverOverlap_data();
    void stacksOfOneEdgeNeverOverlap();
    void leavingTheStackClosesTheGap_data();
    void leavingTheStackClosesTheGap();
    void reducedOrDisabledMotionMovesAtOnce_data();
    void reducedOrDisabledMotionMovesAtOnce();
    void hiddenHostWindow();
    void presentAgainKeepsPlace();

    void evictionBeyondMaximum();
    void evictionCountsOnlyItsOwnStack();
    void updateByKey();
    void maximumVisibleClamps();

    void announcementsAndName();
    void themeFromAnchor();
};

void ToastTest::initTestCase()
{
    velora::initializeResources();
}

// These three settings outlive a test's windows. Without the reset a row that fails midway at 200
// % text, or with a maximum of 1, would change sizes and evictions in the tests after it. The
// eviction tests count on the limit of 3 set here.
void ToastTest::cleanup()
{
    velora::ThemeRegistry::instance().setFontScale(1.0);
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    Toast::setMaximumVisible(3);
}

// A plain short message gets the compact width of 220, while a title or an action asks for the
// full 380. Narrow windows cap both at the window less 16 px on each side: 150 - 32 = 118 and 300
// - 32 = 268.
void ToastTest::cardSizes_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("withAction");
    QTest::addColumn<int>("cardWidth");

    QTest::newRow("short message") << 800 << QString() << QStringLiteral("Saved") << false << 220;
    QTest::newRow("short message, narrow window") << 150 << QString() << QStringLiteral("Saved") << false << 118;
    QTest::newRow("title") << 800 << QStringLiteral("Upload") << QStringLiteral("Done") << false << 380;
    QTest::newRow("action") << 800 << QString() << QStringLiteral("Done") << true << 380;
    QTest::newRow("title, narrow window") << 300 << QStringLiteral("Upload") << QStringLiteral("Done") << false
                                          << 268;
}

void ToastTest::cardSizes()
{
    QFETCH(int, windowWidth);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, withAction);
    QFETCH(int, cardWidth);

    {
        // With no window and no content the hint is the compact card plus the shadow margins: 220
        // + 32 by 52 + 32.
        Toast fresh;
        QCOMPARE(fresh.sizeHint(), QSize(252, 84));
        QCOMPARE(fresh.minimumSizeHint(), fresh.sizeHint());
    }

    ToastHost host;
    host.window.resize(windowWidth, 400);
    Toast *toast = host.toast(message);
    toast->setTitle(title);
    // Declared after the host, so it is destroyed first, while the toast that refers to it still
    // exists.
    QAction action(QStringLiteral("Undo"));
    if (withAction)
        toast->setAction(&action);
    QVERIFY(toast->present(&host.window));
    QCOMPARE(toast->visibleCardSizeHint().width(), cardWidth);
    // The widget's size must include the shadow margin on both sides, while the card child matches
    // the hint exactly.
    QCOMPARE(toast->size(), toast->visibleCardSizeHint() + QSize(32, 32));
    QCOMPARE(priv(toast)->card->size(), toast->visibleCardSizeHint());

    // A longer message grows a compact card up to the full width, then wraps.
    if (title.isEmpty() && !withAction && windowWidth == 800) {
        toast->setMessage(QStringLiteral("A message long enough to need more room than the compact card"));
        // The exact width depends on the font, so the test gives bounds here and a fixed value
        // only once the text has reached the cap of 380.
        QVERIFY(toast->visibleCardSizeHint().width() > 220);
        QVERIFY(toast->visibleCardSizeHint().width() <= 380);
        const int oneLine = toast->visibleCardSizeHint().height();
        // Four copies cannot fit on one line of a full-width card, so the extra room has to come
        // from height and word wrap must be on.
        toast->setMessage(toast->message().repeated(4));
        QCOMPARE(toast->visibleCardSizeHint().width(), 380);
        QVERIFY(toast->visibleCardSizeHint().height() > oneLine);
        QVERIFY(priv(toast)->messageLabel->wordWrap());
    }
}

// A line break in the message turns on wrapping even though both lines are short, and the card
// grows in height. Neither toast state needs a window, since the size hint is computed from the
// content alone.
void ToastTest::lineBreakWraps()
{
    Toast toast;
    toast.setMessage(QStringLiteral("One"));
    const int oneLine = toast.visibleCardSizeHint().height();
    QVERIFY(!priv(&toast)->messageLabel->wordWrap());
    toast.setMessage(QStringLiteral("One\nTwo"));
    QVERIFY(priv(&toast)->messageLabel->wordWrap());
    QVERIFY(toast.visibleCardSizeHint().height() > oneLine);
}

void ToastTest::setterClamps()
{
    Toast toast;
    QSignalSpy durations(&toast, &Toast::durationChanged);
    // -40 is stored as 0 and signals one change. The following -1 also becomes 0, equals the
    // stored value and must stay silent, so the spy still holds one entry.
    toast.setDuration(-40);
    QCOMPARE(toast.duration(), 0);
    toast.setDuration(-1);
    QCOMPARE(durations.size(), 1);

    // Each side is clamped by itself: (-3, 4, -1, 0) becomes (0, 4, 0, 0) and the valid 4 is left
    // alone.
    toast.setPlacementMargins(QMargins(-3, 4, -1, 0));
    QCOMPARE(toast.placementMargins(), QMargins(0, 4, 0, 0));

    // NaN compares false with every bound, so a plain range clamp could let it through; it has to
    // end up as 0.
    toast.setToastProgress(qQNaN());
    QCOMPARE(toast.toastProgress(), 0.0);
    toast.setToastProgress(4.0);
    QCOMPARE(toast.toastProgress(), 1.0);
}

// The caption comes from the action's icon text, which QAction derives from the text when none is
// set. "&Save && close" loses the single marker and keeps one ampersand of the doubled pair,
// giving "Save & close". An icon text set explicitly replaces the longer text altogether.
void ToastTest::actionCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iconText");
    QTest::addColumn<QString>("caption");

    QTest::newRow("doubled ampersand") << QStringLiteral("R&&D") << QString() << QStringLiteral("R&D");
    QTest::newRow("single and doubled") << QStringLiteral("&Save && close") << QString()
                                        << QStringLiteral("Save & close");
    QTest::newRow("trailing marker") << QStringLiteral("Back&") << QString() << QStringLiteral("Back");
    QTest::newRow("ellipsis dropped") << QStringLiteral("&Open...") << QString() << QStringLiteral("Open");
    QTest::newRow("tab kept") << QStringLiteral("Go\tnow") << QString() << QStringLiteral("Go\tnow");
    QTest::newRow("own icon text") << QStringLiteral("Undo the last change") << QStringLiteral("&Undo && redo")
                                   << QStringLiteral("Undo & redo");
}

void ToastTest::actionCaption()
{
    QFETCH(QString, text);
    QFETCH(QString, iconText);
    QFETCH(QString, caption);

    QAction action(text);
    // Setting an empty icon text is avoided so that the rows without one test the text QAction
    // derives by itself.
    if (!iconText.isEmpty())
        action.setIconText(iconText);
    QCOMPARE(velora::status_info::detail::toastActionCaption(&action), caption);
    // A null action is valid input and yields an empty caption.
    QCOMPARE(velora::status_info::detail::toastActionCaption(nullptr), QString());

    Toast toast;
    toast.setAction(&action);
    // The button's accessible name must be the cleaned caption, so a screen reader does not read
    // out mnemonic markers.
    QCOMPARE(priv(&toast)->actionButton->accessibleName(), caption);
}

// Follows one toast as its action is set, hidden, disabled and deleted, then adds a close button.
// The mouse attribute is checked at each stage because a toast with nothing to click must let the
// pointer reach the window beneath it.
void ToastTest::actionButtonFollowsAction()
{
    ToastHost host;
    Toast *toast = host.toast();
    QVERIFY(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    QSignalSpy changes(toast, &Toast::actionChanged);
    // Kept as the reference height, to show later that deleting the action gives back all the room
    // its button took.
    const int plainHeight = toast->visibleCardSizeHint().height();

    auto *action = new QAction(QStringLiteral("Undo"));
    // Setting the same action a second time is not a change, so the spy counts one signal for the
    // two calls.
    toast->setAction(action);
    toast->setAction(action);
    QCOMPARE(changes.size(), 1);
    QVERIFY(!priv(toast)->actionButton->isHidden());
    QVERIFY(!toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(toast->visibleCardSizeHint().height() > plainHeight);

    // Hiding the action keeps it set but hides the button, and with no other control left the
    // toast becomes transparent for the mouse again.
    action->setVisible(false);
    QVERIFY(priv(toast)->actionButton->isHidden());
    QVERIFY(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    action->setVisible(true);
    action->setEnabled(false);
    QVERIFY(!priv(toast)->actionButton->isEnabled());

    // The toast has to notice the deletion itself: it drops the pointer, signals once more with
    // null, hides the button and shrinks. The count of 2 also shows that the visibility and
    // enabled changes above did not signal actionChanged.
    delete action;
    QCOMPARE(toast->action(), nullptr);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.last().first().value<QAction *>(), nullptr);
    QVERIFY(priv(toast)->actionButton->isHidden());
    QCOMPARE(toast->visibleCardSizeHint().height(), plainHeight);

    toast->setClosable(true);
    QVERIFY(!priv(toast)->closeButton->isHidden());
    QVERIFY(!toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QRect card(QPoint(), priv(toast)->card->size());
    // The 24 px button sits 8 px in from the card's edge, so its left side is the width less 8 +
    // 24 = 32. Right-to-left mirrors it to x = 8 with the same y.
    QCOMPARE(priv(toast)->closeButton->geometry(), QRect(card.width() - 32, 8, 24, 24));
    toast->setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(priv(toast)->closeButton->geometry(), QRect(8, 8, 24, 24));

    // An action owned by the toast goes with it without reaching back into it.
    auto *owner = new Toast;
    // A child action is destroyed by the base class, after the Toast destructor has already run.
    // Handling its destruction as in the case above would then touch members that are gone; the
    // test passes by getting through the delete.
    owner->setAction(new QAction(QStringLiteral("Child"), owner));
    delete owner;
}

// Line breaks in the text count as given, including the empty line between two breaks, while a
// single long line is broken by the toast to fit the card.
void ToastTest::actionCaptionWraps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");

    QTest::newRow("one line") << QStringLiteral("Undo") << 1;
    QTest::newRow("line break") << QStringLiteral("Undo\nall") << 2;
    QTest::newRow("empty part kept") << QStringLiteral("Undo\n\nall") << 3;
    QTest::newRow("too long for the card")
        << QStringLiteral("Restore every file that was moved to the recycle bin today") << 2;
}

void ToastTest::actionCaptionWraps()
{
    QFETCH(QString, text);
    QFETCH(int, lines);

    Toast toast;
    toast.setMessage(QStringLiteral("Deleted"));
    QAction action(text);
    toast.setAction(&action);
    const basicinput::Button *button = priv(&toast)->actionButton;
    // The toast puts its own breaks into the button text as newlines, so splitting there counts
    // given and added lines alike.
    const QStringList shown = button->text().split(QLatin1Char('\n'));
    QCOMPARE(shown.size(), lines);
    // Breaking between words must not leave the separating space at the end or start of a line.
    for (const QString &line : shown)
        QCOMPARE(line, line.trimmed());
    // A line counts for at least 20 px and the button for at least 32. With 20 px lines, one line
    // gives 28 and is raised to 32, two give 48 and three give 68.
    const int lineHeight = std::max(QFontMetrics(button->font()).height(), 20);
    QCOMPARE(button->height(), std::max(32, lines * lineHeight + 8));
    // The button never grows past the text column: 380 less badge, spacing and margins.
    QVERIFY(button->width() <= 380 - 28 - 12 - 32);
    // Breaks added for layout stay out of the accessible name, which remains the text as it was
    // set.
    QCOMPARE(button->accessibleName(), text);
}

void ToastTest::severityPalette_data()
{
    QTest::addColumn<int>("severity");
    QTest::addColumn<QString>("theme");

    for (const char *theme : { "Light", "Dark", "HighContrast" }) {
        // Walks the enum as integers, so the severities must stay consecutive with Informational
        // first and Error last. The value travels as int and is cast back in the test.
        for (int severity = Toast::Informational; severity <= Toast::Error; ++severity)
            QTest::addRow("%s %d", theme, severity) << severity << QString::fromLatin1(theme);
    }
}

// Checks glyph, foreground and badge background of one severity in one theme. The expected colours
// come from the toast's own theme colours, apart from the informational background, which is fixed
// for light and dark.
void ToastTest::severityPalette()
{
    QFETCH(int, severity);
    QFETCH(QString, theme);

    ToastHost host;
    host.window.setProperty(velora::kThemeOverrideProperty, theme);
    Toast *toast = host.toast();
    toast->setSeverity(Toast::Severity(severity));
    QVERIFY(toast->present(&host.window));
    const velora::VeloraElement::Colors &colors = toast->themeColorsRef();
    // High contrast counts as dark here too; the places where it differs test for its name first.
    const bool dark = theme != QLatin1String("Light");

    // These defaults describe Informational, which has no case of its own in the switch below.
    QString glyph = Typography::Icons::Info;
    QColor foreground = colors.accentDefault;
    QColor background = theme == QLatin1String("HighContrast") ? colors.systemInfoBg
        : dark                                                 ? QColor(0x25, 0x3D, 0x48)
                                                               : QColor(0xEF, 0xF6, 0xFB);
    switch (severity) {
    case Toast::Success:
        glyph = Typography::Icons::glyph(QStringLiteral("ic_velora_checkmark_circle_16_regular"));
        foreground = colors.systemSuccess;
        background = colors.systemSuccessBg;
        break;
    case Toast::Warning:
        glyph = Typography::Icons::Warning;
        foreground = colors.systemCaution;
        background = colors.systemCautionBg;
        break;
    case Toast::Error:
        glyph = Typography::Icons::ErrorIcon;
        foreground = colors.systemCritical;
        background = colors.systemCriticalBg;
        break;
    }
    // The success glyph is looked up by name. If the lookup gave nothing both here and in the
    // toast, the comparison after this would still pass, so an empty result is ruled out first.
    QVERIFY(!glyph.isEmpty());
    QCOMPARE(priv(toast)->icon->glyph(), glyph);
    QCOMPARE(priv(toast)->icon->color(), foreground);
    QCOMPARE(priv(toast)->badge->surfaceColor(), background);
    QCOMPARE(priv(toast)->badge->themeRadius().control, 8);
    // The card fill must be fully opaque, or window content would show through the text.
    QCOMPARE(priv(toast)->surfaceFill.alpha(), 255);
    // The close glyph is secondary text; the action button keeps its own colours only in high contrast.
    QCOMPARE(priv(toast)->closeButton->themeColorsRef().textPrimary.rgb(), colors.textSecondary.rgb());
    // The button carries its colours even though no action is set and it is not on show.
    const QColor actionSurface = priv(toast)->actionButton->themeColorsRef().controlDefault;
    if (theme == QLatin1String("HighContrast"))
        QCOMPARE(actionSurface, colors.controlDefault);
    else
        QCOMPARE(actionSurface.rgb(), (dark ? colors.bgLayerAlt : colors.bgCanvas).rgb());
}

void ToastTest::shadowByTheme_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("shadow");
    QTest::newRow("Light") << QStringLiteral("Light") << true;
    QTest::newRow("Dark") << QStringLiteral("Dark") << true;
    QTest::newRow("HighContrast") << QStringLiteral("HighContrast") << false;
}

void ToastTest::shadowByTheme()
{
    QFETCH(QString, theme);
    QFETCH(bool, shadow);

    ToastHost host;
    host.window.setProperty(velora::kThemeOverrideProperty, theme);
    Toast *toast = host.toast();
    QVERIFY(toast->present(&host.window));
    const QImage image = zuzezuza::test::renderAlone(*toast);
    // Below the card's bottom edge, in the shadow margin.
    const int belowCard = toast->height() - 16 + 4;
    QCOMPARE(zuzezuza::test::inkInRow(image, belowCard) > 0, shadow);
    // The top margin is clear in every theme: the shadow falls downward.
    QCOMPARE(zuzezuza::test::inkInRow(image, 2), 0);
}

// Rendering twice in the same state must reuse the cached surface, while a new pixel ratio, card
// size or severity must rebuild it. The cache key tells the two apart, since it changes with the
// image.
void ToastTest::surfaceCacheRebuilds()
{
    ToastHost host;
    Toast *toast = host.toast();
    QVERIFY(toast->present(&host.window));
    // Reads the member afresh on each call, because a rebuild replaces or alters the cached image.
    const auto cacheKey = [toast] { return priv(toast)->surfaceCache.cacheKey(); };

    zuzezuza::test::renderAlone(*toast);
    const qint64 first = cacheKey();
    // A null image has key 0, so this shows that the first render filled the cache.
    QVERIFY(first != 0);
    zuzezuza::test::renderAlone(*toast);
    QCOMPARE(cacheKey(), first);

    // A surface made for ratio 1 would look blurred at 2, so the ratio is part of what decides
    // reuse.
    zuzezuza::test::renderAlone(*toast, 2.0);
    const qint64 doubled = cacheKey();
    QVERIFY(doubled != first);
    QCOMPARE(priv(toast)->surfaceCache.devicePixelRatio(), 2.0);
    zuzezuza::test::renderAlone(*toast, 2.0);
    QCOMPARE(cacheKey(), doubled);

    // The longer message widens the compact card, and the old surface no longer fits it.
    toast->setMessage(QStringLiteral("Saved, and now a longer message"));
    zuzezuza::test::renderAlone(*toast, 2.0);
    const qint64 resized = cacheKey();
    QVERIFY(resized != doubled);

    toast->setSeverity(Toast::Error);
    zuzezuza::test::renderAlone(*toast, 2.0);
    QVERIFY(cacheKey() != resized);
}

// Each way of closing runs with and without animation. In the last one a slot on the action calls
// dismiss() itself, and the reason must still be ActionInvoked rather than Programmatic.
void ToastTest::dismissReasons_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<int>("reason");

    for (bool animated : { false, true }) {
        const char *suffix = animated ? " animated" : "";
        QTest::addRow("dismiss%s", suffix) << QStringLiteral("dismiss") << animated << int(Toast::Programmatic);
        QTest::addRow("close button%s", suffix) << QStringLiteral("close") << animated << int(Toast::CloseButton);
        QTest::addRow("action%s", suffix) << QStringLiteral("action") << animated << int(Toast::ActionInvoked);
        QTest::addRow("dismiss in triggered%s", suffix)
            << QStringLiteral("dismissInTrigger") << animated << int(Toast::ActionInvoked);
    }
}

void ToastTest::dismissReasons()
{
    QFETCH(QString, how);
    QFETCH(bool, animated);
    QFETCH(int, reason);

    ToastHost host;
    Toast *toast = host.toast(QStringLiteral("Saved"), animated);
    toast->setClosable(true);
    QAction action(QStringLiteral("Undo"));
    toast->setAction(&action);
    QSignalSpy triggered(&action, &QAction::triggered);
    // Connected before present(), so the slot calls dismiss() while the click is still being
    // handled.
    if (how == QLatin1String("dismissInTrigger"))
        connect(&action, &QAction::triggered, toast, &Toast::dismiss);
    QVERIFY(toast->present(&host.window));
    // Waits for the entrance to end, so that the closing starts from a fully shown toast in the
    // animated rows as well.
    QTRY_COMPARE(toast->toastProgress(), 1.0);

    // One list collects all three signals, which lets the test compare their order and not just
    // their number: closed first, then dismissed, then the reason.
    QStringList order;
    QList<Toast::DismissReason> reasons;
    connect(toast, &Toast::isOpenChanged, this, [&](bool open) { order << (open ? "open" : "closed"); });
    connect(toast, &Toast::dismissed, this, [&] { order << "dismissed"; });
    connect(toast, &Toast::dismissedWithReason, this, [&](Toast::DismissReason r) {
        order << "reason";
        reasons << r;
    });

    if (how == QLatin1String("dismiss"))
        toast->dismiss();
    else if (how == QLatin1String("close"))
        priv(toast)->closeButton->click();
    else
        priv(toast)->actionButton->click();

    // An animated toast stays open until its exit has run, so the result has to be waited for.
    QTRY_VERIFY(!toast->isOpen());
    QCOMPARE(order, QStringList({ "closed", "dismissed", "reason" }));
    QCOMPARE(reasons, QList<Toast::DismissReason> { Toast::DismissReason(reason) });
    const bool viaAction = how == QLatin1String("action") || how == QLatin1String("dismissInTrigger");
    // The action fires exactly once when its button is clicked, also if its slot dismisses the
    // toast, and not at all for the other ways.
    QCOMPARE(triggered.size(), viaAction ? 1 : 0);
    QVERIFY(toast->isHidden());
    // A closed toast ignores further requests and may be presented again.
    toast->dismiss();
    QVERIFY(toast->present(&host.window));
    QVERIFY(toast->isOpen());
}

void ToastTest::disabledActionDoesNothing()
{
    ToastHost host;
    Toast *toast = host.toast();
    QAction action(QStringLiteral("Undo"));
    QSignalSpy triggered(&action, &QAction::triggered);
    toast->setAction(&action);
    QVERIFY(toast->present(&host.window));
    // Disabling the action also disables the button, so the test turns the button back on by
    // force. The click then reaches the toast's handler, which has to go by the action's own
    // state.
    action.setEnabled(false);
    // The button follows the action; clicking it regardless must not trigger nor dismiss.
    priv(toast)->actionButton->setEnabled(true);
    priv(toast)->actionButton->click();
    QCOMPARE(triggered.size(), 0);
    QVERIFY(toast->isOpen());
}

// A toast with duration 0 outlasts one of 30 ms on the same window, and only the second reports
// TimedOut.
void ToastTest::timedOutAndZeroDuration()
{
    ToastHost host;
    Toast *stays = host.toast();
    Toast *leaves = host.toast();
    leaves->setDuration(30);
    QSignalSpy reasons(leaves, &Toast::dismissedWithReason);
    QVERIFY(stays->present(&host.window));
    QVERIFY(leaves->present(&host.window));
    QVERIFY(!priv(stays)->timer->isActive());
    QTRY_COMPARE(reasons.size(), 1);
    QCOMPARE(reasons.first().first().value<Toast::DismissReason>(), Toast::TimedOut);
    QVERIFY(stays->isOpen());

    // Shortening the duration of an open toast restarts its timer with the new value.
    stays->setDuration(5000);
    QVERIFY(priv(stays)->timer->isActive());
    QCOMPARE(priv(stays)->timer->interval(), 5000);
    // Going back to 0 must stop the running timer, or a toast now meant to stay would still close
    // after the 5 seconds.
    stays->setDuration(0);
    QVERIFY(!priv(stays)->timer->isActive());
}

void ToastTest::hoverPauseAndResume()
{
    ToastHost host;
    Toast *toast = host.toast();
    // A minute is far longer than the test, so the timer cannot fire on its own while it is being
    // paused and resumed.
    toast->setDuration(60000);
    toast->setPauseOnHoverEnabled(true);
    // Pausing depends on enter and leave events, so this toast must receive the mouse although it
    // has no button.
    QVERIFY(!toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    ToastPrivate *p = priv(toast);

    // A pointer already resting on the toast keeps the timer from starting; leaving starts it in full.
    toast->setAttribute(Qt::WA_UnderMouse, true);
    QVERIFY(toast->present(&host.window));
    QVERIFY(!p->timer->isActive());
    QVERIFY(p->timerPaused);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(toast, &leave);
    QVERIFY(p->timer->isActive());
    QCOMPARE(p->timer->interval(), 60000);

    // Entering keeps the rest, never less than 1 ms, and leaving runs only that rest.
    p->timer->start(0);
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    QApplication::sendEvent(toast, &enter);
    QVERIFY(!p->timer->isActive());
    QCOMPARE(p->remainingMs, 1);
    QApplication::sendEvent(toast, &leave);
    QVERIFY(p->timer->isActive());
    QCOMPARE(p->timer->interval(), 1);

    // 40000 differs from the duration of 60000, so a resume that wrongly used the full duration
    // would show up in the interval.
    p->timer->start(40000);
    QEnterEvent again(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    QApplication::sendEvent(toast, &again);
    QVERIFY(p->timerPaused);
    QVERIFY(!p->timer->isActive());
    // A coarse timer may report a little more than it was started with; only the rest matters.
    const int rest = p->remainingMs;
    QVERIFY(rest > 1 && rest != 60000);
    // Turning pausing off while paused resumes with that rest.
    toast->setPauseOnHoverEnabled(false);
    QVERIFY(p->timer->isActive());
    QCOMPARE(p->timer->interval(), rest);
}

// Checks the start and end of the animated entrance at both edges, then the exit. The immediate
// checks rely on no event loop having run since present(), and the later ones wait for the
// progress to reach 1.
void ToastTest::entranceFadesAndSlides()
{
    ToastHost host;
    Toast *top = host.toast(QStringLiteral("Top"), true);
    Toast *bottom = host.toast(QStringLiteral("Bottom"), true);
    bottom->setPlacement(Toast::Bottom);
    QVERIFY(top->present(&host.window));
    QVERIFY(bottom->present(&host.window));
    // Both start 8 px outside their place, towards their own edge, and transparent.
    QCOMPARE(priv(top)->presentation->state(), QAbstractAnimation::Running);
    QVERIFY(top->toastProgress() < 1.0);
    // The opacity effect is on only while the toast fades; once it is fully shown the effect is
    // switched off again.
    QVERIFY(priv(top)->opacity->isEnabled());
    QVERIFY(top->pos().y() < priv(top)->endPosition.y());
    QVERIFY(bottom->pos().y() > priv(bottom)->endPosition.y());
    QTRY_COMPARE(top->toastProgress(), 1.0);
    QTRY_COMPARE(bottom->toastProgress(), 1.0);
    QCOMPARE(top->pos(), priv(top)->endPosition);
    QCOMPARE(bottom->pos(), priv(bottom)->endPosition);
    QVERIFY(!priv(top)->opacity->isEnabled());

    // The exit fades without sliding.
    const QPoint place = top->pos();
    top->dismiss();
    // dismiss() only starts the exit here, and the toast counts as open until the fade is over.
    QVERIFY(top->isOpen());
    QTRY_VERIFY(top->toastProgress() < 1.0);
    // Taken in the middle of the fade, where an exit that slid would already have moved the toast.
    QCOMPARE(top->pos(), place);
    QTRY_VERIFY(!top->isOpen());

    // Turning animation off mid-exit finishes it at once.
    bottom->dismiss();
    QVERIFY(bottom->isOpen());
    // Nothing waits after this call: the switch itself has to carry the exit to its end and close
    // the toast.
    bottom->setAnimationEnabled(false);
    QVERIFY(!bottom->isOpen());
}

// Each row names the signal whose slot deletes the toast, so the deletion happens while Toast is
// still inside the call that emitted it.
void ToastTest::slotsDeletingTheToast_data()
{
    QTest::addColumn<QString>("signal");
    QTest::newRow("isOpenChanged") << QStringLiteral("isOpenChanged");
    QTest::newRow("presented") << QStringLiteral("presented");
    QTest::newRow("dismissed") << QStringLiteral("dismissed");
}

void ToastTest::slotsDeletingTheToast()
{
    QFETCH(QString, signal);

    ToastHost host;
    Toast *neighbour = host.toast(QStringLiteral("Neighbour"));
    QVERIFY(neighbour->present(&host.window));
    // QPointer turns null on deletion, which lets the test ask afterwards without touching a dead
    // object. The lambda below reads it when the signal arrives.
    QPointer<Toast> toast = host.toast();
    const auto remove = [&toast] { delete toast.data(); };
    if (signal == QLatin1String("isOpenChanged"))
        connect(toast, &Toast::isOpenChanged, this, remove);
    else if (signal == QLatin1String("presented"))
        connect(toast, &Toast::presented, this, remove);
    else
        connect(toast, &Toast::dismissed, this, remove);

    // present() must notice that the toast died during its own signals and return false. With the
    // dismissed signal it succeeds, and the deletion comes from dismiss(), which closes at once as
    // animation is off.
    const bool presented = toast->present(&host.window);
    if (signal == QLatin1String("dismissed")) {
        QVERIFY(presented);
        toast->dismiss();
    } else {
        QVERIFY(!presented);
    }
    QVERIFY(toast.isNull());
    // The neighbour is alone in its stack again, at the edge.
    QCOMPARE(Toast::openToastsFor(&host.window, Toast::Top), QList<Toast *> { neighbour });
    QCOMPARE(neighbour->stackOffset(), 0);
}

// showToast() creates its toast internally, so the hook attaches the slots as soon as the toast is
// polished, before it opens. If a slot deletes or closes the toast during the presentation, the
// caller must get null rather than a pointer it cannot use.
void ToastTest::showToastRefusesInterruptedPresentation()
{
    ToastHost host;
    {
        // The inner scope removes this hook before the next part, where it would otherwise delete
        // that toast as well.
        QPointer<Toast> seen;
        ToastHook hook(&host.window, [&seen](Toast *toast) {
            seen = toast;
            QObject::connect(toast, &Toast::isOpenChanged, toast, [toast] { delete toast; });
        });
        QCOMPARE(Toast::showToast(&host.window, QStringLiteral("Gone")), nullptr);
        QVERIFY(seen.isNull());
    }
    {
        QPointer<Toast> seen;
        ToastHook hook(&host.window, [&seen](Toast *toast) {
            seen = toast;
            QObject::connect(toast, &Toast::presented, toast, [toast] {
                // With animation off first, dismiss() closes the toast inside the presented
                // signal. An animated exit would leave it open when showToast() checks.
                toast->setAnimationEnabled(false);
                toast->dismiss();
            });
        });
        QCOMPARE(Toast::showToast(&host.window, QStringLiteral("Closed")), nullptr);
        // Refused toasts are deleted at once, not left for the event loop.
        QVERIFY(seen.isNull());
    }
    QVERIFY(Toast::openToastsFor(&host.window, Toast::Top).isEmpty());
    // Without a window there is nothing to present on, and the result is null.
    QCOMPARE(Toast::showToast(nullptr, QStringLiteral("No window")), nullptr);
}

// Start and End swap sides in right-to-left layout, but the left margin of 10 and the right margin
// of 30 stay on their physical sides. The centred rows use the middle of the window, not of the
// area inside the margins: 799 / 2 = 399, less half of 220, is 289.
void ToastTest::placement_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QPoint>("card");

    // Window 800 x 600, margins 10, 20, 30, 40; a compact card 220 x 52.
    const int right = 800 - 30 - 220;
    const int bottom = 600 - 40 - 52;
    QTest::newRow("TopStart") << int(Toast::TopStart) << false << QPoint(10, 20);
    QTest::newRow("TopStart rtl") << int(Toast::TopStart) << true << QPoint(right, 20);
    QTest::newRow("Top") << int(Toast::Top) << false << QPoint(799 / 2 - 110, 20);
    QTest::newRow("TopEnd") << int(Toast::TopEnd) << false << QPoint(right, 20);
    QTest::newRow("TopEnd rtl") << int(Toast::TopEnd) << true << QPoint(10, 20);
    QTest::newRow("BottomStart") << int(Toast::BottomStart) << false << QPoint(10, bottom);
    QTest::newRow("BottomStart rtl") << int(Toast::BottomStart) << true << QPoint(right, bottom);
    QTest::newRow("Bottom") << int(Toast::Bottom) << false << QPoint(289, bottom);
    QTest::newRow("BottomEnd rtl") << int(Toast::BottomEnd) << true << QPoint(10, bottom);
}

void ToastTest::placement()
{
    QFETCH(int, placement);
    QFETCH(bool, rightToLeft);
    QFETCH(QPoint, card);

    ToastHost host;
    host.window.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    Toast *toast = host.toast();
    toast->setPlacement(Toast::Placement(placement));
    toast->setPlacementMargins(QMargins(10, 20, 30, 40));
    QVERIFY(toast->present(&host.window));
    QCOMPARE(toast->visibleCardSizeHint(), QSize(220, 52));
    QCOMPARE(cardPos(toast), card);
    // The end position is that of the widget, so it lies 16 px up and left of the card.
    QCOMPARE(toast->resolvedEndPosition(), card - QPoint(16, 16));

    // A second toast stacks away from the edge by the first card and the gap.
    Toast *second = host.toast(QStringLiteral("Next"));
    second->setPlacement(Toast::Placement(placement));
    second->setPlacementMargins(QMargins(10, 20, 30, 40));
    QVERIFY(second->present(&host.window));
    QCOMPARE(second->stackOffset(), 52 + 8);
    // The offset is a positive 60 at either edge; its direction depends on the edge, so at the
    // bottom the second card stands 60 px higher.
    const int step = Toast::isTopPlacement(Toast::Placement(placement)) ? 60 : -60;
    QCOMPARE(cardPos(second).y(), card.y() + step);
}

void ToastTest::centredCardWiderThanMargins()
{
    ToastHost host;
    host.window.resize(300, 400);
    Toast *toast = host.toast();
    toast->setTitle(QStringLiteral("Wide"));
    toast->setPlacementMargins(QMargins(100, 16, 100, 16));
    QVERIFY(toast->present(&host.window));
    // The room is 300 - 100 - 100. Centring alone would put a 100 px card at 149 - 50 = 99, one
    // pixel inside the left margin, so the position is held at 100.
    QCOMPARE(toast->visibleCardSizeHint().width(), 100);
    QCOMPARE(cardPos(toast).x(), 100);
    // Margins wider than the window leave no room; the card keeps a width of 1 at the left margin.
    toast->setPlacementMargins(QMargins(200, 16, 200, 16));
    QCOMPARE(toast->visibleCardSizeHint().width(), 1);
    QCOMPARE(cardPos(toast).x(), 200);
}

// The property limits the area toasts may use. The rectangle spans y = 32 to 532, so with the
// default margins of 16 the top card starts at 48 and the bottom one at 532 - 16 - 52 = 464.
void ToastTest::overlaySurfaceRectBoundsStack()
{
    ToastHost host;
    host.window.setProperty("veloraOverlaySurfaceRect", QRect(0, 32, 800, 500));
    Toast *top = host.toast();
    top->setPlacement(Toast::TopEnd);
    Toast *bottom = host.toast();
    bottom->setPlacement(Toast::BottomStart);
    QVERIFY(top->present(&host.window));
    QVERIFY(bottom->present(&host.window));
    QCOMPARE(cardPos(top), QPoint(800 - 16 - 220, 32 + 16));
    QCOMPARE(cardPos(bottom), QPoint(16, 532 - 16 - 52));
}

// Takes a stack of three through a dismissal, a host resize, a content change and a deletion,
// checking after each that the remaining cards close up. Compact cards are 52 high with a gap of
// 8, so they start at 16, 76 and 136.
void ToastTest::stackClosesGapAndFollowsResize()
{
    ToastHost host;
    QList<Toast *> toasts;
    for (const char *text : { "First", "Second", "Third" }) {
        toasts << host.toast(QString::fromLatin1(text));
        QVERIFY(toasts.last()->present(&host.window));
    }
    QCOMPARE(Toast::openToastsFor(&host.window, Toast::Top), toasts);
    QCOMPARE(cardPos(toasts[2]).y(), 16 + 2 * 60);

    // Animated moves once the toasts are settled: the newest slides up into the gap.
    for (Toast *toast : toasts)
        toast->setAnimationEnabled(true);
    // The middle toast leaves without an exit, so its gap opens at once and the third toast's
    // slide is already running when dismiss() returns.
    toasts[1]->setAnimationEnabled(false);
    toasts[1]->dismiss();
    QCOMPARE(priv(toasts[2])->positionAnimation->state(), QAbstractAnimation::Running);
    // The target is a widget position: card at 76, less the shadow margin of 16.
    QCOMPARE(priv(toasts[2])->endPosition, QPoint(cardPos(toasts[0]).x() - 16, 60));
    QTRY_COMPARE(cardPos(toasts[2]).y(), 16 + 60);

    // A resize of the host moves every toast at once.
    host.window.resize(600, 600);
    QCOMPARE(priv(toasts[2])->positionAnimation->state(), QAbstractAnimation::Stopped);
    // 299 - 110 = 189, the centre for the new width. Sliding after each step of a resize would let
    // the toasts trail behind the window.
    QCOMPARE(cardPos(toasts[0]).x(), (0 + 599) / 2 - 110);
    QCOMPARE(cardPos(toasts[2]).x(), cardPos(toasts[0]).x());

    // A content change of an older toast pushes the newer one.
    toasts[0]->setAnimationEnabled(false);
    toasts[2]->setAnimationEnabled(false);
    toasts[0]->setTitle(QStringLiteral("Now with a title"));
    QCOMPARE(cardPos(toasts[2]).y(), 16 + toasts[0]->visibleCardSizeHint().height() + 8);

    // Deleting an open toast re-lays the others.
    delete toasts[0];
    // The destructor has to take the toast out of its stack and lay the rest out again, which
    // moves the last one to the edge.
    QCOMPARE(cardPos(toasts[2]).y(), 16);
}

// At 1400 px the three 380 px columns start at 16, 509 and 1004 and stay clear of each other. At
// 200 % they are 760 px wide, so in 1056 px the centred one starts at 147 and would cover the
// start column, which ends at 776. In 700 px the 380 px columns collide in the same way.
void ToastTest::stacksOfOneEdgeNeverOverlap_data()
{
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("top");
    QTest::addColumn<bool>("roomForAll");

    // Title toasts are full width: 380 px at text size 100 %, twice that at 200 %.
    QTest::newRow("100 %, room beside each other") << 1.0 << 1400 << false << true << true;
    QTest::newRow("200 %, top") << 2.0 << 1056 << false << true << false;
    QTest::newRow("200 %, bottom") << 2.0 << 1056 << false << false << false;
    QTest::newRow("200 %, right to left") << 2.0 << 1056 << true << true << false;
    QTest::newRow("100 %, narrow window") << 1.0 << 700 << false << false << false;
}

// Stacks of one window edge that would meet stand one below the other (above, at the bottom edge),
// never over each other; with room beside each other each stays at the edge, and a stack that goes
// away gives its room back.
void ToastTest::stacksOfOneEdgeNeverOverlap()
{
    QFETCH(double, fontScale);
    QFETCH(int, windowWidth);
    QFETCH(bool, rightToLeft);
    QFETCH(bool, top);
    QFETCH(bool, roomForAll);

    // Set before any toast is made, so they are measured at this scale from the start; cleanup()
    // restores it.
    velora::ThemeRegistry::instance().setFontScale(fontScale);
    ToastHost host;
    // Tall enough for all six cards to stand one below the other, as the rows without room beside
    // each other may need.
    host.window.resize(windowWidth, 1200);
    host.window.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    const QList<Toast::Placement> placements = top
        ? QList<Toast::Placement> { Toast::TopStart, Toast::Top, Toast::TopEnd }
        : QList<Toast::Placement> { Toast::BottomStart, Toast::Bottom, Toast::BottomEnd };
    // Filled two per placement: indexes 0 and 1 are the start stack, 2 and 3 the centre, 4 and 5
    // the end.
    QList<Toast *> toasts;
    for (const Toast::Placement placement : placements) {
        for (const char *title : { "Uploaded", "Shared" }) {
            Toast *toast = host.toast(QStringLiteral("Three photos to the family album"));
            toast->setTitle(QString::fromLatin1(title));
            toast->setPlacement(placement);
            QVERIFY(toast->present(&host.window));
            toasts << toast;
        }
    }
    const auto card = [](const Toast *toast) { return QRect(cardPos(toast), toast->visibleCardSizeHint()); };
    // Holds when each card lies fully inside the window and no two cards intersect. Cards are
    // compared without their shadow margins, which may overlap.
    const auto apart = [&](const QList<Toast *> &shown) {
        for (int i = 0; i < shown.size(); ++i) {
            if (!host.window.rect().contains(card(shown[i])))
                return false;
            for (int j = i + 1; j < shown.size(); ++j) {
                if (card(shown[i]).intersects(card(shown[j])))
                    return false;
            }
        }
        return true;
    };
    QVERIFY(apart(toasts));
    // The first toast of each stack: at the edge when the stacks have room beside each other.
    const auto atEdge = [&](const Toast *toast) {
        // QRect::bottom() is the last row inside the rectangle, so a 16 px margin in a window 1200
        // high gives 1183, the height less 17.
        return top ? card(toast).top() == 16 : card(toast).bottom() == host.window.height() - 17;
    };
    QCOMPARE(atEdge(toasts[2]), roomForAll);
    QCOMPARE(atEdge(toasts[4]), roomForAll);

    // The start stack goes: the others take its room at the edge.
    toasts[0]->dismiss();
    toasts[1]->dismiss();
    QTRY_VERIFY(atEdge(toasts[2]));
    // Leaves out the two dismissed toasts, which are hidden and no longer take part in the layout.
    QVERIFY(apart(toasts.mid(2)));
}

void ToastTest::leavingTheStackClosesTheGap_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("dismissed") << QStringLiteral("dismiss");
    QTest::newRow("deleted") << QStringLiteral("delete");
    QTest::newRow("moved to another placement") << QStringLiteral("placement");
    QTest::newRow("presented on another window") << QStringLiteral("window");
}

// However the oldest toast leaves its stack, the next one takes its place at the window's edge.
void ToastTest::leavingTheStackClosesTheGap()
{
    QFETCH(QString, way);
    ToastHost host;
    // A second window with its own stack, used by the row that presents the older toast elsewhere.
    ToastHost other;
    Toast *older = host.toast(QStringLiteral("Older"));
    Toast *newer = host.toast(QStringLiteral("Newer"));
    QVERIFY(older->present(&host.window));
    QVERIFY(newer->present(&host.window));
    QCOMPARE(cardPos(newer).y(), 16 + 60);

    if (way == QLatin1String("dismiss")) {
        older->dismiss();
    } else if (way == QLatin1String("delete")) {
        delete older;
    } else if (way == QLatin1String("placement")) {
        // Changing the placement of an open toast takes it out of the top stack straight away,
        // without another present().
        older->setPlacement(Toast::Bottom);
    } else {
        // Presenting on another window moves the toast there, where it is alone and so starts at
        // the edge.
        QVERIFY(older->present(&other.window));
        QCOMPARE(Toast::openToastsFor(&other.window, Toast::Top), QList<Toast *> { older });
        QCOMPARE(cardPos(older).y(), 16);
    }
    QCOMPARE(Toast::openToastsFor(&host.window, Toast::Top), QList<Toast *> { newer });
    QCOMPARE(newer->stackOffset(), 0);
    QCOMPARE(cardPos(newer).y(), 16);
}

void ToastTest::reducedOrDisabledMotionMovesAtOnce_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("Reduced") << int(MotionPolicy::Reduced);
    QTest::newRow("Disabled") << int(MotionPolicy::Disabled);
}

// Animation is enabled on both toasts, so it is the motion policy alone that suppresses the slide
// at entrance and when the gap closes.
void ToastTest::reducedOrDisabledMotionMovesAtOnce()
{
    QFETCH(int, mode);
    MotionPolicy::instance().setMode(MotionPolicy::Mode(mode));

    ToastHost host;
    Toast *older = host.toast(QStringLiteral("Older"), true);
    Toast *newer = host.toast(QStringLiteral("Newer"), true);
    QVERIFY(older->present(&host.window));
    QVERIFY(newer->present(&host.window));
    // No slide at any progress: the toast stands at its place while it fades in.
    QCOMPARE(newer->pos(), priv(newer)->endPosition);
    QTRY_COMPARE(newer->toastProgress(), 1.0);

    // The older toast closes without an exit, so the newer one's move is due immediately and can
    // be checked without waiting.
    older->setAnimationEnabled(false);
    older->dismiss();
    QCOMPARE(priv(newer)->positionAnimation->state(), QAbstractAnimation::Stopped);
    QCOMPARE(cardPos(newer).y(), 16);
}

// An entrance nobody can see is skipped: on a hidden window the toast is open at full progress
// with its timer running, though not visible. Showing the window later brings it up as a child,
// already in its place.
void ToastTest::hiddenHostWindow()
{
    ToastHost host(false);
    Toast *toast = host.toast(QStringLiteral("Later"), true);
    toast->setDuration(60000);
    QVERIFY(toast->present(&host.window));
    QVERIFY(toast->isOpen());
    QCOMPARE(toast->toastProgress(), 1.0);
    QVERIFY(!priv(toast)->opacity->isEnabled());
    QVERIFY(priv(toast)->timer->isActive());
    QVERIFY(!toast->isVisible());
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->pos(), priv(toast)->endPosition);
}

// Presenting an open toast again restarts its timer and signals presented, but not isOpenChanged,
// and the toast keeps its position in the stack.
void ToastTest::presentAgainKeepsPlace()
{
    ToastHost host;
    Toast *first = host.toast(QStringLiteral("First"));
    Toast *second = host.toast(QStringLiteral("Second"));
    second->setDuration(60000);
    QVERIFY(first->present(&host.window));
    QVERIFY(second->present(&host.window));
    const QPoint place = second->pos();
    // The stacking order is stored as a property on the toast; the same number later shows that it
    // was not treated as new.
    const quint64 order = second->property("_veloraToastStackOrder").toULongLong();

    QSignalSpy opened(second, &Toast::isOpenChanged);
    QSignalSpy presented(second, &Toast::presented);
    // Gives the timer a different interval, so that 60000 afterwards proves a restart. No events
    // are handled in between, so the 5 ms cannot run out.
    priv(second)->timer->start(5);
    QVERIFY(second->present(&host.window));
    QCOMPARE(opened.size(), 0);
    QCOMPARE(presented.size(), 1);
    QCOMPARE(second->pos(), place);
    QCOMPARE(priv(second)->timer->interval(), 60000);
    // Its age stays, also across a dismissal.
    second->dismiss();
    QVERIFY(second->present(&host.window));
    QCOMPARE(second->property("_veloraToastStackOrder").toULongLong(), order);
    QCOMPARE(Toast::openToastsFor(&host.window, Toast::Top), (QList<Toast *> { first, second }));
}

void ToastTest::evictionBeyondMaximum()
{
    ToastHost host;
    // Toasts from showToast() delete themselves once closed, so the test holds them weakly.
    QList<QPointer<Toast>> shown;
    // Fills the stack exactly to the limit of 3 with toasts that never time out, which makes the
    // next one the cause of the eviction.
    for (int i = 0; i < 3; ++i)
        shown << Toast::showToast(&host.window, QStringLiteral("Toast %1").arg(i), Toast::Informational, 0);
    QSignalSpy reasons(shown[0].data(), &Toast::dismissedWithReason);

    shown << Toast::showToast(&host.window, QStringLiteral("Toast 3"), Toast::Informational, 0);
    QVERIFY(shown[3]);
    // The oldest went at once, without an exit, and deletes itself.
    QCOMPARE(reasons.size(), 1);
    QCOMPARE(reasons.first().first().value<Toast::DismissReason>(), Toast::Evicted);
    // The evicted toast is closed when showToast() returns but still exists; its deletion waits
    // for the event loop, which the next check runs.
    QVERIFY(!shown[0]->isOpen());
    QTRY_VERIFY(shown[0].isNull());
    QCOMPARE(Toast::managedOpenToastsFor(&host.window, Toast::Top),
        (QList<Toast *> { shown[1], shown[2], shown[3] }));
    // The second toast now holds the edge: card at 16, so the widget is at 0.
    QCOMPARE(priv(shown[1])->endPosition.y(), 0);
}

// The limit applies to toasts made by the static functions, counted per window and placement. Four
// toasts at the top are therefore allowed, three managed and one presented directly, next to
// others at the bottom and on another window.
void ToastTest::evictionCountsOnlyItsOwnStack()
{
    ToastHost host;
    ToastHost other;
    Toast *plain = host.toast(QStringLiteral("Unmanaged"));
    QVERIFY(plain->present(&host.window));
    Toast::showToast(&other.window, QStringLiteral("Elsewhere"));
    Toast::showToast(&host.window, QStringLiteral("Below"), Toast::Informational, 0, Toast::Bottom);
    for (int i = 0; i < 3; ++i)
        Toast::showToast(&host.window, QStringLiteral("Top %1").arg(i), Toast::Informational, 0);
    QCOMPARE(Toast::openToastsFor(&host.window, Toast::Top).size(), 4);
    QCOMPARE(Toast::managedOpenToastsFor(&host.window, Toast::Top).size(), 3);
    QVERIFY(plain->isOpen());
    QCOMPARE(Toast::openToastsFor(&host.window, Toast::Bottom).size(), 1);
    QCOMPARE(Toast::openToastsFor(&other.window, Toast::Top).size(), 1);
    // The unmanaged toast is the oldest, so it keeps the edge; the managed ones stack after it.
    QCOMPARE(Toast::openToastsFor(&host.window, Toast::Top).first(), plain);

    // Lowering the limit closes nothing by itself. The next showToast() applies it and evicts all
    // three managed toasts to make room for the new one, while the unmanaged one is left alone.
    Toast::setMaximumVisible(1);
    QCOMPARE(Toast::managedOpenToastsFor(&host.window, Toast::Top).size(), 3);
    Toast::showToast(&host.window, QStringLiteral("Alone"), Toast::Informational, 0);
    QCOMPARE(Toast::managedOpenToastsFor(&host.window, Toast::Top).size(), 1);
    QVERIFY(plain->isOpen());
}

// The same key on the same window and placement updates the open toast in place: message, severity
// and duration change, while a title set separately stays. It reports updated and not presented.
void ToastTest::updateByKey()
{
    ToastHost host;
    Toast *first = Toast::showOrUpdateToast(&host.window, QStringLiteral("sync"), QStringLiteral("Syncing"),
        Toast::Informational, 0);
    // A second toast gives the first one a place to lose: an update that presented it anew could
    // move it behind this one.
    Toast *other = Toast::showToast(&host.window, QStringLiteral("Other"), Toast::Informational, 0);
    QVERIFY(first && other);
    first->setTitle(QStringLiteral("Sync"));
    const QPoint place = priv(first)->endPosition;
    QSignalSpy updated(first, &Toast::updated);
    QSignalSpy presented(first, &Toast::presented);

    Toast *again = Toast::showOrUpdateToast(&host.window, QStringLiteral("sync"), QStringLiteral("Synced"),
        Toast::Success, 4000, Toast::Top, QMargins(16, 16, 16, 16));
    QCOMPARE(again, first);
    QCOMPARE(first->message(), QStringLiteral("Synced"));
    QCOMPARE(first->title(), QStringLiteral("Sync"));
    QCOMPARE(first->severity(), Toast::Success);
    QCOMPARE(priv(first)->timer->interval(), 4000);
    QCOMPARE(updated.size(), 1);
    QCOMPARE(presented.size(), 0);
    QCOMPARE(priv(first)->endPosition, place);
    QCOMPARE(Toast::openToastsFor(&host.window, Toast::Top).first(), first);

    // The key matches only within a placement, so asking for the bottom edge creates a second
    // toast under the same key.
    Toast *elsewhere = Toast::showOrUpdateToast(&host.window, QStringLiteral("sync"), QStringLiteral("Below"),
        Toast::Informational, 0, Toast::Bottom);
    QVERIFY(elsewhere && elsewhere != first);
    QCOMPARE(elsewhere->updateKey(), QStringLiteral("sync"));
}

// At least one toast must remain allowed, so 0 and negative values become 1.
void ToastTest::maximumVisibleClamps()
{
    for (int count : { 0, -5 }) {
        Toast::setMaximumVisible(count);
        QCOMPARE(Toast::maximumVisible(), 1);
    }
    Toast::setMaximumVisible(5);
    QCOMPARE(Toast::maximumVisible(), 5);
}

void ToastTest::announcementsAndName()
{
    // Qt sends accessibility events only while accessibility is active, and no assistive tool
    // needs to be running during the test.
    QAccessible::setActive(true);
    AccessibilityEventRecorder recorder;
    ToastHost host;
    Toast *toast = host.toast(QStringLiteral("Disk full"));
    toast->setTitle(QStringLiteral("Error"));
    toast->setSeverity(Toast::Error);
    // The name is built from title and message; without a title the message stands alone, with no
    // leading colon.
    QCOMPARE(toast->accessibleName(), QStringLiteral("Error: Disk full"));
    QVERIFY(toast->present(&host.window));
    const auto announcements = [&recorder, toast] { return recorder.announcements(toast); };
    QCOMPARE(announcements().size(), 1);
    QCOMPARE(announcements().first().message, QStringLiteral("Error: Disk full"));
    // An error interrupts the screen reader, while the warning further down waits its turn.
    QCOMPARE(announcements().first().politeness, QAccessible::AnnouncementPoliteness::Assertive);

    toast->setSeverity(Toast::Warning);
    toast->setTitle(QString());
    QCOMPARE(toast->accessibleName(), QStringLiteral("Disk full"));
    // A name set by the caller wins, and the message change after it must not overwrite it.
    toast->setAccessibleName(QStringLiteral("Storage"));
    toast->setMessage(QStringLiteral("Disk almost full"));
    QCOMPARE(toast->accessibleName(), QStringLiteral("Storage"));
    QVERIFY(toast->present(&host.window));
    // One more than before: presenting again announces again, while the severity, title and
    // message changes in between did not.
    QCOMPARE(announcements().size(), 2);
    QCOMPARE(announcements().last().politeness, QAccessible::AnnouncementPoliteness::Polite);
}

// The widget passed to present() decides the theme, but the toast is still parented to the window,
// so it is placed and stacked there.
void ToastTest::themeFromAnchor()
{
    ToastHost host;
    // Declared after the host, so it is destroyed before the window that is its parent and is not
    // deleted twice.
    QWidget panel(&host.window);
    panel.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    Toast *toast = host.toast();
    QVERIFY(toast->present(&panel));
    QCOMPARE(toast->effectiveTheme(), velora::VeloraElement::Theme::Dark);
    QCOMPARE(toast->parentWidget(), &host.window);
    const QColor darkFill = priv(toast)->surfaceFill;
    QVERIFY(toast->present(&host.window));
    // Presenting on the window must drop the override taken from the panel; left in place, it
    // would keep the toast dark.
    QVERIFY(!toast->property(velora::kThemeOverrideProperty).isValid());
    QVERIFY(priv(toast)->surfaceFill != darkFill);
}

ZUZEZUZA_TEST(ToastTest);
#include "tst_toast.moc"
