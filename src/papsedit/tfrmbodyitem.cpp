/*
 * Edits the bodyItem item list through the shared table editor, with five text columns keyed by
 * NO. Three of those columns use pick lists built from the code tables, and the Strength column is
 * hidden. The code tables are read once, on the first FormCreate. A row appended beyond the tenth
 * is cancelled; any other appended row gets a number and empty texts. Each user edit posts its row
 * at once. A counter panel above the grid is rewritten after every open, post and delete.
 */
#include "tfrmbodyitem.h"
#include "messageservice.h"
#include "papseditpickdelegate.h"
#include "tdm.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// There is no tick header and no sorting. MeasureItem serves as the row's name.
PapsTableEditor::Options options()
{
    PapsTableEditor::Options o;
    o.caption = QStringLiteral("체력측정 항목작성");
    o.title = QStringLiteral("체력측정 항목작성");
    o.table = QStringLiteral("bodyItem");
    o.key = QStringLiteral("NO");
    o.fields = {QStringLiteral("ExerciseAbility"), QStringLiteral("Skill"), QStringLiteral("MeasureItem"),
                QStringLiteral("Strength"), QStringLiteral("StrengthUnit")};
    o.nameField = QStringLiteral("MeasureItem");
    o.checkHeader = QString();
    o.codeTable = false;
    o.dropUntouched = false;
    o.sortable = false;
    return o;
}

// Returns the non-empty texts of one column in row order, with duplicates kept. A field missing
// from the set gives an empty list.
QStringList names(const DataSet &ds, const QString &field)
{
    QStringList out;
    const int c = ds.fieldIndex(field);
    if (c < 0)
        return out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        const QString s = ds.value(r, c).toString();
        if (!s.isEmpty())
            out << s;
    }
    return out;
}
}

Tfrmbodyitem::Tfrmbodyitem(QWidget *Owner)
    : PapsTableEditor(options(), Owner)
    , qrybodyitem(*Query)
{
    setObjectName(QStringLiteral("frmbodyitem"));

    // The counter panel goes in at index 1 of the base's layout, so it sits between the first
    // widget the base placed and the rest.
    pnlCount = new QFrame(this);
    pnlCount->setObjectName(QStringLiteral("pnlCount"));
    pnlCount->setFixedHeight(24);
    pnlCount->setStyleSheet(QStringLiteral("QFrame#pnlCount { background: #E8E7E2; }"));
    Label1 = new QLabel(pnlCount);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *l = new QHBoxLayout(pnlCount);
    l->setContentsMargins(12, 0, 12, 0);
    l->addWidget(Label1);
    l->addStretch(1);
    m_layout->insertWidget(1, pnlCount);
    resize(720, 520);

    // AfterOpen, AfterPost and AfterDelete all only refresh the counter, so the count follows
    // every change of the row set.
    Query->AfterInsert = [this] { qrybodyitemAfterInsert(); };
    Query->AfterOpen = [this] { qrybodyitemAfterOpen(); };
    Query->AfterPost = [this] { qrybodyitemAfterPost(); };
    Query->AfterDelete = [this] { qrybodyitemAfterDelete(); };
    connect(Query, &TableQuery::stateChanged, this, &Tfrmbodyitem::dsbodyitemStateChange);
    // An edit by the user posts its row at once, instead of waiting for the user to leave the row.
    connect(Model, &PapsEditModel::userEdited, this, &Tfrmbodyitem::cxGrid1DBTableView1EditValueChanged);
    FormCreate();
}

QStringList Tfrmbodyitem::UnitList()
{
    return {QStringLiteral("cm"), QStringLiteral("회"), QStringLiteral("초"), QStringLiteral("분"),
            QStringLiteral("kg"), QStringLiteral("m/sec"), QStringLiteral("점")};
}

void Tfrmbodyitem::FormCreate()
{
    // m_ability doubles as the "already read" mark. The three code tables are selected and the
    // four delegates are built only on the first call; later calls reuse those lists. The base's
    // FormCreate runs on every call.
    if (!m_ability) {
        qryb_bodyitem_ability = DM->ZCon.select(QStringLiteral("Select * from b_bodyItem_ability"));
        qryb_bodyitem_skill = DM->ZCon.select(QStringLiteral("Select * from b_bodyItem_skill"));
        qryb_bodyitem_field = DM->ZCon.select(QStringLiteral("Select * from b_bodyItem_field"));
        auto *grid = cxGrid1DBTableView1;
        m_ability = new PapsEditPickDelegate(names(qryb_bodyitem_ability, QStringLiteral("ability_name")),
                                             QStringLiteral("운동능력"), grid);
        m_skill = new PapsEditPickDelegate(names(qryb_bodyitem_skill, QStringLiteral("skill_name")),
                                           QStringLiteral("기능"), grid);
        m_field = new PapsEditPickDelegate(names(qryb_bodyitem_field, QStringLiteral("field")),
                                           QStringLiteral("측정종목"), grid);
        m_unit = new PapsEditPickDelegate(UnitList(), QString(), grid);
    }
    PapsTableEditor::FormCreate();
}

void Tfrmbodyitem::setupColumns()
{
    PapsTableEditor::setupColumns();
    Model->setHeaderLabel(QStringLiteral("ExerciseAbility"), QStringLiteral("구분"));
    Model->setHeaderLabel(QStringLiteral("Skill"), QStringLiteral("기능"));
    Model->setHeaderLabel(QStringLiteral("MeasureItem"), QStringLiteral("측정종목"));
    Model->setHeaderLabel(QStringLiteral("Strength"), QStringLiteral("강도"));
    Model->setHeaderLabel(QStringLiteral("StrengthUnit"), QStringLiteral("단위"));
    const int strength = columnOf(QStringLiteral("Strength"));
    // Strength stays in the row and in the written fields but is not shown.
    if (strength >= 0)
        cxGrid1DBTableView1->setColumnHidden(strength, true);
    // A unit is a few letters: its column leaves the room to the names.
    const int unit = columnOf(QStringLiteral("StrengthUnit"));
    if (unit >= 0) {
        cxGrid1DBTableView1->horizontalHeader()->setSectionResizeMode(unit, QHeaderView::Fixed);
        cxGrid1DBTableView1->setColumnWidth(unit, 80);
    }
    // A null delegate, one FormCreate has not built yet, leaves its column with the grid's default
    // editor.
    const std::pair<const char *, PapsEditPickDelegate *> picks[] = {
        {"ExerciseAbility", m_ability}, {"Skill", m_skill}, {"MeasureItem", m_field}, {"StrengthUnit", m_unit}};
    for (const auto &[field, delegate] : picks) {
        const int c = columnOf(QLatin1String(field));
        if (c >= 0 && delegate)
            cxGrid1DBTableView1->setItemDelegateForColumn(c, delegate);
    }
}

void Tfrmbodyitem::qrybodyitemAfterInsert()
{
    // The appended row itself is not counted.
    if (qrybodyitem.rowCount() - 1 >= MaxItems) {
        MessageService::instance().showMessage(QStringLiteral("10개 까지 등록이 가능합니다."));
        qrybodyitem.cancel();
        return;
    }
    DataSet &ds = qrybodyitem.data();
    const int r = qrybodyitem.currentRow();
    // The row's NO comes from NextId on bodyItem. The five texts start as empty strings rather
    // than nulls.
    ds.setValue(r, QStringLiteral("NO"), NextId(QStringLiteral("NO"), QStringLiteral("bodyItem")));
    for (const char *f : {"ExerciseAbility", "Skill", "MeasureItem", "Strength", "StrengthUnit"})
        ds.setValue(r, QLatin1String(f), QString(QLatin1String("")));
}

QString Tfrmbodyitem::ItemCountText() const
{
    // The count is taken from the rows in memory, for example "10개중 3개 등록됨" for three rows. The 10
    // in the text is a literal and does not come from MaxItems.
    return QStringLiteral("등록 가능 항목 : 10개중 ") + QString::number(qrybodyitem.rowCount())
           + QStringLiteral("개 등록됨");
}

void Tfrmbodyitem::qrybodyitemAfterOpen()
{
    Label1->setText(ItemCountText());
}

void Tfrmbodyitem::qrybodyitemAfterPost()
{
    Label1->setText(ItemCountText());
}

void Tfrmbodyitem::qrybodyitemAfterDelete()
{
    Label1->setText(ItemCountText());
}

void Tfrmbodyitem::dsbodyitemStateChange()
{
    UpdateEditButtons(qrybodyitem.isEditing());
}

void Tfrmbodyitem::cxGrid1DBTableView1EditValueChanged()
{
    // If the guarded post fails, its error has already been reported, and m_commitRefused records
    // that this edit was not written.
    if (!papsGuarded([this] { qrybodyitem.post(); }))
        m_commitRefused = true;
}
