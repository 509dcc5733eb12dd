#pragma once
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <vector>

// Writes GIF pictures (Qt reads GIF but cannot write it). The colours are reduced to a 256-colour
// table with giflib's median-cut quantiser; the codes are written here.
//
// One writer keeps its working memory (a few bytes a point) from one picture to the next, so that a
// run of pages does not ask the system for fresh memory for every page.
class ReportGif
{
public:
    bool write(const QImage &image, const QString &path, QString *error = nullptr);
    static bool save(const QImage &image, const QString &path, QString *error = nullptr);

private:
    // The whole file into m_out: header, the table of tableSize (a power of two) entries, the codes.
    void encode(const unsigned char *indices, int w, int h, const unsigned char *palette, int tableSize);

    std::vector<unsigned char> m_r, m_g, m_b, m_indices, m_out;
    std::vector<quint32> m_keys, m_stamps;
    std::vector<quint16> m_codes, m_runCodes, m_runKnown;
    quint32 m_generation = 0;
};
