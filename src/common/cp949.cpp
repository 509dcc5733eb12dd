#include "cp949.h"
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>
#include <vector>
#include <QStringList>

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

// Every two-byte character of the code page, read once through the converter: result rows of thousands
// of short Korean texts then decode by table instead of one converter call per text.
namespace {
struct PairTable {
    std::vector<char16_t> unit; // (lead - 0x81) * 256 + trail; 0 where the pair is no character
    PairTable()
        : unit(size_t(0x7E) * 256, 0)
    {
        QByteArray all;
        all.reserve(0x7E * 0xBE * 3);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                all += char(lead);
                all += char(trail);
                all += '\n';
            }
        QStringDecoder dec(kName, QStringConverter::Flag::Stateless);
        const QString text = dec.decode(all);
        const QStringList pieces = text.split(QLatin1Char('\n'));
        int i = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x41; trail <= 0xFE; ++trail, ++i) {
                // A pair that is no character comes back as more or other than one code unit.
                if (i < pieces.size() && pieces.at(i).size() == 1 && pieces.at(i).at(0) != QChar::ReplacementCharacter
                    && pieces.at(i).at(0).unicode() >= 0x80)
                    unit[size_t(lead - 0x81) * 256 + size_t(trail)] = pieces.at(i).at(0).unicode();
            }
    }
};

const PairTable &pairTable()
{
    static const PairTable table;
    return table;
}

// False when a byte sequence is not plain ASCII and table pairs; the converter then reads it.
bool decodeByTable(const QByteArray &bytes, QString &out)
{
    const PairTable &t = pairTable();
    out = QString(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    int n = 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            d[n++] = QChar(c);
            ++p;
            continue;
        }
        if (c < 0x81 || c == 0xFF || p + 1 >= end)
            return false;
        const char16_t u = t.unit[size_t(c - 0x81) * 256 + p[1]];
        if (!u)
            return false;
        d[n++] = QChar(u);
        p += 2;
    }
    out.truncate(n);
    return true;
}
}

QString decode(const QByteArray &bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (QString out; decodeByTable(bytes, out))
        return out;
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
