/*
 * Turns the ticks of a DataSetModel into its view's selection, merging each run of consecutive
 * ticked rows into one range that spans every column.
 */
#include "checksync.h"
#include "datasetmodel.h"
#include <QAbstractItemView>
#include <QItemSelectionModel>

void SyncCheckSelection(QAbstractItemView *View)
{
    if (!View)
        return;
    auto *model = qobject_cast<DataSetModel *>(View->model());
    QItemSelectionModel *sel = View->selectionModel();
    if (!model || !sel)
        return;
    QItemSelection marked;
    const int last = qMax(0, model->columnCount() - 1);
    const int rows = model->rowCount();
    int start = -1;
    // The loop runs one past the last row, where on is false, so a run that reaches the end is
    // still closed: with 5 rows and rows 3 and 4 ticked, r = 5 selects rows 3 to 4.
    for (int r = 0; r <= rows; ++r) {
        const bool on = r < rows && model->isChecked(r);
        if (on && start < 0)
            start = r;
        if (!on && start >= 0) {
            marked.select(model->index(start, 0), model->index(r - 1, last));
            start = -1;
        }
    }
    // ClearAndSelect unselects every unticked row; with no ticks, marked is empty and the
    // selection is emptied.
    sel->select(marked, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
