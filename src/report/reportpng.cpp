#include "reportpng.h"
#include <QFile>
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
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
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
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < rgb.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(rgb.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 || failed();
}
