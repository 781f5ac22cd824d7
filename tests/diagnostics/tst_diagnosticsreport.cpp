/*
 * Builds small widget trees with known defects and checks which findings the inspector returns for
 * them, in which order and with which details. Tests call either inspectFindings(), which gives
 * finding objects that still point at their widgets, or Inspector::report(), which gives the JSON
 * form with a summary. Most trees hang below a Panel, whose object name starts the expected paths,
 * and options from only() keep the other checks silent. Many trees are inspected without being
 * shown; those that depend on focus chains or scroll ranges are shown and waited for first.
 */
#include "TestRunner.h"

#include "basicinput/Button.h"
#include "core/Resources.h"
#include "diagnostics/Inspector.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace velora::diagnostics;

namespace {

// Only the named check runs, so each test sees the findings it is about.
InspectorOptions only(bool InspectorOptions::*check, int grid = 0)
{
    // The hit sizes are fixed here so that the expectations do not depend on the defaults. A grid
    // of 0 is what callers get when they do not ask for one.
    InspectorOptions options;
    options.minimumHitWidth = 24;
    options.minimumHitHeight = 24;
    options.spacingGrid = grid;
    // Switches all the checks off before the chosen one is switched on again below; the other way
    // round, the chosen one would be lost. A test may enable a second check on the returned copy.
    options.checkClippedText = options.checkAccessibilityNames = options.checkHitAreas = options.checkFocusOrder =
        options.checkDuplicateActions = options.checkNestedScrolling = options.checkLayoutGrid = false;
    options.*check = true;
    return options;
}

// Turns each finding into "path code", for example "Panel/narrow input.small-hit-area", in the
// order given, so one string list comparison covers number, order, place and kind.
QStringList describe(const QList<InspectorFinding> &findings)
{
    QStringList lines;
    for (const InspectorFinding &finding : findings)
        lines.append(finding.path + QLatin1Char(' ') + finding.code);
    return lines;
}

// A shown top-level panel with a layout-free child area, as the checks meet windows.
struct Panel
{
    // Only names and sizes the root. Tests that need a visible window call show() themselves; the
    // others rely on an unshown root still being inspected.
    Panel()
    {
        root.setObjectName(QStringLiteral("Panel"));
        root.resize(400, 300);
    }
    QWidget root;
};

// Makes a button with a pixmap but no text, tool tip or accessible name, which is what the
// missing-name check reports. At 40 by 40 it is above the 24 pixel minimum of only(), so it gives
// no hit-area finding unless a test shrinks it. The parent owns it.
QPushButton *iconOnlyButton(QWidget *parent, const QString &name = {})
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(10, 10, 40, 40);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkGreen);
    button->setIcon(QIcon(pixmap));
    return button;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table of rows
// for the slot of the same name, which then runs once for each row.
class InspectorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void widgetPaths();
    void emptyAndNullReports();
    void reportSummarisesAndSurvivesARoundTrip();
    void visitingFilter_data();
    void visitingFilter();
    void clippedText_data();
    void clippedText();
    void clippedTextAcrossOneTree();
    void accessibleNames();
    void hitAreas();
    void scrollBarsOfAnAreaAreNotJudged();
    void focusChain();
    void duplicateActions();
    void semanticGroups();
    void nestedScrolling();
    void layoutGrid();
    void sameNamedSiblingsGiveOneOrder();
    void inspectionOnlyReads();
};

// Qt Test calls this slot once, before the first test function, so the resources are ready for
// every test.
void InspectorTest::initTestCase()
{
    velora::initializeResources();
}

// Reads paths through the duplicate-action check: widgets that share one semantic value end up in
// a single finding whose entries list all their paths.
void InspectorTest::widgetPaths()
{
    QWidget settings;
    settings.setObjectName(QStringLiteral("Settings"));
    settings.resize(300, 200);
    auto *hiddenInternal = new QPushButton(&settings); // a "qt_" sibling does not count
    hiddenInternal->setObjectName(QStringLiteral("qt_internal"));
    auto *label = new QLabel(&settings);
    auto *ok = new QPushButton(QStringLiteral("OK"), &settings);
    ok->setObjectName(QStringLiteral("ok"));
    auto *unnamed = new QPushButton(&settings);
    auto *keeps = new QWidget(&settings);
    keeps->setObjectName(QStringLiteral("Qt_keeps"));
    auto *inner = new QWidget(hiddenInternal);

    // Five widgets get the same value, but the "qt_" button gets none, so it could not show up as
    // an entry by way of the property.
    for (QWidget *w : { static_cast<QWidget *>(label), static_cast<QWidget *>(ok), static_cast<QWidget *>(unnamed),
             keeps, inner })
        w->setProperty("veloraSemanticAction", QStringLiteral("same"));
    const QJsonObject report = Inspector::report(&settings, only(&InspectorOptions::checkDuplicateActions));
    const QJsonArray entries = report.value(QStringLiteral("findings"))
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value(QStringLiteral("details"))
                                   .toObject()
                                   .value(QStringLiteral("entries"))
                                   .toArray();
    // Visiting order (depth first): the "qt_" button is passed over but its child is judged, with no
    // segment for the button in its path.
    const QStringList expected { QStringLiteral("Settings/QWidget[0]"), QStringLiteral("Settings/QLabel[0]"),
        QStringLiteral("Settings/ok"), QStringLiteral("Settings/QPushButton[1]"), QStringLiteral("Settings/Qt_keeps") };
    QStringList paths;
    for (const QJsonValue &entry : entries)
        paths.append(entry.toString());
    QCOMPARE(paths, expected);

    // The root has no object name here, so its own segment also falls back to class and index.
    QWidget plain;
    plain.resize(10, 10);
    plain.setProperty("veloraSemanticAction", QStringLiteral("x"));
    auto *twin = new QWidget(&plain);
    twin->resize(5, 5);
    twin->setProperty("veloraSemanticAction", QStringLiteral("x"));
    const QJsonObject plainReport = Inspector::report(&plain, only(&InspectorOptions::checkDuplicateActions));
    const QJsonObject first = plainReport.value(QStringLiteral("findings")).toArray().at(0).toObject();
    // A duplicate finding carries the path of its first entry, here the root, which is visited
    // before its child.
    QCOMPARE(first.value(QStringLiteral("path")).toString(), QStringLiteral("QWidget[0]"));
    QCOMPARE(first.value(QStringLiteral("rect")).toObject().value(QStringLiteral("x")).toInt(), 0);
    QCOMPARE(first.value(QStringLiteral("details")).toObject().value(QStringLiteral("entries")).toArray().at(1).toString(),
        QStringLiteral("QWidget[0]/QWidget[0]"));
}

// Runs the same checks for a null root and for a label without defects: both must give a complete
// report with zero findings, and they differ only in the root object.
void InspectorTest::emptyAndNullReports()
{
    for (QWidget *root : { static_cast<QWidget *>(nullptr), static_cast<QWidget *>(new QLabel(QStringLiteral("Fine"))) }) {
        // Takes ownership at once, so the label is freed even when a failing check returns early.
        // Holding null is fine for the first round.
        std::unique_ptr<QWidget> owner(root);
        if (root)
            root->resize(200, 40);
        const QJsonObject report = Inspector::report(root, InspectorOptions());
        QCOMPARE(report.value(QStringLiteral("schema_version")).toInt(), 1);
        QCOMPARE(report.value(QStringLiteral("tool")).toString(), QStringLiteral("ZuzezuZa Inspector"));
        const QJsonObject summary = report.value(QStringLiteral("summary")).toObject();
        // The default of -1 keeps a missing key from passing as a count of zero.
        QCOMPARE(summary.value(QStringLiteral("findings")).toInt(-1), 0);
        // All three severities are present even at zero, while categories appear only once they
        // have a finding.
        QCOMPARE(summary.value(QStringLiteral("by_severity")).toObject(),
            (QJsonObject { { QStringLiteral("info"), 0 }, { QStringLiteral("warning"), 0 }, { QStringLiteral("error"), 0 } }));
        QVERIFY(summary.value(QStringLiteral("by_category")).toObject().isEmpty());
        QVERIFY(report.value(QStringLiteral("findings")).toArray().isEmpty());
        const QJsonObject rootObject = report.value(QStringLiteral("root")).toObject();
        if (!root) {
            QVERIFY(rootObject.isEmpty());
        } else {
            QCOMPARE(rootObject.value(QStringLiteral("class")).toString(), QStringLiteral("QLabel"));
            QCOMPARE(rootObject.value(QStringLiteral("width")).toInt(), 200);
            QVERIFY(rootObject.contains(QStringLiteral("object_name")));
        }
    }
}

// Plants three defects of different categories in one tree and checks the summary, the order of
// the first two findings and the JSON form.
void InspectorTest::reportSummarisesAndSurvivesARoundTrip()
{
    Panel panel;
    // One button gives two findings, one for the missing name and one for its 16 by 16 size. The
    // second relies on the default minimum being larger than that.
    iconOnlyButton(&panel.root)->setFixedSize(16, 16); // no name, too small
    auto *layoutHost = new QWidget(&panel.root);
    layoutHost->setGeometry(100, 100, 100, 100);
    auto *layout = new QHBoxLayout(layoutHost);
    layout->setContentsMargins(8, 8, 8, 8);
    // With a grid of 4 the margins of 8 are multiples and only the spacing of 6 is off, which
    // gives the third finding.
    layout->setSpacing(6);
    InspectorOptions options;
    options.spacingGrid = 4;
    options.checkFocusOrder = false;
    const QJsonObject report = Inspector::report(&panel.root, options);

    const QJsonObject summary = report.value(QStringLiteral("summary")).toObject();
    QCOMPARE(summary.value(QStringLiteral("findings")).toInt(), 3);
    QCOMPARE(summary.value(QStringLiteral("by_severity")).toObject().value(QStringLiteral("warning")).toInt(), 3);
    QCOMPARE(summary.value(QStringLiteral("by_category")).toObject(),
        (QJsonObject { { QStringLiteral("accessibility"), 1 }, { QStringLiteral("input"), 1 }, { QStringLiteral("layout"), 1 } }));
    const QJsonArray findings = report.value(QStringLiteral("findings")).toArray();
    QCOMPARE(findings.at(0).toObject().value(QStringLiteral("code")).toString(), QStringLiteral("accessibility.missing-name"));
    QCOMPARE(findings.at(1).toObject().value(QStringLiteral("code")).toString(), QStringLiteral("input.small-hit-area"));

    const QByteArray bytes = QJsonDocument(report).toJson(QJsonDocument::Compact);
    // Parsing the compact text must give back an equal object, so nothing in the report may be
    // lost or altered by serialisation.
    QCOMPARE(QJsonDocument::fromJson(bytes).object(), report);
    // Every number is an integer.
    std::function<void(const QJsonValue &)> checkNumbers = [&](const QJsonValue &value) {
        // toInteger() gives 0 for a number that is not whole, so 1.5 would be compared with 0 and
        // fail. A real 0 passes.
        if (value.isDouble())
            QCOMPARE(value.toDouble(), double(value.toInteger()));
        for (const QJsonValue &child : value.isArray() ? value.toArray() : QJsonArray())
            checkNumbers(child);
        if (value.isObject()) {
            for (const QJsonValue &child : value.toObject())
                checkNumbers(child);
        }
    };
    checkNumbers(report);
}

// Each row names a situation that visitingFilter() builds, and says whether a button in it should
// be judged at all.
void InspectorTest::visitingFilter_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("judged");
    QTest::newRow("plain") << "plain" << true;
    QTest::newRow("hidden") << "hidden" << false;
    QTest::newRow("zero-sized") << "zero" << false;
    QTest::newRow("outside its parent") << "outside" << false;
    QTest::newRow("scrolled out of the viewport") << "scrolled" << false;
    QTest::newRow("child of a qt_ widget") << "internal parent" << true;
    QTest::newRow("qt_ name") << "internal" << false;
    QTest::newRow("Qt_ name") << "capital" << true;
}

// Puts the same nameless button into different surroundings and uses its missing-name finding as
// the sign that the inspector visited it.
void InspectorTest::visitingFilter()
{
    QFETCH(QString, situation);
    QFETCH(bool, judged);

    Panel panel;
    QWidget *parent = &panel.root;
    if (situation == QLatin1String("internal parent")) {
        parent = new QWidget(&panel.root);
        parent->setObjectName(QStringLiteral("qt_host"));
        parent->setGeometry(0, 0, 200, 200);
    }
    QScrollArea *area = nullptr;
    if (situation == QLatin1String("scrolled")) {
        area = new QScrollArea(&panel.root);
        // The viewport shows about 100 of the content's 1000 pixels, so the button moved to y =
        // 800 below lies inside its parent but out of sight.
        area->setGeometry(0, 0, 200, 100);
        auto *content = new QWidget;
        content->resize(180, 1000);
        // The scroll area takes ownership of the content, which was created without a parent.
        area->setWidget(content);
        parent = content;
    }
    QPushButton *button = iconOnlyButton(parent);
    if (situation == QLatin1String("hidden"))
        button->hide();
    // One side of zero is enough to make the widget empty; the height stays at 40.
    if (situation == QLatin1String("zero"))
        button->resize(0, 40);
    // The panel is 400 wide, so x = 500 puts the button wholly beyond its right edge.
    if (situation == QLatin1String("outside"))
        button->move(500, 10);
    if (situation == QLatin1String("scrolled"))
        button->move(10, 800);
    if (situation == QLatin1String("internal"))
        button->setObjectName(QStringLiteral("qt_button"));
    if (situation == QLatin1String("capital"))
        button->setObjectName(QStringLiteral("Qt_button"));

    InspectorOptions options;
    options.checkLayoutGrid = false;
    options.checkNestedScrolling = false;
    const QList<InspectorFinding> findings = inspectFindings(&panel.root, options);
    const bool buttonJudged = std::any_of(findings.cbegin(), findings.cend(),
        [button](const InspectorFinding &f) { return f.widget == button && f.code == QLatin1String("accessibility.missing-name"); });
    QCOMPARE(buttonJudged, judged);
    // A skipped button must give no finding of any kind, not merely lack the missing-name one.
    if (!judged) {
        QVERIFY(std::none_of(findings.cbegin(), findings.cend(), [button](const InspectorFinding &f) { return f.widget == button; }));
    }
    // The "qt_host" parent leaves no segment in the path, so the button looks like a direct child
    // of the panel.
    if (situation == QLatin1String("internal parent"))
        QCOMPARE(findings.constFirst().path, QStringLiteral("Panel/QPushButton[0]"));
}

// Rows vary one property at a time around a label that is too small for its text. The expected
// result is either one finding or none.
void InspectorTest::clippedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("reported");

    const QString longText = QStringLiteral("A label text that is far too long for its forty pixels");
    QTest::newRow("clipped") << longText << "" << false << 30 << true;
    // The tip differs from the text in case and spacing and has more words after it, yet it counts
    // as showing the full value. The comparison must therefore ignore case and runs of spaces and
    // accept the text as a part of the tip.
    QTest::newRow("full value in the tool tip, other case and spacing")
        << longText << "  a LABEL text   that is far too long for its FORTY pixels (details)" << false << 30 << false;
    QTest::newRow("word wrap") << longText << "" << true << 30 << false;
    QTest::newRow("rich text") << "<b>" + longText + "</b>" << "" << false << 30 << false;
    // A height of 2 is too low for any line of text, but with nothing to show there is nothing to
    // clip.
    QTest::newRow("empty") << "" << "" << false << 2 << false;
    QTest::newRow("too low") << "Hi" << "" << false << 4 << true;
}

void InspectorTest::clippedText()
{
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(bool, wordWrap);
    QFETCH(int, height);
    QFETCH(bool, reported);

    Panel panel;
    auto *label = new QLabel(text, &panel.root);
    label->setToolTip(toolTip);
    label->setWordWrap(wordWrap);
    // "Hi" gets 200 pixels so that only its height of 4 can clip it; the long text gets 40 so that
    // its width does.
    label->setGeometry(10, 10, text == QLatin1String("Hi") ? 200 : 40, height);
    const QList<InspectorFinding> findings = inspectFindings(&panel.root, only(&InspectorOptions::checkClippedText));
    QCOMPARE(findings.size(), reported ? 1 : 0);
    if (!reported)
        return;
    const QJsonObject details = findings.constFirst().details;
    QCOMPARE(findings.constFirst().code, QStringLiteral("text.clipped-without-full-value"));
    QCOMPARE(details.value(QStringLiteral("text")).toString(), text);
    const int available = details.value(QStringLiteral("available_width")).toInt();
    const int required = details.value(QStringLiteral("required_width")).toInt();
    // The available width is that of the contents rectangle, which leaves out frame and margins,
    // not that of the whole label.
    QCOMPARE(available, label->contentsRect().width());
    // The required width exceeds the available one only where width is the cause. For "Hi" the
    // width fits and the finding comes from the height alone.
    QCOMPARE(required > available, text != QLatin1String("Hi"));
}

// One report measures each text once per font; every label of a varied tree must still be judged as
// it is when it is the only label inspected.
void InspectorTest::clippedTextAcrossOneTree()
{
    struct LabelSetup
    {
        QString text;
        QRect geometry;
        int pixelSize = 0; // 0: the inherited font
        bool bold = false;
        QString toolTip {};
        bool hidden = false;
        bool wordWrap = false;
    };
    const QString shared = QStringLiteral("Settings and preferences");
    // The position in this list identifies a label later on, so inserting or moving an entry
    // changes the index set expected at the end. One text recurs in different fonts and sizes to
    // show up a measurement reused for the wrong font.
    const QList<LabelSetup> setups {
        { shared, QRect(0, 0, 60, 30) },
        { shared, QRect(0, 30, 60, 30), 0, true },
        { shared, QRect(0, 60, 60, 40), 22 },
        { shared, QRect(0, 100, 380, 30) }, // fits
        { shared, QRect(0, 130, 380, 30), 0, true }, // fits in bold too
        { shared, QRect(0, 160, 380, 4) }, // too low, no full value
        { shared, QRect(0, 170, 380, 4), 0, false, shared.toUpper() }, // too low, full value in the tip
        { shared, QRect(0, 180, 40, 30), 0, false, {}, true }, // hidden
        { shared, QRect(0, 210, 40, 30), 0, false, {}, false, true }, // wraps
        { QStringLiteral("<i>") + shared + QStringLiteral("</i>"), QRect(0, 240, 40, 30) },
        { QString(), QRect(0, 270, 2, 2) },
        { QStringLiteral("OK"), QRect(100, 0, 8, 30) },
        { QStringLiteral("OK"), QRect(100, 30, 80, 30) },
    };
    // Used for both the shared tree and the single-label panels, so a difference in findings can
    // only come from what surrounds the label.
    const auto build = [](QWidget *parent, const LabelSetup &setup) {
        auto *label = new QLabel(setup.text, parent);
        label->setGeometry(setup.geometry);
        QFont font = label->font();
        // A size of 0 must not reach setPixelSize(), which accepts only values above zero;
        // skipping the call keeps the inherited size.
        if (setup.pixelSize > 0)
            font.setPixelSize(setup.pixelSize);
        font.setBold(setup.bold);
        label->setFont(font);
        label->setToolTip(setup.toolTip);
        label->setWordWrap(setup.wordWrap);
        // Sets the state explicitly on each label. Showing a child of an unshown panel does not
        // put it on screen, but it is then not marked as hidden.
        label->setVisible(!setup.hidden);
        return label;
    };
    const InspectorOptions options = only(&InspectorOptions::checkClippedText);

    Panel tree;
    QList<QLabel *> labels;
    for (const LabelSetup &setup : setups)
        labels.append(build(&tree.root, setup));
    // Inspects all the labels in one run; the loop below compares this run with one run per label.
    const QList<InspectorFinding> together = inspectFindings(&tree.root, options);

    QHash<QString, int> requiredBy;
    for (qsizetype i = 0; i < setups.size(); ++i) {
        // A new panel each round guarantees that the label is the only one inspected.
        Panel alone;
        build(&alone.root, setups.at(i));
        const QList<InspectorFinding> expected = inspectFindings(&alone.root, options);
        QList<InspectorFinding> actual;
        // Picks out the findings by widget pointer. Paths would not match, because a label that is
        // QLabel[5] in the tree is QLabel[0] when alone, which is also why the path is not
        // compared below.
        std::copy_if(together.cbegin(), together.cend(), std::back_inserter(actual),
            [label = labels.at(i)](const InspectorFinding &f) { return f.widget == label; });
        // The message gives the index in setups, since the comparison alone would not tell which
        // label differs.
        QVERIFY2(actual.size() == expected.size(), qPrintable(QStringLiteral("label %1").arg(i)));
        if (expected.isEmpty())
            continue;
        QCOMPARE(actual.constFirst().rect, expected.constFirst().rect);
        QCOMPARE(actual.constFirst().details, expected.constFirst().details);
        const QJsonObject details = expected.constFirst().details;
        requiredBy.insert(QString::number(i), details.value(QStringLiteral("required_width")).toInt());
    }
    // The cases that make the tree worth running at all.
    const QStringList reported = requiredBy.keys();
    // Compared as sets because QHash returns its keys in no fixed order. Reported are the narrow
    // label in normal, bold and 22 pixel type (0, 1, 2), the low one without a tip (5) and "OK" in
    // 8 pixels (11).
    QCOMPARE(QSet<QString>(reported.cbegin(), reported.cend()),
        (QSet<QString> { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"),
            QStringLiteral("11") }));
    // Same text, different fonts: bold needs more than normal and 22 pixels more than bold. A
    // width remembered by text alone would make these equal.
    QVERIFY(requiredBy.value(QStringLiteral("1")) > requiredBy.value(QStringLiteral("0")));
    QVERIFY(requiredBy.value(QStringLiteral("2")) > requiredBy.value(QStringLiteral("1")));
    // Labels 0 and 5 share text and font, so the required width is the same although one is 60
    // pixels wide and the other 380.
    QCOMPARE(requiredBy.value(QStringLiteral("5")), requiredBy.value(QStringLiteral("0")));
}

// Sets controls that lack a name beside ones that are excused, and runs the hit-area check along
// with the name check.
void InspectorTest::accessibleNames()
{
    Panel panel;
    iconOnlyButton(&panel.root, QStringLiteral("unnamed"));
    QPushButton *disabled = iconOnlyButton(&panel.root, QStringLiteral("disabled"));
    // The button is both nameless and below the 24 pixel minimum, so its absence from the result
    // shows that both checks pass over disabled controls.
    disabled->setFixedSize(10, 10);
    disabled->setEnabled(false);

    auto *namedOwner = new QWidget(&panel.root);
    namedOwner->setObjectName(QStringLiteral("namedOwner"));
    namedOwner->setGeometry(0, 100, 200, 40);
    namedOwner->setAccessibleName(QStringLiteral("Search"));
    auto *proxied = new QLineEdit(namedOwner);
    proxied->setObjectName(QStringLiteral("proxied"));
    proxied->setGeometry(0, 0, 150, 30);
    // The line edit has no name of its own but receives the focus of an owner named "Search", and
    // that name is accepted for it.
    namedOwner->setFocusProxy(proxied);

    auto *unnamedOwner = new QWidget(&panel.root);
    unnamedOwner->setObjectName(QStringLiteral("unnamedOwner"));
    unnamedOwner->setGeometry(0, 150, 200, 40);
    auto *orphan = new QLineEdit(unnamedOwner);
    orphan->setObjectName(QStringLiteral("orphan"));
    orphan->setGeometry(0, 0, 150, 30);
    // The same arrangement with a nameless owner: there is no name to borrow, so the line edit is
    // reported.
    unnamedOwner->setFocusProxy(orphan);

    auto *library = new velora::basicinput::Button(&panel.root);
    library->setObjectName(QStringLiteral("library"));
    // A glyph is set but no text, so the library button has to be reported just like a plain
    // button with only an icon.
    library->setIconGlyph(QStringLiteral("ic_velora_add_20_regular"));
    library->setVeloraLayout(velora::basicinput::Button::IconOnly);
    library->setGeometry(200, 10, 40, 40);

    InspectorOptions options = only(&InspectorOptions::checkAccessibilityNames);
    options.checkHitAreas = true;
    // The library button was created last but comes first, so the findings follow the order of
    // their paths rather than of creation.
    QCOMPARE(describe(inspectFindings(&panel.root, options)),
        (QStringList { QStringLiteral("Panel/library accessibility.missing-name"),
            QStringLiteral("Panel/unnamed accessibility.missing-name"),
            QStringLiteral("Panel/unnamedOwner/orphan accessibility.missing-name") }));
}

// Checks that falling short in one direction is enough, and that not every small widget counts as
// something to hit.
void InspectorTest::hitAreas()
{
    Panel panel;
    QPushButton *narrow = iconOnlyButton(&panel.root, QStringLiteral("narrow"));
    narrow->setAccessibleName(QStringLiteral("Add"));
    // The height of 40 passes the minimum of 32 and the width of 20 does not.
    narrow->setGeometry(5, 7, 20, 40);
    auto *list = new QListWidget(&panel.root);
    list->setAccessibleName(QStringLiteral("Items"));
    // At 10 by 10 the list is smaller than the button, but an item view is not judged by this
    // check.
    list->setGeometry(100, 100, 10, 10);

    InspectorOptions options = only(&InspectorOptions::checkHitAreas);
    options.minimumHitWidth = 32;
    options.minimumHitHeight = 32;
    const QList<InspectorFinding> findings = inspectFindings(&panel.root, options);
    QCOMPARE(describe(findings), QStringList { QStringLiteral("Panel/narrow input.small-hit-area") });
    QCOMPARE(findings.constFirst().rect, QRect(5, 7, 20, 40));
    // The details hold the minimums that were asked for; the actual size is found in the finding's
    // rectangle.
    QCOMPARE(findings.constFirst().details,
        (QJsonObject { { QStringLiteral("minimum_width"), 32 }, { QStringLiteral("minimum_height"), 32 } }));
}

// The scroll bar is made to look like a control in every way: always shown, focusable, nameless
// and far below the minimum width. Even so, no finding may point at it.
void InspectorTest::scrollBarsOfAnAreaAreNotJudged()
{
    Panel panel;
    auto *area = new QScrollArea(&panel.root);
    area->setObjectName(QStringLiteral("area"));
    area->setAccessibleName(QStringLiteral("Area"));
    area->setGeometry(0, 0, 100, 100);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->verticalScrollBar()->setFocusPolicy(Qt::StrongFocus);
    InspectorOptions options;
    // No scroll bar in an area 100 pixels wide can reach 200, so each one would be reported if it
    // were judged.
    options.minimumHitWidth = 200;
    options.spacingGrid = 0;
    const QList<InspectorFinding> findings = inspectFindings(&panel.root, options);
    // qobject_cast gives null for other classes and for a null pointer, so findings on other
    // widgets do not disturb the test.
    QVERIFY(std::none_of(findings.cbegin(), findings.cend(),
        [](const InspectorFinding &f) { return qobject_cast<QScrollBar *>(f.widget.data()); }));
}

void InspectorTest::focusChain()
{
    // window: root (a, b, n, d), then twenty widgets of the window between a and the rest of the root's
    // fields in the chain; the walk counts only its steps inside the root.
    QWidget window;
    window.resize(400, 400);
    auto *root = new QWidget(&window);
    root->setObjectName(QStringLiteral("root"));
    root->setGeometry(0, 0, 200, 200);
    auto *a = new QPushButton(QStringLiteral("a"), root);
    a->setObjectName(QStringLiteral("a"));
    // Qt appends new widgets to the window's focus chain, so creation order matters here: a, then
    // the twenty outsiders, then b. Creating b earlier would remove the gap the test is about.
    QList<QWidget *> outside;
    for (int i = 0; i < 20; ++i)
        outside.append(new QPushButton(QStringLiteral("o"), &window));
    auto *b = new QPushButton(QStringLiteral("b"), root);
    b->setObjectName(QStringLiteral("b"));
    b->move(0, 50);
    auto *noFocus = new QPushButton(QStringLiteral("n"), root);
    // Neither this button nor the disabled one can take the focus, so neither may be reported as
    // unreachable.
    noFocus->setFocusPolicy(Qt::NoFocus);
    noFocus->move(0, 100);
    auto *disabled = new QPushButton(QStringLiteral("d"), root);
    disabled->setEnabled(false);
    disabled->move(0, 150);
    // A tool window inside the root keeps a focus chain of its own, which the root's never enters.
    auto *tool = new QWidget(root, Qt::Tool);
    tool->setObjectName(QStringLiteral("tool"));
    auto *stray = new QPushButton(QStringLiteral("s"), tool);
    stray->setObjectName(QStringLiteral("stray"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A tool window is placed in screen coordinates. Mapping the point puts it at (10, 10) of the
    // window and therefore over the root.
    tool->setGeometry(QRect(window.mapToGlobal(QPoint(10, 10)), QSize(100, 100)));
    tool->show();
    QVERIFY(QTest::qWaitForWindowExposed(tool));
    // Confirms the intended chain before inspecting, so that a change in how it is built fails
    // here and not in the findings.
    QVERIFY(outside.constLast()->nextInFocusChain() == b);

    // Button b must count as reachable although twenty foreign widgets lie before it; only the
    // button in the tool window is cut off.
    QCOMPARE(describe(inspectFindings(root, only(&InspectorOptions::checkFocusOrder))),
        QStringList { QStringLiteral("root/tool/stray focus.unreachable") });
    // Inspecting the window meets the same chain.
    QCOMPARE(describe(inspectFindings(&window, only(&InspectorOptions::checkFocusOrder))),
        QStringList { QStringLiteral("QWidget[0]/root/tool/stray focus.unreachable") });
}

// Two buttons showing one QAction make a single finding placed at the first of them, while an
// action with one button makes none.
void InspectorTest::duplicateActions()
{
    Panel panel;
    QAction print(QStringLiteral("&Print"));
    auto *first = new QToolButton(&panel.root);
    first->setObjectName(QStringLiteral("first"));
    first->setDefaultAction(&print);
    auto *second = new QToolButton(&panel.root);
    second->setObjectName(QStringLiteral("second"));
    second->setDefaultAction(&print);
    second->move(50, 0);
    QAction lone(QStringLiteral("Lone"));
    auto *single = new QToolButton(&panel.root);
    single->setDefaultAction(&lone);
    single->move(100, 0);

    const QList<InspectorFinding> findings = inspectFindings(&panel.root, only(&InspectorOptions::checkDuplicateActions));
    QCOMPARE(describe(findings), QStringList { QStringLiteral("Panel/first action.duplicate-entry") });
    // Without an object name the action is labelled by its text with the mnemonic mark removed, so
    // "&Print" becomes "Print".
    QCOMPARE(findings.constFirst().details,
        (QJsonObject { { QStringLiteral("action"), QStringLiteral("Print") }, { QStringLiteral("entry_count"), 2 },
            { QStringLiteral("entries"), QJsonArray { QStringLiteral("Panel/first"), QStringLiteral("Panel/second") } } }));

    // Once the action has an object name, that takes the place of the text as the label.
    print.setObjectName(QStringLiteral("printAction"));
    QCOMPARE(inspectFindings(&panel.root, only(&InspectorOptions::checkDuplicateActions))
                 .constFirst()
                 .details.value(QStringLiteral("action"))
                 .toString(),
        QStringLiteral("printAction"));

    // A semantic value on one of them hands the pair to its semantic group.
    first->setProperty("veloraSemanticAction", QStringLiteral("print"));
    QVERIFY(inspectFindings(&panel.root, only(&InspectorOptions::checkDuplicateActions)).isEmpty());
}

// Four widgets carry near-equal values. Surrounding spaces are trimmed, so " save " joins "save";
// case matters, so "Save" stands alone; and a blank value forms no group. That leaves one finding
// with two entries.
void InspectorTest::semanticGroups()
{
    Panel panel;
    const QStringList values { QStringLiteral(" save "), QStringLiteral("save"), QStringLiteral("Save"), QStringLiteral("   ") };
    int x = 0;
    for (const QString &value : values) {
        auto *widget = new QWidget(&panel.root);
        widget->setGeometry(x, 0, 20, 20);
        widget->setProperty("veloraSemanticAction", value);
        // Steps of 30 keep the 20 pixel widgets apart, so none of them covers another.
        x += 30;
    }
    const QList<InspectorFinding> findings = inspectFindings(&panel.root, only(&InspectorOptions::checkDuplicateActions));
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings.constFirst().details.value(QStringLiteral("action")).toString(), QStringLiteral("save"));
    QCOMPARE(findings.constFirst().details.value(QStringLiteral("entry_count")).toInt(), 2);
}

// An inner area that scrolls along the same axis as an outer one is reported, and one that has
// nothing to scroll is not.
void InspectorTest::nestedScrolling()
{
    Panel panel;
    auto *outer = new QScrollArea(&panel.root);
    outer->setObjectName(QStringLiteral("outer"));
    outer->setGeometry(0, 0, 300, 200);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    // The content is 20 pixels narrower than its area but four times as high, so only the vertical
    // axis has something to scroll. The inner area is built to the same pattern.
    content->resize(280, 800);
    outer->setWidget(content);
    auto *inner = new QScrollArea(content);
    inner->setObjectName(QStringLiteral("inner"));
    inner->setGeometry(0, 0, 250, 150);
    auto *innerContent = new QWidget;
    innerContent->resize(230, 600);
    inner->setWidget(innerContent);
    // This area has no content and so no scroll range, which is why it gives no finding despite
    // being nested too.
    auto *still = new QScrollArea(content);
    still->setObjectName(QStringLiteral("still"));
    still->setGeometry(0, 160, 250, 150);
    // Resize events are held back while widgets are hidden, so the areas must be shown before
    // their scroll ranges can be relied on.
    panel.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel.root));

    const InspectorOptions options = only(&InspectorOptions::checkNestedScrolling);
    const QList<InspectorFinding> findings = inspectFindings(&panel.root, options);
    QCOMPARE(describe(findings), QStringList { QStringLiteral("Panel/outer/content/inner scroll.nested-boundary") });
    QCOMPARE(findings.constFirst().details,
        (QJsonObject { { QStringLiteral("axes"), QJsonArray { QStringLiteral("vertical") } },
            { QStringLiteral("ancestor"), QStringLiteral("Panel/outer") } }));

    // A control that chains its scrolling declares so, whatever the value.
    inner->setProperty("scrollChainingEnabled", false);
    QVERIFY(inspectFindings(&panel.root, options).isEmpty());
}

void InspectorTest::layoutGrid()
{
    Panel panel;
    auto *host = new QWidget(&panel.root);
    host->setObjectName(QStringLiteral("host"));
    host->setGeometry(0, 0, 200, 100);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(8, 8, 8, 8);
    // The only value on this host that is not a multiple of 4.
    layout->setSpacing(6);
    auto *onGrid = new QWidget(&panel.root);
    onGrid->setGeometry(0, 120, 200, 100);
    auto *gridLayout = new QVBoxLayout(onGrid);
    // Four different multiples of 4, with 0 among them, so a zero margin counts as being on the
    // grid.
    gridLayout->setContentsMargins(4, 0, 12, 8);
    gridLayout->setSpacing(4);

    const QList<InspectorFinding> findings = inspectFindings(&panel.root, only(&InspectorOptions::checkLayoutGrid, 4));
    QCOMPARE(describe(findings), QStringList { QStringLiteral("Panel/host layout.off-grid") });
    // All four margins and the spacing are listed, including the ones that are on the grid.
    QCOMPARE(findings.constFirst().details,
        (QJsonObject { { QStringLiteral("grid"), 4 }, { QStringLiteral("left"), 8 }, { QStringLiteral("top"), 8 },
            { QStringLiteral("right"), 8 }, { QStringLiteral("bottom"), 8 }, { QStringLiteral("spacing"), 6 } }));
    // A grid of 0 turns the check off even though its option is enabled and the host's spacing has
    // not changed.
    QVERIFY(inspectFindings(&panel.root, only(&InspectorOptions::checkLayoutGrid, 0)).isEmpty());
}

// Both buttons have the path "Panel/twin" and the same code, so sorting by these cannot tell them
// apart. The order must then fall back to that of the siblings and stay the same from run to run.
void InspectorTest::sameNamedSiblingsGiveOneOrder()
{
    Panel panel;
    QList<QPushButton *> twins;
    for (int i = 0; i < 2; ++i) {
        QPushButton *button = iconOnlyButton(&panel.root, QStringLiteral("twin"));
        // Places the buttons at x = 10 and x = 70, so with 40 pixels of width they do not overlap.
        button->move(10 + 60 * i, 10);
        twins.append(button);
    }
    const InspectorOptions options = only(&InspectorOptions::checkAccessibilityNames);
    const QList<InspectorFinding> findings = inspectFindings(&panel.root, options);
    QCOMPARE(findings.size(), 2);
    QCOMPARE(findings.at(0).widget.data(), twins.at(0));
    QCOMPARE(findings.at(1).widget.data(), twins.at(1));
    // Compares the serialised text of two separate runs, where any change in order would show.
    QCOMPARE(QJsonDocument(Inspector::report(&panel.root, options)).toJson(),
        QJsonDocument(Inspector::report(&panel.root, options)).toJson());
}

// Takes a snapshot of the tree before and after a report with default options and expects no
// difference.
void InspectorTest::inspectionOnlyReads()
{
    Panel panel;
    auto *layout = new QVBoxLayout(&panel.root);
    layout->setContentsMargins(5, 5, 5, 5);
    auto *edit = new QLineEdit(&panel.root);
    layout->addWidget(edit);
    auto *label = new QLabel(QStringLiteral("A long label that does not fit anywhere near"), &panel.root);
    layout->addWidget(label);
    auto *area = new QScrollArea(&panel.root);
    layout->addWidget(area);
    panel.root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel.root));
    edit->setFocus();

    // Captures by reference, so each call reads the current state. It records what an inspection
    // might disturb: geometry, visibility, number of dynamic properties, focus and layout spacing.
    const auto snapshot = [&] {
        QStringList state;
        // findChildren() searches recursively, so the viewport and scroll bars inside the scroll
        // area are covered as well. The root itself is not part of the list.
        for (QWidget *w : panel.root.findChildren<QWidget *>()) {
            QRect r = w->geometry();
            state.append(QStringLiteral("%1 %2,%3 %4x%5 %6 %7")
                    .arg(QLatin1String(w->metaObject()->className()))
                    .arg(r.x())
                    .arg(r.y())
                    .arg(r.width())
                    .arg(r.height())
                    .arg(w->isVisible())
                    .arg(w->dynamicPropertyNames().size()));
        }
        // The address stands for the focused widget; if nothing has the focus it is 0, which can
        // be compared just as well.
        state.append(QString::number(quintptr(QApplication::focusWidget())));
        state.append(QString::number(layout->spacing()));
        return state;
    };
    const QStringList before = snapshot();
    // The returned report is dropped, since only the effect on the widgets matters here.
    Inspector::report(&panel.root, InspectorOptions());
    QCOMPARE(snapshot(), before);
}

ZUZEZUZA_TEST(InspectorTest);
#include "tst_diagnosticsreport.moc"
