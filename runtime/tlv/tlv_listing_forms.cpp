// The hexadecimal and decomposed forms of the TLV listing: the record loop that both share
// (CDR headers, padding, concatenated records, nested TLVs, end-of-contents lines), the line
// of one TLV in each form, the long-form length repair of the hexadecimal form, and the
// printing helpers that the syntax form uses too.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"
#include "runtime/tlv/tlv_listing_internal.h"
#include "runtime/tlv/tlv_reader.h"

namespace tlv_listing {

namespace {

// API codes of the walk.
enum : int32_t {
    IA_OUT_OF_MEMORY = 1,
    IA_BAD_ENCODING = 17,
    IA_LENGTH_PAST_DATA = 35,
    IA_HEADER_PAST_DATA = 38,
    IA_ZERO_TAG = 73,
};

// Extended option bit: padding runs of 00 or FF octets are detected automatically.
constexpr uint32_t XF_AUTO_PADDING = 0x800;

const char HEX_DIGITS[] = "0123456789ABCDEF";

// Raises an API code with two numbers as its arguments.
void raise_numbers(VyrGlobal* world, int32_t code, int64_t first, int64_t second) {
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    api_raise_error(world, code, api_number_word(clamp(first)), api_number_word(clamp(second)));
}
// Raises an API code with a TLV address and a remaining count.
void raise_at(VyrGlobal* world, int32_t code, const unsigned char* tlv, uint32_t remaining) {
    api_raise_error(world, code, tlv, api_number_word(int32_t(std::min<uint32_t>(remaining, INT32_MAX))));
}

// The shortening limit of the hexadecimal contents on a line that starts at `column`.
int32_t hex_limit(const VyrGlobal* world, int32_t column) {
    uint32_t chop = world->chopLength;
    int32_t room = HEX_LINE_WIDTH - column;
    int32_t limit;
    if (chop == 0 || chop > uint32_t(LONGEST_CONTENTS))
        limit = LONGEST_CONTENTS;
    else if (int64_t(chop) < room || chop == DEFAULT_CHOP_LIMIT)
        limit = room;
    else
        limit = int32_t(chop);
    return std::max(limit, SMALLEST_LIMIT);
}

} // namespace

int tlv_emit(VyrGlobal* world, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // A constant piece, or one text given by "%s": printed as it is, without formatting it.
    const char* piece = std::strchr(format, '%') ? nullptr : format;
    if (!piece && std::strcmp(format, "%s") == 0) {
        va_list first;
        va_copy(first, arguments);
        piece = va_arg(first, const char*);
        va_end(first);
    }
    if (piece) {
        va_end(arguments);
        size_t length = std::strlen(piece);
        if (length > 0)
            vyrPrint(world, "%s", piece);
        return int(length);
    }
    va_list copy;
    va_copy(copy, arguments);
    // Most pieces are short: formatted once on the stack, on the heap only when longer.
    char small[256];
    int needed = std::vsnprintf(small, sizeof small, format, arguments);
    va_end(arguments);
    if (needed > 0 && size_t(needed) < sizeof small) {
        vyrPrint(world, "%s", small);
    } else if (needed > 0) {
        std::string text(size_t(needed), '\0');
        std::vsnprintf(text.data(), size_t(needed) + 1, format, copy);
        vyrPrint(world, "%s", text.c_str());
    }
    va_end(copy);
    return needed > 0 ? needed : 0;
}

int tlv_print_hex_octets(VyrGlobal* world, const unsigned char* octets, uint32_t count, int32_t indent,
                         const char* suffix) {
    if (count == 0)
        return 0;
    std::string text(size_t(std::max(indent, 0)), ' ');
    text.reserve(text.size() + 2 * size_t(count) + (suffix ? std::strlen(suffix) : 0));
    for (uint32_t i = 0; i < count; ++i) {
        text += HEX_DIGITS[octets[i] >> 4];
        text += HEX_DIGITS[octets[i] & 0xF];
    }
    if (suffix)
        text += suffix;
    vyrPrint(world, "%s", text.c_str());
    return int(text.size());
}

int tlv_print_right_aligned(VyrGlobal* world, uint64_t number, int32_t width) {
    // The text "%*llu" gives, written here without a formatted print (one per listed TLV): the
    // digits padded with spaces to the width, on the left (on the right for a negative width).
    char digits[24];
    int count = 0;
    for (uint64_t rest = number; count == 0 || rest != 0; rest /= 10)
        digits[count++] = char('0' + rest % 10);
    int64_t field = width < 0 ? -int64_t(width) : int64_t(width);
    int64_t pad = field > count ? field - count : 0;
    char text[256];
    if (pad + count >= int64_t(sizeof text))
        return tlv_emit(world, "%*llu", int(width), static_cast<unsigned long long>(number));
    char* at = text;
    if (width > 0)
        at = std::fill_n(at, pad, ' ');
    while (count > 0)
        *at++ = digits[--count];
    if (width < 0)
        at = std::fill_n(at, pad, ' ');
    *at = '\0';
    vyrPrint(world, "%s", text);
    return int(at - text);
}

void tlv_print_contents_text(VyrGlobal* world, const char* text, const char* type_name, int32_t column) {
    uint32_t flags = tlv_flags(world);
    size_t length = std::strlen(text);
    if (flags & TLV_NO_SHORTENING) {
        tlv_emit(world, "%s", text);
        return;
    }
    bool whole = type_name && (std::strstr(type_name, "Time") || std::strstr(type_name, "REAL") ||
                               std::strstr(type_name, "INTEGER")) &&
                 !(flags & TLV_CONTENTS_FALLBACK);
    uint32_t chop = world->chopLength;
    int32_t room = TEXT_LINE_WIDTH - column;
    int32_t limit;
    if (chop == 0 || chop > uint32_t(LONGEST_CONTENTS) || whole)
        limit = LONGEST_CONTENTS;
    else if (int64_t(chop) < room || chop == DEFAULT_CHOP_LIMIT)
        limit = room;
    else
        limit = int32_t(chop);
    limit = std::max(limit, SMALLEST_LIMIT);
    if (length <= size_t(limit)) {
        tlv_emit(world, "%s", text);
        return;
    }
    std::string cut(text, size_t(limit) - 3);
    cut += "...";
    tlv_emit(world, "%s", cut.c_str());
}

uint32_t tlv_skip_padding(VyrGlobal* world, const unsigned char** cursor, uint32_t* remaining) {
    if (*remaining == 0)
        return 0;
    uint32_t flags = tlv_flags(world);
    bool automatic = (world->extendedFlags & XF_AUTO_PADDING) != 0;
    int32_t pad = world->values.tlvPadByte;
    const unsigned char* p = *cursor;
    auto in_set = [&](unsigned char c) {
        if (pad != 0)
            return c == static_cast<unsigned char>(pad - 1);
        return c == 0x00 || c == 0xFF;
    };
    if (pad != 0 ? !((flags & TLV_PAD_BYTES) || automatic) : ((flags & TLV_PAD_BYTES) || !automatic))
        return 0;
    if (pad == 0 && p[0] != 0x00 && p[0] != 0xFF)
        return 0;
    uint32_t count = 0;
    while (count < *remaining && in_set(p[count]))
        ++count;
    if (count == 0)
        return 0;
    unsigned byte = pad != 0 ? unsigned(pad - 1) & 0xFF : p[0];
    tlv_emit(world, "\n\nPadding byte '0x%s%X' detected, skipping %lu bytes ...\n\n", byte < 16 ? "0" : "", byte,
             static_cast<unsigned long>(count));
    tlv_print_hex_octets(world, p, count, 0, "");
    *cursor += count;
    *remaining -= count;
    return count;
}

bool tlv_skip_cdr_header(VyrGlobal* world, int32_t n, const unsigned char** cursor, uint32_t* remaining,
                         const char* kind) {
    if (n <= 0 || *remaining <= uint32_t(n))
        return false;
    tlv_emit(world, "\nCDR %s header detected, skipping %d bytes ...\n", kind, int(n));
    tlv_print_hex_octets(world, *cursor, uint32_t(n), 0, "");
    *cursor += n;
    *remaining -= uint32_t(n);
    return true;
}

bool tlv_print_node_contents(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining, int32_t level,
                             const char* name, int32_t column, const char* lead) {
    char* text = tlv_contents_text(world, tlv, remaining);
    {
        TextScope text_scope(world, text);
        bool constructed = (tlv[0] & 0x20) != 0 && walks_nested(level);
        if (text && (!constructed || (tlv_flags(world) & TLV_CONTENTS_FALLBACK)))
            tlv_print_contents_text(world, text, name, column + tlv_emit(world, "%s", lead));
    }
    bool fallback = (tlv_flags(world) & TLV_CONTENTS_FALLBACK) != 0;
    world->valueApi.optionBits &= ~TLV_CONTENTS_FALLBACK;
    return fallback;
}

uint32_t tlv_octets_after_header(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining, int32_t hl,
                                 int32_t length) {
    uint32_t after_header = remaining - uint32_t(hl);
    if (length >= 0)
        return std::min<uint32_t>(uint32_t(length), after_header);
    uint32_t left = remaining;
    {
        FlagScope quiet(world, TLV_QUIET);
        ber_skip_tlv(world, tlv, &left);
    }
    return remaining - left - uint32_t(hl);
}

namespace {

// ---- Hexadecimal line --------------------------------------------------------------------------

// The long-form length repair: when the first length octet of the TLV is 00, the octet after
// it has bit 8 set and the data does not parse as it stands, 00 is taken for 81 (the octet is
// changed in place). True when the repair was made and kept.
bool repair_long_form(VyrGlobal* world, unsigned char* tlv, uint32_t remaining, int32_t t) {
    VyrInnerGlobal* inner = world->inner;
    if (!(tlv_flags(world) & TLV_REPAIR) || !inner || inner->tlvFixCount >= TLV_MAX_REPAIRS)
        return false;
    if (tlv[0] == 0 || uint32_t(t) + 1 >= remaining || tlv[t] != 0x00 || !(tlv[t + 1] & 0x80))
        return false;
    bool parses;
    {
        FlagScope quiet(world, TLV_QUIET);
        uint32_t saved_extra = inner->apiStateBits;
        inner->apiStateBits |= API_STATE_PREMATURE_END_OK;
        parses = tlv_check_structure(world, tlv, remaining);
        inner->apiStateBits = saved_extra;
    }
    if (parses)
        return false;
    tlv[t] = 0x81;
    // With 81 the header is t + 2 octets and the length is the octet after it.
    uint32_t hl = uint32_t(t) + 2;
    if (hl <= remaining && uint32_t(tlv[t + 1]) <= remaining - hl) {
        tlv_emit(world, "\nPossible invalid length in the long form; continuing as if '81' were used instead of '00':");
        inner->tlvFixCount++;
        return true;
    }
    tlv[t] = 0x00;
    return false;
}

// Prints the hexadecimal line of one TLV: identifier, length and (for a primitive TLV) its
// contents, shortened to the line. Returns 0, or 1 when the TLV is bad (its level ends).
int32_t tlv_print_node_hex(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining, int32_t level,
                           bool* indefinite) {
    bool good = false;
    *indefinite = false;
    if (tlv[0] == 0)
        api_raise_error(world, IA_ZERO_TAG, nullptr, nullptr);
    const unsigned char* cursor = tlv;
    uint32_t left = remaining;
    int32_t t = ber_skip_tag(world, &cursor, &left);
    if (t == BER_INCOMPLETE) {
        tlv_emit(world, "\n");
        tlv_print_hex_octets(world, tlv, remaining, 2 * level, "");
        raise_at(world, IA_BAD_ENCODING, tlv, remaining);
        return 1;
    }
    if (t == 0)
        return 0;
    *indefinite = tlv[t] == 0x80;
    int32_t hl = t + 1 + (tlv[t] & 0x80 ? tlv[t] & 0x7F : 0);
    bool known = false;
    bool repaired = false;
    int32_t length = 0;      // as read
    int32_t shown = 0;       // the contents length used for the line
    if (uint32_t(hl) > remaining) {
        raise_numbers(world, IA_HEADER_PAST_DATA, hl, remaining);
    } else {
        repaired = repair_long_form(world, const_cast<unsigned char*>(tlv), remaining, t);
        if (repaired)
            hl = t + 2;
        cursor = tlv;
        left = remaining;
        length = ber_read_tag_length(world, &cursor, &left);
        if (length == BER_INCOMPLETE) {
            raise_at(world, IA_BAD_ENCODING, tlv, remaining);
        } else if (length >= 0 && uint32_t(length) > remaining - uint32_t(hl)) {
            known = true;
            raise_numbers(world, IA_LENGTH_PAST_DATA, length, int64_t(remaining) - hl);
            shown = int32_t(remaining - uint32_t(hl));
        } else {
            known = true;
            good = true;
            shown = length;
            tlv_emit(world, "\n");
        }
    }
    // Header: identifier octets, the form marker, the length octets within the data.
    bool plain = good && !repaired;
    int column = tlv_print_hex_octets(world, tlv, uint32_t(t), 2 * level,
                                      *indefinite ? (plain ? " 80" : " ?80") : (plain ? " " : " ?"));
    if (!*indefinite) {
        uint32_t count = std::min<uint32_t>(uint32_t(hl - t), remaining - uint32_t(t));
        if (repaired) {
            // The line shows the 00 that stood in the input.
            static const unsigned char zero = 0;
            column += tlv_print_hex_octets(world, &zero, 1, 0, "");
            column += tlv_print_hex_octets(world, tlv + t + 1, count - 1, 0, "");
        } else {
            column += tlv_print_hex_octets(world, tlv + t, count, 0, "");
        }
        if (tlv[t] & 0x80)
            column += tlv_emit(world, "(%ld)", long(known ? length : 0));
    }
    // Contents.
    bool deep = !walks_nested(level);
    if (good && *indefinite && remaining - uint32_t(hl) >= 2 && tlv[hl] == 0 && tlv[hl + 1] == 0) {
        tlv_emit(world, "\n%*s%s", int(2 * level), "", "00 00");
        return 0;
    }
    if (good && (tlv[0] & 0x20) && !deep)
        return 0;
    if (!known)
        return 1;
    uint32_t n = tlv_octets_after_header(world, tlv, remaining, hl, shown);
    if (*indefinite && n >= 2 && tlv[hl + n - 2] == 0 && tlv[hl + n - 1] == 0)
        n -= 2;     // the end-of-contents octets are not contents
    if (n > 0) {
        uint32_t wanted = 2 * n;
        uint32_t show = n;
        const char* dots = "";
        if (!(tlv_flags(world) & TLV_NO_SHORTENING)) {
            int32_t limit = hex_limit(world, column);
            if (wanted > uint32_t(limit)) {
                show = (uint32_t(limit) + 1) / 2;
                dots = "...";
            }
        }
        tlv_print_hex_octets(world, tlv + hl, show, 1, dots);
    }
    return good ? 0 : 1;
}

// ---- Decomposed line ---------------------------------------------------------------------------

// The words at which a long type name is split over two lines, in the order they are tried,
// with the names they are not used for (or, for "STRING", the only name it is used for).
struct SplitWord {
    const char* word;
    const char* except[2];
    const char* only;
};
const SplitWord split_words[] = {
    {"String", {"BMPString", "IA5String"}, nullptr},
    {"Time", {"UTCTime", nullptr}, nullptr},
    {"STRING", {nullptr, nullptr}, "CHARACTER STRING"},
    {"IDENTIFIER", {nullptr, nullptr}, nullptr},
    {"Descriptor", {nullptr, nullptr}, nullptr},
};

// The position at which `name` is split, or npos.
size_t split_position(const std::string& name) {
    for (const SplitWord& w : split_words) {
        if (w.only && name != w.only)
            continue;
        if ((w.except[0] && name == w.except[0]) || (w.except[1] && name == w.except[1]))
            continue;
        size_t at = name.find(w.word);
        if (at != std::string::npos && at > 0)
            return at;
    }
    return std::string::npos;
}

// Prints the Type column of a decomposed line; returns the characters of its last line.
int print_type_column(VyrGlobal* world, const unsigned char* tlv, const char* tag_text, int32_t level) {
    int n;
    if ((tlv[0] >> 6) == 1) {
        // [APPLICATION n] is shown whole.
        n = tlv_emit(world, "%s", tag_text);
    } else {
        std::string name = tag_text;
        size_t at = split_position(name);
        if (at != std::string::npos) {
            tlv_emit(world, "%s\n%*s", name.substr(0, std::min<size_t>(at, 12)).c_str(), int(2 * level), "");
            name = name.substr(at);
        }
        n = tlv_emit(world, "%s", name.substr(0, 12).c_str());
    }
    // C field-width rules: a negative width pads to its magnitude.
    int pad = 13 - n;
    return 2 * level + n + tlv_emit(world, "%*s", pad, "");
}

// Prints the decomposed line of one TLV: Type, Length and, for a primitive TLV, its contents
// as a value. Returns 0, or 1 when the TLV is bad (its level ends).
int32_t tlv_print_node(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining, int32_t level,
                       bool* indefinite, bool* title_pending) {
    *indefinite = false;
    char* tag_text = vyrIaGetTlvTagText(world, tlv, int32_t(std::min<uint32_t>(remaining, INT32_MAX)));
    if (!tag_text)
        return 1;
    TextScope tag_scope(world, tag_text);
    bool dropped = false;
    if (tlv[0] == 0) {
        api_raise_error(world, IA_ZERO_TAG, nullptr, nullptr);
        dropped = true;
    }
    const char* name = dropped ? "Unknown" : tag_text;
    if (*title_pending && !(tlv_flags(world) & TLV_NO_TITLES))
        tlv_emit(world, "\n%*sType%*sLength%*sContents", int(2 * level), "", 9, "", 2, "");
    bool bad = false;
    bool unknown = false;
    int32_t hl = ber_header_length(world, tlv, remaining);
    int32_t length = 0;
    if (hl <= 0 || uint32_t(hl) > remaining) {
        bad = unknown = true;
    } else {
        length = ber_contents_length(world, tlv, remaining);
        if (length == BER_INCOMPLETE)
            bad = unknown = true;
        else if (length == BER_INDEFINITE)
            *indefinite = true;
        else if (uint32_t(length) > remaining - uint32_t(hl))
            bad = true;
    }
    if (!bad)
        tlv_emit(world, "\n");
    tlv_emit(world, "%*s", int(2 * level), "");
    int column = print_type_column(world, tlv, name, level);
    int written;
    if (unknown)
        written = tlv_emit(world, "???");
    else if (*indefinite)
        written = tlv_emit(world, "indef");
    else if (!bad)
        written = tlv_emit(world, "%ld", long(length));
    else
        written = tlv_emit(world, "?%ld", long(length));
    column += written + tlv_emit(world, "%*s", 8 - written, "");
    if (*indefinite && remaining - uint32_t(hl) >= 2 && tlv[hl] == 0 && tlv[hl + 1] == 0) {
        tlv_emit(world, "\n%*s%s", int(2 * level), "", "END-OF-CONTENTS");
        return bad ? 1 : 0;
    }
    if (!unknown && tlv_print_node_contents(world, tlv, remaining, level, name, column, ""))
        bad = true;
    return bad ? 1 : 0;
}

// ---- Record loop -------------------------------------------------------------------------------

// Walks the TLVs of one level (at level 0 each TLV is a record): prints each, then the TLVs
// nested in it one level deeper and its end-of-contents line. *remaining is left at the
// octets from the TLV where the walk stopped to the end of the data.
void tlv_print_records(VyrGlobal* world, const unsigned char* cursor, uint32_t* remaining, int32_t level,
                       bool* title_pending) {
    if (*remaining < 1)
        return;
    bool decomposed = (tlv_flags(world) & TLV_DECOMPOSED_FORM) != 0;
    int32_t file_header = 0;
    int32_t record_header = 0;
    if (level == 0 && !(tlv_flags(world) & TLV_NO_CDR_DETECTION)) {
        cdr_header_info info{};
        info.file_length = int32_t(std::min<uint32_t>(*remaining, INT32_MAX));
        info.flags = CDR_DETECT_ONLY;
        VyrBuf data{info.file_length, const_cast<unsigned char*>(cursor)};
        if (vyrIaDetectCdrHeader(world, &data, &info)) {
            file_header = info.file_header_length;
            record_header = info.record_header_length;
        }
    }
    int32_t record = 0;
    for (;;) {
        if (level == 0) {
            ++record;
            if ((tlv_flags(world) & TLV_REPAIR) && world->inner && *remaining <= world->inner->tlvFixTail)
                break;
            if (record == 1) {
                tlv_skip_cdr_header(world, file_header, &cursor, remaining, "file");
                if (tlv_skip_cdr_header(world, record_header, &cursor, remaining, "record"))
                    tlv_emit(world, "\n");
            }
            if (file_header == 0 && tlv_skip_padding(world, &cursor, remaining) > 0 && *remaining == 0)
                break;
            if (record > 1) {
                tlv_emit(world, "\n\nConcatenated record #%d detected, printing ...\n", int(record));
                *title_pending = true;
                if (tlv_skip_cdr_header(world, record_header, &cursor, remaining, "record"))
                    tlv_emit(world, "\n");
            }
        }
        bool indefinite = false;
        int32_t bad = decomposed ? tlv_print_node(world, cursor, *remaining, level, &indefinite, title_pending)
                                 : tlv_print_node_hex(world, cursor, *remaining, level, &indefinite);
        if (bad)
            break;
        uint32_t contents = *remaining;
        const unsigned char* child =
            walks_nested(level) ? ber_first_child(world, cursor, &contents) : nullptr;
        bool nested = child && contents > 0;
        if (nested) {
            *title_pending = true;
            uint32_t inner_remaining = contents;
            tlv_print_records(world, child, &inner_remaining, level + 1, title_pending);
        }
        *title_pending = false;
        if (indefinite && nested) {
            const unsigned char* end = child + contents;
            const unsigned char* data_end = cursor + *remaining;
            if (end + 2 <= data_end && end[0] == 0 && end[1] == 0)
                tlv_emit(world, "\n%*s%s", int(2 * level), "", decomposed ? "END-OF-CONTENTS" : "00 00");
        }
        const unsigned char* next = ber_skip_tlv(world, cursor, remaining);
        if (!next || *remaining == 0)
            break;
        cursor = next;
    }
}

} // namespace

} // namespace tlv_listing

using namespace tlv_listing;

void tlv_print_hex(VyrGlobal* world, VyrBuf* buffer) {
    if (!world || !buffer || !buffer->value || buffer->length <= 0)
        return;
    VyrInnerGlobal* inner = world->inner;
    uint32_t flags = tlv_flags(world);
    bool repair = (flags & TLV_REPAIR) && inner;
    uint32_t repairs_before = inner ? inner->tlvFixCount : 0;
    // With flag 0x80 the input is registered with the text record for the API error reporter,
    // which shows the rest of an invalid record.
    ia_text_record* own_record = nullptr;
    ia_text_record* record = nullptr;
    ia_text_record saved{};
    if (flags & TLV_PAD_BYTES) {
        record = static_cast<ia_text_record*>(world->valueApi.textRecord);
        if (!record) {
            own_record = static_cast<ia_text_record*>(vyrGetMemory(world, sizeof(ia_text_record)));
            if (!own_record) {
                api_raise_error(world, IA_OUT_OF_MEMORY, nullptr, nullptr);
                return;
            }
            *own_record = ia_text_record{};
            record = own_record;
            world->valueApi.textRecord = own_record;
        }
        saved = *record;
        record->listingInput = buffer->value;
        record->listingLength = uint32_t(buffer->length);
        record->listingExcluded = repair ? inner->tlvFixTail : 0;
    }
    auto unregister = [&] {
        if (!record)
            return;
        record->listingInput = saved.listingInput;
        record->listingLength = saved.listingLength;
        record->listingExcluded = saved.listingExcluded;
        if (own_record) {
            world->valueApi.textRecord = nullptr;
            vyrFreeMemory(world, own_record);
        }
    };
    uint32_t remaining = uint32_t(buffer->length);
    bool title = true;
    try {
        tlv_print_records(world, buffer->value, &remaining, 0, &title);
    } catch (...) {
        unregister();
        throw;
    }
    unregister();
    if (repair && inner->tlvFixCount == repairs_before && remaining > 0 && remaining <= uint32_t(buffer->length))
        buffer->length -= int32_t(remaining);
}

void tlv_print_decomposed(VyrGlobal* world, VyrBuf* buffer) {
    if (!world || !buffer || !buffer->value || buffer->length <= 0)
        return;
    FlagScope decomposed(world, TLV_DECOMPOSED_FORM);
    DecoderScope decoder(world);
    uint32_t remaining = uint32_t(buffer->length);
    bool title = true;
    tlv_print_records(world, buffer->value, &remaining, 0, &title);
}
