// Table-driven tests of the codecs over compiled modules. A row names a module (a file below
// testdata/ or an inline module text), a PDU type, a value in ASN.1 value notation, the
// encoding rules and the expected encoding in hexadecimal. For each row:
//   1. the module is compiled (once for consecutive rows of the same module and options) and a
//      world is brought up over its control table;
//   2. the value notation is read (vyrIaLoadValueNotation);
//   3. the value is encoded and the octets compared with the expected ones (both shown in hex
//      on a mismatch);
//   4. the expected octets are decoded and the decoded value compared with the read one
//      (VyrCmpValue);
//   5. the decoded value is printed in value notation (VyrPrintPDU), the print read back and
//      compared equal again.
// A row may instead be decode only (step 3 skipped: for input forms that the encoder does not
// choose), give no octets (the encoder's own octets are decoded in step 4: value round trips),
// expect the encoder to fail with message row N of the run-time message table (return code and
// message number checked; nothing decoded), or be encode only (step 4 and 5 skipped, where the
// decoding is checked apart).
//
//     const codec_row rows[] = {
//         {"zero", "values/ber_simple.asn", "Int", "0", codec::der, "02 01 00"},
//         {"indefinite", "values/ber_simple.asn", "Seq", "{ a 1 }", codec::ber, "30 80 02 01 01 00 00",
//          codec_expect::decode_only},
//     };
//     TEST(IntegerRows, Der) { run_codec_rows(rows); }
//
// JSON rows (codec::json indented with the step 2, codec::json_compact without line breaks)
// give the expected JSON text itself in place of hexadecimal, compared byte for byte; their
// module is compiled with "-json" added, and `json_options` are the row's JSON option bits.
// A row may also expect its octets to fail decoding with message row `error` (decode_error).
//
// Modules are compiled with codec_rows_default_options() (BER, CER, DER) unless the caller
// gives its own options (for PER rows, e.g. "-per -uper -debug"; for OER rows "-oer -coer
// -debug"). The BER codec registers
// itself here; a test of other rules registers its codec before it runs rows of them
// (registration is process-wide and may be repeated). run_codec_rows returns the number of
// rows whose encoding could not be checked because no encoder of their rules is built.
//
// Every row can also be run with the decoder's input read from a file in blocks of one octet
// (codec_rows_one_octet_blocks, a scope guard): a decoder that reads across its input blocks
// must give the same value, error and count of octets consumed as from one buffer.
//
// Rows of the XML rules (codec::xer, codec::cxer, modules compiled with "-xer -cxer"; codec::exer,
// modules compiled with "-exer" added) give the expected encoding as text, compared byte for
// byte (shown as text on a mismatch), and decode it back like the other rules. Their
// encodings carry no XML declaration unless the row
// clears NO_XML_DECLARATION itself (codec_rows_keep_declaration in `flags`).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

#include "compiler/testing/ctable_fixture.h"
#include "compiler/testing/testdata_text.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/whole_values.h"

// The rules of a row. `ber` writes definite lengths (DEFINITE), `ber_indefinite` indefinite
// lengths (INDEFINITE); CER and DER choose their own length forms.
enum class codec : uint8_t {
    ber, ber_indefinite, cer, der, per_aligned, per_unaligned, oer, coer, json, json_compact, xer, cxer, exer
};

// True for the JSON rules.
inline bool codec_is_json(codec rules) { return rules == codec::json || rules == codec::json_compact; }
// True for the XML rules.
inline bool codec_is_xml(codec rules) { return rules == codec::xer || rules == codec::cxer || rules == codec::exer; }
// True for the rules that write text (JSON and XML): their rows give the expected encoding as
// text instead of hexadecimal, compared byte for byte and shown as text.
inline bool codec_is_text(codec rules) { return codec_is_json(rules) || codec_is_xml(rules); }
// A row flag of the XML rules: the encoding starts with the XML declaration (the runner adds
// NO_XML_DECLARATION to every other XML row). It is no encoding flag of the run-time's.
constexpr uint32_t codec_rows_keep_declaration = 0x80000000u;

// What a row checks.
enum class codec_expect : uint8_t {
    round_trip,   // encode to the octets, decode them back equal, print and re-read equal
    decode_only,  // decode the octets to the value, print and re-read equal
    encode_error, // the encode fails with message row `error`
    any_octets,   // encode (the row's octets are not given), decode that, compare equal, print
    encode_only,  // encode to the octets; nothing decoded (where decoding is checked apart)
    decode_error, // decoding the octets fails with message row `error` (nothing encoded)
};

// Changes a value after it was read, before it is encoded (for values that value notation
// cannot express, such as an out-of-range CHOICE selector).
using codec_value_edit = void (*)(VyrGlobal* world, const ct_type_entry* type, void* value);

struct codec_row {
    const char* label;
    const char* module; // "values/x.asn" (below testdata/) or a module text
    const char* pdu;    // the type's name
    const char* value;  // value notation
    codec rules;
    const char* hex; // the expected encoding; blanks ignored (unused for encode_error)
    codec_expect expect = codec_expect::round_trip;
    int32_t error = 0;  // encode_error: the message row
    uint32_t flags = 0; // further encoding and decoding flags of the row
    codec_value_edit edit = nullptr;
    const char* printed = nullptr;   // when given, the decoded value prints so (blanks folded)
    uint32_t extended = 0;           // extended flags while the value notation is read
    codec_value_edit undo = nullptr; // puts back what `edit` changed before the value is freed
    uint32_t json_options = 0;       // JSON option bits of the row (JSON_* of json_family.h)
};

// The compile options every row module gets, unless the caller gives its own.
inline const char* codec_rows_default_options() {
    return "-ber -der -cer -debug";
}

// ---- Text helpers --------------------------------------------------------------------------

// Octets from hexadecimal text; every other character is ignored.
inline std::vector<unsigned char> codec_hex_octets(const char* hex) {
    std::vector<unsigned char> out;
    int high = -1;
    for (const char* p = hex; p != nullptr && *p != '\0'; ++p) {
        char c = *p;
        int v = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                         : -1;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<unsigned char>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

// "30 03 02 01 05": octets as spaced upper-case hexadecimal.
inline std::string codec_hex_text(const unsigned char* octets, size_t count) {
    std::string out;
    char two[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(two, sizeof two, "%02X", octets[i]);
        if (i) out += ' ';
        out += two;
    }
    return out;
}
inline std::string codec_hex_text(const std::vector<unsigned char>& octets) {
    return codec_hex_text(octets.data(), octets.size());
}

inline const char* codec_name(codec rules) {
    switch (rules) {
    case codec::ber:
        return "BER";
    case codec::ber_indefinite:
        return "BER indefinite";
    case codec::cer:
        return "CER";
    case codec::der:
        return "DER";
    case codec::per_aligned:
        return "PER aligned";
    case codec::per_unaligned:
        return "PER unaligned";
    case codec::oer:
        return "OER";
    case codec::coer:
        return "canonical OER";
    case codec::json:
        return "JSON";
    case codec::json_compact:
        return "JSON compact";
    case codec::xer:
        return "XER";
    case codec::cxer:
        return "CXER";
    case codec::exer:
        return "E-XER";
    }
    return "?";
}

// The rules id and the length-form flags of a row's rules.
inline int32_t codec_rules_id(codec rules) {
    switch (rules) {
    case codec::ber:
    case codec::ber_indefinite:
        return VYR_BER;
    case codec::cer:
        return VYR_CER;
    case codec::der:
        return VYR_DER;
    case codec::per_aligned:
        return VYR_PER_ALIGNED;
    case codec::per_unaligned:
        return VYR_PER_UNALIGNED;
    case codec::oer:
        return VYR_OER;
    case codec::coer:
        return VYR_COER;
    case codec::json:
    case codec::json_compact:
        return VYR_JSON;
    case codec::xer:
        return VYR_XER;
    case codec::cxer:
        return VYR_CXER;
    case codec::exer:
        return VYR_EXER;
    }
    return VYR_BER;
}
inline uint32_t codec_length_flags(codec rules) {
    return rules == codec::ber              ? uint32_t(DEFINITE)
           : rules == codec::ber_indefinite ? uint32_t(INDEFINITE)
                                            : 0u;
}

// The expected octets of a row: its hexadecimal, or for JSON and XML rows the text itself.
inline std::vector<unsigned char> codec_expected_octets(const codec_row& row) {
    if (!codec_is_text(row.rules)) return codec_hex_octets(row.hex);
    const char* text = row.hex != nullptr ? row.hex : "";
    return std::vector<unsigned char>(text, text + std::strlen(text));
}

// How a row's octets are shown: hexadecimal, or JSON and XML text as it stands.
inline std::string codec_octets_text(const codec_row& row, const std::vector<unsigned char>& octets) {
    if (codec_is_text(row.rules)) return std::string(octets.begin(), octets.end());
    return codec_hex_text(octets);
}

// ---- The compiled module and its world -----------------------------------------------------

// One compiled module with a world over its table; the print channel collects into `printed`.
class codec_rows_module {
public:
    codec_rows_module(const std::string& text, const std::string& options) : compilation(text, options) {
        if (compilation.table == nullptr) return;
        link_value_api();
        if (vyrinit(&world, compilation.table) != 0) return;
        alive = true;
        world.chopLength = 0; // whole values, never cut
        vyrSetUserPrintFunction(&world, nullptr, [](VyrGlobal*, const char* text) { printed() += text; });
    }
    ~codec_rows_module() {
        if (alive) vyrterm(&world);
    }
    codec_rows_module(const codec_rows_module&) = delete;
    codec_rows_module& operator=(const codec_rows_module&) = delete;

    // The PDU number of the named type, 0 when it is none.
    int32_t pdu_of(const char* name) const {
        int index = compilation.type_index_named(name);
        if (index < 0) return 0;
        for (int n = 1; n <= compilation.table->pdu_count; ++n)
            if (compilation.pdu_type(n) == index) return n;
        return 0;
    }

    static std::string& printed() {
        static std::string text;
        return text;
    }

    ctable_compilation compilation;
    VyrGlobal world{};
    bool alive = false;
};

// The module text of a row: a file below testdata/ when the field names one (no blank, ends in
// ".asn" or ".asn1"), else the field itself.
inline std::string codec_module_text(const char* module) {
    std::string name = module;
    bool file = name.find_first_of(" \t\n") == std::string::npos &&
                (name.size() > 4 && (name.compare(name.size() - 4, 4, ".asn") == 0 ||
                                     (name.size() > 5 && name.compare(name.size() - 5, 5, ".asn1") == 0)));
    return file ? testdata_text(name) : name;
}

// The compiled module of a row: kept for as long as the following rows name the same module
// with the same options.
inline codec_rows_module& codec_module_for(const char* module, const std::string& options) {
    static std::unique_ptr<codec_rows_module> last;
    static std::string last_key;
    std::string key = options + '\n' + module;
    if (!last || key != last_key) {
        last.reset(); // one compilation alive at a time: the compiler's option state is global
        last = std::make_unique<codec_rows_module>(codec_module_text(module), options);
        last_key = key;
    }
    return *last;
}

// ---- Input in blocks of one octet ----------------------------------------------------------

// While an instance lives, the rows decode their octets from a temporary file read in blocks
// of one octet (`vyrblock` 1) instead of from one buffer.
class codec_rows_one_octet_blocks {
public:
    codec_rows_one_octet_blocks() { active() = true; }
    ~codec_rows_one_octet_blocks() { active() = false; }
    codec_rows_one_octet_blocks(const codec_rows_one_octet_blocks&) = delete;
    codec_rows_one_octet_blocks& operator=(const codec_rows_one_octet_blocks&) = delete;
    static bool& active() {
        static bool on = false;
        return on;
    }
};

// The world's own input operations, while a decode in one-octet blocks runs.
inline const VyrMemoryManager*& codec_rows_real_memory_manager() {
    static const VyrMemoryManager* real = nullptr;
    return real;
}

// Starts a file decode as the world's memory manager does, but reads only one octet into the
// first block; the block itself keeps the world's full block size (other input paths of the
// memory manager read into it too).
inline unsigned char* codec_rows_begin_one_octet(VyrGlobal* w, unsigned char* input, int32_t* length) {
    const VyrMemoryManager* real = codec_rows_real_memory_manager();
    uint32_t full = mm_block_size(w);
    bool made = w->mm.inputBlock == nullptr;
    if (made) w->mm.inputBlock = static_cast<unsigned char*>(w->mm.rawAllocate(full));
    // A nested decode of octets in memory (a contained value) reads no file: the block made
    // for it goes again.
    auto unused_block = [&] {
        if (made && !w->mm.inputStream && !w->mm.inputFromFile && w->mm.inputBlock) {
            w->mm.rawFree(w->mm.inputBlock);
            w->mm.inputBlock = nullptr;
        }
    };
    uint32_t saved = w->vyrblock;
    w->vyrblock = 1;
    unsigned char* block = nullptr;
    try {
        block = real->mm_begin_decode_input(w, input, length);
    } catch (...) {
        w->vyrblock = saved;
        unused_block();
        throw;
    }
    w->vyrblock = saved;
    unused_block();
    return block;
}

// Reads the next block of a file decode: one octet.
inline unsigned char* codec_rows_next_one_octet(VyrGlobal* w, void* state, int32_t* size) {
    const VyrMemoryManager* real = codec_rows_real_memory_manager();
    uint32_t saved = w->vyrblock;
    w->vyrblock = 1;
    unsigned char* block = nullptr;
    try {
        block = real->mm_next_input_block(w, state, size);
    } catch (...) {
        w->vyrblock = saved;
        throw;
    }
    w->vyrblock = saved;
    return block;
}

// Decodes `octets` as `*pdu` from a temporary file marked in `world`, handed to the decoder one
// octet a block through a copy of the world's memory manager whose input operations read one
// octet at a time; the world's own table is put back after the call. A file that cannot be made
// is a test failure (return code -1).
inline int32_t codec_decode_in_one_octet_blocks(VyrGlobal* world, int32_t* pdu,
                                                const std::vector<unsigned char>& octets, void** value,
                                                const std::string& where) {
    const char* directory = std::getenv("TMPDIR");
    std::string path = std::string(directory && *directory ? directory : "/tmp") + "/codec_rows_XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0) {
        ADD_FAILURE() << where << ": no temporary file for the one-octet input";
        return -1;
    }
    bool written = octets.empty() || write(fd, octets.data(), octets.size()) == ssize_t(octets.size());
    close(fd);
    if (!written) {
        std::remove(path.c_str());
        ADD_FAILURE() << where << ": the one-octet input was not written";
        return -1;
    }
    VyrHandle handle = vyrMarkObject(world, MARK_FILE, path.data());
    if (handle <= 0) {
        std::remove(path.c_str());
        ADD_FAILURE() << where << ": the one-octet input file was not marked";
        return -1;
    }
    const VyrMemoryManager* real = world->memoryManager;
    VyrMemoryManager one_octet = *real;
    one_octet.mm_begin_decode_input = codec_rows_begin_one_octet;
    one_octet.mm_next_input_block = codec_rows_next_one_octet;
    codec_rows_real_memory_manager() = real;
    world->memoryManager = &one_octet;
    VyrBuf in{0, reinterpret_cast<unsigned char*>(handle)};
    int32_t rc = vyrDecode(world, pdu, &in, value);
    world->memoryManager = real;
    // The memory manager keeps the unread rest of a file's block for a next record in the same
    // file; every row has a file of its own.
    if (world->mm.initial.ownBuffer) world->blockFree(world, world->mm.initial.ownBuffer);
    world->mm.initial = VyrInitialBuffer{};
    world->mm.initialSet = 0;
    vyrUnmarkObject(world, handle);
    std::remove(path.c_str());
    return rc;
}

// ---- One row ---------------------------------------------------------------------------------

// Reads `text` as a value of `type`; null (and a failure naming `what`) when it cannot.
inline void* codec_load_value(codec_rows_module& m, const ct_type_entry* type, const char* text,
                              const std::string& where, const char* what) {
    vn_source source{0, reinterpret_cast<intptr_t>(text)};
    void* value = nullptr;
    int32_t rc = vyrIaLoadValueNotation(&m.world, type, &source, &value);
    if (rc != 0 || value == nullptr) {
        ADD_FAILURE() << where << ": the " << what << " was not read (value/type API code " << rc
                      << "): " << text;
        return nullptr;
    }
    return value;
}

// Prints value `value` of `pdu`; the text is the whole print ("value T ::= ...").
inline std::string codec_print(codec_rows_module& m, int32_t pdu, void* value) {
    codec_rows_module::printed().clear();
    int32_t rc = VyrPrintPDU(&m.world, pdu, value);
    if (rc != 0) return "print failed with " + std::to_string(rc);
    return codec_rows_module::printed();
}

// The printed value after its "::= " lead, blanks and line breaks outside quotes folded to one
// blank ("{\n  a 1\n}" reads "{ a 1 }").
inline std::string codec_folded_print(const std::string& text) {
    size_t start = text.find("::= ");
    start = start == std::string::npos ? 0 : start + 4;
    std::string out;
    bool blank = false, quoted = false;
    for (size_t i = start; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == ' ' || c == '\n')) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Whether an encode failed because the rules' encoder is not part of this build (message row
// 52, return code 23): the row's encoding is then not checked, and the runner counts it.
inline bool codec_encoder_missing(VyrGlobal* world, int32_t rc) {
    const char* text = vyrGetErrorMsg(world);
    return rc == 23 && text != nullptr &&
           std::strstr(text, std::string(runtime_message_table[52].text, 5).c_str()) != nullptr;
}

// Whether the world's selected rules have an encoder in this build: an encode of PDU number 0
// is refused by a real encoder (message 3) before the value is read, and answered with
// message 52 when there is none.
inline bool codec_encoder_built(VyrGlobal* world) {
    int32_t probe = 0;
    VyrBuf out{0, nullptr};
    int32_t rc = vyrEncode(world, 0, &probe, &out);
    return !codec_encoder_missing(world, rc);
}

// Runs one row; failures are reported through GoogleTest with the row's label. Returns 1 when
// the row's encoding could not be checked because no encoder of its rules is built, else 0.
inline int run_codec_row(const codec_row& row, const std::string& options = codec_rows_default_options()) {
    ber_codec_register();
    json_codec_register();
    std::string where = std::string(row.label) + " (" + row.pdu + ", " + codec_name(row.rules) + ")";
    std::string row_options = options;
    if (codec_is_json(row.rules) && row_options.find("-json") == std::string::npos) row_options += " -json";
    if (row.rules == codec::exer && row_options.find("-exer") == std::string::npos) row_options += " -exer";
    codec_rows_module& m = codec_module_for(row.module, row_options);
    if (!m.alive) {
        ADD_FAILURE() << where
                      << ": the module did not compile or no world came up: " << m.compilation.messages;
        return 0;
    }
    const ct_type_entry* type = m.compilation.type_named(row.pdu);
    int32_t pdu = m.pdu_of(row.pdu);
    if (type == nullptr || pdu == 0) {
        ADD_FAILURE() << where << ": no PDU of that name";
        return 0;
    }
    VyrGlobal* world = &m.world;
    int32_t rules_rc = vyrSetEncodingRules(world, codec_rules_id(row.rules));
    if (rules_rc != 0) {
        ADD_FAILURE() << where << ": the rules cannot be selected (" << rules_rc
                      << "; a codec other than BER must be registered by the test)";
        return 0;
    }
    uint32_t row_flags = row.flags & ~codec_rows_keep_declaration;
    if (codec_is_xml(row.rules) && !(row.flags & codec_rows_keep_declaration)) row_flags |= _XML_DECLARATION;
    vyrSetEncodingFlags(world, codec_length_flags(row.rules) | row_flags);
    vyrSetDecodingFlags(world, row.flags & ~codec_rows_keep_declaration);
    if (codec_is_json(row.rules))
        json_set_options(world, row.rules == codec::json_compact ? -1 : 2, row.json_options);

    uint32_t saved_extended = vyrGetExtendedFlags(world);
    vyrSetExtendedFlags(world, saved_extended | row.extended);
    void* value = nullptr;
    {
        vn_source source{0, reinterpret_cast<intptr_t>(row.value)};
        int32_t rc = vyrIaLoadValueNotation(world, type, &source, &value);
        vyrSetExtendedFlags(world, saved_extended);
        // An open type's value is stored encoded, which takes the encoder.
        if (rc == VN_OPEN_TYPE_NOT_ENCODED && !codec_encoder_built(world)) return 1;
        if (rc != 0 || value == nullptr) {
            ADD_FAILURE() << where << ": the value notation was not read (value/type API code " << rc
                          << "): " << row.value;
            return 0;
        }
    }
    if (row.edit) row.edit(world, type, value);
    // Frees the read value, after `undo` has made it whole again.
    auto free_value = [&] {
        if (row.undo) row.undo(world, type, value);
        vyrIaFreeValue(world, type, value);
    };
    std::vector<unsigned char> expected = codec_expected_octets(row);

    int missing = 0;
    if (row.expect != codec_expect::decode_only && row.expect != codec_expect::decode_error) {
        VyrBuf out{0, nullptr};
        int32_t rc = vyrEncode(world, pdu, value, &out);
        if (codec_encoder_missing(world, rc)) {
            missing = 1;
            if (row.expect == codec_expect::encode_error) {
                free_value();
                return missing;
            }
        } else if (row.expect == codec_expect::encode_error) {
            const runtime_message& msg = runtime_message_table[row.error];
            const char* text = vyrGetErrorMsg(world);
            std::string message = text != nullptr ? text : "";
            EXPECT_EQ(rc, msg.code) << where << ": message " << message;
            // The message's own number and severity ("0009S") open the row's text.
            std::string number(msg.text, 5);
            EXPECT_NE(message.find(number), std::string::npos)
                << where << ": expected " << msg.text << ", got " << message;
            EXPECT_EQ(out.length, 0) << where << ": a failed encode hands back no octets";
            if (rc == 0 && out.value != nullptr) vyrFreeBuf(world, out.value);
            free_value();
            return 0;
        } else {
            const char* text = rc != 0 ? vyrGetErrorMsg(world) : nullptr;
            EXPECT_EQ(rc, 0) << where << ": encode failed: " << (text != nullptr ? text : "");
            if (rc == 0) {
                std::vector<unsigned char> got(out.value, out.value + out.length);
                if (row.expect == codec_expect::any_octets) {
                    expected = got;
                } else {
                    EXPECT_EQ(codec_octets_text(row, got), codec_octets_text(row, expected))
                        << where << ": encoding of " << row.value;
                }
                vyrFreeBuf(world, out.value);
            } else if (row.expect == codec_expect::any_octets) {
                free_value();
                return 0;
            }
        }
    }

    if (row.expect == codec_expect::encode_only ||
        (missing && row.expect == codec_expect::any_octets)) {
        free_value();
        return missing; // no octets to decode
    }
    // Decode the expected octets.
    std::vector<unsigned char> input = expected;
    uint8_t empty = 0;
    VyrBuf in{int32_t(input.size()), input.empty() ? &empty : input.data()};
    int32_t decoded_pdu = pdu;
    void* decoded = nullptr;
    bool in_blocks = codec_rows_one_octet_blocks::active();
    if (in_blocks) where += " [input in blocks of one octet]";
    // A JSON decode leaves the white space after its value unread; from a file the memory
    // manager keeps it for the next record, so the file holds the value alone.
    if (in_blocks && codec_is_json(row.rules))
        while (!input.empty() && std::strchr(" \t\r\n", input.back()) != nullptr) input.pop_back();
    int32_t rc = in_blocks ? codec_decode_in_one_octet_blocks(world, &decoded_pdu, input, &decoded, where)
                           : vyrDecode(world, &decoded_pdu, &in, &decoded);
    if (rc == -1 && in_blocks) {
        free_value();
        return missing;
    }
    if (row.expect == codec_expect::decode_error) {
        const runtime_message& msg = runtime_message_table[row.error];
        const char* text = vyrGetErrorMsg(world);
        std::string message = text != nullptr ? text : "";
        EXPECT_EQ(rc, msg.code) << where << ": decoding " << codec_octets_text(row, expected) << ": " << message;
        EXPECT_NE(message.find(std::string(msg.text, 5)), std::string::npos)
            << where << ": expected " << msg.text << ", got " << message;
        EXPECT_EQ(decoded, nullptr) << where << ": a failed decode hands back no value";
        if (rc == 0 && decoded != nullptr) VyrFreePDU(world, pdu, decoded);
        free_value();
        return missing;
    }
    if (rc != 0) {
        const char* text = vyrGetErrorMsg(world);
        ADD_FAILURE() << where << ": decoding " << codec_octets_text(row, expected) << " failed with " << rc << ": "
                      << (text != nullptr ? text : "");
        free_value();
        return missing;
    }
    // A JSON value ends with its last token: the line feed after an indented text is left.
    size_t consumed = expected.size();
    if (codec_is_json(row.rules))
        while (consumed > 0 && std::strchr(" \t\r\n", expected[consumed - 1]) != nullptr) --consumed;
    EXPECT_EQ(vyrGetDecodedByteCount(world), int32_t(consumed)) << where << ": octets consumed";
    std::string print = codec_print(m, pdu, decoded);
    if (VyrCmpValue(world, pdu, decoded, value) != 0) {
        ADD_FAILURE() << where << ": decoded " << codec_folded_print(print) << ", expected " << row.value
                      << " (read as " << codec_folded_print(codec_print(m, pdu, value)) << ")";
    }
    if (row.printed != nullptr) {
        EXPECT_EQ(codec_folded_print(print), codec_folded_print(row.printed)) << where << ": printed value";
    }

    // The print reads back as the same value.
    void* reread = codec_load_value(m, type, print.c_str(), where, "printed value");
    if (reread != nullptr) {
        EXPECT_EQ(VyrCmpValue(world, pdu, reread, decoded), 0)
            << where << ": the print " << print << " reads back different";
        vyrIaFreeValue(world, type, reread);
    }
    EXPECT_EQ(VyrFreePDU(world, pdu, decoded), 0) << where;
    free_value();
    return missing;
}

// Runs every row; returns the number of rows whose encoding was not checked for want of an
// encoder (a test of encodings skips, saying so, when that is not 0).
template <size_t N>
int run_codec_rows(const codec_row (&rows)[N], const std::string& options = codec_rows_default_options()) {
    int missing = 0;
    for (const codec_row& row : rows)
        missing += run_codec_row(row, options);
    return missing;
}
inline int run_codec_rows(const std::vector<codec_row>& rows,
                          const std::string& options = codec_rows_default_options()) {
    int missing = 0;
    for (const codec_row& row : rows)
        missing += run_codec_row(row, options);
    return missing;
}
