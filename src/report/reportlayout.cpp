#include "reportlayout.h"
#include "reportxml.h"
#include <QFile>
#include <QPageSize>
#include <QSaveFile>

QString ReportLoadResult::text() const
{
    if (status == Invalid && line > 0)
        return QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
    return message;
}

QSizeF ReportLayout::pageSizeMm() const
{
    QSizeF s;
    if (paper.compare("Custom", Qt::CaseInsensitive) == 0) {
        s = customPaper;
    } else {
        QPageSize ps = ReportXml::pageSizeByName(paper);
        s = ps.size(QPageSize::Millimeter);
    }
    if (s.isEmpty())
        s = QSizeF(210, 297);
    if (orientation == QPageLayout::Landscape)
        s.transpose();
    return s;
}

QSizeF ReportLayout::pageSize() const
{
    return pageSizeMm() / ReportUnits::mmPerUnit(unit);
}

ReportBand *ReportLayout::findBand(const QString &n)
{
    for (auto &b : bands)
        if (b.name.compare(n, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

ReportObject *ReportLayout::findObject(const QString &n)
{
    for (auto &b : bands)
        if (auto *o = b.findObject(n))
            return o;
    return nullptr;
}

const ReportObject *ReportLayout::findObject(const QString &n) const
{
    return const_cast<ReportLayout *>(this)->findObject(n);
}

void ReportLayout::propagateUnit()
{
    for (auto &b : bands)
        for (auto &o : b.objects)
            o.unit = unit;
}

ReportLoadResult ReportLayout::load(const QString &path, ReportLayout &out)
{
    ReportLoadResult r;
    QFile f(path);
    if (!f.exists()) {
        r.status = ReportLoadResult::Missing;
        r.message = QStringLiteral("report file not found: %1").arg(path);
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = ReportLoadResult::Missing;
        r.message = QStringLiteral("report file cannot be read: %1").arg(path);
        return r;
    }
    return fromXml(f.readAll(), out);
}

ReportLoadResult ReportLayout::fromXml(const QByteArray &xml, ReportLayout &out)
{
    return ReportXml::read(xml, out);
}

QByteArray ReportLayout::toXml() const
{
    return ReportXml::write(*this);
}

bool ReportLayout::save(const QString &path, QString *error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.write(toXml());
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
