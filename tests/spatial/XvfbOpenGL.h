#pragma once

#include <QtCore/QFile>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtWidgets/QApplication>

#include <memory>

namespace zuzezuza::test {

/*!
    An xcb application on the Xvfb display of the suite's CTest fixture, or null without the fixture
    (the caller skips). Call before any other application exists.
*/
inline std::unique_ptr<QApplication> startXvfbApplication(int &argc, char **argv)
{
    QFile display(qEnvironmentVariable("ZUZEZUZA_XVFB_STATE") + QStringLiteral(".display"));
    if (qEnvironmentVariableIsEmpty("ZUZEZUZA_XVFB_STATE") || !display.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray number = display.readAll().trimmed();
    if (number.isEmpty())
        return nullptr;
    qputenv("DISPLAY", ":" + number);
    qputenv("QT_QPA_PLATFORM", "xcb");
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    return app;
}

/// A context current on an off-screen surface of its own.
struct OffscreenOpenGL
{
    QOpenGLContext context;
    QOffscreenSurface surface;

    bool makeCurrent()
    {
        if (!context.isValid() && !context.create())
            return false;
        if (!surface.isValid()) {
            surface.setFormat(context.format());
            surface.create();
        }
        return surface.isValid() && context.makeCurrent(&surface);
    }

    ~OffscreenOpenGL() { context.doneCurrent(); }
};

} // namespace zuzezuza::test
