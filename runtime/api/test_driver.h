// The run-time test driver: for each selected encoding rule a PDU value is encoded, its
// encoding shown, decoded again, the decoded value copied and the copy compared with the input,
// every step reported through vyrPrint. The selection comes from a specification text (a
// colon-separated list of keywords: rules, steps and encoder/decoder flags), given by
// vyrSetTestRules or once for the whole process by the environment variable "VYR_TEST_RULES".
// The settings are process-wide; the environment runs tests on one thread at a time.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// Step bits of the test step word.
enum : uint32_t {
    TEST_STEP_ALT = 0x200,
    TEST_STEP_TRACE = 0x400,
    TEST_STEP_PPDU = 0x800,
    TEST_STEP_COPY = 0x1000,
    TEST_STEP_CC = 0x2000,
    TEST_STEP_BUF = 0x4000,
    TEST_STEP_PPER = 0x8000,
    TEST_STEP_PXPER = 0x10000,
    TEST_STEP_COMPRESS = 0x2000000,
    TEST_STEP_ASN1CHOP = 0x20000000,
    TEST_STEP_DEFAULTS_IN_FORCE = 0x40000000,
    TEST_STEP_FROM_ENVIRONMENT = 0x80000000,
};
constexpr uint32_t TEST_STEP_DEFAULT_WORD = 0x4001BC00;
constexpr uint32_t TEST_FLAGS_DEFAULT = 0x40022002;
constexpr uint32_t TEST_PER_PRINT_DEFAULT = 0x662;
constexpr int32_t TEST_CHOP_DEFAULT = 35;
// Room of the rule list: at most 26 rows and the closing 255.
constexpr int32_t TEST_RULE_LIST_MAX = 26;
constexpr uint32_t TEST_RULE_END = 255;
constexpr uint32_t TEST_RULE_ROWS = 13;

// The record vyrGetTestSettings hands out: the caller may write the settings through it.
struct VyrTestSettings {
    uint32_t* rule_list;
    uint32_t* encoding_flags;
    uint32_t* decoding_flags;
    uint32_t* per_print_flags;
    int32_t* chop_value;
    uint32_t* short_mode;
};

// One row of the rule table: rules id and the flags the row adds.
struct test_rule_row {
    uint32_t rules;
    uint32_t encoding_flags;
    uint32_t decoding_flags;
};
extern const test_rule_row test_rule_table[TEST_RULE_ROWS];

// The PER field listings of the PPER and PXPER steps (text, or XML with `xml`) of the encoding
// `input` of PDU *pdu, with the driver's print flags: the encoding-details tracer installs it
// at start-up; without it the steps report that the listing is not available.
using VyrPerListingHook = int32_t (*)(VyrGlobal* world, int32_t* pdu, VyrBuf* input, uint32_t print_flags, bool xml);
extern VyrPerListingHook test_per_listing_hook;

// Tests `value` of PDU `pdu` under every selected rule: 0 when every run succeeded or the call
// was filtered out, else the code of the last failing step; 6 for a null world.
int32_t vyrTestPdu(VyrGlobal* world, int32_t pdu, void* value);
// Sets the selection from a specification text: 1 when it held an option keyword; 0 otherwise
// or while the environment's specification is in force.
int32_t vyrSetTestRules(const char* text);
// The step word; the run filter, rule count and settings record through the out pointers
// (each may be null).
uint32_t vyrGetTestSettings(int32_t* run_filter, int32_t* rule_count, VyrTestSettings** settings);

// Reads "VYR_TEST_RULES" unless the environment's specification is already in force; true
// when it was read and held an option keyword.
bool test_rules_from_env();
// Parses a specification text into the settings: the row of the last option keyword matched
// (a row number of the keyword table), 0 when none.
int32_t test_rules_parse(const char* text);
// The text of the keywords naming the set bits of an encoder/decoder flag word ("NO FLAGS" when
// none), in a static buffer.
const char* test_flags_text(uint32_t flags);
// The name of a rules id as the headers show it ("UNKNOWN RULE" for others).
const char* encoding_rules_name(int32_t rules);
// The header line of a step (0 encoder, 1 decoder, 2 encoder trace, 3 PER listing, 4 XML PER
// listing) into `buffer` (`size` octets); the buffer.
char* test_step_header(VyrGlobal* world, char* buffer, size_t size, int32_t step, int32_t run);
// Writes an encoding that is not text: long ones in lines of 32 octets with runs of equal
// octets shortened.
void print_encoding_dump(VyrGlobal* world, const unsigned char* octets, int32_t length);
// Write a text encoding, control characters as "\xHH" (XML content cut after 1024 characters).
void print_json_text(VyrGlobal* world, const unsigned char* octets, int32_t length);
void print_xml_text(VyrGlobal* world, const unsigned char* octets, int32_t length);

// Puts every setting back to its start-up value (the environment's specification included):
// for tests and for a process that starts over.
void test_settings_reset();
// The current rule list (`count` entries) for inspection.
const uint32_t* test_rule_list_view(int32_t* count);
