#pragma once
#include "loadedrow.h"
#include <QDateTime>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QWidget;

// The list of guidance-message templates (bodymsg) as the growth and fitness screens show it: the
// number (hidden) and the subject, read-only, one whole row chosen at a time.
namespace MessageTemplates {

QTableWidget *makeGrid(QWidget *parent);
// Reads every template through TBodyMsg into the grid; a failed read leaves the grid as it was and reaches
// the caller. With keepCurrent the current row stays at its position (or the last row); without it the
// grid has no current row afterwards.
void fill(QTableWidget *grid, bool keepCurrent);
// Number of the template in the current row; nullopt when there is no such row or it holds no number.
std::optional<int> currentNum(const QTableWidget *grid);
// Limits a subject box to what bodymsg.subject holds, counted as the gym database's column counts.
void limitSubject(QLineEdit *subject);

}

// The template that a screen's subject box and memo were filled from, as it was read. "수 정" writes only
// what the user changed in the two, and only while the template still holds what was read; someone
// else's change or delete meanwhile writes nothing and is said. A template that could not be read
// leaves the boxes empty and nothing to change, so a save never writes back a text that was never read.
class TemplateEditor
{
public:
    // reloadList: reads the screen's template list again.
    TemplateEditor(QTableWidget *grid, QLineEdit *subject, QPlainTextEdit *memo, std::function<void()> reloadList);

    // The template of the grid's current row into the boxes (a click in the list).
    void open();
    // "수 정": the boxes over the template they were filled from, with modDate as its change date.
    void save(const QDateTime &modDate);
    // The boxes no longer show a template as read (it was deleted here, or the boxes were saved as a new one).
    void forget();
    bool isOpen() const { return m_loaded.isLoaded(); }
    int num() const { return m_num; }

private:
    // Reads the template again; boxes the user changed keep the user's text. Says what went wrong.
    void reread();

    QTableWidget *m_grid;
    QLineEdit *m_subject;
    QPlainTextEdit *m_memo;
    std::function<void()> m_reloadList;
    int m_num = -1;
    QString m_subjectRead, m_commentRead;
    LoadedRow m_loaded;
};
