#pragma once
#include "reportpage.h"
#include <QTreeWidget>

// The preview's outline pane: the entries of the prepared pages and their pages; choosing a line
// asks the preview to show that place.
class ReportOutlineView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ReportOutlineView(QWidget *parent = nullptr);

    void setPages(const QList<ReportPage> &pages);
    // The first line with that text (depth first), or nullptr.
    QTreeWidgetItem *findEntry(const QString &text) const;
    // The texts of the lines, depth first, indented by two blanks per level.
    QStringList lines() const;

signals:
    void placeChosen(int page, double y);

private:
    void choose(QTreeWidgetItem *item);
};
