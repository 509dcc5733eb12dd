#pragma once
#include "reportexport.h"
#include <QDir>
#include <QWidget>
#include <QString>

// Writes a report's pages as PNG into $ZARQ2_SHEET_DIR when it is set, to look at them by eye.
inline void dumpPages(const QList<ReportPage> &pages, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZARQ2_SHEET_DIR");
    if (dir.isEmpty() || pages.isEmpty())
        return;
    QDir().mkpath(dir);
    ReportExport::images(pages, QDir(dir).filePath(name + QStringLiteral(".png")), "PNG", 110);
}

// The same for a screen: shown at its design size and grabbed.
inline void dumpWidget(QWidget &widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZARQ2_SHEET_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    widget.show();
    widget.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
