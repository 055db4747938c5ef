// Shared set-up of the fuzz targets: one compilation per module, kept for the whole run, and
// worlds whose printed output goes nowhere.
#include "fuzz/fuzz_world.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "compiler/driver/layer_hooks.h"
#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/testdata_text.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/values/position_index.h"

// Compiles the module. The compilation is kept until the program ends because the control
// table it produced lives in it; the working directory, which the compilation moves into its
// temporary folder, is set back at once so that corpus and artefact paths keep their meaning.
const control_table* fuzz_compile(const std::string& asn1_text, const char* options) {
    static bool hooks_installed = false;
    if (!hooks_installed) {
        install_layer_hooks();
        hooks_installed = true;
    }
    static std::vector<std::unique_ptr<ctable_compilation>> compilations;
    const std::filesystem::path working_directory = std::filesystem::current_path();
    compilations.push_back(std::make_unique<ctable_compilation>(asn1_text, options));
    std::filesystem::current_path(working_directory);
    ctable_compilation* compilation = compilations.back().get();
    if (compilation->table == nullptr) {
        std::fprintf(stderr, "fuzz set-up: the module did not compile:\n%s\n", compilation->messages.c_str());
        std::abort();
    }
    return compilation->table;
}

// Reads the whole file below the testdata folder (an empty text counts as unreadable).
std::string fuzz_testdata(const char* relative) {
    std::string text = testdata_text(relative);
    if (text.empty()) {
        std::fprintf(stderr, "fuzz set-up: cannot read %s/%s\n", TESTDATA_DIR, relative);
        std::abort();
    }
    return text;
}

// Sets up the world with discarding print paths.
void fuzz_world_init(VyrGlobal* world, const control_table* table) {
    ber_codec_register();
    link_value_api();
    if (vyrinit(world, table) != 0) {
        std::fprintf(stderr, "fuzz set-up: vyrinit failed\n");
        std::abort();
    }
    world->printHook = [](VyrGlobal*, const char* text) { return int(std::strlen(text)); };
    world->inner->userPrintFunction = [](VyrGlobal*, const char*) {};
}

// Looks the type up by name, skipping the name prefix the way the test fixture does.
const ct_type_entry* fuzz_type_named(const control_table* table, const char* name) {
    for (int i = 0; i < table->type_count; ++i) {
        const char* text = table->type_table[i].name;
        if (text != nullptr && std::strcmp(ctable_compilation::skip_name_prefix(text), name) == 0)
            return &table->type_table[i];
    }
    std::fprintf(stderr, "fuzz set-up: no type %s\n", name);
    std::abort();
}

void fuzz_decode_round(VyrGlobal* world, int32_t pdu, const uint8_t* octets, size_t size, uint32_t decode_flags,
                       uint32_t encode_flags, bool positions) {
    world->decodingFlags = decode_flags;
    // A copy of exactly the input, so that a read past its end is an error the sanitizers see.
    std::vector<unsigned char> input_octets(octets, octets + size);
    VyrBuf input{int32_t(input_octets.size()), input_octets.empty() ? nullptr : input_octets.data()};
    void* value = nullptr;
    VyrPositionRecord* tree = nullptr;
    const int32_t rc = positions ? vyrDecodeWithPositions(world, &pdu, &input, &value, &tree)
                                 : vyrDecode(world, &pdu, &input, &value);
    if (rc == 0 && value != nullptr) {
        VyrPrintPDU(world, pdu, value);
        world->encodingFlags = encode_flags;
        VyrBuf output{0, nullptr};
        if (vyrEncode(world, pdu, value, &output) == 0 && output.value != nullptr)
            vyrFreeBuf(world, output.value);
    }
    // A failed decode may still leave the records it opened.
    if (tree != nullptr) {
        size_t step = size / 16 + 1;
        for (size_t offset = 0; offset < size; offset += step) {
            VyrPositionRecord* found = nullptr;
            uint32_t byte = uint32_t(offset), bit = 0, end_byte = 0, end_bit = 0;
            if (vyrPositionFindAtOffset(world, tree, &found, &byte, &bit, &end_byte, &end_bit, nullptr) == 0 && found) {
                byte = uint32_t(offset);
                bit = 0;
                vyrPositionPartKind(world, found, &byte, &bit, &end_byte, &end_bit);
            }
        }
        vyrFreePositionTree(world, tree);
    }
    if (rc == 0 && value != nullptr)
        VyrFreePDU(world, pdu, value);
}
