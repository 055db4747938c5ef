// The fault trap: a call asked to trap memory violations (ARM_TRAP) registers its world for
// its thread; the one process-wide SIGSEGV/SIGBUS handler finds the innermost trap of the
// faulting thread, whichever caller set it, and jumps back to that trap, which then raises row
// 9 (return code 14). A fault in a thread without a trap is left to the previous handler.
#pragma once

#include <cstdint>

#include "runtime/core/diagnostics.h"
#include "runtime/core/world.h"

// One registration: lives in the stack frame of the call that registers.
struct thread_registry_entry {
    thread_registry_entry* next;
    thread_registry_entry** link;   // the word that points at this entry
    uint32_t processId;
    uint32_t threadId;
    VyrGlobal* world;
    thread_registry_entry* threadOuter;   // the same thread's previous innermost entry
};

// The registry list of the core's trapped calls (the process-wide head).
extern thread_registry_entry* vyr_trap_list;

// With a world: registers the calling thread in the list under the world's lock (false when
// the world has no lock). With a null world: removes the calling thread's newest entry (false
// for an empty list or a first entry whose world has no lock).
bool thread_world_register(VyrGlobal* world, thread_registry_entry* entry, thread_registry_entry** head);
// The list change itself, without the lock; returns true.
bool thread_list_update(VyrGlobal* world, thread_registry_entry* entry, thread_registry_entry** head);
// Reports a fault of the calling thread: jumps to its innermost trap; returns when the thread
// has none. `head` names the module's list (the thread's own chain is what is searched).
void segv_handler(int signal_number, thread_registry_entry* head);

// Installs the process-wide handler (once).
void install_fault_handler();

// Runs `body` as one trapped call: sets the world up for raising (errorHandler, the fault
// bit), arms the trap only when `flags` hold ARM_TRAP, catches VyrError and returns the body's
// result or the raised code. A fault
// gives 14 and the message of row 9; a world that cannot be registered gives 19 (row 13).
// The body must keep objects with non-trivial destructors out of its frames: a fault leaves
// them without running their destructors.
int32_t run_trapped(VyrGlobal* world, uint32_t flags, int32_t (*body)(VyrGlobal* world, void* argument),
                    void* argument);

// The set-up that run_trapped gives a call without ARM_TRAP, for callers that run such a call
// in their own frame: raising through raise_error, no fault handled, no handler armed.
inline void untrapped_call_setup(VyrGlobal* world) {
    world->errorHandler = raise_error;
    world->internalFlags &= ~(IF_FAULT_HANDLED | IF_HANDLER_INSTALLED);
}
