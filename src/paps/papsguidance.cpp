/*
 * Builds the guidance panel and routes its clicks. On the left and middle are the template list,
 * the subject and text boxes, and the save, change and delete buttons; on the right are four
 * buttons that apply the text box as the day's message. Every click runs through guarded(...)
 * before reaching its Click handler. Template writes go through TBodyMsg and re-read the list with
 * LoadMessageList. The TemplateEditor remembers which template filled the boxes, so BitBtn2Click
 * changes that one, while saving and deleting make it forget it. The day's buttons ask the owner
 * whether storing may go ahead, copy the text box into FMessageText and call ApplyMessage with
 * their tag.
 */
#include "papsguidance.h"
#include "textlimit.h"
#include "writefailure.h"
#include "membermessage.h"
#include "messageservice.h"
#include "messagetemplates.h"
#include "papsstatements.h"
#include "tbodymsg.h"
#include "tdm.h"
#include "dataset.h"
#include "tmember.h"
#include "zapplication.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Auto-default is off so the button does not take Enter as a default button. Every button is at
// least 56 by 26 pixels, and the tooltip is set only when one is given.
QPushButton *button(const QString &text, const char *name, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(26);
    b->setMinimumWidth(56);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

}

PapsGuidance::PapsGuidance(PapsGuidanceOwner &Owner, QWidget *parent)
    : QWidget(parent)
    , m_owner(Owner)
{
    setObjectName(QStringLiteral("PapsGuidance"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(6);

    // Templates.
    auto *list = new QGroupBox(QStringLiteral("안내문 목록"), this);
    auto *ll = new QVBoxLayout(list);
    ll->setContentsMargins(4, 4, 4, 4);
    GridMsg = MessageTemplates::makeGrid(list);
    GridMsg->setToolTip(QStringLiteral("누르면 안내문을 불러옵니다"));
    ll->addWidget(GridMsg);
    list->setMinimumWidth(180);
    list->setMaximumWidth(260);
    row->addWidget(list, 1);

    // Subject and text.
    auto *text = new QWidget(this);
    auto *g = new QGridLayout(text);
    g->setContentsMargins(0, 6, 0, 0);
    g->setVerticalSpacing(4);
    g->addWidget(new QLabel(QStringLiteral("제목"), text), 0, 0);
    edtSubject = new QLineEdit(text);
    MessageTemplates::limitSubject(edtSubject);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    g->addWidget(edtSubject, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("내용"), text), 1, 0, Qt::AlignTop);
    Memo = new QPlainTextEdit(text);
    Memo->setObjectName(QStringLiteral("Memo"));
    // With the bar always shown, the text box keeps its width as its text grows past the visible
    // lines.
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setMinimumHeight(60);
    g->addWidget(Memo, 1, 1);
    g->setRowStretch(1, 1);
    row->addWidget(text, 3);

    auto *edit = new QVBoxLayout;
    edit->setContentsMargins(0, 6, 0, 0);
    BitBtn1 = button(QStringLiteral("저 장"), "BitBtn1", QStringLiteral("새 안내문으로 저장합니다"), this);
    BitBtn2 = button(QStringLiteral("수 정"), "BitBtn2", QStringLiteral("목록에서 고른 안내문을 고칩니다"), this);
    BitBtn3 = button(QStringLiteral("삭 제"), "BitBtn3", QStringLiteral("목록에서 고른 안내문을 지웁니다"), this);
    for (auto *b : {BitBtn1, BitBtn2, BitBtn3})
        edit->addWidget(b);
    edit->addStretch(1);
    row->addLayout(edit);

    // The day's message of members.
    auto *day = new QGroupBox(QStringLiteral("오늘의 진단결과 안내문"), this);
    auto *dg = new QGridLayout(day);
    dg->setContentsMargins(6, 6, 6, 6);
    dg->addWidget(new QLabel(QStringLiteral("수강반 전체"), day), 0, 0);
    dg->addWidget(new QLabel(QStringLiteral("선택 회원"), day), 1, 0);
    BitBtn5 = button(QStringLiteral("전체"), "BitBtn5", QStringLiteral("수강반의 모든 회원에게 오늘의 안내문을 지정합니다"), day);
    dxButton11 = button(QStringLiteral("해제"), "dxButton11", QStringLiteral("수강반의 모든 회원의 오늘 안내문을 해제합니다"), day);
    BitBtn4 = button(QStringLiteral("개별"), "BitBtn4", QStringLiteral("표에서 선택한 회원에게 오늘의 안내문을 지정합니다"), day);
    dxButton12 = button(QStringLiteral("해제"), "dxButton12", QStringLiteral("표에서 선택한 회원의 오늘 안내문을 해제합니다"), day);
    // They store the grid's row too: a click leaves the focus in it, so the screen takes or refuses a value
    // still being typed first.
    for (auto *b : {BitBtn5, dxButton11, BitBtn4, dxButton12})
        b->setFocusPolicy(Qt::TabFocus);
    dg->addWidget(BitBtn5, 0, 1);
    dg->addWidget(dxButton11, 0, 2);
    dg->addWidget(BitBtn4, 1, 1);
    dg->addWidget(dxButton12, 1, 2);
    dg->setRowStretch(2, 1);
    row->addWidget(day);

    // Made before the connections below, because GridMsgClick and BitBtn2Click use it. It shares
    // the list and both boxes, and re-reads the list through LoadMessageList.
    m_template = std::make_unique<TemplateEditor>(GridMsg, edtSubject, Memo, [this] { LoadMessageList(); });
    connect(GridMsg, &QTableWidget::cellClicked, this, [this](int, int) { guarded([this] { GridMsgClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn2Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn3Click(); }); });
    // The four day buttons pass tags 0 to 3, which are ApplyMessage's modes.
    connect(BitBtn5, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn4Click(0); }); });
    connect(dxButton11, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn4Click(1); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn4Click(2); }); });
    connect(dxButton12, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn4Click(3); }); });
}

// ---------------------------------------------------------------------------------------------------
// Templates

void PapsGuidance::LoadMessageList()
{
    MessageTemplates::fill(GridMsg, true);
}

int PapsGuidance::currentNum(bool *ok) const
{
    // With no current template, ok is false and 0 comes back, so a caller must check ok before
    // using the number.
    const std::optional<int> num = MessageTemplates::currentNum(GridMsg);
    *ok = num.has_value();
    return num.value_or(0);
}

void PapsGuidance::GridMsgClick()
{
    m_template->open();
}

void PapsGuidance::BitBtn1Click()
{
    {
        TBodyMsg msg;
        msg.FSubject = edtSubject->text();
        msg.FComment = Memo->toPlainText();
        msg.FRegDate = m_owner.now();
        // A negative result is a failure: the error is reported and the handler stops. When the
        // outcome is unknown the list is re-read, because the row may have been written anyway.
        const int added = msg.AddMessage();
        if (added < 0) {
            WriteFailure::report(msg.FLastError);
            if (msg.FOutcomeUnknown)
                LoadMessageList();
            return;
        }
        // The boxes now hold the new template's texts, not one read from the list.
        if (added == 1)
            m_template->forget();
    }
    // Reached also when nothing was added, so the list always shows the table's state after a
    // save.
    LoadMessageList();
}

void PapsGuidance::BitBtn2Click()
{
    // The template the boxes were filled from, whatever row of the list is current now.
    m_template->save(m_owner.now());
}

void PapsGuidance::BitBtn3Click()
{
    // Nothing happens when no template row is current.
    bool ok = false;
    const int num = currentNum(&ok);
    if (!ok)
        return;
    {
        TBodyMsg msg;
        if (msg.DeleteMessage(num) < 0) {
            WriteFailure::report(msg.FLastError);
            if (msg.FOutcomeUnknown)
                LoadMessageList();
            return;
        }
    }
    // The deleted template is forgotten so a later change cannot target its number, and the boxes
    // are emptied with it.
    m_template->forget();
    LoadMessageList();
    edtSubject->clear();
    Memo->clear();
}

// ---------------------------------------------------------------------------------------------------
// The day's messages

void PapsGuidance::BitBtn4Click(int Tag)
{
    // When the owner refuses, nothing is copied and nothing is stored.
    if (!m_owner.guidanceMayStore())
        return;
    // The text is taken once per click, and SaveMemberMessage reads this same field for every
    // member it writes.
    FMessageText = Memo->toPlainText();
    ApplyMessage(Tag);
}

void PapsGuidance::SaveMemberMessage(const QString &Uid, const QString &Mark, const QDate &Day)
{
    SaveMemberMessageOrWarn(Uid, Mark, FMessageText, Day);
}

void PapsGuidance::ApplyMessage(int Mode)
{
    // One date serves every member written by this click.
    const QDate today = m_owner.today();
    switch (Mode) {
    case 0:
    case 1: {
        // Mode 0 stores the mark "전체"; mode 1 passes an empty mark with the same text.
        const QString mark = Mode == 0 ? QStringLiteral("전체") : QString();
        // The active members of the owner's class range on today's date. The empty third argument
        // adds no further filter here.
        const QStringList uids =
            TMember().ListMemberUids(m_owner.guidanceClassFrom(), m_owner.guidanceClassTo(), QString(), today);
        // A failed write stops here: no further member, no re-read.
        for (const QString &uid : uids)
            SaveMemberMessage(uid, mark, today);
        // The grid is read again so its "진단결과" shows the new marks.
        m_owner.guidanceStored();
        break;
    }
    case 2:
    case 3: {
        DataSet &rows = m_owner.guidanceRows();
        // With no current row there is no member to write for, so the user is told to pick one and
        // nothing is stored.
        if (rows.eof()) {
            MessageService::instance().information(
                QStringLiteral("안내문을 저장할 원생을 먼저 목록에서 선택하여 주십시요."), QStringLiteral("알림"));
            return;
        }
        const QString mark = Mode == 2 ? QStringLiteral("개별") : QString();
        SaveMemberMessage(rows.fieldByName(PapsStatements::FieldUid).toString(), mark, today);
        // The mark shows at once; posting the row writes it like any other post of the grid.
        if (!rows.isEditing())
            rows.edit();
        rows.setFieldValue(PapsStatements::FieldMark, mark);
        rows.post();
        break;
    }
    default:
        break;
    }
}
