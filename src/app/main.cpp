/*
 * Hands the command line to RunPromenix and returns its exit code.
 */
#include "startup.h"

int main(int argc, char** argv) { return RunPromenix(argc, argv); }
