// The process-wide lock: deliberately leaked so that no thread can find it destroyed.
#include "platform/process_lock.h"

std::recursive_mutex& process_lock() {
    static std::recursive_mutex* lock = new std::recursive_mutex();
    return *lock;
}
