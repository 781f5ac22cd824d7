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
/// Sets the global theme; every library control follows it unless it carries an override of its own.
/// Setting the current theme again notifies nobody.
void setTheme(velora::binding::Theme theme);
/// The global theme. Light until setTheme() changes it.
velora::binding::Theme currentTheme();
/// Whether \a theme paints light on dark: true for Dark and HighContrast.
bool themeUsesDarkAppearance(velora::binding::Theme theme);
/// A counter that advances with every accepted token change (theme, accent, overrides, font scale).
int themeRevision();
/// Puts every design token back to the built-in values: the colours of the three themes (dropping the
/// accent, the user theme and the overrides given to every control), the corner radii, the font family
/// and the font scale, which becomes 1 again. The global theme and each control's own overrides stay.
void resetThemeTokens();
/// The factor applied to every font of the type ramp. Default 1.
double fontScale();
/// Sets the factor applied to every font of the type ramp. A scale that is not a finite number above
/// 0 is refused and the old one kept. Others are stored and read back as given; text follows the scale
/// up to 10 and never gets below 1 pixel. A refused or bounded scale is said on the "zuzezuza.theme"
/// logging category.
void setFontScale(double scale);
/// The accent colour (the accentDefault token) of the current global theme.
QColor accentColor();
/// Makes \a color the accent of the light and dark themes (HighContrast keeps its own); the derived
/// accent tokens follow. \a color may be anything Qt converts to a colour, a name such as "#0a7"
/// included. An invalid colour is ignored, with a warning on the "zuzezuza.theme" logging category.
void setAccentColor(const QColor &color);
/// Reads and applies the user's theme file.
void applyUserTheme();
/// Applies token overrides given as a dict of the user theme's keys to every control. False, and
/// nothing changed, when the overrides are invalid.
bool applyThemeOverridesForBinding(const QMap<QString, QVariant> &overrides);

// Per-widget theme
/// Gives one library control token overrides of its own (a dict of the user theme's keys); it
/// re-resolves its tokens and repaints. False, with no change, when \a widget is None or no library
/// control, or when the overrides are invalid or equal to its current ones.
bool setWidgetThemeOverridesForBinding(QWidget *widget, const QMap<QString, QVariant> &overrides);
/// The token overrides of one library control as a dict; empty for None or a widget that is no
/// library control.
QMap<QString, QVariant> widgetThemeOverridesForBinding(const QWidget *widget);
/// Re-applies the theme to \a widget and every widget below it, parents before children, and
/// repaints them. None is refused.
void refreshWidgetThemeForBinding(QWidget *widget);

// Fonts
/// A new font of the type ramp role \a role, with the font scale applied, independent of any widget.
QFont fontForRole(Typography::FontRole role);

// Icons
/// The glyph of an icon catalog key such as "ic_velora_add_20_regular": the one character of the icon
/// font that draws that icon. Empty when \a key is no key (letter case and blanks count). Controls that
/// take a glyph, as FontIcon and Button.setIconGlyph do, take the key itself as well; one the catalog
/// lacks is drawn as its text and said once on the "zuzezuza.typography" logging category.
QString iconGlyph(const QString &key);
/// The icon catalog keys that match \a text; every key when \a text holds no word. Text and keys split
/// into words at blanks, underscores and hyphens, and a key matches when each word of \a text, in any
/// letter case, begins one of its words: "arrow up 20" finds "ic_velora_arrow_up_20_regular" and
/// "ic_velora_arrow_upload_20_regular". Keys that match word for word come first: each word of \a text
/// is a whole word of the key, and the icon's name has no word that \a text lacks ("pin 20" lists
/// "ic_velora_pin_20_regular" before "ic_velora_calendar_pin_20_regular"). Within each of the two groups
/// the keys are ordered by icon name and then by size.
QList<QString> searchIconKeys(const QString &text);

// Motion
/// Sets the global motion policy: Full, Reduced (transitions kept short, continuous motion stopped)
/// or Disabled (no animation). Default Full.
void setMotionMode(velora::binding::MotionMode mode);
/// The global motion policy's mode. Default Full.
velora::binding::MotionMode currentMotionMode();
/// Whether motion of \a kind may run for a control whose own animation switch is
/// \a localAnimationEnabled: never with the switch off or in Disabled mode; in Reduced mode only
/// transitions.
bool shouldAnimateMotion(bool localAnimationEnabled, velora::binding::MotionKind kind);
/// The duration in milliseconds a transition of \a fullDurationMs gets under the motion policy: 0
/// when it may not animate, at most 50 in Reduced mode; negative durations count as 0.
int resolvedMotionDuration(int fullDurationMs, bool localAnimationEnabled);

// Start-up and build information
/// Lets fractional screen scales through unrounded. Call it before the QApplication exists; later
/// it only logs a warning on "zuzezuza.windowing".
void prepareHighDpiApplication();
/// Registers the embedded resources and, once a QGuiApplication exists, loads the embedded fonts
/// (once per process). Returns whether every font face was registered; false before the application
/// exists, with a warning on "zuzezuza.typography".
bool initializeResources();
/// The versions the module was built with and runs on, as a dict of strings: zuzezuza_version,
/// pyside6_version, shiboken6_version, shiboken6_generator_version, qt_compile_version,
/// qt_runtime_version and architecture.
QMap<QString, QVariant> bindingBuildInfo();

// Item views: their own selection mode and overlay scroll bars, which the classes withhold in Python
// (a view's selectionMode() there is the Qt base's). The view is never null: the module refuses None.
/// The list view's own selection mode (not the one of its Qt base). None is refused.
velora::binding::SelectionMode listViewSelectionMode(const velora::collections::ListView *view);
/// Sets the list view's own selection mode, which also sets the Qt base's; an unchanged mode emits
/// nothing. None is refused.
void setListViewSelectionMode(velora::collections::ListView *view, velora::binding::SelectionMode mode);
/// The list view's vertical overlay scroll bar, which the view owns. None is refused.
velora::scrolling::ScrollBar *listViewVerticalVeloraScrollBar(const velora::collections::ListView *view);
/// The list view's horizontal overlay scroll bar, which the view owns. None is refused.
velora::scrolling::ScrollBar *listViewHorizontalVeloraScrollBar(const velora::collections::ListView *view);
/// The tree view's own selection mode (not the one of its Qt base). None is refused.
velora::binding::SelectionMode treeViewSelectionMode(const velora::collections::TreeView *view);
/// Sets the tree view's own selection mode, which also sets the Qt base's; an unchanged mode emits
/// nothing. None is refused.
void setTreeViewSelectionMode(velora::collections::TreeView *view, velora::binding::SelectionMode mode);
/// The tree view's vertical overlay scroll bar, which the view owns. None is refused.
velora::scrolling::ScrollBar *treeViewVerticalVeloraScrollBar(const velora::collections::TreeView *view);
/// The tree view's horizontal overlay scroll bar, which the view owns. None is refused.
velora::scrolling::ScrollBar *treeViewHorizontalVeloraScrollBar(const velora::collections::TreeView *view);
/// The grid view's own selection mode (not the one of its Qt base). None is refused.
velora::binding::SelectionMode gridViewSelectionMode(const velora::collections::GridView *view);
/// Sets the grid view's own selection mode, which also sets the Qt base's; an unchanged mode emits
/// nothing. None is refused.
void setGridViewSelectionMode(velora::collections::GridView *view, velora::binding::SelectionMode mode);
/// The grid view's vertical overlay scroll bar, which the view owns. None is refused.
velora::scrolling::ScrollBar *gridViewVerticalVeloraScrollBar(const velora::collections::GridView *view);
/// The flow view's own selection mode (not the one of its Qt base). None is refused.
velora::binding::SelectionMode flowViewSelectionMode(const velora::collections::FlowView *view);
/// Sets the flow view's own selection mode, which also sets the Qt base's; an unchanged mode emits
/// nothing. None is refused.
void setFlowViewSelectionMode(velora::collections::FlowView *view, velora::binding::SelectionMode mode);
/// The flow view's vertical overlay scroll bar, which the view owns. None is refused.
velora::scrolling::ScrollBar *flowViewVerticalVeloraScrollBar(const velora::collections::FlowView *view);
/// The data grid's own selection mode (not the one of its Qt base). None is refused.
velora::binding::SelectionMode dataGridSelectionMode(const velora::collections::DataGrid *view);
/// Sets the data grid's own selection mode, which also sets the Qt base's; an unchanged mode emits
/// nothing. None is refused.
void setDataGridSelectionMode(velora::collections::DataGrid *view, velora::binding::SelectionMode mode);
/// The data grid's vertical overlay scroll bar, which the grid owns. None is refused.
velora::scrolling::ScrollBar *dataGridVerticalVeloraScrollBar(const velora::collections::DataGrid *view);
/// The data grid's horizontal overlay scroll bar, which the grid owns. None is refused.
velora::scrolling::ScrollBar *dataGridHorizontalVeloraScrollBar(const velora::collections::DataGrid *view);

// Members of single controls that take native callables or are static; a null control does nothing.
/// Whether the list view draws section headers (its sectionEnabled property); false for None.
bool listViewSectionEnabled(const velora::collections::ListView *view);
/// Switches the list view's section headers on or off; sections show only while a key list is set.
/// Does nothing for None.
void setListViewSectionEnabled(velora::collections::ListView *view, bool enabled);
/// Gives row r of the list view the section key \a keys[r] (a copy: later changes to the list do not
/// reach the view); rows past the end have the empty key. A row starts a section where its key differs
/// from the row above. Replaces any key function set before; does nothing for None.
void setListViewSectionKeys(velora::collections::ListView *view, const QList<QString> &keys);
/// Removes the list view's section keys, and with them its sections. Does nothing for None.
void clearListViewSectionKeyFunction(velora::collections::ListView *view);
/// Replaces the breadcrumb's items with one item per string of \a items. Does nothing for None.
void setBreadcrumbTextItems(velora::navigation::Breadcrumb *breadcrumb, const QList<QString> &items);
/// Replaces the breadcrumb's items with \a items, with their data and accessible names. Does nothing
/// for None.
void setBreadcrumbMetadataItems(velora::navigation::Breadcrumb *breadcrumb,
                                const QList<velora::navigation::BreadcrumbItem> &items);
/// Makes the scroll bar show \a text as its detail label at exactly \a offset and no detail label
/// elsewhere, replacing any provider set before (one offset at a time). Does nothing for None.
void setAnnotatedScrollBarDetailLabelText(velora::scrolling::AnnotatedScrollBar *scrollBar, int offset,
                                          const QString &text);
/// Removes the scroll bar's detail-label provider; the labels' own detail texts show again. Does
/// nothing for None.
void clearAnnotatedScrollBarDetailLabelProvider(velora::scrolling::AnnotatedScrollBar *scrollBar);
/// Whether the scroll bar holds a detail-label provider, whoever installed it; false for None.
bool annotatedScrollBarHasDetailLabelProvider(const velora::scrolling::AnnotatedScrollBar *scrollBar);
/// Shows a toast with \a message at \a anchor, stacked with the other toasts of its window and
/// \a placement; \a durationMs 0 or less keeps it until dismissed. \a host must be the anchor's
/// top-level window: the toast lives as long as the host. Returns the toast, or None (nothing shown)
/// when host or anchor is None or the host is not the anchor's window; a warning on the
/// "zuzezuza.layout" logging category then says why.
velora::status_info::Toast *showToastForBinding(QWidget *host, QWidget *anchor, const QString &message,
                                                velora::status_info::Toast::Severity severity, int durationMs,
                                                velora::status_info::Toast::Placement placement,
                                                const QMargins &margins);
/// Updates the open toast of the anchor's window and \a placement that carries \a updateKey, or
/// shows a new one that carries it (an empty key always shows a new one). Returns that toast, the same
/// object when updated, or None (nothing shown) under the conditions of showToastForBinding().
velora::status_info::Toast *showOrUpdateToastForBinding(QWidget *host, QWidget *anchor, const QString &updateKey,
                                                        const QString &message,
                                                        velora::status_info::Toast::Severity severity,
                                                        int durationMs,
                                                        velora::status_info::Toast::Placement placement,
                                                        const QMargins &margins);
// The inspector's report as a velora::diagnostics::detail::ReportParts: the module turns its findings into
// dicts and lists itself, without the report's JSON in between.
/// Inspects \a widget and everything below it for clipped text, missing accessible names, small hit
/// areas, focus order, duplicate actions, nested scrolling and off-grid layout, each check switched by
/// its flag; sizes and grid below 1 count as 1. Returns the report as a dict. None is refused.
/// The off-grid check reads each layout's margins and spacing as QLayout reports them, so a value the
/// application left to Qt counts too (the style's default spacing of 6 is off a grid of 4). The
/// library's own controls keep their layouts on the 4 px grid: the findings are the application's.
QVariant inspectWidgetForBinding(QWidget *widget, int minimumHitWidth, int minimumHitHeight, int spacingGrid,
                                    bool checkClippedText, bool checkAccessibilityNames, bool checkHitAreas,
                                    bool checkFocusOrder, bool checkDuplicateActions, bool checkNestedScrolling,
                                    bool checkLayoutGrid);

// Shimmer elements as JSON: all entries or none are applied.
/// Gives the shimmer the custom elements of \a elementsJson, a JSON array of objects with the
/// members shape (0 rectangle, 1 rounded, 2 ellipse, 3 pill; default 1), x, y, width, height (default
/// 0) and radius (default -1: the shape's own); x counts from the leading edge, so that a right-to-left
/// shimmer shows the mirror image. All elements are applied or none: false, and the
/// shimmer unchanged, for text that is no JSON array of objects, or for None.
bool setShimmerElementsJsonForBinding(velora::status_info::Shimmer *shimmer, const QString &elementsJson);
/// The shimmer's custom elements as dicts with the keys shape, rect (a QRectF) and radius; empty for
/// None.
QList<QVariant> shimmerElementsForBinding(const velora::status_info::Shimmer *shimmer);
/// Empties the shimmer's custom elements; its template stays. Does nothing for None.
void clearShimmerElementsForBinding(velora::status_info::Shimmer *shimmer);
