#pragma once

#include "core/VeloraElement.h"
#include "dialogs_flyouts/Flyout.h"
#include "dialogs_flyouts/Popup.h"

#include <QtCore/QStringList>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace zuzezuza::test {

/// A plain top-level window of \a size, shown and exposed at the origin of the offscreen screen.
inline std::unique_ptr<QWidget> shownWindow(const QSize &size, const QPoint &at = QPoint(0, 0))
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(QRect(at, size));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    return window;
}

/// A popup whose subclass operations are reachable from the tests.
class TestPopup : public velora::dialogs_flyouts::Popup
{
public:
    using Popup::computePosition;
    using Popup::originalParentTopLevel;
    using Popup::overlayCoordinator;
    using Popup::Popup;
    using Popup::resetPendingCloseReason;
    using Popup::resolvedPosition;
    using Popup::setPendingCloseReason;
};

/// A flyout that counts its placements.
class CountingFlyout : public velora::dialogs_flyouts::Flyout
{
public:
    using Flyout::Flyout;
    using Flyout::resolveAutoPlacement;

    mutable int placements = 0;

    QPoint computePosition() const override
    {
        ++placements;
        return Flyout::computePosition();
    }
};

/// Appends the names of the lifecycle signals of \a popup to \a log as they come.
inline void recordLifecycle(velora::dialogs_flyouts::Popup *popup, QStringList *log)
{
    using velora::dialogs_flyouts::Popup;
    QObject::connect(popup, &Popup::opening, popup, [log] { log->append(QStringLiteral("opening")); });
    QObject::connect(
        popup, &Popup::aboutToShow, popup, [log] { log->append(QStringLiteral("aboutToShow")); });
    QObject::connect(popup, &Popup::isOpenChanged, popup,
        [log](bool open) { log->append(open ? QStringLiteral("open") : QStringLiteral("notOpen")); });
    QObject::connect(popup, &Popup::opened, popup, [log] { log->append(QStringLiteral("opened")); });
    QObject::connect(popup, &Popup::closing, popup,
        [log](Popup::CloseReason reason) { log->append(QStringLiteral("closing:%1").arg(int(reason))); });
    QObject::connect(
        popup, &Popup::aboutToHide, popup, [log] { log->append(QStringLiteral("aboutToHide")); });
    QObject::connect(popup, &Popup::closed, popup, [log] { log->append(QStringLiteral("closed")); });
}

/// A widget element that logs its theme notifications under its object name.
class ThemeLoggingWidget : public QWidget, public velora::VeloraElement
{
public:
    ThemeLoggingWidget(const QString &name, QStringList *log, QWidget *parent)
        : QWidget(parent)
        , m_log(log)
    {
        setObjectName(name);
    }

    void onThemeUpdated() override
    {
        if (m_log)
            m_log->append(objectName());
    }

private:
    QStringList *m_log;
};

/// A widget that counts the mouse presses it receives and accepts them.
class PressCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

} // namespace zuzezuza::test
