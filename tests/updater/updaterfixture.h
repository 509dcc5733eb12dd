#pragma once
#include "posixplatform.h"
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// The updater waits on its own (a terminated program up to KillWaitMs, a transfer up to its time and stall
// limits), and on a loaded machine a whole run takes longer than QtTest's usual 5 s. The tests wait for
// their condition far beyond any of those waits; only a hang reaches this.
inline constexpr int TestPatienceMs = 120000;
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, TestPatienceMs)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, TestPatienceMs)

// Records what the updater would open instead of opening it (the programs of a test installation).
class RecordingPlatform : public PosixPlatform
{
public:
    RecordingPlatform() { Platform::setInstance(this); }
    ~RecordingPlatform() override { Platform::setInstance(nullptr); }
    bool openFile(const QString &file, const QString &param) override
    {
        opened << qMakePair(file, param);
        return true;
    }
    bool openUrl(const QUrl &url) override
    {
        urls << url;
        return true;
    }
    QString tempDir() const override { return temp.isEmpty() ? PosixPlatform::tempDir() : temp; }
    bool startProgram(const QString &program, const QStringList &args) override
    {
        started << (QStringList{program} + args);
        return true;
    }
    QList<QPair<QString, QString>> opened;
    QList<QUrl> urls;
    QList<QStringList> started;
    QString temp; // with its trailing separator; empty: the real one
};

// Message boxes of the updater, recorded instead of shown.
class MessageRecorder
{
public:
    MessageRecorder();
    ~MessageRecorder();
    QStringList texts;
};

// A temporary installation folder.
class InstallDir
{
public:
    InstallDir();
    bool isValid() const { return m_dir.isValid(); }
    // With its trailing separator, as AppPath holds it.
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString file(const QString &rel) const { return path() + rel; }
    bool write(const QString &rel, const QByteArray &data) const;
    QByteArray read(const QString &rel) const;
    bool exists(const QString &rel) const;

private:
    QTemporaryDir m_dir;
};

// update.ini of a test installation: version 1.0 (build and special 0), the given list address.
QByteArray updateIni(const QString &listUrl, const QString &mainExe = QStringLiteral("ZARQ2"), bool mainRun = true,
                     const QString &version = QStringLiteral("1.0"));

// An update list: version, the file entries (XML elements) and further elements.
QByteArray updateList(const QString &version, const QString &files, const QString &extra = {},
                      const QString &description = QStringLiteral("Line one\nLine two"));

// One file entry of a list.
QString fileEntry(const QString &name, const QString &url, const QString &destPath = {}, bool terminate = false);

// Resets the updater state to the installation folder and runs the data module on it.
void loadUpdate(const InstallDir &inst);

class TestHttpServer;
class TestKey;
// The publisher's signature of an update list, and of a file's bytes for its place in a release.
QByteArray listSignature(const TestKey &key, const QByteArray &list);
QByteArray fileSignature(const TestKey &key, const QString &target, const QString &version, int build, int special,
                         const QByteArray &content);
// Serves a list with its signature beside it (path + ".sig").
void serveList(TestHttpServer &server, const TestKey &key, const QString &path, const QByteArray &list);
// Signs every entry of the loaded list for the release in the state, with the bytes the server holds at
// the entry's address, and serves the signatures at the address + ".sig".
void signEntries(TestHttpServer &server, const TestKey &key);
