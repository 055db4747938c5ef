// The program of the TLV print utility: one world over the run-time's built-in table with the
// in-memory memory manager, the banner, one run, the release.
#include <cstdio>
#include <ctime>

#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "tlvprint/tlv_memory.h"
#include "tlvprint/tlv_run.h"

namespace {

// The listing's output: each finished piece of text goes to the print stream, buffered. The
// run-time's own stream writer flushes after every piece, which costs one write to the
// system for every few characters of a listing; the stream is flushed when the program ends.
void tlv_print_text(VyrGlobal* world, const char* text) {
    std::fputs(text, world->printStream ? world->printStream : stdout);
}

} // namespace

int tlv_main(int argc, char** argv) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    int year = localtime_r(&now, &local) ? local.tm_year + 1900 : 1970;

    ber_codec_register();
    link_value_api();
    vyrSetMemoryManagerInstaller(tlv_install_memory_manager);
    static VyrGlobal world;
    int32_t initialised = vyrinit(&world, builtin_control_table());
    if (initialised != 0) {
        std::printf("Initialization failed with error %d.\n", int(initialised));
        return initialised;
    }
    vyrSetUserPrintFunction(&world, nullptr, tlv_print_text);
    vyrPrint(&world, "Vyr Harvelt TLV Print Utility  Version 10.3\n");
    vyrPrint(&world, "Copyright (C) 1995-%d Vyr Harvelt, Inc.  All rights reserved.\n\n", year);
    vyrIaSetErrorHook(&world, vyrIaReportError);
    world.valueApi.optionBits |= API_JUMP_ON_FATAL;
    int32_t result = tlv_run(&world, argc, argv);
    world.valueApi.optionBits &= ~uint32_t(API_JUMP_ON_FATAL);
    vyrterm(&world);
    std::printf("\n");
    return result;
}
