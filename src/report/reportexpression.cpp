/*
 * Evaluates report expressions by recursive descent and substitutes bracketed expressions into
 * text. Parser computes values while it reads, with precedence from the call chain: sum calls
 * product, product calls unary, unary calls primary, and primary recurses into sum inside
 * parentheses. Names are resolved through the caller's Scope callbacks, and every error is thrown
 * as ParseError, which evaluate turns into an invalid QVariant plus a message. fill scans text for
 * balanced [ ] parts and evaluates each one separately, so one bad part does not stop the rest.
 */
#include "reportexpression.h"
#include "reportformat.h"

namespace {

// Thrown from anywhere in the parser and caught only in evaluate, which unwinds the whole parse on
// the first error.
struct ParseError
{
    QString message;
};

// Only these types count as numbers; a QString holding digits is not numeric here, which decides
// whether + adds or joins.
bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

class Parser
{
public:
    Parser(const QString &s, const ReportExpression::Scope &scope)
        : m_s(s)
        , m_scope(scope)
    {
    }

    QVariant parse()
    {
        QVariant v = sum();
        skip();
        // Anything left after a full expression is an error, e.g. "1 2" stops after 1 and reports
        // "2".
        if (m_i < m_s.size())
            throw ParseError{QStringLiteral("unexpected \"%1\" in \"%2\"").arg(m_s.mid(m_i, 10), m_s)};
        return v;
    }

private:
    const QString &m_s;
    const ReportExpression::Scope &m_scope;
    qsizetype m_i = 0;

    void skip()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
    }
    bool eat(QChar c)
    {
        skip();
        if (m_i < m_s.size() && m_s.at(m_i) == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    QVariant sum()
    {
        QVariant a = product();
        for (;;) {
            if (eat('+')) {
                QVariant b = product();
                // Addition happens only when both sides are numeric; otherwise both are formatted
                // and joined, so 'No. ' + 3 gives "No. 3".
                if (isNumeric(a) && isNumeric(b))
                    a = a.toDouble() + b.toDouble();
                else
                    a = ReportFormat::formatValue(a) + ReportFormat::formatValue(b);
            } else if (eat('-')) {
                QVariant b = product();
                // Subtraction always needs numbers; number() converts text such as ' 4 ' and
                // throws for text that is not a number.
                a = number(a) - number(b);
            } else {
                return a;
            }
        }
    }

    QVariant product()
    {
        QVariant a = unary();
        for (;;) {
            if (eat('*')) {
                a = number(a) * number(unary());
            } else if (eat('/')) {
                double d = number(unary());
                // Dividing by zero is an error rather than an infinite result.
                if (d == 0)
                    throw ParseError{QStringLiteral("division by zero in \"%1\"").arg(m_s)};
                a = number(a) / d;
            } else {
                return a;
            }
        }
    }

    // A text operand is accepted when its trimmed form parses as a double, so '2.5' * 2 gives 5.
    double number(const QVariant &v)
    {
        if (isNumeric(v))
            return v.toDouble();
        bool ok = false;
        double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw ParseError{QStringLiteral("\"%1\" is not a number in \"%2\"").arg(v.toString(), m_s)};
        return d;
    }

    QVariant unary()
    {
        // Unary signs bind tighter than * and /, and they stack: "--3" is 3 and "-2*3" is (-2)*3.
        if (eat('-'))
            return -number(unary());
        if (eat('+'))
            return number(unary());
        return primary();
    }

    QString quoted(QChar q)
    {
        // m_i stands after the opening quote.
        QString out;
        while (m_i < m_s.size()) {
            QChar c = m_s.at(m_i++);
            if (c == q) {
                // A doubled quote stands for one quote character, so 'it''s' reads as it's.
                if (m_i < m_s.size() && m_s.at(m_i) == q) {
                    out += q;
                    ++m_i;
                    continue;
                }
                return out;
            }
            out += c;
        }
        // Reaching the end of the expression without a closing quote is an error.
        throw ParseError{QStringLiteral("unclosed quote in \"%1\"").arg(m_s)};
    }

    static bool identStart(QChar c) { return c.isLetter() || c == '_'; }
    // '#' may appear inside a name but cannot start one.
    static bool identPart(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '#'; }

    QVariant primary()
    {
        skip();
        if (m_i >= m_s.size())
            throw ParseError{QStringLiteral("missing value in \"%1\"").arg(m_s)};
        QChar c = m_s.at(m_i);
        if (c == '(') {
            ++m_i;
            QVariant v = sum();
            if (!eat(')'))
                throw ParseError{QStringLiteral("missing \")\" in \"%1\"").arg(m_s)};
            return v;
        }
        if (c == '\'') {
            ++m_i;
            return quoted('\'');
        }
        if (c.isDigit() || c == '.') {
            qsizetype start = m_i;
            // Digits and dots are taken together, so "1.2.3" is read as one token that then fails
            // as a bad number.
            while (m_i < m_s.size() && (m_s.at(m_i).isDigit() || m_s.at(m_i) == '.'))
                ++m_i;
            // An exponent is taken only when digits follow "e", with an optional sign; for "2e"
            // the position goes back to "e", which parse() then reports as unexpected.
            if (m_i < m_s.size() && (m_s.at(m_i) == 'e' || m_s.at(m_i) == 'E')) {
                qsizetype save = m_i++;
                if (m_i < m_s.size() && (m_s.at(m_i) == '+' || m_s.at(m_i) == '-'))
                    ++m_i;
                if (m_i < m_s.size() && m_s.at(m_i).isDigit()) {
                    while (m_i < m_s.size() && m_s.at(m_i).isDigit())
                        ++m_i;
                } else {
                    m_i = save;
                }
            }
            bool ok = false;
            double d = m_s.mid(start, m_i - start).toDouble(&ok);
            if (!ok)
                throw ParseError{QStringLiteral("bad number in \"%1\"").arg(m_s)};
            return d;
        }
        if (identStart(c)) {
            qsizetype start = m_i;
            while (m_i < m_s.size() && identPart(m_s.at(m_i)))
                ++m_i;
            QString name = m_s.mid(start, m_i - start);
            skip();
            // Spaces are allowed around the dot, so "ds . field" is a field reference; a quoted
            // field name may hold spaces or dots.
            if (m_i < m_s.size() && m_s.at(m_i) == '.') {
                ++m_i;
                skip();
                QString field;
                if (m_i < m_s.size() && m_s.at(m_i) == '"') {
                    ++m_i;
                    field = quoted('"');
                } else {
                    qsizetype fs = m_i;
                    while (m_i < m_s.size() && identPart(m_s.at(m_i)))
                        ++m_i;
                    field = m_s.mid(fs, m_i - fs);
                }
                if (field.isEmpty())
                    throw ParseError{QStringLiteral("missing field name in \"%1\"").arg(m_s)};
                bool found = false;
                // A missing callback counts as not found, so the reference is an error rather than
                // an empty value.
                QVariant v = m_scope.field ? m_scope.field(name, field, found) : QVariant();
                if (!found)
                    throw ParseError{QStringLiteral("unknown field %1.\"%2\"").arg(name, field)};
                return v;
            }
            bool found = false;
            QVariant v = m_scope.variable ? m_scope.variable(name, found) : QVariant();
            if (!found)
                throw ParseError{QStringLiteral("unknown variable %1").arg(name)};
            return v;
        }
        throw ParseError{QStringLiteral("unexpected \"%1\" in \"%2\"").arg(c).arg(m_s)};
    }
};

} // namespace

QVariant ReportExpression::evaluate(const QString &expression, const Scope &scope, QString *error)
{
    try {
        Parser p(expression, scope);
        return p.parse();
    } catch (const ParseError &e) {
        if (error)
            *error = e.message;
        return QVariant();
    }
}

QString ReportExpression::fill(const QString &text, const Scope &scope,
                               const std::function<QString(const QVariant &)> &format, QStringList *errors)
{
    // Text without '[' is returned unchanged without scanning.
    if (!text.contains('['))
        return text;
    QString out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        QChar c = text.at(i);
        if (c != '[') {
            out += c;
            ++i;
            continue;
        }
        // Find the closing bracket, stepping over quoted parts and nested brackets.
        qsizetype j = i + 1;
        int depth = 1;
        QChar quote;
        for (; j < n; ++j) {
            QChar d = text.at(j);
            // Inside quotes brackets do not count, so "['a]b']" is a single part; a doubled quote
            // closes and reopens the quote and changes nothing.
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == '\'' || d == '"') {
                quote = d;
            } else if (d == '[') {
                ++depth;
            } else if (d == ']' && --depth == 0) {
                break;
            }
        }
        // An unclosed '[' copies the rest of the text as written.
        if (j >= n) {
            out += text.mid(i);
            break;
        }
        QString expr = text.mid(i + 1, j - i - 1);
        QString err;
        // An empty or blank part such as "[ ]" is not evaluated and stays as written without
        // adding an error.
        QVariant v = expr.trimmed().isEmpty() ? QVariant() : evaluate(expr, scope, &err);
        if (!err.isEmpty() || expr.trimmed().isEmpty()) {
            if (errors && !err.isEmpty())
                errors->append(err);
            out += text.mid(i, j - i + 1);
        } else {
            // Without a format callback the value is shown by ReportFormat::formatValue, e.g.
            // "Total: [2*3]" becomes the text plus the formatted 6.
            out += format ? format(v) : ReportFormat::formatValue(v);
        }
        i = j + 1;
    }
    return out;
}

QString ReportExpression::quote(const QString &text)
{
    // Doubling inner quotes makes the result read back through the parser's quoted() as the same
    // text: it's becomes 'it''s'.
    QString t = text;
    t.replace('\'', "''");
    return '\'' + t + '\'';
}
