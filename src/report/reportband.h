#pragma once
#include "reportobject.h"
#include <QList>
#include <QString>

// A band: a strip of the page printed as a whole. Title once at the start, page header and footer on
// every page, summary once at the end, detail once per row of its dataset (once when it has none).
// A detail band with `master` set is printed after each printing of that band (master/detail).
class ReportBand
{
public:
    enum class Type { Title, PageHeader, Detail, PageFooter, Summary };

    QString name;
    Type type = Type::Detail;
    double height = 0;          // layout unit
    QString dataSet;            // detail: the dataset it runs over
    QString master;             // detail: the band it follows
    bool startNewPage = false;  // begin a new page before printing (unless the page is still empty)
    bool visible = true;
    QList<ReportObject> objects;

    bool operator==(const ReportBand &) const = default;

    ReportObject *findObject(const QString &name);
    const ReportObject *findObject(const QString &name) const;

    static QString typeName(Type t);
};
