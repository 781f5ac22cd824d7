#include "BindingApi.h"

#include "core/ThemeRegistry_p.h"

namespace velora::binding {

namespace {

QVariantMap colorTokens(const VeloraElement::Colors &colors)
{
    QVariantMap map;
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

QVariantMap themeTokens(const VeloraElement &element)
{
    const VeloraElement::Radius radius = element.themeRadius();
    const VeloraElement::Animation animation = element.themeAnimation();
    const VeloraElement::Acrylic acrylic = element.themeAcrylic();
    const VeloraElement::Mica mica = element.themeMica();
    const VeloraElement::Smoke smoke = element.themeSmoke();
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
    update();
}

} // namespace velora::binding

QVariantMap themeTokensForWidgetForBinding(const QWidget *widget)
{
    for (const QObject *object = widget; object != nullptr; object = object->parent()) {
        if (const auto *element = dynamic_cast<const velora::VeloraElement *>(object))
            return velora::binding::themeTokens(*element);
    }
    const velora::binding::CurrentThemeTokenProbe probe;
    return velora::binding::themeTokens(probe);
}
