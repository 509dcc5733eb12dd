#include "tfmmemberlist.h"
#include "sortmark.h"
#include "checkmarkdelegate.h"
#include "cp949.h"
#include "datasetmodel.h"
#include "membermessage.h"
#include "messageservice.h"
#include "tdm.h"
#include "tfmmain.h"
#include "tfmmemberinfo.h"
#include "tmember.h"
#include "uidlist.h"
#include "zapplication.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QMouseEvent>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

namespace {
// Grid columns (the tick box is column 0 of the model).
enum Column { ColTick = 0, ColUid, ColName, ColBirth, ColSex, ColMark };

QMap<int, TfmMemberList::PrintHandler> &printHandlers()
{
    static QMap<int, TfmMemberList::PrintHandler> handlers;
    return handlers;
}

// A class box whose closing drop-down counts as a choice, as the list refills at every close-up.
class ClassBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> onCloseUp;
    void hidePopup() override
    {
        // Qt also calls this on a box being disabled, with no drop-down open: that is no close-up.
        const bool open = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (open && onCloseUp)
            // After the chosen item has become the box's value.
            QMetaObject::invokeMethod(this, [this] { if (onCloseUp) onCloseUp(); }, Qt::QueuedConnection);
    }
};

// Names sort in the byte order of their stored code page 949 text, as the server lists them. A sort
// ranks every row once and then compares ranks; each row's bytes are kept beside its text, so a new
// sort encodes only the names that changed.
class NameOrder : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setSourceModel(QAbstractItemModel *source) override
    {
        for (const QMetaObject::Connection &c : m_watch)
            disconnect(c);
        m_watch.clear();
        m_ranks.clear();
        if (source) {
            // Connected ahead of the proxy's own handlers, which sort again: the ranks are gone by then.
            const auto forget = [this] { m_ranks.clear(); };
            m_watch << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, forget)
                    << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, forget)
                    << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget)
                    << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, forget)
                    << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, forget)
                    << connect(source, &QAbstractItemModel::dataChanged, this, forget);
        }
        QSortFilterProxyModel::setSourceModel(source);
    }

protected:
    bool lessThan(const QModelIndex &a, const QModelIndex &b) const override
    {
        const int rows = sourceModel()->rowCount();
        if (m_ranks.size() != rows || m_rankColumn != a.column() || b.column() != a.column())
            rank(a.column());
        if (a.row() >= rows || b.row() >= rows)
            return a.row() < b.row();
        return m_ranks.at(a.row()) < m_ranks.at(b.row());
    }

private:
    struct Key {
        QString text;
        QByteArray bytes;
    };

    // Every row's place in the order of its bytes, equal names in row order.
    void rank(int column) const
    {
        const int rows = sourceModel()->rowCount();
        QVector<QByteArray> keys(rows);
        QVector<int> order(rows);
        for (int r = 0; r < rows; ++r) {
            keys[r] = key(sourceModel()->index(r, column));
            order[r] = r;
        }
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return keys.at(x) < keys.at(y); });
        m_ranks.resize(rows);
        for (int i = 0; i < rows; ++i)
            m_ranks[order.at(i)] = i;
        m_rankColumn = column;
    }

    QByteArray key(const QModelIndex &index) const
    {
        // The name straight from the rows (a shared copy); through the model only for another source.
        QString text;
        const auto *rows = qobject_cast<const DataSetModel *>(sourceModel());
        const int field = rows ? rows->fieldOfColumn(index.column()) : -1;
        if (rows && rows->dataSet() && field >= 0 && field < rows->dataSet()->fieldCount()
            && rows->dataSet()->row(index.row()).at(field).typeId() == QMetaType::QString)
            text = *static_cast<const QString *>(rows->dataSet()->row(index.row()).at(field).constData());
        else
            text = index.data(Qt::DisplayRole).toString();
        const int row = index.row();
        if (row >= m_keys.size())
            m_keys.resize(std::max(row + 1, sourceModel()->rowCount()));
        Key &k = m_keys[row];
        // A refill mostly brings the same names to the same rows: only a changed one is encoded again.
        if (k.text != text) {
            if (auto bytes = Cp949::tryEncode(text))
                k.bytes = std::move(*bytes);
            else
                k.bytes = text.toUtf8();
        }
        k.text = text;
        return k.bytes;
    }

    mutable QVector<Key> m_keys;
    mutable QVector<int> m_ranks;
    mutable int m_rankColumn = -1;
    QList<QMetaObject::Connection> m_watch;
};

// The tick box in front of each row: drawn in the middle of its cell, and a click anywhere in the cell
// (or the space bar) turns the row's tick over.
class TickDelegate : public CheckMarkDelegate
{
public:
    TickDelegate(TfmMemberList *list)
        : CheckMarkDelegate(list)
        , m_list(list)
    {
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto *m = static_cast<QMouseEvent *>(event);
            if (m->button() == Qt::LeftButton && option.rect.contains(m->position().toPoint()))
                guarded([&] { m_list->GridListMarkerClick(index.row()); });
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return false; // the row still becomes the current one
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Space || k->key() == Qt::Key_Select) {
                guarded([&] { m_list->GridListMarkerClick(index.row()); });
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }

private:
    TfmMemberList *m_list;
};

QString text(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// A value as the grid keeps it: a text, empty for a null; a text already is left alone (no copy).
void makeText(QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        v = text(v);
}

void appendText(QString &out, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        out += *static_cast<const QString *>(v.constData());
        break;
    case QMetaType::Int: { // the year: digits straight into the text, no string of its own
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, *static_cast<const int *>(v.constData())).ptr;
        out += QLatin1StringView(digits, end - digits);
        break;
    }
    default:
        out += text(v);
    }
}
}

void TfmMemberList::SetPrintHandler(int Kind, PrintHandler Handler)
{
    if (Handler)
        printHandlers()[Kind] = std::move(Handler);
    else
        printHandlers().remove(Kind);
}

TfmMemberList::TfmMemberList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fmMemberList"));
    setWindowTitle(QStringLiteral("원생목록"));
    resize(321, 600);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(67);
    pnlTop->setAutoFillBackground(true);
    {
        QPalette p = pnlTop->palette();
        p.setColor(QPalette::Window, QColor(232, 231, 226));
        pnlTop->setPalette(p);
    }
    outer->addWidget(pnlTop);

    QStringList classes{QStringLiteral("전체")};
    for (int i = 0; i <= 15; ++i)
        classes << QStringLiteral("Class %1").arg(i);
    auto makeBox = [&](const char *name) {
        auto *box = new ClassBox(pnlTop);
        box->setObjectName(QLatin1String(name));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(classes);
        box->setMaxVisibleItems(17);
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        box->setFixedWidth(104);
        box->onCloseUp = [this] { guarded([this] { Combo1CloseUp(); }); };
        // Enter after a typed class lists it, as choosing from the drop-down does: with the range the
        // boxes show once the typed text is taken (the box's own handler runs first).
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this, box] { guarded([this, box] { classEntered(box); }); });
        return box;
    };
    Label1 = new QLabel(QStringLiteral("클래스"), pnlTop);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo1 = makeBox("Combo1");
    Label3 = new QLabel(QStringLiteral("~"), pnlTop);
    Label3->setObjectName(QStringLiteral("Label3"));
    Combo2 = makeBox("Combo2");

    lblName = new QLabel(QStringLiteral("성  명"), pnlTop);
    lblName->setObjectName(QStringLiteral("lblName"));
    edtName = new QLineEdit(pnlTop);
    edtName->setObjectName(QStringLiteral("edtName"));
    btnFind = new QPushButton(QStringLiteral("찾기"), pnlTop);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    dxButton3 = new QPushButton(QStringLiteral("신규"), pnlTop);
    dxButton3->setObjectName(QStringLiteral("dxButton3"));
    btnPrint = new QPushButton(QStringLiteral("인쇄"), pnlTop);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    for (QPushButton *b : {btnFind, dxButton3, btnPrint})
        b->setMinimumWidth(64);

    auto *top = new QVBoxLayout(pnlTop);
    top->setContentsMargins(8, 6, 8, 6);
    top->setSpacing(5);
    auto *line1 = new QHBoxLayout;
    line1->setSpacing(6);
    line1->addWidget(Label1);
    line1->addWidget(Combo1);
    line1->addWidget(Label3);
    line1->addWidget(Combo2);
    line1->addStretch(1);
    auto *line2 = new QHBoxLayout;
    line2->setSpacing(6);
    line2->addWidget(lblName);
    line2->addWidget(edtName);
    line2->addWidget(btnFind);
    line2->addStretch(1);
    line2->addWidget(btnPrint);
    line2->addWidget(dxButton3);
    top->addLayout(line1);
    top->addLayout(line2);
    // The name search is not offered: the box stays empty and the button has no action.
    lblName->setVisible(false);
    edtName->setVisible(false);
    btnFind->setVisible(false);
    btnPrint->setVisible(false);

    Members = new DataSetModel(this);
    Members->setCheckColumn(true, QStringLiteral("선택"));
    Members->setAllReadOnly(true);
    {
        DataSet empty;
        empty.addField(QStringLiteral("uid"));
        empty.addField(QStringLiteral("uname"));
        empty.addField(QStringLiteral("birth"));
        empty.addField(QStringLiteral("sex"));
        empty.addField(QStringLiteral("chk"));
        Members->setOwnedDataSet(std::move(empty));
    }
    Members->setHeaderLabel(QStringLiteral("uid"), QStringLiteral("아이디"));
    Members->setHeaderLabel(QStringLiteral("uname"), QStringLiteral("성명"));
    Members->setHeaderLabel(QStringLiteral("birth"), QStringLiteral("생년월일"));
    Members->setHeaderLabel(QStringLiteral("sex"), QStringLiteral("성별"));
    Members->setHeaderLabel(QStringLiteral("chk"), QStringLiteral("진단결과"));
    Members->setAlignment(QStringLiteral("birth"), Qt::AlignCenter);
    Members->setAlignment(QStringLiteral("sex"), Qt::AlignCenter);
    Members->setAlignment(QStringLiteral("chk"), Qt::AlignCenter);
    connect(Members, &DataSetModel::checkChanged, this, [this] {
        if (!m_bulkTicks)
            guarded([this] { handOverSelection(); });
    });

    Sorted = new NameOrder(this);
    Sorted->setSourceModel(Members);
    Sorted->setSortRole(Qt::DisplayRole);

    GridList = new QTableView(this);
    GridList->setObjectName(QStringLiteral("GridList"));
    GridList->setModel(Sorted);
    GridList->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridList->setSelectionMode(QAbstractItemView::SingleSelection);
    GridList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    GridList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    GridList->setSortingEnabled(false);
    GridList->setWordWrap(false);
    GridList->verticalHeader()->setVisible(false);
    GridList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridList->verticalHeader()->setDefaultSectionSize(20);
    QHeaderView *h = GridList->horizontalHeader();
    h->setSectionsClickable(true);
    h->setHighlightSections(false);
    h->setSortIndicatorShown(false);
    SortMark::apply(h);
    h->setStretchLastSection(false);
    h->setDefaultAlignment(Qt::AlignCenter);
    h->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(173, 198, 245); "
                                    "border: 0px; border-right: 1px solid rgb(140, 165, 215); "
                                    "border-bottom: 1px solid rgb(140, 165, 215); padding: 2px; }"));
    GridList->setItemDelegateForColumn(ColTick, new TickDelegate(this));
    GridList->setColumnHidden(ColUid, true);
    h->setMinimumSectionSize(20); // the tick column is narrower than the style's least section
    GridList->setColumnWidth(ColTick, 26);
    GridList->setColumnWidth(ColName, 77);
    GridList->setColumnWidth(ColBirth, 90);
    GridList->setColumnWidth(ColSex, 40);
    GridList->setColumnWidth(ColMark, 60);
    outer->addWidget(GridList, 1);

    connect(h, &QHeaderView::sectionClicked, this, [this](int section) {
        guarded([&] {
            if (section == ColTick) {
                GridListHeaderTitleClick();
                showSortMark();
            } else {
                GridListColumnTitleClick(section);
            }
        });
    });
    connect(GridList, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // A click on the tick box ticks; it does not change the current member.
        if (index.isValid() && index.column() != ColTick)
            guarded([&] { GridListClick(index.row()); });
    });
    connect(GridList, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.column() != ColTick)
            guarded([&] { GridListDblClick(index.row()); });
    });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            Combo1ValueChange();
    });
    connect(Combo1->lineEdit(), &QLineEdit::editingFinished, this, &TfmMemberList::Combo1ValueChange);
    connect(dxButton3, &QPushButton::clicked, this, [this] { guarded([this] { dxButton3Click(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { guarded([this] { btnPrintClick(); }); });
}

TfmMemberList::~TfmMemberList()
{
    // The children outlive this part of the object: a focused class box still reports its lost focus
    // and a closing drop-down its close-up while they are torn down.
    for (QComboBox *box : {Combo1, Combo2}) {
        static_cast<ClassBox *>(box)->onCloseUp = nullptr;
        QObject::disconnect(box, nullptr, this, nullptr);
        QObject::disconnect(box->lineEdit(), nullptr, this, nullptr);
    }
    QObject::disconnect(Members, nullptr, this, nullptr);
}

QString TfmMemberList::ClassBound(const QComboBox *Box)
{
    const QString value = Box->currentText();
    return value == QStringLiteral("전체") ? QString() : value;
}

int TfmMemberList::rowCount() const
{
    return Sorted->rowCount();
}

int TfmMemberList::sourceRow(int Row) const
{
    return Sorted->mapToSource(Sorted->index(Row, 0)).row();
}

QString TfmMemberList::uidAt(int Row) const
{
    return text(Sorted->index(Row, ColUid).data(Qt::EditRole));
}

QString TfmMemberList::markAt(int Row) const
{
    return text(Sorted->index(Row, ColMark).data(Qt::EditRole));
}

bool TfmMemberList::isTicked(int Row) const
{
    return Members->isChecked(sourceRow(Row));
}

int TfmMemberList::rowOfUid(const QString &Uid) const
{
    for (int r = 0; r < rowCount(); ++r)
        if (uidAt(r) == Uid)
            return r;
    return -1;
}

void TfmMemberList::Combo1CloseUp()
{
    SearchMembers();
}

void TfmMemberList::classEntered(QComboBox *Box)
{
    // A class typed in other letters ("class 5") is the list's item: the box shows the item's text and
    // the search reads that text, so the list matches what the boxes show.
    const QString typed = Box->currentText();
    const int i = Box->findText(typed, Qt::MatchFixedString);
    if (i >= 0 && Box->itemText(i) != typed) {
        Box->setCurrentIndex(i);
        Box->setEditText(Box->itemText(i));
    }
    if (Box == Combo1)
        Combo1ValueChange();
    Combo1CloseUp();
}

void TfmMemberList::Combo1ValueChange()
{
    const QString value = Combo1->currentText();
    const int i = Combo2->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
        Combo2->setCurrentIndex(i);
        Combo2->setEditText(value);
    } else {
        Combo2->setCurrentIndex(-1);
        Combo2->setEditText(value);
    }
}

void TfmMemberList::SearchMembers()
{
    // The old rows and ticks go with the one reset that brings the new rows (or none): a second reset
    // of ten thousand rows would cost as much again.
    TMember member;
    if (member.ListMembers(ClassBound(Combo1), ClassBound(Combo2), edtName->text()) == 1)
        FillMemberGrid(std::move(member.FRows));
    else
        Members->dataSet()->clearRows();
    // The ticks went with the old rows: no screen may go on printing members that are not ticked.
    handOverSelection();
}

void TfmMemberList::FillMemberGrid(DataSet Rows)
{
    // Each result row becomes its grid row in place: uid, uname, birth, sex, chk, every one a text.
    QVector<QVector<QVariant>> rows = Rows.takeRows();
    for (QVector<QVariant> &r : rows) {
        if (r.size() < 7)
            r.resize(7);
        QString birth;
        birth.reserve(12);
        appendText(birth, r[2]);
        birth += QLatin1Char('-');
        appendText(birth, r[3]);
        birth += QLatin1Char('-');
        appendText(birth, r[4]);
        makeText(r[0]);
        makeText(r[1]);
        r[2] = std::move(birth);
        r[3] = std::move(r[5]);
        makeText(r[3]);
        r[4] = std::move(r[6]);
        makeText(r[4]);
        r.resize(5);
    }
    Members->dataSet()->setRows(std::move(rows));
}

QString TfmMemberList::CheckedUidList() const
{
    if (Members->checkedCount() == 0)
        return {}; // as after every refill: no walk through the sorted rows
    QStringList uids;
    for (int r = 0; r < rowCount(); ++r)
        if (isTicked(r))
            uids << uidAt(r);
    return JoinUidList(uids);
}

void TfmMemberList::handOverSelection()
{
    if (fmMain)
        fmMain->SetSelectedUids(CheckedUidList());
}

void TfmMemberList::GridListClick(int Row)
{
    if (Row < 0 || Row >= rowCount())
        return;
    FUid = uidAt(Row);
    if (fmMain)
        fmMain->SetUid(FUid);
}

void TfmMemberList::GridListDblClick(int Row)
{
    if (Row < 0 || Row >= rowCount())
        return;
    // The first click of a double click makes the row the clicked one.
    if (uidAt(Row) != FUid)
        GridListClick(Row);
    OpenMemberCard(1, FUid);
}

void TfmMemberList::dxButton3Click()
{
    OpenMemberCard(0, QString());
}

void TfmMemberList::OpenMemberCard(int Mode, const QString &Uid)
{
    auto card = std::make_unique<TfmMemberInfo>(this);
    card->SetCardMode(Mode);
    if (Mode == 1)
        card->LoadMemberCard(Uid);
    card->exec();
}

void TfmMemberList::GridListMarkerClick(int Row)
{
    if (Row < 0 || Row >= rowCount())
        return;
    const int r = sourceRow(Row);
    Members->setChecked(r, !Members->isChecked(r)); // hands the selection over
}

void TfmMemberList::GridListHeaderTitleClick()
{
    const int n = Members->rowCount();
    const bool allTicked = n > 0 && Members->checkedCount() == n;
    m_bulkTicks = true;
    Members->setAllChecked(!allTicked);
    m_bulkTicks = false;
    handOverSelection();
}

void TfmMemberList::GridListColumnTitleClick(int Column)
{
    if (Column == ColName) {
        m_sortedAscending = !(m_sorted && m_sortedAscending);
        m_sorted = true;
        Sorted->sort(ColName, m_sortedAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    showSortMark();
}

// The header turns its mark over on any title click by itself; the mark shows what the grid does.
void TfmMemberList::showSortMark()
{
    QHeaderView *h = GridList->horizontalHeader();
    h->setSortIndicatorShown(m_sorted);
    if (m_sorted)
        h->setSortIndicator(ColName, m_sortedAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TfmMemberList::btnPrintClick()
{
    const QString uids = CheckedUidList();
    if (uids.isEmpty()) {
        MessageService::instance().warning(QStringLiteral("인쇄할 내용이 없습니다."), QStringLiteral("알림"));
        return;
    }
    const auto handler = printHandlers().value(FPrintKind);
    if (handler)
        handler(*this, uids);
}

void TfmMemberList::SetMessageText(const QString &Value)
{
    FMessageText = Value;
}

void TfmMemberList::SaveMemberMessage(const QString &Uid, const QString &Mark, const QDate &Day)
{
    SaveMemberMessageOrWarn(Uid, Mark, FMessageText, Day);
}

void TfmMemberList::ApplyMessage(int Mode)
{
    FMessageMode = Mode;
    // A failed write stops the mode where it is: no further member, no refill.
    guarded([&] { applyMessage(Mode); });
}

void TfmMemberList::applyMessage(int Mode)
{
    const QDate today = QDate::currentDate();
    switch (Mode) {
    case 0:
    case 1: {
        const QString mark = Mode == 0 ? QStringLiteral("전체") : QString();
        const QStringList uids =
            TMember().ListMemberUids(ClassBound(Combo1), ClassBound(Combo2), edtName->text(), today);
        for (const QString &uid : uids)
            SaveMemberMessage(uid, mark, today);
        SearchMembers();
        break;
    }
    case 2:
    case 3: {
        if (FUid.isEmpty()) {
            MessageService::instance().information(
                QStringLiteral("안내문을 저장할 원생을 먼저 목록에서 선택하여 주십시요."), QStringLiteral("알림"));
            return;
        }
        const QString mark = Mode == 2 ? QStringLiteral("개별") : QString();
        SaveMemberMessage(FUid, mark, today);
        // The mark goes on the row of the member it was stored for.
        const int row = rowOfUid(FUid);
        if (row >= 0)
            Members->dataSet()->setValue(sourceRow(row), QStringLiteral("chk"), mark);
        break;
    }
    default:
        break;
    }
}

void TfmMemberList::SetClassFilterEnabled(bool Value)
{
    Combo1->setEnabled(Value);
    Combo2->setEnabled(Value);
}
