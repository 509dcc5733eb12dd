#pragma once
#include "reportpage.h"
#include <QList>
#include <QString>

// One line of a preview's outline: an entry a handler added (a member, a group) or a page.
struct ReportOutlineNode
{
    QString text;
    int page = 0;  // index from 0
    double y = 0;  // layout unit, from the page's top edge
    bool isPage = false;
    int level = 0;
    QList<ReportOutlineNode> children;
};

// The outline of prepared pages: the handlers' entries nested by level, and a line per page ("1쪽",
// ...) under the entry open where the page starts and under every entry that begins on the page
// further down, so each entry lists the pages it is on and a report without entries lists its pages.
class ReportOutline
{
public:
    static QList<ReportOutlineNode> build(const QList<ReportPage> &pages);
    static QString pageText(int number);
};
