// Test helper for the structured BER decoders: compiles a module of testdata/values with the
// real compiler and the options a test needs (relay-safe tables among them), brings a world up
// over its control table, decodes hexadecimal input as a named PDU and gives back the return
// code, the message (and what a decode that goes on after errors printed) and the value as
// VyrPrintPDU prints it (without layout: runs of blanks and line ends become one blank); a
// test may also look at the decoded value in memory. The module reader and the hexadecimal
// reader are the decoder fixture's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compiler/testing/ctable_fixture.h"
#include "integration/ber/ber_decode_fixture.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"

// What one decode gave.
struct structure_outcome {
    int32_t code = -1;
    std::string message;           // vyrGetErrorMsg after a failure
    std::string printed;           // the value printed by VyrPrintPDU, blanks folded; after a
                                   // failure, what the decode printed (its messages)
    int32_t consumed = -1;         // vyrGetDecodedByteCount
};

class ber_structures {
public:
    // Compiles `asn1` with the options; `relay_safe` makes sure the table's relay-safe flag is
    // set in the compiled header (the compiler sets it itself whenever it wrote the placeholder
    // containers, under -relaySafe, the default; the header stays in place, since the table's
    // init routine reads the data stored behind it).
    ber_structures(const std::string& asn1, const std::string& options = "-ber -debug", bool relay_safe = false)
        : compilation_(asn1, options) {
        if (!compilation_.table)
            return;
        table_ = compilation_.table;
        if (relay_safe)
            const_cast<control_table*>(table_)->flags |= CT_FIELD_PRINT_DATA;
        link_value_api();
        ber_codec_register();
        ready_ = vyrinit(&world_, table_) == 0;
        if (ready_)
            vyrSetEncodingRules(&world_, VYR_BER);
        world_.printHook = &ber_structures::collect;
    }
    ~ber_structures() {
        if (ready_)
            vyrterm(&world_);
    }
    ber_structures(const ber_structures&) = delete;
    ber_structures& operator=(const ber_structures&) = delete;

    bool ready() const { return ready_; }
    const std::string& messages() const { return compilation_.messages; }
    VyrGlobal* world() { return &world_; }
    const control_table* table() const { return table_; }
    // The type entry of a named type, or null.
    const ct_type_entry* type_named(const char* name) const { return compilation_.type_named(name); }

    // The PDU number of the named type, or 0.
    int32_t pdu(const char* type_name) const {
        int index = compilation_.type_index_named(type_name);
        for (int n = 1; index >= 0 && table_ && n <= table_->pdu_count; ++n)
            if (table_->pdu_table[n - 1] == index)
                return n;
        return 0;
    }

    // Decodes the hexadecimal input as PDU `type_name` under the decoding flags given;
    // `inspect` sees the decoded value before it is freed.
    structure_outcome decode(const char* type_name, const std::string& hex, uint32_t flags = 0,
                          const std::function<void(const unsigned char*)>& inspect = {}) {
        structure_outcome out;
        std::vector<unsigned char> octets = hex_octets(hex);
        vyrSetDecodingFlags(&world_, flags);
        int32_t number = pdu(type_name);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        void* value = nullptr;
        printed().clear();
        out.code = vyrDecode(&world_, &number, &input, &value);
        if (out.code != 0) {
            const char* text = vyrGetErrorMsg(&world_);
            out.message = text ? text : "";
            out.printed = printed();   // the messages printed on the way, if any
            return out;
        }
        out.consumed = vyrGetDecodedByteCount(&world_);
        printed().clear();
        VyrPrintPDU(&world_, number, value);
        bool blank = false;
        for (char ch : printed()) {
            bool space = ch == ' ' || ch == '\n' || ch == '\t';
            if (space && !blank && !out.printed.empty())
                out.printed += ' ';
            if (!space)
                out.printed += ch;
            blank = space;
        }
        while (!out.printed.empty() && out.printed.back() == ' ')
            out.printed.pop_back();
        if (inspect)
            inspect(static_cast<const unsigned char*>(value));
        VyrFreePDU(&world_, number, value);
        return out;
    }

private:
    static std::string& printed() {
        static std::string text;
        return text;
    }
    static int collect(VyrGlobal*, const char* text) {
        printed() += text;
        return int(std::string(text).size());
    }

    ctable_compilation compilation_;
    const control_table* table_ = nullptr;
    VyrGlobal world_{};
    bool ready_ = false;
};

// One value row: a PDU type, its encoding in hexadecimal and the value as printed.
struct value_row {
    const char* type;
    const char* hex;
    const char* printed;
};

// Decodes every row: each must succeed, print its value and consume its whole encoding.
inline void expect_values(ber_structures& module, const value_row* rows, size_t n, uint32_t flags = 0) {
    for (size_t i = 0; i < n; ++i) {
        const value_row& r = rows[i];
        structure_outcome out = module.decode(r.type, r.hex, flags);
        ASSERT_EQ(out.code, 0) << r.hex << ": " << out.message;
        EXPECT_EQ(out.printed, r.printed) << r.hex;
        EXPECT_EQ(out.consumed, int32_t(hex_octets(r.hex).size())) << r.hex;
    }
}

// One error row: a PDU type, an encoding it refuses, the return code and a part of the
// message, and the decoding flags of the row.
struct error_row {
    const char* type;
    const char* hex;
    int32_t code;
    const char* message;
    uint32_t flags = 0;
};

// Decodes every row: each must fail with its code and a message that holds its text.
inline void expect_errors(ber_structures& module, const error_row* rows, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const error_row& r = rows[i];
        structure_outcome out = module.decode(r.type, r.hex, r.flags);
        EXPECT_EQ(out.code, r.code) << r.hex << ": " << out.message;
        EXPECT_NE(out.message.find(r.message), std::string::npos) << r.hex << ": " << out.message;
    }
}

// A test suite over one module compiled once for all its tests; `Module` names the file of
// testdata/values (`file`) and the compiler options (`options`).
template <class Module>
class ber_structures_suite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { module = new ber_structures(read_values_module(Module::file), Module::options); }
    static void TearDownTestSuite() {
        delete module;
        module = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(module->ready()) << module->messages(); }
    static inline ber_structures* module = nullptr;
};
