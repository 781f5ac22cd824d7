/*
 * Pins velora::WidgetOwnership as Qt's meta-object system reports it, a scoped enum of namespace
 * velora with fixed key names and numbers, so that renaming or renumbering an enumerator fails
 * here.
 */
#include "TestRunner.h"

#include "core/WidgetOwnership.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QVariant>
#include <QtTest/QTest>

class WidgetOwnershipTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registeredWithMetaObjectSystem();
};

void WidgetOwnershipTest::registeredWithMetaObjectSystem()
{
    const QMetaEnum meta = QMetaEnum::fromType<velora::WidgetOwnership>();
    QVERIFY(meta.isValid());
    QVERIFY(meta.isScoped());
    QCOMPARE(QByteArray(meta.scope()), QByteArray("velora"));
    QCOMPARE(QByteArray(meta.enumName()), QByteArray("WidgetOwnership"));
    // The count catches an added key, which the three lookups below would not notice.
    QCOMPARE(meta.keyCount(), 3);
    QCOMPARE(meta.keyToValue("Borrowed"), 0);
    QCOMPARE(meta.keyToValue("Reparented"), 1);
    QCOMPARE(meta.keyToValue("Owned"), 2);
    // Properties of this type go through QVariant, which names the value by its key.
    QCOMPARE(
        QVariant::fromValue(velora::WidgetOwnership::Reparented).toString(), QStringLiteral("Reparented"));
}

ZUZEZUZA_TEST(WidgetOwnershipTest);

#include "tst_widgetownership.moc"
