#pragma once
#include <functional>

namespace db {

// Runs a call that may block on the network (connect, send a statement, read its answer). In a program
// with windows, and on its main thread, the call runs on a helper thread while the windows go on
// repainting; user input waits until the call has ended, and no timer or socket of the program fires
// in between, so nothing else can start a statement meanwhile. Anywhere else the call simply runs.
// Exceptions of the call reach the caller.
void runBlocking(const std::function<void()> &call);

}
