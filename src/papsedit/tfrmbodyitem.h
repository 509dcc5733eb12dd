#pragma once
#include "dataset.h"
#include "papstableeditor.h"

class PapsEditPickDelegate;

// The item list (bodyItem): at most ten items, each described by names picked from the three code
// tables and a unit. Every changed cell is written at once.
class Tfrmbodyitem : public PapsTableEditor
{
    Q_OBJECT
public:
    explicit Tfrmbodyitem(QWidget *Owner = nullptr);

    static constexpr int MaxItems = 10;

    QFrame *pnlCount = nullptr;
    QLabel *Label1 = nullptr;
    TableQuery &qrybodyitem;
    // The pick lists, read once when the editor is created.
    DataSet qryb_bodyitem_ability;
    DataSet qryb_bodyitem_skill;
    DataSet qryb_bodyitem_field;
    static QStringList UnitList();

    void FormCreate() override;
    // Refuses an eleventh item; otherwise gives the row its number and empty texts.
    void qrybodyitemAfterInsert();
    void qrybodyitemAfterOpen();
    void qrybodyitemAfterPost();
    void qrybodyitemAfterDelete();
    void dsbodyitemStateChange();
    // Any cell changed by the user: the row is written at once.
    void cxGrid1DBTableView1EditValueChanged();
    QString ItemCountText() const;

    PapsEditPickDelegate *AbilityPicks() const { return m_ability; }
    PapsEditPickDelegate *SkillPicks() const { return m_skill; }
    PapsEditPickDelegate *FieldPicks() const { return m_field; }
    PapsEditPickDelegate *UnitPicks() const { return m_unit; }

protected:
    void setupColumns() override;

private:
    PapsEditPickDelegate *m_ability = nullptr;
    PapsEditPickDelegate *m_skill = nullptr;
    PapsEditPickDelegate *m_field = nullptr;
    PapsEditPickDelegate *m_unit = nullptr;
};
