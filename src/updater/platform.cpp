/*
 * Picks the platform in use: the one setInstance set, else a single PosixPlatform built on first
 * use.
 */
#include "platform.h"
#include "posixplatform.h"

namespace {
Platform *&current()
{
    static Platform *p = nullptr;
    return p;
}
}

Platform::~Platform() = default;

Platform &Platform::instance()
{
    static PosixPlatform native;
    return current() ? *current() : native;
}

void Platform::setInstance(Platform *p)
{
    current() = p;
}
