#pragma once
#include "loadedrow.h"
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
    // Reads template Num into FSubject and FComment for editing, and remembers it as read in FLoaded.
    // 1 read, 0 no such template, -1 failure (FLastError says why; nothing is read then).
    int LoadMessage(int Num);
    // Writes over the template FLoaded holds (as LoadMessage read it) only what the user changed: FSubject
    // and/or FComment, with FModDate; and only while the template still holds what was read. 1 when the
    // statement ran, FSaved telling what it did (nothing written unless Written); -1 on failure.
    int UpdateLoaded(bool SubjectChanged, bool CommentChanged);
    LoadedRow FLoaded;
    LoadedRow::Saved FSaved = LoadedRow::Saved::Nothing;
    // num and subject of every template, in table order (in FRows). Query failures reach the caller.
    void ListMessages();

private:
    // Subject and text fit their columns, or a DbError says which does not.
    void checkLengths() const;
};
