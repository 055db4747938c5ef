// Test helper for the PER codec: compiles a module (a file below testdata/values/ or a module
// text) for PER with the real compiler, brings a world up over its control table (optionally
// a patched copy of its type table; the compile options may be given), and encodes values read from value notation or decodes
// octets under PER ALIGNED or UNALIGNED with given flags, giving back the octets, the printed
// value or the message that the call ended with.
//
//     per_world w("per_simple.asn");
//     EXPECT_EQ(w.encode("Small", "3", VYR_PER_ALIGNED).hex, "60");
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/testdata_text.h"
#include "integration/common/codec_rows.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

// What an encode or decode gave: its return code, the octets as hex ("" when none), the
// printed value of a decode, the message of a failure, and the decoder's counters.
struct per_result {
    int32_t rc = -1;
    std::string hex;
    std::string value;
    std::string message;
    int32_t consumed = 0;
    int32_t pad_bits = 0;
    std::string trace;  // what the call printed (DEBUGPDU)
};

class per_world {
public:
    using type_patch = std::function<void(std::vector<ct_type_entry>& types)>;

    explicit per_world(const std::string& module, const type_patch& patch = {},
                       const char* options = "-per -uper -debug")
        : compilation_(codec_module_text(module.find(' ') == std::string::npos ? ("values/" + module).c_str()
                                                                                   : module.c_str()),
                       options) {
        start(patch);
    }
    // Over the compilation of a command text (options and file names), such as the files of
    // a specification that comes in several.
    per_world(ctable_compilation::command_text_tag tag, const std::string& command_text)
        : compilation_(tag, command_text) {
        start(type_patch{});
    }
    ~per_world() {
        if (alive_) vyrterm(&world_);
    }
    per_world(const per_world&) = delete;
    per_world& operator=(const per_world&) = delete;

    // The messages of the compilation (the error file's text).
    const std::string& messages() const { return compilation_.messages; }

private:
    void start(const type_patch& patch) {
        if (compilation_.table == nullptr) {
            ADD_FAILURE() << compilation_.messages;
            return;
        }
        table_ = compilation_.table;
        if (patch) {
            // The init routine finds its data right behind the header: copy both.
            block_ = *reinterpret_cast<const ctable_block*>(compilation_.table);
            types_.assign(block_.header.type_table, block_.header.type_table + block_.header.type_count);
            patch(types_);
            block_.header.type_table = types_.data();
            table_ = &block_.header;
        }
        per_codec_register();
        link_value_api();
        if (vyrinit(&world_, table_) != 0) {
            ADD_FAILURE() << "vyrinit failed";
            return;
        }
        alive_ = true;
        world_.chopLength = 0;
        vyrSetUserPrintFunction(&world_, nullptr,
                                [](VyrGlobal*, const char* text) { codec_rows_module::printed() += text; });
    }

public:
    VyrGlobal* world() { return &world_; }
    // The type entry of the world's table (the patched copy when there is one): the value
    // interface takes only entries of the table its world runs.
    const ct_type_entry* type_named(const char* name) const {
        int index = compilation_.type_index_named(name);
        return index < 0 || table_ == nullptr ? nullptr : &table_->type_table[index];
    }
    int32_t pdu_of(const char* name) const {
        int index = compilation_.type_index_named(name);
        if (index < 0) return 0;
        for (int n = 1; n <= table_->pdu_count; ++n)
            if (table_->pdu_table[n - 1] == index) return n;
        return 0;
    }

    // Reads `notation` as a value of `type` (null on failure, with a test failure).
    void* load(const char* type, const char* notation) {
        vn_source source{0, reinterpret_cast<intptr_t>(notation)};
        void* value = nullptr;
        int32_t rc = vyrIaLoadValueNotation(&world_, type_named(type), &source, &value);
        if (rc != 0 || value == nullptr) ADD_FAILURE() << "value notation not read: " << notation;
        return value;
    }
    void release(const char* type, void* value) {
        int32_t rc = vyrIaFreeValue(&world_, type_named(type), value);
        if (rc != 0) ADD_FAILURE() << "value of " << type << " not freed: code " << rc;
    }

    // Encodes `value` (in memory) as PDU `pdu`; `buffer` (with its size) is the caller's output.
    per_result encode_value(int32_t pdu, void* value, int32_t rules, uint32_t flags = 0,
                            unsigned char* buffer = nullptr, int32_t size = 0) {
        per_result r;
        vyrSetEncodingRules(&world_, rules);
        vyrSetEncodingFlags(&world_, flags);
        VyrBuf out{size, buffer};
        codec_rows_module::printed().clear();
        r.rc = vyrEncode(&world_, pdu, value, &out);
        r.trace = codec_rows_module::printed();
        r.pad_bits = vyrGetDecoderState(&world_);
        if (r.rc != 0) {
            r.message = vyrGetErrorMsg(&world_);
            r.hex = out.length == 0 ? "" : "length " + std::to_string(out.length);
            return r;
        }
        if (out.value) r.hex = codec_hex_text(out.value, size_t(out.length));
        else r.hex = "length " + std::to_string(out.length);
        last_output_ = out;
        if (!buffer && out.value) vyrFreeBuf(&world_, out.value);
        return r;
    }
    // Encodes the value that `notation` gives.
    per_result encode(const char* type, const char* notation, int32_t rules, uint32_t flags = 0) {
        void* value = load(type, notation);
        if (!value) return per_result{};
        per_result r = encode_value(pdu_of(type), value, rules, flags);
        release(type, value);
        return r;
    }
    // Decodes the octets of `hex` as `type` and prints the value.
    per_result decode(const char* type, const char* hex, int32_t rules, uint32_t flags = 0) {
        return decode_pdu(pdu_of(type), hex, rules, flags);
    }
    per_result decode_pdu(int32_t pdu, const char* hex, int32_t rules, uint32_t flags = 0,
                          const std::function<void(void*)>& inspect = {}) {
        per_result r;
        std::vector<unsigned char> octets = codec_hex_octets(hex);
        vyrSetEncodingRules(&world_, rules);
        vyrSetDecodingFlags(&world_, flags);
        unsigned char empty = 0;
        VyrBuf in{int32_t(octets.size()), octets.empty() ? &empty : octets.data()};
        void* value = nullptr;
        codec_rows_module::printed().clear();
        r.rc = vyrDecode(&world_, &pdu, &in, &value);
        r.trace = codec_rows_module::printed();
        r.consumed = vyrGetDecodedByteCount(&world_);
        r.pad_bits = vyrGetDecoderState(&world_);
        if (r.rc != 0) {
            r.message = vyrGetErrorMsg(&world_);
            EXPECT_EQ(value, nullptr) << "a failed decode hands back no value";
            return r;
        }
        codec_rows_module::printed().clear();
        if (VyrPrintPDU(&world_, pdu, value) == 0) r.value = codec_folded_print(codec_rows_module::printed());
        if (inspect) inspect(value);
        VyrFreePDU(&world_, pdu, value);
        return r;
    }
    const VyrBuf& last_output() const { return last_output_; }

private:
    ctable_compilation compilation_;
    const control_table* table_ = nullptr;
    ctable_block block_{};
    std::vector<ct_type_entry> types_;
    VyrGlobal world_{};
    VyrBuf last_output_{0, nullptr};
    bool alive_ = false;
};

// The table builder leaves the contained PDU number of a CONTAINING type 0, and the value
// notation reader needs it: a patch that gives each kind-75 entry of `module` (compiled with
// `options`) the number of the PDU whose type is the contained type (a type that no PDU names
// keeps 0).
inline per_world::type_patch naming_contained_pdus(const std::string& module,
                                                   const char* options = "-per -uper -debug") {
    per_world probe(module, per_world::type_patch{}, options);
    const control_table* table = probe.world()->controlTable;
    std::vector<std::pair<size_t, uint16_t>> named;
    for (size_t i = 0; i < table->type_count; ++i) {
        const ct_type_entry& t = table->type_table[i];
        if (t.kind != K_CONTENTS_CONSTRAINED || t.count < 2) continue;
        uint16_t contained = table->field_table[t.first_index + 1].type_index;
        for (int n = 1; n <= table->pdu_count; ++n)
            if (table->pdu_table[n - 1] == contained) named.emplace_back(i, uint16_t(n));
    }
    return [named](std::vector<ct_type_entry>& types) {
        for (const auto& [index, pdu] : named) types[index].aux_word = pdu;
    };
}

// The five-digit number and severity of message row `row` ("0062S"), which opens its text.
inline std::string message_number(int32_t row) { return std::string(runtime_message_table[row].text, 5); }

// A value, the PER variant it is encoded in and its octets, worked out by hand.
struct per_encoding_row {
    const char* type;
    const char* value;
    int32_t rules;
    const char* hex;
};

// Encodes every row three times over (the first round works the types' records out, the later
// ones take the short roads those records open), each to its octets, decodes the octets back and
// encodes the decoded value to the same octets again.
template <size_t N>
inline void expect_rows_on_every_round(per_world& w, const per_encoding_row (&rows)[N]) {
    for (int round = 0; round < 3; ++round)
        for (const per_encoding_row& row : rows) {
            per_result e = w.encode(row.type, row.value, row.rules);
            EXPECT_EQ(e.rc, 0) << row.type << " " << row.value << ": " << e.message;
            EXPECT_EQ(e.hex, row.hex) << "round " << round << ": " << row.type << " " << row.value << " rules "
                                      << row.rules;
            per_result d = w.decode(row.type, row.hex, row.rules);
            EXPECT_EQ(d.rc, 0) << row.type << " " << row.hex << ": " << d.message;
            if (d.rc == 0) {
                EXPECT_EQ(w.encode(row.type, d.value.c_str(), row.rules).hex, row.hex) << d.value;
            }
        }
}
