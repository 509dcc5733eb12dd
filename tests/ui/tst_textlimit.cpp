#include "db/query.h"
#include "messageservice.h"
#include "tdm.h"
#include "testdb.h"
#include "textlimit.h"
#include "boxmessageservice.h"
#include "tfmmemberinfo.h"
#include "uitestmain.h"
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QToolTip>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Types text key by key, as a user would (Hangul included).
void type(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &key);
    }
}

}

// Typed texts stay within their columns, counted in code-page-949 bytes.
class TestTextLimit : public QObject
{
    Q_OBJECT

private slots:
    void typing_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("ascii over") << 10 << "Class 12345678" << "Class 1234";
        QTest::newRow("hangul counts two") << 10 << QStringLiteral("가나다라마바") << QStringLiteral("가나다라마");
        QTest::newRow("mixed, odd byte left") << 5 << QStringLiteral("a가나다") << QStringLiteral("a가나");
        QTest::newRow("fits exactly") << 4 << QStringLiteral("똠a1") << QStringLiteral("똠a1");
    }
    void typing()
    {
        QFETCH(int, bytes);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        RecordingMessageService rec;
        QLineEdit edit;
        TextLimit::apply(&edit, bytes);
        type(&edit, typed);
        QCOMPARE(edit.text(), kept);

        QComboBox combo;
        combo.setEditable(true);
        TextLimit::apply(&combo, bytes);
        type(combo.lineEdit(), typed);
        QCOMPARE(combo.currentText(), kept);
    }

    // A paste that would overflow the column is not taken.
    void pasteOverTheLimit()
    {
        RecordingMessageService rec;
        QLineEdit edit;
        TextLimit::apply(&edit, 6);
        edit.insert(QStringLiteral("가나"));
        edit.insert(QStringLiteral("다라"));
        QCOMPARE(edit.text(), QStringLiteral("가나"));
    }

    // A key or a paste the limit refuses is never refused silently: the notice names the field and its
    // limit, and the box keeps what it held. A paste that fits says nothing.
    void refusalsAreTold_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("kept");
        QTest::newRow("key past the limit") << 10 << QStringLiteral("수강반") << "Class 1234" << false << "5"
                                            << "Class 1234";
        QTest::newRow("242-byte paste into an empty 제목")
            << 100 << QStringLiteral("제목") << QString() << true << QString(121, QChar(0xAC00)) << QString();
        QTest::newRow("ascii paste longer than the box") << 10 << QStringLiteral("성명") << "ab" << true
                                                          << "abcdefghijkl" << "ab";
        QTest::newRow("paste that fits") << 8 << QStringLiteral("성명") << QStringLiteral("가나") << true
                                         << QStringLiteral("다라") << QStringLiteral("가나다라");
    }
    void refusalsAreTold()
    {
        QFETCH(int, bytes);
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, kept);
        RecordingMessageService rec;
        QLineEdit edit;
        TextLimit::apply(&edit, bytes, field);
        edit.setText(before);
        if (paste) {
            QGuiApplication::clipboard()->setText(input);
            edit.paste();
        } else {
            type(&edit, input);
        }
        QCOMPARE(edit.text(), kept);
        if (kept == before) {
            QCOMPARE(rec.entries.size(), 1);
            QCOMPARE(rec.last().kind, MessageService::Kind::Notice);
            QCOMPARE(rec.last().text, QStringLiteral("%1: %2바이트(한글 %3자)까지 입력할 수 있어 넘치는 입력을 받지 "
                                                     "않았습니다.")
                                          .arg(field)
                                          .arg(bytes)
                                          .arg(bytes / 2));
        } else {
            QVERIFY(rec.entries.isEmpty());
        }
    }

    // Without a name of its own a box is named by the label that stands for it.
    void fieldNamedByItsLabel()
    {
        RecordingMessageService rec;
        QWidget form;
        auto *label = new QLabel(QStringLiteral("도장&명"), &form);
        auto *edit = new QLineEdit(&form);
        label->setBuddy(edit);
        TextLimit::apply(edit, 4);
        type(edit, QStringLiteral("가나다"));
        QCOMPARE(edit->text(), QStringLiteral("가나"));
        QCOMPARE(rec.entries.size(), 1);
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("도장명: 4바이트(한글 2자)")), qPrintable(rec.last().text));
    }

    // The program's own service shows the notice as a balloon at the field, without a modal box.
    void noticeIsABalloonAtTheField()
    {
        BoxMessageService boxes;
        MessageService::setInstance(&boxes);
        QWidget form;
        auto *edit = new QLineEdit(&form);
        TextLimit::apply(edit, 2, QStringLiteral("성명"));
        form.show();
        edit->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        type(edit, QStringLiteral("가나"));
        MessageService::setInstance(nullptr);
        QCOMPARE(edit->text(), QStringLiteral("가"));
        QVERIFY(!QApplication::activeModalWidget());
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("성명: 2바이트")));
        QToolTip::hideText();
    }

    // On a server that cuts long texts silently the card stores exactly what it shows, and on a strict
    // one no raw length message comes back: the boxes never hold more than the columns.
    void memberCardStoresWhatItShows_data()
    {
        QTest::addColumn<QString>("sqlMode");
        QTest::newRow("lax server") << "";
        QTest::newRow("strict server") << "STRICT_ALL_TABLES";
    }
    void memberCardStoresWhatItShows()
    {
        QFETCH(QString, sqlMode);
        TestDb::Environment env;
        env.connectGym();
        DM->ZCon.execute(QStringLiteral("SET SESSION sql_mode = '%1'").arg(sqlMode));
        RecordingMessageService messages;
        TfmMemberInfo card;
        card.SetCardMode(0);
        card.show();
        type(card.edtuID, QStringLiteral("len01"));
        type(card.edtName, QStringLiteral("가나다라마바사아자차카타파하거너더")); // 17 syllables, 34 bytes
        card.cmbGClass->setEditText(QString());
        card.cmbState->setEditText(QString());
        type(card.cmbGClass->lineEdit(), QStringLiteral("Class 1 and a long description of it"));
        type(card.cmbState->lineEdit(), QStringLiteral("입관입관입관입관입관입관"));
        type(card.edtPasswd, QStringLiteral("1234"));
        type(card.edtPasswd1, QStringLiteral("1234"));
        QCOMPARE(card.edtName->text(), QStringLiteral("가나다라마바사아자차카타파하거"));
        QCOMPARE(card.cmbGClass->currentText(), QStringLiteral("Class 1 and a long description"));
        QCOMPARE(card.cmbState->currentText(), QStringLiteral("입관입관입관입관입관"));
        // Each box said what it did not take, by its name and limit; the save itself says nothing.
        QStringList told;
        for (const auto &e : messages.entries) {
            QCOMPARE(e.kind, MessageService::Kind::Notice);
            told << e.text.section(QLatin1Char(':'), 0, 0);
        }
        told.removeDuplicates();
        QCOMPARE(told, (QStringList{QStringLiteral("성명"), QStringLiteral("수강반"), QStringLiteral("수강구분")}));
        QVERIFY(messages.entries.first().text.startsWith(QStringLiteral("성명: 30바이트(한글 15자)")));
        messages.clear();
        card.btnSaveClick();
        QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.last().text));
        const DataSet row = env.gym().connection().select(
            QStringLiteral("select uname, uclass, bigo from members where uid = 'len01'"));
        QCOMPARE(row.rowCount(), 1);
        QCOMPARE(row.value(0, 0).toString(), QStringLiteral("가나다라마바사아자차카타파하거"));
        QCOMPARE(row.value(0, 1).toString(), QStringLiteral("Class 1 and a long description"));
        QCOMPARE(row.value(0, 2).toString(), QStringLiteral("입관입관입관입관입관"));
    }
};

ZARQ2_UI_TEST_MAIN(TestTextLimit)
#include "tst_textlimit.moc"
