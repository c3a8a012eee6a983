// benchRow: one markdown table row of a benchmark: the name, then the
// wall-clock milliseconds of three runs of `f`.
#pragma once

#include <QElapsedTimer>
#include <cstdio>

template <class F>
void benchRow(const char* name, F&& f) {
  std::printf("| %s |", name);
  for (int run = 0; run < 3; ++run) {
    QElapsedTimer t;
    t.start();
    f();
    std::printf(" %.1f |", double(t.nsecsElapsed()) / 1e6);
  }
  std::printf("\n");
}
