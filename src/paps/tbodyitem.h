#pragma once
#include <QString>
#include <QVector>

// One test item as the item table describes it. A value row copies these texts when it is created.
struct TbodyItem {
    QString ExerciseAbility;
    QString Skill;
    QString MeasureItem;
    QString Strength;
    QString StrengthUnit;
};

// Item name -> item texts, in the order the item table was read. A name that occurs twice finds its
// first entry; a name that differs only in letter case is found too, as the server compares them so.
class TBodyItemMap
{
public:
    void clear() { m_items.clear(); }
    void add(const TbodyItem &item) { m_items.append(item); }
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const TbodyItem &at(int i) const { return m_items.at(i); }
    // nullptr when the name is not in the map.
    const TbodyItem *find(const QString &name) const;

private:
    QVector<TbodyItem> m_items;
};
