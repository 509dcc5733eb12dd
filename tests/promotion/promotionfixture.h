/*
 * Inserts rows into the promotion test tables by formatting SQL text with QString::arg and running
 * it on the gym database. Values are spliced inside single quotes, so a caller whose value holds a
 * quote must double it, as tst_scorebook does for o''neil, while regdate, promotion_point and the
 * numeric keys go in unquoted.
 */
#pragma once
#include "testdb.h"
#include <QString>
#include <QStringList>

// Rows of the promotion tables for the tests: members, items, candidates and their results.
namespace PromotionFixture {

// Birth year, month and day, uclass and bigo are the same for every member; only the parameters
// vary.
inline void member(TestDb::GymDatabase &g, const QString &uid, const QString &name, const QString &done = "5",
                   const QString &dtwo = QStringLiteral("급"), const QString &dthree = QStringLiteral("선택"),
                   qint64 regdate = 1646611200, const QString &sex = QStringLiteral("남"))
{
    // The five-argument arg fills %1 to %5 in one pass, then regdate takes %6 and sex %7.
    g.exec(QStringLiteral("insert into members (uid, uname, uyear, umonth, uday, uclass, done, dtwo, dthree, regdate, "
                          "bigo, sex) values ('%1', '%2', 2015, '02', '14', 'Class 5', '%3', '%4', '%5', %6, '입관', '%7')")
               .arg(uid, name, done, dtwo, dthree)
               .arg(regdate)
               .arg(sex));
}

// Items with NO 1, 2, ... in the given order; nick is the name's first two letters unless given.
inline void items(TestDb::GymDatabase &g, const QStringList &names, const QStringList &nicks = {})
{
    // NO runs 1, 2, ... in list order; a missing nick falls back to the name's first two
    // characters.
    for (int i = 0; i < names.size(); ++i)
        g.exec(QStringLiteral("insert into promotionItem (NO, RepItem, nick) values (%1, '%2', '%3')")
                   .arg(i + 1)
                   .arg(names.at(i), i < nicks.size() ? nicks.at(i) : names.at(i).left(2)));
}

inline void candidate(TestDb::GymDatabase &g, int no, const QString &uid, const QString &date, const QString &point,
                      const QString &decision, const QString &hoi = QStringLiteral("1"))
{
    // point lands unquoted, so it must be SQL numeric text; setdate, decision and hoi are quoted
    // strings.
    g.exec(QStringLiteral("insert into promotionList (no, uid, setdate, promotion_point, decision, hoi) "
                          "values (%1, '%2', '%3', %4, '%5', '%6')")
               .arg(no)
               .arg(uid, date, point, decision, hoi));
}

inline void result(TestDb::GymDatabase &g, int no, const QString &item, const QString &value)
{
    // Ties one item value to a candidate through proList_NO, which matches the no given to
    // candidate.
    g.exec(QStringLiteral("insert into promotionItemInfo (proList_NO, RepItem, RepItem_Value) values (%1, '%2', '%3')")
               .arg(no)
               .arg(item, value));
}

}
