#pragma once
#include <QDateTime>
#include <QWidget>

// Base of every member-bound work form: the test date, the current member and the ticked members, each
// as the main window handed it over last. A new form knows none of them until the main window hands
// one over.
class TfmMemberBase : public QWidget
{
    Q_OBJECT
public:
    explicit TfmMemberBase(QWidget *parent = nullptr);

    QDateTime FTestDate;   // the promotion-test date last handed over; invalid until then
    QString FUid;          // the member clicked last
    QString FSelectedUids; // ticked members: quoted identifiers separated by commas

    virtual void SetTestDate(const QDateTime &Value);
    virtual void SetUid(const QString &Value);
    void SetSelectedUids(const QString &Value);
};
