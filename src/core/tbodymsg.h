#pragma once
#include "tcbase.h"
#include <QDateTime>
#include <QString>

// The record object over the guidance-message templates (bodymsg). Callers set the fields, call one
// operation and free the object. Integer results: 1 done, 0 refused, -1 failure.
class TBodyMsg : public TCBase
{
public:
    using TCBase::TCBase;

    QString FComment;
    QDateTime FModDate;
    QDateTime FRegDate;
    QString FSubject;

    // Adds FSubject/FComment/FRegDate unless a template with that subject exists; then it shows the
    // duplicate warning and gives 0.
    int AddMessage();
    // Whether a template has FSubject. Query failures reach the caller.
    bool SubjectExists();
    // Renames and rewrites template Num; 1 also when no template has that number.
    int UpdateMessage(int Num);
    int DeleteMessage(int Num);
    // Text of template Num; empty when missing and on failure.
    QString GetComment(int Num);
    // num and subject of every template, in table order (in FRows). Query failures reach the caller.
    void ListMessages();

private:
    // Subject and text fit their columns, or a DbError says which does not.
    void checkLengths() const;
};
