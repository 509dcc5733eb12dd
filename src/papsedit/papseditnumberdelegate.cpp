/*
 * Number cells. grouped formats a value with comma thousands separators and trims trailing decimal
 * zeros, and parse turns typed text back into a value or an invalid variant. The delegate edits
 * each cell in a right-aligned QLineEdit whose validator is built from the decimal count and the
 * sign flag. setEditorData records the starting text, so setModelData writes nothing when the text
 * has not changed, and whole-number columns are written as int.
 */
#include "papseditnumberdelegate.h"
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <cmath>

namespace {
QString grouped(double value, int decimals)
{
    // The C locale always gives '.' as the decimal point and no grouping, whatever the system
    // locale, so the steps below can rely on both.
    QString s = QLocale::c().toString(value, 'f', decimals);
    // Trailing zeros go only when there is a fractional part: 1234.50 with 2 decimals becomes
    // "1234.50", then "1234.5"; 3.00 ends as "3".
    if (decimals > 0 && s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A small negative such as -0.001 with 2 decimals prints as "-0.00", which trims to "-0" and
    // is shown as "0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    // Group the whole part by thousands.
    const int dot = s.indexOf(QLatin1Char('.'));
    const int end = dot < 0 ? s.size() : dot;
    const int start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Commas are inserted from the right so earlier positions stay valid: "-1234567.5" (end 8,
    // start 1) gets one at 5 and then one at 2, giving "-1,234,567.5".
    for (int i = end - 3; i > start; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}
}

PapsEditNumberDelegate::PapsEditNumberDelegate(int decimals, bool negative, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_decimals(decimals)
    , m_negative(negative)
{
}

QString PapsEditNumberDelegate::displayText(double value)
{
    // Display always uses at most two decimals, whatever the column's own decimal count.
    return grouped(value, 2);
}

QString PapsEditNumberDelegate::editText(double value, int decimals)
{
    return grouped(value, decimals);
}

QVariant PapsEditNumberDelegate::parse(const QString &text, int decimals)
{
    QString t = text.trimmed();
    // Separators are dropped, so "1,234" parses as 1234.
    t.remove(QLatin1Char(','));
    // The partial inputs that the validator lets through, "-" and ".", count as no value.
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("."))
        return {};
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return {};
    if (decimals == 0)
        return qlonglong(std::llround(v));
    return v;
}

QWidget *PapsEditNumberDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("numberEditor"));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFrame(false);
    const QString sign = m_negative ? QStringLiteral("-?") : QString();
    // With 2 decimals this is "(\.[0-9]{0,2})?"; with 0 decimals no fraction is accepted at all.
    const QString frac = m_decimals > 0 ? QStringLiteral("(\\.[0-9]{0,%1})?").arg(m_decimals) : QString();
    // Whole numbers are ages here: three digits at most.
    const QString whole = m_decimals > 0 ? QStringLiteral("[0-9,]{0,12}") : QStringLiteral("[0-9]{0,3}");
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^%1%2%3$").arg(sign, whole, frac)), e));
    return e;
}

void PapsEditNumberDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *e = static_cast<QLineEdit *>(editor);
    const QVariant v = index.data(Qt::EditRole);
    // A null or invalid value starts the editor empty.
    e->setText(!v.isValid() || v.isNull() ? QString() : editText(v.toDouble(), m_decimals));
    // The starting text is kept on the editor itself, for the comparison in setModelData.
    e->setProperty("startText", e->text());
}

void PapsEditNumberDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *e = static_cast<QLineEdit *>(editor);
    // Leaving a cell whose text was not changed writes nothing, so simply visiting a cell never
    // counts as a change.
    if (e->text() == e->property("startText").toString())
        return;
    const QVariant v = parse(e->text(), m_decimals);
    // Whole numbers are written as int; an invalid variant from empty or unparsable text is
    // written as is.
    if (m_decimals == 0 && v.isValid())
        model->setData(index, int(v.toLongLong()), Qt::EditRole);
    else
        model->setData(index, v, Qt::EditRole);
}
