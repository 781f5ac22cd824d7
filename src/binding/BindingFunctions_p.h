#pragma once

// The Python half of module functions whose results BindingFunctions.cpp hands over as native values.
// Only the generated wrappers include this header; the generator never parses it.

#include <sbkpython.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QSysInfo>
#include <QtCore/QVariant>

#include <utility>
#include <vector>

namespace velora::binding::detail {

/*!
    Turns JSON straight into Python objects, as the conversion through QVariantMap would: objects become
    dicts in key order, arrays lists, whole numbers int, other numbers float, null None. That conversion
    looks up a converter by type name for every value; a large report spends most of its time there.
    Here each value is converted by its JSON type, and the keys, which repeat in every object of a
    report, become Python strings once per converter.
*/
class JsonToPython
{
public:
    JsonToPython() = default;
    JsonToPython(const JsonToPython &) = delete;
    JsonToPython &operator=(const JsonToPython &) = delete;
    ~JsonToPython()
    {
        for (const auto &entry : m_keys)
            Py_DECREF(entry.second);
    }

    /// A new reference, or null with the Python error set.
    PyObject *object(const QJsonObject &json)
    {
        PyObject *dict = PyDict_New();
        if (!dict)
            return nullptr;
        for (auto it = json.constBegin(), end = json.constEnd(); it != end; ++it) {
            PyObject *key = keyOf(it.key());
            PyObject *item = key ? value(it.value()) : nullptr;
            const bool stored = item && PyDict_SetItem(dict, key, item) == 0;
            Py_XDECREF(item);
            if (!stored) {
                Py_DECREF(dict);
                return nullptr;
            }
        }
        return dict;
    }

    /// A new reference, or null with the Python error set.
    PyObject *array(const QJsonArray &json)
    {
        PyObject *list = PyList_New(json.size());
        if (!list)
            return nullptr;
        Py_ssize_t index = 0;
        for (const QJsonValue &element : json) {
            PyObject *item = value(element);
            // PyList_SetItem steals the item's reference, also when it fails.
            if (!item || PyList_SetItem(list, index++, item) != 0) {
                Py_DECREF(list);
                return nullptr;
            }
        }
        return list;
    }

    /// A new reference, or null with the Python error set.
    PyObject *value(const QJsonValue &json)
    {
        switch (json.type()) {
        case QJsonValue::Bool:
            return PyBool_FromLong(json.toBool() ? 1 : 0);
        case QJsonValue::Double: {
            // JSON keeps whole numbers apart from doubles; only the variant tells them apart.
            const QVariant number = json.toVariant();
            if (number.typeId() == QMetaType::LongLong)
                return PyLong_FromLongLong(number.toLongLong());
            return PyFloat_FromDouble(number.toDouble());
        }
        case QJsonValue::String:
            return string(json.toString());
        case QJsonValue::Array:
            return array(json.toArray());
        case QJsonValue::Object:
            return object(json.toObject());
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            break;
        }
        Py_INCREF(Py_None);
        return Py_None;
    }

private:
    static PyObject *string(QStringView text)
    {
        // UTF-16 in the machine's byte order, said explicitly so that a leading U+FEFF stays a character.
        int order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? -1 : 1;
        return PyUnicode_DecodeUTF16(
            reinterpret_cast<const char *>(text.utf16()), text.size() * Py_ssize_t(sizeof(char16_t)), "surrogatepass", &order);
    }

    // Borrowed from the cache. Objects of one report list their keys in the same order, so the search
    // starts after the previous hit.
    PyObject *keyOf(const QString &key)
    {
        const std::size_t count = m_keys.size();
        for (std::size_t step = 0; step < count; ++step) {
            const std::size_t index = (m_nextKey + step) % count;
            if (m_keys[index].first == key) {
                m_nextKey = index + 1;
                return m_keys[index].second;
            }
        }
        PyObject *created = string(key);
        if (!created)
            return nullptr;
        m_keys.emplace_back(key, created);
        m_nextKey = 0;
        return created;
    }

    std::vector<std::pair<QString, PyObject *>> m_keys;
    std::size_t m_nextKey = 0;
};

} // namespace velora::binding::detail
