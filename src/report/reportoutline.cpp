#include "reportoutline.h"

QString ReportOutline::pageText(int number)
{
    return QStringLiteral("%1쪽").arg(number);
}

QList<ReportOutlineNode> ReportOutline::build(const QList<ReportPage> &pages)
{
    QList<ReportOutlineNode> roots;
    // The open entries, outermost first. Only the last list of the chain grows, so the pointers held
    // here stay valid.
    QList<ReportOutlineNode *> open;
    auto addEntry = [&](const ReportOutlineEntry &e, int page) {
        while (!open.isEmpty() && open.last()->level >= e.level)
            open.removeLast();
        ReportOutlineNode n;
        n.text = e.text;
        n.page = page;
        n.y = e.y;
        n.level = e.level;
        QList<ReportOutlineNode> &list = open.isEmpty() ? roots : open.last()->children;
        list << n;
        open << &list.last();
    };
    for (int i = 0; i < pages.size(); ++i) {
        const ReportPage &p = pages[i];
        ReportOutlineNode page;
        page.text = pageText(p.number > 0 ? p.number : i + 1);
        page.page = i;
        page.isPage = true;
        for (const auto &e : p.outline)
            if (e.pageStart)
                addEntry(e, i);
        (open.isEmpty() ? roots : open.last()->children) << page;
        // An entry that begins further down a page lists that page too (two sheets to a page: the
        // second member's sheet is on the same page as the first's).
        for (const auto &e : p.outline)
            if (!e.pageStart) {
                addEntry(e, i);
                open.last()->children << page;
            }
    }
    return roots;
}
