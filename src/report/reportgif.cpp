#include "reportgif.h"
#include <QSaveFile>
#include <gif_lib.h>


bool ReportGif::save(const QImage &image, const QString &path, QString *error)
{
    ReportGif gif;
    return gif.write(image, path, error);
}

bool ReportGif::write(const QImage &image, const QString &path, QString *error)
{
    auto failed = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (image.isNull())
        return failed(QStringLiteral("쓸 그림이 없습니다"));
    // Read as drawn, four bytes a point (a shallow copy when it is RGB32 already).
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return failed(QStringLiteral("쓸 그림이 없습니다"));
    const int w = rgb.width(), h = rgb.height();
    // The GIF screen counts its points in 16 bits.
    if (w > 0xFFFF || h > 0xFFFF)
        return failed(QStringLiteral("그림이 GIF에 담기에 너무 큽니다 (%1 × %2)").arg(w).arg(h));
    const size_t n = size_t(w) * size_t(h);
    m_r.resize(n);
    m_g.resize(n);
    m_b.resize(n);
    m_indices.resize(n);
    GifByteType *r = m_r.data(), *g = m_g.data(), *b = m_b.data(), *indices = m_indices.data();
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        const size_t at = size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            r[at + x] = GifByteType(qRed(line[x]));
            g[at + x] = GifByteType(qGreen(line[x]));
            b[at + x] = GifByteType(qBlue(line[x]));
        }
    }
    int colours = 256;
    GifColorType quantised[256];
    if (GifQuantizeBuffer(unsigned(w), unsigned(h), &colours, r, g, b, indices, quantised) == GIF_ERROR)
        return failed(QStringLiteral("그림의 색을 줄이지 못했습니다"));
    // The quantiser works on 5 bits a channel, which greys a white page a little: each table entry
    // becomes the mean of the page's own colours that took it. A page is mostly long runs of one
    // entry, summed as runs.
    quint64 sums[256][4] = {};
    for (size_t i = 0; i < n;) {
        const GifByteType entry = indices[i];
        quint64 sr = 0, sg = 0, sb = 0;
        const size_t from = i;
        for (; i < n && indices[i] == entry; ++i) {
            sr += r[i];
            sg += g[i];
            sb += b[i];
        }
        quint64 *s = sums[entry];
        s[0] += sr;
        s[1] += sg;
        s[2] += sb;
        s[3] += i - from;
    }
    // A colour table holds a power of two entries, at least two.
    int tableSize = 2;
    while (tableSize < colours)
        tableSize *= 2;
    uint8_t palette[256 * 3] = {};
    for (int c = 0; c < colours; ++c) {
        const quint64 *s = sums[c];
        uint8_t *p = palette + 3 * c;
        if (s[3] == 0) {
            p[0] = quantised[c].Red;
            p[1] = quantised[c].Green;
            p[2] = quantised[c].Blue;
            continue;
        }
        p[0] = uint8_t((s[0] + s[3] / 2) / s[3]);
        p[1] = uint8_t((s[1] + s[3] / 2) / s[3]);
        p[2] = uint8_t((s[2] + s[3] / 2) / s[3]);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("%1에 쓰지 못했습니다").arg(path));
    encode(indices, w, h, palette, tableSize);
    if (file.write(reinterpret_cast<const char *>(m_out.data()), qint64(m_out.size())) != qint64(m_out.size())) {
        file.cancelWriting();
        return failed(QStringLiteral("%1에 쓰지 못했습니다").arg(path));
    }
    if (!file.commit())
        return failed(QStringLiteral("%1에 쓰지 못했습니다").arg(path));
    return true;
}

// GIF's variable-length LZW (codes of 3 to 12 bits, a clear code when the 4096 codes are used up),
// with the dictionary in an open-addressed table whose entries are valid only for the current
// generation, so a clear costs nothing. giflib's encoder spent more on a page than the drawing did.
void ReportGif::encode(const unsigned char *indices, int w, int h, const unsigned char *palette, int tableSize)
{
    constexpr int HashBits = 14; // four times the 4096 codes: short probes
    constexpr unsigned HashMask = (1u << HashBits) - 1;
    if (m_keys.size() != size_t(1) << HashBits) {
        m_keys.assign(size_t(1) << HashBits, 0);
        m_codes.assign(size_t(1) << HashBits, 0);
        m_stamps.assign(size_t(1) << HashBits, 0);
        m_generation = 0;
    }
    quint32 *keys = m_keys.data(), *stamps = m_stamps.data();
    quint16 *codes = m_codes.data();

    int tableBits = 1;
    while ((1 << tableBits) < tableSize)
        ++tableBits;
    const int minCodeSize = tableBits < 2 ? 2 : tableBits;
    const unsigned clearCode = 1u << minCodeSize, endCode = clearCode + 1;

    std::vector<unsigned char> &out = m_out;
    out.clear();
    auto put16 = [&out](int v) {
        out.push_back(static_cast<unsigned char>(v & 0xFF));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    for (const char ch : {'G', 'I', 'F', '8', '7', 'a'})
        out.push_back(static_cast<unsigned char>(ch));
    put16(w);
    put16(h);
    out.push_back(static_cast<unsigned char>(0x80 | 0x70 | (tableBits - 1))); // global table, 8-bit colour
    out.push_back(0); // background
    out.push_back(0); // square points
    out.insert(out.end(), palette, palette + 3 * tableSize);
    out.push_back(0x2C);
    put16(0);
    put16(0);
    put16(w);
    put16(h);
    out.push_back(0); // no local table, not interlaced
    out.push_back(static_cast<unsigned char>(minCodeSize));

    // Codes go out in sub-blocks of up to 255 bytes, each behind its length.
    size_t blockAt = 0;
    int blockLength = 0;
    quint64 bits = 0;
    int bitCount = 0;
    int codeSize = minCodeSize + 1;
    auto putCode = [&](unsigned code) {
        bits |= quint64(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            if (blockLength == 0) {
                blockAt = out.size();
                out.push_back(0);
            }
            out.push_back(static_cast<unsigned char>(bits));
            bits >>= 8;
            bitCount -= 8;
            if (++blockLength == 255) {
                out[blockAt] = 255;
                blockLength = 0;
            }
        }
    };

    // A page is mostly long runs of one colour. The string being matched is often such a run; the
    // codes of the runs of each colour are kept apart (a run of k points is known only when the run
    // of k - 1 is), so a run is matched as far as the dictionary knows it in one step, without a
    // lookup a point. The table never sees those entries: a pure run is always matched here.
    if (m_runCodes.size() != size_t(256) * 4096) {
        m_runCodes.assign(size_t(256) * 4096, 0);
        m_runKnown.assign(256, 0);
    }
    quint16 *runCodes = m_runCodes.data(), *runKnown = m_runKnown.data();
    auto forgetRuns = [&]() {
        for (unsigned c = 0; c < 256; ++c) {
            runKnown[c] = 1;
            runCodes[size_t(c) * 4096 + 1] = quint16(c);
        }
    };
    forgetRuns();

    const size_t n = size_t(w) * size_t(h);
    ++m_generation;
    unsigned next = endCode + 1;
    putCode(clearCode);
    unsigned prefix = indices[0];
    bool pure = true; // the string is a run of runColour, runLength points long
    unsigned runColour = prefix, runLength = 1;
    for (size_t i = 1; i < n;) {
        const unsigned c = indices[i];
        bool found = false;
        unsigned slot = 0;
        if (pure && c == runColour) {
            const unsigned known = runKnown[c];
            if (runLength < known) {
                const size_t most = qMin(size_t(known - runLength), n - i);
                size_t m = 1;
                while (m < most && indices[i + m] == c)
                    ++m;
                runLength += unsigned(m);
                prefix = runCodes[size_t(c) * 4096 + runLength];
                i += m;
                continue;
            }
        } else {
            const quint32 key = (prefix << 8) | c;
            slot = (key * 2654435761u) >> (32 - HashBits);
            while (stamps[slot] == m_generation) {
                if (keys[slot] == key) {
                    found = true;
                    break;
                }
                slot = (slot + 1) & HashMask;
            }
            if (found) {
                prefix = codes[slot];
                pure = false;
                ++i;
                continue;
            }
        }
        putCode(prefix);
        // The decoder widens its codes one code later than it learns an entry, hence >=.
        if (next < 4096) {
            if (pure && c == runColour) {
                runKnown[c] = quint16(runLength + 1);
                runCodes[size_t(c) * 4096 + runLength + 1] = quint16(next);
            } else {
                stamps[slot] = m_generation;
                keys[slot] = (prefix << 8) | c;
                codes[slot] = quint16(next);
            }
            if (next >= (1u << codeSize) && codeSize < 12)
                ++codeSize;
            ++next;
        }
        if (next == 4096) {
            putCode(clearCode);
            codeSize = minCodeSize + 1;
            next = endCode + 1;
            ++m_generation;
            forgetRuns();
        }
        prefix = c;
        pure = true;
        runColour = c;
        runLength = 1;
        ++i;
    }
    putCode(prefix);
    putCode(endCode);
    if (bitCount > 0) {
        codeSize = 8 - bitCount; // pad the last byte
        putCode(0);
    }
    if (blockLength > 0)
        out[blockAt] = static_cast<unsigned char>(blockLength);
    out.push_back(0); // end of the picture's blocks
    out.push_back(0x3B);
}
