#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Report expressions: 'text' (a quote inside doubled), numbers, dataset."field" (or dataset.field),
// variable names, + (adds numbers, joins texts), - * / and parentheses.
// In a text object every [expression] part is replaced by its value.
class ReportExpression
{
public:
    // Looks a name up; sets found to false for a name it does not know.
    struct Scope
    {
        std::function<QVariant(const QString &name, bool &found)> variable;
        std::function<QVariant(const QString &dataSet, const QString &field, bool &found)> field;
    };

    // The value, or an invalid QVariant with *error set.
    static QVariant evaluate(const QString &expression, const Scope &scope, QString *error = nullptr);
    // Text with each [expression] replaced by format(value). A part that does not evaluate (unknown
    // name, bad syntax) stays as written, brackets included, and its error is added to errors.
    static QString fill(const QString &text, const Scope &scope,
                        const std::function<QString(const QVariant &)> &format, QStringList *errors = nullptr);
    // 'text' with quotes doubled: the form a text variable takes.
    static QString quote(const QString &text);
};
