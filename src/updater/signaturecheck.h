#pragma once
#include <QByteArray>
#include <QString>

// Vouches for a downloaded program file: a detached signature of the expected publisher.
class SignatureCheck
{
public:
    virtual ~SignatureCheck();
    virtual bool verify(const QString &file, const QByteArray &signature) const = 0;
};
