/*
 * Checks parseNumberBoxInput with tables of input text and expected results, once with expressions
 * enabled and once with plain numbers only. A NaN in the expected column stands for a refused
 * input, so one table covers both outcomes. Further tests probe how deep an expression may nest
 * and what a null output pointer does.
 */
#include "TestRunner.h"

#include "textfields/NumberBoxExpression_p.h"

#include <QtTest/QTest>

#include <cmath>
#include <limits>

using velora::textfields::detail::parseNumberBoxInput;

class NumberBoxExpressionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void expressions_data();
    void expressions();
    void plainNumbers_data();
    void plainNumbers();
    void nestingLimit_data();
    void nestingLimit();
    void failureLeavesValueAlone();
};

namespace {

// NaN can serve as the marker because no row expects it as a parsed result.
constexpr double kFails = std::numeric_limits<double>::quiet_NaN();

// The text doubles as the row name. The text and expected columns must already exist, in that
// order.
void addRows(std::initializer_list<std::pair<const char *, double>> rows)
{
    for (const auto &[text, expected] : rows)
        QTest::newRow(text) << QString::fromUtf8(text) << expected;
}

} // namespace

void NumberBoxExpressionTest::expressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // Powers group from the right, so 2^3^2 is 2^9 = 512, while a sign binds tighter than a power,
    // so -2^2 is 4. Subtraction and division group from the left. A divisor of magnitude 1e-12 or
    // less counts as zero, whereas 1e-11 is accepted. Results that are infinite or NaN are
    // refused, including infinity minus infinity in 1e308*10-1e308*10.
    addRows({
        { "1+2*3", 7 },
        { "(1+2)*3", 9 },
        { "2^3^2", 512 },
        { "-2^2", 4 },
        { "2^-1", 0.5 },
        { "2^-2", 0.25 },
        { "--3", 3 },
        { "+ -3", -3 },
        { "2*-3", -6 },
        { "10-4-3", 3 },
        { "64/4/2", 8 },
        { "5.", 5 },
        { ".5", 0.5 },
        { ".", kFails },
        { "1e3", 1000 },
        { "1E+3", 1000 },
        { "2.5e-1", 0.25 },
        { "1e", kFails },
        { "1e+", kFails },
        { "1.2.3", kFails },
        { "1/0", kFails },
        { "1/1e-13", kFails },
        { "1/-1e-12", kFails },
        { "1/1e-11", 1e11 },
        { "2(3)", kFails },
        { "1,5", kFails },
        { "1,", kFails },
        { "0x10", kFails },
        { "(-8)^(1/3)", kFails },
        { "10^400", kFails },
        { "1e308*10", kFails },
        { "1e308*10-1e308*10", kFails },
        { "1e400", kFails },
        { "inf", kFails },
        { "nan", kFails },
        { "", kFails },
        { "   ", kFails },
        { "-", kFails },
        { "1+", kFails },
        { "(1+2", kFails },
        { "1+2)", kFails },
        { "()", kFails },
        { "*2", kFails },
    });
    QTest::newRow("blanks, tabs and line breaks") << QStringLiteral(" \t( 1 +\n2 ) * 3\r ") << 9.0;
    // No-break and em spaces are skipped like ordinary blanks, leaving 4*2.
    QTest::newRow("Unicode spaces") << QStringLiteral("\u00a04\u00a0*\u20032\u00a0") << 8.0;
}

void NumberBoxExpressionTest::expressions()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // A value no row expects, so a refused input that still wrote to the output is noticed.
    double value = -12345;
    const bool ok = parseNumberBoxInput(text, true, &value);
    QCOMPARE(ok, !std::isnan(expected));
    // QCOMPARE compares doubles with a small relative tolerance, so rounding in rows such as
    // 1/1e-11 does not matter.
    if (ok)
        QCOMPARE(value, expected);
    else
        QCOMPARE(value, -12345.0);
}

void NumberBoxExpressionTest::plainNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // With expressions off, signs and exponents inside a number still parse, but operators and
    // parentheses make the input fail.
    addRows({
        { "12.5", 12.5 },
        { "-3", -3 },
        { "1e3", 1000 },
        { "1+1", kFails },
        { "2*(3+4)", kFails },
        { "inf", kFails },
        { "nan", kFails },
        { "1e400", kFails },
        { "", kFails },
    });
}

void NumberBoxExpressionTest::plainNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    double value = -12345;
    const bool ok = parseNumberBoxInput(text, false, &value);
    QCOMPARE(ok, !std::isnan(expected));
    if (ok)
        QCOMPARE(value, expected);
}

void NumberBoxExpressionTest::nestingLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    // For example, a depth of 2 gives ((7)).
    const auto wrapped = [](int depth) {
        return QString(depth, u'(') + QStringLiteral("7") + QString(depth, u')');
    };
    // These two rows pin the limit: 128 levels parse and one more is refused.
    QTest::newRow("128 parentheses") << wrapped(128) << true;
    QTest::newRow("129 parentheses") << wrapped(129) << false;
    // The depth check has to stop the descent early; recursing through 100,000 levels could
    // exhaust the stack.
    QTest::newRow("100,000 unclosed parentheses") << QString(100000, u'(') << false;
    QTest::newRow("100,000 balanced parentheses") << wrapped(100000) << false;
    // Each exponent is one level deeper, so a long tower fails at the same limit.
    QString tower = QStringLiteral("1");
    for (int i = 0; i < 100000; ++i)
        tower += QStringLiteral("^1");
    QTest::newRow("100,000 exponents") << tower << false;
    QString shortTower = QStringLiteral("1");
    for (int i = 0; i < 128; ++i)
        shortTower += QStringLiteral("^1");
    QTest::newRow("128 exponents") << shortTower << true;
    // Signs are a loop, not a recursion.
    QTest::newRow("100,000 signs") << (QString(100000, u'-') + QStringLiteral("2")) << true;
    // Terms at the same level do not count towards the depth, so 100,001 of them still parse.
    QTest::newRow("long sum") << (QStringLiteral("1") + QStringLiteral("+1").repeated(100000)) << true;
}

void NumberBoxExpressionTest::nestingLimit()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    double value = 0;
    // Only success or failure is compared; the computed value is ignored.
    QCOMPARE(parseNumberBoxInput(text, true, &value), parses);
}

void NumberBoxExpressionTest::failureLeavesValueAlone()
{
    // A null output makes even the valid input "1" fail, in both modes, instead of being written
    // through.
    QVERIFY(!parseNumberBoxInput(QStringLiteral("1"), true, nullptr));
    QVERIFY(!parseNumberBoxInput(QStringLiteral("1"), false, nullptr));
}

ZUZEZUZA_TEST(NumberBoxExpressionTest);
#include "tst_numberboxexpression.moc"
