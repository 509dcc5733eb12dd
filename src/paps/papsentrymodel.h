#pragma once
#include "datasetmodel.h"
#include <QColor>

// The item model of the fitness screen's grids: a DataSetModel that can freeze its check column (the card
// layout shows marks it does not let the user change), tells apart the user's own changes from the
// program's, shades the data set's current row, and can be detached from its data set while a batch walks
// the rows, keeping the marks.
class PapsEntryModel : public DataSetModel
{
    Q_OBJECT
public:
    explicit PapsEntryModel(QObject *parent = nullptr);

    // Check boxes the user can tick (true at first).
    void setChecksEditable(bool on) { m_checksEditable = on; }
    bool checksEditable() const { return m_checksEditable; }
    // Posts the data set after every value the user enters (grids that write each change at once).
    void setPostOnEdit(bool on) { m_postOnEdit = on; }
    // Background of the data set's current row; invalid for none.
    void setCurrentRowColor(const QColor &c) { m_currentColor = c; }

    // Stops following the data set (no notifications) until attach(); the marks are kept.
    void detach();
    // reset: the data set was rebuilt meanwhile; the views start over and the marks are cleared.
    void attach(bool reset = false);
    bool isDetached() const { return m_detached; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The user ticked or cleared a check box.
    void checkEdited(int row);
    // The user entered a value (field index of the data set).
    void valueEdited(int row, int field);

private:
    void dataSetCurrentChanged(int row) override;
    void refreshRow(int row);

    bool m_checksEditable = true;
    bool m_postOnEdit = false;
    bool m_detached = false;
    int m_detachedRows = 0;
    int m_shadedRow = -1;
    QColor m_currentColor;
};
