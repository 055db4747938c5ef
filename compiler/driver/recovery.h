// The compiler's four recovery points, as exceptions.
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

[[noreturn]] inline void leave_through_fatal_exit(int value) { throw fatal_exit_jump{{value}}; }
[[noreturn]] inline void leave_through_next_assignment(int value) { throw next_assignment_jump{{value}}; }
[[noreturn]] inline void leave_through_construct(int value) { throw construct_jump{{value}}; }
[[noreturn]] inline void leave_through_speculative(int value) { throw speculative_jump{{value}}; }
