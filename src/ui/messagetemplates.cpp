/*
 * Builds the grid of guidance-message templates, fills it through TBodyMsg, and ties a
 * TemplateEditor's subject box and memo to the template row they were read from. open() reads the
 * current row's template and records its subject, comment and LoadedRow. save() passes these to
 * UpdateLoaded with a flag for each box the user changed, then reloads the list and rereads the
 * template unless nothing was written. reread() refreshes the copies that were read but leaves any
 * box the user edited. forget() clears the record, so isOpen() becomes false and save() writes
 * nothing.
 */
#include "messagetemplates.h"
#include "messageservice.h"
#include "tbodymsg.h"
#include "tdm.h"
#include "textlimit.h"
#include "writefailure.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {
const QString Title = QStringLiteral("안내문");
}

namespace MessageTemplates {

QTableWidget *makeGrid(QWidget *parent)
{
    auto *grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(QStringLiteral("GridMsg"));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // Hidden column 0 carries the number that currentNum() parses; column 1 shows the subject and
    // takes the rest of the width.
    grid->setColumnHidden(0, true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    return grid;
}

void fill(QTableWidget *grid, bool keepCurrent)
{
    // Taken before the rows are rebuilt, because setRowCount(0) below drops the current cell.
    const int keep = grid->currentRow();
    TBodyMsg msg;
    msg.ListMessages();
    if (!keepCurrent)
        grid->setRowCount(0);
    grid->setRowCount(msg.FRows.rowCount());
    for (int r = 0; r < msg.FRows.rowCount(); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(msg.FRows.value(r, 0).toString()));
        grid->setItem(r, 1, new QTableWidgetItem(msg.FRows.value(r, 1).toString()));
    }
    if (keepCurrent && grid->rowCount() > 0)
        grid->setCurrentCell(qBound(0, keep, grid->rowCount() - 1), 1);
}

void limitSubject(QLineEdit *subject)
{
    // TextLimit::ofTable returns an empty map when the limits cannot be read, so value() then
    // keeps this 100-byte fallback.
    db::ColumnLimit::Limit limit = db::ColumnLimit::bytes(100); // as declared, until the server says
    if (DM && DM->ZCon.isOpen())
        limit = TextLimit::ofTable(DM->ZCon, QStringLiteral("bodymsg")).value(QStringLiteral("subject"), limit);
    TextLimit::apply(subject, limit, QStringLiteral("제목"));
}

std::optional<int> currentNum(const QTableWidget *grid)
{
    const int r = grid->currentRow();
    const QTableWidgetItem *it = r >= 0 ? grid->item(r, 0) : nullptr;
    if (!it)
        return std::nullopt;
    bool ok = false;
    // A text that is not a number gives nullopt rather than 0.
    const int n = it->text().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}

TemplateEditor::TemplateEditor(QTableWidget *grid, QLineEdit *subject, QPlainTextEdit *memo,
                               std::function<void()> reloadList)
    : m_grid(grid)
    , m_subject(subject)
    , m_memo(memo)
    , m_reloadList(std::move(reloadList))
{
}

void TemplateEditor::forget()
{
    m_num = -1;
    m_subjectRead.clear();
    m_commentRead.clear();
    m_loaded = LoadedRow();
}

void TemplateEditor::open()
{
    const std::optional<int> num = MessageTemplates::currentNum(m_grid);
    if (!num)
        return;
    TBodyMsg msg;
    const int read = msg.LoadMessage(*num);
    // LoadMessage returning 1 means the template was read, and below 0 means the read failed; any
    // other value is taken as the template being gone.
    if (read == 1) {
        m_num = *num;
        m_subjectRead = msg.FSubject;
        m_commentRead = msg.FComment;
        m_loaded = msg.FLoaded;
        m_subject->setText(msg.FSubject);
        m_memo->setPlainText(msg.FComment);
        return;
    }
    // Nothing shown that was not read: an empty memo here must never be taken for the template's text.
    forget();
    m_subject->clear();
    m_memo->clear();
    if (read < 0) {
        WriteFailure::report(msg.FLastError, QStringLiteral("안내문을 읽지 못했습니다."));
        return;
    }
    MessageService::instance().warning(QStringLiteral("이 안내문은 다른 곳에서 삭제되었습니다."), Title);
    m_reloadList();
}

void TemplateEditor::reread()
{
    const QString subject = m_subject->text();
    const QString comment = m_memo->toPlainText();
    // These are compared with the copies read earlier, before the lines below overwrite those
    // copies.
    const bool subjectEdited = subject != m_subjectRead;
    const bool commentEdited = comment != m_commentRead;
    TBodyMsg msg;
    const int read = msg.LoadMessage(m_num);
    if (read != 1) {
        // The boxes keep what the user typed, but as no template's text: it can be stored as a new one.
        forget();
        if (read < 0)
            WriteFailure::report(msg.FLastError, QStringLiteral("안내문을 다시 읽지 못했습니다."));
        else
            MessageService::instance().warning(
                QStringLiteral("다른 곳에서 이 안내문이 삭제되어 저장하지 못했습니다.\n"
                               "새 안내문으로 남기려면 \"저 장\"을 누르십시오."),
                Title);
        return;
    }
    m_subjectRead = msg.FSubject;
    m_commentRead = msg.FComment;
    m_loaded = msg.FLoaded;
    // A box the user edited keeps the user's text, while its read copy now holds the new stored
    // text, so the next save writes that box.
    m_subject->setText(subjectEdited ? subject : msg.FSubject);
    if (!commentEdited)
        m_memo->setPlainText(msg.FComment);
}

void TemplateEditor::save(const QDateTime &modDate)
{
    // After forget() or an open() that failed, no row is loaded, so nothing can be written over.
    if (!m_loaded.isLoaded()) {
        MessageService::instance().information(QStringLiteral("수정할 안내문을 목록에서 고르십시오."), Title);
        return;
    }
    TBodyMsg msg;
    msg.FSubject = m_subject->text();
    msg.FComment = m_memo->toPlainText();
    msg.FModDate = modDate;
    msg.FLoaded = m_loaded;
    // The two flags tell UpdateLoaded which fields differ from what was read; a result below 0 is
    // a failed write.
    if (msg.UpdateLoaded(msg.FSubject != m_subjectRead, msg.FComment != m_commentRead) < 0) {
        WriteFailure::report(msg.FLastError);
        // When FOutcomeUnknown is set, the list and the boxes are read again so the screen follows
        // what the table now holds.
        if (msg.FOutcomeUnknown) {
            m_reloadList();
            reread();
        }
        return;
    }
    switch (msg.FSaved) {
    case LoadedRow::Saved::Written:
    case LoadedRow::Saved::Nothing:
        break;
    case LoadedRow::Saved::ChangedElsewhere:
        MessageService::instance().warning(
            QStringLiteral("다른 곳에서 이 안내문이 바뀌어 저장하지 않았습니다.\n"
                           "바뀐 내용을 다시 불러왔습니다. 이 화면에서 고친 칸은 고친 그대로 두었으니 "
                           "확인하고 다시 수정하십시오."),
            Title);
        break;
    case LoadedRow::Saved::Gone:
        // reread() says it.
        break;
    }
    m_reloadList();
    // Nothing written means the read copies still match the table; otherwise reread() picks up the
    // new state, or finds the row gone and says so.
    if (msg.FSaved != LoadedRow::Saved::Nothing)
        reread();
}
