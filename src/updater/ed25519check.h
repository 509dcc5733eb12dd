#pragma once
#include "signaturecheck.h"
#include <QList>

typedef struct evp_pkey_st EVP_PKEY;

// Ed25519 (pure) over a message, a raw 64-byte signature. The publisher's public keys come from a PEM file
// (one or more "PUBLIC KEY" blocks, so that a new key can be added before the old one is retired).
class Ed25519Check : public SignatureCheck
{
public:
    explicit Ed25519Check(const QString &keyFile);
    ~Ed25519Check() override;
    Ed25519Check(const Ed25519Check &) = delete;
    Ed25519Check &operator=(const Ed25519Check &) = delete;

    int keyCount() const { return m_keys.size(); }
    bool verify(const QByteArray &message, const QByteArray &signature) const override;

    static constexpr int SignatureSize = 64;

private:
    QList<EVP_PKEY *> m_keys;
};
