#include "cp949.h"
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

namespace Cp949 {

static const char *kName = "windows-949";

static bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

static bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// Opening an ICU converter costs far more than converting a short text, and every statement and every
// cell passes through here: one converter per thread. One that has met an unencodable character is
// replaced, since resetting it does not clear its error.
static QStringEncoder &encoder()
{
    thread_local std::optional<QStringEncoder> enc;
    if (!enc || enc->hasError()) {
        enc.emplace(kName, QStringConverter::Flag::Stateless);
        if (!enc->isValid())
            throw std::runtime_error("code page 949 is not available (Qt without ICU)");
    } else {
        enc->resetState();
    }
    return *enc;
}

std::optional<QByteArray> tryEncode(const QString &text)
{
    if (isAscii(text))
        return text.toLatin1();
    QStringEncoder &enc = encoder();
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
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    thread_local std::optional<QStringDecoder> dec;
    if (!dec || dec->hasError())
        dec.emplace(kName, QStringConverter::Flag::Stateless);
    else
        dec->resetState();
    return dec->decode(bytes);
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
