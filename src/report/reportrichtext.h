#pragma once
#include <QRectF>
#include <QString>

class QPainter;
class ReportObject;

// Rich text objects: HTML of the Qt rich-text subset, drawn as text (fonts and colours reach a PDF
// as text, not as a picture).
namespace ReportRichText {
// Paints the object's HTML into r (1/600-inch dots), wrapped at its width.
void paint(QPainter &p, const ReportObject &o, const QRectF &r);
// The text a reader sees (for search and the record of drawn texts).
QString plainText(const QString &html);
}
