// Test helper for the BER decoder's kind decoders: compiles a module of testdata/values/ with
// the real compiler, brings a world to life over its control table, decodes byte strings as a
// named type under BER, DER or CER and prints the decoded value in value notation, or gives
// the message that the decode ended with.
//
//     ber_values v("ber_strings.asn");
//     EXPECT_EQ(v.decode("Octets", {0x04, 0x02, 0x41, 0x42}), "'4142'H");
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/testing/ctable_fixture.h"
#include "integration/common/codec_rows.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/value_printer.h"

class ber_values {
public:
    // Changes a copy of the compiled type table before the world is made over it (to reach
    // value forms that no ASN.1 text selects).
    using type_patch = std::function<void(const control_table& table, std::vector<ct_type_entry>& types)>;

    // Compiles testdata/values/<file>; `directives` puts the representation directives in force.
    explicit ber_values(const std::string& file, bool directives = false, const type_patch& patch = {})
        : compilation_(read_module(file),
                       std::string("-ber -der -cer -debug") + (directives ? " -zemulatecompiler" : "")) {
        if (compilation_.table == nullptr) {
            ADD_FAILURE() << compilation_.messages;
            return;
        }
        table_ = compilation_.table;
        if (patch) {
            // The init routine finds its data right behind the header: copy both.
            block_ = *reinterpret_cast<const ctable_block*>(compilation_.table);
            types_.assign(block_.header.type_table, block_.header.type_table + block_.header.type_count);
            patch(block_.header, types_);
            block_.header.type_table = types_.data();
            table_ = &block_.header;
        }
        ber_codec_register();
        // The value layer's constraint checker: without it every check answers "not available"
        // and the decode fails with that code.
        link_value_api();
        if (vyrinit(&world_, table_) != 0) {
            ADD_FAILURE() << "vyrinit failed";
            return;
        }
        alive_ = true;
        world_.chopLength = 0; // whole values, never cut
        vyrSetUserPrintFunction(&world_, nullptr, [](VyrGlobal*, const char* text) { printed() += text; });
    }
    ~ber_values() {
        if (alive_) vyrterm(&world_);
    }
    ber_values(const ber_values&) = delete;
    ber_values& operator=(const ber_values&) = delete;

    // The world of the compiled module (for calls that the helpers below do not make).
    VyrGlobal& world() { return world_; }
    // The type entry named `name` (after its name prefix), or null.
    const ct_type_entry* type_named(const char* name) const { return compilation_.type_named(name); }
    // The PDU number of the type named `type`, or -1.
    int32_t pdu_number(const char* type) const { return pdu_of(type); }

    // Decodes `octets` as type `type` under `rules` with the decoding flags `flags` and returns
    // the value printed in value notation, or "error <code>: <message>" when the decode fails.
    std::string decode(const char* type, const std::vector<uint8_t>& octets, int32_t rules = VYR_BER,
                       uint32_t flags = 0) {
        std::string text;
        std::string failure = run(type, octets, rules, flags, [&](int32_t pdu, void* value) {
            // A pointer-held PDU comes back as its pointer cell, which is how the printer
            // takes a PDU value too.
            printed().clear();
            int32_t printed_rc = print_pdu_value(&world_, pdu, value, table_);
            text = printed_rc != 0 ? "print failed " + std::to_string(printed_rc) : trimmed(printed());
        });
        return failure.empty() ? text : failure;
    }

    // Decodes `octets` as `type` under BER and hands the decoded value to `inspect` before it
    // is freed; returns the decode's failure text, empty on success.
    std::string with_value(const char* type, const std::vector<uint8_t>& octets,
                           const std::function<void(void*)>& inspect) {
        return run(type, octets, VYR_BER, 0, [&](int32_t, void* value) { inspect(value); });
    }

    // Decodes with DEBUGPDU and returns the trace that the decode printed (or its failure).
    std::string decode_trace(const char* type, const std::vector<uint8_t>& octets) {
        std::string trace;
        std::string failure =
            run(type, octets, VYR_BER, DEBUGPDU | TRAPPING, [&](int32_t, void*) { trace = printed(); });
        return failure.empty() ? trace : failure;
    }

    // Decodes a NUL-terminated text type held by pointer and returns its text, or the error
    // as decode() gives it.
    std::string decode_text(const char* type, const std::vector<uint8_t>& octets) {
        std::string result;
        std::string failure = run(type, octets, VYR_BER, 0, [&](int32_t, void* value) {
            const char* text = nullptr;
            std::memcpy(&text, value, sizeof text);
            result = text != nullptr ? std::string("\"") + text + "\"" : "null";
        });
        return failure.empty() ? result : failure;
    }

private:
    // Decodes and hands the PDU number and the value to `use`, then frees the value. Returns
    // "" on success, else "error <code>: <message>" (or why nothing was decoded).
    std::string run(const char* type, const std::vector<uint8_t>& octets, int32_t rules, uint32_t flags,
                    const std::function<void(int32_t pdu, void* value)>& use) {
        if (!alive_) return "no world";
        int32_t pdu = pdu_of(type);
        if (pdu < 1) return std::string("no PDU ") + type;
        vyrSetEncodingRules(&world_, rules);
        vyrSetDecodingFlags(&world_, flags);
        std::vector<uint8_t> copy = octets;
        uint8_t empty = 0;
        VyrBuf input{int32_t(copy.size()), copy.empty() ? &empty : copy.data()};
        void* value = nullptr;
        printed().clear();
        int32_t rc = vyrDecode(&world_, &pdu, &input, &value);
        if (rc != 0) {
            const char* message = vyrGetErrorMsg(&world_);
            return "error " + std::to_string(rc) + ": " + (message != nullptr ? message : "");
        }
        use(pdu, value);
        VyrFreePDU(&world_, pdu, value);
        return "";
    }
    static std::string& printed() {
        static std::string text;
        return text;
    }
    // The printed value after its "value <name> ::= " lead, blanks folded (codec_folded_print).
    static std::string trimmed(const std::string& text) { return codec_folded_print(text); }
    static std::string read_module(const std::string& file) {
        std::ifstream in(std::string(TESTDATA_DIR) + "/values/" + file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    int32_t pdu_of(const char* type) const {
        int index = compilation_.type_index_named(type);
        const control_table* table = compilation_.table;
        if (index < 0 || table == nullptr) return -1;
        for (int n = 1; n <= table->pdu_count; ++n)
            if (table->pdu_table[n - 1] == index) return n;
        return -1;
    }

    ctable_compilation compilation_;
    const control_table* table_ = nullptr;
    ctable_block block_{};
    std::vector<ct_type_entry> types_;
    VyrGlobal world_{};
    bool alive_ = false;
};

// One row of a decoding table: the type, the octets, and the printed value or
// "error <code>: <text the message holds>".
struct decode_case {
    const char* label;
    const char* type;
    std::vector<uint8_t> octets;
    const char* expected;
    int32_t rules = VYR_BER;
    uint32_t flags = 0;
};

// Checks one row: a value printed exactly, or an error's return code and message text.
inline void check(ber_values& v, const decode_case& c) {
    std::string got = v.decode(c.type, c.octets, c.rules, c.flags);
    std::string expected = c.expected;
    if (expected.rfind("error ", 0) == 0) {
        std::string code = expected.substr(0, expected.find(':'));
        std::string text = expected.substr(expected.find(':') + 2);
        EXPECT_EQ(got.substr(0, code.size()), code) << c.label << ": " << got;
        EXPECT_NE(got.find(text), std::string::npos) << c.label << ": " << got;
    } else {
        EXPECT_EQ(got, expected) << c.label;
    }
}

// A test suite whose tests share one compiled module; `Derived::make()` builds it.
template <class Derived>
class ber_module_suite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { values = Derived::make(); }
    static void TearDownTestSuite() {
        delete values;
        values = nullptr;
    }
    static inline ber_values* values = nullptr;
};
