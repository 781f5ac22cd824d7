#pragma once

// Python-side ownership of the widgets and actions that containers and command hosts take into their
// keeping. Only the generated wrappers include this header; the generator never parses it.

#include <basewrapper.h>
#include <bindingmanager.h>
#include <sbkpython.h>

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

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
