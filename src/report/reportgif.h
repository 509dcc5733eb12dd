#pragma once
#include <QImage>
#include <QString>

// Writes GIF pictures through giflib (Qt reads GIF but cannot write it). The colours are reduced to
// a 256-colour table with giflib's median-cut quantiser.
class ReportGif
{
public:
    static bool save(const QImage &image, const QString &path, QString *error = nullptr);
};
