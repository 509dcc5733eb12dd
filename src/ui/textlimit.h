#pragma once
#include <QPointer>
#include <QValidator>

class QComboBox;
class QLineEdit;
class QWidget;

// Keeps a typed text within its column: the length is counted in code-page-949 bytes (a Hangul syllable
// counts two), as the database stores it, so nothing is cut on a lax server and no raw length error
// comes back from a strict one. A key or a paste that would overflow the column is not taken, and the
// user is told so (the field's name and its limit) through the message service's notice.
class Cp949LengthValidator : public QValidator
{
    Q_OBJECT
public:
    // field: the name the user knows the box by; empty takes the text of the label whose buddy the box
    // is. edit: the box it guards (for that label).
    Cp949LengthValidator(int maxBytes, QObject *parent, const QString &field = {}, QWidget *edit = nullptr);
    int maxBytes() const { return m_max; }
    State validate(QString &input, int &pos) const override;
    // "성명: 30바이트(한글 15자)까지 입력할 수 있어 넘치는 입력을 받지 않았습니다."
    QString refusalText() const;

private:
    QString fieldName() const;
    int m_max;
    QString m_field;
    QPointer<QWidget> m_edit;
};

namespace TextLimit {
// Limits a line edit or an editable combo to a column of maxBytes bytes; field names it in the notice.
void apply(QLineEdit *edit, int maxBytes, const QString &field = {});
void apply(QComboBox *combo, int maxBytes, const QString &field = {});
}
