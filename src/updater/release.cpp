/*
 * Builds the exact byte texts the publisher signs: one for a fetched update list, and one per file
 * that binds its installed path, release numbers and content digest. It also checks list values
 * before they are used. TargetPath gives the normalised path that FileMessage signs, and
 * ListValueRefusal joins the name and address checks for a scratch state. Sha256 wraps an OpenSSL
 * digest context that takes data in pieces and is finalised once.
 */
#include "release.h"
#include "global.h"
#include <QDir>
#include <QUrl>
#include <openssl/evp.h>

namespace Release {

QByteArray ListMessage(const QByteArray &listBytes)
{
    return QByteArrayLiteral("ZARQ2 update list v1\n") + listBytes;
}

QString TargetPath(const TUpdateFile &f)
{
    const QString joined = QString(f.DestPath + QLatin1Char('/') + f.Name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    // A ".." removes the part before it and is dropped when there is none: DestPath "docs\sub"
    // with Name "../notice.txt" gives docs, sub, then sub removed, then notice.txt, so
    // "docs/notice.txt"; "../x" gives "x".
    for (const QString &p : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("."))
            continue;
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

QByteArray FileMessage(const QString &targetPath, double version, int build, int special, const QByteArray &sha256)
{
    // Each field sits on its own line after the fixed first line, with the digest as lowercase
    // hex, so 32 digest bytes give 64 characters.
    return QByteArrayLiteral("ZARQ2 update file v1\n") + "target: " + targetPath.toUtf8() + '\n' + "version: "
           + FloatText(version).toLatin1() + '\n' + "build: " + QByteArray::number(build) + '\n'
           + "special: " + QByteArray::number(special) + '\n' + "sha256: " + sha256.toHex() + '\n';
}

QByteArray FileMessage(const TUpdateFile &f, const UpdaterState &s)
{
    return FileMessage(TargetPath(f), s.RemoteVersion, s.RemoteBuild, s.RemoteSpecial, f.Digest);
}

QString ProgramNameRefusal(const QString &rel)
{
    if (rel.isEmpty())
        return {};
    const QString t = QString(rel).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Absolute paths, drive letters and addresses name something outside the installation.
    if (t.startsWith(QLatin1Char('/')) || (t.size() >= 2 && t.at(1) == QLatin1Char(':')) || t.contains(QLatin1String("://")))
        return QStringLiteral("absolute path");
    // Any ".." part is refused, not resolved, even in "a/../b", which would stay inside.
    for (const QString &p : t.split(QLatin1Char('/')))
        if (p == QLatin1String(".."))
            return QStringLiteral("leads out of the installation folder");
    for (QChar c : t)
        if (c.unicode() < 0x20)
            return QStringLiteral("control character");
    // cleanPath drops "./" and doubled slashes, so "./" followed by a protected name still matches
    // it; letter case is ignored.
    const QString clean = QDir::cleanPath(t);
    for (const char *protectedName : {UpdNames::UpdateIni, UpdNames::PublisherKey})
        if (clean.compare(QLatin1String(protectedName), Qt::CaseInsensitive) == 0)
            return QStringLiteral("protected file");
    return {};
}

QString AddressRefusal(const QString &url)
{
    if (url.isEmpty())
        return {};
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || u.host().isEmpty())
        return QStringLiteral("not an http or https address");
    return {};
}

QString ListValueRefusal(const UpdaterState &s)
{
    // The first refusal found wins, prefixed with the field's name and its value.
    if (const QString why = ProgramNameRefusal(s.NewMainExe); !why.isEmpty())
        return QStringLiteral("mainexe ") + s.NewMainExe + QStringLiteral(": ") + why;
    if (const QString why = ProgramNameRefusal(s.AfterRun); !why.isEmpty())
        return QStringLiteral("afterrun ") + s.AfterRun + QStringLiteral(": ") + why;
    if (const QString why = AddressRefusal(s.UpdateUrl); !why.isEmpty())
        return QStringLiteral("updateurl ") + s.UpdateUrl + QStringLiteral(": ") + why;
    return {};
}

}

Sha256::Sha256()
    : m_ctx(EVP_MD_CTX_new())
{
    // The context is ready for add at once; reset restarts it with SHA-256 and drops what was
    // added before.
    reset();
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_ctx);
}

void Sha256::reset()
{
    EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr);
}

void Sha256::add(const char *data, qint64 size)
{
    // Zero or negative sizes add nothing.
    if (size > 0)
        EVP_DigestUpdate(m_ctx, data, size_t(size));
}

QByteArray Sha256::result()
{
    QByteArray out(32, '\0');
    unsigned int len = 32;
    EVP_DigestFinal_ex(m_ctx, reinterpret_cast<unsigned char *>(out.data()), &len);
    return out;
}

QByteArray Sha256::of(const QByteArray &data)
{
    Sha256 h;
    h.add(data.constData(), data.size());
    return h.result();
}
