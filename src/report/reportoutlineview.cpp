/*
 * A tree widget showing the outline that ReportOutline::build makes from prepared pages.
 * setPages() rebuilds every item and stores each node's page index and y in item data roles. A
 * click or activation reads those values back and emits placeChosen. lines() and findEntry() read
 * the tree back as text.
 */
#include "reportoutlineview.h"
#include "reportoutline.h"
#include <QHeaderView>

namespace {

// Custom roles start at Qt::UserRole so they never clash with Qt's own roles.
enum Role { PageRole = Qt::UserRole, YRole };

void addNodes(QTreeWidgetItem *parent, QTreeWidget *tree, const QList<ReportOutlineNode> &nodes)
{
    for (const auto &n : nodes) {
        // Top-level nodes go straight into the tree and children under their parent; the recursion
        // mirrors the node nesting.
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, n.text);
        item->setToolTip(0, n.text);
        item->setData(0, PageRole, n.page);
        item->setData(0, YRole, n.y);
        addNodes(item, tree, n.children);
    }
}

void collect(const QTreeWidgetItem *item, int depth, QStringList &out)
{
    // Two spaces per depth, so depth 2 starts with four blanks.
    out << QString(depth * 2, ' ') + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), depth + 1, out);
}

} // namespace

ReportOutlineView::ReportOutlineView(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderLabel(QStringLiteral("목차"));
    header()->setSectionResizeMode(QHeaderView::Stretch);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { choose(item); });
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { choose(item); });
}

void ReportOutlineView::setPages(const QList<ReportPage> &pages)
{
    // Clearing first keeps repeated calls from piling up old entries.
    clear();
    addNodes(nullptr, this, ReportOutline::build(pages));
    expandAll();
}

QTreeWidgetItem *ReportOutlineView::findEntry(const QString &text) const
{
    // MatchRecursive also searches nested items; the first item found is returned.
    const auto found = findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList ReportOutlineView::lines() const
{
    QStringList out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        collect(topLevelItem(i), 0, out);
    return out;
}

void ReportOutlineView::choose(QTreeWidgetItem *item)
{
    // A page line's y is left at 0, so choosing it shows the page from its top.
    if (item)
        emit placeChosen(item->data(0, PageRole).toInt(), item->data(0, YRole).toDouble());
}
