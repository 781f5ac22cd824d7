#pragma once

#include "PixelTestSupport.h"

#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"
#include "layout/Card.h"
#include "windowing/Window.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <memory>

// Tests of rounded controls whose corners show what lies behind them: the containers an application
// puts them in, and the device pixels at their corners.
namespace cornertest {

/// Paints a look of its own behind its children while its palette names another colour: what lies
/// behind a control on it is what it paints.
class PaintedBackdrop : public QWidget
{
public:
    PaintedBackdrop()
    {
        QPalette magenta = palette();
        magenta.setColor(QPalette::Window, Qt::magenta);
        setPalette(magenta);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
        gradient.setColorAt(0, QColor(20, 120, 60));
        gradient.setColorAt(1, QColor(200, 160, 30));
        painter.fillRect(rect(), gradient);
    }
};

/// The containers of Surroundings.
inline QStringList containerKinds()
{
    return { QStringLiteral("library window"), QStringLiteral("themed widget"),
        QStringLiteral("painting widget"), QStringLiteral("card"), QStringLiteral("own window") };
}

/// What an application puts a control in: the window, and the widget the control goes into (none
/// for a control that is a window of its own).
struct Surroundings
{
    std::unique_ptr<QWidget> top;
    QWidget *host = nullptr;

    explicit Surroundings(const QString &kind)
    {
        if (kind == QLatin1String("library window")) {
            auto window = std::make_unique<velora::windowing::Window>();
            host = new QWidget;
            window->setContentWidget(host);
            top = std::move(window);
            return;
        }
        if (kind == QLatin1String("own window"))
            return;
        top = std::make_unique<QWidget>();
        if (kind == QLatin1String("themed widget")) {
            // A plain widget that fills itself in the colour its palette was themed with.
            host = new QWidget(top.get());
            QPalette themed = host->palette();
            const auto &colors
                = velora::ThemeRegistry::instance().colors(velora::VeloraElement::currentTheme());
            themed.setColor(QPalette::Window, colors.bgLayerAlt);
            host->setPalette(themed);
            host->setAutoFillBackground(true);
        } else if (kind == QLatin1String("painting widget")) {
            host = new PaintedBackdrop;
            host->setParent(top.get());
        } else {
            host = new velora::layout::Card(top.get());
        }
        host->setGeometry(0, 0, 240, 160);
    }
};

/// The device pixels at the four corners of @p area (logical) that Qt gives a widget there at @p scale.
inline QList<QPoint> deviceCorners(const QRect &area, double scale)
{
    const int left = qRound(area.left() * scale);
    const int top = qRound(area.top() * scale);
    const int right = qRound((area.left() + area.width()) * scale) - 1;
    const int bottom = qRound((area.top() + area.height()) * scale) - 1;
    return { QPoint(left, top), QPoint(right, top), QPoint(left, bottom), QPoint(right, bottom) };
}

/*!
    What differs at the corners of @p rounded (the widget whose corners are rounded: @p control or a
    child of it) between @p top rendered at @p scale with @p control shown and without it: empty when
    every corner shows what lies behind. A control that is a window of its own (@p top) has nothing
    behind it: its corners must show @p canvas.
*/
inline QString cornersMismatch(
    QWidget &top, QWidget &control, QWidget &rounded, double scale, const QColor &canvas)
{
    const QColor page(Qt::blue);
    const QImage shown = zuzezuza::test::renderOnPage(top, page, scale);
    QImage behind;
    if (&control != &top) {
        control.hide();
        behind = zuzezuza::test::renderOnPage(top, page, scale);
        control.show();
    }
    const QRect area(rounded.mapTo(&top, QPoint(0, 0)), rounded.size());
    for (const QPoint &corner : deviceCorners(area, scale)) {
        const QColor expected = behind.isNull() ? canvas : behind.pixelColor(corner);
        const QColor actual = shown.pixelColor(corner);
        if (zuzezuza::test::differs(actual, expected, 2))
            return QStringLiteral("the corner at device pixel %1, %2 shows %3 where %4 lies behind")
                .arg(corner.x())
                .arg(corner.y())
                .arg(actual.name(QColor::HexArgb), expected.name(QColor::HexArgb));
    }
    return {};
}

} // namespace cornertest
