#pragma once

#include "core/AnchorLayout.h"
#include "core/QMLPlus.h"
#include "core/VeloraElement.h"
#include "scrolling/ScrollViewZoomAware.h"

#include <QtCore/QMap>
#include <QtCore/QMargins>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

// Everything of the binding namespace is declared in this one block: the generator emits the
// namespace's enumerations once per place the namespace is opened, so a second block would define
// their converters twice.
namespace velora::binding {

// Python-facing mirrors of the library's enumerations, with the same members and values, so that
// conversions are plain casts. The library's own enumerations are not exposed. Each holds any int, as
// Python can build a value that names no member.
/// The global theme: Light (the default), Dark or HighContrast. See setTheme().
enum Theme : int {
    Light = 0,
    Dark = 1,
    HighContrast = 2,
};

/// The global motion policy: Full (the default), Reduced (short transitions, no continuous motion) or
/// Disabled (no animation). See setMotionMode().
enum MotionMode : int {
    Full = 0,
    Reduced = 1,
    Disabled = 2,
};

/// What a motion is: a Transition between two states, or Continuous motion such as a spinner.
enum MotionKind : int {
    Transition = 0,
    Continuous = 1,
};

/// How bindProperties() binds: OneWay from source to target, or TwoWay.
enum BindingMode : int {
    OneWay = 0,
    TwoWay = 1,
};

// Scoped, because None is already an enumerator of this namespace.
/// The selection mode of the library's item views: None (Python: None_), Single, Multiple (each click
/// toggles) or Extended (Shift and Ctrl). See listViewSelectionMode() and its siblings.
enum class SelectionMode {
    None = 0,
    Single = 1,
    Multiple = 2,
    Extended = 3,
};

/// An edge or centre line of a widget for AnchorSpec.setAnchor(); None turns an anchor off.
enum AnchorEdge : int {
    None = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    HorizontalCenter = 5,
    VerticalCenter = 6,
};

/*!
    A plain widget that follows the library's theme: the base class for Python widgets that paint
    themselves with the design tokens. It repaints on every theme and token change; a Python subclass
    overrides _onThemeUpdated to do more.
*/
class VeloraWidget : public QWidget, public velora::VeloraElement, public velora::QMLPlus
{
public:
    explicit VeloraWidget(QWidget *parent = nullptr);
    ~VeloraWidget() override;

    /// The theme the widget is drawn in: its own or an ancestor's theme override, else the global theme.
    velora::binding::Theme effectiveThemeForBinding() const;
    /// The theme's font for the type ramp \a role (Body by default), as a QFont.
    QFont themeFontForBinding(Typography::FontRole role = Typography::FontRole::Body) const;
    /// A snapshot of this widget's design tokens (colours, radii, spacing, motion, materials, shadows,
    /// breakpoints, backdrops) as a nested map; later token changes do not alter it.
    QVariantMap themeTokensForBinding() const;

    void onThemeUpdated() override;
};

/*!
    Named states for Python: lists of (object, property, value) changes to switch between. Changing the
    current state's definition takes effect the next time the group enters it.
*/
class StateGroup : public QObject, public velora::QMLPlus
{
public:
    explicit StateGroup(QObject *parent = nullptr);
    ~StateGroup() override;

    /// Adds or replaces the change of \a target's \a propertyName in state \a name. The property must be
    /// a writable declared property or an existing dynamic one; false (and no change) otherwise.
    bool addStateChange(const QString &name, QObject *target, const QString &propertyName, const QVariant &value);
    /// Empties the state \a name, creating it when it did not exist.
    void clearStateDefinition(const QString &name);
    /// Whether a state \a name was defined by addStateChange() or clearStateDefinition().
    bool hasState(const QString &name) const;
    /*!
        Switches to the state \a name: first every property a state changed gets back the value it had
        before the first change, then the state's changes are written. The empty name only restores
        those values. The current name and names never defined are ignored.
    */
    void setState(const QString &name);
    /// The name of the state last switched to; empty at first and after switching to the empty name.
    QString state() const;

private:
    std::unique_ptr<QMap<QString, velora::QMLState>> m_definitions;
};

/// The anchors of one widget, for AnchorLayout::addWidget. Copies are independent.
class AnchorSpec
{
public:
    AnchorSpec();
    AnchorSpec(const AnchorSpec &other);
    AnchorSpec &operator=(const AnchorSpec &other);
    ~AnchorSpec();

    /// Anchors the \a sourceEdge of the widget to \a targetEdge of \a target. A None source edge
    /// changes nothing; a None target edge or a null target turns the slot off.
    void setAnchor(AnchorEdge sourceEdge, QWidget *target, AnchorEdge targetEdge, int offset = 0);
    /// Makes the widget cover the host less \a margins; the six anchors are then ignored.
    void setFill(const QMargins &margins = QMargins());

    const velora::AnchorLayout::Anchors &record() const;

private:
    std::unique_ptr<velora::AnchorLayout::Anchors> m_record;
};

/// Places widgets on a host widget by their anchors, through the library's anchor layout.
class AnchorLayout : public QObject
{
public:
    explicit AnchorLayout(QWidget *parent = nullptr);
    ~AnchorLayout() override;

    /// Adds \a widget (or re-anchors it) with a copy of \a anchors. False, and nothing done, when the
    /// layout is gone or has no host widget to place the widget on, and for that host or one of its
    /// ancestors.
    bool addWidget(QWidget *widget, const AnchorSpec &anchors);

private:
    QPointer<velora::AnchorLayout> m_layout;
};

/*!
    A plain widget that a zooming ScrollView resizes instead of stretching: its unscaled size is its size
    divided by the zoom factor it was last given (1.0 at first). A Python subclass may answer its own
    unscaled size or react to the factor by overriding either operation.
*/
class ScrollViewZoomAwareWidget : public QWidget, public velora::scrolling::ScrollViewZoomAware
{
public:
    explicit ScrollViewZoomAwareWidget(QWidget *parent = nullptr);
    ~ScrollViewZoomAwareWidget() override;

    QSizeF scrollViewUnscaledSize() const override;
    /// Resizes the widget to the unscaled size times \a factor. Factors that are not finite and
    /// positive are ignored.
    void setScrollViewZoomFactor(double factor) override;

private:
    double m_zoomFactor = 1.0;
};

/// The token map of a theme client: every colour, radius, spacing, motion, material and shadow value.
QVariantMap themeTokens(const velora::VeloraElement &element);

} // namespace velora::binding

/// Makes \a target's property follow \a source's (and back, for TwoWay; any other mode binds one way);
/// false when either property is missing, the source has no notify signal or the written side is
/// read-only.
bool bindProperties(QObject *source, const QString &sourceProperty, QObject *target, const QString &targetProperty,
                    velora::binding::BindingMode mode);

/// The token map of the nearest library control at or above \a widget, or of the global theme.
QVariantMap themeTokensForWidgetForBinding(const QWidget *widget);
