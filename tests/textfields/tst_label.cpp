/*
 * Drives a label that shortens its text with an ellipsis, colours itself by role, shows the full
 * text in a tip while hovered and offers a copy menu when its text is selectable. The tests
 * compare two texts throughout: text() gives the full caption, QLabel::text() the string the base
 * class shows. Colour roles are followed through a marked block in the label's style sheet and
 * through rendered pixels. The theme and the open menus are shared by the whole process, so init()
 * resets the one before each test and cleanup() closes the others after it.
 */
#include "TestRunner.h"

#include "LayoutRequestCounter.h"
#include "TextFieldTestSupport.h"

#include "core/Resources.h"
#include "status_info/ToolTip.h"
#include "textfields/Label.h"
#include "textfields/Label_p.h"

#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMenu>

using velora::VeloraElement;
using velora::status_info::ToolTip;
using velora::textfields::Label;
using namespace zuzezuza::test;

namespace {

// Wide enough to overflow the 80 and 91 pixel labels below, yet short enough to fit into 2000
// pixels, the width that undoes the eliding.
const QString kLong = QStringLiteral("A caption far too long for the narrow label that shows it");
// Opens the label's own block in its style sheet. Counting this marker shows whether a role change
// replaced the block or piled up a second one.
const QString kBegin = QStringLiteral("/* ZuzezuZa.Label.TextColor.Begin */");
const QString kEnd = QStringLiteral("/* ZuzezuZa.Label.TextColor.End */");

// Searches the top-level widgets, because a popup menu is a window of its own. Hidden ones are
// passed over, so a closed menu still waiting for its deletion is not taken for the open one. The
// result is null when nothing visible has the name, or when what has it is not a QMenu.
QMenu *openMenu(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return qobject_cast<QMenu *>(widget);
    }
    return nullptr;
}

// Mnemonic marks are stripped first, so "&Copy" is found as "Copy"; text() returns a copy, which
// leaves the action itself unchanged. Matching the start of the text lets anything follow the
// name, and the first match wins.
QAction *actionNamed(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text().remove(QLatin1Char('&')).startsWith(text))
            return action;
    }
    return nullptr;
}

// Sends the event straight to the widget instead of moving the pointer, so the real cursor
// position does not matter. sendEvent() returns after the handler has run, which lets a caller
// check the result at once.
void hover(QWidget &widget, bool in)
{
    if (in) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(&widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&widget, &event);
    }
}

// Looks for an exact match, so the caller must render glyphs large enough to have fully covered
// pixels; the smoothed edges are blends and do not count. QColor made from a QRgb drops the alpha,
// so the wanted colour has to be opaque.
bool containsColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

// Qt Test finds the tests through these private slots and runs them in the order of declaration. A
// slot ending in _data fills the table for the test of the same name, which then runs once per
// row, so the two names must stay in step.
class LabelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaults();
    void elidesToWidthAndKeepsFullText();
    void elideModeNotifies();
    void labelLaidOutWhileHiddenRendersElided();
    void resizeAfterAChangeElidesLikeAFreshLabel_data();
    void resizeAfterAChangeElidesLikeAFreshLabel();
    void userFontSurvivesThemeUntilTypography();
    void colourRolesPaintTheirToken_data();
    void colourRolesPaintTheirToken();
    void applicationStyleSheetSurvivesRoles();
    void sheetsThatDifferOnlyInColours_data();
    void sheetsThatDifferOnlyInColours();
    void recolouringRepaintsWithoutRelayout_data();
    void recolouringRepaintsWithoutRelayout();
    void unterminatedBlocksTruncateTheSheet();

    void tipShowsFullTextWhileHovered();
    void tipOpensBelowNearTheScreenTop();
    void tipFollowsTextChanges();

    void plainLabelHasNoCopyMenu();
    void selectableLabelCopiesWithLineFeeds();
};

// Runs once. If loading the resources fails here, Qt Test runs none of the test functions.
void LabelTest::initTestCase()
{
    QVERIFY(velora::initializeResources());
}

// Runs before each data row too, so a row that switches to Dark leaves nothing behind for the next
// one.
void LabelTest::init()
{
    resetThemeState();
}

// Also runs after a failed test. A failing QVERIFY returns from the middle of the function, and a
// menu left open there would be found by openMenu() in a later test.
void LabelTest::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu *>(widget))
            widget->close();
    }
}

// The expected font size and colour are read from the label's theme, not written as numbers, so a
// change of the theme's values does not break the test.
void LabelTest::defaults()
{
    Label label(QStringLiteral("Hello"));
    QCOMPARE(label.text(), QStringLiteral("Hello"));
    QCOMPARE(label.veloraTypography(), Typography::FontRole::Body);
    QCOMPARE(label.textColorRole(), Label::Default);
    QCOMPARE(label.textElideMode(), Qt::ElideNone);
    QVERIFY(!label.isTextElided());
    QVERIFY(label.testAttribute(Qt::WA_MouseTracking));
    QCOMPARE(label.font().pixelSize(), label.themeFont(Typography::FontRole::Body).pixelSize);
    // The default colour comes through the palette, so a label without a role and without an
    // application sheet keeps an empty style sheet.
    QCOMPARE(label.palette().color(QPalette::WindowText), label.themeColorsRef().textPrimary);
    QVERIFY(label.styleSheet().isEmpty());
    QCOMPARE(Label().text(), QString());
}

void LabelTest::elidesToWidthAndKeepsFullText()
{
    Label label(kLong);
    label.setTextElideMode(Qt::ElideRight);
    label.resize(80, 20);
    // A hidden widget gets its resize event when it is shown, so this is where the text is fitted
    // to 80 pixels.
    label.show();
    QVERIFY(label.isTextElided());
    QCOMPARE(label.text(), kLong);
    // U+2026 is the ellipsis. It may appear in the base class's text but not in text(), which has
    // to stay the full caption.
    QVERIFY(label.QLabel::text().endsWith(QChar(0x2026)));
    QVERIFY(QFontMetrics(label.font()).horizontalAdvance(label.QLabel::text()) <= 80);
    // Code that reads the property by name must get the full caption as well, not the shortened
    // string QLabel holds.
    QCOMPARE(label.property("text").toString(), kLong);

    label.resize(2000, 20);
    QVERIFY(!label.isTextElided());
    QCOMPARE(label.QLabel::text(), kLong);

    // Narrow again, so that the mode and not the width is what brings the full text back, although
    // it does not fit.
    label.resize(80, 20);
    label.setTextElideMode(Qt::ElideNone);
    QVERIFY(!label.isTextElided());
    QCOMPARE(label.QLabel::text(), kLong);
}

// A label that a hidden parent lays out while painting (as a tab strip places its titles) gets no
// resize event for that geometry; rendered off screen it showed the text fitted to its earlier
// width, cut mid-letter instead of elided.
void LabelTest::labelLaidOutWhileHiddenRendersElided()
{
    // Moves its child from inside paintEvent(), which puts the layout in the middle of a render
    // pass. The label is a child of this widget and is deleted with it.
    struct LayingOutWhilePainting : QWidget
    {
        Label *label = new Label(kLong, this);
        int labelWidth = 300;
        void paintEvent(QPaintEvent *) override { label->setGeometry(0, 0, labelWidth, 20); }
    } parent;
    parent.label->setTextElideMode(Qt::ElideRight);
    parent.resize(400, 40);
    // Gives the label its earlier width of 300 pixels, so the render below has an old fit to
    // replace with one for 80.
    parent.grab();
    parent.labelWidth = 80;
    QImage image(parent.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    parent.render(&image);
    // Shows that the paint pass really placed the label before its text is judged.
    QCOMPARE(parent.label->width(), 80);
    QVERIFY(parent.label->QLabel::text().endsWith(QChar(0x2026)));
    QVERIFY(QFontMetrics(parent.label->font()).horizontalAdvance(parent.label->QLabel::text()) <= 80);
}

// Setting the mode it already has must stay silent: two calls, one signal, and the signal carries
// the new mode.
void LabelTest::elideModeNotifies()
{
    Label label;
    QSignalSpy spy(&label, &Label::textElideModeChanged);
    label.setTextElideMode(Qt::ElideMiddle);
    label.setTextElideMode(Qt::ElideMiddle);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<Qt::TextElideMode>(), Qt::ElideMiddle);
}

// Each row names one change. "base text" sets the text through QLabel and so goes past the label's
// own setter.
void LabelTest::resizeAfterAChangeElidesLikeAFreshLabel_data()
{
    QTest::addColumn<QString>("change");
    for (const char *change : { "text", "font", "margins", "base text" })
        QTest::newRow(change) << QString::fromLatin1(change);
}

// A label whose whole line fitted keeps it through resizes that leave room for it; every change that
// alters what fits must still count, so after the change and a resize it shows what a new label shows.
void LabelTest::resizeAfterAChangeElidesLikeAFreshLabel()
{
    QFETCH(QString, change);
    const QString shortText = QStringLiteral("Review");
    // Still null while the first label is built; apply() compares addresses with it to tell the
    // used label from the fresh one.
    Label *used = nullptr;
    QFont large(QStringLiteral("Serif"));
    large.setPixelSize(40);
    // In the "base text" row the fresh label gets the long text through setText(), while the used
    // one is left alone here and gets it through QLabel afterwards. Both then have to end up
    // alike.
    const auto apply = [&](Label &label) {
        if (change == QLatin1String("text") || (change == QLatin1String("base text") && &label != used))
            label.setText(kLong);
        else if (change == QLatin1String("font"))
            label.setFont(large);
        else if (change == QLatin1String("margins"))
            label.setContentsMargins(0, 0, 60, 0);
    };
    const auto build = [&](QWidget &parent) {
        auto *label = new Label(shortText, &parent);
        label->setTextElideMode(Qt::ElideRight);
        return label;
    };

    QWidget usedParent;
    used = build(usedParent);
    used->resize(400, 60);
    usedParent.show();
    QVERIFY(!used->isTextElided());
    used->resize(300, 60); // still fits
    apply(*used);
    if (change == QLatin1String("base text"))
        used->QLabel::setText(kLong);
    // The first step goes from a width that fitted to one that does not, the second changes the
    // width of a label already elided. In the margins row the text is left with 91 - 60 = 31
    // pixels.
    used->resize(90, 60);
    used->resize(91, 60);

    QWidget freshParent;
    Label *fresh = build(freshParent);
    apply(*fresh);
    // The fresh label goes straight to the final width and is fitted without any earlier state,
    // which makes it the reference.
    fresh->resize(91, 60);
    freshParent.show();
    // A text set through QLabel::setText() is the label's text from then on, elided like its own.
    QVERIFY(fresh->isTextElided());
    QCOMPARE(used->text(), fresh->text());
    QCOMPARE(used->QLabel::text(), fresh->QLabel::text());
    QCOMPARE(used->isTextElided(), fresh->isTextElided());
}

// A font set by the application outlives a theme switch, but gives way as soon as a typography
// role is set.
void LabelTest::userFontSurvivesThemeUntilTypography()
{
    Label label(QStringLiteral("Text"));
    QSignalSpy spy(&label, &Label::typographyChanged);
    QFont custom(QStringLiteral("Serif"));
    custom.setPixelSize(31);
    label.setFont(custom);
    VeloraElement::setTheme(VeloraElement::Theme::Dark);
    QCOMPARE(label.font().pixelSize(), 31);

    // Body is already the role, yet the call must count as a change because the custom font is in
    // force: the theme font returns and the signal comes once. The same call again changes
    // nothing, so the count stays at 1 until Title makes it 2.
    label.setVeloraTypography(Typography::FontRole::Body);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(label.font().pixelSize(), label.themeFont(Typography::FontRole::Body).pixelSize);
    label.setVeloraTypography(Typography::FontRole::Body);
    QCOMPARE(spy.count(), 1);
    label.setVeloraTypography(Typography::FontRole::Title);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(label.font().pixelSize(), label.themeFont(Typography::FontRole::Title).pixelSize);
}

// Default and Primary paint the same token. They differ in the style sheet, where Default leaves
// no block.
void LabelTest::colourRolesPaintTheirToken_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QByteArray>("token");
    QTest::newRow("Default") << int(Label::Default) << QByteArray("textPrimary");
    QTest::newRow("Primary") << int(Label::Primary) << QByteArray("textPrimary");
    QTest::newRow("Secondary") << int(Label::Secondary) << QByteArray("textSecondary");
    QTest::newRow("Tertiary") << int(Label::Tertiary) << QByteArray("textTertiary");
    QTest::newRow("Disabled") << int(Label::Disabled) << QByteArray("textDisabled");
    QTest::newRow("OnAccent") << int(Label::OnAccent) << QByteArray("textOnAccent");
    QTest::newRow("Accent") << int(Label::Accent) << QByteArray("textAccentPrimary");
}

void LabelTest::colourRolesPaintTheirToken()
{
    QFETCH(int, role);
    QFETCH(QByteArray, token);

    // The straight stems of this letter, at the large Display size, give pixels of the pure text
    // colour for containsColour() to find.
    Label label(QStringLiteral("IIII"));
    useTokenColours(label);
    label.setVeloraTypography(Typography::FontRole::Display);
    // Starts from another role, so that the Default row has a block to remove instead of finding
    // none.
    label.setTextColorRole(Label::Secondary);
    label.setTextColorRole(Label::TextColorRole(role));
    label.resize(label.sizeHint());
    QVERIFY(containsColour(renderWidget(label), zuzezuza::test::token(token)));
    QCOMPARE(label.styleSheet().contains(kBegin), role != Label::Default);
}

// The application's sheet has to stay in front, untouched, with one colour block after it however
// often the role or theme changes. It ends in a comment of its own, which must not be taken for a
// marker.
void LabelTest::applicationStyleSheetSurvivesRoles()
{
    Label label(QStringLiteral("Text"));
    const QString own = QStringLiteral("QLabel { padding: 3px; }\n/* note */");
    label.setStyleSheet(own);
    for (const auto role : { Label::Accent, Label::Secondary, Label::Tertiary, Label::Accent }) {
        label.setTextColorRole(role);
        QVERIFY(label.styleSheet().startsWith(own + QLatin1Char('\n') + kBegin));
        QCOMPARE(label.styleSheet().count(kBegin), 1);
    }
    VeloraElement::setTheme(VeloraElement::Theme::Dark);
    QCOMPARE(label.styleSheet().count(kBegin), 1);
    // Going back to Default also removes the line feed that joined the block to the sheet, so the
    // text is equal to the character.
    label.setTextColorRole(Label::Default);
    QCOMPARE(label.styleSheet(), own);
}

void LabelTest::sheetsThatDifferOnlyInColours_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("onlyColours");

    QTest::newRow("same") << "color: red;"
                          << "color: red;" << true;
    // The numbers may differ in length and form, here an alpha of 255 against 0.004, as long as
    // everything outside the parentheses is equal.
    QTest::newRow("other numbers") << "color: rgba(1, 2, 3, 255); background: transparent;"
                                   << "color: rgba(200, 10, 0, 0.004); background: transparent;" << true;
    QTest::newRow("several colours")
        << "QLabel { padding: 3px; }\ncolor: rgba(1, 2, 3, 4); border-color: rgba(9, 9, 9, 9);"
        << "QLabel { padding: 3px; }\ncolor: rgba(10, 20, 30, 40); border-color: rgba(0, 0, 0, 0);" << true;
    QTest::newRow("padding changes too") << "padding: 3px; color: rgba(1, 2, 3, 4);"
                                         << "padding: 4px; color: rgba(1, 2, 3, 5);" << false;
    QTest::newRow("colour named differently") << "color: rgba(1, 2, 3, 4);"
                                              << "color: red;" << false;
    QTest::newRow("more after the colour") << "color: rgba(1, 2, 3, 4);"
                                           << "color: rgba(1, 2, 3, 4); margin: 2px;" << false;
    // Ending each colour at its first closing parenthesis leaves "; }" against "; margin: 9px) }",
    // so the margin counts as a difference.
    QTest::newRow("not a colour inside the parentheses") << "x: rgba(1, 2, 3, 4); }"
                                                         << "x: rgba(1); margin: 9px) }" << false;
    // Without a closing parenthesis there is no telling where the colour ends, so the answer has
    // to be the cautious one, a relayout.
    QTest::newRow("unclosed") << "color: rgba(1, 2"
                              << "color: rgba(3, 4" << false;
    QTest::newRow("one empty") << QString() << "color: rgba(1, 2, 3, 4);" << false;
}

// A re-polish that only recolours may skip the relayout; anything else must not.
void LabelTest::sheetsThatDifferOnlyInColours()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    // The order must not matter, so each pair is tried both ways. QTEST reads the expected value
    // from the named column itself.
    QTEST(velora::textfields::detail::differsOnlyInColours(a, b), "onlyColours");
    QTEST(velora::textfields::detail::differsOnlyInColours(b, a), "onlyColours");
}

void LabelTest::recolouringRepaintsWithoutRelayout_data()
{
    QTest::addColumn<QString>("ownSheet");
    QTest::addColumn<bool>("switchTheme");

    // Declarations only: the colour block that follows is read with them.
    const QString padded = QStringLiteral("padding: 3px 7px;");
    // Two ways to recolour, each with and without a sheet whose padding would change the label's
    // size if it were lost.
    QTest::newRow("theme switch") << QString() << true;
    QTest::newRow("theme switch, application sheet") << padded << true;
    QTest::newRow("role change") << QString() << false;
    QTest::newRow("role change, application sheet") << padded << false;
}

// A new text colour changes no size: the label's window is not laid out again, and the label paints as
// one made in the new colour.
void LabelTest::recolouringRepaintsWithoutRelayout()
{
    QFETCH(QString, ownSheet);
    QFETCH(bool, switchTheme);

    // Builds both labels by the same steps, so only the way they came by their colour can make
    // them differ. The application's sheet is set before the role.
    const auto build = [&ownSheet](QWidget &window, Label::TextColorRole role) {
        auto *layout = new QVBoxLayout(&window);
        auto *label = new Label(QStringLiteral("A caption that wraps onto a second line"), &window);
        label->setWordWrap(true);
        label->setStyleSheet(ownSheet);
        label->setTextColorRole(role);
        layout->addWidget(label);
        // A wrapped text's height depends on its width, so the window asks its layout for the
        // height that goes with 140 pixels.
        window.resize(140, window.heightForWidth(140));
        window.show();
        return label;
    };
    QWidget window;
    Label *label = build(window, Label::Secondary);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Layout requests are posted, not sent. Those left from building the window must be delivered
    // now, or the counter would blame them on the recolouring.
    QCoreApplication::sendPostedEvents();
    const QSize sizeBefore = label->size();
    {
        zuzezuza::test::LayoutRequestCounter counter(&window);
        if (switchTheme)
            VeloraElement::setTheme(VeloraElement::Theme::Dark);
        else
            label->setTextColorRole(Label::Accent);
        // Has to run while the counter lives; without it a posted request would still be waiting
        // and a count of 0 would prove nothing.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(counter.count(), 0);
    }
    QCOMPARE(label->size(), sizeBefore);

    QWidget freshWindow;
    // After a theme switch the new label keeps Secondary and takes its colour from the Dark theme
    // now in force; otherwise it is made in Accent directly.
    Label *fresh = build(freshWindow, switchTheme ? Label::Secondary : Label::Accent);
    QVERIFY(QTest::qWaitForWindowExposed(&freshWindow));
    QCOMPARE(fresh->size(), label->size());
    QCOMPARE(label->grab().toImage(), fresh->grab().toImage());
}

// With no end marker, the block runs from the first begin marker to the end of the sheet. The red
// colour, the second marker and " tail" all go, along with the line feed before the block, and the
// rule in front remains.
void LabelTest::unterminatedBlocksTruncateTheSheet()
{
    Label label(QStringLiteral("Text"));
    label.setStyleSheet(QStringLiteral("QLabel { margin: 1px; }\n") + kBegin
        + QStringLiteral("\ncolor: red;\n") + kBegin + QStringLiteral(" tail"));
    label.setTextColorRole(Label::Accent);
    label.setTextColorRole(Label::Default);
    QCOMPARE(label.styleSheet(), QStringLiteral("QLabel { margin: 1px; }"));
}

void LabelTest::tipShowsFullTextWhileHovered()
{
    QWidget window;
    // Leaves about 240 pixels of screen above the label, room enough for the tip to open there.
    window.setGeometry(100, 200, 300, 100);
    auto *label = new Label(kLong, &window);
    label->setTextElideMode(Qt::ElideRight);
    label->setGeometry(10, 40, 80, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    hover(*label, true);
    auto *tip = label->findChild<ToolTip *>(QStringLiteral("LabelElideToolTip"));
    QVERIFY(tip);
    QCOMPARE(tip->text(), kLong);
    // The tip may appear later than the enter event, so this runs the event loop until it does or
    // a time limit passes.
    QTRY_VERIFY(tip->isVisible());
    // Centred above the label, the gap measured from the whole tip window.
    const QPoint origin = label->mapToGlobal(QPoint(0, 0));
    const QSize size = tip->size().expandedTo(tip->sizeHint());
    // The tip's bottom edge stays 8 pixels above the label: with the label's top at 240 and a tip
    // 30 high, y is 240 - 30 - 8 = 202.
    QCOMPARE(tip->y(), origin.y() - size.height() - 8);
    // A tip held at the left screen edge cannot be centred, so centring is checked when it stands
    // clear of the edge.
    if (tip->x() > 0)
        QCOMPARE(tip->x(), origin.x() + (label->width() - size.width()) / 2);

    hover(*label, false);
    QTRY_VERIFY(!tip->isVisible());

    hover(*label, true);
    QTRY_VERIFY(tip->isVisible());
    // The tip is a child of the label. Deleting the label while the tip is showing must take it
    // along, which the guard reports by turning null.
    QPointer<ToolTip> guard(tip);
    delete label;
    QVERIFY(!guard);
}

void LabelTest::tipOpensBelowNearTheScreenTop()
{
    QWidget window;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // At the top of the usable screen there is no room for a tip and its gap above the label, so
    // it has to open below: label top + 20 + 8.
    window.setGeometry(available.left() + 50, available.top(), 300, 100);
    auto *label = new Label(kLong, &window);
    label->setTextElideMode(Qt::ElideRight);
    label->setGeometry(10, 0, 80, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    hover(*label, true);
    auto *tip = label->findChild<ToolTip *>(QStringLiteral("LabelElideToolTip"));
    QVERIFY(tip);
    QCOMPARE(tip->y(), label->mapToGlobal(QPoint(0, 0)).y() + label->height() + 8);
    // The label's middle is 50 + 10 + 40 = 100 pixels from the left edge, so a centred tip wider
    // than 200 would stick out and has to be moved in.
    QVERIFY(tip->x() >= available.left());
}

void LabelTest::tipFollowsTextChanges()
{
    QWidget window;
    window.setGeometry(100, 200, 300, 100);
    auto *label = new Label(kLong, &window);
    label->setTextElideMode(Qt::ElideRight);
    label->setGeometry(10, 40, 80, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A label that fits shows no tip at all.
    label->setText(QStringLiteral("Ok"));
    hover(*label, true);
    QVERIFY(!label->findChild<ToolTip *>(QStringLiteral("LabelElideToolTip")));
    // Ends the first hover, so that the next enter event starts a new one with the text now too
    // long.
    hover(*label, false);

    label->setText(kLong);
    hover(*label, true);
    auto *tip = label->findChild<ToolTip *>(QStringLiteral("LabelElideToolTip"));
    QTRY_VERIFY(tip && tip->isVisible());
    const QString longer = kLong + QStringLiteral(" and then some");
    label->setText(longer);
    // Checked without waiting: the visible tip must take the new text within setText() itself, not
    // at the next hover.
    QCOMPARE(tip->text(), longer);

    // Widening until the text fits hides the visible tip.
    label->resize(2000, 20);
    QVERIFY(!label->isTextElided());
    QTRY_VERIFY(!tip->isVisible());
}

// Text that cannot be selected cannot be copied, so the event must leave no menu behind.
void LabelTest::plainLabelHasNoCopyMenu()
{
    Label label(QStringLiteral("Text"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(20, 20));
    QApplication::sendEvent(&label, &event);
    QVERIFY(!openMenu(QStringLiteral("VeloraLabel.ContextMenu")));
}

void LabelTest::selectableLabelCopiesWithLineFeeds()
{
    Label label;
    label.setTextFormat(Qt::RichText);
    // The paragraph break and the line break are different characters in Qt's rich text, and both
    // must reach the clipboard as a plain line feed.
    label.setText(QStringLiteral("<p>first</p><p>second<br>third</p>"));
    label.setTextInteractionFlags(Qt::TextSelectableByMouse);
    label.resize(label.sizeHint());
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), label.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&label, &event);
    QVERIFY(event.isAccepted());
    // The menu has to be open after sendEvent() has returned, so the label must show it without
    // waiting for a choice.
    QMenu *menu = openMenu(QStringLiteral("VeloraLabel.ContextMenu"));
    QVERIFY(menu);
    QAction *copy = actionNamed(menu, QStringLiteral("Copy"));
    QAction *selectAll = actionNamed(menu, QStringLiteral("Select All"));
    QVERIFY(copy && selectAll);
    // Nothing is selected yet, so Copy has nothing to work on, while Select All does.
    QVERIFY(!copy->isEnabled());
    QVERIFY(selectAll->isEnabled());

    selectAll->trigger();
    QVERIFY(label.hasSelectedText());
    // Closed first, so that openMenu() cannot return this menu when the second one is looked up.
    menu->close();

    // With a selection, the next menu's Copy is live.
    QApplication::sendEvent(&label, &event);
    menu = openMenu(QStringLiteral("VeloraLabel.ContextMenu"));
    QVERIFY(menu);
    copy = actionNamed(menu, QStringLiteral("Copy"));
    QVERIFY(copy && copy->isEnabled());
    // A known text beforehand makes sure that the final comparison sees what Copy wrote, not
    // something left over.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first\nsecond\nthird"));
}

ZUZEZUZA_TEST(LabelTest);
#include "tst_label.moc"
