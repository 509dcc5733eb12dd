#include "dayrowlock.h"
#include "messageservice.h"
#include "papsfixture.h"
#include "papsguidance.h"
#include "papsprints.h"
#include "programdir.h"
#include "tdocmanager.h"
#include "uitestmain.h"
#include <QComboBox>
#include "dateinput.h"
#include <QDateEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>
#include <functional>
#include <QToolButton>

// Notes where the progress bar stands when a plain message (the end of a batch) is shown.
class BarAtMessage : public RecordingMessageService
{
public:
    QProgressBar *bar = nullptr;
    int value = -1, maximum = -1;
    bool visible = false;
    void showMessage(const QString &text) override
    {
        if (bar) {
            value = bar->value();
            maximum = bar->maximum();
            visible = bar->isVisible();
        }
        RecordingMessageService::showMessage(text);
    }
};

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

    double stature(const QString &uid, const QDate &d)
    {
        return fx->rows("select stature from DatebodyList where uid = :u and setdate = :d", {{"u", uid}, {"d", d}})
            .value(0, 0)
            .toDouble();
    }
    double storedItem(const QString &uid, const QDate &d, const QString &item)
    {
        return fx->rows("select i.Measure_value from bodyItemInfo i join DatebodyList d on d.NO = i.bodyList_NO "
                        "where d.uid = :u and d.setdate = :d and i.MeasureItem = :m",
                        {{"u", uid}, {"d", d}, {"m", item}})
            .value(0, 0)
            .toDouble();
    }
    // The grid's cell of a member and an item (or 키, 몸무게).
    static QVariant shown(const TfmGrowthPAPS &s, const QString &uid, const QString &item)
    {
        const int field = item == QStringLiteral("키")      ? 5
                          : item == QStringLiteral("몸무게") ? 6
                                                              : s.ItemField(int(s.ItemNames().indexOf(item)));
        return s.qryDateBodyList.value(gridRow(s, uid), field);
    }
    static int itemField(const TfmGrowthPAPS &s, const QString &item)
    {
        return s.ItemField(int(s.ItemNames().indexOf(item)));
    }
    // Opens the editor of a member's 키 with typed keys, the focus in it, as a user leaves it before a click.
    static void typeHeight(TfmGrowthPAPS &s, const QString &uid, const QString &keys)
    {
        auto *v = s.cxGrid1DBTableView1;
        v->setFocus();
        v->setCurrentIndex(v->model()->index(gridRow(s, uid), gridColumn(s, 5)));
        typeKeys(v, keys);
        QVERIFY(v->openEditor());
        QVERIFY(v->openEditor()->hasFocus());
    }
    static void click(QWidget *w, const QPoint &at = QPoint())
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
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

    // Another program stores the same member and date after this grid was read: the row typed here is not
    // written over that record; the member is named with what was typed, and the grid shows the record
    // as stored. Typed again over it, the values go in. Also in a database without the unique key (its
    // user may not add it).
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
        QCOMPARE(fx->rows("select stature from DatebodyList where NO = :no", {{"no", other}}).value(0, 0).toDouble(), 130.0);
        QCOMPARE(itemValue(other, QStringLiteral("악력")), 11.0);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo"), 1);
        QCOMPARE(plainMessages(QStringLiteral("적용 되었습니다")), 0);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        QVERIFY2(messages->last().text.contains(QStringLiteral("김가온(a01): 키 131, 악력 25.5")), qPrintable(messages->last().text));
        QCOMPARE(s.qryDateBodyList.value(0, "NO").toLongLong(), other);
        QCOMPARE(s.qryDateBodyList.value(0, 5).toDouble(), 130.0);
        // The date now has results: the grid shows the items stored for it.
        QCOMPARE(s.ItemNames(), QStringList{QStringLiteral("악력")});
        QCOMPARE(s.qryDateBodyList.value(0, s.ItemField(0)).toDouble(), 11.0);
        QVERIFY(!s.pb->isVisible());
        QVERIFY(TfmGrowthPAPS::RowSaveEnabled);

        messages->clear();
        enter(s, 0, 5, 131.0);
        focusRow(s, 0);
        s.btnAllSaveClick();
        QCOMPARE(plainMessages(QStringLiteral("적용 되었습니다")), 1);
        const DataSet rec = fx->rows("select stature, weight from DatebodyList where NO = :no", {{"no", other}});
        QCOMPARE(rec.value(0, 0).toDouble(), 131.0);
        QCOMPARE(rec.value(0, 1).toDouble(), 30.0);
        QCOMPARE(itemValue(other, QStringLiteral("악력")), 11.0);
        QCOMPARE(records("a01", D), 1);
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
                    if (i == 77)
                        break; // one value over the record stored meanwhile, which keeps it out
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
            // Written row by row, the record stored meanwhile is told of when its row is left.
            QCOMPARE(messages->entries.size(), batch ? 0 : 1);
            TfmGrowthPAPS::RowSaveEnabled = true;
            if (batch) {
                QCOMPARE(fx->count("select count(*) from DatebodyList where setdate = :d", {{"d", D}}), Members * 3 / 5 + 1);
                s.btnAllSaveClick();
                QCOMPARE(plainMessages(QStringLiteral("적용 되었습니다")), 0);
            }
            QCOMPARE(messages->entries.size(), 1);
            QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
            QVERIFY2(messages->last().text.contains(QStringLiteral("회원077(m077): 키 227")), qPrintable(messages->last().text));
            QCOMPARE(fx->count("select count(*) from DatebodyList where setdate = :d", {{"d", D}}), Members);
            gridKeysMatchTheServer(s, D);
            QCOMPARE(fx->rows("select stature from DatebodyList where NO = :no", {{"no", other}}).value(0, 0).toDouble(), 111.0);
            QCOMPARE(itemValue(other, grip), 9.0);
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

    // Two screens on one date: the second stores 김하늘's height and grip; the first, whose rows are still
    // empty, then saves them all or posts her row (the "개별" mark does) — her record keeps the second
    // screen's values, and the first screen shows them.
    void aStaleRowLeavesAnotherScreensValues_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("일괄저장") << true;
        QTest::newRow("the row posted") << false;
    }
    void aStaleRowLeavesAnotherScreensValues()
    {
        QFETCH(bool, batch);
        const QDate D(2026, 12, 15);
        const QString grip = QStringLiteral("악력");
        fx->member("a01", QStringLiteral("김하늘"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        TfmGrowthPAPS first;
        showScreen(first);
        QVERIFY(QTest::qWaitForWindowActive(&first));
        first.SetMeasureDate(D);
        QVERIFY(!first.qryDateBodyList.value(gridRow(first, "a01"), "NO").isValid());
        {
            TfmGrowthPAPS second;
            second.SetMeasureDate(D);
            enter(second, gridRow(second, "a01"), 5, 141.0);
            enter(second, gridRow(second, "a01"), itemField(second, grip), 30.0);
            focusRow(second, gridRow(second, "a02"));
        }
        QCOMPARE(storedItem("a01", D, grip), 30.0);
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));

        if (batch) {
            click(first.dxButton5);
            QCOMPARE(plainMessages(QStringLiteral("적용 되었습니다")), 1);
            QCOMPARE(records("a02", D), 1);
        } else {
            first.cxGrid1DBTableView1->setCurrentIndex(first.dsDateBodyList->index(gridRow(first, "a01"), 6));
            click(first.pnlGuidance->BitBtn4); // "개별"
            QCOMPARE(fx->count("select count(*) from bodymsghis where uid = 'a01' and chk = :c", {{"c", QStringLiteral("개별")}}), 1);
        }
        QVERIFY2(messages->entries.size() == int(batch), qPrintable(messages->last().text));
        QCOMPARE(records("a01", D), 1);
        QCOMPARE(stature("a01", D), 141.0);
        QCOMPARE(storedItem("a01", D, grip), 30.0);
        QCOMPARE(shown(first, "a01", QStringLiteral("키")).toDouble(), 141.0);
        QCOMPARE(shown(first, "a01", grip).toDouble(), 30.0);
        QVERIFY(TfmGrowthPAPS::RowSaveEnabled);
    }

    // A row typed here whose record changed elsewhere since the grid was read (stored by a second screen,
    // changed or deleted through another connection) is not written: the member is named with what was
    // typed, and the grid shows what is stored.
    void aChangedRowOverAChangedRecordIsNotWritten_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("elsewhere");
        for (const bool batch : {true, false})
            for (const char *what : {"stored by a second screen", "changed", "deleted"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(batch ? "일괄저장" : "row left", what))) << batch << what;
    }
    void aChangedRowOverAChangedRecordIsNotWritten()
    {
        QFETCH(bool, batch);
        QFETCH(QString, elsewhere);
        const QDate D(2026, 12, 15);
        const QString grip = QStringLiteral("악력");
        fx->member("a01", QStringLiteral("김하늘"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        fx->record("a02", D); // D stays in the dates list whatever happens to a01's record
        const bool stored = elsewhere != QStringLiteral("stored by a second screen");
        qint64 no = 0;
        if (stored) {
            no = fx->record("a01", D, 140.0, 35.0);
            for (const QString &item : baseItems())
                fx->value(no, item, item == grip ? 20 : 1);
        }
        TfmGrowthPAPS s;
        showScreen(s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        s.SetMeasureDate(D);
        QCOMPARE(s.ItemNames(), baseItems());

        if (elsewhere == QStringLiteral("stored by a second screen")) {
            TfmGrowthPAPS second;
            second.SetMeasureDate(D);
            enter(second, gridRow(second, "a01"), itemField(second, grip), 30.0);
            focusRow(second, gridRow(second, "a02"));
        } else if (elsewhere == QStringLiteral("changed")) {
            fx->con().execute(QStringLiteral("update bodyItemInfo set Measure_value = 30 where bodyList_NO = %1 and MeasureItem = '악력'").arg(no));
        } else {
            fx->con().execute(QStringLiteral("delete from bodyItemInfo where bodyList_NO = %1").arg(no));
            fx->con().execute(QStringLiteral("delete from DatebodyList where NO = %1").arg(no));
        }
        messages->clear();

        enter(s, gridRow(s, "a01"), 5, 131.0);
        if (batch)
            click(s.dxButton5);
        else
            focusRow(s, gridRow(s, "a02"));

        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        const QString text = messages->last().text;
        QVERIFY2(text.contains(QStringLiteral("김하늘(a01): 키 131")), qPrintable(text));
        QCOMPARE(text.contains(QStringLiteral("다른 회원의 결과는 저장했습니다")), batch);
        if (elsewhere == QStringLiteral("deleted")) {
            QCOMPARE(records("a01", D), 0);
            QVERIFY(!shown(s, "a01", QStringLiteral("키")).isValid());
        } else {
            QCOMPARE(records("a01", D), 1);
            QCOMPARE(stature("a01", D), stored ? 140.0 : 0.0);
            QCOMPARE(storedItem("a01", D, grip), 30.0);
            QCOMPARE(shown(s, "a01", QStringLiteral("키")).toDouble(), stored ? 140.0 : 0.0);
            QCOMPARE(shown(s, "a01", grip).toDouble(), 30.0);
        }
        QVERIFY(!s.pb->isVisible());
        QVERIFY(TfmGrowthPAPS::RowSaveEnabled);

        // Typed again over what the grid now shows, the value is stored.
        messages->clear();
        enter(s, gridRow(s, "a01"), 5, 132.0);
        focusRow(s, gridRow(s, "a02"));
        QVERIFY2(messages->entries.isEmpty(), qPrintable(messages->last().text));
        QCOMPARE(stature("a01", D), 132.0);
        if (elsewhere != QStringLiteral("deleted"))
            QCOMPARE(storedItem("a01", D, grip), 30.0);
    }

    // Only the cells changed here are written: a stored record keeps its other values, and a record of
    // zeros made elsewhere meanwhile (a second screen's batch over untouched rows) takes the typed ones
    // and keeps its own for the cells left empty here.
    void onlyTheCellsChangedHereAreWritten_data()
    {
        QTest::addColumn<bool>("recordAtLoad");
        QTest::addColumn<bool>("batch");
        QTest::newRow("a stored record, row left") << true << false;
        QTest::newRow("a stored record, 일괄저장") << true << true;
        QTest::newRow("zeros stored meanwhile, row left") << false << false;
        QTest::newRow("zeros stored meanwhile, 일괄저장") << false << true;
    }
    void onlyTheCellsChangedHereAreWritten()
    {
        QFETCH(bool, recordAtLoad);
        QFETCH(bool, batch);
        const QDate D(2026, 12, 15);
        const QString grip = QStringLiteral("악력"), run = QStringLiteral("왕복오래달리기");
        fx->member("a01", QStringLiteral("김하늘"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        if (recordAtLoad) {
            const qint64 no = fx->record("a01", D, 140.0, 35.0);
            for (const QString &item : baseItems())
                fx->value(no, item, item == run ? 50 : 1);
        }
        TfmGrowthPAPS s;
        showScreen(s);
        s.SetMeasureDate(D);
        if (!recordAtLoad) {
            TfmGrowthPAPS second;
            second.SetMeasureDate(D);
            second.btnAllSaveClick();
            QCOMPARE(records("a01", D), 1);
            messages->clear();
        }
        enter(s, gridRow(s, "a01"), itemField(s, grip), 28.0);
        if (batch)
            s.btnAllSaveClick();
        else
            focusRow(s, gridRow(s, "a02"));
        QCOMPARE(messages->entries.size(), int(batch));
        QCOMPARE(storedItem("a01", D, grip), 28.0);
        const DataSet rec = fx->rows("select stature, weight from DatebodyList where uid = 'a01'");
        QCOMPARE(rec.rowCount(), 1);
        QCOMPARE(rec.value(0, 0).toDouble(), recordAtLoad ? 140.0 : 0.0);
        QCOMPARE(rec.value(0, 1).toDouble(), recordAtLoad ? 35.0 : 0.0);
        QCOMPARE(storedItem("a01", D, run), recordAtLoad ? 50.0 : 0.0);
        QCOMPARE(fx->count("select count(*) from bodyItemInfo i join DatebodyList d on d.NO = i.bodyList_NO where d.uid = 'a01'"),
                 int(baseItems().size()));
    }

    // A value still in its editor when a button, the tab or a date is clicked with the mouse (which leaves
    // the focus in the editor): it is stored before the action; a value the editor refuses stops the
    // action, the refusal shown first, the editor still open on it until it is mended or dropped (Esc).
    void aValueInItsEditorIsTakenFirst_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("refused");
        for (const char *t : {"일괄저장", "체력평가 인쇄", "체력측정 그래프 인쇄", "개별", "관원생별", "측정일자"})
            for (const bool refused : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(t, refused ? "1500 refused" : "151"))) << t << refused;
    }
    void aValueInItsEditorIsTakenFirst()
    {
        QFETCH(QString, target);
        QFETCH(bool, refused);
        const QDate D0(2026, 11, 1), D(2026, 12, 15);
        fx->member("a01", QStringLiteral("김하늘"), QStringLiteral("Class 1"));
        fx->member("a02", QStringLiteral("이나래"), QStringLiteral("Class 1"));
        fx->record("a02", D0);
        fx->record("a02", D);
        QFile::copy(QDir(TestDb::sourceDir()).filePath("resources/paps/" + PapsPrints::AssessmentTemplate),
                    ProgramDir::file(PapsPrints::AssessmentTemplate));
        int prints = 0;
        double storedAtPrint = -1;
        PapsPrints::SetShowHook([&](Report &, bool) {
            ++prints;
            storedAtPrint = stature("a01", D);
        });
        TfmGrowthPAPS s;
        s.resize(1200, 760);
        showScreen(s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QCOMPARE(s.MeasureDate(), D);
        typeHeight(s, "a01", refused ? QStringLiteral("1500") : QStringLiteral("151"));

        // What the click does, and whether it did it.
        std::function<void()> act;
        std::function<bool()> done;
        if (target == QStringLiteral("일괄저장")) {
            act = [&] { click(s.dxButton5); };
            done = [&] { return plainMessages(QStringLiteral("적용 되었습니다")) == 1; };
        } else if (target == QStringLiteral("체력평가 인쇄")) {
            act = [&] { click(s.dxButton9); };
            done = [&] { return prints == 1; };
        } else if (target == QStringLiteral("체력측정 그래프 인쇄")) {
            act = [&] { click(s.dxBarButton8); };
            done = [&] { return prints == 1; };
        } else if (target == QStringLiteral("개별")) {
            act = [&] { click(s.pnlGuidance->BitBtn4); };
            done = [&] { return fx->count("select count(*) from bodymsghis where uid = 'a01'") == 1; };
        } else if (target == QStringLiteral("관원생별")) {
            act = [&] {
                QTabBar *bar = s.pcGrowthPAPS->tabBar();
                click(bar, bar->tabRect(1).center());
            };
            done = [&] { return s.pcGrowthPAPS->currentWidget() == s.tsMember; };
        } else {
            act = [&] {
                auto *dates = s.cxGridDBTableView1;
                click(dates->viewport(), dates->visualRect(s.dsSetDate->index(1, 0)).center());
            };
            done = [&] { return s.MeasureDate() == D0; };
        }
        act();
        if (!refused) {
            QVERIFY(done());
            QCOMPARE(stature("a01", D), 151.0);
            if (prints)
                QCOMPARE(storedAtPrint, 151.0);
            QVERIFY2(messages->entries.size() == int(target == QStringLiteral("일괄저장")), qPrintable(messages->last().text));
            PapsPrints::SetShowHook({});
            return;
        }
        QCoreApplication::processEvents();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        QCOMPARE(messages->last().text, QStringLiteral("1500은(는) 입력할 수 있는 범위(0~999.9)를 벗어나 저장하지 않았습니다."));
        QVERIFY(!done());
        QCOMPARE(records("a01", D), 0);
        QCOMPARE(prints, 0);
        QCOMPARE(s.MeasureDate(), D);
        QCOMPARE(s.pcGrowthPAPS->currentWidget(), s.tsDate);
        auto *editor = qobject_cast<QLineEdit *>(s.cxGrid1DBTableView1->openEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("1500"));
        QVERIFY(editor->hasFocus());
        const QString grab = qEnvironmentVariable("ZARQ2_GRAB_DIR");
        if (!grab.isEmpty() && target == QStringLiteral("일괄저장"))
            s.grab().save(grab + QStringLiteral("/paps-refused-before-batch.png"));

        // Dropped with Esc, the next click goes ahead; 1500 is nowhere.
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!s.cxGrid1DBTableView1->openEditor());
        messages->clear();
        act();
        QVERIFY(done());
        QCOMPARE(fx->count("select count(*) from DatebodyList where stature = 1500"), 0);
        if (gridRow(s, "a01") >= 0)
            QVERIFY(shown(s, "a01", QStringLiteral("키")).toDouble() != 1500.0);
        PapsPrints::SetShowHook({});
    }

    // The refusal as the program shows it: a real modal box that takes the focus from the editor while it
    // waits. The editor outlives the box, the refusal is said once, and the screen is as the recorder
    // leaves it (no record, the editor open on the typed text with the focus).
    void aRefusalBoxKeepsTheEditor_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("일괄저장") << "일괄저장";
        QTest::newRow("close") << "close";
    }
    void aRefusalBoxKeepsTheEditor()
    {
        QFETCH(QString, action);
        fx->member("a01", QStringLiteral("김하늘"), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        showScreen(s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        typeHeight(s, "a01", QStringLiteral("1500"));

        struct ModalBoxes : RecordingMessageService {
            bool tookFocus = true;
            void warning(const QString &text, const QString &title) override
            {
                RecordingMessageService::warning(text, title);
                QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
                // Taken away once it has the focus and its loop has run what was waiting.
                QTimer::singleShot(0, &box, [this, &box] {
                    tookFocus = QTest::qWaitForWindowActive(&box) && tookFocus;
                    QCoreApplication::processEvents();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    box.accept();
                });
                box.exec();
            }
        };
        messages.reset();
        auto *boxes = new ModalBoxes;
        messages.reset(boxes);
        if (action == QStringLiteral("close"))
            QVERIFY(!s.close());
        else
            click(s.dxButton5);
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(boxes->tookFocus);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().text, QStringLiteral("1500은(는) 입력할 수 있는 범위(0~999.9)를 벗어나 저장하지 않았습니다."));
        QCOMPARE(records("a01", QDate::currentDate()), 0);
        // The window is the active one again, as the window manager makes it once the box has gone.
        s.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        auto *editor = qobject_cast<QLineEdit *>(s.cxGrid1DBTableView1->openEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("1500"));
        QTRY_VERIFY(editor->hasFocus());
    }

    // A screen asked to close with a value its editor refuses stays, says why, and keeps the editor open.
    void aRefusedValueKeepsTheScreen()
    {
        fx->member("a01", QStringLiteral("김하늘"), QStringLiteral("Class 1"));
        TfmGrowthPAPS s;
        showScreen(s);
        QVERIFY(QTest::qWaitForWindowActive(&s));
        typeHeight(s, "a01", QStringLiteral("1500"));
        QVERIFY(!s.close());
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->last().kind, MessageService::Kind::Warning);
        QVERIFY(s.cxGrid1DBTableView1->openEditor());
        QCOMPARE(fx->count("select count(*) from DatebodyList"), 0);

        // Mended, the value is stored and the screen goes.
        auto *editor = qobject_cast<QLineEdit *>(s.cxGrid1DBTableView1->openEditor());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("150"));
        QVERIFY(s.close());
        QCOMPARE(stature("a01", QDate::currentDate()), 150.0);
    }

    // The progress bar moves with the rows and stands at its end when "적용 되었습니다" is shown, for a
    // few rows and for more than go to the server at once.
    void progressBarAtItsEndWhenDone_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("4 rows") << 4;
        QTest::newRow("23 rows") << 23;
        QTest::newRow("150 rows") << 150;
    }
    void progressBarAtItsEndWhenDone()
    {
        QFETCH(int, rows);
        manyMembers(rows);
        TfmGrowthPAPS s;
        showScreen(s);
        messages.reset();
        auto *recorder = new BarAtMessage;
        messages.reset(recorder);
        recorder->bar = s.pb;
        QList<int> values;
        connect(s.pb, &QProgressBar::valueChanged, &s, [&](int v) { values << v; });
        click(s.dxButton5);
        QCOMPARE(plainMessages(QStringLiteral("적용 되었습니다")), 1);
        QVERIFY(recorder->visible);
        QCOMPARE(recorder->maximum, rows);
        QCOMPARE(recorder->value, rows);
        QVERIFY(!values.isEmpty());
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QCOMPARE(values.last(), rows);
        QVERIFY(!s.pb->isVisible());
    }
};

ZARQ2_UI_TEST_MAIN(TestPapsSave)
#include "tst_papssave.moc"
