// VyrCheckConstraints: the trapped call of the constraint checker. The checker raises a
// violation through the world's errorHandler, which the call points at its own raise
// function; that function (optionally) writes the path of the failing component into
// `message` and leaves the check, whose return code the violation's message number decides.
#include <charconv>
#include <cstring>

#include "runtime/core/diagnostics.h"
#include "runtime/core/fault_trap.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"

namespace {

// How a violation leaves the checker: the message number of the row it raised.
struct CheckViolation {
    int32_t message;
};

// The return code of a violation, by message number; any other message gives 17.
struct ViolationRow {
    int32_t message;
    int32_t code;
};
const ViolationRow violation_rows[] = {
    {3, 3},    {43, 3},   {9, 14},   {13, 19},  {14, 83},  {15, 82},  {16, 81},   {17, 80},
    {18, 80},  {19, 79},  {20, 123}, {21, 78},  {22, 77},  {23, 76},  {24, 75},   {25, 75},
    {27, 74},  {28, 73},  {29, 72},  {30, 71},  {31, 70},  {34, 69},  {35, 68},   {284, 68},
    {36, 67},  {41, 66},  {70, 10},  {71, 11},  {151, 100}, {152, 101}, {287, 122}, {288, 122},
};

int32_t violation_code(int32_t message) {
    for (const ViolationRow& row : violation_rows)
        if (row.message == message)
            return row.code;
    return 17;
}

// Writes `number` in decimal at `out` (room for 12 characters); returns the characters written.
size_t put_number(char* out, int64_t number) {
    auto result = std::to_chars(out, out + 24, number);
    return size_t(result.ptr - out);
}

// Writes the path of the failing component: the PDU number, then for each context node from
// the PDU's node inward (nodes of nested PDUs skipped) a point and the node's number. Writes
// `message`, and `longMessage` as well when the path does not fit 512 characters (then
// `message` holds its start); when that block cannot be had, `message` is left empty.
void write_check_path(VyrGlobal* world) {
    error_context_node* start = world->contextChain;
    if (world->savedContextChain) {
        error_context_node* last = world->savedContextChain;
        while (last->outer && last->outer != world->contextChain)
            last = last->outer;
        last->outer = world->contextChain;
        start = world->savedContextChain;
    }
    // The chain runs innermost first; the path is written outermost first.
    char digits[24];
    size_t length = put_number(digits, world->pduNumber);
    for (error_context_node* n = start; n && n->kind != CTX_BOTTOM; n = n->outer)
        if (n->kind != CTX_NESTED_PDU)
            length += 1 + put_number(digits, int32_t(n->number));
    char* text = world->message;
    if (length + 1 > VYR_MESSAGE_SIZE) {
        size_t size = (length / VYR_MESSAGE_SIZE + 1) * VYR_MESSAGE_SIZE;
        world_release_long_message(world);
        text = world->innerAllocate ? static_cast<char*>(world->innerAllocate(size)) : nullptr;
        if (!text || !world->inner) {
            if (text && world->innerFree)
                world->innerFree(text);
            world->message[0] = '\0';
            return;
        }
        world->inner->longMessage = text;
    }
    put_number(text, world->pduNumber);
    // Each node's number goes to its place counted from the end of the text.
    size_t end = length;
    for (error_context_node* n = start; n && n->kind != CTX_BOTTOM; n = n->outer) {
        if (n->kind == CTX_NESTED_PDU)
            continue;
        size_t width = put_number(digits, int32_t(n->number));
        end -= width;
        std::memcpy(text + end, digits, width);
        text[--end] = '.';
    }
    text[length] = '\0';
    if (text != world->message) {
        std::memcpy(world->message, text, VYR_MESSAGE_SIZE - 1);
        world->message[VYR_MESSAGE_SIZE - 1] = '\0';
    }
}

// The checker's raise function: leaves the check with the message number, after writing the
// path of the failing component when paths are asked for and there is a path to write.
void check_raise(VyrGlobal* world, int32_t message, const void*) {
    bool paths = (world->extendedFlags & XF_CHECK_PATHS) != 0;
    error_context_node* chain = world->contextChain;
    if (paths && chain && (chain->outer || world->savedContextChain))
        write_check_path(world);
    // The saved levels are released also when no path is written: nothing else frees them.
    release_saved_context_chain(world);
    throw CheckViolation{message};
}

// The arguments and the bottom context node of one check.
struct CheckCall {
    int32_t pdu;
    void* value;
    error_context_node bottom;
    bool returned;
};

// The body of the trapped call.
int32_t check_body(VyrGlobal* world, void* argument) {
    auto* call = static_cast<CheckCall*>(argument);
    world->errorHandler = check_raise;
    world->memoryManager->mm_init_blocks(world);
    world->operation = OP_CHECK;
    world->typeTable = world->controlTable;
    call->bottom = error_context_node{};
    call->bottom.kind = CTX_BOTTOM;
    world->contextChain = &call->bottom;
    auto check = world->inner->checker.check;
    int32_t code;
    if (check) {
        code = check(world, call->pdu, call->value, world->controlTable);
    } else {
        // No checker was linked for this table although it carries constraints.
        format_diagnostic(world, world->message, VYR_MESSAGE_SIZE, 58, 'E', "not linked");
        code = 35;
    }
    call->returned = true;
    return code;
}

} // namespace

int32_t VyrCheckConstraints(VyrGlobal* world, int32_t pdu, void* value) {
    if (!world)
        return 6;
    VyrInnerGlobal* inner = world->inner;
    if (!world->controlTable || !inner || !world->memoryManager)
        return 20;
    if (!(inner->tableFlags & CT_CONSTRAINTS))
        return 0;
    world->operationFlags = world->decodingFlags | world->encodingFlags;
    bool paths = (world->extendedFlags & XF_CHECK_PATHS) != 0;
    // Without paths the check leaves the diagnostic text as it found it: the whole text is
    // kept and put back (putting back its first character alone would leave a mix of the two).
    char kept[VYR_MESSAGE_SIZE];
    std::memcpy(kept, world->message, VYR_MESSAGE_SIZE);
    const char* kept_long = inner->longMessage;
    if (paths) {
        world->message[0] = '\0';
        world->pduNumber = pdu;
    }
    world->currentMessage = world->message;
    CheckCall call{pdu, value, {}, false};
    int32_t code;
    try {
        code = run_trapped(world, world->operationFlags, check_body, &call);
    } catch (const CheckViolation& violation) {
        code = violation_code(violation.message);
    }
    if (!call.returned)
        inner->containedValueBits &= ~CV_CONTAINED;
    // A checker left by a violation had no chance to say that it stopped running.
    world->internalFlags &= ~IF_CHECKER_RUNNING;
    if (inner->checker.releaseRelations)
        inner->checker.releaseRelations(world);
    world->memoryManager->mm_free_all_blocks(world);
    world->contextChain = nullptr;
    world->errorHandler = raise_error;
    if (!paths) {
        std::memcpy(world->message, kept, VYR_MESSAGE_SIZE);
        if (inner->longMessage != kept_long)
            world_release_long_message(world);
    }
    return code;
}
