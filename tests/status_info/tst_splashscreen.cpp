/*
 * Checks the splash screen widget through its public properties and its private state: value
 * rules, geometry, blocked input, focus, replacement, dismissal, painting and accessibility.
 * SplashHost builds a window with covered widgets, a SplashScreen goes over its content, and the
 * EventCounter inside tells whether an event got past the splash. init() turns motion off before
 * each test, so a dismissal ends within the call; tests about animation switch MotionPolicy to
 * Full and then wait with QTRY macros or step the animation by hand. Splashes on the stack are
 * declared after their host, so they are destroyed before the parent that would otherwise delete
 * them.
 */
#include "TestRunner.h"

#include "../core/ThemeTestSupport.h"
#include "AccessibilityEventRecorder.h"
#include "KeyboardFocusTestSupport.h"

#include "core/KeyboardFocus_p.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "status_info/ProgressBar.h"
#include "status_info/ProgressRing.h"
#include "status_info/SplashScreen.h"
#include "status_info/SplashScreen_p.h"

#include <QtCore/QPropertyAnimation>
#include <QtCore/QVariantAnimation>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <climits>

using velora::MotionPolicy;
using velora::VeloraElement;
using velora::status_info::SplashScreen;
using velora::status_info::SplashScreenPrivate;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// Lets the tests read rectangles, labels and animations directly instead of working them out from
// pixels, and drive single steps, as when a reveal is stopped and onRevealValue() gets a chosen
// number.
SplashScreenPrivate *priv(SplashScreen *splash)
{
    return SplashScreenPrivate::get(splash);
}

// One opaque colour and equal sides make results exact: painting() compares the pixel at the
// logo's centre with darkCyan, and logoFlightEndsAtTheTarget() can work out the fitted rectangle
// by hand.
QIcon squareIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::darkCyan);
    return QIcon(pixmap);
}

// Counts what reaches a covered widget, by event type.
class EventCounter : public QWidget
{
public:
    using QWidget::QWidget;
    // A type that did not arrive reads as 0 through value(). Show, paint and other events are
    // counted too, so tests look up a single type and not a total.
    QHash<QEvent::Type, int> seen;

protected:
    bool event(QEvent *event) override
    {
        // Event filters run before event(), so an event eaten by the splash leaves the count
        // unchanged.
        ++seen[event->type()];
        return QWidget::event(event);
    }
};

// A shown, active window whose whole content is `content`, with a button and an editor inside it.
struct SplashHost
{
    // The children exist before window.show(), so they become visible with it, and the wait for
    // activation comes last because it needs a shown window. The parent chain owns the children,
    // so the raw pointers need no delete.
    SplashHost()
    {
        window.resize(800, 600);
        content = new QWidget(&window);
        content->setGeometry(0, 0, 800, 600);
        button = new QPushButton(QStringLiteral("Covered"), content);
        button->setGeometry(10, 10, 120, 30);
        editor = new QLineEdit(content);
        editor->setGeometry(10, 50, 120, 30);
        counter = new EventCounter(content);
        counter->setGeometry(10, 90, 120, 30);
        // Qt delivers touch to a widget that has this attribute set. Without it the touch rows of
        // inputFilter() would count 0 even if the splash let them through.
        counter->setAttribute(Qt::WA_AcceptTouchEvents);
        window.show();
        window.activateWindow();
        // The wait can time out on a desktop that refuses activation. The outcome is stored
        // because a QVERIFY here would only leave the constructor; the focus tests built on this
        // host check it first.
        activated = QTest::qWaitForWindowActive(&window);
    }
    QWidget window;
    QWidget *content = nullptr;
    QPushButton *button = nullptr;
    QLineEdit *editor = nullptr;
    EventCounter *counter = nullptr;
    bool activated = false;
};

} // namespace

// Qt Test runs the private slots in this order and pairs a function with its _data() table by
// name. init() and cleanup() run around each data row, not just around each function.
class SplashScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaultsAndChildren();
    void setterRules();
    void progress_data();
    void progress();
    void sameProgressEmitsNothing();
    void layout_data();
    void layout();
    void inputFilter_data();
    void inputFilter();
    void focusIsRedirectedAndReturned();
    void tabLeavesForWhatIsNotCovered_data();
    void tabLeavesForWhatIsNotCovered();
    void keysDrawNoFocusRing_data();
    void keysDrawNoFocusRing();
    void focusIsNotReturnedToAnUnusableWidget_data();
    void focusIsNotReturnedToAnUnusableWidget();
    void filterGoesOnEveryHidePath_data();
    void filterGoesOnEveryHidePath();
    void otherWindowsKeepTheirInput();
    void followsParentAndStaysOnTop();
    void replacement();
    void reentrantDeletion_data();
    void reentrantDeletion();
    void dismiss();
    void dismissUnderMotion_data();
    void dismissUnderMotion();
    void modeChangeHidesTheFlyingLogo();
    void logoFlightEndsAtTheTarget();
    void revealFadesBrandText();
    void painting_data();
    void painting();
    void transitionTarget();
    void accessibility();
};

void SplashScreenTest::initTestCase()
{
    velora::initializeResources();
}

// Theme and motion mode belong to the process, not to a splash, so a value set by one test would
// otherwise carry over into the next.
void SplashScreenTest::init()
{
    zuzezuza::test::resetThemeState();
    MotionPolicy::instance().setMode(MotionPolicy::Disabled);
}

// Qt Test also calls this after a failed check has left the test early, so the shared state is put
// back in that case too.
void SplashScreenTest::cleanup()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    zuzezuza::test::resetThemeState();
}

// Nothing is shown here: the splash takes its parent's 300 x 200 on construction, while sizeHint()
// stays at 640 x 480 whatever the parent's size.
void SplashScreenTest::defaultsAndChildren()
{
    QWidget parent;
    parent.resize(300, 200);
    SplashScreen splash(&parent);
    QCOMPARE(splash.presentation(), SplashScreen::Branded);
    QCOMPARE(splash.iconSize(), QSize(96, 96));
    QVERIFY(splash.isIndeterminate());
    QCOMPARE(splash.progress(), 0);
    QCOMPARE(splash.geometry(), QRect(0, 0, 300, 200));
    QCOMPARE(splash.sizeHint(), QSize(640, 480));
    QCOMPARE(splash.minimumSizeHint(), QSize(160, 160));
    QCOMPARE(splash.focusPolicy(), Qt::StrongFocus);

    // Children are found by object name, so renaming one breaks this test. They take no focus
    // because the splash itself has to hold it; a focusable child could receive the keys instead.
    for (const char *name : { "splashProgressRing", "splashProgressBar", "splashBrandText", "splashTitle",
             "splashSubtitle", "splashStatusText", "splashPercentage" }) {
        auto *child = splash.findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(child, name);
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);
    }
    QVERIFY(splash.findChild<QVariantAnimation *>(QStringLiteral("splashRevealAnimation")));
    QVERIFY(splash.findChild<QPropertyAnimation *>(QStringLiteral("splashDismissAnimation")));
    QCOMPARE(priv(&splash)->bar->trackThickness(), 2.0);
    QCOMPARE(priv(&splash)->ring->size(), QSize(32, 32));
    // The effect object exists from the start but is switched off until a fade needs it.
    QVERIFY(!priv(&splash)->opacityEffect->isEnabled());
}

// The setters share a rule: an unusable value is refused or corrected, the result is compared with
// the current one, and a signal goes out for a real change. For iconSize, (0, -4) becomes (1, 1)
// and signals once; (-1, 1) also becomes (1, 1), so the count stays at 1.
void SplashScreenTest::setterRules()
{
    SplashScreen splash;
    QSignalSpy presentation(&splash, &SplashScreen::presentationChanged);
    // The value 7 must be refused, not stored. Branded is already the default, so neither call may
    // signal.
    splash.setPresentation(SplashScreen::Presentation(7));
    splash.setPresentation(SplashScreen::Branded);
    QCOMPARE(presentation.size(), 0);
    splash.setPresentation(SplashScreen::Simple);
    QCOMPARE(presentation.size(), 1);

    QSignalSpy iconSize(&splash, &SplashScreen::iconSizeChanged);
    splash.setIconSize(QSize(0, -4));
    QCOMPARE(splash.iconSize(), QSize(1, 1));
    splash.setIconSize(QSize(-1, 1));
    QCOMPARE(iconSize.size(), 1);

    QSignalSpy icon(&splash, &SplashScreen::iconChanged);
    const QIcon logo = squareIcon();
    splash.setIcon(logo);
    splash.setIcon(logo);
    QCOMPARE(icon.size(), 1);

    QSignalSpy text(&splash, &SplashScreen::textChanged);
    QSignalSpy title(&splash, &SplashScreen::titleChanged);
    splash.setText(QStringLiteral("Loading"));
    splash.setText(QStringLiteral("Loading"));
    splash.setTitle(QStringLiteral("App"));
    splash.setTitle(QStringLiteral("App"));
    QCOMPARE(text.size(), 1);
    QCOMPARE(title.size(), 1);
    QCOMPARE(splash.text(), QStringLiteral("Loading"));
}

// The percent is done * 100 / total, cut to a whole number and held between 0 and 100: 1 of 3
// gives 33, 3 of 2 gives 150 and is held to 100, -1 of 10 is held to 0. A total of zero or less
// means an unknown amount: the splash turns indeterminate, keeps its percent and empties the
// label.
void SplashScreenTest::progress_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("indeterminate");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("label");

    // The splash starts at 20 % determinate in every row.
    QTest::newRow("no total keeps the percent") << 5 << 0 << true << 20 << QString();
    QTest::newRow("negative total") << 5 << -3 << true << 20 << QString();
    QTest::newRow("more than done") << 3 << 2 << false << 100 << QStringLiteral("100%");
    QTest::newRow("negative done") << -1 << 10 << false << 0 << QStringLiteral("0%");
    QTest::newRow("truncated third") << 1 << 3 << false << 33 << QStringLiteral("33%");
    // INT_MAX - 1 times 100 does not fit in 32 bits, so the product needs a wider type. The ratio
    // is just below 1 and must be cut to 99; rounding it to 100 would claim completion too early.
    QTest::newRow("beyond 32 bits") << INT_MAX - 1 << INT_MAX << false << 99 << QStringLiteral("99%");
    QTest::newRow("extreme ratio") << INT_MAX << 1 << false << 100 << QStringLiteral("100%");
}

void SplashScreenTest::progress()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(bool, indeterminate);
    QFETCH(int, expected);
    QFETCH(QString, label);

    SplashScreen splash;
    // 1 of 5 gives 20 % and a determinate state, so the rows with an unusable total have a percent
    // to keep and a state to leave. The spy is made afterwards and does not count this call.
    splash.setProgress(1, 5);
    QSignalSpy changed(&splash, &SplashScreen::progressChanged);
    splash.setProgress(done, total);
    QCOMPARE(splash.isIndeterminate(), indeterminate);
    QCOMPARE(splash.progress(), expected);
    // In the table 20 stands only in the rows that keep the old percent, so it also marks the rows
    // where progressChanged must stay silent.
    QCOMPARE(changed.size(), expected == 20 ? 0 : 1);
    QCOMPARE(priv(&splash)->percentageLabel->text(), label);
    QCOMPARE(priv(&splash)->ring->isIndeterminate(), indeterminate);
    QCOMPARE(priv(&splash)->bar->isIndeterminate(), indeterminate);
    if (!indeterminate)
        QCOMPARE(priv(&splash)->ring->value(), expected);
}

// State and percent have separate signals. Indeterminate goes off, on and off again, which makes
// 3, while the percent moves once, from 0 to 33; 2 of 6 is cut to the same 33 and sends nothing.
void SplashScreenTest::sameProgressEmitsNothing()
{
    SplashScreen splash;
    QSignalSpy indeterminate(&splash, &SplashScreen::indeterminateChanged);
    QSignalSpy progress(&splash, &SplashScreen::progressChanged);
    splash.setProgress(1, 3);
    QCOMPARE(indeterminate.size(), 1);
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.first().first().toInt(), 33);
    splash.setProgress(2, 6);
    QCOMPARE(progress.size(), 1);
    // Back from indeterminate with the same percent: the state changes, the value does not.
    splash.setIndeterminate(true);
    splash.setProgress(1, 3);
    QCOMPARE(indeterminate.size(), 3);
    QCOMPARE(progress.size(), 1);
}

// The margins fit an eighth of the shorter side, at most 32, for Branded and a quarter, at most
// 16, for Simple: 300 x 200 gives 200 / 8 = 25. The step rows lie where the cap takes hold: 264 /
// 8 = 33 is capped to 32 and 68 / 4 = 17 to 16, while 67 / 4 is cut to 16 without the cap.
void SplashScreenTest::layout_data()
{
    QTest::addColumn<int>("presentation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("margin");

    QTest::newRow("branded 800x600") << int(SplashScreen::Branded) << QSize(800, 600) << 32;
    QTest::newRow("branded at the margin step") << int(SplashScreen::Branded) << QSize(400, 264) << 32;
    QTest::newRow("branded small") << int(SplashScreen::Branded) << QSize(300, 200) << 25;
    QTest::newRow("branded tiny") << int(SplashScreen::Branded) << QSize(120, 40) << 5;
    QTest::newRow("simple 800x600") << int(SplashScreen::Simple) << QSize(800, 600) << 16;
    QTest::newRow("simple at the margin step") << int(SplashScreen::Simple) << QSize(68, 300) << 16;
    QTest::newRow("simple small") << int(SplashScreen::Simple) << QSize(67, 67) << 16;
    QTest::newRow("simple tiny") << int(SplashScreen::Simple) << QSize(40, 60) << 10;
}

// Works out the expected geometry from the row's size and margin and compares it with what the
// splash laid out. The logo is checked by its relation to its neighbours, with absolute numbers
// only at 800 x 600.
void SplashScreenTest::layout()
{
    QFETCH(int, presentation);
    QFETCH(QSize, size);
    QFETCH(int, margin);

    QWidget parent;
    parent.resize(size);
    SplashScreen splash(&parent);
    splash.setPresentation(SplashScreen::Presentation(presentation));
    splash.setIcon(squareIcon());
    splash.setTitle(QStringLiteral("Title"));
    splash.setSubtitle(QStringLiteral("Subtitle"));
    splash.setText(QStringLiteral("Loading"));
    splash.setProgress(42, 100);
    // The splash was created before its parent was shown and was not hidden explicitly, so it
    // becomes visible with the parent. The visibility checks below depend on that.
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    auto *d = priv(&splash);
    const int w = size.width();
    const int h = size.height();
    const int ah = std::max(0, h - 2 * margin);
    // Measured from the label's own font, so the expected line height follows whatever fonts the
    // machine has.
    const int fh = QFontMetrics(d->statusLabel->font()).height();
    const QRect logo = d->iconRect;

    if (presentation == SplashScreen::Branded) {
        // Small areas shrink the parts instead of keeping 12 and 4. For 120 x 40 with margin 5 the
        // usable height is 30: gap 30 / 16 = 1, bar 30 / 8 = 3, text line at most 30 / 6 = 5. The
        // bar then starts at 40 - 5 - 3 = 32 and a 5 pixel status line at 32 - 1 - 5 = 26.
        const int g = h - 2 * margin >= 208 ? 12 : ah / 16;
        const int bt = h - 2 * margin >= 40 ? 4 : ah / 8;
        const int lh = std::min(ah / 6, fh);
        QVERIFY(!d->ring->isVisible());
        QCOMPARE(d->bar->geometry(), QRect(margin, h - margin - bt, w - 2 * margin, bt));
        QCOMPARE(d->bar->barWidth(), w - 2 * margin);
        const int statusTop = h - margin - bt - g - lh;
        QCOMPARE(d->statusLabel->y(), statusTop);
        QCOMPARE(d->statusLabel->x(), margin);
        // QRect::right() is the last pixel inside, hence the extra 1: for a width of 800 and
        // margin 32 it is 767. The two labels share the row without a gap, so their widths add up
        // to 736.
        QCOMPARE(d->percentageLabel->geometry().right(), w - margin - 1);
        QCOMPARE(d->statusLabel->width() + d->percentageLabel->width(), w - 2 * margin);
        QCOMPARE(d->percentageLabel->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        // The rectangle may be invalid when the area leaves no room for a logo. The brand text
        // hangs below the logo, so its position is checked only together with it.
        if (d->isRectValid(logo)) {
            QVERIFY(qAbs(logo.left() + logo.right() + 1 - w) <= 1); // centred, up to the odd pixel
            QVERIFY(logo.top() >= margin);
            QCOMPARE(d->brandText->y(), logo.bottom() + 1 + g);
            QVERIFY(d->brandText->geometry().bottom() < statusTop);
        }
        if (size == QSize(800, 600)) {
            QCOMPARE(logo.size(), QSize(96, 96));
            QCOMPARE(logo.center().y() + 1, 264); // 44 % of the height, the integer centre rounded up
            QCOMPARE(g, 12);
        }
    } else {
        QVERIFY(d->ring->isVisible());
        QVERIFY(d->ring->isActive());
        QVERIFY(!d->bar->isVisible());
        QVERIFY(!d->brandText->isVisible());
        const QRect ring = d->ring->geometry();
        QVERIFY(ring.width() <= 32);
        QCOMPARE(ring.width(), ring.height());
        QCOMPARE(ring.left(), (w - ring.width()) / 2);
        if (d->isRectValid(logo))
            QVERIFY(ring.top() >= logo.bottom() + 1);
        QCOMPARE(d->statusLabel->alignment(), Qt::AlignCenter);
        QCOMPARE(d->statusLabel->geometry(), QRect(margin, d->statusLabel->y(), w - 2 * margin, d->statusLabel->height()));
        QVERIFY(d->statusLabel->y() >= ring.bottom() + 1);
        QCOMPARE(d->percentageLabel->y(), d->statusLabel->y() + d->statusLabel->height());
        // A label squeezed to no height has its bottom one pixel above its own y. The max() lets
        // such a label lie past the margin, while a taller one has to end within h - margin.
        QVERIFY(d->percentageLabel->geometry().bottom() <= std::max(h - margin, d->percentageLabel->y()));
        if (size == QSize(800, 600)) {
            QCOMPARE(ring.size(), QSize(32, 32));
            QCOMPARE(logo.size(), QSize(96, 96));
            QCOMPARE(d->statusLabel->y(), ring.bottom() + 1 + 12);
        }
    }
}

// The line runs between input that operates a widget and input that tracks the pointer: buttons,
// keys, wheel, context menu and touch are stopped, while move, hover, enter and leave still reach
// the covered widget.
void SplashScreenTest::inputFilter_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("eaten");

    QTest::newRow("press") << int(QEvent::MouseButtonPress) << true;
    QTest::newRow("release") << int(QEvent::MouseButtonRelease) << true;
    QTest::newRow("double click") << int(QEvent::MouseButtonDblClick) << true;
    QTest::newRow("key press") << int(QEvent::KeyPress) << true;
    QTest::newRow("key release") << int(QEvent::KeyRelease) << true;
    QTest::newRow("shortcut override") << int(QEvent::ShortcutOverride) << true;
    QTest::newRow("wheel") << int(QEvent::Wheel) << true;
    QTest::newRow("context menu") << int(QEvent::ContextMenu) << true;
    QTest::newRow("touch begin") << int(QEvent::TouchBegin) << true;
    QTest::newRow("touch end") << int(QEvent::TouchEnd) << true;
    QTest::newRow("move") << int(QEvent::MouseMove) << false;
    QTest::newRow("hover") << int(QEvent::HoverMove) << false;
    QTest::newRow("enter") << int(QEvent::Enter) << false;
    QTest::newRow("leave") << int(QEvent::Leave) << false;
}

// Sends the event straight to the covered counter while the splash is up, then again after hide().
// The second delivery proves that the event can arrive at all, so a 0 in the first part is the
// splash's doing.
void SplashScreenTest::inputFilter()
{
    QFETCH(int, type);
    QFETCH(bool, eaten);

    SplashHost host;
    SplashScreen splash(host.content);
    // The host window is already on screen, and a child added to a visible parent stays hidden
    // until it is shown itself.
    splash.show();

    const QPointF at(5, 5);
    std::unique_ptr<QEvent> event;
    switch (QEvent::Type(type)) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        event = std::make_unique<QMouseEvent>(
            QEvent::Type(type), at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        event = std::make_unique<QKeyEvent>(QEvent::Type(type), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        break;
    case QEvent::Wheel:
        event = std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        break;
    case QEvent::ContextMenu:
        event = std::make_unique<QContextMenuEvent>(QContextMenuEvent::Mouse, at.toPoint());
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
        event = std::make_unique<QTouchEvent>(QEvent::Type(type));
        break;
    case QEvent::HoverMove:
        event = std::make_unique<QHoverEvent>(QEvent::Type(type), at, at, at);
        break;
    case QEvent::Enter:
        event = std::make_unique<QEnterEvent>(at, at, at);
        break;
    default:
        event = std::make_unique<QEvent>(QEvent::Type(type));
        break;
    }
    // Events usually start out accepted, so the flag is cleared to give the later isAccepted() a
    // meaning. An eaten event has to be accepted, because Qt offers an ignored key or mouse event
    // to the parent next.
    event->setAccepted(false);
    QApplication::sendEvent(host.counter, event.get());
    QCOMPARE(host.counter->seen.value(QEvent::Type(type)), eaten ? 0 : 1);
    // Qt's touch dispatch settles the acceptance of a touch's end by its begin.
    if (eaten && type != QEvent::TouchEnd)
        QVERIFY(event->isAccepted());

    // Without the splash the event arrives (an end of a touch only after its begin).
    if (type == QEvent::TouchEnd)
        return;
    splash.hide();
    // The rows that pass the splash have already counted 1; clearing makes the second delivery
    // stand alone.
    host.counter->seen.clear();
    QApplication::sendEvent(host.counter, event.get());
    QCOMPARE(host.counter->seen.value(QEvent::Type(type)), 1);
}

// The splash remembers the editor as the focus owner when it is shown. The button's attempt in
// between must not replace that memory, since hide() still has to return the focus to the editor.
void SplashScreenTest::focusIsRedirectedAndReturned()
{
    SplashHost host;
    QVERIFY(host.activated);
    host.editor->setFocus();
    QCOMPARE(QApplication::focusWidget(), host.editor);

    SplashScreen splash(host.content);
    splash.show();
    QCOMPARE(QApplication::focusWidget(), &splash);

    // A covered widget that takes the focus hands it straight back.
    host.button->setFocus();
    QCOMPARE(QApplication::focusWidget(), &splash);

    splash.hide();
    QCOMPARE(QApplication::focusWidget(), host.editor);
}

// The lands column is compared with objectName() of the widget that ends up with the focus, which
// is why the test gives its splash a name.
void SplashScreenTest::tabLeavesForWhatIsNotCovered_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("lands");
    QTest::newRow("tab") << zuzezuza::test::kTab << QStringLiteral("after");
    QTest::newRow("shift+tab") << zuzezuza::test::kShiftTab << QStringLiteral("before");
    // Other keys stay eaten, with the focus where it is.
    QTest::newRow("ctrl+tab") << QKeyCombination(Qt::ControlModifier, Qt::Key_Tab)
                              << QStringLiteral("splash");
    QTest::newRow("escape") << QKeyCombination(Qt::Key_Escape) << QStringLiteral("splash");
}

// The splash holds the focus it took from the covered area, and Tab and Shift+Tab leave it for the
// controls after and before the area. Tab and Shift+Tab from outside pass over the area: nothing in it
// can be operated and the splash shows no focus, so it is no place to stop at.
void SplashScreenTest::tabLeavesForWhatIsNotCovered()
{
    QFETCH(QKeyCombination, key);
    QFETCH(QString, lands);

    zuzezuza::test::FocusWindow window;
    auto *content = new QWidget;
    auto *area = new QVBoxLayout(content);
    auto *covered = new QPushButton(QStringLiteral("Covered"));
    area->addWidget(covered);
    area->addWidget(new QLineEdit);
    window.put(content);
    QVERIFY(window.show());
    SplashScreen splash(content);
    splash.setObjectName(QStringLiteral("splash"));
    window.before->setFocus();
    splash.show();
    // The focus is outside the covered area here, and show() must leave it there. Further down it
    // starts on a covered button, and then the splash does take it.
    QCOMPARE(QApplication::focusWidget(), window.before);

    zuzezuza::test::pressKey(zuzezuza::test::kTab);
    QCOMPARE(QApplication::focusWidget(), window.after);
    zuzezuza::test::pressKey(zuzezuza::test::kShiftTab);
    QCOMPARE(QApplication::focusWidget(), window.before);

    // The splash has to go first: while it is up, the covered button could not keep the focus it
    // is given here.
    splash.hide();
    covered->setFocus();
    splash.show();
    QCOMPARE(QApplication::focusWidget(), &splash);
    // A covered widget given the focus hands it back, and is heard as the splash, not as itself.
    AccessibilityEventRecorder recorder;
    covered->setFocus();
    QCOMPARE(QApplication::focusWidget(), &splash);
    QTRY_COMPARE(recorder.last(QAccessible::Focus).object, static_cast<QObject *>(&splash));
    zuzezuza::test::pressKey(key);
    QCOMPARE(QApplication::focusWidget()->objectName(), lands);
}

void SplashScreenTest::keysDrawNoFocusRing_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("presentation");
    const std::pair<const char *, VeloraElement::Theme> themes[] = { { "light", VeloraElement::Theme::Light },
        { "dark", VeloraElement::Theme::Dark }, { "high contrast", VeloraElement::Theme::HighContrast } };
    for (const auto &[name, theme] : themes) {
        QTest::addRow("%s, branded", name) << int(theme) << int(SplashScreen::Branded);
        QTest::addRow("%s, simple", name) << int(theme) << int(SplashScreen::Simple);
    }
}

// The splash holds the focus only to keep keys from what it covers. A key pressed while it loads is
// swallowed, and no focus indicator appears round the covered window: the edges look as before.
void SplashScreenTest::keysDrawNoFocusRing()
{
    QFETCH(int, theme);
    QFETCH(int, presentation);
    VeloraElement::setTheme(VeloraElement::Theme(theme));

    SplashHost host;
    QVERIFY(host.activated);
    SplashScreen splash(host.content);
    splash.setPresentation(SplashScreen::Presentation(presentation));
    splash.setIcon(squareIcon());
    // A determinate bar stands still, so the edges only change if something is drawn on them.
    splash.setProgress(1, 2);
    splash.show();
    QTRY_VERIFY(splash.hasFocus());
    // The first picture must be taken outside keyboard interaction. The key press below then
    // switches it on, which isKeyboardInteraction() confirms; without that switch the two pictures
    // could match and prove nothing.
    zuzezuza::test::usePointer();
    QTest::qWait(20);
    const QImage before = host.window.grab().toImage();

    zuzezuza::test::pressKey(QKeyCombination(Qt::Key_A));
    QVERIFY(velora::detail::isKeyboardInteraction());
    QVERIFY(splash.hasFocus());
    QVERIFY(host.editor->text().isEmpty());
    // Sent directly to the splash to see that it accepts the key itself. An ignored key would
    // travel on to the parent, which is the covered content.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&splash, &key);
    QVERIFY(key.isAccepted());
    QTest::qWait(20);
    const QImage after = host.window.grab().toImage();

    // The bands along the four edges, as wide as any focus indicator.
    const QRect area = splash.geometry();
    // QRect::bottom() is the last row inside, so in an area 600 high the lower band starts at 599
    // - 6 + 1 = 594 and ends at 599. The right band is worked out the same way.
    const int band = 6;
    for (const QRect &edge : { QRect(area.left(), area.top(), area.width(), band),
             QRect(area.left(), area.bottom() - band + 1, area.width(), band),
             QRect(area.left(), area.top(), band, area.height()),
             QRect(area.right() - band + 1, area.top(), band, area.height()) }) {
        QVERIFY2(before.copy(edge) == after.copy(edge),
            qPrintable(QStringLiteral("the edge at (%1, %2) changed").arg(edge.x()).arg(edge.y())));
    }
}

void SplashScreenTest::focusIsNotReturnedToAnUnusableWidget_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("deleted") << QStringLiteral("delete");
    QTest::newRow("hidden") << QStringLiteral("hide");
    QTest::newRow("disabled") << QStringLiteral("disable");
    QTest::newRow("moved to another window") << QStringLiteral("reparent");
}

// The editor has the focus when the splash appears, so it is the widget to return to. Its
// condition changes while the splash is up, so hide() has to judge it at that moment and not by
// what held at show().
void SplashScreenTest::focusIsNotReturnedToAnUnusableWidget()
{
    QFETCH(QString, change);

    SplashHost host;
    QVERIFY(host.activated);
    // Turns null when the editor is deleted, so the last check can tell a widget that is gone from
    // one without focus and does not touch a dead object.
    QPointer<QLineEdit> editor = host.editor;
    editor->setFocus();
    SplashScreen splash(host.content);
    splash.show();

    // In the reparent row this window owns the editor. It is declared last, so it is destroyed
    // first and takes the editor with it, ahead of the splash and the host.
    QWidget elsewhere;
    if (change == QLatin1String("delete"))
        delete editor.data();
    else if (change == QLatin1String("hide"))
        editor->hide();
    else if (change == QLatin1String("disable"))
        editor->setEnabled(false);
    else
        editor->setParent(&elsewhere);

    splash.hide();
    QVERIFY(!editor || !editor->hasFocus());
}

void SplashScreenTest::filterGoesOnEveryHidePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("hide") << QStringLiteral("hide");
    QTest::newRow("dismiss") << QStringLiteral("dismiss");
    QTest::newRow("replaced") << QStringLiteral("replaced");
    QTest::newRow("destroyed") << QStringLiteral("destroy");
    QTest::newRow("parent hidden") << QStringLiteral("parent");
}

// Each path takes the splash off the screen in its own way, and the press that was stopped before
// must then arrive. The dismiss row can check at once because init() turned motion off.
void SplashScreenTest::filterGoesOnEveryHidePath()
{
    QFETCH(QString, path);

    SplashHost host;
    auto *splash = new SplashScreen(host.content);
    splash->show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.counter, &press);
    QCOMPARE(host.counter->seen.value(QEvent::MouseButtonPress), 0);

    std::unique_ptr<SplashScreen> newer;
    if (path == QLatin1String("hide")) {
        splash->hide();
    } else if (path == QLatin1String("dismiss")) {
        splash->dismiss();
    } else if (path == QLatin1String("replaced")) {
        // The inner widget lies inside the covered content, so a splash on it replaces the one
        // outside. The newer splash is hidden again before the press is sent, so the result speaks
        // for the old one alone.
        QWidget *inner = new QWidget(host.content);
        inner->setGeometry(0, 0, 200, 200);
        inner->show();
        newer = std::make_unique<SplashScreen>(inner);
        newer->show();
        QVERIFY(!splash->isVisible());
        newer->hide();
    } else if (path == QLatin1String("destroy")) {
        delete splash;
        splash = nullptr;
    } else {
        // Hides the splash without a call to its own hide(). sendEvent() still delivers to the
        // counter, although that is hidden now as well.
        host.content->hide();
    }
    QVERIFY(!splash || !splash->isVisible());
    QApplication::sendEvent(host.counter, &press);
    QCOMPARE(host.counter->seen.value(QEvent::MouseButtonPress), 1);
    if (path == QLatin1String("parent")) {
        // Shown again with its parent, the splash blocks again.
        host.content->show();
        QVERIFY(splash->isVisible());
        QApplication::sendEvent(host.counter, &press);
        // The 1 is left from the delivery above; a 2 would mean that the press got through again.
        QCOMPARE(host.counter->seen.value(QEvent::MouseButtonPress), 1);
    }
    // Null in the destroy row, which delete permits. Otherwise the splash goes here, before the
    // host's window could delete it as a child.
    delete splash;
}

void SplashScreenTest::otherWindowsKeepTheirInput()
{
    SplashHost host;
    SplashScreen splash(host.content);

    // A dialog opened from covered content is a window of its own.
    QDialog dialog(host.button);
    auto *dialogButton = new EventCounter(&dialog);
    dialogButton->setGeometry(0, 0, 50, 20);
    SplashScreen dialogSplash(&dialog);
    dialog.show();
    dialogSplash.show();

    splash.show();
    // The dialog descends from a covered button, so a check by ancestry alone would count it in.
    // covers() has to stop at the window boundary, for the dialog and for what it contains.
    QVERIFY(!splash.covers(&dialog));
    QVERIFY(!splash.covers(dialogButton));
    QVERIFY(dialogSplash.isVisible()); // not the same area: left alone

    // The dialog's own splash would eat the press and the key, so it steps aside while the main
    // splash is tested.
    dialogSplash.hide();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialogButton, &press);
    QCOMPARE(dialogButton->seen.value(QEvent::MouseButtonPress), 1);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialogButton, &key);
    QCOMPARE(dialogButton->seen.value(QEvent::KeyPress), 1);

    // The main splash must not hide a splash inside the dialog either when it is shown later.
    dialogSplash.show();
    // Older splashes are replaced on show(), so the main splash goes through hide() and show() to
    // come after the dialog's.
    splash.hide();
    splash.show();
    QVERIFY(dialogSplash.isVisible());
}

void SplashScreenTest::followsParentAndStaysOnTop()
{
    SplashHost host;
    SplashScreen splash(host.content);
    splash.show();
    // The new geometry has to be in place as soon as resize() returns, without a call to the
    // splash.
    host.content->resize(500, 400);
    QCOMPARE(splash.geometry(), QRect(0, 0, 500, 400));

    auto *late = new QWidget(host.content);
    late->show();
    // Siblings are stacked in the order of children(), the last one on top. The late widget is
    // added after the splash and would lie above it, so the splash has to raise itself then, and
    // once more after late->raise().
    QCOMPARE(host.content->children().last(), &splash);
    late->raise();
    QCOMPARE(host.content->children().last(), &splash);
}

// The widget tree decides which splash gives way, not the pixels. The inner widget lies inside
// content, so newer replaces outer. The unrelated widget overlaps content on screen but is its
// sibling, so both splashes stay: had other.show() replaced outer, the spy made later would have
// missed the signal.
void SplashScreenTest::replacement()
{
    SplashHost host;
    auto *inner = new QWidget(host.content);
    inner->setGeometry(0, 0, 300, 300);
    auto *unrelated = new QWidget(&host.window);
    unrelated->setGeometry(400, 0, 100, 100);
    inner->show();
    unrelated->show();

    SplashScreen outer(host.content);
    SplashScreen other(unrelated);
    outer.show();
    other.show();

    SplashScreen newer(inner);
    bool newerShownWhenReplaced = false;
    QSignalSpy replaced(&outer, &SplashScreen::replaced);
    // Runs inside newer.show() and notes whether newer is visible at that moment: the new splash
    // has to be up before the old one reports its replacement.
    connect(&outer, &SplashScreen::replaced, this, [&] { newerShownWhenReplaced = newer.isVisible(); });
    newer.show();
    QVERIFY(!outer.isVisible());
    QCOMPARE(replaced.size(), 1);
    QVERIFY(newerShownWhenReplaced);
    QVERIFY(other.isVisible());
}

// The slot column names the moment at which a splash gets deleted. The dismissed case runs in two
// modes because without motion the signal comes inside dismiss(), and with full motion it comes
// later, when the animation ends.
void SplashScreenTest::reentrantDeletion_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("mode");
    QTest::newRow("replaced deletes its sender") << QStringLiteral("replaced") << int(MotionPolicy::Disabled);
    QTest::newRow("an older's hide deletes another") << QStringLiteral("hide") << int(MotionPolicy::Disabled);
    QTest::newRow("progressChanged") << QStringLiteral("progress") << int(MotionPolicy::Disabled);
    QTest::newRow("indeterminateChanged") << QStringLiteral("indeterminate") << int(MotionPolicy::Disabled);
    QTest::newRow("dismissed, no motion") << QStringLiteral("dismissed") << int(MotionPolicy::Disabled);
    QTest::newRow("dismissed, full motion") << QStringLiteral("dismissed") << int(MotionPolicy::Full);
}

// A splash may be deleted by a slot on its own signal, or while a newer one is working through
// those it replaces. The calls must survive this, and whatever the deleted splash was filtering
// has to be released.
void SplashScreenTest::reentrantDeletion()
{
    QFETCH(QString, slot);
    QFETCH(int, mode);
    MotionPolicy::instance().setMode(MotionPolicy::Mode(mode));

    // Two unrelated areas, each under its own splash; a splash over the whole window replaces both.
    SplashHost host;
    auto *left = new QWidget(host.content);
    left->setGeometry(0, 0, 400, 600);
    auto *right = new QWidget(host.content);
    right->setGeometry(400, 0, 400, 600);
    left->show();
    right->show();
    // QPointer, because these may die in the middle of a call. The deletes at the end then act on
    // null for the one already gone.
    QPointer<SplashScreen> first = new SplashScreen(left);
    QPointer<SplashScreen> second = new SplashScreen(right);
    first->show();
    second->show();
    auto *splash = new SplashScreen(host.content);
    QPointer<SplashScreen> deleted;

    struct HideDeleter : QObject
    {
        QPointer<SplashScreen> victim;
        // Returning false lets the Hide event go on, so the first splash finishes hiding although
        // the second has just vanished. A later Hide event finds the victim null, and deleting
        // null does nothing.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Hide)
                delete victim.data();
            return false;
        }
    } deleter;

    if (slot == QLatin1String("replaced")) {
        QSignalSpy secondReplaced(second.data(), &SplashScreen::replaced);
        // The sender deletes itself inside splash->show(). The second splash must still be hidden
        // in its turn and report its replacement once.
        connect(first.data(), &SplashScreen::replaced, this, [&] { delete first.data(); });
        splash->show();
        QCOMPARE(secondReplaced.size(), 1);
        deleted = first;
    } else if (slot == QLatin1String("hide")) {
        // Hiding the first splash destroys the second, which is also due to be replaced. The new
        // splash has to pass over the dead one, come up, and still tell the first.
        deleter.victim = second;
        first->installEventFilter(&deleter);
        QSignalSpy firstReplaced(first.data(), &SplashScreen::replaced);
        splash->show();
        QVERIFY(splash->isVisible());
        QCOMPARE(firstReplaced.size(), 1);
        deleted = second;
    } else if (slot == QLatin1String("progress")) {
        // Setting 1 of 2 changes both percent and state from their defaults, so setProgress() has
        // two signals to send. This branch and the next each delete the splash in one of them,
        // while the call is still running.
        deleted = splash;
        connect(splash, &SplashScreen::progressChanged, this, [&] { delete deleted.data(); });
        splash->setProgress(1, 2);
    } else if (slot == QLatin1String("indeterminate")) {
        deleted = splash;
        connect(splash, &SplashScreen::indeterminateChanged, this, [&] { delete deleted.data(); });
        splash->setProgress(1, 2);
    } else {
        splash->show();
        deleted = splash;
        int count = 0;
        connect(splash, &SplashScreen::dismissed, this, [&] {
            ++count;
            QVERIFY(!deleted->isVisible());
            delete deleted.data();
        });
        splash->dismiss();
        QTRY_COMPARE(count, 1);
    }
    QVERIFY(deleted.isNull());
    // In the first two cases an older splash was the victim and this one is still to be deleted.
    // In the others the raw pointer is dangling and must not be used.
    const bool olderDeleted = slot == QLatin1String("replaced") || slot == QLatin1String("hide");
    if (olderDeleted)
        delete splash;
    delete first.data();
    delete second.data();

    // Nothing is left filtering for a deleted splash.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host.counter, &press);
    QCOMPARE(host.counter->seen.value(QEvent::MouseButtonPress), 1);
}

// Three rules: dismissing a hidden splash sends nothing, a second dismiss() during the fade adds
// no second signal, and showing again clears what the fade left behind.
void SplashScreenTest::dismiss()
{
    SplashHost host;
    SplashScreen hidden(host.content);
    QSignalSpy hiddenDismissed(&hidden, &SplashScreen::dismissed);
    hidden.dismiss();
    QCOMPARE(hiddenDismissed.size(), 0);

    MotionPolicy::instance().setMode(MotionPolicy::Full);
    SplashScreen splash(host.content);
    splash.setPresentation(SplashScreen::Simple);
    splash.show();
    QVERIFY(priv(&splash)->ring->isActive());
    QSignalSpy dismissed(&splash, &SplashScreen::dismissed);
    splash.dismiss();
    splash.dismiss();
    QVERIFY(!priv(&splash)->ring->isActive());
    QVERIFY(!priv(&splash)->logoTransition);
    // The plain fade takes 250; a dismissal with a flying logo takes 700, as dismissUnderMotion()
    // checks. The ring has already stopped while the splash is still visible.
    QCOMPARE(priv(&splash)->dismissAnimation->duration(), 250);
    QVERIFY(splash.isVisible());
    QTRY_VERIFY(!splash.isVisible());
    QCOMPARE(dismissed.size(), 1);
    // This attribute promises Qt that the widget paints all its pixels itself. A fading splash
    // lets the content show through, so the promise must not stand.
    QCOMPARE(splash.testAttribute(Qt::WA_OpaquePaintEvent), false);

    // Showing again starts over: opaque, no fade left.
    splash.show();
    QVERIFY(!priv(&splash)->opacityEffect->isEnabled());
    QCOMPARE(priv(&splash)->opacityEffect->opacity(), 1.0);
    QVERIFY(!priv(&splash)->dismissing);
}

// The last two columns follow from the others. The logo flies with full motion, Branded and a
// target; the reveal needs full motion and Branded but no high contrast. High contrast therefore
// drops the reveal and keeps the flight, and a missing target does the reverse.
void SplashScreenTest::dismissUnderMotion_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("presentation");
    QTest::addColumn<bool>("highContrast");
    QTest::addColumn<bool>("withTarget");
    QTest::addColumn<bool>("flies");
    QTest::addColumn<bool>("reveals");

    QTest::newRow("full branded") << int(MotionPolicy::Full) << int(SplashScreen::Branded) << false << true << true << true;
    QTest::newRow("full branded high contrast")
        << int(MotionPolicy::Full) << int(SplashScreen::Branded) << true << true << true << false;
    QTest::newRow("full branded, no target")
        << int(MotionPolicy::Full) << int(SplashScreen::Branded) << false << false << false << true;
    QTest::newRow("full simple") << int(MotionPolicy::Full) << int(SplashScreen::Simple) << false << true << false << false;
    QTest::newRow("reduced") << int(MotionPolicy::Reduced) << int(SplashScreen::Branded) << false << true << false << false;
    QTest::newRow("disabled") << int(MotionPolicy::Disabled) << int(SplashScreen::Branded) << false << true << false << false;
}

void SplashScreenTest::dismissUnderMotion()
{
    QFETCH(int, mode);
    QFETCH(int, presentation);
    QFETCH(bool, highContrast);
    QFETCH(bool, withTarget);
    QFETCH(bool, flies);
    QFETCH(bool, reveals);

    MotionPolicy::instance().setMode(MotionPolicy::Mode(mode));
    if (highContrast)
        VeloraElement::setTheme(VeloraElement::Theme::HighContrast);
    SplashHost host;
    // Target and area are siblings: the target ends above y = 50 and the area starts at 60. The
    // logo has to leave the covered area to get there, so its flight must be a child of the
    // window.
    auto *target = new QWidget(&host.window);
    target->setGeometry(700, 10, 40, 40);
    target->show();
    auto *area = new QWidget(&host.window);
    area->setGeometry(0, 60, 800, 540);
    area->show();

    SplashScreen splash(area);
    splash.setPresentation(SplashScreen::Presentation(presentation));
    splash.setIcon(squareIcon());
    if (withTarget)
        splash.setTransitionTarget(target);
    QSignalSpy dismissed(&splash, &SplashScreen::dismissed);
    splash.show();
    auto *d = priv(&splash);
    // show() settles the reveal: either it runs from a progress below 1, or it does not start and
    // the progress counts as complete.
    QCOMPARE(d->revealAnimation->state() == QAbstractAnimation::Running, reveals);
    QCOMPARE(d->revealProgress < 1.0, reveals);

    splash.dismiss();
    QCOMPARE(!d->logoTransition.isNull(), flies);
    if (flies) {
        QCOMPARE(d->logoTransition->parentWidget(), &host.window);
        QCOMPARE(d->dismissAnimation->duration(), 700);
    }
    if (mode == MotionPolicy::Disabled) {
        QVERIFY(!splash.isVisible()); // the fade jumps to its end
        QCOMPARE(dismissed.size(), 1);
    }
    // With motion the signal comes once the fade is over; with motion disabled it is already there
    // and this passes at once.
    QTRY_COMPARE(dismissed.size(), 1);
    QVERIFY(!splash.isVisible());
    QVERIFY(!d->logoTransition);
}

void SplashScreenTest::modeChangeHidesTheFlyingLogo()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    SplashHost host;
    auto *target = new QWidget(&host.window);
    target->setGeometry(700, 10, 40, 40);
    target->show();
    auto *area = new QWidget(&host.window);
    area->setGeometry(0, 60, 800, 540);
    area->show();
    SplashScreen splash(area);
    splash.setIcon(squareIcon());
    splash.setTransitionTarget(target);
    splash.show();
    splash.dismiss();
    // The flight belongs to the window, so hiding the splash alone would leave it on screen.
    // QPointer allows both outcomes after the mode change: deleted, or merely hidden.
    QPointer<QWidget> flight = priv(&splash)->logoTransition.data();
    QVERIFY(flight && flight->isVisible());
    MotionPolicy::instance().setMode(MotionPolicy::Reduced);
    QVERIFY(!flight || !flight->isVisible());
    // The reveal jumps to its end as well, so logo and text are not left half faded.
    QCOMPARE(priv(&splash)->revealProgress, 1.0);
}

void SplashScreenTest::logoFlightEndsAtTheTarget()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    SplashHost host;
    auto *target = new QWidget(&host.window);
    target->setGeometry(600, 20, 80, 40);
    target->show();
    auto *area = new QWidget(&host.window);
    area->setGeometry(0, 60, 800, 540);
    area->show();
    SplashScreen splash(area);
    splash.setIcon(squareIcon());
    splash.setTransitionTarget(target);
    splash.show();
    // Stopping the reveal and setting its progress to 0 gives a fixed start. The flight takes over
    // the faint logo of that moment, 0.12, instead of an opacity that depends on timing.
    priv(&splash)->revealAnimation->stop();
    priv(&splash)->revealProgress = 0.0;
    splash.dismiss();
    auto *flight = priv(&splash)->logoTransition.data();
    QVERIFY(flight);

    // iconRect is in the splash's coordinates. The splash sits at (0, 0) of the area, and the area
    // is a direct child of the window, so adding the area's position gives the window coordinates
    // the flight uses.
    const QRect start = priv(&splash)->iconRect.translated(area->pos());
    QCOMPARE(flight->geometry(), start);
    QCOMPARE(flight->logoOpacity, 0.12);
    flight->advance(1.0);
    // The side is the target's height, 40, and the left edge is 600 + (80 - 40) / 2 = 620.
    QCOMPARE(flight->geometry(), QRect(620, 20, 40, 40)); // square logo fitted into 80 x 40, centred
    QCOMPARE(flight->logoOpacity, 1.0);

    // A target that goes away mid-flight: the logo fades where it is.
    flight->advance(0.5);
    const QRect midway = flight->geometry();
    target->hide();
    // With the target hidden the position from step 0.5 is kept, and the opacity is what remains
    // of the flight: 1 - 0.75 = 0.25.
    flight->advance(0.75);
    QCOMPARE(flight->geometry(), midway);
    QCOMPARE(flight->logoOpacity, 0.25);
}

void SplashScreenTest::revealFadesBrandText()
{
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    SplashHost host;
    SplashScreen splash(host.content);
    splash.setIcon(squareIcon());
    splash.setTitle(QStringLiteral("Title"));
    splash.show();
    auto *d = priv(&splash);
    QCOMPARE(d->revealAnimation->duration(), 800);
    QCOMPARE(d->revealProgress, 0.0);

    // Stopped so that the values passed by hand are not overwritten by the running animation.
    d->revealAnimation->stop();
    for (const auto &[at, opacity] : { std::pair { 0.0, 0.0 }, { 0.2, 0.0 }, { 0.85, 1.0 }, { 1.0, 1.0 } }) {
        d->onRevealValue(at);
        QCOMPARE(d->titleLabel->textOpacity, opacity);
    }
    // The text fades in between 0.2 and 0.85 of the reveal, so (0.525 - 0.2) / (0.85 - 0.2) = 0.5.
    // QCOMPARE allows doubles a small rounding error.
    d->onRevealValue(0.525);
    QCOMPARE(d->titleLabel->textOpacity, 0.5);

    // The repaint of a step covers the old and new glow squares and the logo, not the whole splash.
    const QRect dirty = d->revealUpdateRect(0.5);
    QVERIFY(dirty.contains(d->iconRect));
    // A logo 96 wide gives 4 * 96 + 2 = 386 of the splash's 800 pixels.
    QCOMPARE(dirty.width(), 4 * d->iconRect.width() + 2);
    QVERIFY(dirty.height() < splash.height());
}

// Flat means a plain canvas without glow and a logo that does not fade in. It holds for the high
// contrast row and for the Simple one, even in the light theme.
void SplashScreenTest::painting_data()
{
    QTest::addColumn<int>("presentation");
    QTest::addColumn<int>("theme");
    QTest::addColumn<bool>("flat");

    QTest::newRow("branded light") << int(SplashScreen::Branded) << int(VeloraElement::Theme::Light) << false;
    QTest::newRow("branded dark") << int(SplashScreen::Branded) << int(VeloraElement::Theme::Dark) << false;
    QTest::newRow("branded high contrast")
        << int(SplashScreen::Branded) << int(VeloraElement::Theme::HighContrast) << true;
    QTest::newRow("simple light") << int(SplashScreen::Simple) << int(VeloraElement::Theme::Light) << true;
}

void SplashScreenTest::painting()
{
    QFETCH(int, presentation);
    QFETCH(int, theme);
    QFETCH(bool, flat);

    VeloraElement::setTheme(VeloraElement::Theme(theme));
    MotionPolicy::instance().setMode(MotionPolicy::Full);
    SplashHost host;
    SplashScreen splash(host.content);
    splash.setPresentation(SplashScreen::Presentation(presentation));
    splash.setIcon(squareIcon());
    splash.show();
    auto *d = priv(&splash);
    // Freezes the reveal at its first frame so the pixels do not depend on timing. In the flat
    // rows the progress of 0 must have no effect on the logo.
    d->revealAnimation->stop();
    d->onRevealValue(0.0);

    const QImage image = splash.grab().toImage();
    const QColor canvas = splash.themeColors().bgCanvas;
    // The top-left corner sits under the strong background glow.
    QCOMPARE(image.pixelColor(1, 1) == canvas, flat);
    // The logo paints at full opacity when flat and faintly at the start of a reveal.
    const QColor logo = image.pixelColor(d->iconRect.center());
    if (flat) {
        QCOMPARE(logo, QColor(Qt::darkCyan));
    } else {
        QVERIFY(logo != QColor(Qt::darkCyan));
        QVERIFY(!d->backgroundCache.isNull());
        // QPixmap::cacheKey() changes when the pixmap is altered or replaced, so an equal key
        // after a second grab shows that the background was not painted again.
        const qint64 cacheKey = d->backgroundCache.cacheKey();
        splash.grab();
        QCOMPARE(d->backgroundCache.cacheKey(), cacheKey); // reused while the size stays
    }
}

// The splash itself, one of its children and a repeated null are no change of target. The four
// signals counted at the end are target, foreign, target again, and the null sent when the target
// is deleted.
void SplashScreenTest::transitionTarget()
{
    SplashHost host;
    SplashScreen splash(host.content);
    QSignalSpy changed(&splash, &SplashScreen::transitionTargetChanged);
    splash.setTransitionTarget(&splash);
    splash.setTransitionTarget(priv(&splash)->statusLabel);
    splash.setTransitionTarget(nullptr);
    QCOMPARE(changed.size(), 0);

    auto *target = new QWidget(&host.window);
    target->setGeometry(0, 0, 20, 20);
    splash.setTransitionTarget(target);
    splash.setTransitionTarget(target);
    QCOMPARE(changed.size(), 1);
    // hasTransitionTarget() answers for the present moment: the stored target must be visible and
    // in the same window. Showing it turns the answer to true without a new call to the setter.
    QVERIFY(!splash.hasTransitionTarget()); // not shown yet
    target->show();
    QVERIFY(splash.hasTransitionTarget());
    QWidget otherWindow;
    auto *foreign = new QWidget(&otherWindow);
    splash.setTransitionTarget(foreign);
    // The foreign widget becomes visible with its window, so the false below comes from the window
    // being a different one.
    otherWindow.show();
    QVERIFY(!splash.hasTransitionTarget());
    splash.setTransitionTarget(target);

    delete target;
    QCOMPARE(changed.size(), 4);
    QCOMPARE(changed.last().first().value<QWidget *>(), nullptr);
    QCOMPARE(splash.transitionTarget(), nullptr);
}

void SplashScreenTest::accessibility()
{
    SplashHost host;
    SplashScreen splash(host.content);
    AccessibilityEventRecorder recorder;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&splash);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Pane);
    QVERIFY(!iface->state().busy);

    splash.show();
    QVERIFY(iface->state().busy);
    splash.hide();
    QVERIFY(!iface->state().busy);

    // Such an event carries the flags that changed, not their new values, so busy is set both for
    // the show and for the hide. A further flag in either event would fail the comparison.
    const QList<QAccessible::State> changes = recorder.stateChanges(&splash);
    QCOMPARE(changes.size(), 2);
    for (const QAccessible::State &state : changes) {
        QAccessible::State busyOnly;
        busyOnly.busy = true;
        QCOMPARE(state, busyOnly);
    }
}

// The test class uses Q_OBJECT inside a .cpp file, so its generated moc code has to be included
// here; without it the meta-object functions would be missing at link time.
ZUZEZUZA_TEST(SplashScreenTest);
#include "tst_splashscreen.moc"
