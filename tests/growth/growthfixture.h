#pragma once
#include "db/query.h"
#include "tdm.h"
#include "testdb.h"
#include <QDate>
#include <QFile>
#include <QTextStream>
#include <memory>

// A fresh gym database with round reference values, so that the expected numbers can be worked out
// by hand: average height of age a is 100 + 5a (boys) and 99 + 5a (girls), average weight 15 + 2a and
// 14 + 2a; the standard weight of height h (100 to 200 cm) is (h - 100) * 0.9 for boys and
// (h - 100) * 0.8 for girls. There is no row for heights under 100.
class GrowthFixture
{
public:
    GrowthFixture()
    {
        env = std::make_unique<TestDb::Environment>();
        env->connectGym();
        QStringList avg;
        for (int a = 0; a <= 18; ++a)
            avg << QStringLiteral("(%1, %2, %3, %4, %5)").arg(a).arg(100 + 5 * a).arg(99 + 5 * a).arg(15 + 2 * a).arg(14 + 2 * a);
        env->gym().exec("insert into bodyAverage (age, m_stature, f_stature, m_weight, f_weight) values " + avg.join(','));
        QStringList std;
        for (int h = 100; h <= 200; ++h)
            std << QStringLiteral("(%1, %2, %3)").arg(h).arg((h - 100) * 0.9).arg((h - 100) * 0.8);
        env->gym().exec("insert into stdweight (height, male, female) values " + std.join(','));
    }

    // A member born `years` years and `months` months before today (calendar age exactly that).
    void member(const QString &uid, const QString &name, const QString &sex, int years, int months = 0)
    {
        const QDate birth = QDate::currentDate().addYears(-years).addMonths(-months);
        db::Query q(env->gym().connection(),
                    "insert into members (uid, uname, uyear, umonth, uday, sex, bigo, uclass) "
                    "values (:uid, :name, :y, :m, :d, :sex, '입관', 'Class 1')");
        q.bindValue("uid", uid).bindValue("name", name).bindValue("sex", sex);
        q.bindValue("y", birth.year()).bindValue("m", QString::number(birth.month())).bindValue("d", QString::number(birth.day()));
        q.exec();
    }

    void body(const QString &uid, const QDate &day, double height, double weight)
    {
        db::Query q(env->gym().connection(),
                    "insert into DatebodyList (uid, setdate, stature, weight, bust) values (:uid, :d, :h, :w, 0)");
        q.bindValue("uid", uid).bindValue("d", day).bindValue("h", height).bindValue("w", weight);
        q.exec();
    }

    void dayMessage(const QString &uid, const QDate &day, const QString &text, const QString &mark)
    {
        db::Query q(env->gym().connection(),
                    "insert into bodymsghis (uid, comment, chk, regdate, moddate) values (:uid, :c, :chk, :d, :d)");
        q.bindValue("uid", uid).bindValue("c", text).bindValue("chk", mark).bindValue("d", day);
        q.exec();
    }

    // Rows of a member's measurements: date, height, weight, oldest first.
    DataSet bodies(const QString &uid)
    {
        db::Query q(env->gym().connection(), "select setdate, stature, weight from DatebodyList where uid=:uid order by setdate");
        q.bindValue("uid", uid);
        return q.open();
    }

    void writeConfig(const QByteArray &text)
    {
        QFile f(env->programDir() + QStringLiteral("/Config.ini"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
    }

    std::unique_ptr<TestDb::Environment> env;
};
