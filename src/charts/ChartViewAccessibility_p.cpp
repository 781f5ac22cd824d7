/*
 * Presents a chart view to assistive technology as a single object whose texts are computed from
 * the view at each query, so nothing here can go out of date. The two page actions write back
 * through setCurrentPoint(), the path the arrow keys take too, so the read-out, the notification
 * and the signal follow from there. The factory creates the interface and has to be installed
 * before Qt can use it.
 */
#include "charts/ChartViewAccessibility_p.h"

#include "charts/ChartModel.h"
#include "charts/ChartView.h"
#include "core/AccessibilityFactory_p.h"
#include "core/ValueAccessibleAdapter_p.h"

#include <QtWidgets/QAccessibleWidget>

#include <algorithm>

namespace velora::charts::detail {

namespace {

// A chart is one object to assistive technology: named by its title, valued by its current point,
// stepped through by the two page actions. Everything is read from the view, which may be gone.
class ChartAccessible final : public QAccessibleWidget
{
public:
    explicit ChartAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Chart)
    { }

    ~ChartAccessible() override = default;

    QString text(QAccessible::Text t) const override
    {
        const ChartView *view = chart();
        if (!view)
            return {};
        switch (t) {
        case QAccessible::Name: {
            const QString name = QAccessibleWidget::text(t);
            return name.isEmpty() ? view->title() : name;
        }
        case QAccessible::Description:
            // The current point is heard first (see valueTextDescription()).
            return accessibility::detail::valueTextDescription(view->currentPointText(), summary(*view));
        case QAccessible::Value:
            return view->currentPointText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        const ChartView *view = chart();
        // The base asks the widget, which a stale interface no longer has.
        if (!view)
            return {};
        QStringList names = QAccessibleWidget::actionNames();
        // Offered under the same condition that doAction() checks, so a disabled chart lists no
        // page action.
        if (view->isEnabled())
            names << nextPageAction() << previousPageAction();
        return names;
    }

    void doAction(const QString &name) override
    {
        ChartView *view = chart();
        if (!view || !view->isEnabled())
            return;
        const bool next = name == nextPageAction();
        if (!next && name != previousPageAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        const int series = std::max(view->currentSeries(), 0);
        const ChartModel *model = view->seriesModel(series);
        // An empty model has to stop here: the clamp below would give row -1 and clear the current
        // point.
        if (!model || model->rowCount() == 0)
            return;
        // Without a current point the row is -1, so both actions land on row 0. Stepping does not
        // wrap: with 10 rows, next on row 9 gives 10, clamped back to 9.
        const int row = std::max(view->currentRow() + (next ? 1 : -1), 0);
        view->setCurrentPoint(series, std::min(row, model->rowCount() - 1));
    }

private:
    // Null once the view is destroyed, so callers check the result before use.
    ChartView *chart() const { return qobject_cast<ChartView *>(object()); }

    QString summary(const ChartView &view) const
    {
        // A description set on the widget replaces the generated one.
        const QString description = QAccessibleWidget::text(QAccessible::Description);
        if (!description.isEmpty())
            return description;
        // 64 bits, because the row counts of up to 32 series can add up to more than an int holds.
        qint64 points = 0;
        for (int i = 0; i < view.seriesCount(); ++i) {
            if (const ChartModel *model = view.seriesModel(i))
                points += model->rowCount();
        }
        return ChartView::tr(
            "%1 series, %2 data points. Left/Right: point; Up/Down: series; Enter: activate.")
            .arg(view.seriesCount())
            .arg(points);
    }
};

} // namespace

QAccessibleInterface *chartAccessibleFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<ChartView *>(object))
        return new ChartAccessible(view);
    return nullptr;
}

void ensureChartAccessibilityFactory()
{
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(chartAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace velora::charts::detail
