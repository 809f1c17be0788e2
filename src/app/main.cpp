#include "app/runner.h"

int main(int argc, char** argv) { return RunStillshot(argc, argv); }
