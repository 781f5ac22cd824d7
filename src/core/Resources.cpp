/*
 * Registers the embedded resource tree and the fonts in it, and sets the high-DPI rounding policy.
 * initializeResources() registers the tree first, because the font paths point into it, and then,
 * once a QGuiApplication exists, runs loadBundledFonts() a single time and keeps the result. That
 * loader sets up family substitutions, adds the faces through loadBundledFace() and finishes with
 * the emoji aliases. A face that fails logs a warning and turns the result false, but the
 * remaining faces are still tried.
 */
#include "core/Resources.h"

#include "core/Logging.h"
#include "core/Typography.h"

#include <QtCore/QFile>
#include <QtCore/QResource>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>

// Q_INIT_RESOURCE declares a function at global scope, so it cannot be used inside a namespace.
static void initializeZuzezuZaResourceFile()
{
    // The initialiser of a local static runs once, so later calls register nothing again.
    static const bool registered = [] {
        Q_INIT_RESOURCE(zuzezuza);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace velora {

namespace {

const QString TextRegularPath = QStringLiteral(":/res/fonts/ZuzezuZaUIText-Regular.ttf");
const QString TextSemiboldPath = QStringLiteral(":/res/fonts/ZuzezuZaUIText-Semibold.ttf");
const QString HeadingPath = QStringLiteral(":/res/fonts/ZuzezuZaUIHeading-Semibold.ttf");
const QString DisplayPath = QStringLiteral(":/res/fonts/ZuzezuZaUIDisplay-Semibold.ttf");
const QString IconPath = QStringLiteral(":/res/icons/ZuzezuZaIcons.ttf");
const QString SimplifiedChinesePath = QStringLiteral(":/res/fonts/ZuzezuZaUISimplifiedChinese-Regular.otf");

QStringList uiFamilies()
{
    return {fontcompat::UITextFamily, fontcompat::UIHeadingFamily, fontcompat::UIDisplayFamily};
}

// The font database copies a font it registers by path from the resource tree, and copies it again
// whenever it opens the face. A face stored uncompressed is handed over in place instead (the library's
// resource tree stays loaded for the life of the process): the icon font alone is several megabytes.
int addFontFromResource(const QString &path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.size() > 0
        && resource.compressionAlgorithm() == QResource::NoCompression) {
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size()));
    }
    // Compressed, empty and missing resources end up here. A missing one yields a negative id,
    // which loadBundledFace() reports.
    return QFontDatabase::addApplicationFont(path);
}

bool loadBundledFace(const QString &path, const QString &expectedFamily)
{
    const int id = addFontFromResource(path);
    if (id < 0) {
        qCWarning(logging::typographyCategory) << "Could not register bundled font" << path;
        return false;
    }
    // Family names come from the font data, not from the path. A face under another name would
    // load, yet lookups by the expected family would miss it, so that counts as failure although
    // the face stays registered.
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    for (const QString &family : families) {
        if (family.compare(expectedFamily, Qt::CaseInsensitive) == 0)
            return true;
    }
    qCWarning(logging::typographyCategory) << "Bundled font" << path << "registered unexpected families"
                                           << families << "instead of" << expectedFamily;
    return false;
}

void substituteEmoji()
{
    // In order of preference: the first candidate that is installed wins, whatever the order of
    // the installed list.
    static const QStringList candidates = {
        QStringLiteral("Noto Color Emoji"), QStringLiteral("Noto Emoji"),     QStringLiteral("Twemoji Mozilla"),
        QStringLiteral("Twitter Color Emoji"), QStringLiteral("EmojiOne Color"), QStringLiteral("Segoe UI Emoji"),
        QStringLiteral("Apple Color Emoji"),
    };
    const QStringList installed = QFontDatabase::families();
    QString winner;
    for (const QString &candidate : candidates) {
        for (const QString &family : installed) {
            if (family.compare(candidate, Qt::CaseInsensitive) == 0) {
                // Keeps the database's own spelling, since the match ignores case.
                winner = family;
                break;
            }
        }
        if (!winner.isEmpty())
            break;
    }
    if (winner.isEmpty())
        return;
    for (const QString &alias :
         {QStringLiteral("Segoe UI Emoji"), QStringLiteral("Apple Color Emoji"), QStringLiteral("Noto Color Emoji")}) {
        // Avoids substituting a family with itself. If Noto Color Emoji wins, only the Segoe and
        // Apple names are mapped to it; if Twemoji Mozilla wins, all three are.
        if (alias.compare(winner, Qt::CaseInsensitive) != 0)
            QFont::insertSubstitution(alias, winner);
    }
}

bool loadBundledFonts()
{
    // The system family goes in first so that it is the first fallback of every UI family.
    const QString systemFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (!systemFamily.isEmpty()) {
        for (const QString &family : uiFamilies())
            QFont::insertSubstitution(family, systemFamily);
    }

    bool ok = true;
    // The &= operator does not short-circuit, so every face is tried even after one has failed.
    ok &= loadBundledFace(TextRegularPath, fontcompat::UITextFamily);
    // Regular and Semibold are two weights of one family, hence the same expected name.
    ok &= loadBundledFace(TextSemiboldPath, fontcompat::UITextFamily);
    ok &= loadBundledFace(HeadingPath, fontcompat::UIHeadingFamily);
    ok &= loadBundledFace(DisplayPath, fontcompat::UIDisplayFamily);
    ok &= loadBundledFace(IconPath, fontcompat::IconFamily);

    // This face is optional: its absence is no failure, but a face that is present and does not
    // load makes the result false.
    if (QFile::exists(SimplifiedChinesePath)) {
        const bool chinese = loadBundledFace(SimplifiedChinesePath, fontcompat::UISimplifiedChineseFamily);
        if (chinese) {
            // Substitutions are appended, so this family ranks behind the system family inserted
            // above.
            for (const QString &family : uiFamilies())
                QFont::insertSubstitution(family, fontcompat::UISimplifiedChineseFamily);
            // Also covers Han text set in fonts outside the UI families.
            QFontDatabase::addApplicationFallbackFontFamily(QChar::Script_Han,
                                                            fontcompat::UISimplifiedChineseFamily);
        }
        ok &= chinese;
    }

    substituteEmoji();
    return ok;
}

} // namespace

namespace resources {
void ensureRegistered()
{
    initializeZuzezuZaResourceFile();
}
} // namespace resources

void prepareHighDpiApplication()
{
    // Qt takes the policy only before the application object is created. With pass-through, a
    // screen scale of 1.5 stays 1.5 instead of being rounded to a whole number.
    if (QCoreApplication::instance() == nullptr) {
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
        return;
    }
    qCWarning(logging::windowingCategory) << "prepareHighDpiApplication must be called before QApplication";
}

bool initializeResources()
{
    resources::ensureRegistered();
    // The cast also fails for a plain QCoreApplication, which has no font database. Returning
    // before the static below leaves it uninitialised, so a later call can still load the fonts.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr) {
        qCWarning(logging::typographyCategory)
            << "initializeResources requires a QGuiApplication instance; bundled resources are registered, "
               "but fonts will be retried after the application is created.";
        return false;
    }
    // Failure is remembered as well: once the fonts have been tried, later calls return the same
    // result without another attempt.
    static const bool initialized = [] {
        const bool ok = loadBundledFonts();
        if (!ok) {
            qCWarning(logging::typographyCategory)
                << "ZuzezuZa could not register every bundled typography face; platform text fallback will "
                   "be used where possible.";
        }
        return ok;
    }();
    return initialized;
}

} // namespace velora
