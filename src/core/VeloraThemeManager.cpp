#include "core/VeloraThemeManager_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>

namespace velora {

namespace {
// Trivially destructible, so it stays readable after the manager itself is gone.
bool s_managerDestroyed = false;
} // namespace

namespace detail {

void setThemeOverrideNotifiedByCaller(QObject *target, const QVariant &value)
{
    if (VeloraThemeManager *manager = VeloraThemeManager::instance())
        manager->setThemeOverrideNotifiedByCaller(target, value);
    else
        target->setProperty(kThemeOverrideProperty, value);
}

} // namespace detail

VeloraThemeManager *VeloraThemeManager::instance()
{
    if (s_managerDestroyed)
        return nullptr;
    static VeloraThemeManager manager;
    return &manager;
}

VeloraThemeManager::VeloraThemeManager() = default;

VeloraThemeManager::~VeloraThemeManager()
{
    s_managerDestroyed = true;
}

void VeloraThemeManager::registerElement(VeloraElement *element)
{
    m_elements.insert(element, ++m_lastSerial);
    if (m_watchedApplication != QCoreApplication::instance())
        watchApplication();
}

void VeloraThemeManager::watchApplication()
{
    m_watchedApplication = QCoreApplication::instance();
    if (!m_watchedApplication)
        return;
    // Filters see every event of the GUI thread; this one costs a type test for all but two kinds.
    m_watchedApplication->installEventFilter(this);
    // Overrides set before the first element existed were not seen being set.
    if (!m_overrideSeen && qobject_cast<QApplication *>(m_watchedApplication)) {
        const QWidgetList widgets = QApplication::allWidgets();
        m_overrideSeen = std::any_of(widgets.cbegin(), widgets.cend(),
            [](const QWidget *widget) {
                return widget->dynamicPropertyNames().contains(QByteArrayView(kThemeOverrideProperty));
            });
    }
}

bool VeloraThemeManager::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        if (m_overrideSeen && watched->isWidgetType())
            return resolveSubtreeOf(static_cast<QWidget *>(watched));
        break;
    case QEvent::DynamicPropertyChange:
        if (static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == kThemeOverrideProperty) {
            m_overrideSeen = true;
            if (!watched->isWidgetType())
                break;
            if (watched == m_notifiedByCaller)
                forgetAppliedThemes(static_cast<QWidget *>(watched));
            else
                return resolveSubtreeOf(static_cast<QWidget *>(watched));
        }
        break;
    default:
        break;
    }
    return false;
}

bool VeloraThemeManager::resolveSubtreeOf(QWidget *receiver)
{
    // Every widget made with a parent gets here from its QWidget constructor, still without children
    // and not yet an element: nothing below it can have built any state.
    if (receiver->children().isEmpty() && !dynamic_cast<VeloraElement *>(receiver))
        return false;
    // Qt delivers the event on to its receiver unless a filter reports it handled: a handler that
    // deleted the receiver must not have it delivered to the freed object.
    const QPointer<QWidget> alive(receiver);
    resolveSubtree(receiver);
    return !alive;
}

void VeloraThemeManager::collectChanged(
    QWidget *widget, VeloraElement::Theme inherited, QList<Entry> &changed) const
{
    const VeloraElement::Theme theme = detail::themeOverrideOn(widget).value_or(inherited);
    // A widget still being built is no element yet; it reads its theme when its constructor does.
    if (auto *element = dynamic_cast<VeloraElement *>(widget)) {
        if (element->m_appliedTheme >= 0 && element->m_appliedTheme != qint8(theme)) {
            const auto serial = m_elements.constFind(element);
            if (serial != m_elements.cend())
                changed.append({ element, serial.value() });
        }
    }
    for (QObject *child : widget->children()) {
        if (child->isWidgetType())
            collectChanged(static_cast<QWidget *>(child), theme, changed);
    }
}

void VeloraThemeManager::forgetAppliedThemes(QWidget *root)
{
    if (auto *element = dynamic_cast<VeloraElement *>(root))
        element->m_appliedTheme = -1;
    for (QObject *child : root->children()) {
        if (child->isWidgetType())
            forgetAppliedThemes(static_cast<QWidget *>(child));
    }
}

void VeloraThemeManager::setThemeOverrideNotifiedByCaller(QObject *target, const QVariant &value)
{
    const QObject *const outer = std::exchange(m_notifiedByCaller, target);
    target->setProperty(kThemeOverrideProperty, value);
    m_notifiedByCaller = outer;
}

void VeloraThemeManager::resolveSubtree(QWidget *root)
{
    QList<Entry> changed;
    collectChanged(root, detail::themeOfPlace(root->parent()), changed);

    // Parents before children. A handler may move, re-theme or delete anything: each element is checked
    // again just before its turn.
    for (const Entry &entry : std::as_const(changed)) {
        if (!isLive(entry) || entry.element->m_appliedTheme < 0)
            continue;
        const qint8 applied = entry.element->m_appliedTheme;
        entry.element->m_appliedTheme = -1; // taken again by the read below
        if (qint8(entry.element->effectiveTheme()) != applied)
            notify(entry.element);
    }
}

void VeloraThemeManager::notify(VeloraElement *element)
{
    // The handler's own reads record the theme it builds with.
    element->m_appliedTheme = -1;
    element->onThemeUpdated();
}

void VeloraThemeManager::unregisterElement(VeloraElement *element)
{
    // Deferred lists keep the pointer; every notification checks membership first.
    m_elements.remove(element);
}

int VeloraThemeManager::startBroadcast()
{
    m_generation = int(quint32(m_generation) + 1u);
    m_deferredElements.clear();
    m_deferredIndex = 0;
    return m_generation;
}

void VeloraThemeManager::setTheme(VeloraElement::Theme theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    const int generation = startBroadcast();

    const QHash<VeloraElement *, quint64> elements = m_elements;
    for (auto it = elements.cbegin(); it != elements.cend(); ++it) {
        if (isLive({ it.key(), it.value() }))
            notify(it.key());
        if (m_generation != generation)
            return;
    }
}

void VeloraThemeManager::setThemeDeferred(VeloraElement::Theme theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    notifyVisibleThenDeferred();
}

void VeloraThemeManager::notifyVisibleThenDeferred()
{
    const int generation = startBroadcast();

    const QHash<VeloraElement *, quint64> elements = m_elements;
    QList<Entry> visible;
    visible.reserve(elements.size());
    m_deferredElements.reserve(elements.size());
    for (auto it = elements.cbegin(); it != elements.cend(); ++it) {
        const QWidget *widget = dynamic_cast<const QWidget *>(it.key());
        if (widget && !widget->isVisible())
            m_deferredElements.append({ it.key(), it.value() });
        else
            visible.append({ it.key(), it.value() });
    }

    for (const Entry &entry : std::as_const(visible)) {
        if (isLive(entry))
            notify(entry.element);
        if (m_generation != generation)
            return;
    }

    if (!m_deferredElements.isEmpty())
        QTimer::singleShot(0, this, [this, generation] { notifyDeferredBatch(generation); });
}

void VeloraThemeManager::notifyDeferredBatch(int generation)
{
    if (generation != m_generation)
        return;

    const qsizetype start = m_deferredIndex;
    const qsizetype end = std::min(m_deferredElements.size(), start + kDeferredBatchSize);
    for (qsizetype i = start; i < end; ++i) {
        m_deferredIndex = i + 1;
        const Entry entry = m_deferredElements.at(i);
        if (isLive(entry))
            notify(entry.element);
        if (generation != m_generation)
            return;
    }

    if (m_deferredIndex < m_deferredElements.size()) {
        QTimer::singleShot(
            kDeferredBatchIntervalMs, this, [this, generation] { notifyDeferredBatch(generation); });
    } else {
        m_deferredElements.clear();
        m_deferredIndex = 0;
    }
}

} // namespace velora

#include "moc_VeloraThemeManager_p.cpp"
