/*
 * Keeps the user's theme overrides in one JSON file and layers them onto the theme registry.
 * Reading goes through readUserSpec(), which sorts the file into missing, rejected, legacy or
 * envelope; apply() puts the result over the defaults, while setAccent() and clearAccent() edit it
 * and write it back through writeUserSpec(). applyOverrides() and applyAccentOverride() change
 * only the registry and leave the file alone. A rejected file is left untouched by the accent
 * edits, and only exportTemplate() with overwrite set replaces it. Both accent paths drop the
 * derived companions whenever they set a new default accent.
 */
#include "core/UserTheme.h"

#include "core/Logging.h"
#include "core/ThemeColors.h"
#include "core/ThemeRegistry.h"
#include "core/ThemeOverrideJson_p.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

#include <string_view>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velora {

namespace {

// Compares position by position, so the two lists must also agree in order. It goes through
// std::string_view because that comparison is constexpr, which the static_assert below requires.
constexpr bool sameKeys(const std::array<QLatin1StringView, 4> &a, const std::array<QLatin1StringView, 4> &b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::string_view(a[i].data(), a[i].size()) != std::string_view(b[i].data(), b[i].size()))
            return false;
    }
    return true;
}
static_assert(sameKeys(UserTheme::kDerivedAccentKeys, detail::kDerivedAccentKeys),
    "the user theme file and the override JSON must agree on which accent companions are derived");

// 256 KiB. Both directions use it: a file of exactly 262144 bytes is still read, and
// writeUserSpec() refuses to produce a larger text.
constexpr qint64 kMaxFileBytes = 262144;
constexpr int kSchemaVersion = 1;

const QLatin1StringView kSchemaVersionKey("schemaVersion");
const QLatin1StringView kThemeMember("theme");
const QLatin1StringView kOverrides("overrides");
const QLatin1StringView kAccentDefault("accentDefault");
// The contrast section is left out, so setting or clearing an accent does not touch the contrast
// colours.
constexpr std::array<QLatin1StringView, 2> kAccentSections
    = { QLatin1StringView("light"), QLatin1StringView("dark") };
// The members by which isLegacySpec() recognises a flat file; resolvedPresetSpec() emits the same
// five.
constexpr std::array<QLatin1StringView, 5> kSpecMembers
    = { QLatin1StringView("radius"), QLatin1StringView("font"), QLatin1StringView("light"),
          QLatin1StringView("dark"), QLatin1StringView("contrast") };

// The defaults describe a missing file, so returning {} means NotFound with an empty spec.
struct UserSpec
{
    UserThemeReadStatus status = UserThemeReadStatus::NotFound;
    QJsonObject spec;
};

// The message is passed as an argument to "%s" and not as the format itself, because it holds a
// file path and a percent sign in that path would be read as a conversion.
void logThemeWarning(const QString &message)
{
    qCWarning(logging::themeCategory, "%s", message.toUtf8().constData());
}

void logThemeInfo(const QString &message)
{
    qCInfo(logging::themeCategory, "%s", message.toUtf8().constData());
}

// The location depends on the organisation and application names, so these must be set before the
// first call. It is worked out anew each time and the directory is not created here.
QString themesDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QLatin1String("/themes");
}

enum class OpenResult { Opened, Failed, NotRegular };

// Only a regular file is read. Opening a FIFO blocks until a writer appears and a device never ends, so
// the type is checked before opening; on Unix the descriptor is opened without blocking and checked
// again, in case something else took the file's place in between.
OpenResult openRegularFile(QFile &file)
{
    // QFileInfo follows symbolic links, so a link to a regular file passes. A missing path goes on
    // to the open below, which reports Failed and not NotRegular.
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile())
        return OpenResult::NotRegular;
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return OpenResult::Failed;
    struct stat status;
    // The QFile does not own the descriptor yet, so each early return from here on has to close it
    // by hand. Once file.open() succeeds, AutoCloseHandle passes that duty to the QFile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return OpenResult::NotRegular;
    }
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return OpenResult::Failed;
    }
#else
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return OpenResult::Failed;
    if (file.isSequential())
        return OpenResult::NotRegular;
#endif
    return OpenResult::Opened;
}

// A legacy file is a bare spec without the envelope. One envelope member rules it out, each known
// section present must be an object, and at least one must be present: {"light": {}} qualifies,
// {"radius": 4} and {} do not. Unknown members are ignored.
bool isLegacySpec(const QJsonObject &object)
{
    for (QLatin1StringView member : { kSchemaVersionKey, kThemeMember, kOverrides }) {
        if (!detail::jsonMember(object, member).isUndefined())
            return false;
    }
    bool any = false;
    for (QLatin1StringView member : kSpecMembers) {
        const QJsonValue value = detail::jsonMember(object, member);
        if (value.isUndefined())
            continue;
        if (!value.isObject())
            return false;
        any = true;
    }
    return any;
}

UserSpec readUserSpec()
{
    const QString path = UserTheme::filePath();
    // Taken before the open so that a failure can be sorted: a file that was there is Rejected and
    // stays protected from setAccent(), while one that was not is NotFound and may be created.
    const bool existed = QFile::exists(path);
    const auto unreadable = [&] {
        logThemeWarning(QStringLiteral("UserTheme preserving unreadable theme file %1").arg(path));
        return UserSpec { UserThemeReadStatus::Rejected, {} };
    };
    const auto oversized = [&] {
        logThemeWarning(QStringLiteral("UserTheme ignoring oversized theme file %1").arg(path));
        return UserSpec { UserThemeReadStatus::Rejected, {} };
    };

    QFile file(path);
    switch (openRegularFile(file)) {
    case OpenResult::Opened:
        break;
    case OpenResult::NotRegular:
        return unreadable();
    case OpenResult::Failed:
        if (existed)
            return unreadable();
        return {};
    }

    if (file.size() > kMaxFileBytes)
        return oversized();
    // The size can be stale (the file grows) or meaningless (a size of 0 for generated content), so the
    // read is bounded too: one byte past the limit tells that there is more.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    // A read that failed part way may have returned some bytes, and these must not be parsed as if
    // they were the whole file.
    if (file.error() != QFileDevice::NoError)
        return unreadable();
    if (bytes.size() > kMaxFileBytes)
        return oversized();

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        logThemeWarning(
            QStringLiteral("UserTheme ignoring malformed theme file %1: %2").arg(path, error.errorString()));
        return { UserThemeReadStatus::Rejected, {} };
    }
    const QJsonObject object = document.object();

    // Has to come before the schema check, which a flat file would fail for lack of a version
    // number.
    if (isLegacySpec(object)) {
        logThemeInfo(QStringLiteral(
            "UserTheme loaded legacy flat theme file %1; the next explicit edit will migrate it")
                         .arg(path));
        return { UserThemeReadStatus::Legacy, object };
    }

    // A missing version, or one that is not a whole number such as "1" or 1.5, becomes -1 and is
    // rejected like an unknown version.
    if (detail::jsonMember(object, kSchemaVersionKey).toInt(-1) != kSchemaVersion) {
        logThemeWarning(QStringLiteral("UserTheme ignoring unsupported schema in %1").arg(path));
        return { UserThemeReadStatus::Rejected, {} };
    }
    const QJsonValue overrides = detail::jsonMember(object, kOverrides);
    const QString theme = detail::jsonMember(object, kThemeMember).toString();
    // A theme member that is not a string reads as an empty string here. An empty overrides object
    // is accepted and simply changes nothing.
    if (theme != UserTheme::kThemeKey || !overrides.isObject()) {
        logThemeWarning(QStringLiteral("UserTheme ignoring invalid theme envelope %1").arg(path));
        return { UserThemeReadStatus::Rejected, {} };
    }
    return { UserThemeReadStatus::Envelope, overrides.toObject() };
}

// Wraps the spec in the current envelope whatever form it was read from, which is how an accent
// edit migrates a legacy file. On failure it returns false and the previous file stays in place.
bool writeUserSpec(const QJsonObject &spec)
{
    if (!QDir().mkpath(themesDir()))
        return false;

    const QJsonObject envelope {
        { kSchemaVersionKey, kSchemaVersion },
        { kThemeMember, UserTheme::kThemeKey },
        { kOverrides, spec },
    };
    const QByteArray text = QJsonDocument(envelope).toJson(QJsonDocument::Indented);
    // The reader would refuse it; keeping the previous file is better than writing one that is ignored.
    if (text.size() > kMaxFileBytes)
        return false;

    const QString path = UserTheme::filePath();
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a reader finds
    // either the old content or the complete new one. It does not create directories, hence the
    // mkpath() above.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        logThemeWarning(QStringLiteral("UserTheme could not write theme file %1").arg(path));
        return false;
    }
    // A short write must not reach commit(), or a truncated file would replace the good one.
    if (file.write(text) != text.size() || !file.commit()) {
        file.cancelWriting();
        logThemeWarning(QStringLiteral("UserTheme could not atomically commit theme file %1").arg(path));
        return false;
    }
    return true;
}

// Driven by the key table, so a colour added to kSpecColorKeys is exported without a change here.
QJsonObject colorsToJson(const VeloraElement::Colors &colors)
{
    QJsonObject section;
    for (const detail::SpecColorKey &entry : detail::kSpecColorKeys)
        section.insert(entry.key, detail::colorToHex(colors.*entry.member));
    return section;
}

// Starts from the built-in defaults and not from the registry's current state, so overrides in
// effect at the moment do not leak into the exported template.
QJsonObject resolvedPresetSpec()
{
    const ThemeRegistry::ExtendedSnapshot defaults = ThemeRegistry::defaultExtendedSnapshot();
    return QJsonObject {
        { QLatin1StringView("radius"),
            QJsonObject {
                { QLatin1StringView("none"), defaults.radius.none },
                { QLatin1StringView("control"), defaults.radius.control },
                { QLatin1StringView("overlay"), defaults.radius.overlay },
            } },
        { QLatin1StringView("font"),
            QJsonObject {
                { QLatin1StringView("family"), defaults.fontFamilyOverride },
                { QLatin1StringView("scale"), defaults.fontScale },
            } },
        { QLatin1StringView("light"), colorsToJson(defaults.light) },
        { QLatin1StringView("dark"), colorsToJson(defaults.dark) },
        { QLatin1StringView("contrast"), colorsToJson(defaults.contrast) },
    };
}

// Without this, companion shades stored for an earlier accent would stay beside the new one as
// explicit values.
void removeDerivedAccents(QJsonObject &spec, QLatin1StringView section)
{
    for (QLatin1StringView key : UserTheme::kDerivedAccentKeys)
        detail::removeNestedColor(spec, section, key);
}

} // namespace

namespace UserTheme {

QString directory()
{
    return themesDir();
}

QString filePath()
{
    return themesDir() + QLatin1Char('/') + kThemeKey + QLatin1String(".json");
}

// Rebuilds from the defaults each time, so a key removed from the file returns to its default and
// overrides made only in the registry are dropped. A missing or rejected file results in the plain
// defaults.
void apply()
{
    ThemeRegistry &registry = ThemeRegistry::instance();
    ThemeRegistry::ExtendedSnapshot snapshot = ThemeRegistry::defaultExtendedSnapshot();
    const UserSpec read = readUserSpec();
    if ((read.status == UserThemeReadStatus::Envelope || read.status == UserThemeReadStatus::Legacy)
        && !read.spec.isEmpty()) {
        detail::applyThemeSpec(snapshot, read.spec);
    }
    registry.applyExtendedSnapshot(snapshot);
    logThemeInfo(QStringLiteral("UserTheme applied Velora overrides key=%1 revision=%2")
                     .arg(kThemeKey, QString::number(registry.revision())));
}

// Layers the spec over the current state, so earlier overrides that it does not mention remain.
// Validation comes first, so a spec that fails it changes nothing.
bool applyOverrides(const QJsonObject &spec)
{
    if (!detail::validateThemeSpec(spec))
        return false;
    ThemeRegistry &registry = ThemeRegistry::instance();
    ThemeRegistry::ExtendedSnapshot snapshot = registry.extendedSnapshot();
    detail::applyThemeSpec(snapshot, spec);
    return registry.applyExtendedSnapshot(snapshot);
}

// Affects only the registry: a later apply() goes back to what the file says. Use setAccent() to
// store the colour.
void applyAccentOverride(const QColor &accent)
{
    if (!accent.isValid())
        return;
    const QString text = detail::colorToHex(accent);
    QJsonObject spec;
    for (QLatin1StringView section : kAccentSections) {
        detail::setNestedColor(spec, section, kAccentDefault, text);
        removeDerivedAccents(spec, section);
    }
    ThemeRegistry &registry = ThemeRegistry::instance();
    ThemeRegistry::ExtendedSnapshot snapshot = registry.extendedSnapshot();
    detail::applyThemeSpec(snapshot, spec);
    registry.applyExtendedSnapshot(snapshot);
}

// Changes only the file; the registry picks the colour up when apply() runs. The file is read
// first so that the user's other overrides survive, and a missing one starts from an empty spec.
void setAccent(const QColor &accent)
{
    if (!accent.isValid())
        return;
    const QString text = detail::colorToHex(accent);
    UserSpec read = readUserSpec();
    if (read.status == UserThemeReadStatus::Rejected) {
        logThemeWarning(
            QStringLiteral("UserTheme refused to overwrite existing theme file %1").arg(filePath()));
        return;
    }
    for (QLatin1StringView section : kAccentSections) {
        detail::setNestedColor(read.spec, section, kAccentDefault, text);
        removeDerivedAccents(read.spec, section);
    }
    writeUserSpec(read.spec);
}

void clearAccent()
{
    UserSpec read = readUserSpec();
    // The empty check also covers a missing file, so clearing an accent never creates one.
    if (read.status == UserThemeReadStatus::Rejected || read.spec.isEmpty())
        return;
    for (QLatin1StringView section : kAccentSections) {
        detail::removeNestedColor(read.spec, section, kAccentDefault);
        removeDerivedAccents(read.spec, section);
    }
    writeUserSpec(read.spec);
}

// With overwrite set, the existing file is replaced without being read, so even a rejected one is
// lost. Without it, an existing file makes the call return false.
bool exportTemplate(bool overwrite)
{
    const QString path = filePath();
    if (!overwrite && QFile::exists(path))
        return false;
    if (!writeUserSpec(resolvedPresetSpec()))
        return false;
    logThemeInfo(QStringLiteral("UserTheme exported editable template %1").arg(path));
    return true;
}

// The built-in accent, regardless of what the user's file or the registry currently holds.
QColor defaultAccent(bool dark)
{
    return dark ? ThemeColors::Dark::Fill::AccentDefault : ThemeColors::Light::Fill::AccentDefault;
}

} // namespace UserTheme
} // namespace velora
