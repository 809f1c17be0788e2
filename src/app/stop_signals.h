#pragma once
/// SIGTERM, SIGINT and SIGHUP end the game the way closing its window does:
/// the handler only notes the signal, and the main loop, seeing it, quits,
/// saves and exits 0. Nothing is done inside the handler itself.

/// Installs the handlers (once per process; later calls do nothing).
void CatchStopSignals();
/// The signal that asked the game to stop, or 0.
int StopSignal();
