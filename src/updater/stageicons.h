#pragma once
#include <QList>
#include <QPixmap>

// Pictures of the updater window, drawn rather than shipped.
namespace StageIcons {
// Eight 16 x 16 pictures: 2k is stage k's active icon, 2k + 1 its inactive one (k = 0..3:
// version check, download, installation, done).
QList<QPixmap> imageList();
// 32 x 32 logo of the title panel.
QPixmap logo();
}
