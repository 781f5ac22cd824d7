/*
 * Renders texts of many controls at font scales 2 and 4 and checks that they are not cut: the
 * theme's text colours become a marker colour, the widget is grabbed, and the box of marked pixels
 * is compared with the same text drawn alone. Two lists of lambdas feed the tests, one building
 * controls around a sample text, the other measuring sizes that must hold at scale 1. Another test
 * checks the growth helpers on plain numbers. Colours and scale live in the shared theme registry,
 * so they are set before a control is built and reset after every row.
 */
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "basicinput/Button.h"
#include "basicinput/ColorPicker.h"
#include "basicinput/DropDownButton.h"
#include "basicinput/FileDropZone.h"
#include "basicinput/MultiSelectComboBox.h"
#include "collections/DataGrid.h"
#include "core/FontIcon.h"
#include "core/Resources.h"
#include "core/TextGrowth_p.h"
#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"
#include "date_time/CalendarView.h"
#include "date_time/DatePicker.h"
#include "dialogs_flyouts/ContentDialog.h"
#include "layout/Expander.h"
#include "menus_toolbars/CommandBar.h"
#include "menus_toolbars/CommandBarFlyout.h"
#include "menus_toolbars/VeloraMenuBar.h"
#include "navigation/Breadcrumb.h"
#include "navigation/Pivot.h"
#include "navigation/SelectorBar.h"
#include "navigation/Stepper.h"
#include "navigation/StepperItem.h"
#include "navigation/TabView.h"
#include "scrolling/AnnotatedScrollBar.h"
#include "status_info/InfoBadge.h"
#include "status_info/InfoBar.h"
#include "status_info/Toast.h"
#include "textfields/AutoSuggestBox.h"
#include "textfields/Label.h"
#include "textfields/LineEdit.h"
#include "textfields/NumberBox.h"
#include "textfields/PasswordBox.h"

#include <QtCore/QDate>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QStringListModel>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The texts under test are painted in a colour no theme uses, so that their ink can be told apart from
// every frame, fill and line around them.
const QColor kInk(255, 0, 255);

// Red and blue must both exceed green by 64. Pure ink gives 255, and a glyph edge half blended
// with white, about (255, 128, 255), gives 127 and still counts. Greys give 0, and a plain blue
// fails on red.
bool isInk(QRgb pixel)
{
    return qRed(pixel) - qGreen(pixel) >= 64 && qBlue(pixel) - qGreen(pixel) >= 64;
}

// The bounding box of the ink in @p image, in device pixels; empty when there is none.
QRect inkRect(const QImage &image)
{
    // In this format a pixel is one QRgb, which the cast of the scan line below relies on,
    // whatever format the grab had.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The box starts inside out, left past the right edge and right at -1, so the first ink pixel
    // sets all four sides. A right side still at -1 afterwards means that no ink was found.
    int left = rgb.width(), top = rgb.height(), right = -1, bottom = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (!isInk(line[x]))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The two corners are inclusive: ink from column 3 to column 7 gives a width of 5.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The ink of @p text in @p role's font at the current scale, drawn on its own with room to spare.
QRect freeInk(const QString &text, Typography::FontRole role)
{
    // The registry resolves the font at its current scale, so setFontScale() has to come first.
    const QFont font = velora::ThemeRegistry::instance().resolvedFontStyle(role).toQFont();
    const QFontMetrics metrics(font);
    // Two line heights to spare on either side and three in height, so that accents, descenders
    // and overhangs stay inside the image.
    QImage image(
        metrics.horizontalAdvance(text) + 4 * metrics.height(), 3 * metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(kInk);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    // Painting has to be finished before the pixels are read.
    painter.end();
    return inkRect(image);
}

// Which text colours the sample is painted in: those of the control's texts, or only the text on the
// accent (the calendar's today, where every other number stays out of the measurement).
enum class Inked { Texts, OnAccent };

// Works on a copy of the light theme's colours and writes the whole set back, so tokens not named
// here keep their values. The change lasts until the theme state is reset in cleanup().
void paintTextsInInk(Inked inked)
{
    velora::ThemeRegistry &registry = velora::ThemeRegistry::instance();
    velora::VeloraElement::Colors colors = registry.colors(velora::VeloraElement::Theme::Light);
    if (inked == Inked::Texts) {
        // Each its own shade, as the themes' tokens are: controls that tell two apart keep doing so.
        int shade = 0;
        // Walks the tokens by pointer to member. The factors run from 100, which leaves the ink as
        // it is, to 108, which takes 255 down to about 236; the darkest shade still passes isInk()
        // by a wide margin.
        for (QColor velora::VeloraElement::Colors::*token : { &velora::VeloraElement::Colors::textPrimary,
                 &velora::VeloraElement::Colors::textSecondary, &velora::VeloraElement::Colors::textTertiary,
                 &velora::VeloraElement::Colors::textAccentPrimary,
                 &velora::VeloraElement::Colors::textOnAccent })
            colors.*token = kInk.darker(100 + 2 * shade++);
    } else {
        // Other texts keep their theme colours and so drop out of inkRect().
        colors.textOnAccent = kInk;
    }
    registry.setColors(velora::VeloraElement::Theme::Light, colors);
}

// What a case shows: the widget whose image holds the text (the control, a part or a popup of it), and
// the text when it is the control's own instead of the sample.
struct Shown
{
    // Left implicit on purpose: lambdas below that return a plain control pointer rely on its
    // conversion to Shown, with an empty text meaning the sample.
    Shown(QWidget *widget, const QString &text = QString())
        : widget(widget)
        , text(text)
    { }

    // Not owned here. Null says that the part was not found, which textIsNotCut() reports as a
    // failure.
    QWidget *widget;
    QString text;
};

// One text of one control: the control built to show @p sample as its only text in a text colour.
// Everything is built under @p host, which the test shows and deletes.
struct TextCase
{
    // Identifies the case in the row name, together with the font scale.
    QByteArray name;
    // The font the reference text is drawn in. It has to be the role the control uses for this
    // text, or the two inks differ in size even when nothing is cut.
    Typography::FontRole role;
    // Runs once per row, after colours and scale are set. The host arrives hidden and without a
    // size, so the lambda has to size and show it, mostly through shownIn().
    std::function<Shown(QWidget *host, const QString &sample)> show;
    /// OnAccent: the text is a number on an accent disc, which must hold it.
    Inked inked = Inked::Texts;
};

// The bounding box of the pixels of @p image in the accent colour.
QRect accentRect(const QImage &image)
{
    const QColor accent
        = velora::ThemeRegistry::instance().colors(velora::VeloraElement::Theme::Light).accentDefault;
    // Converted for the same reason as in inkRect(): the scan line is read as QRgb values.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Starts null, and uniting a null rectangle with another gives the other, so the first match
    // sets the box. Number pixels inside the disc do not match, but the disc's outer pixels still
    // span them.
    QRect box;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // A tolerance of 8 per channel takes in small rounding differences, while edge pixels
            // blended further towards the background stay out.
            if (std::abs(qRed(line[x]) - accent.red()) <= 8 && std::abs(qGreen(line[x]) - accent.green()) <= 8
                && std::abs(qBlue(line[x]) - accent.blue()) <= 8)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The widget named @p name in any window: a popup may live in a window of its own or over the host's.
QWidget *widgetNamed(const QString &name)
{
    // The window itself is compared first, because findChild() looks through descendants and would
    // miss a popup that is a window of its own. The first match wins.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name)
            return window;
        if (QWidget *found = window->findChild<QWidget *>(name))
            return found;
    }
    return nullptr;
}

// Puts the control under the host at its size hint and shows both. It is shown along with the
// host, so the host should still be hidden here. 8 px on the left and top plus 16 in the size
// leave 8 px on every side: a control of 120 x 32 gets a host of 136 x 48. The pointer comes back
// in its own type, so a case can go on setting it up.
template<typename Control> Control *shownIn(QWidget *host, Control *control)
{
    control->setParent(host);
    control->move(8, 8);
    control->resize(control->sizeHint());
    host->resize(control->size() + QSize(16, 16));
    host->show();
    return control;
}

// Fills the table of cases without building a widget: the lambdas run later, when colours and font
// scale are in place. In each case other texts and glyphs in a text colour are emptied, hidden or
// kept out of the grabbed part, since inkRect() merges whatever ink it finds into one box.
QList<TextCase> textCases()
{
    QList<TextCase> cases;
    cases.append(
        { "password box header", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
             auto *box = new velora::textfields::PasswordBox;
             box->setHeader(sample);
             return shownIn(host, box);
         } });
    cases.append(
        { "password box input", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
             auto *box = new velora::textfields::PasswordBox;
             // The ink is compared with the sample itself, so the input has to show it rather than
             // a mask.
             box->setPasswordRevealMode(velora::textfields::PasswordBox::Visible);
             box->setPassword(sample);
             return shownIn(host, box);
         } });
    cases.append({ "number box header", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
                      auto *box = new velora::textfields::NumberBox;
                      box->setHeader(sample);
                      return shownIn(host, box);
                  } });
    cases.append({ "number box input", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
                      auto *box = new velora::textfields::NumberBox;
                      box->setText(sample);
                      box->setReadOnly(true); // no clear button beside the text
                      return shownIn(host, box);
                  } });
    cases.append(
        { "auto-suggest box header", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
             auto *box = new velora::textfields::AutoSuggestBox;
             // An icon painted in a text colour would widen the ink box.
             box->setQueryIconVisible(false);
             box->setHeader(sample);
             return shownIn(host, box);
         } });
    cases.append({ "auto-suggest box suggestion", Typography::FontRole::Body,
        [](QWidget *host, const QString &sample) -> Shown {
            // The list appears in answer to typing, so this case needs a shown, active window and
            // keyboard focus before the key click. A host that does not become active ends the
            // case with a null widget instead of a grab of nothing.
            auto *box = shownIn(host, new velora::textfields::AutoSuggestBox);
            box->setSuggestions({ sample });
            host->activateWindow();
            if (!QTest::qWaitForWindowActive(host))
                return Shown(nullptr);
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("a"));
            // Grabbing the list's viewport leaves out the box, where the typed "a" is ink as well.
            auto *list = qobject_cast<QAbstractItemView *>(
                widgetNamed(QStringLiteral("AutoSuggestBoxSuggestionList")));
            return list ? Shown(list->viewport()) : Shown(nullptr);
        } });
    cases.append(
        { "auto-suggest box input", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
             auto *box = new velora::textfields::AutoSuggestBox;
             box->setQueryIconVisible(false);
             box->setText(sample);
             box->setReadOnly(true); // no clear button beside the text
             return shownIn(host, box);
         } });
    // Returns the lambda for one variant. The flags are captured by value because the inner lambda
    // outlives this call. The sample goes into the title or the message and the other stays empty;
    // the icon and the close button are switched off as further sources of ink.
    const auto infoBar = [](bool singleLine, bool inTitle) {
        return [singleLine, inTitle](QWidget *host, const QString &sample) {
            auto *bar = new velora::status_info::InfoBar;
            bar->setIsIconVisible(false);
            bar->setIsClosable(false);
            bar->setSingleLine(singleLine);
            bar->setTitle(inTitle ? sample : QString());
            bar->setMessage(inTitle ? QString() : sample);
            // Opened before shownIn() reads the size hint, so that the hint is that of an open
            // bar.
            bar->setIsOpen(true);
            return shownIn(host, bar);
        };
    };
    cases.append({ "info bar title, one line", Typography::FontRole::BodyStrong, infoBar(true, true) });
    cases.append({ "info bar message, one line", Typography::FontRole::Body, infoBar(true, false) });
    cases.append({ "info bar title, several lines", Typography::FontRole::BodyStrong, infoBar(false, true) });
    const auto breadcrumb = [](velora::navigation::Breadcrumb::BreadcrumbSize size) {
        return [size](QWidget *host, const QString &sample) {
            auto *row = new velora::navigation::Breadcrumb;
            row->setBreadcrumbSize(size);
            row->setItems(QList<QString> { sample });
            return shownIn(host, row);
        };
    };
    cases.append(
        { "breadcrumb", Typography::FontRole::Body, breadcrumb(velora::navigation::Breadcrumb::Standard) });
    cases.append({ "large breadcrumb", Typography::FontRole::Title,
        breadcrumb(velora::navigation::Breadcrumb::Large) });
    // One model serves both cases: the sample is either the header label or the cell at (0, 0),
    // and the other text is empty.
    const auto dataGrid = [](bool inHeader) {
        return [inHeader](QWidget *host, const QString &sample) {
            auto *grid = new velora::collections::DataGrid;
            // Parented to the grid, so it is deleted along with it.
            auto *model = new QStandardItemModel(2, 1, grid);
            model->setHorizontalHeaderLabels({ inHeader ? sample : QString() });
            model->setItem(0, 0, new QStandardItem(inHeader ? QString() : sample));
            grid->setModel(model);
            // Wide enough for the text: the column's width is the application's.
            grid->setColumnWidth(0, 400);
            // A fixed size also limits the resize in shownIn(): whatever the hint says, the grid
            // stays at 440 x 400, wide enough for the 400 px column.
            grid->setFixedSize(440, 400);
            return shownIn(host, grid);
        };
    };
    cases.append({ "data grid cell", Typography::FontRole::Body, dataGrid(false) });
    cases.append({ "data grid header", Typography::FontRole::Caption, dataGrid(true) });
    cases.append(
        { "content dialog button", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
             // The dialog is laid over the host, so the host needs its size and has to be visible
             // before the dialog opens; shownIn(), which would shrink the host to the control, is
             // not used.
             host->resize(800, 600);
             host->show();
             auto *dialog = new velora::dialogs_flyouts::ContentDialog(host);
             // Without this the grab could catch the dialog part way through opening.
             dialog->setAnimationEnabled(false);
             dialog->setPrimaryButtonText(sample);
             dialog->setIsOpen(true);
             return Shown(dialog);
         } });
    cases.append(
        { "colour picker label", Typography::FontRole::Body, [](QWidget *host, const QString &) {
             auto *picker = shownIn(host, new velora::basicinput::ColorPicker);
             // The widest of the row labels, which hold texts of the picker's own.
             velora::textfields::Label *widest = nullptr;
             // Widths are measured with each label's own font. The widest text is the one a column
             // that stays too narrow would cut first. With no label at all the result is a null
             // widget.
             for (velora::textfields::Label *label : picker->findChildren<velora::textfields::Label *>()) {
                 if (!widest
                     || label->fontMetrics().horizontalAdvance(label->text())
                         > widest->fontMetrics().horizontalAdvance(widest->text()))
                     widest = label;
             }
             return Shown(widest, widest ? widest->text() : QString());
         } });
    enum class MultiSelectPart { Box, Row, Search };
    // Builds the box once for three pictures: the closed box, a row of its open list, and the
    // search field. The list and the search field are grabbed on their own, so the ink of one
    // stays out of the picture of the other.
    const auto multiSelect = [](MultiSelectPart part) {
        return [part](QWidget *host, const QString &sample) -> Shown {
            auto *box = new velora::basicinput::MultiSelectComboBox;
            auto *model = new QStringListModel({ sample }, box);
            box->setModel(model);
            // A select-all row would put a second text in the list.
            box->setSelectAllVisible(false);
            // A selection makes the closed box show the sample. The other two parts leave it
            // unselected.
            if (part == MultiSelectPart::Box)
                box->setSelectedRows({ 0 });
            // The chevron beside the text is no text.
            if (auto *trigger = box->findChild<velora::basicinput::DropDownButton *>())
                trigger->setChevronGlyph(QString());
            shownIn(host, box);
            if (part == MultiSelectPart::Box)
                return box;
            // The popup's widgets are looked up from the host's window and not below the box. They
            // are searched for after open(), and if either is missing the case fails with a null
            // widget.
            box->open();
            auto *list = host->window()->findChild<QAbstractItemView *>(
                QStringLiteral("MultiSelectComboBox.ListView"));
            auto *search = host->window()->findChild<velora::textfields::LineEdit *>(
                QStringLiteral("MultiSelectComboBox.Search"));
            if (!list || !search)
                return Shown(nullptr);
            if (part == MultiSelectPart::Row)
                return list->viewport();
            // The button would add its own glyph beside the text.
            search->setClearButtonEnabled(false);
            search->setText(sample);
            return search;
        };
    };
    cases.append({ "multi-select box", Typography::FontRole::Body, multiSelect(MultiSelectPart::Box) });
    cases.append({ "multi-select row", Typography::FontRole::Body, multiSelect(MultiSelectPart::Row) });
    cases.append({ "multi-select search", Typography::FontRole::Body, multiSelect(MultiSelectPart::Search) });
    cases.append(
        { "expander header", Typography::FontRole::BodyStrong, [](QWidget *host, const QString &sample) {
             auto *expander = new velora::layout::Expander;
             expander->setHeaderText(sample);
             // The chevron beside the text is no text.
             if (auto *chevron = expander->findChild<velora::FontIcon *>())
                 chevron->setGlyph(QString());
             return shownIn(host, expander);
         } });
    cases.append({ "tab view", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
                      auto *view = new velora::navigation::TabView;
                      view->setTabsClosable(false);
                      view->setAddTabButtonVisible(false);
                      view->addTab(sample);
                      return shownIn(host, view);
                  } });
    cases.append({ "pivot", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
                      auto *pivot = new velora::navigation::Pivot;
                      pivot->addItem(sample);
                      return shownIn(host, pivot);
                  } });
    cases.append({ "selector bar", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
                      auto *bar = new velora::navigation::SelectorBar;
                      bar->addItem(sample);
                      return shownIn(host, bar);
                  } });
    cases.append({ "command bar", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
                      auto *bar = new velora::menus_toolbars::CommandBar;
                      bar->addPrimaryAction(new QAction(sample, bar));
                      return shownIn(host, bar);
                  } });
    cases.append(
        { "command bar overflow row", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
             auto *bar = new velora::menus_toolbars::CommandBar;
             bar->addSecondaryAction(new QAction(sample, bar));
             shownIn(host, bar);
             // shownIn() has just shrunk the host to the bar, so it is enlarged again before the
             // overflow opens, to give the rows room.
             host->resize(800, 600);
             bar->setOverflowOpen(true);
             return Shown(widgetNamed(QStringLiteral("VeloraCommandBar.OverflowRow")));
         } });
    // Primary and secondary commands land in different parts of the flyout, so the flag chooses
    // both how the action is added and which named part is grabbed.
    const auto flyout = [](bool primary) {
        return [primary](QWidget *host, const QString &sample) {
            host->resize(800, 600);
            host->show();
            auto *anchor = new QWidget(host);
            anchor->setGeometry(100, 100, 40, 40);
            // A child added to a host that is already visible stays hidden until it is shown
            // itself.
            anchor->show();
            auto *flyout = new velora::menus_toolbars::CommandBarFlyout(host);
            auto *action = new QAction(sample, flyout);
            if (primary)
                flyout->addPrimaryAction(action);
            else
                flyout->addSecondaryAction(action);
            flyout->showAt(anchor, velora::menus_toolbars::CommandBarFlyout::ShowMode::Standard);
            return Shown(widgetNamed(primary ? QStringLiteral("VeloraCommandBarFlyout.PrimaryRow")
                                             : QStringLiteral("VeloraCommandBarFlyout.MenuContent")));
        };
    };
    cases.append({ "command bar flyout command", Typography::FontRole::Body, flyout(true) });
    cases.append({ "command bar flyout row", Typography::FontRole::Body, flyout(false) });
    cases.append({ "menu bar", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
                      auto *bar = new velora::menus_toolbars::VeloraMenuBar;
                      bar->addMenu(sample);
                      return shownIn(host, bar);
                  } });
    // The sample is the step's title or its description, and the other is left empty. The label is
    // then found by its text and returned alone, which keeps the number in the step's marker out
    // of the picture.
    const auto stepper = [](Qt::Orientation orientation, bool description) {
        return [orientation, description](QWidget *host, const QString &sample) -> Shown {
            auto *steps = new velora::navigation::Stepper;
            steps->setOrientation(orientation);
            steps->addItem(velora::navigation::StepperItem(
                description ? QString() : sample, description ? sample : QString()));
            // The step is made current before the stepper is shown.
            steps->setCurrentIndex(0);
            shownIn(host, steps);
            for (auto *label : steps->findChildren<velora::textfields::Label *>()) {
                if (label->text() == sample)
                    return label;
            }
            return Shown(nullptr);
        };
    };
    cases.append({ "stepper title", Typography::FontRole::BodyStrong, stepper(Qt::Horizontal, false) });
    cases.append({ "stepper description", Typography::FontRole::Caption, stepper(Qt::Horizontal, true) });
    cases.append(
        { "vertical stepper title", Typography::FontRole::BodyStrong, stepper(Qt::Vertical, false) });
    cases.append(
        { "vertical stepper description", Typography::FontRole::Caption, stepper(Qt::Vertical, true) });
    // The title is empty and the first step is current, so the number 1 on the accent is what gets
    // measured. It replaces the sample as reference text, and textIsNotCut() also checks that it
    // stays on the accent.
    cases.append({ "stepper marker", Typography::FontRole::BodyStrong,
        [](QWidget *host, const QString &) {
            auto *steps = new velora::navigation::Stepper;
            steps->addItem(velora::navigation::StepperItem(QString()));
            steps->setCurrentIndex(0);
            return Shown(shownIn(host, steps), QStringLiteral("1"));
        },
        Inked::OnAccent });
    cases.append({ "calendar day", Typography::FontRole::Body,
        [](QWidget *host, const QString &) {
            auto *calendar = new velora::date_time::CalendarView;
            // The C locale writes plain digits, as QString::number() does, so the reference text
            // has the same glyphs as the calendar.
            calendar->setLocale(QLocale::c());
            // Today's number on its accent disc.
            return Shown(shownIn(host, calendar), QString::number(QDate::currentDate().day()));
        },
        Inked::OnAccent });
    cases.append({ "calendar year", Typography::FontRole::BodyStrong,
        [](QWidget *host, const QString &) {
            auto *calendar = new velora::date_time::CalendarView;
            calendar->setLocale(QLocale::c());
            // Switches from days to years, so the current year is the number on the accent. Its
            // four digits need more room than a day.
            calendar->setContentLevel(velora::date_time::CalendarView::Year);
            // This year on its accent disc.
            return Shown(shownIn(host, calendar), QString::number(QDate::currentDate().year()));
        },
        Inked::OnAccent });
    cases.append({ "date picker field", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
                      auto *picker = new velora::date_time::DatePicker;
                      // No date yet: the fields show their names, the sample and two blanks.
                      picker->setPlaceholderText(velora::date_time::DatePicker::Month, QStringLiteral(" "));
                      picker->setPlaceholderText(velora::date_time::DatePicker::Day, sample);
                      picker->setPlaceholderText(velora::date_time::DatePicker::Year, QStringLiteral(" "));
                      return shownIn(host, picker);
                  } });
    cases.append(
        { "file drop zone button", Typography::FontRole::Body, [](QWidget *host, const QString &) -> Shown {
             // The button has a text of its own, which becomes the reference instead of the
             // sample. Grabbing the button alone leaves the rest of the zone out.
             auto *zone = shownIn(host, new velora::basicinput::FileDropZone);
             auto *button
                 = zone->findChild<velora::basicinput::Button *>(QStringLiteral("FileDropZoneBrowse"));
             if (!button)
                 return Shown(nullptr);
             return Shown(button, button->text());
         } });
    cases.append(
        { "annotated scroll bar label", Typography::FontRole::Body, [](QWidget *host, const QString &sample) {
             auto *bar = new velora::scrolling::AnnotatedScrollBar;
             bar->setRange(0, 100);
             bar->addLabel(velora::scrolling::AnnotatedScrollBarLabel(sample, 50));
             return shownIn(host, bar);
         } });
    // The value is a number, so the sample cannot be used; 5 is compared with the text "5".
    cases.append({ "info badge value", Typography::FontRole::Caption, [](QWidget *host, const QString &) {
                      auto *badge = new velora::status_info::InfoBadge;
                      badge->setValue(5);
                      return Shown(shownIn(host, badge), QStringLiteral("5"));
                  } });
    cases.append(
        { "toast message", Typography::FontRole::BodyStrong, [](QWidget *host, const QString &) -> Shown {
             host->resize(1000, 600);
             host->show();
             // One word, which no wrapping can make fit a card too narrow for it.
             const QString word = QStringLiteral("Notifications");
             velora::status_info::Toast::showToast(host, word);
             // showToast() hands nothing back here, so the label is found by its text among the
             // descendants of the host's window.
             for (auto *label : host->window()->findChildren<velora::textfields::Label *>()) {
                 if (label->text() == word)
                     return Shown(label, word);
             }
             return Shown(nullptr);
         } });
    return cases;
}

// A size of a control at font scale 1, where the fixed numbers of its look hold.
struct FixedSize
{
    // Names the row. The index in the table, not this text, finds the entry again.
    QByteArray name;
    // Returns the two numbers to compare, which need not be one widget's width and height: the
    // data grid packs a row height and a header height into one QSize.
    std::function<QSize(QWidget *host)> measure;
    QSize expected;
};

// Called for the rows and again in every row's test, so the order has to be the same on each call.
// That is cheap, as the widgets are built inside the lambdas and not here.
QList<FixedSize> fixedSizes()
{
    // Turns a function that makes a control into one that measures it. Setting the parent hands
    // the control to the host, which deletes it; the hint is read without showing anything.
    const auto hint = [](auto make) {
        return [make](QWidget *host) {
            QWidget *control = make();
            control->setParent(host);
            return control->sizeHint();
        };
    };
    // Compares the height alone: the -1 leaves the width out.
    const auto height = [](int h) { return QSize(-1, h); };
    QList<FixedSize> sizes;
    sizes.append({ "password box", hint([] { return new velora::textfields::PasswordBox; }), height(32) });
    // The header adds 28 px to the plain box: 32 + 28 = 60.
    sizes.append({ "password box with a header", hint([] {
                      auto *box = new velora::textfields::PasswordBox;
                      box->setHeader(QStringLiteral("Header"));
                      return box;
                  }),
        height(60) });
    sizes.append({ "number box with a header", hint([] {
                      auto *box = new velora::textfields::NumberBox;
                      box->setHeader(QStringLiteral("Header"));
                      return box;
                  }),
        height(60) });
    sizes.append({ "auto-suggest box with a header", hint([] {
                      auto *box = new velora::textfields::AutoSuggestBox;
                      box->setHeader(QStringLiteral("Header"));
                      return box;
                  }),
        height(56) });
    sizes.append({ "info bar", hint([] { return new velora::status_info::InfoBar; }), height(50) });
    sizes.append({ "breadcrumb", hint([] { return new velora::navigation::Breadcrumb; }), QSize(120, 20) });
    // The width stands for the height of a row and the height for that of the header; both are 36.
    sizes.append({ "data grid header and rows",
        [](QWidget *host) {
            auto *grid = new velora::collections::DataGrid(host);
            return QSize(grid->verticalHeader()->defaultSectionSize(), grid->horizontalHeader()->height());
        },
        QSize(36, 36) });
    sizes.append({ "content dialog button bar",
        [](QWidget *host) {
            auto *dialog = new velora::dialogs_flyouts::ContentDialog(host);
            dialog->setPrimaryButtonText(QStringLiteral("OK"));
            // The button bar is recognised as the first descendant with a horizontal layout. If
            // there were none, QSize() would give a height of -1, which does not match 68, so the
            // row would fail.
            for (auto *bar : dialog->findChildren<QWidget *>()) {
                if (qobject_cast<QHBoxLayout *>(bar->layout()))
                    return QSize(-1, bar->maximumHeight());
            }
            return QSize();
        },
        height(68) });
    sizes.append({ "colour picker label column",
        [](QWidget *host) {
            auto *picker = new velora::basicinput::ColorPicker(host);
            return QSize(picker->findChild<velora::textfields::Label *>()->maximumWidth(), -1);
        },
        QSize(48, -1) });
    sizes.append({ "multi-select box", hint([] { return new velora::basicinput::MultiSelectComboBox; }),
        QSize(240, 32) });
    sizes.append({ "expander", hint([] { return new velora::layout::Expander; }), height(44) });
    sizes.append({ "tab view", hint([] { return new velora::navigation::TabView; }), QSize(640, 40) });
    sizes.append({ "pivot", hint([] { return new velora::navigation::Pivot; }), QSize(640, 44) });
    sizes.append(
        { "selector bar", hint([] { return new velora::navigation::SelectorBar; }), QSize(520, 44) });
    sizes.append(
        { "command bar", hint([] { return new velora::menus_toolbars::CommandBar; }), QSize(0, 48) });
    sizes.append(
        { "menu bar", hint([] { return new velora::menus_toolbars::VeloraMenuBar; }), QSize(0, 32) });
    sizes.append({ "stepper", hint([] { return new velora::navigation::Stepper; }), QSize(112, 104) });
    // With no steps added, turning the stepper changes its hint from 112 x 104 to 320 x 64.
    sizes.append({ "vertical stepper", hint([] {
                      auto *steps = new velora::navigation::Stepper;
                      steps->setOrientation(Qt::Vertical);
                      return steps;
                  }),
        QSize(320, 64) });
    sizes.append({ "calendar", hint([] { return new velora::date_time::CalendarView; }), QSize(320, 352) });
    sizes.append({ "annotated scroll bar", hint([] { return new velora::scrolling::AnnotatedScrollBar; }),
        QSize(97, 535) });
    sizes.append({ "info badge", hint([] {
                      auto *badge = new velora::status_info::InfoBadge;
                      badge->setValue(5);
                      return badge;
                  }),
        QSize(16, 16) });
    return sizes;
}

// Built on the first call and kept for the whole run. The rows and the test share this one list,
// so an index means the same case in both and a reference into it stays valid.
const QList<TextCase> &allTextCases()
{
    static const QList<TextCase> cases = textCases();
    return cases;
}

} // namespace

// Rows of the list-driven tests carry an index instead of the case itself, so cases holding a
// std::function need no meta type.
class TextGrowthTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void fixedSizesHoldAtFontScaleOne_data();
    void fixedSizesHoldAtFontScaleOne();
    void sizesHoldAtScaleOneAndGrowAbove_data();
    void sizesHoldAtScaleOneAndGrowAbove();
    void textIsNotCut_data();
    void textIsNotCut();
};

void TextGrowthTest::initTestCase()
{
    // Runs once before the tests. If it fails, QtTest runs none of the test functions.
    QVERIFY(velora::initializeResources());
}

void TextGrowthTest::cleanup()
{
    // QtTest calls cleanup() after each row, failed ones included, so the ink colours and the font
    // scale of one row do not reach the next.
    zuzezuza::test::resetThemeState();
}

void TextGrowthTest::fixedSizesHoldAtFontScaleOne_data()
{
    QTest::addColumn<int>("index");
    const QList<FixedSize> sizes = fixedSizes();
    for (int i = 0; i < sizes.size(); ++i)
        QTest::addRow("%s", sizes.at(i).name.constData()) << i;
}

// At font scale 1 every size that grows with the text above it is the fixed one (-1: not compared).
void TextGrowthTest::fixedSizesHoldAtFontScaleOne()
{
    QFETCH(int, index);
    // Copied by value: fixedSizes() returns a temporary list, and a reference into it would dangle
    // after this line.
    const FixedSize size = fixedSizes().at(index);
    // Owns the measured controls and deletes them when the row ends. It is not shown.
    QWidget host;
    const QSize measured = size.measure(&host);
    // Negative expectations are skipped one side at a time, so QSize(48, -1) still compares the
    // width.
    if (size.expected.width() >= 0)
        QCOMPARE(measured.width(), size.expected.width());
    if (size.expected.height() >= 0)
        QCOMPARE(measured.height(), size.expected.height());
}

void TextGrowthTest::sizesHoldAtScaleOneAndGrowAbove_data()
{
    QTest::addColumn<double>("fontScale");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    // Fixed sizes for Body text: 32 px high, 48 px wide.
    QTest::newRow("below 1") << 0.5 << 32 << 48;
    QTest::newRow("1") << 1.0 << 32 << 48;
    // The line grows from 20 to 25 px, so the height gains 5: 32 + 5 = 37. The width follows the
    // rounded text size; 48 x 1.25 would give just 60.
    QTest::newRow("1.25") << 1.25 << 37 << 62; // line 25 px, text 18 px
    // The line doubles from 20 to 40 px, so the height gains 20 and gives 52, not 64: the padding
    // around the text stays fixed. The width scales as a whole, 48 to 96.
    QTest::newRow("2") << 2.0 << 52 << 96;
    // The line is now 80 px, 60 more than at scale 1: 32 + 60 = 92.
    QTest::newRow("4") << 4.0 << 92 << 192;
}

// A fixed size grows by as much as the line of its text grew, and its width as the text's advance did;
// at scale 1 and below it is the fixed size.
void TextGrowthTest::sizesHoldAtScaleOneAndGrowAbove()
{
    QFETCH(double, fontScale);
    velora::ThemeRegistry::instance().setFontScale(fontScale);
    zuzezuza::test::RecordingWidget element;
    // QTEST compares the result with the column of that name in the current row.
    QTEST(velora::detail::grownHeight(32, element, Typography::FontRole::Body), "height");
    QTEST(velora::detail::grownWidth(48, element, Typography::FontRole::Body), "width");
    // The last argument counts lines of text: two lines grow by twice the growth of one, 10 px at
    // scale 1.25.
    QCOMPARE(velora::detail::grownHeight(32, element, Typography::FontRole::Body, 2) - 32,
        2 * velora::detail::lineHeightGrowth(element, Typography::FontRole::Body));

    // An element's own font scale counts, not the global one.
    velora::ThemeRegistry::instance().setFontScale(1.0);
    // Builds {"font": {"scale": 1.25}} for the row 1.25. The global scale is back at 1, so the
    // expected 37 px can come from this override alone.
    QJsonObject font;
    font.insert(QStringLiteral("scale"), fontScale);
    QJsonObject overrides;
    overrides.insert(QStringLiteral("font"), font);
    element.setThemeOverrides(overrides);
    QTEST(velora::detail::grownHeight(32, element, Typography::FontRole::Body), "height");
}

void TextGrowthTest::textIsNotCut_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("fontScale");
    const QList<TextCase> &cases = allTextCases();
    for (int i = 0; i < cases.size(); ++i) {
        // Yields names such as "pivot at font scale 2" and "pivot at font scale 4".
        for (const double scale : { 2.0, 4.0 })
            QTest::addRow("%s at font scale %g", cases.at(i).name.constData(), scale) << i << scale;
    }
}

// A text that the user asked to be larger shows whole: its ink, inside the control's image, is as large as
// the same text drawn on its own at that scale.
void TextGrowthTest::textIsNotCut()
{
    QFETCH(int, index);
    QFETCH(double, fontScale);
    const TextCase &textCase = allTextCases().at(index);
    // The ring reaches above the capital and the two descenders below the baseline, so a cut at
    // the top or at the bottom makes the ink lower.
    const QString sample = QStringLiteral(u"Ågy");
    // Colours and scale come before the control, which reads its size hint while it is being
    // built.
    paintTextsInInk(textCase.inked);
    velora::ThemeRegistry::instance().setFontScale(fontScale);

    // Held by a smart pointer because a failing QVERIFY returns from the function at once; the
    // host and its children are deleted on that path too.
    auto host = std::make_unique<QWidget>();
    const Shown shown = textCase.show(host.get(), sample);
    QVERIFY2(shown.widget, "the control shows no such part");
    // Waiting for exposure and then handling pending events lets postponed layout and polish
    // finish before the grab.
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    QCoreApplication::processEvents();
    const QImage image = shown.widget->grab().toImage();
    const QRect ink = inkRect(image);
    // Drawn at the same font scale as the control. Cases with a text of their own name it; for the
    // others an empty text means the sample.
    const QRect expected = freeInk(shown.text.isEmpty() ? sample : shown.text, textCase.role);
    // Checked first, so that a missing text is reported as such and not as a difference in size.
    QVERIFY2(!ink.isEmpty(), "no text shows");
    // Within a pixel or two of the free text: smaller is cut, larger is some other ink in the picture.
    QVERIFY2(std::abs(ink.height() - expected.height()) <= 2 && std::abs(ink.width() - expected.width()) <= 2,
        qPrintable(QStringLiteral("ink %1 x %2 against %3 x %4 drawn on its own")
                       .arg(ink.width())
                       .arg(ink.height())
                       .arg(expected.width())
                       .arg(expected.height())));
    // A number that has outgrown its disc can still be painted whole, so the size check alone
    // would pass. The ink's box has to lie inside the box of the accent pixels as well.
    if (textCase.inked == Inked::OnAccent) {
        const QRect disc = accentRect(image);
        QVERIFY2(disc.contains(ink),
            qPrintable(QStringLiteral("ink (%1, %2, %3 x %4) outside its disc (%5, %6, %7 x %8)")
                           .arg(ink.x())
                           .arg(ink.y())
                           .arg(ink.width())
                           .arg(ink.height())
                           .arg(disc.x())
                           .arg(disc.y())
                           .arg(disc.width())
                           .arg(disc.height())));
    }
}

ZUZEZUZA_TEST(TextGrowthTest);

#include "tst_textgrowth.moc"
