/*
 * Loads the Ed25519 public keys of a PEM file and accepts a signature that verifies under any of
 * them. The constructor reads PUBLIC KEY blocks until none is left, keeps the Ed25519 ones and
 * frees the rest; the destructor frees the kept keys. verify tries each key with a fresh context
 * and clears OpenSSL's error queue afterwards, so failed attempts leave nothing behind for later
 * calls.
 */
#include "ed25519check.h"
#include <QFile>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

Ed25519Check::Ed25519Check(const QString &keyFile)
{
    QFile f(keyFile);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // At most 64 KiB are read; keys beyond that are not loaded.
    const QByteArray pem = f.read(64 * 1024);
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio)
        return;
    while (EVP_PKEY *key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr)) {
        if (EVP_PKEY_get_id(key) == EVP_PKEY_ED25519)
            m_keys << key;
        else
            EVP_PKEY_free(key);
    }
    ERR_clear_error(); // the end of the file reads as an error
    BIO_free(bio);
    // The first verification sets up the library's algorithms; done here, it is not paid during the work.
    if (!m_keys.isEmpty())
        verify(QByteArray(), QByteArray(SignatureSize, '\0'));
}

Ed25519Check::~Ed25519Check()
{
    for (EVP_PKEY *k : m_keys)
        EVP_PKEY_free(k);
}

bool Ed25519Check::verify(const QByteArray &message, const QByteArray &signature) const
{
    if (m_keys.isEmpty() || signature.size() != SignatureSize)
        return false;
    static const uchar empty = 0;
    // An empty message still gets a non-null data pointer, while the length passed stays 0.
    const uchar *data = message.isEmpty() ? &empty : reinterpret_cast<const uchar *>(message.constData());
    bool ok = false;
    for (EVP_PKEY *key : m_keys) {
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        if (!ctx)
            break;
        if (EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1
            && EVP_DigestVerify(ctx, reinterpret_cast<const uchar *>(signature.constData()), size_t(signature.size()),
                                data, size_t(message.size()))
                   == 1)
            ok = true;
        EVP_MD_CTX_free(ctx);
        if (ok)
            break;
    }
    ERR_clear_error();
    return ok;
}
