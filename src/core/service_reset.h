#pragma once
/// One process-wide list of the resets of every class-wide service value.
/// A service class adds its reset beside the values it resets, when those
/// values come into being, so a run that wants a fresh start (each test in a
/// test program, each benchmark case) puts every service back with one call
/// and a new service cannot be left out.

namespace service_reset {

/// Adds `reset` to the list. Returns true, so that a class can record its
/// registration in a static constant initialised by this call.
bool Register(void (*reset)());

/// Runs every registered reset: class-wide service values as at program start.
void ResetAll();

}  // namespace service_reset
