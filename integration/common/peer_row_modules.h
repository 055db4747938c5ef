// The compiled module of a peer-vector row with a world over it (codec_rows.h), and the row's
// type and PDU number in it: shared by the encoder tests that run the peer rows through
// vyrEncode.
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
