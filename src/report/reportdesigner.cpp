/*
 * Edits a working copy of a report's layout in a modal dialog. The structure tree, property table,
 * variable tree and design canvas all work on m_layout, and every edit ends in commit. commit
 * rounds the layout, compares it with m_committed and pushes a LayoutStep holding detached before
 * and after copies. Undo and redo call restore, which replaces m_layout and looks every view's
 * selection up again by name. A single-shot 200 ms timer delays the preview, which prepares a copy
 * of the report from previewLayout. Saving writes a rounded copy to the report's file and marks
 * the undo stack clean, which isModified and reject depend on.
 */
#include "reportdesigner.h"
#include "messageservice.h"
#include "report.h"
#include "reportdesigncanvas.h"
#include "reportdesignermodel.h"
#include "reportpageview.h"
#include "reportpropertymodel.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <cmath>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <QVBoxLayout>
#include <exception>

namespace {

// A copy with storage of its own, so that edits made through pointers into the designer's layout
// never reach a step kept on the undo list (the lists are shared until written).
ReportLayout detached(const ReportLayout &l)
{
    ReportLayout c = l;
    // Each band's object list is detached as well, because detaching the band list alone copies
    // bands whose object lists would still share storage.
    c.bands.detach();
    for (auto &b : c.bands)
        b.objects.detach();
    return c;
}

class LayoutStep : public QUndoCommand
{
public:
    LayoutStep(ReportDesigner *d, const QString &text, const ReportLayout &before, const ReportLayout &after,
               const QString &selBefore, const QString &selAfter)
        : QUndoCommand(text)
        , m_d(d)
        , m_before(before)
        , m_after(after)
        , m_selBefore(selBefore)
        , m_selAfter(selAfter)
    {
    }
    // QUndoStack::push calls redo at once; that first call is skipped, so the layout and selection
    // the user just made stay as they are.
    void redo() override
    {
        // The designer's layout already is the result when the step is pushed.
        if (m_first) {
            m_first = false;
            return;
        }
        // Every later redo puts back the after layout and the selection that went with it.
        m_d->restore(m_after, m_selAfter);
    }
    // Undo puts back the before layout and the selection from before the step.
    void undo() override { m_d->restore(m_before, m_selBefore); }

private:
    ReportDesigner *m_d;
    ReportLayout m_before, m_after;
    QString m_selBefore, m_selAfter;
    bool m_first = true;
};

struct PaletteEntry
{
    ReportObject::Kind kind;
    const char *label;
};
// One palette button for each entry, in this order; the kind goes on the button as a property.
const PaletteEntry paletteEntries[] = {
    {ReportObject::Kind::Text, "텍스트"},       {ReportObject::Kind::Memo, "메모"},
    {ReportObject::Kind::RichText, "서식 텍스트"}, {ReportObject::Kind::Line, "선"},
    {ReportObject::Kind::Shape, "도형"},        {ReportObject::Kind::Gradient, "그라데이션"},
    {ReportObject::Kind::Picture, "그림"},      {ReportObject::Kind::Chart, "차트"},
    {ReportObject::Kind::CrossTab, "크로스탭"},
};

QString pictureFilter()
{
    return QStringLiteral("그림 (*.png *.jpg *.jpeg *.gif *.bmp)");
}

} // namespace

ReportDesigner::ReportDesigner(Report *report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_layout(detached(report->layout()))
    , m_committed(report->layout())
{
    // The title shows the file name, or the layout's name for a report without a file.
    setWindowTitle(QStringLiteral("양식 편집 - %1")
                       .arg(report->fileName().isEmpty() ? m_layout.name : QDir::toNativeSeparators(report->fileName())));
    setModal(true);
    setSizeGripEnabled(true);

    // The print that opened the designer has put its own values (the gym's name, the date) into the
    // variables; the template keeps the values its file has.
    const QString file = report->fileName();
    // Unsaved reports and resource files are skipped; their variables stay as the print set them,
    // and m_haveFileVariables stays false.
    if (!file.isEmpty() && !file.startsWith(":/")) {
        ReportLayout onDisk;
        if (ReportLayout::load(file, onDisk).ok()) {
            m_fileVariables = onDisk.categories;
            m_haveFileVariables = true;
            m_printVariables = m_layout.categories;
            // The working layout takes the file's variables and m_committed is taken again from
            // it, so the swap itself is not recorded as a change.
            m_layout.categories = m_fileVariables;
            m_committed = detached(m_layout);
        }
    }

    m_undo = new QUndoStack(this);
    // Both models keep a pointer to m_layout, which restore reassigns in place rather than moving.
    m_tree = new ReportDesignerModel(&m_layout, this);
    m_props = new ReportPropertyModel(&m_layout, this);

    m_treeView = new QTreeView;
    m_treeView->setModel(m_tree);
    m_treeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_treeView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_treeView->expandAll();
    // A change of the current tree row drives onSelected, which updates the property table and the
    // canvas.
    connect(m_treeView->selectionModel(), &QItemSelectionModel::currentChanged, this, &ReportDesigner::onSelected);

    m_propView = new QTableView;
    m_propView->setModel(m_props);
    m_propView->horizontalHeader()->setStretchLastSection(true);
    m_propView->verticalHeader()->hide();
    m_propView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    // Every edit in the property table becomes an undo step through onEdited.
    connect(m_props, &ReportPropertyModel::edited, this, &ReportDesigner::onEdited);

    auto *structure = new QSplitter(Qt::Vertical);
    structure->addWidget(m_treeView);
    structure->addWidget(m_propView);
    structure->setStretchFactor(0, 1);
    structure->setStretchFactor(1, 1);

    // The template's variables: categories with their variables, names and values edited in place.
    m_varTree = new QTreeWidget;
    m_varTree->setObjectName(QStringLiteral("variables"));
    m_varTree->setColumnCount(2);
    m_varTree->setHeaderLabels({QStringLiteral("이름"), QStringLiteral("값(식)")});
    m_varTree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_varTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // itemChanged also fires while the tree is being filled; m_fillingVariables makes
    // onVariableItemChanged ignore those calls.
    connect(m_varTree, &QTreeWidget::itemChanged, this, &ReportDesigner::onVariableItemChanged);
    auto *addCat = new QPushButton(QStringLiteral("분류 추가"));
    auto *addVar = new QPushButton(QStringLiteral("변수 추가"));
    auto *delVar = new QPushButton(QStringLiteral("삭제"));
    addVar->setObjectName(QStringLiteral("addVariable"));
    // The category of the chosen row (a category or one of its variables).
    auto chosenCategory = [this]() -> QString {
        QTreeWidgetItem *i = m_varTree->currentItem();
        if (!i)
            return m_layout.categories.isEmpty() ? QString() : m_layout.categories.first().name;
        // The name is read from UserRole, the name as stored, not the row's text, which may be
        // mid-edit. With no current row it is the first category, or empty when there are none.
        return (i->parent() ? i->parent() : i)->data(0, Qt::UserRole).toString();
    };
    connect(addCat, &QPushButton::clicked, this, [this] {
        // The first free name, trying 1, 2, 3 in turn; findCategory compares without regard to
        // case.
        for (int n = 1;; ++n) {
            const QString name = QStringLiteral("분류%1").arg(n);
            if (!findCategory(name)) {
                addCategory(name);
                return;
            }
        }
    });
    connect(addVar, &QPushButton::clicked, this, [this, chosenCategory] {
        QString category = chosenCategory();
        // With no category at all, a category named VAR is made first; if that is refused, no
        // variable is added.
        if (category.isEmpty()) {
            category = QStringLiteral("VAR");
            if (!addCategory(category))
                return;
        }
        // Variable names must be unique across all categories, not only within one.
        for (int n = 1;; ++n) {
            const QString name = QStringLiteral("변수%1").arg(n);
            if (!variableNameTaken(name)) {
                addVariable(category, name, QStringLiteral("''"));
                return;
            }
        }
    });
    connect(delVar, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem *i = m_varTree->currentItem();
        if (!i)
            return;
        const QString name = i->data(0, Qt::UserRole).toString();
        // A row with a parent is a variable; a top-level row is a category, removed with its
        // variables.
        if (i->parent())
            removeVariable(name);
        else
            removeCategory(name);
    });
    auto *varPage = new QWidget;
    auto *varButtons = new QHBoxLayout;
    varButtons->addWidget(addCat);
    varButtons->addWidget(addVar);
    varButtons->addWidget(delVar);
    varButtons->addStretch();
    auto *varLay = new QVBoxLayout(varPage);
    varLay->setContentsMargins(0, 0, 0, 0);
    varLay->addLayout(varButtons);
    varLay->addWidget(m_varTree);

    auto *left = new QTabWidget;
    left->addTab(structure, QStringLiteral("밴드와 개체"));
    left->addTab(varPage, QStringLiteral("변수"));

    m_canvas = new ReportDesignCanvas(&m_layout);
    connect(m_canvas, &ReportDesignCanvas::selectionChanged, this, &ReportDesigner::onCanvasSelection);
    connect(m_canvas, &ReportDesignCanvas::insertRequested, this, &ReportDesigner::onInsert);
    connect(m_canvas, &ReportDesignCanvas::changed, this, [this](const QString &what) {
        // The canvas changed the rect in place, so the property table is set to the object again
        // before the step is recorded.
        m_props->setObject(m_layout.findObject(m_canvas->selectedObject()));
        commit(what);
    });
    connect(m_canvas, &ReportDesignCanvas::deleteRequested, this, [this] { deleteSelected(); });
    connect(m_canvas, &ReportDesignCanvas::pictureRequested, this, [this](const QString &name) {
        // A cancelled dialog returns an empty name, and nothing changes.
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("그림 바꾸기"), QString(), pictureFilter());
        QString error;
        if (!file.isEmpty() && !replacePicture(name, file, &error))
            MessageService::instance().warning(error, windowTitle());
    });
    auto *designScroll = new QScrollArea;
    designScroll->setBackgroundRole(QPalette::Dark);
    designScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    designScroll->setWidget(m_canvas);

    m_view = new ReportPageView;
    auto *scroll = new QScrollArea;
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(m_view);

    m_tabs = new QTabWidget;
    m_tabs->addTab(designScroll, QStringLiteral("디자인"));
    m_tabs->addTab(scroll, QStringLiteral("미리보기"));

    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(left);
    split->addWidget(m_tabs);
    split->setStretchFactor(1, 2);
    split->setSizes({340, 760});

    auto *saveButton = new QPushButton(QStringLiteral("저장"));
    auto *closeButton = new QPushButton(QStringLiteral("닫기"));
    auto *undoButton = new QPushButton(QStringLiteral("실행 취소"));
    auto *redoButton = new QPushButton(QStringLiteral("다시 실행"));
    auto *deleteButton = new QPushButton(QStringLiteral("삭제"));
    auto *addBandButton = new QToolButton;
    addBandButton->setText(QStringLiteral("밴드 추가"));
    addBandButton->setObjectName(QStringLiteral("addBand"));
    addBandButton->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(addBandButton);
    const std::pair<ReportBand::Type, const char *> bandKinds[] = {
        {ReportBand::Type::PageHeader, "페이지 머리글"}, {ReportBand::Type::Title, "제목"},
        {ReportBand::Type::Detail, "데이터"},            {ReportBand::Type::Summary, "요약"},
        {ReportBand::Type::PageFooter, "페이지 바닥글"},
    };
    for (const auto &[type, label] : bandKinds)
        bandMenu->addAction(QString::fromUtf8(label), this, [this, type = type] { addBand(type); });
    addBandButton->setMenu(bandMenu);
    auto *removeBandButton = new QPushButton(QStringLiteral("밴드 삭제"));
    removeBandButton->setAutoDefault(false);
    connect(removeBandButton, &QPushButton::clicked, this, [this] {
        // A band chosen in the property table is removed; with an object chosen, the band that
        // holds it is removed.
        if (const ReportBand *b = m_props->band())
            removeBand(b->name);
        else if (const ReportObject *o = m_props->object())
            for (const ReportBand &band : std::as_const(m_layout.bands))
                if (band.findObject(o->name)) {
                    removeBand(band.name);
                    break;
                }
    });
    auto *prev = new QPushButton(QStringLiteral("이전 페이지"));
    auto *next = new QPushButton(QStringLiteral("다음 페이지"));
    // Auto-default is off, so Enter in an editor does not press one of these buttons.
    for (QPushButton *b : {saveButton, closeButton, undoButton, redoButton, deleteButton, prev, next})
        b->setAutoDefault(false);
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    // The buttons follow the undo stack: enabled only while there is something to undo or redo.
    connect(m_undo, &QUndoStack::canUndoChanged, undoButton, &QWidget::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redoButton, &QWidget::setEnabled);
    connect(undoButton, &QPushButton::clicked, m_undo, &QUndoStack::undo);
    connect(redoButton, &QPushButton::clicked, m_undo, &QUndoStack::redo);
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, m_undo, &QUndoStack::undo);
    connect(new QShortcut(QKeySequence::Redo, this), &QShortcut::activated, m_undo, &QUndoStack::redo);
    // Both redo keys, whatever the platform's own is.
    for (const QKeySequence &k : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        if (!QKeySequence::keyBindings(QKeySequence::Redo).contains(k))
            connect(new QShortcut(k, this), &QShortcut::activated, m_undo, &QUndoStack::redo);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, saveButton, &QPushButton::click);

    m_pageLabel = new QLabel;
    m_zoom = new QComboBox;
    for (int p : {50, 75, 100, 150})
        m_zoom->addItem(QStringLiteral("%1%").arg(p), p);
    // Index 1 is 75 %, the zoom set on both views just below.
    m_zoom->setCurrentIndex(1);
    m_view->setZoom(0.75);
    m_canvas->setZoom(0.75);
    connect(m_zoom, &QComboBox::activated, this, [this](int i) {
        // The item data is the percentage, e.g. 150 becomes a zoom of 1.5.
        const double z = m_zoom->itemData(i).toInt() / 100.0;
        m_view->setZoom(z);
        m_canvas->setZoom(z);
    });
    connect(saveButton, &QPushButton::clicked, this, [this] {
        QString error;
        if (save(&error)) {
            m_status->setText(QStringLiteral("저장했습니다."));
        } else {
            // The status line shows only the first line of the error; the message box shows all of
            // it.
            m_status->setText(error.section(QLatin1Char('\n'), 0, 0));
            MessageService::instance().error(error, windowTitle());
        }
    });
    connect(closeButton, &QPushButton::clicked, this, &ReportDesigner::reject);
    // showPage clamps the index, so these buttons stop at the first and last page.
    connect(prev, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });

    auto *top = new QHBoxLayout;
    top->addWidget(saveButton);
    top->addWidget(closeButton);
    top->addSpacing(20);
    top->addWidget(undoButton);
    top->addWidget(redoButton);
    top->addWidget(deleteButton);
    top->addWidget(addBandButton);
    top->addWidget(removeBandButton);
    top->addSpacing(20);
    top->addWidget(prev);
    top->addWidget(m_pageLabel);
    top->addWidget(next);
    top->addWidget(m_zoom);
    top->addStretch();

    // The palette: pick a kind, then click where it goes.
    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("추가:")));
    auto *group = new QButtonGroup(this);
    // The group is not exclusive, so clicking a checked button unchecks it; only one checked at a
    // time is enforced by hand in toggled.
    group->setExclusive(false);
    for (const auto &e : paletteEntries) {
        auto *b = new QToolButton;
        b->setText(QString::fromUtf8(e.label));
        b->setCheckable(true);
        b->setToolTip(QStringLiteral("%1 추가: 누른 다음 디자인 화면에서 놓을 곳을 누르십시오").arg(b->text()));
        b->setProperty("kind", int(e.kind));
        group->addButton(b);
        tools->addWidget(b);
        m_palette << b;
        connect(b, &QToolButton::toggled, this, [this, b](bool on) {
            if (on) {
                // Unchecking the others runs their own toggled(false) before the new kind is set,
                // so the kind they clear is never this button's.
                for (QToolButton *other : m_palette)
                    if (other != b)
                        other->setChecked(false);
                m_canvas->setInsertKind(b->property("kind").toInt());
                // Inserting happens on the design tab, which gets focus so Escape reaches the
                // canvas.
                m_tabs->setCurrentIndex(0);
                m_canvas->setFocus();
            } else if (m_canvas->insertKind() == b->property("kind").toInt()) {
                m_canvas->setInsertKind(-1);
            }
        });
    }
    tools->addStretch();

    m_status = new QLabel;
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(tools);
    lay->addWidget(split, 1);
    lay->addWidget(m_status);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // Quick edits in a row start the timer again each time, so the preview is prepared once after
    // 200 ms of calm.
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &ReportDesigner::refreshPreview);

    resize(1200, 880);
    fillVariableTree();
    refreshPreview();
}

ReportDesigner::~ReportDesigner() = default;

QString ReportDesigner::statusText() const
{
    return m_status->text();
}

bool ReportDesigner::isModified() const
{
    // Modified means the undo stack is not at its clean index; saving marks it clean, and undoing
    // or redoing back to that index is unmodified too.
    return !m_undo->isClean();
}

QString ReportDesigner::selectedObject() const
{
    return m_canvas->selectedObject();
}

bool ReportDesigner::select(const QString &objectName)
{
    // Selecting through the tree lets onSelected bring the property table and the canvas along.
    QModelIndex i = m_tree->indexOfObject(objectName);
    if (!i.isValid())
        return false;
    m_treeView->setCurrentIndex(i);
    return true;
}

bool ReportDesigner::selectBand(const QString &bandName)
{
    for (int b = 0; b < m_layout.bands.size(); ++b) {
        if (m_layout.bands[b].name.compare(bandName, Qt::CaseInsensitive) == 0) {
            m_treeView->setCurrentIndex(m_tree->index(b, 0));
            return true;
        }
    }
    return false;
}

void ReportDesigner::onSelected()
{
    QModelIndex i = m_treeView->currentIndex();
    // An object row comes first, then a band row; any other row clears both views.
    if (ReportObject *o = m_tree->objectAt(i)) {
        m_props->setObject(o);
        m_canvas->selectObject(o->name);
    } else if (ReportBand *b = m_tree->bandAt(i)) {
        m_props->setBand(b);
        // The band's index comes from its position in the bands' storage, which b points into.
        m_canvas->selectBand(int(b - std::as_const(m_layout.bands).constData()));
    } else {
        m_props->clear();
        m_canvas->selectBand(-1);
    }
    markSelection();
}

void ReportDesigner::onCanvasSelection()
{
    // The canvas's choice is shown in the tree, whose currentChanged then runs onSelected to
    // update the properties.
    if (!m_canvas->selectedObject().isEmpty())
        select(m_canvas->selectedObject());
    else if (m_canvas->selectedBand() >= 0)
        m_treeView->setCurrentIndex(m_tree->index(m_canvas->selectedBand(), 0));
    else
        m_treeView->setCurrentIndex({});
}

void ReportDesigner::onEdited()
{
    if (const ReportObject *o = m_props->object()) {
        m_tree->objectChanged(o);
        // The object is selected again because the edit may have given it a new name.
        m_canvas->selectObject(o->name); // a new name
    }
    commit(QStringLiteral("속성 변경"));
}

// Records the change from the last step to the layout as it is now.
void ReportDesigner::commit(const QString &what, const QString &selectedBefore)
{
    // What the designer shows is what it writes: every edit lands on the file's 0.01 grid.
    if (!m_restoring)
        roundInPlace(m_layout);
    // While restoring, or during addPicture's combined insertion, nothing is recorded. A layout
    // equal to the last step, such as a property set to its old value, records nothing either.
    if (m_restoring || m_layout == m_committed) {
        m_canvas->refresh();
        return;
    }
    // Undone, the step chooses the object it changed again (a deleted one once it is back).
    const QString sel = m_canvas->selectedObject();
    // A null selectedBefore means the current selection goes on both sides of the step;
    // deleteSelected passes the deleted name so undo selects it again.
    auto *step = new LayoutStep(this, what, m_committed, detached(m_layout),
                                selectedBefore.isNull() ? sel : selectedBefore, sel);
    // The step keeps its own after copy; m_committed is a separate one for the next comparison.
    m_committed = detached(m_layout);
    m_undo->push(step);
    m_canvas->refresh();
    // The preview is started through the timer, not prepared at once.
    m_timer->start();
}

void ReportDesigner::restore(const ReportLayout &layout, const QString &selection)
{
    // Set for the whole restore, so any commit the views trigger along the way records no step.
    m_restoring = true;
    m_layout = detached(layout);
    m_committed = detached(layout);
    afterLayoutChange(selection);
    m_restoring = false;
}

void ReportDesigner::afterLayoutChange(const QString &selection)
{
    // Objects may have moved in memory: every pointer is looked up again by name.
    m_props->clear();
    m_tree->reset();
    m_treeView->expandAll();
    // The canvas selection is cleared first, so a name that no longer exists leaves nothing
    // chosen; the name is then tried as an object and, failing that, as a band.
    m_canvas->selectObject(QString());
    if (!selection.isEmpty() && !select(selection))
        selectBand(selection);
    fillVariableTree();
    m_canvas->refresh();
    m_timer->start();
}

QString ReportDesigner::newName(int kind) const
{
    static const QHash<int, QString> prefix{
        {int(ReportObject::Kind::Text), "Text"},         {int(ReportObject::Kind::Memo), "Memo"},
        {int(ReportObject::Kind::RichText), "RichText"}, {int(ReportObject::Kind::Line), "Line"},
        {int(ReportObject::Kind::Shape), "Shape"},       {int(ReportObject::Kind::Gradient), "Gradient"},
        {int(ReportObject::Kind::Picture), "Picture"},   {int(ReportObject::Kind::Chart), "Chart"},
        {int(ReportObject::Kind::CrossTab), "CrossTab"},
    };
    // Kinds missing from the table get a general prefix.
    const QString p = prefix.value(kind, "Object");
    // The first number not yet taken, e.g. Text1 and then Text2.
    for (int n = 1;; ++n)
        if (!m_layout.findObject(p + QString::number(n)))
            return p + QString::number(n);
}

QString ReportDesigner::addObject(int kind, const QString &bandName, const QPointF &pos)
{
    ReportBand *band = m_layout.findBand(bandName);
    // An unknown band or kind gives an empty name and changes nothing.
    if (!band || !ReportObject::allKinds().contains(ReportObject::Kind(kind)))
        return {};
    ReportObject o;
    o.kind = ReportObject::Kind(kind);
    o.name = newName(kind);
    o.unit = m_layout.unit;
    // The sizes below are in millimetres, multiplied by mm to become layout units.
    const double mm = 1 / ReportUnits::mmPerUnit(m_layout.unit);
    QSizeF size(40, 6);
    switch (o.kind) {
    case ReportObject::Kind::Text:
        o.text = QStringLiteral("텍스트");
        break;
    case ReportObject::Kind::Memo:
        size = {60, 15};
        o.text = QStringLiteral("메모");
        o.wordWrap = o.clip = true;
        break;
    case ReportObject::Kind::RichText:
        size = {80, 15};
        o.text = QStringLiteral("<p><b>서식</b> 있는 <span style=\"color:#c00000\">텍스트</span></p>");
        o.clip = true;
        break;
    case ReportObject::Kind::Line:
        // A line is 0 tall; the canvas grabs it through its slack.
        size = {50, 0};
        break;
    case ReportObject::Kind::Shape:
        size = {40, 20};
        break;
    case ReportObject::Kind::Gradient:
        size = {60, 12};
        break;
    case ReportObject::Kind::Picture:
        size = {30, 30};
        o.mode = ReportObject::PictureMode::KeepAspect;
        break;
    case ReportObject::Kind::Chart: {
        size = {90, 50};
        ChartSeries s;
        s.name = QStringLiteral("Series1");
        o.chart.series << s;
        break;
    }
    case ReportObject::Kind::CrossTab:
        size = {90, 30};
        break;
    }
    o.rect = QRectF(pos, size * mm);
    // Appended last, so the new object is drawn on top of its band.
    band->objects.append(o);
    const QString name = o.name;
    m_tree->reset();
    m_treeView->expandAll();
    m_canvas->refresh();
    // Selected before commit, so the step records the new object as the selection after it.
    select(name);
    commit(QStringLiteral("%1 추가").arg(ReportObject::kindName(o.kind)));
    return name;
}

bool ReportDesigner::addPicture(const QString &bandName, const QPointF &pos, const QString &file, QString *error)
{
    ReportPicture pic;
    if (!pic.load(file)) {
        if (error)
            *error = QStringLiteral("그림 파일을 읽을 수 없습니다: %1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    if (!m_layout.findBand(bandName)) {
        if (error)
            *error = QStringLiteral("밴드가 없습니다: %1").arg(bandName);
        return false;
    }
    // Natural size at 96 dpi, made smaller to fit the printable width.
    const QImage img = pic.image();
    // The size of one pixel at 96 dpi in layout units: 25.4 / 96 mm per pixel, divided by the
    // millimetres in one unit; e.g. an image 960 pixels wide is 254 mm.
    const double perPx = 25.4 / 96.0 / ReportUnits::mmPerUnit(m_layout.unit);
    QSizeF size(img.width() * perPx, img.height() * perPx);
    const double width = m_layout.pageSize().width() - m_layout.margins.left() - m_layout.margins.right();
    if (size.width() > width)
        size.scale(width, 1e9, Qt::KeepAspectRatio);
    // Suppresses addObject's own commit, so inserting and sizing the picture make one step.
    m_restoring = true; // one step for the whole insertion
    const QString name = addObject(int(ReportObject::Kind::Picture), bandName, pos);
    m_restoring = false;
    ReportObject *o = m_layout.findObject(name);
    o->picture = pic;
    o->rect.setSize(size);
    m_props->setObject(o);
    commit(QStringLiteral("그림 추가"));
    return true;
}

bool ReportDesigner::replacePicture(const QString &name, const QString &file, QString *error)
{
    ReportObject *o = m_layout.findObject(name);
    if (!o || o->kind != ReportObject::Kind::Picture) {
        if (error)
            *error = QStringLiteral("그림 개체가 아닙니다: %1").arg(name);
        return false;
    }
    ReportPicture pic;
    if (!pic.load(file)) {
        if (error)
            *error = QStringLiteral("그림 파일을 읽을 수 없습니다: %1").arg(QDir::toNativeSeparators(file));
        return false;
    }
    // The picture is held by the object itself.
    o->picture = pic;
    m_props->setObject(o);
    commit(QStringLiteral("그림 바꾸기"));
    return true;
}

void ReportDesigner::onInsert(int band, const QPointF &pos)
{
    const int kind = m_canvas->insertKind();
    // Every request unchecks the palette, including the Escape request with band -1.
    for (QToolButton *b : m_palette)
        b->setChecked(false);
    m_canvas->setInsertKind(-1);
    if (band < 0 || kind < 0)
        return;
    // The band index comes from the canvas's bandAt, so it is within the list.
    const QString bandName = m_layout.bands[band].name;
    if (kind == int(ReportObject::Kind::Picture)) {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("그림 넣기"), QString(), pictureFilter());
        if (file.isEmpty())
            return;
        QString error;
        if (!addPicture(bandName, pos, file, &error))
            MessageService::instance().warning(error, windowTitle());
        return;
    }
    addObject(kind, bandName, pos);
}

bool ReportDesigner::moveSelected(double dx, double dy)
{
    // The amounts are in layout units and not snapped; commit rounds them to 0.01.
    ReportObject *o = m_layout.findObject(m_canvas->selectedObject());
    if (!o)
        return false;
    o->rect.translate(dx, dy);
    m_props->setObject(o);
    commit(QStringLiteral("이동"));
    return true;
}

bool ReportDesigner::resizeSelected(double dw, double dh)
{
    ReportObject *o = m_layout.findObject(m_canvas->selectedObject());
    if (!o)
        return false;
    o->rect.setSize(QSizeF(std::max(0.0, o->rect.width() + dw), std::max(0.0, o->rect.height() + dh)));
    m_props->setObject(o);
    commit(QStringLiteral("크기 변경"));
    return true;
}

bool ReportDesigner::deleteSelected()
{
    const QString name = m_canvas->selectedObject();
    for (int b = 0; b < m_layout.bands.size(); ++b) {
        auto &objs = m_layout.bands[b].objects;
        for (int i = 0; i < objs.size(); ++i) {
            // The same match as the canvas uses: objects not marked removed, names compared
            // without regard to case.
            if (!objs[i].removed && objs[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                m_props->clear();
                // The object is removed from the list itself, not only marked removed.
                objs.removeAt(i);
                m_tree->reset();
                m_treeView->expandAll();
                // Its band becomes the tree's current row and takes over the selection.
                m_treeView->setCurrentIndex(m_tree->index(b, 0));
                // The deleted name is passed as the selection before, so undo selects the object
                // again.
                commit(QStringLiteral("삭제"), name);
                return true;
            }
        }
    }
    return false;
}

bool ReportDesigner::setBandHeight(const QString &bandName, double height)
{
    ReportBand *b = m_layout.findBand(bandName);
    // Negative heights are refused; zero is allowed.
    if (!b || height < 0)
        return false;
    b->height = height;
    commit(QStringLiteral("밴드 높이"));
    return true;
}

void ReportDesigner::refreshPreview()
{
    m_timer->stop();
    // A copy of the report, so the handlers' changes stay out of the layout being edited.
    Report copy(*m_report);
    copy.setLayout(previewLayout());
    try {
        // prepare may throw; the preview is then left with no pages and the reason goes to the
        // status line.
        copy.prepare();
        m_pages = copy.pages();
        // Only the first warning is shown.
        m_status->setText(copy.warnings().isEmpty() ? QString() : copy.warnings().first());
    } catch (const std::exception &e) {
        m_pages.clear();
        m_status->setText(QStringLiteral("미리보기를 만들지 못했습니다: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    // The current page number is kept; showPage clamps it to the new page count.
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
    // E.g. asking for page 5 of 3 shows page 3, and -1 shows page 1.
    m_page = qBound(0, index, int(m_pages.size()) - 1);
    m_view->setPage(m_pages[m_page]);
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_page + 1).arg(m_pages.size()));
    markSelection();
}

void ReportDesigner::markSelection()
{
    QList<QRectF> rects;
    const ReportObject *o = m_props->object();
    // Every item on the preview page with the chosen object's name is marked, since one object may
    // print many times on a page.
    if (o && m_page < m_pages.size())
        for (const ReportObject *item : m_pages[m_page].itemsNamed(o->name))
            rects << item->rect;
    m_view->setHighlights(rects);
}

bool ReportDesigner::save(QString *error)
{
    // The same rule as in the constructor: only a report read from an ordinary file can be saved.
    if (m_report->fileName().isEmpty() || m_report->fileName().startsWith(":/")) {
        if (error)
            *error = QStringLiteral("이 양식은 파일에서 읽은 것이 아니어서 저장할 수 없습니다.");
        return false;
    }
    const QFileInfo file(m_report->fileName());
    QString why, reason;
    // The file gets a rounded copy; m_layout itself is not changed here.
    if (!roundedForFile(m_layout).save(file.filePath(), &why, &reason)) {
        // The second reason, when given, is preferred to the first.
        if (!reason.isEmpty())
            why = reason;
        // The user is told the file and its folder apart, and which of them refused where that is
        // what failed.
        const QFileInfo folder(file.absolutePath());
        // These checks replace what save reported, in this order: folder missing, a folder with
        // the file's name, folder not writable, file read-only.
        if (!folder.isDir())
            why = QStringLiteral("폴더가 없습니다.");
        else if (file.isDir())
            why = QStringLiteral("같은 이름의 폴더가 있습니다.");
        else if (!folder.isWritable())
            why = QStringLiteral("폴더에 쓸 권한이 없습니다.");
        else if (file.exists() && !file.isWritable())
            why = QStringLiteral("파일에 쓸 권한이 없습니다.");
        if (error)
            *error = QStringLiteral("양식을 저장하지 못했습니다.\n파일: %1\n폴더: %2\n%3")
                         .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()), why);
        return false;
    }
    // The report gets the layout with the print's variable values, so the print that opened the
    // designer keeps its own values.
    m_report->setLayout(previewLayout());
    m_undo->setClean();
    return true;
}

ReportLayout ReportDesigner::roundedForFile(const ReportLayout &layout)
{
    ReportLayout out = detached(layout);
    roundInPlace(out);
    return out;
}

void ReportDesigner::roundInPlace(ReportLayout &out)
{
    // 0.01 mm in a millimetre layout; 0.01 px (finer than 0.01 mm) in a pixel layout.
    auto r = [](double v) { return std::round(v * 100.0) / 100.0; };
    out.margins = QMarginsF(r(out.margins.left()), r(out.margins.top()), r(out.margins.right()), r(out.margins.bottom()));
    out.customPaper = QSizeF(r(out.customPaper.width()), r(out.customPaper.height()));
    for (ReportBand &b : out.bands) {
        b.height = r(b.height);
        for (ReportObject &o : b.objects)
            o.rect = QRectF(r(o.rect.left()), r(o.rect.top()), r(o.rect.width()), r(o.rect.height()));
    }
}

// The layout with the values the print that opened the designer gave its variables, where the
// edited template still has the category they go to.
ReportLayout ReportDesigner::previewLayout() const
{
    ReportLayout l = m_layout;
    // Without variables from the file, the working layout is already the one the print uses.
    if (!m_haveFileVariables)
        return l;
    // A print variable equal by name, without regard to case, and by expression to one in the file
    // keeps the template's value, so it is skipped.
    auto inFile = [this](const ReportVariable &v) {
        for (const auto &c : m_fileVariables)
            for (const auto &f : c.variables)
                if (f.name.compare(v.name, Qt::CaseInsensitive) == 0 && f.expression == v.expression)
                    return true;
        return false;
    };
    for (const auto &c : m_printVariables) {
        for (const auto &v : c.variables) {
            if (inFile(v))
                continue;
            ReportVariableCategory *target = nullptr;
            // The variable's name is removed from every category, then it is added to the category
            // of the print's name. Where no such category is left, the preview has no variable of
            // that name at all.
            for (auto &cat : l.categories) {
                if (cat.name.compare(c.name, Qt::CaseInsensitive) == 0)
                    target = &cat;
                cat.variables.removeIf([&v](const ReportVariable &x) { return x.name.compare(v.name, Qt::CaseInsensitive) == 0; });
            }
            if (target)
                target->variables << v;
        }
    }
    return l;
}

bool ReportDesigner::refuse(const QString &why)
{
    // The reason goes to the status line, and false is returned so callers can return it directly.
    m_status->setText(why);
    return false;
}

ReportVariableCategory *ReportDesigner::findCategory(const QString &name)
{
    for (auto &c : m_layout.categories)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool ReportDesigner::variableNameTaken(const QString &name, const QString &except) const
{
    // except lets a variable keep its own name, or change only its case.
    if (!except.isEmpty() && name.compare(except, Qt::CaseInsensitive) == 0)
        return false;
    for (const auto &c : m_layout.categories)
        for (const auto &v : c.variables)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

bool ReportDesigner::addCategory(const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return refuse(QStringLiteral("분류 이름이 비어 있습니다."));
    if (findCategory(n))
        return refuse(QStringLiteral("분류 \"%1\"이(가) 이미 있습니다.").arg(n));
    // A new category starts with no variables and is added last.
    m_layout.categories << ReportVariableCategory{n, {}};
    fillVariableTree();
    commit(QStringLiteral("분류 추가"));
    return true;
}

bool ReportDesigner::renameCategory(const QString &name, const QString &newName)
{
    ReportVariableCategory *c = findCategory(name);
    const QString n = newName.trimmed();
    if (!c)
        return refuse(QStringLiteral("분류 \"%1\"이(가) 없습니다.").arg(name));
    if (n.isEmpty())
        return refuse(QStringLiteral("분류 이름이 비어 있습니다."));
    // Changing only the case of a category's own name is allowed.
    if (n.compare(name, Qt::CaseInsensitive) != 0 && findCategory(n))
        return refuse(QStringLiteral("분류 \"%1\"이(가) 이미 있습니다.").arg(n));
    c->name = n;
    fillVariableTree();
    commit(QStringLiteral("분류 이름 변경"));
    return true;
}

bool ReportDesigner::removeCategory(const QString &name)
{
    if (!findCategory(name))
        return refuse(QStringLiteral("분류 \"%1\"이(가) 없습니다.").arg(name));
    // The category goes together with all its variables.
    m_layout.categories.removeIf([&name](const ReportVariableCategory &c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
    fillVariableTree();
    commit(QStringLiteral("분류 삭제"));
    return true;
}

bool ReportDesigner::addVariable(const QString &category, const QString &name, const QString &expression)
{
    ReportVariableCategory *c = findCategory(category);
    const QString n = name.trimmed();
    if (!c)
        return refuse(QStringLiteral("분류 \"%1\"이(가) 없습니다.").arg(category));
    if (n.isEmpty())
        return refuse(QStringLiteral("변수 이름이 비어 있습니다."));
    if (variableNameTaken(n))
        return refuse(QStringLiteral("변수 \"%1\"이(가) 이미 있습니다.").arg(n));
    // The new variable is added last in its category.
    c->variables << ReportVariable{n, expression};
    fillVariableTree();
    commit(QStringLiteral("변수 추가"));
    return true;
}

bool ReportDesigner::setVariable(const QString &name, const QString &newName, const QString &expression)
{
    const QString n = newName.trimmed();
    if (n.isEmpty())
        return refuse(QStringLiteral("변수 이름이 비어 있습니다."));
    if (variableNameTaken(n, name))
        return refuse(QStringLiteral("변수 \"%1\"이(가) 이미 있습니다.").arg(n));
    for (auto &c : m_layout.categories)
        for (auto &v : c.variables)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
                v.name = n;
                v.expression = expression;
                fillVariableTree();
                commit(QStringLiteral("변수 변경"));
                return true;
            }
    return refuse(QStringLiteral("변수 \"%1\"이(가) 없습니다.").arg(name));
}

bool ReportDesigner::removeVariable(const QString &name)
{
    for (auto &c : m_layout.categories)
        if (c.variables.removeIf([&name](const ReportVariable &v) { return v.name.compare(name, Qt::CaseInsensitive) == 0; })) {
            fillVariableTree();
            commit(QStringLiteral("변수 삭제"));
            return true;
        }
    return refuse(QStringLiteral("변수 \"%1\"이(가) 없습니다.").arg(name));
}

void ReportDesigner::fillVariableTree()
{
    if (!m_varTree)
        return;
    // Guards against itemChanged treating the fill as edits.
    m_fillingVariables = true;
    m_varTree->clear();
    for (const auto &c : std::as_const(m_layout.categories)) {
        auto *ci = new QTreeWidgetItem(m_varTree, {c.name});
        // UserRole keeps the name as stored, so an edit in place can still find the old name.
        ci->setData(0, Qt::UserRole, c.name);
        ci->setFlags(ci->flags() | Qt::ItemIsEditable);
        for (const auto &v : c.variables) {
            auto *vi = new QTreeWidgetItem(ci, {v.name, v.expression});
            vi->setData(0, Qt::UserRole, v.name);
            vi->setFlags(vi->flags() | Qt::ItemIsEditable);
        }
    }
    m_varTree->expandAll();
    m_fillingVariables = false;
}

void ReportDesigner::onVariableItemChanged(QTreeWidgetItem *item, int)
{
    if (m_fillingVariables)
        return;
    const QString was = item->data(0, Qt::UserRole).toString();
    // A variable row gives its new name and expression from the two columns; a category row gives
    // only a new name.
    const bool ok = item->parent() ? setVariable(was, item->text(0), item->text(1))
                                   : renameCategory(was, item->text(0));
    if (!ok) {
        // The warning repeats the reason refuse put on the status line.
        MessageService::instance().warning(m_status->text(), windowTitle());
        // Deferred: the tree is still inside the edit that changed the item.
        QTimer::singleShot(0, this, [this] { fillVariableTree(); });
    }
}

QString ReportDesigner::addBand(ReportBand::Type type)
{
    // A rank for each band type; a type missing from the switch ranks as a data band.
    auto order = [](ReportBand::Type t) {
        switch (t) {
        case ReportBand::Type::PageHeader: return 0;
        case ReportBand::Type::Title: return 1;
        case ReportBand::Type::Detail: return 2;
        case ReportBand::Type::Summary: return 3;
        case ReportBand::Type::PageFooter: return 4;
        }
        return 2;
    };
    static const QHash<int, QString> prefix{
        {int(ReportBand::Type::PageHeader), "PageHeader"}, {int(ReportBand::Type::Title), "Title"},
        {int(ReportBand::Type::Detail), "Detail"},         {int(ReportBand::Type::Summary), "Summary"},
        {int(ReportBand::Type::PageFooter), "PageFooter"},
    };
    ReportBand band;
    band.type = type;
    // The first free name for this type, e.g. Detail1 and then Detail2.
    for (int n = 1;; ++n) {
        band.name = prefix.value(int(type), "Band") + QString::number(n);
        if (!m_layout.findBand(band.name))
            break;
    }
    // 20 mm in the layout's unit.
    band.height = 20 / ReportUnits::mmPerUnit(m_layout.unit); // 20 mm
    int at = 0;
    // The new band goes after the last band of equal or lower rank. E.g. with bands PageHeader,
    // Detail and PageFooter, a Summary (rank 3) goes in at 2, before the footer, and a second
    // Detail goes after the first.
    for (int i = 0; i < m_layout.bands.size(); ++i)
        if (order(m_layout.bands[i].type) <= order(type))
            at = i + 1;
    m_layout.bands.insert(at, band);
    m_props->clear();
    m_tree->reset();
    m_treeView->expandAll();
    // Selected through the tree by name, which brings the property table and canvas along.
    selectBand(band.name);
    commit(QStringLiteral("밴드 추가"), QString());
    return band.name;
}

bool ReportDesigner::removeBand(const QString &name)
{
    const ReportBand *band = m_layout.findBand(name);
    if (!band)
        return refuse(QStringLiteral("밴드 \"%1\"이(가) 없습니다.").arg(name));
    // The exact name is copied, because band points into the list that removeIf changes.
    const QString exact = band->name;
    m_props->clear();
    // An exact match, case and all, for the stored name.
    m_layout.bands.removeIf([&exact](const ReportBand &b) { return b.name == exact; });
    // Bands that named the removed band as their master lose that link.
    for (ReportBand &b : m_layout.bands)
        if (b.master.compare(exact, Qt::CaseInsensitive) == 0)
            b.master.clear();
    m_tree->reset();
    m_treeView->expandAll();
    m_treeView->setCurrentIndex({});
    m_canvas->selectBand(-1);
    // The removed name is passed as the selection before, so undo selects the band again once
    // restore finds no object of that name.
    commit(QStringLiteral("밴드 삭제"), exact);
    return true;
}

void ReportDesigner::reject()
{
    // Asked only when there are unrecorded changes; answering no closes without saving.
    if (isModified() && MessageService::instance().question(QStringLiteral("바뀐 내용을 저장할까요?"), windowTitle())) {
        QString error;
        if (!save(&error)) {
            // Stay open, so the edits are not lost.
            MessageService::instance().error(error, windowTitle());
            return;
        }
    }
    QDialog::reject();
}
