#pragma once
#include <QByteArray>
#include <QString>

// Vouches for what the publisher signed: a detached signature of a message (the list, or a file's place,
// release and digest) by the expected publisher.
class SignatureCheck
{
public:
    virtual ~SignatureCheck();
    virtual bool verify(const QByteArray &message, const QByteArray &signature) const = 0;
};
