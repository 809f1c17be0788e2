#include "app/stop_signals.h"

#include <signal.h>

#include <initializer_list>

namespace {
volatile sig_atomic_t caught = 0;

void Note(int sig) { caught = sig; }
}  // namespace

void CatchStopSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction sa {};
  sa.sa_handler = Note;
  sigemptyset(&sa.sa_mask);
  // Restart interrupted calls: file and SQLite I/O carry on as if nothing came.
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

int StopSignal() { return caught; }
