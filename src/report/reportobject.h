#pragma once
#include "chartspec.h"
#include "reportcrosstab.h"
#include "reportfont.h"
#include "reportpicture.h"
#include "reportunit.h"
#include <QColor>
#include <QRectF>
#include <QString>

// A named object of a layout, with its rectangle in the layout's unit (relative to its band while
// in a layout, relative to the page in a drawn page). Fields are public: handlers change them the
// way a sheet's code changes its components. Use setText() so that an auto-sized text follows.
class ReportObject
{
public:
    enum class Kind { Text, Memo, Line, Shape, Picture, Chart, CrossTab, RichText, Gradient };
    // A line runs along the top (horizontal) or left (vertical) edge of its rectangle, or corner to
    // corner, so a divider is placed by its left edge.
    enum class LineDirection { Horizontal, Vertical, Diagonal, DiagonalUp };
    enum class ShapeKind { Rectangle, RoundRect, Ellipse };
    enum class PictureMode { Stretch, KeepAspect, Normal };
    // Where the first colour of a gradient stands: left (horizontal), top (vertical), top left
    // (diagonal); the second colour at the opposite side or corner.
    enum class GradientDirection { Horizontal, Vertical, Diagonal };
    enum Border { NoBorder = 0, LeftBorder = 1, TopBorder = 2, RightBorder = 4, BottomBorder = 8, AllBorders = 15 };

    QString name;
    Kind kind = Kind::Text;
    QRectF rect;
    bool visible = true;

    // Text and memo. A memo wraps its words by default; text may contain [expressions].
    // Rich text keeps its HTML (the Qt rich-text subset) here, expressions filled as plain text.
    QString text;
    ReportFont font;
    QColor color = Qt::black;
    QColor background;                      // invalid: transparent
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;
    bool autoSize = false;                  // width (or, wrapped, height) follows the text
    bool clip = false;                      // cut the text at the rectangle
    bool expressions = true;                // [ ... ] parts are evaluated
    QString numberFormat, dateFormat;       // for the values of the expressions
    int borders = NoBorder;
    QColor borderColor = Qt::black;
    double borderWidth = 1;                 // pixels at 96 dpi

    // Line and shape.
    LineDirection direction = LineDirection::Horizontal;
    ShapeKind shape = ShapeKind::Rectangle;
    QColor penColor = Qt::black;            // invalid: no outline
    double penWidth = 1;                    // pixels at 96 dpi
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor fill;                            // invalid: no fill
    double radius = 0;                      // rounded corners, layout unit

    // Picture. `file` (beside the program, or ":/...") replaces the embedded picture when it can be
    // read at print time; when it cannot, the embedded one stays.
    ReportPicture picture;
    QString file;
    PictureMode mode = PictureMode::Stretch;
    bool center = true;

    ChartSpec chart;
    ReportCrossTab crossTab;

    // Gradient: a linear blend from startColor to endColor across the rectangle.
    QColor startColor = Qt::white;
    QColor endColor = QColor(0x40, 0x60, 0xa0);
    GradientDirection gradientDirection = GradientDirection::Horizontal;

    // The layout's unit; set by the layout, used by auto-size.
    ReportUnit unit = ReportUnit::Millimetre;
    // Removed by a handler: no longer found, drawn or saved. Kept in place so that references a
    // handler holds to other objects stay valid.
    bool removed = false;

    bool operator==(const ReportObject &) const = default;

    bool isText() const { return kind == Kind::Text || kind == Kind::Memo; }

    double left() const { return rect.left(); }
    double top() const { return rect.top(); }
    double width() const { return rect.width(); }
    double height() const { return rect.height(); }
    double right() const { return rect.right(); }
    double bottom() const { return rect.bottom(); }
    void setLeft(double v) { rect.moveLeft(v); }
    void setTop(double v) { rect.moveTop(v); }
    void setWidth(double v) { rect.setWidth(v); }
    void setHeight(double v) { rect.setHeight(v); }
    void setGeometry(double l, double t, double w, double h) { rect = QRectF(l, t, w, h); }

    // Sets the text (a caption) and, for an auto-sized object, its size at once, so that a handler
    // can place the next object after it.
    void setText(const QString &text);
    // Sizes an auto-sized text to its current text: a single line keeps its left edge (right edge
    // when right-aligned, centre when centred); wrapped text keeps its width and takes the height.
    void adjustSize();
    // Sets a one-line text in `font`, made smaller (not below minSize) until it fits the object's
    // width; a text still too wide at minSize is cut at the edge, never drawn over its neighbour.
    void fitText(const QString &text, const ReportFont &font, double minSize);
    // Loads a picture file (a name relative to the program's folder, an absolute path or ":/...").
    // False, and the old picture kept, when it is missing or unreadable.
    bool loadPicture(const QString &fileName);

    static QString kindName(Kind k);
    static const QList<Kind> &allKinds();
};
