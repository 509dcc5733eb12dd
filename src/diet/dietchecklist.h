#pragma once
#include <QAbstractListModel>
#include <QAccessible>
#include <QBitArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

// The members of the diet checklist with their ticks: one row per box, in build order. The caption is
// the display text, the identifier the user role, the tick the check state.
class DietChecklistModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int UidRole = Qt::UserRole;
    using QAbstractListModel::QAbstractListModel;

    // A new build with the given ticks (unticked where ticks is shorter).
    void reset(QStringList uids, QStringList names, const QBitArray &ticks);
    void clear() { reset({}, {}, {}); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int count() const { return int(m_uids.size()); }
    const QString &uid(int row) const { return m_uids.at(row); }
    const QString &name(int row) const { return m_names.at(row); }
    bool isChecked(int row) const { return m_ticks.testBit(row); }
    void setChecked(int row, bool on);
    // Ticks or unticks every box at once: one change for the whole list.
    void setAllChecked(bool on);
    QStringList checkedUids() const;

private:
    QStringList m_uids;
    QStringList m_names;
    QBitArray m_ticks;
};

// The canvas of the checklist inside its scroll box: draws the boxes that lie in view as the platform's
// check boxes and ticks one by a click or the space key; the arrow keys move the focus, which the box
// shows with the style's focus frame. Its groups say where each box goes. Screen readers see each box
// as a check box (DietChecklistAccessible).
class DietChecklist : public QWidget
{
    Q_OBJECT
public:
    struct Group {
        int first; // row of its first box
        int count;
        int top;   // y of its first row of boxes
    };
    static constexpr int ColumnWidth = 150;
    static constexpr int RowHeight = 30;
    static constexpr int BoxWidth = ColumnWidth - 10;
    static constexpr int BoxHeight = 20;
    static constexpr int FirstLeft = 30;

    explicit DietChecklist(QWidget *parent = nullptr);
    ~DietChecklist() override;

    DietChecklistModel *model() { return &m_model; }
    const DietChecklistModel *model() const { return &m_model; }
    void setPlaces(QList<Group> groups, int columns);
    int columns() const { return m_columns; }

    QRect boxRect(int row) const;
    // The box under a point of the canvas, -1 for none.
    int boxAt(const QPoint &pos) const;
    int currentBox() const { return m_current; }

    // The accessible check box of a row, made at the first request and kept until the members are
    // read anew; null for no such row.
    QAccessibleInterface *accessibleBox(int row) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class DietChecklistBoxAccessible;

    int groupOf(int row) const;
    void setCurrent(int row);
    void toggle(int row);
    void dropAccessibleBoxes();
    void tellTicks(int from, int to);

    DietChecklistModel m_model;
    QList<Group> m_groups;
    int m_columns = 1;
    int m_current = -1;
    int m_pressed = -1;
    bool m_pressInside = false;
    mutable QHash<int, QAccessible::Id> m_accessibleBoxes;
};
