/*
 * Turns numbers, dates and variant values into the text a report prints. formatFloat cuts a format
 * into sections and picks one by the value's sign. formatSection then reads that section's
 * placeholders, rounds the value as a string of decimal digits and groups the thousands.
 * formatDateTime walks a date pattern token by token, and formatValue chooses among these by the
 * variant's type.
 */
#include "reportformat.h"
#include <QLocale>
#include <cmath>

namespace {

// Cuts at each ';' outside quotes. The quote characters stay in the sections for formatSection to
// read, and an unclosed quote takes in the rest: "0;'a;b'" gives ["0", "'a;b'"].
QStringList splitSections(const QString &f)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : f) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// Decimal digits of |v| rounded half up at `decimals` places, via 15 significant digits so that
// binary noise (2.675 is 2.67499999...) does not decide the rounding.
void roundDecimal(double v, int decimals, QString &intPart, QString &decPart)
{
    v = std::fabs(v);
    QString e = QString::number(v, 'e', 14); // d.dddddddddddddde±XX
    QString mant = e.left(e.indexOf('e'));
    int exp = e.mid(e.indexOf('e') + 1).toInt();
    QString digits = mant.remove('.');
    int point = exp + 1; // digits before the decimal point
    if (v == 0) {
        digits = "0";
        point = 1;
    }
    // A value below 1 gets leading zeros so the point falls after the first digit: 0.05 has
    // exponent -2 and point -1, so it becomes 005000... with point 1.
    if (point <= 0) {
        digits = QString(-point + 1, '0') + digits;
        point = 1;
    }
    // keep counts the digits that stay, and the digit after them decides the rounding. For 27.25
    // at one decimal the digits are 2725000..., point is 2 and keep is 3, so the digit 5 rounds
    // 272 up to 273, giving "27" and "3".
    int keep = point + decimals;
    if (digits.size() < keep + 1)
        digits += QString(keep + 1 - digits.size(), '0');
    bool up = digits.at(keep).digitValue() >= 5;
    digits.truncate(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            int d = digits.at(i).digitValue();
            if (d == 9) {
                digits[i] = '0';
            } else {
                digits[i] = QChar('0' + d + 1);
                break;
            }
        }
        // The carry ran past the first digit. For 9.96 at one decimal, 99 becomes 00, then a 1 is
        // prepended and the point moves right, giving "10" and "0".
        if (i < 0) {
            digits.prepend('1');
            ++point;
        }
    }
    intPart = digits.left(point);
    decPart = digits.mid(point);
    while (intPart.size() > 1 && intPart.startsWith('0'))
        intPart.remove(0, 1);
}

// Inserts a comma wherever the digits still to come are a nonzero multiple of three, so 1234567
// becomes 1,234,567. It expects digits only, since the sign is added afterwards.
QString groupThousands(const QString &s)
{
    QString out;
    int n = s.size();
    for (int i = 0; i < n; ++i) {
        out += s.at(i);
        int rest = n - i - 1;
        if (rest > 0 && rest % 3 == 0)
            out += ',';
    }
    return out;
}

// Text before the first placeholder becomes the prefix and literal text after the last one becomes
// the suffix. Literal text between placeholders is dropped, because the next placeholder clears
// pendingLiteral. A ',' anywhere in the section only turns on grouping.
QString formatSection(const QString &sec, double v, bool withSign)
{
    QString prefix, suffix;
    int intZeros = 0, decZeros = 0, decMax = 0;
    bool thousands = false, seenPoint = false, seenDigit = false;
    QString pendingLiteral; // literal text after a placeholder: suffix unless another placeholder follows
    QChar quote;
    for (QChar c : sec) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenDigit ? pendingLiteral : prefix) += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '0' || c == '#') {
            seenDigit = true;
            pendingLiteral.clear();
            if (seenPoint) {
                ++decMax;
                if (c == '0')
                    decZeros = decMax;
            } else if (c == '0') {
                ++intZeros;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            seenDigit = true;
            pendingLiteral.clear();
        } else if (c == ',') {
            thousands = true;
        } else {
            (seenDigit ? pendingLiteral : prefix) += c;
        }
    }
    suffix = pendingLiteral;
    // A section with no placeholders prints its text and ignores the value.
    if (!seenDigit)
        return prefix + suffix;
    QString ip, dp;
    roundDecimal(v, decMax, ip, dp);
    // Trailing zeros past the forced places are dropped, so "0.0#" prints 2.5 as "2.5" and 2.56 as
    // "2.56".
    while (dp.size() > decZeros && dp.endsWith('0'))
        dp.chop(1);
    // With no '0' before the point, a zero integer part vanishes, so "#.00" prints 0.5 as ".50".
    if (ip == "0" && intZeros == 0)
        ip.clear();
    if (ip.size() < intZeros)
        ip = QString(intZeros - ip.size(), '0') + ip;
    if (thousands)
        ip = groupThousands(ip);
    // Tests the rounded digits, so -0.04 under "0.0" prints "0.0" rather than "-0.0".
    bool zero = true;
    for (QChar c : ip + dp)
        if (c.isDigit() && c != '0')
            zero = false;
    QString num = ip;
    if (!dp.isEmpty())
        num += '.' + dp;
    // roundDecimal works on the magnitude, so a minus sign comes only from here, and only when the
    // first section is used.
    if (withSign && v < 0 && !zero)
        num.prepend('-');
    return prefix + num + suffix;
}

} // namespace

QString ReportFormat::formatFloat(const QString &format, double value)
{
    if (format.isEmpty())
        return floatToStr(value);
    QStringList secs = splitSections(format);
    // A negative value uses a non-empty second section with no minus sign, so "0.0;(0.0)" prints
    // -2.5 as "(2.5)". Zero uses a non-empty third section, and anything else takes the first
    // section with a sign.
    if (value < 0 && secs.size() > 1 && !secs.at(1).isEmpty())
        return formatSection(secs.at(1), value, false);
    if (value == 0 && secs.size() > 2 && !secs.at(2).isEmpty())
        return formatSection(secs.at(2), value, false);
    return formatSection(secs.at(0), value, true);
}

QString ReportFormat::floatToStr(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    // Prints up to 15 significant digits. Exponent form is swapped for fixed digits, trimmed of
    // trailing zeros and the point, only for magnitudes from 1e-5 up to 1e15, so 1e-05 prints as
    // 0.00001.
    QString s = QString::number(value, 'g', 15);
    if (s.contains('e')) {
        // Print plain digits for the magnitudes reports meet.
        if (std::fabs(value) < 1e15 && std::fabs(value) >= 1e-5) {
            s = QString::number(value, 'f', 15);
            while (s.contains('.') && (s.endsWith('0') || s.endsWith('.')))
                s.chop(1);
        }
    }
    return s;
}

QString ReportFormat::formatDateTime(const QString &format, const QDateTime &value)
{
    static const QLocale ko(QLocale::Korean, QLocale::SouthKorea);
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool lastWasHour = false;
    int i = 0;
    const int n = format.size();
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && format.at(k).toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        QChar c = format.at(i);
        QChar l = c.toLower();
        if (c == '\'' || c == '"') {
            int end = format.indexOf(c, i + 1);
            if (end < 0)
                end = n;
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // These markers are checked before the letter tokens, so the 'm' inside them is never read
        // as a month.
        if (format.mid(i, 5).compare("am/pm", Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? "am" : "pm";
            i += 5;
            continue;
        }
        if (format.mid(i, 4).compare("ampm", Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? "오전" : "오후";
            i += 4;
            continue;
        }
        int len = 0;
        if (l == 'y') {
            len = run(l);
            out += len <= 2 ? QString::number(d.year() % 100).rightJustified(2, '0')
                            : QString::number(d.year()).rightJustified(4, '0');
            lastWasHour = false;
        } else if (l == 'm') {
            len = run(l);
            // lastWasHour is reset by every other date or time token but not by literal
            // characters, so in "hh:mm" the m's print minutes.
            if (lastWasHour && len <= 2) {
                out += len == 2 ? QString::number(t.minute()).rightJustified(2, '0')
                                : QString::number(t.minute());
            } else if (len == 1) {
                out += QString::number(d.month());
            } else if (len == 2) {
                out += QString::number(d.month()).rightJustified(2, '0');
            } else if (len == 3) {
                out += ko.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += ko.monthName(d.month(), QLocale::LongFormat);
            }
            lastWasHour = false;
        } else if (l == 'd') {
            len = run(l);
            if (len == 1)
                out += QString::number(d.day());
            else if (len == 2)
                out += QString::number(d.day()).rightJustified(2, '0');
            else if (len == 3)
                out += ko.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += ko.dayName(d.dayOfWeek(), QLocale::LongFormat);
            lastWasHour = false;
        } else if (l == 'h') {
            len = run(l);
            out += len >= 2 ? QString::number(t.hour()).rightJustified(2, '0') : QString::number(t.hour());
            lastWasHour = true;
        } else if (l == 'n') {
            len = run(l);
            out += len >= 2 ? QString::number(t.minute()).rightJustified(2, '0') : QString::number(t.minute());
            lastWasHour = false;
        } else if (l == 's') {
            len = run(l);
            out += len >= 2 ? QString::number(t.second()).rightJustified(2, '0') : QString::number(t.second());
            lastWasHour = false;
        } else if (l == 'z') {
            len = run(l);
            out += len >= 3 ? QString::number(t.msec()).rightJustified(3, '0') : QString::number(t.msec());
            lastWasHour = false;
        } else {
            out += c;
            len = 1;
        }
        i += len;
    }
    return out;
}

// A null or invalid variant gives empty text. Integer types print through toString, or through
// double when a number format is given. Types not listed, such as strings, get the number format
// only when their trimmed text parses, so " 12.5" under "0.00" prints "12.50".
QString ReportFormat::formatValue(const QVariant &value, const QString &numberFormat, const QString &dateFormat)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberFormat.isEmpty() ? floatToStr(value.toDouble()) : formatFloat(numberFormat, value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return numberFormat.isEmpty() ? value.toString() : formatFloat(numberFormat, value.toDouble());
    case QMetaType::QDate:
        return formatDate(dateFormat.isEmpty() ? QStringLiteral("yyyy-mm-dd") : dateFormat, value.toDate());
    case QMetaType::QDateTime:
        return formatDateTime(dateFormat.isEmpty() ? QStringLiteral("yyyy-mm-dd hh:nn:ss") : dateFormat,
                              value.toDateTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    QString s = value.toString();
    if (!numberFormat.isEmpty()) {
        bool ok = false;
        double d = s.trimmed().toDouble(&ok);
        if (ok)
            return formatFloat(numberFormat, d);
    }
    return s;
}

QString ReportFormat::bareWebAddress(const QString &address)
{
    QString bare = address.trimmed();
    for (const char *prefix : {"http://", "https://"})
        if (bare.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            bare = bare.mid(int(qstrlen(prefix)));
    if (bare.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        bare = bare.mid(4);
    while (bare.endsWith(QLatin1Char('/')))
        bare.chop(1);
    return bare;
}

QString ReportFormat::webAddressText(const QString &address)
{
    const QString bare = bareWebAddress(address);
    return bare.isEmpty() ? QString() : QStringLiteral("(http://www.") + bare + QStringLiteral(")");
}
