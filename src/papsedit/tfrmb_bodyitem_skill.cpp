/*
 * Sets up the shared table editor for the skill codes of b_bodyItem_skill. Rows are keyed by code,
 * skill_name is the editable name, there is a "선택" tick column, and a click on a column title
 * sorts. An appended row takes its code from NextId at once, and the edit buttons follow the
 * query's editing state.
 */
#include "tfrmb_bodyitem_skill.h"
#include "papsedittextdelegate.h"
#include "tdm.h"

namespace {
// The base constructor reads these options. New rows are kept even when untouched, and the grid
// can be sorted by clicking a column title.
PapsTableEditor::Options options()
{
    PapsTableEditor::Options o;
    o.caption = QStringLiteral("체력측정 기능코드");
    o.title = QStringLiteral("체력측정 기능코드");
    o.table = QStringLiteral("b_bodyItem_skill");
    o.key = QStringLiteral("code");
    o.fields = {QStringLiteral("skill_name")};
    o.nameField = QStringLiteral("skill_name");
    o.checkHeader = QStringLiteral("선택");
    o.codeTable = true;
    o.dropUntouched = false;
    o.sortable = true;
    return o;
}
}

// The reference is bound to the base's Query. The hook and the connection are in place before
// FormCreate runs.
Tfrmb_bodyitem_skill::Tfrmb_bodyitem_skill(QWidget *Owner)
    : PapsTableEditor(options(), Owner)
    , qryb_bodyitem_skill(*Query)
{
    setObjectName(QStringLiteral("frmb_bodyitem_skill"));
    Query->AfterInsert = [this] { qryb_bodyitem_skillAfterInsert(); };
    connect(Query, &TableQuery::stateChanged, this, &Tfrmb_bodyitem_skill::dsb_bodyitem_skillStateChange);
    FormCreate();
}

void Tfrmb_bodyitem_skill::setupColumns()
{
    PapsTableEditor::setupColumns();
    Model->setHeaderLabel(QStringLiteral("skill_name"), QStringLiteral("기능명"));
    // A negative column means skill_name is not shown. An existing delegate is left as it is, so
    // repeated setupColumns calls add none.
    const int name = columnOf(QStringLiteral("skill_name"));
    if (name >= 0 && !cxGrid1DBTableView1->itemDelegateForColumn(name))
        cxGrid1DBTableView1->setItemDelegateForColumn(name, new PapsEditTextDelegate(50, cxGrid1DBTableView1));
}

void Tfrmb_bodyitem_skill::qryb_bodyitem_skillAfterInsert()
{
    // NextId supplies the next code of b_bodyItem_skill, and it is written into the row just
    // appended, which is the current one.
    const int code = NextId(QStringLiteral("code"), QStringLiteral("b_bodyItem_skill"));
    qryb_bodyitem_skill.data().setValue(qryb_bodyitem_skill.currentRow(), QStringLiteral("code"), code);
}

void Tfrmb_bodyitem_skill::dsb_bodyitem_skillStateChange()
{
    UpdateEditButtons(qryb_bodyitem_skill.isEditing());
}
