/*
 * Tests where keyboard focus lands and whether its indicator can be seen, by comparing screenshots
 * taken with and without it. Two tables of factories build the controls and the transient
 * surfaces, and the data functions cross their indices with the themes, so each row names one
 * widget in one theme. The tests drive real focus changes and input events, grab the widget's area
 * in both states, and count the pixels that turned into a focus colour at enough contrast. Smaller
 * tests check the visibility state directly and paint the ring onto a plain image. Theme and
 * motion mode are shared by the whole process, so cleanup puts them back after each row.
 */
#include "KeyboardFocusTestSupport.h"
#include "TestRunner.h"

#include "basicinput/Button.h"
#include "basicinput/CheckBox.h"
#include "basicinput/ColorPicker.h"
#include "basicinput/ComboBox.h"
#include "basicinput/CompoundButton.h"
#include "basicinput/DropDownButton.h"
#include "basicinput/FileDropZone.h"
#include "basicinput/HyperlinkButton.h"
#include "basicinput/MultiSelectComboBox.h"
#include "basicinput/RadioButton.h"
#include "basicinput/RatingControl.h"
#include "basicinput/RepeatButton.h"
#include "basicinput/Slider.h"
#include "basicinput/SplitButton.h"
#include "basicinput/ToggleButton.h"
#include "basicinput/ToggleSwitch.h"
#include "charts/ChartModel.h"
#include "charts/LineChart.h"
#include "collections/DataGrid.h"
#include "collections/DrawerView.h"
#include "collections/FileListView.h"
#include "collections/FlipView.h"
#include "collections/FlowView.h"
#include "collections/GridView.h"
#include "collections/ListView.h"
#include "collections/SplitView.h"
#include "collections/StackView.h"
#include "collections/Timeline.h"
#include "collections/TreeView.h"
#include "core/KeyboardFocus_p.h"
#include "core/MotionPolicy.h"
#include "core/Painting_p.h"
#include "core/VeloraElement.h"
#include "core/WidgetOwnership.h"
#include "date_time/CalendarDatePicker.h"
#include "date_time/CalendarView.h"
#include "date_time/DatePicker.h"
#include "date_time/TimePicker.h"
#include "dialogs_flyouts/Flyout.h"
#include "dialogs_flyouts/TeachingTip.h"
#include "layout/Accordion.h"
#include "layout/Expander.h"
#include "menus_toolbars/CommandBar.h"
#include "menus_toolbars/VeloraMenuBar.h"
#include "navigation/Breadcrumb.h"
#include "navigation/NavigationView.h"
#include "navigation/Pivot.h"
#include "navigation/SelectorBar.h"
#include "navigation/StackContentHost.h"
#include "navigation/Stepper.h"
#include "navigation/TabView.h"
#include "scrolling/AnnotatedScrollBar.h"
#include "scrolling/PipsPager.h"
#include "scrolling/ScrollView.h"
#include "status_info/InfoBar.h"
#include "textfields/AutoSuggestBox.h"
#include "textfields/Label.h"
#include "textfields/LineEdit.h"
#include "textfields/NumberBox.h"
#include "textfields/PasswordBox.h"
#include "textfields/TextEdit.h"

#include <QtCore/QHash>
#include <QtCore/QStringListModel>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <cmath>
#include <functional>

using namespace velora;
using zuzezuza::test::focusInside;
using zuzezuza::test::FocusWindow;
using zuzezuza::test::kShiftTab;
using zuzezuza::test::kTab;
using zuzezuza::test::pressKey;

namespace {

using Theme = VeloraElement::Theme;
using Colors = VeloraElement::Colors;

// WCAG 2 relative luminance and contrast ratio of two opaque colours.
double luminance(const QColor &color)
{
    // Undoes the sRGB transfer curve for one channel. Values up to 10 of 255 take the linear
    // branch (10 / 255 is about 0.039), and 11 and above take the power branch. Alpha is ignored,
    // so callers blend translucent colours first.
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) + 0.0722 * channel(color.blue());
}

// The lighter colour always goes on top of the fraction, so the argument order does not matter.
// The result runs from 1 for equal colours to 21 for black and white: (1 + 0.05) / (0 + 0.05).
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a token colour painted over @p below gives.
QColor over(const QColor &token, const QColor &below)
{
    // Plain source-over blending per channel, assuming an opaque colour below. Black at 20 % alpha
    // over white gives 0.2 * 0 + 0.8 * 255 = 204 in each channel, and an opaque token comes back
    // unchanged. The result is always opaque, so it can go straight into contrast().
    const double a = token.alphaF();
    const auto mix = [a](int top, int bottom) { return int(std::lround(a * top + (1 - a) * bottom)); };
    return QColor(
        mix(token.red(), below.red()), mix(token.green(), below.green()), mix(token.blue(), below.blue()));
}

// Compares per channel, not by overall distance: 204 matches 210 but not 211, and one channel out
// of range is enough to fail. The slack absorbs small rounding differences between the painter's
// blending and over().
bool near(const QColor &a, const QColor &b)
{
    constexpr int kTolerance = 6;
    return std::abs(a.red() - b.red()) <= kTolerance && std::abs(a.green() - b.green()) <= kTolerance
        && std::abs(a.blue() - b.blue()) <= kTolerance;
}

/*
    The pixels that focus changed into one of @p tokens painted over what was there before, and that
    stand at 3:1 or more against what they cover (WCAG's focus appearance: the indicator's contrast
    between the focused and the unfocused state).
*/
int indicatorPixels(const QImage &unfocused, const QImage &focused, const QList<QColor> &tokens)
{
    // Both images have to cover the same area at the same size, since the loops take their bounds
    // from the unfocused one and read the focused one at the same coordinates.
    int count = 0;
    for (int y = 0; y < unfocused.height(); ++y) {
        for (int x = 0; x < unfocused.width(); ++x) {
            const QColor before = unfocused.pixelColor(x, y);
            const QColor after = focused.pixelColor(x, y);
            // A change that is too faint does not count even if its colour is right. White turning
            // to 204 grey has a contrast of about 1.6 and is skipped, while white turning to 128
            // grey reaches about 3.9 and goes on to the colour check.
            if (before == after || contrast(before, after) < 3.0)
                continue;
            // The expected colour is worked out from this very pixel's earlier value, so a
            // translucent token is matched correctly over any background.
            for (const QColor &token : tokens) {
                if (near(after, over(token, before))) {
                    ++count;
                    // One match is enough. Without the break, a pixel close to both ring colours
                    // would be counted twice.
                    break;
                }
            }
        }
    }
    return count;
}

// A ring two pixels wide around the smallest item a control focuses (a calendar day) covers more.
constexpr int kMinimumIndicatorPixels = 80;

// Text fields show focus with their accent underline (and the caret); everything else with the ring.
enum class Indicator { Ring, Underline };

// One control to test. The name becomes part of the test row's name, and make builds a new widget
// for each row, so no focus or theme state carries over from one row to the next.
struct FocusCase
{
    const char *name;
    // Returns a widget without a parent; the test hands it to its FocusWindow. The widget must
    // also derive from VeloraElement, because the test casts to that type to read the theme's
    // colours.
    std::function<QWidget *()> make;
    Indicator indicator = Indicator::Ring;
    // A multi-line editor types Tab; Ctrl+Tab leaves it.
    bool typesTab = false;
};

// Three rows are enough for a view to have a current item. The model is a child of the given
// object, so passing the view itself ties the model's lifetime to it.
QAbstractItemModel *rowsModel(QObject *parent)
{
    return new QStringListModel(
        { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") }, parent);
}

// Works for any view class that has setModel() and can be built without arguments. The fixed size
// leaves room for rows to be laid out, which gives the indicator an item to surround.
template<typename View> QWidget *itemView()
{
    auto *view = new View;
    view->setModel(rowsModel(view));
    view->setFixedSize(240, 160);
    return view;
}

// A view with nothing to show but its placeholder: there is no item to put the indicator on.
template<typename View> QWidget *emptyItemView()
{
    auto *view = new View;
    // The model is set but has no rows, which is a different state from having no model at all.
    // The focus indicator then has to appear on the view as a whole.
    view->setModel(new QStringListModel(view));
    view->setPlaceholderText(QStringLiteral("No files yet"));
    view->setFixedSize(240, 160);
    return view;
}

const QList<FocusCase> &focusCases()
{
    // Built once, on the first call, and never changed afterwards. The data function stores
    // positions in this list and the test looks them up again, so both must see the same order.
    // Rows that give no indicator expect the ring.
    static const QList<FocusCase> cases {
        { "Button", [] { return new basicinput::Button(QStringLiteral("Save")); } },
        { "AccentButton",
            [] {
                auto *button = new basicinput::Button(QStringLiteral("Save"));
                button->setVeloraStyle(basicinput::Button::Accent);
                return button;
            } },
        { "ToggleButton", [] { return new basicinput::ToggleButton(QStringLiteral("Bold")); } },
        { "RepeatButton", [] { return new basicinput::RepeatButton(QStringLiteral("More")); } },
        { "CompoundButton", [] { return new basicinput::CompoundButton(QStringLiteral("Open")); } },
        { "HyperlinkButton", [] { return new basicinput::HyperlinkButton(QStringLiteral("Read more")); } },
        { "DropDownButton", [] { return new basicinput::DropDownButton(QStringLiteral("Sort")); } },
        { "SplitButton", [] { return new basicinput::SplitButton(QStringLiteral("Paste")); } },
        { "CheckBox", [] { return new basicinput::CheckBox(QStringLiteral("Remember me")); } },
        { "RadioButton", [] { return new basicinput::RadioButton(QStringLiteral("Small")); } },
        { "ToggleSwitch", [] { return new basicinput::ToggleSwitch; } },
        { "RatingControl", [] { return new basicinput::RatingControl; } },
        { "Slider", [] { return new basicinput::Slider(Qt::Horizontal); } },
        { "ComboBox",
            [] {
                // Filled with entries so that the box has a current text to show, as it would in
                // use.
                auto *box = new basicinput::ComboBox;
                box->addItems({ QStringLiteral("Red"), QStringLiteral("Green") });
                return box;
            } },
        { "MultiSelectComboBox",
            [] {
                auto *box = new basicinput::MultiSelectComboBox;
                box->setModel(rowsModel(box));
                return box;
            } },
        // Tab comes to its saturation and brightness square first.
        { "ColorPicker", [] { return new basicinput::ColorPicker; } },
        { "FileDropZone", [] { return new basicinput::FileDropZone; } },
        { "LineEdit", [] { return new textfields::LineEdit; }, Indicator::Underline },
        { "PasswordBox", [] { return new textfields::PasswordBox; }, Indicator::Underline },
        { "NumberBox", [] { return new textfields::NumberBox; }, Indicator::Underline },
        { "AutoSuggestBox", [] { return new textfields::AutoSuggestBox; }, Indicator::Underline },
        { "TextEdit", [] { return new textfields::TextEdit; }, Indicator::Underline, true },
        { "AnnotatedScrollBar", [] { return new scrolling::AnnotatedScrollBar; } },
        { "PipsPager",
            [] {
                auto *pager = new scrolling::PipsPager;
                pager->setNumberOfPages(5);
                return pager;
            } },
        { "Expander",
            [] {
                auto *expander = new layout::Expander;
                expander->setHeaderText(QStringLiteral("Details"));
                return expander;
            } },
        { "InfoBar",
            [] {
                auto *bar = new status_info::InfoBar;
                bar->setTitle(QStringLiteral("Saved"));
                bar->setIsOpen(true);
                return bar;
            } },
        { "CommandBar",
            [] {
                auto *bar = new menus_toolbars::CommandBar;
                // The action is a child of the bar and goes away with it.
                bar->addPrimaryAction(new QAction(QStringLiteral("Share"), bar));
                return bar;
            } },
        { "LineChart",
            [] {
                auto *chart = new charts::LineChart;
                auto *model = new charts::ChartModel(chart);
                model->setPoints({ { 0, 1 }, { 1, 3 }, { 2, 2 } });
                chart->setModel(model);
                chart->setFixedSize(300, 200);
                return chart;
            } },
        { "CalendarView", [] { return new date_time::CalendarView; } },
        // Neither today nor a selected day in view: the focus lands on a day all the same.
        { "CalendarView, another month",
            [] {
                auto *calendar = new date_time::CalendarView;
                calendar->setVisibleMonth(QDate(2024, 3, 1));
                return calendar;
            } },
        { "CalendarDatePicker", [] { return new date_time::CalendarDatePicker; } },
        { "DatePicker", [] { return new date_time::DatePicker; } },
        { "TimePicker", [] { return new date_time::TimePicker; } },
        { "TabView",
            [] {
                auto *view = new navigation::TabView;
                view->addTab(QStringLiteral("Home"));
                view->addTab(QStringLiteral("Mail"));
                view->setFixedSize(360, 160);
                return view;
            } },
        { "Pivot",
            [] {
                auto *pivot = new navigation::Pivot;
                pivot->addItem(QStringLiteral("All"));
                pivot->addItem(QStringLiteral("Unread"));
                return pivot;
            } },
        { "SelectorBar",
            [] {
                auto *bar = new navigation::SelectorBar;
                bar->addItem(QStringLiteral("Recent"));
                bar->addItem(QStringLiteral("Shared"));
                return bar;
            } },
        { "Breadcrumb",
            [] {
                auto *trail = new navigation::Breadcrumb;
                trail->setItems(QList<QString> {
                    QStringLiteral("Home"), QStringLiteral("Documents"), QStringLiteral("Design") });
                return trail;
            } },
        { "Stepper",
            [] {
                auto *stepper = new navigation::Stepper;
                stepper->addItem(QStringLiteral("Account"));
                stepper->addItem(QStringLiteral("Payment"));
                return stepper;
            } },
        { "NavigationView",
            [] {
                auto *view = new navigation::NavigationView;
                view->setDisplayMode(navigation::NavigationView::DisplayMode::Left);
                // One button in the chrome and one in the page give the view several Tab stops, so
                // the test also walks from one region to the other before it leaves.
                view->setMainChromeWidget(new basicinput::Button(QStringLiteral("Inbox")));
                view->contentHost()->insertPage(0, new basicinput::Button(QStringLiteral("Reply")));
                view->setFixedSize(360, 160);
                return view;
            } },
        { "ListView", [] { return itemView<collections::ListView>(); } },
        { "TreeView", [] { return itemView<collections::TreeView>(); } },
        { "GridView", [] { return itemView<collections::GridView>(); } },
        { "FlowView", [] { return itemView<collections::FlowView>(); } },
        { "DataGrid", [] { return itemView<collections::DataGrid>(); } },
        { "ListView, empty", [] { return emptyItemView<collections::ListView>(); } },
        { "TreeView, empty", [] { return emptyItemView<collections::TreeView>(); } },
        { "GridView, empty", [] { return emptyItemView<collections::GridView>(); } },
        { "FlowView, empty", [] { return emptyItemView<collections::FlowView>(); } },
        { "DataGrid, empty", [] { return emptyItemView<collections::DataGrid>(); } },
        { "FileListView", [] { return itemView<collections::FileListView>(); } },
        { "Timeline", [] { return itemView<collections::Timeline>(); } },
        { "FlipView",
            [] {
                auto *flip = new collections::FlipView;
                // Plain QWidget pages take no focus, so whatever shows the indicator belongs to
                // the flip view and not to its content.
                flip->addPage(new QWidget);
                flip->addPage(new QWidget);
                flip->setFixedSize(240, 160);
                return flip;
            } },
        { "StackView",
            [] {
                auto *stack = new collections::StackView;
                stack->push(new QWidget, WidgetOwnership::Owned);
                stack->setFixedSize(240, 120);
                return stack;
            } },
        { "ScrollView",
            [] {
                auto *scroll = new scrolling::ScrollView;
                auto *content = new QWidget;
                // Larger than the 240 by 120 view in both directions, so there is something to
                // scroll each way. The content itself takes no focus.
                content->setMinimumSize(400, 600);
                scroll->setContentWidget(content, WidgetOwnership::Owned);
                scroll->setFixedSize(240, 120);
                return scroll;
            } },
        { "VeloraMenuBar",
            [] {
                auto *bar = new menus_toolbars::VeloraMenuBar;
                bar->addMenu(QStringLiteral("File"));
                bar->addMenu(QStringLiteral("Edit"));
                return bar;
            } },
        { "Accordion",
            [] {
                auto *accordion = new layout::Accordion;
                auto *expander = new layout::Expander;
                expander->setHeaderText(QStringLiteral("Details"));
                // The accordion has no text of its own here; the expander's header is what gives
                // Tab somewhere to stop.
                accordion->addItem(expander);
                return accordion;
            } },
        { "SplitView",
            [] {
                auto *split = new collections::SplitView;
                // Empty panes take no focus, so the focus must land on something the split view
                // itself provides.
                split->addPane(new QWidget);
                split->addPane(new QWidget);
                split->setFixedSize(240, 120);
                return split;
            } },
    };
    return cases;
}

// Grabs from the window and not from the control, so the image includes the background that shows
// through the control's translucent parts. The control must be a descendant of the window for
// mapTo() to work. Anything painted outside the control's own rectangle is cut off and does not
// count.
QImage grabArea(QWidget *window, QWidget *control)
{
    return window->grab(QRect(control->mapTo(window, QPoint(0, 0)), control->size())).toImage();
}

// A text to read and nothing to focus: a surface showing only this takes the focus itself.
QWidget *readOnlyContent()
{
    // Has no parent yet; the layout or the setContentWidget() call that receives it takes it in. A
    // bare QWidget has no focus policy, so Tab and setFocus() by the surface find no target here.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(new textfields::Label(QStringLiteral("Changes stay on this device until you sync.")));
    return content;
}

/*
    Transient surfaces that hold the focus themselves when nothing inside them takes it. Each opens in
    the window of @p area, over or beside it, and returns the surface.
*/
struct SurfaceCase
{
    // The name labels the test row. The open function both builds and shows the surface, so it
    // must be called only once the window is visible and the focus is where the test wants it.
    const char *name;
    std::function<QWidget *(QWidget *area)> open;
};

const QList<SurfaceCase> &surfaceCases()
{
    // Built once and addressed by index, in the same way as focusCases().
    static const QList<SurfaceCase> cases {
        { "Flyout",
            [](QWidget *area) {
                // The window becomes the parent, which keeps the surface inside the widget tree
                // that grabArea() maps coordinates through.
                auto *flyout = new dialogs_flyouts::Flyout(area->window());
                // Must come before showAt(). An opening animation could otherwise leave the
                // surface half way through when the screenshot is taken, and the two images would
                // differ by more than the indicator.
                flyout->setAnimationEnabled(false);
                auto *layout = new QVBoxLayout(flyout);
                layout->addWidget(readOnlyContent());
                flyout->showAt(area);
                return flyout;
            } },
        { "TeachingTip",
            [](QWidget *area) {
                auto *tip = new dialogs_flyouts::TeachingTip(area->window());
                tip->setAnimationEnabled(false);
                // The content goes into the tip's content host and not into the tip itself, unlike
                // the flyout, which takes a layout directly.
                auto *layout = new QVBoxLayout(tip->contentHost());
                layout->addWidget(readOnlyContent());
                tip->showAt(area);
                return tip;
            } },
        { "DrawerView",
            [](QWidget *area) {
                auto *drawer = new collections::DrawerView(area->window());
                drawer->setAnimationEnabled(false);
                drawer->setContentWidget(readOnlyContent(), WidgetOwnership::Owned);
                // The drawer is not anchored to the area as the other two are; it opens in the
                // window it was given as its parent.
                drawer->open();
                return drawer;
            } },
    };
    return cases;
}

} // namespace

// Qt Test runs each private slot as a test, calls the slot with the same name plus _data first to
// fill its rows, and wraps every row in init() and cleanup().
class KeyboardFocusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void indicatorShowsAfterTabInEveryTheme_data();
    void indicatorShowsAfterTabInEveryTheme();
    void pointerHidesAndKeysShowTheIndicator();
    void focusReasonDecidesUntilInputSays_data();
    void focusReasonDecidesUntilInputSays();
    void indicatorIsAsWideInEveryTheme_data();
    void indicatorIsAsWideInEveryTheme();
    void surfaceHoldingTheFocusShowsIt_data();
    void surfaceHoldingTheFocusShowsIt();
    void focusGivenToANavigationViewGoesToItsFirstTabStop();
};

void KeyboardFocusTest::init()
{
    // Set before each row because cleanup() switches back to full motion. Less motion means less
    // that can change between two screenshots apart from the focus.
    MotionPolicy::instance().setMode(MotionPolicy::Mode::Reduced);
}

void KeyboardFocusTest::cleanup()
{
    // Runs after failed rows as well, since a failing check only returns from the test function.
    // Tests that set no theme of their own therefore do not inherit high contrast from the row
    // before.
    VeloraElement::setTheme(Theme::Light);
    MotionPolicy::instance().setMode(MotionPolicy::Mode::Full);
}

void KeyboardFocusTest::indicatorShowsAfterTabInEveryTheme_data()
{
    // The row carries an index and not the case itself, so the factories can stay ordinary
    // functions that Qt's test table need not know about.
    QTest::addColumn<int>("index");
    QTest::addColumn<Theme>("theme");
    const QList<std::pair<const char *, Theme>> themes { { "light", Theme::Light }, { "dark", Theme::Dark },
        { "high contrast", Theme::HighContrast } };
    const QList<FocusCase> &cases = focusCases();
    // Makes three rows for each control, named like "Slider, dark", so a failure shows both the
    // control and the theme.
    for (int i = 0; i < cases.size(); ++i) {
        for (const auto &[themeName, theme] : themes)
            QTest::addRow("%s, %s", cases.at(i).name, themeName) << i << theme;
    }
}

/*
    Every control that takes focus shows where it is once Tab brought the focus there: pixels in the
    theme's focus colours at 3:1 against what they cover. Tab and Backtab also leave the control
    again, whatever it holds inside.
*/
void KeyboardFocusTest::indicatorShowsAfterTabInEveryTheme()
{
    QFETCH(int, index);
    QFETCH(Theme, theme);
    // Set before the control is made, so that it is built and first painted in the theme under
    // test.
    VeloraElement::setTheme(theme);
    const FocusCase &focusCase = focusCases().at(index);

    FocusWindow fixture;
    QWidget *control = focusCase.make();
    fixture.put(control);
    // The cast goes from QWidget across to VeloraElement and its result is used at once, so every
    // entry in focusCases() has to be a Velora control.
    const Colors &colors = dynamic_cast<VeloraElement *>(control)->themeColorsRef();
    // Controls stand on the window's canvas, as in an application.
    QPalette palette = fixture.window->palette();
    palette.setColor(QPalette::Window, colors.bgCanvas);
    fixture.window->setPalette(palette);
    // The canvas colour is painted under the control, so its translucent parts blend with the same
    // background in both images.
    fixture.window->setAutoFillBackground(true);
    QVERIFY(fixture.show());

    // Puts the focus just ahead of the control. The first image then shows it without focus, and
    // the next Tab has to reach it.
    fixture.before->setFocus(Qt::OtherFocusReason);
    // Lets the event loop handle pending repaints, so a late one does not show up as a difference
    // between the images.
    QTest::qWait(20);
    const QImage unfocused = grabArea(fixture.window.get(), control);
    pressKey(kTab);
    // A control built from several widgets may pass the focus to a child, so focus anywhere inside
    // it is accepted.
    QVERIFY2(focusInside(control), "Tab does not reach the control");
    QTest::qWait(80);
    const QImage focused = grabArea(fixture.window.get(), control);

    // The ring has an outer and an inner colour, and pixels of either count. On a given background
    // perhaps only one of them stands out enough, and that one can still reach the minimum.
    const QList<QColor> tokens = focusCase.indicator == Indicator::Ring
        ? QList<QColor> { colors.strokeFocusOuter, colors.strokeFocusInner }
        : QList<QColor> { colors.accentDefault };
    const int pixels = indicatorPixels(unfocused, focused, tokens);
    QVERIFY2(pixels >= kMinimumIndicatorPixels,
        qPrintable(QStringLiteral("%1 pixels of the focus colours at 3:1").arg(pixels)));

    // Plain Tab would insert a character in a multi-line editor and never leave it, so that case
    // uses Ctrl+Tab forwards and Ctrl+Shift+Backtab backwards.
    const QKeyCombination next
        = focusCase.typesTab ? QKeyCombination(Qt::ControlModifier, Qt::Key_Tab) : kTab;
    const QKeyCombination previous = focusCase.typesTab
        ? QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Backtab)
        : kShiftTab;
    // A control may hold several stops, so Tab is pressed until the focus reaches the widget after
    // it. The limit of 20 ends the loop if the focus is trapped or goes round in circles, and the
    // comparison that follows then fails. Once outside the control, plain Tab is used again.
    for (int presses = 0; presses < 20 && QApplication::focusWidget() != fixture.after; ++presses)
        pressKey(focusInside(control) ? next : kTab);
    QCOMPARE(QApplication::focusWidget(), fixture.after);
    // Comes back in from the far side, so the control must also accept focus from behind. The loop
    // below then walks out to the front in the same way as the forward one.
    pressKey(kShiftTab);
    QVERIFY2(focusInside(control), "Backtab does not reach the control");
    for (int presses = 0; presses < 20 && QApplication::focusWidget() != fixture.before; ++presses)
        pressKey(focusInside(control) ? previous : kShiftTab);
    QCOMPARE(QApplication::focusWidget(), fixture.before);
}

// A click hides the indicator on the control that keeps the focus; any key shows it again.
void KeyboardFocusTest::pointerHidesAndKeysShowTheIndicator()
{
    FocusWindow fixture;
    auto *button = new basicinput::Button(QStringLiteral("Save"));
    fixture.put(button);
    QVERIFY(fixture.show());

    pressKey(kTab);
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(detail::showsKeyboardFocus(button));

    // Checked between press and release: the indicator must go as soon as the button is pressed,
    // not when the click is complete.
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(!detail::showsKeyboardFocus(button));
    QTest::mouseRelease(button, Qt::LeftButton);
    // Shows that the indicator was hidden while the focus stayed, and did not vanish merely
    // because the focus moved.
    QVERIFY(button->hasFocus());

    // Shift on its own neither clicks the button nor moves the focus, so the only thing it can
    // change is which kind of input came last.
    QTest::keyClick(button, Qt::Key_Shift);
    QVERIFY(detail::showsKeyboardFocus(button));

    // Qt takes the focus away from a widget that is disabled, so the indicator must go even though
    // the last input was a key.
    button->setEnabled(false);
    QVERIFY(!detail::showsKeyboardFocus(button));
}

void KeyboardFocusTest::focusReasonDecidesUntilInputSays_data()
{
    // The reason is what setFocus() is given, fromPointer says whether a click or a key came just
    // before it, and shows is the expected result.
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("fromPointer");
    QTest::addColumn<bool>("shows");
    // In the first four rows the last input points the other way from the expected result: Tab
    // follows a click and still shows, while a click reason follows a key and still hides. They
    // pass only if the reason outweighs the earlier input.
    QTest::newRow("Tab") << Qt::TabFocusReason << true << true;
    QTest::newRow("Backtab") << Qt::BacktabFocusReason << true << true;
    QTest::newRow("shortcut") << Qt::ShortcutFocusReason << true << true;
    QTest::newRow("click") << Qt::MouseFocusReason << false << false;
    // Focus handed on by code (a flyout giving it back) shows as the last action did.
    QTest::newRow("code after a click") << Qt::OtherFocusReason << true << false;
    // For these neutral reasons the result is simply the opposite of fromPointer.
    QTest::newRow("code after keys") << Qt::OtherFocusReason << false << true;
    QTest::newRow("popup after keys") << Qt::PopupFocusReason << false << true;
}

void KeyboardFocusTest::focusReasonDecidesUntilInputSays()
{
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, fromPointer);
    QFETCH(bool, shows);

    FocusWindow fixture;
    auto *button = new basicinput::Button(QStringLiteral("Save"));
    fixture.put(button);
    QVERIFY(fixture.show());
    // The input goes to the neighbouring widget and not to the button, so the button can learn of
    // it only through state shared by the whole application.
    if (fromPointer)
        QTest::mouseClick(fixture.before, Qt::LeftButton);
    else
        QTest::keyClick(fixture.before, Qt::Key_A);
    QCOMPARE(detail::isKeyboardInteraction(), !fromPointer);

    // No input follows, so the result depends only on the reason and on what was recorded before
    // it.
    button->setFocus(reason);
    QCOMPARE(detail::showsKeyboardFocus(button), shows);
}

void KeyboardFocusTest::indicatorIsAsWideInEveryTheme_data()
{
    QTest::addColumn<Theme>("theme");
    QTest::addColumn<QString>("surface");
    const QList<std::pair<const char *, Theme>> themes { { "light", Theme::Light }, { "dark", Theme::Dark },
        { "high contrast", Theme::HighContrast } };
    for (const auto &[themeName, theme] : themes) {
        // These names are the keys of the hash in the test, and the two lists must agree: a name
        // missing there would yield a default QColor and not an error. Three themes and seven
        // surfaces make 21 rows.
        for (const char *surface : { "canvas", "layer", "control", "accent", "text", "white", "black" })
            QTest::addRow("%s, on %s", themeName, surface) << theme << QString::fromLatin1(surface);
    }
}

/*
    Whatever the ring lies on, light or dark, it shows two pixels at 3:1 across its width, in every
    theme: on an accent surface as well, where a theme's outer colour may be its accent. It reaches no
    further in than its width.
*/
void KeyboardFocusTest::indicatorIsAsWideInEveryTheme()
{
    QFETCH(Theme, theme);
    QFETCH(QString, surface);
    VeloraElement::setTheme(theme);
    // Never shown; it only gives access to the colours of the theme set just above.
    basicinput::Button probe;
    const Colors &colors = probe.themeColorsRef();
    const QHash<QString, QColor> surfaces { { QStringLiteral("canvas"), colors.bgCanvas },
        { QStringLiteral("layer"), colors.bgLayer }, { QStringLiteral("control"), colors.controlDefault },
        { QStringLiteral("accent"), colors.accentDefault }, { QStringLiteral("text"), colors.textPrimary },
        { QStringLiteral("white"), QColor(Qt::white) }, { QStringLiteral("black"), QColor(Qt::black) } };
    // Translucent tokens lie on the window's canvas.
    const QColor below = over(surfaces.value(surface), colors.bgCanvas);

    // Filled with an opaque colour, so each pixel read back later is the finished blend and can be
    // compared directly.
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(below);
    {
        // The painter lives in its own block so that it has finished with the image before any
        // pixel is read.
        QPainter painter(&image);
        painting::detail::paintFocusIndicator(
            painter, QRectF(image.rect()), 4, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
    // Cut down to whole pixels; it is both the number of rows examined and the index of the first
    // row past the ring.
    const int width = int(painting::detail::kFocusIndicatorWidth);
    int shown = 0;
    for (int y = 0; y < width; ++y) {
        // Column 20 is the middle of the 40 pixel wide image, well away from the corners, so going
        // down from row 0 crosses the top edge of the ring at a right angle.
        if (contrast(image.pixelColor(20, y), below) >= 3.0)
            ++shown;
    }
    QVERIFY2(shown >= 2, qPrintable(QStringLiteral("%1 pixels at 3:1 on %2").arg(shown).arg(below.name())));
    // The first row inside the ring must still have exactly the fill colour, with no tolerance. A
    // ring that is too wide, or a soft inner edge, fails here.
    QCOMPARE(image.pixelColor(20, width), below);
}

void KeyboardFocusTest::surfaceHoldingTheFocusShowsIt_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Theme>("theme");
    const QList<std::pair<const char *, Theme>> themes { { "light", Theme::Light }, { "dark", Theme::Dark },
        { "high contrast", Theme::HighContrast } };
    const QList<SurfaceCase> &cases = surfaceCases();
    // Three surfaces in three themes make nine rows.
    for (int i = 0; i < cases.size(); ++i) {
        for (const auto &[themeName, theme] : themes)
            QTest::addRow("%s, %s", cases.at(i).name, themeName) << i << theme;
    }
}

/*
    A surface opened from the keyboard with nothing inside to focus holds the focus itself, and shows
    it: the same indicator as a control's, at 3:1 against the surface it lies on. A click hides it.
*/
void KeyboardFocusTest::surfaceHoldingTheFocusShowsIt()
{
    QFETCH(int, index);
    QFETCH(Theme, theme);
    VeloraElement::setTheme(theme);

    FocusWindow fixture;
    auto *area = new QWidget;
    area->setFixedSize(320, 200);
    // Gives Tab a stop inside the area, which as a plain widget takes no focus itself. The focus
    // is therefore on something else when the surface opens and has to move to it.
    auto *covered = new QPushButton(QStringLiteral("Sync"), area);
    covered->move(20, 20);
    fixture.put(area);
    QVERIFY(fixture.show());
    fixture.before->setFocus(Qt::OtherFocusReason);
    // Makes a key the last input. The surface is opened by code, so it should show the indicator
    // only because of this key press.
    pressKey(kTab);
    QCOMPARE(QApplication::focusWidget(), covered);

    QWidget *surface = surfaceCases().at(index).open(area);
    // Keeps checking until a timeout, since the surface may take the focus only after the event
    // loop has run.
    QTRY_VERIFY2(surface->hasFocus(), "the surface does not hold the focus");
    QVERIFY(detail::showsKeyboardFocus(surface));
    QTest::qWait(20);
    // Here the focused image comes first, the other way round from the control test, because the
    // click that follows is what removes the indicator.
    const QImage focused = grabArea(fixture.window.get(), surface);
    // A click on the surface itself: the pointer acted last, and the surface stays open.
    const QPointF centre = QRectF(surface->rect()).center();
    // The events are sent straight to the surface. A click aimed through the window would go to
    // the child under that point, and the label may well lie at the centre. The buttons argument
    // gives the state after the event: left held on press, none on release.
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent click(type, centre, surface->mapToGlobal(centre), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &click);
    }
    // If the click had closed the surface, the missing indicator would prove nothing and the
    // second image would be worthless.
    QVERIFY(surface->isVisible());
    QVERIFY(!detail::showsKeyboardFocus(surface));
    QTest::qWait(20);
    const QImage unfocused = grabArea(fixture.window.get(), surface);

    const Colors &colors = dynamic_cast<VeloraElement *>(surface)->themeColorsRef();
    // The unfocused image is passed first although it was taken last, because indicatorPixels()
    // treats its first argument as the background that the indicator covers.
    const int pixels
        = indicatorPixels(unfocused, focused, { colors.strokeFocusOuter, colors.strokeFocusInner });
    QVERIFY2(pixels >= kMinimumIndicatorPixels,
        qPrintable(QStringLiteral("%1 pixels of the focus colours at 3:1").arg(pixels)));
}

/*
    A navigation view is no Tab stop: focus the application gives it goes on to the first place Tab
    would stop at inside it, rather than resting on a frame that has no keys and no name.
*/
void KeyboardFocusTest::focusGivenToANavigationViewGoesToItsFirstTabStop()
{
    FocusWindow fixture;
    auto *view = new navigation::NavigationView;
    view->setDisplayMode(navigation::NavigationView::DisplayMode::Left);
    // Kept in a variable because it is the expected target: the chrome comes before the page in
    // the Tab order, so the page's button must not get the focus first.
    auto *entry = new basicinput::Button(QStringLiteral("Inbox"));
    view->setMainChromeWidget(entry);
    view->contentHost()->insertPage(0, new basicinput::Button(QStringLiteral("Reply")));
    view->setFixedSize(360, 160);
    fixture.put(view);
    QVERIFY(fixture.show());

    // Addressed to the view itself, as an application would do, with a reason that implies no Tab
    // direction.
    view->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), entry);
    // One step back must leave the view completely. If the frame were a stop of its own, the focus
    // would rest there and not on the widget before it.
    pressKey(kShiftTab);
    QCOMPARE(QApplication::focusWidget(), fixture.before);
}

// The class uses Q_OBJECT inside a source file, so the code that moc generates for it has to be
// included after the class definition, as the last line does.
ZUZEZUZA_TEST(KeyboardFocusTest);
#include "tst_keyboardfocus.moc"
