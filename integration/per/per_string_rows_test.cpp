#include <gtest/gtest.h>

#include "integration/common/codec_rows.h"
#include "runtime/per/per_dispatch.h"

namespace {

constexpr const char* M = "values/per_strings.asn";
constexpr const char* OPTIONS = "-per -uper -debug";
constexpr codec A = codec::per_aligned;
constexpr codec U = codec::per_unaligned;

const codec_row SMOKE_ROWS[] = {
    {"bits", M, "Bits", "'1011'B", A, "04 B0"},
    {"bits16", M, "Bits16", "'A5F0'H", U, "A5 F0"},
    {"bits ext", M, "BitsExt", "'101'B", A, "40 A0"},
    {"bits ext", M, "BitsExt", "'101'B", U, "54"},
    {"bits ext out", M, "BitsExt", "'101010'B", A, "80 06 A8"},
    {"bits ext out", M, "BitsExt", "'101010'B", U, "83 54"},
    {"octets", M, "Octets", "'ABCD'H", A, "02 AB CD"},
    {"octets ext", M, "OctetsExt", "'0102030405'H", U, "82 80 81 01 82 02 80"},
    {"numeric", M, "Numeric4", "\"1234\"", A, "23 45"},
    {"ia5", M, "Ia5", "\"Hi\"", U, "02 91 A4"},
    {"ia5", M, "Ia5", "\"Hi\"", A, "02 48 69"},
    {"capitals", M, "Capitals", "\"ABC\"", A, "20 41 42 43"},
    {"capitals", M, "Capitals", "\"ABC\"", U, "20 04 40"},
    {"bmp", M, "Bmp", "\"Hi\"", A, "02 00 48 00 69"},
    {"oid", M, "Oid", "{2 999 3}", A, "03 88 37 03"},
    {"utc", M, "Utc", "\"991231235959Z\"", A, "0D 39 39 31 32 33 31 32 33 35 39 35 39 5A"},
};

TEST(PerStringRows, Smoke) {
    per_codec_register();
    run_codec_rows(SMOKE_ROWS, OPTIONS);
}

} // namespace
