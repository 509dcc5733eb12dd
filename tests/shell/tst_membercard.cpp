#include "boxmessageservice.h"
#include "db/query.h"
#include "messageservice.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmmemberinfo.h"
#include "tfmmemberlist.h"
#include "zapplication.h"
#include "uitestmain.h"
#include <QClipboard>
#include <QComboBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolTip>
#include <QDateEdit>
#include <QRadioButton>
#include "dateinput.h"
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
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
    // a reload saves its own change on top of it.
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
        // Reloaded: the first card's change shows, this card's own change stays, and a save now goes
        // through.
        QCOMPARE(second.edthobby->text(), QStringLiteral("수영"));
        QCOMPARE(second.edtTalent->text(), QStringLiteral("옆차기"));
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

    // "다시 불러오기" after a change behind the card's back: the boxes the user did not touch show what is
    // stored now, the boxes the user changed keep the user's values, and the next save writes exactly
    // those. A box changed on both sides keeps this card's value, and the card names it.
    void reloadKeepsTheCardsEdits_data()
    {
        QTest::addColumn<QString>("edit");        // the box this card changes
        QTest::addColumn<QString>("behind");      // the change made elsewhere meanwhile
        QTest::addColumn<QString>("columns");     // columns read back after the save
        QTest::addColumn<QStringList>("expected"); // their values
        QTest::addColumn<QString>("both");         // boxes named as changed on both sides
        QTest::newRow("another box changed elsewhere")
            << "talent" << "update members set hoby='수영'" << "hoby, talent" << QStringList{"수영", "옆차기"} << "";
        QTest::newRow("the same box changed elsewhere")
            << "talent" << "update members set talent='뒤차기'" << "talent" << QStringList{"옆차기"} << "특기";
        QTest::newRow("birth date here, name elsewhere")
            << "birth" << "update members set uname='박민준'" << "uname, uyear, umonth, uday"
            << QStringList{"박민준", "2004", "05", "10"} << "";
        QTest::newRow("sex here, a date the card cannot show elsewhere")
            << "sex" << "update members set regdate=999999999999" << "sex, regdate" << QStringList{"여", "999999999999"} << "";
        QTest::newRow("payment day here, class in other letters elsewhere")
            << "costday" << "update members set uclass='class 6'" << "costday, uclass" << QStringList{"10", "class 6"} << "";
        QTest::newRow("password in both boxes, changed elsewhere too")
            << "passwd" << "update members set ppasswd='other1', mile=7" << "ppasswd, mile" << QStringList{"newpw1", "7"}
            << "비밀번호";
    }
    void reloadKeepsTheCardsEdits()
    {
        QFETCH(QString, edit);
        QFETCH(QString, behind);
        QFETCH(QString, columns);
        QFETCH(QStringList, expected);
        QFETCH(QString, both);
        exec(kKim);
        RecordingMessageService rec;
        TfmMemberInfo card;
        open(card, "kim01");
        exec(behind);
        if (edit == "talent") {
            card.edtTalent->setText(QStringLiteral("옆차기"));
        } else if (edit == "birth") {
            card.deBirthDay->setDate(QDate(2004, 5, 10));
        } else if (edit == "sex") {
            card.rbFemale->setChecked(true);
        } else if (edit == "costday") {
            card.cmbCostDay->setCurrentIndex(10);
        } else {
            card.edtPasswd->setText(QStringLiteral("newpw1"));
            card.edtPasswd1->setText(QStringLiteral("newpw1"));
        }
        const QVariantList behindBytes = stored("kim01");
        rec.answers << true; // reload
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QCOMPARE(stored("kim01"), behindBytes);
        QVERIFY(card.isVisible());
        QCOMPARE(rec.entries.first().kind, Kind::Question);
        if (both.isEmpty()) {
            QCOMPARE(rec.entries.size(), 1);
        } else {
            QCOMPARE(rec.entries.size(), 2);
            QCOMPARE(rec.last().kind, Kind::Information);
            QVERIFY2(rec.last().text.startsWith(QStringLiteral("다른 곳에서도 고친 칸이 있습니다: ") + both + "\n"),
                     qPrintable(rec.last().text));
        }
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QCOMPARE(card.result(), int(QDialog::Accepted));
        const DataSet r = rows("select " + columns + " from members where uid = 'kim01'");
        QStringList got;
        for (int c = 0; c < r.fieldCount(); ++c)
            got << r.value(0, c).toString();
        QCOMPARE(got, expected);
        // Every column the save did not name keeps the bytes it held after the change elsewhere.
        QVariantList after = stored("kim01"), before = behindBytes;
        for (const QString &c : columns.split(", "))
            after[column(c.toLatin1().constData())] = before[column(c.toLatin1().constData())] = QVariant();
        QCOMPARE(after, before);
    }

    // After a reload the card compares against the row as reloaded: a further change elsewhere stops
    // the next save again.
    void reloadedCardStillNoticesChanges()
    {
        exec(kKim);
        RecordingMessageService rec;
        TfmMemberInfo card;
        open(card, "kim01");
        exec("update members set hoby='수영'");
        card.edtTalent->setText(QStringLiteral("옆차기"));
        rec.answers << true;
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        exec("update members set hoby='농구'");
        rec.answers << false;
        QTest::mouseClick(card.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 2);
        QVERIFY(rec.last().text.startsWith(kConflict));
        QCOMPARE(rows("select talent from members").value(0, 0).toString(), QStringLiteral("앞차기"));
        QCOMPARE(card.edtTalent->text(), QStringLiteral("옆차기"));
        QCOMPARE(card.edthobby->text(), QStringLiteral("수영"));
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

    // A member that cannot be read (another session holds the table, DbTimeout lowered) opens no card
    // that a save could write back over it: the list says the read failed ("중단") and shows none.
    void memberThatCannotBeReadOpensNoCard()
    {
        exec(kKim);
        DM->ZCon.setReadWriteTimeout(1);
        DM->ZCon.connect();
        RecordingMessageService rec;
        TfmMemberList list;
        list.SearchMembers();
        QCOMPARE(list.uidAt(0), QStringLiteral("kim01"));
        auto holder = TestDb::connect(env->gym().name());
        holder->execute("lock tables members write");
        QTimer guard; // should a card open after all, close it rather than hang
        connect(&guard, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        guard.start(200);
        bool shown = false;
        QTimer::singleShot(0, [&] { shown = QApplication::activeModalWidget() != nullptr; });
        guarded([&] { list.GridListDblClick(0); });
        holder->execute("unlock tables");
        QVERIFY(!shown);
        QVERIFY(!list.findChild<TfmMemberInfo *>());
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, Kind::Error);
        QVERIFY2(rec.last().text.contains(QStringLiteral("중단")), qPrintable(rec.last().text));
        QCOMPARE(rows("select talent from members").value(0, 0).toString(), QStringLiteral("앞차기"));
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
        QGuiApplication::clipboard()->setText(QString(30, QChar(0xAC00))); // 33 characters, the column holds 30
        card.edtName->paste();
        MessageService::setInstance(nullptr);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(card.edtName->text(), QStringLiteral("김민준"));
        QTest::qWait(300); // only for the picture: let the window system paint the balloon
        QVERIFY(card.screen()->grabWindow(0).save(dir + "/card-balloon.png"));
        QToolTip::hideText();

        // The question after a change elsewhere, and the note on a box changed on both sides, as boxes.
        TfmMemberInfo second;
        open(second, "kim01");
        exec("update members set talent='뒤차기'");
        second.edtTalent->setText(QStringLiteral("옆차기"));
        MessageService::setInstance(&boxes);
        QStringList shots;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            const QString name = dir + QStringLiteral("/card-reload-%1.png").arg(shots.size() + 1);
            box->grab().save(name);
            shots << name;
            box->defaultButton() ? box->defaultButton()->click() : box->accept();
        });
        answer.start(50);
        QTest::mouseClick(second.btnSave, Qt::LeftButton);
        answer.stop();
        MessageService::setInstance(nullptr);
        QCOMPARE(shots.size(), 2);
        QCOMPARE(second.edtTalent->text(), QStringLiteral("옆차기"));
        QVERIFY(second.grab().save(dir + "/card-reloaded.png"));
    }
};

ZARQ2_UI_TEST_MAIN(TestMemberCard)
#include "tst_membercard.moc"
