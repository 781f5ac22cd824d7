#include "ContrastRatio.h"
#include "MenuTestSupport.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"

#include "core/Resources.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "menus_toolbars/VeloraMenu.h"
#include "menus_toolbars/VeloraMenuBar.h"
#include "menus_toolbars/VeloraMenuBar_p.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QShortcut>
#include <QtGui/QWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using velora::menus_toolbars::VeloraMenu;
using velora::menus_toolbars::VeloraMenuBar;
using namespace zuzezuza::test;
namespace detail = velora::menus_toolbars::detail;

namespace {

class ChangeCountingAction : public QAction
{
public:
    using QAction::QAction;
    int changedConnections() const { return receivers(SIGNAL(changed())); }
};

// A window holding a bar with File, Edit (both with plain menus), Help (a plain action) and a
// disabled View item with a menu, above a line edit.
struct MenuBarWindow
{
    MenuBarWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        bar = new VeloraMenuBar(&window);
        layout->addWidget(bar);
        edit = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addStretch(1);

        file = bar->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("Open"));
        edit_ = bar->addMenu(QStringLiteral("&Edit"));
        edit_->addAction(QStringLiteral("Copy"));
        view = bar->addMenu(QStringLiteral("&View"));
        view->addAction(QStringLiteral("Zoom"));
        view->menuAction()->setEnabled(false);
        help = bar->addAction(QStringLiteral("&Help"));
        window.resize(480, 200);
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QPoint centreOf(QAction *action) const { return bar->veloraActionGeometry(action).center(); }

    // Pointer input through the window system, as a real pointer arrives: an open menu holding the
    // pointer grab sees it first.
    QPoint inWindow(const QPoint &barPos) const { return bar->mapTo(&window, barPos); }
    void move(const QPoint &barPos) const { QTest::mouseMove(window.windowHandle(), inWindow(barPos)); }
    void press(const QPoint &barPos) const
    {
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inWindow(barPos));
    }
    void release(const QPoint &barPos) const
    {
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, inWindow(barPos));
    }
    void click(const QPoint &barPos) const
    {
        press(barPos);
        release(barPos);
    }

    QWidget window;
    VeloraMenuBar *bar = nullptr;
    QLineEdit *edit = nullptr;
    QMenu *file = nullptr;
    QMenu *edit_ = nullptr;
    QMenu *view = nullptr;
    QAction *help = nullptr;
};

// A window with the library's bar, or Qt's own for comparison, above a line edit.
struct EitherBarWindow
{
    explicit EitherBarWindow(bool library)
    {
        auto *layout = new QVBoxLayout(&window);
        bar = library ? new VeloraMenuBar(&window) : new QMenuBar(&window);
        bar->setNativeMenuBar(false);
        layout->addWidget(bar);
        edit = new QLineEdit(&window);
        layout->addWidget(edit);
    }

    QWidget window;
    QMenuBar *bar = nullptr;
    QLineEdit *edit = nullptr;
};

// The ways a bar is laid out: left to right, right to left in its own window of a left-to-right
// application, and right to left through the whole application.
enum class Direction {
    LeftToRight,
    RightToLeftWindow,
    RightToLeftApplication,
};

void addDirectionRows()
{
    QTest::addColumn<Direction>("direction");
    QTest::newRow("left to right") << Direction::LeftToRight;
    QTest::newRow("right to left window") << Direction::RightToLeftWindow;
    QTest::newRow("right to left application") << Direction::RightToLeftApplication;
}

// Before the window is built; the test's cleanup sets the application back.
void applyApplicationDirection(Direction direction)
{
    if (direction == Direction::RightToLeftApplication)
        QApplication::setLayoutDirection(Qt::RightToLeft);
}

void applyWindowDirection(Direction direction, QWidget &window)
{
    if (direction == Direction::RightToLeftWindow)
        window.setLayoutDirection(Qt::RightToLeft);
}

/*!
    The names of what focus events were about, in order, while it exists; accessibility is on as a
    platform bridge turns it on, since Qt's menus raise their events only then.
*/
class HeardFocus
{
public:
    HeardFocus()
        : m_wasActive(QAccessible::isActive())
    {
        names().clear();
        m_previous = QAccessible::installUpdateHandler(&record);
        QAccessible::setActive(true);
    }
    ~HeardFocus()
    {
        QAccessible::setActive(m_wasActive);
        QAccessible::installUpdateHandler(m_previous);
        names().clear();
    }
    Q_DISABLE_COPY_MOVE(HeardFocus)

    QStringList heard() const { return names(); }
    QString last() const { return names().value(names().size() - 1); }

private:
    static QStringList &names()
    {
        static QStringList recorded;
        return recorded;
    }
    static void record(QAccessibleEvent *event)
    {
        if (event->type() != QAccessible::Focus)
            return;
        QAccessibleInterface *iface = event->accessibleInterface();
        names().append(iface ? iface->text(QAccessible::Name) : QString());
    }

    const bool m_wasActive;
    QAccessible::UpdateHandler m_previous = nullptr;
};

} // namespace

class VeloraMenuBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaults();
    void staysInTheWindow();
    void itemLayout();
    void rowPlacementByHeight_data();
    void rowPlacementByHeight();
    void layoutFollowsActionChanges();
    void bareBarKeepsItsHeight_data();
    void bareBarKeepsItsHeight();
    void backgroundVisible();
    void paintsItemStates();
    void itemStatesStandOutInHighContrast_data();
    void itemStatesStandOutInHighContrast();
    void rightToLeftPaintsAlikeInEitherSetting();
    void displayText_data();
    void displayText();
    void accessKeyOfText_data();
    void accessKeyOfText();
    void clickOpensTheMenuBelowTheItem();
    void menuFollowsThePresentedBar();
    void clickTriggersPlainActions();
    void pressOnDisabledItemOpensNothing();
    void pointerMovesTheOpenMenuAlong();
    void clickOnTheOpenItemClosesItsMenu();
    void altLetterActivatesByAccessKey_data();
    void altLetterActivatesByAccessKey();
    void qtMnemonicShortcutsUseTheBarsItems();
    void accessKeysInAnyScript_data();
    void accessKeysInAnyScript();
    void navigationKeys_data();
    void navigationKeys();
    void openMenuHangsFromItsTitle_data();
    void openMenuHangsFromItsTitle();
    void navigationWithoutEnabledItems();
    void arrowsInAnOpenMenuMoveAlongTheBar_data();
    void arrowsInAnOpenMenuMoveAlongTheBar();
    void keyboardIsHeardOnTheBarAndInItsMenu();
    void escapeClosesTheOpenMenu();
    void removingTheOpenItemKeepsItsMenuOpen();
    void oneChangeConnectionPerAction();
    void closedMenuRowsLeaveWindowShortcutsAlone_data();
    void closedMenuRowsLeaveWindowShortcutsAlone();
};

void VeloraMenuBarTest::initTestCase()
{
    velora::initializeResources();
}

void VeloraMenuBarTest::init()
{
    resetMenuThemeState();
}

void VeloraMenuBarTest::cleanup()
{
    QApplication::setLayoutDirection(Qt::LeftToRight);
    // A menu left open by a failed check would hold the pointer grab for the next test.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

void VeloraMenuBarTest::defaults()
{
    VeloraMenuBar bar;
    QCOMPARE(bar.fontStyle(), Typography::FontRole::Body);
    QVERIFY(bar.backgroundVisible());
    QVERIFY(bar.isBackgroundVisible());
    QVERIFY(bar.testAttribute(Qt::WA_Hover));
    QVERIFY(bar.testAttribute(Qt::WA_MouseTracking));
    QCOMPARE(bar.focusPolicy(), Qt::StrongFocus);
    QCOMPARE(bar.font(), bar.themeFont(Typography::FontRole::Body).toQFont());
    QCOMPARE(bar.sizeHint(), QSize(0, 32));
    QVERIFY(!bar.hoveredAction());
    QVERIFY(!bar.focusedAction());
    QVERIFY(!bar.openAction());

    QSignalSpy spy(&bar, &VeloraMenuBar::fontStyleChanged);
    bar.setFontStyle(Typography::FontRole::BodyLarge);
    bar.setFontStyle(Typography::FontRole::BodyLarge);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(bar.font(), bar.themeFont(Typography::FontRole::BodyLarge).toQFont());
}

void VeloraMenuBarTest::staysInTheWindow()
{
    // Even where the desktop offers a global menu, the painted bar remains a widget of the window.
    VeloraMenuBar bar;
    QVERIFY(!bar.isNativeMenuBar());
    QMenu menu(QStringLiteral("File"));
    bar.addMenu(&menu);
    QVERIFY(!bar.isNativeMenuBar());
}

void VeloraMenuBarTest::itemLayout()
{
    VeloraMenuBar bar;
    QAction *x = bar.addAction(QStringLiteral("X"));
    QAction *edit = bar.addAction(QStringLiteral("&Edit && more\tignored"));
    QAction *hidden = bar.addAction(QStringLiteral("Hidden"));
    hidden->setVisible(false);
    QAction *last = bar.addAction(QStringLiteral("Last"));
    bar.resize(400, 32);

    const QFontMetrics metrics(bar.font());
    const QRect first = bar.veloraActionGeometry(x);
    QCOMPARE(first, QRect(0, 0, 32, 32));
    const QRect second = bar.veloraActionGeometry(edit);
    QCOMPARE(second.left(), first.right() + 1 + 4);
    QCOMPARE(second.width(), metrics.horizontalAdvance(QStringLiteral("Edit & more")) + 16);
    QVERIFY(bar.veloraActionGeometry(hidden).isNull());
    QCOMPARE(bar.veloraActionGeometry(last).left(), second.right() + 1 + 4);
    QVERIFY(bar.veloraActionGeometry(nullptr).isNull());
    QCOMPARE(bar.sizeHint(), QSize(bar.veloraActionGeometry(last).right() + 1, 32));
}

void VeloraMenuBarTest::rowPlacementByHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<int>("top");
    QTest::newRow("lower than an item") << 20 << QMargins() << 0;
    QTest::newRow("lower, with margins") << 20 << QMargins(6, 3, 0, 0) << 3;
    QTest::newRow("exactly an item") << 32 << QMargins() << 0;
    QTest::newRow("higher: centred") << 48 << QMargins() << 8;
    QTest::newRow("higher, with margins") << 48 << QMargins(6, 3, 0, 0) << 11;
}

void VeloraMenuBarTest::rowPlacementByHeight()
{
    QFETCH(int, height);
    QFETCH(QMargins, margins);
    QFETCH(int, top);
    VeloraMenuBar bar;
    bar.setContentsMargins(margins);
    QAction *action = bar.addAction(QStringLiteral("File"));
    bar.resize(300, height);
    const QRect item = bar.veloraActionGeometry(action);
    QCOMPARE(item.top(), top);
    QCOMPARE(item.left(), margins.left());
    QCOMPARE(item.height(), 32);
}

void VeloraMenuBarTest::bareBarKeepsItsHeight_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("style of the bar") << QStringLiteral("style");
    QTest::newRow("style sheet of the window") << QStringLiteral("style sheet");
    QTest::newRow("window resized") << QStringLiteral("resize");
}

// A menu bar outside any layout is placed by Qt itself, at its height for the window's width.
void VeloraMenuBarTest::bareBarKeepsItsHeight()
{
    QFETCH(QString, change);
    QWidget window;
    window.resize(400, 300);
    auto *bar = new VeloraMenuBar(&window);
    QAction *file = bar->addAction(QStringLiteral("File"));
    bar->addAction(QStringLiteral("Edit"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int height = bar->sizeHint().height();

    std::unique_ptr<QStyle> style;
    if (change == QLatin1String("style")) {
        style.reset(QStyleFactory::create(QStringLiteral("Fusion")));
        bar->setStyle(style.get());
    } else if (change == QLatin1String("style sheet")) {
        window.setStyleSheet(QStringLiteral("QWidget { font-size: 9px; }"));
    } else {
        window.resize(300, 200);
    }
    QTRY_COMPARE(bar->height(), height);
    QCOMPARE(bar->heightForWidth(window.width()), height);
    QCOMPARE(bar->veloraActionGeometry(file).height(), height);
    window.hide();
}

void VeloraMenuBarTest::layoutFollowsActionChanges()
{
    VeloraMenuBar bar;
    QAction *file = bar.addAction(QStringLiteral("File"));
    QAction *edit = bar.addAction(QStringLiteral("Edit"));
    bar.resize(300, 32);
    const int before = bar.veloraActionGeometry(edit).left();
    file->setText(QStringLiteral("File with a much longer name"));
    QVERIFY(bar.veloraActionGeometry(edit).left() > before);
    file->setVisible(false);
    QCOMPARE(bar.veloraActionGeometry(edit).left(), 0);

    // A theme font change re-measures the row.
    file->setVisible(true);
    const int width = bar.veloraActionGeometry(file).width();
    bar.setFontStyle(Typography::FontRole::Title);
    QVERIFY(bar.veloraActionGeometry(file).width() > width);
}

void VeloraMenuBarTest::backgroundVisible()
{
    QWidget parent;
    auto *bar = new VeloraMenuBar(&parent);
    bar->resize(100, 32);
    QSignalSpy spy(bar, &VeloraMenuBar::backgroundVisibleChanged);

    QImage image(bar->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    bar->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(image.pixelColor(50, 16), bar->themeColors().bgCanvas);

    bar->setBackgroundVisible(false);
    bar->setBackgroundVisible(false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toBool(), false);
    QVERIFY(!bar->property("backgroundVisible").toBool());
    image.fill(Qt::red);
    bar->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(image.pixelColor(50, 16), QColor(Qt::red));
}

void VeloraMenuBarTest::paintsItemStates()
{
    MenuBarWindow w;
    QJsonObject light;
    light.insert(QStringLiteral("bgCanvas"), QStringLiteral("#FFFFFFFF"));
    light.insert(QStringLiteral("subtleSecondary"), QStringLiteral("#0000FFFF"));
    light.insert(QStringLiteral("subtleTertiary"), QStringLiteral("#FF0000FF"));
    QVERIFY(w.bar->setThemeOverrides(QJsonObject { { QStringLiteral("light"), light } }));
    QVERIFY(w.show());

    const auto colourAt = [&](QAction *action) {
        const QImage image = renderWidget(*w.bar);
        return image.pixelColor(w.bar->veloraActionGeometry(action).topLeft() + QPoint(3, 16));
    };
    QCOMPARE(colourAt(w.help->menu() ? nullptr : w.help), QColor(Qt::white));

    w.move(w.centreOf(w.help));
    QCOMPARE(w.bar->hoveredAction(), w.help);
    QCOMPARE(colourAt(w.help), QColor(Qt::blue));

    w.press(w.centreOf(w.help));
    QCOMPARE(colourAt(w.help), QColor(Qt::red));
    w.release(w.centreOf(w.help));

    // A disabled item is never highlighted, even under the pointer.
    w.move(w.centreOf(w.view->menuAction()));
    QCOMPARE(w.bar->hoveredAction(), w.view->menuAction());
    QCOMPARE(colourAt(w.view->menuAction()), QColor(Qt::white));
}

void VeloraMenuBarTest::itemStatesStandOutInHighContrast_data()
{
    addScaleAndTextRows({ QStringLiteral("hovered"), QStringLiteral("pressed") });
}

// The high-contrast theme's hover and pressed greys lie 1.3:1 and 2:1 off the bar's black: an item in
// either state must show a line across it at 3:1 against the item at rest.
void VeloraMenuBarTest::itemStatesStandOutInHighContrast()
{
    QFETCH(QString, state);
    QFETCH(double, scale);
    QFETCH(double, textScale);
    const bool pressed = state == QLatin1String("pressed");
    const ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
    const TextScaleScope text(textScale);
    MenuBarWindow w;
    QVERIFY(w.show());
    const QColor page = w.bar->themeColors().bgCanvas;
    const QImage rest = renderOnPage(*w.bar, page, scale);
    // From beside the bar first: a pointer already resting on the item's centre would not move.
    w.move(QPoint(w.bar->width() - 2, w.bar->height() / 2));
    w.move(w.centreOf(w.help));
    QCOMPARE(w.bar->hoveredAction(), w.help);
    if (pressed)
        w.press(w.centreOf(w.help));
    const QImage marked = renderOnPage(*w.bar, page, scale);
    if (pressed)
        w.release(w.centreOf(w.help));
    const QRect pixels = devicePixels(rest, QRectF(w.bar->veloraActionGeometry(w.help)));
    const int run = longestRunChangedAtContrast(rest, marked, pixels);
    QVERIFY2(run >= pixels.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(pixels.width())));
}

void VeloraMenuBarTest::rightToLeftPaintsAlikeInEitherSetting()
{
    const auto [own, applicationWide] = showRightToLeftBothWays([] {
        auto window = std::make_unique<QWidget>();
        auto *bar = new VeloraMenuBar(window.get());
        bar->addAction(QStringLiteral("File..."));
        bar->addAction(QStringLiteral("(Help)"));
        // Wider than the row, so that the items stand at one end.
        window->resize(bar->sizeHint() + QSize(60, 0));
        return window;
    });
    QVERIFY(!own.isNull());
    QCOMPARE(own, applicationWide);
}

void VeloraMenuBarTest::displayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "File" << "File";
    QTest::newRow("mnemonic") << "&File" << "File";
    QTest::newRow("doubled") << "Tools && more" << "Tools & more";
    QTest::newRow("trailing") << "Odd&" << "Odd";
    QTest::newRow("tab") << "&Go\tAlt+G" << "Go";
}

void VeloraMenuBarTest::displayText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(detail::menuBarDisplayText(text), shown);
}

void VeloraMenuBarTest::accessKeyOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QChar>("key");
    QTest::newRow("mnemonic") << "&file" << QString() << QChar(u'F');
    QTest::newRow("later mnemonic") << "Sa&ve" << QString() << QChar(u'V');
    QTest::newRow("after a pair") << "A&&B &Tools" << QString() << QChar(u'T');
    QTest::newRow("pairs only") << "Q&&A" << QString() << QChar();
    QTest::newRow("trailing") << "Odd&" << QString() << QChar();
    QTest::newRow("none") << "Help" << QString() << QChar();
    QTest::newRow("property wins") << "&File" << QStringLiteral(" x ") << QChar(u'X');
    QTest::newRow("blank property ignored") << "&File" << QStringLiteral("  ") << QChar(u'F');
}

void VeloraMenuBarTest::accessKeyOfText()
{
    QFETCH(QString, text);
    QFETCH(QString, property);
    QFETCH(QChar, key);
    QCOMPARE(detail::menuBarAccessKey(text, property), key);
}

void VeloraMenuBarTest::clickOpensTheMenuBelowTheItem()
{
    MenuBarWindow w;
    QVERIFY(w.show());
    QAction *file = w.file->menuAction();
    w.click(w.centreOf(file));
    QTRY_VERIFY(w.file->isVisible());
    QCOMPARE(w.bar->openAction(), file);
    QCOMPARE(w.bar->focusedAction(), file);
    QCOMPARE(w.bar->hoveredAction(), file);
    QVERIFY(w.bar->hasFocus() || QApplication::activePopupWidget() == w.file);
    const QRect item = w.bar->veloraActionGeometry(file);
    QCOMPARE(w.file->pos(), w.bar->mapToGlobal(QPoint(item.left(), item.bottom() + 1)));

    w.file->close();
    QTRY_VERIFY(!w.bar->openAction());
    QVERIFY(!w.bar->hoveredAction());
}

void VeloraMenuBarTest::menuFollowsThePresentedBar()
{
    MenuBarWindow w;
    QVERIFY(w.show());
    // The bar is shown elsewhere than its geometry says, for example inside a transformed view.
    velora::overlay::presentation::setTransform(w.bar, QTransform::fromTranslate(40, 30));
    QAction *file = w.file->menuAction();
    w.bar->setFocus();
    QTest::keyClick(w.bar, Qt::Key_Down);
    QTRY_VERIFY(w.file->isVisible());
    const QRect item = w.bar->veloraActionGeometry(file);
    const QPoint below(item.left(), item.bottom() + 1);
    QCOMPARE(w.file->pos(), velora::overlay::presentedPointToGlobal(w.bar, below));
    QVERIFY(w.file->pos() != w.bar->mapToGlobal(below));
    w.file->close();
}

void VeloraMenuBarTest::clickTriggersPlainActions()
{
    MenuBarWindow w;
    QVERIFY(w.show());
    QSignalSpy triggered(w.help, &QAction::triggered);

    // Released over another item: nothing.
    w.press(w.centreOf(w.help));
    w.release(w.centreOf(w.edit_->menuAction()));
    QCOMPARE(triggered.count(), 0);
    QVERIFY(!w.edit_->isVisible());

    // Released outside every item: nothing.
    w.press(w.centreOf(w.help));
    w.release(QPoint(w.bar->width() - 2, 2));
    QCOMPARE(triggered.count(), 0);

    w.click(w.centreOf(w.help));
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(w.bar->focusedAction(), w.help);
}

void VeloraMenuBarTest::pressOnDisabledItemOpensNothing()
{
    MenuBarWindow w;
    QVERIFY(w.show());
    QSignalSpy viewShown(w.view, &QMenu::aboutToShow);
    QSignalSpy helpTriggered(w.help, &QAction::triggered);
    const QRect item = w.bar->veloraActionGeometry(w.view->menuAction());
    // Anywhere across the disabled item, whatever Qt's own item layout would find there.
    for (int x = item.left(); x <= item.right(); x += 4) {
        w.click(QPoint(x, item.center().y()));
        QVERIFY(!QApplication::activePopupWidget());
    }
    QCOMPARE(viewShown.count(), 0);
    QCOMPARE(helpTriggered.count(), 0);
    QVERIFY(!w.bar->openAction());
    QVERIFY(w.bar->hasFocus());
}

void VeloraMenuBarTest::pointerMovesTheOpenMenuAlong()
{
    MenuBarWindow w;
    QVERIFY(w.show());
    w.click(w.centreOf(w.file->menuAction()));
    QTRY_VERIFY(w.file->isVisible());

    // The pointer travels along the bar while the open menu holds the pointer grab.
    w.move(w.centreOf(w.edit_->menuAction()));
    QTRY_VERIFY(w.edit_->isVisible());
    QVERIFY(!w.file->isVisible());
    QCOMPARE(w.bar->openAction(), w.edit_->menuAction());

    // Onto an item without a menu (or a disabled one) only the hover changes.
    w.move(w.centreOf(w.view->menuAction()));
    w.move(w.centreOf(w.help));
    QVERIFY(w.edit_->isVisible());
    QCOMPARE(w.bar->openAction(), w.edit_->menuAction());
    w.edit_->close();
}

void VeloraMenuBarTest::clickOnTheOpenItemClosesItsMenu()
{
    MenuBarWindow w;
    QVERIFY(w.show());
    QAction *file = w.file->menuAction();
    w.click(w.centreOf(file));
    QTRY_VERIFY(w.file->isVisible());

    // Where the platform hands a press that closed a menu on to the widget below, the bar would open
    // the same menu again; the menu is told not to hand on this press, and only this one.
    struct HideWatch : QObject
    {
        bool noReplayWhenHidden = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Hide)
                noReplayWhenHidden = static_cast<QWidget *>(watched)->testAttribute(Qt::WA_NoMouseReplay);
            return false;
        }
    } watch;
    w.file->installEventFilter(&watch);
    QSignalSpy shown(w.file, &QMenu::aboutToShow);
    w.click(w.centreOf(file));
    QTest::qWait(20);
    QVERIFY(!w.file->isVisible());
    QVERIFY(watch.noReplayWhenHidden);
    QVERIFY(!w.file->testAttribute(Qt::WA_NoMouseReplay));
    QCOMPARE(shown.count(), 0);
    QVERIFY(!w.bar->openAction());

    // A press on another item closes the menu without that restriction.
    w.click(w.centreOf(file));
    QTRY_VERIFY(w.file->isVisible());
    w.press(w.centreOf(w.help));
    QTRY_VERIFY(!w.file->isVisible());
    QVERIFY(!watch.noReplayWhenHidden);
    w.release(w.centreOf(w.help));
}

void VeloraMenuBarTest::altLetterActivatesByAccessKey_data()
{
    QTest::addColumn<QString>("accessKey");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opensEdit");
    QTest::newRow("mnemonic, upper") << QString() << int(Qt::Key_E) << "E" << true;
    QTest::newRow("mnemonic, lower text") << QString() << int(Qt::Key_E) << "e" << true;
    QTest::newRow("mnemonic, no text") << QString() << int(Qt::Key_E) << QString() << true;
    QTest::newRow("property") << QStringLiteral("x") << int(Qt::Key_X) << "x" << true;
    QTest::newRow("property hides the mnemonic") << QStringLiteral("x") << int(Qt::Key_E) << "e" << false;
}

void VeloraMenuBarTest::altLetterActivatesByAccessKey()
{
    QFETCH(QString, accessKey);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, opensEdit);
    MenuBarWindow w;
    if (!accessKey.isEmpty())
        w.edit_->menuAction()->setProperty("accessKey", accessKey);
    QVERIFY(w.show());
    w.bar->setFocus();

    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, text);
    QApplication::sendEvent(w.bar, &press);
    if (opensEdit) {
        QTRY_VERIFY(w.edit_->isVisible());
        QCOMPARE(w.bar->openAction(), w.edit_->menuAction());
        QCOMPARE(w.bar->focusedAction(), w.edit_->menuAction());
        w.edit_->close();
    } else {
        QTest::qWait(10);
        QVERIFY(!w.edit_->isVisible());
    }
}

void VeloraMenuBarTest::qtMnemonicShortcutsUseTheBarsItems()
{
    MenuBarWindow w;
    w.edit_->menuAction()->setProperty("accessKey", QStringLiteral("x"));
    QVERIFY(w.show());
    w.edit->setFocus();
    QVERIFY(w.edit->hasFocus());

    // Alt+F from anywhere in the window opens File just below the bar's own item.
    QTest::keyClick(w.edit, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(w.file->isVisible());
    QCOMPARE(w.bar->openAction(), w.file->menuAction());
    const QRect item = w.bar->veloraActionGeometry(w.file->menuAction());
    QCOMPARE(w.file->pos(), w.bar->mapToGlobal(QPoint(item.left(), item.bottom() + 1)));
    w.file->close();
    QTRY_VERIFY(!w.bar->openAction());

    // Edit's access key is X now: its text mnemonic no longer opens it.
    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_E, Qt::AltModifier);
    QTest::qWait(10);
    QVERIFY(!w.edit_->isVisible());
    QVERIFY(!w.bar->openAction());
}

void VeloraMenuBarTest::accessKeysInAnyScript_data()
{
    QTest::addColumn<bool>("library");
    QTest::addColumn<bool>("fromBar");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    // Qt gives the key of a letter the letter's upper-case code and types the character itself.
    struct Script
    {
        const char *name;
        Direction direction;
        QString title;
        char16_t key;
        QString typed;
    };
    const Script scripts[] = {
        { "Arabic", Direction::RightToLeftApplication, QStringLiteral("&\u0645\u0644\u0641"), u'\u0645',
            QStringLiteral("\u0645") },
        { "Hebrew", Direction::RightToLeftWindow, QStringLiteral("&\u05E7\u05D5\u05D1\u05E5"), u'\u05E7',
            QStringLiteral("\u05E7") },
        { "Cyrillic", Direction::LeftToRight, QStringLiteral("&\u0424\u0430\u0439\u043B"), u'\u0424',
            QStringLiteral("\u0444") },
        { "Greek, mnemonic inside", Direction::LeftToRight,
            QStringLiteral("\u0391\u03C1&\u03C7\u03B5\u03AF\u03BF"), u'\u03A7', QStringLiteral("\u03C7") },
    };
    for (const Script &script : scripts) {
        const int key = int(script.key);
        QTest::addRow("%s, from the window", script.name)
            << true << false << script.direction << script.title << key << script.typed;
        QTest::addRow("%s, from the bar", script.name)
            << true << true << script.direction << script.title << key << script.typed;
        // Qt's own bar, which is no tab stop, tells that these keys open a menu.
        QTest::addRow("%s, stock bar", script.name)
            << false << false << script.direction << script.title << key << script.typed;
    }
}

// Any letter Qt takes as a mnemonic opens its menu with Alt, from anywhere in the window and from the
// focused bar; the keys arrive through the window as typed.
void VeloraMenuBarTest::accessKeysInAnyScript()
{
    QFETCH(bool, library);
    QFETCH(bool, fromBar);
    QFETCH(Direction, direction);
    QFETCH(QString, title);
    QFETCH(int, key);
    QFETCH(QString, typed);
    applyApplicationDirection(direction);

    EitherBarWindow w(library);
    QWidget &window = w.window;
    QMenuBar *bar = w.bar;
    applyWindowDirection(direction, window);
    bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Open"));
    QMenu *target = bar->addMenu(title);
    target->addAction(QStringLiteral("First"));
    target->addAction(QStringLiteral("Second"));
    bar->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("About"));
    window.resize(480, 200);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget *start = fromBar ? static_cast<QWidget *>(bar) : w.edit;
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());

    QTest::sendKeyEvent(QTest::Click, window.windowHandle(), Qt::Key(key), typed, Qt::AltModifier);
    QTRY_VERIFY(target->isVisible());
    if (library) {
        auto *velora = static_cast<VeloraMenuBar *>(bar);
        QCOMPARE(velora->openAction(), target->menuAction());
        QCOMPARE(velora->focusedAction(), target->menuAction());
        QCOMPARE(target->activeAction(), target->actions().first());
    }
    target->close();
}

void VeloraMenuBarTest::navigationKeys_data()
{
    addDirectionRows();
}

// Left and Right go along the row as it is shown, right to left the next item standing on the left;
// Home and End go to the first and the last item in reading order. Keys arrive through the window.
void VeloraMenuBarTest::navigationKeys()
{
    QFETCH(Direction, direction);
    applyApplicationDirection(direction);
    MenuBarWindow w;
    applyWindowDirection(direction, w.window);
    QVERIFY(w.show());
    const bool rightToLeft = direction != Direction::LeftToRight;
    QCOMPARE(w.bar->isRightToLeft(), rightToLeft);
    QWindow *keyboard = w.window.windowHandle();
    const Qt::Key along = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
    const Qt::Key back = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
    QAction *file = w.file->menuAction();
    QAction *edit = w.edit_->menuAction();
    // The next item on screen is where the arrow pointing along the row goes.
    const auto onScreen = [&](QAction *action) { return w.bar->veloraActionGeometry(action).center().x(); };
    QVERIFY(rightToLeft ? onScreen(edit) < onScreen(file) : onScreen(edit) > onScreen(file));
    w.bar->setFocus();
    QCOMPARE(w.bar->focusedAction(), file);

    QTest::keyClick(keyboard, along);
    QCOMPARE(w.bar->focusedAction(), edit);
    // The disabled View item is skipped.
    QTest::keyClick(keyboard, along);
    QCOMPARE(w.bar->focusedAction(), w.help);
    QTest::keyClick(keyboard, along);
    QCOMPARE(w.bar->focusedAction(), file);
    QTest::keyClick(keyboard, back);
    QCOMPARE(w.bar->focusedAction(), w.help);
    QTest::keyClick(keyboard, back);
    QCOMPARE(w.bar->focusedAction(), edit);
    QTest::keyClick(keyboard, Qt::Key_Home);
    QCOMPARE(w.bar->focusedAction(), file);
    QTest::keyClick(keyboard, Qt::Key_End);
    QCOMPARE(w.bar->focusedAction(), w.help);

    QSignalSpy help(w.help, &QAction::triggered);
    QTest::keyClick(keyboard, Qt::Key_Return);
    QCOMPARE(help.count(), 1);

    QTest::keyClick(keyboard, Qt::Key_Home);
    QTest::keyClick(keyboard, Qt::Key_Down);
    QTRY_VERIFY(w.file->isVisible());
    QCOMPARE(w.bar->openAction(), file);
    w.file->close();
}

void VeloraMenuBarTest::openMenuHangsFromItsTitle_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<bool>("parentless");
    const std::pair<const char *, Direction> directions[] = {
        { "left to right", Direction::LeftToRight },
        { "right to left window", Direction::RightToLeftWindow },
        { "right to left application", Direction::RightToLeftApplication },
    };
    for (const auto &[name, direction] : directions) {
        QTest::addRow("%s, menu of the bar", name) << direction << false;
        // A menu of no parent takes the application's direction, whatever the bar's.
        QTest::addRow("%s, menu of no parent", name) << direction << true;
    }
}

// The open menu's card, inside the band its shadow takes, stands flush with the title's leading edge,
// just below it, whatever direction the menu window takes itself.
void VeloraMenuBarTest::openMenuHangsFromItsTitle()
{
    QFETCH(Direction, direction);
    QFETCH(bool, parentless);
    const ScopedMenuTranslucency translucent(true);
    applyApplicationDirection(direction);
    MenuBarWindow w;
    applyWindowDirection(direction, w.window);
    std::unique_ptr<VeloraMenu> owned;
    auto *tools = new VeloraMenu(QStringLiteral("&Tools"), parentless ? nullptr : w.bar);
    if (parentless)
        owned.reset(tools);
    tools->addAction(QStringLiteral("Options"));
    tools->addAction(QStringLiteral("Keyboard shortcuts"));
    w.bar->addMenu(tools);
    QVERIFY(w.show());
    const bool rightToLeft = direction != Direction::LeftToRight;
    QCOMPARE(w.bar->isRightToLeft(), rightToLeft);

    const QRect item = w.bar->veloraActionGeometry(tools->menuAction());
    const QRect title(w.bar->mapToGlobal(item.topLeft()), item.size());
    w.click(item.center());
    QTRY_VERIFY(tools->isVisible());
    const int band = 16;
    const QRect card = tools->geometry().marginsRemoved(QMargins(band, band, band, band));
    if (rightToLeft)
        QCOMPARE(card.right(), title.right());
    else
        QCOMPARE(card.left(), title.left());
    // A little below the title, as everywhere.
    QCOMPARE(card.top(), title.bottom() + 1 + tools->themeSpacing().gap.tight);
    tools->close();
}

// Each step of the keyboard raises the focus event of where it lands: the bar's item when Shift+Tab
// enters the bar, when an arrow moves along it and when a menu gives the focus back, and the menu's
// first entry when Down opens it.
void VeloraMenuBarTest::keyboardIsHeardOnTheBarAndInItsMenu()
{
    MenuBarWindow w;
    QVERIFY(w.show());
    QCOMPARE(
        QAccessible::queryAccessibleInterface(w.bar)->text(QAccessible::Name), QStringLiteral("Menu bar"));
    w.edit->setFocus();
    HeardFocus focus;

    QTest::keyClick(w.edit, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), w.bar);
    QCOMPARE(focus.last(), QStringLiteral("File"));
    QTest::keyClick(w.bar, Qt::Key_Right);
    QCOMPARE(focus.last(), QStringLiteral("Edit"));
    QTest::keyClick(w.bar, Qt::Key_Home);
    QCOMPARE(focus.last(), QStringLiteral("File"));

    QTest::keyClick(w.bar, Qt::Key_Down);
    QTRY_VERIFY(w.file->isVisible());
    QCOMPARE(w.file->activeAction(), w.file->actions().first());
    QCOMPARE(focus.last(), QStringLiteral("Open"));

    QTest::keyClick(w.file, Qt::Key_Escape);
    QTRY_VERIFY(!w.file->isVisible());
    QTRY_COMPARE(focus.last(), QStringLiteral("File"));
    QCOMPARE(focus.heard(), QStringList({ "File", "Edit", "File", "Open", "File" }));
}

void VeloraMenuBarTest::arrowsInAnOpenMenuMoveAlongTheBar_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
}

// With a menu open, the arrow that points along the bar opens the neighbouring item's menu as the bar
// shows it (mirrored right to left), passing disabled items and items without a menu; on a row with a
// submenu the arrow towards it opens the submenu, and in the submenu the other arrow closes it. Keys
// come through the window, as from a keyboard.
void VeloraMenuBarTest::arrowsInAnOpenMenuMoveAlongTheBar()
{
    QFETCH(bool, rightToLeft);
    QApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    MenuBarWindow w;
    QMenu *recent = w.file->addMenu(QStringLiteral("Recent"));
    recent->addAction(QStringLiteral("report.txt"));
    QMenu *tools = w.bar->addMenu(QStringLiteral("&Tools"));
    tools->addAction(QStringLiteral("Options"));
    QVERIFY(w.show());
    w.edit->setFocus();
    QWindow *keyboard = w.window.windowHandle();
    const Qt::Key along = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
    const Qt::Key back = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
    const auto onlyOpen = [&](QMenu *menu) {
        for (QMenu *each : { w.file, w.edit_, tools })
            if (each->isVisible() != (each == menu))
                return false;
        return w.bar->openAction() == menu->menuAction() && w.bar->focusedAction() == menu->menuAction()
            && menu->activeAction() == menu->actions().first();
    };

    QTest::keyClick(keyboard, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(onlyOpen(w.file));
    QTest::keyClick(keyboard, along);
    QTRY_VERIFY(onlyOpen(w.edit_));
    // Past the plain Help item and the disabled View item, and round the end.
    QTest::keyClick(keyboard, along);
    QTRY_VERIFY(onlyOpen(tools));
    QTest::keyClick(keyboard, along);
    QTRY_VERIFY(onlyOpen(w.file));
    QTest::keyClick(keyboard, back);
    QTRY_VERIFY(onlyOpen(tools));
    QTest::keyClick(keyboard, along);
    QTRY_VERIFY(onlyOpen(w.file));

    // On the row with a submenu the arrow opens the submenu; the other arrow closes it again.
    QTest::keyClick(keyboard, Qt::Key_Down);
    QCOMPARE(w.file->activeAction(), recent->menuAction());
    QTest::keyClick(keyboard, along);
    QTRY_VERIFY(recent->isVisible());
    QCOMPARE(w.bar->openAction(), w.file->menuAction());
    QTest::keyClick(keyboard, back);
    QTRY_VERIFY(!recent->isVisible());
    QVERIFY(w.file->isVisible());
    QCOMPARE(w.bar->openAction(), w.file->menuAction());
    // From a plain row of the submenu the arrow goes on along the bar, closing both.
    QTest::keyClick(keyboard, along);
    QTRY_VERIFY(recent->isVisible());
    QTest::keyClick(keyboard, along);
    QTRY_VERIFY(onlyOpen(w.edit_));
    QVERIFY(!recent->isVisible());
    QTest::keyClick(keyboard, Qt::Key_Escape);
    QTRY_VERIFY(!w.edit_->isVisible());
}

void VeloraMenuBarTest::navigationWithoutEnabledItems()
{
    VeloraMenuBar bar;
    QAction *only = bar.addAction(QStringLiteral("Only"));
    only->setEnabled(false);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_Right);
    QVERIFY(!bar.focusedAction());
    QTest::keyClick(&bar, Qt::Key_Left);
    QVERIFY(!bar.focusedAction());
}

void VeloraMenuBarTest::escapeClosesTheOpenMenu()
{
    MenuBarWindow w;
    QVERIFY(w.show());
    w.bar->setFocus();
    QTest::keyClick(w.bar, Qt::Key_Space);
    QTRY_VERIFY(w.file->isVisible());
    // Escape reaches the bar when the menu lets it through (here sent to the bar directly).
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w.bar, &escape);
    QVERIFY(!w.file->isVisible());
    QVERIFY(!w.bar->openAction());
    QVERIFY(!w.bar->hoveredAction());
}

void VeloraMenuBarTest::removingTheOpenItemKeepsItsMenuOpen()
{
    MenuBarWindow w;
    QVERIFY(w.show());
    QAction *file = w.file->menuAction();
    w.click(w.centreOf(file));
    QTRY_VERIFY(w.file->isVisible());
    w.bar->removeAction(file);
    QVERIFY(!w.bar->openAction());
    QVERIFY(!w.bar->hoveredAction());
    QVERIFY(!w.bar->focusedAction());
    QVERIFY(w.file->isVisible());
    QVERIFY(w.bar->veloraActionGeometry(file).isNull());
    w.file->close();
}

void VeloraMenuBarTest::oneChangeConnectionPerAction()
{
    VeloraMenuBar bar;
    ChangeCountingAction action(QStringLiteral("File"));
    for (int i = 0; i < 3; ++i) {
        bar.addAction(&action);
        bar.removeAction(&action);
        bar.addAction(&action);
    }
    QCOMPARE(action.changedConnections(), 1);
    bar.removeAction(&action);
    QCOMPARE(action.changedConnections(), 0);

    // A removed action's later changes no longer reach the bar's layout.
    QAction *kept = bar.addAction(QStringLiteral("Kept"));
    bar.resize(300, 32);
    const QRect before = bar.veloraActionGeometry(kept);
    action.setText(QStringLiteral("Renamed while away"));
    QCOMPARE(bar.veloraActionGeometry(kept), before);
}

void VeloraMenuBarTest::closedMenuRowsLeaveWindowShortcutsAlone_data()
{
    QTest::addColumn<bool>("library");
    QTest::addColumn<Qt::ShortcutContext>("context");
    QTest::addColumn<bool>("inSubmenu");
    QTest::addColumn<bool>("alsoOnWindow");
    QTest::addColumn<bool>("windowShortcut");
    QTest::addColumn<int>("rowRuns");
    QTest::addColumn<int>("windowShortcutRuns");
    for (const bool library : { true, false }) {
        const auto add = [library](const char *name, Qt::ShortcutContext context, bool inSubmenu,
                             bool alsoOnWindow, bool windowShortcut, int rowRuns, int windowShortcutRuns) {
            QTest::addRow("%s bar, %s", library ? "library" : "stock", name)
                << library << context << inSubmenu << alsoOnWindow << windowShortcut << rowRuns
                << windowShortcutRuns;
        };
        add("widget row, window shortcut", Qt::WidgetShortcut, false, false, true, 0, 1);
        add("widget row alone", Qt::WidgetShortcut, false, false, false, 0, 0);
        add("widget row of a submenu, window shortcut", Qt::WidgetShortcut, true, false, true, 0, 1);
        add("widget with children row, window shortcut", Qt::WidgetWithChildrenShortcut, false, false, true,
            0, 1);
        add("widget with children row alone", Qt::WidgetWithChildrenShortcut, false, false, false, 0, 0);
        // Rows live through more than the bar keep what Qt gives them.
        add("window row alone", Qt::WindowShortcut, false, false, false, 1, 0);
        add("widget with children row also on the window", Qt::WidgetWithChildrenShortcut, false, true, false,
            1, 0);
    }
}

// A row whose shortcut belongs to its menu's widget is live only while that menu has the focus, as in
// Qt's own menu bar: while the bar is focused, the window's shortcut for the same keys runs and the
// closed menu's row does not. The stock bar rows tell what Qt does; Tab and the keys arrive as typed.
void VeloraMenuBarTest::closedMenuRowsLeaveWindowShortcutsAlone()
{
    QFETCH(bool, library);
    QFETCH(Qt::ShortcutContext, context);
    QFETCH(bool, inSubmenu);
    QFETCH(bool, alsoOnWindow);
    QFETCH(bool, windowShortcut);
    QFETCH(int, rowRuns);
    QFETCH(int, windowShortcutRuns);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut")));

    EitherBarWindow w(library);
    QWidget &window = w.window;
    QMenuBar *bar = w.bar;
    QLineEdit *edit = w.edit;
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    QMenu *rowMenu = inSubmenu ? file->addMenu(QStringLiteral("Search")) : file;
    QAction *find = rowMenu->addAction(QStringLiteral("Find"));
    const QKeySequence keys(Qt::CTRL | Qt::Key_K);
    find->setShortcut(keys);
    find->setShortcutContext(context);
    if (alsoOnWindow)
        window.addAction(find);
    QSignalSpy rowTriggered(find, &QAction::triggered);
    QSignalSpy rowChanged(find, &QAction::changed);
    QShortcut shortcut(keys, &window);
    shortcut.setEnabled(windowShortcut);
    QSignalSpy activated(&shortcut, &QShortcut::activated);
    QSignalSpy ambiguous(&shortcut, &QShortcut::activatedAmbiguously);
    window.resize(320, 160);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());

    // The library's bar is a tab stop; Qt's is not and leaves the focus in the field.
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), library ? static_cast<QWidget *>(bar) : edit);

    QTest::keyClick(window.windowHandle(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(rowTriggered.count(), rowRuns);
    QCOMPARE(activated.count(), windowShortcutRuns);
    QCOMPARE(ambiguous.count(), 0);
    QVERIFY(!file->isVisible());
    // Nothing of the row changed for the application.
    QCOMPARE(find->shortcut(), keys);
    QCOMPARE(rowChanged.count(), 0);

    if (library && context == Qt::WidgetShortcut && !inSubmenu) {
        // In its open menu the row takes its keys.
        rowTriggered.clear();
        QTest::keyClick(window.windowHandle(), Qt::Key_Down);
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(rowTriggered.count(), 1);
        file->close();
    }
}

ZUZEZUZA_TEST(VeloraMenuBarTest);
#include "tst_veloramenubar.moc"
