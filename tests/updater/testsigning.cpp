/*
 * Makes an Ed25519 key pair with OpenSSL for a test, writes its public or private half as PEM
 * through a memory BIO, and signs messages with it; plain functions build ELF, Windows image and
 * script contents for test programs.
 */
#include "testsigning.h"
#include <QFile>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

TestKey::TestKey()
{
    // Ed25519 takes no parameters, so the algorithm name alone makes the key.
    m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
}

TestKey::~TestKey()
{
    EVP_PKEY_free(m_key);
}

static QByteArray bioText(BIO *bio)
{
    char *data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    // The data is copied out before the BIO is freed, because the pointer belongs to the BIO.
    QByteArray out(data, int(n));
    BIO_free(bio);
    return out;
}

QByteArray TestKey::publicPem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, m_key);
    return bioText(bio);
}

QByteArray TestKey::privatePem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, m_key, nullptr, nullptr, 0, nullptr, nullptr);
    return bioText(bio);
}

QByteArray TestKey::sign(const QByteArray &data) const
{
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // An Ed25519 signature is 64 bytes; on any failure the result is empty.
    QByteArray sig(64, '\0');
    size_t len = size_t(sig.size());
    static const unsigned char empty = 0;
    // For empty data, a pointer to a static byte is passed with length 0, so the pointer is never
    // null.
    const auto *msg = data.isEmpty() ? &empty : reinterpret_cast<const unsigned char *>(data.constData());
    // Ed25519 signs the message in one step with no digest named.
    if (EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key) != 1
        || EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &len, msg, size_t(data.size())) != 1)
        sig.clear();
    EVP_MD_CTX_free(ctx);
    return sig;
}

static bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

bool TestKey::writePublic(const QString &path) const
{
    return writeFile(path, publicPem());
}

bool TestKey::writePrivate(const QString &path) const
{
    return writeFile(path, privatePem());
}

QByteArray elfImage(const QByteArray &tag)
{
    QFile f(QStringLiteral("/bin/true"));
    // When /bin/true cannot be read, only the 4-byte ELF magic is used.
    QByteArray data = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("\x7F" "ELF", 4);
    return data + tag;
}

QByteArray mzImage(const QByteArray &tag)
{
    // The tag follows 128 bytes: the 8 header bytes and 120 zero bytes.
    return QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8) + QByteArray(120, '\0') + tag;
}

QByteArray shellScript(const QByteArray &body)
{
    return "#!/bin/sh\n" + body + "\n";
}
