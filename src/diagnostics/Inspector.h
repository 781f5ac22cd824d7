#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace velora::diagnostics {

/// What the inspector checks, and the limits it checks against. The numbers are used as given.
struct InspectorOptions
{
    /// Smallest acceptable size of an interactive widget, in pixels.
    int minimumHitWidth = 24;
    int minimumHitHeight = 24;
    /// Layout margins and spacing must be multiples of this; 0 or less skips the check. They are read
    /// as QLayout reports them, so Qt's defaults count (the style's spacing of 6 is off a grid of 4);
    /// the library's own controls keep their layouts on the 4 px grid.
    int spacingGrid = 4;
    bool checkClippedText = true;
    bool checkAccessibilityNames = true;
    bool checkHitAreas = true;
    bool checkFocusOrder = true;
    bool checkDuplicateActions = true;
    bool checkNestedScrolling = true;
    bool checkLayoutGrid = true;
};

enum class InspectorCategory {
    Text = 0,
    Accessibility = 1,
    Input = 2,
    Focus = 3,
    Layout = 4,
    Actions = 5,
    Scrolling = 6,
};

enum class InspectorSeverity {
    Info = 0,
    Warning = 1,
    Error = 2,
};

/// One problem found about one widget.
struct VELORA_EXPORT InspectorFinding
{
    QString code;
    InspectorCategory category = InspectorCategory::Text;
    InspectorSeverity severity = InspectorSeverity::Warning;
    /// The widget's path from the inspected root: object names, or Class[index] for unnamed widgets.
    QString path;
    /// The widget's rectangle in the root's coordinates.
    QRect rect;
    QString message;
    QJsonObject details;
    /// Not written to the report; null once the widget is gone.
    QPointer<QWidget> widget;

    QJsonObject toJson() const;
};

/*!
    Examines a widget tree for problems a user of the running interface meets: clipped text without
    an accessible full value, unnamed or too small controls, focusable widgets missing from the focus
    chain, duplicated actions, nested scrolling on one axis and layouts off the spacing grid. It only
    reads; nothing in the tree changes and nothing is kept between calls.
*/
class VELORA_EXPORT Inspector
{
public:
    /// The findings as one JSON report: "schema_version", "tool", "root", "summary", "findings".
    static QJsonObject report(QWidget *root, const InspectorOptions &options);
};

/*!
    The findings about \a root and its visible descendants, sorted by path, then code. Ties keep the
    order in which the widgets were visited, so one tree always gives the same list.
*/
VELORA_EXPORT QList<InspectorFinding> inspectFindings(QWidget *root, const InspectorOptions &options);

} // namespace velora::diagnostics
