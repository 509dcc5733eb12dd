#include "dayrowlock.h"
#include "messageservice.h"
#include "papsfixture.h"
#include "tdocmanager.h"
#include "uitestmain.h"
#include <QComboBox>
#include "dateinput.h"
#include <QDateEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

// Writing the entry grid: one row when it is posted, every row by "일괄저장", the listed members' records
// by "일괄삭제", and what a failure leaves behind.
class TestPapsSave : public QObject
{
    Q_OBJECT
    std::unique_ptr<PapsFixture> fx;
    std::unique_ptr<RecordingMessageService> messages;

    int records(const QString &uid, const QDate &d)
    {
        return fx->count("select count(*) from DatebodyList where uid = :uid and setdate = :d", {{"uid", uid}, {"d", d}});
    }
    double itemValue(qint64 no, const QString &item)
    {
        return fx->rows("select Measure_value from bodyItemInfo where bodyList_NO = :no and MeasureItem = :m",
                        {{"no", no}, {"m", item}})
            .value(0, 0)
            .toDouble();
    }
    int plainMessages(const QString &text)
    {
        int n = 0;
        for (const auto &e : messages->entries)
            n += e.kind == MessageService::Kind::Plain && e.text == text;
        return n;
    }

    static QString manyUid(int i) { return QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0')); }
    // Members enough for the batch to go to the server in several pieces, listed in uid order.
    void manyMembers(int n)
    {
        for (int i = 0; i < n; ++i)
            fx->member(manyUid(i), QStringLiteral("회원%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Class 1"));
    }
    // Sets one cell of a row and posts the row, as leaving an edited row does.
    static void postCell(TfmGrowthPAPS &s, int row, int field, const QVariant &v)
    {
        s.qryDateBodyList.setCurrentRow(row);
        s.qryDateBodyList.edit();
        s.qryDateBodyList.setValue(row, field, v);
        s.qryDateBodyList.post();
    }
    // Everything stored, in an order that does not depend on keys.
    QStringList storedContent()
    {
        QStringList out;
        const DataSet d = fx->rows("select d.uid, d.setdate, d.stature, d.weight, d.note, i.MeasureItem, i.ExerciseAbility, "
                                   "i.Skill, i.Strength, i.StrengthUnit, i.Measure_value from DatebodyList d "
                                   "left join bodyItemInfo i on i.bodyList_NO = d.NO order by d.uid, d.setdate, i.MeasureItem");
        for (int r = 0; r < d.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < d.fieldCount(); ++c)
                cells << d.value(r, c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Every grid row carries the key of its member's record of D.
    void gridKeysMatchTheServer(const TfmGrowthPAPS &s, const QDate &D)
    {
        for (int r = 0; r < s.qryDateBodyList.rowCount(); ++r) {
            const QString uid = s.qryDateBodyList.value(r, "uid").toString();
            const DataSet rec = fx->rows("select NO from DatebodyList where uid = :u and setdate = :d", {{"u", uid}, {"d", D}});
            QCOMPARE(rec.rowCount(), 1);
            QCOMPARE(s.qryDateBodyList.value(r, "NO").toLongLong(), rec.value(0, 0).toLongLong());
        }
    }

private slots:
    void init()
    {
        fx = std::make_unique<PapsFixture>();
        messages = std::make_unique<RecordingMessageService>();
        TfmGrowthPAPS::RowSaveEnabled = true;
    }
    void cleanup()
    {
        messages.reset();
        fx.reset();
    }

    void nullAsZero_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("null") << QVariant() << "0" << 0.0;
        QTest::newRow("empty text") << QVariant(QString()) << "0" << 0.0;
        QTest::newRow("number") << QVariant(12.5) << "12.5" << 12.5;
        QTest::newRow("negative") << QVariant(-3.25) << "-3.25" << -3.25;
        QTest::newRow("zero") << QVariant(0.0) << "0" << 0.0;
    }
    void nullAsZero()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(TfmGrowthPAPS::NullAsZeroText(value), text);
        QCOMPARE(TfmGrowthPAPS::NullAsZero(value), number);
    }

    // A height for a member without a record creates the record and one value row per item column; the
    // next change of the row updates that record by member and date, and its values by item name.
    void rowInsertThenUpdate()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        showScreen(s);
        const QDate D = QDate::currentDate();
        QCOMPARE(s.MeasureDate(), D);
        enter(s, 0, 5, 150.0); // 키
        QCOMPARE(records("a01", D), 0); // nothing yet: the row is still being edited
        focusRow(s, 1);
        QCOMPARE(records("a01", D), 1);
        const DataSet rec = fx->rows("select NO, stature, weight, note, bust from DatebodyList where uid = 'a01'");
        const qint64 no = rec.value(0, "NO").toLongLong();
        QCOMPARE(rec.value(0, "stature").toDouble(), 150.0);
        QCOMPARE(rec.value(0, "weight").toDouble(), 0.0);
        QCOMPARE(rec.value(0, "note").toString(), QString());
        QVERIFY(!rec.value(0, "bust").isValid());
        QCOMPARE(fx->count("select count(*) from bodyItemInfo where bodyList_NO = :no", {{"no", no}}), 8);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo where bodyList_NO = :no and Measure_value <> 0", {{"no", no}}), 0);
        const DataSet texts = fx->rows("select ExerciseAbility, Skill, Strength, StrengthUnit from bodyItemInfo "
                                       "where bodyList_NO = :no and MeasureItem = :m",
                                       {{"no", no}, {"m", QStringLiteral("왕복오래달리기")}});
        QCOMPARE(texts.value(0, 0).toString(), QStringLiteral("심폐지구력"));
        QCOMPARE(texts.value(0, 1).toString(), QStringLiteral("건강체력"));
        QCOMPARE(texts.value(0, 2).toString(), QStringLiteral("20m"));
        QCOMPARE(texts.value(0, 3).toString(), QStringLiteral("회"));
        QCOMPARE(s.qryDateBodyList.value(0, "NO").toLongLong(), no);
        QCOMPARE(s.qryDateBodyList.value(0, s.ChangeField()).toString(), QStringLiteral("수정"));
        QCOMPARE(s.qryDateBodyList.value(1, s.ChangeField()).toString(), QStringLiteral("    "));
        QCOMPARE(s.qrySetDate.rowCount(), 1);
        QVERIFY(TfmGrowthPAPS::RowSaveEnabled);

        // Second change: the same record, updated.
        enter(s, 0, 6, 40.0); // 몸무게: the BMI item follows
        enter(s, 0, s.ItemField(3), 25.5); // 악력
        focusRow(s, 1);
        QCOMPARE(records("a01", D), 1);
        QCOMPARE(fx->rows("select weight from DatebodyList where NO = :no", {{"no", no}}).value(0, 0).toDouble(), 40.0);
        QCOMPARE(itemValue(no, QStringLiteral("악력")), 25.5);
        QCOMPARE(itemValue(no, QStringLiteral("BMI(신체질량지수)")), 40.0 / (1.5 * 1.5));
        QCOMPARE(itemValue(no, QStringLiteral("왕복오래달리기")), 0.0);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo"), 8);
    }

    // Another program stores the same member and date after this grid was read: saving the row updates
    // that record (its typed values, one value row per item), and no second record appears; also in a
    // database without the unique key (its user may not add it).
    void recordMadeElsewhereMeanwhile_data()
    {
        QTest::addColumn<bool>("keyed");
        QTest::newRow("unique key") << true;
        QTest::newRow("no unique key") << false;
    }
    void recordMadeElsewhereMeanwhile()
    {
        QFETCH(bool, keyed);
        if (!keyed) {
            fx->con().execute("alter table DatebodyList drop index DatebodyList_uid_setdate, "
                              "add index DatebodyList_uid_setdate (uid, setdate)");
            DayRowLock::forget(fx->con(), QStringLiteral("DatebodyList"));
        }
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        showScreen(s);
        const QDate D = QDate::currentDate();
        const qint64 other = fx->record("a01", D, 130.0, 30.0);
        fx->con().execute(QStringLiteral("insert into bodyItemInfo (bodyList_NO, MeasureItem, Measure_value) "
                                         "values (%1, '악력', 11)").arg(other));
        enter(s, 0, 5, 131.0);
        enter(s, 0, s.ItemField(3), 25.5); // 악력
        focusRow(s, 0);
        s.btnAllSaveClick();
        QCOMPARE(records("a01", D), 1);
        QCOMPARE(fx->rows("select stature from DatebodyList where NO = :no", {{"no", other}}).value(0, 0).toDouble(), 131.0);
        QCOMPARE(itemValue(other, QStringLiteral("악력")), 25.5);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo where MeasureItem = '악력'"), 1);
        QCOMPARE(s.qryDateBodyList.value(0, "NO").toLongLong(), other);
    }

    // A statement failed a moment ago and the link is down: the screen still opens with its dates and
    // its grid, because its statements connect again.
    void opensAfterAFailedStatement()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        const QDate D(2026, 11, 1);
        fx->record("a01", D);
        fx->con().execute(QStringLiteral("insert into bodymsg (subject, comment) values ('칭찬', '잘했어요')"));
        db::Connection &z = DM->ZCon;
        const unsigned timeout = z.readWriteTimeout();
        z.setReadWriteTimeout(1);
        z.connect();
        QVERIFY_THROWS_EXCEPTION(db::DbError, z.select(QStringLiteral("select sleep(3)")));
        z.setReadWriteTimeout(timeout);
        QVERIFY(!z.isConnected());
        TfmGrowthPAPS s;
        showScreen(s);
        QCOMPARE(s.MeasureDate(), D);
        QCOMPARE(s.qrySetDate.rowCount(), 1);
        QCOMPARE(s.qryDateBodyList.rowCount(), 1);
        QCOMPARE(s.qryDateBodyList.value(0, "NO").toLongLong() > 0, true);
    }

    // After a row of an older date is written, the dates list moves the screen to the latest date.
    void writingAnOlderDateMovesToTheLatest()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        fx->record("a01", QDate(2026, 10, 1));
        fx->record("a01", QDate(2026, 11, 1));
        TfmGrowthPAPS s;
        showScreen(s);
        QCOMPARE(s.MeasureDate(), QDate(2026, 11, 1));
        s.SetMeasureDate(QDate(2026, 10, 1));
        const int row = gridRow(s, "a02");
        enter(s, row, 5, 131.0);
        focusRow(s, row == 0 ? 1 : 0);
        QCOMPARE(records("a02", QDate(2026, 10, 1)), 1);
        QCOMPARE(s.MeasureDate(), QDate(2026, 11, 1));
        QVERIFY(s.isGridOpen());
        QVERIFY(!s.qryDateBodyList.value(gridRow(s, "a02"), "NO").isValid());
    }

    // A record without value rows (the growth screen made it): a value in a cell gets its value row; a
    // cell left empty gets none, so the prints grade no item that was never measured.
    void missingValueRowsOnlyForValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("rows"); // items that end with a value row
        const QString bmi = QStringLiteral("BMI(신체질량지수)");
        QTest::newRow("an item typed") << QStringLiteral("악력") << 30.0 << QStringList{QStringLiteral("악력")};
        QTest::newRow("only the height") << QStringLiteral("키") << 141.0 << QStringList{bmi};
        QTest::newRow("only the weight") << QStringLiteral("몸무게") << 36.0 << QStringList{bmi};
    }
    void missingValueRowsOnlyForValues()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(QStringList, rows);
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        const QDate D(2026, 11, 1);
        const qint64 no = fx->record("a01", D, 140.0, 35.0);
        TfmGrowthPAPS s;
        showScreen(s);
        QCOMPARE(s.ItemNames(), baseItems());
        auto column = [&](const QString &name) {
            return name == QStringLiteral("키")      ? 5
                   : name == QStringLiteral("몸무게") ? 6
                                                       : s.ItemField(int(s.ItemNames().indexOf(name)));
        };
        const int row = gridRow(s, "a01");
        enter(s, row, column(field), value);
        focusRow(s, row == 0 ? 1 : 0);
        QStringList stored;
        const DataSet got = fx->rows("select MeasureItem from bodyItemInfo where bodyList_NO = :no order by MeasureItem",
                                     {{"no", no}});
        for (int r = 0; r < got.rowCount(); ++r)
            stored << got.value(r, 0).toString();
        QCOMPARE(stored, rows);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo where bodyList_NO = :no and Measure_value = 0", {{"no", no}}), 0);
        const DataSet rec = fx->rows("select stature, weight from DatebodyList where NO = :no", {{"no", no}});
        QCOMPARE(rec.value(0, 0).toDouble(), field == QStringLiteral("키") ? value : 140.0);
        QCOMPARE(rec.value(0, 1).toDouble(), field == QStringLiteral("몸무게") ? value : 35.0);

        // Written again, the row is updated, not added twice.
        enter(s, gridRow(s, "a01"), column(rows.first()), 31.0);
        focusRow(s, row == 0 ? 1 : 0);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo where bodyList_NO = :no", {{"no", no}}), int(rows.size()));
        QCOMPARE(itemValue(no, rows.first()), 31.0);
    }

    // A typed value keeps the item texts of its item.
    void addedValueRowCarriesTheItemTexts()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        const qint64 no = fx->record("a01", QDate(2026, 11, 1), 140.0, 35.0);
        TfmGrowthPAPS s;
        showScreen(s);
        const int row = gridRow(s, "a01");
        enter(s, row, s.ItemField(3), 30.0);
        focusRow(s, row == 0 ? 1 : 0);
        QCOMPARE(fx->rows("select StrengthUnit from bodyItemInfo where bodyList_NO = :no and MeasureItem = :m",
                          {{"no", no}, {"m", QStringLiteral("악력")}})
                     .value(0, 0)
                     .toString(),
                 QStringLiteral("kg"));
    }

    // A stored item that the item table no longer has: its value rows are written with empty item texts.
    void itemMissingFromTheItemMap()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        const QDate D(2026, 11, 1);
        fx->value(fx->record("a01", D), QStringLiteral("옛종목"), 5);
        TfmGrowthPAPS s;
        showScreen(s);
        QCOMPARE(s.ItemNames(), QStringList{QStringLiteral("옛종목")});
        const int row = gridRow(s, "a02");
        enter(s, row, s.ItemField(0), 7.0);
        focusRow(s, row == 0 ? 1 : 0);
        const DataSet v = fx->rows("select i.ExerciseAbility, i.Skill, i.Strength, i.StrengthUnit, i.Measure_value "
                                   "from bodyItemInfo i join DatebodyList d on d.NO = i.bodyList_NO "
                                   "where d.uid = 'a02' and i.MeasureItem = :m",
                                   {{"m", QStringLiteral("옛종목")}});
        QCOMPARE(v.rowCount(), 1);
        for (int c = 0; c < 4; ++c)
            QCOMPARE(v.value(0, c).toString(), QString());
        QCOMPARE(v.value(0, 4).toDouble(), 7.0);
    }

    // "일괄저장" on rows nobody touched: every listed member gets a record of zeros; a stored row that was
    // not changed is left alone; the members outside the class range get nothing.
    void batchSaveOfUntouchedRows()
    {
        const QDate D(2026, 11, 1);
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        fx->member("a03", QStringLiteral("박다인"), QStringLiteral("Class 1"));
        fx->member("a04", QStringLiteral("최라온"), QStringLiteral("Class 2"));
        const qint64 stored = fx->record("a01", D, 140.0, 35.0);
        TfmGrowthPAPS s;
        showScreen(s);
        s.cbClass->setCurrentIndex(2); // Class 1
        QCOMPARE(gridUids(s), (QStringList{"a01", "a03", "a02"}));
        // Changed behind the grid's back: an unmarked row must not write its old values over it.
        fx->con().execute("update DatebodyList set stature = 999 where uid = 'a01'");

        s.dxButton5->click();
        QCOMPARE(plainMessages(QStringLiteral("적용 되었습니다")), 1);
        QCOMPARE(records("a02", D), 1);
        QCOMPARE(records("a03", D), 1);
        QCOMPARE(records("a04", D), 0);
        QCOMPARE(fx->rows("select stature from DatebodyList where NO = :no", {{"no", stored}}).value(0, 0).toDouble(), 999.0);
        QCOMPARE(fx->count("select count(*) from DatebodyList where uid in ('a02', 'a03') and stature = 0 and weight = 0"), 2);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo i join DatebodyList d on d.NO = i.bodyList_NO "
                           "where d.uid in ('a02', 'a03') and i.Measure_value = 0"),
                 16);
        QVERIFY(!s.pb->isVisible());
        QVERIFY(TfmGrowthPAPS::RowSaveEnabled);
        QVERIFY(s.pnlTop->isEnabled());
        for (int r = 0; r < 3; ++r) {
            QVERIFY(s.qryDateBodyList.value(r, "NO").isValid());
            QCOMPARE(s.qryDateBodyList.value(r, s.ChangeField()).toString(), QStringLiteral("수정"));
        }
        QCOMPARE(s.qryDateBodyList.currentRow(), 0);

        // A second batch updates; it adds no record, and a01's record (made without value rows) gets no
        // zeros for the items nobody typed.
        s.btnAllSaveClick();
        QCOMPARE(fx->count("select count(*) from DatebodyList"), 3);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo"), 16);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo where bodyList_NO = :no", {{"no", stored}}), 0);
        QCOMPARE(plainMessages(QStringLiteral("적용 되었습니다")), 2);
    }

    // "일괄저장" of many varied rows stores exactly what writing each row on its own stores: records
    // already there (changed or not, with or without value rows), new rows typed or left empty, and a
    // record another program made after the grid was read.
    void batchStoresWhatRowByRowStores()
    {
        constexpr int Members = 150;
        const QDate D(2026, 11, 1);
        const QString grip = QStringLiteral("악력");
        QStringList results[2];
        for (const bool batch : {true, false}) {
            fx = std::make_unique<PapsFixture>();
            messages->clear();
            manyMembers(Members);
            for (int i = 0; i < Members; ++i) {
                if (i % 5 == 0 || i % 5 == 1) {
                    const qint64 no = fx->record(manyUid(i), D, 120.0 + i % 30, 25.0 + i % 20);
                    for (const QString &item : baseItems())
                        fx->value(no, item, i % 13 + item.size());
                } else if (i % 5 == 4) {
                    fx->record(manyUid(i), D, 130.0, 30.0); // made by the growth screen: no value rows
                }
            }
            TfmGrowthPAPS s;
            showScreen(s);
            QCOMPARE(s.MeasureDate(), D);
            QCOMPARE(gridUids(s).size(), Members);
            // Stored by another program once the grid was read.
            const qint64 other = fx->record(manyUid(77), D, 111.0, 22.0);
            fx->value(other, grip, 9);

            TfmGrowthPAPS::RowSaveEnabled = !batch;
            for (int r = 0; r < Members; ++r) {
                const int i = int(gridUids(s).at(r).mid(1).toInt());
                const int item = s.ItemField(int(s.ItemNames().indexOf(grip)));
                switch (i % 5) {
                case 1: // a stored row changed
                    postCell(s, r, 5, 140.5 + i);
                    postCell(s, r, item, 20.25 + i);
                    break;
                case 2: // a new row typed
                    postCell(s, r, 5, 150.0 + i);
                    postCell(s, r, 6, 40.0 + i % 7);
                    postCell(s, r, item, 30.5 + i % 11);
                    break;
                case 3: // a new row left empty: only the batch gives it a record, so the row-by-row side
                        // posts it unchanged
                    if (!batch)
                        postCell(s, r, 5, QVariant());
                    break;
                case 4: // a value for a record without value rows
                    postCell(s, r, item, 33.0 + i % 3);
                    break;
                }
            }
            QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
            TfmGrowthPAPS::RowSaveEnabled = true;
            if (batch) {
                QCOMPARE(fx->count("select count(*) from DatebodyList where setdate = :d", {{"d", D}}), Members * 3 / 5 + 1);
                s.btnAllSaveClick();
                QCOMPARE(plainMessages(QStringLiteral("적용 되었습니다")), 1);
            }
            QVERIFY2(messages->entries.size() == int(batch), qPrintable(messages->last().text));
            QCOMPARE(fx->count("select count(*) from DatebodyList where setdate = :d", {{"d", D}}), Members);
            gridKeysMatchTheServer(s, D);
            QCOMPARE(fx->rows("select stature from DatebodyList where NO = :no", {{"no", other}}).value(0, 0).toDouble(), 227.0);
            results[batch ? 0 : 1] = storedContent();
        }
        QCOMPARE(results[0].size(), results[1].size());
        for (int i = 0; i < results[0].size(); ++i)
            QCOMPARE(results[0][i], results[1][i]);
    }

    // A member refused by the server in the middle of a long batch: the members before it are stored and
    // their rows carry their keys, the error names the member, nothing after it is written; the next
    // batch stores the rest and doubles nothing.
    void batchStoppedHalfwayKeepsWhatIsStored()
    {
        constexpr int Members = 150, Refused = 100;
        const QDate D = QDate::currentDate();
        manyMembers(Members);
        TfmGrowthPAPS s;
        showScreen(s);
        QCOMPARE(gridUids(s).at(Refused), manyUid(Refused));
        fx->con().execute(QStringLiteral("create trigger refuse before insert on DatebodyList for each row "
                                         "if new.uid = '%1' then signal sqlstate '45000' set message_text = 'refused here'; end if")
                              .arg(manyUid(Refused)));
        s.dxButton5->click();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY2(messages->last().text.contains(QStringLiteral("회원100(m100)")), qPrintable(messages->last().text));
        QVERIFY2(messages->last().text.contains(QStringLiteral("refused here")), qPrintable(messages->last().text));
        QCOMPARE(fx->count("select count(*) from DatebodyList"), Refused);
        QCOMPARE(fx->count("select count(*) from DatebodyList where uid < :u", {{"u", manyUid(Refused)}}), Refused);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo"), Refused * 8);
        for (int r = 0; r < Members; ++r) {
            const QVariant no = s.qryDateBodyList.value(r, "NO");
            QCOMPARE(no.isValid() && !no.isNull(), r < Refused);
            QCOMPARE(s.qryDateBodyList.value(r, s.ChangeField()).toString().trimmed(), r < Refused ? QStringLiteral("수정") : QString());
        }
        QVERIFY(!s.pb->isVisible());
        QVERIFY(!s.dsDateBodyList->isDetached());
        QVERIFY(TfmGrowthPAPS::RowSaveEnabled);

        fx->con().execute(QStringLiteral("drop trigger refuse"));
        messages->clear();
        s.btnAllSaveClick();
        QCOMPARE(plainMessages(QStringLiteral("적용 되었습니다")), 1);
        QCOMPARE(fx->count("select count(*) from DatebodyList"), Members);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo"), Members * 8);
        gridKeysMatchTheServer(s, D);
    }

    // "일괄삭제" removes the date's records of the listed members only, with their values, asking nothing.
    void batchDeleteOfListedMembersOnly()
    {
        const QDate D0(2026, 10, 1), D(2026, 11, 1);
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        fx->member("a04", QStringLiteral("최라온"), QStringLiteral("Class 2"));
        const qint64 n1 = fx->record("a01", D);
        fx->value(n1, QStringLiteral("악력"), 20);
        const qint64 n2 = fx->record("a02", D);
        fx->value(n2, QStringLiteral("악력"), 21);
        const qint64 n4 = fx->record("a04", D);
        fx->value(n4, QStringLiteral("악력"), 22);
        const qint64 old = fx->record("a01", D0);
        fx->value(old, QStringLiteral("악력"), 19);
        TfmGrowthPAPS s;
        showScreen(s);
        s.cbClass->setCurrentIndex(2); // Class 1
        QCOMPARE(s.qryDateBodyList.rowCount(), 2);

        s.dxButton6->click();
        QCOMPARE(plainMessages(QStringLiteral("삭제 되었습니다.")), 1);
        for (const auto &e : messages->entries)
            QVERIFY(e.kind != MessageService::Kind::Question);
        QCOMPARE(fx->count("select count(*) from DatebodyList where NO in (:a, :b)", {{"a", n1}, {"b", n2}}), 0);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo where bodyList_NO in (:a, :b)", {{"a", n1}, {"b", n2}}), 0);
        QCOMPARE(fx->count("select count(*) from DatebodyList where NO in (:a, :b)", {{"a", n4}, {"b", old}}), 2);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo"), 2);
        QCOMPARE(s.qryDateBodyList.rowCount(), 0);
        QVERIFY(!s.isGridOpen());
        QVERIFY(!s.pb->isVisible());
        QCOMPARE(s.MeasureDate(), D);

        // Clicking the date again builds the grid again.
        s.cxGridDBTableView1CellClick(0);
        QVERIFY(s.isGridOpen());
        QCOMPARE(s.qryDateBodyList.rowCount(), 2);

        // The last record of D gone, D leaves the dates list.
        s.cbClass->setCurrentIndex(0);
        s.btnAllDeleteClick();
        QCOMPARE(s.qrySetDate.rowCount(), 1);
        QCOMPARE(s.MeasureDate(), D0);
        QCOMPARE(fx->count("select count(*) from DatebodyList"), 1);
    }

    // While a batch lets window messages run, no second batch, no rebuild and no closing can start.
    void nothingElseStartsDuringABatch()
    {
        for (int i = 1; i <= 3; ++i)
            fx->member(QStringLiteral("m%1").arg(i), QStringLiteral("회원%1").arg(i), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        showScreen(s);
        bool ran = false, closed = true;
        int generation = -1;
        QTimer::singleShot(0, &s, [&] {
            ran = true;
            s.btnAllDeleteClick();
            s.SetMeasureDate(QDate(2020, 1, 1));
            closed = s.close();
            generation = s.qryDateBodyList.rowCount();
        });
        s.btnAllSaveClick();
        QVERIFY(ran);
        QVERIFY(!closed);
        QCOMPARE(generation, 3);
        QCOMPARE(fx->count("select count(*) from DatebodyList where setdate = :d", {{"d", QDate::currentDate()}}), 3);
        QCOMPARE(plainMessages(QStringLiteral("삭제 되었습니다.")), 0);
        QCOMPARE(plainMessages(QStringLiteral("적용 되었습니다")), 1);
    }

    // A statement that fails in the middle of a batch: the error names the member, the grid is attached
    // again, the progress bar hidden, later postings are written again.
    void batchFailureLeavesTheScreenWorking()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        showScreen(s);
        fx->con().execute("rename table bodyItemInfo to bodyItemInfo_away");
        s.dxButton5->click();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Error);
        QVERIFY2(messages->last().text.contains(QStringLiteral("김가온(a01)")), qPrintable(messages->last().text));
        QVERIFY(!s.pb->isVisible());
        QVERIFY(TfmGrowthPAPS::RowSaveEnabled);
        QVERIFY(!s.dsDateBodyList->isDetached());
        QVERIFY(s.pnlTop->isEnabled());
        QVERIFY(s.cxGrid1DBTableView1->updatesEnabled());
        // The record whose value rows failed went back with them: no record without its values.
        QCOMPARE(fx->count("select count(*) from DatebodyList"), 0);

        fx->con().execute("rename table bodyItemInfo_away to bodyItemInfo");
        messages->clear();
        s.btnAllSaveClick();
        QCOMPARE(plainMessages(QStringLiteral("적용 되었습니다")), 1);
        // Both records are made by the second run, each with one value row per item.
        QCOMPARE(fx->count("select count(*) from DatebodyList"), 2);
        QCOMPARE(fx->count("select count(*) from DatebodyList d where (select count(*) from bodyItemInfo i "
                           "where i.bodyList_NO = d.NO) = 8"),
                 2);
        enter(s, 1, 5, 133.0);
        focusRow(s, 0);
        QCOMPARE(fx->count("select count(*) from DatebodyList where stature = 133"), 1);
    }

    // The screen asked to make room for another (as the form host does) with a 키 it cannot write: it
    // says so and stays with the typed value, every time, until the row can be written.
    void aRowThatCannotBeWrittenKeepsTheScreen_data()
    {
        QTest::addColumn<bool>("leftBefore");
        QTest::newRow("value still in its editor") << false;
        QTest::newRow("row left before, its write failed") << true;
    }
    void aRowThatCannotBeWrittenKeepsTheScreen()
    {
        QFETCH(bool, leftBefore);
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        TPanel panel;
        panel.resize(1100, 700);
        panel.show();
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        TDocManager host(&panel);
        QVERIFY(host.ShowForm([] { return new TfmGrowthPAPS; }, &panel, nullptr));
        QPointer<TfmGrowthPAPS> s = qobject_cast<TfmGrowthPAPS *>(host.Form());
        QVERIFY(s);
        QCoreApplication::processEvents();
        fx->con().execute("rename table DatebodyList to DatebodyList_away");

        auto *v = s->cxGrid1DBTableView1;
        const int row = gridRow(*s, "a01");
        v->setFocus();
        v->setCurrentIndex(v->model()->index(row, gridColumn(*s, 5)));
        typeKeys(v, QStringLiteral("151"));
        if (leftBefore) {
            focusRow(*s, gridRow(*s, "a02"));
            QCOMPARE(messages->entries.size(), 1);
            messages->clear();
        }
        auto other = [] { return new QWidget; };
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVERIFY(!host.ShowForm(other, &panel, nullptr));
            QVERIFY(s);
            QCOMPARE(host.Form(), s.data());
            QCOMPARE(messages->entries.size(), 1); // one box per attempt
            QCOMPARE(messages->last().kind, MessageService::Kind::Error);
            QVERIFY2(messages->last().text.contains(QStringLiteral("김가온(a01)")), qPrintable(messages->last().text));
            QCOMPARE(s->qryDateBodyList.value(row, 5).toDouble(), 151.0);
            messages->clear();
        }

        fx->con().execute("rename table DatebodyList_away to DatebodyList");
        QVERIFY(host.ShowForm(other, &panel, nullptr));
        QVERIFY(!s);
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QCOMPARE(fx->rows("select stature from DatebodyList where uid = 'a01' and setdate = :d", {{"d", QDate::currentDate()}})
                     .value(0, 0)
                     .toDouble(),
                 151.0);
    }

    // Leaving the grid for the dates list writes the edited row before the grid is built for the date
    // clicked.
    void leavingTheGridWritesTheRow()
    {
        fx->member("a01", QStringLiteral("김가온"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        const QDate D0(2026, 10, 1), D(2026, 11, 1);
        fx->record("a01", D0);
        fx->record("a02", D);
        TfmGrowthPAPS s;
        showScreen(s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        auto *v = s.cxGrid1DBTableView1;
        const int row = gridRow(s, "a01");
        v->setFocus();
        v->setCurrentIndex(v->model()->index(row, 6));
        typeKeys(v, QStringLiteral("151"));
        QVERIFY(s.qryDateBodyList.isEditing() || QApplication::focusWidget() != v);
        // Click the older date in the dates list.
        auto *dates = s.cxGridDBTableView1;
        const QRect older = dates->visualRect(s.dsSetDate->index(1, 0));
        QTest::mouseClick(dates->viewport(), Qt::LeftButton, {}, older.center());
        QCOMPARE(fx->rows("select stature from DatebodyList where uid = 'a01' and setdate = :d", {{"d", D}}).value(0, 0).toDouble(),
                 151.0);
        QCOMPARE(s.MeasureDate(), D0);
    }
};

ZARQ2_UI_TEST_MAIN(TestPapsSave)
#include "tst_papssave.moc"
