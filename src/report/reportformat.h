#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

// Number and date formats as the sheets write them ("#,##0.0", "비만도:#,##0.0%", "yyyy-mm-dd",
// "yy-MM-DD"). Numbers round half away from zero on their decimal digits, so 27.25 → "27.3".
class ReportFormat
{
public:
    // '0' digit, '#' optional digit, '.' decimal point, ',' thousands separators, "..." or '...'
    // literal text; up to three sections "positive;negative;zero". '%' is a plain character.
    static QString formatFloat(const QString &format, double value);
    // yyyy yy m mm mmm mmmm d dd ddd dddd h hh n nn s ss z zzz ampm, in any case; "mm" right after
    // an hour means minutes; quoted text is literal.
    static QString formatDateTime(const QString &format, const QDateTime &value);
    static QString formatDate(const QString &format, const QDate &value)
    {
        return formatDateTime(format, QDateTime(value, QTime(0, 0)));
    }
    // Shortest text of a number (up to 15 significant digits), as a report prints a bare value.
    static QString floatToStr(double value);
    // A value as a text object prints it: numbers with numberFormat when given, dates with
    // dateFormat (default "yyyy-mm-dd"), everything else as text. An invalid variant prints empty.
    static QString formatValue(const QVariant &value, const QString &numberFormat = {},
                               const QString &dateFormat = {});
    // A gym's web address as the sheets print it after the gym's name: "(http://www.<address>)", where an
    // address already written with a scheme, "www." or trailing slashes is not doubled; empty for no address.
    // A gym's web address without "http://", "www." and a trailing "/": the sheets print their own
    // "http://www." before it, and addresses are stored both ways.
    static QString bareWebAddress(const QString &address);
    static QString webAddressText(const QString &address);
};
