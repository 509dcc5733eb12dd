#pragma once
#include "papseditgrid.h"
#include "papseditmodel.h"
#include "tablequery.h"
#include <QDialog>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What the code-table editors and the item list editor share: the title strip with "추가", "수정",
// "저장", "삭제" and "닫기", the grid over one table with its tick column and row indicator, the footer
// with the row count, the ticking rules and the delete of ticked or current rows.
class PapsTableEditor : public QDialog
{
    Q_OBJECT
public:
    struct Options {
        QString caption;     // window caption
        QString title;       // title of the strip
        QString table;       // the table and its key
        QString key;
        QStringList fields;  // the other written columns
        QString nameField;   // the column that names a row in a message
        QString checkHeader; // header of the tick column
        bool codeTable = true;     // "삭제" follows editing; a changed tick posts the row
        bool dropUntouched = false; // an untouched new row goes when the grid loses the focus
        bool sortable = false;      // a click on a column title sorts by it
    };

    ~PapsTableEditor() override;

    // Design
    QFrame *pnlTitle = nullptr;
    QLabel *lbTitle = nullptr;
    QPushButton *btnInsert = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnClose = nullptr;
    PapsEditGrid *cxGrid1DBTableView1 = nullptr;
    QLabel *lbFooter = nullptr; // "등록건수 #,#0"
    TableQuery *Query = nullptr;
    PapsEditModel *Model = nullptr;

    // Opens the query when it is not open.
    virtual void FormCreate();
    void btnInsertClick();
    void btnEditClick();
    void btnSaveClick();
    void btnDeleteClick();
    void btnCloseClick();
    void UpdateEditButtons(bool Editing);

    // Ticking: a press on a row indicator ticks the row; a change of the focused row re-selects the
    // ticked rows once the grid is done (WM_CHECK_SYNC); a changed tick re-selects at once.
    void cxGrid1DBTableView1MouseDown(int Row);
    void cxGrid1DBTableView1FocusedRecordChanged();
    void colCheckPropertiesEditValueChanged();
    void WMCheckSync(QAbstractItemView *View);
    void SyncCheckSelection(QAbstractItemView *View);

    // The model column of a field of the query.
    int columnOf(const QString &field) const;
    // Moves the grid's current cell to a row (and column; -1 keeps the column) without posting.
    void focusRow(int row, int column = -1);
    // The grid has lost the focus to another control of the editor.
    void GridExit();
    // Takes a value still being typed into its cell (and writes it where the editor writes at once);
    // false when that was refused, and the caller then does nothing.
    bool commitPending();

protected:
    PapsTableEditor(const Options &options, QWidget *owner);

    // Captions, hidden columns and cell editors of the grid; runs after every (re)opening.
    virtual void setupColumns();
    // A click on the header of the tick column.
    virtual void checkHeaderClicked() {}
    // Closes and opens the query, keeping the grid's sort.
    void openQuery();

    bool event(QEvent *e) override;
    void done(int r) override;

    QVBoxLayout *m_layout = nullptr; // strips, grid and footer, top to bottom
    bool m_programTick = false;       // ticks set by the program are no user's change
    bool m_commitRefused = false;     // a write made while a cell's value was taken failed

private:
    void currentRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void headerClicked(int section);
    void sortRows();
    void resortAfterPost();
    void updateFooter();
    // After a write found its row changed elsewhere: the table anew, on the same row where it still is.
    void reloadAfterConflict();

    Options m_o;
    QMetaObject::Connection m_focusWatch;
    bool m_moving = false;
    bool m_touched = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Runs f; a failure goes to the default error box. True when f finished.
bool papsGuarded(const std::function<void()> &f);

// The strip under an editor's grid with the row count in *Label ("lbFooter").
QFrame *papsFooter(QWidget *parent, QLabel **Label);
