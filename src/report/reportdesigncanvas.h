#pragma once
#include "reportlayout.h"
#include <QHash>
#include <QImage>
#include <QWidget>

// The designer's drawing of a layout: every band once, stacked as it stands on a page, with its
// objects as written (texts with their [expressions]). Objects are picked, dragged and resized with
// the mouse or the arrow keys (Shift: resize), bands made taller or shorter at their lower edge.
// The canvas changes the layout in place and says so with `changed`, so the designer can record
// the step for undo.
class ReportDesignCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit ReportDesignCanvas(ReportLayout *layout, QWidget *parent = nullptr);

    // The layout changed underneath: draw it again.
    void refresh();
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    QString selectedObject() const { return m_object; }
    int selectedBand() const { return m_band; }
    // Selects an object by name (its band with it), or a band alone, or nothing.
    void selectObject(const QString &name);
    void selectBand(int band);

    // While set, a click on a band asks for a new object of that kind there.
    void setInsertKind(int kind) { m_insertKind = kind; }
    int insertKind() const { return m_insertKind; }

    // Page coordinates are in the layout's unit from the page's top left corner.
    QPointF toWidget(const QPointF &page) const;
    QPointF toPage(const QPointF &widget) const;
    double bandTop(int band) const;
    int bandAt(double pageY) const;
    // Where an object stands on the canvas's page; empty for an unknown name.
    QRectF objectRect(const QString &name) const;
    // Steps of the arrow keys, in the layout's unit.
    double keyStep() const;

    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void insertRequested(int band, const QPointF &posInBand);
    // A drag or key press changed the layout (what: the kind of change, for the undo list).
    void changed(const QString &what);
    void deleteRequested();
    // A double click on a picture: choose its picture file.
    void pictureRequested(const QString &name);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };

    double pxPerUnit() const;
    QSizeF pageSize() const;
    ReportObject *selected();
    QRectF pageRectOf(int band, const ReportObject &o) const;
    QList<QRectF> handles(const QRectF &widgetRect) const;
    void pick(const QPointF &pagePos);
    double snap(double v) const;
    void invalidate();

    ReportLayout *m_layout;
    double m_zoom = 0.75;
    QImage m_cache;
    QHash<QString, ReportPicture> m_files;
    QString m_object;
    int m_band = -1;
    int m_insertKind = -1;

    Drag m_drag = Drag::None;
    int m_handle = -1;
    QPointF m_pressPage;
    QRectF m_startRect;
    double m_startHeight = 0;
    int m_dragBand = -1;
    bool m_dragged = false;
};
