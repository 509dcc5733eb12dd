#pragma once
#include <QImage>
#include <QString>

// Writes page pictures as PNG through libpng with settings for paper: zlib's fastest level and the
// "sub" filter for every row. On a sheet (mostly white, antialiased text) the file is as small as
// with Qt's writer (adaptive filters, level 6) in a fraction of the time.
class ReportPng
{
public:
    static bool save(const QImage &image, const QString &path, QString *error = nullptr);
};
