#include "dataset.h"
#include "pdftotext.h"
#include "report.h"
#include "reportexport.h"
#include "reportfonts.h"
#include "reportpdftext.h"
#include "reportpreview.h"
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

// Exported PDFs keep a text layer that gives back what was drawn: spaces, Hangul, Hanja, Latin and
// characters beyond Unicode's basic plane (emoji).
class TestReportPdfText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ReportFonts::install(); }

    void textLayer_data()
    {
        QTest::addColumn<QString>("layout");            // file under resources/, empty: a plain page,
                                                        // "plain bold ...": one with those font flags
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
        // Beyond the basic plane, from two faces (🥋 and 🎉 from one, 😀 from another), between Hangul.
        QTest::newRow("emoji")
            << QString()
            << QStringList{QStringLiteral("a=태권도 🥋 1단"), QStringLiteral("b=😀 웃는 얼굴 – 🎉🎉 축하"),
                           QStringLiteral("c=🥋품새🥋")}
            << QStringList{QStringLiteral("태권도 🥋 1단"), QStringLiteral("😀 웃는 얼굴 – 🎉🎉 축하"),
                           QStringLiteral("🥋품새🥋")};
        // Bold and italic are made up from the regular face: the glyphs stay those of the face.
        QTest::newRow("emoji, bold italic")
            << QStringLiteral("plain bold italic")
            << QStringList{QStringLiteral("a=태권도 🥋 1단"), QStringLiteral("b=😀 웃는 얼굴 🎉")}
            << QStringList{QStringLiteral("태권도 🥋 1단"), QStringLiteral("😀 웃는 얼굴 🎉")};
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
        if (layout.isEmpty() || layout.startsWith(QStringLiteral("plain"))) {
            QVERIFY(r.loadFromXml(plainLayout(objectTexts, layout.split(' ').mid(1))).ok());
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

    // An emoji typed into a text of the preview is in the exported PDF's text, where it was typed.
    void emojiTypedInPreview()
    {
        Report r;
        QVERIFY(r.loadFromXml(plainLayout({QStringLiteral("a=이름"), QStringLiteral("b=단")})).ok());
        r.prepare();
        ReportPreview p(r.pages(), nullptr);
        QVERIFY(p.editText(0, 0, QStringLiteral("태권도 🥋 1단")));
        QTemporaryDir dir;
        const QString file = dir.filePath("edited.pdf");
        QString error;
        QVERIFY2(p.exportTo(file, "pdf", &error), qPrintable(error));
        const QString text = PdfToText::read(file, &error);
        QVERIFY2(!text.isNull(), qPrintable(error));
        QVERIFY2(text.contains(QStringLiteral("태권도 🥋 1단\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\n단\n")), qPrintable(text));
        QVERIFY2(qpdfCheck(file).isEmpty(), qPrintable(qpdfCheck(file)));
    }

    // A glyph beyond the basic plane gets the drawn character whose glyph it is, and no other: told
    // of other characters only, its text stays empty rather than wrong.
    void beyondBasicPlaneOnlyAsDrawn_data()
    {
        QTest::addColumn<QString>("drawn");       // what fix() is told was drawn
        QTest::addColumn<QStringList>("present"); // in the text layer
        QTest::addColumn<QStringList>("absent");  // nowhere in it

        const QString belt = QStringLiteral("🥋"), party = QStringLiteral("🎉"), smile = QStringLiteral("😀");
        QTest::newRow("all drawn") << QStringLiteral("🥋🎉😀띠 ") << QStringList{QStringLiteral("띠 🥋🎉 😀")} << QStringList{};
        QTest::newRow("repeats, any order") << QStringLiteral("😀🎉 띠🥋🎉") << QStringList{QStringLiteral("띠 🥋🎉 😀")}
                                            << QStringList{};
        QTest::newRow("one of them") << QStringLiteral("🎉띠 ") << QStringList{party} << QStringList{belt, smile};
        QTest::newRow("other emoji only") << QStringLiteral("🐯🏆띠 ") << QStringList{QStringLiteral("띠")}
                                          << QStringList{belt, party, smile, QStringLiteral("🐯"), QStringLiteral("🏆")};
        QTest::newRow("nothing beyond") << QStringLiteral("띠 ") << QStringList{QStringLiteral("띠")}
                                        << QStringList{belt, party, smile};
    }

    void beyondBasicPlaneOnlyAsDrawn()
    {
        QFETCH(QString, drawn);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);

        // A file as the writer makes it, before any mending.
        QByteArray raw;
        {
            QBuffer buffer(&raw);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            QPainter painter(&writer);
            QFont font(QStringLiteral("NanumGothic"));
            font.setPointSize(14);
            painter.setFont(font);
            painter.drawText(QPointF(200, 400), QStringLiteral("띠 🥋🎉 😀"));
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("fixed.pdf");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(ReportPdfText::fix(raw, drawn));
        out.close();
        QString error;
        const QString text = PdfToText::read(file, &error);
        QVERIFY2(!text.isNull(), qPrintable(error));
        for (const QString &e : present)
            QVERIFY2(text.contains(e), qPrintable(QStringLiteral("\"%1\" not in:\n%2").arg(e, text)));
        for (const QString &e : absent)
            QVERIFY2(!text.contains(e), qPrintable(QStringLiteral("\"%1\" in:\n%2").arg(e, text)));
        QVERIFY2(qpdfCheck(file).isEmpty(), qPrintable(qpdfCheck(file)));
    }

    // The mended file is still a sound PDF: every object where the table says, one page per page.
    void mendedFileStaysWhole()
    {
        Report r;
        QVERIFY(r.loadFromXml(plainLayout({QStringLiteral("a=木火土金水 and spaces"), QStringLiteral("b=검은띠 🥋")})).ok());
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
        QVERIFY2(text.count(QStringLiteral("검은띠 🥋")) == 2, qPrintable(text));
        QCOMPARE(text.count(QChar('\f')), 2);
        QVERIFY2(qpdfCheck(out.fileName()).isEmpty(), qPrintable(qpdfCheck(out.fileName())));
    }

    // Something that is not a PDF of that shape passes through untouched.
    void foreignDataUntouched()
    {
        const QByteArray junk = "%PDF-1.4\nnot really\n%%EOF\n";
        QCOMPARE(ReportPdfText::fix(junk, QStringLiteral("abc")), junk);
        QCOMPARE(ReportPdfText::fix(QByteArray(), QString()), QByteArray());
    }

private:
    // What qpdf finds wrong with a PDF's structure (cross-reference table, stream lengths); empty when sound.
    static QString qpdfCheck(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return QStringLiteral("qpdf could not be run (installed?): ") + p.errorString();
        const QString said = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode() == 0 ? QString() : said;
    }

    // A page with one text per "name=text", in 굴림 11 pt with the given font flags ("bold", "italic").
    static QByteArray plainLayout(const QStringList &objectTexts, const QStringList &flags = {})
    {
        QString extra;
        for (const QString &f : flags)
            extra += QStringLiteral(" %1=\"true\"").arg(f);
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<report version=\"1\" name=\"plain\" unit=\"mm\" paper=\"A4\" orientation=\"portrait\">\n"
                         "<band name=\"Title1\" type=\"title\" height=\"100\">\n";
        int top = 10;
        for (const QString &nt : objectTexts) {
            xml += QStringLiteral("<text name=\"%1\" left=\"10\" top=\"%2\" width=\"180\" height=\"10\" font=\"굴림\" size=\"11\"%4>%3</text>\n")
                       .arg(nt.section('=', 0, 0))
                       .arg(top)
                       .arg(nt.section('=', 1).toHtmlEscaped(), extra)
                       .toUtf8();
            top += 15;
        }
        xml += "</band>\n</report>\n";
        return xml;
    }
};

QTEST_MAIN(TestReportPdfText)
#include "tst_reportpdftext.moc"
