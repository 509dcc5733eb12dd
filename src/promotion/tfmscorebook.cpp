/*
 * Hosts a member list in Panel3 through a TDocManager and keeps the list's FTestDate equal to the
 * date box. On "설정" the dialog commits the box and asks the list to print. The list's score-book
 * print kind then reaches the handler that RegisterPrint installs, which previews one
 * TrptScorebook for the ticked uids with the list's test date.
 */
#include "tfmscorebook.h"
#include "tdocmanager.h"
#include "tfmmemberlist.h"
#include "tpanel.h"
#include "trptscorebook.h"
#include <QCalendarWidget>
#include "dateinput.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfmScorebook::TfmScorebook(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmScorebook"));
    setWindowTitle(QStringLiteral("fmScorebook"));
    resize(370, 640);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(40);
    auto *top = new QHBoxLayout(Panel1);
    top->setContentsMargins(10, 4, 10, 4);
    Label1 = new QLabel(QStringLiteral("심사일"), Panel1);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    deTestDate = new DateInput(Panel1);
    deTestDate->setObjectName(QStringLiteral("deTestDate"));
    deTestDate->setMinimumWidth(130);
    top->addWidget(Label1);
    top->addWidget(deTestDate);
    top->addStretch(1);
    layout->addWidget(Panel1);

    Panel3 = new TPanel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    layout->addWidget(Panel3, 1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(62);
    auto *bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(10, 10, 10, 10);
    bottom->addStretch(1);
    bStart = new QPushButton(QStringLiteral("설정"), Panel2);
    bStart->setObjectName(QStringLiteral("bStart"));
    bStart->setMinimumSize(90, 36);
    bCancel = new QPushButton(QStringLiteral("닫기"), Panel2);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setMinimumSize(90, 36);
    bStart->setAutoDefault(false);
    bCancel->setAutoDefault(false);
    bottom->addWidget(bStart);
    bottom->addWidget(bCancel);
    layout->addWidget(Panel2);

    // The list's date follows the box: a date typed without the calendar counts as well, so the sheets
    // never carry a date other than the one shown.
    connect(deTestDate, &QDateEdit::dateChanged, this, [this] { deTestDateCloseUp(); });
    connect(bStart, &QPushButton::clicked, this, &TfmScorebook::bStartClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate();
}

TfmScorebook::~TfmScorebook()
{
    // Releases the document manager in the destructor body, before the remaining members and the
    // dialog's child widgets are destroyed.
    FDocManager.reset();
}

void TfmScorebook::RegisterPrint()
{
    TfmMemberList::SetPrintHandler(TfmMemberList::PrintScoreBook, [](TfmMemberList &List, const QString &Uids) {
        // The report is local: it is built, given the uids and the date, previewed and destroyed
        // within one call.
        TrptScorebook rpt(&List);
        rpt.FUidList = Uids;
        rpt.FTestDate = List.FTestDate;
        rpt.Preview();
    });
}

void TfmScorebook::FormCreate()
{
    RegisterPrint();
    {
        // Signals are blocked so that setting today's date does not run deTestDateCloseUp before
        // the list exists; the date is copied to the list explicitly once it does.
        QSignalBlocker block(deTestDate);
        deTestDate->setDate(QDate::currentDate());
    }
    FDocManager = std::make_unique<TDocManager>(this);
    // The list must be created before MemberList can return it and before its print kind and date
    // are set.
    FDocManager->ShowForm<TfmMemberList>(Panel3, nullptr);
    if (TfmMemberList *list = MemberList()) {
        list->FPrintKind = TfmMemberList::PrintScoreBook;
        // Midnight of the chosen day, so the stored value carries the date alone.
        list->FTestDate = QDateTime(deTestDate->date(), QTime(0, 0));
    }
}

TfmMemberList *TfmScorebook::MemberList() const
{
    // Returns nullptr when no manager exists yet or when the hosted form is not a TfmMemberList.
    return FDocManager ? qobject_cast<TfmMemberList *>(FDocManager->Form()) : nullptr;
}

void TfmScorebook::deTestDateCloseUp()
{
    if (TfmMemberList *list = MemberList())
        list->FTestDate = QDateTime(deTestDate->date(), QTime(0, 0));
}

void TfmScorebook::bStartClick()
{
    // The sheets carry the box's date: one still typed is taken, or refused and nothing is printed.
    if (!deTestDate->commit()) {
        deTestDate->setFocus();
        return;
    }
    // With no hosted list the click does nothing.
    if (TfmMemberList *list = MemberList())
        list->btnPrintClick();
}
