#pragma once

#include "core/MotionPolicy.h"
#include "core/VeloraElement.h"
#include "spatial/SpatialItem.h"
#include "spatial/SpatialSurfaceProxy_p.h"
#include "spatial/SpatialView.h"

#include <QtTest/QTest>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QWidget>

#include <memory>

namespace zuzezuza::test {

/// Sets the global theme and motion mode for one test and puts the earlier ones back.
class GlobalLook
{
public:
    explicit GlobalLook(velora::VeloraElement::Theme theme = velora::VeloraElement::Theme::Light,
        velora::MotionPolicy::Mode motion = velora::MotionPolicy::Full)
        : m_theme(velora::VeloraElement::currentTheme())
        , m_motion(velora::MotionPolicy::instance().mode())
    {
        velora::VeloraElement::setTheme(theme);
        velora::MotionPolicy::instance().setMode(motion);
    }
    ~GlobalLook()
    {
        velora::MotionPolicy::instance().setMode(m_motion);
        velora::VeloraElement::setTheme(m_theme);
    }
    GlobalLook(const GlobalLook &) = delete;
    GlobalLook &operator=(const GlobalLook &) = delete;

private:
    velora::VeloraElement::Theme m_theme;
    velora::MotionPolicy::Mode m_motion;
};

/*!
    A shown, active window with a 600 x 400 spatial view at its top-left corner, under the Light theme
    and full motion, so that scene position (0, 0) lies at (300, 200) of the canvas's viewport.
*/
struct ShownSpatialView
{
    GlobalLook look;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    velora::spatial::SpatialView *view = new velora::spatial::SpatialView(window.get());

    ShownSpatialView()
    {
        window->resize(800, 500);
        view->setGeometry(0, 0, 600, 400);
    }

    bool show()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowExposed(window.get()) && QTest::qWaitForWindowActive(window.get());
    }

    /// A plain widget of \a size, hosted Borrowed and deleted with the window.
    velora::spatial::SpatialItem *host(const QSize &size = QSize(100, 50))
    {
        auto *widget = new QWidget(window.get());
        widget->setFixedSize(size);
        return view->addWidget(widget, velora::WidgetOwnership::Reparented);
    }

    QGraphicsView *canvas() const
    {
        return view->findChild<QGraphicsView *>(QStringLiteral("spatialCanvas"));
    }
};

inline velora::spatial::SpatialSurfaceProxy *proxyOf(const velora::spatial::SpatialItem *item)
{
    QWidget *widget = item ? item->widget() : nullptr;
    return widget ? dynamic_cast<velora::spatial::SpatialSurfaceProxy *>(widget->graphicsProxyWidget())
                  : nullptr;
}

/// Whether two outlines have the same first four corners within \a tolerance pixels.
inline bool sameQuad(const QPolygonF &actual, const QPolygonF &expected, double tolerance = 1.0)
{
    if (actual.size() < 4 || expected.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (std::abs(actual.at(i).x() - expected.at(i).x()) > tolerance
            || std::abs(actual.at(i).y() - expected.at(i).y()) > tolerance)
            return false;
    }
    return true;
}

} // namespace zuzezuza::test

// Data-table columns of the spatial tests that hold these enumerations.
Q_DECLARE_METATYPE(velora::MotionPolicy::Mode)
Q_DECLARE_METATYPE(velora::spatial::SpatialView::RenderMode)
