#include "textlimit.h"
#include "db/dberror.h"
#include "messageservice.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

Cp949LengthValidator::Cp949LengthValidator(db::ColumnLimit::Limit limit, QObject *parent, const QString &field,
                                           QWidget *edit)
    : QValidator(parent)
    , m_limit(limit)
    , m_field(field)
    , m_edit(edit)
{
}

QValidator::State Cp949LengthValidator::validate(QString &input, int &) const
{
    // A character that 949 cannot hold is refused when the record is stored, with its own message;
    // counted in bytes it is two, like any other wide character.
    int length = 0;
    for (const QChar c : std::as_const(input)) {
        if (c.isLowSurrogate())
            continue;
        length += m_limit.characters || c.unicode() < 0x80 ? 1 : 2;
        if (length > m_limit.size) {
            // The box only asks about a change the user made (a key, a paste, a drop): setText is
            // not validated. A refusal nobody sees looks like a lost key or an empty paste.
            MessageService::instance().notice(refusalText());
            return Invalid;
        }
    }
    return Acceptable;
}

QString Cp949LengthValidator::fieldName() const
{
    if (!m_field.isEmpty())
        return m_field;
    if (m_edit) {
        QWidget *owner = m_edit->window();
        for (const QLabel *l : owner->findChildren<QLabel *>())
            if (l->buddy() == m_edit || (m_edit->parentWidget() && l->buddy() == m_edit->parentWidget()))
                return l->text().remove(QLatin1Char('&')).simplified();
        if (!m_edit->accessibleName().isEmpty())
            return m_edit->accessibleName();
    }
    return QStringLiteral("입력란");
}

QString Cp949LengthValidator::refusalText() const
{
    if (m_limit.characters)
        return QStringLiteral("%1: %2자까지 입력할 수 있어 넘치는 입력을 받지 않았습니다.").arg(fieldName()).arg(m_limit.size);
    return QStringLiteral("%1: %2바이트(한글 %3자)까지 입력할 수 있어 넘치는 입력을 받지 않았습니다.")
        .arg(fieldName())
        .arg(m_limit.size)
        .arg(m_limit.size / 2);
}

namespace TextLimit {

void apply(QLineEdit *edit, db::ColumnLimit::Limit limit, const QString &field)
{
    // The validator alone judges the length: a character limit of the box would cut a long paste to
    // fit without a word.
    edit->setMaxLength(32767);
    edit->setValidator(new Cp949LengthValidator(limit, edit, field, edit));
}

void apply(QComboBox *combo, db::ColumnLimit::Limit limit, const QString &field)
{
    if (!combo->isEditable())
        return;
    combo->setValidator(new Cp949LengthValidator(limit, combo, field, combo));
    if (QLineEdit *edit = combo->lineEdit())
        edit->setMaxLength(32767);
}

void apply(QLineEdit *edit, int maxBytes, const QString &field)
{
    apply(edit, db::ColumnLimit::bytes(maxBytes), field);
}

void apply(QComboBox *combo, int maxBytes, const QString &field)
{
    apply(combo, db::ColumnLimit::bytes(maxBytes), field);
}

QMap<QString, db::ColumnLimit::Limit> ofTable(db::Connection &c, const QString &table)
{
    try {
        return db::ColumnLimit::ofTable(c, table);
    } catch (const db::DbError &) {
        return {};
    }
}

}
