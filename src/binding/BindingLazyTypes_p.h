#pragma once

// Module initialisation helpers that only the generated module wrapper includes; the generator never
// parses this header.

#include <sbkpython.h>
#include <sbkconverter.h>

#include <iterator>
#include <utility>

namespace velora::binding::detail {

/*!
    Lets the binding run time defer building this module's types until Python first looks them up.

    The run time of the 6.8 series defers type creation only for modules whose name starts with its own
    package's prefix and builds every other module's types at once, which would make importing this
    module build all of them. It takes that decision per registration from the module's name, so the
    module is created and its types registered under a borrowed name, and restoreModuleName() puts the
    real one back before the module is handed out. Returns the real name.
*/
inline const char *borrowLazyModuleName(PyModuleDef &definition)
{
    const char *realName = definition.m_name;
    definition.m_name = "PySide6._zuzezuza";
    return realName;
}

/*!
    Puts back the name that borrowLazyModuleName() returned, in the definition and the module, and
    removes the entry that module creation made under the borrowed name from sys.modules.
*/
inline void restoreModuleName(PyModuleDef &definition, PyObject *module, const char *realName)
{
    const char *borrowedName = definition.m_name;
    definition.m_name = realName;
    PyObject *name = PyUnicode_FromString(realName);
    if (name) {
        PyObject_SetAttrString(module, "__name__", name);
        // The functions took their __module__ from the borrowed name when they were created; pickle
        // and CPython's argument errors go by it.
        PyObject *functions = PyModule_GetDict(module); // borrowed
        Py_ssize_t position = 0;
        PyObject *key = nullptr;
        PyObject *value = nullptr;
        while (functions && PyDict_Next(functions, &position, &key, &value)) {
            if (PyCFunction_Check(value) && PyObject_SetAttrString(value, "__module__", name) != 0)
                PyErr_Clear(); // the function keeps the borrowed name; the import goes on
        }
    }
    Py_XDECREF(name);
    PyObject *modules = PyImport_GetModuleDict(); // borrowed
    PyObject *entry = modules ? PyDict_GetItemString(modules, borrowedName) : nullptr; // borrowed
    if (entry == module)
        PyDict_DelItemString(modules, borrowedName);
    // A failure here leaves the error pending, and the module's signature registration that follows
    // then makes the import fail with it.
}

namespace attributenames {

// Called with the run time's listing as its argument and answers that listing without dotted names.
inline PyObject *withoutDottedNames(PyObject *, PyObject *runTimeListing)
{
    PyObject *names = PyObject_CallObject(runTimeListing, nullptr);
    PyObject *iterator = names ? PyObject_GetIter(names) : nullptr;
    Py_XDECREF(names);
    PyObject *dot = PyUnicode_FromString(".");
    PyObject *kept = iterator && dot ? PyList_New(0) : nullptr;
    while (kept) {
        PyObject *name = PyIter_Next(iterator);
        if (!name)
            break;
        const int dotted = PyUnicode_Check(name) ? PyUnicode_Contains(name, dot) : 0;
        if (dotted < 0 || (dotted == 0 && PyList_Append(kept, name) != 0))
            Py_CLEAR(kept);
        Py_DECREF(name);
    }
    if (kept && PyErr_Occurred())
        Py_CLEAR(kept);
    Py_XDECREF(dot);
    Py_XDECREF(iterator);
    return kept;
}

inline PyMethodDef filter = {"__dir__", withoutDottedNames, METH_O, nullptr};

} // namespace attributenames

/*!
    Keeps dir() of the module to names that are attributes of the module. The run time answers dir()
    with the names of the types it has yet to build, and it files the classes of a namespace type under
    dotted paths ("velora.Accordion") that no attribute lookup reaches; those are left out, and nothing
    is built to answer. The replacement binds the run time's listing as the run time binds the module,
    with functools.partial, so the module gains no function of its own. A module without the run
    time's listing keeps Python's own.
*/
inline void listAttributeNamesOnly(PyObject *module)
{
    // From the module's own dictionary: the attribute lookup would find Python's module listing
    // otherwise, which calls whatever the dictionary holds, the replacement included.
    PyObject *runTimeListing = PyDict_GetItemString(PyModule_GetDict(module), "__dir__"); // borrowed
    if (!runTimeListing || !PyCallable_Check(runTimeListing))
        return;
    PyObject *name = PyModule_GetNameObject(module);
    PyObject *filter = name ? PyCFunction_NewEx(&attributenames::filter, nullptr, name) : nullptr;
    PyObject *functools = filter ? PyImport_ImportModule("functools") : nullptr;
    PyObject *replacement = nullptr;
    if (functools)
        replacement = PyObject_CallMethod(functools, "partial", "OO", filter, runTimeListing);
    if (!replacement || PyObject_SetAttrString(module, "__dir__", replacement) != 0)
        PyErr_Clear(); // dir() keeps the run time's answer; the import goes on
    Py_XDECREF(replacement);
    Py_XDECREF(functools);
    Py_XDECREF(filter);
    Py_XDECREF(name);
}

namespace qtsignalenums {

// The enumerations of Qt's namespace that the library's signals carry. PySide registers their
// converters only when it builds that namespace, which costs more than this whole import: until then
// a stand-in converter under each name builds it on the first conversion and hands over.
inline constexpr const char *names[] = {"Qt::Orientation", "Qt::CheckState", "Qt::DayOfWeek", "Qt::TextElideMode"};
inline SbkConverter *standIns[std::size(names)] = {};

template <std::size_t Index>
PyObject *toPythonBuildingQt(const void *cppIn)
{
    if (PyObject *core = PyImport_ImportModule("PySide6.QtCore")) {
        if (PyObject *qt = PyObject_GetAttrString(core, "Qt"))
            Py_DECREF(qt);
        else
            PyErr_Clear();
        Py_DECREF(core);
    } else {
        PyErr_Clear();
    }
    // Building the namespace registers the real converter under the same name, replacing this one.
    SbkConverter *real = Shiboken::Conversions::getConverter(names[Index]);
    if (real && real != standIns[Index])
        return Shiboken::Conversions::copyToPython(real, cppIn);
    // Without PySide's namespace the slot still runs, with the plain value.
    return PyLong_FromLong(*static_cast<const int *>(cppIn));
}

template <std::size_t... Index>
void registerStandIns(std::index_sequence<Index...>)
{
    ((standIns[Index] = Shiboken::Conversions::getConverter(names[Index])
          ? nullptr
          : Shiboken::Conversions::createConverter(&PyLong_Type, toPythonBuildingQt<Index>)),
     ...);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (standIns[i])
            Shiboken::Conversions::registerConverterName(standIns[i], names[i]);
    }
}

} // namespace qtsignalenums

/*!
    Lets the Qt enumerations that the library's signals carry reach Python slots from the first
    emission, also when Python has not touched PySide's Qt namespace yet, without building that
    namespace at import.
*/
inline void deferQtSignalEnumerations()
{
    qtsignalenums::registerStandIns(std::make_index_sequence<std::size(qtsignalenums::names)>());
}

} // namespace velora::binding::detail
