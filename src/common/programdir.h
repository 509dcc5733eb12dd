#pragma once
#include <QString>

// The folder the program finds its files in (Config.ini, templates, image/, scripts).
// Normally the folder of the program file; tests point it at a temporary folder.
class ProgramDir
{
public:
    static QString path();
    static QString file(const QString &name);
    static void set(const QString &dir);
    static void reset();
};
