// Shared set-up of the fuzz targets: compiles an ASN.1 module once through the compiler
// library (the control table lives for the whole run), and makes worlds over such tables
// whose printed output is discarded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// Compiles `asn1_text` with the compiler options `options` and returns the control table, or
// stops the program with the compiler's messages when no table comes out (a broken fuzz set-up
// must not run silently). The table is kept until the program ends.
const control_table* fuzz_compile(const std::string& asn1_text, const char* options);

// The text of TESTDATA_DIR/<relative>; stops the program when the file cannot be read.
std::string fuzz_testdata(const char* relative);

// Sets up `world` over `table` (value layer and BER codec linked) with a print hook and a
// user print function that discard their text; stops the program when vyrinit fails.
void fuzz_world_init(VyrGlobal* world, const control_table* table);

// The type entry named `name` (after its name prefix) in `table`; stops the program when the
// table has none.
const ct_type_entry* fuzz_type_named(const control_table* table, const char* name);

// The round of a decoder target: decodes the `size` octets at `octets` as PDU `pdu` under the
// world's rules with `decode_flags` (with a position tree when `positions`, each of whose
// records found at 16 offsets over the input is classified); a decoded value is printed,
// encoded again with `encode_flags` and freed, the tree before it.
void fuzz_decode_round(VyrGlobal* world, int32_t pdu, const uint8_t* octets, size_t size, uint32_t decode_flags,
                       uint32_t encode_flags, bool positions);

// One ASN.1 module of a fuzz target: its file below TESTDATA_DIR and the compiler options.
struct fuzz_specification {
    const char* file;
    const char* options;
};

// The control tables of a target's modules, each compiled on first use and kept; the index is
// taken modulo the count, so that any input byte picks one.
template <size_t N>
class fuzz_tables {
public:
    explicit fuzz_tables(const fuzz_specification (&specifications)[N]) : specifications_(specifications) {}
    const control_table* at(size_t index) {
        index %= N;
        if (tables_[index] == nullptr)
            tables_[index] = fuzz_compile(fuzz_testdata(specifications_[index].file), specifications_[index].options);
        return tables_[index];
    }
    // Compiles every module (from LLVMFuzzerInitialize, so that no run pays for it).
    void compile_all() {
        for (size_t i = 0; i < N; ++i)
            at(i);
    }

private:
    const fuzz_specification (&specifications_)[N];
    const control_table* tables_[N] = {};
};
