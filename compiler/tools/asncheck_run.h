// What asncheck does with the control table of a compilation: listing the PDUs, decoding a
// file (printed with its leaves, checked against its constraints, written as CSV), encoding
// the value of a value file and running the test driver over it. Each job sets up a world of
// the run-time over the table, reports on the standard output and answers whether it
// succeeded; the command line and the compilation are asncheck.cpp's.
#pragma once

#include <cstddef>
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
// The rows of the rules, in the order of the usage (BER, DER, CER, PER, UPER, OER, COER,
// JSON, XER, CXER, E-XER): their number, and row i (null past the last).
size_t asncheck_rules_count();
const asncheck_rules* asncheck_rules_at(size_t i);
// The names of all rules, separated by ", " (for messages and the usage).
const char* asncheck_rules_names();

// What the jobs share: the table, the compilation's rows (the modules of the PDUs), the PDU
// that "--pdu" names (null: found from the input), the rules of --rules (null: BER for the
// decoding jobs), the rules that the compilation was given by name (bit i for row i of the
// rules: what --encode writes without --rules), the length at which printed contents are cut
// (0: printed whole), the elements of each list that --decode lists as leaves (0: all of
// them, and the lists that VYR.Truncate cuts decoded whole) and the compiler's messages that
// dropped definitions.
struct asncheck_job {
    const control_table* table;
    const compiler_context* context;
    const char* pdu_name;
    const asncheck_rules* rules;
    uint32_t named_rules;
    uint32_t cut_length;
    uint32_t list_elements;
    const char* messages;   // the compiler's C1215W lines (definitions dropped as incomplete)
};
// The elements of a list that --decode lists by default: the position tree of a list costs
// memory per element, so a long list keeps records for this many and counts the others.
constexpr uint32_t ASNCHECK_LISTED_ELEMENTS = 1000;

// What a job that decodes a file came to; each value is also asncheck's exit status for it.
// When jobs end differently the status is the gravest: failed, then not decoded, then
// constraint broken, then octets left.
enum asncheck_outcome : int {
    ASNCHECK_DONE = 0,
    ASNCHECK_FAILED = 1,             // the job could not be done (an unreadable file, no PDU, ...)
    ASNCHECK_NOT_DECODED = 3,        // the decoder refused the encoding
    ASNCHECK_CONSTRAINT_BROKEN = 4,  // the value breaks a constraint
    ASNCHECK_OCTETS_LEFT = 5,        // octets follow the end of the PDU's encoding
};

// The graver of two outcomes.
asncheck_outcome graver_outcome(asncheck_outcome a, asncheck_outcome b);

// Lists every PDU with its components. False (with a message) when no world can be set up.
bool asncheck_list_pdus(const asncheck_job& job);
// Decodes the file and prints the value and one line per leaf: path, display text, octets.
asncheck_outcome asncheck_decode(const asncheck_job& job, const char* file_name);
// Decodes the file (open types resolved) and checks the value against its constraints.
asncheck_outcome asncheck_check(const asncheck_job& job, const char* file_name);
// Decodes the file, writes the value as CSV record by record and reads the first record back.
asncheck_outcome asncheck_csv(const asncheck_job& job, const char* file_name);
// Reads the file's value and encodes it under the rules of --rules, else under each rule the
// compilation was given by name (in the order of the rules' rows): each binary encoding shown
// in hexadecimal, decoded back, compared and printed; JSON written compact and indented, XER,
// CXER and E-XER as text, each text read back. False when a step of a rule asked for fails
// (a rule that the compilation did not select among them).
bool asncheck_encode(const asncheck_job& job, const char* file_name);
// Reads the file's value and runs the test driver over it for every rule the compilation
// selected, or for the chosen rules.
bool asncheck_test(const asncheck_job& job, const char* file_name);
