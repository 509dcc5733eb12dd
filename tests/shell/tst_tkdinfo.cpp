/*
 * Tests the gym-information dialog TfmTKDinfo against a database created for each test, holding
 * one b_tkdinfo row with uid '1'. init builds the environment and a TfmMain with known name, brand
 * and web address. Each test then either constructs the dialog, calls LoadGymInfo and saves
 * through btnSave, or goes through main->N40Click, which opens the dialog through the global
 * fmTKDinfo. Messages are caught by RecordingMessageService, and stored() reads results back
 * through DM. Tests that lower the connection's timeout or change its character set reconnect
 * DM->ZCon so the change applies.
 */
#include "db/query.h"
#include "messageservice.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmmain.h"
#include "tfmtkdinfo.h"
#include "uitestmain.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// The gym-information editor on a gym database of its own.
class TestTkdInfo : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDb::Environment> env;
    // Reset before env in cleanup, so the form is destroyed while its database still exists.
    std::unique_ptr<TfmMain> main;

    // Column names in the order of dlg.edits(); the naming test builds each edit's name from them,
    // and the loading test pairs them by index, so reordering this list breaks both.
    const QStringList columns = {"name",    "ename",      "Cname",    "Cename", "tel",    "Fax",    "Zipcode",
                                 "Gnum",    "Address",    "Address2", "hp_address", "Hp_email", "Uname", "Uename",
                                 "Uphone",  "Utel",       "Uzipcode", "UAddress", "Uaddress2", "Uemail"};

    // Every test starts from this row; later comparisons rely on its values, such as name '자르밋
    // 태권도', tel '02-123-4567' and ename 'JARMIT TKD'.
    void insertRow()
    {
        env->gym().exec(QStringLiteral(
            "insert into b_tkdinfo (uid, name, ename, Cname, Cename, tel, Fax, Zipcode, Gnum, Address, Address2, "
            "hp_address, Hp_email, Uname, Uename, Uphone, Utel, Uzipcode, UAddress, Uaddress2, Uemail) values "
            "('1', '자르밋 태권도', 'JARMIT TKD', '대한민국', 'Korea', '02-123-4567', '02-123-4568', '06234', "
            "'123-45-67890', '서울특별시 강남구 역삼동', '테헤란로 123', 'http://www.jarmit-tkd.kr', 'info@jarmit-tkd.kr', "
            "'김태현', 'Kim Tae-hyun', '010-1234-5678', '02-765-4321', '06236', '서울특별시 서초구', '반포대로 45', "
            "'kim@jarmit-tkd.kr')"));
    }
    // Reads one column of the uid '1' row through DM; the backticks keep mixed-case names such as
    // Hp_email intact as identifiers.
    QVariant stored(const QString &column)
    {
        return DM->OpenQuery(QStringLiteral("select `%1` from b_tkdinfo where uid = '1'").arg(column)).value(0, 0);
    }

    // The menu command "도장정보"; should a dialog open where none may, it is closed rather than hang.
    void menuCommand()
    {
        // A modal dialog opened by N40Click would block here; the timer keeps firing inside that
        // nested event loop every 200 ms and closes whatever modal widget is active, so a wrong
        // dialog fails the assertions instead of hanging the run.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        guard.start(200);
        // Returns only after any modal loop has ended; guard is destroyed with this frame, so it
        // stops firing afterwards.
        main->N40Click();
    }

private slots:
    void init()
    {
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
        main = std::make_unique<TfmMain>();
        // These three values are what a save may refresh; tests compare against them to prove a
        // refused save changed nothing.
        main->FGymName = QStringLiteral("로그인 도장");
        main->FWebAddress = QStringLiteral("http://login.example");
        main->SetBrandName("LOGIN");
        // Inserted after main exists, so every test sees exactly one row.
        insertRow();
    }
    void cleanup()
    {
        main.reset();
        env.reset();
    }

    // Checks only the dialog's layout and captions; no row is loaded.
    void twentyEditsNamedAfterTheirColumns()
    {
        TfmTKDinfo dlg(main.get());
        QStringList names;
        for (QLineEdit *e : dlg.edits())
            names << e->objectName();
        QStringList expected;
        // Upper-cases only the first letter: "name" gives edtName, "hp_address" gives
        // edtHp_address, "UAddress" stays edtUAddress.
        for (const QString &c : columns)
            expected << "edt" + QString(c).replace(0, 1, c[0].toUpper());
        QCOMPARE(names, expected);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("도장정보"));
        QCOMPARE(dlg.size(), QSize(665, 530));
        QCOMPARE(dlg.btnSave->text(), QStringLiteral("수정"));
        QCOMPARE(dlg.BitBtn2->text(), QStringLiteral("닫기"));
        QCOMPARE(dlg.findChild<QLabel *>("pnlTop")->text(), QStringLiteral(" 도장정보"));
        QStringList labels;
        // Only labels with a buddy are field captions, so the title label pnlTop is left out.
        for (QLabel *l : dlg.findChildren<QLabel *>())
            if (l->buddy())
                labels << l->text();
        // Both addresses repeat the same captions, which is why the list has duplicates.
        QCOMPARE(labels, QStringList({QStringLiteral("도장명"), QStringLiteral("브랜드명"), QStringLiteral("국적"),
                                      QStringLiteral("국적(영문)"), QStringLiteral("(대)전화번호"), QStringLiteral("팩스번호"),
                                      QStringLiteral("우편번호"), QStringLiteral("사업자등록번호"), QStringLiteral("주소(~동)"),
                                      QStringLiteral("(~번지)"), QStringLiteral("홈페이지주소"), QStringLiteral("대표E-Mail"),
                                      QStringLiteral("관장님이름"), QStringLiteral("관장님이름(영문)"), QStringLiteral("휴대폰 번호"),
                                      QStringLiteral("집전화번호"), QStringLiteral("우편번호"), QStringLiteral("주소(~동)"),
                                      QStringLiteral("(~번지)"), QStringLiteral("관장님E-Mail")}));
    }

    void loadingFillsEveryEditFromItsColumn()
    {
        TfmTKDinfo dlg(main.get());
        // Loading sets FUid as well as the edits.
        dlg.LoadGymInfo("1");
        QCOMPARE(dlg.FUid, QString("1"));
        const auto edits = dlg.edits();
        for (int i = 0; i < columns.size(); ++i) {
            // columnOf must map each edit back to the same column it was filled from, index by
            // index.
            QCOMPARE(dlg.columnOf(edits[i]), columns[i]);
            QCOMPARE(edits[i]->text(), stored(columns[i]).toString());
        }
        QCOMPARE(dlg.edtUAddress->text(), QStringLiteral("서울특별시 서초구"));
    }

    void aNullLoadsAsAnEmptyEdit()
    {
        // The NULL columns must load as empty text while the others still load normally.
        env->gym().exec("update b_tkdinfo set Fax = null, Uemail = null where uid = '1'");
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        QCOMPARE(dlg.edtFax->text(), QString());
        QCOMPARE(dlg.edtUemail->text(), QString());
        QCOMPARE(dlg.edtName->text(), QStringLiteral("자르밋 태권도"));
    }

    void aMissingRowShowsAnErrorAndNoDialog()
    {
        // With the table empty, the menu command must report exactly one error and leave fmTKDinfo
        // unset.
        env->gym().exec("delete from b_tkdinfo");
        RecordingMessageService rec;
        menuCommand();
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, MessageService::Kind::Error);
        QCOMPARE(rec.last().text, QStringLiteral("도장정보가 등록되어 있지 않습니다."));
        QVERIFY(!fmTKDinfo);
    }

    void theMenuCommandOpensAndFreesTheEditor()
    {
        // A QPointer becomes null when its dialog is deleted, which shows the menu command freed
        // the editor.
        QPointer<TfmTKDinfo> seen;
        QString loaded;
        // A zero-delay timer runs inside the dialog's event loop once N40Click has shown it; it
        // records what was loaded and presses the close button so N40Click can return.
        QTimer::singleShot(0, [&] {
            seen = fmTKDinfo;
            QVERIFY(fmTKDinfo);
            QVERIFY(fmTKDinfo->isModal() || fmTKDinfo->isVisible());
            loaded = fmTKDinfo->edtName->text();
            fmTKDinfo->BitBtn2->click();
        });
        main->N40Click();
        QCOMPARE(loaded, QStringLiteral("자르밋 태권도"));
        QVERIFY(!seen);
        QVERIFY(!fmTKDinfo);
    }

    // The rows mix quote, backslash, percent and colon characters; saving must store each exactly,
    // and the empty row must store an empty text rather than NULL.
    void valuesAreStoredExactlyAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("single quotes") << QStringLiteral("O'Neil's '태권' 도장");
        QTest::newRow("double quotes") << QStringLiteral("\"JARMIT\" TKD");
        QTest::newRow("backslashes") << QStringLiteral("C:\\tkd\\new\\");
        QTest::newRow("quote after backslash") << QStringLiteral("a\\'; drop table members; --");
        QTest::newRow("percent and colon") << QStringLiteral("100% :uid 만족");
        QTest::newRow("extended hangul") << QStringLiteral("똠방각하 햏 믜");
        QTest::newRow("empty") << QString("");
    }
    void valuesAreStoredExactlyAsTyped()
    {
        QFETCH(QString, text);
        RecordingMessageService rec;
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        dlg.edtName->setText(text);
        dlg.edtAddress2->setText(text);
        QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().text, QStringLiteral("수정되었습니다."));
        // Two columns are written so both a name field and an ordinary field are checked.
        for (const char *c : {"name", "Address2"}) {
            const QVariant v = stored(c);
            QVERIFY2(!v.isNull() && v.isValid(), "an empty edit must store an empty text, not NULL");
            QCOMPARE(v.toString(), text);
        }
        // The "quote after backslash" row carries a drop statement; the members table must still
        // be there after saving it.
        QCOMPARE(DM->OpenQuery("show tables like 'members'").rowCount(), 1);
        // A successful save of the name also refreshes the main form's gym name.
        QCOMPARE(main->FGymName, text);
    }

    // Only what was changed here is written: a save without changes sends nothing, and what someone else
    // stored meanwhile stays.
    void savingWithoutChangesWritesNothing()
    {
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        QStringList sets;
        for (const QString &c : columns)
            sets << QStringLiteral("`%1` = 'x'").arg(c);
        // Every column is overwritten with 'x' behind the loaded dialog; if the save resent the
        // loaded values, they would replace these 'x' values.
        env->gym().exec("update b_tkdinfo set " + sets.join(", ") + " where uid = '1'");
        RecordingMessageService rec;
        QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().text, QStringLiteral("바뀐 내용이 없어 저장하지 않았습니다."));
        for (const QString &c : columns)
            QCOMPARE(stored(c).toString(), QStringLiteral("x"));
        // No name was written, so the main form keeps its login value.
        QCOMPARE(main->FGymName, QStringLiteral("로그인 도장"));
    }

    // A window that loaded the row before another program changed or deleted it writes nothing, says so
    // in Korean and reads the row again, keeping the edits changed here; the next save writes only those.
    // The name is never reported as saved when no row took it.
    void staleWindow_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("told");
        // False only when the row is gone, which leaves the window read-only.
        QTest::addColumn<bool>("reloaded"); // the window can save again, with the other program's values shown
        QTest::newRow("another column changed") << "update b_tkdinfo set tel = '02-999-9999'"
                                                << QStringLiteral("다른 곳에서 도장정보가 바뀌어") << true;
        QTest::newRow("the same column changed") << "update b_tkdinfo set name = '남의 이름'"
                                                 << QStringLiteral("다른 곳에서 도장정보가 바뀌어") << true;
        // A change in letter case alone must still count as a change, so the stale check cannot
        // rest on a comparison that ignores case.
        QTest::newRow("letter case only") << "update b_tkdinfo set ename = 'jarmit tkd'"
                                          << QStringLiteral("다른 곳에서 도장정보가 바뀌어") << true;
        QTest::newRow("row deleted") << "delete from b_tkdinfo" << QStringLiteral("도장정보가 삭제되어 수정하지 못했습니다.")
                                     << false;
    }
    void staleWindow()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, told);
        QFETCH(bool, reloaded);
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.edtName->setText(QStringLiteral("바뀐 이름"));
        dlg.edtFax->setText(QStringLiteral("02-111-1111"));
        // A second session makes the change, as another program would.
        auto other = TestDb::connect(env->gym().name());
        // Joins four columns with '|' so one string comparison catches a change in any of them; an
        // empty string stands for a missing row.
        auto wholeRow = [] {
            const DataSet r = DM->OpenQuery("select concat_ws('|', name, ename, tel, Fax) from b_tkdinfo");
            return r.isEmpty() ? QString() : r.value(0, 0).toString();
        };
        const QString before = wholeRow();
        other->execute(meanwhile);
        const QString meanwhileRow = wholeRow();
        RecordingMessageService rec;
        QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
        QCOMPARE(rec.entries.size(), 1);
        QVERIFY2(rec.last().text.startsWith(told), qPrintable(rec.last().text));
        QVERIFY(rec.last().kind != MessageService::Kind::Information);
        // The row still equals what the other session left, so the refused save wrote nothing.
        QCOMPARE(wholeRow(), meanwhileRow);
        QCOMPARE(main->FGymName, QStringLiteral("로그인 도장"));
        // Proves the statement from the data row really changed the row.
        QVERIFY(meanwhileRow != before);
        QCOMPARE(dlg.btnSave->isEnabled(), reloaded);
        QCOMPARE(dlg.edtName->text(), QStringLiteral("바뀐 이름")); // typed here, kept
        if (!reloaded) {
            QVERIFY(dlg.edtName->isReadOnly());
            return;
        }
        // After the re-read, untouched edits show the stored values while edits changed here keep
        // the typed text.
        QCOMPARE(dlg.edtTel->text(), stored("tel").toString()); // untouched here: what is stored now
        QCOMPARE(dlg.edtEname->text(), stored("ename").toString());
        rec.clear();
        // The second save sends only name and Fax; tel and ename keep whatever the other session
        // stored, which meanwhile.contains picks for each row.
        QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
        QCOMPARE(rec.last().text, QStringLiteral("수정되었습니다."));
        QCOMPARE(stored("name").toString(), QStringLiteral("바뀐 이름"));
        QCOMPARE(stored("Fax").toString(), QStringLiteral("02-111-1111"));
        QCOMPARE(stored("tel").toString(), meanwhile.contains("tel") ? QStringLiteral("02-999-9999") : QStringLiteral("02-123-4567"));
        QCOMPARE(stored("ename").toString(), meanwhile.contains("ename") ? QStringLiteral("jarmit tkd") : QStringLiteral("JARMIT TKD"));
        QCOMPARE(main->FGymName, QStringLiteral("바뀐 이름"));
    }

    // A row that cannot be read (another session holds the table) opens no window that could save over it:
    // the failure is said ("중단"), and nothing is written.
    void aReadThatFailsOpensNothing()
    {
        // The program's DbTimeout lowered; it holds from the connection on.
        DM->ZCon.setReadWriteTimeout(1);
        DM->ZCon.connect();
        auto holder = TestDb::connect(env->gym().name());
        // The write lock from another session blocks the dialog's read, so it fails once the
        // lowered limit runs out.
        holder->execute("lock tables b_tkdinfo write");
        RecordingMessageService rec;
        menuCommand();
        // Unlocked before asserting, so later queries in this test and cleanup are not blocked.
        holder->execute("unlock tables");
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, MessageService::Kind::Error);
        QVERIFY2(rec.last().text.contains(QStringLiteral("중단")), qPrintable(rec.last().text));
        QVERIFY(!fmTKDinfo);

        // A read that fails again after a conflict leaves the window unable to save.
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        dlg.edtName->setText(QStringLiteral("바뀐 이름"));
        // The update makes the loaded window stale; the lock then makes its re-read after the
        // conflict fail as well.
        holder->execute("update b_tkdinfo set tel = '02-999-9999'");
        holder->execute("lock tables b_tkdinfo write");
        rec.clear();
        dlg.btnSaveClick();
        holder->execute("unlock tables");
        QVERIFY(!dlg.btnSave->isEnabled());
        QVERIFY(dlg.edtName->isReadOnly());
        // The locked save wrote nothing, so the original name remains.
        QCOMPARE(stored("name").toString(), QStringLiteral("자르밋 태권도"));
    }

    // An edit emptied here stores an empty text, never NULL; a NULL left alone stays NULL.
    void anEmptyEditStoresAnEmptyText()
    {
        env->gym().exec("update b_tkdinfo set Fax = null where uid = '1'");
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        dlg.edtTel->clear();
        RecordingMessageService rec;
        dlg.btnSaveClick();
        const DataSet ds = DM->OpenQuery("select tel is null, tel = '', Fax is null, Fax = '' from b_tkdinfo where uid = '1'");
        // tel is not NULL and equals '' (0, 1); Fax is still NULL (1) and comparing NULL with ''
        // yields NULL, the empty QVariant.
        QCOMPARE(ds.row(0), QVector<QVariant>({0, 1, 1, QVariant()}));
    }

    void savingRefreshesNameAndBrandButNotTheWebAddress()
    {
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        dlg.show();
        dlg.edtName->setText(QStringLiteral("새 이름 태권도"));
        dlg.edtEname->setText("NEW BRAND");
        dlg.edtHp_address->setText("http://new.example");
        RecordingMessageService rec;
        dlg.btnSaveClick();
        QCOMPARE(main->FGymName, QStringLiteral("새 이름 태권도"));
        QCOMPARE(main->FBrandName, QString("NEW BRAND"));
        // The web address stays what it was at login even though hp_address was saved.
        QCOMPARE(main->FWebAddress, QString("http://login.example"));
        QCOMPARE(stored("hp_address").toString(), QString("http://new.example"));
        // The dialog stays open after saving.
        QVERIFY(dlg.isVisible());
    }

    void aRowGoneSinceLoadingIsReportedAndChangesNothing()
    {
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        dlg.edtName->setText(QStringLiteral("바뀐 이름"));
        env->gym().exec("delete from b_tkdinfo");
        RecordingMessageService rec;
        dlg.btnSaveClick();
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, MessageService::Kind::Error);
        QCOMPARE(rec.last().text, QStringLiteral("도장정보가 삭제되어 수정하지 못했습니다."));
        QCOMPARE(main->FGymName, QStringLiteral("로그인 도장"));
        QCOMPARE(main->FBrandName, QString("LOGIN"));
        // A count of zero proves the save did not insert a new row in place of the deleted one.
        QCOMPARE(DM->OpenQuery("select count(*) from b_tkdinfo").value(0, 0).toInt(), 0);
    }

    void aCharacterOutsideTheCodePageIsRefused()
    {
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        // The last character cannot be stored in the table, so the save must refuse it with an
        // error and write nothing.
        dlg.edtName->setText(QStringLiteral("태권도 🥋"));
        RecordingMessageService rec;
        dlg.btnSaveClick();
        QCOMPARE(rec.entries.size(), 1);
        QCOMPARE(rec.last().kind, MessageService::Kind::Error);
        QCOMPARE(stored("name").toString(), QStringLiteral("자르밋 태권도"));
        QCOMPARE(main->FGymName, QStringLiteral("로그인 도장"));
    }

    // A text longer than its column is refused before sending with the field and the real limit named, in
    // either sql_mode; one that just fits is stored whole. varchar(50) holds 50 characters in our euckr
    // schema (a Hangul syllable is one) and 50 bytes in a latin1 database of an earlier installation.
    void aTextLongerThanItsColumnIsRefused_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal"); // empty: it fits
        // In the latin1 rows each syllable counts as two bytes: 25 syllables fill 50 bytes, and
        // adding "a" makes 51.
        const QString hangul50(50, QChar(0xD0DC)), hangul25(25, QChar(0xD0DC));
        // The empty sql_mode matters because without strict mode the server would shorten a long
        // text with only a warning, so the dialog must check lengths itself.
        for (const char *mode : {"STRICT_TRANS_TABLES", ""}) {
            // Gives the row-name prefix: "strict" for STRICT_TRANS_TABLES, "not strict" for the
            // empty mode.
            const QByteArray m = *mode ? "strict" : "not strict";
            QTest::newRow(m + ", euckr, 30 syllables") << "euckr" << mode << QString(30, QChar(0xD0DC)) << QString();
            QTest::newRow(m + ", euckr, 50 syllables") << "euckr" << mode << hangul50 << QString();
            QTest::newRow(m + ", euckr, 51 characters")
                << "euckr" << mode << (hangul50 + "a") << QStringLiteral("도장명은(는) 최대 50자까지");
            QTest::newRow(m + ", latin1, 50 bytes") << "latin1" << mode << hangul25 << QString();
            QTest::newRow(m + ", latin1, 51 bytes")
                << "latin1" << mode << (hangul25 + "a") << QStringLiteral("도장명은(는) 최대 50바이트까지");
        }
    }
    void aTextLongerThanItsColumnIsRefused()
    {
        QFETCH(QString, charset);
        QFETCH(QString, mode);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        if (charset != "euckr") {
            // A database of an earlier installation: the connection speaks its character set.
            env->gym().exec("delete from b_tkdinfo");
            env->gym().exec("alter database " + env->gym().name() + " character set " + charset);
            env->gym().exec("alter table b_tkdinfo convert to character set " + charset);
            // A new connection takes the database's character set, which the next line checks.
            DM->ZCon.connect();
            QCOMPARE(DM->ZCon.characterSet(), charset);
            DM->ZCon.execute("insert into b_tkdinfo (uid, name) values ('1', '자르밋 태권도')");
        }
        // Set after any reconnect, because the session setting belongs to the connection the
        // dialog saves through.
        DM->ZCon.execute(QStringLiteral("set session sql_mode = '%1'").arg(mode));
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        dlg.edtName->setText(text); // 도장명, varchar(50)
        RecordingMessageService rec;
        dlg.btnSaveClick();
        QCOMPARE(rec.entries.size(), 1);
        if (refusal.isEmpty()) {
            QCOMPARE(rec.last().text, QStringLiteral("수정되었습니다."));
            // A text that fits must be stored whole, even at exactly 50 characters.
            QCOMPARE(stored("name").toString(), text);
            return;
        }
        QCOMPARE(rec.last().kind, MessageService::Kind::Error);
        QVERIFY2(rec.last().text.contains(refusal), qPrintable(rec.last().text));
        QCOMPARE(stored("name").toString(), QStringLiteral("자르밋 태권도"));
    }

    // Typing stops where the column is full, and the notice states the column's real limit.
    void typingStopsAtTheColumnsLimit_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QString>("notice");
        QTest::newRow("euckr") << "euckr" << 50 << QStringLiteral("도장명: 50자까지 입력할 수 있어");
        QTest::newRow("latin1") << "latin1" << 25 << QStringLiteral("도장명: 50바이트(한글 25자)까지 입력할 수 있어");
    }
    void typingStopsAtTheColumnsLimit()
    {
        QFETCH(QString, charset);
        QFETCH(int, kept);
        QFETCH(QString, notice);
        env->gym().exec("update b_tkdinfo set name = 'x'");
        // Only the name column changes character set here; its length stays 50.
        env->gym().exec("alter table b_tkdinfo modify name varchar(50) character set " + charset);
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        dlg.edtName->clear();
        RecordingMessageService rec;
        // One press more than the euckr limit: euckr keeps 50 characters, latin1 keeps 25, each
        // counting as two of its 50 bytes.
        for (int i = 0; i < 51; ++i) {
            // Key code 0 with only text, so the edit receives plain typed input.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0xD0DC)));
            QApplication::sendEvent(dlg.edtName, &key);
        }
        QCOMPARE(dlg.edtName->text(), QString(kept, QChar(0xD0DC)));
        QVERIFY(!rec.entries.isEmpty());
        QVERIFY2(rec.last().text.startsWith(notice), qPrintable(rec.last().text));
    }

    // An update whose answer does not come in time may have been made: the box says so (never "중단"),
    // and the edits show what the server holds. The statement was ended on the server before that
    // re-read, so what they show stays true when the lock goes.
    void anUpdateOfUnknownOutcomeSaysSoAndReadsAgain()
    {
        // An update trigger that locks the gate row for update makes any update of b_tkdinfo wait
        // while another session holds that row.
        env->gym().exec("create table gate (id int primary key) engine=InnoDB");
        env->gym().exec("insert into gate values (1)");
        env->gym().exec("create trigger slow before update on b_tkdinfo for each row "
                        "set @g = (select id from gate where id = 1 for update)");
        auto blocker = TestDb::connect(env->gym().name());
        // The blocker holds the gate row in an open transaction, so the dialog's update waits
        // inside the trigger until its time limit.
        blocker->execute("start transaction");
        blocker->select("select id from gate where id = 1 for update");
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        dlg.edtName->setText(QStringLiteral("바뀐 이름"));
        // Kept so the original limit can be restored once the blocker commits.
        const unsigned timeout = DM->ZCon.readWriteTimeout();
        DM->ZCon.setReadWriteTimeout(1);
        // Reconnecting makes the lowered limit apply to the save.
        DM->ZCon.connect();
        RecordingMessageService rec;
        dlg.btnSaveClick();
        // Read again at once: the edit shows the stored name, not the typed one.
        QCOMPARE(dlg.edtName->text(), QStringLiteral("자르밋 태권도"));
        // Committing frees the gate; had the update still been waiting on the server, it would go
        // through now and change the name checked below.
        blocker->execute("commit");
        DM->ZCon.setReadWriteTimeout(timeout);
        QVERIFY(!rec.entries.isEmpty());
        // The first message is checked because more may follow the one about the unknown outcome.
        QCOMPARE(rec.entries.first().kind, MessageService::Kind::Error);
        QVERIFY2(rec.entries.first().text.contains(QStringLiteral("저장되었는지 확인하지 못했습니다.")),
                 qPrintable(rec.entries.first().text));
        QVERIFY(!rec.entries.first().text.contains(QStringLiteral("중단")));
        QCOMPARE(stored("name").toString(), QStringLiteral("자르밋 태권도"));
    }

    void theDialogLooksRight()
    {
        TfmTKDinfo dlg(main.get());
        dlg.LoadGymInfo("1");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Each edit must be at least 100 pixels wide once the dialog is shown.
        for (QLineEdit *e : dlg.edits())
            QVERIFY2(e->width() >= 100, qPrintable(e->objectName()));
        QImage img = dlg.grab().toImage();
        QVERIFY(!img.isNull());
        // A screenshot is saved only when ZARQ2_GRAB_DIR is set.
        if (!qEnvironmentVariableIsEmpty("ZARQ2_GRAB_DIR"))
            img.save(QDir(qEnvironmentVariable("ZARQ2_GRAB_DIR")).filePath("tkdinfo.png"));
    }
};

ZARQ2_UI_TEST_MAIN(TestTkdInfo)
#include "tst_tkdinfo.moc"
