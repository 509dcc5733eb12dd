#pragma once
#include <QImage>
#include <QString>
#include <vector>

// Writes GIF pictures through giflib (Qt reads GIF but cannot write it). The colours are reduced to
// a 256-colour table with giflib's median-cut quantiser.
//
// One writer keeps its working memory (a few bytes a point) from one picture to the next, so that a
// run of pages does not ask the system for fresh memory for every page.
class ReportGif
{
public:
    bool write(const QImage &image, const QString &path, QString *error = nullptr);
    static bool save(const QImage &image, const QString &path, QString *error = nullptr);

private:
    std::vector<unsigned char> m_r, m_g, m_b, m_indices;
};
