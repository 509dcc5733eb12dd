#include "dataset.h"
#include "pdftotext.h"
#include "report.h"
#include "reportexport.h"
#include "reportfonts.h"
#include "reportpdftext.h"
#include "reportpreview.h"
#include <QBuffer>
#include <QPainter>
#include <QGlyphRun>
#include <QTextDocument>
#include <QTextLayout>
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
        // One radical on the sheet takes no ideograph with it.
        QTest::newRow("diet sheet, a Kangxi radical beside the Hanja")
            << "diet/food.xml"
            << QStringList{QStringLiteral("lblName=김하늘 ⽊"), QStringLiteral("lbloh0=+ 木"),
                           QStringLiteral("memogeneral=木火土金水 다섯 기운")}
            << QStringList{QStringLiteral("김하늘 ⽊"), QStringLiteral("木\n"), QStringLiteral("木火土金水 다섯 기운")};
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
        const QString stray = PdfToText::strayCharacters(text, objectTexts.join(QString()));
        QVERIFY2(stray.isEmpty(), qPrintable(stray + "in\n" + text));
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

    // What a reader extracts is what was typed, line for line: each character named where it was
    // printed, never another one. Characters that share a glyph (the Kangxi radical ⽊ and 木), glyphs
    // that stand for several characters (a family joined with ZWJ, ❤ with its selector) and characters
    // drawn with several glyphs (a flag) come back as typed, on one page and on one line.
    void typedTextComesBack_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("flags"); // font flags of every line: "bold", "italic"

        const QStringList plain;
        QTest::newRow("flags") << QStringList{QStringLiteral("🇺🇸 🇰🇷"), QStringLiteral("🇰🇷 🇯🇵 🇺🇸")} << plain;
        QTest::newRow("keycaps") << QStringList{QStringLiteral("1️⃣ #️⃣"), QStringLiteral("1 #")} << plain;
        QTest::newRow("enclosed letters") << QStringList{QStringLiteral("🅰 🅱"), QStringLiteral("🅱🅰")} << plain;
        QTest::newRow("smileys") << QStringList{QStringLiteral("😀😁😂🤣😃😄😅😆")} << plain;
        QTest::newRow("skin tone") << QStringList{QStringLiteral("👍🏽 최고"), QStringLiteral("👍 👍🏽")} << plain;
        QTest::newRow("ZWJ family, and its members alone")
            << QStringList{QStringLiteral("👨‍👩‍👧 가족"), QStringLiteral("👨 👩 👧")} << plain;
        QTest::newRow("VS16, and the heart without it") << QStringList{QStringLiteral("❤️ 사랑"), QStringLiteral("❤")} << plain;
        QTest::newRow("mathematical letters") << QStringList{QStringLiteral("𝐂 𝐀"), QStringLiteral("C A")} << plain;
        QTest::newRow("trophy") << QStringList{QStringLiteral("🏆 우승 🥋")} << plain;
        QTest::newRow("Kangxi radical, then ideographs")
            << QStringList{QStringLiteral("⽊"), QStringLiteral("木火土金水")} << plain;
        QTest::newRow("ideographs, then Kangxi radical")
            << QStringList{QStringLiteral("木火土金水"), QStringLiteral("⽊")} << plain;
        QTest::newRow("Kangxi radical and ideographs on one line")
            << QStringList{QStringLiteral("⽊ 木火土金水 ⽊木")} << plain;
        QTest::newRow("Korean") << QStringList{QStringLiteral("태권도 체력평가: 김하늘 (초등1)")} << plain;
        QTest::newRow("Hanja") << QStringList{QStringLiteral("金木水火土 體力"), QStringLiteral("木(목) 火(화)")} << plain;
        // Symbola has no bold: the writer draws each glyph twice, the second time with no text.
        QTest::newRow("bold") << QStringList{QStringLiteral("🇰🇷 태권도 ⽊ 木"), QStringLiteral("👨‍👩‍👧 ❤️")}
                              << QStringList{QStringLiteral("bold")};
        QTest::newRow("all on one page")
            << QStringList{QStringLiteral("🇺🇸 🇰🇷 1️⃣ 🅰 🅱"), QStringLiteral("😀😁😂🤣😃😄😅😆 👍🏽"),
                           QStringLiteral("👨‍👩‍👧 ❤️ 𝐂 🏆"), QStringLiteral("⽊ 木火土金水"),
                           QStringLiteral("태권도 金木水火土")}
            << plain;
    }

    void typedTextComesBack()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, flags);

        QStringList objects;
        for (int i = 0; i < lines.size(); ++i)
            objects << QStringLiteral("t%1=%2").arg(i).arg(lines[i]);
        Report r;
        QVERIFY(r.loadFromXml(plainLayout(objects, flags)).ok());
        r.prepare();
        QTemporaryDir dir;
        const QString file = dir.filePath("typed.pdf");
        QString error;
        QVERIFY2(r.exportPdf(file, &error), qPrintable(error));
        // The file's text, in the order it has it: every character typed, and nothing else.
        QString raw = PdfToText::read(file, &error, {QStringLiteral("-raw")});
        QVERIFY2(!raw.isNull(), qPrintable(error));
        QCOMPARE(raw.remove(QLatin1Char('\n')).remove(QLatin1Char('\f')), lines.join(QString()));
        // As a reader lays it out, line for line: the typed line, or that line short of a character
        // the reader dropped (pdftotext drops the blanks of a line of one-letter words), never another.
        const QString text = PdfToText::read(file, &error);
        QVERIFY2(!text.isNull(), qPrintable(error));
        const QStringList read = nonEmptyLines(text);
        QCOMPARE(read.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(PdfToText::onlyDropped(lines[i], read[i]),
                     qPrintable(QStringLiteral("typed \"%1\", read \"%2\"").arg(lines[i], read[i])));
        QVERIFY2(qpdfCheck(file).isEmpty(), qPrintable(qpdfCheck(file)));
    }

    // Every way of putting text on a page gives its own characters, and glyphs drawn without their
    // text (a glyph run) give none, even where the same glyph is named elsewhere on the page.
    void everyWayOfDrawing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // the page's text, lines joined by "|"

        const QString mixed = QStringLiteral("띠 🥋🎉 😀 ⽊ 木 🇰🇷");
        QTest::newRow("text at a point") << "point" << mixed << mixed;
        QTest::newRow("text in a box, wrapped") << "box" << mixed << QStringLiteral("띠 🥋🎉 😀 ⽊|木 🇰🇷");
        QTest::newRow("text layout") << "layout" << mixed << mixed;
        QTest::newRow("rich text") << "document" << mixed << mixed;
        QTest::newRow("glyph run of 木 beside a drawn 木") << "glyphs" << QStringLiteral("木") << QStringLiteral("木");
        QTest::newRow("glyph run of ⽊ beside a drawn 木") << "glyphs" << QStringLiteral("⽊") << QStringLiteral("木");
    }

    void everyWayOfDrawing()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QString, expected);

        QByteArray pdf;
        {
            ReportPdfText device(QStringLiteral("ways"));
            QPainter painter(&device);
            QFont font(QStringLiteral("NanumGothic"));
            font.setPointSize(14);
            painter.setFont(font);
            if (how == "point") {
                painter.drawText(QPointF(200, 400), text);
            } else if (how == "box") {
                painter.drawText(QRectF(200, 300, 700, 2000), Qt::TextWordWrap, text);
            } else if (how == "layout") {
                QTextLayout layout(text, font, &device);
                oneLine(layout);
                layout.draw(&painter, QPointF(200, 300));
            } else if (how == "document") {
                QTextDocument doc;
                doc.setDefaultFont(font);
                doc.setHtml(QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()));
                doc.drawContents(&painter);
            } else {
                // 木 drawn as text, then the glyphs of `text` drawn as a bare run further down.
                painter.drawText(QPointF(200, 400), QStringLiteral("木"));
                QTextLayout layout(text, font, &device);
                oneLine(layout);
                for (const QGlyphRun &run : layout.glyphRuns())
                    painter.drawGlyphRun(QPointF(200, 1400), run);
            }
            painter.end();
            pdf = device.pdf();
        }
        QTemporaryDir dir;
        QFile out(dir.filePath("ways.pdf"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(pdf);
        out.close();
        QString error;
        const QString read = PdfToText::read(out.fileName(), &error);
        QVERIFY2(!read.isNull(), qPrintable(error));
        QCOMPARE(nonEmptyLines(read).join(QLatin1Char('|')), expected);
        QVERIFY2(qpdfCheck(out.fileName()).isEmpty(), qPrintable(qpdfCheck(out.fileName())));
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

    // Each page's text where it was drawn: pages that need spans between pages that do not, the same
    // glyphs named differently on different pages.
    void spansPageByPage()
    {
        Report plain, marked;
        QVERIFY(plain.loadFromXml(plainLayout({QStringLiteral("a=木火土金水 태권도")})).ok());
        QVERIFY(marked.loadFromXml(plainLayout({QStringLiteral("a=⽊ 🇰🇷 木")})).ok());
        plain.prepare();
        marked.prepare();
        const QList<ReportPage> pages = plain.pages() + marked.pages() + plain.pages() + marked.pages() + marked.pages();
        QTemporaryDir dir;
        QFile out(dir.filePath("pages.pdf"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(ReportPdfText::write(pages, QStringLiteral("pages")));
        out.close();
        QString error;
        const QString text = PdfToText::read(out.fileName(), &error, {QStringLiteral("-raw")});
        QVERIFY2(!text.isNull(), qPrintable(error));
        QStringList read = text.split(QLatin1Char('\f'));
        read.removeLast(); // after the last page's form feed
        for (QString &page : read)
            page = page.trimmed();
        QCOMPARE(read, (QStringList{QStringLiteral("木火土金水 태권도"), QStringLiteral("⽊ 🇰🇷 木"), QStringLiteral("木火土金水 태권도"),
                                    QStringLiteral("⽊ 🇰🇷 木"), QStringLiteral("⽊ 🇰🇷 木")}));
        QVERIFY2(qpdfCheck(out.fileName()).isEmpty(), qPrintable(qpdfCheck(out.fileName())));
    }

    // Something that is not a PDF of that shape passes through untouched.
    void foreignDataUntouched()
    {
        const QByteArray junk = "%PDF-1.4\nnot really\n%%EOF\n";
        ReportPdfText device;
        QCOMPARE(device.mend(junk), junk);
        QCOMPARE(device.mend(QByteArray()), QByteArray());
    }

private:
    // The lines of a text a reader extracted, without the empty ones and the pages' form feeds.
    static QStringList nonEmptyLines(const QString &text)
    {
        QStringList lines = text.split(QLatin1Char('\n'));
        lines.removeAll(QString());
        lines.removeAll(QStringLiteral("\f"));
        return lines;
    }

    static void oneLine(QTextLayout &layout)
    {
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
    }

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
