#pragma once
#include <QString>

// An outline entry that a report's handler added while preparing (a member, a group): it starts on
// the page that holds it, at y (layout unit, from the page's top edge). level 0 is the top.
// pageStart: the entry's band was the first on its page, so the page belongs to the entry.
struct ReportOutlineEntry
{
    QString text;
    int level = 0;
    double y = 0;
    bool pageStart = false;

    bool operator==(const ReportOutlineEntry &) const = default;
};
