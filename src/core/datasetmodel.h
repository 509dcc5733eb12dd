#pragma once
#include "dataset.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <memory>

// Presents a DataSet to a QTableView. An optional check column (column 0) lives in the model only:
// its marks follow their rows when rows are inserted or removed, and are cleared on a reset.
// Edits through the view go into the data set's current row (edit mode); posting is the screen's call.
class DataSetModel : public QAbstractTableModel, public DataSetListener
{
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);
    ~DataSetModel() override;

    // The model does not own a data set given by pointer.
    void setDataSet(DataSet *ds);
    // The model keeps this one.
    void setOwnedDataSet(DataSet ds);
    DataSet *dataSet() const { return m_ds; }

    void setCheckColumn(bool on, const QString &header = QStringLiteral("선택"));
    bool hasCheckColumn() const { return m_check; }
    bool isChecked(int row) const;
    void setChecked(int row, bool on);
    void setAllChecked(bool on);
    QVector<int> checkedRows() const;
    int checkedCount() const;

    // Column set-up by field name.
    void setHeaderLabel(const QString &field, const QString &label);
    void setReadOnly(const QString &field, bool ro = true);
    void setAllReadOnly(bool ro) { m_allReadOnly = ro; }
    void setAlignment(const QString &field, Qt::Alignment a);
    // Display format: a function from the value to its text.
    void setFormatter(const QString &field, std::function<QString(const QVariant &)> f);

    // Model column of a field, and field of a model column (-1 for the check column).
    int columnOfField(const QString &field) const;
    int fieldOfColumn(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void checkChanged(int row, bool checked);

private:
    void dataSetAboutToReset() override;
    void dataSetReset() override;
    void dataSetRowsAboutToBeInserted(int first, int last) override;
    void dataSetRowsInserted(int first, int last) override;
    void dataSetRowsAboutToBeRemoved(int first, int last) override;
    void dataSetRowsRemoved(int first, int last) override;
    void dataSetValueChanged(int row, int column) override;
    void dataSetDestroyed(DataSet *ds) override;

    DataSet *m_ds = nullptr;
    std::unique_ptr<DataSet> m_owned;
    bool m_check = false;
    bool m_resetting = false;
    QString m_checkHeader;
    QVector<bool> m_checks;
    bool m_allReadOnly = false;
    QHash<QString, QString> m_labels;            // lower-case field name -> label
    QSet<QString> m_readOnly;                    // lower-case field names
    QHash<QString, Qt::Alignment> m_align;
    QHash<QString, std::function<QString(const QVariant &)>> m_format;
    QStringList m_keys; // lower-case name of each field, so that drawing a cell allocates nothing
    void fieldsChanged();
    const QString &keyOf(int field) const;
};
