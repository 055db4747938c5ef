// The one process-lifetime recursive mutex. It serialises whole compilations of the
// compiler library and guards the run-time's thread registry. It is created on first
// use and never destroyed, so it stays valid while static objects are torn down.
#pragma once

#include <mutex>

std::recursive_mutex& process_lock();
