#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// A settings file with the rules of Windows INI files: section and key names match without regard to
// case; a missing file, section or key gives the default; writing one key rewrites only that line (or
// adds it) and keeps every other line of the file as it was. Files are code page 949 text.
// Every write goes to disk at once.
class IniFile
{
public:
    explicit IniFile(const QString &fileName);
    // The same rules on a text held in memory, which bytes() gives back as a file would hold it: for a file
    // that is written some other way (as one step of an installation).
    static IniFile fromBytes(const QByteArray &data);

    QString fileName() const { return m_fileName; }
    QByteArray bytes() const { return m_memory.value_or(QByteArray()); }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    // Numbers as the Windows INI readers take them: "1"/"0"; any other text gives the default.
    bool readBool(const QString &section, const QString &key, bool def) const;
    // Text that is not a finite number (also "nan", "inf") gives the default.
    double readFloat(const QString &section, const QString &key, double def) const;

    // Returns false when the file cannot be written, or is there but cannot be read (error() says why);
    // the file then stays as it was.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    // General float notation, shortest form that reads back the same.
    bool writeFloat(const QString &section, const QString &key, double value);

    // False when the file is there but cannot be read. Nothing is written to such a file: a write keeps
    // every other line, and there would be none to keep.
    bool readable() const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    bool deleteKey(const QString &section, const QString &key);
    bool eraseSection(const QString &section);

    // Why the last write failed, in Korean.
    QString error() const { return m_error; }

private:
    struct Lines {
        QStringList lines;
        QString eol = QStringLiteral("\n");
        bool readable = true; // false: the file is there but could not be read
    };
    Lines load() const;
    bool save(const Lines &l);
    // A file that is there but could not be read is not written: false, with the reason.
    bool refuseUnreadable();
    static bool isSection(const QString &line, QString *name);
    static bool isKey(const QString &line, QString *key, QString *value);
    // Index of the section header line, or -1.
    static int findSection(const QStringList &lines, const QString &section);
    static int sectionEnd(const QStringList &lines, int header);

    QString m_fileName;
    std::optional<QByteArray> m_memory; // the text, for an IniFile that lives in memory
    QString m_error;
};
