#pragma once
#include "reportobject.h"
#include "reportoutlineentry.h"
#include <QList>
#include <QSizeF>
#include <QStringList>

// One prepared page: what is drawn on it, in drawing order. Each item is a copy of the layout's
// object as it was printed (texts filled in, chart series filled), with its rectangle relative to the
// page's top left corner, in the layout's unit. Tests read it as the record of what was drawn.
class ReportPage
{
public:
    int number = 0;              // from 1
    ReportUnit unit = ReportUnit::Millimetre;
    QSizeF size;                 // layout unit
    QList<ReportObject> items;
    // Outline entries that start on this page, in the order they were added.
    QList<ReportOutlineEntry> outline;

    // The first item drawn under that name (an object of a band printed twice appears twice).
    const ReportObject *item(const QString &name) const;
    QList<const ReportObject *> itemsNamed(const QString &name) const;
    QList<const ReportObject *> itemsOfKind(ReportObject::Kind kind) const;
    // The texts of the text, memo and rich-text items (as a reader sees them), in drawing order.
    QStringList texts() const;
    // Text items whose text contains the search text (case ignored); rich text by what it shows.
    QList<const ReportObject *> find(const QString &text) const;
    QSizeF sizeMm() const { return size * ReportUnits::mmPerUnit(unit); }
};
