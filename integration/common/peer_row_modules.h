// The compiled module of a peer-vector row with a world over it (codec_rows.h), the row's type
// and PDU number in it, and the row's value encoded there: shared by the encoder tests that
// run the peer rows through vyrEncode.
#pragma once

#include <string>

#include "integration/common/codec_rows.h"
#include "integration/common/peer_row_compiler.h"

// The module of the row's source compiled with `options` (again with the row's type made a PDU
// when it is none by itself). Returns "" with *module, *type and *pdu set, or why the row cannot
// be run.
inline std::string peer_row_module(const peer_row& row, const std::string& options, codec_rows_module** module,
                                   const ct_type_entry** type, int32_t* pdu) {
    std::string source = peer_row_source(row);
    codec_rows_module* m = &codec_module_for(source.c_str(), options);
    bool no_pdus = m->compilation.messages.find("C0220I") != std::string::npos;
    if (!m->alive && !no_pdus)
        return peer_compile_fault(m->compilation.messages);
    *type = m->alive ? m->compilation.type_named(row.type.c_str()) : nullptr;
    *pdu = m->alive ? m->pdu_of(row.type.c_str()) : 0;
    if (*type == nullptr || *pdu == 0) {
        std::string as_pdu = peer_row_source_as_pdu(row);
        m = &codec_module_for(as_pdu.c_str(), options);
        *type = m->alive ? m->compilation.type_named(row.type.c_str()) : nullptr;
        *pdu = m->alive ? m->pdu_of(row.type.c_str()) : 0;
    }
    if (*type == nullptr || *pdu == 0)
        return "no PDU of that name in the compilation";
    *module = m;
    return "";
}

// Reads the row's value into a value of `type` and encodes it as PDU `pdu` under the rules and
// flags already set on the module's world; the value is freed. Returns "" with the encoding in
// *got and *encoded true; "" with *encoded false after a failed encode (reported through
// GoogleTest with `where`); or why the value notation was not read.
inline std::string peer_row_encode(const peer_row& row, codec_rows_module* m, const ct_type_entry* type,
                                   int32_t pdu, const std::string& where, std::string* got, bool* encoded) {
    *encoded = false;
    void* value = nullptr;
    vn_source text{0, reinterpret_cast<intptr_t>(row.value.c_str())};
    int32_t load_rc = vyrIaLoadValueNotation(&m->world, type, &text, &value);
    if (load_rc != 0)
        return "the value notation is not read (value/type API code " + std::to_string(load_rc) + ")";
    VyrBuf out{0, nullptr};
    int32_t rc = vyrEncode(&m->world, pdu, value, &out);
    const char* message = rc != 0 ? vyrGetErrorMsg(&m->world) : nullptr;
    EXPECT_EQ(rc, 0) << where << ": " << (message != nullptr ? message : "");
    if (rc == 0) {
        got->assign(reinterpret_cast<char*>(out.value), size_t(out.length));
        *encoded = true;
        vyrFreeBuf(&m->world, out.value);
    }
    vyrIaFreeValue(&m->world, type, value);
    return "";
}
