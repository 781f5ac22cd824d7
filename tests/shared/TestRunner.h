#pragma once

#include <QtCore/QObject>

#include <functional>
#include <memory>

// Several test classes share one executable per subsystem. Each test source registers its class
// under the file's own name; the runner executes the class named by the first argument, or all.
namespace zuzezuza::test {

using Factory = std::function<std::unique_ptr<QObject>()>;
// A class registered without an application creates and destroys its own (to test start-up order);
// such classes run before the shared QApplication exists.
bool registerTest(const char *file, Factory factory, bool needsApplication = true);

} // namespace zuzezuza::test

#define ZUZEZUZA_TEST(TestClass) \
    static const bool zuzezuzaRegistered_##TestClass = ::zuzezuza::test::registerTest( \
        __FILE__, [] { return std::unique_ptr<QObject>(new TestClass); })

#define ZUZEZUZA_TEST_WITHOUT_APPLICATION(TestClass) \
    static const bool zuzezuzaRegistered_##TestClass = ::zuzezuza::test::registerTest( \
        __FILE__, [] { return std::unique_ptr<QObject>(new TestClass); }, false)
