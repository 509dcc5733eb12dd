/*
 * Number editing for the grid. createEditor gives a right-aligned line edit limited to number
 * characters. setEditorData shows the value through editText and keeps that text on the editor.
 * setModelData parses, range-checks, rounds and writes, but only when the text changed and the
 * value differs. refusal is shared by setModelData and finish, so both refuse the same texts.
 * Enter, caught in eventFilter, and finish commit with m_enterCommit set, which keeps
 * valueCommitted for the other ways an editor closes.
 */
#include "papsnumberdelegate.h"
#include "reportformat.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <cmath>

namespace {
// The property name under which an editor keeps the text it opened with.
const char *const InitialText = "papsInitialText";
}

PapsNumberDelegate::PapsNumberDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString PapsNumberDelegate::editText(const QVariant &value)
{
    // An invalid or null value shows as an empty box.
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = false;
    const double v = value.toDouble(&ok);
    // A value that is not a number is shown as its own text.
    return ok ? ReportFormat::formatFloat(QStringLiteral("#,##0.##"), v) : value.toString();
}

bool PapsNumberDelegate::parse(const QString &text, QVariant *value)
{
    QString t = text.trimmed();
    // Commas are removed so "1,234.5" parses. An empty text is accepted and becomes an invalid
    // value, which empties the cell.
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) {
        *value = QVariant();
        return true;
    }
    bool ok = false;
    // The C locale makes the point the decimal separator whatever the system locale is. Infinite
    // and NaN results are refused.
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

QWidget *PapsNumberDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *e = new QLineEdit(parent);
    e->setFrame(false);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits with thousands separators, one point and a sign: some items (reach) go below zero.
    static const QRegularExpression number(QStringLiteral("[-+]?[0-9,]*\\.?[0-9]*"));
    e->setValidator(new QRegularExpressionValidator(number, e));
    return e;
}

void PapsNumberDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *e = qobject_cast<QLineEdit *>(editor);
    if (!e)
        return;
    const QString text = editText(index.data(Qt::EditRole));
    e->setText(text);
    e->setProperty(InitialText, text);
}

QString PapsNumberDelegate::refusal(const QWidget *editor) const
{
    auto *e = qobject_cast<const QLineEdit *>(editor);
    // An untouched editor stores nothing: its text is rounded for display and would cut the value.
    if (!e || e->text() == e->property(InitialText).toString())
        return QString();
    QVariant v;
    if (!parse(e->text(), &v))
        return QStringLiteral("\"%1\"은(는) 숫자가 아니어서 저장하지 않았습니다.").arg(e->text());
    // An empty value skips the range check, so emptying a cell is never refused.
    if (v.isValid() && (v.toDouble() < m_minimum || v.toDouble() > m_maximum))
        return QStringLiteral("%1은(는) 입력할 수 있는 범위(%2~%3)를 벗어나 저장하지 않았습니다.")
            .arg(e->text(), QLocale::c().toString(m_minimum), QLocale::c().toString(m_maximum));
    return QString();
}

bool PapsNumberDelegate::finish(QWidget *editor, QString *why)
{
    *why = refusal(editor);
    if (!why->isEmpty())
        return false;
    // With the flag set, setModelData does not emit valueCommitted for this commit.
    m_enterCommit = true;
    emit commitData(editor);
    m_enterCommit = false;
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void PapsNumberDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *e = qobject_cast<QLineEdit *>(editor);
    if (!e || e->text() == e->property(InitialText).toString())
        return;
    const QString why = refusal(editor);
    if (!why.isEmpty()) {
        emit refused(why);
        return;
    }
    QVariant v;
    parse(e->text(), &v);
    // With precision 1, 12.345 becomes 123.45 scaled, rounds to 123 and gives 12.3.
    if (v.isValid() && m_precision >= 0) {
        const double scale = std::pow(10.0, m_precision);
        v = std::round(v.toDouble() * scale) / scale;
    }
    const QVariant old = index.data(Qt::EditRole);
    // Both empty, or equal as doubles, counts as no change and nothing is written.
    const bool same = (old.isValid() == v.isValid()) && (!v.isValid() || old.toDouble() == v.toDouble());
    if (same)
        return;
    model->setData(index, v, Qt::EditRole);
    // The stored text becomes the new baseline, so a second commit from the same editor writes
    // nothing.
    e->setProperty(InitialText, e->text());
    if (!m_enterCommit)
        emit valueCommitted(index);
}

bool PapsNumberDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    // A window put over the screen (a message box, say) takes the focus for a while: the editor stays open
    // on its text, neither stored nor closed under the box (whose own loop would free it), and has the
    // focus back when the box goes.
    if (editor && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
        return false;
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Commits, closes, then emits enterPressed so the screen can move the focus. Returning
        // true keeps the key from the editor.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_enterCommit = true;
            emit commitData(editor);
            m_enterCommit = false;
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit enterPressed();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
