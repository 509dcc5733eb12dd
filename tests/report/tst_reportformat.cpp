/*
 * Tests the report's number, date and web-address formatting and its small expression language,
 * mostly through Qt Test's data-driven slots: each _data slot adds rows, and the matching slot
 * fetches them and compares what one static call returns. Formatting rows cover number masks with
 * sections and rounding, date masks, address prefixes and plain value conversion. Expression rows
 * evaluate literals, arithmetic, variables and dataset fields against the fixed scope built by
 * scope(), check error texts, round-trip quote() and fill bracketed parts of a text. The scope
 * keeps no state between calls, so the slots do not depend on each other's order.
 */
#include "reportexpression.h"
#include "reportformat.h"
#include "reporttestdata.h"
#include <QtTest>

class TestReportFormat : public QObject
{
    Q_OBJECT
private slots:
    // Addresses are stored with and without "http://www."; the sheets print their own prefix.
    void webAddresses_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("bare");
        QTest::addColumn<QString>("text");
        QTest::newRow("bare") << "jarmit-tkd.kr" << "jarmit-tkd.kr" << "(http://www.jarmit-tkd.kr)";
        QTest::newRow("full") << "http://www.jarmit-tkd.kr/" << "jarmit-tkd.kr" << "(http://www.jarmit-tkd.kr)";
        QTest::newRow("www only") << " WWW.a.kr " << "a.kr" << "(http://www.a.kr)";
        // An https scheme is also stripped, yet the printed text still uses http.
        QTest::newRow("https") << "https://b.kr" << "b.kr" << "(http://www.b.kr)";
        // An empty address prints nothing, not an empty pair of parentheses around the prefix.
        QTest::newRow("empty") << "" << "" << "";
    }
    void webAddresses()
    {
        QFETCH(QString, stored);
        QFETCH(QString, bare);
        QFETCH(QString, text);
        QCOMPARE(ReportFormat::bareWebAddress(stored), bare);
        QCOMPARE(ReportFormat::webAddressText(stored), text);
    }

    void formatFloat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // 131.25 is exact in binary, so 131.3 shows that a half rounds away from zero rather than
        // to even.
        QTest::newRow("one decimal") << "#,##0.0" << 131.25 << "131.3"; // half away from zero
        // The double nearest 2.675 lies just below it, so 2.68 means rounding works on the decimal
        // value rather than the raw binary one.
        QTest::newRow("binary noise") << "0.00" << 2.675 << "2.68";
        QTest::newRow("thousands") << "#,##0.0" << 1234567.891 << "1,234,567.9";
        QTest::newRow("zero") << "#,##0.0" << 0.0 << "0.0";
        QTest::newRow("negative") << "#,##0.0" << -5.04 << "-5.0";
        // -0.04 rounds to zero at one decimal, and the sign is dropped with it: no "-0.0".
        QTest::newRow("rounds to zero") << "0.0" << -0.04 << "0.0";
        QTest::newRow("prefix") << "/#,##0.0" << 27.1 << "/27.1";
        // The percent sign is copied as a literal; the value is not multiplied by 100.
        QTest::newRow("percent is plain") << "비만도:#,##0.0%" << 112.0 << "비만도:112.0%";
        QTest::newRow("optional digits") << "##0.0" << 5.0 << "5.0";
        QTest::newRow("no decimals") << "##0" << 89.5 << "90";
        QTest::newRow("optional decimals") << "0.##" << 1.5 << "1.5";
        QTest::newRow("integer padding") << "000" << 7.0 << "007";
        QTest::newRow("quoted literal") << "0\"점\"" << 83.0 << "83점";
        // Sections split by ';': the second is used for negatives and prints the number without
        // its minus sign.
        QTest::newRow("negative section") << "0.0;(0.0)" << -2.5 << "(2.5)";
        // A third section, when present, replaces a zero value entirely.
        QTest::newRow("zero section") << "0.0;-0.0;없음" << 0.0 << "없음";
        QTest::newRow("carry") << "0.0" << 9.96 << "10.0";
        // The carry from 999999.5 adds a digit and a new group separator.
        QTest::newRow("large carry") << "#,##0" << 999999.5 << "1,000,000";
        // With no mask the value prints in its shortest form.
        QTest::newRow("empty format") << "" << 131.5 << "131.5";
    }
    void formatFloat()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(ReportFormat::formatFloat(format, value), expected);
    }

    void formatDateTime_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        // Hour, minute and second are single digits, so padding or its absence shows in every row.
        const QDateTime d(QDate(2009, 5, 21), QTime(7, 4, 9));
        QTest::newRow("iso") << "yyyy-mm-dd" << d << "2009-05-21";
        // Mask letters are taken in either case: MM and DD act as mm and dd.
        QTest::newRow("two-digit year, upper case") << "yy-MM-DD" << d << "09-05-21";
        QTest::newRow("dots") << "yyyy.mm.dd" << d << "2009.05.21";
        QTest::newRow("short") << "yy-mm" << d << "09-05";
        // "mm" after "hh" means minutes (04), not the month (05).
        QTest::newRow("minutes after hours") << "hh:mm:ss" << d << "07:04:09";
        // "n" stands for minutes, and single letters print without padding.
        QTest::newRow("n for minutes") << "h시 n분" << d << "7시 4분";
        // Text in single quotes is copied; a lone "m" outside a time is the month.
        QTest::newRow("quoted") << "yyyy'년' m'월'" << d << "2009년 5월";
    }
    void formatDateTime()
    {
        QFETCH(QString, format);
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        QCOMPARE(ReportFormat::formatDateTime(format, value), expected);
    }

    void formatValue()
    {
        QCOMPARE(ReportFormat::formatValue(QVariant()), QString());
        QCOMPARE(ReportFormat::formatValue(131.0), QStringLiteral("131"));
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet it prints as 0.3.
        QCOMPARE(ReportFormat::formatValue(0.1 + 0.2), QStringLiteral("0.3"));
        QCOMPARE(ReportFormat::formatValue(QDate(2009, 5, 21)), QStringLiteral("2009-05-21"));
        // The third argument is a date mask; the second, a number mask, is left empty.
        QCOMPARE(ReportFormat::formatValue(QDate(2009, 5, 21), {}, "yy-mm"), QStringLiteral("09-05"));
        // A number stored as text still takes the number format.
        QCOMPARE(ReportFormat::formatValue(QStringLiteral("36.04"), "0.0"), QStringLiteral("36.0"));
        // Text that does not read as a number is returned unchanged even under a number mask.
        QCOMPARE(ReportFormat::formatValue(QStringLiteral("A"), "0.0"), QStringLiteral("A"));
    }

    void evaluate_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("text") << "'체육관'" << QVariant(QStringLiteral("체육관"));
        // Inside single-quoted text a doubled quote stands for one quote.
        QTest::newRow("doubled quote") << "'it''s ''ok'''" << QVariant(QStringLiteral("it's 'ok'"));
        QTest::newRow("empty text") << "''" << QVariant(QString());
        QTest::newRow("brackets inside text") << "'[TEL:02-123]'" << QVariant(QStringLiteral("[TEL:02-123]"));
        // Every number literal evaluates to a double, so 12 compares as 12.0.
        QTest::newRow("integer") << "12" << QVariant(12.0);
        QTest::newRow("decimal") << " 3.25 " << QVariant(3.25);
        QTest::newRow("arithmetic") << "8 + 2 * (3 - 1)" << QVariant(12.0);
        QTest::newRow("negative") << "-4 / 2" << QVariant(-2.0);
        QTest::newRow("joining") << "'(http://www.' + 'example.com' + ')'" << QVariant(QStringLiteral("(http://www.example.com)"));
        // When either operand of + is text the values are joined, the number turned into text.
        QTest::newRow("text and number") << "'월 ' + 3" << QVariant(QStringLiteral("월 3"));
        QTest::newRow("variable") << "Month1 + 1" << QVariant(4.0);
        // Field names in double quotes may hold Hangul; bare field names are plain identifiers.
        QTest::newRow("quoted field") << "ds.\"성명\"" << QVariant(QStringLiteral("김민준"));
        QTest::newRow("bare field") << "ds.uid" << QVariant(QStringLiteral("m1"));
    }
    void evaluate()
    {
        QFETCH(QString, expression);
        QFETCH(QVariant, expected);
        QString error;
        QVariant v = ReportExpression::evaluate(expression, scope(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(v, expected);
    }

    void evaluationErrors_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");
        QTest::newRow("unclosed quote") << "'abc" << "unclosed quote";
        QTest::newRow("unknown variable") << "Brand" << "unknown variable Brand";
        QTest::newRow("unknown field") << "ds.\"키\"" << "unknown field";
        // The scope's field callback reports only found or not, so an unknown dataset gives the
        // same message as an unknown field.
        QTest::newRow("unknown dataset") << "other.uid" << "unknown field";
        QTest::newRow("trailing text") << "12 34" << "unexpected";
        QTest::newRow("division by zero") << "1/0" << "division by zero";
        QTest::newRow("text in arithmetic") << "'a' * 2" << "not a number";
        QTest::newRow("missing value") << "1 +" << "missing value";
    }
    void evaluationErrors()
    {
        QFETCH(QString, expression);
        QFETCH(QString, message);
        QString error;
        QVariant v = ReportExpression::evaluate(expression, scope(), &error);
        // A failed evaluation returns an invalid QVariant as well as setting the error text.
        QVERIFY(!v.isValid());
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void quoteRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "우리 체육관";
        QTest::newRow("quotes") << "O'Neil's '태권도'";
        QTest::newRow("only a quote") << "'";
        QTest::newRow("empty") << "";
        QTest::newRow("brackets") << "[TEL:031-123-4567]";
    }
    void quoteRoundTrips()
    {
        QFETCH(QString, text);
        // Every result of quote() is wrapped in single quotes, and evaluating it must give back
        // the text, a lone quote and empty text included.
        QString q = ReportExpression::quote(text);
        QVERIFY(q.startsWith('\'') && q.endsWith('\''));
        QCOMPARE(ReportExpression::evaluate(q, scope()).toString(), text);
    }

    void fillReplacesEachPart()
    {
        QStringList errors;
        // Two of the parts fail and are reported in errors, one of them naming Brand; the output
        // still keeps the failed parts as written.
        QString out = ReportExpression::fill("[ds.\"성명\"]님 ([Month1]월) [[중첩]] [Brand] [ ] [끝", scope(), {}, &errors);
        // Unknown names and empty brackets stay as written; an unclosed bracket too.
        QCOMPARE(out, QStringLiteral("김민준님 (3월) [[중첩]] [Brand] [ ] [끝"));
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors.join('|').contains("Brand"));
        // A value holding brackets is not evaluated again.
        QCOMPARE(ReportExpression::fill("[TEL]", scope(), {}), QStringLiteral("[TEL:02-123]"));
        // The third argument formats each value before insertion, here as two digits.
        QCOMPARE(ReportExpression::fill("[Month1]", scope(), [](const QVariant &v) { return ReportFormat::formatFloat("00", v.toDouble()); }),
                 QStringLiteral("03"));
    }

private:
    // Built fresh on each call: the variable callback knows only Month1 and TEL, and the field
    // callback only the two fields of dataset "ds".
    static ReportExpression::Scope scope()
    {
        ReportExpression::Scope s;
        s.variable = [](const QString &name, bool &found) -> QVariant {
            found = true;
            if (name == "Month1")
                return 3.0;
            if (name == "TEL")
                return QStringLiteral("[TEL:02-123]");
            // Set back to false so any other name reads as unknown.
            found = false;
            return {};
        };
        s.field = [](const QString &ds, const QString &field, bool &found) -> QVariant {
            found = ds == "ds" && (field == "성명" || field == "uid");
            if (!found)
                return {};
            return field == "uid" ? QStringLiteral("m1") : QStringLiteral("김민준");
        };
        return s;
    }
};

QTEST_MAIN(TestReportFormat)
#include "tst_reportformat.moc"
