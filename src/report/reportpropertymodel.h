#pragma once
#include <QAbstractTableModel>
#include <QStringList>

class ReportLayout;
class ReportBand;
class ReportObject;

// The designer's property table for one object or band: column 0 the property, column 1 its value
// (editable; yes/no values as check boxes, colours as "#rrggbb" or "none").
// Keys: name left top width height visible text font size bold italic underline color background
// align valign wordWrap autoSize numberFormat dateFormat direction penColor penWidth fill radius file
// mode title legend startColor endColor; cross-tabs: dataset rowField columnField valueField aggregate
// rowTotals columnTotals cornerText totalText headerBackground borderColor (objects, as their kind has
// them); height dataset startNewPage visible (bands).
class ReportPropertyModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ReportPropertyModel(ReportLayout *layout, QObject *parent = nullptr);

    void setObject(ReportObject *object);
    void setBand(ReportBand *band);
    void clear();
    // Looked up in the layout at each call (by name, by position), so a pointer never outlives a
    // change of the layout's lists.
    ReportObject *object() const;
    ReportBand *band() const;

    QStringList keys() const;
    QVariant property(const QString &key) const;
    // Sets a property as an edit in the table would; false for an unknown key or a bad value
    // (a duplicate or empty name, a negative size, an unknown colour or alignment).
    bool setProperty(const QString &key, const QVariant &value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A property was changed (through the table or setProperty).
    void edited();

private:
    struct Row
    {
        QString key;
        QString label;
    };
    void rebuild();
    bool isBool(const QString &key) const;
    bool isColor(const QString &key) const;

    ReportLayout *m_layout;
    QString m_objectName;
    int m_bandIndex = -1;
    QList<Row> m_rows;
};
