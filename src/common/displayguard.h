#pragma once

// Guards the making of the application object. Where no window can be shown (no display, one that
// cannot be reached, no platform plugin), Qt ends the program with an abort and advice to reinstall it,
// which is wrong; under the guard the program says in one line on standard error that no display was
// found and how to run without one, and ends with status 1.
//
//     DisplayGuard::begin("ZARQ2");
//     QApplication app(argc, argv);
//     DisplayGuard::end();
namespace DisplayGuard {
void begin(const char *program);
// Hands Qt's messages held meanwhile on to the handler that was there before.
void end();
}
