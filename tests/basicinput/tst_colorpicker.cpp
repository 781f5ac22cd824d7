/*
 * Checks the colour picker from outside, through the same widgets a user or a screen reader
 * reaches, and compares colour, hue, saturation, brightness, texts, pixels and accessibility
 * events. A few helpers find the picker's parts by object name or accessible name and feed them
 * text, keys or mouse events; a test then reads the picker back. Qt Test pairs a test with the
 * function of the same name ending in _data and runs it once per row. Spies and event recorders
 * are created after the starting colour is set, so that they count what the tested step did and
 * not the setup. Rendering tests paint into an image and look at single pixels, so their sizes and
 * sample points belong together.
 */
#include "AccessibilityEventRecorder.h"
#include "ButtonTestSupport.h"
#include "ContrastRatio.h"
#include "PixelTestSupport.h"
#include "TestRunner.h"

#include "basicinput/ColorPicker.h"
#include "basicinput/ColorPicker_p.h"
#include "basicinput/Slider.h"
#include "core/Resources.h"
#include "textfields/LineEdit.h"

#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using velora::basicinput::ColorPicker;
using velora::basicinput::Slider;
using velora::textfields::LineEdit;
using zuzezuza::test::AccessibilityEventRecorder;

namespace {

// Looks through all descendants by object name and returns null when there is none. The tests use
// the result without a check, so a renamed pane would crash them; defaults() tests the five pane
// names explicitly.
QWidget *part(ColorPicker &picker, const char *name)
{
    return picker.findChild<QWidget *>(QLatin1String(name));
}

// The line edits are told apart by accessible name, so these names must stay distinct and
// untranslated here. The first match wins, and null comes back when nothing matches.
LineEdit *field(ColorPicker &picker, const QString &name)
{
    const QList<LineEdit *> edits = picker.findChildren<LineEdit *>();
    for (LineEdit *edit : edits) {
        if (edit->accessibleName() == name)
            return edit;
    }
    return nullptr;
}

// Same search as field(), over sliders. The alpha slider is "Alpha" while the alpha text field is
// "Alpha value"; a lookup in the wrong helper returns null.
Slider *slider(ColorPicker &picker, const QString &name)
{
    const QList<Slider *> sliders = picker.findChildren<Slider *>();
    for (Slider *s : sliders) {
        if (s->accessibleName() == name)
            return s;
    }
    return nullptr;
}

// setText() replaces the text without applying it to the picker; Return is what commits it. The
// "field typed, no Return" row relies on that difference.
void enter(LineEdit *edit, const QString &text)
{
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Delivers a bare key press straight to the widget, so it works on a picker that was never shown
// and has no focus. No release follows, and the event goes out of scope right after the
// synchronous sendEvent().
void key(QWidget *target, int k, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
    QApplication::sendEvent(target, &press);
}

// A picker laid out at a size where every pane has room.
struct ShownPicker
{
    // Only asks for the window to be shown. A test that needs real geometry or mouse input still
    // has to wait for exposure, as the callers do with qWaitForWindowExposed().
    ShownPicker()
    {
        picker = std::make_unique<ColorPicker>();
        picker->resize(380, 520);
        picker->show();
    }
    // The picker has no parent widget, so this pointer is its sole owner and the window goes away
    // with the struct.
    std::unique_ptr<ColorPicker> picker;
};

using Route = std::function<void(ColorPicker &)>;

} // namespace

// Qt Test stores data columns by metatype, so a std::function must be declared to it before
// addColumn<Route>() and QFETCH can use it. The macro specialises a Qt template and therefore has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Route)

class ColorPickerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots through the meta-object and gives meaning to their names: this one
    // runs once before the tests, init() before each test function and each data row, and a _data
    // suffix marks the rows of the test it is named after. Renaming one half of such a pair leaves
    // a test that fetches columns nobody added.
    void initTestCase();
    void init();

    void defaults();
    void everyRouteChangesOnce_data();
    void everyRouteChangesOnce();
    void invalidColourKeepsHsv();
    void greyKeepsHueAndBlackKeepsSaturation();
    void hexText_data();
    void hexText();
    void alphaDisabled();
    void channelTextClamps();
    void brightnessSliderRounds();

    void spectrumMapping_data();
    void spectrumMapping();
    void hueBarKeysWrap_data();
    void hueBarKeysWrap();
    void previewShowsCheckerboardThroughTransparency();
    void spectrumMarkerStaysWhole_data();
    void spectrumMarkerStaysWhole();
    void spectrumFollowsTheHue_data();
    void spectrumFollowsTheHue();
    void panesWithoutPicker();
    void highContrastSpectrumStandsOutFromThePage_data();
    void highContrastSpectrumStandsOutFromThePage();

    void accessibleParts();
    void accessibleHueBar_data();
    void accessibleHueBar();
    void accessibleSpectrumActions();
    void spectrumKeysAreHeard_data();
    void spectrumKeysAreHeard();
    void keysAgainstAnEdgeChangeNothing_data();
    void keysAgainstAnEdgeChangeNothing();
    void alphaToggleAnnouncesValueThenStructure();
    void tabFollowsTheLayout_data();
    void tabFollowsTheLayout();
};

// Runs once, ahead of every test. If the resources cannot be initialised, the failed check here
// makes Qt Test skip the test functions rather than let them fail one by one.
void ColorPickerTest::initTestCase()
{
    QVERIFY(velora::initializeResources());
}

// Runs before each row too, so a row that switches theme or text scale is followed by a reset
// before the next one starts.
void ColorPickerTest::init()
{
    zuzezuza::test::resetThemeState();
}

// White has no hue of its own, so hue 0 is the picker's starting value and not something read from
// the colour; saturation 0 and brightness 1 do follow from white.
void ColorPickerTest::defaults()
{
    ColorPicker picker;
    QCOMPARE(picker.color(), QColor(255, 255, 255));
    QVERIFY(picker.alphaEnabled());
    QCOMPARE(picker.hue(), 0.0);
    QCOMPARE(picker.saturation(), 0.0);
    QCOMPARE(picker.value(), 1.0);
    // Alpha is on by default, so the text has eight digits, with the opacity FF as the last pair.
    QCOMPARE(field(picker, QStringLiteral("Hex"))->text(), QStringLiteral("#FFFFFFFF"));
    for (const char *name : { "ColorPicker.Spectrum", "ColorPicker.HueBar", "ColorPicker.PreviewPane",
             "ColorPicker.InputsPanel", "ColorPicker.SlidersPanel" })
        QVERIFY2(part(picker, name), name);
    for (const QString &name : { QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"),
             QStringLiteral("Alpha value") })
        QVERIFY(field(picker, name));
}

// A row holds a callable that changes the picker by one route and the number of colorChanged
// signals it should cause. A 0 marks input that must be ignored or that asks for the colour
// already set.
void ColorPickerTest::everyRouteChangesOnce_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<int>("changes");

    // The point is captured by value because the route runs later, in the test function, when the
    // argument of this helper is long gone.
    const auto spectrumAt = [](QPoint p) {
        return Route([p](ColorPicker &c) {
            QTest::mouseClick(part(c, "ColorPicker.Spectrum"), Qt::LeftButton, {}, p);
        });
    };
    QTest::newRow("spectrum click") << spectrumAt(QPoint(30, 40)) << 1;
    // The press picks a colour at (10, 10) and the move picks another at (60, 70), which makes two
    // changes. The release comes at the place of the last move and must not add a third.
    QTest::newRow("spectrum drag") << Route([](ColorPicker &c) {
        QWidget *s = part(c, "ColorPicker.Spectrum");
        QTest::mousePress(s, Qt::LeftButton, {}, QPoint(10, 10));
        // In a move event the button is NoButton and the held buttons are listed separately.
        // Passing LeftButton as the held one is what makes this a drag and not mere hovering.
        QMouseEvent move(QEvent::MouseMove, QPointF(60, 70), s->mapToGlobal(QPointF(60, 70)), Qt::NoButton,
            Qt::LeftButton, {});
        QApplication::sendEvent(s, &move);
        QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(60, 70));
    }) << 2;
    QTest::newRow("hue bar click") << Route([](ColorPicker &c) {
        QTest::mouseClick(part(c, "ColorPicker.HueBar"), Qt::LeftButton, {}, QPoint(10, 50));
    }) << 1;
    // The test starts from (40, 120, 200), whose brightness is 200/255, about 78 %, so 40 is a
    // real change. Setting the slider from code must reach the picker just as dragging it would.
    QTest::newRow("brightness slider")
        << Route([](ColorPicker &c) { slider(c, QStringLiteral("Brightness"))->setValue(40); }) << 1;
    QTest::newRow("alpha slider") << Route([](ColorPicker &c) {
        slider(c, QStringLiteral("Alpha"))->setValue(99);
    }) << 1;
    QTest::newRow("red field") << Route([](ColorPicker &c) {
        enter(field(c, QStringLiteral("Red")), QStringLiteral("7"));
    }) << 1;
    // The field already shows 40, the red of the starting colour. Committing the same text must
    // stay silent.
    QTest::newRow("red field unchanged")
        << Route([](ColorPicker &c) { QTest::keyClick(field(c, QStringLiteral("Red")), Qt::Key_Return); })
        << 0;
    // Moving the focus from Green to Blue must not apply the pending 9; typed text counts only
    // once Return is pressed.
    QTest::newRow("field typed, no Return") << Route([](ColorPicker &c) {
        LineEdit *edit = field(c, QStringLiteral("Green"));
        edit->setFocus();
        edit->setText(QStringLiteral("9"));
        field(c, QStringLiteral("Blue"))->setFocus();
    }) << 0;
    QTest::newRow("hex") << Route([](ColorPicker &c) {
        enter(field(c, QStringLiteral("Hex")), QStringLiteral("#102030"));
    }) << 1;
    // Three digits are not accepted. Besides the missing signal, the check at the end of the test
    // requires the field to go back to the text of the current colour.
    QTest::newRow("hex invalid") << Route([](ColorPicker &c) {
        enter(field(c, QStringLiteral("Hex")), QStringLiteral("#123"));
    }) << 0;
    // The starting saturation is (200 - 40) / 200 = 0.8, so a step to the left has room. At
    // saturation 0 the same key would change nothing.
    QTest::newRow("spectrum key") << Route([](ColorPicker &c) {
        key(part(c, "ColorPicker.Spectrum"), Qt::Key_Left);
    }) << 1;
    QTest::newRow("hue bar key") << Route([](ColorPicker &c) {
        key(part(c, "ColorPicker.HueBar"), Qt::Key_Down);
    }) << 1;
    // The starting hue is 210 degrees, so 30 is a different one. Changes made by assistive
    // technology must give the same single signal as a key or a click.
    QTest::newRow("accessible hue") << Route([](ColorPicker &c) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(part(c, "ColorPicker.HueBar"));
        iface->valueInterface()->setCurrentValue(30);
    }) << 1;
    QTest::newRow("accessible spectrum") << Route([](ColorPicker &c) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(part(c, "ColorPicker.Spectrum"));
        iface->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    }) << 1;
    QTest::newRow("same colour") << Route([](ColorPicker &c) { c.setColor(c.color()); }) << 0;
}

// Compares two independent counts, the signal and the accessible value change of the picker
// itself, so that a route cannot notify the program and leave a screen reader behind, or report
// twice to either.
void ColorPickerTest::everyRouteChangesOnce()
{
    QFETCH(Route, route);
    QFETCH(int, changes);

    ShownPicker shown;
    ColorPicker &picker = *shown.picker;
    // Set before the spy and the recorder exist; otherwise this change would be counted along with
    // the route's.
    picker.setColor(QColor(40, 120, 200));
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QSignalSpy spy(&picker, &ColorPicker::colorChanged);
    AccessibilityEventRecorder recorder;

    route(picker);
    QCOMPARE(spy.count(), changes);
    QCOMPARE(recorder.eventsFor(&picker, { QAccessible::ValueChanged }).count(), changes);
    // Every input shows the colour the picker ended with.
    const QColor now = picker.color();
    // Checked for the ignored routes as well: there the inputs must agree with the unchanged
    // colour.
    QCOMPARE(field(picker, QStringLiteral("Hex"))->text(), velora::basicinput::detail::colorToHex(now, true));
    QCOMPARE(field(picker, QStringLiteral("Red"))->text(), QString::number(now.red()));
    QCOMPARE(slider(picker, QStringLiteral("Alpha"))->value(), now.alpha());
    QCOMPARE(slider(picker, QStringLiteral("Brightness"))->value(), int(std::lround(100 * picker.value())));
    // The signal must carry the final colour. The condition is needed because last() must not be
    // called on an empty spy.
    if (changes)
        QCOMPARE(spy.last().at(0).value<QColor>(), now);
}

// An invalid colour is stored and announced as a change, but it has no hue, saturation or
// brightness to offer, so the three previous numbers stay in place.
void ColorPickerTest::invalidColourKeepsHsv()
{
    ColorPicker picker;
    picker.setColor(QColor::fromHsvF(0.5f, 0.6f, 0.7f));
    // Taken from the picker and not from the literals above, because QColor rounds its components;
    // the later comparison is about being kept, not about precision.
    const double h = picker.hue(), s = picker.saturation(), v = picker.value();
    QSignalSpy spy(&picker, &ColorPicker::colorChanged);
    picker.setColor(QColor());
    QCOMPARE(spy.count(), 1);
    QVERIFY(!picker.color().isValid());
    QCOMPARE(picker.hue(), h);
    QCOMPARE(picker.saturation(), s);
    QCOMPARE(picker.value(), v);
    // The picker already holds an invalid colour, so the second call is no change and the count
    // stays at 1.
    picker.setColor(QColor());
    QCOMPARE(spy.count(), 1);
}

// Grey has no hue and black has neither hue nor saturation. The picker must remember the last
// meaningful numbers, or its markers would jump and the tint would be lost on the way through grey
// or black.
void ColorPickerTest::greyKeepsHueAndBlackKeepsSaturation()
{
    ColorPicker picker;
    picker.setColor(QColor(0, 0, 255));
    picker.setColor(QColor(128, 128, 128));
    // Blue lies at 240 of 360 degrees, which is 2/3; the grey set after it must not replace that.
    QVERIFY(std::abs(picker.hue() - 2.0 / 3.0) < 1e-3);

    picker.setColor(QColor::fromHsvF(0.3f, 0.8f, 0.9f));
    picker.setColor(Qt::black);
    QVERIFY(std::abs(picker.saturation() - 0.8) < 1e-3);
    // Raising the brightness from black is where the memory shows: the new colour must have
    // saturation 0.8 and hue 0.3 again, and not be a grey. The tolerance allows for QColor's
    // rounding.
    slider(picker, QStringLiteral("Brightness"))->setValue(60);
    QVERIFY(std::abs(picker.color().hsvSaturationF() - 0.8) < 0.01);
    QVERIFY(std::abs(picker.color().hsvHueF() - 0.3) < 0.01);
}

// For text that is refused, the expected colour is the starting one and the shown text is that
// colour's own, which means the field drops what was typed.
void ColorPickerTest::hexText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<QString>("shown");

    const QColor start(1, 2, 3);
    QTest::newRow("six digits") << "#A1B2C3" << QColor(0xA1, 0xB2, 0xC3) << "#A1B2C3FF";
    QTest::newRow("without hash") << "a1b2c3" << QColor(0xA1, 0xB2, 0xC3) << "#A1B2C3FF";
    // Opacity is the last pair here, so 40 is the alpha. QColor's own eight-digit form puts alpha
    // first and would read the same text as a different colour.
    QTest::newRow("eight digits") << "#10203040" << QColor(0x10, 0x20, 0x30, 0x40) << "#10203040";
    QTest::newRow("surrounding space") << "  #0A0B0C " << QColor(10, 11, 12) << "#0A0B0CFF";
    QTest::newRow("four digits") << "#1234" << start << "#010203FF";
    QTest::newRow("seven digits") << "#1234567" << start << "#010203FF";
}

void ColorPickerTest::hexText()
{
    QFETCH(QString, typed);
    QFETCH(QColor, expected);
    QFETCH(QString, shown);

    ColorPicker picker;
    picker.setColor(QColor(1, 2, 3));
    LineEdit *hex = field(picker, QStringLiteral("Hex"));
    hex->setText(typed);
    // Called directly and not by Return, so the row tests the parsing itself whatever the field
    // thinks of the text.
    picker.handleHexEdited();
    QCOMPARE(picker.color(), expected);
    QCOMPARE(hex->text(), shown);
}

// Switching alpha off changes what is shown and how channel edits are applied, but does not by
// itself touch the stored colour.
void ColorPickerTest::alphaDisabled()
{
    ColorPicker picker;
    QSignalSpy toggled(&picker, &ColorPicker::alphaEnabledChanged);
    picker.setColor(QColor(10, 20, 30, 40));
    picker.setAlphaEnabled(false);
    // Repeats the state already set; alphaEnabledChanged must not fire again.
    picker.setAlphaEnabled(false);
    QCOMPARE(toggled.count(), 1);
    // The opacity of 40 survives the switch, while the hex text loses its last two digits.
    QCOMPARE(picker.color().alpha(), 40);
    QCOMPARE(field(picker, QStringLiteral("Hex"))->text(), QStringLiteral("#0A141E"));
    // The picker is never shown here, so isVisible() would be false for every field. isHidden()
    // catches a field hidden itself, isVisibleTo() one hidden through a parent inside the picker.
    QVERIFY(field(picker, QStringLiteral("Alpha value"))->isHidden()
        || !field(picker, QStringLiteral("Alpha value"))->isVisibleTo(&picker));

    // With the alpha field out of use, a channel edit makes the colour opaque: alpha goes from 40
    // to 255 although just red was edited.
    enter(field(picker, QStringLiteral("Red")), QStringLiteral("11"));
    QCOMPARE(picker.color(), QColor(11, 20, 30, 255));

    // Hex text with eight digits is still applied in full, so alpha becomes 0x80 = 128, yet the
    // field goes on showing six digits.
    enter(field(picker, QStringLiteral("Hex")), QStringLiteral("#01020380"));
    QCOMPARE(picker.color(), QColor(1, 2, 3, 0x80));
    QCOMPARE(field(picker, QStringLiteral("Hex"))->text(), QStringLiteral("#010203"));
}

// Two barriers are tested in turn: what the field lets a user type and commit, and what the
// handler makes of text that got past the field.
void ColorPickerTest::channelTextClamps()
{
    ColorPicker picker;
    LineEdit *red = field(picker, QStringLiteral("Red"));
    QSignalSpy spy(&picker, &ColorPicker::colorChanged);
    red->clear();
    // Goes through the field key by key. The fourth character is refused, which leaves 300: three
    // digits, but above 255.
    QTest::keyClicks(red, QStringLiteral("3000"));
    QCOMPARE(red->text(), QStringLiteral("300"));
    // Out of range, the text is not acceptable and Return does not apply it.
    QTest::keyClick(red, Qt::Key_Return);
    QCOMPARE(spy.count(), 0);

    // setText() is not filtered the way keystrokes are, so this is how unacceptable text gets into
    // the fields.
    red->setText(QStringLiteral("300"));
    field(picker, QStringLiteral("Green"))->setText(QStringLiteral("junk"));
    field(picker, QStringLiteral("Blue"))->setText(QStringLiteral("99999999999"));
    field(picker, QStringLiteral("Alpha value"))->setText(QStringLiteral("-5"));
    // Skips the Return key and with it the field's own check. 300 is cut to 255 and -5 raised to
    // 0; "junk" is no number and gives 0, and so does 99999999999, which does not fit an int and
    // is therefore not cut to 255.
    picker.handleChannelEdited();
    QCOMPARE(picker.color(), QColor(255, 0, 0, 0));
}

void ColorPickerTest::brightnessSliderRounds()
{
    ColorPicker picker;
    // Rounded, not truncated (the colour keeps the value to 1/65535).
    picker.setSVFromSpectrum(0.5, 0.996);
    // 99.6 shows as 100 where truncating would give 99; below, 0.4 shows as 0.
    QCOMPARE(slider(picker, QStringLiteral("Brightness"))->value(), 100);
    picker.setSVFromSpectrum(0.5, 0.004);
    QCOMPARE(slider(picker, QStringLiteral("Brightness"))->value(), 0);
}

// Saturation grows from left to right and brightness from bottom to top, so the top left is (0, 1)
// and the bottom right (1, 0).
void ColorPickerTest::spectrumMapping_data()
{
    // Points with negative coordinates count from the bottom-right corner (-1 is the last pixel).
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("dragOut");
    QTest::addColumn<double>("saturation");
    QTest::addColumn<double>("value");
    QTest::newRow("top left pixel") << QPoint(1, 1) << false << 0.0 << 1.0;
    // The usable square starts one pixel in, at (1, 1). A press on the outline itself must give
    // the value of the nearest pixel of the square and not a negative saturation.
    QTest::newRow("outside top left clamps") << QPoint(0, 0) << false << 0.0 << 1.0;
    QTest::newRow("bottom right pixel") << QPoint(-1, -1) << false << 1.0 << 0.0;
    QTest::newRow("drag beyond clamps") << QPoint(50, 50) << true << 1.0 << 0.0;
}

// The starting colour has saturation and brightness 0.5, so each expected result differs from it.
// Its hue of 0.1 must come through even where the result is white or black.
void ColorPickerTest::spectrumMapping()
{
    QFETCH(QPoint, point);
    QFETCH(bool, dragOut);
    QFETCH(double, saturation);
    QFETCH(double, value);

    ShownPicker shown;
    ColorPicker &picker = *shown.picker;
    picker.setColor(QColor::fromHsvF(0.1f, 0.5f, 0.5f));
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QWidget *spectrum = part(picker, "ColorPicker.Spectrum");
    // The size of the pane is known only after layout, so the offsets from the far corner are
    // resolved here. For a pane 200 wide, -1 becomes 199.
    if (point.x() < 0)
        point = QPoint(spectrum->width() + point.x(), spectrum->height() + point.y());
    if (dragOut) {
        // A drag that leaves the pane keeps the edge value instead of wrapping.
        QTest::mousePress(spectrum, Qt::LeftButton, {}, QPoint(5, 5));
        // The row's 50 is added to the size, so the pointer ends 50 pixels past the right and
        // bottom edges while the button is still held.
        const QPointF outside(spectrum->width() + point.x(), spectrum->height() + point.y());
        QMouseEvent move(
            QEvent::MouseMove, outside, spectrum->mapToGlobal(outside), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(spectrum, &move);
    } else {
        // Sent directly: QTest reads a null point as the widget's centre.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), spectrum->mapToGlobal(QPointF(point)),
            Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(spectrum, &press);
    }
    // QCOMPARE allows doubles a relative error only, so against 0.0 it wants exactly zero. The
    // pane must clamp to the exact ends and not merely come close.
    QCOMPARE(picker.saturation(), saturation);
    QCOMPARE(picker.value(), value);
    QVERIFY(std::abs(picker.hue() - 0.1) < 1e-3);
}

// The bar counts 0 to 359, so one step is 1/359 of the hue range and Shift makes it ten steps.
void ColorPickerTest::hueBarKeysWrap_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<double>("expected");
    // 1.0 and 0.0 are the same red. A step down from 1.0 therefore lands on 1/359, just as it
    // would from 0.0, and does not stop at the end.
    QTest::newRow("down at 1 wraps") << 1.0 << int(Qt::Key_Down) << false << 1.0 / 359;
    // The way back: from 0.0 one step up gives 358/359, about 0.9972.
    QTest::newRow("up at 0 wraps") << 0.0 << int(Qt::Key_Up) << false << 1.0 - 1.0 / 359;
    QTest::newRow("shift right") << 0.5 << int(Qt::Key_Right) << true << 0.5 + 10.0 / 359;
    QTest::newRow("home") << 0.5 << int(Qt::Key_Home) << false << 0.0;
    QTest::newRow("end") << 0.5 << int(Qt::Key_End) << false << 1.0;
}

void ColorPickerTest::hueBarKeysWrap()
{
    QFETCH(double, start);
    // This local hides the helper function key(), which is why the call further down is written
    // ::key.
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(double, expected);

    ColorPicker picker;
    // A colour with saturation and brightness, so that turning the hue really changes it.
    picker.setColor(QColor(200, 40, 40));
    picker.setHueFromBar(start);
    // Also holds for a start of 1.0: the picker keeps it as given and does not fold it to 0.0, so
    // the bar's marker can rest at either end.
    QCOMPARE(picker.hue(), start);
    ::key(part(picker, "ColorPicker.HueBar"), key, shift ? Qt::ShiftModifier : Qt::NoModifier);
    // The colour carries the hue in hundredths of a degree.
    QVERIFY2(
        std::abs(picker.hue() - expected) < 1.0 / 36000 + 1e-9, qPrintable(QString::number(picker.hue())));
}

// Fully transparent red shows nothing but the checkerboard. The four points lie in neighbouring
// cells, so white and grey must alternate both across and down.
void ColorPickerTest::previewShowsCheckerboardThroughTransparency()
{
    ColorPicker picker;
    picker.setColor(QColor(255, 0, 0, 0));
    QWidget *preview = part(picker, "ColorPicker.PreviewPane");
    preview->resize(28, 40);
    QImage image(preview->size(), QImage::Format_ARGB32_Premultiplied);
    // Blue is neither of the checkerboard's colours, so a spot the pane leaves unpainted fails the
    // comparisons.
    image.fill(Qt::blue);
    preview->render(&image);
    QCOMPARE(image.pixelColor(3, 3), QColor(Qt::white));
    QCOMPARE(image.pixelColor(9, 3), QColor(224, 224, 224));
    QCOMPARE(image.pixelColor(9, 9), QColor(Qt::white));
    QCOMPARE(image.pixelColor(3, 9), QColor(224, 224, 224));
    // The outline darkens the edge.
    QVERIFY(image.pixelColor(0, 20).lightness() < 255);

    // The same point that showed a white cell is now covered completely by the opaque colour.
    picker.setColor(QColor(255, 0, 0));
    preview->render(&image);
    QCOMPARE(image.pixelColor(9, 9), QColor(255, 0, 0));
}

// The first three rows put the marker's centre on an edge or in a corner, where a ring drawn
// around it would be cut off. "inside" is the ordinary case, used for the centring check.
void ColorPickerTest::spectrumMarkerStaysWhole_data()
{
    QTest::addColumn<double>("saturation");
    QTest::addColumn<double>("value");
    QTest::newRow("right edge") << 1.0 << 0.5;
    QTest::newRow("bottom edge") << 0.5 << 0.0;
    QTest::newRow("top right corner") << 1.0 << 1.0;
    QTest::newRow("inside") << 0.5 << 0.5;
}

// The white ring of the marker is drawn whole at every place, the edges of the square included.
void ColorPickerTest::spectrumMarkerStaysWhole()
{
    QFETCH(double, saturation);
    QFETCH(double, value);
    ColorPicker picker;
    picker.setHueFromBar(0.0);
    picker.setSVFromSpectrum(saturation, value);
    QWidget *spectrum = part(picker, "ColorPicker.Spectrum");
    // The widget is never shown; render() paints it at this size anyway. With a one-pixel outline
    // the square itself covers (1, 1) to (198, 158), which the checks below count on.
    spectrum->resize(200, 160);
    QImage image(spectrum->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // Empty render flags leave out the window background and child widgets, so the image holds
    // just what the pane paints on the black fill.
    spectrum->render(&image, {}, {}, QWidget::RenderFlags());
    // Starts as a null rectangle; uniting it with the first white pixel gives that pixel, and it
    // grows from there into the bounding box of the ring.
    QRect ring;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The gradient itself is near white only in its top-left corner, far from every case.
            if (x < 50 && y < 40)
                continue;
            // Outside the skipped corner the gradient cannot pass for white. At x = 50 saturation
            // is about 0.25, so green and blue reach at most about 191; at y = 40 brightness is
            // about 0.75 and caps every channel at the same level.
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ring |= QRect(x, y, 1, 1);
        }
    }
    // A 12 px ring drawn with a 2 px pen covers about 14 x 14 pixels; cut in half it is 7 or 8 wide.
    QVERIFY2(ring.width() >= 13 && ring.height() >= 13,
        qPrintable(QStringLiteral("%1 x %2").arg(ring.width()).arg(ring.height())));
    // The whole ring must also lie within the outline: near an edge it is moved inwards, not drawn
    // over the border.
    QVERIFY2(QRect(1, 1, 198, 158).contains(ring), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(ring.x()).arg(ring.y()).arg(ring.width()).arg(ring.height())));
    // Away from the edges the ring stays centred on the colour's place.
    if (saturation == 0.5 && value == 0.5)
        QVERIFY((ring.center() - QPoint(1 + 99, 1 + 79)).manhattanLength() <= 2);
}

// The three primaries sit at thirds of the hue circle and leave two channels at 0, so a wrong hue
// shows up clearly in the sampled pixels.
void ColorPickerTest::spectrumFollowsTheHue_data()
{
    QTest::addColumn<double>("hue");
    QTest::addColumn<QColor>("pure");
    QTest::newRow("red") << 0.0 << QColor(255, 0, 0);
    QTest::newRow("green") << 1.0 / 3 << QColor(0, 255, 0);
    QTest::newRow("blue") << 2.0 / 3 << QColor(0, 0, 255);
}

// The square shows white at the top left, the pure hue at the top right and black along the bottom, in
// the hue of the moment: painted once in another hue first, it must not keep showing that one.
void ColorPickerTest::spectrumFollowsTheHue()
{
    QFETCH(double, hue);
    QFETCH(QColor, pure);
    ColorPicker picker;
    picker.setSVFromSpectrum(0.0, 0.0); // the marker away from the corners looked at
    QWidget *spectrum = part(picker, "ColorPicker.Spectrum");
    spectrum->resize(200, 160);
    QImage image(spectrum->size(), QImage::Format_ARGB32_Premultiplied);
    // The samples lie a few pixels in from the corners, where the gradient has already moved
    // slightly, so each channel may differ by up to 8 of 255.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
            && std::abs(a.blue() - b.blue()) <= 8;
    };
    // The first pass paints the opposite hue, taken modulo 1: for 2/3 that is 7/6 - 1 = 1/6, a
    // yellow. The second pass paints the hue under test into the same image, so a gradient kept
    // from the first pass would be seen below.
    for (const double shown : { hue + 0.5 - std::floor(hue + 0.5), hue }) {
        picker.setHueFromBar(shown);
        // Clears the first pass away, so that the alpha check at the end of the test sees just
        // what the second pass painted.
        image.fill(Qt::transparent);
        spectrum->render(&image, {}, {}, QWidget::RenderFlags());
    }
    const QColor topRight = image.pixelColor(image.width() - 4, 2);
    QVERIFY2(near(topRight, pure), qPrintable(topRight.name()));
    const QColor topLeft = image.pixelColor(4, 2);
    QVERIFY2(near(topLeft, Qt::white), qPrintable(topLeft.name()));
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    // At saturation and brightness 0.5 a channel is 0.5 * (0.5 + 0.5 * pure), which is (1 + pure)
    // / 4. For red this gives about (128, 64, 64).
    const QColor expected
        = QColor::fromRgbF((1 + pure.redF()) / 4, (1 + pure.greenF()) / 4, (1 + pure.blueF()) / 4);
    QVERIFY2(near(middle, expected), qPrintable(middle.name() + QLatin1Char(' ') + expected.name()));
    QVERIFY(image.pixelColor(image.width() / 2, image.height() - 3).value() < 12);
    // The rounded corners are cut: outside the shape nothing is painted.
    QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
}

// The panes accept a null picker and must cope with it while painting and handling input.
void ColorPickerTest::panesWithoutPicker()
{
    velora::basicinput::ColorSpectrumWidget spectrum(nullptr);
    velora::basicinput::HueBarWidget hueBar(nullptr);
    velora::basicinput::ColorPreviewPaneWidget preview(nullptr);
    for (QWidget *pane : std::initializer_list<QWidget *> { &spectrum, &hueBar, &preview }) {
        pane->resize(30, 60);
        QImage image(pane->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        pane->render(&image, {}, {}, QWidget::RenderFlags());
        // Looks at the centre pixel of a 30 x 60 pane. Without a picker the spectrum and the
        // preview leave it transparent, while the hue bar still paints its strip.
        const bool painted = image.pixelColor(15, 30).alpha() > 0;
        QCOMPARE(painted, pane == &hueBar);
    }
    // With no hue to change, the key has to be left unaccepted, so that Qt can offer it to a
    // parent widget.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&hueBar, &press);
    QVERIFY(!press.isAccepted());
    QMouseEvent click(
        QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    // Nothing is compared afterwards: the press has done its job if it returns without touching
    // the missing picker.
    QApplication::sendEvent(&spectrum, &click);
}

void ColorPickerTest::highContrastSpectrumStandsOutFromThePage_data()
{
    zuzezuza::test::addScaleAndTextRows();
}

// The spectrum darkens to black at its bottom, the high-contrast theme's page colour: its edge still
// shows all round, at 3:1 or more against the page.
void ColorPickerTest::highContrastSpectrumStandsOutFromThePage()
{
    QFETCH(double, scale);
    QFETCH(double, textScale);
    // Both scopes are declared before the picker, so it is built under this theme and text scale
    // and, as locals are destroyed in reverse order, is gone before they end.
    const zuzezuza::test::ThemeScope theme(int(velora::VeloraElement::Theme::HighContrast));
    const zuzezuza::test::TextScaleScope text(textScale);
    ShownPicker shown;
    ColorPicker &picker = *shown.picker;
    // Black puts the marker at the bottom of the square. The sample points below keep to the
    // middle part of each side, away from the corners.
    picker.setColor(Qt::black);
    QWidget *spectrum = part(picker, "ColorPicker.Spectrum");
    const QColor page = picker.themeColorsRef().bgCanvas;
    const QImage image = zuzezuza::test::renderOnPage(picker, page, scale);
    // geometry() is relative to the parent widget, while the image shows the picker. The two match
    // as long as the picker itself is the spectrum's parent.
    const QRectF edge = QRectF(spectrum->geometry());
    // Half a pixel in from each side, along its middle, clear of the rounded corners.
    QList<QPointF> points;
    // Runs along the middle 60 % of the sides and adds four points a step, one per side. The
    // points stay in unscaled coordinates for every scale; the image is passed along with them to
    // pixelAt().
    for (double t = 0.2; t <= 0.8; t += 0.05) {
        points << QPointF(edge.left() + 0.5, edge.top() + t * edge.height())
               << QPointF(edge.right() - 0.5, edge.top() + t * edge.height())
               << QPointF(edge.left() + t * edge.width(), edge.top() + 0.5)
               << QPointF(edge.left() + t * edge.width(), edge.bottom() - 0.5);
    }
    for (const QPointF &point : points) {
        const QColor seen = zuzezuza::test::pixelAt(image, point);
        const double ratio = zuzezuza::test::contrastRatio(seen, page, page);
        QVERIFY2(ratio >= 3.0,
            qPrintable(QStringLiteral("%1 at (%2, %3): %4")
                           .arg(seen.name())
                           .arg(point.x())
                           .arg(point.y())
                           .arg(ratio, 0, 'f', 2)));
    }
}

// Checks role, name and spoken value of the picker and its own panes, as an assistive tool would
// query them.
void ColorPickerTest::accessibleParts()
{
    ColorPicker picker;
    picker.setColor(QColor(0x12, 0x34, 0x56, 0x78));
    // 0.254 is chosen to have a fraction: the spoken text must say 25%, not 25.4%. The call also
    // replaces the colour set just before, so the expected hex is computed after it.
    picker.setSVFromSpectrum(0.254, 0.5);
    struct Expected
    {
        QObject *object;
        QAccessible::Role role;
        QString name;
    };
    const QList<Expected> parts {
        { &picker, QAccessible::ColorChooser, QStringLiteral("Color picker") },
        { part(picker, "ColorPicker.Spectrum"), QAccessible::ColorChooser,
            QStringLiteral("Saturation and brightness") },
        { part(picker, "ColorPicker.HueBar"), QAccessible::Slider, QStringLiteral("Hue") },
        { part(picker, "ColorPicker.PreviewPane"), QAccessible::Graphic, QStringLiteral("Selected color") },
    };
    for (const Expected &e : parts) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(e.object);
        QVERIFY(iface);
        QCOMPARE(iface->role(), e.role);
        QCOMPARE(iface->text(QAccessible::Name), e.name);
    }
    const QString hex = velora::basicinput::detail::colorToHex(picker.color(), true);
    QCOMPARE(QAccessible::queryAccessibleInterface(&picker)->text(QAccessible::Value), hex);
    QCOMPARE(QAccessible::queryAccessibleInterface(part(picker, "ColorPicker.PreviewPane"))
                 ->text(QAccessible::Value),
        hex);
    QCOMPARE(
        QAccessible::queryAccessibleInterface(part(picker, "ColorPicker.Spectrum"))->text(QAccessible::Value),
        QStringLiteral("Saturation 25%, brightness 50%"));

    // A name the application gave wins; the sliders and fields keep their own interfaces.
    part(picker, "ColorPicker.HueBar")->setAccessibleName(QStringLiteral("Tint"));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(part(picker, "ColorPicker.HueBar"))->text(QAccessible::Name),
        QStringLiteral("Tint"));
    // The sliders are not covered by the interfaces made for the panes and must still report the
    // slider role.
    QCOMPARE(QAccessible::queryAccessibleInterface(slider(picker, QStringLiteral("Alpha")))->role(),
        QAccessible::Slider);
}

// The bar is exposed in whole steps from 0 to 359 and wraps at both ends: 359 + 1 gives 0, and 0 -
// 1 gives 359.
void ColorPickerTest::accessibleHueBar_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("expected");
    QTest::newRow("increase at 359 wraps") << 359 << QAccessibleActionInterface::increaseAction() << 0;
    QTest::newRow("decrease at 0 wraps") << 0 << QAccessibleActionInterface::decreaseAction() << 359;
    QTest::newRow("increase") << 100 << QAccessibleActionInterface::increaseAction() << 101;
}

void ColorPickerTest::accessibleHueBar()
{
    QFETCH(int, start);
    QFETCH(QString, action);
    QFETCH(int, expected);

    ColorPicker picker;
    picker.setColor(QColor(10, 200, 30));
    QWidget *bar = part(picker, "ColorPicker.HueBar");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(bar);
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 359);
    // Writing a step and reading it back must return the same integer, although the hue is kept as
    // a fraction and rounded inside QColor on the way.
    value->setCurrentValue(start);
    QCOMPARE(value->currentValue().toInt(), start);
    iface->actionInterface()->doAction(action);
    QCOMPARE(value->currentValue().toInt(), expected);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("%1 degrees").arg(expected));

    // Disabled, the bar may still list other actions, or none at all, but neither increase nor
    // decrease.
    bar->setEnabled(false);
    QVERIFY(iface->actionInterface()->actionNames().isEmpty()
        || (!iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::increaseAction())
            && !iface->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::decreaseAction())));
    // A write from assistive technology must be ignored while the bar is disabled. The offset
    // makes sure the value asked for differs: with 0 expected it tries 50, with 359 it tries 49.
    value->setCurrentValue((expected + 50) % 360);
    QCOMPARE(value->currentValue().toInt(), expected);
}

// The spectrum has two axes, but its increase and decrease actions move brightness alone. Each is
// offered only while there is room in its direction.
void ColorPickerTest::accessibleSpectrumActions()
{
    ColorPicker picker;
    QWidget *spectrum = part(picker, "ColorPicker.Spectrum");
    // The same interface is used for the whole test, so the list of actions must be worked out
    // from the current state at each call and not remembered.
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(spectrum)->actionInterface();
    QVERIFY(actions);
    picker.setSVFromSpectrum(0.4, 1.0);
    QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));
    // The key named for the action has to be the one that does the same thing on the keyboard,
    // where Down lowers the brightness.
    QCOMPARE(actions->keyBindingsForAction(QAccessibleActionInterface::decreaseAction()),
        QStringList { QStringLiteral("Down") });
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    QVERIFY(std::abs(picker.value() - 0.99) < 1e-2);
    // The step from full brightness must leave the saturation of 0.4 where it was, apart from
    // rounding.
    QCOMPARE(picker.saturation() > 0.39, true);

    picker.setSVFromSpectrum(0.4, 0.0);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::decreaseAction()));

    // At brightness 0 there is room to increase, so the missing action is due to the disabled
    // state alone. Calling it regardless must leave the brightness at 0.
    spectrum->setEnabled(false);
    QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    actions->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(picker.value(), 0.0);
}

// From 50 % on both axes each arrow moves one of them by 1 %. The last column is the number given
// by the value interface, which stays at 50 for Left and Right because it carries brightness only.
void ColorPickerTest::spectrumKeysAreHeard_data()
{
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<int>("brightness");
    QTest::newRow("left") << int(Qt::Key_Left) << QStringLiteral("Saturation 49%, brightness 50%") << 50;
    QTest::newRow("right") << int(Qt::Key_Right) << QStringLiteral("Saturation 51%, brightness 50%") << 50;
    QTest::newRow("up") << int(Qt::Key_Up) << QStringLiteral("Saturation 50%, brightness 51%") << 51;
    QTest::newRow("down") << int(Qt::Key_Down) << QStringLiteral("Saturation 50%, brightness 49%") << 49;
}

// Two numbers are no value Qt's bridge can carry: every step of the arrow keys changes the spectrum's
// description, which leads with them, and announces that change. The bridge passes a value change on
// only for an object with a value, which the spectrum has (its brightness): each step is one value
// change of the spectrum, besides the picker's and the preview's.
void ColorPickerTest::spectrumKeysAreHeard()
{
    QFETCH(int, pressed);
    QFETCH(QString, heard);
    QFETCH(int, brightness);
    ColorPicker picker;
    picker.setSVFromSpectrum(0.5, 0.5);
    QWidget *spectrum = part(picker, "ColorPicker.Spectrum");
    // Set before the recorder is created, because changing a widget's description raises an
    // accessibility event of its own.
    spectrum->setAccessibleDescription(QStringLiteral("Arrow keys move the marker"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(spectrum);
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    AccessibilityEventRecorder recorder;
    key(spectrum, pressed);
    // Exactly one event of each kind, in this order. For Left and Right the value event is due as
    // well, although the brightness number has not moved.
    QCOMPARE(recorder.eventsFor(spectrum, { QAccessible::ValueChanged, QAccessible::DescriptionChanged }),
        (QList<QAccessible::Event> { QAccessible::ValueChanged, QAccessible::DescriptionChanged }));
    QCOMPARE(iface->text(QAccessible::Value), heard);
    // The numbers come first and the application's own description follows after a full stop, so
    // neither hides the other.
    QCOMPARE(iface->text(QAccessible::Description), heard + QStringLiteral(". Arrow keys move the marker"));
    QCOMPARE(value->currentValue(), QVariant(brightness));

    // Holds one entry per value change, naming the object that sent it. The hue bar is included so
    // that an event from it would push the total past the expected three; an arrow key in the
    // square does not move the hue.
    QList<QObject *> valueChanges;
    for (QObject *object : { static_cast<QObject *>(&picker), static_cast<QObject *>(spectrum),
             static_cast<QObject *>(part(picker, "ColorPicker.PreviewPane")),
             static_cast<QObject *>(part(picker, "ColorPicker.HueBar")) }) {
        for (qsizetype i = 0; i < recorder.eventsFor(object, { QAccessible::ValueChanged }).size(); ++i)
            valueChanges.append(object);
    }
    QCOMPARE(valueChanges.size(), 3);
    QCOMPARE(valueChanges.count(spectrum), 1);
}

// Each row starts at the limit that its key pushes against. The Shift rows make sure that the
// larger step is stopped in the same way.
void ColorPickerTest::keysAgainstAnEdgeChangeNothing_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<bool>("shift");
    const QColor orange(255, 120, 0); // saturation and brightness both at 100 %
    const QString spectrum = QStringLiteral("ColorPicker.Spectrum");
    QTest::newRow("right at full saturation") << orange << spectrum << int(Qt::Key_Right) << false;
    QTest::newRow("shift+right at full saturation") << orange << spectrum << int(Qt::Key_Right) << true;
    QTest::newRow("up at full brightness") << orange << spectrum << int(Qt::Key_Up) << false;
    QTest::newRow("shift+up at full brightness") << orange << spectrum << int(Qt::Key_Up) << true;
    QTest::newRow("left at no saturation") << QColor(120, 120, 120) << spectrum << int(Qt::Key_Left) << false;
    QTest::newRow("shift+down at black") << QColor(0, 0, 0) << spectrum << int(Qt::Key_Down) << true;
    // (255, 30, 30) has hue 0 already, so Home asks the bar for the place where it stands.
    QTest::newRow("home at hue 0") << QColor(255, 30, 30) << QStringLiteral("ColorPicker.HueBar") << int(Qt::Key_Home)
                                   << false;
}

// A key that cannot move the colour leaves it as the application set it, to the last bit: rebuilding it
// from hue, saturation and brightness would drift its components.
void ColorPickerTest::keysAgainstAnEdgeChangeNothing()
{
    QFETCH(QColor, colour);
    QFETCH(QString, pane);
    QFETCH(int, pressed);
    QFETCH(bool, shift);
    ColorPicker picker;
    picker.setColor(colour);
    QWidget *target = picker.findChild<QWidget *>(pane);
    QVERIFY(target);
    QSignalSpy changed(&picker, &ColorPicker::colorChanged);
    AccessibilityEventRecorder recorder;
    key(target, pressed, shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(changed.count(), 0);
    // A colour rebuilt from hue, saturation and brightness would be of the HSV kind, while the one
    // set here is RGB. The comparison of the 16-bit components below catches drift that 8-bit
    // values would round away.
    QCOMPARE(picker.color().spec(), colour.spec());
    QCOMPARE(picker.color().rgba64(), colour.rgba64());
    // Silence is required from the picker and from the pane that got the key, so a screen reader
    // does not announce a step that did not happen.
    QVERIFY(recorder.eventsFor(&picker, { QAccessible::ValueChanged }).isEmpty());
    QVERIFY(recorder.eventsFor(target, { QAccessible::ValueChanged, QAccessible::DescriptionChanged }).isEmpty());
}

// Switching alpha off shortens the spoken value and removes controls. The new value is announced
// first, then the change in structure.
void ColorPickerTest::alphaToggleAnnouncesValueThenStructure()
{
    ColorPicker picker;
    picker.setColor(QColor(1, 2, 3, 4));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&picker);
    // A hash sign and eight digits make 9 characters; once alpha is off the text has six digits.
    QCOMPARE(iface->text(QAccessible::Value).size(), 9);
    AccessibilityEventRecorder recorder;
    picker.setAlphaEnabled(false);
    QCOMPARE(recorder.eventsFor(&picker, { QAccessible::ValueChanged, QAccessible::ObjectReorder }),
        (QList<QAccessible::Event> { QAccessible::ValueChanged, QAccessible::ObjectReorder }));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("#010203"));
}

// The expected stops are accessible names in Tab order, which is why a name used twice would make
// a row unable to tell two controls apart.
void ColorPickerTest::tabFollowsTheLayout_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<bool>("inContainer");
    QTest::addColumn<QStringList>("stops");
    const QString square = QStringLiteral("Saturation and brightness");
    const QString hue = QStringLiteral("Hue");
    const QStringList below { QStringLiteral("Brightness"), QStringLiteral("Alpha"), QStringLiteral("Hex"),
        QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"),
        QStringLiteral("Alpha value") };
    QTest::newRow("left to right") << Qt::LeftToRight << true << false << QStringList { square, hue } + below;
    // The hue strip stays at the right: read from the right, it comes before the square.
    QTest::newRow("right to left") << Qt::RightToLeft << true << false << QStringList { hue, square } + below;
    // Qt rebuilds the tab chain of a widget that moves into another window.
    QTest::newRow("in a container put into the window")
        << Qt::LeftToRight << true << true << QStringList { square, hue } + below;
    // Two stops drop out, the alpha slider and the alpha field, which leaves seven of nine.
    QTest::newRow("without alpha") << Qt::LeftToRight << false << false
                                   << QStringList { square, hue, QStringLiteral("Brightness"),
                                          QStringLiteral("Hex"), QStringLiteral("Red"),
                                          QStringLiteral("Green"), QStringLiteral("Blue") };
}

// Tab ran through the fields at the bottom first and climbed to the square; the alpha field and
// slider shared a name. Every stop is named apart, and Shift+Tab walks the same stops backwards.
void ColorPickerTest::tabFollowsTheLayout()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, alpha);
    QFETCH(bool, inContainer);
    QFETCH(QStringList, stops);
    // The picker stands between two buttons, so a walk has a known start outside it and a known
    // place to come out. The window takes ownership of all of them through its layouts.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QPushButton(QStringLiteral("Before"));
    auto *picker = new ColorPicker;
    auto *after = new QPushButton(QStringLiteral("After"));
    column->addWidget(before);
    // The picker goes into a container that has no window yet, and the container is added
    // afterwards. That order moves the finished picker from one window into another.
    if (inContainer) {
        auto *container = new QWidget;
        (new QVBoxLayout(container))->addWidget(picker);
        column->addWidget(container);
    } else {
        column->addWidget(picker);
    }
    column->addWidget(after);
    // Set on the window, the direction is inherited by the picker, as it would be in a
    // right-to-left application.
    window.setLayoutDirection(direction);
    picker->setAlphaEnabled(alpha);
    window.show();
    window.activateWindow();
    // Keyboard focus belongs to the active window; without this wait focusWidget() could be null
    // and the walk would have nobody to send keys to.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Starts on a button outside the picker, presses the key again and again and notes the
    // accessible name of each control reached, until the focus leaves the picker.
    const auto walk = [&](QWidget *from, Qt::Key key, QWidget *to) {
        QStringList names;
        from->setFocus(Qt::OtherFocusReason);
        // One press more than there are stops: for nine stops the tenth press should land on the
        // far button. The limit also ends the loop if Tab goes round in circles inside the picker.
        for (qsizetype i = 0; i <= stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QWidget *focus = QApplication::focusWidget();
            if (!focus || !picker->isAncestorOf(focus))
                break;
            const QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(focus);
            names.append(iface ? iface->text(QAccessible::Name) : QString());
        }
        // The names count only if the walk came out at the expected button. Otherwise a list that
        // cannot match is returned, which also covers a picker with too many stops.
        return QApplication::focusWidget() == to ? names : QStringList { QStringLiteral("(left elsewhere)") };
    };
    QCOMPARE(walk(before, Qt::Key_Tab, after), stops);
    // Shift+Tab arrives as Key_Backtab. Its list comes out last stop first, so it is reversed
    // before being compared with the same expectation.
    QStringList backwards = walk(after, Qt::Key_Backtab, before);
    std::reverse(backwards.begin(), backwards.end());
    QCOMPARE(backwards, stops);
}

// The test class is declared in a source file, so its moc output is included at the end, after the
// class definition it needs.
ZUZEZUZA_TEST(ColorPickerTest);

#include "tst_colorpicker.moc"
