#include "TestRunner.h"

#include "windowing/ClientSideFrameEdgeOverlay.h"
#include "windowing/Window.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <memory>

using namespace velora::windowing;

namespace {

// Real pointer input through XTEST, so that the window manager sees the button it takes over.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

QString number(int value)
{
    return QString::number(value);
}

class PressCounter : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

} // namespace

// A custom-chrome window under an EWMH window manager (openbox, started by the CTest fixture): the
// system resize is accepted, so the manager resizes the window and the library holds no grab.
class WindowResizeWmTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QFile display(qEnvironmentVariable("ZUZEZUZA_XVFB_STATE") + QStringLiteral(".display"));
        if (qEnvironmentVariableIsEmpty("ZUZEZUZA_XVFB_STATE") || !display.open(QIODevice::ReadOnly))
            QSKIP("needs the Xvfb fixture with a window manager");
        qputenv("DISPLAY", ":" + display.readAll().trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void cleanupTestCase() { m_app.reset(); }

    void systemResizeGoesToTheWindowManager()
    {
        Window window;
        window.setCustomWindowChromeEnabled(true);
        window.setGeometry(100, 100, 400, 520);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QTRY_VERIFY(window.isActiveWindow());
        QWidget *right = static_cast<ClientSideFrameEdgeOverlay *>(
            window.findChild<QWidget *>(QStringLiteral("veloraWindowFrameEdgeOverlay")))
                             ->hitZone(3);
        QTRY_VERIFY(right->isVisible());
        const QSize before = window.size();

        PressCounter counter;
        right->installEventFilter(&counter);
        const QPoint start = right->mapToGlobal(QPoint(right->width() / 2, right->height() / 2));
        QVERIFY(xdotool({ QStringLiteral("mousemove"), number(start.x()), number(start.y()) }));
        QVERIFY(xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") }));
        QTRY_COMPARE(counter.presses, 1);
        QCOMPARE(QWidget::mouseGrabber(), nullptr); // no manual session: the manager took it
        // The manager grabs the pointer some time after the request; until then motion goes nowhere.
        // Move until the window follows, one pixel back and forth so that every move is a motion.
        bool followed = false;
        for (int attempt = 0; attempt < 100 && !followed; ++attempt) {
            QVERIFY(xdotool(
                { QStringLiteral("mousemove"), number(start.x() + 120 + attempt % 2), number(start.y()) }));
            followed = QTest::qWaitFor([&] { return window.width() >= before.width() + 120; }, 50);
        }
        QVERIFY(followed);
        QVERIFY(xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") }));
        QTRY_VERIFY(window.width() >= before.width() + 120 && window.width() <= before.width() + 121);
        QCOMPARE(window.height(), before.height());
    }

private:
    int m_argc = 1;
    char m_arg0[16] = "tst_windowing";
    char *m_argv[2] = { m_arg0, nullptr };
    std::unique_ptr<QApplication> m_app;
};

ZUZEZUZA_TEST_WITHOUT_APPLICATION(WindowResizeWmTest);
#include "tst_windowresizewm.moc"
