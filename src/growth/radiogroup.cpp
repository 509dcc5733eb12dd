/*
 * A group box of radio buttons whose QButtonGroup ids are their positions, placed row by row in
 * the given number of columns. itemIndexChanged is emitted only when the checked position differs
 * from m_last, the last one reported, whether the change came from a click or from setItemIndex.
 */
#include "radiogroup.h"
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString &title, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(title, parent)
    , m_group(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, title.isEmpty() ? 2 : 6, 6, 2);
    grid->setVerticalSpacing(2);
    columns = qMax(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_group->addButton(b, i);
        grid->addWidget(b, i / columns, i % columns);
    }
    // idToggled fires for the button turned off as well as the one turned on; only the latter is
    // acted on, so one change gives one signal.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (!on)
            return;
        const int now = itemIndex();
        if (now != m_last) {
            m_last = now;
            emit itemIndexChanged(now);
        }
    });
}

int RadioGroup::count() const
{
    return int(m_group->buttons().size());
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < count()) {
        m_group->button(index)->setChecked(true);
        return;
    }
    if (m_group->checkedButton()) {
        // An exclusive group will not uncheck its checked button, so exclusivity is lifted around
        // the uncheck.
        m_group->setExclusive(false);
        m_group->checkedButton()->setChecked(false);
        m_group->setExclusive(true);
    }
    if (m_last != -1) {
        m_last = -1;
        emit itemIndexChanged(-1);
    }
}

QRadioButton *RadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton *>(m_group->button(index));
}
