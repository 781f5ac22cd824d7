/*
 * Keeps a table of test factories, filled by static initialisers before main() starts, and runs
 * them through QtTest in name order within two passes. The first pass has no application object;
 * the second shares one QApplication in Fusion style. Failures from both add up to the exit code.
 */
#include "TestRunner.h"

#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <map>
#include <string>

namespace zuzezuza::test {

struct Entry {
    Factory factory;
    bool needsApplication = true;
};

static std::map<std::string, Entry> &registry()
{
    // Built on the first call, so registration works whatever order the source files' static
    // initialisers run in.
    static std::map<std::string, Entry> tests;
    return tests;
}

bool registerTest(const char *file, Factory factory, bool needsApplication)
{
    // A path ending in tst_Foo.cpp gives the key tst_Foo, which the command line must match
    // exactly.
    const QString stem = QFileInfo(QString::fromLocal8Bit(file)).completeBaseName();
    registry().emplace(stem.toStdString(), Entry{std::move(factory), needsApplication});
    return true;
}

} // namespace zuzezuza::test

int main(int argc, char **argv)
{
    using namespace zuzezuza::test;
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // The first argument may name a test source; the rest go to QtTest unchanged.
    std::string selected;
    if (args.size() > 1 && args.at(1).startsWith(QLatin1String("tst_"))) {
        selected = args.at(1).toStdString();
        args.removeAt(1);
        if (!registry().count(selected)) {
            fprintf(stderr, "no test source named %s in this executable\n", selected.c_str());
            // Distinct from 1, which means that tests ran and failed.
            return 2;
        }
    }

    int failures = 0;
    auto run = [&](bool withApplication) {
        for (const auto &[name, entry] : registry()) {
            if ((!selected.empty() && name != selected) || entry.needsApplication != withApplication)
                continue;
            std::unique_ptr<QObject> test = entry.factory();
            failures += QTest::qExec(test.get(), args);
        }
    };
    // Must come before the QApplication below, since only one may exist at a time.
    run(false);
    {
        QApplication app(argc, argv);
        QApplication::setStyle(QStringLiteral("Fusion"));
        run(true);
    }
    return failures == 0 ? 0 : 1;
}
