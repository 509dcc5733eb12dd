#pragma once
#include <QImage>
#include <QString>

// Writes page pictures as PNG through libpng with settings for paper: zlib's fastest level and no
// row filter. On a sheet (mostly white, antialiased text) the file is about a third larger than
// with Qt's writer (adaptive filters, level 6) and written in a fraction of the time.
class ReportPng
{
public:
    static bool save(const QImage &image, const QString &path, QString *error = nullptr);
};
