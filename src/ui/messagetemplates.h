#pragma once
#include <optional>

class QTableWidget;
class QWidget;

// The list of guidance-message templates (bodymsg) as the growth and fitness screens show it: the
// number (hidden) and the subject, read-only, one whole row chosen at a time.
namespace MessageTemplates {

QTableWidget *makeGrid(QWidget *parent);
// Reads every template through TBodyMsg into the grid; a failed read leaves the grid as it was and reaches
// the caller. With keepCurrent the current row stays at its position (or the last row); without it the
// grid has no current row afterwards.
void fill(QTableWidget *grid, bool keepCurrent);
// Number of the template in the current row; nullopt when there is no such row or it holds no number.
std::optional<int> currentNum(const QTableWidget *grid);

}
