/*
 * Builds and runs the modal card for adding a member to the members table or editing one already
 * there. buildForm lays out the widgets, and FormCreate then opens the query, applies the column
 * text limits and clears the card. SetCardMode chooses between entering a new identifier (mode 0,
 * which inserts) and editing a loaded one (any other mode, which updates). LoadMemberCard fills
 * the boxes and keeps three snapshots: the stored row, the column values the boxes give, and the
 * widget states. UpdateMember and ReloadKeepingEdits compare against these so that only changed
 * columns are written and a concurrent change is caught. The columns() table ties each stored
 * column to its bind parameter and to the widget value it is written from. An event filter makes
 * Enter walk the fields in tab order.
 */
#include "tfmmemberinfo.h"
#include "textlimit.h"
#include "ages.h"
#include "cp949.h"
#include "db/query.h"
#include "messageservice.h"
#include "tdm.h"
#include "zapplication.h"
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include "dateinput.h"
#include "loadedrow.h"
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

namespace {
// The issue date and time the card starts with. buildForm sets it, ClearCard never touches it, and
// only a loaded card replaces it.
const QDateTime kDesignIssueDate(QDate(2007, 7, 31), QTime(0, 24, 28));

// Zero-padded numbers from "from" to "to", both included. For example, numbers(0, 23, 2) gives
// "00" … "23" and numbers(1, 16, 1) gives "1" … "16". The list is empty when from is greater than
// to.
QStringList numbers(int from, int to, int width)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
    return out;
}

// An editable or fixed combo with the given items. A width of zero or less leaves the width free.
QComboBox *makeCombo(QWidget *parent, const char *name, const QStringList &items, bool editable, int width)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    // A typed text stays the box's text; it never becomes a new item.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setMaxVisibleItems(16);
    if (width > 0)
        c->setFixedWidth(width);
    return c;
}

// Chooses the item with that text, or shows the text itself when no item has it.
void setComboText(QComboBox *c, const QString &text)
{
    // The match is exact and case-sensitive, so "class 0" would not choose the item "Class 0".
    const int i = c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
        c->setCurrentIndex(i);
        if (c->isEditable())
            c->setEditText(text);
        return;
    }
    // With no match the index goes to -1. A non-editable box then shows nothing, and only an
    // editable box can show the unmatched text.
    c->setCurrentIndex(-1);
    if (c->isEditable())
        c->setEditText(text);
}

QLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// No arrows and right-aligned. Every caller passes the full int range, so a stored number is never
// clamped on display.
QSpinBox *makeNumber(QWidget *parent, const char *name, int min, int max, int width)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    s->setFixedWidth(width);
    return s;
}

DateInput *makeDate(QWidget *parent, const char *name)
{
    auto *d = new DateInput(parent);
    d->setObjectName(QLatin1String(name));
    d->setMinimumDate(QDate(100, 1, 1)); // as far back as the box goes, so a stored date is shown as it is
    d->setMaximumDate(QDate(9999, 12, 31));
    d->setFixedWidth(120);
    return d;
}

// Plain text only, so a caption is never read as rich text.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Lays the widgets side by side in a margin-free row and reparents each one to it. The trailing
// stretch keeps them packed to the left.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    for (QWidget *x : widgets) {
        x->setParent(w);
        h->addWidget(x);
    }
    h->addStretch(1);
    return w;
}

// A null or invalid value reads as 0, so a missing row or a NULL column leaves number boxes at
// zero.
int toInt(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

// A null or invalid value reads as an empty text.
QString toText(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}
}

// The widgets are built first because FormCreate fills and clears them.
TfmMemberInfo::TfmMemberInfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fmMemberInfo"));
    setWindowTitle(QStringLiteral("원생정보수정"));
    setModal(true);
    buildForm();
    FormCreate();
}

TfmMemberInfo::~TfmMemberInfo() = default;

// Lays out a title strip, a grid of captioned fields in columns 0–1 and 3–4, and a row of buttons.
// It then sets the tab order and the Enter order and connects the buttons.
void TfmMemberInfo::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 10);
    outer->setSpacing(8);

    lblTitle = new QLabel(QStringLiteral(" 원생정보"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setStyleSheet(QStringLiteral("QLabel { background: #3a5a9c; color: white; font-weight: bold; "
                                           "padding: 6px 8px; }"));
    outer->addWidget(lblTitle);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(14, 4, 14, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Column 2 holds no widget; it is the fixed gap between the two columns of fields.
    grid->setColumnMinimumWidth(2, 24);
    outer->addWidget(body);

    // Left column: who the member is.
    edtuID = makeEdit(body, "edtuID");
    edtuID->setFixedWidth(140);
    // In edit mode this label shows the identifier in place of the edit box and the check button.
    // SetCardMode switches which of them is visible.
    lbluID = new QLabel(body);
    lbluID->setObjectName(QStringLiteral("lbluID"));
    lbluID->setTextFormat(Qt::PlainText);
    lbluID->setMinimumWidth(140);
    lbluID->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    btnID = new QPushButton(QStringLiteral("중복확인"), body);
    btnID->setObjectName(QStringLiteral("btnID"));
    edtName = makeEdit(body, "edtName");
    edtName->setFixedWidth(140);

    deBirthDay = makeDate(body, "deBirthDay");
    cmbHour = makeCombo(body, "cmbHour", numbers(0, 23, 2), true, 58);
    cmbMin = makeCombo(body, "cmbMin", numbers(0, 59, 2), true, 58);

    // A group widget for the calendar choice. fieldState and setFieldState treat it as one field
    // and read it through its two radio buttons.
    rgDate = new QWidget(body);
    rgDate->setObjectName(QStringLiteral("rgDate"));
    rbSolar = new QRadioButton(QStringLiteral("양력"), rgDate);
    rbLunar = new QRadioButton(QStringLiteral("음력"), rgDate);
    rbSolar->setObjectName(QStringLiteral("rbSolar"));
    rbLunar->setObjectName(QStringLiteral("rbLunar"));
    {
        auto *h = new QHBoxLayout(rgDate);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        h->addWidget(rbSolar);
        h->addWidget(rbLunar);
        h->addStretch(1);
        // The button group makes solar and lunar exclusive within the row.
        auto *g = new QButtonGroup(rgDate);
        g->addButton(rbSolar, 0);
        g->addButton(rbLunar, 1);
    }
    chkMonth = new QCheckBox(QStringLiteral("윤달"), body);
    chkMonth->setObjectName(QStringLiteral("chkMonth"));

    rgSex = new QWidget(body);
    rgSex->setObjectName(QStringLiteral("rgSex"));
    rbMale = new QRadioButton(QStringLiteral("남"), rgSex);
    rbFemale = new QRadioButton(QStringLiteral("여"), rgSex);
    rbMale->setObjectName(QStringLiteral("rbMale"));
    rbFemale->setObjectName(QStringLiteral("rbFemale"));
    {
        auto *h = new QHBoxLayout(rgSex);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        h->addWidget(rbMale);
        h->addWidget(rbFemale);
        h->addStretch(1);
        auto *g = new QButtonGroup(rgSex);
        g->addButton(rbMale, 0);
        g->addButton(rbFemale, 1);
    }

    edtSName = makeEdit(body, "edtSName");
    edtSName->setFixedWidth(140);
    cmbSchool = makeCombo(body, "cmbSchool",
                          {QStringLiteral("유아부"), QStringLiteral("초등학교"), QStringLiteral("중학교"),
                           QStringLiteral("고등학교"), QStringLiteral("성인부")},
                          true, 100);
    // Year and class take the full int range, so stored numbers are shown as they are.
    edtSYear = makeNumber(body, "edtSYear", INT_MIN, INT_MAX, 50);
    edtSClass = makeNumber(body, "edtSClass", INT_MIN, INT_MAX, 50);
    edtEmail = makeEdit(body, "edtEmail");
    edtHomepage = makeEdit(body, "edtHomepage");
    edthobby = makeEdit(body, "edthobby");
    edtTalent = makeEdit(body, "edtTalent");

    // Right column: class, grade, fees, account and state.
    QStringList classes;
    for (int i = 0; i <= 9; ++i)
        classes << QStringLiteral("Class %1").arg(i);
    cmbGClass = makeCombo(body, "cmbGClass", classes, true, 110);
    deRegdate = makeDate(body, "deRegdate");
    cmbMotive = makeCombo(body, "cmbMotive",
                          {QStringLiteral("인성교육"), QStringLiteral("체력단련"), QStringLiteral("호신"),
                           QStringLiteral("성격교정"), QStringLiteral("단체생활"), QStringLiteral("선수"),
                           QStringLiteral("진학")},
                          true, 110);
    // Index 0 holds the placeholder item, followed by "1" to "16".
    cmbDone = makeCombo(body, "cmbDone", QStringList{QStringLiteral("선택")} + numbers(1, 16, 1), true, 64);
    cmbDTwo = makeCombo(body, "cmbDTwo",
                        {QStringLiteral("급"), QStringLiteral("품보"), QStringLiteral("품"), QStringLiteral("단보"),
                         QStringLiteral("단")},
                        true, 64);
    cmbDThree = makeCombo(body, "cmbDThree", QStringList{QStringLiteral("선택")} + numbers(1, 36, 1), true, 64);
    deDDate = makeDate(body, "deDDate");
    edtCost = makeNumber(body, "edtCost", INT_MIN, INT_MAX, 110);
    // Shows digit group separators in the fee.
    edtCost->setGroupSeparatorShown(true);
    // Not editable. Its index is the payment day itself, with index 0 as the placeholder, so index
    // n stands for day n and columns() writes the index.
    cmbCostDay = makeCombo(body, "cmbCostDay", QStringList{QStringLiteral("선택")} + numbers(1, 31, 1), false, 70);
    edtPasswd = makeEdit(body, "edtPasswd");
    edtPasswd->setEchoMode(QLineEdit::Password);
    edtPasswd->setFixedWidth(140);
    edtPasswd1 = makeEdit(body, "edtPasswd1");
    edtPasswd1->setEchoMode(QLineEdit::Password);
    edtPasswd1->setFixedWidth(140);
    for (QLineEdit *pw : {edtPasswd, edtPasswd1}) {
        // The password is never offered to other programs through the clipboard or input history.
        pw->setContextMenuPolicy(Qt::NoContextMenu);
        pw->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    }
    edtPoint = makeNumber(body, "edtPoint", INT_MIN, INT_MAX, 110);
    cmbState = makeCombo(body, "cmbState",
                         {QStringLiteral("입관"), QStringLiteral("퇴관"), QStringLiteral("복관"), QStringLiteral("명예"),
                          QStringLiteral("신규"), QStringLiteral("휴관"), QStringLiteral("일반신규")},
                         true, 110);
    // r counts rows. left() puts an optional caption in column 0 and the field in column 1.
    int r = 0;
    auto left = [&](const QString &label, QWidget *w) {
        if (!label.isEmpty())
            grid->addWidget(caption(label, body), r, 0);
        grid->addWidget(w, r, 1);
        ++r;
    };
    left(QStringLiteral("회원 ID"), row(body, {edtuID, lbluID, btnID}));
    left(QStringLiteral("성    명"), edtName);
    left(QStringLiteral("생년월일"),
         row(body, {deBirthDay, caption(QStringLiteral("시"), body), cmbHour, caption(QStringLiteral("분"), body), cmbMin}));
    // This row has no caption and sits directly under the birth date.
    left(QString(), row(body, {rgDate, chkMonth}));
    left(QStringLiteral("성    별"), rgSex);
    left(QStringLiteral("학    교"), row(body, {edtSName, cmbSchool}));
    left(QStringLiteral("학년  반"), row(body, {edtSYear, caption(QStringLiteral("학년"), body), edtSClass,
                                                 caption(QStringLiteral("반"), body)}));
    left(QStringLiteral("이 메 일"), edtEmail);
    left(QStringLiteral("홈페이지"), edtHomepage);
    left(QStringLiteral("취    미"), edthobby);
    left(QStringLiteral("특    기"), edtTalent);
    const int leftRows = r;

    // The right column restarts at row 0 in columns 3 and 4, so both columns share rows.
    r = 0;
    auto right = [&](const QString &label, QWidget *w) {
        grid->addWidget(caption(label, body), r, 3);
        grid->addWidget(w, r, 4);
        ++r;
    };
    right(QStringLiteral("수 강 반"), cmbGClass);
    right(QStringLiteral("입관일자"), deRegdate);
    right(QStringLiteral("입관동기"), cmbMotive);
    right(QStringLiteral("승품단급"), row(body, {cmbDone, cmbDTwo, cmbDThree}));
    right(QStringLiteral("발급일자"), deDDate);
    right(QStringLiteral("수 강 료"), row(body, {edtCost, caption(QStringLiteral("원"), body)}));
    right(QStringLiteral("납 입 일"), row(body, {cmbCostDay, caption(QStringLiteral("일"), body)}));
    right(QStringLiteral("비밀번호"), edtPasswd);
    right(QStringLiteral("비밀번호"), edtPasswd1);
    right(QStringLiteral("점    수"), edtPoint);
    right(QStringLiteral("수강구분"), cmbState);
    // Both columns have 11 rows, so row 11 takes the spare height and the fields stay packed at
    // the top.
    grid->setRowStretch(std::max(leftRows, r), 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    // Its text comes from SetCardMode: save for a new card, modify for an edit.
    btnSave = new QPushButton(this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    BitBtn2 = new QPushButton(QStringLiteral("닫기"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {btnSave, BitBtn2}) {
        b->setMinimumWidth(90);
        // With no default or auto-default button, Enter never clicks a button by itself; the event
        // filter decides what Enter does.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    btnID->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 0, 14, 0);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(BitBtn2);
    outer->addLayout(buttons);

    // Tab order: down the left column, down the right one, then the buttons.
    const QList<QWidget *> order = {edtuID, btnID, edtName, deBirthDay, cmbHour, cmbMin, rbSolar, rbLunar,
                                    chkMonth, rbMale, rbFemale, edtSName, cmbSchool, edtSYear, edtSClass,
                                    edtEmail, edtHomepage, edthobby, edtTalent, cmbGClass, deRegdate, cmbMotive,
                                    cmbDone, cmbDTwo, cmbDThree, deDDate, edtCost, cmbCostDay, edtPasswd,
                                    edtPasswd1, edtPoint, cmbState, btnSave, BitBtn2};
    // Chains each widget to the next in the listed order.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Enter walks the fields in tab order, from every field and from the save button; it passes the
    // "중복확인" button by, which is clicked, not typed in.
    m_enterOrder = order;
    m_enterOrder.removeAll(btnID);
    for (QWidget *w : m_enterOrder) {
        // The close button gets no filter, so Enter on it is not redirected. It remains a place
        // Enter can move to.
        if (w == BitBtn2)
            continue;
        w->installEventFilter(this);
        // The key presses of an editable combo go to its line edit, so the filter is installed
        // there as well. eventFilter maps the line edit back to its combo through its parent.
        if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
            c->lineEdit()->installEventFilter(this);
    }

    connect(btnID, &QPushButton::clicked, this, [this] { guarded([this] { btnIDClick(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { guarded([this] { btnSaveClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &TfmMemberInfo::BitBtn2Click);

    // Design values that clearing leaves alone.
    cmbHour->setCurrentIndex(0);
    cmbMin->setCurrentIndex(0);
    chkMonth->setChecked(false);
    // m_issueTime keeps the time part, which the date box cannot show.
    setIssueDateTime(kDesignIssueDate);
}

void TfmMemberInfo::applyLimits()
{
    // Typed texts stay within their columns, counted as the columns count (characters in our euckr
    // schema, bytes in a latin1 database); the sizes here are those declared, in bytes, for when the
    // server's own cannot be read.
    const struct {
        QWidget *box;
        const char *column;
        int declared;
        const char *field;
    } limits[] = {{edtuID, "uid", 30, "회원 ID"},         {edtName, "uname", 30, "성명"},
                  {edtSName, "stu_s01", 50, "학교"},       {edtEmail, "uemail", 100, "이메일"},
                  {edtHomepage, "uhomepage", 100, "홈페이지"}, {edthobby, "hoby", 100, "취미"},
                  {edtTalent, "talent", 100, "특기"},      {edtPasswd, "ppasswd", 255, "비밀번호"},
                  {edtPasswd1, "ppasswd", 255, "비밀번호"}, {cmbHour, "kfood", 10, "생년월일 시"},
                  {cmbMin, "dfood", 10, "생년월일 분"},    {cmbSchool, "stu_s02", 30, "학교 구분"},
                  {cmbGClass, "uclass", 30, "수강반"},     {cmbMotive, "regdong", 50, "입관동기"},
                  {cmbDone, "done", 10, "승품단급"},       {cmbDTwo, "dtwo", 10, "승품단급"},
                  {cmbDThree, "dthree", 10, "승품단급"},   {cmbState, "bigo", 20, "수강구분"}};
    // Limits as the server reports them for the members table. A column missing from that map
    // falls back to the declared byte size in the table above.
    const auto server = TextLimit::ofTable(DM->ZCon, QStringLiteral("members"));
    for (const auto &l : limits) {
        const db::ColumnLimit::Limit limit =
            server.value(QLatin1String(l.column), db::ColumnLimit::bytes(l.declared));
        // Every entry is either a line edit or a combo box. Both password boxes take the limit of
        // the same column.
        if (auto *e = qobject_cast<QLineEdit *>(l.box))
            TextLimit::apply(e, limit, QString::fromUtf8(l.field));
        else if (auto *c = qobject_cast<QComboBox *>(l.box))
            TextLimit::apply(c, limit, QString::fromUtf8(l.field));
    }
}

// Needs DM->ZCon. The query created here is shared by UidExists, LoadMemberCard and InsertMember,
// so none of them can run before this. The card starts empty in new-member mode.
void TfmMemberInfo::FormCreate()
{
    Query = std::make_unique<db::Query>(DM->ZCon);
    applyLimits();
    deBirthDay->setDate(QDate::currentDate());
    deRegdate->setDate(QDate::currentDate());
    SetCardMode(0);
    ClearCard();
}

// Centres the dialog on the primary screen's available area on the first show only. A later show
// keeps the position the user chose, and with no primary screen the position is left alone.
void TfmMemberInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        if (QScreen *s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    }
}

// Joins the shown issue date with the hidden time in m_issueTime, so loading and then saving keeps
// the stored time of day.
QDateTime TfmMemberInfo::issueDateTime() const
{
    return QDateTime(deDDate->date(), m_issueTime);
}

// Splits the value: the date goes to the box and the time is held aside.
void TfmMemberInfo::setIssueDateTime(const QDateTime &value)
{
    deDDate->setDate(value.date());
    m_issueTime = value.time();
}

// Mode 0 enters a new member: the identifier box and check button are shown and save inserts. Mode
// 1 edits a loaded member: the identifier is shown as a label and save updates. Any other value is
// stored in FMode but changes no widget, and btnSaveClick treats every non-zero mode as an edit.
void TfmMemberInfo::SetCardMode(int Mode)
{
    FMode = Mode;
    if (Mode == 0) {
        edtuID->setVisible(true);
        btnID->setVisible(true);
        lbluID->setVisible(false);
        btnSave->setText(QStringLiteral("저장"));
    } else if (Mode == 1) {
        edtuID->setVisible(false);
        btnID->setVisible(false);
        lbluID->setVisible(true);
        btnSave->setText(QStringLiteral("수정"));
    }
}

// Resets the fields to their new-card defaults. The hour, minute, leap-month box and issue date
// are left as buildForm set them or as a loaded card left them.
void TfmMemberInfo::ClearCard()
{
    for (QLineEdit *e : {edtuID, edtName, edtSName, edtEmail, edtHomepage, edthobby, edtTalent, edtPasswd, edtPasswd1})
        e->clear();
    deBirthDay->setDate(QDate::currentDate());
    deRegdate->setDate(QDate::currentDate());
    rbSolar->setChecked(true);
    rbMale->setChecked(true);
    setComboText(cmbState, QStringLiteral("명예"));
    // No item is empty, so this clears the index and shows an empty school kind.
    setComboText(cmbSchool, QString());
    edtSYear->setValue(0);
    edtSClass->setValue(0);
    setComboText(cmbDone, QStringLiteral("선택"));
    setComboText(cmbDTwo, QStringLiteral("급"));
    setComboText(cmbDThree, QStringLiteral("선택"));
    setComboText(cmbGClass, QStringLiteral("Class 0"));
    setComboText(cmbMotive, QStringLiteral("인성교육"));
    edtCost->setValue(0);
    // Index 0 is the placeholder, which columns() writes as payment day 0.
    cmbCostDay->setCurrentIndex(0);
    edtPoint->setValue(1000);
}

// Counts the rows holding the identifier through a bound parameter; the result is true when there
// is at least one. It reuses the shared Query, so the SQL set there before is replaced.
bool TfmMemberInfo::UidExists(const QString &Uid)
{
    Query->setSql(QStringLiteral("select count(*) from members where uid=:uid"));
    Query->clearBindings();
    Query->bindValue(QStringLiteral("uid"), Uid);
    return Query->open().value(0, 0).toLongLong() > 0;
}

// Fills every box from the row with this identifier. It then keeps three snapshots for later
// saves: m_loaded (the stored row), m_shown (the column values as the filled boxes give them) and
// m_loadedFields (each widget's state).
void TfmMemberInfo::LoadMemberCard(const QString &Uid)
{
    FUid = Uid;
    // Each column twice: as text for the boxes, and as the bytes stored, which a later save compares.
    QStringList names;
    for (const Column &c : columns())
        names << QLatin1String(c.name);
    Query->setSql(QStringLiteral("select %1 from members where uid=:uid").arg(LoadedRow::selectList(names)));
    Query->clearBindings();
    Query->bindValue(QStringLiteral("uid"), Uid);
    const DataSet rows = Query->open();
    // Without a row every column reads as null: empty texts and zeros.
    auto col = [&](const char *name) -> QVariant {
        return rows.isEmpty() ? QVariant() : rows.value(0, QLatin1String(name));
    };

    edtName->setText(toText(col("uname")));
    bool okY = false, okM = false, okD = false;
    // Year, month and day are stored as texts, and each must parse as an integer.
    const int y = toText(col("uyear")).trimmed().toInt(&okY);
    const int m = toText(col("umonth")).trimmed().toInt(&okM);
    const int d = toText(col("uday")).trimmed().toInt(&okD);
    // A year below 1 or an unparsable part gives an invalid date. QDate also rejects impossible
    // days, such as day 30 of month 2.
    QDate birth = okY && okM && okD && y >= 1 ? QDate(y, m, d) : QDate();
    // An invalid date, or one before the box's minimum, is replaced by a fixed default birth date.
    if (!birth.isValid() || birth < deBirthDay->minimumDate())
        birth = QDate(1990, 1, 1);
    deBirthDay->setDate(birth);

    // The hour and minute come from the KFood and DFood columns. An unmatched stored text is still
    // shown, because both boxes are editable.
    setComboText(cmbHour, toText(col("KFood")));
    setComboText(cmbMin, toText(col("DFood")));
    // Only the exact text "1" ticks the leap-month box; null and any other text leave it clear.
    chkMonth->setChecked(toText(col("DSubject")) == QStringLiteral("1"));
    (toText(col("ubirth")) == QStringLiteral("양") ? rbSolar : rbLunar)->setChecked(true);
    (toText(col("sex")) == QStringLiteral("남") ? rbMale : rbFemale)->setChecked(true);
    setComboText(cmbState, toText(col("bigo")));
    edtSName->setText(toText(col("stu_s01")));
    setComboText(cmbSchool, toText(col("stu_s02")));
    edtSYear->setValue(toInt(col("stu_c")));
    edtSClass->setValue(toInt(col("stu_b")));
    edtPoint->setValue(toInt(col("mile")));
    edtEmail->setText(toText(col("uemail")));
    edtHomepage->setText(toText(col("uhomepage")));
    setComboText(cmbDone, toText(col("done")));
    setComboText(cmbDTwo, toText(col("dtwo")));
    setComboText(cmbDThree, toText(col("dthree")));
    // A null column reads as 0 seconds.
    setIssueDateTime(FromWallClockSeconds(col("ddate").toLongLong()));
    edthobby->setText(toText(col("hoby")));
    edtTalent->setText(toText(col("talent")));
    setComboText(cmbGClass, toText(col("uclass")));
    edtCost->setValue(toInt(col("cost")));
    const int costDay = toInt(col("costday"));
    // A stored day from 0 to 31 chooses the item at that index, so 15 chooses "15". Anything else,
    // for example 40 or -1, shows the placeholder.
    cmbCostDay->setCurrentIndex(costDay >= 0 && costDay < cmbCostDay->count() ? costDay : 0);
    setComboText(cmbMotive, toText(col("regdong")));
    // Only the date part of the registration time is shown.
    deRegdate->setDate(FromWallClockSeconds(col("regdate").toLongLong()).date());
    edtPasswd->setText(toText(col("ppasswd")));
    // The confirm box gets the stored password, so an edit that leaves the password alone passes
    // passwordsDiffer.
    edtPasswd1->setText(edtPasswd->text());
    lbluID->setText(Uid);

    // Every column but the key is compared when saving; the key names the row.
    m_loaded = LoadedRow(QStringLiteral("members"), {{QStringLiteral("uid"), Uid}}, names, rows);
    // m_shown is computed from the boxes just filled, not from the stored texts. A column the
    // boxes reshape, such as an unparsable birth year shown as the default date, therefore counts
    // as changed only after the user edits it.
    m_shown = shownValues();
    // The baseline that ReloadKeepingEdits uses to tell which boxes the user touched.
    m_loadedFields = fieldStates();
}

// Every editable field with the caption used in messages. fieldStates and ReloadKeepingEdits index
// the list by position. The identifier is left out because it names the row. The three rank boxes
// share one caption and the two password boxes another, and ReloadKeepingEdits lists each caption
// once.
QList<TfmMemberInfo::Field> TfmMemberInfo::fields() const
{
    return {{edtName, QStringLiteral("성명")},         {deBirthDay, QStringLiteral("생년월일")},
            {cmbHour, QStringLiteral("시")},            {cmbMin, QStringLiteral("분")},
            {rgDate, QStringLiteral("양력/음력")},      {chkMonth, QStringLiteral("윤달")},
            {rgSex, QStringLiteral("성별")},            {edtSName, QStringLiteral("학교")},
            {cmbSchool, QStringLiteral("학교 구분")},   {edtSYear, QStringLiteral("학년")},
            {edtSClass, QStringLiteral("반")},          {edtEmail, QStringLiteral("이메일")},
            {edtHomepage, QStringLiteral("홈페이지")},  {edthobby, QStringLiteral("취미")},
            {edtTalent, QStringLiteral("특기")},        {cmbGClass, QStringLiteral("수강반")},
            {deRegdate, QStringLiteral("입관일자")},    {cmbMotive, QStringLiteral("입관동기")},
            {cmbDone, QStringLiteral("승품단급")},      {cmbDTwo, QStringLiteral("승품단급")},
            {cmbDThree, QStringLiteral("승품단급")},    {deDDate, QStringLiteral("발급일자")},
            {edtCost, QStringLiteral("수강료")},        {cmbCostDay, QStringLiteral("납입일")},
            {edtPasswd, QStringLiteral("비밀번호")},    {edtPasswd1, QStringLiteral("비밀번호")},
            {edtPoint, QStringLiteral("점수")},         {cmbState, QStringLiteral("수강구분")}};
}

// Snapshot of every field's state, in fields() order.
QVariantList TfmMemberInfo::fieldStates() const
{
    QVariantList out;
    for (const Field &f : fields())
        out << fieldState(f.widget);
    return out;
}

// One comparable value per field. The radio groups give a bool (true for lunar and for male), the
// issue date gives its full date and time, other dates give a QDate, texts give a string, editable
// combos give their text, the fixed combo gives its index, and an unknown widget gives an invalid
// QVariant.
QVariant TfmMemberInfo::fieldState(QWidget *w) const
{
    if (w == rgDate)
        return rbLunar->isChecked();
    if (w == rgSex)
        return rbMale->isChecked();
    // Checked before the generic date case, because deDDate is also a DateInput and would
    // otherwise lose its time part.
    if (w == deDDate)
        return issueDateTime(); // with the time of day the box does not show
    if (auto *d = qobject_cast<DateInput *>(w))
        return d->date();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->isEditable() ? QVariant(c->currentText()) : QVariant(c->currentIndex());
    if (auto *n = qobject_cast<QSpinBox *>(w))
        return n->value();
    if (auto *b = qobject_cast<QCheckBox *>(w))
        return b->isChecked();
    return {};
}

// The inverse of fieldState, with the branches in the same order. A false value chooses solar and
// female.
void TfmMemberInfo::setFieldState(QWidget *w, const QVariant &value)
{
    if (w == rgDate)
        (value.toBool() ? rbLunar : rbSolar)->setChecked(true);
    else if (w == rgSex)
        (value.toBool() ? rbMale : rbFemale)->setChecked(true);
    else if (w == deDDate)
        setIssueDateTime(value.toDateTime());
    else if (auto *d = qobject_cast<DateInput *>(w))
        d->setDate(value.toDate());
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(value.toString());
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->isEditable() ? setComboText(c, value.toString()) : c->setCurrentIndex(value.toInt());
    else if (auto *n = qobject_cast<QSpinBox *>(w))
        n->setValue(value.toInt());
    else if (auto *b = qobject_cast<QCheckBox *>(w))
        b->setChecked(value.toBool());
}

void TfmMemberInfo::ReloadKeepingEdits()
{
    const QList<Field> list = fields();
    const QVariantList typed = fieldStates();
    // Copied before LoadMemberCard replaces m_loadedFields with the states built from what the
    // server holds now.
    const QVariantList loaded = m_loadedFields;
    // Reloads the member whose identifier FUid holds from the earlier load.
    LoadMemberCard(FUid);
    // What the server holds now is what a save compares against and what untouched boxes show; the
    // boxes the user changed get the user's values back, so the next save writes exactly those.
    QStringList both;
    for (int i = 0; i < list.size(); ++i) {
        // A box still equal to its old loaded state was not touched, so it keeps the fresh server
        // value.
        if (typed[i] == loaded.value(i))
            continue;
        // A caption is reported when both the server and the user changed that field to different
        // values. For example, old name A, typed B and server C is reported, while a server value
        // of B is not.
        if (m_loadedFields[i] != loaded.value(i) && m_loadedFields[i] != typed[i] && !both.contains(list[i].caption))
            both << list[i].caption;
        // Puts the typed value back. Where it differs from the fresh m_shown, the next
        // UpdateMember sees it as a change and writes it.
        setFieldState(list[i].widget, typed[i]);
    }
    if (!both.isEmpty())
        MessageService::instance().information(
            QStringLiteral("다른 곳에서도 고친 칸이 있습니다: %1\n이 카드에서 고친 내용을 그대로 두었습니다. "
                           "저장하면 이 칸들은 이 카드의 내용으로 바뀝니다.")
                .arg(both.join(QStringLiteral(", "))),
            QStringLiteral("원생정보수정"));
}

const QList<TfmMemberInfo::Column> &TfmMemberInfo::columns()
{
    // The 30 columns of a card in the order of the table, with the parameter each is written through.
    using C = TfmMemberInfo;
    // Two-digit zero padding, so month 3 is written as "03".
    static const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // Static, and each lambda reads the card it is passed. The first string is the table column
    // and the second the bind parameter name; they can differ, so KFood is bound as :Hour. Index 0
    // is uid: the typed identifier in mode 0, otherwise FUid. The birth year is written as an int,
    // while month and day are two-digit texts. costday turns index -1 into 0.
    static const QList<Column> list = {
        {"uid", "uid", [](const C &c) -> QVariant { return c.FMode == 0 ? c.edtuID->text() : c.FUid; }},
        {"uname", "uname", [](const C &c) -> QVariant { return c.edtName->text(); }},
        {"uyear", "uyear", [](const C &c) -> QVariant { return c.deBirthDay->date().year(); }},
        {"umonth", "umonth", [](const C &c) -> QVariant { return two(c.deBirthDay->date().month()); }},
        {"uday", "uday", [](const C &c) -> QVariant { return two(c.deBirthDay->date().day()); }},
        {"ubirth", "ubirth",
         [](const C &c) -> QVariant { return c.rbLunar->isChecked() ? QStringLiteral("음") : QStringLiteral("양"); }},
        {"KFood", "Hour", [](const C &c) -> QVariant { return c.cmbHour->currentText(); }},
        {"DFood", "Min", [](const C &c) -> QVariant { return c.cmbMin->currentText(); }},
        {"DSubject", "Month",
         [](const C &c) -> QVariant { return c.chkMonth->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }},
        {"stu_s01", "schoolname", [](const C &c) -> QVariant { return c.edtSName->text(); }},
        {"stu_s02", "schooltype", [](const C &c) -> QVariant { return c.cmbSchool->currentText(); }},
        {"stu_c", "syear", [](const C &c) -> QVariant { return c.edtSYear->value(); }},
        {"stu_b", "sclass", [](const C &c) -> QVariant { return c.edtSClass->value(); }},
        {"uemail", "email", [](const C &c) -> QVariant { return c.edtEmail->text(); }},
        {"uhomepage", "homepage", [](const C &c) -> QVariant { return c.edtHomepage->text(); }},
        {"hoby", "hobby", [](const C &c) -> QVariant { return c.edthobby->text(); }},
        {"talent", "talent", [](const C &c) -> QVariant { return c.edtTalent->text(); }},
        {"uclass", "class", [](const C &c) -> QVariant { return c.cmbGClass->currentText(); }},
        {"done", "done", [](const C &c) -> QVariant { return c.cmbDone->currentText(); }},
        {"dtwo", "dtwo", [](const C &c) -> QVariant { return c.cmbDTwo->currentText(); }},
        {"dthree", "dthree", [](const C &c) -> QVariant { return c.cmbDThree->currentText(); }},
        {"ddate", "ddate", [](const C &c) -> QVariant { return WallClockSeconds(c.issueDateTime()); }},
        {"cost", "cost", [](const C &c) -> QVariant { return c.edtCost->value(); }},
        {"costday", "costday", [](const C &c) -> QVariant { return std::max(0, c.cmbCostDay->currentIndex()); }},
        {"regdate", "regdate", [](const C &c) -> QVariant { return WallClockSeconds(c.deRegdate->date()); }},
        {"bigo", "bigo", [](const C &c) -> QVariant { return c.cmbState->currentText(); }},
        {"sex", "sex",
         [](const C &c) -> QVariant { return c.rbMale->isChecked() ? QStringLiteral("남") : QStringLiteral("여"); }},
        {"regdong", "regdong", [](const C &c) -> QVariant { return c.cmbMotive->currentText(); }},
        {"ppasswd", "passwd", [](const C &c) -> QVariant { return c.edtPasswd->text(); }},
        {"mile", "mile", [](const C &c) -> QVariant { return c.edtPoint->value(); }},
    };
    return list;
}

// The values to write, in columns() order, computed from the boxes as they are now.
QVariantList TfmMemberInfo::shownValues() const
{
    QVariantList out;
    for (const Column &c : columns())
        out << c.value(*this);
    return out;
}

// Inserts all the columns with named parameters: it builds "insert into members (uid, uname, …)
// values (:uid, :uname, …)" and binds each parameter from the card.
void TfmMemberInfo::InsertMember()
{
    QStringList names, params;
    for (const Column &c : columns()) {
        names << QLatin1String(c.name);
        params << QLatin1Char(':') + QLatin1String(c.param);
    }
    Query->setSql(QStringLiteral("insert into members (%1) values (%2)").arg(names.join(", "), params.join(", ")));
    Query->clearBindings();
    for (const Column &c : columns())
        Query->bindValue(QLatin1String(c.param), c.value(*this));
    // A failure surfaces as db::DbError, which btnSaveClick catches for a duplicate key.
    Query->exec();
}

TfmMemberInfo::Saved TfmMemberInfo::UpdateMember()
{
    // Only what the user changed is written: a column the card cannot show as stored (bytes code page
    // 949 cannot decode, a date beyond the date box, a payment day beyond the list) keeps its bytes,
    // and only a changed text has to be writable in 949. The row must still hold every byte it held
    // when the card was loaded; otherwise someone else saved in between and this save would undo it.
    const QList<Column> &cols = columns();
    const QVariantList now = shownValues();
    LoadedRow::Values changes;
    // Starts at 1 because index 0 is uid, the row key.
    for (int i = 1; i < cols.size(); ++i)
        if (now[i] != m_shown.value(i))
            changes.append({QLatin1String(cols[i].name), now[i]});
    // LoadedRow::update returns a Saved result, and btnSaveClick handles each of its values.
    return m_loaded.update(DM->ZCon, changes);
}

// Shows a warning or an information box, then moves focus to the field at fault. When asked, it
// selects the text of a line edit so that typing replaces it.
void TfmMemberInfo::refuse(bool warning, const QString &text, const QString &title, QWidget *focus, bool select)
{
    if (warning)
        MessageService::instance().warning(text, title);
    else
        MessageService::instance().information(text, title);
    focus->setFocus();
    if (select)
        if (auto *e = qobject_cast<QLineEdit *>(focus))
            e->selectAll();
}

bool TfmMemberInfo::passwordsDiffer() const
{
    return edtPasswd->text() != edtPasswd1->text();
}

void TfmMemberInfo::btnIDClick()
{
    // Counted in code page 949 bytes. For example, "ab" is 2 bytes and refused, while two Hangul
    // syllables make 4 bytes and pass.
    if (Cp949::byteLength(edtuID->text()) < 4) {
        refuse(true, QStringLiteral("아이디를 4자리 이상이어야 합니다."), QStringLiteral("아이디 오류"), edtuID, true);
        return;
    }
    if (UidExists(edtuID->text())) {
        refuse(false, QStringLiteral("동일한 아이디가 이미 존재 합니다.\n다른 아이디를 사용해주십시요."),
               QStringLiteral("중복아이디"), edtuID, true);
        return;
    }
    // On success focus moves to the name box without selecting anything.
    refuse(false, QStringLiteral("사용이 가능한 아이디입니다."), QStringLiteral("아이디확인"), edtName, false);
}

// In edit mode only the changes are written, and a deletion or a change made elsewhere is handled.
// In new mode the identifier and password are checked, the row is inserted, and the card is
// cleared for the next entry while the dialog stays open.
void TfmMemberInfo::btnSaveClick()
{
    // A date still being typed is taken (or refused, and nothing is saved) before the card is written.
    for (DateInput *d : {deBirthDay, deRegdate, deDDate})
        if (!d->commit()) {
            d->setFocus();
            return;
        }
    if (FMode != 0) {
        // An edit stores the first password box, so both boxes must agree here too.
        if (passwordsDiffer()) {
            refuse(false, QStringLiteral("비밀번호가 일치하지 않습니다."), QStringLiteral("비밀번호 오류"), edtPasswd,
                   true);
            return;
        }
        switch (UpdateMember()) {
        // Written and Nothing both close the dialog as accepted. Gone keeps it open with the card
        // intact.
        case Saved::Written:
        case Saved::Nothing:
            accept();
            return;
        case Saved::Gone:
            MessageService::instance().warning(QStringLiteral("다른 곳에서 이 회원이 삭제되어 저장할 수 없습니다."),
                                               QStringLiteral("원생정보수정"));
            return;
        case Saved::ChangedElsewhere:
            // Falls through to the question below.
            break;
        }
        if (MessageService::instance().question(
                QStringLiteral("다른 곳에서 이 회원 정보가 바뀌었습니다. 이 카드의 내용은 저장하지 않았습니다.\n"
                               "바뀐 내용을 다시 불러오시겠습니까? (이 카드에서 고친 칸은 고친 그대로 둡니다.)"),
                QStringLiteral("원생정보수정")))
            ReloadKeepingEdits();
        return;
    }
    // New-mode checks run in this order: empty identifier, existing identifier, matching
    // passwords, then password length.
    if (edtuID->text().isEmpty()) {
        refuse(true, QStringLiteral("아이디를 입력하여 주십시요."), QStringLiteral("아이디 오류"), edtuID, true);
        return;
    }
    if (UidExists(edtuID->text())) {
        refuse(false, QStringLiteral("동일한 아이디가 이미 존재 합니다.\n다른 아이디를 사용해주십시요."),
               QStringLiteral("중복아이디"), edtuID, true);
        return;
    }
    if (passwordsDiffer()) {
        refuse(false, QStringLiteral("비밀번호가 일치하지 않습니다."), QStringLiteral("비밀번호 오류"), edtPasswd, true);
        return;
    }
    // The length is counted in 949 bytes and must be 4 to 10. For example, "abc" (3 bytes) and an
    // 11-letter password are both refused.
    const int length = Cp949::byteLength(edtPasswd->text());
    if (length < 4) {
        refuse(false, QStringLiteral("비밀번호는 네자이상입니다."), QStringLiteral("비밀번호 오류"), edtuID, true);
        return;
    }
    if (length > 10) {
        refuse(false, QStringLiteral("비밀번호는 열자이하입니다."), QStringLiteral("비밀번호 오류"), edtuID, true);
        return;
    }
    try {
        InsertMember();
    } catch (const db::DbError &e) {
        // Another program stored the same identifier between the check above and this insert; the card
        // keeps what was typed.
        constexpr unsigned DuplicateKey = 1062;
        // Any other database error is rethrown to the caller.
        if (e.code() != DuplicateKey)
            throw;
        refuse(false, QStringLiteral("아이디 %1은(는) 방금 다른 곳에서 등록되었습니다.\n다른 아이디를 사용해주십시요.")
                          .arg(edtuID->text()),
               QStringLiteral("중복아이디"), edtuID, true);
        return;
    }
    // After a successful insert the card is cleared for the next member and the dialog stays open.
    ClearCard();
    edtuID->setFocus();
}

void TfmMemberInfo::BitBtn2Click()
{
    // Closes without saving; the dialog's result is rejected.
    reject();
}

// Turns a plain Enter into a move to the next enabled, visible field in m_enterOrder, wrapping
// round at the end. Every other event goes to the dialog's default handling.
bool TfmMemberInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The keypad modifier is masked out so that keypad Enter counts. Shift+Enter and
        // Ctrl+Enter pass through.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // An open drop-down list takes Enter for itself.
            auto *combo = qobject_cast<QComboBox *>(watched);
            // For an editable combo the event arrives at its line edit, whose parent is the combo.
            if (!combo && watched->parent())
                combo = qobject_cast<QComboBox *>(watched->parent());
            // While a drop-down list is open, Enter falls through to the default handling.
            if (!(combo && combo->view() && combo->view()->isVisible())) {
                QWidget *from = combo ? combo : qobject_cast<QWidget *>(watched);
                // at is -1 for a widget that is not in the list. The loop is then skipped, and
                // focusNextChild moves on instead.
                const qsizetype at = m_enterOrder.indexOf(from);
                // A group of radio buttons is one field: Enter leaves the group and enters a group on its
                // chosen button.
                auto group = [](QWidget *w) { return qobject_cast<QRadioButton *>(w) ? w->parentWidget() : nullptr; };
                // i runs up to the list size, so the search can wrap round. In edit mode, Enter on
                // the save button goes on to the close button; Enter on the close button is not
                // filtered, so the search never starts from there.
                for (qsizetype i = 1; at >= 0 && i <= m_enterOrder.size(); ++i) {
                    QWidget *next = m_enterOrder[(at + i) % m_enterOrder.size()];
                    // Skips hidden and disabled fields, such as the identifier box in edit mode,
                    // and the other radio button of the group being left.
                    if (!next->isEnabled() || !next->isVisible() || (group(from) && group(next) == group(from)))
                        continue;
                    // Entering a radio group lands on its checked button.
                    if (QWidget *g = group(next))
                        for (QRadioButton *b : g->findChildren<QRadioButton *>())
                            if (b->isChecked() && b->isEnabled())
                                next = b;
                    next->setFocus(Qt::TabFocusReason);
                    return true;
                }
                // No target was found, so focus follows the ordinary focus chain.
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
