#pragma once
#include <QPixmap>

// The picture of the login window's upper part, painted rather than shipped.
QPixmap loginPicture(const QSize &size);
