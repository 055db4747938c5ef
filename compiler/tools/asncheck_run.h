// What asncheck does with the control table of a compilation: listing the PDUs, decoding a
// file (printed with its leaves, checked against its constraints, written as CSV), encoding
// the value of a value file and running the test driver over it. Each job sets up a world of
// the run-time over the table, reports on the standard output and answers whether it
// succeeded; the command line and the compilation are asncheck.cpp's.
#pragma once

#include <cstdint>

struct compiler_context;
struct control_table;

// One row of the encoding rules that "--rules NAME" chooses: the name on the command line,
// the run-time's rules, the compiler option that selects them, the encoding flags of an
// encode, the test driver's name of the rules, a title, and whether a TLV listing shows the
// encoding (the BER family).
struct asncheck_rules {
    const char* name;
    int32_t rules;
    const char* compiler_option;
    uint32_t encode_flags;
    const char* test_name;
    const char* title;
    bool tlv;
};

// The rules "--rules NAME" names, or null.
const asncheck_rules* asncheck_rules_named(const char* name);
// The names of all rules, separated by ", " (for messages and the usage).
const char* asncheck_rules_names();

// What the jobs share: the table, the compilation's rows (the modules of the PDUs), the PDU
// that "--pdu" names (null: found from the input) and the rules (null: BER, and for --encode
// BER and DER).
struct asncheck_job {
    const control_table* table;
    const compiler_context* context;
    const char* pdu_name;
    const asncheck_rules* rules;
};

// Lists every PDU with its components. False (with a message) when no world can be set up.
bool asncheck_list_pdus(const asncheck_job& job);
// Decodes the file and prints the value and one line per leaf: path, display text, octets.
bool asncheck_decode(const asncheck_job& job, const char* file_name);
// Decodes the file (open types resolved) and checks the value against its constraints; a
// broken constraint is a result, not a failure.
bool asncheck_check(const asncheck_job& job, const char* file_name);
// Decodes the file, writes the value as CSV record by record and reads the first record back.
bool asncheck_csv(const asncheck_job& job, const char* file_name);
// Reads the file's value and encodes it (BER and DER, or under the chosen rules), each
// encoding shown, decoded back, compared and printed.
bool asncheck_encode(const asncheck_job& job, const char* file_name);
// Reads the file's value and runs the test driver over it for every rule the compilation
// selected, or for the chosen rules.
bool asncheck_test(const asncheck_job& job, const char* file_name);
