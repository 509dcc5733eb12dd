#pragma once
#include <QAccessibleWidget>
#include <QPointer>

class DietChecklist;

// What screen readers see of the diet checklist: the canvas holds one check box per member, named by
// the member's name, with its tick as its checked state and a toggle action. The boxes are painted,
// so their interfaces are made here rather than by widgets; the canvas keeps them (one per box asked
// for) until its members are read anew.
class DietChecklistAccessible : public QAccessibleWidget
{
public:
    explicit DietChecklistAccessible(DietChecklist *list);

    // Puts the factory of these interfaces in place; once is enough, more calls do nothing.
    static void install();

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

private:
    DietChecklist *list() const;
};

// One box of the checklist, by its row in the checklist's model.
class DietChecklistBoxAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    DietChecklistBoxAccessible(DietChecklist *list, int row);

    int row() const { return m_row; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::CheckBox; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPointer<DietChecklist> m_list;
    int m_row;
};
