/*
 * Writes an image as an 8-bit RGB PNG with its own deflate compressor, so a page's pixel stream is
 * compressed and sent out in pieces rather than held whole. write() fills strips of rows into a
 * sliding buffer through space() and hands each strip to appended(), which parses it into literal
 * and match tokens and counts their symbols. Whenever BlockTokens tokens have gathered, and at the
 * end, writeBlock() builds length-limited Huffman codes with codeLengths() and emits one dynamic
 * block. begin() must come before space() or appended(), and the last appended() call must pass
 * final.
 */
#include "reportpng.h"
#include "safefile.h"
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <libdeflate.h>
#include <new>

namespace {

// Deflate's farthest match distance; the buffer keeps this much history.
constexpr size_t Window = 32768;
constexpr int MaxMatch = 258;
constexpr size_t BlockTokens = 65536;
constexpr int HashBits = 15;
// A match token is this flag, the distance shifted up 9 bits and the length (3 to 258) in the low
// 9 bits; a literal token is the byte alone.
constexpr quint32 MatchFlag = 0x80000000u;

// Deflate's first length and distance of each symbol and the extra bits after it; codeLengthOrder
// is the order a block header lists code-length lengths in.
constexpr quint16 lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr quint8 lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr quint16 distBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                  193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr quint8 distExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr quint8 codeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The deflate symbol of each match length, and of each distance (the first 256 directly, the rest
// by their 128s, as every distance code above 256 spans a multiple of 128).
struct Symbols
{
    quint8 length[MaxMatch + 1] = {};
    quint8 dist[512] = {};
    // Each length 3..258 gets the symbol whose range holds it, and symbol 28 covers 258 alone;
    // distance 300, for example, is stored at 256+(299>>7)=258.
    Symbols()
    {
        for (int s = 0; s < 29; ++s)
            for (int l = lengthBase[s]; l < (s == 28 ? MaxMatch + 1 : lengthBase[s + 1]); ++l)
                length[l] = quint8(s);
        for (int s = 0; s < 30; ++s)
            for (int d = distBase[s]; d < distBase[s] + (1 << distExtra[s]); ++d)
                dist[d <= 256 ? d - 1 : 256 + ((d - 1) >> 7)] = quint8(s);
    }
    // Only distances 1 to 32768 are valid; 32768 maps to index 511, the table's last.
    int distSymbol(size_t d) const { return d <= 256 ? dist[d - 1] : dist[256 + ((d - 1) >> 7)]; }
};

const Symbols &symbols()
{
    static const Symbols s;
    return s;
}

quint32 reversed(quint32 code, int bits)
{
    // Deflate sends Huffman codes from their top bit while BitSink fills from the lowest, so codes
    // are reversed: 0b110 in 3 bits becomes 0b011.
    quint32 r = 0;
    for (int i = 0; i < bits; ++i, code >>= 1)
        r = (r << 1) | (code & 1);
    return r;
}

// Bytes a and b have in common from the start, at most max.
inline int matchLength(const unsigned char *a, const unsigned char *b, int max)
{
    // Eight bytes at a time: the lowest set bit of the XOR of the little-endian words marks the
    // first differing byte, so ctz/8 is its offset. The spans may overlap, as at distance 3 inside
    // a run of one colour, which deflate allows.
    int n = 0;
    for (; n + 8 <= max; n += 8) {
        quint64 x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (const quint64 d = qFromLittleEndian(x) ^ qFromLittleEndian(y))
            return n + (__builtin_ctzll(d) >> 3);
    }
    while (n < max && a[n] == b[n])
        ++n;
    return n;
}

// The canonical codes of these lengths, bit-reversed as deflate sends them.
void canonicalCodes(const quint8 *len, int n, quint16 *code)
{
    int lengths[16] = {};
    for (int i = 0; i < n; ++i)
        ++lengths[len[i]];
    // Unused symbols (length 0) must take no code space.
    lengths[0] = 0;
    int next[16] = {};
    // next[b] is the first code of length b, following on from the shorter codes and doubled for
    // each extra bit.
    for (int b = 1, c = 0; b < 16; ++b) {
        c = (c + lengths[b - 1]) << 1;
        next[b] = c;
    }
    for (int i = 0; i < n; ++i)
        code[i] = len[i] ? quint16(reversed(quint32(next[len[i]]++), len[i])) : 0;
}

// Packs bits from the low end and stores them 32 at a time at p, which must have room; fewer than
// 32 leftover bits stay in bits and count.
struct BitSink
{
    unsigned char *p;
    quint64 bits;
    int count;
    inline void put(quint32 value, int n)
    {
        bits |= quint64(value) << count;
        count += n;
        if (count >= 32) {
            const quint32 low = qToLittleEndian(quint32(bits));
            std::memcpy(p, &low, 4);
            p += 4;
            bits >>= 32;
            count -= 32;
        }
    }
};

void appendChunk(QByteArray &file, const char *type, const unsigned char *data, size_t size)
{
    // A chunk is the big-endian data length, the type, the data, and a CRC-32 over type and data
    // only.
    const quint32 length = qToBigEndian(quint32(size));
    file.append(reinterpret_cast<const char *>(&length), 4);
    const qsizetype start = file.size();
    file.append(type, 4);
    file.append(reinterpret_cast<const char *>(data), qsizetype(size));
    const quint32 crc = qToBigEndian(quint32(libdeflate_crc32(0, file.constData() + start, size_t(file.size() - start))));
    file.append(reinterpret_cast<const char *>(&crc), 4);
}

} // namespace

void ReportPng::codeLengths(const quint32 *freq, int n, int maxBits, quint8 *len)
{
    int sym[286];
    quint32 a[286];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        len[i] = 0;
        if (freq[i])
            sym[m++] = i;
    }
    if (m == 0)
        return;
    // A lone symbol is paired with symbol 0 or 1 so the code has two words and is complete.
    if (m == 1) {
        len[sym[0]] = 1;
        len[sym[0] == 0 ? 1 : 0] = 1;
        return;
    }
    // Ascending by frequency, so a[0] is the rarest; the stable sort keeps ties in symbol order
    // and the result repeatable.
    std::stable_sort(sym, sym + m, [freq](int x, int y) { return freq[x] < freq[y]; });
    for (int i = 0; i < m; ++i)
        a[i] = freq[sym[i]];
    // Moffat and Katajainen's in-place construction: a[i] ends as the depth of the i-th rarest symbol.
    {
        int root = 0, leaf = 0;
        // Each step merges the two lightest of the next leaf (a[leaf]) and the oldest unmerged
        // node (a[root]) into a[next]; a merged node is overwritten with its parent's index.
        for (int next = 0; next < m - 1; ++next) {
            if (leaf >= m || (root < next && a[root] < a[leaf])) {
                a[next] = a[root];
                a[root++] = quint32(next);
            } else {
                a[next] = a[leaf++];
            }
            if (leaf >= m || (root < next && a[root] < a[leaf])) {
                a[next] += a[root];
                a[root++] = quint32(next);
            } else {
                a[next] += a[leaf++];
            }
        }
        // a[m-2] is the root at depth 0; going down, each node's depth is its parent's plus one,
        // as parents lie at higher indices.
        a[m - 2] = 0;
        for (int next = m - 3; next >= 0; --next)
            a[next] = a[a[next]] + 1;
        // At each depth the internal nodes are counted as used; the places left are leaves, filled
        // from a[m-1] down so the most frequent symbols get the shortest lengths. Frequencies 1,
        // 1, 2 give lengths 2, 2, 1.
        int avail = 1, used = 0, depth = 0;
        root = m - 2;
        int next = m - 1;
        while (avail > 0) {
            while (root >= 0 && int(a[root]) == depth) {
                ++used;
                --root;
            }
            while (avail > used) {
                a[next--] = quint32(depth);
                --avail;
            }
            avail = 2 * used;
            ++depth;
            used = 0;
        }
    }
    // Too long words are cut to maxBits, and shorter ones lengthened until the code is complete again.
    int count[32] = {};
    for (int i = 0; i < m; ++i)
        ++count[std::min<int>(int(a[i]), maxBits)];
    quint32 total = 0;
    for (int b = 1; b <= maxBits; ++b)
        total += quint32(count[b]) << (maxBits - b);
    // Each turn drops one longest word and splits a shorter one into two a bit longer, lowering
    // the sum by exactly one unit of 2^-maxBits; cutting lengths only ever raised it.
    while (total != (1u << maxBits)) {
        --count[maxBits];
        for (int b = maxBits - 1; b > 0; --b) {
            if (count[b]) {
                --count[b];
                count[b + 1] += 2;
                break;
            }
        }
        --total;
    }
    int k = 0;
    // Lengths go out longest first to the rarest symbols in sorted order.
    for (int b = maxBits; b > 0; --b)
        for (int c = count[b]; c > 0; --c)
            len[sym[k++]] = quint8(b);
}

void ReportPng::begin(size_t rowBytes)
{
    // zlib header for deflate with a 32 KB window; 0x7801 is a multiple of 31, as the header check
    // requires.
    m_out.assign({0x78, 0x01});
    m_bits = 0;
    m_bitCount = 0;
    // A row beyond the window cannot be reached back to, so row matches are off; with write()'s
    // rows that is over 10922 points wide.
    m_row = rowBytes <= Window ? rowBytes : 0;
    // Slots hold a stream position plus one, so 0 means empty.
    m_hash.assign(size_t(1) << HashBits, 0);
    m_tokens.resize(BlockTokens);
    m_count = 0;
    std::fill(std::begin(m_literalFreq), std::end(m_literalFreq), 0);
    std::fill(std::begin(m_distFreq), std::end(m_distFreq), 0);
    m_buf.clear();
    m_base = 0;
    m_pos = 0;
    m_adler = 1;
    m_done = false;
}

unsigned char *ReportPng::space(size_t size)
{
    // What a match may still reach back to stays; older bytes go.
    const size_t keep = m_pos > Window ? m_pos - Window : 0;
    // m_base is the stream position of m_buf[0]. The returned pointer is valid only until the next
    // call, as the vector may reallocate.
    if (keep > m_base) {
        const size_t drop = keep - m_base;
        std::memmove(m_buf.data(), m_buf.data() + drop, m_buf.size() - drop);
        m_buf.resize(m_buf.size() - drop);
        m_base = keep;
    }
    const size_t at = m_buf.size();
    m_buf.resize(at + size);
    return m_buf.data() + at;
}

void ReportPng::appended(const unsigned char *added, size_t size, bool final)
{
    // The checksum covers the uncompressed bytes in the order they arrive.
    m_adler = quint32(libdeflate_adler32(m_adler, added, size));
    const Symbols &sym = symbols();
    const unsigned char *buf = m_buf.data(); // holds stream positions m_base on
    const size_t end = m_base + m_buf.size();
    // Until the last bytes have come, parsing stops where a longest match or a hash word could reach
    // past what is here, so that the stream is the same however the bytes are handed in.
    const size_t stop = final ? end : end > MaxMatch + 4 ? end - (MaxMatch + 4) : 0;
    quint32 *tokens = m_tokens.data();
    size_t i = m_pos;
    while (i < stop) {
        const int max = int(std::min<size_t>(MaxMatch, end - i));
        const unsigned char *cur = buf + (i - m_base);
        // The row above and the point before first: a page is mostly those.
        int len = 0;
        size_t dist = 0;
        if (m_row && i >= m_row) {
            len = matchLength(cur, cur - m_row, max);
            dist = m_row;
        }
        // A longer match at distance 3 replaces the row match; a tie keeps the row.
        if (i >= 3) {
            const int l = matchLength(cur, cur - 3, max);
            if (l > len) {
                len = l;
                dist = 3;
            }
        }
        // The hash, holding one candidate a slot and no chains, is asked only when neither near
        // match reached 3 bytes, and only positions reaching this step are entered.
        if (len < 3) {
            len = 0;
            if (max >= 4) {
                quint32 word;
                std::memcpy(&word, cur, 4);
                quint32 &slot = m_hash[(word * 2654435761u) >> (32 - HashBits)];
                const size_t seen = slot;
                slot = quint32(i + 1);
                // Within the window is within what the buffer keeps.
                if (seen && i - (seen - 1) <= Window) {
                    const int l = matchLength(cur, buf + (seen - 1 - m_base), max);
                    if (l >= 4) {
                        len = l;
                        dist = i - (seen - 1);
                    }
                }
            }
        }
        if (len) {
            tokens[m_count++] = MatchFlag | quint32(dist) << 9 | quint32(len);
            ++m_literalFreq[257 + sym.length[len]];
            ++m_distFreq[sym.distSymbol(dist)];
            i += size_t(len);
        } else {
            tokens[m_count++] = *cur;
            ++m_literalFreq[*cur];
            ++i;
        }
        // A full token vector becomes a block, the last only if this is the final call and the
        // input is used up.
        if (m_count == BlockTokens)
            writeBlock(final && i >= end);
    }
    m_pos = i;
    if (final) {
        // Empty input still gets a final block holding just the end-of-block code.
        if (!m_done)
            writeBlock(true);
        while (m_bitCount > 0) {
            m_out.push_back(static_cast<unsigned char>(m_bits));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
        const quint32 adler = qToBigEndian(m_adler);
        const auto *a = reinterpret_cast<const unsigned char *>(&adler);
        m_out.insert(m_out.end(), a, a + 4);
    }
}

void ReportPng::compress(const unsigned char *data, size_t size, size_t rowBytes, std::vector<unsigned char> &out)
{
    // One-shot form: the whole input is buffered, parsed with final set, and the finished stream
    // copied out.
    begin(rowBytes);
    if (size)
        std::memcpy(space(size), data, size);
    appended(data, size, true);
    out = m_out;
}

void ReportPng::writeBlock(bool last)
{
    const Symbols &sym = symbols();
    const quint32 *tokens = m_tokens.data();
    const size_t count = m_count;
    std::vector<unsigned char> &out = m_out;
    // The end-of-block symbol occurs once per block, so it always gets a code.
    m_literalFreq[256] = 1;
    quint8 ll[286], dl[30];
    quint16 lc[286], dc[30];
    codeLengths(m_literalFreq, 286, 15, ll);
    codeLengths(m_distFreq, 30, 15, dl);
    if (std::all_of(dl, dl + 30, [](quint8 l) { return l == 0; }))
        dl[0] = dl[1] = 1; // a block of literals still describes a distance code
    canonicalCodes(ll, 286, lc);
    canonicalCodes(dl, 30, dc);
    // At least 257 literal/length lengths and one distance length are sent; trailing unused ones
    // are trimmed.
    int hlit = 286;
    while (hlit > 257 && !ll[hlit - 1])
        --hlit;
    int hdist = 30;
    while (hdist > 1 && !dl[hdist - 1])
        --hdist;

    // The code lengths, run-length coded (16: repeat the last 3-6 times, 17/18: 3-10/11-138 zeros).
    quint8 lens[286 + 30];
    int n = 0;
    for (int k = 0; k < hlit; ++k)
        lens[n++] = ll[k];
    for (int k = 0; k < hdist; ++k)
        lens[n++] = dl[k];
    quint16 rle[286 + 30];
    int runs = 0;
    quint32 clFreq[19] = {};
    // Seven 5s become 5 then 16 with 6 repeats; 145 zeros become 18 for 138 and 17 for 7. Runs may
    // cross from literal into distance lengths, which the header reads as one list.
    for (int k = 0; k < n;) {
        const int v = lens[k];
        int run = 1;
        while (k + run < n && lens[k + run] == v)
            ++run;
        k += run;
        if (v == 0) {
            while (run >= 11) {
                const int t = std::min(run, 138);
                rle[runs++] = quint16(18 | (t - 11) << 5);
                ++clFreq[18];
                run -= t;
            }
            if (run >= 3) {
                rle[runs++] = quint16(17 | (run - 3) << 5);
                ++clFreq[17];
                run = 0;
            }
        } else {
            rle[runs++] = quint16(v);
            ++clFreq[v];
            --run;
            while (run >= 3) {
                const int t = std::min(run, 6);
                rle[runs++] = quint16(16 | (t - 3) << 5);
                ++clFreq[16];
                run -= t;
            }
        }
        for (; run > 0; --run) {
            rle[runs++] = quint16(v);
            ++clFreq[v];
        }
    }
    quint8 cl[19];
    quint16 cc[19];
    // Code-length codes stay within 7 bits, the most their 3-bit header fields allow.
    codeLengths(clFreq, 19, 7, cl);
    canonicalCodes(cl, 19, cc);
    int hclen = 19;
    // Trailing zero lengths in header order are trimmed down to the 4 always sent.
    while (hclen > 4 && !cl[codeLengthOrder[hclen - 1]])
        --hclen;

    // At most 15 + 5 + 15 + 13 bits a token, and the header.
    const size_t at = out.size();
    out.resize(at + count * 6 + 1024);
    // Bits the previous block left unstored carry on here, so blocks follow on mid-byte.
    BitSink s{out.data() + at, m_bits, m_bitCount};
    s.put(last ? 1 : 0, 1);
    s.put(2, 2);
    s.put(quint32(hlit - 257), 5);
    s.put(quint32(hdist - 1), 5);
    s.put(quint32(hclen - 4), 4);
    for (int k = 0; k < hclen; ++k)
        s.put(cl[codeLengthOrder[k]], 3);
    for (int k = 0; k < runs; ++k) {
        const int symbol = rle[k] & 31, extra = rle[k] >> 5;
        s.put(cc[symbol], cl[symbol]);
        if (symbol == 16)
            s.put(quint32(extra), 2);
        else if (symbol == 17)
            s.put(quint32(extra), 3);
        else if (symbol == 18)
            s.put(quint32(extra), 7);
    }
    for (size_t t = 0; t < count; ++t) {
        const quint32 v = tokens[t];
        // Length and distance each send a symbol code and then the offset from that symbol's base
        // as extra bits.
        if (v & MatchFlag) {
            const int len = int(v & 511);
            const size_t dist = (v >> 9) & 0xffff;
            const int ls = sym.length[len];
            s.put(lc[257 + ls], ll[257 + ls]);
            if (lengthExtra[ls])
                s.put(quint32(len - lengthBase[ls]), lengthExtra[ls]);
            const int ds = sym.distSymbol(dist);
            s.put(dc[ds], dl[ds]);
            if (distExtra[ds])
                s.put(quint32(dist - distBase[ds]), distExtra[ds]);
        } else {
            s.put(lc[v], ll[v]);
        }
    }
    s.put(lc[256], ll[256]);
    // Only whole 32-bit words were stored; the rest carry over in m_bits to the next block or the
    // final flush.
    out.resize(size_t(s.p - out.data()));
    m_bits = s.bits;
    m_bitCount = s.count;
    m_count = 0;
    m_done = last;
    std::fill(std::begin(m_literalFreq), std::end(m_literalFreq), 0);
    std::fill(std::begin(m_distFreq), std::end(m_distFreq), 0);
}

bool ReportPng::write(const QImage &image, const QString &path, QString *error)
{
    SafeFile file(path);
    if (file.open() && write(image, &file) && file.commit())
        return true;
    if (error)
        *error = file.errorText();
    return false;
}

bool ReportPng::write(const QImage &image, QIODevice *out)
{
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32); // a shallow copy when it is RGB32
    if (rgb.isNull())
        return false;
    const int w = rgb.width(), h = rgb.height();
    // Each row is a filter byte then 3 bytes a point: 2480 points make 7441 bytes.
    const size_t stride = size_t(w) * 3 + 1;

    QByteArray head("\x89PNG\r\n\x1a\n", 8);
    unsigned char ihdr[13];
    qToBigEndian(quint32(w), ihdr);
    qToBigEndian(quint32(h), ihdr + 4);
    ihdr[8] = 8; // bits a sample
    ihdr[9] = 2; // RGB
    ihdr[10] = ihdr[11] = ihdr[12] = 0; // deflate, adaptive filtering (each row says "none"), no interlace
    appendChunk(head, "IHDR", ihdr, sizeof ihdr);
    if (rgb.dotsPerMeterX() > 0 && rgb.dotsPerMeterY() > 0) {
        unsigned char phys[9];
        qToBigEndian(quint32(rgb.dotsPerMeterX()), phys);
        qToBigEndian(quint32(rgb.dotsPerMeterY()), phys + 4);
        phys[8] = 1; // per metre
        appendChunk(head, "pHYs", phys, sizeof phys);
    }
    if (out->write(head) != head.size())
        return false;
    // The stream goes out in chunks of 256 KB as it is made, as readers that hold a chunk whole expect.
    constexpr size_t ChunkBytes = 256 * 1024;
    QByteArray chunk;
    // Writes every whole 256 KB of the stream so far, and with all also the rest, then erases what
    // went out from m_out.
    auto drain = [&](bool all) {
        size_t at = 0;
        while (m_out.size() - at >= ChunkBytes || (all && at < m_out.size())) {
            const size_t n = std::min(ChunkBytes, m_out.size() - at);
            chunk.clear();
            appendChunk(chunk, "IDAT", m_out.data() + at, n);
            if (out->write(chunk) != chunk.size())
                return false;
            at += n;
        }
        m_out.erase(m_out.begin(), m_out.begin() + qsizetype(at));
        return true;
    };
    try {
        // Strips of rows of about a megabyte, each row the filter byte 0 (none), then red, green and blue
        // of every point: the page's stream is never held whole.
        begin(stride);
        // About 1 MB of rows a strip and at least one row: 7441-byte rows give 140.
        const int strip = int(std::max<size_t>(1, (size_t(1) << 20) / stride));
        for (int y0 = 0; y0 < h; y0 += strip) {
            const int rows = std::min(strip, h - y0);
            // Rows are built straight in the compressor's buffer; first is stale after the next
            // space() call.
            unsigned char *first = space(stride * size_t(rows));
            unsigned char *d = first;
            for (int y = y0; y < y0 + rows; ++y) {
                *d++ = 0;
                const auto *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
                for (int x = 0; x < w; ++x, d += 3) {
                    d[0] = static_cast<unsigned char>(qRed(src[x]));
                    d[1] = static_cast<unsigned char>(qGreen(src[x]));
                    d[2] = static_cast<unsigned char>(qBlue(src[x]));
                }
            }
            // The last strip passes final, which adds the last block and the Adler-32.
            appended(first, stride * size_t(rows), y0 + rows >= h);
            if (!drain(false))
                return false;
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    // The tail of the stream goes out, then the empty IEND chunk.
    if (!drain(true))
        return false;
    chunk.clear();
    appendChunk(chunk, "IEND", nullptr, 0);
    return out->write(chunk) == chunk.size();
}

bool ReportPng::save(const QImage &image, const QString &path, QString *error)
{
    ReportPng png;
    return png.write(image, path, error);
}
