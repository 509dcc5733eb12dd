#pragma once
// Small datasets and helpers the report tests share.
#include "dataset.h"
#include "report.h"
#include <QDate>
#include <QString>

namespace ReportTestData {

inline QString fixture(const QString &name)
{
    return QStringLiteral(REPORT_FIXTURES "/") + name;
}

// Three members, ordered by name, with the columns the sample layout reads.
inline DataSet members()
{
    DataSet ds;
    ds.addField("uid");
    ds.addField("uname");
    ds.addField("height", QMetaType::Double);
    ds.addField("regdate", QMetaType::QDate);
    ds.appendRow({"m1", QStringLiteral("김민준"), 131.25, QDate(2009, 3, 2)});
    ds.appendRow({"m2", QStringLiteral("박서연"), 127.0, QDate(2008, 11, 20)});
    ds.appendRow({"m3", QStringLiteral("이도윤"), 140.04, QDate(2010, 1, 5)});
    return ds;
}

// Growth rows of m1 (three) and m3 (two); none of m2.
inline DataSet growth()
{
    DataSet ds;
    ds.addField("uid");
    ds.addField("setdate", QMetaType::QDate);
    ds.addField("height", QMetaType::Double);
    ds.addField("average", QMetaType::Double);
    ds.appendRow({"m1", QDate(2009, 1, 15), 128.5, 128.0});
    ds.appendRow({"m3", QDate(2009, 2, 10), 138.0, 136.2});
    ds.appendRow({"m1", QDate(2009, 4, 15), 129.6, 129.0});
    ds.appendRow({"m1", QDate(2009, 8, 16), 131.25, 130.9});
    ds.appendRow({"m3", QDate(2009, 9, 1), 140.04, 139.0});
    return ds;
}

// The sample layout run over members and growth (which must outlive the report): two pages.
inline bool prepareSample(Report &r, DataSet *members, DataSet *growth)
{
    if (!r.load(QStringLiteral(":/fixtures/sample-layout.xml")).ok())
        return false;
    r.setDataSet("members", members);
    r.setDataSet("growth", growth);
    r.prepare();
    return true;
}

} // namespace ReportTestData
