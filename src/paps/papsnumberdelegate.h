#pragma once
#include <QStyledItemDelegate>
#include <limits>

// Number cells of the fitness screen: a plain text editor without spin buttons or limits, shown and
// edited as "#,##0.##". An emptied cell becomes empty (written later as 0). Enter closes the editor and
// is reported, so the screen decides where the focus goes next.
class PapsNumberDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PapsNumberDelegate(QObject *parent = nullptr);

    // Decimals a value keeps when entered; -1 keeps all.
    void setPrecision(int decimals) { m_precision = decimals; }
    // Values outside [minimum, maximum] are refused (refused(), the cell keeps its value); by default
    // every number is taken.
    void setRange(double minimum, double maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The edit text of a value ("" for an empty one) and back; nullopt-like invalid for text that is no number.
    static QString editText(const QVariant &value);
    static bool parse(const QString &text, QVariant *value);

    // Why the editor's text would be refused; empty when it would be stored (or nothing was typed).
    QString refusal(const QWidget *editor) const;
    // Stores the editor's text and closes the editor, as Enter does but without moving on; false, with the
    // editor left open, when the text is refused (why says so).
    bool finish(QWidget *editor, QString *why);

signals:
    // A typed text was not stored, with the reason.
    void refused(const QString &message) const;
    // Enter was pressed in an editor (after its value has been stored).
    void enterPressed() const;
    // A changed value was stored by an editor closed some other way than by Enter.
    void valueCommitted(const QModelIndex &index) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    int m_precision = -1;
    double m_minimum = -std::numeric_limits<double>::infinity();
    double m_maximum = std::numeric_limits<double>::infinity();
    mutable bool m_enterCommit = false;
};
