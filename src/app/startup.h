// The process start-up sequence: configuration, start window, then (unless a
// check failed) the main window and the event loop. Returns the exit code:
// 0 after a normal end, 1 when a start-up check stopped the program.
#pragma once

int RunPromenix(int argc, char** argv);
