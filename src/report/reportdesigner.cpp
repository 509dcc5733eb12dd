#include "reportdesigner.h"
#include "messageservice.h"
#include "report.h"
#include "reportdesignermodel.h"
#include "reportpageview.h"
#include "reportpropertymodel.h"
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <exception>

ReportDesigner::ReportDesigner(Report *report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_layout(report->layout())
{
    setWindowTitle(QStringLiteral("양식 편집 - %1")
                       .arg(report->fileName().isEmpty() ? m_layout.name : QDir::toNativeSeparators(report->fileName())));
    setModal(true);
    setSizeGripEnabled(true);

    m_tree = new ReportDesignerModel(&m_layout, this);
    m_props = new ReportPropertyModel(&m_layout, this);

    m_treeView = new QTreeView;
    m_treeView->setModel(m_tree);
    m_treeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_treeView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_treeView->expandAll();
    connect(m_treeView->selectionModel(), &QItemSelectionModel::currentChanged, this, &ReportDesigner::onSelected);

    m_propView = new QTableView;
    m_propView->setModel(m_props);
    m_propView->horizontalHeader()->setStretchLastSection(true);
    m_propView->verticalHeader()->hide();
    m_propView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    connect(m_props, &ReportPropertyModel::edited, this, &ReportDesigner::onEdited);

    auto *left = new QSplitter(Qt::Vertical);
    left->addWidget(m_treeView);
    left->addWidget(m_propView);
    left->setStretchFactor(0, 1);
    left->setStretchFactor(1, 1);

    m_view = new ReportPageView;
    auto *scroll = new QScrollArea;
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(m_view);

    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(left);
    split->addWidget(scroll);
    split->setStretchFactor(1, 2);
    split->setSizes({340, 700});

    auto *saveButton = new QPushButton(QStringLiteral("저장"));
    auto *closeButton = new QPushButton(QStringLiteral("닫기"));
    auto *prev = new QPushButton(QStringLiteral("이전 페이지"));
    auto *next = new QPushButton(QStringLiteral("다음 페이지"));
    saveButton->setAutoDefault(false);
    closeButton->setAutoDefault(false);
    prev->setAutoDefault(false);
    next->setAutoDefault(false);
    m_pageLabel = new QLabel;
    m_zoom = new QComboBox;
    for (int p : {50, 75, 100, 150})
        m_zoom->addItem(QStringLiteral("%1%").arg(p), p);
    m_zoom->setCurrentIndex(1);
    m_view->setZoom(0.75);
    connect(m_zoom, &QComboBox::activated, this, [this](int i) { m_view->setZoom(m_zoom->itemData(i).toInt() / 100.0); });
    connect(saveButton, &QPushButton::clicked, this, [this] {
        QString error;
        if (save(&error))
            m_status->setText(QStringLiteral("저장했습니다."));
        else
            m_status->setText(QStringLiteral("저장하지 못했습니다: %1").arg(error));
    });
    connect(closeButton, &QPushButton::clicked, this, &ReportDesigner::reject);
    connect(prev, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });

    auto *top = new QHBoxLayout;
    top->addWidget(saveButton);
    top->addWidget(closeButton);
    top->addSpacing(20);
    top->addWidget(prev);
    top->addWidget(m_pageLabel);
    top->addWidget(next);
    top->addWidget(m_zoom);
    top->addStretch();

    m_status = new QLabel;
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(split, 1);
    lay->addWidget(m_status);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &ReportDesigner::refreshPreview);

    resize(1150, 850);
    refreshPreview();
}

ReportDesigner::~ReportDesigner() = default;

QString ReportDesigner::statusText() const
{
    return m_status->text();
}

bool ReportDesigner::select(const QString &objectName)
{
    QModelIndex i = m_tree->indexOfObject(objectName);
    if (!i.isValid())
        return false;
    m_treeView->setCurrentIndex(i);
    return true;
}

void ReportDesigner::onSelected()
{
    QModelIndex i = m_treeView->currentIndex();
    if (ReportObject *o = m_tree->objectAt(i))
        m_props->setObject(o);
    else if (ReportBand *b = m_tree->bandAt(i))
        m_props->setBand(b);
    else
        m_props->clear();
    markSelection();
}

void ReportDesigner::onEdited()
{
    m_modified = true;
    m_tree->objectChanged(m_props->object());
    m_timer->start();
}

void ReportDesigner::refreshPreview()
{
    m_timer->stop();
    // A copy of the report, so the handlers' changes stay out of the layout being edited.
    Report copy(*m_report);
    copy.setLayout(m_layout);
    try {
        copy.prepare();
        m_pages = copy.pages();
        m_status->setText(copy.warnings().isEmpty() ? QString() : copy.warnings().first());
    } catch (const std::exception &e) {
        m_pages.clear();
        m_status->setText(QStringLiteral("미리보기를 만들지 못했습니다: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    showPage(m_page);
}

void ReportDesigner::showPage(int index)
{
    if (m_pages.isEmpty()) {
        m_page = 0;
        m_view->clearPage();
        m_pageLabel->setText(QStringLiteral("0 / 0"));
        return;
    }
    m_page = qBound(0, index, int(m_pages.size()) - 1);
    m_view->setPage(m_pages[m_page]);
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_page + 1).arg(m_pages.size()));
    markSelection();
}

void ReportDesigner::markSelection()
{
    QList<QRectF> rects;
    const ReportObject *o = m_props->object();
    if (o && m_page < m_pages.size())
        for (const ReportObject *item : m_pages[m_page].itemsNamed(o->name))
            rects << item->rect;
    m_view->setHighlights(rects);
}

bool ReportDesigner::save(QString *error)
{
    if (m_report->fileName().isEmpty() || m_report->fileName().startsWith(":/")) {
        if (error)
            *error = QStringLiteral("이 양식은 파일에서 읽은 것이 아니어서 저장할 수 없습니다.");
        return false;
    }
    if (!m_layout.save(m_report->fileName(), error))
        return false;
    m_report->setLayout(m_layout);
    m_modified = false;
    return true;
}

void ReportDesigner::reject()
{
    if (m_modified && MessageService::instance().question(QStringLiteral("바뀐 내용을 저장할까요?"), windowTitle())) {
        QString error;
        if (!save(&error)) {
            // Stay open, so the edits are not lost.
            MessageService::instance().error(QStringLiteral("양식을 저장하지 못했습니다.\n%1").arg(error), windowTitle());
            return;
        }
    }
    QDialog::reject();
}
