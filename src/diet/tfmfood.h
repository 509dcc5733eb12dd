#pragma once
#include "tfmmemberbase.h"
#include "tmcheckbox.h"
#include <QStringList>
#include <optional>

class DietButton;
class DietChecklist;
class QLabel;
class QScrollArea;

// The diet screen: a checklist of the active members under pictures of their names' initial
// syllables, and one diet sheet printed per ticked member.
class TfmFood : public TfmMemberBase
{
    Q_OBJECT
public:
    explicit TfmFood(QWidget *parent = nullptr);
    ~TfmFood() override;

    // Initial syllables that bound the 14 groups; group g runs from bound g to bound g + 1 (exclusive),
    // compared on the bytes of the names as stored.
    static const QStringList Bounds;
    static constexpr int ColumnWidth = 150;
    static constexpr int RowHeight = 30;

    void FormCreate();
    void Panel1Resize();
    void BuildMemberChecklist();
    // Ticked members as 'uid1','uid2' in checklist order; empty when none is ticked.
    QString CheckedUidList() const;
    // Scrolls the checklist by one line per notch; down for a negative delta.
    void FormMouseWheel(int WheelDelta);

    // Boxes of the current build (named Mcheck0, Mcheck1, ...), in build order; none past the count.
    int checkCount() const { return FCheckCount; }
    std::optional<TMCheckBox> checkBox(int Index) const;
    int columns() const;
    // The smallest size at which the strip shows its title and every button whole and the list a few
    // rows; the form is created at it (the form host keeps it at least that large).
    QSize smallestSize() const;
    // The canvas of the scroll box that draws the boxes, and the members with their ticks.
    DietChecklist *checklist() const { return m_content; }

    QWidget *Panel1 = nullptr;
    QWidget *pnlTop = nullptr;
    QLabel *lblTitle = nullptr;
    DietButton *dxButton4 = nullptr; // 신규
    DietButton *dxButton2 = nullptr; // 전체선택
    DietButton *dxButton3 = nullptr; // 전체해제
    DietButton *dxButton1 = nullptr; // print
    QScrollArea *SBox = nullptr;

public slots:
    void dxButton1Click();
    void dxButton2Click();
    void dxButton3Click();
    void dxButton4Click();
    // A check command with no control: the caption of the second box, then the ticked list.
    void Button1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void buildForm();
    void placeButtons();

    // Places pictures and boxes for the current number of columns; nothing when that has not changed.
    void layoutChecklist();
    void clearChecklist();

    QList<QLabel *> m_pictures; // one per group, in group order
    QList<int> m_groupCounts;
    DietChecklist *m_content = nullptr; // the scroll box's canvas
    QLabel *m_spacer = nullptr;    // below the last row, to extend the scroll area
    bool m_built = false;
    int m_laidOutColumns = 0;
    int FCheckCount = 0;
};
