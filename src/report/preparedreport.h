#pragma once
#include "reportpage.h"
#include <QByteArray>
#include <QList>
#include <QString>

// A prepared report kept in a file (docs/report-format.md, "Prepared reports"): the drawn pages with
// their items, pictures and chart points, and the outline, so that the preview opened on the file
// later prints and exports the same pages without the data they came from.
class PreparedReport
{
public:
    QString title;
    QList<ReportPage> pages;

    // ok: false when a text holds characters XML cannot carry (see ReportXml::write()).
    QByteArray toXml(bool *ok = nullptr) const;
    // False, and nothing changed, for a file that is no prepared report or is damaged; the error
    // names the line and column.
    bool fromXml(const QByteArray &xml, QString *error = nullptr);
    bool save(const QString &path, QString *error = nullptr) const;
    bool load(const QString &path, QString *error = nullptr);

    static QString suffix() { return QStringLiteral("zpr"); }
};
