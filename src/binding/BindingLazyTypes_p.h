#pragma once

// Module initialisation helpers that only the generated module wrapper includes; the generator never
// parses this header.

#include <sbkpython.h>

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

/*!
    Builds PySide's Qt namespace, whose enumerations the library's signals carry (an orientation, a
    check state, the first day of the week, an elide mode). The converters of those enumerations exist
    only once the namespace is built: until Python touches Qt, a Python slot connected to such a signal
    would never run. Building the namespace costs some 25 ms, once per process; nearly every program
    touches Qt anyway.
*/
inline void buildQtNamespace()
{
    PyObject *core = PyImport_ImportModule("PySide6.QtCore");
    PyObject *qt = core ? PyObject_GetAttrString(core, "Qt") : nullptr;
    if (!qt)
        PyErr_Clear(); // only the conversion of those signal arguments is at stake, never the import
    Py_XDECREF(qt);
    Py_XDECREF(core);
}

} // namespace velora::binding::detail
