#pragma once
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <vector>

class QIODevice;

// Writes page pictures as PNG (8-bit RGB, no row filter) with a compressor made for rendered pages.
//
// zlib and libdeflate at their fastest levels spend 10-12 ms on an A4 page at 150 dpi, more than drawing
// it. A page is mostly runs of one colour and rows like the row above, so the matcher tries those two
// first, and a small hash table for the rest (text, the edges of lines): about a quarter of that time,
// and a file about as small as zlib's fastest. The stream is plain deflate with dynamic Huffman codes,
// which every PNG reader decodes.
//
// The page goes through in strips of rows, so the writer holds about a megabyte besides the picture,
// and keeps it from one picture to the next.
class ReportPng
{
public:
    bool write(const QImage &image, const QString &path, QString *error = nullptr);
    static bool save(const QImage &image, const QString &path, QString *error = nullptr);
    // The picture onto out; false when out refused the bytes or memory ran out.
    bool write(const QImage &image, QIODevice *out);

    // The zlib stream (RFC 1950/1951) of data into out; rowBytes is the distance to the same byte of
    // the row above (0: none). Exposed for the tests.
    void compress(const unsigned char *data, size_t size, size_t rowBytes, std::vector<unsigned char> &out);

    // Huffman code lengths for n (at most 286) symbols of the given frequencies, none longer than
    // maxBits, the code complete; unused symbols get 0. A lone used symbol gets a partner, as a code of
    // one length-1 word is incomplete.
    static void codeLengths(const quint32 *freq, int n, int maxBits, quint8 *len);

private:
    void begin(size_t rowBytes);
    // Room for size more bytes of the stream at its end; what no match can reach any more is dropped.
    unsigned char *space(size_t size);
    // The bytes just put into that room; final with the last of them.
    void appended(const unsigned char *added, size_t size, bool final);
    void writeBlock(bool last);

    std::vector<unsigned char> m_buf; // the stream from position m_base on
    std::vector<unsigned char> m_out; // compressed, not yet written
    std::vector<quint32> m_tokens, m_hash;
    size_t m_base = 0, m_pos = 0, m_row = 0, m_count = 0;
    quint32 m_adler = 1;
    bool m_done = false;
    quint32 m_literalFreq[286] = {};
    quint32 m_distFreq[30] = {};
    quint64 m_bits = 0;
    int m_bitCount = 0;
};
