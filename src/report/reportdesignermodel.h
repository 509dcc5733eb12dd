#pragma once
#include <QAbstractItemModel>

class ReportLayout;
class ReportBand;
class ReportObject;

// The designer's tree: the bands of a layout, each with its objects.
// Columns: name, kind (band type or object kind).
class ReportDesignerModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit ReportDesignerModel(ReportLayout *layout, QObject *parent = nullptr);

    // Call after the layout changed underneath (a reload).
    void reset();
    ReportBand *bandAt(const QModelIndex &index) const;    // the band of a band or object row
    ReportObject *objectAt(const QModelIndex &index) const; // nullptr for a band row
    QModelIndex indexOfObject(const QString &name) const;
    // Tells views that the row of this object changed (its name, say).
    void objectChanged(const ReportObject *object);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<int> visibleObjects(int band) const;

    ReportLayout *m_layout;
};
