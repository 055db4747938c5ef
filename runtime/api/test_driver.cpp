// The run-time test driver: the process-wide settings, the specification parser and the runs
// of vyrTestPdu (see test_driver.h).
#include "runtime/api/test_driver.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/core/diagnostics.h"
#include "runtime/core/encoding_dump.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/real_text.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/world_options.h"

const test_rule_row test_rule_table[TEST_RULE_ROWS] = {
    {0, 0x10, 0},  {0, 0x20, 0},  {3, 0, 0}, {1, 0, 0},  {2, 0, 0},  {5, 0x10, 0}, {6, 0x10, 0},
    {7, 0, 0},     {8, 0x10, 0},  {255, 0, 0}, {9, 0, 0}, {10, 0, 0}, {11, 0, 0},
};

namespace {

// Kind bits of the keyword table.
enum : uint32_t {
    KW_RULE = 0x01,
    KW_ENCODING = 0x02,
    KW_DECODING = 0x04,
    KW_PLAIN_SETS = 0x10,
    KW_STEP = 0x20,
};

struct test_keyword {
    const char* name;
    uint32_t flag_bits;
    uint32_t value;
    uint32_t kind;
};

// Searched in this order, so that abbreviations find the first row they begin.
const test_keyword test_keyword_table[] = {
    {"BER", 0, 0, 0x01},
    {"IBER", 0, 1, 0x01},
    {"DER", 0, 2, 0x01},
    {"PER", 0, 3, 0x01},
    {"UPER", 0, 4, 0x01},
    {"XER", 0, 5, 0x01},
    {"CXER", 0, 6, 0x01},
    {"CER", 0, 7, 0x01},
    {"EXER", 0, 8, 0x01},
    {"OER", 0, 10, 0x01},
    {"COER", 0, 11, 0x01},
    {"JSON", 0, 12, 0x01},
    {"ALT", 0, 0x200, 0x20},
    {"TRACE", 0x2, 0x400, 0x36},
    {"PPDU", 0, 0x800, 0x20},
    {"COPY", 0, 0x1000, 0x20},
    {"CC", 0x800, 0x2000, 0x22},
    {"BUF", 0, 0x4000, 0x20},
    {"PPER", 0, 0x8000, 0x20},
    {"PXPER", 0, 0x10000, 0x20},
    {"BUFFER_PROVIDED", 0x4, 0, 0x16},
    {"RESTRAIN", 0x8, 0, 0x16},
    {"STRICT_PER_ENCODING_OF_DEFAULT_VALUES", 0x8000000, 0, 0x12},
    {"COMPACT_XER_ENCODING", 0x2000000, 0, 0x12},
    {"_XML_DECLARATION", 0x4000000, 0, 0x02},
    {"VYR_RELAXED", 0x400, 0, 0x14},
    {"TRAPPING", 0x200, 0, 0x06},
    {"STRICT_CONSTRAINT_CHECKING", 0x800000, 0, 0x16},
    {"DEFAULT_ALIGN", 0, 0x4000, 0x32},
    {"IGNORE_PDU_TAG", 0x1, 0, 0x14},
    {"DETERMINE_ENC_LENGTH", 0x40, 0, 0x12},
    {"VYR_AUTO_ENCODE_WITHOUT_CHECKING_CONSTRAINT", 0x1000000, 0, 0x12},
    {"OBJECT_HANDLE", 0x1000, 0, 0x14},
    {"DONT_FREE_ENCODED", 0x40000, 0, 0x14},
    {"DONT_DO_ENCODED", 0x80000, 0, 0x14},
    {"DONT_DO_DECODED", 0x100000, 0, 0x14},
    {"SMART_POINTER", 0x200000, 0, 0x14},
    {"DEFINITE", 0x10, 0, 0x12},
    {"INDEFINITE", 0x20, 0, 0x12},
    {"FRONT_ALIGN", 0x80, 0x4000, 0x32},
    {"BACK_ALIGN", 0x100, 0x4000, 0x32},
    {"DEFER", 0x400000, 0, 0x06},
    {"IGNORE_DEFER_DECODING", 0x400000, 0, 0x16},
    {"CONSTRAIN", 0x800, 0, 0x26},
    {"AUTOMATIC_ENCDEC", 0x2000, 0, 0x16},
    {"DEBUGPDU", 0x2, 0x400, 0x36},
    {"COMPRESS", 0x40000000, 0x2000000, 0x36},
    {"STRICT_ENCODING_DECODING_RULES", 0x20000000, 0, 0x16},
    {"ASN1CHOP", 0, 0x20000000, 0x20},
    {"#T", 0, 0x1BC00, 0x20},
};
constexpr int32_t KEYWORD_COUNT = int32_t(sizeof test_keyword_table / sizeof test_keyword_table[0]);
static_assert(KEYWORD_COUNT == 50, "the keyword table has 50 rows");
constexpr int32_t KEYWORD_PPDU_ROW = 14;
constexpr int32_t KEYWORD_ASN1CHOP_ROW = 48;
// The default steps a keyword without "+" drops: TRACE, PPDU, COPY, CC, PPER and PXPER.
constexpr uint32_t DEFAULT_STEPS_MASK = 0xBFFE43FF;

// Encoder/decoder flag bits the driver handles itself.
constexpr uint32_t FLAG_COMPRESS = 0x40000000;
constexpr uint32_t FLAG_STRICT_PER_DEFAULTS = 0x8000000;

// The process-wide settings.
uint32_t test_step_word = TEST_STEP_DEFAULT_WORD;
uint32_t test_encoding_flags = TEST_FLAGS_DEFAULT;
uint32_t test_decoding_flags = TEST_FLAGS_DEFAULT;
uint32_t test_per_print_flags = TEST_PER_PRINT_DEFAULT;
}
VyrPerListingHook test_per_listing_hook = nullptr;
namespace {
int32_t test_chop_value = TEST_CHOP_DEFAULT;
uint32_t test_short_mode = 0;
int32_t test_run_filter = 0;
uint32_t test_rule_list[TEST_RULE_LIST_MAX + 1] = {TEST_RULE_END};
int32_t test_rule_count = 0;
VyrTestSettings test_settings = {test_rule_list,        &test_encoding_flags, &test_decoding_flags,
                                 &test_per_print_flags, &test_chop_value,     &test_short_mode};

// Changes `bits` in one flag word, with the companions that go with them.
void change_flags(uint32_t* word, uint32_t bits, bool set) {
    if (set) {
        *word |= bits;
        if (bits & 0x200)
            *word &= ~0x20000u;
        if (bits & 0x400)
            *word &= ~0x20000000u;
    } else {
        *word &= ~bits;
        if (bits & 0x200)
            *word |= 0x20000u;
    }
}

// The first keyword row whose name begins with `rest`, or -1.
int32_t keyword_row(const std::string& rest) {
    for (int32_t row = 0; row < KEYWORD_COUNT; ++row)
        if (std::strncmp(test_keyword_table[row].name, rest.c_str(), rest.size()) == 0)
            return row;
    return -1;
}

void select_all_rules() {
    int32_t n = 0;
    for (uint32_t row = 0; row < TEST_RULE_ROWS; ++row)
        if (row != 9)
            test_rule_list[n++] = row;
    test_rule_list[n] = TEST_RULE_END;
    test_rule_count = n;
}

// The PER field listing of the PPER or PXPER step over the encoding in `output`.
int32_t per_listing(VyrGlobal* world, int32_t pdu, VyrBuf& output, bool xml) {
    if (!test_per_listing_hook) {
        vyrPrint(world, "the %s listing is not available in this build\n", xml ? "XML PER" : "PER");
        return 18;
    }
    VyrBuf input = output;
    int32_t number = pdu;
    return test_per_listing_hook(world, &number, &input, test_per_print_flags, xml);
}

bool text_rules(int32_t rules) { return rules == VYR_XER || rules == VYR_CXER || rules == VYR_EXER; }

// The output buffer of one pass and what the second pass provides.
struct pass_buffers {
    VyrBuf output{0, nullptr};
    bool chain = false;            // the encoding came as a buffer chain (marked object kind 3)
    int32_t encoded_length = 0;    // length of pass 0's encoding
    int32_t decoded_length = 0;    // decoding length reported by pass 0
    void* provided_output = nullptr;
    uintptr_t* chain_record = nullptr;
    intptr_t chain_handle = 0;
    void* provided_decoded = nullptr;
};

constexpr int32_t MARKED_BUFFER_CHAIN = 3;

void flags_line(VyrGlobal* world, uint32_t flags, int32_t rules, int32_t pass) {
    if (rules != VYR_PER_ALIGNED && rules != VYR_PER_UNALIGNED)
        flags &= ~FLAG_STRICT_PER_DEFAULTS;
    vyrPrint(world, "Flags passed: %s,%s BUFFER PROVIDED.\n", test_flags_text(flags), pass == 0 ? " NO" : "");
}

// Prints the value of `pdu` as the PPDU step does; the failing code or 0.
int32_t print_pdu(VyrGlobal* world, int32_t pdu, void* value) {
    int32_t rc = VyrPrintPDU(world, pdu, value);
    if (rc != 0)
        vyrPrint(world, "VyrPrintPDU failed with return code = %d\n", int(rc));
    return rc;
}

void show_encoding(VyrGlobal* world, const VyrBuf& out, bool chain) {
    int32_t rules = world->encodingRules;
    if (text_rules(rules) && out.length > 0 && !(test_encoding_flags & FLAG_COMPRESS)) {
        if (chain)
            vyrPrintEncodedText(world, out.value, out.length, 0);
        else
            print_xml_text(world, out.value, out.length);
        if (test_short_mode)
            vyrPrint(world, "\n");
    } else if (rules == VYR_JSON) {
        print_json_text(world, out.value, out.length);
    } else if (chain) {
        vyrPrintHex(world, out.value, out.length);
    } else {
        print_encoding_dump(world, out.value, out.length);
    }
}

// One pass of test_run_rule: 0 or the code of the last failing step.
int32_t run_pass(VyrGlobal* world, int32_t pdu, void* value, int32_t run, int32_t pass, pass_buffers& b) {
    int32_t result = 0;
    bool alt = test_step_word & TEST_STEP_ALT;
    char header[160];
    if (pass == 1) {
        if (b.chain) {
            b.provided_output = world->allocate(size_t(b.encoded_length));
            b.chain_record = static_cast<uintptr_t*>(world->allocate(9 * sizeof(uintptr_t)));
            if (!b.provided_output || !b.chain_record)
                return 1;
            std::memset(b.chain_record, 0, 9 * sizeof(uintptr_t));
            b.chain_record[1] = reinterpret_cast<uintptr_t>(b.provided_output);
            b.chain_record[2] = uintptr_t(b.encoded_length);
            b.chain_handle = vyrMarkObject(world, MARKED_BUFFER_CHAIN, b.chain_record);
            b.output = VyrBuf{0, reinterpret_cast<unsigned char*>(b.chain_handle)};
        } else {
            b.provided_output = world->allocate(size_t(b.encoded_length));
            if (!b.provided_output)
                return 1;
            b.output = VyrBuf{b.encoded_length, static_cast<unsigned char*>(b.provided_output)};
        }
    } else {
        b.output = VyrBuf{0, nullptr};
    }

    if (alt) {
        vyrPrint(world, "----- Run %d encoder\n", int(run));
    } else {
        vyrPrint(world, "%s", test_step_header(world, header, sizeof header, 0, run));
        if (!test_short_mode)
            flags_line(world, world->encodingFlags, world->encodingRules, pass);
        if (test_step_word & TEST_STEP_PPDU)
            vyrPrint(world, "\n\tUnencoded PDU...\n\n");
    }
    if (test_step_word & TEST_STEP_PPDU) {
        int32_t rc = print_pdu(world, pdu, value);
        if (rc != 0)
            result = rc;
    }
    if (test_step_word & TEST_STEP_CC) {
        if (!test_short_mode)
            vyrPrint(world, "\n\t%s...\n\n", "Checking constraints");
        int32_t rc = VyrCheckConstraints(world, pdu, value);
        if (rc != 0) {
            vyrPrint(world, "%s with return code = %d\n", "VyrCheckConstraints failed", int(rc));
            result = rc;
        } else if (!test_short_mode) {
            vyrPrint(world, "%s\n", "Constraints checking succeeded");
        }
    }
    if (test_step_word & TEST_STEP_TRACE)
        vyrPrint(world, "%s", test_step_header(world, header, sizeof header, 2, run));

    int32_t rc = vyrEncode(world, pdu, value, &b.output);
    if (rc != 0) {
        const char* message = vyrGetErrorMsg(world);
        vyrPrint(world, "Encoding failed with return code = %d\n%s", int(rc), message ? message : "");
        return rc;
    }
    if (pass == 0) {
        b.chain = b.output.length == 0 && b.output.value &&
                  vyrGetMarkedObjectKind(world, reinterpret_cast<intptr_t>(b.output.value)) == MARKED_BUFFER_CHAIN;
        b.encoded_length = b.output.length;
    }
    if (!alt)
        vyrPrint(world, "\nPDU successfully encoded, in %ld bytes:\n", long(b.output.length));
    show_encoding(world, b.output, pass == 0 ? b.chain : b.chain_handle != 0);

    bool per = world->encodingRules == VYR_PER_ALIGNED || world->encodingRules == VYR_PER_UNALIGNED;
    if (per && (test_step_word & TEST_STEP_PPER)) {
        vyrPrint(world, "%s", test_step_header(world, header, sizeof header, 3, run));
        vyrPrint(world, "\n\tvyrPrintPER output...\n\n");
        VyrBuf saved = b.output;
        rc = per_listing(world, pdu, b.output, false);
        if (rc != 0) {
            const char* message = vyrGetErrorMsg(world);
            vyrPrint(world, "vyrPrintPER failed with return code = %d\n%s", int(rc), message ? message : "");
            result = rc;
        }
        vyrPrint(world, "\n\t vyrPrintPER finished...\n\n");
        b.output = saved;
    }
    if (per && (test_step_word & TEST_STEP_PXPER)) {
        vyrPrint(world, "%s", test_step_header(world, header, sizeof header, 4, run));
        vyrPrint(world, "\n\tvyrPrintXPER output...\n\n");
        VyrBuf saved = b.output;
        rc = per_listing(world, pdu, b.output, true);
        if (rc != 0) {
            const char* message = vyrGetErrorMsg(world);
            vyrPrint(world, "vyrPrintXPER failed with return code = %d\n%s", int(rc), message ? message : "");
            result = rc;
        }
        vyrPrint(world, "\n\t vyrPrintXPER finished...\n\n");
        b.output = saved;
    }
    if (test_short_mode)
        return result;

    if (alt) {
        vyrPrint(world, "===== Run %d decoder\n", int(run));
    } else {
        vyrPrint(world, "%s", test_step_header(world, header, sizeof header, 1, run));
        flags_line(world, world->decodingFlags, world->encodingRules, pass);
    }
    void* decoded = nullptr;
    if (pass == 0) {
        world->decodingLength = 0;
    } else {
        b.provided_decoded = b.decoded_length > 0 ? world->allocate(size_t(b.decoded_length)) : nullptr;
        decoded = b.provided_decoded;
        world->decodingLength = b.provided_decoded ? b.decoded_length : 0;
    }
    if (test_step_word & TEST_STEP_TRACE)
        vyrPrint(world, "\n\tTracing Information from Decoder...\n\n");
    VyrBuf input = b.output;
    if (pass == 0 ? b.chain : b.chain_handle != 0)
        input.length = 0;
    int32_t number = pdu;
    rc = vyrDecode(world, &number, &input, &decoded);
    if (rc != 0) {
        const char* message = vyrGetErrorMsg(world);
        vyrPrint(world, "Decoding failed with return code = %d\n%s", int(rc), message ? message : "");
        return rc;
    }
    int32_t decoded_length = world->decodingLength;
    if (pass == 0)
        b.decoded_length = decoded_length;
    if (!alt) {
        vyrPrint(world, "\nPDU successfully decoded, in %ld bytes\n", long(decoded_length));
        if (test_step_word & TEST_STEP_PPDU)
            vyrPrint(world, "\n\tDecoded PDU...\n\n");
    }
    if (test_step_word & TEST_STEP_PPDU) {
        rc = print_pdu(world, number, decoded);
        if (rc != 0)
            result = rc;
    }
    if (test_step_word & TEST_STEP_COPY) {
        vyrPrint(world, "\nCopying the Decoded PDU...\n");
        void* copy = nullptr;
        rc = VyrCpyValue(world, number, decoded, &copy);
        if (rc != 0) {
            vyrPrint(world, "VyrCpyValue failed with return code = %d\n", int(rc));
            result = rc;
        } else {
            vyrPrint(world, "Comparing the Original and Copied PDUs...\n");
            rc = VyrCmpValue(world, number, value, copy);
            if (rc == 0) {
                vyrPrint(world, "Value comparison succeeded\n");
            } else {
                vyrPrint(world, "VyrCmpValue failed with return code = %d", int(rc));
                if (world->encodingRules == VYR_EXER)
                    vyrPrint(world, ", skipped for E-XER");
                else
                    result = rc;
                vyrPrint(world, "\n");
            }
            rc = VyrFreePDU(world, number, copy);
            if (rc != 0) {
                vyrPrint(world, "VyrFreePDU failed with return code = %d\n", int(rc));
                result = rc;
            }
        }
    }
    if (pass == 0) {
        rc = VyrFreePDU(world, number, decoded);
        if (rc != 0) {
            vyrPrint(world, "VyrFreePDU failed with return code = %d\n", int(rc));
            result = rc;
        }
    }
    return result;
}

// Frees what a pass left: pass 0 the run-time's output, pass 1 the provided blocks.
void end_pass(VyrGlobal* world, int32_t pass, pass_buffers& b) {
    if (pass == 0) {
        if (b.output.value)
            vyrFreeBuf(world, b.output.value);
        b.output = VyrBuf{0, nullptr};
        return;
    }
    if (b.provided_decoded)
        world->free(b.provided_decoded);
    if (b.chain_handle) {
        vyrUnmarkObject(world, b.chain_handle);
        world->free(b.chain_record);
    }
    if (b.provided_output)
        world->free(b.provided_output);
    b.provided_decoded = b.provided_output = nullptr;
    b.chain_record = nullptr;
    b.chain_handle = 0;
}

// Tests one rule: one pass with output the run-time allocates and, with the BUF step, one with
// buffers the driver provides.
int32_t test_run_rule(VyrGlobal* world, int32_t pdu, void* value, int32_t run) {
    pass_buffers b;
    int32_t result = run_pass(world, pdu, value, run, 0, b);
    bool second = result == 0 && (test_step_word & TEST_STEP_BUF) && b.encoded_length > 0;
    if (b.chain && b.encoded_length == 0 && (test_step_word & TEST_STEP_BUF))
        second = false;
    end_pass(world, 0, b);
    if (second) {
        result = run_pass(world, pdu, value, run, 1, b);
        end_pass(world, 1, b);
    }
    return result;
}

} // namespace

void test_settings_reset() {
    test_step_word = TEST_STEP_DEFAULT_WORD;
    test_encoding_flags = test_decoding_flags = TEST_FLAGS_DEFAULT;
    test_per_print_flags = TEST_PER_PRINT_DEFAULT;
    test_chop_value = TEST_CHOP_DEFAULT;
    test_short_mode = 0;
    test_run_filter = 0;
    test_rule_list[0] = TEST_RULE_END;
    test_rule_count = 0;
}

const uint32_t* test_rule_list_view(int32_t* count) {
    if (count)
        *count = test_rule_count;
    return test_rule_list;
}

int32_t test_rules_parse(const char* text) {
    if (!text)
        return 0;
    std::string upper(text);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    int32_t result = 0;
    bool chop_pending = false;
    size_t start = 0;
    while (start <= upper.size()) {
        size_t end = upper.find(':', start);
        if (end == std::string::npos)
            end = upper.size();
        std::string token = upper.substr(start, end - start);
        start = end + 1;
        if (token.empty())
            continue;
        if (std::isdigit(static_cast<unsigned char>(token[0]))) {
            int32_t number = int32_t(std::atoi(token.c_str()));
            if (chop_pending) {
                test_chop_value = number;
                chop_pending = false;
            } else {
                test_run_filter = number;
            }
            continue;
        }
        size_t at = 0;
        bool adding = false, negated = false;
        if (token[at] == '+') {
            adding = true;
            ++at;
        }
        if (token.compare(at, 2, "NO") == 0) {
            negated = true;
            at += 2;
        }
        int32_t row = keyword_row(token.substr(at));
        if (row < 0)
            continue;
        const test_keyword& k = test_keyword_table[row];
        if (k.kind & KW_RULE) {
            if (test_rule_count < 0)
                test_rule_count = 0;
            if (test_rule_count < TEST_RULE_LIST_MAX) {
                test_rule_list[test_rule_count++] = k.value;
                test_rule_list[test_rule_count] = TEST_RULE_END;
            }
            continue;
        }
        if (test_step_word & TEST_STEP_DEFAULTS_IN_FORCE) {
            test_step_word &= ~uint32_t(TEST_STEP_DEFAULTS_IN_FORCE);
            if (!adding)
                test_step_word &= DEFAULT_STEPS_MASK;
        }
        if (k.kind & KW_STEP) {
            if (negated)
                test_step_word &= ~k.value;
            else
                test_step_word |= k.value;
            chop_pending = row == KEYWORD_ASN1CHOP_ROW && !negated;
        }
        if (k.kind & (KW_ENCODING | KW_DECODING)) {
            bool set = (!negated && (k.kind & KW_PLAIN_SETS)) || (negated && !(k.kind & KW_PLAIN_SETS));
            if (k.kind & KW_ENCODING)
                change_flags(&test_encoding_flags, k.flag_bits, set);
            if (k.kind & KW_DECODING)
                change_flags(&test_decoding_flags, k.flag_bits, set);
        }
        result = row;
    }
    return result;
}

bool test_rules_from_env() {
    if (test_step_word & TEST_STEP_FROM_ENVIRONMENT)
        return false;
    const char* text = std::getenv("VYR_TEST_RULES");
    if (!text)
        return false;
    test_rule_count = 0;
    test_rule_list[0] = TEST_RULE_END;
    test_step_word = TEST_STEP_DEFAULT_WORD | TEST_STEP_FROM_ENVIRONMENT;
    return test_rules_parse(text) != 0;
}

int32_t vyrSetTestRules(const char* text) {
    if (test_step_word & TEST_STEP_FROM_ENVIRONMENT)
        return 0;
    test_rule_count = -test_rule_count;
    test_step_word = TEST_STEP_DEFAULT_WORD;
    int32_t parsed = test_rules_parse(text);
    if (test_rule_count < 0)
        test_rule_count = -test_rule_count;
    if (parsed == 0) {
        test_step_word = TEST_STEP_DEFAULT_WORD;
        return 0;
    }
    return 1;
}

uint32_t vyrGetTestSettings(int32_t* run_filter, int32_t* rule_count, VyrTestSettings** settings) {
    if (run_filter)
        *run_filter = test_run_filter;
    if (rule_count)
        *rule_count = test_rule_count;
    if (settings)
        *settings = &test_settings;
    return test_step_word;
}

const char* encoding_rules_name(int32_t rules) {
    switch (rules) {
    case 0: return "BER";
    case 1: return "PER ALIGNED";
    case 2: return "PER UNALIGNED";
    case 3: return "DER";
    case 5: return "XER";
    case 6: return "CXER";
    case 7: return "CER";
    case 8: return "EXER";
    case 9: return "OER";
    case 10: return "COER";
    case 11: return "JSON";
    default: return "UNKNOWN RULE";
    }
}

const char* test_flags_text(uint32_t flags) {
    static char text[512];
    std::strcpy(text, "NO FLAGS");
    size_t used = 0;
    bool first = true;
    for (int32_t row = KEYWORD_COUNT - 1; row >= KEYWORD_PPDU_ROW && flags != 0; --row) {
        const test_keyword& k = test_keyword_table[row];
        if (!(k.kind & (KW_ENCODING | KW_DECODING)) || !(k.flag_bits & flags))
            continue;
        flags &= ~k.flag_bits;
        int n = std::snprintf(text + used, sizeof text - used, "%s%s%s", first ? "" : "+",
                              (k.kind & KW_PLAIN_SETS) ? "" : "NO", k.name);
        if (n > 0)
            used = std::min(sizeof text - 1, used + size_t(n));
        first = false;
    }
    return text;
}

char* test_step_header(VyrGlobal* world, char* buffer, size_t size, int32_t step, int32_t run) {
    int32_t rules = world->encodingRules;
    long number = long(run);
    if (rules == VYR_BER && step <= 2) {
        bool definite = world->encodingFlags & DEFINITE;
        const char* in = definite ? "" : "IN";
        if (step == 0)
            std::snprintf(buffer, size, "%s---------- Run %ld of the BER %sDEFINITE-Length Encoder ----------\n",
                          run == 1 && definite ? "" : "\n", number, in);
        else if (step == 1)
            std::snprintf(buffer, size, "\n========== Run %ld of the BER Decoder for %sDEFINITE PDU ==========\n",
                          number, in);
        else
            std::snprintf(buffer, size, "\n\tTracing Information from the BER %sDEFINITE-Length Encoder...\n\n", in);
        return buffer;
    }
    const char* name = encoding_rules_name(rules);
    switch (step) {
    case 0: std::snprintf(buffer, size, "\n---------- Run %ld of the %s Encoder ----------\n", number, name); break;
    case 1: std::snprintf(buffer, size, "\n========== Run %ld of the %s Decoder ==========\n", number, name); break;
    case 2: std::snprintf(buffer, size, "\n\tTracing Information from the %s Encoder...\n\n", name); break;
    case 3: std::snprintf(buffer, size, "\n========== Run %ld of the %s vyrPrintPER ==========\n", number, name); break;
    case 4:
        std::snprintf(buffer, size, "\n========== Run %ld of the %s vyrPrintXPER ==========\n", number, name);
        break;
    default: std::snprintf(buffer, size, "\n\tUnknown testing step for %s \n\n", name); break;
    }
    return buffer;
}

void print_encoding_dump(VyrGlobal* world, const unsigned char* octets, int32_t length) {
    if (!world || !octets || length <= 0)
        return;
    if (length < 1024) {
        vyrPrintHex(world, octets, length);
        return;
    }
    std::string line;
    int32_t in_line = 0;     // octets counted on the line
    int64_t position = 0;    // characters written on the line
    auto after_octet = [&]() {
        if (in_line >= 32) {
            line += '\n';
            vyrPrint(world, "%s", line.c_str());
            line.clear();
            in_line = 0;
            position = 0;
        } else if (in_line % 4 == 0) {
            line += ' ';
            ++position;
        }
    };
    for (int32_t i = 0; i < length; ++i) {
        int32_t repeats = 0;
        while (i + 1 + repeats < length && octets[i + 1 + repeats] == octets[i])
            ++repeats;
        char hex[48];
        std::snprintf(hex, sizeof hex, "%02X", octets[i]);
        line += hex;
        position += 2;
        if (repeats >= 13) {
            int n = std::snprintf(hex, sizeof hex, "...(length=%lld) ", static_cast<long long>(repeats) + 1);
            line += hex;
            position += n;
            while ((position + 1) % 9 != 0) {
                line += ' ';
                ++position;
            }
            i += repeats;
            in_line = int32_t((position - position / 9) / 2);
        } else {
            ++in_line;
        }
        after_octet();
    }
    if (in_line > 0)
        line += '\n';
    if (!line.empty())
        vyrPrint(world, "%s", line.c_str());
}

namespace {

// Appends one octet of a text encoding, a control character as "\xHH".
void append_text_octet(std::string& out, unsigned char c) {
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        out += escaped;
    } else {
        out += char(c);
    }
}

constexpr size_t XML_CONTENT_LIMIT = 1024;
constexpr size_t PENDING_TEXT_LIMIT = 1984;

} // namespace

void print_json_text(VyrGlobal* world, const unsigned char* octets, int32_t length) {
    if (!world || !octets || length <= 0)
        return;
    std::string out;
    for (int32_t i = 0; i < length; ++i) {
        append_text_octet(out, octets[i]);
        if (out.size() > PENDING_TEXT_LIMIT) {
            vyrPrint(world, "%s", out.c_str());
            out.clear();
        }
    }
    if (!out.empty())
        vyrPrint(world, "%s", out.c_str());
}

void print_xml_text(VyrGlobal* world, const unsigned char* octets, int32_t length) {
    if (!world || !octets || length <= 0)
        return;
    std::string out;
    bool in_markup = false, cut = false;
    size_t content = 0;
    for (int32_t i = 0; i < length; ++i) {
        unsigned char c = octets[i];
        if (c == '<') {
            in_markup = true;
            cut = false;
        }
        if (in_markup) {
            append_text_octet(out, c);
            if (c == '>') {
                in_markup = false;
                content = 0;
            }
        } else if (!cut) {
            if (content == XML_CONTENT_LIMIT) {
                out += "...";
                cut = true;
            } else {
                append_text_octet(out, c);
                ++content;
            }
        }
        if (out.size() > PENDING_TEXT_LIMIT) {
            vyrPrint(world, "%s", out.c_str());
            out.clear();
        }
    }
    if (!out.empty())
        vyrPrint(world, "%s", out.c_str());
}

int32_t vyrTestPdu(VyrGlobal* world, int32_t pdu, void* value) {
    if (!world)
        return 6;
    int32_t run = 0;
    if (world->values.testCounter)
        run = ++*world->values.testCounter;
    test_rules_from_env();
    if (test_run_filter != 0 && test_run_filter != run)
        return 0;

    int32_t saved_rules = world->encodingRules;
    uint32_t saved_encoding = world->encodingFlags;
    uint32_t saved_decoding = world->decodingFlags;
    if (test_rule_count <= 0 || test_rule_list[0] == TEST_RULE_END)
        select_all_rules();
    void* compress = nullptr;
    void* decompress = nullptr;
    vyrGetCompressionHooks(world, &compress, &decompress);
    if (!compress || !decompress) {
        test_encoding_flags &= ~FLAG_COMPRESS;
        test_decoding_flags &= ~FLAG_COMPRESS;
        test_step_word &= ~uint32_t(TEST_STEP_COMPRESS);
    }
    if (test_step_word & TEST_STEP_ASN1CHOP)
        world->chopLength = uint32_t(test_chop_value);
    uint32_t saved_chop = world->chopLength;
    bool alt = test_step_word & TEST_STEP_ALT;
    if (alt)
        world->chopLength = 0;

    int32_t result = 0;
    for (int32_t i = 0; i <= TEST_RULE_LIST_MAX && test_rule_list[i] < TEST_RULE_ROWS; ++i) {
        const test_rule_row& row = test_rule_table[test_rule_list[i]];
        if (row.rules == TEST_RULE_END || vyrSetEncodingRules(world, int32_t(row.rules)) != 0)
            continue;
        int32_t passes = 1;
        if (!(test_step_word & TEST_STEP_COMPRESS) &&
            ((test_encoding_flags | test_decoding_flags) & FLAG_COMPRESS)) {
            test_encoding_flags &= ~FLAG_COMPRESS;
            test_decoding_flags &= ~FLAG_COMPRESS;
            passes = 2;
        }
        for (int32_t pass = 0; pass < passes; ++pass) {
            if (pass == 1) {
                test_encoding_flags |= FLAG_COMPRESS;
                test_decoding_flags |= FLAG_COMPRESS;
            }
            if (vyrSetEncodingFlags(world, row.encoding_flags | test_encoding_flags) != 0 ||
                vyrSetDecodingFlags(world, row.decoding_flags | test_decoding_flags) != 0)
                continue;
            int32_t rc = test_run_rule(world, pdu, value, run);
            if (rc != 0)
                result = rc;
        }
    }
    world->encodingRules = saved_rules;
    world->encodingFlags = saved_encoding;
    world->decodingFlags = saved_decoding;
    if (alt)
        world->chopLength = saved_chop;
    return result;
}
