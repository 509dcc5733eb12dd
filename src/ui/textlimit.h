#pragma once
#include <QValidator>

class QComboBox;
class QLineEdit;

// Keeps a typed text within its column: the length is counted in code-page-949 bytes (a Hangul syllable
// counts two), as the database stores it, so nothing is cut on a lax server and no raw length error
// comes back from a strict one. A key or a paste that would overflow the column is not taken.
class Cp949LengthValidator : public QValidator
{
    Q_OBJECT
public:
    Cp949LengthValidator(int maxBytes, QObject *parent);
    int maxBytes() const { return m_max; }
    State validate(QString &input, int &pos) const override;

private:
    int m_max;
};

namespace TextLimit {
// Limits a line edit or an editable combo to a column of maxBytes bytes.
void apply(QLineEdit *edit, int maxBytes);
void apply(QComboBox *combo, int maxBytes);
}
