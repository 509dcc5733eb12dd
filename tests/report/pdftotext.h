#pragma once
// The text layer of a PDF as a reader sees it, through poppler's pdftotext.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace PdfToText {

// The text of the file (UTF-8, reading order; with "-raw" among the options, the order the file has
// it in); a null string with the reason in error when pdftotext cannot be run or fails.
inline QString read(const QString &pdf, QString *error = nullptr, const QStringList &options = {})
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), options + QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdftotext failed on %1 (poppler-utils installed?): %2")
                         .arg(pdf, QString::fromLocal8Bit(p.readAllStandardError()) + p.errorString());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Characters a correct text layer never holds: controls other than line ends, and the Kangxi and
// CJK radicals that share their glyphs with ideographs, unless they were typed.
inline QString strayCharacters(const QString &text, const QString &typed = QString())
{
    QString out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (((u < 0x20 && u != '\n' && u != '\r' && u != '\t' && u != '\f') || (u >= 0x2E80 && u <= 0x2FDF))
            && !typed.contains(c))
            out += QStringLiteral("U+%1 ").arg(u, 4, 16, QLatin1Char('0'));
    }
    return out;
}

// Whether read is typed with some characters left out (or typed itself): a reader may drop a
// character, but never names another one.
inline bool onlyDropped(const QString &typed, const QString &read)
{
    const QList<uint> t = typed.toUcs4(), r = read.toUcs4();
    qsizetype at = 0;
    for (uint c : r) {
        while (at < t.size() && t[at] != c)
            ++at;
        if (at == t.size())
            return false;
        ++at;
    }
    return true;
}

} // namespace PdfToText
