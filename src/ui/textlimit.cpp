#include "textlimit.h"
#include "cp949.h"
#include <QComboBox>
#include <QLineEdit>

Cp949LengthValidator::Cp949LengthValidator(int maxBytes, QObject *parent)
    : QValidator(parent)
    , m_max(maxBytes)
{
}

QValidator::State Cp949LengthValidator::validate(QString &input, int &) const
{
    // A character that 949 cannot hold is refused when the record is stored, with its own message;
    // here it counts as two bytes, like any other wide character.
    int bytes = 0;
    for (const QChar c : std::as_const(input)) {
        bytes += c.unicode() < 0x80 ? 1 : (c.isLowSurrogate() ? 0 : 2);
        if (bytes > m_max)
            return Invalid;
    }
    return Acceptable;
}

namespace TextLimit {

void apply(QLineEdit *edit, int maxBytes)
{
    // The byte count is the limit; the character limit only has to be no narrower.
    edit->setMaxLength(qMax(maxBytes, 1));
    edit->setValidator(new Cp949LengthValidator(maxBytes, edit));
}

void apply(QComboBox *combo, int maxBytes)
{
    if (!combo->isEditable())
        return;
    combo->setValidator(new Cp949LengthValidator(maxBytes, combo));
    if (QLineEdit *edit = combo->lineEdit())
        edit->setMaxLength(qMax(maxBytes, 1));
}

}
