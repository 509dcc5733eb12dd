/*
 * Queries over a prepared page's drawn items. Each one scans items in drawing order and returns
 * pointers into that list. The pointers stay valid only while the list is unchanged.
 */
#include "reportpage.h"
#include "reportrichtext.h"

const ReportObject *ReportPage::item(const QString &name) const
{
    // Names are compared case-insensitively; a band printed twice yields several matches, and this
    // returns the earliest.
    for (const auto &o : items)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            return &o;
    return nullptr;
}

QList<const ReportObject *> ReportPage::itemsNamed(const QString &name) const
{
    QList<const ReportObject *> out;
    for (const auto &o : items)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0)
            out << &o;
    return out;
}

QList<const ReportObject *> ReportPage::itemsOfKind(ReportObject::Kind kind) const
{
    QList<const ReportObject *> out;
    for (const auto &o : items)
        if (o.kind == kind)
            out << &o;
    return out;
}

QStringList ReportPage::texts() const
{
    QStringList out;
    for (const auto &o : items) {
        // Rich text is reduced to what it shows, so markup never appears among the texts.
        if (o.isText())
            out << o.text;
        else if (o.kind == ReportObject::Kind::RichText)
            out << ReportRichText::plainText(o.text);
    }
    return out;
}

QList<const ReportObject *> ReportPage::find(const QString &text) const
{
    QList<const ReportObject *> out;
    // An empty search returns nothing rather than matching every item.
    if (text.isEmpty())
        return out;
    // Lines, shapes, pictures, charts, cross tabs and gradients never match.
    for (const auto &o : items)
        if ((o.isText() && o.text.contains(text, Qt::CaseInsensitive))
            || (o.kind == ReportObject::Kind::RichText
                && ReportRichText::plainText(o.text).contains(text, Qt::CaseInsensitive)))
            out << &o;
    return out;
}
