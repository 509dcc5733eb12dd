#include "dataset.h"
#include "pdftotext.h"
#include "report.h"
#include "reportexport.h"
#include "reportfonts.h"
#include "reportpdftext.h"
#include <QTemporaryDir>
#include <QtTest>

// Exported PDFs keep a text layer that gives back what was drawn: spaces, Hangul, Hanja and Latin.
class TestReportPdfText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ReportFonts::install(); }

    void textLayer_data()
    {
        QTest::addColumn<QString>("layout");            // file under resources/, empty: a plain page
        QTest::addColumn<QStringList>("objectTexts");   // name=text set before printing
        QTest::addColumn<QStringList>("expected");      // found in the text layer as written

        const QString diagnosis = QStringLiteral("현재 신장이 같은 연령의 평균 신장보다 2.5cm 크고 체중은 표준체중과 같습니다.");
        QTest::newRow("growth sheet")
            << "growth/growthsheet.xml"
            << QStringList{QStringLiteral("lblName=강서아"), QStringLiteral("QrmMsg=") + diagnosis}
            << QStringList{QStringLiteral("강서아"), diagnosis, QStringLiteral("성장발육진단표")};
        QTest::newRow("diet sheet, Hanja")
            << "diet/food.xml"
            << QStringList{QStringLiteral("lblName=김하늘 (여)"), QStringLiteral("lbloh0=+ 木"), QStringLiteral("lbloh1=- 火"),
                           QStringLiteral("lbloh2=+ 土"), QStringLiteral("lbloh3=- 金"), QStringLiteral("lbloh4=+ 水"),
                           QStringLiteral("lblDay=목(木)요일"), QStringLiteral("memogeneral=木火土金水 다섯 기운")}
            // The signs stand in a face without Hanja and the Hanja in another: a reader places the
            // two words by position, so only each Hanja is looked for there.
            << QStringList{QStringLiteral("김하늘 (여)"), QStringLiteral("\n+"), QStringLiteral("木\n"), QStringLiteral("火\n"),
                           QStringLiteral("土\n"), QStringLiteral("金\n"), QStringLiteral("水\n"), QStringLiteral("목(木)요일"),
                           QStringLiteral("木火土金水 다섯 기운")};
        QTest::newRow("spaces and Latin")
            << QString()
            << QStringList{QStringLiteral("a=Latin text, with spaces: 123 and 한글 섞어 쓰기"),
                           QStringLiteral("b=Taekwondo Gym (Class 3) 체력평가")}
            << QStringList{QStringLiteral("Latin text, with spaces: 123 and 한글 섞어 쓰기"),
                           QStringLiteral("Taekwondo Gym (Class 3) 체력평가")};
        // The sheets' spaced captions keep their blanks.
        QTest::newRow("spaced captions")
            << "growth/growthsheet.xml" << QStringList{}
            << QStringList{QStringLiteral("측 정 일"), QStringLiteral("판 정")};
    }

    void textLayer()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, objectTexts);
        QFETCH(QStringList, expected);

        Report r;
        DataSet oneRow; // the sheets' detail band prints once per row of "Query"
        oneRow.addField("uid");
        oneRow.appendRow({"m1"});
        r.setDataSet("Query", &oneRow);
        if (layout.isEmpty()) {
            QVERIFY(r.loadFromXml(plainLayout(objectTexts)).ok());
        } else {
            const ReportLoadResult loaded = r.load(QStringLiteral(ZARQ2_RESOURCES "/") + layout);
            QVERIFY2(loaded.ok(), qPrintable(loaded.text()));
            r.setBeforePrint([objectTexts](Report &rep) {
                for (const QString &nt : objectTexts)
                    rep.object(nt.section('=', 0, 0)).setText(nt.section('=', 1));
            });
        }
        r.prepare();
        QTemporaryDir dir;
        const QString file = dir.filePath("sheet.pdf");
        QString error;
        QVERIFY2(r.exportPdf(file, &error), qPrintable(error));

        const QString text = PdfToText::read(file, &error);
        QVERIFY2(!text.isNull(), qPrintable(error));
        QVERIFY2(PdfToText::strayCharacters(text).isEmpty(), qPrintable(PdfToText::strayCharacters(text) + "in\n" + text));
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(QStringLiteral("\"%1\" not in the text layer:\n%2").arg(e, text)));

        // Fonts stay embedded.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.contains("/FontFile2"));
    }

    // The mended file is still a sound PDF: every object where the table says, one page per page.
    void mendedFileStaysWhole()
    {
        Report r;
        QVERIFY(r.loadFromXml(plainLayout({QStringLiteral("a=木火土金水 and spaces")})).ok());
        r.prepare();
        const QByteArray pdf = ReportPdfText::write(r.pages() + r.pages(), QStringLiteral("two"));
        QVERIFY(pdf.startsWith("%PDF-"));
        const qsizetype sx = pdf.lastIndexOf("startxref");
        const qsizetype xref = pdf.mid(sx + 9, 20).trimmed().split('\n').value(0).toLongLong();
        QVERIFY(pdf.mid(xref, 4) == "xref");
        const QList<QByteArray> rows = pdf.mid(xref, pdf.indexOf("trailer", xref) - xref).split('\n');
        int checked = 0;
        for (int i = 2; i < rows.size(); ++i) {
            const QList<QByteArray> f = rows[i].trimmed().split(' ');
            if (f.size() == 3 && f[2] == "n") {
                QVERIFY2(pdf.mid(f[0].toLongLong(), 24).contains(QByteArray::number(i - 2) + " 0 obj"), rows[i].constData());
                ++checked;
            }
        }
        QVERIFY(checked > 10);
        QTemporaryDir dir;
        QFile out(dir.filePath("two.pdf"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(pdf);
        out.close();
        QString error;
        const QString text = PdfToText::read(out.fileName(), &error);
        QVERIFY2(!text.isNull(), qPrintable(error));
        QCOMPARE(text.count(QStringLiteral("木火土金水 and spaces")), 2);
        QCOMPARE(text.count(QChar('\f')), 2);
    }

    // Something that is not a PDF of that shape passes through untouched.
    void foreignDataUntouched()
    {
        const QByteArray junk = "%PDF-1.4\nnot really\n%%EOF\n";
        QCOMPARE(ReportPdfText::fix(junk, QStringLiteral("abc")), junk);
        QCOMPARE(ReportPdfText::fix(QByteArray(), QString()), QByteArray());
    }

private:
    static QByteArray plainLayout(const QStringList &objectTexts)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<report version=\"1\" name=\"plain\" unit=\"mm\" paper=\"A4\" orientation=\"portrait\">\n"
                         "<band name=\"Title1\" type=\"title\" height=\"100\">\n";
        int top = 10;
        for (const QString &nt : objectTexts) {
            xml += QStringLiteral("<text name=\"%1\" left=\"10\" top=\"%2\" width=\"180\" height=\"10\" font=\"굴림\" size=\"11\">%3</text>\n")
                       .arg(nt.section('=', 0, 0))
                       .arg(top)
                       .arg(nt.section('=', 1).toHtmlEscaped())
                       .toUtf8();
            top += 15;
        }
        xml += "</band>\n</report>\n";
        return xml;
    }
};

QTEST_MAIN(TestReportPdfText)
#include "tst_reportpdftext.moc"
