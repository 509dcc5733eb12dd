#pragma once

class QHeaderView;

// The sort mark of a grid's column title: ▲ while the column sorts ascending, ▼ descending. Qt's
// header hands its style the opposite arrow for an ascending sort, which the widget styles draw as ▼.
namespace SortMark {

// Gives the header a style of its own (owned by the header) that turns the arrow the right way.
void apply(QHeaderView *header);

}
