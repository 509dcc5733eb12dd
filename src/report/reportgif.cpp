#include "reportgif.h"
#include "safefile.h"
#include <algorithm>
#include <iterator>
#include <new>

bool ReportGif::save(const QImage &image, const QString &path, QString *error)
{
    ReportGif gif;
    return gif.write(image, path, error);
}

bool ReportGif::write(const QImage &image, const QString &path, QString *error)
{
    SafeFile file(path);
    QString why;
    if (file.open() && write(image, &file, &why) && file.commit())
        return true;
    if (error)
        *error = why.isEmpty() ? file.errorText() : why;
    return false;
}

bool ReportGif::write(const QImage &image, QIODevice *out, QString *error)
{
    auto failed = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (image.isNull())
        return failed(QStringLiteral("쓸 그림이 없습니다"));
    // The working memory (a byte a point, and the file) may be more than there is: that is a file not
    // written, never an exception on the export's threads.
    try {
        // Read as drawn, four bytes a point (a shallow copy when it is RGB32 already).
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        if (rgb.isNull())
            return failed(QStringLiteral("쓸 그림이 없습니다"));
        const int w = rgb.width(), h = rgb.height();
        // The GIF screen counts its points in 16 bits.
        if (w > 0xFFFF || h > 0xFFFF)
            return failed(QStringLiteral("그림이 GIF에 담기에 너무 큽니다 (%1 × %2)").arg(w).arg(h));
        m_indices.resize(size_t(w) * size_t(h));
        unsigned char palette[256 * 3] = {};
        int colours = 0;
        if (!exactColours(rgb, palette, &colours) && !reduceColours(rgb, palette, &colours))
            return failed(QStringLiteral("그림의 색을 줄이지 못했습니다"));
        // A colour table holds a power of two entries, at least two.
        int tableSize = 2;
        while (tableSize < colours)
            tableSize *= 2;
        encode(m_indices.data(), w, h, palette, tableSize);
    } catch (const std::bad_alloc &) {
        m_out.clear();
        return false;
    }
    return out->write(reinterpret_cast<const char *>(m_out.data()), qint64(m_out.size())) == qint64(m_out.size());
}

// A page of at most 256 colours keeps them as they are, found in one pass; a run of one colour costs
// a comparison a point. False when there are more.
bool ReportGif::exactColours(const QImage &rgb, unsigned char *palette, int *colours)
{
    constexpr int SlotBits = 10;
    QRgb keys[1 << SlotBits];
    short entries[1 << SlotBits];
    std::fill(std::begin(entries), std::end(entries), short(-1));
    const int w = rgb.width(), h = rgb.height();
    unsigned char *indices = m_indices.data();
    int count = 0;
    QRgb last = 0;
    unsigned char lastEntry = 0;
    bool any = false;
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        unsigned char *out = indices + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const QRgb point = line[x] & 0xFFFFFFu;
            if (point != last || !any) {
                unsigned slot = (point * 2654435761u) >> (32 - SlotBits);
                while (entries[slot] >= 0 && keys[slot] != point)
                    slot = (slot + 1) & ((1u << SlotBits) - 1);
                if (entries[slot] < 0) {
                    if (count == 256)
                        return false;
                    keys[slot] = point;
                    entries[slot] = short(count);
                    palette[3 * count] = static_cast<unsigned char>(qRed(point));
                    palette[3 * count + 1] = static_cast<unsigned char>(qGreen(point));
                    palette[3 * count + 2] = static_cast<unsigned char>(qBlue(point));
                    ++count;
                }
                last = point;
                lastEntry = static_cast<unsigned char>(entries[slot]);
                any = true;
            }
            out[x] = lastEntry;
        }
    }
    *colours = count;
    return true;
}

// More colours: a median cut over 5 bits a channel. The page is read once into a count and the
// sums of the true colours of each 5-bit cell (a run of one colour added at once); the cells are cut
// into 256 boxes, always the widest box across its widest channel, at the point that halves its
// points; each table entry is the mean of the page colours in its box (so a white page stays white).
bool ReportGif::reduceColours(const QImage &rgb, unsigned char *palette, int *count)
{
    constexpr int Cells = 1 << 15;
    auto cellOf = [](QRgb p) { return ((p >> 9) & 0x7C00u) | ((p >> 6) & 0x3E0u) | ((p >> 3) & 0x1Fu); };
    m_cells.assign(Cells, Cell{});
    Cell *cells = m_cells.data();
    const int w = rgb.width(), h = rgb.height();
    auto addRun = [cells, &cellOf](QRgb p, quint64 run) {
        Cell &c = cells[cellOf(p)];
        c.points += run;
        c.sum[0] += run * qRed(p);
        c.sum[1] += run * qGreen(p);
        c.sum[2] += run * qBlue(p);
    };
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        int from = 0;
        for (int x = 1; x < w; ++x)
            if (line[x] != line[from]) {
                addRun(line[from], quint64(x - from));
                from = x;
            }
        addRun(line[from], quint64(w - from));
    }
    m_used.clear();
    for (int c = 0; c < Cells; ++c)
        if (cells[c].points)
            m_used.push_back(quint16(c));

    struct Box
    {
        int begin, end;
        int low[3], high[3];
    };
    auto channel = [](quint16 cell, int axis) { return int(cell >> (10 - 5 * axis)) & 0x1F; };
    std::vector<Box> boxes;
    boxes.reserve(256);
    boxes.push_back({0, int(m_used.size()), {0, 0, 0}, {31, 31, 31}});
    while (boxes.size() < 256) {
        int widest = -1, width = 0, axis = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            for (int a = 0; a < 3; ++a)
                if (boxes[b].high[a] - boxes[b].low[a] > width) {
                    width = boxes[b].high[a] - boxes[b].low[a];
                    widest = int(b);
                    axis = a;
                }
        }
        if (widest < 0)
            break; // every box holds one cell
        Box &box = boxes[size_t(widest)];
        quint16 *first = m_used.data() + box.begin, *last = m_used.data() + box.end;
        std::sort(first, last, [&channel, axis](quint16 a, quint16 b) {
            return channel(a, axis) < channel(b, axis) || (channel(a, axis) == channel(b, axis) && a < b);
        });
        quint64 total = 0;
        for (const quint16 *c = first; c != last; ++c)
            total += cells[*c].points;
        // Cut where half the points lie before, keeping a cell on each side.
        quint64 before = 0;
        int cut = box.begin;
        while (cut < box.end - 1 && (before += cells[m_used[size_t(cut)]].points) * 2 < total)
            ++cut;
        ++cut;
        if (cut >= box.end)
            cut = box.end - 1;
        // The boxes part at the cut along that channel and keep their other bounds: a box that spans
        // much empty space is cut again, so that a colour of few points (a thin line) keeps its own.
        Box upper = box;
        upper.begin = cut;
        upper.low[axis] = channel(m_used[size_t(cut)], axis);
        box.end = cut;
        box.high[axis] = channel(m_used[size_t(cut - 1)], axis);
        boxes.push_back(upper);
    }

    m_cellEntry.resize(Cells);
    for (size_t b = 0; b < boxes.size(); ++b) {
        quint64 sum[3] = {}, points = 0;
        for (int i = boxes[b].begin; i < boxes[b].end; ++i) {
            const quint16 c = m_used[size_t(i)];
            m_cellEntry[c] = static_cast<unsigned char>(b);
            points += cells[c].points;
            for (int a = 0; a < 3; ++a)
                sum[a] += cells[c].sum[a];
        }
        for (int a = 0; a < 3; ++a)
            palette[3 * b + size_t(a)] = static_cast<unsigned char>(points ? (sum[a] + points / 2) / points : 0);
    }
    const unsigned char *entry = m_cellEntry.data();
    unsigned char *indices = m_indices.data();
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        unsigned char *out = indices + size_t(y) * size_t(w);
        QRgb last = line[0];
        unsigned char e = entry[cellOf(last)];
        for (int x = 0; x < w; ++x) {
            if (line[x] != last) {
                last = line[x];
                e = entry[cellOf(last)];
            }
            out[x] = e;
        }
    }
    *count = int(boxes.size());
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
