#pragma once
// Properties the fuzz targets check beyond the sanitizers: a broken one prints what was
// expected and aborts, which libFuzzer reports as a crash and saves the input.

#include <QString>
#include <cstdio>
#include <cstdlib>

#define ZQ_FUZZ_CHECK(cond, what)                                                         \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "fuzz: %s:%d: %s\n  %s\n", __FILE__, __LINE__, #cond,          \
                   QString(what).toUtf8().constData());                                   \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)
