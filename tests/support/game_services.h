#pragma once
/// Puts every game service's class-wide values back as at program start, so
/// that each test (or benchmark) in one process is a fresh run of the game.
/// Each service registers its own reset (core/service_reset.h); none is
/// listed here.
#include "core/service_reset.h"

inline void ResetGameServices() { service_reset::ResetAll(); }
