/*
 * Finds an item by name: an exact match wins over an earlier entry that differs from it only in
 * letter case.
 */
#include "tbodyitem.h"

const TbodyItem *TBodyItemMap::find(const QString &name) const
{
    for (const TbodyItem &i : m_items)
        if (i.MeasureItem == name)
            return &i;
    for (const TbodyItem &i : m_items)
        if (i.MeasureItem.compare(name, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}
