// The trap of the TLV print utility's calls: exceptions for coded jumps, the run-time's fault
// handler for memory faults.
#include "tlvprint/tlv_trap.h"

#include <setjmp.h>

#include <new>

#include "runtime/core/diagnostics.h"
#include "runtime/core/fault_trap.h"

namespace {

constexpr int32_t CODE_NO_MEMORY = 1;
constexpr int32_t CODE_MEMORY_FAULT = 2;
constexpr int32_t CODE_NO_REGISTRATION = 3;

// Runs the body behind the fault jump point when `arm` is set. Only plain data lives here.
int32_t behind_jump(VyrGlobal* world, int32_t (*body)(VyrGlobal*, void*), void* argument, bool arm, bool* jumped) {
    sigjmp_buf jump;
    if (arm) {
        world->errorJump = &jump;
        if (sigsetjmp(jump, 1) != 0) {
            *jumped = true;
            return CODE_MEMORY_FAULT;
        }
    }
    return body(world, argument);
}

} // namespace

int32_t tlv_trapped(VyrGlobal* world, int32_t (*body)(VyrGlobal*, void*), void* argument, bool* jumped) {
    *jumped = false;
    VyrValueApiFields& api = world->valueApi;
    const int32_t outer_armed = api.recoveryArmed;
    const bool fault_trap = !outer_armed && !((world->encodingFlags | world->decodingFlags) & TRAPPING);
    thread_registry_entry entry{};
    if (fault_trap) {
        install_fault_handler();
        if (!thread_world_register(world, &entry, &vyr_trap_list)) {
            *jumped = true;
            return CODE_NO_REGISTRATION;
        }
    }
    void* const outer_jump = world->errorJump;
    api.recoveryArmed = 1;
    int32_t code;
    try {
        code = behind_jump(world, body, argument, fault_trap, jumped);
    } catch (const VyrApiError& e) {
        code = e.code;
        *jumped = true;
    } catch (const VyrError& e) {
        code = e.code;
        *jumped = true;
    } catch (const std::bad_alloc&) {
        code = CODE_NO_MEMORY;
        *jumped = true;
    }
    if (fault_trap)
        thread_world_register(nullptr, &entry, &vyr_trap_list);
    world->errorJump = outer_jump;
    api.recoveryArmed = outer_armed;
    return code;
}
