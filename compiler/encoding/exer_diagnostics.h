// Messages of the E-XER analysis: its fatal internal error, the queue of content-model
// and USE-UNION findings (merged when a finding repeats, printed together at the end of
// the pass, and able to tell whether a speculative reading of a type would report
// anything new), and the checks of the C representation that directives chose for types
// carrying encoding instructions.
#pragma once

#include <cstdint>

struct gen_type;
struct exer_type_record;
struct xer_pool;

// The analysis' file code in its internal-error message.
inline constexpr char EXER_FILE_CODE[] = "0001";

// Reports "C1071S: COMPILER ERROR #55 (file:check)." as a fatal error and ends the
// compilation.
[[noreturn]] void exer_internal_error(const char* file_code, int32_t check);

// Codes of queued findings.
enum : uint32_t {
    EXER_DIAG_NON_DETERMINISTIC = 0,      // A1067E (or downgradable)
    EXER_DIAG_MAY_BE_WARNING = 1,         // C1068W
    EXER_DIAG_MAY_BE_ERROR = 2,           // C1072E (or downgradable)
    EXER_DIAG_NON_DETERMINISTIC_WARN = 3, // A1083W
    EXER_DIAG_USE_TYPE_PERMITTED = 4,     // A1043E for USE-TYPE
    EXER_DIAG_UNTAGGED_PERMITTED = 5,     // A1043E for UNTAGGED, always downgradable
    EXER_DIAG_RESTRICTION_6 = 6,          // A1067E with the implementation-restriction note
    EXER_DIAG_RESTRICTION_7 = 7,          // likewise
    EXER_DIAG_EXTENSIBLE_AMBIGUOUS = 8,   // A1192E (or downgradable)
    EXER_DIAG_USE_UNION_FIELDS = 9,       // C1291W
};

// One queued finding.
struct exer_queued_diag {
    uint32_t code;
    const char* name;
    int32_t line;
    char* detail;       // or none
    uint8_t detail_owned; // the detail was allocated for the finding and is freed after printing
    uint8_t downgradable;
};

// Creates the queue pool and clears the analysis flags (part of the analysis' reset).
void exer_diagnostics_reset();
// The queue pool (for tests and the pool walks).
xer_pool* exer_diag_pool();

// Queues a finding and returns the stored record (while speculating, the record is only
// compared and discarded; then the result is none).
exer_queued_diag* exer_queue_diag(uint32_t code, int32_t line, const char* name, char* detail, bool detail_owned,
                                  bool downgradable);
// Equality of two findings: codes, lines, flag bytes and names equal and the details
// both absent or the shorter one a prefix of the longer one.
bool exer_diags_equal(const exer_queued_diag* a, const exer_queued_diag* b);

// Starts speculation (it never nests) and clears the new-finding flag.
void exer_speculate_begin();
// Ends speculation; true when a finding not stored before arose during it.
bool exer_speculate_end();

// Prints every stored finding in storage order and empties the queue.
void exer_flush_diags();

// The checks of the C representation of an analysed type before its content is
// classified; every failure is an error at the type's line (or the component's).
void exer_representation_checks(gen_type* type, const char* name);

// The C1210W check, made whenever an ANY-ELEMENT instruction item becomes a run-time
// flag: only the first time in a compilation, and only under -lean with -saxEncode.
void exer_any_element_check(int32_t instruction_line);
