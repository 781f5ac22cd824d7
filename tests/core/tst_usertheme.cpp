/*
 * Tests the user theme file end to end against a throwaway home folder. A test places some content
 * at the theme path, calls a UserTheme function, then checks the live registry tokens, the
 * registry's revision counter, the bytes left on disk and the log output. apply() carries data
 * from file to registry, while setAccent(), clearAccent() and exportTemplate() change only the
 * file, so tokens follow an edit at the next apply(). Expected log lines must be queued before the
 * call that logs them, because init() turns other warnings into failures. The registry and HOME
 * are process-wide, so they are set up anew around every test.
 */
#include "TestRunner.h"
#include "ThemeTestSupport.h"

#include "core/ThemeRegistry.h"
#include "core/ThemeRegistry_p.h"
#include "core/ThemeOverrideJson_p.h"
#include "core/UserTheme.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using velora::ThemeRegistry;
using velora::VeloraElement;
namespace UserTheme = velora::UserTheme;

namespace {

// Largest theme file, in bytes, that is still read. The rows below pin the edge: 262144 bytes are
// accepted, 262145 are refused as oversized.
constexpr int kLimit = 262144;

// Stops the whole program on bad text, because a failed parse yields an empty object and two
// broken texts would then compare as equal.
QJsonObject jsonOf(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("bad JSON in test data: %s", text.constData());
    return document.object();
}

// Pastes the overrides in unparsed, so rows can also pass broken JSON such as 1e999 through it.
// envelope("{}") gives {"schemaVersion":1,"theme":"velora","overrides":{}}.
QByteArray envelope(const QByteArray &overrides)
{
    return R"({"schemaVersion":1,"theme":"velora","overrides":)" + overrides + '}';
}

// Pads valid JSON text with trailing blanks to exactly the given size.
QByteArray padded(QByteArray text, int size)
{
    // Blanks after a JSON document are legal, so only the length changes, not the meaning. Text
    // already longer than size comes back as it is, since a negative count adds nothing.
    text.append(QByteArray(size - text.size(), ' '));
    return text;
}

// Asked for anew on each call rather than stored, because init() moves the home folder for every
// test.
QString path()
{
    return UserTheme::filePath();
}

// Creates the folder on demand and replaces earlier content. The file is closed when this returns,
// so the bytes are on disk before the code under test reads them. A failed check here leaves only
// this helper; the failure is recorded against the running test.
void writeFile(const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(UserTheme::directory()));
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing file and an empty one both give an empty array. Tests that must tell them apart check
// QFileInfo::exists() as well.
QByteArray fileBytes()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// What sits at the file path, without reading anything that might block.
QByteArray fingerprint()
{
    const QFileInfo info(path());
    // Links have to be recognised first: isDir() and isFile() look through a link at its target,
    // so a link to a regular file would otherwise be opened and read.
    if (info.isSymLink())
        return "link to " + info.symLinkTarget().toUtf8();
    if (info.isDir())
        return "directory";
    // Only a regular file is read. Its bytes are part of the result, so comparing two fingerprints
    // also reveals a rewrite in place.
    if (info.isFile())
        return "file " + fileBytes();
    // A FIFO exists but is neither link, directory nor regular file, so it ends up as "special"
    // without being opened.
    return info.exists() ? "special" : "nothing";
}

QString message(const char *format)
{
    return QString::fromUtf8(format).arg(path());
}

// Call this before the code that logs. Each call takes up one message with exactly this text, so a
// message expected twice must be queued twice, and a queued message that never arrives fails the
// test.
void expectWarning(const QString &text)
{
    QTest::ignoreMessage(QtWarningMsg, text.toUtf8().constData());
}

// Works like expectWarning(), but an info message nobody queued is merely printed: the
// failOnWarning() pattern in init() covers warnings alone.
void expectInfo(const QString &text)
{
    QTest::ignoreMessage(QtInfoMsg, text.toUtf8().constData());
}

// The revision is part of the text, so this checks the counter that apply() reports as well as the
// fact that it logged.
void expectApplied(int revision)
{
    expectInfo(QStringLiteral("UserTheme applied Velora overrides key=velora revision=%1").arg(revision));
}

// Reading a flat file logs this each time, so it has to be queued once per apply() or edit, not
// once per test.
void expectLegacy()
{
    expectInfo(message("UserTheme loaded legacy flat theme file %1; the next explicit edit will migrate it"));
}

// Tests take this value at their start and check differences such as start + 1, so they don't
// depend on where the counter stands when they begin.
int revision()
{
    return ThemeRegistry::instance().revision();
}

// Compares whole snapshots, not revisions: a token that was changed and put back counts as
// default.
bool tokensAreDefaults()
{
    return velora::detail::snapshotsEqual(
        ThemeRegistry::instance().extendedSnapshot(), ThemeRegistry::defaultExtendedSnapshot());
}

// Reads one token of the live registry by path ("radius.control", "font.scale", "light.accentDefault").
QString tokenAt(const QString &tokenPath)
{
    return zuzezuza::test::tokenAt(ThemeRegistry::instance().extendedSnapshot(), tokenPath);
}

// Takes entries of the form "path=value". The whole entry is compared rather than the value alone,
// so a mismatch names the token. An entry such as "font.family=" expects an empty value. The first
// mismatch ends the loop.
void compareTokens(const QStringList &expected)
{
    for (const QString &entry : expected) {
        const QString tokenPath = entry.section(QLatin1Char('='), 0, 0);
        QCOMPARE(tokenPath + QLatin1Char('=') + tokenAt(tokenPath), entry);
    }
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the rows
// for its namesake, and init() and cleanup() run around every single row.
class UserThemeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void location();
    void withoutFile();
    void applyFile_data();
    void applyFile();
    void rejectedFile_data();
    void rejectedFile();
    void readIsBoundedWhenTheSizeLies();

    void setAccentCreatesEnvelope();
    void editsKeepOtherOverrides_data();
    void editsKeepOtherOverrides();
    void clearAccentWithNothingToClear_data();
    void clearAccentWithNothingToClear();

    void exportTemplate();
    void exportTemplateOverwrites();
    void failedWriteOverDirectory();
    void failedWriteWithoutFolder();
    void failedWriteOfOversizedText();

    void applyOverrides();
    void applyAccentOverride();

private:
    // HOME as it was before the first test; init() overwrites the variable each time and
    // cleanupTestCase() puts this value back.
    QByteArray m_originalHome;
    // Owns the home folder of the running test. Destroying it deletes the folder with everything
    // in it.
    std::unique_ptr<QTemporaryDir> m_home;
};

void UserThemeTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_originalHome = qgetenv("HOME");
    // Info output of this category is switched on explicitly, because a message that is filtered
    // out never reaches ignoreMessage() and the queued expectation would fail.
    QLoggingCategory::setFilterRules(QStringLiteral("zuzezuza.theme.info=true"));
}

void UserThemeTest::init()
{
    // Test mode puts the data location below the home folder; a fresh home per test keeps every test
    // away from the real one and from the files of the test before.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("HOME", QFile::encodeName(m_home->path()));
    // Guards the real home folder: if the location does not follow HOME, the check fails in init()
    // and Qt Test skips the test body before it writes anything.
    QVERIFY(UserTheme::directory().startsWith(m_home->path() + QLatin1Char('/')));
    // Has to be repeated for each test, since Qt Test forgets these patterns when a test function
    // ends. Messages queued with ignoreMessage() are matched first and don't count as failures.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    zuzezuza::test::resetThemeState();
}

// The registry outlives this class, so its tokens are reset here too and not only before the next
// test. HOME then names a deleted folder until init() or cleanupTestCase() sets it again.
void UserThemeTest::cleanup()
{
    zuzezuza::test::resetThemeState();
    m_home.reset();
}

void UserThemeTest::cleanupTestCase()
{
    qputenv("HOME", m_originalHome);
    QLoggingCategory::setFilterRules(QString());
    QStandardPaths::setTestModeEnabled(false);
}

void UserThemeTest::location()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QCOMPARE(UserTheme::directory(), data + QLatin1String("/themes"));
    QCOMPARE(UserTheme::filePath(), data + QLatin1String("/themes/velora.json"));
    QCOMPARE(UserTheme::kThemeKey, QLatin1StringView("velora"));

    // The argument of defaultAccent() selects the dark section when true. Comparing with the
    // built-in snapshot keeps colour literals out of this check.
    const ThemeRegistry::ExtendedSnapshot defaults = ThemeRegistry::defaultExtendedSnapshot();
    QCOMPARE(UserTheme::defaultAccent(false), defaults.light.accentDefault);
    QCOMPARE(UserTheme::defaultAccent(true), defaults.dark.accentDefault);
}

void UserThemeTest::withoutFile()
{
    // Nothing to read: apply() still logs, with the unchanged revision, and reading creates nothing.
    const int start = revision();
    expectApplied(start);
    UserTheme::apply();
    QCOMPARE(revision(), start);
    QVERIFY(tokensAreDefaults());

    // Runtime changes the file does not repeat are undone.
    UserTheme::applyAccentOverride(QColor(Qt::red));
    ThemeRegistry::instance().setFontScale(2.0);
    // The accent override and the font scale each raised the revision by one. The apply() that
    // follows puts both back in a single step, hence start + 3.
    QCOMPARE(revision(), start + 2);
    expectApplied(start + 3);
    UserTheme::apply();
    QVERIFY(tokensAreDefaults());

    // Without a file there is no accent to remove, so the edit must not even create the themes
    // folder.
    UserTheme::clearAccent();
    QVERIFY(!QFileInfo::exists(UserTheme::directory()));
}

// The expected lists are samples, not complete token sets. Where a row names a default value, it
// shows that an entry in the file was skipped or that the file left the token alone.
void UserThemeTest::applyFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<QStringList>("expected");

    // One accent drives its companions: the secondary accent is the same colour with alpha E6 and
    // the text on it becomes white. The dark section keeps its own accent, and font.scale=1 shows
    // that the runtime scale of 3 was undone.
    QTest::newRow("envelope with an accent")
        << envelope(R"({"light":{"accentDefault":"#FF0000"}})") << false
        << QStringList { "light.accentDefault=#FF0000", "light.accentSecondary=#FF0000E6",
               "light.textOnAccent=#FFFFFF", "dark.accentDefault=#60CDFF", "font.scale=1" };
    // A whole number out of range is pulled to the nearest limit, so 100 becomes 64. The names
    // grey10, accent, shadows and comment are passed over without a warning.
    QTest::newRow("numbers clamped, foreign keys ignored")
        << QByteArray(R"({"schemaVersion":1,"theme":"velora","comment":"mine","overrides":
              {"radius":{"control":100},"light":{"grey10":"#FF0000","accent":"#FF0000"},"shadows":{}}})")
        << false << QStringList { "radius.none=0", "radius.control=64", "light.grey10=#FAF9F8" };
    // Each bad value costs only its own token. 12.5 is not whole and 1e300 fits no int, so overlay
    // stays 8 and none stays 0, while control takes the 2 next to them.
    QTest::newRow("bad values skipped, the rest applied")
        << envelope(R"({"light":{"accentDefault":"nonsense","bgCanvas":"#010203"},
                       "font":{"scale":"big","family":7},"radius":{"none":1e300,"overlay":12.5,"control":2}})")
        << false
        << QStringList { "light.bgCanvas=#010203", "light.accentDefault=#005FB8", "font.scale=1",
               "font.family=", "radius.none=0", "radius.overlay=8", "radius.control=2" };
    // JSON has a single number type, so 1.0 is the same version as 1. The value 1.5 is refused in
    // rejectedFile_data().
    QTest::newRow("schema version written as 1.0")
        << QByteArray(R"({"schemaVersion":1.0,"theme":"velora","overrides":{"font":{"family":"Serif"}}})")
        << false << QStringList { "font.family=Serif" };
    QTest::newRow("empty overrides") << envelope("{}") << false
                                     << QStringList { "light.accentDefault=#005FB8" };
    // Counterpart of the row "one byte over the limit": same JSON, one blank fewer, and it is
    // accepted.
    QTest::newRow("exactly at the size limit") << padded(envelope(R"({"radius":{"control":9}})"), kLimit)
                                               << false << QStringList { "radius.control=9" };
    // A flat file has the sections at its top level and no envelope around them. Its unknown
    // member "comment" does not stop it from being recognised.
    QTest::newRow("legacy flat file")
        << QByteArray(R"({"dark":{"bgCanvas":"#010203"},"font":{"scale":2},"comment":"kept"})") << true
        << QStringList { "dark.bgCanvas=#010203", "font.scale=2", "light.bgCanvas=#F3F3F3" };
    // Keys that only begin with a known one are foreign keys like any other.
    QTest::newRow("keys that extend known ones")
        << envelope(R"({"light":{"accentDefault\u0000":"#FF0000","bgCanvas\u00e9":"#010203"},
                       "radius\u0000":{"control":9},"font":{"scale\u0000":2}})")
        << false
        << QStringList { "light.accentDefault=#005FB8", "light.bgCanvas=#F3F3F3", "radius.control=4",
               "font.scale=1" };
    // The escape survives the raw string and is decoded by the JSON parser, giving a key with a
    // NUL at its end. A comparison that stops at the NUL would confuse the two overrides objects;
    // the 7 shows that the exact name wins over the 9.
    QTest::newRow("envelope members that extend known ones")
        << QByteArray(R"({"schemaVersion\u0000":1,"schemaVersion":1,"theme":"velora","overrides\u0000":
              {"radius":{"control":9}},"overrides":{"radius":{"control":7}}})")
        << false << QStringList { "radius.control=7" };
}

void UserThemeTest::applyFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, legacy);
    QFETCH(QStringList, expected);

    writeFile(content);
    // A runtime change that the file does not repeat, so that every row changes the tokens.
    ThemeRegistry::instance().setFontScale(3.0);
    // Taken after the font scale change, so that applying the file accounts for exactly one step.
    const int start = revision();

    if (legacy)
        expectLegacy();
    // One apply() is one revision, however many tokens it changes.
    expectApplied(start + 1);
    UserTheme::apply();
    compareTokens(expected);

    // The same file again is no change at all.
    if (legacy)
        expectLegacy();
    // The same revision is logged again, since nothing differed. A flat file announces itself a
    // second time because reading never migrates it, which the byte comparison at the end
    // confirms.
    expectApplied(start + 1);
    UserTheme::apply();
    QCOMPARE(revision(), start + 1);
    QCOMPARE(fileBytes(), content);
}

// The warnings reveal the order of the checks: size first, then JSON syntax, then schema version,
// then the other envelope members. A row that fails at one stage must not get the message of a
// later one.
void UserThemeTest::rejectedFile_data()
{
    QTest::addColumn<QString>("kind"); // what takes the file's place: "file", "directory", "fifo", "device"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("warning"); // %1 is the file path

    const QString oversized = QStringLiteral("UserTheme ignoring oversized theme file %1");
    // Rows append the text of Qt's JSON parser, so they depend on its wording. An array parses
    // without error but is no object, which explains "no error occurred" in the row "array".
    const QString malformed = QStringLiteral("UserTheme ignoring malformed theme file %1: ");
    const QString schema = QStringLiteral("UserTheme ignoring unsupported schema in %1");
    const QString invalid = QStringLiteral("UserTheme ignoring invalid theme envelope %1");
    const QString unreadable = QStringLiteral("UserTheme preserving unreadable theme file %1");

    QTest::newRow("one byte over the limit")
        << "file" << padded(envelope(R"({"radius":{"control":9}})"), kLimit + 1) << oversized;
    // A million opening braces are also malformed JSON. The oversized warning proves that the size
    // is judged before any parsing.
    QTest::newRow("far over the limit") << "file" << QByteArray(4 * kLimit, '{') << oversized;
    QTest::newRow("array") << "file" << QByteArray("[{}]") << malformed + "no error occurred";
    QTest::newRow("cut off after a comma")
        << "file" << QByteArray(R"({"schemaVersion":1,)") << malformed + "unterminated object";
    QTest::newRow("missing colon") << "file" << QByteArray(R"({"schemaVersion" 1})")
                                   << malformed + "missing name separator";
    QTest::newRow("empty file") << "file" << QByteArray() << malformed + "illegal value";
    // 1e999 lies beyond the range of a double, so the parser refuses the whole file. 1e300 in
    // applyFile_data() still parses and costs only one token.
    QTest::newRow("number beyond double")
        << "file" << envelope(R"({"radius":{"control":1e999}})") << malformed + "illegal number";
    // Written as an ordinary literal, because a raw string would keep the escapes as text instead
    // of producing the two invalid bytes.
    QTest::newRow("invalid UTF-8") << "file" << envelope("{\"font\":{\"family\":\"\xff\xfe\"}}")
                                   << malformed + "invalid UTF8 string";
    QTest::newRow("empty object") << "file" << QByteArray("{}") << schema;
    QTest::newRow("schema version 2")
        << "file" << QByteArray(R"({"schemaVersion":2,"theme":"velora","overrides":{}})") << schema;
    QTest::newRow("schema version as text")
        << "file" << QByteArray(R"({"schemaVersion":"1","theme":"velora","overrides":{}})") << schema;
    QTest::newRow("schema version 1.5")
        << "file" << QByteArray(R"({"schemaVersion":1.5,"theme":"velora","overrides":{}})") << schema;
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would turn into 1 and pass as the supported
    // version.
    QTest::newRow("schema version beyond int")
        << "file" << QByteArray(R"({"schemaVersion":4294967297,"theme":"velora","overrides":{}})") << schema;
    // One known section that is not an object is enough to keep the file from counting as a flat
    // theme, even though its light section is in order.
    QTest::newRow("flat file with a number as font")
        << "file" << QByteArray(R"({"light":{"bgCanvas":"#010203"},"font":3})") << schema;
    QTest::newRow("flat file with unknown members only")
        << "file" << QByteArray(R"({"colours":{}})") << schema;
    QTest::newRow("other theme key") << "file"
                                     << QByteArray(R"({"schemaVersion":1,"theme":"other","overrides":{}})")
                                     << invalid;
    QTest::newRow("theme key in other case")
        << "file" << QByteArray(R"({"schemaVersion":1,"theme":"Velora","overrides":{}})") << invalid;
    QTest::newRow("no theme key") << "file" << QByteArray(R"({"schemaVersion":1,"overrides":{}})") << invalid;
    QTest::newRow("overrides not an object")
        << "file" << QByteArray(R"({"schemaVersion":1,"theme":"velora","overrides":[]})") << invalid;
    QTest::newRow("no overrides") << "file" << QByteArray(R"({"schemaVersion":1,"theme":"velora"})")
                                  << invalid;
    // The presence of schemaVersion makes this an envelope. It is then judged as one and fails for
    // lack of theme and overrides, instead of being read as a flat file.
    QTest::newRow("envelope mixed with flat members")
        << "file" << QByteArray(R"({"schemaVersion":1,"light":{"bgCanvas":"#010203"}})") << invalid;

    QTest::newRow("directory in its place") << "directory" << QByteArray() << unreadable;
    QTest::newRow("FIFO in its place") << "fifo" << QByteArray() << unreadable;
    QTest::newRow("link to a device") << "device" << QByteArray() << unreadable;
}

// Puts the obstacle in place, records its fingerprint, and then runs apply() and both edits
// against it. Every call must warn, and the fingerprint must be the same at the end.
void UserThemeTest::rejectedFile()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);

    QVERIFY(QDir().mkpath(UserTheme::directory()));
    if (kind == QLatin1String("file")) {
        writeFile(content);
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkdir(path()));
    } else if (kind == QLatin1String("fifo")) {
#ifdef Q_OS_UNIX
        // Opening a FIFO for reading blocks until a writer comes; the file must not be opened at all.
        QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
#else
        QSKIP("no FIFOs here");
#endif
    } else {
        // Endless content behind a reported size of 0.
        if (!QFileInfo::exists(QStringLiteral("/dev/zero")))
            QSKIP("no /dev/zero");
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path()));
    }
    const QByteArray before = fingerprint();
    const QString expected = warning.arg(path());

    // apply() falls back to the bare defaults, undoing runtime changes; nothing of the file is used.
    UserTheme::applyAccentOverride(QColor(Qt::green));
    const int start = revision();
    expectWarning(expected);
    expectApplied(start + 1);
    UserTheme::apply();
    QVERIFY(tokensAreDefaults());

    // Edits refuse to touch it.
    expectWarning(expected);
    expectWarning(message("UserTheme refused to overwrite existing theme file %1"));
    UserTheme::setAccent(QColor(Qt::red));
    // clearAccent() reads the file again and so repeats the read warning, but it adds no refusal:
    // a second warning here would fail the test.
    expectWarning(expected);
    UserTheme::clearAccent();
    QCOMPARE(fingerprint(), before);
    // The one step comes from apply(); the two refused edits leave the revision alone.
    QCOMPARE(revision(), start + 1);
}

void UserThemeTest::readIsBoundedWhenTheSizeLies()
{
    // A regular file that reports a size of 0 while its content goes on for megabytes: the size check
    // passes, so only a bounded read keeps the whole of it out of memory.
    const QString source = QStringLiteral("/proc/kallsyms");
    {
        // Checks the three things the test relies on: the file can be read, reports size 0, and
        // holds more than the limit. Reading kLimit + 1 bytes is the least that proves the last
        // point.
        QFile probe(source);
        if (!probe.open(QIODevice::ReadOnly) || probe.size() != 0 || probe.read(kLimit + 1).size() <= kLimit)
            QSKIP("needs a readable /proc/kallsyms longer than the limit");
    }
    QVERIFY(QDir().mkpath(UserTheme::directory()));
    QVERIFY(QFile::link(source, path()));

    expectWarning(message("UserTheme ignoring oversized theme file %1"));
    expectWarning(message("UserTheme refused to overwrite existing theme file %1"));
    UserTheme::setAccent(QColor(Qt::red));
    // The refusal must leave the link itself in place, not swap it for a regular file.
    QVERIFY(QFileInfo(path()).isSymLink());
}

void UserThemeTest::setAccentCreatesEnvelope()
{
    // An invalid colour is ignored before anything touches the disk, so no folder appears.
    UserTheme::setAccent(QColor());
    QVERIFY(!QFileInfo::exists(UserTheme::directory()));

    const int start = revision();
    // The alpha 0x80 is written last, as #RRGGBBAA, whereas Qt's own eight-digit form puts it
    // first. The accent goes into light and dark but not into contrast.
    UserTheme::setAccent(QColor(0xFF, 0x00, 0x00, 0x80));
    // Compares parsed objects, so member order and blanks don't matter here; the layout is checked
    // separately below.
    QCOMPARE(jsonOf(fileBytes()),
        jsonOf(envelope(R"({"light":{"accentDefault":"#FF000080"},"dark":{"accentDefault":"#FF000080"}})")));
    // Written indented, members in name order.
    const QByteArray text = fileBytes();
    QVERIFY(text.contains("\n    \"overrides\": {"));
    QVERIFY(text.indexOf("\"overrides\"") < text.indexOf("\"schemaVersion\""));
    QVERIFY(text.indexOf("\"schemaVersion\"") < text.indexOf("\"theme\""));

    // The tokens follow only when the file is applied.
    QCOMPARE(revision(), start);
    QCOMPARE(tokenAt("light.accentDefault"), "#005FB8");
    expectApplied(start + 1);
    UserTheme::apply();
    // The secondary accent gets alpha E6 in place of the accent's 80, not a product of both, while
    // textAccentPrimary keeps the 80. Contrast has its own accent and doesn't follow.
    compareTokens(
        { "light.accentDefault=#FF000080", "light.accentSecondary=#FF0000E6", "dark.accentDefault=#FF000080",
            "dark.textAccentPrimary=#FF000080", "contrast.accentDefault=#1AEBFF" });
}

void UserThemeTest::editsKeepOtherOverrides_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<bool>("set"); // setAccent(#00FF00), else clearAccent()
    QTest::addColumn<QByteArray>("overrides"); // what the file holds afterwards

    // Stored companions such as accentSecondary would override the ones derived from the new
    // accent, so setting drops them. Other tokens and the contrast section stay, and a missing
    // dark section is created.
    QTest::newRow("set: stored companions dropped")
        << envelope(R"({"radius":{"control":6},"light":{"accentDefault":"#123456","accentSecondary":"#654321",
                       "textOnAccent":"#000000","bgCanvas":"#010203"},"contrast":{"accentDefault":"#FFFFFF"}})")
        << false << true
        << QByteArray(R"({"radius":{"control":6},"light":{"accentDefault":"#00FF00","bgCanvas":"#010203"},
                         "dark":{"accentDefault":"#00FF00"},"contrast":{"accentDefault":"#FFFFFF"}})");
    QTest::newRow("set: section that is not an object replaced")
        << envelope(R"({"light":"oops"})") << false << true
        << QByteArray(R"({"light":{"accentDefault":"#00FF00"},"dark":{"accentDefault":"#00FF00"}})");
    // The whole flat object moves into overrides, unknown members included, so "comment" ends up
    // inside the envelope rather than beside it.
    QTest::newRow("set: legacy file becomes an envelope")
        << QByteArray(R"({"font":{"family":"Serif"},"dark":{"bgLayer":"#111111"},"comment":"kept"})") << true
        << true
        << QByteArray(R"({"font":{"family":"Serif"},"dark":{"bgLayer":"#111111","accentDefault":"#00FF00"},
                         "light":{"accentDefault":"#00FF00"},"comment":"kept"})");
    // Once its two accent entries are gone, dark is empty and disappears; light stays because
    // bgCanvas is left. The contrast accent is not touched.
    QTest::newRow("clear: accents and companions removed, empty sections dropped")
        << envelope(R"({"light":{"accentDefault":"#123456","accentTertiary":"#654321","bgCanvas":"#010203"},
                       "dark":{"accentDefault":"#123456","textAccentPrimary":"#654321"},
                       "contrast":{"accentDefault":"#FFFFFF"}})")
        << false << false
        << QByteArray(R"({"light":{"bgCanvas":"#010203"},"contrast":{"accentDefault":"#FFFFFF"}})");
    QTest::newRow("clear: legacy file becomes an envelope")
        << QByteArray(R"({"light":{"accentDefault":"#123456"},"radius":{"overlay":3}})") << true << false
        << QByteArray(R"({"radius":{"overlay":3}})");
    // There is no accent to remove, yet dropping the empty section already changes the content, so
    // the file is rewritten in the new form.
    QTest::newRow("clear: legacy file with an empty section becomes an empty envelope")
        << QByteArray(R"({"light":{}})") << true << false << QByteArray("{}");
    // The key ending in a NUL and the key "dark" with an extra letter are strangers: the edit adds
    // the real names beside them and leaves both as they are.
    QTest::newRow("set: keys that extend known ones stay apart")
        << envelope(R"({"light":{"accentDefault\u0000":"#123456"},"dark\u00e9":{}})") << false << true
        << QByteArray(R"({"light":{"accentDefault\u0000":"#123456","accentDefault":"#00FF00"},"dark\u00e9":{},
                         "dark":{"accentDefault":"#00FF00"}})");
    QTest::newRow("clear: keys that extend known ones stay")
        << envelope(R"({"light":{"accentDefault\u0000":"#123456","accentDefault":"#654321"}})") << false
        << false
        << QByteArray(R"({"light":{"accentDefault\u0000":"#123456"}})");
}

void UserThemeTest::editsKeepOtherOverrides()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, legacy);
    QFETCH(bool, set);
    QFETCH(QByteArray, overrides);

    writeFile(content);
    const int start = revision();
    if (legacy)
        expectLegacy();
    if (set)
        UserTheme::setAccent(QColor(Qt::green));
    else
        UserTheme::clearAccent();
    QCOMPARE(jsonOf(fileBytes()), jsonOf(envelope(overrides)));
    // Edits work on the file alone; the live tokens wait for the next apply().
    QCOMPARE(revision(), start);
}

void UserThemeTest::clearAccentWithNothingToClear_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("legacy");

    // Empty content means here that no file is written at all, not that an empty one exists.
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("empty overrides") << envelope("{}") << false;
}

void UserThemeTest::clearAccentWithNothingToClear()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, legacy);

    if (!content.isEmpty())
        writeFile(content);
    if (legacy)
        expectLegacy();
    UserTheme::clearAccent();
    if (content.isEmpty())
        QVERIFY(!QFileInfo::exists(UserTheme::directory()));
    else
        QCOMPARE(fileBytes(), content); // not even re-formatted
}

void UserThemeTest::exportTemplate()
{
    // The template holds the built-in tokens, never the live ones.
    UserTheme::applyAccentOverride(QColor(Qt::red));
    // Chosen to differ from the built-in radii 0, 4 and 8 in every place, so an export of live
    // values would show up.
    ThemeRegistry::instance().setRadius(1, 2, 3);

    expectInfo(message("UserTheme exported editable template %1"));
    QVERIFY(UserTheme::exportTemplate(false));

    const QJsonObject file = jsonOf(fileBytes());
    QCOMPARE(file.value("schemaVersion"), QJsonValue(1));
    QCOMPARE(file.value("theme"), QJsonValue("velora"));
    const QJsonObject overrides = file.value("overrides").toObject();
    QCOMPARE(overrides.keys(), QStringList({ "contrast", "dark", "font", "light", "radius" }));
    QCOMPARE(overrides.value("radius").toObject(), jsonOf(R"({"none":0,"control":4,"overlay":8})"));
    QCOMPARE(overrides.value("font").toObject(), jsonOf(R"({"family":"","scale":1})"));
    // Each colour section is complete with 39 tokens and passes the strict validation on its own.
    for (const char *section : { "light", "dark", "contrast" }) {
        const QJsonObject colors = overrides.value(QLatin1String(section)).toObject();
        QCOMPARE(colors.size(), 39);
        QVERIFY(velora::detail::validateThemeSpec(QJsonObject { { QLatin1String(section), colors } }));
    }
    // An opaque colour is written with six digits; alpha is added only when it carries
    // information, as in #FFFFFF80.
    QCOMPARE(overrides.value("light").toObject().value("accentDefault"), QJsonValue("#005FB8"));
    QCOMPARE(overrides.value("light").toObject().value("bgLayerOverlay"), QJsonValue("#FFFFFF80"));
    QCOMPARE(overrides.value("dark").toObject().value("accentSecondary"), QJsonValue("#60CDFFE6"));
    QCOMPARE(overrides.value("contrast").toObject().value("accentSecondary"), QJsonValue("#65F2FF"));

    // Applied, every token it names reads back as the default.
    expectApplied(revision() + 1);
    UserTheme::apply();
    QVERIFY(tokensAreDefaults());
}

void UserThemeTest::exportTemplateOverwrites()
{
    const QByteArray broken("{ hand-edited and broken");
    writeFile(broken);
    // Refuses because a file exists, whatever its content, and does so silently: a warning would
    // fail the test.
    QVERIFY(!UserTheme::exportTemplate(false));
    QCOMPARE(fileBytes(), broken);

    // The one way to replace a file that cannot be read.
    expectInfo(message("UserTheme exported editable template %1"));
    QVERIFY(UserTheme::exportTemplate(true));
    const QJsonObject written = jsonOf(fileBytes());
    QCOMPARE(written.value("overrides").toObject().value("font").toObject().value("family"), QJsonValue(""));
}

void UserThemeTest::failedWriteOverDirectory()
{
    QVERIFY(QDir().mkpath(path()));
    // A file inside makes the directory non-empty, and shows afterwards that the failed write did
    // not clear it away.
    QFile inside(path() + QLatin1String("/keep"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();

    expectWarning(message("UserTheme could not write theme file %1"));
    QVERIFY(!UserTheme::exportTemplate(true));
    QVERIFY(QFileInfo(path()).isDir());
    QVERIFY(QFileInfo::exists(inside.fileName()));
}

void UserThemeTest::failedWriteWithoutFolder()
{
    // A file where the folder belongs: there is no theme file, and none can be written. Both stay silent.
    const QString folder = UserTheme::directory();
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QCOMPARE(blocker.write("mine"), 4);
    blocker.close();

    QVERIFY(!UserTheme::exportTemplate(true));
    UserTheme::setAccent(QColor(Qt::red));
    QVERIFY(QFileInfo(folder).isFile());
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("mine"));
}

void UserThemeTest::failedWriteOfOversizedText()
{
    // Compact text under the limit that the indented rewrite takes over it: the reader would refuse
    // the rewritten file, so the old one stays.
    QByteArray notes = "[0";
    // Makes 87381 zeros, which take 174763 bytes in compact form. Indented, every zero gets its
    // own line, and digit, comma and line break alone come to 262143 bytes before any indentation,
    // so the rewrite has to exceed the limit.
    for (int i = 1; i < kLimit / 3; ++i)
        notes += ",0";
    notes += ']';
    const QByteArray content = envelope(R"({"light":{"accentDefault":"#123456"},"notes":)" + notes + '}');
    QVERIFY(content.size() < kLimit);
    writeFile(content);

    UserTheme::setAccent(QColor(Qt::red));
    QCOMPARE(fileBytes(), content);
    // Removing the accent saves only a few bytes, so this rewrite is too long as well. Both edits
    // give up without a warning.
    UserTheme::clearAccent();
    QCOMPARE(fileBytes(), content);
}

void UserThemeTest::applyOverrides()
{
    const int start = revision();
    // A spec passed in directly is checked strictly, unlike a file: one fractional radius or one
    // unknown section rejects all of it, including the valid accent. An empty spec changes nothing
    // and also returns false.
    QVERIFY(!UserTheme::applyOverrides(jsonOf(R"({"radius":{"control":4.5}})")));
    QVERIFY(!UserTheme::applyOverrides(jsonOf(R"({"light":{"accentDefault":"#FF0000"},"theme":{}})")));
    QVERIFY(!UserTheme::applyOverrides(QJsonObject()));
    QCOMPARE(revision(), start);

    // Layered on the live tokens, not on the defaults.
    ThemeRegistry::instance().setFontScale(2.0);
    const QJsonObject spec = jsonOf(R"({"radius":{"control":6},"dark":{"accentDefault":"#00FF00"}})");
    QVERIFY(UserTheme::applyOverrides(spec));
    // The result says whether a token changed, so the same spec returns false the second time. The
    // two steps counted below are the font scale and the first call.
    QVERIFY(!UserTheme::applyOverrides(spec));
    QCOMPARE(revision(), start + 2);
    compareTokens({ "radius.control=6", "font.scale=2", "dark.accentSecondary=#00FF00E6",
        "light.accentDefault=#005FB8" });
    QVERIFY(!QFileInfo::exists(UserTheme::directory()));
}

void UserThemeTest::applyAccentOverride()
{
    const int start = revision();
    UserTheme::applyAccentOverride(QColor());
    QCOMPARE(revision(), start);

    ThemeRegistry::instance().setFontScale(2.0);
    QVERIFY(UserTheme::applyOverrides(jsonOf(R"({"light":{"accentSecondary":"#123456"}})")));
    // Companions set earlier follow the new accent.
    UserTheme::applyAccentOverride(QColor(Qt::red));
    compareTokens({ "light.accentDefault=#FF0000", "light.accentSecondary=#FF0000E6",
        "light.accentTertiary=#FF0000CC", "light.textAccentPrimary=#FF0000", "light.textOnAccent=#FFFFFF",
        "dark.accentDefault=#FF0000", "dark.accentSecondary=#FF0000E6", "dark.textOnAccent=#FFFFFF",
        "contrast.accentDefault=#1AEBFF", "contrast.accentSecondary=#65F2FF", "font.scale=2" });
    // Font scale, companion override and accent make three steps. Applying the same accent again
    // adds none.
    QCOMPARE(revision(), start + 3);

    UserTheme::applyAccentOverride(QColor(Qt::red));
    QCOMPARE(revision(), start + 3);
    QVERIFY(!QFileInfo::exists(UserTheme::directory()));
}

// The .moc include that follows belongs in this .cpp because the Q_OBJECT class is defined here
// and not in a header.
ZUZEZUZA_TEST(UserThemeTest);
#include "tst_usertheme.moc"
