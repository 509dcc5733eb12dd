#pragma once
#include "db/columnlimit.h"
#include <QMap>
#include <QPointer>
#include <QValidator>

class QComboBox;
class QLineEdit;
class QWidget;
namespace db { class Connection; }

// Keeps a typed text within its column, counted as the column counts (db::ColumnLimit::Limit): characters
// for a varchar of our euckr schema, code-page-949 bytes (a Hangul syllable counts two) for a text column
// or a column of a single-byte database. So nothing is cut on a lax server and no raw length error comes
// back from a strict one. A key or a paste that would overflow the column is not taken, and the user is
// told so (the field's name and its limit) through the message service's notice.
class Cp949LengthValidator : public QValidator
{
    Q_OBJECT
public:
    // field: the name the user knows the box by; empty takes the text of the label whose buddy the box
    // is. edit: the box it guards (for that label).
    Cp949LengthValidator(db::ColumnLimit::Limit limit, QObject *parent, const QString &field = {},
                         QWidget *edit = nullptr);
    db::ColumnLimit::Limit limit() const { return m_limit; }
    State validate(QString &input, int &pos) const override;
    // "성명: 30자까지 입력할 수 있어 넘치는 입력을 받지 않았습니다." (in bytes: "…: 30바이트(한글 15자)까지 …")
    QString refusalText() const;

private:
    QString fieldName() const;
    db::ColumnLimit::Limit m_limit;
    QString m_field;
    QPointer<QWidget> m_edit;
};

namespace TextLimit {
// Limits a line edit or an editable combo to a column; field names it in the notice.
void apply(QLineEdit *edit, db::ColumnLimit::Limit limit, const QString &field = {});
void apply(QComboBox *combo, db::ColumnLimit::Limit limit, const QString &field = {});
// The same for a limit in 949 bytes.
void apply(QLineEdit *edit, int maxBytes, const QString &field = {});
void apply(QComboBox *combo, int maxBytes, const QString &field = {});

// The limits of a table's columns as the server declares them (db::ColumnLimit::ofTable), or none when
// they cannot be read: callers then fall back on the column's declared size in bytes, which fits however
// the column counts.
QMap<QString, db::ColumnLimit::Limit> ofTable(db::Connection &c, const QString &table);
}
