#pragma once
#include "reportlayout.h"
#include "reportpage.h"
#include <QDialog>

class QLabel;
class QComboBox;
class QTimer;
class QTreeView;
class QTableView;
class QToolButton;
class Report;
class ReportDesignerModel;
class ReportPageView;
class ReportPropertyModel;

// The modal designer on a loaded report: its bands and objects in a tree, the chosen one's
// properties in a table, and a live preview of the prepared pages (with the report's datasets,
// variables and handlers). "저장" writes the layout back to the report's file and into the report.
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

    // Shows the object's properties and marks it in the preview; false for an unknown name.
    bool select(const QString &objectName);
    bool isModified() const { return m_modified; }
    // Writes the layout to the report's file and gives it to the report.
    bool save(QString *error = nullptr);
    // Prepares the preview now (it otherwise follows edits after a short pause).
    void refreshPreview();
    int previewPageCount() const { return int(m_pages.size()); }
    QString statusText() const;
    // Closing with unsaved changes asks (through the message service) whether to save them.
    void reject() override;

private:
    void onSelected();
    void onEdited();
    void showPage(int index);
    void markSelection();

    Report *m_report;
    ReportLayout m_layout;
    QList<ReportPage> m_pages;
    int m_page = 0;
    bool m_modified = false;

    ReportDesignerModel *m_tree = nullptr;
    ReportPropertyModel *m_props = nullptr;
    QTreeView *m_treeView = nullptr;
    QTableView *m_propView = nullptr;
    ReportPageView *m_view = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_status = nullptr;
    QComboBox *m_zoom = nullptr;
    QTimer *m_timer = nullptr;
};
