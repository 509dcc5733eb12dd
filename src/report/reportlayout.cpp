/*
 * Page geometry, object lookup and file input and output for a report layout. pageSizeMm() turns
 * the paper name into millimetres, and pageSize() converts that into the layout's unit. load() and
 * fromXml() leave the parsing to ReportXml::read. save() serializes with toXml() and writes
 * through SafeFile only when the XML came out whole. Objects carry their own copy of the unit, so
 * propagateUnit() has to run after loading or adding objects.
 */
#include "reportlayout.h"
#include "reportxml.h"
#include "safefile.h"
#include <QFile>
#include <QPageSize>

QString ReportLoadResult::text() const
{
    // Only an Invalid result with a known line gets the position; a line of 0 means no position
    // was recorded.
    if (status == Invalid && line > 0)
        return at(message, line, column);
    return message;
}

QString ReportLoadResult::at(const QString &message, int line, int column)
{
    return QStringLiteral("%1 (%2행 %3열)").arg(message, QString::number(line), QString::number(column));
}

QSizeF ReportLayout::pageSizeMm() const
{
    QSizeF s;
    // Custom takes customPaper, which is stored portrait in mm; any other name is resolved by
    // ReportXml::pageSizeByName.
    if (paper.compare("Custom", Qt::CaseInsensitive) == 0) {
        s = customPaper;
    } else {
        QPageSize ps = ReportXml::pageSizeByName(paper);
        s = ps.size(QPageSize::Millimeter);
    }
    // An unknown name or an unset custom size gives an empty size, so A4 portrait (210 × 297 mm)
    // stands in and the page never has zero area.
    if (s.isEmpty())
        s = QSizeF(210, 297);
    // Transposing after the fallback means a landscape page with a bad paper name becomes 297 ×
    // 210 mm.
    if (orientation == QPageLayout::Landscape)
        s.transpose();
    return s;
}

QSizeF ReportLayout::pageSize() const
{
    // Millimetres divided by millimetres per unit gives layout units; at 25.4 mm per unit, 210 mm
    // becomes about 8.27.
    return pageSizeMm() / ReportUnits::mmPerUnit(unit);
}

ReportBand *ReportLayout::findBand(const QString &n)
{
    // Names are compared case-insensitively; the first band in list order wins, so a duplicate
    // name hides any later band.
    for (auto &b : bands)
        if (b.name.compare(n, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

ReportObject *ReportLayout::findObject(const QString &n)
{
    // Each band searches its own objects; the first band with a match wins.
    for (auto &b : bands)
        if (auto *o = b.findObject(n))
            return o;
    return nullptr;
}

const ReportObject *ReportLayout::findObject(const QString &n) const
{
    // The non-const search modifies nothing, so the cast only saves repeating the loop.
    return const_cast<ReportLayout *>(this)->findObject(n);
}

void ReportLayout::propagateUnit()
{
    // adjustSize() and fitText() measure with the object's own unit, so each object must share the
    // layout's unit.
    for (auto &b : bands)
        for (auto &o : b.objects)
            o.unit = unit;
}

ReportLoadResult ReportLayout::load(const QString &path, ReportLayout &out)
{
    ReportLoadResult r;
    QFile f(path);
    // An absent file and an unreadable file both report Missing, so callers can test missing()
    // once; Invalid comes only from parsing.
    if (!f.exists()) {
        r.status = ReportLoadResult::Missing;
        r.message = QStringLiteral("양식 파일이 없습니다: %1").arg(path);
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = ReportLoadResult::Missing;
        r.message = QStringLiteral("양식 파일을 읽지 못했습니다: %1").arg(path);
        return r;
    }
    return fromXml(f.readAll(), out);
}

ReportLoadResult ReportLayout::fromXml(const QByteArray &xml, ReportLayout &out)
{
    return ReportXml::read(xml, out);
}

QByteArray ReportLayout::toXml(bool *ok) const
{
    return ReportXml::write(*this, ok);
}

bool ReportLayout::save(const QString &path, QString *error, QString *reason) const
{
    bool whole = false;
    // whole is false when some text cannot be written as XML; this is checked before any file is
    // opened, so the existing file is untouched.
    const QByteArray xml = toXml(&whole);
    if (!whole) {
        if (error)
            *error = SafeFile::cannotWrite(path, ReportXml::unwritableCharacters());
        if (reason)
            *reason = ReportXml::unwritableCharacters();
        return false;
    }
    SafeFile f(path);
    // The steps short-circuit: a failed open or a short write stops before commit.
    if (f.open() && f.write(xml) == xml.size() && f.commit())
        return true;
    // The error text and reason come from SafeFile for whichever step failed.
    if (error)
        *error = f.errorText();
    if (reason)
        *reason = f.reason();
    return false;
}
