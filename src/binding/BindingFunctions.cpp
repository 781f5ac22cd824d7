/*
 * Gives Python plain functions for the parts of the library that it does not reach through
 * classes: theme, accent, fonts, motion, item views, toasts, inspection and shimmer elements.
 * Calls are passed on to the library's singletons, static functions or the given widget, and the
 * lasting state stays there. Enumerations cross the border as integers, and maps of overrides
 * cross as JSON objects. Checks made here turn bad input into a warning, a false or empty result,
 * or a call without effect. The item view functions are the exception for null: they dereference
 * the view at once and rely on None having been refused earlier.
 */
#include "BindingFunctions.h"

#include "core/IconCatalog.h"
#include "core/Logging.h"
#include "core/MotionPolicy.h"
#include "core/Resources.h"
#include "core/ThemeRegistry.h"
#include "core/UserTheme.h"
#include "core/VeloraElement.h"
#include "collections/DataGrid.h"
#include "collections/FlowView.h"
#include "collections/GridView.h"
#include "collections/ListView.h"
#include "collections/TreeView.h"
#include "diagnostics/Inspector.h"
#include "diagnostics/DiagnosticsReport_p.h"
#include "navigation/Breadcrumb.h"
#include "navigation/BreadcrumbItem.h"
#include "scrolling/AnnotatedScrollBar.h"
#include "scrolling/ScrollBar.h"
#include "status_info/Shimmer.h"
#include "status_info/ShimmerElementsJson_p.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QSysInfo>
#include <QtCore/QtNumeric>
#include <QtWidgets/QWidget>

#include <algorithm>

using velora::VeloraElement;

namespace {

// The value crosses as its integer, so Dark arrives as 1. Nothing is checked here, so both
// enumerations must keep the same numbers; renumbering one of them would still compile and
// silently select another theme.
VeloraElement::Theme toTheme(velora::binding::Theme theme)
{
    return VeloraElement::Theme(int(theme));
}

velora::binding::Theme fromTheme(VeloraElement::Theme theme)
{
    return velora::binding::Theme(int(theme));
}

// A handler may delete children or the widget itself, so the walk holds guarded pointers and skips
// what died meanwhile.
void refreshVeloraSubtree(QWidget *widget)
{
    // The guard turns null if the handler below deletes this widget. Without it, the update() and
    // children() calls that follow would touch freed memory.
    QPointer<QWidget> guard(widget);
    // A widget is handled before its children, so they see whatever its handler has already
    // changed. Widgets that are no VeloraElement have no handler to run, but they are still
    // repainted and searched, as themed controls may sit inside plain containers.
    if (auto *element = dynamic_cast<VeloraElement *>(widget))
        element->onThemeUpdated();
    if (!guard)
        return;
    widget->update();
    // The children are copied into a list of their own before any of them is visited, because a
    // handler that adds or deletes children would change the list being walked. Children added
    // during the walk are therefore not visited by it.
    QList<QPointer<QWidget>> children;
    for (QObject *child : widget->children()) {
        // Layouts, timers and other objects that are no widgets are left out. Dialogs and other
        // windows parented to this widget are children too, so they are refreshed as well.
        if (auto *childWidget = qobject_cast<QWidget *>(child))
            children.append(childWidget);
    }
    for (const QPointer<QWidget> &child : children) {
        if (child)
            refreshVeloraSubtree(child);
    }
}

// The binding's selection mode mirrors the library's member for member.
velora::binding::SelectionMode toBinding(velora::collections::SelectionMode mode)
{
    return velora::binding::SelectionMode(int(mode));
}

velora::collections::SelectionMode fromBinding(velora::binding::SelectionMode mode)
{
    return velora::collections::SelectionMode(int(mode));
}

} // namespace

void setTheme(velora::binding::Theme theme)
{
    VeloraElement::setTheme(toTheme(theme));
}

velora::binding::Theme currentTheme()
{
    return fromTheme(VeloraElement::currentTheme());
}

bool themeUsesDarkAppearance(velora::binding::Theme theme)
{
    return VeloraElement::themeUsesDarkAppearance(toTheme(theme));
}

int themeRevision()
{
    return velora::ThemeRegistry::instance().revision();
}

void resetThemeTokens()
{
    velora::ThemeRegistry::instance().resetToDefaults();
}

double fontScale()
{
    return velora::ThemeRegistry::instance().fontScale();
}

// The test is written as !(scale > 0.0) rather than scale <= 0.0 so that it also catches NaN, for
// which every ordering comparison is false. Infinity passes that first test and is stopped by
// qIsFinite(). So 0, -1, NaN and infinity leave the scale as it was, while 1.25 is passed on.
void setFontScale(double scale)
{
    // The registry refuses such a scale without a word; a script that passed it would never learn why
    // nothing changed.
    if (!(scale > 0.0) || !qIsFinite(scale)) {
        qCWarning(velora::logging::themeCategory,
            "setFontScale: ignored %g, which is not a finite number above 0", scale);
        return;
    }
    velora::ThemeRegistry::instance().setFontScale(scale);
}

// Reads the default accent from the tokens of the current global theme. The answer can change with
// setTheme(), and a widget's own overrides play no part in it.
QColor accentColor()
{
    return velora::ThemeRegistry::instance().colors(VeloraElement::currentTheme()).accentDefault;
}

// A default-constructed QColor is invalid and is refused here, so it cannot serve as a way to
// remove the accent override.
void setAccentColor(const QColor &color)
{
    if (!color.isValid()) {
        qCWarning(velora::logging::themeCategory, "setAccentColor: ignored a colour that is not valid");
        return;
    }
    velora::UserTheme::applyAccentOverride(color);
}

void applyUserTheme()
{
    velora::UserTheme::apply();
}

// The conversion to JSON turns nested maps into objects and lists into arrays, so Python can pass
// a nested dictionary. The result is the library's own verdict on the overrides.
bool applyThemeOverridesForBinding(const QMap<QString, QVariant> &overrides)
{
    return velora::UserTheme::applyOverrides(QJsonObject::fromVariantMap(overrides));
}

// QWidget and VeloraElement are unrelated bases, so only a dynamic_cast can get from one to the
// other. It gives null both for a null widget and for one that is not themed, and the answer is
// then false, with nothing changed.
bool setWidgetThemeOverridesForBinding(QWidget *widget, const QMap<QString, QVariant> &overrides)
{
    auto *element = dynamic_cast<VeloraElement *>(widget);
    if (element == nullptr)
        return false;
    return element->setThemeOverrides(QJsonObject::fromVariantMap(overrides));
}

// A null widget and a widget without theme support both give an empty map, so the map alone does
// not tell why it is empty.
QMap<QString, QVariant> widgetThemeOverridesForBinding(const QWidget *widget)
{
    const auto *element = dynamic_cast<const VeloraElement *>(widget);
    if (element == nullptr)
        return {};
    return element->themeOverrides().toVariantMap();
}

// Runs the theme handlers of the widget and its descendants before returning. The repaints come
// later, because update() only schedules them.
void refreshWidgetThemeForBinding(QWidget *widget)
{
    if (widget != nullptr)
        refreshVeloraSubtree(widget);
}

QFont fontForRole(Typography::FontRole role)
{
    return velora::ThemeRegistry::instance().resolvedFontStyle(role).toQFont();
}

QString iconGlyph(const QString &key)
{
    return Typography::Icons::glyph(key);
}

QList<QString> searchIconKeys(const QString &text)
{
    return Typography::Icons::searchKeys(text);
}

void setMotionMode(velora::binding::MotionMode mode)
{
    // Relies on both mode enumerations having the same numbers: Reduced crosses as 1, and
    // currentMotionMode() brings it back the same way.
    velora::MotionPolicy::instance().setMode(velora::MotionPolicy::Mode(int(mode)));
}

velora::binding::MotionMode currentMotionMode()
{
    return velora::binding::MotionMode(int(velora::MotionPolicy::instance().mode()));
}

bool shouldAnimateMotion(bool localAnimationEnabled, velora::binding::MotionKind kind)
{
    return velora::MotionPolicy::instance().shouldAnimate(localAnimationEnabled,
                                                          velora::MotionPolicy::Kind(int(kind)));
}

// Takes no motion kind, unlike shouldAnimateMotion(), so a caller cannot mark the duration as
// belonging to continuous motion.
int resolvedMotionDuration(int fullDurationMs, bool localAnimationEnabled)
{
    return velora::MotionPolicy::instance().resolvedDuration(fullDurationMs, localAnimationEnabled);
}

void prepareHighDpiApplication()
{
    // The velora:: prefix is essential. Without it the name would mean this very function, which
    // would then call itself without end. The same holds for initializeResources() below.
    velora::prepareHighDpiApplication();
}

bool initializeResources()
{
    return velora::initializeResources();
}

// The compile version is fixed by the Qt headers used for the build, while the runtime version is
// asked of the Qt library that is loaded, so the two may differ. The architecture is that of the
// running machine, not of the build. The version macros must expand to quoted strings, as
// QStringLiteral accepts nothing else.
QMap<QString, QVariant> bindingBuildInfo()
{
    // The versions are those this module was really built with, passed in by the build system.
    return {
        {QStringLiteral("zuzezuza_version"), QStringLiteral("1.9.2")},
        {QStringLiteral("pyside6_version"), QStringLiteral(ZUZEZUZA_PYSIDE6_VERSION)},
        {QStringLiteral("shiboken6_version"), QStringLiteral(ZUZEZUZA_SHIBOKEN6_VERSION)},
        {QStringLiteral("shiboken6_generator_version"), QStringLiteral(ZUZEZUZA_SHIBOKEN6_GENERATOR_VERSION)},
        {QStringLiteral("qt_compile_version"), QStringLiteral(QT_VERSION_STR)},
        {QStringLiteral("qt_runtime_version"), QString::fromLatin1(qVersion())},
        {QStringLiteral("architecture"), QSysInfo::currentCpuArchitecture()},
    };
}

// Item views. The module refuses None before these run, so the views are never null.

velora::binding::SelectionMode listViewSelectionMode(const velora::collections::ListView *view)
{
    return toBinding(view->selectionMode());
}

// The mode is converted by its number, so Extended arrives as 3. The setters of the other item
// views work alike and depend on the same match between the two enumerations.
void setListViewSelectionMode(velora::collections::ListView *view, velora::binding::SelectionMode mode)
{
    view->setSelectionMode(fromBinding(mode));
}

velora::scrolling::ScrollBar *listViewVerticalVeloraScrollBar(const velora::collections::ListView *view)
{
    return view->verticalVeloraScrollBar();
}

velora::scrolling::ScrollBar *listViewHorizontalVeloraScrollBar(const velora::collections::ListView *view)
{
    return view->horizontalVeloraScrollBar();
}

velora::binding::SelectionMode treeViewSelectionMode(const velora::collections::TreeView *view)
{
    return toBinding(view->selectionMode());
}

void setTreeViewSelectionMode(velora::collections::TreeView *view, velora::binding::SelectionMode mode)
{
    view->setSelectionMode(fromBinding(mode));
}

velora::scrolling::ScrollBar *treeViewVerticalVeloraScrollBar(const velora::collections::TreeView *view)
{
    return view->verticalVeloraScrollBar();
}

velora::scrolling::ScrollBar *treeViewHorizontalVeloraScrollBar(const velora::collections::TreeView *view)
{
    return view->horizontalVeloraScrollBar();
}

velora::binding::SelectionMode gridViewSelectionMode(const velora::collections::GridView *view)
{
    return toBinding(view->selectionMode());
}

void setGridViewSelectionMode(velora::collections::GridView *view, velora::binding::SelectionMode mode)
{
    view->setSelectionMode(fromBinding(mode));
}

velora::scrolling::ScrollBar *gridViewVerticalVeloraScrollBar(const velora::collections::GridView *view)
{
    return view->verticalVeloraScrollBar();
}

velora::binding::SelectionMode flowViewSelectionMode(const velora::collections::FlowView *view)
{
    return toBinding(view->selectionMode());
}

void setFlowViewSelectionMode(velora::collections::FlowView *view, velora::binding::SelectionMode mode)
{
    view->setSelectionMode(fromBinding(mode));
}

velora::scrolling::ScrollBar *flowViewVerticalVeloraScrollBar(const velora::collections::FlowView *view)
{
    return view->verticalVeloraScrollBar();
}

velora::binding::SelectionMode dataGridSelectionMode(const velora::collections::DataGrid *view)
{
    return toBinding(view->selectionMode());
}

void setDataGridSelectionMode(velora::collections::DataGrid *view, velora::binding::SelectionMode mode)
{
    view->setSelectionMode(fromBinding(mode));
}

velora::scrolling::ScrollBar *dataGridVerticalVeloraScrollBar(const velora::collections::DataGrid *view)
{
    return view->verticalVeloraScrollBar();
}

velora::scrolling::ScrollBar *dataGridHorizontalVeloraScrollBar(const velora::collections::DataGrid *view)
{
    return view->horizontalVeloraScrollBar();
}

// Single controls

bool listViewSectionEnabled(const velora::collections::ListView *view)
{
    return view && view->sectionEnabled();
}

void setListViewSectionEnabled(velora::collections::ListView *view, bool enabled)
{
    if (view)
        view->setSectionEnabled(enabled);
}

void setListViewSectionKeys(velora::collections::ListView *view, const QList<QString> &keys)
{
    if (!view)
        return;
    // The function owns its copy: later changes to the caller's list reach no section.
    view->setSectionKeyFunction([keys](int row) { return row >= 0 && row < keys.size() ? keys.at(row) : QString(); });
}

void clearListViewSectionKeyFunction(velora::collections::ListView *view)
{
    if (view)
        view->setSectionKeyFunction({});
}

void setBreadcrumbTextItems(velora::navigation::Breadcrumb *breadcrumb, const QList<QString> &items)
{
    if (breadcrumb)
        breadcrumb->setItems(items);
}

void setBreadcrumbMetadataItems(velora::navigation::Breadcrumb *breadcrumb,
                                const QList<velora::navigation::BreadcrumbItem> &items)
{
    if (breadcrumb)
        breadcrumb->setItems(items);
}

void setAnnotatedScrollBarDetailLabelText(velora::scrolling::AnnotatedScrollBar *scrollBar, int offset,
                                          const QString &text)
{
    if (!scrollBar)
        return;
    scrollBar->setDetailLabelProvider(
        [offset, text](int at) { return at == offset ? text : QString(); });
}

void clearAnnotatedScrollBarDetailLabelProvider(velora::scrolling::AnnotatedScrollBar *scrollBar)
{
    if (scrollBar)
        scrollBar->clearDetailLabelProvider();
}

bool annotatedScrollBarHasDetailLabelProvider(const velora::scrolling::AnnotatedScrollBar *scrollBar)
{
    return scrollBar && scrollBar->hasDetailLabelProvider();
}

namespace {

// Managed toasts become children of the anchor's window; the module makes the toast a Python child of
// the host, so the two must be the same widget. A toast that is not shown is said on the layout
// category: a Python caller otherwise sees only None and no toast.
bool toastHostMatches(const QWidget *host, const QWidget *anchor, const char *function)
{
    if (host && anchor && anchor->window() == host)
        return true;
    const char *reason = !host ? "the host is None"
        : !anchor              ? "the anchor is None"
                               : "the host is not the anchor's window";
    qCWarning(velora::logging::layoutCategory()).noquote()
        << QStringLiteral("%1: no toast shown: %2").arg(QLatin1String(function), QLatin1String(reason));
    return false;
}

} // namespace

velora::status_info::Toast *showToastForBinding(QWidget *host, QWidget *anchor, const QString &message,
                                                velora::status_info::Toast::Severity severity, int durationMs,
                                                velora::status_info::Toast::Placement placement,
                                                const QMargins &margins)
{
    if (!toastHostMatches(host, anchor, "showToastForBinding"))
        return nullptr;
    return velora::status_info::Toast::showToast(anchor, message, severity, durationMs, placement, margins);
}

velora::status_info::Toast *showOrUpdateToastForBinding(QWidget *host, QWidget *anchor, const QString &updateKey,
                                                        const QString &message,
                                                        velora::status_info::Toast::Severity severity,
                                                        int durationMs,
                                                        velora::status_info::Toast::Placement placement,
                                                        const QMargins &margins)
{
    if (!toastHostMatches(host, anchor, "showOrUpdateToastForBinding"))
        return nullptr;
    return velora::status_info::Toast::showOrUpdateToast(anchor, updateKey, message, severity, durationMs, placement,
                                                         margins);
}

QVariant inspectWidgetForBinding(QWidget *widget, int minimumHitWidth, int minimumHitHeight, int spacingGrid,
                                    bool checkClippedText, bool checkAccessibilityNames, bool checkHitAreas,
                                    bool checkFocusOrder, bool checkDuplicateActions, bool checkNestedScrolling,
                                    bool checkLayoutGrid)
{
    velora::diagnostics::InspectorOptions options;
    // Sizes and grid are at least 1 here, so a Python caller switches the grid check off with its flag,
    // never by a grid of 0.
    options.minimumHitWidth = std::max(1, minimumHitWidth);
    options.minimumHitHeight = std::max(1, minimumHitHeight);
    options.spacingGrid = std::max(1, spacingGrid);
    options.checkClippedText = checkClippedText;
    options.checkAccessibilityNames = checkAccessibilityNames;
    options.checkHitAreas = checkHitAreas;
    options.checkFocusOrder = checkFocusOrder;
    options.checkDuplicateActions = checkDuplicateActions;
    options.checkNestedScrolling = checkNestedScrolling;
    options.checkLayoutGrid = checkLayoutGrid;
    return QVariant::fromValue(velora::diagnostics::detail::reportParts(widget, options));
}

// Shimmer elements

bool setShimmerElementsJsonForBinding(velora::status_info::Shimmer *shimmer, const QString &elementsJson)
{
    if (!shimmer)
        return false;
    const auto elements = velora::status_info::detail::shimmerElementsFromJson(elementsJson.toUtf8());
    if (!elements)
        return false;
    shimmer->setElements(*elements);
    return true;
}

QList<QVariant> shimmerElementsForBinding(const velora::status_info::Shimmer *shimmer)
{
    if (!shimmer)
        return {};
    return velora::status_info::detail::shimmerElementsToVariantList(shimmer->elements());
}

void clearShimmerElementsForBinding(velora::status_info::Shimmer *shimmer)
{
    if (shimmer)
        shimmer->clearElements();
}
