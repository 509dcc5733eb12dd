/*
 * Shows the test dates found in promotionList, newest first, each with its number of rows, in a
 * read-only grid where one row is selected at a time. The grid reads FDates through a
 * DataSetModel. LoadTestDates sets the rows of FDates in one call, and a click hands the clicked
 * row's date to the main window through SetTestDate. FDates gets its two typed fields before the
 * model is attached, and the destructor detaches the model before FDates is destroyed.
 */
#include "tfmupgradelist.h"
#include "datasetmodel.h"
#include "db/query.h"
#include "tdm.h"
#include "tfmmain.h"
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Same colour as the #C3D3FD header sections in the style sheet, so the date column matches its
// title.
const QColor TitleColor(0xC3, 0xD3, 0xFD);
const QColor StripColor(0xE8, 0xE7, 0xE2);
const QColor SelectionColor(0xFF, 0xC0, 0x80);

// The date column wears the title colour, like the column titles above it.
class DateColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only column 0, the date, is painted this way; the count column keeps the grid's normal
        // background.
        if (index.column() == 0)
            option->backgroundBrush = TitleColor;
    }
};
}

TfmUpgradeList::TfmUpgradeList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fmUpgradeList"));
    setWindowTitle(QStringLiteral("승급심사리스트"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(43);
    Panel2->setAutoFillBackground(true);
    QPalette strip = Panel2->palette();
    strip.setColor(QPalette::Window, StripColor);
    Panel2->setPalette(strip);
    Panel2->setFrameShape(QFrame::StyledPanel);
    auto *stripLayout = new QHBoxLayout(Panel2);
    stripLayout->setContentsMargins(10, 0, 10, 0);
    lblTitle = new QLabel(QStringLiteral("승급심사리스트"), Panel2);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont tf(QStringLiteral("굴림"), 14);
    tf.setBold(true);
    lblTitle->setFont(tf);
    stripLayout->addWidget(lblTitle);
    layout->addWidget(Panel2);

    GridTList = new QTableView(this);
    GridTList->setObjectName(QStringLiteral("GridTList"));
    QFont gf(QStringLiteral("굴림체"), 15);
    gf.setBold(true);
    GridTList->setFont(gf);
    GridTList->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridTList->setSelectionMode(QAbstractItemView::SingleSelection);
    GridTList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridTList->verticalHeader()->hide();
    GridTList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridTList->verticalHeader()->setDefaultSectionSize(28);
    GridTList->horizontalHeader()->setFixedHeight(28);
    GridTList->horizontalHeader()->setSectionsClickable(false);
    GridTList->horizontalHeader()->setHighlightSections(false);
    GridTList->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #C3D3FD; border: 0px; border-right: 1px solid #9AA9D0;"
                       " border-bottom: 1px solid #9AA9D0; padding: 0px; }"));
    QPalette gp = GridTList->palette();
    // Set for the inactive group as well, so the selected row keeps SelectionColor when the grid
    // loses focus.
    gp.setColor(QPalette::Highlight, SelectionColor);
    gp.setColor(QPalette::HighlightedText, Qt::black);
    gp.setColor(QPalette::Inactive, QPalette::Highlight, SelectionColor);
    gp.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    GridTList->setPalette(gp);
    GridTList->setItemDelegate(new DateColumnDelegate(GridTList));
    layout->addWidget(GridTList, 1);

    // The field names key the header labels and the alignment below, and the field types match
    // what LoadTestDates stores.
    FDates.addField(QStringLiteral("setdate"), QMetaType::QDate);
    FDates.addField(QStringLiteral("cnt"), QMetaType::LongLong);
    FModel = new DataSetModel(this);
    FModel->setDataSet(&FDates);
    FModel->setAllReadOnly(true);
    FModel->setHeaderLabel(QStringLiteral("setdate"), QStringLiteral("심사일"));
    FModel->setHeaderLabel(QStringLiteral("cnt"), QStringLiteral("심사자수"));
    FModel->setAlignment(QStringLiteral("setdate"), Qt::AlignCenter);
    FModel->setAlignment(QStringLiteral("cnt"), Qt::AlignCenter);
    GridTList->setModel(FModel);
    GridTList->setColumnWidth(0, 140);
    GridTList->setColumnWidth(1, 141);

    connect(GridTList, &QTableView::clicked, this, [this] { GridTListClick(); });

    FormCreate();
}

TfmUpgradeList::~TfmUpgradeList()
{
    // The model listens to FDates; let it go before the rows do.
    GridTList->setModel(nullptr);
    // FModel is a child of this widget, and QWidget would delete it only after the member FDates
    // is already destroyed.
    delete FModel;
    FModel = nullptr;
}

void TfmUpgradeList::FormCreate()
{
    LoadTestDates();
}

void TfmUpgradeList::LoadTestDates()
{
    // Runs on DM->ZCon; an empty table leaves FDates with no rows, and clicks are then ignored.
    db::Query q(DM->ZCon, QStringLiteral("select setdate, count(*) from promotionList group by setdate order by setdate desc"));
    DataSet rs = q.open();
    QVector<QVector<QVariant>> rows;
    rows.reserve(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        rows.append({rs.value(r, 0), rs.value(r, 1).toLongLong()});
    // The rows are set in one call, so a reload does not add to the previous dates.
    FDates.setRows(std::move(rows));
}

void TfmUpgradeList::GridTListClick()
{
    const QModelIndex cur = GridTList->currentIndex();
    if (FDates.isEmpty() || !cur.isValid())
        return;
    // Column 0 is read whichever column was clicked, so clicking a count still picks that row's
    // date.
    const QDate day = FDates.value(cur.row(), 0).toDate();
    if (fmMain)
        fmMain->SetTestDate(QDateTime(day, QTime(0, 0)));
}
