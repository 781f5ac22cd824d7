/*
 * Checks the button that presents an action, in a command bar or as an overflow row, and the More
 * button. Some tests compare published values such as caption, tool tip and accessible name, while
 * others render the widget to an image and look at its pixels. Several compare a presenter that
 * lived through changes with one built afresh, which exposes stale text, layout or measurements.
 * The last ones cover lifetime: the action may die before its presenter, and a click callback may
 * delete the presenter itself.
 */
#include "ContrastRatio.h"
#include "MenuTestSupport.h"
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "core/Resources.h"
#include "menus_toolbars/CommandAccessibility_p.h"
#include "menus_toolbars/CommandPresenter_p.h"

#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <memory>

using namespace velora::menus_toolbars::detail;
using velora::basicinput::Button;
using namespace zuzezuza::test;

namespace {

// A solid, opaque red square: no row text has that colour, so the icon can be found by its pixels.
QIcon presenterIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// The widget over white: Light text tokens are black at different opacities, told apart by how
// dark their darkest pixels get.
QImage renderOnWhite(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The flags leave out the window background, so the white fill stays beneath whatever the
    // widget paints.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Columns holding a pixel darker than \a threshold (0 black .. 255 white).
QList<int> columnsDarkerThan(const QImage &image, int threshold)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // One dark pixel is enough, so a column is listed once and the result runs from left
            // to right.
            if (qGray(image.pixel(x, y)) < threshold) {
                columns.append(x);
                break;
            }
        }
    }
    return columns;
}

// The ways a row can change after it was measured. All but NarrowerRow and None alter what the
// text needs; NarrowerRow alters the room it gets.
enum class RowChange {
    None,
    LongerCaption,
    ShortcutAdded,
    ShortcutRemoved,
    LargerFont,
    NarrowerRow,
};

void applyRowChange(RowChange change, QAction &action, CommandPresenter &row)
{
    switch (change) {
    case RowChange::None:
        break;
    case RowChange::LongerCaption:
        action.setText(QStringLiteral("Export the whole selection as a document"));
        break;
    case RowChange::ShortcutAdded:
        // The rows this is applied to already have Ctrl+E, so the step swaps in a longer shortcut,
        // which takes more room from the caption.
        action.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Alt+E")));
        break;
    case RowChange::ShortcutRemoved:
        action.setShortcut(QKeySequence());
        break;
    case RowChange::LargerFont: {
        QFont font = row.font();
        // Relies on the row's font being sized in pixels; pixelSize() returns -1 for a font set in
        // points.
        font.setPixelSize(font.pixelSize() * 2);
        row.setFont(font);
        break;
    }
    case RowChange::NarrowerRow:
        row.resize(120, 40);
        break;
    }
}

// What a presenter shows and publishes, beyond its pixels.
QStringList presentedState(const CommandPresenter &presenter)
{
    // Layout and enabled state become strings too, so a single list comparison covers everything.
    // The order matters only in that both sides share it.
    return { presenter.caption(), presenter.shortcutText(), presenter.text(), presenter.toolTip(),
        presenter.statusTip(), presenter.accessibleName(), presenter.accessibleDescription(),
        presenter.property("commandText").toString(), presenter.property("commandShortcut").toString(),
        QString::number(presenter.veloraLayout()), QString::number(presenter.isEnabled()) };
}

} // namespace

// Lets the test tables store these enums as column values. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(RowChange)
Q_DECLARE_METATYPE(velora::menus_toolbars::detail::CommandPresenter::Mode)

class CommandPresenterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void captions_data();
    void captions();
    void collapsedLabels();
    void rowSizes();
    void rowPaintsCheckMarkOnTheLeadingEdge_data();
    void rowPaintsCheckMarkOnTheLeadingEdge();
    void rowIconCentredOnTheRow_data();
    void rowIconCentredOnTheRow();
    void disabledRowUsesTheDisabledColour();
    void disabledIconTakesTheLabelInk_data();
    void disabledIconTakesTheLabelInk();
    void rightToLeftRowPaintsAlikeInEitherSetting();
    void rowPaintFollowsChangesAfterMeasuring_data();
    void rowPaintFollowsChangesAfterMeasuring();
    void measuredRowElidesAtTheSameWidth_data();
    void measuredRowElidesAtTheSameWidth();
    void resynchronisedPresenterMatchesAFreshOne_data();
    void resynchronisedPresenterMatchesAFreshOne();
    void destroyedActionEndsClicks();
    void callbackMayDeleteThePresenter();
    void moreButton();
};

// Qt Test runs this once, before the first test builds a presenter.
void CommandPresenterTest::initTestCase()
{
    velora::initializeResources();
}

// Runs before each test and each of its data rows, so a theme chosen for one row is reset before
// the next.
void CommandPresenterTest::init()
{
    resetMenuThemeState();
}

void CommandPresenterTest::captions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iconText");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");

    // The mode travels as an int here and is cast back when the presenter is built.
    const int bar = int(CommandPresenter::Mode::Bar);
    const int row = int(CommandPresenter::Mode::Row);
    QTest::newRow("bar: markers") << "&Open" << "" << bar << "Open" << "";
    // Qt derives "R&D" as the icon text; stripping that again would lose the ampersand.
    QTest::newRow("bar: literal ampersand") << "R&&D" << "" << bar << "R&D" << "";
    // The bar uses the action's icon text, and Qt drops the marker and the trailing dots when it
    // derives that from the text.
    QTest::newRow("bar: ellipsis dropped") << "Save &as..." << "" << bar << "Save as" << "";
    // An icon text set by the application is used as given by Qt, so its marker still has to be
    // removed, unlike in a derived one.
    QTest::newRow("bar: own icon text") << "Open the file" << "&Open" << bar << "Open" << "";
    // A row has space for the full text and ignores the shorter icon text.
    QTest::newRow("row: text wins") << "Open the &file" << "Open" << row << "Open the file" << "";
    QTest::newRow("row: literal ampersand") << "R&&D" << "" << row << "R&D" << "";
    QTest::newRow("row: shortcut after tab") << "&Print\tCtrl+P" << "" << row << "Print" << "Ctrl+P";
}

void CommandPresenterTest::captions()
{
    QFETCH(QString, text);
    QFETCH(QString, iconText);
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);

    QAction action(text);
    // Left unset, the icon text is derived by Qt from the text, which is the case an empty column
    // stands for.
    if (!iconText.isEmpty())
        action.setIconText(iconText);
    CommandPresenter presenter(&action, CommandPresenter::Mode(mode), {});
    QCOMPARE(presenter.caption(), caption);
    QCOMPARE(presenter.property("commandText").toString(), caption);
    QCOMPARE(presenter.accessibleName(), caption);
    QCOMPARE(presenter.shortcutText(), shortcut);
    // In Row mode the button's own text stays empty; the caption is available through caption()
    // and the accessible name instead.
    QCOMPARE(presenter.text(), mode == int(CommandPresenter::Mode::Bar) ? caption : QString());

    // A real shortcut set later takes over, even from the text after a tab: "Ctrl+P" gives way to
    // Ctrl+K. The comparison uses the native form because its spelling differs between platforms.
    action.setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    QCOMPARE(presenter.shortcutText(), QKeySequence(QStringLiteral("Ctrl+K")).toString(QKeySequence::NativeText));
}

void CommandPresenterTest::collapsedLabels()
{
    QAction withIcon(presenterIcon(), QStringLiteral("&Share"));
    QAction textOnly(QStringLiteral("Rename"));
    CommandPresenter iconPresenter(&withIcon, CommandPresenter::Mode::Bar, {});
    CommandPresenter textPresenter(&textOnly, CommandPresenter::Mode::Bar, {});
    QCOMPARE(iconPresenter.veloraLayout(), Button::IconBefore);
    // While the label is visible, a tool tip repeating it is left out, although QAction itself
    // would supply one from its text.
    QVERIFY(iconPresenter.toolTip().isEmpty());

    iconPresenter.setPrimaryLabelCollapsed(true);
    // Without an icon there is nothing to show in place of the label, so the text presenter
    // accepts the call but keeps its text and layout.
    textPresenter.setPrimaryLabelCollapsed(true);
    QCOMPARE(iconPresenter.veloraLayout(), Button::IconOnly);
    QVERIFY(iconPresenter.text().isEmpty());
    // With the label gone, the caption moves to the tool tip so that the command can still be
    // identified.
    QCOMPARE(iconPresenter.toolTip(), QStringLiteral("Share"));
    QCOMPARE(iconPresenter.accessibleName(), QStringLiteral("Share"));
    QCOMPARE(textPresenter.veloraLayout(), Button::TextOnly);
    QCOMPARE(textPresenter.text(), QStringLiteral("Rename"));

    // The application's own tool tip wins and describes the command.
    withIcon.setToolTip(QStringLiteral("Send to a contact"));
    QCOMPARE(iconPresenter.toolTip(), QStringLiteral("Send to a contact"));
    QCOMPARE(iconPresenter.accessibleDescription(), QStringLiteral("Send to a contact"));

    // The direction changes while the label is collapsed, so expanding has to pick the mirrored
    // layout, not the one used before.
    iconPresenter.setLayoutDirection(Qt::RightToLeft);
    iconPresenter.setPrimaryLabelCollapsed(false);
    QCOMPARE(iconPresenter.veloraLayout(), Button::IconAfter);
    QCOMPARE(iconPresenter.sizeHint().height(), 40);
    QVERIFY(iconPresenter.sizeHint().width() >= 40);
    // The minimum stays at a 40 px square even with the label expanded, so a layout may squeeze
    // the button below its preferred width.
    QCOMPARE(iconPresenter.minimumSizeHint(), QSize(40, 40));
}

void CommandPresenterTest::rowSizes()
{
    QAction action(QStringLiteral("Go"));
    CommandPresenter row(&action, CommandPresenter::Mode::Row, {});
    // "Go" needs far less than this; 180 is the lower bound of the preferred width, and 120 is the
    // minimum a layout may shrink the row to.
    QCOMPARE(row.sizeHint(), QSize(180, 40));
    QCOMPARE(row.minimumSizeHint(), QSize(120, 40));

    const QString longCaption = QStringLiteral("A caption long enough to need more than the minimum width");
    action.setText(longCaption + QStringLiteral("\tCtrl+Shift+Alt+F12"));
    const QFontMetrics metrics(row.font());
    // 68 is the caption's start at 56 plus 12 at the trailing edge, and a shortcut adds its own
    // advance plus 8. A caption of 300 with a shortcut of 110 gives 300 + 68 + 110 + 8 = 486.
    QCOMPARE(row.sizeHint().width(),
        metrics.horizontalAdvance(longCaption) + 68 + metrics.horizontalAdvance(QStringLiteral("Ctrl+Shift+Alt+F12")) + 8);
}

void CommandPresenterTest::rowPaintsCheckMarkOnTheLeadingEdge_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

void CommandPresenterTest::rowPaintsCheckMarkOnTheLeadingEdge()
{
    QFETCH(Qt::LayoutDirection, direction);
    QAction action(QStringLiteral("Wrap"));
    action.setCheckable(true);
    action.setChecked(true);
    CommandPresenter row(&action, CommandPresenter::Mode::Row, {});
    row.setLayoutDirection(direction);
    // A fixed width makes the mirrored ranges exact: 12 to 28 from the left becomes 200 - 28 = 172
    // to 200 - 12 = 188.
    row.resize(200, 40);
    const QList<int> columns = columnsDarkerThan(renderOnWhite(row), 100);
    QVERIFY(!columns.isEmpty());
    // The check mark sits in its 16 px box 12 px from the leading edge; the caption starts at 56.
    const auto inBox = [&](int x) { return direction == Qt::LeftToRight ? x >= 12 && x < 28 : x >= 172 && x < 188; };
    QVERIFY(std::any_of(columns.cbegin(), columns.cend(), inBox));
    const auto betweenBoxAndText = [&](int x) {
        return direction == Qt::LeftToRight ? x >= 28 && x < 56 : x >= 144 && x < 172;
    };
    // The action has no icon, so the icon's place between the check mark and the caption has to
    // stay clear. A mark or caption painted on the wrong side or shifted would show up here.
    QVERIFY(std::none_of(columns.cbegin(), columns.cend(), betweenBoxAndText));
}

void CommandPresenterTest::rowIconCentredOnTheRow_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("height");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("left to right") << Qt::LeftToRight << 40 << QRect(32, 12, 16, 16);
    // The mirror of x = 32 with a width of 16: 200 - 32 - 16 = 152.
    QTest::newRow("right to left") << Qt::RightToLeft << 40 << QRect(200 - 48, 12, 16, 16);
    // (41 - 16) / 2 is 12.5, and the box has to settle on the upper pixel, 12, without growing or
    // blurring.
    QTest::newRow("odd height") << Qt::LeftToRight << 41 << QRect(32, 12, 16, 16);
}

// The 16 px icon fills its box, and the box sits in the middle of the row like the caption.
void CommandPresenterTest::rowIconCentredOnTheRow()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, height);
    QFETCH(QRect, expected);
    QAction action(presenterIcon(), QStringLiteral("Share"));
    CommandPresenter row(&action, CommandPresenter::Mode::Row, {});
    row.setLayoutDirection(direction);
    row.resize(200, height);
    const QImage image = renderOnWhite(row);
    QRect red;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Uniting single pixels gives the bounding box of all the red; the first one replaces
            // the null rectangle. Any red outside the box, or a missing edge, changes the result.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                red |= QRect(x, y, 1, 1);
        }
    }
    QCOMPARE(red, expected);
}

void CommandPresenterTest::disabledRowUsesTheDisabledColour()
{
    QAction action(QStringLiteral("Unavailable\tCtrl+U"));
    // The presenter is disabled through its action alone; the test never calls setEnabled() on the
    // row.
    action.setEnabled(false);
    CommandPresenter row(&action, CommandPresenter::Mode::Row, {});
    row.resize(240, 40);
    QVERIFY(!row.isEnabled());
    // Disabled text is black at 36 % opacity: visible, but never as dark as the primary text.
    const QImage image = renderOnWhite(row);
    // 36 % black over white comes to about 255 * 0.64 = 163. A limit of 220 therefore finds the
    // text, while 140 would catch only something darker than full disabled ink.
    QVERIFY(!columnsDarkerThan(image, 220).isEmpty());
    QVERIFY(columnsDarkerThan(image, 140).isEmpty());
}

void CommandPresenterTest::disabledIconTakesTheLabelInk_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<CommandPresenter::Mode>("mode");
    QTest::addColumn<QRect>("iconBox");
    using Theme = velora::VeloraElement::Theme;
    for (const auto &[name, theme] : { std::pair("light", Theme::Light), std::pair("dark", Theme::Dark),
             std::pair("high contrast", Theme::HighContrast) }) {
        // The bar centres a 20 px icon in its 40 px square, (40 - 20) / 2 = 10, while the row uses
        // the 16 px box that starts at 32.
        QTest::addRow("%s bar", name) << int(theme) << CommandPresenter::Mode::Bar << QRect(10, 10, 20, 20);
        QTest::addRow("%s overflow row", name)
            << int(theme) << CommandPresenter::Mode::Row << QRect(32, 12, 16, 16);
    }
}

// Command icons are glyphs painted in the text colour, as applications draw them. Disabled, the icon
// must grey with its label rather than keep the ink of a command that works.
void CommandPresenterTest::disabledIconTakesTheLabelInk()
{
    QFETCH(int, theme);
    QFETCH(CommandPresenter::Mode, mode);
    QFETCH(QRect, iconBox);
    // Declared before the presenter, so the presenter is built inside the scope and destroyed
    // before the scope ends.
    const ThemeScope scope(theme);
    QAction action(QStringLiteral("Share"));
    CommandPresenter presenter(&action, mode, {});
    const velora::VeloraElement::Colors colors = presenter.themeColors();
    QIcon icon;
    // Provides both sizes in use, 16 for the row and 20 for the bar, so the icon need not be
    // scaled and its edges stay sharp.
    for (const int side : { 16, 20 }) {
        QPixmap pixmap(side, side);
        // This is the ink of an enabled command, so an icon painted unchanged would fail the
        // comparison below.
        pixmap.fill(colors.textPrimary);
        icon.addPixmap(pixmap);
    }
    // Icon and enabled state change after construction, so the presenter has to follow the action
    // for the test to pass.
    action.setIcon(icon);
    action.setEnabled(false);
    // Collapsing puts the bar's icon in the middle of the square, where iconBox expects it.
    presenter.setPrimaryLabelCollapsed(true);
    presenter.resize(mode == CommandPresenter::Mode::Bar ? QSize(40, 40) : QSize(200, 40));

    const QColor page = colors.bgSolid;
    QImage image(presenter.size(), QImage::Format_RGB32);
    image.fill(page);
    presenter.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The centre lies well inside the filled square, free of edge smoothing, so it can be compared
    // exactly with the disabled colour blended over the page.
    const QColor centre = image.pixelColor(iconBox.center());
    QCOMPARE(centre.rgb(), over(colors.textDisabled, page).rgb());
    // Nothing in the box is stronger than the disabled ink: the whole square took it.
    QVERIFY(strongestContrast(image, iconBox, page) <= contrastRatio(colors.textDisabled, page, page) + 0.01);
}

void CommandPresenterTest::rowPaintFollowsChangesAfterMeasuring_data()
{
    QTest::addColumn<RowChange>("change");
    QTest::newRow("nothing") << RowChange::None;
    QTest::newRow("longer caption") << RowChange::LongerCaption;
    QTest::newRow("shortcut added") << RowChange::ShortcutAdded;
    QTest::newRow("shortcut removed") << RowChange::ShortcutRemoved;
    QTest::newRow("larger font") << RowChange::LargerFont;
    QTest::newRow("narrower row") << RowChange::NarrowerRow;
}

void CommandPresenterTest::rightToLeftRowPaintsAlikeInEitherSetting()
{
    const auto [own, applicationWide] = showRightToLeftBothWays([] {
        // The window hands the direction down; it ends the action before the row.
        auto holder = std::make_unique<QWidget>();
        // A parent deletes its children in the order they were added, so creating the row first
        // would lose this case.
        auto *action = new QAction(QStringLiteral("Export..."), holder.get());
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
        // The row gets no direction of its own and has to inherit the one its holder has.
        auto *row = new CommandPresenter(action, CommandPresenter::Mode::Row, {}, holder.get());
        row->resize(240, 40);
        holder->resize(240, 40);
        return holder;
    });
    // Two null images compare equal, so without this check a failed rendering would pass.
    QVERIFY(!own.isNull());
    QCOMPARE(own, applicationWide);
}

// A row measured and painted once, then changed and painted without being measured again, paints
// what a row built with the change and never measured paints.
void CommandPresenterTest::rowPaintFollowsChangesAfterMeasuring()
{
    QFETCH(RowChange, change);
    // Both actions start from the same text and shortcut, which leaves the history of the row as
    // the only difference.
    const auto build = [](QAction &action) {
        action.setText(QStringLiteral("Export"));
        action.setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    };

    QAction action;
    build(action);
    CommandPresenter row(&action, CommandPresenter::Mode::Row, {});
    row.resize(200, 40);
    // Asking for the size hint is the measuring step, and the paint after it uses the result. Both
    // come before the change so that anything remembered from them is out of date by then.
    QVERIFY(row.sizeHint().width() > 0);
    renderWidget(row);
    applyRowChange(change, action, row);

    QAction freshAction;
    build(freshAction);
    CommandPresenter fresh(&freshAction, CommandPresenter::Mode::Row, {});
    fresh.resize(200, 40);
    // Same size first, same change second, so the narrower case ends at 120 px for both rows. The
    // fresh row is painted without being asked for its size hint.
    applyRowChange(change, freshAction, fresh);
    QCOMPARE(renderWidget(row), renderWidget(fresh));
}

void CommandPresenterTest::measuredRowElidesAtTheSameWidth_data()
{
    QTest::addColumn<int>("slack");
    QTest::newRow("a pixel short") << -1;
    QTest::newRow("exactly the advance") << 0;
    QTest::newRow("a pixel to spare") << 1;
}

// The caption rectangle is as wide as the caption's rounded advance, give or take a pixel: a
// measured row elides exactly where an unmeasured one does.
void CommandPresenterTest::measuredRowElidesAtTheSameWidth()
{
    QFETCH(int, slack);
    QAction action(QStringLiteral("Export the selection"));
    CommandPresenter measured(&action, CommandPresenter::Mode::Row, {});
    CommandPresenter unmeasured(&action, CommandPresenter::Mode::Row, {});
    // horizontalAdvance() returns whole pixels while text layout can work in fractions, so widths
    // right around this value are where two ways of measuring could disagree.
    const int advance = QFontMetrics(measured.font()).horizontalAdvance(measured.caption());
    // Asked of one row only; this call is what sets the two apart.
    QVERIFY(measured.sizeHint().width() > 0);
    // The caption starts 56 px in and ends 12 px before the edge.
    const QSize size(56 + advance + slack + 12, 40);
    measured.resize(size);
    unmeasured.resize(size);
    QCOMPARE(renderWidget(measured), renderWidget(unmeasured));
}

void CommandPresenterTest::resynchronisedPresenterMatchesAFreshOne_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("collapsed");
    const int bar = int(CommandPresenter::Mode::Bar);
    const int row = int(CommandPresenter::Mode::Row);
    QTest::newRow("bar") << bar << false;
    QTest::newRow("bar, collapsed") << bar << true;
    QTest::newRow("row") << row << false;
}

// Presenters write only what changed: one that followed a series of changes publishes exactly what a
// presenter built on the final action publishes.
void CommandPresenterTest::resynchronisedPresenterMatchesAFreshOne()
{
    QFETCH(int, mode);
    QFETCH(bool, collapsed);
    QAction action(presenterIcon(), QStringLiteral("&Save"));
    CommandPresenter followed(&action, CommandPresenter::Mode(mode), {});
    followed.setPrimaryLabelCollapsed(collapsed);

    // Builds a new presenter on the action as it stands at the time of the call, so each
    // comparison has its own up-to-date reference.
    const auto freshState = [&] {
        CommandPresenter fresh(&action, CommandPresenter::Mode(mode), {});
        fresh.setPrimaryLabelCollapsed(collapsed);
        return presentedState(fresh);
    };
    action.setToolTip(QStringLiteral("Save the document"));
    action.setStatusTip(QStringLiteral("Writes the file"));
    action.setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    QCOMPARE(presentedState(followed), freshState());
    // Clearing the tool tip makes QAction fall back to one derived from its text, which must not
    // be taken for a tip set by the application.
    action.setToolTip(QString());
    QCOMPARE(presentedState(followed), freshState());
    // Three changes pass before the next comparison, so updates that follow one another must not
    // leave a partial state behind.
    action.setShortcut(QKeySequence());
    action.setText(QStringLiteral("Save &as"));
    action.setEnabled(false);
    QCOMPARE(presentedState(followed), freshState());
    // Without its icon a collapsed presenter has to bring its label back, so this step changes the
    // layout as well as the text.
    action.setIcon(QIcon());
    action.setStatusTip(QString());
    QCOMPARE(presentedState(followed), freshState());
    // Fixed expectations on top of the comparison: a value that both presenters got wrong in the
    // same way would otherwise go unnoticed.
    QCOMPARE(followed.property("commandShortcut").toString(), QString());
    QCOMPARE(followed.accessibleDescription(), QString());
}

void CommandPresenterTest::destroyedActionEndsClicks()
{
    // Allocated on the heap so that it can be destroyed while the presenter is still alive.
    auto *action = new QAction(QStringLiteral("Temporary"));
    int calls = 0;
    CommandPresenter presenter(action, CommandPresenter::Mode::Bar, [&calls](QAction *) { ++calls; });
    presenter.click();
    QCOMPARE(calls, 1);
    delete action;
    // An invalid property means that no pointer to the dead action is published any more. The
    // caption stays, since the widget may remain on screen for a while.
    QVERIFY(!presenter.property("commandAction").isValid());
    QCOMPARE(presenter.caption(), QStringLiteral("Temporary"));
    presenter.click();
    // The click after the deletion leaves the count at 1, so the callback is not handed a dangling
    // action.
    QCOMPARE(calls, 1);
}

void CommandPresenterTest::callbackMayDeleteThePresenter()
{
    QAction action(QStringLiteral("Close"));
    QAction *seen = nullptr;
    QPointer<CommandPresenter> presenter;
    // The pointer is captured by reference because it is assigned only after the constructor
    // returns. The action is recorded before the delete, so no capture is used once the presenter
    // is gone.
    presenter = new CommandPresenter(&action, CommandPresenter::Mode::Row, [&](QAction *a) {
        seen = a;
        delete presenter.data();
    });
    presenter->click();
    QCOMPARE(seen, &action);
    // The QPointer clears itself on destruction, which shows that the delete really ran inside
    // click() and that click() returned afterwards.
    QVERIFY(presenter.isNull());
}

void CommandPresenterTest::moreButton()
{
    CommandMoreButton more;
    QCOMPARE(more.toolTip(), QStringLiteral("More commands"));
    QCOMPARE(more.accessibleName(), QStringLiteral("More commands"));
    QCOMPARE(more.property("commandText").toString(), QStringLiteral("More commands"));
    QCOMPARE(more.veloraLayout(), Button::IconOnly);
    // The button takes focus from a click but is skipped by the Tab key.
    QCOMPARE(more.focusPolicy(), Qt::ClickFocus);
    QCOMPARE(more.minimumSize(), QSize(40, 40));
    // The role is published as a plain int in a dynamic property, so readers have to cast it back
    // to the enum.
    QCOMPARE(more.property(kCommandAccessibleRoleProperty).toInt(), int(CommandAccessibleRole::MoreButton));
}

ZUZEZUZA_TEST(CommandPresenterTest);
#include "tst_commandpresenter.moc"
