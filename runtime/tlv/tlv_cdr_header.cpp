// Recognising the framing of call-record (CDR) files around BER records: an optional file
// header whose first four octets give the file's length and whose octets 4-7 give the header's
// own length, then records each preceded by a 4- or 5-octet record header that announces the
// record's size, optionally padded to fixed-size blocks. Also the structure probe of the
// listing's long-form length repair.
#include <algorithm>

#include "runtime/tlv/tlv_listing_internal.h"
#include "runtime/tlv/tlv_reader.h"

namespace {

using namespace tlv_listing;

// The smallest file header length, and the data that a file header needs around it.
constexpr uint32_t MIN_FILE_HEADER = 50;
constexpr uint32_t MIN_FILE_LENGTH_WITH_HEADER = 55;
// The records examined at most before framing without file header is accepted.
constexpr int32_t RECORDS_TO_EXAMINE = 5;

// The size of the TLV at `tlv` (header and contents, or up to and including the end-of-contents
// octets of the indefinite form, which must be followed by more data); 0 when it does not
// parse within `remaining`.
uint32_t record_tlv_size(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining) {
    int32_t hl = ber_header_length(world, tlv, remaining);
    if (hl <= 0 || uint32_t(hl) > remaining)
        return 0;
    int32_t length = ber_contents_length(world, tlv, remaining);
    if (length == BER_INCOMPLETE)
        return 0;
    if (length >= 0)
        return uint32_t(hl) + uint32_t(length);
    uint32_t left = remaining;
    const unsigned char* next = ber_skip_tlv(world, tlv, &left);
    return next ? remaining - left : 0;
}

// Checks up to three TLVs of one level and, for constructed ones, their nested TLVs.
bool check_level(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining, int32_t depth) {
    for (int32_t i = 0; i < 3 && tlv && remaining > 0; ++i) {
        // The end-of-contents octets of an enclosing indefinite-length TLV end the level.
        if (depth > 0 && remaining >= 2 && tlv[0] == 0 && tlv[1] == 0)
            return true;
        const unsigned char* cursor = tlv;
        uint32_t left = remaining;
        int32_t length = ber_read_tag_length(world, &cursor, &left);
        if (length == BER_INCOMPLETE || (length == 0 && cursor == tlv))
            return false;
        if (length >= 0 && uint32_t(length) > remaining)
            return false;
        uint32_t hl = uint32_t(cursor - tlv);
        if (hl > remaining)
            return false;
        if ((tlv[0] & 0x20) && walks_nested(depth)) {
            uint32_t inner = length >= 0 ? std::min<uint32_t>(uint32_t(length), remaining - hl) : remaining - hl;
            if (inner > 0 && !check_level(world, tlv + hl, inner, depth + 1))
                return false;
        }
        tlv = ber_skip_tlv(world, tlv, &remaining);
    }
    return true;
}

} // namespace

uint64_t be_read_uint(const unsigned char* octets, int32_t count) {
    uint64_t value = 0;
    for (int32_t i = 0; i < count && i < 8; ++i)
        value = value << 8 | octets[i];
    return value;
}

bool tlv_listing::tlv_check_structure(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining) {
    if (!tlv || remaining == 0)
        return false;
    FlagScope quiet(world, TLV_QUIET);
    return check_level(world, tlv, remaining, 0);
}

bool vyrIaDetectCdrHeader(VyrGlobal* world, const VyrBuf* buffer, cdr_header_info* info) {
    if (!world || !buffer || !buffer->value || buffer->length <= 0 || !info)
        return false;
    const unsigned char* data = buffer->value;
    const uint32_t length = uint32_t(buffer->length);
    const bool detect_only = (info->flags & CDR_DETECT_ONLY) != 0;
    info->file_header_length = 0;
    info->record_header_length = 0;
    uint64_t record = 0;
    // A file header: its first four octets give the file's length, the next four its own.
    if (length >= MIN_FILE_LENGTH_WITH_HEADER) {
        uint64_t announced = be_read_uint(data, 4);
        if (announced > 0 && (info->file_length == 0 || announced == uint64_t(uint32_t(info->file_length)))) {
            uint64_t header = be_read_uint(data + 4, 4);
            if (header >= MIN_FILE_HEADER && header + 1 < length) {
                record = be_read_uint(data + header, 2);
                if (record >= 1 && header + 5 + record < length) {
                    if (info->file_length == 0)
                        info->file_length = int32_t(announced);
                    info->file_header_length = int32_t(header);
                    info->record_header_length = (data[header + 2] & 0xE0) == 0xE0 ? 5 : 4;
                    if (!detect_only) {
                        info->file_header_field = uint32_t(be_read_uint(data + 18, 4));
                        for (int32_t i = 2; i < info->record_header_length; ++i)
                            info->record_header_tail[i - 2] = data[header + uint32_t(i)];
                    }
                } else {
                    record = 0;
                }
            }
        }
    }
    // Records without a file header: octets 2-3 of each record header give the record's size.
    if (info->file_header_length == 0) {
        record = length >= 4 ? be_read_uint(data + 2, 2) : 0;
        if (record >= 1 && record + 4 < length) {
            info->record_header_length = 4;
            if (!detect_only) {
                info->record_header_tail[0] = data[0];
                info->record_header_tail[1] = data[1];
            }
        } else {
            record = 0;
        }
    }
    uint64_t headers = uint64_t(info->record_header_length) + uint64_t(info->file_header_length);
    if (record == 0 || headers > length || record > length - headers)
        return false;

    FlagScope quiet(world, TLV_QUIET);
    const uint32_t record_header = uint32_t(info->record_header_length);
    uint32_t at = uint32_t(info->file_header_length);
    uint32_t previous_padding = 0;
    for (int32_t examined = 0; length - at > record_header; ++examined) {
        if (examined > 0) {
            record = be_read_uint(data + at + 2, 2);
            if (record == 0)
                return false;
            if (previous_padding > record)
                info->flags |= CDR_LONG_PADDING;
        }
        uint32_t tlv = at + record_header;
        uint32_t size = record_tlv_size(world, data + tlv, length - tlv);
        if (size == 0 || size != record)
            return false;
        if (info->file_header_length > 0 || detect_only || info->block_size == 0 ||
            examined + 1 == RECORDS_TO_EXAMINE)
            return true;
        uint32_t padding = 0;
        for (uint32_t p = tlv + size; p < length && data[p] == info->pad_byte; ++p)
            ++padding;
        if (uint64_t(record_header) + record + padding != uint64_t(uint32_t(info->block_size)))
            return true;
        previous_padding = padding;
        at = tlv + size + padding;
    }
    return false;
}
