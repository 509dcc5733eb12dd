#pragma once
#include "papseditgrid.h"
#include "papseditmodel.h"
#include "tablequery.h"
#include <QDialog>

class QAction;
class QLabel;
class QSplitter;
class QToolBar;

// The grading-criteria editor: the items on the left, on the right one row of thresholds per
// (age, sex) pair that the criteria table knows, joined with the current item's row. A posted row is
// written at once; "일괄저장" writes every row of the item.
class TfrmBodyitemAverage : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBodyitemAverage(QWidget *Owner = nullptr);
    ~TfrmBodyitemAverage() override;

    // Design
    QToolBar *dxBarManager1Bar1 = nullptr;
    QAction *dxBarButton1 = nullptr; // "일괄저장"
    QAction *dxBarButton2 = nullptr; // "일괄살제": no action
    QAction *dxBarButton3 = nullptr; // "평가기준 인쇄": never shown, no action
    QSplitter *cxSplitter1 = nullptr;
    QLabel *lbGridLevel = nullptr;   // "종목목록"
    PapsEditGrid *Grid = nullptr;
    QLabel *lbFooter = nullptr;      // "등록건수 #,#0"
    QLabel *lbCriteriaLevel = nullptr; // "평가기준"
    PapsEditGrid *cxGrid1 = nullptr;

    TableQuery *qryBodyItem = nullptr;
    TableQuery *qryBodyItemAverage = nullptr;
    PapsEditModel *ItemModel = nullptr;
    PapsEditModel *AverageModel = nullptr;

    // Opens the item list and the criteria rows of its first item.
    void FormCreate();
    // Writes the posted criteria row: the thresholds edited here, over the row as it was read.
    void qryBodyItemAverageAfterPost();
    // "일괄저장": writes every criteria row of the current item, in row order.
    void dxBarButton1Click();
    void dxBarButton2Click() {}

    // The item whose criteria rows are shown (empty when there is no item).
    QString MeasureItem() const { return m_item; }
    bool HasItem() const { return m_hasItem; }
    int columnOf(const QString &field) const { return AverageModel->columnOfField(field); }
    // Appends a criteria row at the end and starts it with its age.
    void AppendRow();
    // Moves the grids' current cells without posting.
    void focusItem(int row);
    void focusCriteria(int row, int column = -1);

protected:
    void done(int r) override;

private:
    struct Statement {
        int row = -1;
        bool insert = false;
        QVariant age;
        QString sex;
        double s[5] = {0, 0, 0, 0, 0}; // 1S to 5S
        QString upper;
        QStringList changed;   // an update writes these only
        QVector<QVariant> was; // over the row as it was read
    };
    // The row's statement: an update when the item has a row for its pair, else an insert.
    Statement prepare(int row) const;
    // Runs it; the number of rows found (0: the row was changed or taken elsewhere, nothing written).
    qint64 run(const Statement &st);
    bool storedForItem(int row) const;
    void reloadAfterConflict();
    static QString pairKey(const QVariant &age, const QString &sex);
    void itemRowChanged(const QModelIndex &current);
    void criteriaRowChanged(const QModelIndex &current);
    void reloadCriteria();
    void setupItemColumns();
    void setupCriteriaColumns();
    void dropDuplicatePairs();
    // Ends a pending criteria row before the grid goes elsewhere: written (or an empty new row dropped).
    // False when the write failed: the row stays, with what was typed, and the grid must not go elsewhere.
    bool settlePending();
    void removeCriteriaRow();

    QString m_item;
    bool m_hasItem = false;
    bool m_moving = false;
};
