#pragma once
/// The program: parses the command line, sets up the engine and its
/// services, and runs frames until told to stop. Returns the exit code.
int RunStillshot(int argc, char** argv);
