#pragma once
#include "reportband.h"
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

struct ReportVariable
{
    QString name;
    QString expression; // 'text' (a quote inside doubled) or a bare number, or any report expression
    bool operator==(const ReportVariable &) const = default;
};

struct ReportVariableCategory
{
    QString name;
    QList<ReportVariable> variables;
    bool operator==(const ReportVariableCategory &) const = default;
};

// A detail dataset follows its master: whenever the master moves to a row, the detail's current row
// is its first row whose detailField equals the master's masterField, and a band or chart series
// over the detail sees only the matching rows.
struct ReportLink
{
    QString master, detail, masterField, detailField;
    bool operator==(const ReportLink &) const = default;
};

// Where a layout was loaded from and why it failed. Lines and columns count from 1.
struct ReportLoadResult
{
    enum Status { Ok, Missing, Invalid };
    Status status = Ok;
    QString message;
    int line = 0;
    int column = 0;

    bool ok() const { return status == Ok; }
    bool missing() const { return status == Missing; }
    // "message (L행 C열)" for a message box.
    QString text() const;
    static QString at(const QString &message, int line, int column);
};

// A whole layout: page, bands with their objects, variable categories and dataset links.
// Its file format is described in docs/report-format.md.
class ReportLayout
{
public:
    QString name;
    ReportUnit unit = ReportUnit::Millimetre;
    QString paper = QStringLiteral("A4");      // A3, A4, A5, B5, Letter, Legal or Custom
    QSizeF customPaper;                        // mm, portrait; for Custom
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10};         // layout unit
    QList<ReportBand> bands;
    QList<ReportVariableCategory> categories;
    QList<ReportLink> links;

    bool operator==(const ReportLayout &) const = default;

    // Page size as printed (orientation applied), in mm and in the layout's unit.
    QSizeF pageSizeMm() const;
    QSizeF pageSize() const;

    ReportBand *findBand(const QString &name);
    ReportObject *findObject(const QString &name);
    const ReportObject *findObject(const QString &name) const;
    // Gives every object the layout's unit (after loading or adding objects).
    void propagateUnit();

    // Reads a layout file (or ":/" resource). Nothing is thrown; a missing file and a file with
    // errors come back as the result, with line and column for the latter.
    static ReportLoadResult load(const QString &path, ReportLayout &out);
    static ReportLoadResult fromXml(const QByteArray &xml, ReportLayout &out);
    // ok: as ReportXml::write().
    QByteArray toXml(bool *ok = nullptr) const;
    // Writes the file whole (through a new file beside it, so a failed save leaves the old one). error
    // names the file and why; reason is why alone (empty when not known).
    bool save(const QString &path, QString *error = nullptr, QString *reason = nullptr) const;
};
