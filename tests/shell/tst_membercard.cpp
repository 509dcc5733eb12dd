#include "boxmessageservice.h"
#include "db/query.h"
#include "messageservice.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmmemberinfo.h"
#include "uitestmain.h"
#include <QClipboard>
#include <QComboBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolTip>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Kind = MessageService::Kind;

namespace {
const char *const kColumns[] = {"uid",   "uname",  "uyear",   "umonth", "uday",  "ubirth",    "KFood",  "DFood",
                                "DSubject", "stu_s01", "stu_s02", "stu_c", "stu_b", "uemail",    "uhomepage", "hoby",
                                "talent", "uclass", "done",    "dtwo",   "dthree", "ddate",     "cost",   "costday",
                                "regdate", "bigo",  "sex",     "regdong", "ppasswd", "mile"};
const QString kKim = QStringLiteral(
    "insert into members values ('kim01', '김민준', 2003, '04', '09', '음', '07', '20', '1', '역삼초', '초등학교', 4, 1, "
    "'a@b.c', 'http://h', '축구', '앞차기', 'Class 6', '1', '품', '선택', 1766845800, 150000, 5, 1614643200, '복관', "
    "'남', '호신', 'secret', 1500)");
const QString kConflict = QStringLiteral("다른 곳에서 이 회원 정보가 바뀌었습니다.");
}

// Saving a member card in edit mode: only what the user changed is written, stored bytes the card
// cannot show survive, and a row changed elsewhere since loading is never overwritten.
class TestMemberCard : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;

    void exec(const QString &sql) { env->gym().exec(sql); }
    DataSet rows(const QString &sql) { return env->gym().connection().select(sql); }
    // Every column of the member as stored bytes, null as an invalid value.
    QVariantList stored(const QString &uid)
    {
        QStringList cols;
        for (const char *c : kColumns)
            cols << QStringLiteral("cast(%1 as binary)").arg(QLatin1String(c));
        db::Query q(env->gym().connection(), "select " + cols.join(", ") + " from members where uid=:uid");
        q.bindValue("uid", uid);
        const DataSet r = q.open();
        QVariantList out;
        for (int i = 0; i < r.fieldCount(); ++i)
            out << (r.isEmpty() ? QVariant() : r.value(0, i));
        return out;
    }
    static int column(const char *name)
    {
        for (int i = 0; i < int(std::size(kColumns)); ++i)
            if (qstrcmp(kColumns[i], name) == 0)
                return i;
        return -1;
    }
    static void open(TfmMemberInfo &card, const QString &uid)
    {
        card.SetCardMode(1);
        card.LoadMemberCard(uid);
        card.show();
    }

private slots:
    void init()
    {
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
    }
    void cleanup() { env.reset(); }

    // Two cards on one member: the second save finds the first one's change, writes nothing, and after
    // a reload saves on top of it.
    void twoCardsLoseNothing()
    {
        exec(kKim);
        RecordingMessageService rec;
        TfmMemberInfo first, second;
        open(first, "kim01");
        open(second, "kim01");
        first.edthobby->setText(QStringLiteral("수영"));
        QTest::mouseClick(first.btnSave, Qt::LeftButton);
        QVERIFY(!first.isVisible());
        QVERIFY(rec.entries.isEmpty());

        second.edtTalent->setText(QStringLiteral("옆차기"));
        rec.answers << true; // reload
        QTest::mouseClick(second.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, Kind::Question);
        QVERIFY2(rec.last().text.startsWith(kConflict), qPrintable(rec.last().text));
        QVERIFY(second.isVisible());
        DataSet r = rows("select hoby, talent from members");
        QCOMPARE(r.value(0, 0).toString(), QStringLiteral("수영"));
        QCOMPARE(r.value(0, 1).toString(), QStringLiteral("앞차기"));
        // Reloaded: the first card's change shows, and a save now goes through.
        QCOMPARE(second.edthobby->text(), QStringLiteral("수영"));
        QCOMPARE(second.edtTalent->text(), QStringLiteral("앞차기"));
        second.edtTalent->setText(QStringLiteral("옆차기"));
        QTest::mouseClick(second.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 1);
        QVERIFY(!second.isVisible());
        r = rows("select hoby, talent from members");
        QCOMPARE(r.value(0, 0).toString(), QStringLiteral("수영"));
        QCOMPARE(r.value(0, 1).toString(), QStringLiteral("옆차기"));
    }

    // A change made on another connection behind the card's back, to any column the card holds,
    // stops the save; declining the reload keeps the card as typed and still writes nothing.
    void changeBehindTheCard_data()
    {
        QTest::addColumn<QString>("behind");
        QTest::newRow("name") << "update members set uname='박민준'";
        QTest::newRow("column the card shows differently") << "update members set regdate=999999999999";
        QTest::newRow("to null") << "update members set ppasswd=null";
        QTest::newRow("same text, other case") << "update members set uclass='class 6'";
    }
    void changeBehindTheCard()
    {
        QFETCH(QString, behind);
        exec(kKim);
        RecordingMessageService rec;
        TfmMemberInfo card;
        open(card, "kim01");
        exec(behind);
        const QVariantList before = stored("kim01");
        card.edtTalent->setText(QStringLiteral("옆차기"));
        rec.answers << false;
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, Kind::Question);
        QVERIFY(rec.last().text.startsWith(kConflict));
        QCOMPARE(stored("kim01"), before);
        QVERIFY(card.isVisible());
        QCOMPARE(card.edtTalent->text(), QStringLiteral("옆차기"));
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 2);
        QCOMPARE(stored("kim01"), before);
    }

    void deletedBehindTheCard()
    {
        exec(kKim);
        RecordingMessageService rec;
        TfmMemberInfo card;
        open(card, "kim01");
        exec("delete from members");
        card.edtTalent->setText(QStringLiteral("옆차기"));
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, Kind::Warning);
        QCOMPARE(rec.last().text, QStringLiteral("다른 곳에서 이 회원이 삭제되어 저장할 수 없습니다."));
        QCOMPARE(rows("select count(*) from members").value(0, 0).toInt(), 0);
        QVERIFY(card.isVisible());
    }

    // Whatever a row holds, a save of one changed field writes that field alone: every other column
    // keeps its stored bytes, nulls included.
    void untouchedColumnsKeepTheirBytes_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::newRow("name code page 949 cannot decode")
            << "insert into members (uid, uname, sex, bigo) values ('x1', X'426164A2E8B0A2', '남', '입관')";
        QTest::newRow("dates beyond the date box, payment day beyond the list")
            << "insert into members (uid, uname, regdate, ddate, costday, cost) values "
               "('x1', '강서아', 999999999999, -99999999999, 45, -7)";
        QTest::newRow("no date in the birth numbers, odd marks")
            << "insert into members (uid, uyear, umonth, uday, ubirth, sex, DSubject, KFood) values "
               "('x1', 2010, '04', '31', 'x', '?', '2', '7')";
        QTest::newRow("nulls everywhere") << "insert into members (uid) values ('x1')";
        QTest::newRow("the whole card filled") << QString(kKim).replace("'kim01'", "'x1'");
    }
    void untouchedColumnsKeepTheirBytes()
    {
        QFETCH(QString, insert);
        exec(insert);
        const QVariantList before = stored("x1");
        RecordingMessageService rec;
        TfmMemberInfo card;
        open(card, "x1");
        card.edthobby->setText(QStringLiteral("수영"));
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QVERIFY2(rec.entries.isEmpty(), qPrintable(rec.last().text));
        QCOMPARE(card.result(), int(QDialog::Accepted));
        QVariantList after = stored("x1");
        QCOMPARE(after[column("hoby")].toByteArray(), QByteArray("\xbc\xf6\xbf\xb5")); // 수영 in 949
        after[column("hoby")] = before[column("hoby")];
        QCOMPARE(after, before);
    }

    // A name that cannot be decoded blocks nothing; retyped, it is stored in 949 like any other.
    void retypedNameIsStored()
    {
        exec("insert into members (uid, uname) values ('x1', X'426164A2E8B0A2')");
        RecordingMessageService rec;
        TfmMemberInfo card;
        open(card, "x1");
        QCOMPARE(card.edtName->text(), QStringLiteral("Bad\uFFFD각"));
        card.edtName->setText(QStringLiteral("박서아"));
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QVERIFY(rec.entries.isEmpty());
        QCOMPARE(stored("x1")[column("uname")].toByteArray(), QByteArray("\xb9\xda\xbc\xad\xbe\xc6"));
    }

    // Nothing changed, nothing sent: a server refusing every update is not even asked.
    void unchangedCardSendsNothing()
    {
        exec("insert into members (uid, uname, regdate, costday) values ('x1', X'426164A2E8B0A2', 999999999999, 45)");
        exec("create trigger no_updates before update on members for each row "
             "signal sqlstate '45000' set message_text = 'update sent'");
        RecordingMessageService rec;
        TfmMemberInfo card;
        open(card, "x1");
        // Changed and changed back is no change either.
        card.edthobby->setText(QStringLiteral("수영"));
        card.edthobby->setText(QString());
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QVERIFY2(rec.entries.isEmpty(), qPrintable(rec.last().text));
        QCOMPARE(card.result(), int(QDialog::Accepted));
        // And a real change does reach the server (the trigger refuses it, the card stays open).
        card.show();
        card.edthobby->setText(QStringLiteral("수영"));
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, Kind::Error);
        QCOMPARE(rec.last().text, QString("update sent"));
        QVERIFY(card.isVisible());
    }

    // The card of a member whose name cannot be decoded, and the balloon of a refused paste into the
    // name, kept in ZARQ2_SHOT_DIR for a look by eye.
    void pictures()
    {
        QTemporaryDir scratch;
        const QString dir = qEnvironmentVariable("ZARQ2_SHOT_DIR", scratch.path());
        exec(kKim);
        exec("update members set uname=X'426164A2E8B0A2', regdate=999999999999, costday=45");
        BoxMessageService boxes;
        MessageService::setInstance(&boxes);
        TfmMemberInfo card;
        open(card, "kim01");
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QVERIFY(card.grab().save(dir + "/card-undecodable.png"));
        card.activateWindow();
        card.edtName->setFocus();
        card.edtName->setText(QStringLiteral("김민준"));
        QGuiApplication::clipboard()->setText(QString(20, QChar(0xAC00)));
        card.edtName->paste();
        MessageService::setInstance(nullptr);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(card.edtName->text(), QStringLiteral("김민준"));
        QTest::qWait(300); // only for the picture: let the window system paint the balloon
        QVERIFY(card.screen()->grabWindow(0).save(dir + "/card-balloon.png"));
        QToolTip::hideText();
    }
};

ZARQ2_UI_TEST_MAIN(TestMemberCard)
#include "tst_membercard.moc"
