/*
 * Turns typed text into a finite double, either as one plain number or by evaluating an arithmetic
 * expression. The expression reader descends from sums over products to powers, and as each level
 * reads its operands through the tighter-binding one, precedence follows from the call order. All
 * levels share one position in the text and leave it behind what they consumed. A failure returns
 * false through every level, and the caller's value is written only after the whole text was read.
 */
#include "textfields/NumberBoxExpression_p.h"

#include <QtCore/QLocale>

#include <cmath>

namespace velora::textfields::detail {

namespace {

// Fixed to the C locale, so the decimal point is a dot whatever locale the user runs.
const QLocale &cLocale()
{
    static const QLocale locale = QLocale::c();
    return locale;
}

// The finite check also refuses words such as "inf", which QLocale can read as numbers.
bool toFiniteDouble(QStringView digits, double *value)
{
    bool ok = false;
    const double converted = cLocale().toDouble(digits, &ok);
    if (!ok || !std::isfinite(converted))
        return false;
    *value = converted;
    return true;
}

// A recursive-descent evaluator: it computes while it reads and keeps nothing but the position. Every
// recursion goes through parsePower(), whose depth argument bounds the stack.
class ExpressionParser
{
public:
    explicit ExpressionParser(QStringView text)
        : m_text(text)
    { }

    bool parse(double *result)
    {
        double value = 0;
        if (!parseExpression(value, 0))
            return false;
        // Anything left over is an error: "2 3" stops before the 3 and fails. Sums and products
        // are not checked on the way, so 1e308 * 10 is refused here as infinite.
        skipSpace();
        if (m_pos != m_text.size() || !std::isfinite(value))
            return false;
        *result = value;
        return true;
    }

    // Reads signs, then a number or a parenthesis, then an optional exponent. The sign is applied
    // before the exponent, so -2^2 gives 4.
    bool parsePower(double &value, int depth)
    {
        if (depth > kNumberBoxExpressionDepthLimit)
            return false;
        bool negate = false;
        // A loop, so a long run of signs costs no stack; "- -3" gives 3.
        for (skipSpace(); m_pos < m_text.size(); skipSpace()) {
            const QChar c = m_text[m_pos];
            if (c == u'-')
                negate = !negate;
            else if (c != u'+')
                break;
            ++m_pos;
        }
        if (m_pos >= m_text.size())
            return false;

        if (m_text[m_pos] == u'(') {
            ++m_pos;
            // Content at the limit may be a number but no further parenthesis: with a limit of
            // 128, the 128th nested one is read and the 129th refused.
            if (depth == kNumberBoxExpressionDepthLimit)
                return false;
            if (!parseExpression(value, depth + 1))
                return false;
            skipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != u')')
                return false;
            ++m_pos;
        } else if (!parseNumber(value)) {
            return false;
        }
        if (negate)
            value = -value;

        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == u'^') {
            ++m_pos;
            double exponent = 0;
            // Recursing for the exponent groups from the right, so 2^3^2 is 2^9 = 512, and lets it
            // carry a sign, as in 2^-1.
            if (!parsePower(exponent, depth + 1))
                return false;
            value = std::pow(value, exponent);
            // Checked at once because a later step could hide it: 1 / 0^-1 would divide by
            // infinity and give 0.
            if (!std::isfinite(value))
                return false;
        }
        return true;
    }

private:
    // Folds from the left: 10 - 4 - 3 is 3. An unknown character ends the sum without an error;
    // the caller decides whether it belongs there.
    bool parseExpression(double &value, int depth)
    {
        if (!parseTerm(value, depth))
            return false;
        for (;;) {
            skipSpace();
            if (m_pos >= m_text.size())
                return true;
            const QChar op = m_text[m_pos];
            if (op != u'+' && op != u'-')
                return true;
            ++m_pos;
            double rhs = 0;
            if (!parseTerm(rhs, depth))
                return false;
            value = op == u'+' ? value + rhs : value - rhs;
        }
    }

    bool parseTerm(double &value, int depth)
    {
        if (!parsePower(value, depth))
            return false;
        for (;;) {
            skipSpace();
            if (m_pos >= m_text.size())
                return true;
            const QChar op = m_text[m_pos];
            if (op != u'*' && op != u'/')
                return true;
            ++m_pos;
            double rhs = 0;
            if (!parsePower(rhs, depth))
                return false;
            // The negated comparison below also refuses a NaN divisor.
            if (op == u'*') {
                value *= rhs;
            } else {
                // A divisor this small is a typing slip far more often than a wish for a huge value.
                if (!(std::abs(rhs) > 1e-12))
                    return false;
                value /= rhs;
            }
        }
    }

    // Accepts "5." and ".5" but not a lone dot, and restores the position when there are no
    // digits.
    bool parseNumber(double &value)
    {
        const qsizetype start = m_pos;
        const qsizetype integerDigits = skipDigits();
        qsizetype fractionDigits = 0;
        if (m_pos < m_text.size() && m_text[m_pos] == u'.') {
            ++m_pos;
            fractionDigits = skipDigits();
        }
        if (integerDigits == 0 && fractionDigits == 0) {
            m_pos = start;
            return false;
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == u'e' || m_text[m_pos] == u'E')) {
            const qsizetype exponentStart = m_pos;
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == u'+' || m_text[m_pos] == u'-'))
                ++m_pos;
            // An "e" without digits is handed back: "2e" reads as 2, and the leftover letter then
            // fails the parse.
            if (skipDigits() == 0)
                m_pos = exponentStart;
        }
        return toFiniteDouble(m_text.sliced(start, m_pos - start), &value);
    }

    qsizetype skipDigits()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit())
            ++m_pos;
        return m_pos - start;
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

bool parseNumberBoxInput(QStringView text, bool acceptsExpression, double *value)
{
    if (!value)
        return false;
    if (!acceptsExpression)
        return toFiniteDouble(text, value);
    return ExpressionParser(text).parse(value);
}

} // namespace velora::textfields::detail
