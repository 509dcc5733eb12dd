#include "messagetemplates.h"
#include "tbodymsg.h"
#include <QHeaderView>
#include <QTableWidget>

namespace MessageTemplates {

QTableWidget *makeGrid(QWidget *parent)
{
    auto *grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(QStringLiteral("GridMsg"));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setColumnHidden(0, true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

void fill(QTableWidget *grid, bool keepCurrent)
{
    const int keep = grid->currentRow();
    TBodyMsg msg;
    msg.ListMessages();
    if (!keepCurrent)
        grid->setRowCount(0);
    grid->setRowCount(msg.FRows.rowCount());
    for (int r = 0; r < msg.FRows.rowCount(); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(msg.FRows.value(r, 0).toString()));
        grid->setItem(r, 1, new QTableWidgetItem(msg.FRows.value(r, 1).toString()));
    }
    if (keepCurrent && grid->rowCount() > 0)
        grid->setCurrentCell(qBound(0, keep, grid->rowCount() - 1), 1);
}

std::optional<int> currentNum(const QTableWidget *grid)
{
    const int r = grid->currentRow();
    const QTableWidgetItem *it = r >= 0 ? grid->item(r, 0) : nullptr;
    if (!it)
        return std::nullopt;
    bool ok = false;
    const int n = it->text().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}
