/*
 * Turns value texts into a bool, an int or a version number. toBool and toVersion share one
 * decimal-number pattern, so a text such as "12abc" or an empty one is refused before any
 * conversion is tried.
 */
#include "valuetext.h"
#include <QRegularExpression>

namespace ValueText {

static bool isDecimalNumber(const QString &t)
{
    // Accepts an optional sign, then digits with an optional point ("12", "12.", "1.5") or a
    // leading point (".5"), then an optional exponent ("1e-2"); words such as "nan" or "inf" do
    // not match.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return re.match(t).hasMatch();
}

bool toBool(const QString &text, bool def)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Only texts that pass the pattern are read as numbers: "0.0" gives false, "-3" gives true.
    if (isDecimalNumber(t))
        return t.toDouble() != 0.0;
    return def;
}

int toInt(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith(QLatin1Char('$'))) {
        // Hexadecimal spans the full 32 bits: $FFFFFFFF is -1.
        const QString digits = t.mid(1);
        // More than 8 hex digits cannot fit 32 bits, so "$100000000" gives 0, as does a lone "$".
        if (digits.isEmpty() || digits.size() > 8)
            return 0;
        uint v = digits.toUInt(&ok, 16);
        return ok ? int(v) : 0;
    }
    int v = t.toInt(&ok, 10);
    return ok ? v : 0;
}

double toVersion(const QString &text)
{
    QString t = text.trimmed();
    // "1,25" becomes "1.25" here, before the pattern check.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!isDecimalNumber(t))
        return 0;
    bool ok = false;
    double v = t.toDouble(&ok);
    return ok ? v : 0;
}

}
