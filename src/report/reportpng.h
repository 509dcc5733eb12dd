#pragma once
#include <QImage>
#include <QString>

// Writes page pictures as PNG through libpng with settings for paper: zlib's run-length strategy at
// its fastest level and the "sub" filter. A page is mostly white runs; Qt's writer (adaptive filters,
// level 6) took four times as long for files hardly smaller.
class ReportPng
{
public:
    static bool save(const QImage &image, const QString &path, QString *error = nullptr);
};
