// Test helper shared by the compiler's tests: the option table of the C code generator of
// the family in force, which accepts the options that the compiler library refuses
// (-gendirectives, -keepnames, -userconstraints ...), for as long as the holder lives.
#pragma once

#include "compiler/driver/option_table.h"

class code_generator_options {
public:
    code_generator_options() : saved_(this_program) {
        program_ = {compiler_library_options.rows, compiler_library_options.row_count, PROGRAM_C_COMPILER};
        this_program = &program_;
    }
    ~code_generator_options() { this_program = saved_; }
    code_generator_options(const code_generator_options&) = delete;
    code_generator_options& operator=(const code_generator_options&) = delete;

private:
    option_program program_;
    const option_program* saved_;
};
