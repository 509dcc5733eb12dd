#pragma once

// Qt's own texts (Yes/No, OK, the print and file dialogs) in Korean, like the rest of both programs: the
// Korean catalogues from Qt's translations folder (Debian package qt6-translations-l10n) and the few texts
// they lack, and the Korean locale as every QLocale() default. Call once after the application object
// exists; returns the number of catalogues loaded.
namespace QtKorean {
int install();
}
