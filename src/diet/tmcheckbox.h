#pragma once
#include <QFont>
#include <QRect>
#include <QString>

class DietChecklist;

// One box of the diet checklist: the member's name as its caption, the member's identifier beside.
// The boxes are drawn by the checklist's canvas, only those in view, so that a gym of any size opens at
// once; a TMCheckBox is a handle on one of them, valid until the next build.
class TMCheckBox
{
public:
    TMCheckBox(DietChecklist *list, int index);

    QString FUid;

    int index() const { return m_index; }
    QString text() const;
    // "Mcheck" and the running number of the build.
    QString objectName() const;
    bool isChecked() const;
    void setChecked(bool on);
    // Where the box lies on the checklist's canvas.
    QRect geometry() const;
    QPoint pos() const { return geometry().topLeft(); }
    int width() const { return geometry().width(); }
    QFont font() const;

private:
    DietChecklist *m_list;
    int m_index;
};
