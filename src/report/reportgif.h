#pragma once
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <vector>

class QIODevice;

// Writes GIF pictures (Qt reads GIF but cannot write it). A picture of at most 256 colours keeps them;
// more are reduced to a 256-colour table by a median cut.
//
// One writer keeps its working memory (a few bytes a point) from one picture to the next, so that a
// run of pages does not ask the system for fresh memory for every page.
class ReportGif
{
public:
    // The picture as a GIF file; error says why not ("파일 …에 쓸 수 없습니다." where the file is at fault).
    bool write(const QImage &image, const QString &path, QString *error = nullptr);
    static bool save(const QImage &image, const QString &path, QString *error = nullptr);
    // The picture onto out; error says why when the picture itself cannot go into a GIF (left empty
    // when out refused the bytes or memory ran out).
    bool write(const QImage &image, QIODevice *out, QString *error = nullptr);

private:
    // The page's colours into palette and m_indices; false when they do not fit (or, reduced, fail).
    bool exactColours(const QImage &rgb, unsigned char *palette, int *colours);
    bool reduceColours(const QImage &rgb, unsigned char *palette, int *colours);
    // The whole file into m_out: header, the table of tableSize (a power of two) entries, the codes.
    void encode(const unsigned char *indices, int w, int h, const unsigned char *palette, int tableSize);

    struct Cell
    {
        quint64 points = 0;
        quint64 sum[3] = {};
    };
    std::vector<Cell> m_cells;
    std::vector<quint16> m_used;
    std::vector<unsigned char> m_cellEntry, m_indices, m_out;
    std::vector<quint32> m_keys, m_stamps;
    std::vector<quint16> m_codes, m_runCodes, m_runKnown;
    quint32 m_generation = 0;
};
