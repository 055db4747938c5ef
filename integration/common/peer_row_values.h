// One peer-vector row run through a world over its compiled table: the row's octets decoded,
// its value notation loaded for the same type, and the two compared with VyrCmpValue. Shared by
// the codec tests that compare the peer rows as values; the values and the world are freed when
// the object goes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/ber/ber_decode_fixture.h"
#include "integration/common/peer_row_compiler.h"
#include "runtime/core/value_compare.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/whole_values.h"

class peer_row_values {
public:
    peer_row_values(const ct_type_entry* row_type, int32_t row_pdu) : type(row_type), pdu(row_pdu) {}
    peer_row_values(const peer_row_values&) = delete;
    peer_row_values& operator=(const peer_row_values&) = delete;
    ~peer_row_values() {
        if (!started_)
            return;
        if (decoded) {
            EXPECT_EQ(VyrFreePDU(&world, pdu, decoded), 0);
        }
        if (loaded) {
            EXPECT_EQ(vyrIaFreeValue(&world, type, loaded), 0);
        }
        vyrterm(&world);
    }

    // Sets up the world over `table`, its printed text gathered in `printed`; vyrinit's code.
    int32_t init(const control_table* table) {
        int32_t rc = vyrinit(&world, table);
        if (rc != 0)
            return rc;
        started_ = true;
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { printed += text; };
        return 0;
    }

    // Decodes the row's octets (trapping) and loads the row's value notation.
    void run(const peer_row& row) {
        world.decodingFlags = TRAPPING;
        std::vector<unsigned char> octets = hex_octets(row.hex);
        VyrBuf input{int32_t(octets.size()), octets.data()};
        rc = vyrDecode(&world, &pdu, &input, &decoded);
        decode_message = rc ? vyrGetErrorMsg(&world) : "";
        vn_source text{0, reinterpret_cast<intptr_t>(row.value.c_str())};
        load_rc = vyrIaLoadValueNotation(&world, type, &text, &loaded);
    }

    // Why the row cannot be compared, or "" when it can: an INTEGER beyond the C integer the
    // compiler chose is refused with its message, and a row may be neither decoded nor loaded.
    std::string left_out_reason() const {
        bool integer = type->kind == K_INTEGER || type->kind == K_INTEGER_UNSIGNED;
        if (rc == 10 && integer && decode_message.rfind("D0023E", 0) == 0)
            return "beyond the compiled C integer (" + decode_message.substr(0, 50) + ")";
        if (rc != 0 && load_rc != 0)
            return "neither decoded nor loaded (" + decode_message + ")";
        return "";
    }

    // Expects both the decode and the load to succeed and the two values to compare equal
    // (the decoded value printed when they do not); whether they did.
    bool expect_equal(const std::string& where, const peer_row& row) {
        EXPECT_EQ(rc, 0) << where << ": " << decode_message;
        EXPECT_EQ(load_rc, 0) << where << ": value notation " << row.value;
        if (rc != 0 || load_rc != 0)
            return false;
        int32_t cmp = VyrCmpValue(&world, pdu, decoded, loaded);
        if (cmp != 0) {
            printed.clear();
            VyrPrintPDU(&world, pdu, decoded);
        }
        EXPECT_EQ(cmp, 0) << where << ": decoded " << printed << " expected " << row.value;
        return cmp == 0;
    }

    VyrGlobal world{};
    const ct_type_entry* type;
    int32_t pdu;
    void* decoded = nullptr;
    void* loaded = nullptr;
    int32_t rc = 0;
    int32_t load_rc = 0;
    std::string decode_message;
    inline static std::string printed;

private:
    bool started_ = false;
};
