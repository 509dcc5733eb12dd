/*
 * Sets up the shared table editor for the measured-event codes of b_bodyItem_field. Rows are keyed
 * by code, the field column is the one editable name, there is a "선택" tick column, and a click on
 * a column title sorts. An appended row gets its code from NextId, and the edit buttons follow the
 * query's editing state.
 */
#include "tfrmb_bodyitem_field.h"
#include "papsedittextdelegate.h"
#include "tdm.h"

namespace {
// The base constructor reads these options. Here a new row is kept even when it is left untouched,
// because dropUntouched is off.
PapsTableEditor::Options options()
{
    PapsTableEditor::Options o;
    o.caption = QStringLiteral("체력측정 기능코드");
    o.title = QStringLiteral("체력측정 항목코드");
    o.table = QStringLiteral("b_bodyItem_field");
    o.key = QStringLiteral("code");
    o.fields = {QStringLiteral("field")};
    o.nameField = QStringLiteral("field");
    o.checkHeader = QStringLiteral("선택");
    o.codeTable = true;
    o.dropUntouched = false;
    o.sortable = true;
    return o;
}
}

// The hook and the connection are attached to the base's query before FormCreate runs.
Tfrmb_bodyitem_field::Tfrmb_bodyitem_field(QWidget *Owner)
    : PapsTableEditor(options(), Owner)
    , qryb_bodyitem_field(*Query)
{
    setObjectName(QStringLiteral("frmb_bodyitem_field"));
    Query->AfterInsert = [this] { qryb_bodyitem_fieldAfterInsert(); };
    connect(Query, &TableQuery::stateChanged, this, &Tfrmb_bodyitem_field::dsb_bodyitem_fieldStateChange);
    FormCreate();
}

void Tfrmb_bodyitem_field::setupColumns()
{
    PapsTableEditor::setupColumns();
    Model->setHeaderLabel(QStringLiteral("field"), QStringLiteral("항목명"));
    // The delegate is installed only when the column exists and has none yet, so calling
    // setupColumns again keeps the existing one.
    const int name = columnOf(QStringLiteral("field"));
    if (name >= 0 && !cxGrid1DBTableView1->itemDelegateForColumn(name))
        cxGrid1DBTableView1->setItemDelegateForColumn(name, new PapsEditTextDelegate(50, cxGrid1DBTableView1));
}

void Tfrmb_bodyitem_field::qryb_bodyitem_fieldAfterInsert()
{
    // NextId gives the next code of b_bodyItem_field, which is written into the appended row, the
    // current row at this point.
    const int code = NextId(QStringLiteral("code"), QStringLiteral("b_bodyItem_field"));
    qryb_bodyitem_field.data().setValue(qryb_bodyitem_field.currentRow(), QStringLiteral("code"), code);
}

void Tfrmb_bodyitem_field::dsb_bodyitem_fieldStateChange()
{
    UpdateEditButtons(qryb_bodyitem_field.isEditing());
}
