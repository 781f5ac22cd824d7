/*
 * Tests the Field container, which surrounds a handed-in editor widget with a caption, required
 * marker, helper text and validation line. The early tests set texts and states and then look up
 * the inner parts by object name to check visibility, text, colour and size; the later ones pass
 * editors in and out to check focus, accessible texts, signals and who deletes the widget. Theme
 * and font scale are shared by the whole process, so whatever a test changes has to be put back:
 * cleanup() resets the theme, and the font scale test restores its own setting.
 */
#include "TestRunner.h"

#include "AccessibilityEventRecorder.h"

#include "LayoutRequestCounter.h"

#include "core/FontIcon.h"
#include "core/StyleSheetColor_p.h"
#include "core/ThemeRegistry.h"
#include "core/Typography.h"
#include "core/VeloraElement.h"
#include "layout/Field.h"
#include "textfields/Label.h"
#include "textfields/LineEdit.h"
#include "textfields/TextEdit.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>

#include <memory>

using velora::FontIcon;
using velora::VeloraElement;
using velora::WidgetOwnership;
using velora::layout::Field;
using velora::textfields::Label;

namespace {

// Searches all descendants of the field for a child with this object name that also has type T.
// The result is null when either does not match, and callers use it unchecked, so the names here
// must stay in step with those set inside Field.
template<typename T> T *fieldPart(Field &field, const char *name)
{
    return field.findChild<T *>(QLatin1String(name));
}

// isVisibleTo() answers as if the field itself were on screen, so this works on fields that were
// never shown. A part inside a hidden row counts as not shown, even when the part itself was not
// hidden.
bool shown(Field &field, const char *name)
{
    return fieldPart<QWidget>(field, name)->isVisibleTo(&field);
}

// Formats the colour with the same helper that style sheets are written with, then looks for that
// text anywhere in the sheet. It does not check which property the colour is given to.
bool styledIn(QWidget *widget, const QColor &color)
{
    return widget->styleSheet().contains(velora::detail::styleSheetColor(color));
}

} // namespace

// QTest runs the private slots in the order declared here. A slot named after a test with _data
// added is not run as a test: it fills the table, and the test then runs once for each row. Since
// the class lives in a source file, its moc output has to be included at the end.
class FieldTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A name QTest treats specially: it is called after every test function and after every data
    // row, not run as a test of its own.
    void cleanup();
    void startsWithOnlyTheEditorHost();
    void captionAndRequiredMarker();
    void validationLine_data();
    void validationLine();
    void statusColoursFollowTheTheme();
    void statusIconGrowsWithTheFontScale_data();
    void statusIconGrowsWithTheFontScale();
    void themeSwitchRecoloursWithoutRelayout();
    void partsShownAfterASwitchMatchAFieldBuiltInTheTheme_data();
    void partsShownAfterASwitchMatchAFieldBuiltInTheTheme();
    void accessibleDescription_data();
    void accessibleDescription();
    void accessibleTextLending_data();
    void accessibleTextLending();
    void focusedEditorTellsTheFieldsState_data();
    void focusedEditorTellsTheFieldsState();
    void focusGoesToTheEditor();
    void multiLineEditorIsHeardByTheCaption();
    void onlyTheEditorReadsAsFocused();
    void refusesItselfAndAncestors();
    void settingTheCurrentEditorAgain();
    void releasedEditorsFollowTheirOwnership_data();
    void releasedEditorsFollowTheirOwnership();
    void newEditorInsideOwnedOldOneSurvives();
    void editorsAtTheFieldsEnd_data();
    void editorsAtTheFieldsEnd();
    void takeEditorHandsItBack();
    void editorDeletedElsewhere();
};

// The theme is set through a static function and so outlives the field that saw it. A failing
// QCOMPARE returns from the test at once, so the reset belongs here, where it runs after failures
// too, and not at the end of the tests that switch themes.
void FieldTest::cleanup()
{
    VeloraElement::setTheme(VeloraElement::Theme::Light);
}

void FieldTest::startsWithOnlyTheEditorHost()
{
    Field field;
    QCOMPARE(field.objectName(), QStringLiteral("veloraField"));
    // The field takes no focus of its own; with an editor set, focus passes on through the focus
    // proxy, as focusGoesToTheEditor() checks.
    QCOMPARE(field.focusPolicy(), Qt::NoFocus);
    QVERIFY(shown(field, "veloraFieldEditorHost"));
    for (const char *name : { "veloraFieldCaptionRow", "veloraFieldHelper", "veloraFieldStatusRow" })
        QVERIFY2(!shown(field, name), name);
    QCOMPARE(field.validationState(), Field::ValidationState::None);
    QCOMPARE(field.editorOwnership(), WidgetOwnership::Borrowed);
    // Lookup by name finds only registered types, so this checks that the enum is registered under
    // its fully qualified name, as string-based lookups need.
    QCOMPARE(QMetaType::fromName("velora::layout::Field::ValidationState"),
        QMetaType::fromType<Field::ValidationState>());
}

void FieldTest::captionAndRequiredMarker()
{
    Field field;
    QSignalSpy labelSpy(&field, &Field::labelTextChanged);
    QSignalSpy requiredSpy(&field, &Field::requiredChanged);

    // Required is set before there is a caption: the flag is accepted, but the marker waits for a
    // caption to stand beside.
    field.setRequired(true);
    QVERIFY(!shown(field, "veloraFieldRequired"));
    field.setLabelText(QStringLiteral("Name"));
    // The same text a second time must not emit again, hence the single signal expected below.
    field.setLabelText(QStringLiteral("Name"));
    QCOMPARE(labelSpy.count(), 1);
    QVERIFY(shown(field, "veloraFieldCaptionRow"));
    QCOMPARE(fieldPart<Label>(field, "veloraFieldCaption")->text(), QStringLiteral("Name"));
    auto *marker = fieldPart<Label>(field, "veloraFieldRequired");
    QVERIFY(shown(field, "veloraFieldRequired"));
    QCOMPARE(marker->text(), QStringLiteral("*"));
    QVERIFY(styledIn(marker, field.themeColorsRef().systemCritical));
    // Marker after the caption.
    auto *row = fieldPart<QWidget>(field, "veloraFieldCaptionRow");
    const QLayout *rowLayout = row->layout();
    // Compares positions in the row's layout, not pixels, so the field need not be shown or laid
    // out first.
    QVERIFY(rowLayout->indexOf(marker) > rowLayout->indexOf(fieldPart<Label>(field, "veloraFieldCaption")));

    field.setLabelText(QString());
    QVERIFY(!shown(field, "veloraFieldCaptionRow"));
    QVERIFY(!shown(field, "veloraFieldRequired"));
    // An empty caption hides the marker but must leave the flag alone; otherwise the marker would
    // be lost when a caption came back.
    QVERIFY(field.isRequired());
    field.setRequired(false);
    field.setLabelText(QStringLiteral("Name"));
    QVERIFY(!shown(field, "veloraFieldRequired"));
    // One signal for setRequired(true) and one for setRequired(false). Showing and hiding the
    // marker through the caption adds none.
    QCOMPARE(requiredSpy.count(), 2);
}

// Colours are given by name because the table is filled before any field exists to read the theme
// colours from. The message alone decides whether the row is shown; the state picks glyph and
// colour.
void FieldTest::validationLine_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<Field::ValidationState>("state");
    QTest::addColumn<bool>("rowShown");
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<QString>("token");
    QTest::newRow("message, no state")
        << "Looks odd" << Field::ValidationState::None << true << QString() << "textSecondary";
    QTest::newRow("error") << "Required" << Field::ValidationState::Error << true
                           << Typography::Icons::ErrorBadge12 << "systemCritical";
    QTest::newRow("warning") << "Weak" << Field::ValidationState::Warning << true
                             << Typography::Icons::ImportantBadge12 << "systemCaution";
    QTest::newRow("success") << "Fine" << Field::ValidationState::Success << true
                             << Typography::Icons::CheckmarkBadge12 << "systemSuccess";
    // The last row keeps the error colour although nothing is visible: without a message the glyph
    // is empty and the whole row is hidden, but the parts are already coloured for the state.
    QTest::newRow("error without message")
        << QString() << Field::ValidationState::Error << false << QString() << "systemCritical";
}

void FieldTest::validationLine()
{
    QFETCH(QString, message);
    QFETCH(Field::ValidationState, state);
    QFETCH(bool, rowShown);
    QFETCH(QString, glyph);
    QFETCH(QString, token);

    Field field;
    QSignalSpy stateSpy(&field, &Field::validationStateChanged);
    field.setValidationMessage(message);
    field.setValidationState(state);
    // Setting the state again must stay silent. A new field starts at None, so the None row
    // expects no signal at all and the others expect exactly one.
    field.setValidationState(state);
    QCOMPARE(stateSpy.count(), state == Field::ValidationState::None ? 0 : 1);

    const VeloraElement::Colors &colors = field.themeColorsRef();
    // Turns the column's name into a colour of the current theme. Any name not listed ends up as
    // systemSuccess, so a new name in the table needs its own branch here.
    const QColor expected = token == QLatin1String("textSecondary") ? colors.textSecondary
        : token == QLatin1String("systemCritical")                  ? colors.systemCritical
        : token == QLatin1String("systemCaution")                   ? colors.systemCaution
                                                                    : colors.systemSuccess;
    QCOMPARE(shown(field, "veloraFieldStatusRow"), rowShown);
    auto *icon = fieldPart<FontIcon>(field, "veloraFieldStatusIcon");
    // The icon needs both a visible row and a glyph. For "message, no state" the row is shown but
    // the glyph is empty, so the message stands there without an icon.
    QCOMPARE(icon->isVisibleTo(&field), rowShown && !glyph.isEmpty());
    QCOMPARE(icon->glyph(), glyph);
    QCOMPARE(icon->color(), expected);
    auto *text = fieldPart<Label>(field, "veloraFieldStatus");
    QCOMPARE(text->text(), message);
    QVERIFY(styledIn(text, expected));
}

// Covers parts that are already showing when the theme changes;
// partsShownAfterASwitchMatchAFieldBuiltInTheTheme() covers those still hidden at that moment.
void FieldTest::statusColoursFollowTheTheme()
{
    Field field;
    field.setLabelText(QStringLiteral("Name"));
    field.setRequired(true);
    field.setValidationMessage(QStringLiteral("Required"));
    field.setValidationState(Field::ValidationState::Error);
    // Copied into a value, since the colours read from the field after the switch are those of the
    // new theme.
    const QColor light = field.themeColorsRef().systemCritical;
    VeloraElement::setTheme(VeloraElement::Theme::Dark);
    const QColor dark = field.themeColorsRef().systemCritical;
    // If both themes used the same colour, a part that missed the switch would still pass the
    // checks below.
    QVERIFY(light != dark);
    // No events are processed after setTheme(), so the new colours have to be in place by the time
    // it returns.
    QCOMPARE(fieldPart<FontIcon>(field, "veloraFieldStatusIcon")->color(), dark);
    QVERIFY(styledIn(fieldPart<Label>(field, "veloraFieldStatus"), dark));
    QVERIFY(styledIn(fieldPart<Label>(field, "veloraFieldRequired"), dark));
}

// Expected sizes are 12 and 16 times the scale, but never below those at scale 1. At 1.5 that
// gives 18 in a box of 24; at 0.75 the product would be 9 in 12, yet the row expects 12 in 16.
void FieldTest::statusIconGrowsWithTheFontScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("glyph");
    QTest::addColumn<int>("box");
    QTest::newRow("0.75") << 0.75 << 12 << 16;
    QTest::newRow("1") << 1.0 << 12 << 16;
    QTest::newRow("1.5") << 1.5 << 18 << 24;
    QTest::newRow("2") << 2.0 << 24 << 32;
}

// The badge beside the validation message is 12 px in a 16 px box at font scale 1 and grows with the
// message above it, in a field made before the scale changed as well as in one made after.
void FieldTest::statusIconGrowsWithTheFontScale()
{
    QFETCH(double, scale);
    QFETCH(int, glyph);
    QFETCH(int, box);
    // cleanup() resets only the theme, so the scale needs its own guard. As a scope guard it also
    // runs when a comparison fails and leaves the function early.
    const auto restore = qScopeGuard([] { velora::ThemeRegistry::instance().setFontScale(1.0); });
    const auto withMessage = [] {
        auto field = std::make_unique<Field>();
        field->setValidationMessage(QStringLiteral("Enter an email address."));
        field->setValidationState(Field::ValidationState::Error);
        field->show();
        return field;
    };
    const std::unique_ptr<Field> before = withMessage();
    // Waiting until the first field is on screen makes sure the scale changes under a live,
    // laid-out field and not one still being set up.
    QVERIFY(QTest::qWaitForWindowExposed(before.get()));
    velora::ThemeRegistry::instance().setFontScale(scale);
    const std::unique_ptr<Field> after = withMessage();
    for (Field *field : { before.get(), after.get() }) {
        auto *icon = fieldPart<FontIcon>(*field, "veloraFieldStatusIcon");
        // Retries while events are processed, since the field made earlier may take up the new
        // scale only through the event loop. Once the glyph size is right, the box is expected to
        // be right as well and is compared directly.
        QTRY_COMPARE(icon->iconSize(), glyph);
        QCOMPARE(icon->size(), QSize(box, box));
    }
}

// Every part shown, in a window: a theme switch recolours the caption, marker, helper and status, which
// changes no size, so nothing is laid out again, and the field paints as one built in the new theme.
void FieldTest::themeSwitchRecoloursWithoutRelayout()
{
    // Builds the same window for both sides of the comparison, so that the theme in force while
    // building is the only difference between them.
    const auto build = [](QWidget &window) {
        auto *layout = new QVBoxLayout(&window);
        auto *field = new Field(&window);
        field->setLabelText(QStringLiteral("Name"));
        field->setRequired(true);
        field->setHelperText(QStringLiteral("Your given name, as on your passport"));
        field->setValidationMessage(QStringLiteral("Required"));
        field->setValidationState(Field::ValidationState::Error);
        // Out of the focus chain, so that the field shown second does not paint it focused.
        auto *editor = new QLineEdit;
        editor->setFocusPolicy(Qt::NoFocus);
        field->setEditor(editor, WidgetOwnership::Owned);
        layout->addWidget(field);
        // The width is fixed and the height follows from it, which gives both windows the same
        // size; without that, neither the geometries nor the images could be compared.
        window.resize(180, window.heightForWidth(180));
        window.show();
        return field;
    };
    QWidget window;
    Field *field = build(window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Delivers the layout requests left over from showing the window, so that the counter below
    // does not pick them up.
    QCoreApplication::sendPostedEvents();
    {
        zuzezuza::test::LayoutRequestCounter counter(&window);
        VeloraElement::setTheme(VeloraElement::Theme::Dark);
        // Layout requests are posted, not sent, so they must be delivered while the counter still
        // exists. Without this line the count would be zero even if the switch had asked for a new
        // layout.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(counter.count(), 0);
    }
    // Built while the dark theme is already set, this window has never seen a switch and serves as
    // the reference.
    QWidget builtWindow;
    Field *built = build(builtWindow);
    QVERIFY(QTest::qWaitForWindowExposed(&builtWindow));
    // Checked before the images, so that a difference in size is reported as such and not just as
    // differing pixels.
    QCOMPARE(field->geometry(), built->geometry());
    QCOMPARE(field->grab().toImage(), built->grab().toImage());
}

void FieldTest::partsShownAfterASwitchMatchAFieldBuiltInTheTheme_data()
{
    QTest::addColumn<VeloraElement::Theme>("theme");
    QTest::newRow("dark") << VeloraElement::Theme::Dark;
    QTest::newRow("high contrast") << VeloraElement::Theme::HighContrast;
}

// The marker and the status message are hidden while the theme changes, then shown by their setters.
void FieldTest::partsShownAfterASwitchMatchAFieldBuiltInTheTheme()
{
    QFETCH(VeloraElement::Theme, theme);
    // Runs on both fields after the switch. For the first field this is what reveals the parts
    // that were hidden during it; for the second it is ordinary setup in the new theme.
    const auto fill = [](Field &field) {
        field.setRequired(true);
        field.setValidationMessage(QStringLiteral("Required"));
        field.setValidationState(Field::ValidationState::Error);
    };
    Field switched;
    switched.setLabelText(QStringLiteral("Name"));
    switched.setHelperText(QStringLiteral("Your given name"));
    // Makes sure the parts really are hidden when the theme changes; if they were showing, the
    // test would only repeat the ordinary recolouring case. isHidden() looks at the label's own
    // flag, so a hidden parent row would not be enough.
    QVERIFY(fieldPart<Label>(switched, "veloraFieldRequired")->isHidden());
    QVERIFY(fieldPart<Label>(switched, "veloraFieldStatus")->isHidden());
    VeloraElement::setTheme(theme);
    fill(switched);

    Field built;
    built.setLabelText(QStringLiteral("Name"));
    built.setHelperText(QStringLiteral("Your given name"));
    fill(built);

    // The sheets are compared as text before anything is painted, which names the part at fault
    // more directly than an image difference would.
    for (const char *name : { "veloraFieldRequired", "veloraFieldStatus" })
        QCOMPARE(fieldPart<Label>(switched, name)->styleSheet(), fieldPart<Label>(built, name)->styleSheet());
    for (Field *field : { &switched, &built }) {
        // Both get the same width, with the height taken from their own size hint, so the images
        // match only if the hints agree too.
        field->resize(240, field->sizeHint().height());
        field->show();
        QVERIFY(QTest::qWaitForWindowExposed(field));
    }
    QCOMPARE(switched.grab().toImage(), built.grab().toImage());
}

// Helper and message are joined by a line break, helper first. With only one of them set there
// must be no stray break: an empty helper with "Required" gives just "Required".
void FieldTest::accessibleDescription_data()
{
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("description");
    QTest::newRow("both") << "Your given name"
                          << "Required"
                          << "Your given name\nRequired";
    QTest::newRow("message only") << QString() << "Required"
                                  << "Required";
    QTest::newRow("helper only") << "Your given name" << QString() << "Your given name";
    QTest::newRow("neither") << QString() << QString() << QString();
}

// Checks the field's own accessible texts. The description lent to the editor is ordered
// differently and also includes the required state; see focusedEditorTellsTheFieldsState_data().
void FieldTest::accessibleDescription()
{
    QFETCH(QString, helper);
    QFETCH(QString, message);
    QFETCH(QString, description);

    Field field;
    field.setLabelText(QStringLiteral("Name"));
    field.setHelperText(helper);
    field.setValidationMessage(message);
    QCOMPARE(field.accessibleName(), QStringLiteral("Name"));
    QCOMPARE(field.accessibleDescription(), description);
    QCOMPARE(shown(field, "veloraFieldHelper"), !helper.isEmpty());
}

void FieldTest::accessibleTextLending_data()
{
    // The field lends its editor a name (its caption) and a description (its state). Steps: "set" hands
    // the editor in, "caption:X" changes the caption, "required" makes the field required, "message:X"
    // changes the validation message, "own:X" is the application giving the editor that text itself,
    // "release" and "take" let it go.
    QTest::addColumn<bool>("description");
    // Text the application gave the editor before the first step. When it is not empty, the field
    // must never replace it.
    QTest::addColumn<QString>("ownText");
    QTest::addColumn<QStringList>("steps");
    // One entry for each step: the accessible text the editor should have right after that step,
    // so the two lists must be equally long.
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("name lent at hand-over")
        << false << QString() << QStringList { "set" } << QStringList { "Name" };
    QTest::newRow("name follows the caption")
        << false << QString() << QStringList { "set", "caption:Email", "caption:" }
        << QStringList { "Name", "Email", "" };
    // Traced: "set" lends "Name", "own:Mine" replaces it, and from then on the field has to keep
    // its hands off. The caption change leaves "Mine", and so does the release, which must not
    // clear a text the field did not lend.
    QTest::newRow("name stops at the first rename")
        << false << QString() << QStringList { "set", "own:Mine", "caption:Email", "release" }
        << QStringList { "Name", "Mine", "Mine", "Mine" };
    // After the release the editor is back to its empty name, and the later caption "Other" must
    // no longer reach it.
    QTest::newRow("name given back on release")
        << false << QString() << QStringList { "set", "caption:Email", "release", "caption:Other" }
        << QStringList { "Name", "Email", "", "" };
    QTest::newRow("name given back on take")
        << false << QString() << QStringList { "set", "take" } << QStringList { "Name", "" };
    QTest::newRow("own name kept throughout")
        << false << "Own" << QStringList { "set", "caption:Email", "release" }
        << QStringList { "Own", "Own", "Own" };
    QTest::newRow("name lent again after a new hand-over")
        << false << QString() << QStringList { "set", "release", "set", "caption:Email" }
        << QStringList { "Name", "", "Name", "Email" };
    // The description starts empty because the field has no state yet, grows to "required", then
    // to "required" and "Too short" on separate lines, and is emptied on release.
    QTest::newRow("description follows the state and is given back")
        << true << QString()
        << QStringList { "set", "required", "message:Too short", "release", "message:Other" }
        << QStringList { "", "required", "required\nToo short", "", "" };
    // "required" comes before "set" here, so the first expected text is empty: the field has state
    // to tell but no editor to lend it to. The hand-over then brings it across at once.
    QTest::newRow("description stops at the application's own")
        << true << QString() << QStringList { "required", "set", "own:Mine", "message:Too short", "release" }
        << QStringList { "", "required", "Mine", "Mine", "Mine" };
    QTest::newRow("description given back on take")
        << true << QString() << QStringList { "required", "set", "take" }
        << QStringList { "", "required", "" };
    QTest::newRow("own description kept throughout")
        << true << "Own" << QStringList { "set", "required", "message:Too short", "release" }
        << QStringList { "Own", "Own", "Own", "Own" };
}

void FieldTest::accessibleTextLending()
{
    QFETCH(bool, description);
    QFETCH(QString, ownText);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);

    Field field;
    field.setLabelText(QStringLiteral("Name"));
    // Declared after the field and therefore destroyed before it. In rows that never let the
    // editor go, such as "name lent at hand-over", the field sees its editor deleted from outside.
    QLineEdit edit;
    // The description column chooses which of the two texts is read, and setOwn() writes the same
    // one, so a single loop serves both kinds of row.
    const auto text = [&] { return description ? edit.accessibleDescription() : edit.accessibleName(); };
    const auto setOwn = [&](const QString &own) {
        description ? edit.setAccessibleDescription(own) : edit.setAccessibleName(own);
    };
    setOwn(ownText);
    for (int i = 0; i < steps.size(); ++i) {
        const QString &step = steps.at(i);
        if (step == QLatin1String("set"))
            QVERIFY(field.setEditor(&edit));
        else if (step == QLatin1String("release"))
            field.releaseEditor();
        else if (step == QLatin1String("take"))
            QCOMPARE(field.takeEditor(), &edit);
        else if (step == QLatin1String("required"))
            field.setRequired(true);
        else if (step.startsWith(QLatin1String("caption:")))
            field.setLabelText(step.mid(8));
        else if (step.startsWith(QLatin1String("message:")))
            field.setValidationMessage(step.mid(8));
        else if (step.startsWith(QLatin1String("own:")))
            setOwn(step.mid(4));
        // Checked after every step, not just at the end, so that a text that is wrong for a while
        // is caught; the failure message names the step.
        QVERIFY2(text() == texts.at(i), qPrintable(QStringLiteral("after %1: \"%2\"").arg(step, text())));
    }
}

// The expected order is required, message, helper, one to a line, with missing parts leaving no
// gap. In each row the field has some state, so the description always has to change from the
// editor's placeholder.
void FieldTest::focusedEditorTellsTheFieldsState_data()
{
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("description");
    for (const bool multiLine : { false, true }) {
        const char *editor = multiLine ? "text edit" : "line edit";
        QTest::addRow("%s, required", editor) << multiLine << true << QString() << QString() << "required";
        QTest::addRow("%s, all three", editor)
            << multiLine << true << "Enter your name" << "As in your passport"
            << "required\nEnter your name\nAs in your passport";
        QTest::addRow("%s, message and helper", editor)
            << multiLine << false << "Enter your name" << "As in your passport"
            << "Enter your name\nAs in your passport";
        QTest::addRow("%s, helper", editor)
            << multiLine << false << QString() << "As in your passport" << "As in your passport";
    }
}

// The field never has the focus: a screen reader stops on the editor, so that is where the field's
// state is heard, and heard again when it changes.
void FieldTest::focusedEditorTellsTheFieldsState()
{
    QFETCH(bool, multiLine);
    QFETCH(bool, required);
    QFETCH(QString, message);
    QFETCH(QString, helper);
    QFETCH(QString, description);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new Field(&window);
    layout->addWidget(field);
    field->setLabelText(QStringLiteral("Name"));
    QWidget *editor = nullptr;
    if (multiLine) {
        auto *edit = new velora::textfields::TextEdit;
        // The placeholder is what describes the editor while the field has nothing to say, so it
        // is the expected description both before any state is set and after all of it is removed.
        edit->setPlaceholderText(QStringLiteral("Ada"));
        editor = edit;
    } else {
        auto *edit = new velora::textfields::LineEdit;
        edit->setPlaceholderText(QStringLiteral("Ada"));
        editor = edit;
    }
    QVERIFY(field->setEditor(editor, WidgetOwnership::Owned));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(editor->hasFocus());
    // The editor's hasFocus() also holds when a proxy inside it has the focus. The application's
    // focus widget is the one that really receives it, and so the one whose description and events
    // count.
    QWidget *focused = QApplication::focusWidget();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(focused);
    QVERIFY(iface);
    QVERIFY(iface->state().focused);
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Ada"));

    // Created only now, so that events from showing the window and moving the focus are not
    // recorded.
    zuzezuza::test::AccessibilityEventRecorder recorder;
    field->setRequired(required);
    field->setValidationMessage(message);
    field->setHelperText(helper);
    QCOMPARE(iface->text(QAccessible::Description), description);
    // Asks for at least one event and not an exact number, since three setters run above and some
    // rows pass them values that change nothing.
    QVERIFY(!recorder.eventsFor(focused, { QAccessible::DescriptionChanged }).isEmpty());

    // Back to no state: the editor is described by its own placeholder again.
    recorder.clear();
    field->setRequired(false);
    field->setValidationMessage(QString());
    field->setHelperText(QString());
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Ada"));
    QVERIFY(!recorder.eventsFor(focused, { QAccessible::DescriptionChanged }).isEmpty());
}

void FieldTest::multiLineEditorIsHeardByTheCaption()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new Field(&window);
    layout->addWidget(field);
    field->setLabelText(QStringLiteral("Comments"));
    auto *edit = new velora::textfields::TextEdit;
    // Set before the hand-over, so it belongs to the application and must stay in place of
    // anything the field would lend.
    edit->setAccessibleDescription(QStringLiteral("Seen by reviewers"));
    QVERIFY(field->setEditor(edit, WidgetOwnership::Owned));
    // The focus lands in the text edit's inner editor, so that is where the caption must be heard.
    auto *inner = edit->findChild<QTextEdit *>();
    QCOMPARE(edit->focusProxy(), inner);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(inner);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Comments"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Seen by reviewers"));
    const auto labels = iface->relations(QAccessible::Label);
    // Exactly one label is expected: the caption must be reported for the inner editor, and not
    // more than once.
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), fieldPart<Label>(*field, "veloraFieldCaption"));

    field->setLabelText(QStringLiteral("Remarks"));
    // The same interface is asked again, so the new caption must reach an editor that was handed
    // over earlier.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Remarks"));
}

void FieldTest::focusGoesToTheEditor()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new Field(&window);
    layout->addWidget(field);
    // A second focusable widget, so that the focus can be moved off the editor before each way of
    // getting it back.
    auto *other = new QLineEdit(&window);
    layout->addWidget(other);
    // The ampersand makes N the caption's mnemonic. Because the editor is the caption's buddy,
    // Alt+N pressed anywhere in the window has to move the focus to the editor.
    field->setLabelText(QStringLiteral("&Name"));
    auto *edit = new QLineEdit;
    QVERIFY(field->setEditor(edit, WidgetOwnership::Owned));
    QCOMPARE(edit->parentWidget(), fieldPart<QWidget>(*field, "veloraFieldEditorHost"));
    QCOMPARE(field->focusProxy(), edit);
    QCOMPARE(fieldPart<Label>(*field, "veloraFieldCaption")->buddy(), edit);

    window.show();
    window.activateWindow();
    // Focus changes and mnemonics depend on the window being active, so the test waits for that
    // first.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    field->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(edit->hasFocus());

    // The editor is owned, so releasing it deletes it. The field must drop both the focus proxy
    // and the caption's buddy, and the edit pointer must not be used after this line.
    field->releaseEditor();
    QVERIFY(!field->focusProxy());
    QVERIFY(!fieldPart<Label>(*field, "veloraFieldCaption")->buddy());
}

void FieldTest::onlyTheEditorReadsAsFocused()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new Field(&window);
    layout->addWidget(field);
    field->setLabelText(QStringLiteral("Comments"));
    field->setHelperText(QStringLiteral("Seen by reviewers"));
    auto *edit = new velora::textfields::TextEdit;
    QVERIFY(field->setEditor(edit, WidgetOwnership::Owned));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    auto *inner = edit->findChild<QTextEdit *>();
    QTRY_VERIFY(inner->hasFocus());
    // Qt counts the row and the text edit as having the focus while their proxies have it; a screen
    // reader looking for the focused object takes the first one that reads as focused.
    QVERIFY(field->hasFocus());

    // Walks the whole accessibility tree below the window and collects every object that reads as
    // focused, so that a second one shows up wherever it sits. The order of the walk does not
    // matter.
    QList<QObject *> focused;
    QList<QAccessibleInterface *> pending { QAccessible::queryAccessibleInterface(&window) };
    while (!pending.isEmpty()) {
        QAccessibleInterface *iface = pending.takeLast();
        if (iface->state().focused)
            focused.append(iface->object());
        for (int i = 0; i < iface->childCount(); ++i) {
            // An interface may return null for a child index, so such entries are skipped.
            if (QAccessibleInterface *child = iface->child(i))
                pending.append(child);
        }
    }
    // The whole list is compared: the inner editor has to be in it, and neither the field nor the
    // text edit around it may be.
    QCOMPARE(focused, QList<QObject *> { inner });
    // The row keeps its own texts.
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(field);
    QCOMPARE(row->text(QAccessible::Name), QStringLiteral("Comments"));
    QCOMPARE(row->text(QAccessible::Description), QStringLiteral("Seen by reviewers"));
}

// A widget cannot be placed inside its own descendant, so the field has to turn down itself and
// its direct and more distant ancestors. A refusal must leave parent, editor and signals
// untouched, whatever ownership was asked for.
void FieldTest::refusesItselfAndAncestors()
{
    QWidget outer;
    QWidget inner(&outer);
    Field field(&inner);
    QSignalSpy spy(&field, &Field::editorChanged);
    QVERIFY(!field.setEditor(&field));
    QVERIFY(!field.setEditor(&inner, WidgetOwnership::Owned));
    QVERIFY(!field.setEditor(&outer));
    QVERIFY(!field.editor());
    QCOMPARE(field.parentWidget(), &inner);
    // Clearing a field that has no editor counts as success but changes nothing, so it emits no
    // signal either.
    QVERIFY(field.setEditor(nullptr));
    QCOMPARE(spy.count(), 0);
}

void FieldTest::settingTheCurrentEditorAgain()
{
    Field field;
    QLineEdit edit;
    QVERIFY(field.setEditor(&edit, WidgetOwnership::Reparented));
    QSignalSpy editorSpy(&field, &Field::editorChanged);
    QSignalSpy ownershipSpy(&field, &Field::editorOwnershipChanged);

    // Same widget and same ownership: accepted, but with nothing to announce.
    QVERIFY(field.setEditor(&edit, WidgetOwnership::Reparented));
    QCOMPARE(editorSpy.count(), 0);
    QCOMPARE(ownershipSpy.count(), 0);

    // Another ownership is taken over, as the other containers do.
    QVERIFY(field.setEditor(&edit, WidgetOwnership::Borrowed));
    QCOMPARE(field.editorOwnership(), WidgetOwnership::Borrowed);
    QCOMPARE(editorSpy.count(), 0);
    QCOMPARE(ownershipSpy.count(), 1);
    QCOMPARE(ownershipSpy.first().first().value<WidgetOwnership>(), WidgetOwnership::Borrowed);
    QCOMPARE(field.editor(), &edit);
    field.releaseEditor();
    // The ownership in force at release time is what counts: borrowed editors are let go without a
    // parent.
    QVERIFY(!edit.parentWidget());
}

// Three ownerships, each let go in two ways, make six rows. Replacing an editor must treat the old
// one just as releasing it does.
void FieldTest::releasedEditorsFollowTheirOwnership_data()
{
    QTest::addColumn<WidgetOwnership>("ownership");
    QTest::addColumn<bool>("byReplacing");
    for (const bool replacing : { false, true }) {
        const char *how = replacing ? "replaced" : "released";
        QTest::addRow("owned, %s", how) << WidgetOwnership::Owned << replacing;
        QTest::addRow("reparented, %s", how) << WidgetOwnership::Reparented << replacing;
        QTest::addRow("borrowed, %s", how) << WidgetOwnership::Borrowed << replacing;
    }
}

void FieldTest::releasedEditorsFollowTheirOwnership()
{
    QFETCH(WidgetOwnership, ownership);
    QFETCH(bool, byReplacing);

    // The parent the editor starts out with. It tells the reparented case, which returns here,
    // from the borrowed one, which does not.
    QWidget home;
    Field field;
    // A QPointer turns null when its widget is deleted, which is how the owned case is recognised
    // below without touching freed memory.
    QPointer<QWidget> editor = new QLineEdit(&home);
    QVERIFY(field.setEditor(editor, ownership));
    QCOMPARE(field.editor(), editor.data());
    QCOMPARE(field.editorOwnership(), ownership);

    QSignalSpy editorSpy(&field, &Field::editorChanged);
    QSignalSpy ownershipSpy(&field, &Field::editorOwnershipChanged);
    QLineEdit next;
    if (byReplacing)
        QVERIFY(field.setEditor(&next));
    else
        field.releaseEditor();

    // Replacing is a single change: the signal must come once with the new editor, without a null
    // in between.
    QCOMPARE(editorSpy.count(), 1);
    QCOMPARE(editorSpy.first().first().value<QWidget *>(), byReplacing ? &next : nullptr);
    // Without an explicit ownership the next editor is borrowed, and an empty field reports
    // borrowed too. A signal is therefore due only when the old editor was held some other way.
    QCOMPARE(ownershipSpy.count(), ownership == WidgetOwnership::Borrowed ? 0 : 1);
    QCOMPARE(field.editorOwnership(), WidgetOwnership::Borrowed);
    auto *host = fieldPart<QWidget>(field, "veloraFieldEditorHost");
    // The old editor's layout item must be gone, leaving one item for the replacement or none
    // after a plain release.
    QCOMPARE(host->layout()->count(), byReplacing ? 1 : 0);
    switch (ownership) {
    case WidgetOwnership::Owned:
        QVERIFY(editor.isNull());
        break;
    case WidgetOwnership::Reparented:
        QVERIFY(editor);
        QCOMPARE(editor->parentWidget(), &home);
        break;
    case WidgetOwnership::Borrowed:
        QVERIFY(editor);
        QVERIFY(!editor->parentWidget());
        // Nothing else would delete it: a borrowed editor does not go back to its old parent, so
        // the test has to dispose of it.
        delete editor.data();
        break;
    }
    // Lets go of the local editor before it is destroyed, since the field is declared earlier and
    // outlives it.
    if (byReplacing)
        field.releaseEditor();
}

// The new editor is a child of the old one, which the field owns and is about to delete. The new
// one has to be moved out first, or it would be destroyed together with its parent.
void FieldTest::newEditorInsideOwnedOldOneSurvives()
{
    Field field;
    QPointer<QWidget> old = new QWidget;
    QPointer<QLineEdit> inner = new QLineEdit(old);
    QVERIFY(field.setEditor(old, WidgetOwnership::Owned));
    QSignalSpy editorSpy(&field, &Field::editorChanged);

    QVERIFY(field.setEditor(inner, WidgetOwnership::Reparented));
    QVERIFY(old.isNull());
    QVERIFY(inner);
    QCOMPARE(field.editor(), inner.data());
    QCOMPARE(inner->parentWidget(), fieldPart<QWidget>(field, "veloraFieldEditorHost"));
    QCOMPARE(field.focusProxy(), inner.data());
    QCOMPARE(editorSpy.count(), 1);

    // Its former parent is gone, so giving it back leaves it without one.
    field.releaseEditor();
    QVERIFY(inner);
    QVERIFY(!inner->parentWidget());
    // Left without a parent after the release, so it is deleted by hand.
    delete inner.data();
}

void FieldTest::editorsAtTheFieldsEnd_data()
{
    QTest::addColumn<WidgetOwnership>("ownership");
    QTest::newRow("owned") << WidgetOwnership::Owned;
    QTest::newRow("reparented") << WidgetOwnership::Reparented;
    QTest::newRow("borrowed") << WidgetOwnership::Borrowed;
}

// Like releasedEditorsFollowTheirOwnership(), but here the editor is let go by the field's
// destructor.
void FieldTest::editorsAtTheFieldsEnd()
{
    QFETCH(WidgetOwnership, ownership);

    QWidget home;
    QPointer<QLineEdit> editor = new QLineEdit(&home);
    {
        // The inner scope ends the field while home and the editor pointer live on, so the outcome
        // can be inspected afterwards.
        Field field;
        field.setLabelText(QStringLiteral("Name"));
        QVERIFY(field.setEditor(editor, ownership));
        QCOMPARE(editor->accessibleName(), QStringLiteral("Name"));
    }
    switch (ownership) {
    case WidgetOwnership::Owned:
        // Goes with the field rather than being left parentless where nothing would delete it.
        QVERIFY(editor.isNull());
        break;
    case WidgetOwnership::Reparented:
        QVERIFY(editor);
        QCOMPARE(editor->parentWidget(), &home);
        // A lent name must be withdrawn in the destructor as well; otherwise the surviving editor
        // would go on announcing a caption that no longer exists.
        QVERIFY(editor->accessibleName().isEmpty());
        break;
    case WidgetOwnership::Borrowed:
        QVERIFY(editor);
        QVERIFY(!editor->parentWidget());
        QVERIFY(editor->accessibleName().isEmpty());
        delete editor.data();
        break;
    }
}

// Taking passes the widget to the caller whatever the ownership was. Even an owned editor must
// come back alive and without a parent, not deleted and not returned to home.
void FieldTest::takeEditorHandsItBack()
{
    Field field;
    // An empty field has nothing to hand back and returns null.
    QVERIFY(!field.takeEditor());
    QWidget home;
    auto *edit = new QLineEdit(&home);
    QVERIFY(field.setEditor(edit, WidgetOwnership::Owned));
    QSignalSpy editorSpy(&field, &Field::editorChanged);
    QSignalSpy ownershipSpy(&field, &Field::editorOwnershipChanged);
    // The caller is now responsible for the widget, so a unique_ptr takes it and deletes it at the
    // end of the test.
    std::unique_ptr<QWidget> taken(field.takeEditor());
    QCOMPARE(taken.get(), edit);
    QVERIFY(!taken->parentWidget());
    // With no parent left, the widget would count as a window of its own, so it has to come back
    // hidden to avoid popping up on screen.
    QVERIFY(!taken->isVisibleTo(&field));
    QVERIFY(!field.editor());
    QVERIFY(!field.focusProxy());
    QCOMPARE(editorSpy.count(), 1);
    // Ownership falls from owned back to borrowed, which is a change and so is announced once.
    QCOMPARE(ownershipSpy.count(), 1);
    QCOMPARE(field.editorOwnership(), WidgetOwnership::Borrowed);
}

void FieldTest::editorDeletedElsewhere()
{
    Field field;
    auto *edit = new QLineEdit;
    QVERIFY(field.setEditor(edit, WidgetOwnership::Owned));
    QSignalSpy editorSpy(&field, &Field::editorChanged);
    QSignalSpy ownershipSpy(&field, &Field::editorOwnershipChanged);
    // Deletes the editor behind the field's back. The field must notice by itself and end up as
    // after a release, with both signals emitted before the delete returns.
    delete edit;
    QCOMPARE(editorSpy.count(), 1);
    QCOMPARE(editorSpy.first().first().value<QWidget *>(), nullptr);
    QCOMPARE(ownershipSpy.count(), 1);
    QVERIFY(!field.editor());
    QVERIFY(!field.focusProxy());
    // No item for the deleted widget may remain in the host's layout, or the next editor would
    // share the space with it.
    QCOMPARE(fieldPart<QWidget>(field, "veloraFieldEditorHost")->layout()->count(), 0);
    // A new editor afterwards is adopted normally.
    QLineEdit next;
    QVERIFY(field.setEditor(&next));
    QCOMPARE(field.editor(), &next);
    // The editor is a local declared after the field, so it is released while both still exist.
    field.releaseEditor();
}

ZUZEZUZA_TEST(FieldTest);
#include "tst_field.moc"
