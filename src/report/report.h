#pragma once
#include "reportlayout.h"
#include "reportpage.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class DataSet;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// A report: a layout, the datasets and variables it reads, the handlers that fill it, and the pages
// it prepared.
//
//   Report r;
//   if (!r.load(":/reports/growth.xml").ok()) ...          // or a template beside the program
//   r.setDataSet("Query", &members);
//   r.setBeforePrint([](Report &r) { r.object("lblGymName").setText(...); });
//   r.setBandBeforePrint("Band1", [](Report &r, ReportBand &) { r.chart("HChart").seriesNamed("Series1").addDate(d, h); });
//   r.showPreview(this, appPrinter);                         // prepares, then the modal preview
//
// Expressions in texts: [dataset."field"], [variable], and the built-in [Page], [TotalPages], [Line]
// (row number in the detail band's dataset), [Date], [Time].
// Handlers change the live layout; their changes last for the life of the Report object, as the
// sheets expect (a caption stays until it is set again, a removed object stays removed).
class Report
{
public:
    using Handler = std::function<void(Report &)>;
    using BandHandler = std::function<void(Report &, ReportBand &)>;

    Report();
    explicit Report(const ReportLayout &layout);

    // Loads a layout or template. A relative name is a file beside the program (ProgramDir); a name
    // starting with ":/" is a Qt resource. A missing file and a file with errors are reported in the
    // result, never thrown; the report keeps its old layout then.
    ReportLoadResult load(const QString &fileName);
    ReportLoadResult loadFromXml(const QByteArray &xml);
    // Saves the layout to the file it was loaded from.
    bool save(QString *error = nullptr) const;
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &path) { m_fileName = path; }
    static QString resolvePath(const QString &fileName);

    ReportLayout &layout() { return m_layout; }
    const ReportLayout &layout() const { return m_layout; }
    void setLayout(const ReportLayout &layout);

    // Objects by name (case ignored).
    ReportObject *findObject(const QString &name);
    // Throw std::invalid_argument for an unknown name (or, for chart(), an object that is no chart).
    ReportObject &object(const QString &name);
    ChartSpec &chart(const QString &name);
    ReportBand &band(const QString &name);
    ReportBand *findBand(const QString &name);
    // Takes the object off the layout; false when there was none of that name.
    bool removeObject(const QString &name);

    // Datasets by name (case ignored); the report does not own them. nullptr removes the name.
    void setDataSet(const QString &name, DataSet *dataSet);
    DataSet *dataSet(const QString &name) const;
    QStringList dataSetNames() const;
    // The detail dataset follows the master (see ReportLink); replaces a link of the same detail.
    void linkDataSet(const QString &detail, const QString &master, const QString &masterField,
                     const QString &detailField);
    void unlinkDataSet(const QString &detail);

    // Variables live in categories of the layout (a template brings its own, "VAR" for the program's).
    bool hasCategory(const QString &category) const;
    void addCategory(const QString &category);
    // Deletes the variable from whichever category holds it; false when there was none.
    bool deleteVariable(const QString &name);
    // Adds (or replaces) a variable in the category; false, and nothing added, when the layout has
    // no such category. The value is an expression: quote(text) or a bare number.
    bool addVariable(const QString &category, const QString &name, const QString &expression);
    bool hasVariable(const QString &name) const;
    QString variableExpression(const QString &name) const;
    static QString quote(const QString &text);

    // The report's handler runs once when preparing starts; a band's runs before each printing of
    // the band (for a detail band, with its dataset on the row being printed).
    void setBeforePrint(Handler handler) { m_beforePrint = std::move(handler); }
    void setBandBeforePrint(const QString &band, BandHandler handler);
    // Called from a band handler: this printing of the band is left out.
    void skipBand() { m_skip = true; }
    // Called from a handler: an outline entry (a member's name, a group) where the next band printed
    // lands; level 0 is the top, a deeper entry nests under the one before it. The preview's outline
    // lists the entries and goes to them.
    void addOutlineEntry(const QString &text, int level = 0);
    // While preparing: the page being filled (from 1), and the row number in the current detail band.
    int pageNumber() const { return m_pages.size(); }
    int lineNumber() const { return m_line; }

    QVariant evaluate(const QString &expression, QString *error = nullptr) const;
    // A text with its [expressions] filled in, numbers and dates formatted as the object says.
    // With html set, the values are escaped for a rich text's HTML.
    QString fillText(const QString &text, const ReportObject *format = nullptr, bool html = false) const;

    // Runs the handlers and lays out every page (the previous pages are dropped first). Exceptions
    // from handlers pass through to the caller.
    void prepare();
    const QList<ReportPage> &pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    void clearPages() { m_pages.clear(); }
    // Unknown names in expressions, missing datasets, unreadable picture files of the last prepare().
    QStringList warnings() const { return m_warnings; }

    // Output of the prepared pages (prepared first when there are none).
    bool print(QPagedPaintDevice *device, bool fitToDevice = false);
    bool exportPdf(const QString &path, QString *error = nullptr);
    // The name of its print jobs ("성장발육진단표 - 강서아"); the layout's name when none is set.
    void setJobName(const QString &name) { m_jobName = name; }
    QString jobName() const { return m_jobName.isEmpty() ? m_layout.name : m_jobName; }
    // Prepares and shows the modal preview; printing goes to the given printer (the application's).
    int showPreview(QWidget *parent = nullptr, QPrinter *printer = nullptr);
    // The modal preview of the pages prepared already.
    int showPrepared(QWidget *parent = nullptr, QPrinter *printer = nullptr);
    // Opens the modal designer on the layout; it saves to fileName().
    int showDesigner(QWidget *parent = nullptr);

private:
    struct Link
    {
        QString master, detail, masterField, detailField;
    };

    QList<Link> links() const;
    QList<int> rowsInView(const QString &name) const;
    void followLinks(const QString &master, int depth = 0);
    void runDetail(ReportBand &band, int depth = 0);
    void printBand(ReportBand &band);
    void place(const ReportBand &band, double top);
    void startPage();
    void finishPage();
    void newPage();
    void placeOutline(bool pageStart);
    void resolveChart(ChartSpec &chart);
    void resolveCrossTab(ReportObject &item);
    QVariant variableValue(const QString &name, bool &found) const;
    void warn(const QString &text) const;
    ReportPicture filePicture(const QString &file);

    ReportLayout m_layout;
    QString m_fileName;
    QString m_jobName;
    QList<QPair<QString, DataSet *>> m_dataSets;
    QList<Link> m_links;
    Handler m_beforePrint;
    QHash<QString, BandHandler> m_bandHandlers;

    QList<ReportPage> m_pages;
    QList<ReportOutlineEntry> m_pendingOutline;
    mutable QStringList m_warnings;
    QHash<QString, ReportPicture> m_pictures;
    double m_y = 0;
    double m_bodyBottom = 0;
    bool m_pageHasBody = false;
    bool m_skip = false;
    bool m_running = false;
    int m_line = 0;
    mutable int m_depth = 0;
};
