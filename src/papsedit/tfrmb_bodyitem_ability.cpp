/*
 * Sets up the shared table editor for the exercise-ability codes: rows keyed by code, one editable
 * name column, a tick column headed "선택", and no sorting by column title. An appended row gets its
 * code from NextId before the user types anything. The edit buttons follow the query's editing
 * state. A click on the tick header sets every row to the opposite of the first row's tick.
 */
#include "tfrmb_bodyitem_ability.h"
#include "papsedittextdelegate.h"
#include "tdm.h"

namespace {
// The base constructor reads these options. This editor differs from the field and skill editors
// in two settings: dropUntouched is on and sortable is off.
PapsTableEditor::Options options()
{
    PapsTableEditor::Options o;
    o.caption = QStringLiteral("체력측정 기능코드");
    o.title = QStringLiteral("체력측정 운동능력코드");
    o.table = QStringLiteral("b_bodyItem_ability");
    o.key = QStringLiteral("code");
    o.fields = {QStringLiteral("ability_name")};
    o.nameField = QStringLiteral("ability_name");
    o.checkHeader = QStringLiteral("선택");
    o.codeTable = true;
    o.dropUntouched = true;
    o.sortable = false;
    return o;
}
}

// qryb_bodyitem_ability is bound to the base's query, so the hook and the connection attach to
// that query. FormCreate is called only after both are in place.
Tfrmb_bodyitem_ability::Tfrmb_bodyitem_ability(QWidget *Owner)
    : PapsTableEditor(options(), Owner)
    , qryb_bodyitem_ability(*Query)
{
    setObjectName(QStringLiteral("frmb_bodyitem_ability"));
    Query->AfterInsert = [this] { qryb_bodyitem_abilityAfterInsert(); };
    connect(Query, &TableQuery::stateChanged, this, &Tfrmb_bodyitem_ability::dsb_bodyitem_abilityStateChange);
    FormCreate();
}

void Tfrmb_bodyitem_ability::setupColumns()
{
    PapsTableEditor::setupColumns();
    Model->setHeaderLabel(QStringLiteral("ability_name"), QStringLiteral("기능명"));
    // columnOf gives a negative index when the field is not shown. The delegate is installed only
    // when the column has none, so a repeated setupColumns keeps the first one.
    const int name = columnOf(QStringLiteral("ability_name"));
    if (name >= 0 && !cxGrid1DBTableView1->itemDelegateForColumn(name))
        cxGrid1DBTableView1->setItemDelegateForColumn(name, new PapsEditTextDelegate(50, cxGrid1DBTableView1));
}

void Tfrmb_bodyitem_ability::qryb_bodyitem_abilityAfterInsert()
{
    // The code comes from NextId on b_bodyItem_ability. It goes into the current row, which is the
    // appended one while AfterInsert runs.
    const int code = NextId(QStringLiteral("code"), QStringLiteral("b_bodyItem_ability"));
    qryb_bodyitem_ability.data().setValue(qryb_bodyitem_ability.currentRow(), QStringLiteral("code"), code);
}

void Tfrmb_bodyitem_ability::dsb_bodyitem_abilityStateChange()
{
    UpdateEditButtons(qryb_bodyitem_ability.isEditing());
}

void Tfrmb_bodyitem_ability::colCheckHeaderClick()
{
    const int rows = Model->rowCount();
    if (rows == 0)
        return;
    // Example: if row 0 is ticked, value is false and all rows, row 0 included, are unticked. An
    // empty grid returns before row 0 is read.
    const bool value = !Model->isChecked(0);
    for (int r = 0; r < rows; ++r) {
        // m_programTick is raised only around setChecked, and the selection is synced after each
        // row's tick.
        m_programTick = true;
        Model->setChecked(r, value);
        m_programTick = false;
        SyncCheckSelection(cxGrid1DBTableView1);
    }
}
