/*
 * Builds a report's pages from its layout and datasets, and hands them to printing, PDF export and
 * the preview. prepare resets the run state and moves every dataset that follows no other onto its
 * first row. It then prints the title bands, the top-level detail bands with their nested details
 * for each row, and the summary bands, while startPage and finishPage place page headers and
 * footers around the body. printBand decides page breaks and runs the band's handler; place then
 * copies the band's objects onto the current page, filling texts, loading pictures and computing
 * charts and cross-tabs from the rows in view.
 */
#include "report.h"
#include "dataset.h"
#include "programdir.h"
#include "reportdesigner.h"
#include "reportexport.h"
#include "reportexpression.h"
#include "reportformat.h"
#include "reportpreview.h"
#include "reportrenderer.h"
#include <QDate>
#include <QDir>
#include <stdexcept>

namespace {
// Stands in for [TotalPages] until the last page is known.
const QString totalPagesMark = QStringLiteral("\x01TotalPages\x01");
constexpr double fitSlack = 0.01; // layout units: a band of 276.8 mm fits a 277 mm page

// Invalid or null values never match. When both convert to numbers and at least one is not a
// string, they compare as numbers, so int 5 matches the string "5.0"; two strings compare as text,
// so "5" and "5.0" differ.
bool sameKey(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || a.isNull() || !b.isValid() || b.isNull())
        return false;
    bool okA = false, okB = false;
    double da = a.toDouble(&okA), db = b.toDouble(&okB);
    const bool numA = a.typeId() != QMetaType::QString, numB = b.typeId() != QMetaType::QString;
    if (okA && okB && (numA || numB))
        return da == db;
    return a.toString() == b.toString();
}

// Sets the flag for as long as the guard lives and clears it on leaving the scope, including when
// an exception leaves it.
struct RunGuard
{
    bool &flag;
    explicit RunGuard(bool &f) : flag(f) { flag = true; }
    ~RunGuard() { flag = false; }
};

// Puts the datasets back on the rows they stood on, so a screen's grid keeps its place after a print.
struct RowGuard
{
    QList<QPair<DataSet *, int>> rows;
    ~RowGuard()
    {
        // A saved row that is no longer inside the dataset, because its row count changed during
        // the run, is set to -1.
        for (const auto &[ds, row] : rows)
            ds->setCurrentRow(row < ds->rowCount() ? row : -1);
    }
};
}

Report::Report() = default;

Report::Report(const ReportLayout &layout)
    : m_layout(layout)
{
    m_layout.propagateUnit();
}

QString Report::resolvePath(const QString &fileName)
{
    // Resource and absolute paths are used as they stand, with "qrc:" cut to ":", so "qrc:/a.xml"
    // becomes ":/a.xml". Any other name is resolved through ProgramDir::file.
    if (fileName.startsWith(":/") || fileName.startsWith("qrc:") || QDir::isAbsolutePath(fileName))
        return fileName.startsWith("qrc:") ? fileName.mid(3) : fileName;
    return ProgramDir::file(fileName);
}

ReportLoadResult Report::load(const QString &fileName)
{
    QString path = resolvePath(fileName);
    ReportLayout l;
    ReportLoadResult r = ReportLayout::load(path, l);
    // The report changes only when loading succeeded; prepared pages are dropped because they came
    // from the old layout.
    if (r.ok()) {
        m_layout = l;
        m_fileName = path;
        m_pages.clear();
    }
    return r;
}

ReportLoadResult Report::loadFromXml(const QByteArray &xml)
{
    ReportLayout l;
    ReportLoadResult r = ReportLayout::fromXml(xml, l);
    if (r.ok()) {
        m_layout = l;
        m_pages.clear();
    }
    return r;
}

bool Report::save(QString *error) const
{
    // A layout read from XML has no file name, and a resource path starting with ":/" cannot be
    // written, so saving is refused in both cases.
    if (m_fileName.isEmpty() || m_fileName.startsWith(":/")) {
        if (error)
            *error = QStringLiteral("양식을 저장할 파일이 정해지지 않았습니다");
        return false;
    }
    return m_layout.save(m_fileName, error);
}

void Report::setLayout(const ReportLayout &layout)
{
    m_layout = layout;
    m_layout.propagateUnit();
    m_pages.clear();
}

ReportObject *Report::findObject(const QString &name)
{
    return m_layout.findObject(name);
}

ReportObject &Report::object(const QString &name)
{
    if (auto *o = findObject(name))
        return *o;
    throw std::invalid_argument(("report object not found: " + name).toStdString());
}

ChartSpec &Report::chart(const QString &name)
{
    ReportObject &o = object(name);
    if (o.kind != ReportObject::Kind::Chart)
        throw std::invalid_argument(("report object is no chart: " + name).toStdString());
    return o.chart;
}

ReportBand *Report::findBand(const QString &name)
{
    return m_layout.findBand(name);
}

ReportBand &Report::band(const QString &name)
{
    if (auto *b = findBand(name))
        return *b;
    throw std::invalid_argument(("report band not found: " + name).toStdString());
}

bool Report::removeObject(const QString &name)
{
    ReportObject *o = findObject(name);
    if (!o)
        return false;
    // The object stays in the layout, marked so that place() skips it.
    o->removed = true;
    return true;
}

void Report::setDataSet(const QString &name, DataSet *ds)
{
    for (int i = 0; i < m_dataSets.size(); ++i) {
        if (m_dataSets[i].first.compare(name, Qt::CaseInsensitive) == 0) {
            // Names match case-insensitively. A null ds removes the entry; a non-null one replaces
            // the dataset and keeps the name's existing spelling.
            if (ds)
                m_dataSets[i].second = ds;
            else
                m_dataSets.removeAt(i);
            return;
        }
    }
    if (ds)
        m_dataSets.append({name, ds});
}

DataSet *Report::dataSet(const QString &name) const
{
    for (const auto &p : m_dataSets)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return p.second;
    return nullptr;
}

QStringList Report::dataSetNames() const
{
    QStringList out;
    for (const auto &p : m_dataSets)
        out << p.first;
    return out;
}

void Report::linkDataSet(const QString &detail, const QString &master, const QString &masterField,
                         const QString &detailField)
{
    // A detail follows at most one master set here, so any earlier link for it is dropped first.
    unlinkDataSet(detail);
    m_links.append({master, detail, masterField, detailField});
}

void Report::unlinkDataSet(const QString &detail)
{
    for (int i = m_links.size() - 1; i >= 0; --i)
        if (m_links[i].detail.compare(detail, Qt::CaseInsensitive) == 0)
            m_links.removeAt(i);
}

QList<Report::Link> Report::links() const
{
    // Links set in code come first and replace any layout link with the same detail name, compared
    // case-insensitively.
    QList<Link> out = m_links;
    for (const auto &l : m_layout.links) {
        bool overridden = false;
        for (const auto &m : m_links)
            overridden |= m.detail.compare(l.detail, Qt::CaseInsensitive) == 0;
        if (!overridden)
            out.append({l.master, l.detail, l.masterField, l.detailField});
    }
    return out;
}

bool Report::hasCategory(const QString &category) const
{
    for (const auto &c : m_layout.categories)
        if (c.name.compare(category, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Report::addCategory(const QString &category)
{
    if (!hasCategory(category))
        m_layout.categories.append({category, {}});
}

bool Report::deleteVariable(const QString &name)
{
    for (auto &c : m_layout.categories) {
        for (int i = 0; i < c.variables.size(); ++i) {
            if (c.variables[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                c.variables.removeAt(i);
                return true;
            }
        }
    }
    return false;
}

bool Report::addVariable(const QString &category, const QString &name, const QString &expression)
{
    ReportVariableCategory *cat = nullptr;
    for (auto &c : m_layout.categories)
        if (c.name.compare(category, Qt::CaseInsensitive) == 0)
            cat = &c;
    if (!cat)
        return false;
    for (auto &v : cat->variables) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.expression = expression;
            return true;
        }
    }
    // Removes a variable of the same name from the other categories; it cannot be in cat, since
    // that case returned above.
    deleteVariable(name); // names are unique across categories
    cat->variables.append({name, expression});
    return true;
}

bool Report::hasVariable(const QString &name) const
{
    for (const auto &c : m_layout.categories)
        for (const auto &v : c.variables)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString Report::variableExpression(const QString &name) const
{
    for (const auto &c : m_layout.categories)
        for (const auto &v : c.variables)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0)
                return v.expression;
    return QString();
}

QString Report::quote(const QString &text)
{
    return ReportExpression::quote(text);
}

void Report::setBandBeforePrint(const QString &band, BandHandler handler)
{
    // Handlers are keyed by the lowercased band name, so printBand finds them case-insensitively;
    // an empty handler removes the entry.
    if (handler)
        m_bandHandlers.insert(band.toLower(), std::move(handler));
    else
        m_bandHandlers.remove(band.toLower());
}

void Report::warn(const QString &text) const
{
    // Each distinct message is kept once, so a warning raised on every row appears only once.
    if (!m_warnings.contains(text))
        m_warnings.append(text);
}

QVariant Report::variableValue(const QString &name, bool &found) const
{
    found = true;
    for (const auto &c : m_layout.categories) {
        for (const auto &v : c.variables) {
            if (v.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // m_depth counts nested variable evaluations. Past 16, a variable that refers to
            // itself, directly or through others, gives an empty value instead of recursing
            // without end.
            if (m_depth > 16) {
                warn(QStringLiteral("variable %1 refers to itself").arg(name));
                return QVariant();
            }
            ++m_depth;
            QString err;
            QVariant val = evaluate(v.expression, &err);
            --m_depth;
            if (!err.isEmpty())
                warn(QStringLiteral("variable %1: %2").arg(name, err));
            return val;
        }
    }
    // Built-in names are checked only after the layout's variables, so a variable named page hides
    // the page number.
    const QString n = name.toLower();
    if (n == "page" || n == "page#")
        return pageNumber();
    // While prepare runs the total is not yet known, so the marker is returned, and prepare
    // replaces it with the page count once all pages exist.
    if (n == "totalpages" || n == "totalpages#")
        return m_running ? QVariant(totalPagesMark) : QVariant(pageCount());
    if (n == "line" || n == "line#")
        return m_line;
    if (n == "date")
        return QDate::currentDate();
    if (n == "time")
        return QTime::currentTime().toString("HH:mm:ss");
    found = false;
    return QVariant();
}

QVariant Report::evaluate(const QString &expression, QString *error) const
{
    ReportExpression::Scope scope;
    scope.variable = [this](const QString &name, bool &found) { return variableValue(name, found); };
    scope.field = [this](const QString &dsName, const QString &field, bool &found) -> QVariant {
        DataSet *ds = dataSet(dsName);
        if (!ds || !ds->hasField(field)) {
            found = false;
            return QVariant();
        }
        found = true;
        // A dataset past its last row gives an empty value, while an unknown dataset or field
        // reports not found.
        return ds->eof() ? QVariant() : ds->value(ds->currentRow(), field);
    };
    return ReportExpression::evaluate(expression, scope, error);
}

QString Report::fillText(const QString &text, const ReportObject *format, bool html) const
{
    // Text without a bracket holds no expression and is returned untouched.
    if (!text.contains('['))
        return text;
    ReportExpression::Scope scope;
    scope.variable = [this](const QString &name, bool &found) { return variableValue(name, found); };
    scope.field = [this](const QString &dsName, const QString &field, bool &found) -> QVariant {
        DataSet *ds = dataSet(dsName);
        if (!ds || !ds->hasField(field)) {
            found = false;
            return QVariant();
        }
        found = true;
        return ds->eof() ? QVariant() : ds->value(ds->currentRow(), field);
    };
    QString numberFormat = format ? format->numberFormat : QString();
    QString dateFormat = format ? format->dateFormat : QString();
    QStringList errors;
    QString out = ReportExpression::fill(
        text, scope,
        [&](const QVariant &v) {
            const QString t = ReportFormat::formatValue(v, numberFormat, dateFormat);
            // Inserted values are escaped for rich text, so a value such as a<b does not turn into
            // markup.
            return html ? t.toHtmlEscaped() : t;
        },
        &errors);
    for (const auto &e : errors)
        warn(format ? QStringLiteral("%1: %2").arg(format->name, e) : e);
    return out;
}

QList<int> Report::rowsInView(const QString &name) const
{
    QList<int> rows;
    DataSet *ds = dataSet(name);
    if (!ds)
        return rows;
    // Only the first link naming this dataset as its detail is used. When that link's master is
    // unknown, a warning is raised and the dataset shows all its rows.
    for (const auto &l : links()) {
        if (l.detail.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        DataSet *master = dataSet(l.master);
        if (!master) {
            warn(QStringLiteral("dataset %1 follows %2, which the report does not have").arg(name, l.master));
            break;
        }
        if (!master->hasField(l.masterField) || !ds->hasField(l.detailField)) {
            warn(QStringLiteral("dataset link %1.%2 → %3.%4 names a missing field")
                     .arg(l.master, l.masterField, name, l.detailField));
            return rows;
        }
        // With its master past the end, the detail shows no rows.
        if (master->eof())
            return rows;
        const QVariant key = master->value(master->currentRow(), l.masterField);
        const int col = ds->fieldIndex(l.detailField);
        // Every detail row is compared with the master's key, so the rows keep dataset order;
        // master key 3 against detail keys 1, 3, 3, 2 gives rows 1 and 2.
        for (int r = 0; r < ds->rowCount(); ++r)
            if (sameKey(ds->value(r, col), key))
                rows << r;
        return rows;
    }
    for (int r = 0; r < ds->rowCount(); ++r)
        rows << r;
    return rows;
}

void Report::followLinks(const QString &master, int depth)
{
    // The depth limit stops link cycles from recursing without end.
    if (depth > 16)
        return;
    for (const auto &l : links()) {
        if (l.master.compare(master, Qt::CaseInsensitive) != 0)
            continue;
        DataSet *detail = dataSet(l.detail);
        if (!detail)
            continue;
        QList<int> rows = rowsInView(l.detail);
        // Each detail moves to its first matching row, or to -1 when none matches, and its own
        // details then follow it.
        detail->setCurrentRow(rows.isEmpty() ? -1 : rows.first());
        followLinks(l.detail, depth + 1);
    }
}

ReportPicture Report::filePicture(const QString &file)
{
    // Each file is loaded once per run. A failed load is cached as a null picture, so its warning
    // is not repeated.
    auto it = m_pictures.find(file);
    if (it != m_pictures.end())
        return *it;
    ReportPicture p;
    if (!p.load(resolvePath(file)))
        warn(QStringLiteral("picture file not found: %1").arg(file));
    m_pictures.insert(file, p);
    return p;
}

void Report::resolveChart(ChartSpec &chart)
{
    for (auto &s : chart.series) {
        if (s.dataSet.isEmpty())
            continue;
        DataSet *ds = dataSet(s.dataSet);
        if (!ds) {
            warn(QStringLiteral("chart series %1: no dataset %2").arg(s.name, s.dataSet));
            continue;
        }
        // Points are replaced only once the dataset was found; a series naming a missing dataset
        // keeps the points it had.
        s.points.clear();
        const QList<int> rows = rowsInView(s.dataSet);
        const int xc = s.xField.isEmpty() ? -1 : ds->fieldIndex(s.xField);
        const int yc = ds->fieldIndex(s.yField);
        const int lc = s.labelField.isEmpty() ? -1 : ds->fieldIndex(s.labelField);
        if (yc < 0 || (!s.xField.isEmpty() && xc < 0) || (!s.labelField.isEmpty() && lc < 0)) {
            warn(QStringLiteral("chart series %1 names a field %2 does not have").arg(s.name, s.dataSet));
            continue;
        }
        for (int i = 0; i < rows.size(); ++i) {
            const int r = rows[i];
            ChartPoint p;
            p.y = ds->value(r, yc).toDouble();
            QVariant xv = xc >= 0 ? ds->value(r, xc) : QVariant();
            // x is chosen in this order: a date axis takes the date as UTC milliseconds; bar and
            // pie charts, and series without an x field, take the row's position among the rows in
            // view; any other case takes the field's number.
            if (chart.xType == ChartSpec::XAxisType::Date && xv.isValid()) {
                p.x = xv.typeId() == QMetaType::QDateTime ? ChartSeries::dateTimeToX(xv.toDateTime())
                                                          : ChartSeries::dateToX(xv.toDate());
            } else if (chart.kind == ChartSpec::Kind::Bar || chart.kind == ChartSpec::Kind::Pie || xc < 0) {
                p.x = i;
            } else {
                p.x = xv.toDouble();
            }
            // The label comes from the label field; failing that, bar and pie charts use the x
            // field's value formatted as text.
            if (lc >= 0)
                p.label = ReportFormat::formatValue(ds->value(r, lc));
            else if ((chart.kind == ChartSpec::Kind::Bar || chart.kind == ChartSpec::Kind::Pie) && xc >= 0)
                p.label = ReportFormat::formatValue(xv);
            s.points << p;
        }
    }
}

void Report::resolveCrossTab(ReportObject &item)
{
    ReportCrossTab &c = item.crossTab;
    if (c.dataSet.isEmpty())
        return; // fixed cells of the layout, if any
    DataSet *ds = dataSet(c.dataSet);
    if (!ds) {
        warn(QStringLiteral("cross-tab %1: no dataset %2").arg(item.name, c.dataSet));
        // A missing dataset leaves the cross-tab with no cells.
        c.cells.clear();
        return;
    }
    QString error;
    if (!c.compute(*ds, rowsInView(c.dataSet), &error))
        warn(QStringLiteral("%1: %2").arg(item.name, error));
}

void Report::place(const ReportBand &band, double top)
{
    ReportPage &page = m_pages.last();
    for (const auto &obj : band.objects) {
        if (obj.removed || !obj.visible)
            continue;
        // A copy is placed, so filling texts and loading pictures never changes the layout. Its
        // rect moves right by the left margin and down to the band's top on the page.
        ReportObject item = obj;
        item.unit = m_layout.unit;
        item.rect.translate(m_layout.margins.left(), top);
        switch (obj.kind) {
        case ReportObject::Kind::Text:
        case ReportObject::Kind::Memo:
            if (obj.expressions)
                item.text = fillText(obj.text, &obj);
            // Resizing comes after filling, so the final text is what gets measured.
            if (obj.autoSize)
                item.adjustSize();
            break;
        case ReportObject::Kind::Picture:
            if (!obj.file.isEmpty()) {
                ReportPicture p = filePicture(obj.file);
                if (!p.isNull())
                    item.picture = p;
            }
            break;
        case ReportObject::Kind::Chart:
            resolveChart(item.chart);
            break;
        case ReportObject::Kind::RichText:
            if (obj.expressions)
                item.text = fillText(obj.text, &obj, true);
            break;
        case ReportObject::Kind::CrossTab:
            resolveCrossTab(item);
            break;
        default:
            break;
        }
        page.items.append(item);
    }
}

void Report::startPage()
{
    ReportPage page;
    page.number = int(m_pages.size()) + 1;
    page.unit = m_layout.unit;
    page.size = m_layout.pageSize();
    m_pages.append(page);
    m_y = m_layout.margins.top();
    m_pageHasBody = false;
    double footers = 0;
    for (const auto &b : m_layout.bands)
        if (b.type == ReportBand::Type::PageFooter && b.visible)
            footers += b.height;
    // Body bands may reach down to the top of the visible page footers: a 297-high page with a
    // bottom margin of 10 and a 15-high footer leaves a body bottom of 272.
    m_bodyBottom = page.size.height() - m_layout.margins.bottom() - footers;
    // Page headers go through printBand, which never breaks a page for them, so their handlers can
    // still skip or hide them.
    for (auto &b : m_layout.bands)
        if (b.type == ReportBand::Type::PageHeader)
            printBand(b);
}

void Report::finishPage()
{
    double footers = 0;
    for (const auto &b : m_layout.bands)
        if (b.type == ReportBand::Type::PageFooter && b.visible)
            footers += b.height;
    // Footers stack from the same bottom line used in startPage, so they sit directly under the
    // body area however much of it was filled.
    m_y = m_pages.last().size.height() - m_layout.margins.bottom() - footers;
    for (auto &b : m_layout.bands)
        if (b.type == ReportBand::Type::PageFooter)
            printBand(b);
}

void Report::newPage()
{
    finishPage();
    startPage();
}

void Report::printBand(ReportBand &band)
{
    // Page headers and footers never cause a page break and never mark the page as having a body.
    const bool body = band.type != ReportBand::Type::PageHeader && band.type != ReportBand::Type::PageFooter;
    auto fits = [&] { return m_y + band.height <= m_bodyBottom + fitSlack; };
    // A break before the handler runs happens only once the page has a body, so the first band on
    // a page is placed even when it is taller than the page.
    if (body && band.visible && m_pageHasBody && (band.startNewPage || !fits()))
        newPage();
    m_skip = false;
    // The outline's size before the handler runs, so entries the handler adds can be dropped if
    // the band is left out.
    const qsizetype entries = m_pendingOutline.size();
    auto it = m_bandHandlers.find(band.name.toLower());
    if (it != m_bandHandlers.end())
        (*it)(*this, band);
    if (m_skip || !band.visible) {
        // A band left out leaves no entry behind.
        m_pendingOutline.resize(entries);
        return;
    }
    // The handler may have made the band taller.
    if (body && m_pageHasBody && !fits())
        newPage();
    place(band, m_y);
    // Entries added for this band take its top as their y; pageStart is set when it is the first
    // body band on the page.
    placeOutline(body && !m_pageHasBody);
    m_y += band.height;
    if (body)
        m_pageHasBody = true;
}

void Report::addOutlineEntry(const QString &text, int level)
{
    ReportOutlineEntry e;
    e.text = text;
    e.level = qMax(0, level);
    m_pendingOutline << e;
}

void Report::placeOutline(bool pageStart)
{
    if (m_pendingOutline.isEmpty() || m_pages.isEmpty())
        return;
    for (auto &e : m_pendingOutline) {
        e.y = m_y;
        e.pageStart = pageStart;
        m_pages.last().outline << e;
    }
    m_pendingOutline.clear();
}

void Report::runDetail(ReportBand &band, int depth)
{
    // Nesting deeper than 16 stops, so a chain of master names leading back to itself cannot
    // recurse without end.
    if (depth > 16)
        return;
    auto children = [&] {
        for (auto &b : m_layout.bands)
            if (b.type == ReportBand::Type::Detail && b.master.compare(band.name, Qt::CaseInsensitive) == 0
                && &b != &band)
                runDetail(b, depth + 1);
    };
    if (band.dataSet.isEmpty()) {
        m_line = 1;
        printBand(band);
        children();
        return;
    }
    DataSet *ds = dataSet(band.dataSet);
    if (!ds) {
        warn(QStringLiteral("band %1: no dataset %2").arg(band.name, band.dataSet));
        return;
    }
    const QList<int> rows = rowsInView(band.dataSet);
    for (int i = 0; i < rows.size(); ++i) {
        // Stops at a row index no longer inside the dataset, since the row count may change
        // between reading the rows and printing them.
        if (rows[i] >= ds->rowCount())
            break;
        ds->setCurrentRow(rows[i]);
        // Detail datasets are moved for each master row before the band prints, so its fields and
        // its children see the matching rows.
        followLinks(band.dataSet);
        m_line = i + 1;
        printBand(band);
        children();
    }
}

void Report::prepare()
{
    m_pages.clear();
    m_pendingOutline.clear();
    m_warnings.clear();
    m_pictures.clear();
    m_line = 0;
    // m_running stays set for the whole run so that [TotalPages] gives the marker; the row guard
    // puts the datasets back on their rows when prepare returns.
    RunGuard guard(m_running);
    RowGuard rows;
    for (const auto &p : m_dataSets)
        rows.rows.append({p.second, p.second->currentRow()});
    m_layout.propagateUnit();
    // The before-print handler runs after the rows were saved, so any rows it moves are also put
    // back afterwards.
    if (m_beforePrint)
        m_beforePrint(*this);
    // Every dataset starts on its first row; followers on their master's first match.
    QStringList details;
    for (const auto &l : links())
        details << l.detail.toLower();
    for (const auto &p : m_dataSets) {
        if (details.contains(p.first.toLower()))
            continue;
        p.second->setCurrentRow(p.second->rowCount() > 0 ? 0 : -1);
        followLinks(p.first);
    }
    startPage();
    for (auto &b : m_layout.bands)
        if (b.type == ReportBand::Type::Title)
            printBand(b);
    for (auto &b : m_layout.bands)
        if (b.type == ReportBand::Type::Detail && b.master.isEmpty())
            runDetail(b);
    for (auto &b : m_layout.bands)
        if (b.type == ReportBand::Type::Summary)
            printBand(b);
    finishPage();
    // A page is begun before a band's handler runs; when the handler left the band out and nothing
    // came after it, that page holds no band and is no page of the report.
    if (m_pages.size() > 1 && !m_pageHasBody)
        m_pages.removeLast();
    // Entries added after the last band (by a summary's handler that printed nothing) end the last page.
    placeOutline(false);
    // Only text and rich-text items hold filled expressions, so only their text is searched for
    // the marker.
    const QString total = QString::number(m_pages.size());
    for (auto &page : m_pages)
        for (auto &item : page.items)
            if ((item.isText() || item.kind == ReportObject::Kind::RichText) && item.text.contains(totalPagesMark))
                item.text.replace(totalPagesMark, total);
}

bool Report::print(QPagedPaintDevice *device, bool fitToDevice)
{
    // Pages are prepared only when none exist, so printing after a preview reuses the pages shown;
    // setLayout, load and loadFromXml clear them.
    if (m_pages.isEmpty())
        prepare();
    return ReportRenderer::print(m_pages, device, fitToDevice);
}

bool Report::exportPdf(const QString &path, QString *error)
{
    if (m_pages.isEmpty())
        prepare();
    return ReportExport::pdf(m_pages, path, m_layout.name, error);
}

int Report::showPreview(QWidget *parent, QPrinter *printer)
{
    // The preview always prepares again, so it shows the current data.
    prepare();
    return showPrepared(parent, printer);
}

int Report::showPrepared(QWidget *parent, QPrinter *printer)
{
    ReportPreview dlg(m_pages, printer, parent);
    dlg.setWindowTitle(m_layout.name.isEmpty() ? QStringLiteral("미리보기") : m_layout.name);
    dlg.setJobName(jobName());
    return dlg.exec();
}

int Report::showDesigner(QWidget *parent)
{
    ReportDesigner dlg(this, parent);
    return dlg.exec();
}
