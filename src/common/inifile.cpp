/*
 * Reads and edits INI text by loading the whole file, or the bytes held in memory, into a list of
 * lines on every call, working on that list and saving it back whole. Each read goes through
 * load() and the static line parsers isSection() and isKey(), with findSection() and sectionEnd()
 * marking out a section's lines. Each write loads, refuses a file that is there but unreadable,
 * edits the list and calls save(). Nothing is kept between calls, so each call sees the text as it
 * is now, and the line ending found on load is the one save() writes.
 */
#include "inifile.h"
#include "cp949.h"
#include "safefile.h"
#include <QFile>
#include <cmath>

IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
{
}

IniFile IniFile::fromBytes(const QByteArray &data)
{
    // The empty file name is never used: with m_memory set, load() and save() work on the bytes
    // alone and never touch the disk.
    IniFile ini{QString()};
    ini.m_memory = data;
    return ini;
}

IniFile::Lines IniFile::load() const
{
    Lines l;
    QByteArray data;
    if (m_memory) {
        data = *m_memory;
    } else {
        QFile f(m_fileName);
        if (!f.open(QIODevice::ReadOnly)) {
            // A missing file counts as readable and empty, so a write creates it; only a file that
            // is there but will not open is marked unreadable.
            l.readable = !f.exists();
            return l;
        }
        data = f.readAll();
    }
    // A UTF-8 file marked as such is read as UTF-8; everything else is the Windows code page.
    QString text = data.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(data.mid(3)) : Cp949::decode(data);
    // One CRLF anywhere is enough for the whole file to be saved with CRLF line ends.
    if (text.contains(QLatin1String("\r\n")))
        l.eol = QStringLiteral("\r\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    l.lines = text.split(QLatin1Char('\n'));
    // Text ending in a line end splits into a trailing empty string: "a\nb\n" gives a, b, "",
    // trimmed to a, b, which save() writes back as "a\nb\n" without an extra blank line.
    if (!l.lines.isEmpty() && l.lines.last().isEmpty())
        l.lines.removeLast();
    return l;
}

bool IniFile::save(const Lines &l)
{
    m_error.clear();
    QString text = l.lines.join(l.eol);
    // An empty list saves as empty text, with no lone line end.
    if (!l.lines.isEmpty())
        text += l.eol;
    // Text the code page cannot hold is written as UTF-8, marked as such so that it reads back as UTF-8.
    const auto encoded = Cp949::tryEncode(text);
    const QByteArray bytes = encoded ? *encoded : "\xEF\xBB\xBF" + text.toUtf8();
    // In memory the new bytes simply replace the old ones, so this path cannot fail.
    if (m_memory) {
        m_memory = bytes;
        return true;
    }
    // The whole file is replaced at once; on failure m_error holds the reason.
    return SafeFile::write(m_fileName, bytes, &m_error);
}

bool IniFile::refuseUnreadable()
{
    // Writing would keep none of the lines that could not be read.
    m_error = QStringLiteral("파일 %1을(를) 읽을 수 없어 바꾸지 않았습니다.").arg(m_fileName);
    return false;
}

bool IniFile::isSection(const QString &line, QString *name)
{
    QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    // The first ']' ends the name and anything after it is ignored: "[ Foo ] x" gives "Foo".
    int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool IniFile::isKey(const QString &line, QString *key, QString *value)
{
    QString t = line.trimmed();
    // Comment lines starting with ';' and header lines never count as keys.
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    int eq = t.indexOf(QLatin1Char('='));
    // No '=' at all, or an empty key name as in "=x", is not a key.
    if (eq <= 0)
        return false;
    if (key)
        *key = t.left(eq).trimmed();
    if (value) {
        QString v = t.mid(eq + 1).trimmed();
        // A value wrapped in matching quotes loses them, as the Windows reader does.
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
            && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

int IniFile::findSection(const QStringList &lines, const QString &section)
{
    QString name;
    // The first header with a matching name wins; a later section of the same name is never read
    // or written.
    for (int i = 0; i < lines.size(); ++i)
        if (isSection(lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::sectionEnd(const QStringList &lines, int header)
{
    int i = header + 1;
    // A section runs to the next header or to the end of the list, so the last section ends at
    // lines.size().
    while (i < lines.size() && !isSection(lines[i], nullptr))
        ++i;
    return i;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    Lines l = load();
    int h = findSection(l.lines, section);
    if (h < 0)
        return def;
    int end = sectionEnd(l.lines, h);
    QString k, v;
    // Only the first matching key in the section counts.
    for (int i = h + 1; i < end; ++i)
        if (isKey(l.lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    return def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    QString s = readString(section, key, QString()).trimmed();
    if (s.isEmpty())
        return def;
    bool ok = false;
    int v = 0;
    // "0x1F" and "$1F" both give 31; text that is not a whole number, such as "12abc", gives the
    // default.
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else if (s.startsWith(QLatin1Char('$')))
        v = s.mid(1).toInt(&ok, 16);
    else
        v = s.toInt(&ok);
    return ok ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any nonzero number is true; text that is not a number falls through readInteger() to the
    // default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    QString s = readString(section, key, QString()).trimmed();
    if (s.isEmpty())
        return def;
    bool ok = false;
    double v = s.toDouble(&ok);
    // "nan" and "inf" read as numbers, but no setting means them.
    return ok && std::isfinite(v) ? v : def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Lines l = load();
    if (!l.readable)
        return refuseUnreadable();
    int h = findSection(l.lines, section);
    QString entry = key + QLatin1Char('=') + value;
    if (h < 0) {
        // A blank line separates the new section from the text before it, unless the file is empty
        // or already ends in a blank line.
        if (!l.lines.isEmpty() && !l.lines.last().trimmed().isEmpty())
            l.lines << QString();
        l.lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        return save(l);
    }
    int end = sectionEnd(l.lines, h);
    QString k;
    // Starting at the header puts a new key straight under the header of a section without keys;
    // otherwise it goes after the last key, before any trailing blanks or comments.
    int lastKey = h;
    for (int i = h + 1; i < end; ++i) {
        if (isKey(l.lines[i], &k, nullptr)) {
            if (k.compare(key, Qt::CaseInsensitive) == 0) {
                // The key keeps its spelling from the file rather than the caller's case, but
                // spacing around '=' is rewritten as key=value.
                l.lines[i] = k + QLatin1Char('=') + value;
                return save(l);
            }
            lastKey = i;
        }
    }
    l.lines.insert(lastKey + 1, entry);
    return save(l);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    // 15 significant digits, in the shortest of plain or exponent form.
    return writeString(section, key, QString::number(value, 'g', 15));
}

bool IniFile::readable() const
{
    return load().readable;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(load().lines, section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    // Through keys(), so the same first-section and case-insensitive rules apply.
    return keys(section).contains(key, Qt::CaseInsensitive);
}

QStringList IniFile::sections() const
{
    QStringList out;
    QString name;
    // A section name that appears twice is listed twice.
    for (const QString &line : load().lines)
        if (isSection(line, &name))
            out << name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    Lines l = load();
    int h = findSection(l.lines, section);
    if (h < 0)
        return out;
    int end = sectionEnd(l.lines, h);
    QString k;
    for (int i = h + 1; i < end; ++i)
        if (isKey(l.lines[i], &k, nullptr))
            out << k;
    return out;
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    Lines l = load();
    if (!l.readable)
        return refuseUnreadable();
    int h = findSection(l.lines, section);
    // A missing section or key counts as success, and nothing is written.
    if (h < 0)
        return true;
    int end = sectionEnd(l.lines, h);
    QString k;
    for (int i = h + 1; i < end; ++i)
        if (isKey(l.lines[i], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0) {
            // Only the first matching line is removed; a repeated key further down stays.
            l.lines.removeAt(i);
            return save(l);
        }
    return true;
}

bool IniFile::eraseSection(const QString &section)
{
    Lines l = load();
    if (!l.readable)
        return refuseUnreadable();
    int h = findSection(l.lines, section);
    if (h < 0)
        return true;
    int end = sectionEnd(l.lines, h);
    // Removes the header and every line up to the next header, comments and blanks included; a
    // later section of the same name stays.
    l.lines.erase(l.lines.begin() + h, l.lines.begin() + end);
    return save(l);
}
