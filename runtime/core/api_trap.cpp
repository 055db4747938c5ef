// The per-call trap of the value/type API. The outermost trapping call on a world registers
// its thread with the run-time's thread registry and points the world's fault jump at its own
// frame, so that the run-time's one fault handler turns a memory fault in the call into code
// 2; jumping-class API codes arrive as VyrApiError exceptions and end the call with their code.
// Nested API calls find the trap set and just run.
#include <setjmp.h>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/fault_trap.h"

namespace {

// Runs the body behind the fault jump point. Only plain data lives in this frame, and the
// body must keep objects with non-trivial destructors out of the frames a fault leaves.
// Sets *left when the body was left by a fault (code 2).
int32_t run_behind_jump(VyrGlobal* world, int32_t (*body)(VyrGlobal*, void*), void* argument, bool arm,
                        bool* left) {
    sigjmp_buf jump;
    if (arm)
        world->errorJump = &jump;
    if (sigsetjmp(jump, 1) != 0) {
        *left = true;
        return 2;
    }
    return body(world, argument);
}

} // namespace

int32_t api_trapped(VyrGlobal* world, int32_t (*body)(VyrGlobal*, void*), void* argument) {
    if (!world || !body)
        return 6;
    VyrValueApiFields& api = world->valueApi;
    if ((api.optionBits & IA_NO_TRAP) || api.recoveryArmed)
        return body(world, argument);
    // Trapping off (flag 0x2000, or the run-time's TRAPPING bit): exceptions still end the call.
    bool arm = !(api.optionBits & IA_TRAP_NO_HANDLER) && !((world->encodingFlags | world->decodingFlags) & TRAPPING);
    thread_registry_entry entry{};
    if (arm) {
        install_fault_handler();
        if (!thread_world_register(world, &entry, &vyr_trap_list))
            return api_raise_error(world, 3, nullptr, nullptr);
    }
    void* outer_jump = world->errorJump;
    api.recoveryArmed = 1;
    bool left = false;
    int32_t code;
    auto undo = [&] {
        if (arm)
            thread_world_register(nullptr, &entry, &vyr_trap_list);
        world->errorJump = outer_jump;
        api.recoveryArmed = 0;
    };
    try {
        code = run_behind_jump(world, body, argument, arm, &left);
    } catch (const VyrApiError& e) {
        code = e.code;
        left = true;
    } catch (...) {
        undo();
        throw;
    }
    undo();
    // A call that was left keeps its code as the last one; the raise that jumped has already
    // reached the reporting hook, so the hook does not hear of it a second time.
    if (left && world->inner)
        world->inner->lastApiError = code;
    return code;
}

void iaapi_longjmp(VyrGlobal*, int32_t code) {
    throw VyrApiError{code};
}
