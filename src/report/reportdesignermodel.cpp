/*
 * Presents a report layout as a two-level tree for the designer: top-level rows are the layout's
 * bands and their children are the band's objects that are not marked removed, each row with a
 * name column and a kind column. Index internal ids encode the level, so parent, bandAt and
 * objectAt rebuild positions from an index without stored pointers. Object rows are positions in
 * the band's list of visible objects, which is recomputed on every lookup, so the model holds no
 * state beyond the layout pointer.
 */
#include "reportdesignermodel.h"
#include "reportlayout.h"

ReportDesignerModel::ReportDesignerModel(ReportLayout *layout, QObject *parent)
    : QAbstractItemModel(parent)
    , m_layout(layout)
{
}

void ReportDesignerModel::reset()
{
    // Nothing changes between the two calls: the pair only tells attached views to drop every
    // index and re-read rows, which is needed once the layout's bands or objects were replaced
    // directly.
    beginResetModel();
    endResetModel();
}

QList<int> ReportDesignerModel::visibleObjects(int band) const
{
    // An out-of-range band gives an empty list, so callers see zero child rows rather than
    // indexing past the bands.
    QList<int> out;
    if (band < 0 || band >= m_layout->bands.size())
        return out;
    const auto &objs = m_layout->bands[band].objects;
    for (int i = 0; i < objs.size(); ++i)
        if (!objs[i].removed)
            out << i;
    return out;
}

// Band rows carry id 0; object rows carry their band's index + 1.
QModelIndex ReportDesignerModel::index(int row, int column, const QModelIndex &parent) const
{
    // Every level has exactly two columns, matching columnCount.
    if (row < 0 || column < 0 || column >= 2)
        return {};
    if (!parent.isValid()) {
        if (row >= m_layout->bands.size())
            return {};
        return createIndex(row, column, quintptr(0));
    }
    // Only column 0 of a band row has children; object rows and column 1 of a band are leaves.
    if (parent.internalId() != 0 || parent.column() != 0)
        return {};
    // The row counts visible objects only, so with objects 0 and 2 visible and 1 removed, row 1
    // maps to object 2.
    if (row >= visibleObjects(parent.row()).size())
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex ReportDesignerModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // The parent of an object row is always column 0 of its band row.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int ReportDesignerModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_layout->bands.size());
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return int(visibleObjects(parent.row()).size());
}

int ReportDesignerModel::columnCount(const QModelIndex &) const
{
    return 2;
}

ReportBand *ReportDesignerModel::bandAt(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    // For an object row the band comes from the id: id 3 means band 2.
    int b = index.internalId() == 0 ? index.row() : int(index.internalId() - 1);
    return b < m_layout->bands.size() ? &m_layout->bands[b] : nullptr;
}

ReportObject *ReportDesignerModel::objectAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return nullptr;
    int b = int(index.internalId() - 1);
    // The row is translated through the visible list, so removed objects are skipped exactly as
    // index() and rowCount() skip them.
    QList<int> objs = visibleObjects(b);
    if (index.row() >= objs.size())
        return nullptr;
    return &m_layout->bands[b].objects[objs[index.row()]];
}

// Name comparison ignores case and skips removed objects; bands are searched in order and the
// first match wins, returned at column 0.
QModelIndex ReportDesignerModel::indexOfObject(const QString &name) const
{
    for (int b = 0; b < m_layout->bands.size(); ++b) {
        QList<int> objs = visibleObjects(b);
        for (int r = 0; r < objs.size(); ++r)
            if (m_layout->bands[b].objects[objs[r]].name.compare(name, Qt::CaseInsensitive) == 0)
                return createIndex(r, 0, quintptr(b + 1));
    }
    return {};
}

void ReportDesignerModel::objectChanged(const ReportObject *object)
{
    if (!object)
        return;
    // A removed or unnamed-in-tree object finds no row, and then no signal is sent.
    QModelIndex i = indexOfObject(object->name);
    if (i.isValid())
        emit dataChanged(i, i.siblingAtColumn(1));
}

QVariant ReportDesignerModel::data(const QModelIndex &index, int role) const
{
    // Only display and tooltip roles return data, and both give the same text except for text
    // objects' kind column.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    if (index.internalId() == 0) {
        const ReportBand *b = bandAt(index);
        if (!b)
            return {};
        if (index.column() == 0)
            return b->name;
        QString t = ReportBand::typeName(b->type);
        // A band bound to a dataset shows it after the type, e.g. dataset "orders" appends "
        // (orders)".
        if (!b->dataSet.isEmpty())
            t += QStringLiteral(" (%1)").arg(b->dataSet);
        return t;
    }
    const ReportObject *o = objectAt(index);
    if (!o)
        return {};
    if (index.column() == 0)
        return o->name;
    // For text objects the tooltip on the kind column shows their text, while the display role
    // still shows the kind name.
    if (role == Qt::ToolTipRole && o->isText())
        return o->text;
    return ReportObject::kindName(o->kind);
}

QVariant ReportDesignerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Column labels: section 0 is the name column, any other section the kind column.
    return section == 0 ? QStringLiteral("이름") : QStringLiteral("종류");
}
