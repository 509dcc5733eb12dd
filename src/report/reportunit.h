#pragma once
#include <QSizeF>
#include <QString>

// Layouts give their geometry in millimetres or in pixels at 96 dpi. Painting happens in "dots" of
// 1/600 inch, fine enough that text is laid out the same on the screen, in a PDF and on a printer.
enum class ReportUnit { Millimetre, Pixel };

namespace ReportUnits {
constexpr double DotsPerInch = 600.0;
constexpr double dotsPerUnit(ReportUnit u)
{
    return u == ReportUnit::Millimetre ? DotsPerInch / 25.4 : DotsPerInch / 96.0;
}
constexpr double mmPerUnit(ReportUnit u)
{
    return u == ReportUnit::Millimetre ? 1.0 : 25.4 / 96.0;
}
// Pen widths are always given in pixels at 96 dpi, whatever the layout's unit.
constexpr double pxToDots(double px) { return px * DotsPerInch / 96.0; }
constexpr double ptToDots(double pt) { return pt * DotsPerInch / 72.0; }
// No printer takes a side beyond 2 m; larger, non-finite or empty sizes are refused when read.
constexpr double MaxPageMm = 2000.0;
inline bool pageSizeAccepted(double widthMm, double heightMm)
{
    // Written so that NaN fails too.
    return widthMm > 0 && heightMm > 0 && widthMm <= MaxPageMm && heightMm <= MaxPageMm;
}
inline QString pageSizeRefused(const QSizeF &mm)
{
    return QStringLiteral("%1 × %2 mm 크기의 쪽은 인쇄할 수 없습니다 (한 변이 %3 mm 이하여야 합니다)")
        .arg(QString::number(mm.width(), 'g', 6), QString::number(mm.height(), 'g', 6))
        .arg(MaxPageMm);
}
}
