#pragma once

// The Python half of module functions whose results BindingFunctions.cpp hands over as native values.
// Only the generated wrappers include this header; the generator never parses it.

#include <sbkpython.h>

#include "core/VeloraElement.h"
#include "diagnostics/DiagnosticsReport_p.h"

#include <QtCore/QAnyStringView>
#include <QtCore/QEasingCurve>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QSysInfo>
#include <QtCore/QVarLengthArray>
#include <QtCore/QVariant>

#include <deque>
#include <utility>
#include <vector>

namespace velora::binding::detail {

/*!
    Gives the easing curves of a theme token map, once it is a Python dict, the amplitudes of \a animation.
    Qt copies a Back curve with its overshoot but with its amplitude back at 1.0, and the map reaches
    Python through copies: the entrance curve would read 1.0 instead of its 0.5.
*/
inline void restoreEasingAmplitudes(PyObject *tokens, const velora::VeloraElement::Animation &animation)
{
    PyObject *motion = tokens && PyDict_Check(tokens) ? PyDict_GetItemString(tokens, "animation") : nullptr;
    PyObject *easing = motion && PyDict_Check(motion) ? PyDict_GetItemString(motion, "easing") : nullptr;
    if (!easing || !PyDict_Check(easing))
        return;
    const std::pair<const char *, const QEasingCurve *> curves[] = { { "standard", &animation.standard },
        { "accelerate", &animation.accelerate }, { "decelerate", &animation.decelerate },
        { "entrance", &animation.entrance }, { "exit", &animation.exit } };
    for (const auto &[name, curve] : curves) {
        PyObject *value = PyDict_GetItemString(easing, name);
        PyObject *amplitude = value ? PyObject_CallMethod(value, "amplitude", nullptr) : nullptr;
        const bool differs = amplitude && PyFloat_AsDouble(amplitude) != curve->amplitude();
        Py_XDECREF(amplitude);
        PyObject *result = differs ? PyObject_CallMethod(value, "setAmplitude", "d", curve->amplitude()) : nullptr;
        Py_XDECREF(result);
        PyErr_Clear();
    }
}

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
            // A reference into the object: copying a member into a QJsonValue copies its text too.
            const QJsonValueConstRef member = it.value();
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
        for (auto it = json.constBegin(), end = json.constEnd(); it != end; ++it) {
            PyObject *item = value(*it);
            // PyList_SetItem steals the item's reference, also when it fails.
            if (!item || PyList_SetItem(list, index++, item) != 0) {
                Py_DECREF(list);
                return nullptr;
            }
        }
        return list;
    }

    /// A new reference, or null with the Python error set.
    PyObject *value(const QJsonValue &json) { return valueOf(json); }
    PyObject *value(QJsonValueConstRef json) { return valueOf(json); }

    /// The Python string of a key, made once per converter: a borrowed reference, or null with the
    /// Python error set.
    PyObject *key(QAnyStringView name)
    {
        Key *known = keyOf(name);
        return known ? known->object : nullptr;
    }

    /// A new reference, or null with the Python error set.
    static PyObject *string(QStringView text)
    {
        // Texts of a report are mostly Latin-1; Python keeps those one byte a character, and making them
        // from bytes skips the UTF-16 decoder.
        QVarLengthArray<char, 256> bytes(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i].unicode();
            if (unit > 0xff)
                return utf16(text);
            bytes[i] = char(unit);
        }
        return PyUnicode_DecodeLatin1(bytes.constData(), Py_ssize_t(bytes.size()), nullptr);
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

    static PyObject *utf16(QStringView text)
    {
        // UTF-16 in the machine's byte order, said explicitly so that a leading U+FEFF stays a character.
        int order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? -1 : 1;
        return PyUnicode_DecodeUTF16(reinterpret_cast<const char *>(text.utf16()),
            text.size() * Py_ssize_t(sizeof(char16_t)), "surrogatepass", &order);
    }

    template<typename Value> PyObject *valueOf(const Value &json)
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
    Key *keyOf(QAnyStringView name)
    {
        const std::size_t count = m_keys.size();
        for (std::size_t step = 0; step < count; ++step) {
            const std::size_t index = (m_nextKey + step) % count;
            if (QAnyStringView(m_keys[index].name) == name) {
                m_nextKey = index + 1;
                return &m_keys[index];
            }
        }
        QString text = name.toString();
        PyObject *created = string(text);
        if (!created)
            return nullptr;
        m_keys.push_back(Key { std::move(text), created, {}, false });
        m_nextKey = 0;
        return &m_keys.back();
    }

    // A deque keeps the addresses of the keys handed out while new ones are added.
    std::deque<Key> m_keys;
    std::size_t m_nextKey = 0;
};

/*!
    The inspector's report as dicts and lists, equal to what JsonToPython makes of Inspector::report() and
    in the same key order, built from the report's two halves: the skeleton goes through JsonToPython,
    the findings go from the inspector's list straight into dicts. Each finding's dict is a copy of its
    template's (converted once per template) with its path, rectangle and details written; the rectangle
    and details are always new dicts, so no two findings share a mutable value.
*/
class InspectorReportToPython
{
public:
    InspectorReportToPython() = default;
    InspectorReportToPython(const InspectorReportToPython &) = delete;
    InspectorReportToPython &operator=(const InspectorReportToPython &) = delete;
    ~InspectorReportToPython()
    {
        for (PyObject *converted : m_templateDicts)
            Py_DECREF(converted);
        for (const Details &details : m_details)
            Py_XDECREF(details.dict);
        Py_XDECREF(m_rectTemplate);
        Py_XDECREF(m_path);
    }

    /// A new reference, or null with the Python error set. \a native holds a ReportParts.
    PyObject *report(const QVariant &native)
    {
        const auto parts = native.value<velora::diagnostics::detail::ReportParts>();
        PyObject *report = m_json.object(parts.skeleton);
        if (!report)
            return nullptr;
        PyObject *findingsKey = m_json.key(QLatin1StringView("findings"));
        PyObject *findings = findingsKey ? list(parts.findings) : nullptr;
        // Written over the skeleton's empty array, so the member keeps its place among the keys.
        const bool stored = findings && PyDict_SetItem(report, findingsKey, findings) == 0;
        Py_XDECREF(findings);
        if (!stored) {
            Py_DECREF(report);
            return nullptr;
        }
        return report;
    }

private:
    using Templates = velora::diagnostics::detail::FindingTemplates;

    PyObject *list(const QList<velora::diagnostics::InspectorFinding> &findings)
    {
        for (std::size_t member = 0; member < std::size(m_ownKeys); ++member) {
            if (!(m_ownKeys[member] = m_json.key(Templates::kOwnKeys[member])))
                return nullptr;
        }
        for (std::size_t member = 0; member < std::size(m_rectKeys); ++member) {
            if (!(m_rectKeys[member] = m_json.key(Templates::kRectKeys[member])))
                return nullptr;
        }
        if (!m_rectTemplate && !(m_rectTemplate = m_json.object(m_templates.rectTemplate())))
            return nullptr;
        PyObject *list = PyList_New(findings.size());
        if (!list)
            return nullptr;
        for (qsizetype index = 0; index < findings.size(); ++index) {
            PyObject *item = finding(findings.at(index));
            // PyList_SetItem steals the item's reference, also when it fails.
            if (!item || PyList_SetItem(list, Py_ssize_t(index), item) != 0) {
                Py_DECREF(list);
                return nullptr;
            }
        }
        return list;
    }

    PyObject *finding(const velora::diagnostics::InspectorFinding &item)
    {
        const qsizetype index = m_templates.indexFor(item);
        if (std::size_t(index) == m_templateDicts.size()) {
            PyObject *converted = m_json.object(m_templates.at(index));
            if (!converted)
                return nullptr;
            m_templateDicts.push_back(converted);
            m_details.emplace_back();
        }
        PyObject *dict = PyDict_Copy(m_templateDicts[std::size_t(index)]);
        if (!dict)
            return nullptr;
        if (set(dict, Templates::Path, path(item.path)) && set(dict, Templates::Rect, rect(item.rect))
            && set(dict, Templates::Details, details(m_details[std::size_t(index)], item.details))) {
            return dict;
        }
        Py_DECREF(dict);
        return nullptr;
    }

    // Findings come sorted by path, so the findings about one widget follow one another: they share its
    // path's string, which Python never changes.
    PyObject *path(const QString &text)
    {
        if (!m_path || text != m_pathText) {
            PyObject *created = JsonToPython::string(text);
            if (!created)
                return nullptr;
            Py_XDECREF(m_path);
            m_path = created;
            m_pathText = text;
        }
        Py_INCREF(m_path);
        return m_path;
    }

    // The findings of one code mostly carry equal details (the hit-area limits are one object for a
    // whole report, the off-grid margins repeat from form to form): details of texts, whole numbers and
    // booleans are converted when they differ from the code's previous ones, and each finding gets a
    // copy. Details holding a list or an object are converted for every finding, so that no two findings
    // share a mutable value, not even inside a copy.
    struct Details
    {
        QJsonObject json;
        PyObject *dict = nullptr;
    };

    PyObject *details(Details &previous, const QJsonObject &json)
    {
        if (json.isEmpty())
            return PyDict_New();
        for (auto it = json.constBegin(), end = json.constEnd(); it != end; ++it) {
            const QJsonValue::Type type = it.value().type();
            // JSON equality takes 1 and 1.0 for one value, which Python keeps apart as int and float:
            // only details whose numbers are all whole compare exactly.
            if (type == QJsonValue::Array || type == QJsonValue::Object
                || (type == QJsonValue::Double && it.value().toVariant().typeId() != QMetaType::LongLong)) {
                return m_json.object(json);
            }
        }
        if (previous.dict && previous.json == json)
            return PyDict_Copy(previous.dict);
        PyObject *converted = m_json.object(json);
        if (!converted)
            return nullptr;
        Py_XDECREF(previous.dict);
        previous.dict = converted;
        previous.json = json;
        return PyDict_Copy(converted);
    }

    PyObject *rect(const QRect &rect)
    {
        PyObject *dict = PyDict_Copy(m_rectTemplate);
        if (!dict)
            return nullptr;
        const int values[] = { rect.x(), rect.y(), rect.width(), rect.height() };
        for (std::size_t member = 0; member < std::size(values); ++member) {
            PyObject *number = PyLong_FromLong(values[member]);
            const bool stored = number && PyDict_SetItem(dict, m_rectKeys[member], number) == 0;
            Py_XDECREF(number);
            if (!stored) {
                Py_DECREF(dict);
                return nullptr;
            }
        }
        return dict;
    }

    // Stores \a value (a new reference, or null when making it failed) under \a member of \a dict.
    bool set(PyObject *dict, Templates::Member member, PyObject *value)
    {
        const bool stored = value && PyDict_SetItem(dict, m_ownKeys[member], value) == 0;
        Py_XDECREF(value);
        return stored;
    }

    JsonToPython m_json;
    Templates m_templates;
    std::vector<PyObject *> m_templateDicts;
    // One per template, beside m_templateDicts.
    std::vector<Details> m_details;
    PyObject *m_rectTemplate = nullptr;
    QString m_pathText;
    PyObject *m_path = nullptr;
    // Borrowed from m_json's keys.
    PyObject *m_ownKeys[std::size(Templates::kOwnKeys)] = {};
    PyObject *m_rectKeys[std::size(Templates::kRectKeys)] = {};
};

} // namespace velora::binding::detail
