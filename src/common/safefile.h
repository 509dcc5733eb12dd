#pragma once
#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

// A file that replaces its target whole or not at all.
//
// The bytes go to a new file beside the target. Every write is checked to its last byte (a short write
// is a failure, not a count to be compared by each caller); commit() flushes the file, syncs it to the
// disk once and only then renames it over the target. On any failure the target stays as it was, the
// new file is removed and errorText() says why in Korean.
//
// Writers that keep their own errors to themselves (QPdfWriter, QImageWriter, QXmlStreamWriter) write
// through this device: whatever they ignore, commit() does not.
class SafeFile : public QIODevice
{
public:
    // When the file's bytes are made to last.
    enum class Sync {
        // commit() syncs the file and puts it in place of the target.
        Now,
        // For a file of a set written into a folder of their own and put in place together (replace()):
        // path is written directly, commit() only asks the disk to start writing it, and sync() must
        // follow before the file replaces another. The disk then writes while the next files are made,
        // and the sync finds little left.
        Later,
    };
    explicit SafeFile(const QString &path, Sync sync = Sync::Now);
    // A file not committed is thrown away.
    ~SafeFile() override;

    QString fileName() const { return m_path; }

    // Write only. False (with errorText()) when the new file cannot be made.
    bool open(OpenMode mode = WriteOnly) override;
    // Throws the new file away; the target stays as it was.
    void close() override;
    bool commit();
    bool failed() const { return m_failed; }

    // "파일 …에 쓸 수 없습니다." and, where known, why.
    QString errorText() const;
    // Why alone ("디스크 공간이 부족합니다."), or empty.
    QString reason() const { return m_reason; }

    using QIODevice::write;
    // The whole of bytes to path, in one go.
    static bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);
    // Puts a finished file in place of another in one step: the target is the old file or the new one,
    // never neither. For a set of files written first and put in place together.
    static bool replace(const QString &from, const QString &to, QString *error = nullptr);
    // The bytes of a file committed with Sync::Later onto the disk; reason: why not, or empty.
    static bool sync(const QString &path, QString *reason = nullptr);
    static QString cannotWrite(const QString &path, const QString &reason = {});

protected:
    bool isSequential() const override { return true; }
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    bool send(const char *data, qint64 len);
    bool flushBuffer();
    bool syncToDisk();
    bool fail(QFileDevice::FileError error);
    void discard();

    QString m_path;
    bool m_later;
    QSaveFile m_save;
    QFile m_direct;
    QFileDevice *m_file;
    QByteArray m_buffer;
    QString m_reason;
    bool m_failed = false;
};
