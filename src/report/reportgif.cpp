#include "reportgif.h"
#include <QSaveFile>
#include <gif_lib.h>
#include <vector>

namespace {

int writeToFile(GifFileType *gif, const GifByteType *data, int length)
{
    auto *f = static_cast<QSaveFile *>(gif->UserData);
    return int(f->write(reinterpret_cast<const char *>(data), length));
}

QString gifError(int code)
{
    const char *text = GifErrorString(code);
    return QStringLiteral("GIF 오류 %1").arg(code) + (text ? QStringLiteral(" (%1)").arg(QString::fromLatin1(text)) : QString());
}

} // namespace

bool ReportGif::save(const QImage &image, const QString &path, QString *error)
{
    ReportGif gif;
    return gif.write(image, path, error);
}

bool ReportGif::write(const QImage &image, const QString &path, QString *error)
{
    auto failed = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (image.isNull())
        return failed(QStringLiteral("쓸 그림이 없습니다"));
    // Read as drawn, four bytes a point (a shallow copy when it is RGB32 already).
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return failed(QStringLiteral("쓸 그림이 없습니다"));
    const int w = rgb.width(), h = rgb.height();
    const size_t n = size_t(w) * size_t(h);
    m_r.resize(n);
    m_g.resize(n);
    m_b.resize(n);
    m_indices.resize(n);
    GifByteType *r = m_r.data(), *g = m_g.data(), *b = m_b.data(), *indices = m_indices.data();
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        const size_t at = size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            r[at + x] = GifByteType(qRed(line[x]));
            g[at + x] = GifByteType(qGreen(line[x]));
            b[at + x] = GifByteType(qBlue(line[x]));
        }
    }
    int colours = 256;
    std::vector<GifColorType> palette(256);
    if (GifQuantizeBuffer(unsigned(w), unsigned(h), &colours, r, g, b, indices, palette.data()) == GIF_ERROR)
        return failed(QStringLiteral("그림의 색을 줄이지 못했습니다"));
    // The quantiser works on 5 bits a channel, which greys a white page a little: each table entry
    // becomes the mean of the page's own colours that took it. A page is mostly long runs of one
    // entry, summed as runs.
    std::vector<quint64> sums(size_t(colours) * 4, 0);
    for (size_t i = 0; i < n;) {
        const GifByteType entry = indices[i];
        quint64 sr = 0, sg = 0, sb = 0;
        const size_t from = i;
        for (; i < n && indices[i] == entry; ++i) {
            sr += r[i];
            sg += g[i];
            sb += b[i];
        }
        quint64 *s = &sums[size_t(entry) * 4];
        s[0] += sr;
        s[1] += sg;
        s[2] += sb;
        s[3] += i - from;
    }
    for (int c = 0; c < colours; ++c) {
        const quint64 *s = &sums[size_t(c) * 4];
        if (s[3] == 0)
            continue;
        palette[size_t(c)].Red = GifByteType((s[0] + s[3] / 2) / s[3]);
        palette[size_t(c)].Green = GifByteType((s[1] + s[3] / 2) / s[3]);
        palette[size_t(c)].Blue = GifByteType((s[2] + s[3] / 2) / s[3]);
    }
    // A colour table holds a power of two entries.
    int tableSize = 2;
    while (tableSize < colours)
        tableSize *= 2;
    palette.resize(size_t(tableSize));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("%1에 쓰지 못했습니다").arg(path));
    int code = 0;
    GifFileType *gif = EGifOpen(&file, writeToFile, &code);
    if (!gif)
        return failed(gifError(code));
    ColorMapObject *map = GifMakeMapObject(tableSize, palette.data());
    bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) != GIF_ERROR
              && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_ERROR;
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, indices + size_t(y) * size_t(w), w) != GIF_ERROR;
    const int lastError = gif->Error;
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &code) == GIF_ERROR && ok) {
        ok = false;
    }
    if (!ok) {
        file.cancelWriting();
        return failed(lastError ? gifError(lastError) : code ? gifError(code) : QStringLiteral("%1에 쓰지 못했습니다").arg(path));
    }
    if (!file.commit())
        return failed(QStringLiteral("%1에 쓰지 못했습니다").arg(path));
    return true;
}
