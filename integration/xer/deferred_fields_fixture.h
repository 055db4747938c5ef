// The shared fixture of the tests of deferred-decoding fields (open-type kinds 64 and 65) under
// the XML rules: a test turns the module's open-type entries into one of them, naming a PDU of
// the module; decoding a document, reading the field's record and freeing the value.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/common/codec_rows.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

class DeferredFieldsTest : public ::testing::Test {
protected:
    // Makes every open-type entry of the module one of `kind` naming PDU `pdu`.
    virtual void name_type(int32_t pdu, uint32_t kind) {
        const control_table* table = m->compilation.table;
        for (int i = 0; i < table->type_count; ++i) {
            auto& t = const_cast<ct_type_entry&>(table->type_table[i]);
            if (t.kind == K_OPEN_TYPE || t.kind == K_OPEN_TYPE_DEFERRED || t.kind == K_OPEN_TYPE_HANDLE) {
                t.kind = kind;
                t.first_index = uint16_t(pdu);
            }
        }
    }
    void TearDown() override {
        if (m != nullptr) name_type(0, K_OPEN_TYPE);
    }
    void defer_to(const char* type, uint32_t kind = K_OPEN_TYPE_DEFERRED) {
        int32_t pdu = m->pdu_of(type);
        ASSERT_NE(pdu, 0) << type;
        name_type(pdu, kind);
    }

    struct decoded {
        int32_t rc = -1;
        std::string message;
        void* value = nullptr;
        int32_t pdu = 0;
    };
    // Decodes `text` as `pdu_name` under `rules` from one buffer, or with `blocks` from input in
    // blocks of one octet.
    decoded decode_as(const char* pdu_name, int32_t rules, const std::string& text, uint32_t flags, bool blocks) {
        decoded d;
        d.pdu = m->pdu_of(pdu_name);
        vyrSetEncodingRules(world, rules);
        vyrSetDecodingFlags(world, flags);
        std::vector<unsigned char> input(text.begin(), text.end());
        VyrBuf in{int32_t(input.size()), input.data()};
        d.rc = blocks ? codec_decode_in_one_octet_blocks(world, &d.pdu, input, &d.value, text)
                      : vyrDecode(world, &d.pdu, &in, &d.value);
        const char* message = vyrGetErrorMsg(world);
        d.message = d.rc != 0 && message ? message : "";
        vyrSetDecodingFlags(world, 0);
        return d;
    }
    void release(decoded& d) {
        if (d.value)
            VyrFreePDU(world, d.pdu, d.value);
        d.value = nullptr;
    }
    // The open-type record of Holder's body.
    const unsigned char* body_record(const decoded& d, const ct_type_entry** type) {
        const ct_type_entry* holder = m->compilation.type_named("Holder");
        const ct_field_entry* body = table_component(world, holder, 2);
        *type = table_field_type(world, body);
        return static_cast<const unsigned char*>(d.value) + body->offset;
    }
    std::string stored_text(const ct_type_entry* type, const unsigned char* record) {
        open_type_parts parts{};
        if (!read_open_type(type, record, &parts) || !parts.encoding)
            return "(none)";
        return std::string(reinterpret_cast<const char*>(parts.encoding), size_t(parts.length));
    }

    codec_rows_module* m = nullptr;
    VyrGlobal* world = nullptr;
};
