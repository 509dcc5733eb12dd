#pragma once
#include "db/columnlimit.h"
#include "loadedrow.h"
#include <QHash>
#include <QDialog>
#include <QList>
#include <memory>

class QLineEdit;
class QPushButton;
namespace db { class Query; }

// The gym-information editor: the gym's row of b_tkdinfo (name, brand, addresses, numbers, the head
// instructor's details). Each edit is named "edt" followed by its column, and that name alone ties the
// two together, so an edit whose column the row lacks is left out of loading and saving.
class TfmTKDinfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfmTKDinfo(QWidget *parent = nullptr);
    ~TfmTKDinfo() override;

    // Loads the row with that uid; throws when there is no such row.
    void LoadGymInfo(const QString &Uid);

    QString FUid;

    QLineEdit *edtName = nullptr;
    QLineEdit *edtEname = nullptr;
    QLineEdit *edtCname = nullptr;
    QLineEdit *edtCename = nullptr;
    QLineEdit *edtTel = nullptr;
    QLineEdit *edtFax = nullptr;
    QLineEdit *edtZipcode = nullptr;
    QLineEdit *edtGnum = nullptr;
    QLineEdit *edtAddress = nullptr;
    QLineEdit *edtAddress2 = nullptr;
    QLineEdit *edtHp_address = nullptr;
    QLineEdit *edtHp_email = nullptr;
    QLineEdit *edtUname = nullptr;
    QLineEdit *edtUename = nullptr;
    QLineEdit *edtUphone = nullptr;
    QLineEdit *edtUtel = nullptr;
    QLineEdit *edtUzipcode = nullptr;
    QLineEdit *edtUAddress = nullptr;
    QLineEdit *edtUaddress2 = nullptr;
    QLineEdit *edtUemail = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // The edits in the order the window owns them, which is also their order in the update.
    QList<QLineEdit *> edits() const { return m_edits; }
    // The column of an edit: its name without "edt", as the loaded row spells it; empty when the row
    // has no such column.
    QString columnOf(const QLineEdit *edit) const;

public slots:
    void btnSaveClick();
    void BitBtn2Click();

private:
    QLineEdit *addEdit(const char *name);
    void setEditable(bool editable);
    // Reads the row again after someone else changed it; the edits the user changed keep their texts.
    void reloadKeepingEdits();

    std::unique_ptr<db::Query> Query;
    std::unique_ptr<db::Query> Query1;
    QList<QLineEdit *> m_edits;
    QHash<const QLineEdit *, QString> m_columns;     // the column of each edit the row has
    QHash<const QLineEdit *, QString> m_loadedTexts; // what each edit showed right after loading
    QHash<const QLineEdit *, db::ColumnLimit::Limit> m_limits;
    LoadedRow m_loaded;
};

// The editor while one is open.
extern TfmTKDinfo *fmTKDinfo;
