#pragma once

// Python-side ownership of the widgets and actions that containers and command hosts take into their
// keeping. Only the generated wrappers include this header; the generator never parses it.

#include <basewrapper.h>
#include <bindingmanager.h>
#include <gilstate.h>
#include <pysideqobject.h>
#include <sbkpython.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <cstring>
#include <utility>

namespace velora::binding::detail {

/*!
    A widget a container accepted becomes a Python child of the container: a widget made in Python
    without a parent then outlives the caller's last reference for as long as the container's Python
    object does, while the native side disposes of it by its WidgetOwnership.
*/
inline void keepWithContainer(PyObject *container, QWidget *widget)
{
    if (!container || !widget)
        return;
    if (SbkObject *child = Shiboken::BindingManager::instance().retrieveWrapper(widget))
        Shiboken::Object::setParent(container, reinterpret_cast<PyObject *>(child));
}

/*!
    A widget a container let go of follows its native fate on the Python side: without a parent it
    belongs to Python again (and goes as soon as nothing in Python refers to it); under a parent it
    becomes that parent's Python child, or the native side's when the parent has no Python object. A
    deleted widget needs nothing: its Python object learnt of it when it died.
*/
inline void followNativeParent(QWidget *widget)
{
    if (!widget)
        return;
    auto &bindings = Shiboken::BindingManager::instance();
    SbkObject *wrapper = bindings.retrieveWrapper(widget);
    if (!wrapper)
        return;
    // Handing the object back may drop its last reference; keep it until the bookkeeping is done.
    Py_INCREF(reinterpret_cast<PyObject *>(wrapper));
    if (QObject *owner = widget->parent()) {
        if (SbkObject *ownerWrapper = bindings.retrieveWrapper(owner)) {
            Shiboken::Object::setParent(
                reinterpret_cast<PyObject *>(ownerWrapper), reinterpret_cast<PyObject *>(wrapper));
        } else {
            Shiboken::Object::removeParent(wrapper, false);
            Shiboken::Object::releaseOwnership(wrapper);
        }
    } else {
        Shiboken::Object::removeParent(wrapper);
        Shiboken::Object::getOwnership(wrapper);
    }
    Py_DECREF(reinterpret_cast<PyObject *>(wrapper));
}

/// The widgets a container holds before a call that may release some of them.
using HeldWidgets = QList<QPointer<QWidget>>;

/// Follows every widget of @p before that is still alive and no longer held (as @p stillHeld says).
template<typename StillHeld> void followReleased(const HeldWidgets &before, StillHeld stillHeld)
{
    for (const QPointer<QWidget> &widget : before) {
        if (widget && !stillHeld(widget.data()))
            followNativeParent(widget.data());
    }
}

/*!
    What a getter hands out keeps its owner: Python's, its parent's or the native side's. Its Python
    object is kept with the receiver's only when the receiver owns the object natively (it is one of
    the receiver's descendants), so that the object keeps its Python state while the receiver lives. An
    object the receiver merely refers to (an anchor, a model, an action, a window) is left alone: made a
    Python child of the receiver, an object Python owned would never be freed.
*/
inline void keepDescendantWithReceiver(
    PyObject *receiver, const QObject *receiverObject, const QObject *result, PyObject *pyResult)
{
    if (!receiver || !receiverObject || !result || !pyResult || pyResult == Py_None)
        return;
    for (const QObject *owner = result->parent(); owner; owner = owner->parent()) {
        if (owner == receiverObject) {
            Shiboken::Object::setParent(receiver, pyResult);
            return;
        }
    }
}

/*!
    What a receiver keeps for the objects it was handed lives in one dictionary of its own, inside its
    instance dictionary, and not among the run time's kept references. The run time lets go of those
    while it destroys the receiver's native object; when the receiver's Python object is held only
    through what it keeps (a model or an action whose signal runs a callable that refers to the
    receiver), that release frees the Python object in the middle of its own destruction: a native
    parent that deletes a receiver Python owns, or the application's teardown, then crashes.
*/
inline constexpr char kKeptReferences[] = "_zuzezuza_keptReferences";

/// Lets go of everything @p owner keeps for what it was handed.
inline void releaseKeptReferences(PyObject *owner)
{
    PyObject *dict = owner ? PyObject_GetAttrString(owner, "__dict__") : nullptr;
    if (!dict) {
        PyErr_Clear();
        return;
    }
    if (PyDict_GetItemString(dict, kKeptReferences) && PyDict_DelItemString(dict, kKeptReferences) != 0)
        PyErr_Clear();
    Py_DECREF(dict);
}

/*!
    Lets go of what @p owner keeps once @p object, its native object, is destroyed: an object kept for a
    receiver that is gone would otherwise live on with the callables connected to it, and with the
    receiver's Python object they refer to. It happens on the next pass of the event loop, not while
    the receiver is being destroyed: a kept object let go of there would signal the half-destroyed
    receiver as it goes. Connects once per object.
*/
inline void releaseKeptReferencesWhenDestroyed(PyObject *owner, QObject *object)
{
    static constexpr char kWatched[] = "_zuzezuza_releasesKeptReferences";
    if (!owner || !object || object->property(kWatched).toBool())
        return;
    PyObject *weak = PyWeakref_NewRef(owner, nullptr);
    if (!weak) {
        PyErr_Clear();
        return;
    }
    object->setProperty(kWatched, true);
    QObject::connect(object, &QObject::destroyed, [weak] {
        // Without an application no event loop follows: the weak reference stays with the process.
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [weak] {
                if (!Py_IsInitialized())
                    return;
                Shiboken::GilState gil;
                // A Python object that went meanwhile let go of everything it kept.
                PyObject *owner = PyObject_CallObject(weak, nullptr);
                if (!owner)
                    PyErr_Clear();
                else if (owner != Py_None)
                    releaseKeptReferences(owner);
                Py_XDECREF(owner);
                Py_DECREF(weak);
            },
            Qt::QueuedConnection);
    });
}

/*!
    Keeps @p value (a new reference, taken over; null for nothing) for @p owner under @p key, replacing
    what was kept there before, until @p owner's native object is destroyed. The new value is in
    place before the old one goes, so an object kept by both is never let go of. Nothing is kept for an
    owner whose native object is gone.
*/
inline void keepForReceiver(PyObject *owner, const char *key, PyObject *value)
{
    QObject *native = owner && value && Shiboken::Object::isValid(owner, false)
        ? PySide::convertToQObject(owner, false)
        : nullptr;
    if (!native)
        Py_CLEAR(value);
    PyObject *dict = owner ? PyObject_GetAttrString(owner, "__dict__") : nullptr;
    if (!dict) {
        PyErr_Clear();
        Py_XDECREF(value);
        return;
    }
    // Held while it changes: letting go of the old value may run any Python code. An attribute of that
    // name that Python code put there in its place is replaced.
    PyObject *kept = PyDict_GetItemString(dict, kKeptReferences);
    if (kept && !PyDict_Check(kept))
        kept = nullptr;
    Py_XINCREF(kept);
    if (value && !kept) {
        kept = PyDict_New();
        if (kept && PyDict_SetItemString(dict, kKeptReferences, kept) != 0)
            PyErr_Clear();
    }
    if (value) {
        if (kept && PyDict_SetItemString(kept, key, value) != 0)
            PyErr_Clear();
        releaseKeptReferencesWhenDestroyed(owner, native);
    } else if (kept && PyDict_GetItemString(kept, key) && PyDict_DelItemString(kept, key) != 0) {
        PyErr_Clear();
    }
    Py_XDECREF(kept);
    Py_XDECREF(value);
    Py_DECREF(dict);
}

/*!
    Keeps for @p owner under @p key the Python objects of exactly @p objects (those that have one),
    replacing what was kept there before: for a native side that refers to objects without owning
    them, as a chart view does to its models.
*/
inline void keepReferencesTo(PyObject *owner, const char *key, const QList<QObject *> &objects)
{
    PyObject *references = PyList_New(0);
    for (QObject *object : objects) {
        SbkObject *wrapper = object ? Shiboken::BindingManager::instance().retrieveWrapper(object) : nullptr;
        if (references && wrapper && PyList_Append(references, reinterpret_cast<PyObject *>(wrapper)) != 0)
            PyErr_Clear();
    }
    if (references && PyList_Size(references) == 0)
        Py_CLEAR(references);
    keepForReceiver(owner, key, references);
}

/*!
    Keeps @p object (None or null: nothing) for @p owner under @p key, replacing what was kept there
    before: for a receiver that refers to what it was handed (a model, a menu, an action) or to a
    widget it may itself belong to, as a flyout does to the window it is shown at. The collector takes
    apart a cycle through the Python parent there, as it does any cycle through an instance
    dictionary.
*/
inline void keepReferenceTo(PyObject *owner, const char *key, PyObject *object)
{
    if (object == Py_None)
        object = nullptr;
    Py_XINCREF(object);
    keepForReceiver(owner, key, object);
}

/*!
    Lets go of the Python object of @p object when the native side destroys it: its Python parent
    stops keeping it, so that it goes as soon as Python holds no other reference. A native object that
    Python only meets as another object's Python child (a managed toast under its host) would otherwise
    stay with that parent, dead, for as long as the parent lives. Connects once per object.
*/
inline void releaseWrapperWhenDestroyed(QObject *object)
{
    static constexpr char kWatched[] = "_zuzezuza_releasesWrapperWhenDestroyed";
    if (!object || object->property(kWatched).toBool())
        return;
    object->setProperty(kWatched, true);
    QObject::connect(object, &QObject::destroyed, [](QObject *gone) {
        if (!Py_IsInitialized())
            return;
        Shiboken::GilState gil;
        if (SbkObject *wrapper = Shiboken::BindingManager::instance().retrieveWrapper(gone))
            Shiboken::Object::removeParent(wrapper, false);
    });
}

/*!
    Section references of a command host: per Python object of the host, the Python objects of the
    actions it lists in each section, each at most once, kept in the host's instance dictionary under
    the section's key. A reference keeps an action Python owns alive, with its connected callables,
    while the host lists it. Changing one action's entry leaves every other entry alone.
*/
class SectionReferences
{
public:
    SectionReferences(PyObject *host, const char *primaryKey, const char *secondaryKey)
        : m_host(host)
        , m_primaryKey(primaryKey)
        , m_secondaryKey(secondaryKey)
    { }

    /// Files @p action under the key of the section that lists it now, and under no other.
    void sync(PyObject *action, bool inPrimary, bool inSecondary) const
    {
        dropDead();
        if (!action || action == Py_None)
            return;
        remove(m_primaryKey, action);
        remove(m_secondaryKey, action);
        if (inPrimary)
            append(m_primaryKey, action);
        else if (inSecondary)
            append(m_secondaryKey, action);
    }

    /// Drops every reference of the primary (or secondary) section at once.
    void clear(bool primary) const
    {
        PyObject *dict = PyObject_GetAttrString(m_host, "__dict__");
        if (!dict) {
            PyErr_Clear();
            return;
        }
        const char *key = primary ? m_primaryKey : m_secondaryKey;
        if (PyDict_GetItemString(dict, key) && PyDict_DelItemString(dict, key) != 0)
            PyErr_Clear();
        Py_DECREF(dict);
    }

    /// Drops the references of actions whose native object is gone.
    void dropDead() const
    {
        dropDead(m_primaryKey);
        dropDead(m_secondaryKey);
    }

private:
    // Borrowed from the host's dictionary, which the host keeps; null when absent and not created.
    PyObject *list(const char *key, bool create) const
    {
        PyObject *dict = PyObject_GetAttrString(m_host, "__dict__");
        if (!dict) {
            PyErr_Clear();
            return nullptr;
        }
        PyObject *references = PyDict_GetItemString(dict, key);
        if (!references && create) {
            references = PyList_New(0);
            if (references) {
                if (PyDict_SetItemString(dict, key, references) != 0)
                    PyErr_Clear();
                Py_DECREF(references);
                references = PyDict_GetItemString(dict, key);
            }
        }
        Py_DECREF(dict);
        return references;
    }

    void remove(const char *key, PyObject *action) const
    {
        PyObject *references = list(key, false);
        if (!references)
            return;
        for (Py_ssize_t i = PyList_Size(references) - 1; i >= 0; --i) {
            if (PyList_GetItem(references, i) == action && PySequence_DelItem(references, i) != 0)
                PyErr_Clear();
        }
    }

    void dropDead(const char *key) const
    {
        PyObject *references = list(key, false);
        if (!references)
            return;
        for (Py_ssize_t i = PyList_Size(references) - 1; i >= 0; --i) {
            if (!Shiboken::Object::isValid(PyList_GetItem(references, i), false)
                && PySequence_DelItem(references, i) != 0)
                PyErr_Clear();
        }
    }

    void append(const char *key, PyObject *action) const
    {
        if (PyObject *references = list(key, true); references && PyList_Append(references, action) != 0)
            PyErr_Clear();
    }

    PyObject *m_host;
    const char *m_primaryKey;
    const char *m_secondaryKey;
};

/*!
    Drops a command host's references to actions that died while it listed them. Deleting an action
    (with its owner, say) takes it out of the host's sections natively, and the host sees ActionRemoved
    on the way; by then an action made in Python has lost its native object. Without this its Python
    object, with the callables connected to it, would stay until Python next changes that host. One
    filter serves every host; each host class names its keys.
*/
class DeadActionReferenceFilter final : public QObject
{
public:
    static void watch(QObject *host, const char *primaryKey, const char *secondaryKey)
    {
        static QPointer<DeadActionReferenceFilter> filter;
        if (!host || !QCoreApplication::instance())
            return;
        if (!filter)
            filter = new DeadActionReferenceFilter(QCoreApplication::instance());
        filter->addKeys(primaryKey, secondaryKey);
        host->installEventFilter(filter);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ActionRemoved && Py_IsInitialized()) {
            Shiboken::GilState gil;
            if (SbkObject *host = Shiboken::BindingManager::instance().retrieveWrapper(watched)) {
                for (const auto &[primaryKey, secondaryKey] : std::as_const(m_keys))
                    SectionReferences(reinterpret_cast<PyObject *>(host), primaryKey, secondaryKey).dropDead();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;

    void addKeys(const char *primaryKey, const char *secondaryKey)
    {
        for (const auto &keys : std::as_const(m_keys)) {
            if (std::strcmp(keys.first, primaryKey) == 0)
                return;
        }
        m_keys.append(std::make_pair(primaryKey, secondaryKey));
    }

    QList<std::pair<const char *, const char *>> m_keys;
};

/*!
    Connects the action's triggered() to a Python callable, called without arguments. Takes the
    action's Python reference and gives it back, or null with the connection's error set.
*/
inline PyObject *connectTriggered(PyObject *action, PyObject *callable)
{
    if (!action)
        return nullptr;
    PyObject *result = PyObject_CallMethod(action, "connect", "OsO", action, "2triggered()", callable);
    if (!result) {
        Py_DECREF(action);
        return nullptr;
    }
    Py_DECREF(result);
    return action;
}

} // namespace velora::binding::detail
