#pragma once
#include <QByteArray>
#include <QString>

struct TUpdateFile;
struct UpdaterState;
typedef struct evp_md_ctx_st EVP_MD_CTX;

// What the publisher signs. A signature binds the list's bytes, or a file's place in the installation,
// its release and its content, so that nothing signed can be used under another name or in another
// release. docs/updater.md gives the exact texts; scripts/sign-update makes the same ones.
namespace Release {

// The message signed for an update list: a fixed first line, then the list's bytes as fetched.
QByteArray ListMessage(const QByteArray &listBytes);

// The installed file relative to the installation folder: '/' between the parts, no empty, "." or ".."
// part, letter case kept ("docs/notice.txt", "ZARQ2").
QString TargetPath(const TUpdateFile &f);

// The message signed for one file of a release (sha256: the 32 raw bytes of the content's digest).
QByteArray FileMessage(const QString &targetPath, double version, int build, int special, const QByteArray &sha256);
QByteArray FileMessage(const TUpdateFile &f, const UpdaterState &s);

// Why a program name or an address from the list may not be used; empty when it may (also when empty).
QString ProgramNameRefusal(const QString &rel);
QString AddressRefusal(const QString &url);
// Checks mainexe, afterrun and updateurl of a read list; empty when all may be used.
QString ListValueRefusal(const UpdaterState &s);
}

// SHA-256 over data given in pieces (OpenSSL, so the CPU's SHA instructions are used).
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;
    void reset();
    void add(const char *data, qint64 size);
    // The 32-byte digest; the object must be reset before it is used again.
    QByteArray result();
    static QByteArray of(const QByteArray &data);

private:
    EVP_MD_CTX *m_ctx;
};
