#pragma once
#include <QStyledItemDelegate>

// A number cell: typed into a plain line (an empty line is an empty value), with at most the given
// decimals, group separators allowed. Unchanged text writes nothing.
class PapsEditNumberDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    PapsEditNumberDelegate(int decimals, bool negative, QObject *parent = nullptr);

    // "#,##0.##": group separators, up to two decimals, no trailing zeros.
    static QString displayText(double value);
    // The same with up to `decimals` decimals (the text a cell editor starts with).
    static QString editText(double value, int decimals);
    // The value of a typed text: empty gives an invalid variant, a non-number too.
    static QVariant parse(const QString &text, int decimals);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    int m_decimals;
    bool m_negative;
};
