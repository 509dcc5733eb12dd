#include "reportpng.h"
#include <QFile>
#include <QtEndian>
#include <cstdio>
#include <png.h>

bool ReportPng::save(const QImage &image, const QString &path, QString *error)
{
    auto failed = [&] {
        if (error)
            *error = QStringLiteral("파일 %1에 쓸 수 없습니다.").arg(path);
        return false;
    };
    if (image.isNull())
        return failed();
    // Rows go to libpng as they are drawn (four bytes a point): it drops the unused byte and puts
    // the colours in order itself, so the page is not copied first. (A shallow copy when it is RGB32.)
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return failed();
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return failed();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(f);
        return failed();
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(rgb.width()), png_uint_32(rgb.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (rgb.dotsPerMeterX() > 0 && rgb.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(rgb.dotsPerMeterX()), png_uint_32(rgb.dotsPerMeterY()), PNG_RESOLUTION_METER);
    // Fast deflate without a filter: a page is mostly flat colour, which the filters make no smaller,
    // and filtering costs a fifth of the time for the same size.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    // 0xffRRGGBB in memory: B G R x on a little-endian machine, x R G B on a big-endian one.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < rgb.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(rgb.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 || failed();
}
