// Fuzz target: the fix mode of tolvik (tlv_fix_encoding) over arbitrary octets: the load with
// its appended zero octets, the repair walks of the hexadecimal TLV listing, the repeat after a
// fatal error and the writing of the mended octets. The first input byte selects the trace and
// the fatal-error jumps; the rest is the file's content. The mended file, when one is written,
// must not be longer than the input plus the 16 appended zero octets.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_world.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "tlvprint/tlv_fix.h"
#include "tlvprint/tlv_memory.h"

namespace {

// Two file names in a private folder, made once.
struct FixFiles {
    std::string input;
    std::string output;
    FixFiles() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tlv-fix-fuzz-XXXXXX";
        char* folder = mkdtemp(pattern.data());
        if (!folder)
            std::abort();
        input = std::string(folder) + "/input.ber";
        output = std::string(folder) + "/output.ber";
    }
};

long file_size(const std::string& name) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f)
        return -1;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fclose(f);
    return size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static FixFiles files;
    const uint8_t selector = data[0];
    {
        std::FILE* f = std::fopen(files.input.c_str(), "wb");
        if (!f)
            std::abort();
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    std::remove(files.output.c_str());

    vyrSetMemoryManagerInstaller(tlv_install_memory_manager);
    VyrGlobal world{};
    fuzz_world_init(&world, builtin_control_table());
    uint32_t flags = TLV_FIX_MODE;
    if (selector & 0x01)
        flags |= TLV_FIX_TRACE;
    if (selector & 0x02)
        flags |= API_JUMP_ON_FATAL;
    world.valueApi.optionBits = flags;
    tlv_fix_encoding(&world, files.input.c_str(), files.output.c_str());
    if (world.valueApi.optionBits != flags)
        std::abort();
    long written = file_size(files.output);
    if (written > long(size - 1) + TLV_FIX_SPARE_ROOM)
        std::abort();
    if (written >= 0 && tlv_fix_count(&world) == 0)
        std::abort();
    vyrterm(&world);
    return 0;
}
