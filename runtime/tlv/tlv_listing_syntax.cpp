// The syntax form of the TLV listing: one line per TLV with its offset, depth, header length,
// length, constructed or primitive, type name and contents text, such as
//   "  2:d= 2 hl=2 l=   1 prim: INTEGER          :5 (0x05)".
// Offsets count from the start of each PDU; PDUs that follow one another are announced with
// their offset in the whole input.
#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/tlv/tlv_listing_internal.h"
#include "runtime/tlv/tlv_reader.h"

namespace {

using namespace tlv_listing;

// The width that a type name is padded to before the contents text.
constexpr int32_t NAME_WIDTH = 18;

// Prints the line of one TLV (or of an end-of-contents pair) and, for an indefinite-length TLV
// with no contents, the end-of-contents line after it. Returns 0, or 1 when the TLV is bad.
int32_t tlv_syntax_line(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining, int32_t depth,
                        uint32_t offset, bool* indefinite) {
    char* tag_text = vyrIaGetTlvTagText(world, tlv, int32_t(std::min<uint32_t>(remaining, INT32_MAX)));
    if (!tag_text)
        return 1;
    TextScope tag_scope(world, tag_text);
    bool dropped = false;
    if (tlv[0] == 0 && !*indefinite) {
        api_raise_error(world, 73, nullptr, nullptr);
        dropped = true;
    }
    bool bad = false;
    int32_t hl = ber_header_length(world, tlv, remaining);
    bool header_known = hl > 0 && uint32_t(hl) <= remaining;
    int32_t length = BER_INCOMPLETE;
    if (header_known)
        length = ber_contents_length(world, tlv, remaining);
    bool length_known = header_known && length != BER_INCOMPLETE;
    if (length_known)
        tlv_emit(world, "\n");
    else
        bad = true;
    *indefinite = length == BER_INDEFINITE;
    if (length_known && length >= 0 && uint32_t(length) > remaining - uint32_t(hl))
        length = int32_t(remaining - uint32_t(hl));
    int column = tlv_print_right_aligned(world, offset, 3);
    column += tlv_emit(world, ":d=");
    column += tlv_print_right_aligned(world, uint64_t(depth), 2);
    const char* name = dropped ? "Unknown" : tag_text;
    if (!header_known) {
        column += tlv_emit(world, " hl= ???");
    } else if (!length_known) {
        column += tlv_emit(world, " hl=%d l= ???", int(hl));
    } else {
        column += tlv_emit(world, " hl=%d l=", int(hl));
        column += *indefinite ? tlv_emit(world, "-128") : tlv_print_right_aligned(world, uint64_t(length), 4);
        column += tlv_emit(world, "%s", ber_is_constructed(world, tlv, remaining) ? " cons: " : " prim: ");
        column += tlv_emit(world, "%s", name);
    }
    if (length_known && !dropped && std::strcmp(name, "END-OF-CONTENTS") != 0) {
        if (*indefinite && remaining - uint32_t(hl) >= 2 && tlv[hl] == 0 && tlv[hl + 1] == 0) {
            bool inner_indefinite = *indefinite;
            tlv_syntax_line(world, tlv + hl, 2, depth, offset + uint32_t(hl), &inner_indefinite);
        } else {
            int32_t pad = NAME_WIDTH - int32_t(std::strlen(name) + 1);
            if (pad > 0)
                column += tlv_emit(world, "%*s", int(pad), "");
            if (tlv_print_node_contents(world, tlv, remaining, depth - 1, name, column, ":"))
                bad = true;
        }
    }
    return bad ? 1 : 0;
}

// Walks the TLVs of one depth: each TLV's line, the TLVs nested in it one depth further and
// its end-of-contents line. At depth 1 padding between PDUs is skipped and each further PDU is
// announced; *offset counts from the start of the current PDU, *consumed from the start of
// the input.
void tlv_syntax_records(VyrGlobal* world, const unsigned char* tlv, uint32_t* remaining, uint32_t* offset,
                        int32_t depth, uint32_t* consumed) {
    int32_t pdu = 1;
    while (tlv && *remaining > 0) {
        bool indefinite = false;
        uint32_t start_offset = *offset;
        uint32_t before = *remaining;
        int32_t bad = tlv_syntax_line(world, tlv, *remaining, depth, *offset, &indefinite);
        const unsigned char* next = nullptr;
        if (bad == 0) {
            uint32_t contents = *remaining;
            const unsigned char* child =
                walks_nested(depth - 1) ? ber_first_child(world, tlv, &contents) : nullptr;
            if (child && contents > 0) {
                *offset += uint32_t(child - tlv);
                uint32_t inner_remaining = contents;
                uint32_t inner_consumed = 0;
                tlv_syntax_records(world, child, &inner_remaining, offset, depth + 1, &inner_consumed);
                if (indefinite) {
                    const unsigned char* end = child + contents;
                    bool eoc_indefinite = indefinite;
                    if (end + 2 <= tlv + before)
                        tlv_syntax_line(world, end, 2, depth, *offset, &eoc_indefinite);
                }
            }
            next = ber_skip_tlv(world, tlv, remaining);
        }
        uint32_t size = next ? before - *remaining : before;
        *offset = start_offset + size;
        *consumed += size;
        if (!next)
            break;
        if (depth == 1) {
            uint32_t skipped = tlv_skip_padding(world, &next, remaining);
            *consumed += skipped;
            if (skipped > 0 && *remaining == 0)
                break;
            ++pdu;
            tlv_emit(world, "\n\nConcatenated PDU #%d detected at offset %lu, printing ...\n", int(pdu),
                     static_cast<unsigned long>(*consumed));
            *offset = 0;
        }
        tlv = next;
    }
}

} // namespace

void tlv_print_syntax(VyrGlobal* world, VyrBuf* buffer) {
    if (!world || !buffer || !buffer->value || buffer->length <= 0)
        return;
    DecoderScope decoder(world);
    uint32_t remaining = uint32_t(buffer->length);
    uint32_t offset = 0;
    uint32_t consumed = 0;
    tlv_syntax_records(world, buffer->value, &remaining, &offset, 1, &consumed);
}
