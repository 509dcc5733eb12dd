#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

// A framed group of radio buttons addressed by position, laid out in columns.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit RadioGroup(const QString &title, const QStringList &items, int columns = 1, QWidget *parent = nullptr);

    int count() const;
    // Position of the chosen item, -1 when none.
    int itemIndex() const;
    // -1 or a position outside the items chooses none.
    void setItemIndex(int index);
    QRadioButton *button(int index) const;

signals:
    // The chosen item changed, by a click or by setItemIndex.
    void itemIndexChanged(int index);

private:
    QButtonGroup *m_group;
    int m_last = -1;
};
