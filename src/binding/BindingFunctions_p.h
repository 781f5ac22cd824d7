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

#include <deque>
#include <utility>
#include <vector>

namespace velora::binding::detail {

/*!
    Turns JSON straight into Python objects, as the conversion through QVariantMap would: objects become
    dicts in key order, arrays lists, whole numbers int, other numbers float, null None. That conversion
    looks up a converter by type name for every value; a large report spends most of its time there.
    Here each value is converted by its JSON type; the keys, which repeat in every object of a report,
    and the texts that repeat under one key become Python strings once per converter.
*/
class JsonToPython
{
public:
    JsonToPython() = default;
    JsonToPython(const JsonToPython &) = delete;
    JsonToPython &operator=(const JsonToPython &) = delete;
    ~JsonToPython()
    {
        for (const Key &key : m_keys) {
            Py_DECREF(key.object);
            for (const auto &text : key.texts)
                Py_DECREF(text.second);
        }
    }

    /// A new reference, or null with the Python error set.
    PyObject *object(const QJsonObject &json)
    {
        PyObject *dict = PyDict_New();
        if (!dict)
            return nullptr;
        for (auto it = json.constBegin(), end = json.constEnd(); it != end; ++it) {
            Key *key = keyOf(it.key());
            const QJsonValue member = it.value();
            PyObject *item = nullptr;
            if (key)
                item = member.type() == QJsonValue::String ? text(*key, member.toString()) : value(member);
            const bool stored = item && PyDict_SetItem(dict, key->object, item) == 0;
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
    // A key of the objects met so far with its Python string, and the few texts that its members held
    // while they kept to a few (a severity, a category); a key whose texts vary (a path) stops
    // collecting them.
    struct Key
    {
        QString name;
        PyObject *object = nullptr;
        std::vector<std::pair<QString, PyObject *>> texts;
        bool varied = false;
    };
    static constexpr std::size_t kTextsPerKey = 8;

    static PyObject *string(QStringView text)
    {
        // UTF-16 in the machine's byte order, said explicitly so that a leading U+FEFF stays a character.
        int order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? -1 : 1;
        return PyUnicode_DecodeUTF16(reinterpret_cast<const char *>(text.utf16()),
            text.size() * Py_ssize_t(sizeof(char16_t)), "surrogatepass", &order);
    }

    // A new reference: Python strings are immutable, so members with equal texts may share one.
    PyObject *text(Key &key, const QString &content)
    {
        if (!key.varied) {
            for (const auto &known : key.texts) {
                if (known.first == content) {
                    Py_INCREF(known.second);
                    return known.second;
                }
            }
        }
        PyObject *created = string(content);
        if (!created || key.varied)
            return created;
        if (key.texts.size() == kTextsPerKey) {
            key.varied = true;
            return created;
        }
        Py_INCREF(created);
        key.texts.emplace_back(content, created);
        return created;
    }

    // Objects of one report list their keys in the same order, so the search starts after the
    // previous hit. Null with the Python error set when the key's string cannot be made.
    Key *keyOf(const QString &name)
    {
        const std::size_t count = m_keys.size();
        for (std::size_t step = 0; step < count; ++step) {
            const std::size_t index = (m_nextKey + step) % count;
            if (m_keys[index].name == name) {
                m_nextKey = index + 1;
                return &m_keys[index];
            }
        }
        PyObject *created = string(name);
        if (!created)
            return nullptr;
        m_keys.push_back(Key { name, created, {}, false });
        m_nextKey = 0;
        return &m_keys.back();
    }

    // A deque keeps the addresses of the keys handed out while new ones are added.
    std::deque<Key> m_keys;
    std::size_t m_nextKey = 0;
};

} // namespace velora::binding::detail
