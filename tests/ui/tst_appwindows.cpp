#include "apptitle.h"
#include "boxmessageservice.h"
#include "uitestmain.h"
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// What every window of the program shares: captions exactly as the program sets them, and Qt's own
// buttons in Korean.
class TestAppWindows : public QObject
{
    Q_OBJECT

    // Runs a box of the message service and hands the box to inspect before pressing button.
    template <class Show, class Inspect>
    static void withBox(Show show, Inspect inspect, QMessageBox::StandardButton button)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seen = true;
            inspect(*box);
            box->button(button)->click();
        });
        show();
        QVERIFY(seen);
    }

private slots:
    void initTestCase() { AppTitle::set(QStringLiteral("자르밋PAPS(쿠델라) TEL. 1577-0949")); }

    // Qt appends its application display name to every caption; the title must not be given to it.
    void theTitleIsNotAppendedToCaptions()
    {
        QCOMPARE(AppTitle::get(), QStringLiteral("자르밋PAPS(쿠델라) TEL. 1577-0949"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }

    void qtButtonsAreKorean_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("yes") << int(QDialogButtonBox::Yes) << QStringLiteral("예(&Y)");
        QTest::newRow("no") << int(QDialogButtonBox::No) << QStringLiteral("아니요(&N)");
        QTest::newRow("ok") << int(QDialogButtonBox::Ok) << QStringLiteral("확인");
        QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("취소");
    }
    void qtButtonsAreKorean()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
        QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text(), text);
    }

    // The boxes of the message service: the caption as given, Korean buttons.
    void messageBoxes()
    {
        BoxMessageService boxes;
        bool answer = true;
        withBox([&] { answer = boxes.question(QStringLiteral("삭제 하시겠습니까?"), QStringLiteral("확인")); },
                [](QMessageBox &b) {
                    QCOMPARE(b.windowTitle(), QStringLiteral("확인"));
                    QCOMPARE(b.button(QMessageBox::Yes)->text(), QStringLiteral("예(&Y)"));
                    QCOMPARE(b.button(QMessageBox::No)->text(), QStringLiteral("아니요(&N)"));
                    const QString png = qEnvironmentVariable("ZARQ2_GRAB_DIR");
                    if (!png.isEmpty())
                        b.grab().save(png + QStringLiteral("/question.png"));
                },
                QMessageBox::No);
        QVERIFY(!answer);
        withBox([&] { boxes.warning(QStringLiteral("아이디나 비밀번호가 잘못 되었습니다."), QStringLiteral("로그인실패")); },
                [](QMessageBox &b) {
                    QCOMPARE(b.windowTitle(), QStringLiteral("로그인실패"));
                    QCOMPARE(b.button(QMessageBox::Ok)->text(), QStringLiteral("확인"));
                },
                QMessageBox::Ok);
    }
};

ZARQ2_UI_TEST_MAIN(TestAppWindows)
#include "tst_appwindows.moc"
