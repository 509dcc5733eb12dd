/*
 * Turns the scale's byte stream into frames, and frames into height and weight readings. Only
 * feed() keeps state: its buffer lasts across calls, so a frame split over two reads is completed
 * by the later call. parseReading() is static and stateless: it cuts a frame with splitFields()
 * and checks each field it needs with toNumber().
 */
#include "scaleframeassembler.h"
#include <cmath>

QList<QByteArray> ScaleFrameAssembler::feed(const QByteArray &bytes)
{
    QList<QByteArray> frames;
    // Example: feeding "\x02170.5,6" returns nothing; feeding "0.1\x03" next returns one frame,
    // "170.5,60.1".
    for (char c : bytes) {
        switch (c) {
        case STX:
            m_buffer.clear();
            break;
        case ETX:
            frames.append(m_buffer);
            break;
        case '\0':
        case '\n':
        case '\r':
            break;
        default:
            m_buffer.append(c);
        }
    }
    return frames;
}

QList<QByteArray> ScaleFrameAssembler::splitFields(const QByteArray &frame)
{
    QList<QByteArray> fields;
    const qsizetype n = frame.size();
    qsizetype i = 0;
    // Example: "a, 'x,y' ,,b" gives "a", "'x,y' " and "b". The comma inside the quotes does not
    // split, the blank after the quote stays (only leading blanks are skipped), and the empty
    // field is dropped.
    while (i < n) {
        while (i < n && frame[i] == ' ')
            ++i;
        const qsizetype start = i;
        while (i < n && frame[i] != ',') {
            const char c = frame[i++];
            if (c == '\'' || c == '"') {
                // An unclosed quote runs to the end of the frame and takes any later commas into
                // its field.
                while (i < n && frame[i] != c)
                    ++i;
                if (i < n)
                    ++i; // the closing quote stays in the field
            }
        }
        if (i > start)
            fields.append(frame.mid(start, i - start));
        if (i < n)
            ++i; // the comma
    }
    return fields;
}

std::optional<double> ScaleFrameAssembler::toNumber(const QByteArray &field)
{
    qsizetype b = 0, e = field.size();
    while (b < e && field[b] == ' ')
        ++b;
    while (e > b && field[e - 1] == ' ')
        --e;
    const QByteArray s = field.mid(b, e - b);
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto isDigit = [&](qsizetype k) { return k < n && s[k] >= '0' && s[k] <= '9'; };

    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    int digits = 0;
    while (isDigit(i))
        ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (isDigit(i))
            ++i, ++digits;
    }
    // A sign or point alone, such as "+" or ".", is rejected here. ".5" and "5." pass.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        // "1e" and "1e+" are rejected because the exponent has no digits.
        if (!isDigit(i))
            return std::nullopt;
        while (isDigit(i))
            ++i;
    }
    // Trailing text such as "12kg" is rejected.
    if (i != n)
        return std::nullopt;

    // QByteArray reads with a point whatever the system locale says.
    bool ok = false;
    const double v = s.toDouble(&ok);
    // "1e999" fits the grammar but overflows, so it is rejected here.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<ScaleFrameAssembler::Reading> ScaleFrameAssembler::parseReading(const QByteArray &frame)
{
    const QList<QByteArray> f = splitFields(frame);
    // Fields 0 and 3 are never checked. "ST, 170.2 , 65.4,X,0" gives height 170.2 and weight 65.4.
    if (f.size() < 5)
        return std::nullopt;
    const auto h = toNumber(f[1]);
    const auto w = toNumber(f[2]);
    if (!h || !w || !toNumber(f[4]))
        return std::nullopt;
    return Reading{*h, *w};
}

QString ScaleFrameAssembler::outOfRangeText(double height, double weight)
{
    return QStringLiteral("측정값(키 %1, 몸무게 %2)이 입력할 수 있는 범위(0~999.9)를 벗어나 저장하지 않았습니다.")
        .arg(QString::number(height, 'g', 6), QString::number(weight, 'g', 6));
}
