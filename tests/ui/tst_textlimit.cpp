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

// Typed texts stay within their columns, counted as the columns count.
class TestTextLimit : public QObject
{
    Q_OBJECT

private slots:
    void typing_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("characters"); // else bytes
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("ascii over") << 10 << false << "Class 12345678" << "Class 1234";
        QTest::newRow("hangul counts two") << 10 << false << QStringLiteral("가나다라마바") << QStringLiteral("가나다라마");
        QTest::newRow("mixed, odd byte left") << 5 << false << QStringLiteral("a가나다") << QStringLiteral("a가나");
        QTest::newRow("fits exactly") << 4 << false << QStringLiteral("똠a1") << QStringLiteral("똠a1");
        QTest::newRow("characters: hangul counts one")
            << 5 << true << QStringLiteral("가나다라마바") << QStringLiteral("가나다라마");
        QTest::newRow("characters: mixed") << 4 << true << QStringLiteral("a똠b햏c") << QStringLiteral("a똠b햏");
        QTest::newRow("characters: ascii") << 3 << true << "abcd" << "abc";
    }
    void typing()
    {
        QFETCH(int, size);
        QFETCH(bool, characters);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        const db::ColumnLimit::Limit limit{size, characters};
        RecordingMessageService rec;
        QLineEdit edit;
        TextLimit::apply(&edit, limit);
        type(&edit, typed);
        QCOMPARE(edit.text(), kept);

        QComboBox combo;
        combo.setEditable(true);
        TextLimit::apply(&combo, limit);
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
    // one no raw length message comes back: the boxes never hold more than the columns, counted as the
    // columns count. In our euckr schema a varchar(30) holds 30 Hangul syllables; in a latin1 database of
    // an earlier installation, where the 949 bytes are stored as they come, 30 bytes.
    void memberCardStoresWhatItShows_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("sqlMode");
        QTest::addColumn<int>("nameKept"); // syllables of 성명, varchar(30)
        QTest::addColumn<int>("stateKept"); // "입관" pairs of 수강구분, varchar(20)
        QTest::addColumn<QString>("notice");
        for (const char *mode : {"", "STRICT_ALL_TABLES"}) {
            const QByteArray m = *mode ? ", strict server" : ", lax server";
            QTest::newRow("euckr" + m) << "euckr" << mode << 30 << 10 << QStringLiteral("성명: 30자까지");
            QTest::newRow("latin1" + m) << "latin1" << mode << 15 << 5 << QStringLiteral("성명: 30바이트(한글 15자)까지");
        }
    }
    void memberCardStoresWhatItShows()
    {
        QFETCH(QString, charset);
        QFETCH(QString, sqlMode);
        QFETCH(int, nameKept);
        QFETCH(int, stateKept);
        QFETCH(QString, notice);
        TestDb::Environment env;
        if (charset != "euckr") {
            env.gym().exec("alter database " + env.gym().name() + " character set " + charset);
            env.gym().exec("alter table members convert to character set " + charset);
        }
        env.connectGym();
        QCOMPARE(DM->ZCon.characterSet(), charset);
        DM->ZCon.execute(QStringLiteral("SET SESSION sql_mode = '%1'").arg(sqlMode));
        RecordingMessageService messages;
        TfmMemberInfo card;
        card.SetCardMode(0);
        card.show();
        const QString syllables = QStringLiteral("가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노도");
        type(card.edtuID, QStringLiteral("len01"));
        type(card.edtName, syllables + QStringLiteral("로")); // 32 syllables
        card.cmbGClass->setEditText(QString());
        card.cmbState->setEditText(QString());
        type(card.cmbGClass->lineEdit(), QStringLiteral("Class 1 and a long description of it"));
        type(card.cmbState->lineEdit(), QStringLiteral("입관").repeated(11));
        type(card.edtPasswd, QStringLiteral("1234"));
        type(card.edtPasswd1, QStringLiteral("1234"));
        const QString name = syllables.left(nameKept);
        const QString state = QStringLiteral("입관").repeated(stateKept);
        QCOMPARE(card.edtName->text(), name);
        QCOMPARE(card.cmbGClass->currentText(), QStringLiteral("Class 1 and a long description"));
        QCOMPARE(card.cmbState->currentText(), state);
        // Each box said what it did not take, by its name and limit; the save itself says nothing.
        QStringList told;
        for (const auto &e : messages.entries) {
            QCOMPARE(e.kind, MessageService::Kind::Notice);
            told << e.text.section(QLatin1Char(':'), 0, 0);
        }
        told.removeDuplicates();
        QCOMPARE(told, (QStringList{QStringLiteral("성명"), QStringLiteral("수강반"), QStringLiteral("수강구분")}));
        QVERIFY2(messages.entries.first().text.startsWith(notice), qPrintable(messages.entries.first().text));
        messages.clear();
        card.btnSaveClick();
        QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.last().text));
        const DataSet row = DM->ZCon.select(QStringLiteral("select uname, uclass, bigo from members where uid = 'len01'"));
        QCOMPARE(row.rowCount(), 1);
        QCOMPARE(row.value(0, 0).toString(), name);
        QCOMPARE(row.value(0, 1).toString(), QStringLiteral("Class 1 and a long description"));
        QCOMPARE(row.value(0, 2).toString(), state);
    }
};

ZARQ2_UI_TEST_MAIN(TestTextLimit)
#include "tst_textlimit.moc"
