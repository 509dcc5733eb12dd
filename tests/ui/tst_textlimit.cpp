#include "db/query.h"
#include "messageservice.h"
#include "tdm.h"
#include "testdb.h"
#include "textlimit.h"
#include "tfmmemberinfo.h"
#include "uitestmain.h"
#include <QComboBox>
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
        QLineEdit edit;
        TextLimit::apply(&edit, 6);
        edit.insert(QStringLiteral("가나"));
        edit.insert(QStringLiteral("다라"));
        QCOMPARE(edit.text(), QStringLiteral("가나"));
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
