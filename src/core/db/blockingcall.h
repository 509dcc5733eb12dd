#pragma once
#include <functional>

namespace db {

// Runs a call that may block on the network (connect, send a statement, read its answer). In a program
// with windows, and on its main thread, the call runs on a helper thread while the windows go on
// repainting; user input waits until the call has ended, and no timer or socket of the program fires
// in between, so nothing else can start a statement meanwhile. Anywhere else the call simply runs.
// Exceptions of the call reach the caller.
//
// Calls made inside the call (on the helper thread) simply run there: a block of statements that belong
// together (a transaction, or several) costs one hand-off instead of one per statement. Such a block must
// touch only the connection and its own data, never a window or a model.
void runBlocking(const std::function<void()> &call);
// The same, and meanwhile (while the helper thread runs the call) the caller's thread runs `meanwhile`:
// painting that must not wait for the statements, never anything that reaches the database or lets
// events run. Without the helper thread it runs before the call.
void runBlocking(const std::function<void()> &call, const std::function<void()> &meanwhile);

}
