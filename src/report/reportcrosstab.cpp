/*
 * Turns a dataset into a cross-tab table of texts and paints it. compute() groups the given rows
 * by the formatted text of the row and column fields, keeps running totals per cell, per row key,
 * per column key and overall, then writes `cells` as text rows: a header row, one row per row key,
 * and an optional totals row. paint() draws `cells` into a rectangle, or a placeholder table
 * naming the chosen fields while `cells` is empty. Each compute() starts from empty `cells`, so a
 * failed compute() makes paint() show the placeholder.
 */
#include "reportcrosstab.h"
#include "dataset.h"
#include "reportformat.h"
#include "reportobject.h"
#include "reportunit.h"
#include <QPainter>
#include <limits>

namespace {

// Running totals for one group. min and max start at the infinities so the first value replaces
// both; count tells whether any value arrived at all.
struct Acc
{
    double sum = 0, min = std::numeric_limits<double>::infinity(), max = -std::numeric_limits<double>::infinity();
    int count = 0;

    void add(double v)
    {
        sum += v;
        min = std::min(min, v);
        max = std::max(max, v);
        ++count;
    }
};

// Invalid, null, or whitespace-only string values are missing and are left out of every total.
bool isBlank(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// aggregateName() and aggregateByName() map these to Aggregate by position, so their order has to
// follow the enum's.
const char *const aggregateNames[] = {"sum", "count", "avg", "min", "max"};

} // namespace

QString ReportCrossTab::aggregateName(Aggregate a)
{
    return QString::fromLatin1(aggregateNames[int(a)]);
}

// Accepts the five names in any case, with space around them, plus "average" for avg; on an
// unknown name `out` is left unchanged.
bool ReportCrossTab::aggregateByName(const QString &name, Aggregate &out)
{
    const QString n = name.trimmed().toLower();
    for (int i = 0; i < 5; ++i) {
        if (n == QLatin1String(aggregateNames[i])) {
            out = Aggregate(i);
            return true;
        }
    }
    if (n == QLatin1String("average")) {
        out = Aggregate::Average;
        return true;
    }
    return false;
}

bool ReportCrossTab::compute(const DataSet &ds, const QList<int> &rows, QString *error)
{
    cells.clear();
    // Count alone may run without a value field; then every row adds 1.
    if (rowField.isEmpty() || columnField.isEmpty() || (valueField.isEmpty() && aggregate != Aggregate::Count)) {
        if (error)
            *error = QStringLiteral("cross-tab: a row, a column and a value field are needed");
        return false;
    }
    const int rc = ds.fieldIndex(rowField), cc = ds.fieldIndex(columnField);
    const int vc = valueField.isEmpty() ? -1 : ds.fieldIndex(valueField);
    QStringList missing;
    if (rc < 0)
        missing << rowField;
    if (cc < 0)
        missing << columnField;
    // A value field that is named but absent is reported even for Count.
    if (vc < 0 && (aggregate != Aggregate::Count || !valueField.isEmpty()))
        missing << valueField;
    if (!missing.isEmpty()) {
        if (error)
            *error = QStringLiteral("cross-tab: %1 has no field %2").arg(dataSet, missing.join(", "));
        return false;
    }

    QStringList rowKeys, colKeys;
    QHash<QString, Acc> byCell, byRow, byCol;
    Acc all;
    // Row and column keys are joined with the unit-separator character, so that "a"+"bc" and
    // "ab"+"c" make different cell keys.
    const QChar sep(0x1f);
    // Row numbers out of range are skipped. Keys keep first-seen order, so rows and columns follow
    // the order of `rows`; a key is recorded even when its value is skipped below, which leaves an
    // empty cell.
    for (int r : rows) {
        if (r < 0 || r >= ds.rowCount())
            continue;
        const QString rk = ReportFormat::formatValue(ds.value(r, rc));
        const QString ck = ReportFormat::formatValue(ds.value(r, cc));
        if (!rowKeys.contains(rk))
            rowKeys << rk;
        if (!colKeys.contains(ck))
            colKeys << ck;
        // Count counts rows (or, with a value field, the rows that have a value); the others need a number.
        double v = 1;
        if (vc >= 0) {
            const QVariant raw = ds.value(r, vc);
            if (isBlank(raw))
                continue;
            bool ok = false;
            v = raw.toDouble(&ok);
            // For Count a non-numeric value still counts (it adds 0 to the sum); the other
            // aggregates skip the row.
            if (!ok && aggregate != Aggregate::Count)
                continue;
        }
        // Example with Sum over (A,x,2), (A,y,3), (B,x,5): cell A|x is 2, row A is 5, column x is
        // 7, and the overall total is 10.
        byCell[rk + sep + ck].add(v);
        byRow[rk].add(v);
        byCol[ck].add(v);
        all.add(v);
    }

    // A group with no values gives an empty text, not 0. Average of a sum of 10 over 4 values
    // gives 2.5.
    auto text = [&](const Acc *a) -> QString {
        if (!a || a->count == 0)
            return QString();
        double v = 0;
        switch (aggregate) {
        case Aggregate::Sum: v = a->sum; break;
        case Aggregate::Count: v = a->count; break;
        case Aggregate::Average: v = a->sum / a->count; break;
        case Aggregate::Min: v = a->min; break;
        case Aggregate::Max: v = a->max; break;
        }
        return numberFormat.isEmpty() ? ReportFormat::floatToStr(v) : ReportFormat::formatFloat(numberFormat, v);
    };
    auto find = [](const QHash<QString, Acc> &h, const QString &k) -> const Acc * {
        auto it = h.find(k);
        return it == h.end() ? nullptr : &*it;
    };

    QStringList header{cornerText};
    header += colKeys;
    if (rowTotals)
        header << totalText;
    cells << header;
    for (const QString &rk : rowKeys) {
        QStringList line{rk};
        for (const QString &ck : colKeys)
            line << text(find(byCell, rk + sep + ck));
        if (rowTotals)
            line << text(find(byRow, rk));
        cells << line;
    }
    // The bottom-right corner shows the overall total only when both row and column totals are on.
    if (columnTotals) {
        QStringList line{totalText};
        for (const QString &ck : colKeys)
            line << text(find(byCol, ck));
        if (rowTotals)
            line << text(&all);
        cells << line;
    }
    return true;
}

QList<QStringList> ReportCrossTab::placeholderCells() const
{
    // Fields not chosen yet show what belongs there.
    auto field = [](const QString &f, const char *what) {
        return QStringLiteral("[%1]").arg(f.isEmpty() ? QString::fromUtf8(what) : f);
    };
    QStringList header{cornerText, field(columnField, "열 필드")};
    QStringList line{field(rowField, "행 필드"), QStringLiteral("%1(%2)").arg(aggregateName(aggregate),
                                                                           valueField.isEmpty() ? QStringLiteral("값 필드") : valueField)};
    if (rowTotals) {
        header << totalText;
        line << QString();
    }
    QList<QStringList> out{header, line};
    if (columnTotals) {
        QStringList total{totalText, QString()};
        if (rowTotals)
            total << QString();
        out << total;
    }
    return out;
}

void ReportCrossTab::paint(QPainter &p, const ReportObject &o, const QRectF &r)
{
    const ReportCrossTab &c = o.crossTab;
    // Before a successful compute() the placeholder table is drawn, so the designer shows the
    // shape of the table.
    const QList<QStringList> table = c.cells.isEmpty() ? c.placeholderCells() : c.cells;
    int cols = 0;
    for (const auto &line : table)
        cols = std::max(cols, int(line.size()));
    const int rows = int(table.size());
    if (rows == 0 || cols == 0 || r.isEmpty())
        return;
    if (o.background.isValid())
        p.fillRect(r, o.background);
    // The row headers take a wider column than the values.
    const double headerShare = cols > 1 ? 1.6 : 1.0;
    const double unitW = r.width() / (headerShare + (cols - 1));
    const double h = r.height() / rows;
    auto colLeft = [&](int col) { return r.left() + (col == 0 ? 0 : (headerShare + col - 1) * unitW); };
    const bool totalRow = c.columnTotals;
    const bool totalCol = c.rowTotals;
    const double pad = ReportUnits::pxToDots(3);

    p.save();
    const QFont cellFont = o.font.pageFont(), headFont = c.headerFont.pageFont();
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const QRectF cell(colLeft(col), r.top() + row * h, (col == 0 ? headerShare : 1.0) * unitW, h);
            const bool header = row == 0 || col == 0;
            // Cells in the last row or last column count as totals only when that total is on;
            // they use the header font.
            const bool total = (totalRow && row == rows - 1) || (totalCol && col == cols - 1);
            if (header && c.headerBackground.isValid())
                p.fillRect(cell, c.headerBackground);
            const QString t = col < table[row].size() ? table[row][col] : QString();
            // An empty cell still gets its header background, drawn just above.
            if (t.isEmpty())
                continue;
            p.setFont(header || total ? headFont : cellFont);
            p.setPen(o.color);
            int align = Qt::AlignVCenter | (header ? Qt::AlignHCenter : Qt::AlignRight);
            p.drawText(cell.adjusted(pad, 0, -pad, 0), align | Qt::TextDontClip, t);
        }
    }
    // The grid is drawn after the texts, so its lines lie on top; it needs grid set, a valid
    // border color and a positive width.
    if (c.grid && o.borderColor.isValid() && o.borderWidth > 0) {
        QPen pen(o.borderColor, ReportUnits::pxToDots(o.borderWidth));
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (int row = 0; row <= rows; ++row)
            p.drawLine(QPointF(r.left(), r.top() + row * h), QPointF(r.right(), r.top() + row * h));
        for (int col = 0; col <= cols; ++col) {
            // The last vertical line goes at the right edge instead of colLeft(cols), because
            // colLeft does not give that edge.
            const double x = col == cols ? r.right() : colLeft(col);
            p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        }
    }
    p.restore();
}
