// The drag source of the real drag-and-drop test: a window that starts a QDrag of the URLs of real files
// (names with spaces and non-ASCII letters, in a temporary folder) as soon as the left button goes
// down on it. Protocol on standard output, one line each:
//   URL <encoded url>    each URL of the drag, in order
//   READY <x> <y>        the global point to press at
//   PRESSED              the drag starts now
//   RESULT <action>      what QDrag::exec returned: copy, move, link or ignore
// It keeps running until it is ended, so that the target can still fetch the dropped data.
//
//   dnd_source copy|move local|web

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>

namespace {

void say(const QByteArray &line)
{
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

QByteArray actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "ignore";
    }
}

class Source : public QWidget
{
public:
    Source(QList<QUrl> urls, Qt::DropActions actions)
        : m_urls(std::move(urls))
        , m_actions(actions)
    { }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0x30, 0x60, 0xa0)); }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *data = new QMimeData;
        data->setUrls(m_urls);
        // On the heap and kept, with the process running: after exec() returns the target may still
        // be fetching the data of the drop from this process.
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        say("PRESSED");
        const Qt::DropAction result = drag->exec(m_actions, m_actions.testFlag(Qt::CopyAction) ? Qt::CopyAction
                                                                                                : Qt::MoveAction);
        say("RESULT " + actionName(result));
    }

private:
    QList<QUrl> m_urls;
    Qt::DropActions m_actions;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: dnd_source copy|move local|web\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QList<QUrl> urls;
    for (const QString &name : { QStringLiteral("quarterly report.txt"), QStringLiteral("Übersicht März ß.txt"),
             QStringLiteral("日本語 メモ.txt") }) {
        QFile file(QDir(dir.path()).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write("content\n") < 0)
            return 1;
        urls.append(QUrl::fromLocalFile(file.fileName()));
    }
    if (args.at(2) == QLatin1String("web"))
        urls.insert(1, QUrl(QStringLiteral("https://example.org/remote file.txt")));
    for (const QUrl &url : std::as_const(urls))
        say("URL " + url.toEncoded());

    Source source(urls, args.at(1) == QLatin1String("move") ? Qt::MoveAction : Qt::CopyAction | Qt::MoveAction);
    source.setWindowFlag(Qt::FramelessWindowHint);
    source.setGeometry(40, 40, 240, 240);
    source.show();
    // Report once the window is on screen where it was asked to be.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &source, [&] {
        if (!source.windowHandle() || !source.windowHandle()->isExposed())
            return;
        poll.stop();
        const QPoint centre = source.mapToGlobal(source.rect().center());
        say(QByteArray("READY ") + QByteArray::number(centre.x()) + ' ' + QByteArray::number(centre.y()));
    });
    poll.start(20);
    return app.exec();
}
