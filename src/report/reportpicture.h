#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// A picture held by a layout: the bytes of the image file as embedded (so a JPEG stays a JPEG when
// the layout is saved again), decoded once when first drawn.
class ReportPicture
{
public:
    ReportPicture() = default;
    explicit ReportPicture(const QImage &image) { setImage(image); }

    bool isNull() const { return m_data.isEmpty() && m_image.isNull(); }
    void clear();
    // Takes the bytes of an image file; false (and nothing changed) when they are not a picture.
    bool setData(const QByteArray &bytes);
    void setImage(const QImage &image);
    // Reads a file (or a ":/" resource); false and nothing changed when it is missing or unreadable.
    bool load(const QString &path);

    QImage image() const;
    // Bytes for saving: the embedded bytes, or PNG for a picture set as an image.
    QByteArray data() const;
    // "png", "jpg", ... of the embedded bytes.
    QString format() const;

    bool operator==(const ReportPicture &o) const;
    // Copies of one picture give the same key, so that a picture shared by many pages is stored once.
    QString shareKey() const;

private:
    QByteArray m_data;
    mutable QImage m_image;
};
