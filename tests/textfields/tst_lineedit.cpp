/*
 * Drives a line edit that paints its own frame, keeps a clear button inside it and writes its text
 * colours and padding into its palette and style sheet. Most tests put the edit into a state by
 * setters or by directly sent focus and hover events, then read back the button, the style sheet,
 * the palette or rendered pixels, with frame colours named by theme token. The theme is
 * process-wide, so init() resets it before each test. Later tests set the edit beside the other
 * input fields and hold them to one common height.
 */
#include "ContrastRatio.h"
#include "TestRunner.h"

#include "TextFieldTestSupport.h"

#include "basicinput/Button.h"
#include "basicinput/ComboBox.h"
#include "core/Resources.h"
#include "core/ThemeRegistry.h"
#include "layout/Field.h"
#include "textfields/AutoSuggestBox.h"
#include "textfields/LineEdit.h"
#include "textfields/LineEdit_p.h"
#include "textfields/NumberBox.h"
#include "textfields/PasswordBox.h"

#include <QtCore/QPointer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdlib>

using velora::VeloraElement;
using velora::basicinput::Button;
using velora::textfields::LineEdit;
using namespace zuzezuza::test;

namespace {

// Finds the button by its object name among the edit's children. defaults() verifies that it
// exists, and the other tests build on that.
Button *clearButtonOf(LineEdit &edit)
{
    return edit.findChild<Button *>(QStringLiteral("veloraLineEditClearButton"));
}

// Delivers the event without moving the keyboard focus: hasFocus() does not change and no active
// window is needed. The tests that use it depend on the edit taking its state from the event.
void sendFocus(QWidget &widget, bool in)
{
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(&widget, &event);
}

// Works on an edit that was never shown, since the handler has run by the time sendEvent()
// returns.
void sendHover(QWidget &widget, bool in)
{
    if (in) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&widget, &event);
    }
}

// Travels through the test table as an int. Rest needs no step in frameColours(), because a new
// edit is already in it.
enum FrameState { Rest, Hovered, Focused, ReadOnly, Disabled };

} // namespace

class LineEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void defaults();
    void settersNotifyOnChangeOnly_data();
    void settersNotifyOnChangeOnly();

    void clearButtonFollowsTextFocusAndHover();
    void clearButtonClearsAndKeepsFocus();
    void clearButtonPlacement();
    void rightPaddingReservesClearButton();

    void frameColours_data();
    void frameColours();
    void hiddenFrameLeavesOnlyText();
    void frameLandsOnDevicePixels();
    void frameCopyMatchesDirectPainting_data();
    void frameCopyMatchesDirectPainting();

    void paletteComposesTextOverLayer();
    void placeholderReadsUnlikeEnteredText_data();
    void placeholderReadsUnlikeEnteredText();
    void applicationStyleSheetIsReplaced();
    void textColoursOutliveTheFirstPolish_data();
    void textColoursOutliveTheFirstPolish();
    void themeFontFollowsRole();
    void sizeHintIsTheInputRowHeight_data();
    void sizeHintIsTheInputRowHeight();
    void formColumnShowsOneHeight_data();
    void formColumnShowsOneHeight();
    void contextMenuIsTheNamedEditMenu();
};

void LineEditTest::initTestCase()
{
    QVERIFY(velora::initializeResources());
}

void LineEditTest::init()
{
    resetThemeState();
}

void LineEditTest::defaults()
{
    LineEdit edit;
    QCOMPARE(edit.contentMargins(), QMargins(8, 4, 8, 4));
    QCOMPARE(edit.fontRole(), Typography::FontRole::Body);
    QVERIFY(edit.isClearButtonEnabled());
    QCOMPARE(edit.clearButtonSize(), 24);
    QCOMPARE(edit.clearButtonOffset(), QPoint(4, 0));
    QCOMPARE(edit.focusedBorderWidth(), 2);
    QCOMPARE(edit.unfocusedBorderWidth(), 1);
    QVERIFY(edit.isFrameVisible());
    // QLineEdit's own frame is off while the edit's is on; with both there would be two frames,
    // one inside the other.
    QVERIFY(!edit.hasFrame());
    // Makes Qt repaint the edit when the pointer enters or leaves, which the hovered frame colours
    // need.
    QVERIFY(edit.testAttribute(Qt::WA_Hover));

    Button *clear = clearButtonOf(edit);
    QVERIFY(clear);
    // The edit was not shown, so isVisible() would be false in any case. isHidden() tells whether
    // the button itself was hidden.
    QVERIFY(clear->isHidden());
    QCOMPARE(clear->accessibleName(), QStringLiteral("Clear text"));
    QCOMPARE(clear->veloraStyle(), Button::Subtle);
    QCOMPARE(clear->veloraSize(), Button::Small);
    // The button must not take the focus when clicked, or clearing the text would end the editing.
    QCOMPARE(clear->focusPolicy(), Qt::NoFocus);
    QCOMPARE(clear->iconGlyph(), Typography::Icons::Dismiss);
    QCOMPARE(clear->size(), QSize(24, 24));
}

// Each value differs from the default, so the first write is a change. A value equal to the
// default would give no signal and fail the row.
void LineEditTest::settersNotifyOnChangeOnly_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("contentMargins") << QByteArray("contentMargins")
                                    << QVariant::fromValue(QMargins(1, 2, 3, 4));
    QTest::newRow("fontRole") << QByteArray("fontRole") << QVariant::fromValue(Typography::FontRole::Title);
    QTest::newRow("clearButtonEnabled") << QByteArray("clearButtonEnabled") << QVariant(false);
    // A negative size is stored and read back as given, so the property itself does not clamp it.
    QTest::newRow("clearButtonSize") << QByteArray("clearButtonSize") << QVariant(-3);
    QTest::newRow("clearButtonOffset") << QByteArray("clearButtonOffset") << QVariant(QPoint(6, -2));
    QTest::newRow("focusedBorderWidth") << QByteArray("focusedBorderWidth") << QVariant(3);
    QTest::newRow("unfocusedBorderWidth") << QByteArray("unfocusedBorderWidth") << QVariant(0);
    QTest::newRow("frameVisible") << QByteArray("frameVisible") << QVariant(false);
}

// Goes through the meta-object, so one body serves all the properties and also checks what code
// that knows them only by name would see.
void LineEditTest::settersNotifyOnChangeOnly()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);

    LineEdit edit;
    const QMetaProperty meta = edit.metaObject()->property(edit.metaObject()->indexOfProperty(property));
    QVERIFY(meta.isValid() && meta.hasNotifySignal());
    // QLineEdit has a clearButtonEnabled property of its own. This makes sure that the one found
    // is declared by LineEdit and so reaches its button.
    QCOMPARE(meta.enclosingMetaObject(), &LineEdit::staticMetaObject);
    QSignalSpy spy(&edit, meta.notifySignal());

    QVERIFY(meta.write(&edit, value));
    QCOMPARE(meta.read(&edit), value);
    QCOMPARE(spy.count(), 1);
    // The same value again is accepted but must not be announced.
    QVERIFY(meta.write(&edit, value));
    QCOMPARE(spy.count(), 1);
}

// The button shows when the edit has text, is not read-only, has the button enabled, and is
// focused or hovered. Each step below changes one of these and checks the button at once.
void LineEditTest::clearButtonFollowsTextFocusAndHover()
{
    LineEdit edit;
    edit.resize(200, 32);
    Button *clear = clearButtonOf(edit);

    sendFocus(edit, true);
    QVERIFY(clear->isHidden());
    edit.insert(QStringLiteral("a"));
    QVERIFY(!clear->isHidden());

    sendFocus(edit, false);
    QVERIFY(clear->isHidden());
    sendHover(edit, true);
    QVERIFY(!clear->isHidden());
    sendHover(edit, false);
    QVERIFY(clear->isHidden());

    // The pointer stays on the edit from here on, so only the read-only state and the enabled flag
    // can account for the changes.
    sendHover(edit, true);
    edit.setReadOnly(true);
    QVERIFY(clear->isHidden());
    edit.setReadOnly(false);
    QVERIFY(!clear->isHidden());
    edit.setClearButtonEnabled(false);
    QVERIFY(clear->isHidden());
}

void LineEditTest::clearButtonClearsAndKeepsFocus()
{
    QWidget window;
    auto *edit = new LineEdit(&window);
    // A second field that could receive the focus, so that keeping it in the first one means
    // something.
    auto *other = new QLineEdit(&window);
    edit->setGeometry(0, 0, 200, 32);
    other->setGeometry(0, 40, 200, 32);
    window.show();
    window.activateWindow();
    // Real focus needs an active window, unlike the sent focus events of the other tests.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->insert(QStringLiteral("secret"));
    Button *clear = clearButtonOf(*edit);
    QVERIFY(clear->isVisible());

    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(edit->text().isEmpty());
    QVERIFY(edit->hasFocus());
    // The edit is still focused, so it is the empty text that hides the button.
    QVERIFY(clear->isHidden());
}

// The horizontal offset counts inwards from the right edge, the vertical one down from the middle.
// For a height of 40 and a size of 24 the top is (40 - 24) / 2 = 8 and the left edge is 200 - 24 -
// 4 = 172.
void LineEditTest::clearButtonPlacement()
{
    LineEdit edit;
    edit.resize(200, 40);
    edit.show();
    QCOMPARE(clearButtonOf(edit)->geometry(), QRect(200 - 24 - 4, 8, 24, 24));

    edit.setClearButtonOffset(QPoint(10, 3));
    edit.setClearButtonSize(20);
    QCOMPARE(clearButtonOf(edit)->geometry(), QRect(200 - 20 - 10, 10 + 3, 20, 20));

    // The right edge is followed, so the left edge moves to 120. The odd height leaves the top
    // where it was: (41 - 20) / 2 is 10 in whole numbers, plus the offset of 3.
    edit.resize(150, 41);
    QCOMPARE(clearButtonOf(edit)->geometry(), QRect(150 - 20 - 10, 10 + 3, 20, 20));
}

void LineEditTest::rightPaddingReservesClearButton()
{
    LineEdit edit;
    QVERIFY(clearButtonOf(edit)->isHidden());
    // The padding is margin, button and offset together: 8 + 24 + 4 = 36. It is reserved while the
    // button is hidden as well, so the text does not move when the button appears.
    QVERIFY(edit.styleSheet().contains(QLatin1String("padding-right: 36px;")));
    edit.setClearButtonEnabled(false);
    QVERIFY(edit.styleSheet().contains(QLatin1String("padding-right: 8px;")));
    // QMargins takes left, top, right, bottom. The four numbers differ, so a mix-up of two sides
    // would show in the sheet.
    edit.setContentMargins(QMargins(3, 5, 7, 9));
    for (const char *part :
        { "padding-left: 3px;", "padding-right: 7px;", "padding-top: 5px;", "padding-bottom: 9px;" })
        QVERIFY2(edit.styleSheet().contains(QLatin1String(part)), part);

    // The padding really moves the text: the cursor starts further in with a wider left margin.
    LineEdit narrow;
    narrow.resize(200, 32);
    LineEdit wide;
    wide.resize(200, 32);
    wide.setContentMargins(QMargins(30, 4, 8, 4));
    narrow.show();
    wide.show();
    // The input method query gives the cursor's rectangle through public API;
    // QLineEdit::cursorRect() is protected.
    const auto cursorX
        = [](const LineEdit &edit) { return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().x(); };
    // The margins differ by 30 - 8 = 22. Comparing two edits cancels whatever space the style
    // itself puts before the text.
    QCOMPARE(cursorX(wide) - cursorX(narrow), 22);
}

// An empty bottom token with width 0 stands for a state without a separate bottom line, where the
// outline simply closes the frame. Focus is the one state here whose fill token differs between
// the themes.
void LineEditTest::frameColours_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QByteArray>("fill");
    QTest::addColumn<QByteArray>("outline");
    QTest::addColumn<QByteArray>("bottom");
    QTest::addColumn<int>("bottomWidth");

    for (const bool dark : { false, true }) {
        const char *theme = dark ? "dark" : "light";
        QTest::addRow("rest %s", theme) << int(Rest) << dark << QByteArray("controlDefault")
                                        << QByteArray("strokeDefault") << QByteArray("strokeDivider") << 1;
        QTest::addRow("hovered %s", theme)
            << int(Hovered) << dark << QByteArray("controlSecondary") << QByteArray("strokeSecondary")
            << QByteArray("strokeSecondary") << 1;
        QTest::addRow("focused %s", theme)
            << int(Focused) << dark << QByteArray(dark ? "bgSolid" : "controlDefault")
            << QByteArray("strokeSecondary") << QByteArray("accentDefault") << 2;
        QTest::addRow("read-only %s", theme) << int(ReadOnly) << dark << QByteArray("controlAltSecondary")
                                             << QByteArray("strokeDefault") << QByteArray() << 0;
        QTest::addRow("disabled %s", theme) << int(Disabled) << dark << QByteArray("controlDisabled")
                                            << QByteArray("strokeDivider") << QByteArray() << 0;
    }
}

void LineEditTest::frameColours()
{
    QFETCH(int, state);
    QFETCH(bool, dark);
    QFETCH(QByteArray, fill);
    QFETCH(QByteArray, outline);
    QFETCH(QByteArray, bottom);
    QFETCH(int, bottomWidth);

    // Switched before the edit is made, so that it takes up the theme from the start.
    if (dark)
        VeloraElement::setTheme(VeloraElement::Theme::Dark);
    LineEdit edit;
    useTokenColours(edit);
    edit.resize(120, 32);
    switch (state) {
    case Hovered:
        sendHover(edit, true);
        break;
    case Focused:
        sendFocus(edit, true);
        break;
    case ReadOnly:
        edit.setReadOnly(true);
        break;
    case Disabled:
        edit.setEnabled(false);
        break;
    }

    const QImage image = renderWidget(edit);
    // The middle column of 120, away from the rounded corners and from the cursor at the left,
    // where each row has one plain colour.
    const int x = 60;
    QCOMPARE(QColor(image.pixel(x, 16)), token(fill));
    QCOMPARE(QColor(image.pixel(x, 0)), token(outline));
    if (bottom.isEmpty()) {
        QCOMPARE(QColor(image.pixel(x, 31)), token(outline));
        QCOMPARE(QColor(image.pixel(x, 30)), token(fill));
    } else {
        // With the focus line's width of 2, rows 30 and 31 have its colour and row 29 is fill
        // again; with a width of 1 it is row 31 and row 30.
        for (int row = 32 - bottomWidth; row < 32; ++row)
            QCOMPARE(QColor(image.pixel(x, row)), token(bottom));
        QCOMPARE(QColor(image.pixel(x, 31 - bottomWidth)), token(fill));
        // The line keeps clear of the rounded corners.
        QVERIFY(QColor(image.pixel(1, 31)) != token(bottom));
    }
}

// With the frame off the edit must paint nothing at all while empty, so every pixel keeps the
// white it is rendered on. The text drawn afterwards shows that it was the frame that went, not
// all painting.
void LineEditTest::hiddenFrameLeavesOnlyText()
{
    LineEdit edit;
    useTokenColours(edit);
    edit.resize(120, 32);
    edit.setFrameVisible(false);
    const QImage image = renderWidget(edit);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), QColor(Qt::white).rgba());
    }

    edit.setText(QStringLiteral("Mm"));
    const QImage withText = renderWidget(edit);
    bool ink = false;
    for (int y = 0; y < withText.height() && !ink; ++y) {
        for (int x = 0; x < withText.width() && !ink; ++x)
            ink = withText.pixel(x, y) != QColor(Qt::white).rgba();
    }
    QVERIFY(ink);
}

// At a scale of 1.5 the frame's lines would end between device pixels if they were only
// multiplied. Exact colours on both sides of each edge show that no row is a blend of two.
void LineEditTest::frameLandsOnDevicePixels()
{
    LineEdit edit;
    useTokenColours(edit);
    edit.resize(100, 32);
    sendFocus(edit, true);

    // 100 by 32 becomes 150 by 48 device pixels, so column 75 is the middle and rows 45 to 47 are
    // the bottom three.
    const QImage image = renderWidget(edit, 1.5);
    QCOMPARE(image.size(), QSize(150, 48));
    const int x = 75;
    // 1 px outline -> 2 device pixels, 2 px focus line -> 3 device pixels, each on whole pixels.
    QCOMPARE(QColor(image.pixel(x, 0)), token("strokeSecondary"));
    QCOMPARE(QColor(image.pixel(x, 1)), token("strokeSecondary"));
    QCOMPARE(QColor(image.pixel(x, 2)), token("controlDefault"));
    for (int row = 45; row < 48; ++row)
        QCOMPARE(QColor(image.pixel(x, row)), token("accentDefault"));
    QCOMPARE(QColor(image.pixel(x, 44)), token("controlDefault"));
}

void LineEditTest::frameCopyMatchesDirectPainting_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<int>("bottomWidth");

    // Translucent fill and strokes, as the themes have them: a copy blends them over the background
    // after they were blended into the copy, which must come out as painting them directly.
    QTest::newRow("1x, snapped") << 1.0 << QPoint(2, 3) << QSize(120, 32) << true << 1;
    QTest::newRow("2x, focus line") << 2.0 << QPoint(5, 1) << QSize(97, 33) << true << 2;
    // At 1.5x the origin (2, 4) lands on device pixel (3, 6) and the size becomes 150 by 48, all
    // whole numbers, so this scale is still on the pixel grid.
    QTest::newRow("1.5x, snapped") << 1.5 << QPoint(2, 4) << QSize(100, 32) << true << 2;
    QTest::newRow("1x, not snapped, no bottom line") << 1.0 << QPoint(0, 0) << QSize(64, 24) << false << 0;
    // Between device pixels nothing is copied: the frame is painted directly.
    QTest::newRow("1.25x, off the pixel grid") << 1.25 << QPoint(1, 1) << QSize(101, 31) << true << 1;
}

// Paints the same frame by two routes and compares the images pixel by pixel, so the faster route
// cannot drift from the plain one unnoticed.
void LineEditTest::frameCopyMatchesDirectPainting()
{
    QFETCH(qreal, dpr);
    QFETCH(QPoint, origin);
    QFETCH(QSize, size);
    QFETCH(bool, snap);
    QFETCH(int, bottomWidth);

    velora::textfields::detail::FrameLook look;
    look.fill = QColor(255, 255, 255, 179);
    look.outline = QColor(0, 0, 0, 38);
    // Without a bottom line the colour is left invalid, and its width is 0.
    look.bottom = bottomWidth > 0 ? QColor(0, 95, 184) : QColor();
    look.bottomWidth = bottomWidth;
    // Three unequal channels, none at its limit, so that a blending error in any of them can show.
    const QColor background(40, 90, 160);
    // The image is 8 pixels larger than the frame each way, which leaves room for every origin in
    // the table. The clip covers the whole image and so removes no pixel; it changes only the
    // route.
    const auto paint = [&](bool ownClip) {
        QImage image((QSizeF(size + QSize(8, 8)) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(background);
        QPainter painter(&image);
        // A clip of the painter's own is never copied over: the frame is painted directly.
        if (ownClip)
            painter.setClipRect(QRect(QPoint(0, 0), size + QSize(8, 8)));
        velora::textfields::detail::paintFrame(painter, QRectF(origin, size), look, 4, snap);
        return image;
    };
    const QImage direct = paint(true);
    // The first call without a clip can prepare the copy, and its image is dropped. The next one
    // then has a copy to reuse, and that is the result compared.
    paint(false);
    const QImage copied = paint(false);

    int worst = 0;
    for (int y = 0; y < copied.height(); ++y) {
        for (int x = 0; x < copied.width(); ++x) {
            const QRgb a = copied.pixel(x, y);
            const QRgb b = direct.pixel(x, y);
            worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)) });
        }
    }
    // Blending in two steps rounds twice in 8-bit channels, so a difference of up to 2 is allowed.
    QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest channel difference %1").arg(worst)));
    // Guards against two equal images without a frame in them. In the first row the middle is (2 +
    // 60, 3 + 16) = (62, 19).
    const QPoint middle = (QPointF(origin) + QPointF(size.width(), size.height()) / 2).toPoint() * dpr;
    QVERIFY(copied.pixelColor(middle) != background);
}

void LineEditTest::paletteComposesTextOverLayer()
{
    LineEdit edit;
    // The overrides put the alpha last, so "#FF000080" is red at alpha 0x80. The layer is plain
    // blue, which keeps the two parts of the mixture apart in the result.
    edit.setThemeOverrides(QJsonObject { { "light",
        QJsonObject { { "textPrimary", "#FF000080" }, { "bgLayerAlt", "#0000FF" },
            { "textDisabled", "#0000FF40" }, { "accentDefault", "#123456" },
            { "textOnAccent", "#654321" } } } });
    const QPalette palette = edit.palette();
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    QCOMPARE(text.alpha(), 255);
    // Red at 128/255 over blue gives 128 red and 255 * 127 / 255 = 127 blue. One step either way
    // is left for rounding.
    QVERIFY(qAbs(text.red() - 128) <= 1 && text.green() == 0 && qAbs(text.blue() - 127) <= 1);
    // Disabled text is not mixed with the layer; it keeps the alpha of its token.
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), QColor(0, 0, 255, 0x40));
    // The base is fully transparent, so Qt's own background does not cover the frame the edit
    // paints.
    QCOMPARE(palette.color(QPalette::Active, QPalette::Base).alpha(), 0);
    // The inactive group is asked on purpose: the selection keeps its accent colour when the
    // window is not the active one.
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight), QColor(0x12, 0x34, 0x56));
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::HighlightedText), QColor(0x65, 0x43, 0x21));
    // Here the alpha comes first, the way Qt reads an eight-digit colour, not last as in the
    // overrides.
    QVERIFY(edit.styleSheet().contains(QLatin1String("selection-background-color: #ff123456;")));
}

void LineEditTest::placeholderReadsUnlikeEnteredText_data()
{
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(VeloraElement::Theme::Light);
    QTest::newRow("dark") << int(VeloraElement::Theme::Dark);
    QTest::newRow("high contrast") << int(VeloraElement::Theme::HighContrast);
}

void LineEditTest::placeholderReadsUnlikeEnteredText()
{
    QFETCH(int, theme);
    VeloraElement::setTheme(VeloraElement::Theme(theme));
    LineEdit edit;
    // Both contrasts are taken against the layer the text colour is composed over, so they can be
    // compared with each other.
    const QColor page = edit.themeColorsRef().bgLayerAlt;
    const QPalette palette = edit.palette();
    // A hint in the ink of entered text would pass for a value the user typed.
    const double text = zuzezuza::test::contrastRatio(palette.color(QPalette::Active, QPalette::Text), page, page);
    const double hint
        = zuzezuza::test::contrastRatio(palette.color(QPalette::Active, QPalette::PlaceholderText), page, page);
    // Two limits at once: the text must stand out clearly more than the placeholder, and the
    // placeholder must still be readable. A placeholder at 4.5 needs text above 5.4, and one below
    // 3.0 fails whatever the text has.
    QVERIFY2(text > hint * 1.2, qPrintable(QStringLiteral("text %1, placeholder %2").arg(text).arg(hint)));
    QVERIFY2(hint >= 3.0, qPrintable(QString::number(hint)));
}

// The edit writes its whole style sheet itself. An application's sheet therefore lasts until the
// next restyling, here the theme switch, and is then replaced, where Label would keep it in front
// of its own block.
void LineEditTest::applicationStyleSheetIsReplaced()
{
    LineEdit edit;
    edit.setStyleSheet(QStringLiteral("QLineEdit { color: red; }"));
    const QPalette before = edit.palette();
    edit.setFrameVisible(false); // not a style setter
    QCOMPARE(edit.styleSheet(), QStringLiteral("QLineEdit { color: red; }"));
    VeloraElement::setTheme(VeloraElement::Theme::Dark);
    QVERIFY(edit.styleSheet().contains(QLatin1String("background: transparent;")));
    QVERIFY(!edit.styleSheet().contains(QLatin1String("color: red")));
    QVERIFY(edit.palette().color(QPalette::Text) != before.color(QPalette::Text));
}

void LineEditTest::textColoursOutliveTheFirstPolish_data()
{
    QTest::addColumn<bool>("moved");
    QTest::newRow("theme switched before the first show") << false;
    QTest::newRow("moved under a Dark override before the first show") << true;
}

// Qt polishes a widget when it is first shown. The edit is made with the light colours and turns
// dark before that, so the polish must not bring back the colours it was made with.
void LineEditTest::textColoursOutliveTheFirstPolish()
{
    QFETCH(bool, moved);
    QWidget window;
    // Declared after the window, so it is destroyed first and leaves its parent in time; the
    // window would otherwise delete an object that lives on the stack.
    QWidget dark(&window);
    dark.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    window.show();
    // Made without a parent, as builders and loaders make widgets before placing them.
    auto *edit = new LineEdit;
    edit->setText(QStringLiteral("text"));
    // In the moved case the global theme stays as it is, and the Dark colours come from the new
    // parent's override alone.
    edit->setParent(moved ? &dark : &window);
    if (!moved)
        VeloraElement::setTheme(VeloraElement::Theme::Dark);
    edit->show();
    QCoreApplication::processEvents();

    const VeloraElement::Colors &colors = edit->themeColorsRef();
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Text),
        velora::textfields::detail::opaqueTextColor(colors.textPrimary, colors.bgLayerAlt));
    // Makes sure that the colours compared above really are the Dark ones; a light palette matched
    // with light colours would pass the first check.
    QCOMPARE(
        colors.textPrimary, velora::ThemeRegistry::instance().colors(VeloraElement::Theme::Dark).textPrimary);
}

// A font set by the application gives way to the role's font as a whole, family as well as size.
void LineEditTest::themeFontFollowsRole()
{
    LineEdit edit;
    QCOMPARE(edit.font().pixelSize(), edit.themeFont(Typography::FontRole::Body).pixelSize);
    edit.setFont(QFont(QStringLiteral("Serif"), 30));
    edit.setFontRole(Typography::FontRole::Title);
    QCOMPARE(edit.font().pixelSize(), edit.themeFont(Typography::FontRole::Title).pixelSize);
    QCOMPARE(edit.font().family(), edit.themeFont(Typography::FontRole::Title).family);
}

void LineEditTest::sizeHintIsTheInputRowHeight_data()
{
    QTest::addColumn<Typography::FontRole>("role");
    QTest::newRow("caption") << Typography::FontRole::Caption;
    QTest::newRow("body") << Typography::FontRole::Body;
    QTest::newRow("body large") << Typography::FontRole::BodyLarge;
    QTest::newRow("display") << Typography::FontRole::Display;
}

// A line edit is as high as the input row of the other fields, so that a form of mixed fields shows one
// height; a font taller than the row still gets the room its text needs.
void LineEditTest::sizeHintIsTheInputRowHeight()
{
    QFETCH(Typography::FontRole, role);
    velora::textfields::PasswordBox password;
    velora::textfields::NumberBox number;
    velora::textfields::AutoSuggestBox suggest;
    velora::basicinput::ComboBox combo;
    // The password box provides the reference height. The other fields must agree with it before
    // the line edit is measured.
    const int row = password.sizeHint().height();
    // The list type is written out because the pointers have different types, from which none
    // could be deduced.
    for (const QWidget *member : std::initializer_list<const QWidget *> { &number, &suggest, &combo })
        QCOMPARE(member->sizeHint().height(), row);

    LineEdit edit;
    edit.setFontRole(role);
    const QMargins margins = edit.contentMargins();
    // The room one line needs: the font's height plus the top and bottom margins, so an 18 pixel
    // line with the default 4 and 4 needs 26.
    const int text = QFontMetrics(edit.font()).height() + margins.top() + margins.bottom();
    // A role that fits must give exactly the row height. A larger one has no fixed number, only
    // the least height its text needs.
    if (text <= row)
        QCOMPARE(edit.sizeHint().height(), row);
    else
        QVERIFY2(edit.sizeHint().height() >= text,
            qPrintable(QStringLiteral("%1 < %2").arg(edit.sizeHint().height()).arg(text)));
}

void LineEditTest::formColumnShowsOneHeight_data()
{
    QTest::addColumn<double>("fontScale");
    QTest::newRow("font scale 1") << 1.0;
    QTest::newRow("font scale 2") << 2.0;
    QTest::newRow("font scale 4") << 4.0;
}

// A column of fields, each a caption over its box: every box is one height, except the one whose height
// the application fixed. That height is the input row's at font scale 1 and grows with the text above it.
void LineEditTest::formColumnShowsOneHeight()
{
    QFETCH(double, fontScale);
    // Set before any field is made, so that each is built with the scaled font.
    velora::ThemeRegistry::instance().setFontScale(fontScale);
    QWidget form;
    auto *column = new QVBoxLayout(&form);
    // Puts the editor into a field that takes ownership of it, and gives the field to the form
    // through its layout. Returning the editor lets the list below be filled while the column is
    // built.
    const auto add = [&](const QString &caption, QWidget *editor) {
        auto *field = new velora::layout::Field;
        field->setLabelText(caption);
        field->setEditor(editor, velora::WidgetOwnership::Owned);
        column->addWidget(field);
        return editor;
    };
    // A braced list is evaluated from left to right, so the fields stand in the column in the
    // order written here.
    const QList<QWidget *> boxes = { add(QStringLiteral("Name"), new LineEdit),
        add(QStringLiteral("Password"), new velora::textfields::PasswordBox),
        add(QStringLiteral("Amount"), new velora::textfields::NumberBox),
        add(QStringLiteral("City"), new velora::textfields::AutoSuggestBox),
        add(QStringLiteral("Country"), new velora::basicinput::ComboBox) };
    auto *fixed = new LineEdit;
    // Kept out of the list of boxes, since an explicit height has to win over the common one, at
    // the larger font scales as well.
    fixed->setFixedHeight(24);
    add(QStringLiteral("Code"), fixed);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The line edit sets the measure for the rest. At font scale 1 it must also equal the shared
    // constant; at 2 and 4 the boxes need only agree with each other and hold their text.
    const int row = boxes.first()->height();
    if (fontScale == 1.0)
        QCOMPARE(row, velora::textfields::detail::kInputRowHeight);
    for (const QWidget *box : boxes) {
        QVERIFY2(box->height() == row,
            qPrintable(QStringLiteral("%1 is %2 px high, not %3")
                           .arg(box->metaObject()->className())
                           .arg(box->height())
                           .arg(row)));
        // The text and the padding around it fit.
        QVERIFY2(box->height() >= box->fontMetrics().height() + 8,
            qPrintable(QStringLiteral("%1 is %2 px high for a %3 px line")
                           .arg(box->metaObject()->className())
                           .arg(box->height())
                           .arg(box->fontMetrics().height())));
    }
    QCOMPARE(fixed->height(), 24);
}

// The menu must be open once the event has been handled and carry this object name, by which it
// can be found among the top-level widgets.
void LineEditTest::contextMenuIsTheNamedEditMenu()
{
    LineEdit edit;
    edit.setText(QStringLiteral("text"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(50, 50));
    QApplication::sendEvent(&edit, &event);
    QVERIFY(event.isAccepted());
    QMenu *menu = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("VeloraLineEdit.ContextMenu") && widget->isVisible())
            menu = qobject_cast<QMenu *>(widget);
    }
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    // The menu must delete itself when closed, or each right click would leave one behind. The
    // deletion can come later through the event loop, so the guard is polled.
    QPointer<QMenu> guard(menu);
    menu->close();
    QTRY_VERIFY(!guard);
}

ZUZEZUZA_TEST(LineEditTest);
#include "tst_lineedit.moc"
