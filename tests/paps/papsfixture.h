#pragma once
#include "datasetmodel.h"
#include "papsentrymodel.h"
#include "papsgridview.h"
#include "db/query.h"
#include "tdm.h"
#include "testdb.h"
#include "tfmgrowthpaps.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QtTest>
#include <memory>

// A fresh gym database with the fitness test's base data (items 1 to 8, criteria), members of a few
// classes, and helpers to read back what the screen wrote.
class PapsFixture
{
public:
    explicit PapsFixture(bool baseData = true)
    {
        QStringList files;
        if (baseData)
            files << QStringLiteral("resources/paps/2010_PAPS.sql");
        env = std::make_unique<TestDb::Environment>(files);
        env->connectGym();
    }

    db::Connection &con() { return env->gym().connection(); }

    void member(const QString &uid, const QString &name, const QString &cls, const QString &state = QStringLiteral("입관"),
                const QString &sex = QStringLiteral("남"))
    {
        db::Query q(con(), "insert into members (uid, uname, uyear, umonth, uday, sex, bigo, uclass) "
                           "values (:uid, :name, 2014, '03', '15', :sex, :state, :cls)");
        q.bindValue("uid", uid).bindValue("name", name).bindValue("sex", sex).bindValue("state", state).bindValue("cls", cls);
        q.exec();
    }

    qint64 record(const QString &uid, const QDate &day, const QVariant &height = 140.0, const QVariant &weight = 35.0)
    {
        db::Query q(con(), "insert into DatebodyList (uid, setdate, stature, weight, bust, note) values (:uid, :d, :h, :w, 0, '')");
        q.bindValue("uid", uid).bindValue("d", day).bindValue("h", height).bindValue("w", weight);
        q.exec();
        return con().select("select LAST_INSERT_ID()").value(0, 0).toLongLong();
    }

    void value(qint64 no, const QString &item, double v)
    {
        db::Query q(con(), "insert into bodyItemInfo (bodyList_NO, ExerciseAbility, Skill, MeasureItem, Strength, "
                           "StrengthUnit, Measure_value) values (:no, 'a', 's', :item, '', 'u', :v)");
        q.bindValue("no", no).bindValue("item", item).bindValue("v", v);
        q.exec();
    }

    void mark(const QString &uid, const QDate &day, const QString &chk)
    {
        db::Query q(con(), "insert into bodymsghis (uid, comment, chk, regdate, moddate) values (:uid, 'x', :chk, :d, :d)");
        q.bindValue("uid", uid).bindValue("chk", chk).bindValue("d", day);
        q.exec();
    }

    DataSet rows(const QString &sql, const QVariantMap &params = {})
    {
        db::Query q(con(), sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.bindValue(it.key(), it.value());
        return q.open();
    }

    int count(const QString &sql, const QVariantMap &params = {}) { return rows(sql, params).value(0, 0).toInt(); }

    std::unique_ptr<TestDb::Environment> env;
};

// The item names of the base data, in item order.
inline QStringList baseItems()
{
    return {QStringLiteral("왕복오래달리기"), QStringLiteral("앉아윗몸앞으로굽히기"), QStringLiteral("윗몸말아올리기"),
            QStringLiteral("악력"), QStringLiteral("50m 달리기"), QStringLiteral("제자리멀리뛰기"),
            QStringLiteral("헥사곤스텝"), QStringLiteral("BMI(신체질량지수)")};
}

// The uids of the grid's rows, top to bottom.
inline QStringList gridUids(const TfmGrowthPAPS &s)
{
    QStringList out;
    for (int r = 0; r < s.qryDateBodyList.rowCount(); ++r)
        out << s.qryDateBodyList.value(r, QStringLiteral("uid")).toString();
    return out;
}

inline int gridRow(const TfmGrowthPAPS &s, const QString &uid)
{
    return s.qryDateBodyList.locate(QStringLiteral("uid"), uid);
}

// Model column of a data set field of the entry grid (the check column is column 0).
inline int gridColumn(const TfmGrowthPAPS &s, int field)
{
    Q_UNUSED(s);
    return field + 1;
}

// Enters a value into a cell the way an editor does and leaves the cell in edit.
inline void enter(TfmGrowthPAPS &s, int row, int field, const QVariant &v)
{
    auto *view = s.cxGrid1DBTableView1;
    view->setCurrentIndex(view->model()->index(row, field + 1));
    QVERIFY(view->model()->setData(view->model()->index(row, field + 1), v, Qt::EditRole));
}

// Moves the grid's focus to another row, which posts (and writes) the edited one.
inline void focusRow(TfmGrowthPAPS &s, int row, int field = 5)
{
    auto *view = s.cxGrid1DBTableView1;
    view->setCurrentIndex(view->model()->index(row, field + 1));
}

// Types text into the focused widget, the first key opening the grid's editor.
inline void typeKeys(QWidget *first, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        QWidget *w = i == 0 ? first : (QApplication::focusWidget() ? QApplication::focusWidget() : first);
        QTest::keyClick(w, text.at(i).toLatin1());
    }
}

inline void pressEnter()
{
    QWidget *w = QApplication::focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, Qt::Key_Return);
}

inline void showScreen(TfmGrowthPAPS &s)
{
    s.show();
    s.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    QCoreApplication::processEvents();
}
