#pragma once


#include "BindingApi.h"

#include "core/Typography.h"
#include "status_info/Toast.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>

class QWidget;

namespace velora::collections {
class DataGrid;
class FlowView;
class GridView;
class ListView;
class TreeView;
} // namespace velora::collections
namespace velora::navigation {
class Breadcrumb;
class BreadcrumbItem;
} // namespace velora::navigation
namespace velora::scrolling {
class AnnotatedScrollBar;
class ScrollBar;
} // namespace velora::scrolling
namespace velora::status_info {
class Shimmer;
} // namespace velora::status_info

// Module-level functions of _zuzezuza: plain functions in the global namespace named after their
// Python names. Names ending in ForBinding exist only for the module.

// Theme and tokens
void setTheme(velora::binding::Theme theme);
velora::binding::Theme currentTheme();
bool themeUsesDarkAppearance(velora::binding::Theme theme);
int themeRevision();
void resetThemeTokens();
double fontScale();
void setFontScale(double scale);
QColor accentColor();
void setAccentColor(const QColor &color);
void applyUserTheme();
bool applyThemeOverridesForBinding(const QMap<QString, QVariant> &overrides);

// Per-widget theme
bool setWidgetThemeOverridesForBinding(QWidget *widget, const QMap<QString, QVariant> &overrides);
QMap<QString, QVariant> widgetThemeOverridesForBinding(const QWidget *widget);
void refreshWidgetThemeForBinding(QWidget *widget);

// Fonts
QFont fontForRole(Typography::FontRole role);

// Icons
/// The glyph of an icon catalog key such as "ic_velora_add_20_regular": the one character of the icon
/// font that draws that icon. Empty when @p key is no key (letter case and blanks count). Controls that
/// take a glyph, as FontIcon and Button.setIconGlyph do, take the key itself as well.
QString iconGlyph(const QString &key);
/// The icon catalog keys that match @p text, ordered by icon name and then by size; every key when
/// @p text holds no word. Text and keys split into words at blanks, underscores and hyphens, and a key
/// matches when each word of @p text, in any letter case, begins one of its words: "arrow up 20" finds
/// "ic_velora_arrow_up_20_regular" and "ic_velora_arrow_upload_20_regular".
QList<QString> searchIconKeys(const QString &text);

// Motion
void setMotionMode(velora::binding::MotionMode mode);
velora::binding::MotionMode currentMotionMode();
bool shouldAnimateMotion(bool localAnimationEnabled, velora::binding::MotionKind kind);
int resolvedMotionDuration(int fullDurationMs, bool localAnimationEnabled);

// Start-up and build information
void prepareHighDpiApplication();
bool initializeResources();
QMap<QString, QVariant> bindingBuildInfo();

// Item views: their own selection mode and overlay scroll bars, which the classes withhold in Python
// (a view's selectionMode() there is the Qt base's). The view is never null: the module refuses None.
velora::binding::SelectionMode listViewSelectionMode(const velora::collections::ListView *view);
void setListViewSelectionMode(velora::collections::ListView *view, velora::binding::SelectionMode mode);
velora::scrolling::ScrollBar *listViewVerticalVeloraScrollBar(const velora::collections::ListView *view);
velora::scrolling::ScrollBar *listViewHorizontalVeloraScrollBar(const velora::collections::ListView *view);
velora::binding::SelectionMode treeViewSelectionMode(const velora::collections::TreeView *view);
void setTreeViewSelectionMode(velora::collections::TreeView *view, velora::binding::SelectionMode mode);
velora::scrolling::ScrollBar *treeViewVerticalVeloraScrollBar(const velora::collections::TreeView *view);
velora::scrolling::ScrollBar *treeViewHorizontalVeloraScrollBar(const velora::collections::TreeView *view);
velora::binding::SelectionMode gridViewSelectionMode(const velora::collections::GridView *view);
void setGridViewSelectionMode(velora::collections::GridView *view, velora::binding::SelectionMode mode);
velora::scrolling::ScrollBar *gridViewVerticalVeloraScrollBar(const velora::collections::GridView *view);
velora::binding::SelectionMode flowViewSelectionMode(const velora::collections::FlowView *view);
void setFlowViewSelectionMode(velora::collections::FlowView *view, velora::binding::SelectionMode mode);
velora::scrolling::ScrollBar *flowViewVerticalVeloraScrollBar(const velora::collections::FlowView *view);
velora::binding::SelectionMode dataGridSelectionMode(const velora::collections::DataGrid *view);
void setDataGridSelectionMode(velora::collections::DataGrid *view, velora::binding::SelectionMode mode);
velora::scrolling::ScrollBar *dataGridVerticalVeloraScrollBar(const velora::collections::DataGrid *view);
velora::scrolling::ScrollBar *dataGridHorizontalVeloraScrollBar(const velora::collections::DataGrid *view);

// Members of single controls that take native callables or are static; a null control does nothing.
bool listViewSectionEnabled(const velora::collections::ListView *view);
void setListViewSectionEnabled(velora::collections::ListView *view, bool enabled);
void setListViewSectionKeys(velora::collections::ListView *view, const QList<QString> &keys);
void clearListViewSectionKeyFunction(velora::collections::ListView *view);
void setBreadcrumbTextItems(velora::navigation::Breadcrumb *breadcrumb, const QList<QString> &items);
void setBreadcrumbMetadataItems(velora::navigation::Breadcrumb *breadcrumb,
                                const QList<velora::navigation::BreadcrumbItem> &items);
void setAnnotatedScrollBarDetailLabelText(velora::scrolling::AnnotatedScrollBar *scrollBar, int offset,
                                          const QString &text);
void clearAnnotatedScrollBarDetailLabelProvider(velora::scrolling::AnnotatedScrollBar *scrollBar);
bool annotatedScrollBarHasDetailLabelProvider(const velora::scrolling::AnnotatedScrollBar *scrollBar);
velora::status_info::Toast *showToastForBinding(QWidget *host, QWidget *anchor, const QString &message,
                                                velora::status_info::Toast::Severity severity, int durationMs,
                                                velora::status_info::Toast::Placement placement,
                                                const QMargins &margins);
velora::status_info::Toast *showOrUpdateToastForBinding(QWidget *host, QWidget *anchor, const QString &updateKey,
                                                        const QString &message,
                                                        velora::status_info::Toast::Severity severity,
                                                        int durationMs,
                                                        velora::status_info::Toast::Placement placement,
                                                        const QMargins &margins);
// The inspector's report as a velora::diagnostics::detail::ReportParts: the module turns its findings into
// dicts and lists itself, without the report's JSON in between.
QVariant inspectWidgetForBinding(QWidget *widget, int minimumHitWidth, int minimumHitHeight, int spacingGrid,
                                    bool checkClippedText, bool checkAccessibilityNames, bool checkHitAreas,
                                    bool checkFocusOrder, bool checkDuplicateActions, bool checkNestedScrolling,
                                    bool checkLayoutGrid);

// Shimmer elements as JSON: all entries or none are applied.
bool setShimmerElementsJsonForBinding(velora::status_info::Shimmer *shimmer, const QString &elementsJson);
QList<QVariant> shimmerElementsForBinding(const velora::status_info::Shimmer *shimmer);
void clearShimmerElementsForBinding(velora::status_info::Shimmer *shimmer);
