#include "cp949.h"
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

namespace Cp949 {

static const char *kName = "windows-949";

std::optional<QByteArray> tryEncode(const QString &text)
{
    QStringEncoder enc(kName, QStringConverter::Flag::Stateless);
    if (!enc.isValid())
        throw std::runtime_error("code page 949 is not available (Qt without ICU)");
    QByteArray out = enc.encode(text);
    if (enc.hasError())
        return std::nullopt;
    return out;
}

QByteArray encode(const QString &text)
{
    auto r = tryEncode(text);
    if (!r)
        throw std::runtime_error(("code page 949 cannot hold the character \"" + firstUnencodable(text) + "\"")
                                     .toStdString());
    return *r;
}

QString decode(const QByteArray &bytes)
{
    QStringDecoder dec(kName, QStringConverter::Flag::Stateless);
    return dec.decode(bytes);
}

bool canEncode(const QString &text)
{
    return tryEncode(text).has_value();
}

int byteLength(const QString &text)
{
    auto r = tryEncode(text);
    if (r)
        return int(r->size());
    // Unencodable characters would become one replacement byte; count them so.
    int n = 0;
    for (QChar c : text)
        n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

QString firstUnencodable(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QString one = text.mid(i, len);
        if (!tryEncode(one))
            return one;
        i += len - 1;
    }
    return {};
}

}
