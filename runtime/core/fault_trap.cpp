// The fault trap and the thread registry. The registry list is changed under the process-wide
// recursive lock (platform/process_lock, always initialised, never destroyed). The signal
// handler does not walk the shared list: each thread keeps its own chain of registrations in a
// thread-local word, so the handler reads only what its own thread wrote.
#include "runtime/core/fault_trap.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "runtime/core/diagnostics.h"

thread_registry_entry* vyr_trap_list = nullptr;

namespace {

// The calling thread's innermost registration (constant-initialised, so the handler may read it).
thread_local thread_registry_entry* innermost_entry = nullptr;

struct sigaction previous_segv;
struct sigaction previous_bus;
std::once_flag handler_once;

uint32_t current_thread_id() {
    return uint32_t(syscall(SYS_gettid));
}

// The one handler: a fault of a thread with a trap goes to that trap; otherwise the previous
// disposition is put back and the faulting instruction runs again under it.
void fault_signal(int signal_number, siginfo_t*, void*) {
    segv_handler(signal_number, vyr_trap_list);
    sigaction(signal_number == SIGBUS ? SIGBUS : SIGSEGV, signal_number == SIGBUS ? &previous_bus : &previous_segv,
              nullptr);
}

// Runs the body after the jump point. Only plain data lives in this frame: a fault jumps back
// here, and the jump point stays valid while the row 9 message is built.
int32_t trapped_body(VyrGlobal* world, int32_t (*body)(VyrGlobal*, void*), void* argument) {
    sigjmp_buf jump;
    volatile int faults = 0;
    world->errorJump = &jump;
    int signal_number = sigsetjmp(jump, 1);
    if (signal_number != 0) {
        // A second fault while the first is reported ends the call at once.
        if (++faults > 1)
            return runtime_message_table[MSG_MEMORY_VIOLATION].code;
        int64_t number = signal_number;
        raise_error(world, MSG_MEMORY_VIOLATION, &number);
        return runtime_message_table[MSG_MEMORY_VIOLATION].code;
    }
    return body(world, argument);
}

} // namespace

void install_fault_handler() {
    std::call_once(handler_once, [] {
        struct sigaction action {};
        action.sa_sigaction = fault_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO;
        sigaction(SIGSEGV, &action, &previous_segv);
        sigaction(SIGBUS, &action, &previous_bus);
    });
}

bool thread_list_update(VyrGlobal* world, thread_registry_entry* entry, thread_registry_entry** head) {
    uint32_t pid = uint32_t(getpid());
    uint32_t tid = current_thread_id();
    if (world) {
        entry->processId = pid;
        entry->threadId = tid;
        entry->world = world;
        entry->next = *head;
        entry->link = head;
        if (entry->next)
            entry->next->link = &entry->next;
        *head = entry;
        entry->threadOuter = innermost_entry;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        innermost_entry = entry;
        return true;
    }
    for (thread_registry_entry* e = *head; e; e = e->next) {
        if (e->processId != pid || e->threadId != tid)
            continue;
        *e->link = e->next;
        if (e->next)
            e->next->link = e->link;
        // Take it out of the thread's own chain as well.
        thread_registry_entry** word = &innermost_entry;
        while (*word && *word != e)
            word = &(*word)->threadOuter;
        if (*word)
            *word = e->threadOuter;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        break;
    }
    return true;
}

bool thread_world_register(VyrGlobal* world, thread_registry_entry* entry, thread_registry_entry** head) {
    std::recursive_mutex* lock;
    if (world) {
        lock = world->criticalSection;
    } else {
        if (!*head || !(*head)->world)
            return false;
        lock = (*head)->world->criticalSection;
    }
    if (!lock)
        return false;
    std::lock_guard<std::recursive_mutex> guard(*lock);
    if (!world && !*head)
        return false;
    return thread_list_update(world, entry, head);
}

void segv_handler(int signal_number, thread_registry_entry*) {
    uint32_t pid = uint32_t(getpid());
    for (thread_registry_entry* e = innermost_entry; e; e = e->threadOuter) {
        if (e->processId != pid)
            continue;
        VyrGlobal* world = e->world;
        if (!world || !world->errorJump)
            continue;
        world->internalFlags |= IF_FAULT_HANDLED;
        siglongjmp(*static_cast<sigjmp_buf*>(world->errorJump), signal_number);
    }
}

int32_t run_trapped(VyrGlobal* world, uint32_t flags, int32_t (*body)(VyrGlobal*, void*), void* argument) {
    if (!world || !body)
        return 6;
    if (!(flags & ARM_TRAP)) {
        untrapped_call_setup(world);
        try {
            return body(world, argument);
        } catch (const VyrError& e) {
            return e.code;
        }
    }
    world->errorHandler = raise_error;
    world->internalFlags &= ~IF_FAULT_HANDLED;
    install_fault_handler();
    world->internalFlags |= IF_HANDLER_INSTALLED;
    thread_registry_entry entry{};
    if (!thread_world_register(world, &entry, &vyr_trap_list)) {
        try {
            raise_error(world, MSG_SERIALIZATION, nullptr);
        } catch (const VyrError& e) {
            return e.code;
        }
        return runtime_message_table[MSG_SERIALIZATION].code;
    }
    void* outer_jump = world->errorJump;
    int32_t rc;
    try {
        rc = trapped_body(world, body, argument);
    } catch (const VyrError& e) {
        rc = e.code;
    } catch (...) {
        // The entry lies in this frame: it leaves the list on every way out.
        thread_world_register(nullptr, &entry, &vyr_trap_list);
        world->errorJump = outer_jump;
        throw;
    }
    thread_world_register(nullptr, &entry, &vyr_trap_list);
    world->errorJump = outer_jump;
    return rc;
}
