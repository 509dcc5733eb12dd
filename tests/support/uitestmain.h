#pragma once
#include "zapplication.h"
#include <QtTest>

// Like QTEST_MAIN, but on the program's own application object, so that exceptions from handlers reach
// the default error box (recorded by the test's message recorder) as they do in the program.
#define ZARQ2_UI_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        ZApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
