/*
 * Checks that Qt's calendar and its non-native file dialog show Korean text while the tests run
 * under C.UTF-8. initTestCase installs the Korean translations and FileDialogLocale once, before
 * either test. The detail-view test builds a temporary folder holding a subfolder and a one-byte
 * file with a fixed modification time. It then opens the dialog, waits for the file model, and
 * compares the header, type and delegate texts.
 */
#include "filedialoglocale.h"
#include "qtkorean.h"
#include <QCalendarWidget>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QHeaderView>
#include <QtTest>

// Qt's own dialogs and calendars in Korean whatever the machine's locale (the tests run under C.UTF-8).
class TestFileDialogLocale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A result below 1 stops the run here rather than letting every later Korean comparison
        // fail on its own.
        QVERIFY(QtKorean::install() >= 1);
        FileDialogLocale::install();
    }

    void calendarNamesAreKorean()
    {
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().language(), QLocale::Korean);
        // Month 3 reads "3월"; Qt counts weekdays from Monday as 1, so day 3 is Wednesday, "수".
        QCOMPARE(calendar.locale().standaloneMonthName(3), QStringLiteral("3월"));
        QCOMPARE(calendar.locale().dayName(3, QLocale::ShortFormat), QStringLiteral("수"));
    }

    // Detail view: Korean column names, "폴더" for a folder, size and modified time the Korean way.
    void fileDialogDetailColumns()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QFile file(dir.filePath(QStringLiteral("a.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        // Flushed before setting the time so the buffered byte is not written after it and the set
        // time stays.
        QVERIFY(file.flush());
        // 14:30 is in the afternoon, so the Korean short format must contain "오후", checked below.
        const QDateTime when(QDate(2026, 3, 5), QTime(14, 30));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        file.close();

        QFileDialog dialog(nullptr, QStringLiteral("열기"), dir.path());
        // Only Qt's own dialog has the named tree view and file model looked up below.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.resize(700, 400);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(tree);
        auto *files = qobject_cast<QFileSystemModel *>(tree->model());
        QVERIFY(files);
        const QModelIndex pdf = files->index(file.fileName());
        const QModelIndex sub = files->index(dir.filePath(QStringLiteral("sub")));
        // The file system model fills in asynchronously, so wait until the file's time is known
        // and the folder has an index.
        QTRY_VERIFY(files->lastModified(pdf).isValid() && sub.isValid());

        // Column 3 holds the modification time, column 2 the type and column 1 the size.
        QCOMPARE(files->headerData(3, Qt::Horizontal).toString(), QStringLiteral("수정한 날짜"));
        QCOMPARE(sub.siblingAtColumn(2).data().toString(), QStringLiteral("폴더"));
        QVERIFY(dynamic_cast<FileDialogLocale::Delegate *>(tree->itemDelegateForColumn(3)));
        const QString shown = FileDialogLocale::Delegate::text(pdf.siblingAtColumn(3));
        QCOMPARE(shown, QLocale(QLocale::Korean, QLocale::SouthKorea).toString(when, QLocale::ShortFormat));
        QVERIFY2(shown.contains(QStringLiteral("오후")), qPrintable(shown));
        // The single "x" written above makes one byte; a folder gets no size text.
        QCOMPARE(FileDialogLocale::Delegate::text(pdf.siblingAtColumn(1)), QStringLiteral("1 바이트"));
        QVERIFY(FileDialogLocale::Delegate::text(sub.siblingAtColumn(1)).isEmpty());
        if (!qEnvironmentVariableIsEmpty("ZARQ2_GRAB"))
            dialog.grab().save(qEnvironmentVariable("ZARQ2_GRAB") + QStringLiteral("/filedialog.png"));
    }
};

QTEST_MAIN(TestFileDialogLocale)
#include "tst_filedialoglocale.moc"
