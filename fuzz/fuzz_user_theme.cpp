// The user theme file: the bytes become the file and go through the real entry points, so the size
// bound and the file checks run too. A leading control byte turns the path into something other than a
// plain file of the given bytes; seeds without it are ordinary theme files.
#include "FuzzSupport.h"

#include "core/ThemeOverrideJson_p.h"
#include "core/ThemeRegistry.h"
#include "core/ThemeRegistry_p.h"
#include "core/UserTheme.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using velora::ThemeRegistry;

namespace {

constexpr qsizetype kMaxFileBytes = 262144;

enum Mode : std::uint8_t {
    PadToLimit = 1, // the content padded with blanks to exactly the size bound
    PadOverLimit = 2, // one byte more than the bound
    Directory = 3, // a folder at the file's path
    Fifo = 4, // a named pipe at the file's path: reading must not wait for a writer
    Symlink = 5, // a link to a file holding the content
    DanglingSymlink = 6,
};

QString s_root;

void removePath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        ::unlink(QFile::encodeName(path).constData());
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// The file as it now is; empty when it is not a regular file (a pipe is never opened here).
QByteArray readBack(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void checkRegistry()
{
    const ThemeRegistry &registry = ThemeRegistry::instance();
    const ThemeRegistry::Radius radius = registry.radius();
    for (int value : { radius.none, radius.control, radius.overlay })
        FUZZ_CHECK(value >= 0 && value <= 64);
    FUZZ_CHECK(registry.fontScale() >= 0.5 && registry.fontScale() <= 4.0);
    for (auto theme :
        { ThemeRegistry::Theme::Light, ThemeRegistry::Theme::Dark, ThemeRegistry::Theme::HighContrast }) {
        const ThemeRegistry::Colors &colors = registry.colors(theme);
        for (const velora::detail::ColorMember &entry : velora::detail::kColorMembers)
            FUZZ_CHECK((colors.*entry.member).isValid());
    }
}

void cleanUp()
{
    if (!s_root.isEmpty())
        QDir(s_root).removeRecursively();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::silenceMessages();
    // A folder of its own per process, so that parallel runs do not share the file.
    QByteArray root = QDir::tempPath().toLocal8Bit() + "/zuzezuza-fuzz-user-theme-XXXXXX";
    if (!::mkdtemp(root.data()))
        std::abort();
    s_root = QString::fromLocal8Bit(root);
    std::atexit(cleanUp);
    qputenv("XDG_DATA_HOME", root);
    QCoreApplication::setOrganizationName(QStringLiteral("fuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("user_theme"));
    QDir().mkpath(velora::UserTheme::directory());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = velora::UserTheme::filePath();
    removePath(path);
    QDir().mkpath(velora::UserTheme::directory());

    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::uint8_t mode = size > 0 ? data[0] : 0;
    if (mode >= PadToLimit && mode <= DanglingSymlink)
        bytes.remove(0, 1);
    switch (mode) {
    case PadToLimit:
    case PadOverLimit:
        if (bytes.size() <= kMaxFileBytes)
            bytes.append(QByteArray(kMaxFileBytes - bytes.size() + (mode == PadOverLimit ? 1 : 0), ' '));
        writeFile(path, bytes);
        break;
    case Directory:
        QDir().mkpath(path);
        break;
    case Fifo:
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
        break;
    case Symlink:
    case DanglingSymlink: {
        const QString target = s_root + QLatin1String("/target.json");
        removePath(target);
        if (mode == Symlink)
            writeFile(target, bytes);
        QFile::link(target, path);
        break;
    }
    default:
        writeFile(path, bytes);
        break;
    }
    ThemeRegistry &registry = ThemeRegistry::instance();
    velora::UserTheme::apply();
    checkRegistry();
    const ThemeRegistry::ExtendedSnapshot applied = registry.extendedSnapshot();
    // Reading is all apply() does with the file: a second run finds the same tokens.
    velora::UserTheme::apply();
    FUZZ_CHECK(velora::detail::snapshotsEqual(applied, registry.extendedSnapshot()));

    // The editing paths read the same file and write it only when they may; what they write is a file
    // that applies as edited.
    const QColor accent(0x12, 0x34, 0x56);
    QByteArray current = readBack(path);
    velora::UserTheme::setAccent(accent);
    if (QByteArray written = readBack(path); written != current) {
        velora::UserTheme::apply();
        FUZZ_CHECK(registry.colors(ThemeRegistry::Theme::Light).accentDefault == accent);
        FUZZ_CHECK(registry.colors(ThemeRegistry::Theme::Dark).accentDefault == accent);
        current = written;
    }
    velora::UserTheme::clearAccent();
    if (readBack(path) != current) {
        velora::UserTheme::apply();
        const QColor light = registry.colors(ThemeRegistry::Theme::Light).accentDefault;
        const QColor dark = registry.colors(ThemeRegistry::Theme::Dark).accentDefault;
        FUZZ_CHECK(light == velora::UserTheme::defaultAccent(false));
        FUZZ_CHECK(dark == velora::UserTheme::defaultAccent(true));
    }
    registry.resetToDefaults();
    return 0;
}
