/*
 * Looks up a band's objects by name, ignoring case and skipping objects marked removed, and gives
 * each band type a text name (empty for a value outside the five types).
 */
#include "reportband.h"

ReportObject *ReportBand::findObject(const QString &n)
{
    for (auto &o : objects)
        if (!o.removed && o.name.compare(n, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

const ReportObject *ReportBand::findObject(const QString &n) const
{
    // The const lookup reuses the non-const one, which only reads.
    return const_cast<ReportBand *>(this)->findObject(n);
}

QString ReportBand::typeName(Type t)
{
    switch (t) {
    case Type::Title: return QStringLiteral("title");
    case Type::PageHeader: return QStringLiteral("pageHeader");
    case Type::Detail: return QStringLiteral("detail");
    case Type::PageFooter: return QStringLiteral("pageFooter");
    case Type::Summary: return QStringLiteral("summary");
    }
    return {};
}
