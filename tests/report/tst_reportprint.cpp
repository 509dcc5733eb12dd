#include "dataset.h"
#include "messageservice.h"
#include "pdftotext.h"
#include "report.h"
#include "reportfonts.h"
#include "reportpreview.h"
#include "reportprint.h"
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <functional>
#include <memory>
#include <QtTest>
#include <cups/cups.h>
#include <unistd.h>

// Printing through a real print system: a private CUPS daemon on a socket of its own, with one
// CUPS-PDF queue that writes each job it prints as a PDF into the test's folder.
class TestReportPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void printsOneNamedJobWithTheSheetsText();
    void printsTheChosenPagesAndCopies();
    void pageListWithCopiesAndCollation_data();
    void pageListWithCopiesAndCollation();
    void pageListRefused_data();
    void pageListRefused();
    void checkedBeforeTheDialog_data();
    void checkedBeforeTheDialog();
    void aPageListAndCopiesLastOneJob();
    void aFileHoldsOneCopyOfTheChosenPages();
    void refusedJobsAreReported_data();
    void refusedJobsAreReported();

private:
    QString startCups();
    void stopCups();
    QString run(const QString &program, const QStringList &args);
    QStringList outputFiles() const;
    QString waitForOutput(int count);
    cups_job_t job(int id);
    static QList<ReportPage> markedPages(int count = 5);
    // Qt's print dialog as the print command opens it; choose fills it in (or leaves it), then OK.
    void answerDialogs(const std::function<void(QPrintDialog *dialog, int job)> &choose);
    static QStringList marks(const QString &pdf);
    static QString jobAttribute(int id, const char *name);

    QTemporaryDir m_dir{QDir::tempPath() + "/zarq2-cups-XXXXXX"};
    QString m_socket, m_queue, m_queueConf;
    QProcess m_cupsd;
    DataSet m_member;
    Report m_report;
    QPrinter m_printer{QPrinter::HighResolution};
    RecordingMessageService m_messages;
};

namespace {
const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kJobName = QStringLiteral("성장발육진단표 - 강서아");
}

QString TestReportPrint::run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("%1 %2 failed: %3%4").arg(program, args.join(' '), QString::fromLocal8Bit(p.readAllStandardError()), p.errorString());
    return {};
}

QString TestReportPrint::startCups()
{
    for (const QString &f : {kCupsd, kBackend, kPpd})
        if (!QFile::exists(f))
            return QStringLiteral("%1 is missing: the print tests need the Debian packages cups and printer-driver-cups-pdf (scripts/deps)").arg(f);
    if (geteuid() != 0)
        return QStringLiteral("the print tests run cupsd with the CUPS-PDF backend, which needs root (CI runs as root)");
    const QString root = m_dir.path();
    // cupsd's filters run as the lp user: the folders must be open to it.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                    | QFile::ReadOther | QFile::ExeOther);
    for (const char *d : {"spool", "cache", "state", "log", "out", "tmp", "pdfspool"})
        QDir(root).mkpath(d);
    for (const char *d : {"tmp", "out", "pdfspool"})
        run("chmod", {"1777", root + "/" + d});
    m_socket = root + "/cups.sock";
    auto write = [](const QString &path, const QString &text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) > 0;
    };
    write(root + "/cups-files.conf",
          QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\nStateDir %1/state\n"
                         "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\nPageLog %1/log/page_log\n"
                         "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n")
              .arg(root));
    write(root + "/cupsd.conf", QStringLiteral("Listen %1\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                               "LogLevel info\nErrorPolicy abort-job\n"
                                               "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                               "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                                    .arg(m_socket));
    write(root + "/printers.conf", QString());
    // CUPS-PDF reads its settings for a queue from /etc/cups only; the queue's own file sends its
    // output here and is removed at the end.
    m_queue = QStringLiteral("zarq2test%1").arg(getpid());
    m_queueConf = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(m_queue);
    if (!write(m_queueConf, QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/pdfspool\nLog %1/log\nGrp root\n").arg(root)))
        return QStringLiteral("cannot write %1 for the CUPS-PDF queue").arg(m_queueConf);

    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.start(kCupsd, {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
    if (!m_cupsd.waitForStarted(5000))
        return QStringLiteral("cupsd did not start: %1").arg(m_cupsd.errorString());
    QLocalSocket probe;
    for (int i = 0; i < 200; ++i) {
        probe.connectToServer(m_socket);
        if (probe.waitForConnected(100))
            break;
        if (m_cupsd.state() != QProcess::Running)
            return QStringLiteral("cupsd ended: %1").arg(QString::fromLocal8Bit(m_cupsd.readAll()));
        QTest::qWait(50);
    }
    if (probe.state() != QLocalSocket::ConnectedState)
        return QStringLiteral("cupsd does not answer on %1").arg(m_socket);
    probe.disconnectFromServer();
    return run("lpadmin", {"-h", m_socket, "-p", m_queue, "-E", "-v", "cups-pdf:/" + m_queue, "-P", kPpd});
}

void TestReportPrint::stopCups()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
}

void TestReportPrint::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString failure = startCups();
    if (!failure.isEmpty())
        QFAIL(qPrintable(failure));
    // The program's CUPS client talks to this daemon only.
    qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
    cupsSetServer(m_socket.toLocal8Bit().constData());

    ReportFonts::install();
    m_member.addField("uid");
    m_member.appendRow({"m1"});
    m_report.setDataSet("Query", &m_member); // the sheet's band prints once per row
    QVERIFY(m_report.load(QStringLiteral(ZARQ2_RESOURCES "/growth/growthsheet.xml")).ok());
    m_report.setBeforePrint([](Report &r) {
        r.object("lblName").setText(QStringLiteral("강서아"));
        r.object("QrmMsg").setText(QStringLiteral("현재 신장이 같은 연령의 평균 신장보다 2.5cm 크고 체중은 표준체중과 같습니다."));
    });
    m_report.setJobName(kJobName);
    m_report.prepare();

    ReportPrint::setDialogHook([this](QPrinter *printer, int, QWidget *) {
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPrinterName(m_queue);
        return true;
    });
}

void TestReportPrint::cleanupTestCase()
{
    ReportPrint::setDialogHook({});
    stopCups();
    if (!m_queueConf.isEmpty())
        QFile::remove(m_queueConf);
}

QStringList TestReportPrint::outputFiles() const
{
    return QDir(m_dir.filePath("out")).entryList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed);
}

// The queue's newest PDF once count jobs have ended; CUPS-PDF writes the file while its job runs.
QString TestReportPrint::waitForOutput(int count)
{
    auto ended = [this] {
        cups_job_t *jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, m_queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_COMPLETED);
        cupsFreeJobs(n, jobs);
        return n;
    };
    for (int i = 0; i < 600 && (ended() < count || outputFiles().size() < count); ++i)
        QTest::qWait(50);
    const QStringList files = outputFiles();
    return files.size() >= count ? m_dir.filePath("out/" + files.last()) : QString();
}

cups_job_t TestReportPrint::job(int id)
{
    cups_job_t found{};
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, m_queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i)
        if (jobs[i].id == id)
            found = jobs[i];
    static QByteArray title; // outlives the freed list
    title = found.title ? QByteArray(found.title) : QByteArray();
    found.title = title.data();
    cupsFreeJobs(n, jobs);
    return found;
}

void TestReportPrint::printsOneNamedJobWithTheSheetsText()
{
    ReportPreview preview(m_report.pages(), &m_printer);
    preview.setJobName(m_report.jobName());
    m_messages.clear();
    auto *button = preview.findChild<QToolButton *>("print");
    QVERIFY(button);
    button->click();
    QCOMPARE(preview.statusText(), QStringLiteral("인쇄를 보냈습니다."));
    QVERIFY(m_messages.entries.isEmpty());

    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, m_queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QCOMPARE(n, 1);
    QCOMPARE(QString::fromUtf8(jobs[0].title), kJobName);
    cupsFreeJobs(n, jobs);

    const QString out = waitForOutput(1);
    QVERIFY2(!out.isEmpty(), "CUPS-PDF wrote no file for the job");
    QString error;
    const QString text = PdfToText::read(out, &error);
    QVERIFY2(!text.isNull(), qPrintable(error));
    // The queue's PostScript conversion and CUPS-PDF's own rewriting keep names and headings
    // reliably; long runs of one font may lose their characters on that way.
    for (const QString &e : {QStringLiteral("강서아"), QStringLiteral("성장발육진단표"), QStringLiteral("현재신장")})
        QVERIFY2(text.contains(e), qPrintable(QStringLiteral("\"%1\" not in the printed PDF:\n%2").arg(e, text)));
}

// The dialog's page range and copies reach the job: pages 2 to 2 of three, two copies.
void TestReportPrint::printsTheChosenPagesAndCopies()
{
    QList<ReportPage> pages = m_report.pages() + m_report.pages() + m_report.pages();
    QCOMPARE(ReportPrint::chosenPages(pages, m_printer, 0).size(), 3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(m_queue);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    printer.setCopyCount(2);
    const QList<ReportPage> chosen = ReportPrint::chosenPages(pages, printer, 0);
    QCOMPARE(chosen.size(), 1);
    printer.setPrintRange(QPrinter::CurrentPage);
    QCOMPARE(ReportPrint::chosenPages(pages, printer, 2).size(), 1);

    const ReportPrintResult r = ReportPrint::print(chosen, &printer, QStringLiteral("두 부"));
    QVERIFY2(r.ok, qPrintable(r.message));
    QVERIFY(r.jobId > 0);
    QCOMPARE(QString::fromUtf8(job(r.jobId).title), QStringLiteral("두 부"));
    const QString out = waitForOutput(2);
    QVERIFY(!out.isEmpty());
    QString error;
    const QString text = PdfToText::read(out, &error);
    // CUPS-PDF prints the copies into its one file: two pages of the one chosen page.
    QCOMPARE(text.count(QStringLiteral("강서아")), 2);
}

// Pages (five unless told), each marked with its number, as the page list tests print them.
QList<ReportPage> TestReportPrint::markedPages(int count)
{
    QList<ReportPage> pages;
    for (int i = 1; i <= count; ++i) {
        ReportPage page;
        page.number = i;
        page.size = QSizeF(210, 297);
        ReportObject text;
        text.name = "mark";
        text.rect = QRectF(20, 20, 120, 20);
        text.font.size = 20;
        text.text = QStringLiteral("PAGEMARK%1").arg(i);
        page.items << text;
        pages << page;
    }
    return pages;
}

QString TestReportPrint::jobAttribute(int id, const char *name)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QStringLiteral("ipp://localhost/jobs/%1").arg(id).toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString value;
    if (ipp_attribute_t *a = response ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr) {
        char buffer[256];
        ippAttributeString(a, buffer, sizeof buffer);
        value = QString::fromUtf8(buffer);
    }
    ippDelete(response);
    return value;
}

QStringList TestReportPrint::marks(const QString &pdf)
{
    QString error;
    const QString text = PdfToText::read(pdf, &error);
    QStringList found;
    QRegularExpression re(QStringLiteral("PAGEMARK(\\d)"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

// The page list typed in Qt's own print dialog ("쪽") reaches the printer, with copies and
// collation: the print system receives exactly those pages in that order.
void TestReportPrint::pageListWithCopiesAndCollation_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<QStringList>("printed");
    QTest::newRow("1,3-5") << "1,3-5" << 1 << true << QStringList{"1", "3", "4", "5"};
    QTest::newRow("one page") << "1" << 1 << true << QStringList{"1"};
    QTest::newRow("blanks, two copies collated") << " 5, 1-2 " << 2 << true << QStringList{"1", "2", "5", "1", "2", "5"};
    // Uncollated copies are the printer's own business (its driver says it makes them): the
    // queue's file holds each page once, and the job asks for two.
    QTest::newRow("two copies not collated") << "2-3" << 2 << false << QStringList{"2", "3"};
}

void TestReportPrint::pageListWithCopiesAndCollation()
{
    QFETCH(QString, list);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(QStringList, printed);
    const QList<ReportPage> pages = markedPages();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(m_queue);
    std::unique_ptr<QPrintDialog> dlg(ReportPrint::makeDialog(&printer, int(pages.size()), nullptr));
    dlg->open();
    auto *pagesButton = dlg->findChild<QRadioButton *>("pagesRadioButton");
    auto *pagesEdit = dlg->findChild<QLineEdit *>("pagesLineEdit");
    auto *copiesBox = dlg->findChild<QSpinBox *>("copies");
    auto *collateBox = dlg->findChild<QCheckBox *>("collate");
    auto *buttons = dlg->findChild<QDialogButtonBox *>();
    QVERIFY(pagesButton && pagesEdit && copiesBox && collateBox && buttons);
    QVERIFY(pagesButton->isEnabled());
    pagesButton->setChecked(true);
    pagesEdit->setText(list);
    copiesBox->setValue(copies);
    collateBox->setChecked(collate);
    m_messages.clear();
    buttons->button(QDialogButtonBox::Ok)->click();
    QVERIFY2(m_messages.entries.isEmpty(), qPrintable(m_messages.last().text));
    QCOMPARE(dlg->result(), int(QDialog::Accepted));

    const int before = int(outputFiles().size());
    const ReportPrintResult r = ReportPrint::print(ReportPrint::chosenPages(pages, printer, 0), &printer, "쪽 목록");
    QVERIFY2(r.ok, qPrintable(r.message));
    const QString out = waitForOutput(before + 1);
    QVERIFY(!out.isEmpty());
    QCOMPARE(marks(out), printed);
    QCOMPARE(jobAttribute(r.jobId, "copies"), QString::number(copies));
}

// A page list that is no list, or names a page the document does not have, is refused with a
// message and the dialog stays open.
void TestReportPrint::pageListRefused_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << "1,a" << QStringLiteral("쪽 목록 \"1,a\"을(를) 읽을 수 없습니다.\n쉼표로 쪽과 범위를 나누어 적으십시오 (예: 1,3-5).");
    QTest::newRow("beyond the last page") << "2-9" << QStringLiteral("쪽 목록 \"2-9\"에 없는 쪽이 있습니다. 이 문서는 5쪽까지 있습니다.");
}

void TestReportPrint::pageListRefused()
{
    QFETCH(QString, list);
    QFETCH(QString, message);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(m_queue);
    std::unique_ptr<QPrintDialog> dlg(ReportPrint::makeDialog(&printer, 5, nullptr));
    dlg->open();
    dlg->findChild<QRadioButton *>("pagesRadioButton")->setChecked(true);
    dlg->findChild<QLineEdit *>("pagesLineEdit")->setText(list);
    m_messages.clear();
    dlg->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(m_messages.entries.size(), 1);
    QCOMPARE(m_messages.last().kind, MessageService::Kind::Warning);
    QCOMPARE(m_messages.last().text, message);
    QVERIFY(dlg->isVisible());
    dlg->reject();
}

// Before the dialog the print path asks the print system whether it answers and whether the
// printer chosen last is still there; if not, the user is told and chooses. A file is written only
// when the user agreed to one.
void TestReportPrint::checkedBeforeTheDialog_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("status");
    const QString gone = QStringLiteral("프린터 \"%1\"을(를) 찾을 수 없습니다.").arg(m_queue + "old");
    const QString down = QStringLiteral("인쇄 시스템(스풀러)에 연결할 수 없습니다.");
    QTest::newRow("printer gone, user stops") << "gone" << false << gone + "\n다른 프린터를 고를까요?" << gone;
    QTest::newRow("printer gone, user picks another") << "gone" << true << gone + "\n다른 프린터를 고를까요?"
                                                      << QStringLiteral("인쇄를 보냈습니다.");
    QTest::newRow("spooler down, user stops") << "down" << false << down + "\nPDF 파일로 인쇄할까요?" << down;
    QTest::newRow("spooler down, user takes a file") << "down" << true << down + "\nPDF 파일로 인쇄할까요?"
                                                     << QStringLiteral("파일로 인쇄했습니다: %1").arg(m_dir.filePath("chosen.pdf"));
    QTest::newRow("a file last time, a printer now") << "file" << true << QString() << QStringLiteral("인쇄를 보냈습니다.");
}

void TestReportPrint::checkedBeforeTheDialog()
{
    QFETCH(QString, how);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(QString, status);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(m_queue);
    if (how == "gone") {
        const QString old = m_queue + "old";
        QCOMPARE(run("lpadmin", {"-h", m_socket, "-p", old, "-E", "-v", "cups-pdf:/" + old, "-P", kPpd}), QString());
        printer.setPrinterName(old);
        QCOMPARE(run("lpadmin", {"-h", m_socket, "-x", old}), QString());
    } else if (how == "file") {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath("earlier.pdf"));
    }
    // An unreachable print system: the daemon's socket is not where the program looks.
    const QByteArray server = how == "down" ? m_dir.filePath("nothing-here.sock").toLocal8Bit() : m_socket.toLocal8Bit();
    cupsSetServer(server.constData());

    QList<QPrinter::OutputFormat> offered;
    ReportPrint::setDialogHook([&](QPrinter *p, int, QWidget *) {
        offered << p->outputFormat();
        if (p->outputFormat() == QPrinter::PdfFormat)
            p->setOutputFileName(m_dir.filePath("chosen.pdf"));
        else
            p->setPrinterName(m_queue);
        return true;
    });
    ReportPreview preview(m_report.pages(), &printer);
    preview.setJobName(kJobName);
    m_messages.clear();
    m_messages.answers = {answer};
    preview.print();
    cupsSetServer(m_socket.toLocal8Bit().constData());
    ReportPrint::setDialogHook([this](QPrinter *p, int, QWidget *) {
        p->setPrinterName(m_queue);
        return true;
    });

    if (question.isEmpty()) {
        QVERIFY(m_messages.entries.isEmpty());
    } else {
        QVERIFY(!m_messages.entries.isEmpty());
        QCOMPARE(m_messages.entries.first().kind, MessageService::Kind::Question);
        QCOMPARE(m_messages.entries.first().text, question);
    }
    QCOMPARE(preview.statusText(), status);
    if (!answer) {
        QVERIFY(offered.isEmpty()); // no dialog
    } else {
        QCOMPARE(offered.size(), 1);
        // The dialog opens on a file only when the user said so this time.
        QCOMPARE(offered.first(), how == "down" ? QPrinter::PdfFormat : QPrinter::NativeFormat);
    }
    QCOMPARE(QFile::exists(m_dir.filePath("chosen.pdf")), how == "down" && answer);
    QVERIFY(!QFile::exists(m_dir.filePath("earlier.pdf")));
    QFile::remove(m_dir.filePath("chosen.pdf"));
}

void TestReportPrint::answerDialogs(const std::function<void(QPrintDialog *dialog, int job)> &choose)
{
    auto jobs = std::make_shared<int>(0);
    ReportPrint::setDialogHook([choose, jobs](QPrinter *printer, int pageCount, QWidget *parent) {
        std::unique_ptr<QPrintDialog> dlg(ReportPrint::makeDialog(printer, pageCount, parent));
        dlg->open();
        choose(dlg.get(), (*jobs)++);
        dlg->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        return dlg->result() == QDialog::Accepted;
    });
}

// A page list and copies chosen for one print are that job's alone: the next print dialog, from the
// same preview or from another one on the same (the program's one) printer, opens on all pages and one
// copy, and a print that leaves the dialog as it opens prints every page once.
void TestReportPrint::aPageListAndCopiesLastOneJob()
{
    QPrinter shared(QPrinter::HighResolution);
    shared.setPrinterName(m_queue);
    QList<QPair<bool, int>> opened; // all pages chosen, copies, as each dialog opened
    answerDialogs([&](QPrintDialog *dlg, int job) {
        auto *all = dlg->findChild<QRadioButton *>("printAll");
        auto *copies = dlg->findChild<QSpinBox *>("copies");
        QVERIFY(all && copies);
        opened << qMakePair(all->isChecked(), copies->value());
        if (job == 0) {
            dlg->findChild<QRadioButton *>("pagesRadioButton")->setChecked(true);
            dlg->findChild<QLineEdit *>("pagesLineEdit")->setText("1,3-5");
            copies->setValue(2);
            dlg->findChild<QCheckBox *>("collate")->setChecked(true);
        }
    });
    auto printed = [this](ReportPreview &preview, int jobsBefore) {
        m_messages.clear();
        preview.print();
        if (preview.statusText() != QStringLiteral("인쇄를 보냈습니다."))
            return QStringLiteral("status: ") + preview.statusText();
        const QString out = waitForOutput(jobsBefore + 1);
        return marks(out).join(',');
    };
    // Jobs of the tests before may still be writing their files.
    cups_job_t *jobs = nullptr;
    const int before = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, m_queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(before, jobs);
    if (before > 0)
        QVERIFY(!waitForOutput(before).isEmpty());
    ReportPreview six(markedPages(6), &shared);
    QCOMPARE(printed(six, before), QStringLiteral("1,3,4,5,1,3,4,5")); // two copies of 1,3-5
    QCOMPARE(printed(six, before + 1), QStringLiteral("1,2,3,4,5,6"));
    ReportPreview eight(markedPages(8), &shared);
    QCOMPARE(printed(eight, before + 2), QStringLiteral("1,2,3,4,5,6,7,8"));
    QCOMPARE(opened, (QList<QPair<bool, int>>{{true, 1}, {true, 1}, {true, 1}}));
    // The printer chosen stays; the program's set-up dialog shows no page list or copies of the jobs.
    QCOMPARE(shared.printerName(), m_queue);
    QCOMPARE(shared.printRange(), QPrinter::AllPages);
    QCOMPARE(shared.copyCount(), 1);
    ReportPrint::setDialogHook([this](QPrinter *printer, int, QWidget *) {
        printer->setPrinterName(m_queue);
        return true;
    });
}

// Printed to a PDF file, copies asked for in the dialog do not multiply the pages: the file holds each
// chosen page once, and the status says that the file holds one copy.
void TestReportPrint::aFileHoldsOneCopyOfTheChosenPages()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(m_queue);
    const QString file = m_dir.filePath("copies.pdf");
    answerDialogs([&](QPrintDialog *dlg, int) {
        dlg->findChild<QRadioButton *>("pagesRadioButton")->setChecked(true);
        dlg->findChild<QLineEdit *>("pagesLineEdit")->setText("1,3-5");
        auto *printers = dlg->findChild<QComboBox *>("printers");
        QVERIFY(printers);
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        dlg->findChild<QLineEdit *>("filename")->setText(file);
        dlg->findChild<QSpinBox *>("copies")->setValue(2);
    });
    ReportPreview preview(markedPages(6), &printer);
    m_messages.clear();
    preview.print();
    QCOMPARE(printer.outputFormat(), QPrinter::PdfFormat);
    QCOMPARE(preview.statusText(), QStringLiteral("파일로 인쇄했습니다: %1 (파일에는 한 부만 담습니다)").arg(file));
    QCOMPARE(marks(file), (QStringList{"1", "3", "4", "5"}));
    QFile::remove(file);
    ReportPrint::setDialogHook([this](QPrinter *p, int, QWidget *) {
        p->setPrinterName(m_queue);
        return true;
    });
}

void TestReportPrint::refusedJobsAreReported_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("expected");
    QTest::newRow("printer removed") << "removed" << QStringLiteral("을(를) 찾을 수 없습니다.");
    QTest::newRow("printer stopped") << "stopped" << QStringLiteral("이(가) 멈춰 있습니다.");
    QTest::newRow("not accepting jobs") << "rejecting" << QStringLiteral("인쇄 작업을 받지 않습니다.");
    // Last: the daemon does not come back.
    QTest::newRow("spooler down") << "down" << QStringLiteral("인쇄 시스템(스풀러)에 연결할 수 없습니다.");
}

void TestReportPrint::refusedJobsAreReported()
{
    QFETCH(QString, how);
    QFETCH(QString, expected);
    QString printerName = m_queue;
    m_printer.setPrinterName(m_queue); // the printer chosen last is there
    if (how == "removed") {
        // Chosen in the dialog, gone by the time the job is sent.
        printerName = m_queue + "gone";
        QCOMPARE(run("lpadmin", {"-h", m_socket, "-p", printerName, "-E", "-v", "cups-pdf:/" + printerName, "-P", kPpd}), QString());
    } else if (how == "stopped")
        QCOMPARE(run("cupsdisable", {"-h", m_socket, m_queue}), QString());
    else if (how == "rejecting")
        QCOMPARE(run("cupsreject", {"-h", m_socket, m_queue}), QString());

    cups_job_t *jobs = nullptr;
    const int before = how == "down" ? 0 : cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(before, jobs);

    ReportPreview preview(m_report.pages(), &m_printer);
    preview.setJobName(kJobName);
    ReportPrint::setDialogHook([this, printerName, how](QPrinter *printer, int, QWidget *) {
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPrinterName(printerName);
        if (how == "removed")
            run("lpadmin", {"-h", m_socket, "-x", printerName});
        else if (how == "down")
            stopCups(); // after the checks before the dialog
        return printer->printerName() == printerName;
    });
    m_messages.clear();
    preview.print();
    ReportPrint::setDialogHook([this](QPrinter *printer, int, QWidget *) {
        printer->setPrinterName(m_queue);
        return true;
    });

    QVERIFY2(preview.statusText().startsWith(QStringLiteral("인쇄하지 못했습니다.")), qPrintable(preview.statusText()));
    QVERIFY2(preview.statusText().contains(expected), qPrintable(preview.statusText()));
    QCOMPARE(m_messages.entries.size(), 1);
    QCOMPARE(m_messages.last().kind, MessageService::Kind::Warning);
    QCOMPARE(m_messages.last().text, preview.statusText());

    if (how != "down") {
        // No job was made.
        const int after = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        cupsFreeJobs(after, jobs);
        QCOMPARE(after, before);
        run("cupsenable", {"-h", m_socket, m_queue});
        run("cupsaccept", {"-h", m_socket, m_queue});
    }
}

QTEST_MAIN(TestReportPrint)
#include "tst_reportprint.moc"
