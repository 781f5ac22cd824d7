#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

namespace zuzezuza::test {

/// Counts the layout requests that reach @p window or any widget inside it while the counter lives: each
/// one lays out again what lies under it.
class LayoutRequestCounter : public QObject
{
public:
    explicit LayoutRequestCounter(QWidget *window)
        : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~LayoutRequestCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count() const { return m_count; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == m_window || m_window->isAncestorOf(widget))
                ++m_count;
        }
        return false;
    }

private:
    QWidget *m_window;
    int m_count = 0;
};

} // namespace zuzezuza::test
