#pragma once
#include <QImage>
#include <QSizeF>
#include <QString>

// The growth sheet's pictures, drawn by the program: the orange page frame, the two section headings,
// the obesity chart's band and the three faces. Each is drawn once and kept.
namespace GrowthPictures {

// The page frame for a band of the given size in mm.
QImage frame(const QSizeF &mm);
// A heading tab with its words, e.g. 성장측정결과.
QImage heading(const QString &words, const QSizeF &mm);
// The diagnosis box: a framed box with the heading 진단결과 on its top edge.
QImage diagnosisBox(const QSizeF &mm);
// Background of the obesity chart's plot area for an axis from `low` to `high`: the normal range
// 90 to 110 as a green band, over 110 tinted warm, under 90 tinted orange.
QImage obesityBand(double low, double high);
// Faces for under (0, orange), normal (1, blue) and over (2, red) weight; square.
QImage face(int kind);

}
