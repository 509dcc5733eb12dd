#pragma once
#include "reportlayout.h"
#include <QByteArray>
#include <QColor>
#include <QPageSize>

class QXmlStreamReader;
class QXmlStreamWriter;

// Reads and writes the layout file format (UTF-8 XML, docs/report-format.md).
class ReportXml
{
public:
    // Every error (not well-formed XML, an unknown element or attribute, a bad value, a missing or
    // duplicate name) comes back with the line and column of the element where it was found.
    static ReportLoadResult read(const QByteArray &xml, ReportLayout &out);
    // ok is false when a text holds characters XML cannot carry (controls, lone surrogates): the
    // writer leaves them out or stops, so the bytes are not the layout and must not be saved.
    static QByteArray write(const ReportLayout &layout, bool *ok = nullptr);
    // The reason a save refused such a text.
    static QString unwritableCharacters() { return QStringLiteral("저장할 수 없는 문자가 있습니다."); }
    // One object as an element of its own (<text>, <crosstab>, …), every field the layout format
    // has: a prepared page's items are stored this way. The reader stands on the object's start
    // element and ends on its end element; names need not be unique there.
    static void writeObject(QXmlStreamWriter &w, const ReportObject &o);
    static bool readObject(QXmlStreamReader &x, ReportObject &out, QString *error = nullptr);

    // What the stream found wrong with the XML itself, in Korean.
    static QString xmlError(const QXmlStreamReader &x);
    // Where the bytes first stop being UTF-8, or -1 when they all are.
    static qsizetype invalidUtf8At(const QByteArray &bytes);

    static QPageSize pageSizeByName(const QString &name);
    // "#rrggbb", "#aarrggbb", SVG colour names; "none"/"transparent" give an invalid colour.
    static bool parseColor(const QString &text, QColor &out);
    static QString colorText(const QColor &c);
};
