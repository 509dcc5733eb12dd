#pragma once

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
}
