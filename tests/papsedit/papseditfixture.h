#pragma once
#include "datasetmodel.h"
#include "tdm.h"
#include "testdb.h"
#include "tfrmb_bodyitem_ability.h"
#include "tfrmb_bodyitem_field.h"
#include "tfrmb_bodyitem_skill.h"
#include "tfrmbodyitem.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>
#include <memory>

// Rows of the fitness-test tables and a few ways of working the editors' grids as a user would.
namespace PapsEditFixture {

// While it lives, the gym connection waits a second for the server, as with DbTimeout lowered to 1.
struct ShortDbTimeout {
    ShortDbTimeout()
    {
        DM->ZCon.setReadWriteTimeout(1);
        DM->ZCon.connect();
    }
    ~ShortDbTimeout() { DM->ZCon.setReadWriteTimeout(db::Connection::DefaultReadWriteTimeout); }
};

// The column that names a row: a code table's name, the item list's measured event.
inline QString nameField(const QString &table)
{
    return table == QLatin1String("b_bodyItem_ability") ? QStringLiteral("ability_name")
           : table == QLatin1String("b_bodyItem_skill") ? QStringLiteral("skill_name")
           : table == QLatin1String("b_bodyItem_field") ? QStringLiteral("field")
                                                        : QStringLiteral("MeasureItem");
}

// The editor of a code table, or of the item list for bodyItem.
inline std::unique_ptr<PapsTableEditor> editorFor(const QString &table)
{
    if (table == QLatin1String("b_bodyItem_ability"))
        return std::make_unique<Tfrmb_bodyitem_ability>();
    if (table == QLatin1String("b_bodyItem_field"))
        return std::make_unique<Tfrmb_bodyitem_field>();
    if (table == QLatin1String("b_bodyItem_skill"))
        return std::make_unique<Tfrmb_bodyitem_skill>();
    return std::make_unique<Tfrmbodyitem>();
}

inline void code(TestDb::GymDatabase &g, const QString &table, int code, const QString &name)
{
    g.exec(QStringLiteral("insert into %1 (code, %2) values (%3, '%4')").arg(table, nameField(table)).arg(code).arg(name));
}

// Three codes: 1 "가", 2 "나", 3 "다".
inline void threeCodes(TestDb::GymDatabase &g, const QString &table)
{
    code(g, table, 1, QStringLiteral("가"));
    code(g, table, 2, QStringLiteral("나"));
    code(g, table, 3, QStringLiteral("다"));
}

inline void item(TestDb::GymDatabase &g, int no, const QString &measure, const QString &ability = QStringLiteral("유연성"),
                 const QString &skill = QStringLiteral("건강체력"), const QString &unit = QStringLiteral("cm"))
{
    g.exec(QStringLiteral("insert into bodyItem (NO, ExerciseAbility, Skill, MeasureItem, Strength, StrengthUnit) "
                          "values (%1, '%2', '%3', '%4', '', '%5')")
               .arg(no)
               .arg(ability, skill, measure, unit));
}

inline void criteria(TestDb::GymDatabase &g, int age, const QString &sex, const QString &item, double s1, double s2,
                     double s3, double s4, double s5, const QString &upper)
{
    g.exec(QStringLiteral("insert into bodyItemAverage (age, sex, MeasureItem, `1S`, `2S`, `3S`, `4S`, `5S`, UpperGB) "
                          "values (%1, '%2', '%3', %4, %5, %6, %7, %8, '%9')")
               .arg(age)
               .arg(sex, item)
               .arg(s1)
               .arg(s2)
               .arg(s3)
               .arg(s4)
               .arg(s5)
               .arg(upper));
}

// The names the editor's grid shows, top to bottom.
inline QStringList shownNames(PapsTableEditor &e, const QString &table)
{
    QStringList out;
    const int c = e.columnOf(nameField(table));
    for (int r = 0; r < e.Model->rowCount(); ++r)
        out << e.Model->index(r, c).data().toString();
    return out;
}

// Each row of a statement as its values joined by "|" (an empty value stands as "-").
inline QStringList rows(TestDb::GymDatabase &g, const QString &sql)
{
    DataSet ds = g.connection().select(sql);
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ds.fieldCount(); ++c) {
            const QVariant v = ds.value(r, c);
            cells << (!v.isValid() || v.isNull() ? QStringLiteral("-") : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline int count(TestDb::GymDatabase &g, const QString &table)
{
    return g.connection().select(QStringLiteral("select count(*) from %1").arg(table)).value(0, 0).toInt();
}

// Shows a dialog as a window of its own and waits until it has the focus.
inline bool showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

inline void clickHeader(QTableView *view, int column)
{
    QHeaderView *h = view->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}

inline void clickIndicator(QTableView *view, int row)
{
    QHeaderView *h = view->verticalHeader();
    const QPoint p(h->width() / 2, h->sectionViewportPosition(row) + h->sectionSize(row) / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
}

inline void clickCell(QTableView *view, int row, int column)
{
    const QRect r = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// Types text into a widget key by key (Hangul included, which keyClicks cannot send).
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Opens the cell's editor, types the text and presses Enter, as a user would (without Enter the
// editor stays open).
inline bool typeInto(QTableView *view, int row, int column, const QString &text, bool enter = true)
{
    const QModelIndex idx = view->model()->index(row, column);
    view->setFocus();
    view->setCurrentIndex(idx);
    view->edit(idx);
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!e)
        e = view->findChild<QLineEdit *>();
    if (!e)
        return false;
    e->selectAll();
    typeText(e, text);
    if (!enter)
        return true;
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits Enter queued
    QCoreApplication::processEvents();
    return true;
}

// Opens the cell's drop-down and picks the entry with the given text from its list. False when the
// list has no such entry.
inline bool pickInto(QTableView *view, int row, int column, const QString &text)
{
    const QModelIndex idx = view->model()->index(row, column);
    view->setFocus();
    view->setCurrentIndex(idx);
    view->edit(idx);
    auto *box = qobject_cast<QComboBox *>(view->indexWidget(idx));
    if (!box) {
        qWarning() << "no drop-down at" << row << column;
        return false;
    }
    const int i = box->findText(text);
    if (i < 0) {
        qWarning() << "no entry" << text;
        return false;
    }
    if (!box->view()->isVisible())
        box->showPopup();
    QCoreApplication::processEvents();
    // Arrow to the entry in the open list and take it with Enter.
    QAbstractItemView *list = box->view();
    list->setCurrentIndex(box->model()->index(i, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents(); // the drop-down closes with the pick and is gone
    return idx.data(Qt::EditRole).toString() == text;
}

// The rows that the grid shows selected.
inline QList<int> selectedRows(QAbstractItemView *view)
{
    QList<int> out;
    for (const QModelIndex &i : view->selectionModel()->selectedRows())
        out << i.row();
    std::sort(out.begin(), out.end());
    return out;
}

inline QList<int> tickedRows(QAbstractItemView *view)
{
    QList<int> out;
    if (auto *m = qobject_cast<DataSetModel *>(view->model()))
        for (int r : m->checkedRows())
            out << r;
    return out;
}

}
