/*
 * A two-column table model, labels and values, over the properties of either one band or one
 * object of a ReportLayout. setObject, setBand and clear reset the model; rebuild then picks the
 * rows for a band, or for the object's kind. data reads each value through property(key), and
 * setData passes edits to setProperty, which checks them, writes them into the layout and emits
 * dataChanged and edited. The object is held by name and the band by index, and both are looked up
 * again on every access, so no pointer into the layout is kept between calls.
 */
#include "reportpropertymodel.h"
#include "reportlayout.h"
#include "reportxml.h"

namespace {
// Only the horizontal bits count; AlignLeft, no horizontal flag and any combination other than the
// three tested give "left".
QString alignText(Qt::Alignment a)
{
    Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    if (h == Qt::AlignHCenter) return QStringLiteral("center");
    if (h == Qt::AlignRight) return QStringLiteral("right");
    if (h == Qt::AlignJustify) return QStringLiteral("justify");
    return QStringLiteral("left");
}
// Only the vertical bits count; anything other than AlignVCenter or AlignBottom gives "top".
QString valignText(Qt::Alignment a)
{
    Qt::Alignment v = a & Qt::AlignVertical_Mask;
    if (v == Qt::AlignVCenter) return QStringLiteral("center");
    if (v == Qt::AlignBottom) return QStringLiteral("bottom");
    return QStringLiteral("top");
}
bool toDouble(const QVariant &v, double &out)
{
    bool ok = false;
    out = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok && qIsFinite(out);
}
}

ReportPropertyModel::ReportPropertyModel(ReportLayout *layout, QObject *parent)
    : QAbstractTableModel(parent)
    , m_layout(layout)
{
}

// Clearing the band index makes the object the selection; a null object leaves no name, so
// object() is null and rebuild leaves no rows.
void ReportPropertyModel::setObject(ReportObject *object)
{
    beginResetModel();
    m_objectName = object ? object->name : QString();
    m_bandIndex = -1;
    rebuild();
    endResetModel();
}

// The band is found by address. std::as_const keeps operator[] from detaching the shared list,
// which would give new addresses and no match. A band not in the layout, or null, leaves the index
// at -1 and no rows.
void ReportPropertyModel::setBand(ReportBand *band)
{
    beginResetModel();
    m_objectName.clear();
    m_bandIndex = -1;
    for (int i = 0; i < m_layout->bands.size(); ++i)
        if (&std::as_const(m_layout->bands)[i] == band)
            m_bandIndex = i;
    rebuild();
    endResetModel();
}

// Drops the rows directly without rebuild, since nothing is selected.
void ReportPropertyModel::clear()
{
    beginResetModel();
    m_objectName.clear();
    m_bandIndex = -1;
    m_rows.clear();
    endResetModel();
}

// The object is looked up by name on every call, so it follows the layout's current contents.
ReportObject *ReportPropertyModel::object() const
{
    return m_objectName.isEmpty() ? nullptr : m_layout->findObject(m_objectName);
}

// The bounds check returns null once the layout has fewer bands than the stored index.
ReportBand *ReportPropertyModel::band() const
{
    return m_bandIndex >= 0 && m_bandIndex < m_layout->bands.size() ? &m_layout->bands[m_bandIndex] : nullptr;
}

// A valid band takes precedence over the object; setBand clears the object name in any case.
void ReportPropertyModel::rebuild()
{
    m_rows.clear();
    ReportObject *const obj = object();
    if (band()) {
        m_rows = {{"height", "높이"}, {"dataset", "데이터셋"}, {"startNewPage", "새 페이지에서 시작"}, {"visible", "보이기"}};
        return;
    }
    if (!obj)
        return;
    // Every object kind gets these six rows first; the switch adds the rows of its kind.
    m_rows = {{"name", "이름"}, {"left", "왼쪽"}, {"top", "위"}, {"width", "너비"}, {"height", "높이"}, {"visible", "보이기"}};
    switch (obj->kind) {
    case ReportObject::Kind::Text:
    case ReportObject::Kind::Memo:
        // The size label shows the unit from font.pixels as it was when the rows were built.
        m_rows += QList<Row>{{"text", "텍스트"},          {"font", "글꼴"},
                             {"size", obj->font.pixels ? "크기 (px)" : "크기 (pt)"},
                             {"bold", "굵게"},            {"italic", "기울임"},
                             {"underline", "밑줄"},       {"color", "글자색"},
                             {"background", "배경색"},    {"align", "가로 정렬"},
                             {"valign", "세로 정렬"},     {"wordWrap", "줄 바꿈"},
                             {"autoSize", "자동 크기"},   {"numberFormat", "숫자 형식"},
                             {"dateFormat", "날짜 형식"}};
        break;
    case ReportObject::Kind::Line:
        m_rows += QList<Row>{{"direction", "방향"}, {"penColor", "선 색"}, {"penWidth", "선 굵기"}};
        break;
    case ReportObject::Kind::Shape:
        m_rows += QList<Row>{{"penColor", "선 색"}, {"penWidth", "선 굵기"}, {"fill", "채움색"}, {"radius", "모서리"}};
        break;
    case ReportObject::Kind::Picture:
        m_rows += QList<Row>{{"file", "파일"}, {"mode", "맞춤"}};
        break;
    case ReportObject::Kind::Chart:
        m_rows += QList<Row>{{"title", "제목"}, {"background", "배경색"}, {"legend", "범례"}};
        break;
    case ReportObject::Kind::RichText:
        m_rows += QList<Row>{{"text", "HTML"},          {"font", "기본 글꼴"},
                             {"size", obj->font.pixels ? "크기 (px)" : "크기 (pt)"},
                             {"color", "기본 글자색"},  {"background", "배경색"},
                             {"valign", "세로 정렬"}};
        break;
    case ReportObject::Kind::Gradient:
        m_rows += QList<Row>{{"startColor", "시작 색"}, {"endColor", "끝 색"}, {"direction", "방향"}};
        break;
    case ReportObject::Kind::CrossTab:
        m_rows += QList<Row>{{"dataset", "데이터셋"},      {"rowField", "행 필드"},
                             {"columnField", "열 필드"},   {"valueField", "값 필드"},
                             {"aggregate", "집계"},        {"rowTotals", "행 합계"},
                             {"columnTotals", "열 합계"},  {"cornerText", "머리 글"},
                             {"totalText", "합계 글"},     {"numberFormat", "숫자 형식"},
                             {"font", "글꼴"},             {"size", obj->font.pixels ? "크기 (px)" : "크기 (pt)"},
                             {"color", "글자색"},          {"headerBackground", "머리 배경색"},
                             {"borderColor", "테두리 색"}};
        break;
    }
}

// Keys come in row order, so setProperty can check a key and find its row in the same list.
QStringList ReportPropertyModel::keys() const
{
    QStringList out;
    for (const auto &r : m_rows)
        out << r.key;
    return out;
}

// The keys listed here are shown as check boxes by data and flags and are set only through
// CheckStateRole.
bool ReportPropertyModel::isBool(const QString &k) const
{
    static const QStringList b{"visible",      "bold",   "italic",    "underline",   "wordWrap",
                               "autoSize",     "legend", "rowTotals", "columnTotals", "startNewPage"};
    return b.contains(k);
}

// The keys listed here are shown as colour text with a swatch and are parsed as colours in
// setProperty.
bool ReportPropertyModel::isColor(const QString &k) const
{
    static const QStringList c{"color",      "background", "penColor",        "fill",
                               "startColor", "endColor",   "headerBackground", "borderColor"};
    return c.contains(k);
}

// A band's properties are read while a band is selected; otherwise the object's. An unknown key,
// or no selection, gives an invalid QVariant.
QVariant ReportPropertyModel::property(const QString &k) const
{
    if (const ReportBand *bnd = band()) {
        const ReportBand &b = *bnd;
        if (k == "height") return b.height;
        if (k == "dataset") return b.dataSet;
        if (k == "startNewPage") return b.startNewPage;
        if (k == "visible") return b.visible;
        return {};
    }
    const ReportObject *obj = object();
    if (!obj)
        return {};
    const ReportObject &o = *obj;
    if (k == "name") return o.name;
    if (k == "left") return o.rect.left();
    if (k == "top") return o.rect.top();
    if (k == "width") return o.rect.width();
    if (k == "height") return o.rect.height();
    if (k == "visible") return o.visible;
    if (k == "text") return o.text;
    if (k == "font") return o.font.family;
    if (k == "size") return o.font.size;
    if (k == "bold") return o.font.bold;
    if (k == "italic") return o.font.italic;
    if (k == "underline") return o.font.underline;
    if (k == "color") return o.color;
    // The same key reads the chart's background for a chart and the object's own background for
    // every other kind.
    if (k == "background") return o.kind == ReportObject::Kind::Chart ? o.chart.background : o.background;
    if (k == "align") return alignText(o.alignment);
    if (k == "valign") return valignText(o.alignment);
    if (k == "wordWrap") return o.wordWrap;
    if (k == "autoSize") return o.autoSize;
    if (k == "numberFormat") return o.kind == ReportObject::Kind::CrossTab ? o.crossTab.numberFormat : o.numberFormat;
    if (k == "dateFormat") return o.dateFormat;
    // A gradient's direction comes from its gradient enum; every other kind reads the line
    // direction below.
    if (k == "direction" && o.kind == ReportObject::Kind::Gradient) {
        switch (o.gradientDirection) {
        case ReportObject::GradientDirection::Horizontal: return QStringLiteral("horizontal");
        case ReportObject::GradientDirection::Vertical: return QStringLiteral("vertical");
        case ReportObject::GradientDirection::Diagonal: return QStringLiteral("diagonal");
        }
    }
    if (k == "direction") {
        switch (o.direction) {
        case ReportObject::LineDirection::Horizontal: return QStringLiteral("horizontal");
        case ReportObject::LineDirection::Vertical: return QStringLiteral("vertical");
        case ReportObject::LineDirection::Diagonal: return QStringLiteral("diagonal");
        case ReportObject::LineDirection::DiagonalUp: return QStringLiteral("diagonalUp");
        }
    }
    if (k == "penColor") return o.penColor;
    if (k == "penWidth") return o.penWidth;
    if (k == "fill") return o.fill;
    if (k == "radius") return o.radius;
    if (k == "file") return o.file;
    if (k == "mode") {
        switch (o.mode) {
        case ReportObject::PictureMode::Stretch: return QStringLiteral("stretch");
        case ReportObject::PictureMode::KeepAspect: return QStringLiteral("keepAspect");
        case ReportObject::PictureMode::Normal: return QStringLiteral("normal");
        }
    }
    if (k == "title") return o.chart.title;
    if (k == "legend") return o.chart.legend;
    if (k == "startColor") return o.startColor;
    if (k == "endColor") return o.endColor;
    if (k == "borderColor") return o.borderColor;
    // The cross-tab keys are reached only when no earlier key matched; "dataset" on an object
    // therefore reads the cross-tab's data set.
    const ReportCrossTab &c = o.crossTab;
    if (k == "dataset") return c.dataSet;
    if (k == "rowField") return c.rowField;
    if (k == "columnField") return c.columnField;
    if (k == "valueField") return c.valueField;
    if (k == "aggregate") return ReportCrossTab::aggregateName(c.aggregate);
    if (k == "rowTotals") return c.rowTotals;
    if (k == "columnTotals") return c.columnTotals;
    if (k == "cornerText") return c.cornerText;
    if (k == "totalText") return c.totalText;
    if (k == "headerBackground") return c.headerBackground;
    return {};
}

// Only keys among the current rows are accepted, so a property of another kind is refused. Every
// value the checks refuse returns false before anything is written.
bool ReportPropertyModel::setProperty(const QString &k, const QVariant &value)
{
    if (!keys().contains(k))
        return false;
    double d = 0;
    ReportBand *const bnd = band();
    ReportObject *const obj = object();
    if (bnd) {
        ReportBand &b = *bnd;
        if (k == "height") {
            // A band height must be a finite number of 0 or more.
            if (!toDouble(value, d) || d < 0) return false;
            b.height = d;
        } else if (k == "dataset") {
            b.dataSet = value.toString().trimmed();
        } else if (k == "startNewPage") {
            b.startNewPage = value.toBool();
        } else if (k == "visible") {
            b.visible = value.toBool();
        }
    } else if (obj) {
        ReportObject &o = *obj;
        if (k == "name") {
            // A new name must be non-empty after trimming and used by no other object.
            // m_objectName is updated too, so object() still finds the renamed object.
            QString n = value.toString().trimmed();
            if (n.isEmpty())
                return false;
            const ReportObject *other = m_layout->findObject(n);
            if (other && other != obj)
                return false;
            o.name = n;
            m_objectName = n;
        } else if (k == "left" || k == "top" || k == "width" || k == "height" || k == "size" || k == "penWidth"
                   || k == "radius") {
            if (!toDouble(value, d))
                return false;
            // left and top may be negative, the other sizes may not, and size must be above zero:
            // width -1 is refused, left -1 is moved to.
            if (k != "left" && k != "top" && d < 0)
                return false;
            // moveLeft and moveTop keep the size, while setWidth and setHeight keep the top-left
            // corner.
            if (k == "left") o.rect.moveLeft(d);
            else if (k == "top") o.rect.moveTop(d);
            else if (k == "width") o.rect.setWidth(d);
            else if (k == "height") o.rect.setHeight(d);
            else if (k == "size") { if (d <= 0) return false; o.font.size = d; }
            else if (k == "penWidth") o.penWidth = d;
            else o.radius = d;
        } else if (isBool(k)) {
            // Reached for every bool key except startNewPage, which exists only on bands and is
            // handled above.
            bool v = value.toBool();
            if (k == "visible") o.visible = v;
            else if (k == "bold") o.font.bold = v;
            else if (k == "italic") o.font.italic = v;
            else if (k == "underline") o.font.underline = v;
            else if (k == "wordWrap") o.wordWrap = v;
            else if (k == "autoSize") o.autoSize = v;
            else if (k == "legend") o.chart.legend = v;
            else if (k == "rowTotals") o.crossTab.rowTotals = v;
            else if (k == "columnTotals") o.crossTab.columnTotals = v;
        } else if (isColor(k)) {
            QColor c;
            // A QColor is taken as it is; text must parse with ReportXml::parseColor or the edit
            // is refused.
            if (value.typeId() == QMetaType::QColor)
                c = value.value<QColor>();
            else if (!ReportXml::parseColor(value.toString(), c))
                return false;
            // The final else covers "fill", the only remaining colour key.
            if (k == "color") o.color = c;
            else if (k == "background") (o.kind == ReportObject::Kind::Chart ? o.chart.background : o.background) = c;
            else if (k == "penColor") o.penColor = c;
            else if (k == "startColor") o.startColor = c;
            else if (k == "endColor") o.endColor = c;
            else if (k == "headerBackground") o.crossTab.headerBackground = c;
            else if (k == "borderColor") o.borderColor = c;
            else o.fill = c;
        } else if (k == "align" || k == "valign") {
            QString s = value.toString().trimmed().toLower();
            // The other axis is kept: with right|bottom, setting valign to "top" gives right|top.
            Qt::Alignment h = o.alignment & Qt::AlignHorizontal_Mask, v = o.alignment & Qt::AlignVertical_Mask;
            if (k == "align") {
                if (s == "left") h = Qt::AlignLeft;
                else if (s == "center") h = Qt::AlignHCenter;
                else if (s == "right") h = Qt::AlignRight;
                else if (s == "justify") h = Qt::AlignJustify;
                else return false;
            } else {
                if (s == "top") v = Qt::AlignTop;
                else if (s == "center") v = Qt::AlignVCenter;
                else if (s == "bottom") v = Qt::AlignBottom;
                else return false;
            }
            // Matching is done on the lowercased text, so "Center" and "CENTER" both match;
            // anything unknown is refused above, leaving the alignment unchanged.
            o.alignment = h | v;
        } else if (k == "direction" && o.kind == ReportObject::Kind::Gradient) {
            QString s = value.toString().trimmed().toLower();
            if (s == "horizontal") o.gradientDirection = ReportObject::GradientDirection::Horizontal;
            else if (s == "vertical") o.gradientDirection = ReportObject::GradientDirection::Vertical;
            else if (s == "diagonal") o.gradientDirection = ReportObject::GradientDirection::Diagonal;
            else return false;
        } else if (k == "aggregate") {
            if (!ReportCrossTab::aggregateByName(value.toString(), o.crossTab.aggregate))
                return false;
        } else if (k == "dataset" || k == "rowField" || k == "columnField" || k == "valueField" || k == "cornerText"
                   || k == "totalText") {
            // The data set and field names are trimmed, while the corner and total texts are kept
            // exactly as typed.
            ReportCrossTab &c = o.crossTab;
            QString t = value.toString();
            if (k == "dataset") c.dataSet = t.trimmed();
            else if (k == "rowField") c.rowField = t.trimmed();
            else if (k == "columnField") c.columnField = t.trimmed();
            else if (k == "valueField") c.valueField = t.trimmed();
            else if (k == "cornerText") c.cornerText = t;
            else c.totalText = t;
        } else if (k == "direction") {
            // The text is lowercased, so "diagonalUp" matches as "diagonalup".
            QString s = value.toString().trimmed().toLower();
            if (s == "horizontal") o.direction = ReportObject::LineDirection::Horizontal;
            else if (s == "vertical") o.direction = ReportObject::LineDirection::Vertical;
            else if (s == "diagonal") o.direction = ReportObject::LineDirection::Diagonal;
            else if (s == "diagonalup") o.direction = ReportObject::LineDirection::DiagonalUp;
            else return false;
        } else if (k == "mode") {
            // Picture modes are matched lowercased in the same way, with "keepAspect" as
            // "keepaspect".
            QString s = value.toString().trimmed().toLower();
            if (s == "stretch") o.mode = ReportObject::PictureMode::Stretch;
            else if (s == "keepaspect") o.mode = ReportObject::PictureMode::KeepAspect;
            else if (s == "normal") o.mode = ReportObject::PictureMode::Normal;
            else return false;
        } else if (k == "text") {
            o.text = value.toString();
        } else if (k == "font") {
            QString f = value.toString().trimmed();
            if (f.isEmpty()) return false;
            o.font.family = f;
        } else if (k == "numberFormat") {
            (o.kind == ReportObject::Kind::CrossTab ? o.crossTab.numberFormat : o.numberFormat) = value.toString();
        } else if (k == "dateFormat") {
            o.dateFormat = value.toString();
        } else if (k == "file") {
            o.file = value.toString().trimmed();
        } else if (k == "title") {
            o.chart.title = value.toString();
        }
    } else {
        return false;
    }
    // The row is found again by key, and only its value cell is reported as changed; for a rename
    // that is row 0.
    int row = int(keys().indexOf(k));
    emit dataChanged(index(row, 1), index(row, 1));
    emit edited();
    return true;
}

int ReportPropertyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportPropertyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

// Column 0 gives only its label, for DisplayRole. Bool rows answer only CheckStateRole; colour
// rows give text for display and editing and a swatch when the colour is valid.
QVariant ReportPropertyModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows[index.row()];
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(r.label) : QVariant();
    QVariant v = property(r.key);
    if (isBool(r.key)) {
        if (role == Qt::CheckStateRole)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (isColor(r.key)) {
        QColor c = v.value<QColor>();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return ReportXml::colorText(c);
        if (role == Qt::DecorationRole && c.isValid())
            return c;
        return {};
    }
    // Line breaks show as the ↵ character in the display text only; EditRole still gives the raw
    // text with its line breaks.
    if (role == Qt::DisplayRole && r.key == "text")
        return v.toString().replace('\n', QChar(0x21B5));
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return v;
    return {};
}

// Bool rows take only CheckStateRole and compare the value with Qt::Checked; every other row takes
// only EditRole. Edits to column 0 are refused.
bool ReportPropertyModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != 1 || index.row() >= m_rows.size())
        return false;
    const QString k = m_rows[index.row()].key;
    if (isBool(k)) {
        if (role != Qt::CheckStateRole)
            return false;
        return setProperty(k, value.toInt() == Qt::Checked);
    }
    if (role != Qt::EditRole)
        return false;
    return setProperty(k, value);
}

// The label column is never editable; the value column is checkable for bool rows and editable for
// every other row.
Qt::ItemFlags ReportPropertyModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1 && index.row() < m_rows.size())
        f |= isBool(m_rows[index.row()].key) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

// Vertical headers and roles other than display give nothing.
QVariant ReportPropertyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("속성") : QStringLiteral("값");
}
