/*
 * Filters the whole application's events, and when a QFileDialog is shown, gives each of its tree
 * views over a QFileSystemModel one delegate that writes the size and date columns with the
 * program's QLocale. It then widens those columns to fit the widest such text. The delegate only
 * replaces the display text after the base class has filled the option, so icon, alignment and
 * selection drawing stay as they were. A tree that already has a delegate on the date column is
 * skipped, so a dialog shown again gets nothing twice.
 */
#include "filedialoglocale.h"
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

namespace {

// Columns of QFileSystemModel: name, size, type, date modified.
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

}

QString FileDialogLocale::Delegate::text(const QModelIndex &index)
{
    const auto *files = qobject_cast<const QFileSystemModel *>(index.model());
    if (!files)
        return QString();
    // Folders show no size.
    if (index.column() == SizeColumn)
        return files->isDir(index) ? QString() : QLocale().formattedDataSize(files->size(index));
    // Only the size and date columns reach this function from initStyleOption, so any other column
    // is read as the date.
    const QDateTime when = files->lastModified(index);
    return when.isValid() ? QLocale().toString(when, QLocale::ShortFormat) : QString();
}

void FileDialogLocale::Delegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == SizeColumn || index.column() == DateColumn)
        option->text = text(index);
}

void FileDialogLocale::install()
{
    // Parented to qApp, the filter lives as long as the application does.
    qApp->installEventFilter(new FileDialogLocale(qApp));
}

bool FileDialogLocale::eventFilter(QObject *watched, QEvent *event)
{
    // Shown, not polished: the dialog sets its columns' widths (and any it remembered) in between.
    if (event->type() == QEvent::Show) {
        if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
            for (auto *tree : dialog->findChildren<QTreeView *>()) {
                if (!qobject_cast<QFileSystemModel *>(tree->model()) || tree->itemDelegateForColumn(DateColumn))
                    continue;
                auto *delegate = new Delegate(tree);
                tree->setItemDelegateForColumn(SizeColumn, delegate);
                tree->setItemDelegateForColumn(DateColumn, delegate);
                // The dialog sized these columns for English texts; the Korean ones are longer.
                const QFontMetrics fm(tree->font());
                // 1023 is the largest count still written in bytes, and the sample date has two
                // digits in each of its fields, giving wide texts to measure.
                const QString longest[] = {QLocale().formattedDataSize(1023),
                                           QLocale().toString(QDateTime(QDate(2088, 12, 28), QTime(22, 28)),
                                                              QLocale::ShortFormat)};
                const int columns[] = {SizeColumn, DateColumn};
                for (int i = 0; i < 2; ++i) {
                    // Four average characters of margin are added; a column already at least this
                    // wide, for example one the dialog remembered, keeps its width.
                    const int want = fm.horizontalAdvance(longest[i]) + 4 * fm.averageCharWidth();
                    if (tree->header()->sectionSize(columns[i]) < want)
                        tree->header()->resizeSection(columns[i], want);
                }
            }
        }
    }
    // The event is never consumed here, so the dialog still gets its Show.
    return QObject::eventFilter(watched, event);
}
