#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Code page 949 (the Korean Windows code page). ICU's "windows-949" is used on purpose: its "CP949"
// is IBM's variant and loses extended Hangul such as 똠.
namespace Cp949 {
QByteArray encode(const QString &text);
// nullopt when a character cannot be written in code page 949.
std::optional<QByteArray> tryEncode(const QString &text);
QString decode(const QByteArray &bytes);
bool canEncode(const QString &text);
// Length in bytes of the 949 form: a Hangul syllable counts two.
int byteLength(const QString &text);
// First character that 949 cannot hold, or an empty string.
QString firstUnencodable(const QString &text);
}
