// Cost of the number box's input reader and of setting its value, each beside a stock baseline in the
// same run: reading 100,000 arithmetic expressions per character beside QLocale::c().toDouble on
// 100,000 plain numbers (target: at most 4x), the same expressions committed through a box, and
// NumberBox::setValue beside QDoubleSpinBox::setValue (target: at most 1.5x). Times are medians of a
// few rounds; only the ratios are meant to be compared between machines. Nothing here asserts on time.

#include "BenchSupport.h"
#include "core/Resources.h"
#include "textfields/NumberBox.h"
#include "textfields/NumberBoxExpression_p.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLocale>
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDoubleSpinBox>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using velora::textfields::NumberBox;
using velora::textfields::detail::parseNumberBoxInput;

namespace {

// Length of both text lists. The per-character figures divide by the summed text lengths instead,
// since expressions and plain numbers differ in size.
constexpr int kInputs = 100000;
constexpr int kRounds = 5;
constexpr int kSetValues = 100000;

// Returns the median time of a whole pass over the data, not of one item, so callers divide by
// characters or calls. With five rounds the sorted index is 2. Nothing is reset between rounds: a
// box starts a round with what the last one left in it.
double medianNs(const std::function<void()> &work)
{
    std::vector<qint64> times;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return double(times[times.size() / 2]);
}

// Draws hundredths from 0.00 to 999.99 and prints them with zero to two decimals: 12340 becomes
// "123", "123.4" or "123.40". The 'f' format rules out exponents.
QString number(QRandomGenerator &random)
{
    return QString::number(random.bounded(100000) / 100.0, 'f', int(random.bounded(3)));
}

// Typical entries: a few numbers joined by operators, sometimes parenthesised or raised to a power.
QStringList makeExpressions(QRandomGenerator &random)
{
    static const QChar operators[] = { u'+', u'-', u'*', u'/' };
    QStringList expressions;
    expressions.reserve(kInputs);
    for (int i = 0; i < kInputs; ++i) {
        QString text = number(random);
        // Counts the operators that follow the first number, from one to four.
        const int terms = 1 + int(random.bounded(4));
        for (int t = 0; t < terms; ++t) {
            text += QLatin1Char(' ') + operators[random.bounded(4)] + QLatin1Char(' ');
            // A third of the terms are a parenthesised sum. The second draw happens for the
            // remaining two thirds, so powers make up 2/15 of all terms and plain integers 8/15.
            // Those integers start at 1 and cannot be a zero divisor, while number() can return
            // zero.
            if (random.bounded(3) == 0)
                text += QLatin1Char('(') + number(random) + QStringLiteral(" + ") + number(random)
                    + QLatin1Char(')');
            else if (random.bounded(5) == 0)
                text += number(random) + QStringLiteral("^2");
            else
                text += QString::number(1 + random.bounded(999));
        }
        expressions << text;
    }
    return expressions;
}

// Values run from 0.000 to 99999.999 and keep three decimals: 12345678 becomes "12345.678".
QStringList makeNumbers(QRandomGenerator &random)
{
    QStringList numbers;
    numbers.reserve(kInputs);
    for (int i = 0; i < kInputs; ++i)
        numbers << QString::number(random.bounded(100000000) / 1000.0, 'f', 3);
    return numbers;
}

qsizetype characters(const QStringList &texts)
{
    qsizetype total = 0;
    for (const QString &text : texts)
        total += text.size();
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication picks its platform plugin when it is constructed, so the variable must be set
    // before that. A value chosen by the caller stays in force.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velora::initializeResources();

    // The fixed seed lets a build repeat its inputs from run to run. Expressions, numbers and the
    // later setValue() values share this one generator, so a change in how many draws one of them
    // makes shifts those after it.
    QRandomGenerator random(21);
    const QStringList expressions = makeExpressions(random);
    const QStringList numbers = makeNumbers(random);
    const double expressionChars = double(characters(expressions));
    const double numberChars = double(characters(numbers));

    // Being volatile, it forces the results to be stored, so the compiler cannot drop the parsing
    // loops as unused work.
    volatile double sink = 0;
    const double readNs = medianNs([&] {
        double value = 0;
        for (const QString &text : expressions) {
            if (parseNumberBoxInput(text, true, &value))
                sink = sink + value;
        }
    });
    // The C locale reads the point that QString::number() writes, whatever the system locale is.
    // It is built outside the timed work.
    const QLocale c = QLocale::c();
    const double toDoubleNs = medianNs([&] {
        for (const QString &text : numbers)
            sink = sink + c.toDouble(text);
    });

    NumberBox box;
    box.setAcceptsExpression(true);
    // One box takes all the texts in turn, so a commit also replaces the text and value left by
    // the one before.
    const double commitNs = medianNs([&] {
        for (const QString &text : expressions) {
            box.setText(text);
            box.commitInput();
        }
    });

    const double readPerChar = readNs / expressionChars;
    const double toDoublePerChar = toDoubleNs / numberChars;
    const double commitPerChar = commitNs / expressionChars;
    std::printf("Reading input, %d texts each, median of %d rounds\n", kInputs, kRounds);
    std::printf("%-44s %12s %10s\n", "", "chars", "ns/char");
    std::printf(
        "%-44s %12.0f %10.2f\n", "QLocale::c().toDouble, plain numbers", numberChars, toDoublePerChar);
    std::printf("%-44s %12.0f %10.2f\n", "expression reader, expressions", expressionChars, readPerChar);
    std::printf("%-44s %12.0f %10.2f\n", "NumberBox setText + commitInput, expressions", expressionChars,
        commitPerChar);
    std::printf(
        "ratio expression reader / toDouble per char: %.2f (target <= 4)\n", readPerChar / toDoublePerChar);
    zuzezuza::bench::reportTarget(
        "NumberBox expression reader vs toDouble per char", readPerChar / toDoublePerChar, 4.0);
    // No target: the whole commit adds text, formatting and signals on top of the reader, which holds it.
    std::printf("ratio full box commit / toDouble per char:   %.2f (text, formatting and signals included)\n",
        commitPerChar / toDoublePerChar);

    NumberBox valueBox;
    // Both boxes get the same wide range, because the stock default of 0 to 99.99 would clamp most
    // of the values and change what is measured.
    valueBox.setRange(-1e9, 1e9);
    QDoubleSpinBox spinBox;
    spinBox.setRange(-1e9, 1e9);
    spinBox.setDecimals(2);
    std::vector<double> values;
    values.reserve(kSetValues);
    // Values lie between -10000.00 and 9999.99 in steps of 0.01. With 2,000,000 possibilities two
    // neighbours are rarely equal, so nearly every call has a real change to make.
    for (int i = 0; i < kSetValues; ++i)
        values.push_back(double(random.bounded(2000000)) / 100.0 - 10000.0);
    // Neither box is ever shown, so the comparison covers the setter and the work it does
    // directly, without painting.
    const double setValueNs = medianNs([&] {
        for (double value : values)
            valueBox.setValue(value);
    });
    const double spinSetValueNs = medianNs([&] {
        for (double value : values)
            spinBox.setValue(value);
    });
    std::printf("\nsetValue, %d different values, median of %d rounds\n", kSetValues, kRounds);
    // The median covers a pass of 100,000 calls, so 50,000,000 ns would print as 500 ns per call.
    // The ratio below can use the undivided totals because both passes make the same number of
    // calls.
    std::printf("%-44s %10.0f ns/call\n", "QDoubleSpinBox::setValue", spinSetValueNs / kSetValues);
    std::printf("%-44s %10.0f ns/call\n", "NumberBox::setValue", setValueNs / kSetValues);
    std::printf(
        "ratio NumberBox / QDoubleSpinBox setValue: %.2f (target <= 1.5)\n", setValueNs / spinSetValueNs);
    zuzezuza::bench::reportTarget("NumberBox setValue vs QDoubleSpinBox", setValueNs / spinSetValueNs, 1.5);
    return 0;
}
