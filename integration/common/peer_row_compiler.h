// The sources of the peer-vector rows compiled one at a time (consecutive rows share a source,
// so each is compiled once), and the type and PDU that a row names: shared by the codec tests
// that read the peer rows.
#pragma once

#include <memory>
#include <string>

#include "compiler/testing/ctable_fixture.h"
#include "integration/ber/peer_vectors_reader.h"

// Why a source did not compile: the first message with a line number, or without one the first
// message about the source ("input.asn" (Module): ...), never the banner line.
inline std::string peer_compile_fault(const std::string& messages) {
    size_t at = messages.find("\", line ");
    if (at == std::string::npos) at = messages.find("\"input.asn\"");
    size_t from = at == std::string::npos ? 0 : messages.rfind('\n', at) + 1;
    return "the source does not compile: " + messages.substr(from, messages.find('\n', from) - from);
}

// The row's source behind a directive that makes the row's type a PDU: a type that others
// reference is no PDU of the module by itself, and a module may have none.
inline std::string peer_row_source_as_pdu(const peer_row& row) {
    std::string source = peer_row_source(row);
    size_t end = source.find_first_of(" \t\r\n{");
    return "--<VYR.PDU " + source.substr(0, end) + "." + row.type + ">--\n" + source;
}

// The row as the tests name it in their messages: its line, rules, type and octets.
inline std::string peer_row_where(const peer_row& row) {
    return "line " + std::to_string(row.line) + " (" + row.rules + " " + row.type + " " + row.hex + ")";
}

class peer_row_compiler {
public:
    explicit peer_row_compiler(const char* options) : options_(options) {}

    // The compilation of the row's source and the row's type and PDU number in it. Returns ""
    // when the type is a PDU of the compiled source, otherwise why the row cannot be run.
    std::string target(const peer_row& row, const ct_type_entry** type, int32_t* pdu) {
        std::string why = target_in(peer_row_source(row), row, type, pdu);
        bool no_pdus = compilation_->messages.find("C0220I") != std::string::npos;
        if (why.empty() || (compilation_->table == nullptr && !no_pdus))
            return why;
        // Not a PDU by itself: compiled again with the row's type made one.
        std::string again = target_in(peer_row_source_as_pdu(row), row, type, pdu);
        return again.empty() ? again : why;
    }

    const control_table* table() const { return compilation_ ? compilation_->table : nullptr; }

private:
    std::string target_in(const std::string& source, const peer_row& row, const ct_type_entry** type,
                          int32_t* pdu) {
        if (!compilation_ || source != source_) {
            compilation_.reset();
            compilation_ = std::make_unique<ctable_compilation>(source, options_);
            source_ = source;
        }
        if (!compilation_->table)
            return peer_compile_fault(compilation_->messages);
        int index = compilation_->type_index_named(row.type.c_str());
        *type = compilation_->type_named(row.type.c_str());
        if (*type == nullptr)
            return "the compilation has no type of that name";
        *pdu = 0;
        for (int n = 1; n <= compilation_->table->pdu_count && *pdu == 0; ++n)
            if (compilation_->pdu_type(n) == index)
                *pdu = n;
        if (*pdu == 0)
            return "the type is no PDU of its compilation (others reference it)";
        return "";
    }

    const char* options_;
    std::unique_ptr<ctable_compilation> compilation_;
    std::string source_;
};
