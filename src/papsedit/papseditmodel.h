#pragma once
#include "datasetmodel.h"
#include "tablequery.h"

// The item model of the editors' grids: a DataSetModel over a TableQuery's rows, whose row indicator
// (the vertical header) shows the current row and whether it is being edited or appended, and which
// tells when the user has changed a cell.
class PapsEditModel : public DataSetModel
{
    Q_OBJECT
public:
    explicit PapsEditModel(TableQuery *query, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // A value equal to the stored one changes nothing (the row is not put into editing).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    // The cells of a row as the grid shows them under their titles: "단위: kg, 4등급: 77".
    QString describe(int row, const QStringList &fields) const;

signals:
    // A cell was changed through the grid (not by the program).
    void userEdited(int row, const QString &field);

private:
    void dataSetCurrentChanged(int row) override;
    void refreshIndicator(int row);

    TableQuery *m_query;
    int m_shownCurrent = -1;
};
