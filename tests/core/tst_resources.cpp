/*
 * Checks what resource set-up achieves at each stage of start-up: without an application, with a
 * QCoreApplication and with a QGuiApplication. The embedded files can be read at once, whereas the
 * fonts wait for a GUI application. The second test walks through these stages in one process, so
 * its steps only work in the order given.
 */
#include "TestRunner.h"

#include "core/Resources.h"
#include "core/Typography.h"

#include <QtCore/QFile>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

#include <memory>

// Start-up order matters here, so this class creates its applications itself.
class ResourcesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resourceTreeIsRegisteredWithoutApplication();
    void fontsWaitForAGuiApplication();
};

void ResourcesTest::resourceTreeIsRegisteredWithoutApplication()
{
    velora::resources::ensureRegistered();
    // The second call shows that registering again is harmless.
    velora::resources::ensureRegistered();
    for (const char *path : {":/res/fonts/ZuzezuZaUIText-Regular.ttf", ":/res/fonts/ZuzezuZaUIText-Semibold.ttf",
                             ":/res/fonts/ZuzezuZaUIHeading-Semibold.ttf", ":/res/fonts/ZuzezuZaUIDisplay-Semibold.ttf",
                             ":/res/icons/ZuzezuZaIcons.ttf", ":/res/icons/ZuzezuZaIcons.json",
                             ":/res/icons/ZuzezuZaIconAliases.json"}) {
        QVERIFY2(QFile::exists(QString::fromLatin1(path)), path);
    }
    QFile catalog(QStringLiteral(":/res/icons/ZuzezuZaIcons.json"));
    QVERIFY(catalog.open(QIODevice::ReadOnly));
    // A cheap check that the catalog has content and begins like a JSON object, without parsing
    // it.
    QVERIFY(catalog.readAll().startsWith('{'));
}

void ResourcesTest::fontsWaitForAGuiApplication()
{
    const char *retryWarning = "initializeResources requires a QGuiApplication instance; bundled resources are "
                               "registered, but fonts will be retried after the application is created.";
    QTest::ignoreMessage(QtWarningMsg, retryWarning);
    QVERIFY(!velora::initializeResources());

    // The application objects keep references to argc and argv, so both are declared outside the
    // scopes that create them.
    int argc = 1;
    char name[] = "tst_resources";
    char *argv[] = {name, nullptr};
    {
        // The scope destroys this object before the QGuiApplication is made, as a process may hold
        // only one application object at a time.
        QCoreApplication core(argc, argv);
        QTest::ignoreMessage(QtWarningMsg, retryWarning);
        QVERIFY(!velora::initializeResources());
    }

    velora::prepareHighDpiApplication();
    QCOMPARE(QGuiApplication::highDpiScaleFactorRoundingPolicy(), Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    QGuiApplication app(argc, argv);
    QTest::ignoreMessage(QtWarningMsg, "prepareHighDpiApplication must be called before QApplication");
    velora::prepareHighDpiApplication();

    // Two calls have failed by now, so a failure must not be remembered the way success is.
    QVERIFY(velora::initializeResources());
    QVERIFY(velora::initializeResources()); // latched, no second load
    const QStringList families = QFontDatabase::families();
    for (const QString &family : {velora::fontcompat::UITextFamily, velora::fontcompat::UIHeadingFamily,
                                  velora::fontcompat::UIDisplayFamily, velora::fontcompat::IconFamily}) {
        QVERIFY2(families.contains(family), qPrintable(family));
    }
    QVERIFY(QFontDatabase::styles(velora::fontcompat::UITextFamily).contains(QStringLiteral("Semibold")));
    const QStringList substitutes = QFont::substitutes(velora::fontcompat::UITextFamily);
    QVERIFY(!substitutes.isEmpty());
    // The font database keeps substitutes in lower case.
    QCOMPARE(substitutes.first().toLower(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toLower());
}

ZUZEZUZA_TEST_WITHOUT_APPLICATION(ResourcesTest);

#include "tst_resources.moc"
