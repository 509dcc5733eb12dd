#pragma once
#include <QObject>
#include <QStyledItemDelegate>

// Qt's own file dialog writes its "크기" and "수정한 날짜" columns in the machine's locale ("1 bytes",
// English dates on most of ours) whatever the program's locale is. Installed once on the application, this
// makes every such dialog show sizes and dates the Korean way, as the rest of the program does.
class FileDialogLocale : public QObject
{
    Q_OBJECT
public:
    static void install();

    // The painter of those two columns: the file's size and time in the program's locale.
    class Delegate : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        static QString text(const QModelIndex &index);

    protected:
        void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
