#pragma once
#include <QFont>
#include <QString>

// A font as a layout names it. The size is in points, or in pixels at 96 dpi when `pixels` is set
// (the sheets give many of their sizes in pixels).
class ReportFont
{
public:
    QString family = QStringLiteral("굴림");
    double size = 9;
    bool pixels = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const ReportFont &) const = default;

    double points() const { return pixels ? size * 72.0 / 96.0 : size; }
    // For painting on a page (pixel size in 1/600-inch dots).
    QFont pageFont() const;
    // For screens and charts (pixel size at 96 dpi).
    QFont screenFont() const;

private:
    QFont make(double pixelSize) const;
};
