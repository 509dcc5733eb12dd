#pragma once
#include "reportlayout.h"
#include "reportpage.h"
#include <QDialog>

class QLabel;
class QComboBox;
class QTabWidget;
class QTimer;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QTableView;
class QToolButton;
class QUndoStack;
class Report;
class ReportDesignCanvas;
class ReportDesignerModel;
class ReportPageView;
class ReportPropertyModel;

// The modal designer on a loaded report: a palette of object kinds, the layout drawn band by band
// (pick, drag, resize, arrow keys, Delete), its bands and objects in a tree, the chosen one's
// properties in a table, and a live preview of the prepared pages (with the report's datasets,
// variables and handlers). Every change can be undone. "저장" writes the layout back to the
// report's file and into the report; the variables are written as the file had them, never with
// the values of the print the designer was opened from.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesigner(Report *report, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    // The layout being edited (a copy until saved).
    ReportLayout &layout() { return m_layout; }
    ReportDesignerModel *treeModel() const { return m_tree; }
    ReportPropertyModel *propertyModel() const { return m_props; }
    ReportPageView *pageView() const { return m_view; }
    ReportDesignCanvas *canvas() const { return m_canvas; }
    QUndoStack *undoStack() const { return m_undo; }

    // Shows the object's properties and marks it in the preview; false for an unknown name.
    bool select(const QString &objectName);
    bool selectBand(const QString &bandName);
    QString selectedObject() const;

    // Adds an object of the kind to the band, its top left corner at pos (layout unit, relative to
    // the band), with a new name and a size that suits its kind; selects it. Empty for an unknown band.
    QString addObject(int kind, const QString &band, const QPointF &pos);
    // Adds a picture with the file's picture embedded (a logo travels with the template), at its
    // natural size within the band's width. False, with the reason, for a file that is no picture.
    bool addPicture(const QString &band, const QPointF &pos, const QString &file, QString *error = nullptr);
    // Embeds the file's picture in a picture object (a new logo in place of the old one).
    bool replacePicture(const QString &name, const QString &file, QString *error = nullptr);
    // The chosen object's rectangle moved or sized (layout unit); false when nothing is chosen.
    bool moveSelected(double dx, double dy);
    bool resizeSelected(double dw, double dh);
    bool deleteSelected();
    bool setBandHeight(const QString &band, double height);
    // Adds a band of the type with a new name ("Title1", "Detail2", ...) where bands of that type
    // print (page header, title, details, summary, page footer); selects it. Empty for no type.
    QString addBand(ReportBand::Type type);
    // Removes the band with its objects; a sub-detail that followed it prints on its own.
    bool removeBand(const QString &name);

    // The template's variables as its file has them (a print's values show in the preview only).
    const QList<ReportVariableCategory> &variables() const { return m_layout.categories; }
    // Each edit is a step that can be undone; false, with the reason in the status line, for an
    // empty name or one that is taken (variable names are unique across categories, case ignored).
    bool addCategory(const QString &name);
    bool renameCategory(const QString &name, const QString &newName);
    bool removeCategory(const QString &name);
    bool addVariable(const QString &category, const QString &name, const QString &expression);
    bool setVariable(const QString &name, const QString &newName, const QString &expression);
    bool removeVariable(const QString &name);

    // The layout as the designer writes it: positions, sizes, margins and band heights rounded to
    // 0.01 mm (0.01 px in a pixel layout), so that the file does not say 30.900000000000002.
    static ReportLayout roundedForFile(const ReportLayout &layout);
    static void roundInPlace(ReportLayout &layout);

    bool isModified() const;
    // Writes the layout to the report's file and gives it to the report. A failure names the file,
    // its folder and why.
    bool save(QString *error = nullptr);
    // Prepares the preview now (it otherwise follows edits after a short pause).
    void refreshPreview();
    int previewPageCount() const { return int(m_pages.size()); }
    QString statusText() const;
    // Closing with unsaved changes asks (through the message service) whether to save them.
    void reject() override;

    // A step of the undo list: the layout before and after it.
    void restore(const ReportLayout &layout, const QString &selection);

private:
    void onSelected();
    void onEdited();
    void onCanvasSelection();
    void onInsert(int band, const QPointF &pos);
    void commit(const QString &what, const QString &selectedBefore = QString());
    void afterLayoutChange(const QString &selection);
    void showPage(int index);
    void markSelection();
    QString newName(int kind) const;
    bool refuse(const QString &why);
    bool variableNameTaken(const QString &name, const QString &except = QString()) const;
    ReportVariableCategory *findCategory(const QString &name);
    ReportLayout previewLayout() const;
    void fillVariableTree();
    void onVariableItemChanged(QTreeWidgetItem *item, int column);

    Report *m_report;
    ReportLayout m_layout;
    ReportLayout m_committed;              // the layout as of the last step on the undo list
    QList<ReportVariableCategory> m_fileVariables;
    QList<ReportVariableCategory> m_printVariables; // as the print that opened the designer set them
    bool m_haveFileVariables = false;
    QList<ReportPage> m_pages;
    int m_page = 0;
    bool m_restoring = false;

    QUndoStack *m_undo = nullptr;
    ReportDesignerModel *m_tree = nullptr;
    ReportPropertyModel *m_props = nullptr;
    ReportDesignCanvas *m_canvas = nullptr;
    QTreeView *m_treeView = nullptr;
    QTableView *m_propView = nullptr;
    QTreeWidget *m_varTree = nullptr;
    bool m_fillingVariables = false;
    ReportPageView *m_view = nullptr;
    QTabWidget *m_tabs = nullptr;
    QList<QToolButton *> m_palette;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_status = nullptr;
    QComboBox *m_zoom = nullptr;
    QTimer *m_timer = nullptr;
};
