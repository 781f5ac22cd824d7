/*
 * Builds small menus and checks what they report and paint: row and column geometry, label and
 * shortcut text, highlight colours, theming, and how they open and close. Geometry tests recompute
 * the expected sizes from the menu's own font metrics, so they hold for whatever font is in use.
 * Painting tests render the menu to an image and probe pixels or compare renders of different
 * states. Showing tests pop the menu up, wait for exposure and then look at position, animation
 * objects and visibility. Theme, motion mode, UI effects and one environment variable are
 * process-wide, so init() and cleanup() put shared state back around each test.
 */
#include "ContrastRatio.h"
#include "MenuTestSupport.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"

#include "core/MotionPolicy.h"
#include "core/Painting_p.h"
#include "core/Resources.h"
#include "menus_toolbars/VeloraMenu.h"
#include "menus_toolbars/TextEditingContextMenu_p.h"
#include "menus_toolbars/VeloraMenu_p.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

using velora::VeloraElement;
using velora::menus_toolbars::VeloraMenu;
using namespace zuzezuza::test;
namespace detail = velora::menus_toolbars::detail;

namespace {

// An action that reports how many connections its triggered signal has.
class CountingAction : public QAction
{
public:
    using QAction::QAction;
    // receivers() is protected in QObject, so a subclass is needed to ask for the count. The
    // signature given to SIGNAL() has to match the signal.
    int triggeredConnections() const { return receivers(SIGNAL(triggered(bool))); }
};

// Expected row height, worked out apart from the menu's own code: the font height or 16, whichever
// is larger, plus padding above and below, and at least 24. A font height of 19 gives 35 with
// padding 8, and 24 with padding 0.
int rowHeightFor(const VeloraMenu &menu, int padding)
{
    // Reads the font at the time of the call, so ask again after a font or scale change.
    const QFontMetrics metrics(menu.font());
    return std::max(std::max(metrics.height(), 16) + 2 * padding, 24);
}

// A popup position 100 px up and left of the middle, which leaves a small menu room to open
// without being pushed back from a screen edge. Position checks depend on that.
QPoint centreOfScreen()
{
    // An available area of 1920 by 1040 at the origin has its centre at (959, 519), which gives
    // (859, 419).
    return QGuiApplication::primaryScreen()->availableGeometry().center() - QPoint(100, 100);
}

} // namespace

// Qt Test runs the private slots in the order declared, calling init() before and cleanup() after
// each test function and each of its data rows.
class VeloraMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaultsOnTranslucentSurface();
    void fontStyleReappliesTheFont();
    // A slot ending in _data supplies the rows for the slot of the same name without the suffix.
    // Renaming one without the other breaks the pair.
    void itemLayoutMetricsAreClamped_data();
    void itemLayoutMetricsAreClamped();
    void sizeHintCountsRowsAndSeparators();
    void widthHoldsThroughChanges_data();
    void widthHoldsThroughChanges();
    void rowsInColumnsPaintInTheirColumn_data();
    void rowsInColumnsPaintInTheirColumn();
    void labelText_data();
    void labelText();
    void shortcutText_data();
    void shortcutText();
    void shortcutColumnOnlyWithShortcuts();
    void leadingColumnForCheckableOrIcon();
    void submenuIndicatorGeometry();
    void rowHighlight();
    void pointerRowStandsOutInHighContrast_data();
    void pointerRowStandsOutInHighContrast();
    void rightToLeftPaintsAlikeInEitherSetting();
    void keyboardCurrentRowStandsOut_data();
    void keyboardCurrentRowStandsOut();
    void opaqueSurfaceIsMaskedAndStill();
    void showPlacesTheSurfaceAndAnimates();
    void showAgainRestartsTheEntrance();
    void reducedMotionEndsTheEntranceAtOnce();
    void themeOverrideFollowsTheOwner();
    void nativeMenuAnimationIsSuppressedForOneShowing();
    void shortcutKeyTriggersOnlyEnabledRows();
    void triggeringARowClosesTheChain();
    void removedActionNoLongerClosesTheMenu();
    void oneChainConnectionPerAction();
    void layeringIsOffOnHeadlessPlatforms();
    void visibleChainIsDepthFirst();
};

// Runs once, ahead of the first init().
void VeloraMenuTest::initTestCase()
{
    velora::initializeResources();
}

// Tests change the font scale or switch motion off without putting it back themselves, so each
// starts from a reset theme and full motion. A leftover scale would change the metrics the next
// test measures.
void VeloraMenuTest::init()
{
    resetMenuThemeState();
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
}

// Runs after a failed test as well. QVERIFY and QCOMPARE return from the test early, so a reset at
// the end of a test's body could be skipped.
void VeloraMenuTest::cleanup()
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Full);
    // Set by the layering test. Left in place, it would keep popup layering off for the tests
    // after it.
    qunsetenv("SKIP_VISUAL_TEST");
}

void VeloraMenuTest::defaultsOnTranslucentSurface()
{
    VeloraMenu menu(QStringLiteral("File"));
    QCOMPARE(menu.title(), QStringLiteral("File"));
    // 16 px of shadow on each side, plus 4 px above the first row and below the last. The opaque
    // surface keeps only those 4 px.
    QCOMPARE(menu.contentsMargins(), QMargins(16, 20, 16, 20));
    // Compared as one string, so a change of spacing or order in the sheet fails too. The 8 px
    // padding and 9 px separator are the numbers the size hint test counts with.
    QCOMPARE(menu.styleSheet(),
        QStringLiteral("QMenu { background-color: transparent; border: 0px; padding: 0px; }"
                       "QMenu::item { background-color: transparent; padding: 8px 0px; margin: 0px; }"
                       "QMenu::separator { height: 9px; }"));
    QVERIFY(menu.windowFlags().testFlag(Qt::Popup));
    QVERIFY(menu.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(menu.windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    // The two attributes exclude each other here: WA_OpaquePaintEvent promises Qt that every pixel
    // gets painted, which a surface with a see-through shadow cannot keep.
    QVERIFY(menu.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(!menu.testAttribute(Qt::WA_OpaquePaintEvent));
    QVERIFY(menu.testAttribute(Qt::WA_Hover));
    QVERIFY(!menu.autoFillBackground());
    QCOMPARE(menu.fontStyle(), Typography::FontRole::Body);
    QCOMPARE(menu.font().pixelSize(), menu.themeFont(Typography::FontRole::Body).pixelSize);
}

void VeloraMenuTest::fontStyleReappliesTheFont()
{
    VeloraMenu menu(QStringLiteral("File"));
    QSignalSpy spy(&menu, &VeloraMenu::fontStyleChanged);
    menu.setFontStyle(Typography::FontRole::Subtitle);
    // Setting the role it already has must not emit again, so the spy still counts one.
    menu.setFontStyle(Typography::FontRole::Subtitle);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(menu.font().pixelSize(), menu.themeFont(Typography::FontRole::Subtitle).pixelSize);
    // Reads the role through the meta-object, which needs the property declared and its enum type
    // known to QVariant.
    QCOMPARE(menu.property("fontStyle").value<Typography::FontRole>(), Typography::FontRole::Subtitle);

    // A token change re-applies the role's font (a hidden menu hears of it from the event loop).
    velora::ThemeRegistry::instance().setFontScale(1.5);
    QTRY_COMPARE(menu.font().pixelSize(), menu.themeFont(Typography::FontRole::Subtitle).pixelSize);
}

// Padding is held at 0 or more and separator height at 1 or more, so -3 becomes 0, and both 0 and
// -4 become 1. The two are clamped independently.
void VeloraMenuTest::itemLayoutMetricsAreClamped_data()
{
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("separator");
    QTest::addColumn<int>("expectedPadding");
    QTest::addColumn<int>("expectedSeparator");
    QTest::newRow("as given") << 5 << 7 << 5 << 7;
    QTest::newRow("negative padding") << -3 << 7 << 0 << 7;
    QTest::newRow("zero separator") << 5 << 0 << 5 << 1;
    QTest::newRow("negative separator") << 0 << -4 << 0 << 1;
}

void VeloraMenuTest::itemLayoutMetricsAreClamped()
{
    QFETCH(int, padding);
    QFETCH(int, separator);
    QFETCH(int, expectedPadding);
    QFETCH(int, expectedSeparator);
    VeloraMenu menu(QStringLiteral("Edit"));
    menu.addAction(QStringLiteral("Undo"));
    menu.addSeparator();
    // Called after the rows exist, so the new metrics must reach rows already in the menu and not
    // just later ones.
    menu.setItemLayoutMetrics(padding, separator);
    // The trailing " 0px;" makes this match the item rule alone. The sheet's QMenu rule has a
    // single padding value and would otherwise match when the expected padding is 0.
    QVERIFY(menu.styleSheet().contains(QStringLiteral("padding: %1px 0px;").arg(expectedPadding)));
    QVERIFY(menu.styleSheet().contains(QStringLiteral("height: %1px;").arg(expectedSeparator)));
    const QMargins margins = menu.contentsMargins();
    // With padding 5, separator 7 and a font height of 19, this is 20 + 20 + 29 + 7 = 76.
    QCOMPARE(menu.sizeHint().height(),
        margins.top() + margins.bottom() + rowHeightFor(menu, expectedPadding) + expectedSeparator);
}

void VeloraMenuTest::sizeHintCountsRowsAndSeparators()
{
    VeloraMenu menu(QStringLiteral("Edit"));
    menu.addAction(QStringLiteral("Undo"));
    menu.addAction(QStringLiteral("Redo"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Select all"));
    QAction *hidden = menu.addAction(QStringLiteral("Hidden"));
    // Stays in actions() but must take no space, so three rows are counted below, not four.
    hidden->setVisible(false);

    const int row = rowHeightFor(menu, 8);
    // With a font height of 19 a row is 35 px, so the hint is 20 + 20 + 105 + 9 = 154.
    QCOMPARE(menu.sizeHint().height(), 20 + 20 + 3 * row + 9);
    // Qt lays its rows out with the same padding: every visible row is as tall as the hint counts it.
    QCOMPARE(menu.actionGeometry(menu.actions().at(0)).height(), row);
    // The separator's own height comes from the style sheet and must agree with the 9 px in the
    // hint.
    QCOMPARE(menu.actionGeometry(menu.actions().at(2)).height(), 9);

    const QFontMetrics metrics(menu.font());
    // Glyphs can reach beyond their advance width, so the wider of the two measures counts;
    // otherwise the label's end could be cut off. For a label 60 px wide the hint below is 32 + 60
    // + 2 + 8 + 32 = 134.
    const int label = std::max(metrics.horizontalAdvance(QStringLiteral("Select all")),
        metrics.boundingRect(QStringLiteral("Select all")).width());
    // No leading or shortcut column; an 8-pixel trailing column; the margins of the shadow.
    QCOMPARE(menu.sizeHint().width(), 2 * (12 + 4) + label + 2 + 8 + 2 * 16);
    // The minimum follows the hint, so the menu is not laid out narrower than its columns need.
    QCOMPARE(menu.minimumWidth(), menu.sizeHint().width());
}

void VeloraMenuTest::widthHoldsThroughChanges_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<double>("otherScale");
    QTest::newRow("one column") << 5 << 1.0 << 1.5;
    // More rows than the screen holds: Qt stands them in columns side by side.
    QTest::newRow("rows in columns") << 80 << 1.0 << 1.5;
    // Reaches several columns the other way, with few rows that are each very tall.
    QTest::newRow("rows in columns at a large font scale") << 5 << 10.0 << 6.0;
}

// Each change sets the minimum width again; the menu's width must come from its rows alone, not
// from the width it had before.
void VeloraMenuTest::widthHoldsThroughChanges()
{
    QFETCH(int, rows);
    QFETCH(double, fontScale);
    QFETCH(double, otherScale);
    auto &registry = velora::ThemeRegistry::instance();
    VeloraMenu menu(QStringLiteral("Many"));
    registry.setFontScale(fontScale);
    // A hidden menu picks up the new scale from the event loop. Measuring before the font has
    // arrived would record a size for the old scale.
    QTRY_COMPARE(menu.font().pixelSize(), menu.themeFont(Typography::FontRole::Body).pixelSize);
    for (int i = 0; i < rows; ++i)
        menu.addAction(QStringLiteral("Item %1").arg(i));

    const QSize first = menu.sizeHint();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Once rows move into columns the height must stay within the screen.
    QVERIFY2(first.height() <= screen.height(), qPrintable(QString::number(first.height())));
    // At worst each row stands in a column of its own, so rows times the minimum width is the
    // upper limit. A hint that fed on the menu's earlier width could exceed it.
    QVERIFY2(first.width() <= rows * menu.minimumWidth(), qPrintable(QString::number(first.width())));

    // Several rounds, because growth from a width feeding back into itself may be small in one
    // round but adds up. Each round ends where it began: light theme, original scale, same rows.
    for (int round = 0; round < 3; ++round) {
        VeloraElement::setTheme(VeloraElement::Theme::Dark);
        VeloraElement::setTheme(VeloraElement::Theme::Light);
        // fontScale comes last so that the final hint can be compared with the first one.
        for (const double scale : { otherScale, fontScale }) {
            registry.setFontScale(scale);
            QTRY_COMPARE(menu.font().pixelSize(), menu.themeFont(Typography::FontRole::Body).pixelSize);
        }
        // Deleting an action takes it out of the menu, so this is one addition and one removal,
        // with the original rows left.
        delete menu.addAction(QStringLiteral("Added and taken away"));
    }
    QCOMPARE(menu.sizeHint(), first);

    menu.popup(centreOfScreen());
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // The width on screen must match the hint taken before all the changes, not only the later
    // hint.
    QCOMPARE(menu.width(), first.width());
    menu.hide();
}

void VeloraMenuTest::rowsInColumnsPaintInTheirColumn_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

// Rows that Qt stands in columns are painted where Qt finds them under the pointer, each in its own
// column, not across the whole menu.
void VeloraMenuTest::rowsInColumnsPaintInTheirColumn()
{
    QFETCH(Qt::LayoutDirection, direction);
    VeloraMenu menu(QStringLiteral("Many"));
    menu.setLayoutDirection(direction);
    for (int i = 0; i < 80; ++i) {
        QAction *action = menu.addAction(QStringLiteral("Item %1").arg(i));
        // Gives each row shortcut text, so that the shortcut rectangle is checked in each column.
        // The digits repeat after ten rows, as only the text matters.
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(i % 10)));
    }
    // Row geometry depends on the menu's current size. The menu is never shown here, so it must be
    // resized before any geometry is read.
    menu.resize(menu.sizeHint());

    QAction *later = menu.actions().last();
    const QRect place = menu.actionGeometry(later);
    QAction *beside = nullptr;
    // Looks for a row at the same height but in another column. The last row is a good start:
    // earlier columns are filled first, so one has a row beside it.
    for (QAction *action : menu.actions()) {
        const QRect other = menu.actionGeometry(action);
        if (other.top() == place.top() && other.left() != place.left()) {
            beside = action;
            break;
        }
    }
    QVERIFY2(beside, "the rows stand in one column");
    for (QAction *action : menu.actions())
        QVERIFY(menu.actionGeometry(action).contains(menu.itemShortcutGeometry(action)));

    // The image must be rendered after this call, since the probes compare the highlighted row
    // with rows at rest.
    menu.setActiveAction(later);
    const QImage image = renderWidget(menu);
    // Inside the highlight's inset, before any text of the row.
    const auto spot = [&](QAction *action) {
        const QRect row = menu.actionGeometry(action);
        return image.pixelColor(row.left() + 6, row.center().y());
    };
    QVERIFY(spot(later) != spot(beside));
    // The neighbour has to look like a row at rest, here the first one. A highlight drawn across
    // the whole menu would colour it too.
    QCOMPARE(spot(beside), spot(menu.actions().first()));
}

// A single ampersand marks the mnemonic and is dropped, a doubled one leaves one, and everything
// from the tab on is cut. In "&Find && replace" the first goes and the pair becomes one.
void VeloraMenuTest::labelText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("plain") << "Open" << "Open";
    QTest::newRow("mnemonic") << "&Open" << "Open";
    QTest::newRow("doubled ampersand") << "Save && close" << "Save & close";
    QTest::newRow("both") << "&Find && replace" << "Find & replace";
    QTest::newRow("tab") << "&Print\tCtrl+P" << "Print";
    QTest::newRow("trailing ampersand") << "Tom &" << "Tom ";
}

void VeloraMenuTest::labelText()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QCOMPARE(detail::menuLabelText(text), label);
}

// The rows fix an order of precedence: the action's shortcutText property, then its key sequence,
// then the text after the tab. Property and tab text are trimmed.
void VeloraMenuTest::shortcutText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QVariant>("property");
    QTest::addColumn<QString>("expected");
    // Native text differs between platforms, so the expected value is computed instead of written
    // out.
    const QString ctrlS = QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText);
    QTest::newRow("none") << "Open" << QKeySequence() << QVariant() << QString();
    QTest::newRow("shortcut") << "Save" << QKeySequence(Qt::CTRL | Qt::Key_S) << QVariant() << ctrlS;
    QTest::newRow("tab text") << "Save\t  Ctrl+Shift+S " << QKeySequence() << QVariant() << "Ctrl+Shift+S";
    QTest::newRow("shortcut wins over tab text")
        << "Save\tF2" << QKeySequence(Qt::CTRL | Qt::Key_S) << QVariant() << ctrlS;
    QTest::newRow("property wins, trimmed") << "Save\tF2" << QKeySequence(Qt::CTRL | Qt::Key_S)
                                            << QVariant(QStringLiteral("  Cmd+S ")) << "Cmd+S";
    // Trimmed, this property has nothing left, so the lookup goes on to the tab text instead of
    // showing an empty shortcut.
    QTest::newRow("blank property ignored")
        << "Save\tF2" << QKeySequence() << QVariant(QStringLiteral("   ")) << "F2";
}

void VeloraMenuTest::shortcutText()
{
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    QFETCH(QVariant, property);
    QFETCH(QString, expected);
    VeloraMenu menu(QStringLiteral("File"));
    QAction *action = menu.addAction(text);
    action->setShortcut(shortcut);
    // Rows without a value leave the dynamic property unset, which keeps "no property" apart from
    // "blank property".
    if (property.isValid())
        action->setProperty("shortcutText", property);
    QCOMPARE(menu.shortcutTextForAction(action), expected);
    // A null action and a separator both give an empty string, so callers can pass any entry of
    // the menu.
    QCOMPARE(menu.shortcutTextForAction(nullptr), QString());
    QCOMPARE(menu.shortcutTextForAction(menu.addSeparator()), QString());
}

void VeloraMenuTest::shortcutColumnOnlyWithShortcuts()
{
    VeloraMenu menu(QStringLiteral("File"));
    QAction *open = menu.addAction(QStringLiteral("Open"));
    QAction *close = menu.addAction(QStringLiteral("Close"));
    // The size must be set before geometry is asked for, and again below once the shortcut has
    // widened the menu.
    menu.resize(menu.sizeHint());
    QVERIFY(menu.itemShortcutGeometry(open).isNull());
    QVERIFY(menu.itemShortcutGeometry(close).isNull());
    QVERIFY(menu.itemShortcutGeometry(nullptr).isNull());

    // Taken before the shortcut is set, as the base for the growth checked below.
    const int widthWithout = menu.sizeHint().width();
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    menu.resize(menu.sizeHint());
    const QFontMetrics metrics(menu.font());
    const QString text = open->shortcut().toString(QKeySequence::NativeText);
    // The text's width plus 6 px. The menu also gains a 24 px gap before the column, so text 40 px
    // wide gives a column of 46 and a menu 70 px wider.
    const int column = std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width()) + 6;
    QCOMPARE(menu.sizeHint().width(), widthWithout + column + 24);

    const QRect geometry = menu.itemShortcutGeometry(open);
    const QRect row = menu.actionGeometry(open);
    // Counted from the right: 16 px shadow, 12 px row padding, the 8 px trailing column, then the
    // column itself. At a menu width of 200 and a column of 46 it starts at x = 118.
    QCOMPARE(geometry, QRect(menu.width() - 16 - 12 - 8 - column, row.top(), column, row.height()));
    // The row without a shortcut has no column of its own.
    QVERIFY(menu.itemShortcutGeometry(close).isNull());
}

void VeloraMenuTest::leadingColumnForCheckableOrIcon()
{
    VeloraMenu plain(QStringLiteral("View"));
    plain.addAction(QStringLiteral("Zoom"));
    VeloraMenu checkable(QStringLiteral("View"));
    // Checkable is enough: the action is unchecked, and the column is still reserved so that
    // labels do not shift when it is checked.
    checkable.addAction(QStringLiteral("Zoom"))->setCheckable(true);
    VeloraMenu withIcon(QStringLiteral("View"));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    withIcon.addAction(QIcon(pixmap), QStringLiteral("Zoom"));

    // One 24 px leading column, whether for a check mark or for an icon.
    QCOMPARE(checkable.sizeHint().width(), plain.sizeHint().width() + 24);
    QCOMPARE(withIcon.sizeHint().width(), plain.sizeHint().width() + 24);
}

void VeloraMenuTest::submenuIndicatorGeometry()
{
    VeloraMenu menu(QStringLiteral("File"));
    QAction *open = menu.addAction(QStringLiteral("Open"));
    auto *recent = new VeloraMenu(QStringLiteral("Recent"), &menu);
    recent->addAction(QStringLiteral("a.txt"));
    QAction *recentAction = menu.addMenu(recent);
    // The same two labels without a submenu, so that the difference in width comes from the
    // submenu indicator alone.
    const int widthWithoutSubmenu = [] {
        VeloraMenu probe(QStringLiteral("File"));
        probe.addAction(QStringLiteral("Open"));
        probe.addAction(QStringLiteral("Recent"));
        return probe.sizeHint().width();
    }();
    // The trailing column grows from 8 to 24 pixels.
    QCOMPARE(menu.sizeHint().width(), widthWithoutSubmenu + 16);

    menu.resize(menu.sizeHint());
    const QRect row = menu.actionGeometry(recentAction);
    const QRect chevron = menu.itemSubmenuIndicatorGeometry(recentAction);
    QCOMPARE(chevron.size(), QSize(24, 24));
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. At a menu width of
    // 200 the indicator ends at x = 171.
    QCOMPARE(chevron.right(), menu.width() - 1 - 16 - 12);
    // Centred in the row: 5 px down in a row of 35, and flush with the top in a row of 24.
    QCOMPARE(chevron.top(), row.top() + (row.height() - 24) / 2);
    // The trailing column is as wide for every row, but only a row with a submenu has an indicator
    // in it.
    QVERIFY(menu.itemSubmenuIndicatorGeometry(open).isNull());
    QVERIFY(menu.itemSubmenuIndicatorGeometry(nullptr).isNull());
}

void VeloraMenuTest::rowHighlight()
{
    VeloraMenu menu(QStringLiteral("View"));
    QJsonObject light;
    // The pixels below are expected to be red, white and green, so these strings carry alpha last,
    // unlike QColor's own #AARRGGBB form. Three distinct colours let one pixel show which token
    // painted it.
    light.insert(QStringLiteral("subtleSecondary"), QStringLiteral("#FF0000FF"));
    light.insert(QStringLiteral("bgLayer"), QStringLiteral("#FFFFFFFF"));
    light.insert(QStringLiteral("textDisabled"), QStringLiteral("#00FF00FF"));
    QVERIFY(menu.setThemeOverrides(QJsonObject { { QStringLiteral("light"), light } }));
    QAction *plain = menu.addAction(QStringLiteral("Plain"));
    QAction *checked = menu.addAction(QStringLiteral("Checked"));
    checked->setCheckable(true);
    checked->setChecked(true);
    QAction *disabled = menu.addAction(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    menu.resize(menu.sizeHint());

    // A point inside the highlight but left of the check mark and the label.
    const auto probe = [&menu](const QImage &image, QAction *action) {
        const QRect row = menu.actionGeometry(action);
        // x = 22: past the 16 px shadow and the highlight's 4 px inset, and short of x = 28, where
        // the row's content begins.
        return image.pixelColor(16 + 4 + 2, row.center().y());
    };
    // Only the row the user is on is highlighted; the checked row keeps its check mark alone, so that
    // no two rows look highlighted at once.
    menu.setActiveAction(plain);
    QImage image = renderWidget(menu);
    QCOMPARE(probe(image, plain), QColor(Qt::red));
    QCOMPARE(probe(image, checked), QColor(Qt::white));
    QCOMPARE(probe(image, disabled), QColor(Qt::white));

    // Making the disabled row active moves the highlight off the plain row, but must not give it
    // to the disabled one.
    menu.setActiveAction(disabled);
    image = renderWidget(menu);
    QCOMPARE(probe(image, plain), QColor(Qt::white));
    QCOMPARE(probe(image, checked), QColor(Qt::white));
    QCOMPARE(probe(image, disabled), QColor(Qt::white));

    // The disabled label is drawn in textDisabled.
    const QRect row = menu.actionGeometry(disabled);
    bool green = false;
    // Starts at x = 52, after the shadow, the row padding and the leading column that the
    // checkable row reserves for every row, so that only label pixels are searched.
    for (int x = 16 + 12 + 24; x < menu.width() - 16 && !green; ++x) {
        for (int y = row.top(); y <= row.bottom() && !green; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            // The limits leave room for antialiasing: one nearly pure green pixel in a glyph is
            // enough.
            green = pixel.green() > 200 && pixel.red() < 60 && pixel.blue() < 60;
        }
    }
    QVERIFY(green);
}

void VeloraMenuTest::pointerRowStandsOutInHighContrast_data()
{
    addScaleAndTextRows();
}

// The row under the pointer took the high-contrast theme's hover grey, 1.3:1 on the menu's black: it
// must show a line across the row at 3:1 against the row at rest.
void VeloraMenuTest::pointerRowStandsOutInHighContrast()
{
    QFETCH(double, scale);
    QFETCH(double, textScale);
    // Both scopes are named locals because a temporary would be destroyed at the end of its own
    // statement, before the menu is built.
    const ThemeScope theme(int(VeloraElement::Theme::HighContrast));
    const TextScaleScope text(textScale);
    // With motion off the entrance cannot be caught halfway, so the two renders differ only by the
    // row's state.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    VeloraMenu menu(QStringLiteral("Edit"));
    menu.addAction(QStringLiteral("Cut"));
    QAction *copy = menu.addAction(QStringLiteral("Copy"));
    menu.addAction(QStringLiteral("Paste"));
    menu.popup(centreOfScreen());
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    const QColor page = menu.themeColors().bgCanvas;
    // Taken before any row is current. This is the baseline the highlighted render is measured
    // against.
    const QImage rest = renderOnPage(menu, page, scale);
    const QRect row = menu.actionGeometry(copy);
    // The row current, and the pointer moving over it: the pointer is what made it current.
    menu.setActiveAction(copy);
    QMouseEvent move(QEvent::MouseMove, QPointF(row.center()),
        QPointF(menu.mapToGlobal(row.center()) + QPoint(1, 1)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent straight to the menu, so the test does not depend on where the real cursor is.
    QApplication::sendEvent(&menu, &move);
    QCOMPARE(menu.activeAction(), copy);
    const QImage pointed = renderOnPage(menu, page, scale);
    // The row's width on the surface, inside the shadow margin.
    const QRect pixels
        = devicePixels(rest, QRectF(QRect(QPoint(16, row.top()), QPoint(menu.width() - 17, row.bottom()))));
    // The surface runs from x = 16 to width - 17, both included: 168 px for a menu 200 px wide. At
    // scale 1 an unbroken run of 84 px is then enough, so scattered changed pixels in the label do
    // not pass.
    const int run = longestRunChangedAtContrast(rest, pointed, pixels);
    QVERIFY2(run >= pixels.width() / 2, qPrintable(QStringLiteral("%1 of %2").arg(run).arg(pixels.width())));
}

// Text with marks of no direction of their own ("...", brackets) reads by the menu's direction, not
// by the application's.
void VeloraMenuTest::rightToLeftPaintsAlikeInEitherSetting()
{
    // Shown at once, without the entrance.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    // Takes a function that builds the menu, not a finished menu, because the layout direction has
    // to be in force in two different ways. The menu owns its submenu, so returning the outer
    // pointer is enough.
    const auto [own, applicationWide] = showRightToLeftBothWays([] {
        auto menu = std::make_unique<VeloraMenu>(QStringLiteral("File"));
        QAction *save = menu->addAction(QStringLiteral("Save as..."));
        save->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        // Brackets in both the label and the tab text, so both columns are checked for marks that
        // take their direction from their surroundings.
        menu->addAction(QStringLiteral("(Recent)\t[F5]"));
        menu->addMenu(new VeloraMenu(QStringLiteral("More..."), menu.get()));
        menu->move(centreOfScreen());
        return menu;
    });
    // Two null images compare equal, so without this check the comparison below could pass with
    // nothing painted.
    QVERIFY(!own.isNull());
    QCOMPARE(own, applicationWide);
}

void VeloraMenuTest::keyboardCurrentRowStandsOut_data()
{
    addThemeScaleRows();
}

// In a menu the row Enter chooses shows only by its look. After Down it stands out at 3:1, as keyboard
// focus must, where the hover fill it shared with the pointer reached 1.1 to 1.5:1 against the rows
// around it. The mark keeps to the row's edge: label and check mark stay as the pointer sees them. The
// compact rows of the text-editing context menu hold it as well.
void VeloraMenuTest::keyboardCurrentRowStandsOut()
{
    const ThemeScaleRow row;
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    VeloraMenu plain(QStringLiteral("Edit"));
    detail::TextEditingContextMenu context;
    // Both kinds of menu go through the same steps. The cast gives the list one element type.
    for (VeloraMenu *menu : { &plain, static_cast<VeloraMenu *>(&context) }) {
        const QString kind = menu == &plain ? QStringLiteral("menu") : QStringLiteral("context menu");
        menu->addAction(QStringLiteral("Cut"));
        QAction *wrap = menu->addAction(QStringLiteral("Copy, wrapped"));
        wrap->setCheckable(true);
        wrap->setChecked(true);
        menu->addAction(QStringLiteral("Paste"));
        menu->popup(centreOfScreen());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QColor page = menu->themeColors().bgCanvas;
        // Three renders of the same menu follow: no current row, current by keyboard, and current
        // by pointer. The checks below compare them in pairs.
        const QImage bare = renderOnPage(*menu, page, row.scale);

        // The first Down makes "Cut" current, the second reaches the checked row, which has both a
        // label and a check mark to keep clear of.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QCOMPARE(menu->activeAction(), wrap);
        const QImage keyed = renderOnPage(*menu, page, row.scale);

        // The pointer moving onto the same row keeps it current, with the hover fill alone.
        const QRect wrapRow = menu->actionGeometry(wrap);
        const QPoint inRow = wrapRow.center();
        QMouseEvent move(QEvent::MouseMove, QPointF(inRow), QPointF(menu->mapToGlobal(inRow) + QPoint(1, 1)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(menu, &move);
        QCOMPARE(menu->activeAction(), wrap);
        const QImage hovered = renderOnPage(*menu, page, row.scale);

        // The row's highlight: 4 px in from the surface's sides (16 px of shadow), 1 px from its top and
        // bottom.
        const QRectF band(
            QRect(QPoint(16 + 4, wrapRow.top() + 1), QPoint(menu->width() - 1 - 16 - 4, wrapRow.bottom() - 1)));
        // The band's corners are inclusive: in a menu 200 px wide it spans x = 20 to 179, which is
        // 160 px. It is converted because the renders are in device pixels, which differ from
        // widget coordinates at other scales.
        const QRect bandPixels = devicePixels(keyed, band);
        // Keyboard against pointer look, not against the row at rest, so the hover fill that both
        // may share does not count towards the mark.
        const int marked = pixelsChangedAtContrast(hovered.copy(bandPixels), keyed.copy(bandPixels), 3.0);
        // Twice the band's width is as much as a one-pixel line along both the top and bottom
        // edges. For 160 px that asks for 320 pixels.
        QVERIFY2(marked >= 2 * bandPixels.width(),
            qPrintable(QStringLiteral("%1: %2 pixels of the row stand out at 3:1").arg(kind).arg(marked)));

        // The mark keeps to a band along the highlight's edge, and the row's content (label, check
        // mark), read where the row is not current, lies inside that band.
        const double inset = velora::painting::detail::kFocusIndicatorWidth;
        // The band shrunk by the indicator's width on all four sides. Pixels in the band but
        // outside this rectangle form the ring the mark may use.
        const QRect inside = devicePixels(keyed, band.adjusted(inset, inset, -inset, -inset));
        const auto inBand = [&](const QPoint &p) { return bandPixels.contains(p) && !inside.contains(p); };
        // Goes over the whole image, not just the row, so a mark that spilled onto a neighbouring
        // row or the shadow fails here too.
        for (const QPoint &p : differingPixels(hovered, keyed)) {
            QVERIFY2(inBand(p),
                qPrintable(QStringLiteral("%1: the mark reaches (%2, %3)").arg(kind).arg(p.x()).arg(p.y())));
        }
        // The band's corner in the plain render stands for the empty surface. Any ring pixel that
        // differs from it belongs to a label or check mark, which the mark would then paint over.
        const QColor surface = bare.pixelColor(bandPixels.topLeft());
        for (int y = bandPixels.top(); y <= bandPixels.bottom(); ++y) {
            for (int x = bandPixels.left(); x <= bandPixels.right(); ++x) {
                QVERIFY2(!inBand(QPoint(x, y)) || !differs(bare.pixelColor(x, y), surface),
                    qPrintable(QStringLiteral("%1: the mark would cover the row's content at (%2, %3)")
                                   .arg(kind)
                                   .arg(x)
                                   .arg(y)));
            }
        }
        // Closed before the next menu opens, as an open popup holds the mouse and keyboard.
        menu->hide();
    }
}

void VeloraMenuTest::opaqueSurfaceIsMaskedAndStill()
{
    // Has to come before the menu: the attributes and margins are checked just as construction
    // left them.
    ScopedMenuTranslucency opaque(false);
    VeloraMenu menu(QStringLiteral("File"));
    menu.addAction(QStringLiteral("Open"));
    QVERIFY(!menu.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(menu.testAttribute(Qt::WA_OpaquePaintEvent));
    // No shadow margin on this surface, only the 4 px above and below the rows.
    QCOMPARE(menu.contentsMargins(), QMargins(0, 4, 0, 4));

    menu.popup(centreOfScreen());
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // A missing animation object is how these tests tell that no entrance is running.
    QVERIFY(!menu.findChild<QVariantAnimation *>(QLatin1String(detail::kMenuEntranceAnimationName)));
    const QRegion mask = menu.mask();
    QVERIFY(!mask.isEmpty());
    // The mask leaves out the extreme corner pixels but holds points 8 px along the top and left
    // edges, so the rounding ends within 8 px of the corner.
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QVERIFY(!mask.contains(QPoint(menu.width() - 1, menu.height() - 1)));
    QVERIFY(mask.contains(QPoint(8, 0)));
    QVERIFY(mask.contains(QPoint(0, 8)));
    QVERIFY(mask.contains(menu.rect().center()));

    // Every pixel inside the mask is painted opaque: there is no transparent shadow band.
    const QImage image = renderWidget(menu);
    // Pixels outside the mask never reach the screen, so their alpha is left unchecked.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (mask.contains(QPoint(x, y)))
                QCOMPARE(qAlpha(image.pixel(x, y)), 255);
        }
    }
    menu.hide();
}

void VeloraMenuTest::showPlacesTheSurfaceAndAnimates()
{
    QWidget owner;
    owner.show();
    VeloraMenu menu(QStringLiteral("File"), &owner);
    menu.addAction(QStringLiteral("Open"));
    auto *sub = new VeloraMenu(QStringLiteral("Recent"), &menu);
    sub->addAction(QStringLiteral("a.txt"));
    menu.addMenu(sub);

    const QPoint at = centreOfScreen();
    menu.popup(at);
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // The window is moved so that the surface, not the shadow, lands at the requested point: from
    // (859, 419) it goes to (843, 407), and the surface inside the 16 px shadow starts at (859,
    // 423).
    QCOMPARE(menu.pos(), at - QPoint(16, 12));
    // The translucent surface shapes itself by alpha, so a mask would only cut off its shadow.
    QVERIFY(menu.mask().isEmpty());
    QCOMPARE(menu.size(), menu.sizeHint());
    // Direct children only, because the submenu is also a child of this menu and could hold an
    // animation of the same name.
    auto *animation = menu.findChild<QVariantAnimation *>(
        QLatin1String(detail::kMenuEntranceAnimationName), Qt::FindDirectChildrenOnly);
    QVERIFY(animation);
    QCOMPARE(animation->duration(), menu.themeAnimation().fast);
    QCOMPARE(animation->easingCurve(), menu.themeAnimation().decelerate);
    // The object must go away once the entrance has run. Other tests rely on its absence to mean
    // that the entrance is over.
    QTRY_VERIFY(!menu.findChild<QVariantAnimation *>(QLatin1String(detail::kMenuEntranceAnimationName)));

    // A submenu also moves right by the shadow margin less the small gap.
    const QPoint subAt = at + QPoint(200, 0);
    sub->popup(subAt);
    QVERIFY(QTest::qWaitForWindowExposed(sub));
    // 12 px back on both axes, with 16 px of shadow inside the window, so the submenu's surface
    // starts 4 px right of and 4 px below the requested point.
    QCOMPARE(sub->pos(), subAt - QPoint(12, 12));
    sub->hide();
    menu.hide();
}

void VeloraMenuTest::showAgainRestartsTheEntrance()
{
    VeloraMenu menu(QStringLiteral("File"));
    menu.addAction(QStringLiteral("Open"));
    menu.popup(centreOfScreen());
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // A QPointer turns null when its object is destroyed, which makes the check after the second
    // popup possible without touching a dead object.
    QPointer<QVariantAnimation> first = menu.findChild<QVariantAnimation *>(
        QLatin1String(detail::kMenuEntranceAnimationName));
    QVERIFY(first);
    menu.hide();
    menu.popup(centreOfScreen());
    // No event loop turn is awaited after hiding, so the old animation has to be gone by the time
    // popup() returns. A deletion left for later would still show here.
    QVERIFY(!first);
    const auto animations = menu.findChildren<QVariantAnimation *>(
        QLatin1String(detail::kMenuEntranceAnimationName));
    // Exactly one, as two entrances at once would both drive the same menu.
    QCOMPARE(animations.size(), 1);
    QCOMPARE(animations.first()->state(), QAbstractAnimation::Running);
    menu.hide();
}

void VeloraMenuTest::reducedMotionEndsTheEntranceAtOnce()
{
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Disabled);
    VeloraMenu menu(QStringLiteral("File"));
    QAction *open = menu.addAction(QStringLiteral("Open"));
    menu.popup(centreOfScreen());
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // An animation that has ended may still be queued for deletion. Delivering the deferred
    // deletions now lets the next line check for its absence without waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!menu.findChild<QVariantAnimation *>(QLatin1String(detail::kMenuEntranceAnimationName)));
    // Fully shown at once: the surface is opaque where a row is.
    const QImage image = renderWidget(menu);
    // A menu still fading in would have an alpha below 255 here.
    QCOMPARE(image.pixelColor(menu.actionGeometry(open).topLeft() + QPoint(2, 2)).alpha(), 255);
    menu.hide();
}

void VeloraMenuTest::themeOverrideFollowsTheOwner()
{
    QWidget window;
    auto *owner = new QWidget(&window);
    // Set on the window, two levels above the menu, so the lookup has to climb past the direct
    // owner.
    window.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    window.show();
    VeloraMenu menu(QStringLiteral("File"), owner);
    menu.addAction(QStringLiteral("Open"));
    QCOMPARE(menu.effectiveTheme(), VeloraElement::Theme::Dark);

    menu.popup(centreOfScreen());
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Showing the menu puts the override on the menu itself, which is a window of its own.
    QCOMPARE(menu.property(velora::kThemeOverrideProperty).toString(), QStringLiteral("Dark"));
    menu.hide();

    // Setting an invalid QVariant removes a dynamic property. The next showing must then also
    // clear the menu's own value, or the menu would stay dark.
    window.setProperty(velora::kThemeOverrideProperty, QVariant());
    menu.popup(centreOfScreen());
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QVERIFY(!menu.property(velora::kThemeOverrideProperty).isValid());
    QCOMPARE(menu.effectiveTheme(), VeloraElement::Theme::Light);
    menu.hide();
}

void VeloraMenuTest::nativeMenuAnimationIsSuppressedForOneShowing()
{
    // These effects belong to the whole application, so the old values are kept and put back at
    // the end. UI_General governs the other effects and is switched on with the menu effect.
    const bool general = QApplication::isEffectEnabled(Qt::UI_General);
    const bool animate = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
    QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, true);
    // A precondition: if the effect could not be switched on, finding it off later would prove
    // nothing.
    QVERIFY(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));

    VeloraMenu menu(QStringLiteral("File"));
    menu.addAction(QStringLiteral("Open"));
    // Starts as true, so the test also fails if aboutToShow is never emitted.
    bool enabledWhileOpening = true;
    // Slots run in the order they were connected, so this one reads the effect after the menu's
    // own handler, set up at construction, has switched it off.
    connect(&menu, &QMenu::aboutToShow, &menu,
        [&] { enabledWhileOpening = QApplication::isEffectEnabled(Qt::UI_AnimateMenu); });
    menu.popup(centreOfScreen());
    QVERIFY(!enabledWhileOpening);
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QVERIFY(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
    // The marker that a restore is still due must be cleared, or a later showing could act on it
    // again.
    QVERIFY(!menu.property(detail::kRestoreNativeMenuAnimationsProperty).toBool());
    menu.hide();

    // A menu gone before it shows still gives the effect back on the next turn of the event loop.
    auto *gone = new VeloraMenu(QStringLiteral("Gone"));
    // Emitted by hand to start the suppression without a showing to end it. The menu is then
    // deleted, so giving the effect back cannot depend on the menu being alive.
    Q_EMIT gone->aboutToShow();
    QVERIFY(!QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
    delete gone;
    QTRY_VERIFY(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));

    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, animate);
    QApplication::setEffectEnabled(Qt::UI_General, general);
}

void VeloraMenuTest::shortcutKeyTriggersOnlyEnabledRows()
{
    VeloraMenu menu(QStringLiteral("Edit"));
    QAction *cut = menu.addAction(QStringLiteral("Cut"));
    cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    // WidgetShortcut limits the key to the widget that holds the action, here the menu.
    cut->setShortcutContext(Qt::WidgetShortcut);
    QAction *copy = menu.addAction(QStringLiteral("Copy"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copy->setShortcutContext(Qt::WidgetShortcut);
    copy->setEnabled(false);
    QSignalSpy cutSpy(cut, &QAction::triggered);
    QSignalSpy copySpy(copy, &QAction::triggered);

    menu.popup(centreOfScreen());
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // The disabled row's key comes first, while the menu is still open: the enabled row's key
    // closes it.
    QTest::keyClick(&menu, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copySpy.count(), 0);
    QVERIFY(menu.isVisible());

    QTest::keyClick(&menu, Qt::Key_X, Qt::ControlModifier);
    // Exactly one, so the key must not be handled twice, once as a shortcut and once by the menu.
    QCOMPARE(cutSpy.count(), 1);
    QVERIFY(!menu.isVisible());
}

void VeloraMenuTest::triggeringARowClosesTheChain()
{
    QWidget owner;
    owner.show();
    VeloraMenu menu(QStringLiteral("File"), &owner);
    menu.addAction(QStringLiteral("Open"));
    auto *sub = new VeloraMenu(QStringLiteral("Recent"), &menu);
    QAction *file = sub->addAction(QStringLiteral("a.txt"));
    QAction *subAction = menu.addMenu(sub);
    QSignalSpy triggered(file, &QAction::triggered);

    menu.popup(centreOfScreen());
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    // Opened by hand beside its row, as hovering would open it only after a delay.
    sub->popup(menu.mapToGlobal(menu.actionGeometry(subAction).topRight()));
    QVERIFY(QTest::qWaitForWindowExposed(sub));

    // Triggering a submenu's own action (not through its row) still closes both menus.
    file->trigger();
    QCOMPARE(triggered.count(), 1);
    QVERIFY(!sub->isVisible());
    QVERIFY(!menu.isVisible());
    // Closing goes up through the menus and stops there: the owner window must stay open.
    QVERIFY(owner.isVisible());

    // Clicking a row does the same through Qt's own handling, which ignores a release close to where
    // the pointer was when the menu opened.
    QTest::mouseMove(&owner, QPoint(1, 1));
    menu.popup(centreOfScreen());
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QAction *open = menu.actions().first();
    QSignalSpy opened(open, &QAction::triggered);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(open).center());
    QCOMPARE(opened.count(), 1);
    QVERIFY(!menu.isVisible());
}

void VeloraMenuTest::removedActionNoLongerClosesTheMenu()
{
    VeloraMenu menu(QStringLiteral("File"));
    VeloraMenu other(QStringLiteral("Other"));
    // Declared after both menus, so it is destroyed first and leaves them while they still exist.
    QAction shared(QStringLiteral("Shared"));
    menu.addAction(QStringLiteral("Open"));
    menu.addAction(&shared);
    other.addAction(&shared);
    // Removed from this menu only. The other one still holds the action, so its signal keeps a
    // listener, but that must no longer reach this menu.
    menu.removeAction(&shared);

    menu.popup(centreOfScreen());
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    shared.trigger();
    QVERIFY(menu.isVisible());
    menu.hide();
}

void VeloraMenuTest::oneChainConnectionPerAction()
{
    // Qt's own menu keeps one connection of its own per action.
    QMenu plain;
    CountingAction probe(QStringLiteral("Probe"));
    plain.addAction(&probe);
    // Measured instead of written as a number, so the test does not depend on how many connections
    // Qt itself makes.
    const int qtOwn = probe.triggeredConnections();

    VeloraMenu menu(QStringLiteral("File"));
    CountingAction action(QStringLiteral("Open"));
    // From the second round on, the first call adds an action that is already there. Six additions
    // and three removals must still leave a single connection beyond Qt's own.
    for (int i = 0; i < 3; ++i) {
        menu.addAction(&action);
        menu.removeAction(&action);
        menu.addAction(&action);
    }
    QCOMPARE(action.triggeredConnections(), qtOwn + 1);
    menu.removeAction(&action);
    // Removal has to drop the menu's connection along with Qt's, or the action would go on closing
    // a menu it has left.
    QCOMPARE(action.triggeredConnections(), 0);
}

void VeloraMenuTest::layeringIsOffOnHeadlessPlatforms()
{
    const QString platform = QGuiApplication::platformName();
    const bool headless = platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
    QCOMPARE(detail::popupLayeringAllowed(), !headless);
    // This variable switches layering off whatever the platform, and cleanup() removes it again.
    qputenv("SKIP_VISUAL_TEST", "");
    QVERIFY(!detail::popupLayeringAllowed());
}

void VeloraMenuTest::visibleChainIsDepthFirst()
{
    VeloraMenu root(QStringLiteral("Root"));
    auto *first = new VeloraMenu(QStringLiteral("First"), &root);
    // Its parent is the first submenu, not the root, so finding it takes a descent of two levels.
    auto *nested = new VeloraMenu(QStringLiteral("Nested"), first);
    auto *second = new VeloraMenu(QStringLiteral("Second"), &root);
    nested->addAction(QStringLiteral("x"));
    first->addMenu(nested);
    root.addMenu(first);
    root.addMenu(second);
    second->addAction(QStringLiteral("y"));
    // A plain menu in between is not part of the chain.
    auto *plain = new QMenu(QStringLiteral("Plain"), &root);
    root.addMenu(plain);

    const QPoint at = centreOfScreen();
    // Each level is opened by hand. The second submenu is never shown and so must be missing from
    // the chain.
    root.popup(at);
    first->popup(at + QPoint(150, 0));
    nested->popup(at + QPoint(300, 0));
    QVERIFY(QTest::qWaitForWindowExposed(nested));

    QList<VeloraMenu *> chain;
    detail::appendVisibleMenuChain(chain, &root);
    // Each menu comes before its own submenus: root, then first, then nested.
    QCOMPARE(chain, (QList<VeloraMenu *> { &root, first, nested }));
    // Visiting again adds nothing twice.
    detail::appendVisibleMenuChain(chain, first);
    // The walk started again from the first submenu meets two menus already in the list, so the
    // size stays 3.
    QCOMPARE(chain.size(), 3);
    // Closed from the innermost outwards, so no submenu is left open above a hidden parent.
    nested->hide();
    first->hide();
    root.hide();
}

// The test class has Q_OBJECT and is declared in a .cpp file, so its generated moc code must be
// included here, after the class definition.
ZUZEZUZA_TEST(VeloraMenuTest);
#include "tst_veloramenu.moc"
