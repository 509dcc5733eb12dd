/*
 * Builds a fixed-size dialog that edits one gym's row of b_tkdinfo, keyed by uid, and writes back
 * only the fields the user changed. The constructor lays out two framed grids of labelled edits
 * through addEdit, which records each edit in m_edits and gives it a provisional length limit.
 * LoadGymInfo then ties each edit to a real column, reads the row, applies the server's limits,
 * and keeps the loaded texts and a LoadedRow snapshot. btnSaveClick compares the edits with those
 * texts and hands the differences to LoadedRow::update, whose outcome decides the message and
 * whether to reload. Until LoadGymInfo succeeds, no edit has a column, so a save writes none of
 * them.
 */
#include "tfmtkdinfo.h"
#include "textlimit.h"
#include <QHash>
#include "apptitle.h"
#include "db/query.h"
#include "messageservice.h"
#include "tdm.h"
#include "tfmmain.h"
#include "zapplication.h"
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "db/columnlimit.h"
#include "db/dberror.h"
#include <QPushButton>
#include <QVBoxLayout>

// Set by the constructor. The destructor clears it only while it still points at that instance, so
// closing an older dialog does not null out a newer one.
TfmTKDinfo *fmTKDinfo = nullptr;

namespace {
// Makes the sunken, named frame that holds one group of fields.
QFrame *panel(QWidget *parent, const char *name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// Lays out four columns: label, edit, label, edit. Both panels use the same minimum widths for the
// label columns, so their labels line up. Stretch goes only to columns 1 and 3, so the two edits
// of a row share the spare width equally.
QGridLayout *grid(QFrame *f)
{
    auto *g = new QGridLayout(f);
    g->setContentsMargins(12, 10, 12, 10);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    g->setColumnMinimumWidth(0, 112);
    g->setColumnMinimumWidth(2, 124);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return g;
}
}

TfmTKDinfo::TfmTKDinfo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmTKDinfo"));
    fmTKDinfo = this;
    setWindowTitle(QStringLiteral("도장정보"));
    setFont(QFont(QStringLiteral("굴림체"), 10));
    setFixedSize(665, 530);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QLabel(QStringLiteral(" 도장정보"), this);
    header->setObjectName(QStringLiteral("pnlTop"));
    QFont hf = font();
    hf.setBold(true);
    hf.setPointSize(13);
    header->setFont(hf);
    header->setFixedHeight(44);
    header->setContentsMargins(10, 0, 0, 0);
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, QColor(28, 58, 112));
    hp.setColor(QPalette::WindowText, Qt::white);
    header->setPalette(hp);
    outer->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 6);
    body->setSpacing(8);
    outer->addLayout(body, 1);

    // Labels at the left of their edits; pairs stand side by side, long lines span the width.
    QFrame *gym = panel(this, "pnlGym");
    QGridLayout *g = grid(gym);
    // Creates a label and its edit. The label's text is stored on the edit as "fieldLabel", which
    // LoadGymInfo and btnSaveClick pass on to the limit code as the field's visible name. A span
    // of 3 lets a long edit cover columns 1 to 3.
    auto put = [this](QGridLayout *l, int row, int col, const QString &label, const char *name, int span = 1) {
        auto *lbl = new QLabel(label);
        QLineEdit *e = addEdit(name);
        lbl->setBuddy(e);
        e->setProperty("fieldLabel", label);
        l->addWidget(lbl, row, col);
        l->addWidget(e, row, col + 1, 1, span);
        return e;
    };
    edtName = put(g, 0, 0, QStringLiteral("도장명"), "edtName");
    edtEname = put(g, 0, 2, QStringLiteral("브랜드명"), "edtEname");
    edtCname = put(g, 1, 0, QStringLiteral("국적"), "edtCname");
    edtCename = put(g, 1, 2, QStringLiteral("국적(영문)"), "edtCename");
    edtTel = put(g, 2, 0, QStringLiteral("(대)전화번호"), "edtTel");
    edtFax = put(g, 2, 2, QStringLiteral("팩스번호"), "edtFax");
    edtZipcode = put(g, 3, 0, QStringLiteral("우편번호"), "edtZipcode");
    edtGnum = put(g, 3, 2, QStringLiteral("사업자등록번호"), "edtGnum");
    edtAddress = put(g, 4, 0, QStringLiteral("주소(~동)"), "edtAddress", 3);
    edtAddress2 = put(g, 5, 0, QStringLiteral("(~번지)"), "edtAddress2", 3);
    edtHp_address = put(g, 6, 0, QStringLiteral("홈페이지주소"), "edtHp_address", 3);
    edtHp_email = put(g, 7, 0, QStringLiteral("대표E-Mail"), "edtHp_email", 3);
    body->addWidget(gym);

    QFrame *head = panel(this, "pnlHead");
    QGridLayout *h = grid(head);
    edtUname = put(h, 0, 0, QStringLiteral("관장님이름"), "edtUname");
    edtUename = put(h, 0, 2, QStringLiteral("관장님이름(영문)"), "edtUename");
    edtUphone = put(h, 1, 0, QStringLiteral("휴대폰 번호"), "edtUphone");
    edtUtel = put(h, 1, 2, QStringLiteral("집전화번호"), "edtUtel");
    edtUzipcode = put(h, 2, 0, QStringLiteral("우편번호"), "edtUzipcode");
    edtUAddress = put(h, 3, 0, QStringLiteral("주소(~동)"), "edtUAddress", 3);
    edtUaddress2 = put(h, 4, 0, QStringLiteral("(~번지)"), "edtUaddress2", 3);
    edtUemail = put(h, 5, 0, QStringLiteral("관장님E-Mail"), "edtUemail", 3);
    body->addWidget(head);
    body->addStretch(1);

    auto *buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("pnlButtons"));
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(10, 6, 14, 12);
    bl->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("수정"), buttons);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    BitBtn2 = new QPushButton(QStringLiteral("닫기"), buttons);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // autoDefault is off so that Enter in an edit does not press the dialog's default button and
    // save or close by accident.
    for (QPushButton *b : {btnSave, BitBtn2}) {
        b->setMinimumSize(96, 30);
        b->setAutoDefault(false);
        bl->addWidget(b);
    }
    outer->addWidget(buttons);

    connect(btnSave, &QPushButton::clicked, this, &TfmTKDinfo::btnSaveClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TfmTKDinfo::BitBtn2Click);

    // Query does the reads in LoadGymInfo. Query1 only supplies the connection for the length
    // checks and for LoadedRow::update.
    Query = std::make_unique<db::Query>(DM->ZCon);
    Query1 = std::make_unique<db::Query>(DM->ZCon);
}

TfmTKDinfo::~TfmTKDinfo()
{
    if (fmTKDinfo == this)
        fmTKDinfo = nullptr;
}

namespace {
// Declared sizes of b_tkdinfo, for when the server's own cannot be read: as bytes they fit however the
// column counts.
int declaredSize(const QString &column)
{
    static const QHash<QString, int> sizes{
        {QStringLiteral("name"), 50},       {QStringLiteral("ename"), 50},     {QStringLiteral("cname"), 30},
        {QStringLiteral("cename"), 50},     {QStringLiteral("tel"), 20},       {QStringLiteral("fax"), 20},
        {QStringLiteral("zipcode"), 10},    {QStringLiteral("gnum"), 20},      {QStringLiteral("address"), 100},
        {QStringLiteral("address2"), 100},  {QStringLiteral("hp_address"), 100}, {QStringLiteral("hp_email"), 100},
        {QStringLiteral("uname"), 30},      {QStringLiteral("uename"), 50},    {QStringLiteral("uphone"), 20},
        {QStringLiteral("utel"), 20},       {QStringLiteral("uzipcode"), 10},  {QStringLiteral("uaddress"), 100},
        {QStringLiteral("uaddress2"), 100}, {QStringLiteral("uemail"), 100}};
    // Keys are lower case, so the edit's spelling does not matter. For example, "edtUAddress"
    // gives "UAddress", which becomes "uaddress" and maps to 100. Any column not listed also gets
    // 100.
    return sizes.value(column.toLower(), 100);
}
}

QLineEdit *TfmTKDinfo::addEdit(const char *name)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    m_edits.append(e);
    // mid(3) strips the "edt" prefix, so "edtCname" is limited to 30 here. LoadGymInfo later
    // replaces this with the server's limit.
    TextLimit::apply(e, declaredSize(QString::fromLatin1(name).mid(3)));
    return e;
}

QString TfmTKDinfo::columnOf(const QLineEdit *edit) const
{
    // Returns an empty string for an edit that LoadGymInfo did not map, which callers treat as
    // "skip this edit".
    return m_columns.value(edit);
}

void TfmTKDinfo::LoadGymInfo(const QString &Uid)
{
    FUid = Uid;
    // Nothing stays editable that this read did not fill: should it fail, the window cannot save.
    setEditable(false);
    // The row's columns first, then the row: each column as text for its edit and as its stored bytes,
    // which a save requires the row still to hold.
    Query->setSql(QStringLiteral("select * from b_tkdinfo where 1 = 0"));
    Query->clearBindings();
    // "where 1 = 0" returns no rows but still yields the table's columns. This lets each edit be
    // matched against what the table really has.
    const DataSet shape = Query->open();
    QHash<const QLineEdit *, QString> columns;
    QStringList names;
    for (QLineEdit *e : std::as_const(m_edits)) {
        // The column name is taken from the result, not from the edit, so the later select and
        // update use the server's spelling.
        const int c = shape.fieldIndex(e->objectName().mid(3));
        if (c < 0)
            continue;
        columns.insert(e, shape.fieldName(c));
        names << shape.fieldName(c);
    }
    DataSet row;
    // When no edit matches any column, the uid alone is selected so that a missing row still
    // raises the error below.
    if (!names.isEmpty()) {
        Query->setSql(QStringLiteral("select %1 from b_tkdinfo where uid = :uid").arg(LoadedRow::selectList(names)));
        Query->bindValue(QStringLiteral("uid"), Uid);
        row = Query->open();
    } else {
        Query->setSql(QStringLiteral("select uid from b_tkdinfo where uid = :uid"));
        Query->bindValue(QStringLiteral("uid"), Uid);
        row = Query->open();
    }
    // This throws before m_columns, m_limits and m_loadedTexts are replaced. The edits stay
    // read-only from the setEditable(false) above.
    if (row.isEmpty())
        throw db::DbError(QStringLiteral("도장정보가 등록되어 있지 않습니다."));
    const QMap<QString, db::ColumnLimit::Limit> limits = TextLimit::ofTable(Query->connection(), QStringLiteral("b_tkdinfo"));
    m_columns = columns;
    m_limits.clear();
    m_loadedTexts.clear();
    for (QLineEdit *e : std::as_const(m_edits)) {
        const QString column = m_columns.value(e);
        if (column.isEmpty())
            continue;
        // Server limits are looked up by lower-case name. A column the server did not report falls
        // back to its declared size, counted in bytes.
        const db::ColumnLimit::Limit limit = limits.value(column.toLower(), db::ColumnLimit::bytes(declaredSize(column)));
        m_limits.insert(e, limit);
        TextLimit::apply(e, limit, e->property("fieldLabel").toString());
        // names was built in m_edits order and used as the select list, so the column's index in
        // names is its index in the row. For example, if tel is the fifth entry, value(0, 4) is
        // read.
        e->setText(row.value(0, int(names.indexOf(column))).toString()); // a NULL reads as an empty text
        m_loadedTexts.insert(e, e->text());
    }
    // The snapshot holds the uid key and every loaded column with its stored value. update later
    // requires the row to still match it.
    m_loaded = LoadedRow(QStringLiteral("b_tkdinfo"), {{QStringLiteral("uid"), Uid}}, names, row);
    setEditable(true);
}

void TfmTKDinfo::setEditable(bool editable)
{
    for (QLineEdit *e : std::as_const(m_edits))
        e->setReadOnly(!editable);
    btnSave->setEnabled(editable);
}

// Only edits whose text differs from what was loaded count as the user's changes. Untouched edits
// take the new server values.
void TfmTKDinfo::reloadKeepingEdits()
{
    QHash<const QLineEdit *, QString> typed;
    for (QLineEdit *e : std::as_const(m_edits))
        if (m_loadedTexts.contains(e) && e->text() != m_loadedTexts.value(e))
            typed.insert(e, e->text());
    // This resets m_loadedTexts to the server's current values. The restored user texts then
    // differ from them, so the next save sends exactly those fields.
    LoadGymInfo(FUid);
    // What the server holds now is what a save compares against; the edits the user changed keep the
    // user's texts, so the next save writes exactly those.
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        const_cast<QLineEdit *>(it.key())->setText(it.value());
}

void TfmTKDinfo::btnSaveClick()
{
    try {
        // Only the edits the user changed are written, each measured against its column before anything is
        // sent; the row must still hold what was loaded, or someone else's change would be undone.
        LoadedRow::Values changes;
        for (QLineEdit *e : std::as_const(m_edits)) {
            const QString column = columnOf(e);
            // Unmapped edits and edits still showing their loaded text are skipped. If only the
            // phone number went from "02-1" to "02-2", changes holds just that one column.
            if (column.isEmpty() || e->text() == m_loadedTexts.value(e))
                continue;
            db::ColumnLimit::check(Query1->connection(), e->property("fieldLabel").toString(), e->text(),
                                   m_limits.value(e));
            // An empty edit stores an empty text, never NULL.
            changes.append({column, e->text().isNull() ? QStringLiteral("") : e->text()});
        }
        // The changes are handed to update together with the snapshot, and each outcome gets its
        // own message.
        switch (m_loaded.update(Query1->connection(), changes)) {
        case LoadedRow::Saved::Nothing:
            MessageService::instance().information(QStringLiteral("바뀐 내용이 없어 저장하지 않았습니다."),
                                                   AppTitle::get());
            return;
        // The row is gone, so the edits become read-only and the save button is disabled. The
        // texts stay on screen to be read.
        case LoadedRow::Saved::Gone:
            // Nothing left to save to: the window stays to be read, not saved.
            setEditable(false);
            MessageService::instance().error(QStringLiteral("도장정보가 삭제되어 수정하지 못했습니다."),
                                             QStringLiteral("수정실패"));
            return;
        case LoadedRow::Saved::ChangedElsewhere:
            MessageService::instance().warning(
                QStringLiteral("다른 곳에서 도장정보가 바뀌어 이 창의 내용은 저장하지 않았습니다.\n"
                               "바뀐 내용을 다시 불러왔습니다. 이 창에서 고친 칸은 고친 그대로 두었으니 "
                               "확인하고 다시 저장하십시오."),
                QStringLiteral("수정실패"));
            // The warning is shown before the reload, so the user reads why their fields are kept
            // as typed.
            guarded([this] { reloadKeepingEdits(); });
            return;
        case LoadedRow::Saved::Written:
            break;
        }
        // The main window is updated only after a real write, and only if one is open. It takes
        // the gym name and the brand name from the edits.
        if (fmMain) {
            fmMain->FGymName = edtName->text();
            fmMain->SetBrandName(edtEname->text());
        }
        MessageService::instance().information(QStringLiteral("수정되었습니다."), AppTitle::get());
        // The next save compares against what is stored now.
        guarded([this] { LoadGymInfo(FUid); });
    } catch (const db::DbError &e) {
        // The error is shown first. A reload happens only when the database cannot tell whether
        // the write took effect.
        ZApplication::showException(std::current_exception());
        // It may have been stored: the boxes show what the server holds now.
        if (e.outcomeUnknown())
            guarded([this] { LoadGymInfo(FUid); });
    } catch (...) {
        // Any other exception is only reported. The loaded texts and the snapshot stay as they
        // were.
        ZApplication::showException(std::current_exception());
    }
}

// Closes the dialog with a rejected result. Nothing is saved.
void TfmTKDinfo::BitBtn2Click()
{
    reject();
}
