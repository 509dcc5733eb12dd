#pragma once
#include "reportfont.h"
#include <QColor>
#include <QList>
#include <QRectF>
#include <QStringList>

class DataSet;
class QPainter;
class ReportObject;

// A cross-tab: the rows of a dataset summed up (or counted, …) by a row field and a column field,
// laid out as a table in the object's rectangle with header texts and, on request, totals.
class ReportCrossTab
{
public:
    enum class Aggregate { Sum, Count, Average, Min, Max };

    QString dataSet, rowField, columnField, valueField;
    Aggregate aggregate = Aggregate::Sum;
    bool rowTotals = true;     // a last column with each row's total
    bool columnTotals = true;  // a last row with each column's total
    QString cornerText;        // the top left header cell
    QString totalText = QStringLiteral("합계");
    QString numberFormat;      // of the values; empty: the shortest text of the number
    ReportFont headerFont = boldFont();
    QColor headerBackground = QColor(0xe8, 0xe8, 0xe8);
    bool grid = true;          // cell borders in the object's border colour and width

    // The table as drawn: cells[0] is the header row, cells[r][0] the row headers. Filled when the
    // report is prepared and kept in the drawn copy, so a saved page redraws without the dataset; a
    // layout may also give fixed cells of its own.
    QList<QStringList> cells;

    bool operator==(const ReportCrossTab &) const = default;

    // Fills cells from the given rows of the dataset. Row and column headers keep the order in which
    // their values first appear. False (cells empty) when a field is missing, with the reason.
    bool compute(const DataSet &ds, const QList<int> &rows, QString *error = nullptr);
    // What the designer shows before there is data: the fields in brackets.
    QList<QStringList> placeholderCells() const;
    // Paints the cells (or the placeholder) of the object into r (1/600-inch dots).
    static void paint(QPainter &p, const ReportObject &o, const QRectF &r);

    static QString aggregateName(Aggregate a);
    static bool aggregateByName(const QString &name, Aggregate &out);

private:
    static ReportFont boldFont()
    {
        ReportFont f;
        f.bold = true;
        return f;
    }
};
