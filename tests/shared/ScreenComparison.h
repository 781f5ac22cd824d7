#pragma once

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtGui/QPixmap>
#include <QtGui/QRegion>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

namespace zuzezuza::test {

/// The region that paint events of the widgets it filters covered since it was made or cleared.
class PaintRecorder : public QObject
{
public:
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

/// What the screen shows of the window: every partial repaint and pixel move so far (offscreen, its
/// backing store). Compared with a grab (a fresh paint of everything), it shows what a partial repaint
/// missed.
inline QImage onScreen(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage().copy(window->rect());
}

} // namespace zuzezuza::test
