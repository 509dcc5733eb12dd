#pragma once
#include <QDir>
#include <QHeaderView>
#include <QImage>

// Whether the sort mark drawn in a header section is an upward arrow: its dark pixels widen from top
// to bottom. The mark sits at the section's right end, away from the centred title. With
// ZARQ2_GRAB_DIR set the header is saved there to be looked at.
inline bool sortMarkPointsUp(QHeaderView *h, int section)
{
    const QImage img = h->grab().toImage();
    const int right = h->sectionViewportPosition(section) + h->sectionSize(section);
    QList<int> widths;
    for (int y = 0; y < img.height(); ++y) {
        int n = 0;
        for (int x = qMax(0, right - 24); x < right - 1; ++x)
            n += qGray(img.pixel(x, y)) < 128;
        if (n > 0)
            widths << n;
    }
    if (!qEnvironmentVariableIsEmpty("ZARQ2_GRAB_DIR"))
        img.save(QDir(qEnvironmentVariable("ZARQ2_GRAB_DIR")).filePath(h->window()->objectName() + QStringLiteral("-sortmark.png")));
    return widths.size() >= 2 && widths.first() < widths.last();
}
