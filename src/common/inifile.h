#pragma once
#include <QString>
#include <QStringList>

// A settings file with the rules of Windows INI files: section and key names match without regard to
// case; a missing file, section or key gives the default; writing one key rewrites only that line (or
// adds it) and keeps every other line of the file as it was. Files are code page 949 text.
// Every write goes to disk at once.
class IniFile
{
public:
    explicit IniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    // Numbers as the Windows INI readers take them: "1"/"0"; any other text gives the default.
    bool readBool(const QString &section, const QString &key, bool def) const;
    // Text that is not a finite number (also "nan", "inf") gives the default.
    double readFloat(const QString &section, const QString &key, double def) const;

    // Returns false when the file cannot be written (error() says why); the file then stays as it was.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    // General float notation, shortest form that reads back the same.
    bool writeFloat(const QString &section, const QString &key, double value);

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
    };
    Lines load() const;
    bool save(const Lines &l);
    static bool isSection(const QString &line, QString *name);
    static bool isKey(const QString &line, QString *key, QString *value);
    // Index of the section header line, or -1.
    static int findSection(const QStringList &lines, const QString &section);
    static int sectionEnd(const QStringList &lines, int header);

    QString m_fileName;
    QString m_error;
};
