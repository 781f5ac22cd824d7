/*
 * Pins the type ramp, the fallback for unknown roles, a sample of the icon constants and the
 * meta-object data of the FontRole enum. The tests only read and share no state, so they need no
 * reset and no fixed order.
 */
#include "TestRunner.h"

#include "core/Typography.h"

#include <QtCore/QMetaEnum>
#include <QtTest/QTest>

class TypographyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ramp_data();
    void ramp();
    void roleOutOfRangeIsBody();
    void glyphConstants();
    void fontRoleIsRegistered();
};

// These are the sizes at scale 1. The expected values in tst_themeregistry.cpp are derived from
// them, such as Body's 14 and 20 becoming 18 and 25 at 1.25, so a change here affects those rows
// too.
void TypographyTest::ramp_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("lineHeight");

    const QString text = QStringLiteral("ZuzezuZa UI Text");
    const QString heading = QStringLiteral("ZuzezuZa UI Heading");
    const QString display = QStringLiteral("ZuzezuZa UI Display");
    const QString regular = QStringLiteral("Regular");
    const QString semibold = QStringLiteral("Semibold");
    QTest::newRow("Caption") << 0 << text << regular << 12 << 400 << 16;
    QTest::newRow("Body") << 1 << text << regular << 14 << 400 << 20;
    QTest::newRow("BodyStrong") << 2 << text << semibold << 14 << 600 << 20;
    QTest::newRow("BodyLarge") << 3 << text << regular << 18 << 400 << 24;
    QTest::newRow("BodyLargeStrong") << 4 << text << semibold << 18 << 600 << 24;
    QTest::newRow("Subtitle") << 5 << heading << semibold << 20 << 600 << 28;
    QTest::newRow("Title") << 6 << heading << semibold << 28 << 600 << 36;
    QTest::newRow("TitleLarge") << 7 << display << semibold << 40 << 600 << 52;
    QTest::newRow("Display") << 8 << display << semibold << 68 << 600 << 92;
}

void TypographyTest::ramp()
{
    QFETCH(int, role);
    const Typography::FontStyle &style = Typography::styleForRole(Typography::FontRole(role));
    QTEST(style.family, "family");
    QTEST(style.styleName, "styleName");
    QTEST(style.pixelSize, "pixelSize");
    QTEST(style.weight, "weight");
    QTEST(style.lineHeight, "lineHeight");
}

void TypographyTest::roleOutOfRangeIsBody()
{
    // Comparing addresses proves that the Body style itself is returned. Role 9 is the first
    // number after Display.
    QCOMPARE(&Typography::styleForRole(Typography::FontRole(9)), &Typography::Styles::Body);
    QCOMPARE(&Typography::styleForRole(Typography::FontRole(-1)), &Typography::Styles::Body);
}

void TypographyTest::glyphConstants()
{
    using namespace Typography::Icons;
    // Each pair is two names for one glyph.
    QCOMPARE(Menu, GlobalNav);
    QCOMPARE(Document, File);
    QCOMPARE(Success, CheckMark);
    QCOMPARE(Clear, Dismiss);
    QCOMPARE(Color, Brush);
    QCOMPARE(Sunny, Brightness);
    QCOMPARE(CloudWeather, Cloud);
    for (const QString *glyph : {&GlobalNav, &ChevronDown, &AsteriskBadge12, &RevealPasswordMedium, &Snow}) {
        // One UTF-16 unit means at(0) is the whole character; the range is Unicode's Private Use
        // Area, U+E000 to U+F8FF.
        QCOMPARE(glyph->size(), 1);
        QVERIFY(glyph->at(0).unicode() >= 0xE000 && glyph->at(0).unicode() <= 0xF8FF);
    }
    QCOMPARE(ChevronDown.at(0).unicode(), 0xE70D);
    QCOMPARE(RevealPasswordMedium.at(0).unicode(), 0xF78D);
}

void TypographyTest::fontRoleIsRegistered()
{
    // The key count must grow with each new role. The scope shows that the enum is registered in
    // the Typography namespace.
    const QMetaEnum meta = QMetaEnum::fromType<Typography::FontRole>();
    QCOMPARE(meta.keyCount(), 9);
    QCOMPARE(meta.keyToValue("TitleLarge"), 7);
    QCOMPARE(QByteArray(meta.scope()), QByteArray("Typography"));
}

ZUZEZUZA_TEST(TypographyTest);

#include "tst_typography.moc"
