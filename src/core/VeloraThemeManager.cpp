#include "core/VeloraThemeManager_p.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace velora {

namespace {
// Trivially destructible, so it stays readable after the manager itself is gone.
bool s_managerDestroyed = false;
} // namespace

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
            it.key()->onThemeUpdated();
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
            entry.element->onThemeUpdated();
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
            entry.element->onThemeUpdated();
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
