/*
 * Holds a picture as embedded file bytes, a decoded image, or both. image() decodes the bytes on
 * demand and data() encodes a PNG when only an image is held. setData() checks that the bytes
 * decode before storing anything, and load() goes through it.
 */
#include "reportpicture.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>

void ReportPicture::clear()
{
    m_data.clear();
    m_image = QImage();
}

bool ReportPicture::setData(const QByteArray &bytes)
{
    QImage img;
    if (bytes.isEmpty() || !img.loadFromData(bytes))
        return false;
    m_data = bytes;
    m_image = img;
    return true;
}

void ReportPicture::setImage(const QImage &image)
{
    m_data.clear();
    m_image = image;
}

bool ReportPicture::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return setData(f.readAll());
}

QImage ReportPicture::image() const
{
    // Bytes held without a decoded image are decoded here and cached in the mutable member.
    if (m_image.isNull() && !m_data.isEmpty())
        m_image.loadFromData(m_data);
    return m_image;
}

QByteArray ReportPicture::data() const
{
    if (!m_data.isEmpty() || m_image.isNull())
        return m_data;
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    m_image.save(&buf, "PNG");
    return out;
}

QString ReportPicture::format() const
{
    if (m_data.isEmpty())
        return m_image.isNull() ? QString() : QStringLiteral("png");
    QByteArray d = m_data;
    QBuffer buf(&d);
    buf.open(QIODevice::ReadOnly);
    return QString::fromLatin1(QImageReader::imageFormat(&buf));
}

bool ReportPicture::operator==(const ReportPicture &o) const
{
    // When both sides hold bytes they compare byte for byte; otherwise the decoded images are
    // compared.
    if (!m_data.isEmpty() && !o.m_data.isEmpty())
        return m_data == o.m_data;
    return image() == o.image();
}

QString ReportPicture::shareKey() const
{
    // The key is the byte buffer's address and size, so implicitly shared copies match, while
    // equal bytes in separate buffers get different keys.
    if (!m_data.isEmpty())
        return QStringLiteral("d%1:%2").arg(quintptr(m_data.constData())).arg(m_data.size());
    return QStringLiteral("i%1").arg(m_image.cacheKey());
}
