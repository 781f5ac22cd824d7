/*
 * Builds ColorPicker, FileDropZone and MultiSelectComboBox controls and checks how they behave
 * once an inner widget is gone or belongs to another window. A table pairs a factory for a control
 * with a finder for one inner widget and a routine that then works the control; both data-driven
 * slots pass that table to the shared row helpers. Two further tests build their own window, take
 * one part away by hand and check the resulting colour, focus proxy or signals.
 */
#include "InnerWidgetTable.h"
#include "TestRunner.h"

#include "basicinput/Button.h"
#include "basicinput/ColorPicker.h"
#include "basicinput/FileDropZone.h"
#include "basicinput/MultiSelectComboBox.h"
#include "basicinput/Slider.h"
#include "core/FontIcon.h"
#include "textfields/LineEdit.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>

using velora::basicinput::Button;
using velora::basicinput::ColorPicker;
using velora::basicinput::FileDropZone;
using velora::basicinput::MultiSelectComboBox;
using zuzezuza::test::innerWidgetNamed;
using zuzezuza::test::InnerWidgetRow;

namespace {

// The picker's fields and sliders carry no object names; their accessible names tell them apart.
std::function<QWidget *(QWidget *)> pickerPartNamed(const char *accessibleName)
{
    // Captures the pointer, not the text, so the name must outlive the returned function; the
    // string literals in the table do.
    return [accessibleName](QWidget *control) -> QWidget * {
        for (QWidget *part : control->findChildren<QWidget *>()) {
            // The search covers descendants at any depth and the first match wins.
            if (part->accessibleName() == QLatin1StringView(accessibleName))
                return part;
        }
        return nullptr;
    };
}

void useColorPicker(QWidget *control)
{
    // The cast is unchecked, so a row using this routine must also use the picker factory.
    auto *picker = static_cast<ColorPicker *>(control);
    picker->setColor(QColor(20, 120, 200, 180));
    picker->setAlphaEnabled(false);
    picker->setLayoutDirection(Qt::RightToLeft);
}

void useFileDropZone(QWidget *control)
{
    auto *zone = static_cast<FileDropZone *>(control);
    // The long title meets a zone only 380 pixels wide at the end, so the labels have to be laid
    // out again.
    zone->setTitle(QStringLiteral("A title long enough to wrap onto a second line of the zone"));
    zone->setHintText(QStringLiteral("Images only"));
    zone->setBrowseText(QStringLiteral("Browse"));
    zone->setErrorMessage(QStringLiteral("That file is too large"));
    zone->resize(380, 340);
}

QList<InnerWidgetRow> basicInputRows()
{
    const auto picker = [](QWidget *parent) -> QWidget * { return new ColorPicker(parent); };
    const auto zone = [](QWidget *parent) -> QWidget * { return new FileDropZone(parent); };
    const auto multiSelect = [](QWidget *parent) -> QWidget * {
        auto *box = new MultiSelectComboBox(parent);
        // The box is the model's parent and the model owns its items, so deleting the box frees
        // them all.
        auto *model = new QStandardItemModel(box);
        for (const char *text : { "Red", "Green", "Blue" })
            model->appendRow(new QStandardItem(QString::fromLatin1(text)));
        box->setModel(model);
        return box;
    };
    // Fields run label, factory, finder, use. The alpha row takes the parent of the part named
    // "Alpha", so that part must exist when its finder runs.
    return {
        { "colour picker hex field", picker, pickerPartNamed("Hex"), useColorPicker },
        { "colour picker red field", picker, pickerPartNamed("Red"), useColorPicker },
        { "colour picker brightness slider", picker, pickerPartNamed("Brightness"), useColorPicker },
        { "colour picker alpha slider row", picker,
            [](QWidget *control) { return pickerPartNamed("Alpha")(control)->parentWidget(); },
            useColorPicker },
        { "colour picker fields panel", picker, innerWidgetNamed("ColorPicker.InputsPanel"), useColorPicker },
        { "colour picker spectrum", picker, innerWidgetNamed("ColorPicker.Spectrum"), useColorPicker },
        { "file drop zone icon", zone,
            [](QWidget *control) -> QWidget * { return control->findChild<velora::FontIcon *>(); },
            useFileDropZone },
        { "file drop zone title", zone, innerWidgetNamed("FileDropZoneTitle"), useFileDropZone },
        { "file drop zone description", zone, innerWidgetNamed("FileDropZoneDescription"), useFileDropZone },
        { "file drop zone hint", zone, innerWidgetNamed("FileDropZoneHint"), useFileDropZone },
        { "file drop zone browse button", zone, innerWidgetNamed("FileDropZoneBrowse"), useFileDropZone },
        { "multi-select trigger", multiSelect, innerWidgetNamed("MultiSelectComboBox.Trigger"),
            [](QWidget *control) {
                auto *box = static_cast<MultiSelectComboBox *>(control);
                box->setRowsSelected({ box->model()->index(0, 0) }, true);
                box->setIsOpen(true);
                box->setIsOpen(false);
            } },
    };
}

} // namespace

class BasicInputInnerWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both slots build the table afresh from the same function, so labels and order agree between
    // them.
    void controlGoesOnWithoutAWidgetTaken_data() { zuzezuza::test::addInnerWidgetRows(basicInputRows()); }
    void controlGoesOnWithoutAWidgetTaken() { zuzezuza::test::runInnerWidgetRow(basicInputRows()); }
    void colorPickerChannelsGoOnWithoutAField();
    void fileDropZoneLetsGoOfABrowseButtonAnotherWindowTook();
};

// A channel field gone, Return in the others still sets the colour, and the missing channel keeps its
// value instead of dropping to zero or blocking the edit.
void BasicInputInnerWidgetsTest::colorPickerChannelsGoOnWithoutAField()
{
    QWidget window;
    auto *picker = new ColorPicker(&window);
    picker->resize(360, 460);
    picker->setColor(QColor(10, 20, 30, 40));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Deleting a child widget also removes it from its parent, so later searches of the picker no
    // longer find it.
    delete pickerPartNamed("Green")(picker);

    auto *red = static_cast<QLineEdit *>(pickerPartNamed("Red")(picker));
    // setText() does not count as a user edit; the Return key below is what commits the value.
    red->setText(QStringLiteral("200"));
    QTest::keyClick(red, Qt::Key_Return);
    // Red goes from 10 to 200, while green stays 20 without its field and blue 30 and alpha 40 are
    // untouched.
    QCOMPARE(picker->color(), QColor(200, 20, 30, 40));
}

// A browse button moved into another window is that window's: the zone no longer hands its focus to
// it, and clicking it asks the zone for nothing.
void BasicInputInnerWidgetsTest::fileDropZoneLetsGoOfABrowseButtonAnotherWindowTook()
{
    QWidget window;
    auto *zone = new FileDropZone(&window);
    zone->resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Looked up before the move, since a search from the zone cannot reach the button afterwards.
    auto *button = zone->findChild<Button *>(QStringLiteral("FileDropZoneBrowse"));
    QVERIFY(button);
    QCOMPARE(zone->focusProxy(), button);

    // Declared after the window, so it is destroyed first and takes the adopted button with it.
    QWidget elsewhere;
    button->setParent(&elsewhere);
    QCOMPARE(zone->focusProxy(), nullptr);
    // The spy starts after the move, so it counts just what the click causes.
    const QSignalSpy browse(zone, &FileDropZone::browseRequested);
    button->click();
    QCOMPARE(browse.count(), 0);
}

ZUZEZUZA_TEST(BasicInputInnerWidgetsTest);

#include "tst_innerwidgets.moc"
