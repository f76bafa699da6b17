// Shared by the fuzz targets: a headless application made once per process,
// and a check that reports a broken rule as a crash, so libFuzzer keeps the
// input that broke it.
#pragma once

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                                    \
    do {                                                                                    \
        if (!(cond)) {                                                                      \
            std::fprintf(stderr, "%s:%d: rule broken: %s\n", __FILE__, __LINE__, #cond);   \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

inline void fuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's warnings about hostile pictures would drown libFuzzer's own output.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    // Made once and never destroyed: libFuzzer ends the process from inside
    // exit(), where an application torn down after the statics crashes.
    static QGuiApplication* const app = new QGuiApplication(argc, argv);
    (void)app;
}
