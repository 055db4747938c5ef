// The compiler's four recovery points, as exceptions, and the recovery state that the
// parsers set and the error reporter reads.
//
// A recovery point is armed by a `try` block around the code that may abandon its
// work; `leave_through_*` throws the matching type carrying the value that the
// recovery point receives (-1 for every error exit, -2 after the usage text).
#pragma once

struct recovery_jump {
    int value;
};
// Ends the compilation (armed by compile_main).
struct fatal_exit_jump : recovery_jump {};
// Resumes parsing with the next assignment (armed by the module parser).
struct next_assignment_jump : recovery_jump {};
// Abandons the construct being parsed (armed by the parser of that construct).
struct construct_jump : recovery_jump {};
// Abandons a speculative parse that may be retried another way.
struct speculative_jump : recovery_jump {};

[[noreturn]] inline void leave_through_fatal_exit(int value) {
    throw fatal_exit_jump{{value}};
}
[[noreturn]] inline void leave_through_next_assignment(int value) {
    throw next_assignment_jump{{value}};
}
[[noreturn]] inline void leave_through_construct(int value) {
    throw construct_jump{{value}};
}
[[noreturn]] inline void leave_through_speculative(int value) {
    throw speculative_jump{{value}};
}

// What an error does to the parse, set by the parsers around the code they guard and
// read by report_error. All false at the start of a compilation (messages_reset).
struct error_recovery_state {
    bool speculative_active;       // a speculative parse runs: errors leave unprinted and uncounted
    bool next_assignment_armed;    // the next-assignment recovery point may be used
    bool in_construct;             // inside a construct that a syntax error abandons
    bool construct_armed;          // the construct's recovery point may be used
    bool skip_to_end_requested;    // one-shot: the next syntax error skips to the end of the module
    bool skip_assignment_on_error; // a syntax error skips to the next assignment
    bool skip_clause_on_error;     // ... or, inside IMPORTS, past the end of the clause
    bool skip_token_on_error;      // a syntax error skips one token ...
    bool skip_token_blocked;       // ... unless this is set
    bool continue_on_error;        // errors do not recover (the directive-application phase)
    bool in_directive;             // the lexer is inside a directive comment
    bool messages_silenced;        // nothing is reported at all
    bool previous_suppressed;      // the last warning-class message was suppressed
};
extern error_recovery_state recovery_state;

// Sets one recovery flag for the lifetime of the guard and puts its old value back on
// every exit, the exceptional ones included.
class scoped_recovery_flag {
public:
    scoped_recovery_flag(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~scoped_recovery_flag() { flag_ = saved_; }
    scoped_recovery_flag(const scoped_recovery_flag&) = delete;
    scoped_recovery_flag& operator=(const scoped_recovery_flag&) = delete;

private:
    bool& flag_;
    bool saved_;
};
