#include "core/VeloraThemeManager_p.h"

#include "core/VeloraElement_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QSet>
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

ThemeSourceFollower::ThemeSourceFollower(std::function<QObject *()> source, std::function<void()> follow)
    : m_source(std::move(source))
    , m_follow(std::move(follow))
{
    if (VeloraThemeManager *manager = VeloraThemeManager::instance())
        manager->registerFollower(this);
}

ThemeSourceFollower::~ThemeSourceFollower()
{
    if (VeloraThemeManager *manager = VeloraThemeManager::instance())
        manager->unregisterFollower(this);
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
            queueMovedSubtree(static_cast<QWidget *>(watched));
        break;
    case QEvent::DynamicPropertyChange:
        if (static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == kThemeOverrideProperty) {
            m_overrideSeen = true;
            if (watched->isWidgetType())
                return resolveOverrideChangeOn(static_cast<QWidget *>(watched), watched == m_notifiedByCaller);
        }
        break;
    default:
        break;
    }
    return false;
}

namespace {

// Every widget made with a parent sends ParentChange from its QWidget constructor, still without
// children and not yet an element: nothing below it can have built any state.
bool mayHoldThemedState(const QWidget *widget)
{
    return !widget->children().isEmpty() || dynamic_cast<const VeloraElement *>(widget);
}

bool liesIn(const QObject *object, const QObject *root)
{
    for (; object; object = object->parent()) {
        if (object == root)
            return true;
    }
    return false;
}

} // namespace

bool VeloraThemeManager::resolveOverrideChangeOn(QWidget *receiver, bool notifiedByCaller)
{
    // Qt delivers the event on to its receiver unless a filter reports it handled: a handler that
    // deleted the receiver must not have it delivered to the freed object. QObject::setProperty()
    // does nothing after the event, so handlers may run from here.
    const QPointer<QWidget> alive(receiver);
    if (notifiedByCaller)
        forgetAppliedThemes(receiver);
    else if (mayHoldThemedState(receiver))
        resolveSubtree(receiver);
    if (alive)
        followSourcesIn(receiver);
    return !alive;
}

void VeloraThemeManager::queueMovedSubtree(QWidget *root)
{
    if (!mayHoldThemedState(root)) {
        // A bare widget can still be what an open surface copies its override from.
        const bool followed = std::any_of(m_followers.keyBegin(), m_followers.keyEnd(),
            [root](const detail::ThemeSourceFollower *follower) { return follower->m_source() == root; });
        if (!followed)
            return;
    }
    const auto known = m_movedIndex.constFind(root);
    if (known != m_movedIndex.cend() && known.value())
        return;
    if (m_movedRoots.size() >= m_movedCompactAt) {
        // Widgets moved and deleted again before the event loop turned leave dead entries behind.
        m_movedRoots.removeIf([](const QPointer<QWidget> &moved) { return moved.isNull(); });
        m_movedIndex.removeIf([](const auto &entry) { return entry.value().isNull(); });
        m_movedCompactAt = std::max<qsizetype>(64, 2 * m_movedRoots.size());
    }
    m_movedRoots.append(root);
    m_movedIndex.insert(root, root);
    if (!std::exchange(m_movesQueued, true))
        QMetaObject::invokeMethod(this, &VeloraThemeManager::resolveMovedSubtrees, Qt::QueuedConnection);
}

void VeloraThemeManager::resolveMovedSubtrees()
{
    m_movesQueued = false;
    const QList<QPointer<QWidget>> moved = std::exchange(m_movedRoots, {});
    m_movedIndex.clear();
    m_movedCompactAt = 64;

    // A subtree that moved into another one that moved too is resolved with it, so that parents still
    // hear before their children. Decided before any handler runs and changes the tree.
    QSet<const QObject *> roots;
    for (const QPointer<QWidget> &root : moved) {
        if (root)
            roots.insert(root.data());
    }
    QList<QPointer<QWidget>> outermost;
    for (const QPointer<QWidget> &root : moved) {
        if (!root)
            continue;
        bool nested = false;
        for (const QObject *above = root->parent(); above && !nested; above = above->parent())
            nested = roots.contains(above);
        if (!nested)
            outermost.append(root);
    }

    for (const QPointer<QWidget> &root : std::as_const(outermost)) {
        if (root && mayHoldThemedState(root))
            resolveSubtree(root);
        if (root)
            followSourcesIn(root);
    }
    if (!m_movesQueued)
        m_passingThrough.clear();
}

void VeloraThemeManager::followSourcesIn(const QObject *root)
{
    if (m_followers.isEmpty())
        return;
    // A follower's handler may delete surfaces, the root or anything else: each is checked again
    // just before its turn, and the walk stops with the root.
    const QPointer<const QObject> alive(root);
    const QHash<detail::ThemeSourceFollower *, quint64> followers = m_followers;
    for (auto it = followers.cbegin(); it != followers.cend() && alive; ++it) {
        if (m_followers.value(it.key()) != it.value())
            continue;
        if (liesIn(it.key()->m_source(), root))
            it.key()->m_follow();
    }
}

void VeloraThemeManager::registerFollower(detail::ThemeSourceFollower *follower)
{
    m_followers.insert(follower, ++m_lastSerial);
}

void VeloraThemeManager::unregisterFollower(detail::ThemeSourceFollower *follower)
{
    m_followers.remove(follower);
}

void VeloraThemeManager::collectChanged(
    QWidget *widget, VeloraElement::Theme inherited, QList<Entry> &changed) const
{
    const VeloraElement::Theme theme = detail::themeOverrideOn(widget).value_or(inherited);
    // A widget still being built is no element yet; it reads its theme when its constructor does.
    if (auto *element = dynamic_cast<VeloraElement *>(widget)) {
        const auto serial = m_elements.constFind(element);
        if (element->d_ptr->appliedTheme >= 0 && serial != m_elements.cend()
            && (element->d_ptr->appliedTheme != qint8(theme)
                || isPassingThrough({ element, serial.value() })))
            changed.append({ element, serial.value() });
    }
    for (QObject *child : widget->children()) {
        if (child->isWidgetType())
            collectChanged(static_cast<QWidget *>(child), theme, changed);
    }
}

void VeloraThemeManager::noteReadOfPassingTheme(const VeloraElement *element)
{
    const auto serial = m_elements.constFind(const_cast<VeloraElement *>(element));
    if (serial != m_elements.cend())
        m_passingThrough.insert(element, serial.value());
}

void VeloraThemeManager::forgetAppliedThemes(QWidget *root)
{
    if (auto *element = dynamic_cast<VeloraElement *>(root))
        element->d_ptr->appliedTheme = -1;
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
        if (!isLive(entry) || entry.element->d_ptr->appliedTheme < 0)
            continue;
        const qint8 applied = entry.element->d_ptr->appliedTheme;
        entry.element->d_ptr->appliedTheme = -1; // taken again by the read below
        if (qint8(entry.element->effectiveTheme()) != applied || isPassingThrough(entry))
            notify(entry.element);
    }
}

void VeloraThemeManager::notify(VeloraElement *element)
{
    // The handler's own reads record the theme it builds with.
    element->d_ptr->appliedTheme = -1;
    m_passingThrough.remove(element);
    element->onThemeUpdated();
}

void VeloraThemeManager::unregisterElement(VeloraElement *element)
{
    // Deferred lists keep the pointer; every notification checks membership first.
    m_elements.remove(element);
    m_passingThrough.remove(element);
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
