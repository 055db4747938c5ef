// The run of the TLV print utility: the argument walk, the output file, the input load, the
// chosen listing or the fix mode, and the clean-up after a normal end or a jump to the trap.
#include "tlvprint/tlv_run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"
#include "runtime/tlv/tlv_listing.h"
#include "tlvprint/tlv_fix.h"
#include "tlvprint/tlv_trap.h"

namespace {

// API codes of the input.
enum : int32_t {
    IA_NO_MEMORY = 1,
    IA_CANNOT_OPEN = 45,
    IA_CANNOT_READ = 46,
    IA_BAD_OFFSET = 47,
    IA_BAD_COUNT = 48,
    IA_NOT_HEX = 49,
};

enum Printer { PRINTER_NONE, PRINTER_HEX, PRINTER_DECOMPOSED, PRINTER_SYNTAX };

// The state of one run. Plain data only: a memory fault leaves the body's frames without
// destructors, and the clean-up releases what is recorded here.
struct RunState {
    int argc;
    char** argv;
    const char* inputName;
    char stdinName[256];
    const char* outputName;
    const char* fixName;
    Printer printer;
    bool textInput;
    bool help;
    uint32_t offset;
    uint32_t count;
    VyrBuf loaded;
    std::FILE* input;
    bool outputOpen;
    // The fault watch over the listing: whether it is in force, the hook and the watch it
    // stands in front of, and the first fault of the encoding that was reported.
    bool watching;
    VyrApiErrorHook reporter;
    RunState* outerWatch;
    int32_t firstFault;
};

// Option "-": the input file's name is the next line of the standard input, less its newline.
void read_name_from_stdin(VyrGlobal* world, RunState& st) {
    if (st.inputName)
        tlv_fatal_usage(world, TLV_ERR_TOO_MANY_INPUTS, nullptr);
    if (!std::fgets(st.stdinName, sizeof st.stdinName, stdin))
        tlv_fatal_usage(world, TLV_ERR_STDIN, nullptr);
    size_t length = std::strlen(st.stdinName);
    if (length > 0 && st.stdinName[length - 1] == '\n')
        st.stdinName[--length] = '\0';
    if (length > 0 && st.stdinName[length - 1] == '\r')
        st.stdinName[--length] = '\0';
    st.inputName = st.stdinName;
}

// "+offset,num": the offset and the count (either number shown from its start on in errors).
void take_offset_and_count(VyrGlobal* world, RunState& st, const char* argument) {
    const char* text = argument + 1;
    if (*text == '\0')
        tlv_fatal_usage(world, TLV_ERR_OFFSET, argument);
    const char* comma = std::strchr(text, ',');
    if (!comma) {
        st.offset = tlv_parse_number(world, text, uint32_t(std::strlen(text)), TLV_ERR_OFFSET);
        return;
    }
    if (comma == text)
        tlv_fatal_usage(world, TLV_ERR_OFFSET, text);
    if (std::strlen(comma) < 2)
        tlv_fatal_usage(world, TLV_ERR_COUNT, argument);
    st.offset = tlv_parse_number(world, text, uint32_t(comma - text), TLV_ERR_OFFSET);
    st.count = tlv_parse_number(world, comma + 1, uint32_t(std::strlen(comma + 1)), TLV_ERR_COUNT);
}

// "-pad <byte>": a number in the C manner (0x hexadecimal, a leading 0 octal) from 0 to 255.
void take_pad_byte(VyrGlobal* world, const char* argument) {
    if (!argument || argument[0] == '-')
        tlv_fatal_usage(world, TLV_ERR_PAD_MISSING, nullptr);
    errno = 0;
    char* end = nullptr;
    unsigned long value = std::strtoul(argument, &end, 0);
    if (end == argument || *end != '\0' || errno != 0 || value > 255)
        tlv_fatal_usage(world, TLV_ERR_PAD, argument);
    world->values.tlvPadByte = int32_t(value) + 1;
}

// Acts on the option `id` found at argument `i`; returns the index of the last argument used.
int take_option(VyrGlobal* world, RunState& st, uint16_t id, int i) {
    const char* argument = st.argv[i];
    const char* next = i + 1 < st.argc ? st.argv[i + 1] : nullptr;
    uint32_t& flags = world->valueApi.optionBits;
    switch (id) {
    case OPT_HEXADECIMAL:
    case OPT_DECOMPOSED:
    case OPT_SYNTAX:
        if (st.printer != PRINTER_NONE)
            vyrPrint(world, "Ignored extra TLV-format option: %s.\n", argument);
        else
            st.printer = id == OPT_HEXADECIMAL ? PRINTER_HEX : id == OPT_DECOMPOSED ? PRINTER_DECOMPOSED : PRINTER_SYNTAX;
        return i;
    case OPT_TEXT:
        flags |= TLV_HEX_TEXT_INPUT;
        st.textInput = true;
        [[fallthrough]];
    case OPT_BINARY:
        if (st.inputName)
            tlv_fatal_usage(world, TLV_ERR_TOO_MANY_INPUTS, nullptr);
        if (!next || (next[0] == '-' && next[1] != '\0'))
            tlv_fatal_usage(world, TLV_ERR_INPUT_NAME_MISSING, nullptr);
        if (std::strcmp(next, "-") == 0)
            read_name_from_stdin(world, st);
        else
            st.inputName = next;
        return i + 1;
    case OPT_STDIN_NAME:
        read_name_from_stdin(world, st);
        return i;
    case OPT_OUTPUT:
        if (st.outputName)
            tlv_fatal_usage(world, TLV_ERR_TOO_MANY_OUTPUTS, nullptr);
        if (!next || next[0] == '-')
            tlv_fatal_usage(world, TLV_ERR_OUTPUT_NAME_MISSING, nullptr);
        st.outputName = next;
        return i + 1;
    case OPT_OFFSET:
        take_offset_and_count(world, st, argument);
        return i;
    case OPT_NOSHORT:
        flags |= TLV_NO_SHORTENING;
        return i;
    case OPT_NOADDITION:
        flags |= TLV_NO_HEX_ADDITION;
        return i;
    case OPT_NOTITLES:
        flags |= TLV_NO_TITLES;
        return i;
    case OPT_NOCDRHEADERS:
        flags |= TLV_NO_CDR_DETECTION;
        return i;
    case OPT_HELP:
        tlv_print_help(world);
        st.help = true;
        return st.argc;
    case OPT_FIX:
        if (flags & TLV_FIX_MODE)
            tlv_fatal_usage(world, TLV_ERR_TOO_MANY_OUTPUTS, nullptr);
        flags |= TLV_FIX_MODE;
        if (!next || next[0] == '-')
            tlv_fatal_usage(world, TLV_ERR_OUTPUT_NAME_MISSING, nullptr);
        st.fixName = next;
        return i + 1;
    case OPT_FIX_NOTRACE:
        flags &= ~uint32_t(TLV_FIX_TRACE);
        return i;
    case OPT_PAD:
        take_pad_byte(world, next);
        return i + 1;
    default:
        tlv_fatal_usage(world, TLV_ERR_UNIDENTIFIED, argument);
    }
}

// True when the output file names the input file itself (whatever the spelling).
bool output_is_input(const char* output, const char* input) {
    std::error_code error;
    return std::filesystem::equivalent(output, input, error) && !error;
}

// Reports a failed load and leaves the run for a fatal code; returns for code 49.
void report_load_failure(VyrGlobal* world, RunState& st, int32_t code) {
    if (!(code == IA_NOT_HEX && st.loaded.length > 0) && st.outputOpen) {
        vyrCloseTraceFile(world);
        st.outputOpen = false;
    }
    if (code == IA_NO_MEMORY)
        iaapi_longjmp(world, IA_NO_MEMORY);
    bool named = code == IA_CANNOT_OPEN || code == IA_CANNOT_READ || code == IA_NOT_HEX;
    int32_t number = code == IA_BAD_OFFSET ? int32_t(st.offset) : code == IA_BAD_COUNT ? int32_t(st.count) : 0;
    api_raise_error(world, code, named ? st.inputName : nullptr, api_number_word(number));
}

// True for the API codes of faults that the listing reports and goes on past.
bool listing_fault(int32_t code) {
    switch (code) {
    case 18: case 35: case 36: case 37: case 38: case 73:
        return true;
    default:
        return false;
    }
}

// The run whose listing is watched for reported faults (null when none is).
thread_local RunState* fault_watch = nullptr;

// The error hook while the listing runs: notes the first fault of the encoding that is
// reported, then hands the report on. Probes of the listing (CDR framing, nested contents,
// lengths) raise faults quietly, which never reach the hook: they only find out what the
// octets are not, so they never decide the exit status.
int32_t watch_faults(VyrGlobal* world, int32_t code, const void* detail, const void* number) {
    RunState* st = fault_watch;
    if (!st)
        return 0;
    if (st->firstFault == 0 && listing_fault(code))
        st->firstFault = code;
    return st->reporter ? st->reporter(world, code, detail, number) : 0;
}

// Puts the watch in front of the world's error hook.
void start_fault_watch(VyrGlobal* world, RunState& st) {
    st.reporter = vyrIaGetErrorHook(world);
    st.outerWatch = fault_watch;
    st.firstFault = 0;
    fault_watch = &st;
    vyrIaSetErrorHook(world, watch_faults);
    st.watching = true;
}

// Gives the world its own error hook back.
void end_fault_watch(VyrGlobal* world, RunState& st) {
    if (!st.watching)
        return;
    vyrIaSetErrorHook(world, st.reporter);
    fault_watch = st.outerWatch;
    st.watching = false;
}

// Steps 2 to 10 of the run; returns the result.
int32_t run_body(VyrGlobal* world, void* argument) {
    RunState& st = *static_cast<RunState*>(argument);
    world->valueApi.optionBits |= TLV_FIX_TRACE;
    world->values.tlvPadByte = 0;
    if (st.argc < 2) {
        tlv_print_usage(world);
        return 0;
    }
    for (int i = 1; i < st.argc; ++i) {
        const char* arg = st.argv[i];
        if (arg[0] == '+') {
            i = take_option(world, st, OPT_OFFSET, i);
        } else if (arg[0] != '-') {
            if (st.inputName)
                tlv_fatal_usage(world, TLV_ERR_TOO_MANY_INPUTS, nullptr);
            st.inputName = arg;
        } else {
            uint16_t id = tlv_match_option(arg);
            i = take_option(world, st, id, i);
        }
    }
    if (st.help)
        return 0;
    if (!st.inputName)
        tlv_fatal_usage(world, TLV_ERR_NO_INPUT, nullptr);
    if (st.outputName) {
        if (output_is_input(st.outputName, st.inputName) || vyrOpenTraceFile(world, st.outputName) != 0)
            tlv_fatal_usage(world, TLV_ERR_OPEN_OUTPUT, st.outputName);
        st.outputOpen = true;
    }
    if (world->valueApi.optionBits & TLV_FIX_MODE) {
        if (st.textInput) {
            vyrPrint(world, "The '-text' is not supported with '-zfixencoding'.");
            return 0;
        }
        int32_t result = tlv_fix_encoding(world, st.inputName, st.fixName);
        tlv_fix_report(world, result, tlv_fix_count(world), st.inputName, st.fixName);
        return result;
    }
    st.input = std::fopen(st.inputName, st.textInput ? "rt" : "rb");
    int32_t result = IA_CANNOT_OPEN;
    if (st.input) {
        st.loaded = VyrBuf{0, nullptr};
        result = tlv_load_input(world, st.input, st.offset, st.count, &st.loaded);
    }
    if (result != 0)
        report_load_failure(world, st, result);
    start_fault_watch(world, st);
    switch (st.printer) {
    case PRINTER_DECOMPOSED:
        tlv_print_decomposed(world, &st.loaded);
        break;
    case PRINTER_SYNTAX:
        tlv_print_syntax(world, &st.loaded);
        break;
    default:
        tlv_print_hex(world, &st.loaded);
        break;
    }
    end_fault_watch(world, st);
    // A listing that went on past a fault of the encoding (contents that are no value of
    // their type, a length beyond the data, a missing or bad end-of-contents, a zero tag)
    // ends with the code of the first such fault it reported, not with success.
    if (result == 0 && st.firstFault != 0)
        result = st.firstFault;
    return result;
}

// Releases what the run acquired: the fault watch, the loaded octets, the output file, the
// input file.
void release_run(VyrGlobal* world, RunState& st) {
    end_fault_watch(world, st);
    if (st.loaded.value)
        vyrFreeMemory(world, st.loaded.value);
    st.loaded = VyrBuf{0, nullptr};
    if (st.outputOpen)
        vyrCloseTraceFile(world);
    st.outputOpen = false;
    if (st.input)
        std::fclose(st.input);
    st.input = nullptr;
}

} // namespace

int32_t tlv_run(VyrGlobal* world, int argc, char** argv) {
    if (!world)
        return TLV_ERR_INTERNAL_1;
    const uint32_t saved_flags = world->valueApi.optionBits;
    const bool nested = world->valueApi.recoveryArmed != 0;
    RunState st{};
    st.argc = argc;
    st.argv = argv;
    bool jumped = false;
    int32_t result = tlv_trapped(world, run_body, &st, &jumped);
    if (nested) {
        // The caller's trap stays in force; it releases what it set up.
        release_run(world, st);
        world->valueApi.optionBits = saved_flags;
        return result;
    }
    if (!jumped) {
        vyrPrint(world, "\n\n");
        release_run(world, st);
    } else {
        release_run(world, st);
        if (result >= TLV_ERR_INTERNAL_1 && result <= TLV_ERR_INTERNAL_3)
            vyrPrint(world, "\n%s", tlv_usage_errors[result]);
        vyrPrint(world, "\n\n");
    }
    world->valueApi.optionBits = saved_flags;
    return result;
}
