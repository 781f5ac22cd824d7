/*
 * Offers theming, named states, anchor layout and property binding as plain Qt values and thin
 * wrapper objects. Theme values leave as nested maps that themeTokens() fills from an element's
 * getters, whether the element is a widget, one of its ancestors or a stand-alone probe.
 * StateGroup and AnchorSpec collect definitions in records of their own and hand these on whole,
 * the first to the state machinery it inherits, the second through AnchorLayout. Calls that can be
 * refused check their arguments first and answer false.
 */
#include "BindingApi.h"

#include "core/ThemeRegistry_p.h"

#include <QtCore/QMetaProperty>

#include <algorithm>
#include <cmath>

namespace velora::binding {

namespace {

QVariantMap colorTokens(const VeloraElement::Colors &colors)
{
    QVariantMap map;
    // Keys and members come from one table, so a colour added there reaches the map without a
    // change here.
    for (const detail::ColorMember &member : detail::kColorMembers)
        map.insert(QString::fromLatin1(member.key), colors.*(member.member));
    QVariantList charts;
    for (const QColor &colour : colors.charts)
        charts.append(colour);
    map.insert(QStringLiteral("charts"), charts);
    return map;
}

QVariantMap spacingTokens(const VeloraElement::Spacing &spacing)
{
    const auto &p = spacing.padding;
    const auto &g = spacing.gap;
    const auto &h = spacing.controlHeight;
    // The named groups are nested because their keys repeat: "standard" is both a control height
    // and a top-level size.
    return {
        {QStringLiteral("padding"),
         QVariantMap{{QStringLiteral("controlH"), p.controlH},
                     {QStringLiteral("controlV"), p.controlV},
                     {QStringLiteral("card"), p.card},
                     {QStringLiteral("dialog"), p.dialog},
                     {QStringLiteral("textFieldH"), p.textFieldH},
                     {QStringLiteral("textFieldV"), p.textFieldV},
                     {QStringLiteral("listItemH"), p.listItemH},
                     {QStringLiteral("listItemV"), p.listItemV}}},
        {QStringLiteral("gap"),
         QVariantMap{{QStringLiteral("tight"), g.tight},
                     {QStringLiteral("normal"), g.normal},
                     {QStringLiteral("loose"), g.loose},
                     {QStringLiteral("section"), g.section}}},
        {QStringLiteral("controlHeight"),
         QVariantMap{{QStringLiteral("small"), h.small},
                     {QStringLiteral("standard"), h.standard},
                     {QStringLiteral("large"), h.large}}},
        // Border widths are fixed by the design, not tokens.
        {QStringLiteral("border"), QVariantMap{{QStringLiteral("normal"), 1}, {QStringLiteral("focused"), 2}}},
        {QStringLiteral("xSmall"), spacing.xSmall},
        {QStringLiteral("small"), spacing.small},
        {QStringLiteral("medium"), spacing.medium},
        {QStringLiteral("standard"), spacing.standard},
        {QStringLiteral("large"), spacing.large},
        {QStringLiteral("xLarge"), spacing.xLarge},
        {QStringLiteral("xxLarge"), spacing.xxLarge},
    };
}

QVariantMap shadowTokens(const Elevation::Shadow &shadow)
{
    return {
        {QStringLiteral("offsetX"), shadow.offsetX},
        {QStringLiteral("offsetY"), shadow.offsetY},
        {QStringLiteral("blurRadius"), shadow.blurRadius},
        {QStringLiteral("spreadRadius"), shadow.spreadRadius},
        {QStringLiteral("color"), shadow.color},
        {QStringLiteral("opacity"), shadow.opacity},
    };
}

// A theme client that belongs to no widget: it follows the global theme and has no overrides.
class CurrentThemeTokenProbe : public VeloraElement
{
};

} // namespace

// Builds a snapshot from the element's getters, so the result holds what that element itself would
// use at this moment. It does not follow later theme changes; a caller has to ask again.
QVariantMap themeTokens(const VeloraElement &element)
{
    const VeloraElement::Radius radius = element.themeRadius();
    const VeloraElement::Animation animation = element.themeAnimation();
    const VeloraElement::Acrylic acrylic = element.themeAcrylic();
    const VeloraElement::Mica mica = element.themeMica();
    const VeloraElement::Smoke smoke = element.themeSmoke();
    // Position i names Elevation::Level(i), so the order has to follow the enum's values, and a
    // new level needs both a name here and a higher loop bound.
    static const char *const levels[] = {"none", "low", "medium", "high", "veryHigh"};
    QVariantMap elevation;
    for (int level = 0; level < 5; ++level)
        elevation.insert(QString::fromLatin1(levels[level]), shadowTokens(element.themeShadow(Elevation::Level(level))));
    static const char *const breakpointNames[] = {"small", "medium", "large"};
    QVariantMap breakpoints;
    for (int b = 0; b < 3; ++b)
        breakpoints.insert(QString::fromLatin1(breakpointNames[b]), element.themeBreakpoint(Breakpoints::Breakpoint(b)));
    const QColor backdropActive = element.themeBackdrop(true);
    const QColor backdropInactive = element.themeBackdrop(false);
    const int theme = int(element.effectiveTheme());

    return {
        {QStringLiteral("theme"), theme},
        {QStringLiteral("colors"), colorTokens(element.themeColors())},
        {QStringLiteral("radius"),
         QVariantMap{{QStringLiteral("none"), radius.none},
                     {QStringLiteral("control"), radius.control},
                     {QStringLiteral("overlay"), radius.overlay}}},
        {QStringLiteral("spacing"), spacingTokens(element.themeSpacing())},
        {QStringLiteral("animation"),
         QVariantMap{
             {QStringLiteral("duration"),
              QVariantMap{{QStringLiteral("fast"), animation.fast},
                          {QStringLiteral("normal"), animation.normal},
                          {QStringLiteral("slow"), animation.slow},
                          {QStringLiteral("verySlow"), animation.verySlow}}},
             {QStringLiteral("easing"),
              QVariantMap{{QStringLiteral("standard"), QVariant::fromValue(animation.standard)},
                          {QStringLiteral("accelerate"), QVariant::fromValue(animation.accelerate)},
                          {QStringLiteral("decelerate"), QVariant::fromValue(animation.decelerate)},
                          {QStringLiteral("entrance"), QVariant::fromValue(animation.entrance)},
                          {QStringLiteral("exit"), QVariant::fromValue(animation.exit)}}},
         }},
        {QStringLiteral("material"),
         QVariantMap{
             {QStringLiteral("acrylic"),
              QVariantMap{{QStringLiteral("tintColor"), acrylic.tintColor},
                          {QStringLiteral("tintOpacity"), acrylic.tintOpacity},
                          {QStringLiteral("luminosityOpacity"), acrylic.luminosityOpacity},
                          {QStringLiteral("blurRadius"), acrylic.blurRadius}}},
             {QStringLiteral("mica"),
              QVariantMap{{QStringLiteral("baseColor"), mica.baseColor}, {QStringLiteral("opacity"), mica.opacity}}},
             {QStringLiteral("smoke"),
              QVariantMap{{QStringLiteral("baseColor"), smoke.baseColor}, {QStringLiteral("opacity"), smoke.opacity}}},
         }},
        {QStringLiteral("elevation"), elevation},
        {QStringLiteral("breakpoints"), breakpoints},
        {QStringLiteral("backdrop"),
         QVariantMap{{QStringLiteral("active"), backdropActive}, {QStringLiteral("inactive"), backdropInactive}}},
    };
}

VeloraWidget::VeloraWidget(QWidget *parent)
    : QWidget(parent)
{
}

VeloraWidget::~VeloraWidget() = default;

velora::binding::Theme VeloraWidget::effectiveThemeForBinding() const
{
    // The cast goes by number, so the two enums must keep equal values for equal themes.
    return velora::binding::Theme(int(effectiveTheme()));
}

QFont VeloraWidget::themeFontForBinding(Typography::FontRole role) const
{
    return themeFont(role).toQFont();
}

QVariantMap VeloraWidget::themeTokensForBinding() const
{
    return themeTokens(*this);
}

void VeloraWidget::onThemeUpdated()
{
    // Nothing is cached here, so a repaint is enough; a subclass that stores tokens has to fetch
    // them again.
    update();
}

// Keeps its own record of the states, because addState() takes a state as a whole and a single
// change has to be merged in first.
StateGroup::StateGroup(QObject *parent)
    : QObject(parent)
    , m_definitions(std::make_unique<QMap<QString, velora::QMLState>>())
{
}

StateGroup::~StateGroup() = default;

// Adds one property change to a named state or replaces it, and returns false with nothing altered
// if a check fails.
bool StateGroup::addStateChange(const QString &name, QObject *target, const QString &propertyName,
                                const QVariant &value)
{
    if (name.isEmpty() || target == nullptr || propertyName.isEmpty())
        return false;
    const QByteArray property = propertyName.toUtf8();
    const QMetaObject *meta = target->metaObject();
    const int index = meta->indexOfProperty(property.constData());
    // indexOfProperty() knows declared properties; a dynamic one gives -1 and is looked up by name
    // instead.
    if (index >= 0) {
        if (!meta->property(index).isWritable())
            return false;
    } else if (!target->dynamicPropertyNames().contains(property)) {
        // A state must not create new dynamic properties.
        return false;
    }

    // Creates the state on first use. This comes after the checks, so a refused call leaves no
    // empty state behind.
    velora::QMLState &state = (*m_definitions)[name];
    state.name = name;
    // One target and property have one entry per state: setting a width to 100 and then to 200
    // leaves a single change to 200.
    auto existing = std::find_if(state.changes.begin(), state.changes.end(), [&](const velora::PropertyChange &change) {
        return change.target == target && change.property == property;
    });
    if (existing != state.changes.end())
        existing->value = value;
    else
        state.changes.append(velora::PropertyChange{target, property, value});
    addState(state);
    return true;
}

// Empties the state rather than removing it, so hasState() stays true. A name not known before
// becomes a state without changes.
void StateGroup::clearStateDefinition(const QString &name)
{
    if (name.isEmpty())
        return;
    velora::QMLState &state = (*m_definitions)[name];
    state.name = name;
    state.changes.clear();
    addState(state);
}

bool StateGroup::hasState(const QString &name) const
{
    return m_definitions->contains(name);
}

void StateGroup::setState(const QString &name)
{
    // The qualified name reaches the base class; a plain setState(name) would call this method
    // again without end.
    velora::QMLPlus::setState(name);
}

QString StateGroup::state() const
{
    return currentState();
}

AnchorSpec::AnchorSpec()
    : m_record(std::make_unique<velora::AnchorLayout::Anchors>())
{
}

// Copies the record itself, so changes to one spec do not show in the other.
AnchorSpec::AnchorSpec(const AnchorSpec &other)
    : m_record(std::make_unique<velora::AnchorLayout::Anchors>(*other.m_record))
{
}

AnchorSpec &AnchorSpec::operator=(const AnchorSpec &other)
{
    // Writes into the existing record, so a reference obtained from record() stays valid.
    if (this != &other)
        *m_record = *other.m_record;
    return *this;
}

AnchorSpec::~AnchorSpec() = default;

void AnchorSpec::setAnchor(AnchorEdge sourceEdge, QWidget *target, AnchorEdge targetEdge, int offset)
{
    // An edge number outside Left to VerticalCenter counts as None. The test relies on those two
    // being the lowest and the highest of the real edges.
    if (int(targetEdge) < Left || int(targetEdge) > VerticalCenter)
        targetEdge = None;
    velora::AnchorLayout::Anchor *slot = nullptr;
    switch (sourceEdge) {
    case Left: slot = &m_record->left; break;
    case Right: slot = &m_record->right; break;
    case Top: slot = &m_record->top; break;
    case Bottom: slot = &m_record->bottom; break;
    case HorizontalCenter: slot = &m_record->horizontalCenter; break;
    case VerticalCenter: slot = &m_record->verticalCenter; break;
    case None: break;
    }
    // A source edge of None, or one with no case, leaves the spec as it was.
    if (slot == nullptr)
        return;
    slot->target = target;
    slot->edge = int(targetEdge);
    slot->offset = offset;
}

void AnchorSpec::setFill(const QMargins &margins)
{
    // Edge anchors set earlier stay in the record beside the fill.
    m_record->fill = true;
    m_record->fillMargins = margins;
}

const velora::AnchorLayout::Anchors &AnchorSpec::record() const
{
    return *m_record;
}

AnchorLayout::AnchorLayout(QWidget *parent)
    : QObject(parent)
    , m_layout(new velora::AnchorLayout(parent))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

AnchorLayout::~AnchorLayout()
{
    // A host widget deletes its layout with itself; this relies on m_layout reading null by then,
    // as deleting null does nothing.
    delete m_layout.data();
}

bool AnchorLayout::addWidget(QWidget *widget, const AnchorSpec &anchors)
{
    // A layout without a host (no parent given, or a host that already had a layout and so refused
    // this one) would reparent the widget to nothing and lose it from the window.
    if (m_layout.isNull() || widget == nullptr || m_layout->parentWidget() == nullptr)
        return false;
    m_layout->addAnchoredWidget(widget, anchors.record());
    // The layout ignores its host and the host's ancestors.
    return m_layout->indexOf(widget) >= 0;
}

ScrollViewZoomAwareWidget::ScrollViewZoomAwareWidget(QWidget *parent)
    : QWidget(parent)
{ }

ScrollViewZoomAwareWidget::~ScrollViewZoomAwareWidget() = default;

QSizeF ScrollViewZoomAwareWidget::scrollViewUnscaledSize() const
{
    return QSizeF(width() / m_zoomFactor, height() / m_zoomFactor);
}

void ScrollViewZoomAwareWidget::setScrollViewZoomFactor(double factor)
{
    // A NaN or infinite factor would be stored and poison every later size.
    if (!std::isfinite(factor) || factor <= 0.0)
        return;
    // Read before the factor changes, because the default answer divides by the old one: 300 px at
    // 1.5 is 200 unscaled, and a new factor of 2 then makes it 400.
    const QSizeF unscaled = scrollViewUnscaledSize();
    m_zoomFactor = factor;
    // An override may answer anything: keep an extent it gives as NaN, bound the others.
    const auto extent = [factor](double unscaledExtent, int current) {
        if (std::isnan(unscaledExtent))
            return current;
        // Bounded before the cast, because converting an out-of-range double to int is undefined:
        // infinity becomes QWIDGETSIZE_MAX and a negative extent 0.
        return int(std::clamp(std::round(unscaledExtent * factor), 0.0, double(QWIDGETSIZE_MAX)));
    };
    // Qt holds the result within the widget's minimum and maximum size, so the next unscaled size
    // follows from what was really set.
    resize(extent(unscaled.width(), width()), extent(unscaled.height(), height()));
}

} // namespace velora::binding

// Checks what the chosen mode needs, then hands over to PropertyBinder; false means that no
// binding was made.
bool bindProperties(QObject *source, const QString &sourceProperty, QObject *target, const QString &targetProperty,
                    velora::binding::BindingMode mode)
{
    if (source == nullptr || target == nullptr || sourceProperty.isEmpty() || targetProperty.isEmpty())
        return false;
    const QByteArray sourceName = sourceProperty.toUtf8();
    const QByteArray targetName = targetProperty.toUtf8();
    const QMetaObject *sourceMeta = source->metaObject();
    const QMetaObject *targetMeta = target->metaObject();
    const int sourceIndex = sourceMeta->indexOfProperty(sourceName.constData());
    const int targetIndex = targetMeta->indexOfProperty(targetName.constData());
    // Dynamic properties end here too: they have no index and no notify signal.
    if (sourceIndex < 0 || targetIndex < 0)
        return false;
    const QMetaProperty sourceMetaProperty = sourceMeta->property(sourceIndex);
    const QMetaProperty targetMetaProperty = targetMeta->property(targetIndex);
    if (!sourceMetaProperty.hasNotifySignal() || !targetMetaProperty.isWritable())
        return false;
    const bool twoWay = mode == velora::binding::TwoWay;
    // Two-way binding needs a notify signal and a setter on both sides, so a read-only source can
    // be bound one way but not both.
    if (twoWay && (!targetMetaProperty.hasNotifySignal() || !sourceMetaProperty.isWritable()))
        return false;
    velora::PropertyBinder::bind(source, sourceName.constData(), target, targetName.constData(),
                                 twoWay ? velora::PropertyBinder::Direction::TwoWay
                                        : velora::PropertyBinder::Direction::OneWay);
    return true;
}

QVariantMap themeTokensForWidgetForBinding(const QWidget *widget)
{
    // Climbs from the widget itself to the nearest themed ancestor, whose own theme values then
    // apply. VeloraElement is a second base beside the QObject one, so the cast has to cross over,
    // which calls for dynamic_cast.
    for (const QObject *object = widget; object != nullptr; object = object->parent()) {
        if (const auto *element = dynamic_cast<const velora::VeloraElement *>(object))
            return velora::binding::themeTokens(*element);
    }
    // Reached for a null widget as well, since the loop then never runs.
    const velora::binding::CurrentThemeTokenProbe probe;
    return velora::binding::themeTokens(probe);
}
