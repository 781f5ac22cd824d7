#pragma once

#include <QtCore/QFile>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtWidgets/QApplication>

#include <memory>

namespace zuzezuza::test {

/*!
    An xcb application on the Xvfb display of the suite's CTest fixture. start() is false without the
    fixture (the caller skips); call it before any other application exists.
*/
class XvfbApplication
{
public:
    bool start()
    {
        QFile display(qEnvironmentVariable("ZUZEZUZA_XVFB_STATE") + QStringLiteral(".display"));
        if (qEnvironmentVariableIsEmpty("ZUZEZUZA_XVFB_STATE") || !display.open(QIODevice::ReadOnly))
            return false;
        const QByteArray number = display.readAll().trimmed();
        if (number.isEmpty())
            return false;
        qputenv("DISPLAY", ":" + number);
        qputenv("QT_QPA_PLATFORM", "xcb");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        QApplication::setStyle(QStringLiteral("Fusion"));
        return true;
    }

    void stop() { m_app.reset(); }

private:
    int m_argc = 1;
    char m_arg0[8] = "spatial";
    char *m_argv[2] = { m_arg0, nullptr };
    std::unique_ptr<QApplication> m_app;
};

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
