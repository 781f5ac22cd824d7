// The drop target of the real drag-and-drop test: a FileDropZone in a window of its own. Protocol on
// standard output, one line each:
//   READY <x> <y>              the global centre of the zone
//   ENTER <0|1>                a drag entered; whether the zone accepted it
//   ACTIVE <title>             the zone became drag-active; the title it shows then
//   INACTIVE                   the zone left the drag-active state
//   DROP <0|1> <action>        a drop arrived; whether it was accepted, and with which action
//   DROPPED <n>, then n lines URL <encoded url>   what filesDropped delivered

#include "basicinput/FileDropZone.h"
#include "core/Resources.h"
#include "textfields/Label.h"

#include <QtCore/QTimer>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <cstdio>

using velora::basicinput::FileDropZone;

namespace {

void say(const QByteArray &line)
{
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

class ProbeZone : public FileDropZone
{
protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        FileDropZone::dragEnterEvent(event);
        say(QByteArray("ENTER ") + (event->isAccepted() ? "1" : "0"));
    }

    void dropEvent(QDropEvent *event) override
    {
        FileDropZone::dropEvent(event);
        const QByteArray action = event->dropAction() == Qt::CopyAction ? "copy" : "other";
        say(QByteArray("DROP ") + (event->isAccepted() ? "1 " : "0 ") + action);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();

    ProbeZone zone;
    zone.setWindowFlag(Qt::FramelessWindowHint);
    zone.setGeometry(480, 40, 640, 320);
    auto *title = zone.findChild<velora::textfields::Label *>(QStringLiteral("FileDropZoneTitle"));
    QObject::connect(&zone, &FileDropZone::dragActiveChanged, &zone, [title](bool active) {
        say(active ? "ACTIVE " + title->text().toUtf8() : QByteArray("INACTIVE"));
    });
    QObject::connect(&zone, &FileDropZone::filesDropped, &zone, [](const QList<QUrl> &urls) {
        say("DROPPED " + QByteArray::number(urls.size()));
        for (const QUrl &url : urls)
            say("URL " + url.toEncoded());
    });
    zone.show();

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &zone, [&] {
        if (!zone.windowHandle() || !zone.windowHandle()->isExposed())
            return;
        poll.stop();
        const QPoint centre = zone.mapToGlobal(zone.rect().center());
        say(QByteArray("READY ") + QByteArray::number(centre.x()) + ' ' + QByteArray::number(centre.y()));
    });
    poll.start(20);
    return app.exec();
}
