/*
 * Gives chart views an accessible interface with the chart role, named by the chart's title unless
 * an accessible name is set; Qt reaches it through the factory, which
 * ensureChartAccessibilityFactory() has to register first.
 */
#include "charts/ChartViewAccessibility_p.h"

#include "charts/ChartView.h"

#include <QtWidgets/QAccessibleWidget>

namespace velora::charts::detail {

namespace {

// A chart is one object to assistive technology, named by its title.
class ChartAccessible final : public QAccessibleWidget
{
public:
    explicit ChartAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Chart)
    { }

    QString text(QAccessible::Text t) const override
    {
        const auto *view = qobject_cast<const ChartView *>(widget());
        if (t == QAccessible::Name && view && view->accessibleName().isEmpty())
            return view->title();
        return QAccessibleWidget::text(t);
    }
};

} // namespace

QAccessibleInterface *chartAccessibleFactory(const QString &, QObject *object)
{
    // Null for other objects lets Qt go on to the remaining factories.
    if (auto *view = qobject_cast<ChartView *>(object))
        return new ChartAccessible(view);
    return nullptr;
}

void ensureChartAccessibilityFactory()
{
    // The initialiser of a function-local static runs once, so repeated calls register nothing
    // further.
    static const bool installed = [] {
        QAccessible::installFactory(&chartAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velora::charts::detail
