#pragma once
#include <QByteArray>
#include <QString>

typedef struct evp_pkey_st EVP_PKEY;

// An Ed25519 key pair made for one test, to sign update files as the publisher would.
class TestKey
{
public:
    TestKey();
    ~TestKey();
    TestKey(const TestKey &) = delete;
    TestKey &operator=(const TestKey &) = delete;

    QByteArray publicPem() const;
    QByteArray privatePem() const;
    QByteArray sign(const QByteArray &data) const;
    bool writePublic(const QString &path) const;
    bool writePrivate(const QString &path) const;

private:
    EVP_PKEY *m_key = nullptr;
};

// Contents of small programs for the tests: a real ELF image, a Windows image header, a script.
QByteArray elfImage(const QByteArray &tag = {});
QByteArray mzImage(const QByteArray &tag = {});
QByteArray shellScript(const QByteArray &body);
