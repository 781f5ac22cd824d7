#include "TestRunner.h"

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QMetaProperty>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtTest/QTest>

#include <type_traits>

namespace {

/// One exported class: its size against what its bases and private pointers take.
struct PublicClassRow
{
    QByteArray name;
    qsizetype size = 0;
    qsizetype expectedSize = 0;
    bool checkSize = false; ///< false for value types, whose fields are the point
    const QMetaObject *metaObject = nullptr; ///< the class's own, or the nearest base's
    bool isQObject = false;
};

} // namespace

using PublicClassRows = QList<PublicClassRow>;

// A class that adds fields of its own changes its size, and with it the layout of every subclass an
// application compiled against it: all it may add is the pointer to its private object.
template<typename T, typename... Bases>
PublicClassRow publicClassRow(const char *name, int privatePointers)
{
    PublicClassRow row;
    row.name = name;
    row.size = qsizetype(sizeof(T));
    const bool ownVirtualTable = sizeof...(Bases) == 0 && std::is_polymorphic_v<T>;
    row.expectedSize = qsizetype((0 + ... + sizeof(Bases)) + (ownVirtualTable ? sizeof(void *) : 0)
        + privatePointers * sizeof(void *));
    row.checkSize = sizeof...(Bases) > 0 || std::is_polymorphic_v<T>;
    if constexpr (requires { T::staticMetaObject; })
        row.metaObject = &T::staticMetaObject;
    row.isQObject = std::is_base_of_v<QObject, T>;
    return row;
}

#include "PublicClasses.inc"

class PublicClassesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeIsBasesAndPrivatePointer_data();
    void sizeIsBasesAndPrivatePointer();
    void qobjectClassHasOwnMetaObject_data();
    void qobjectClassHasOwnMetaObject();
    void writablePropertyHasNotifySignal_data();
    void writablePropertyHasNotifySignal();

private:
    static void addRows(bool (*keep)(const PublicClassRow &));
};

Q_DECLARE_METATYPE(PublicClassRow)

void PublicClassesTest::addRows(bool (*keep)(const PublicClassRow &))
{
    QTest::addColumn<PublicClassRow>("row");
    PublicClassRows rows;
    publicClassRows(rows);
    QVERIFY(rows.size() > 100);
    for (const PublicClassRow &row : std::as_const(rows)) {
        if (keep(row))
            QTest::newRow(row.name.constData()) << row;
    }
}

void PublicClassesTest::sizeIsBasesAndPrivatePointer_data()
{
    addRows([](const PublicClassRow &row) { return row.checkSize; });
}

void PublicClassesTest::sizeIsBasesAndPrivatePointer()
{
    QFETCH(PublicClassRow, row);
    QCOMPARE(row.size, row.expectedSize);
}

void PublicClassesTest::qobjectClassHasOwnMetaObject_data()
{
    addRows([](const PublicClassRow &row) { return row.isQObject; });
}

// Without Q_OBJECT a class answers with its base's meta-object: qobject_cast to it does not compile,
// and its properties and signals are not its own.
void PublicClassesTest::qobjectClassHasOwnMetaObject()
{
    QFETCH(PublicClassRow, row);
    QVERIFY(row.metaObject);
    QCOMPARE(QByteArray(row.metaObject->className()), row.name);
}

void PublicClassesTest::writablePropertyHasNotifySignal_data()
{
    addRows([](const PublicClassRow &row) { return row.isQObject && row.metaObject; });
}

void PublicClassesTest::writablePropertyHasNotifySignal()
{
    QFETCH(PublicClassRow, row);
    const QMetaObject *meta = row.metaObject;
    if (QByteArray(meta->className()) != row.name)
        QSKIP("no meta-object of its own; qobjectClassHasOwnMetaObject() fails for it");
    QStringList silent;
    for (int index = meta->propertyOffset(); index < meta->propertyCount(); ++index) {
        const QMetaProperty property = meta->property(index);
        if (property.isWritable() && !property.hasNotifySignal())
            silent << QString::fromLatin1(property.name());
    }
    QVERIFY2(silent.isEmpty(), qPrintable(QStringLiteral("written without a notify signal: ") + silent.join(u", ")));
}

ZUZEZUZA_TEST(PublicClassesTest);

#include "tst_publicclasses.moc"
