// The contents text of the TLV listing's decomposed and syntax forms: a TLV's contents shown as
// a value of its universal type ("TRUE", "5 (0x05)", "{ 1 2 840 }", a string, a time). The
// whole TLV is decoded with the run-time's own BER decoder as the matching PDU of the built-in
// table of universal types, on a world of its own (so the caller's control table, rules,
// flags and trace state stay as they are), and the value is written with the display-text
// writers. Other tags, and contents that cannot be decoded, give the contents octets in
// hexadecimal; a misencoding also sets API flag 0x200, so that the listing counts the TLV as
// bad.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "runtime/core/api_frame.h"
#include "runtime/core/builtin_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/oid_text.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/tlv/tlv_listing_internal.h"
#include "runtime/tlv/tlv_reader.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/text_writers.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

// The private decoder world that a walk in progress on this thread keeps for its contents
// texts (null outside a walk): made at its first use, released when the walk ends.
struct tlv_listing::WalkDecoder {
    const VyrGlobal* owner;
    VyrGlobal decoder;
    bool tried;
    bool ready;
};
namespace {

thread_local tlv_listing::WalkDecoder* walk_decoder = nullptr;


using namespace tlv_listing;

// Codes of the contents text.
enum : int32_t {
    IA_OK = 0,
    IA_OUT_OF_MEMORY = 1,
    IA_BAD_TIME = 7,
    IA_NO_DATA = 17,
    IA_MISENCODED = 18,
    IA_LENGTH_PAST_DATA = 35,
};
// The decoder's return codes when the rules, or the type's kind, are not available in this
// build: the contents are then shown in hexadecimal as for a tag that is not decoded.
constexpr int32_t RULES_NOT_LINKED = 23;
constexpr int32_t KIND_NOT_IMPLEMENTED = 25;
// Decoding flag bit that the private decoder world drops besides DEBUGPDU.
constexpr uint32_t DF_4000 = 0x4000;

// The built-in PDU that decodes universal tag `tag` (0 when the tag is not decoded); INTEGER
// contents of five octets or more use the huge form.
int32_t pdu_of_tag(int32_t tag) {
    switch (tag) {
    case 1: return BUILTIN_BOOLEAN;
    case 2: return BUILTIN_INTEGER;
    case 3: return BUILTIN_BIT_STRING;
    case 4: return BUILTIN_OCTET_STRING;
    case 5: return BUILTIN_NULL;
    case 6: return BUILTIN_OBJECT_IDENTIFIER;
    case 7: return BUILTIN_OBJECT_DESCRIPTOR;
    case 9: return BUILTIN_REAL;
    case 12: return BUILTIN_UTF8_STRING;
    case 13: return BUILTIN_RELATIVE_OID;
    case 14: return BUILTIN_TIME;
    case 18: return BUILTIN_NUMERIC_STRING;
    case 19: return BUILTIN_PRINTABLE_STRING;
    case 20: return BUILTIN_TELETEX_STRING;
    case 21: return BUILTIN_VIDEOTEX_STRING;
    case 22: return BUILTIN_IA5_STRING;
    case 23: return BUILTIN_UTC_TIME;
    case 24: return BUILTIN_GENERALIZED_TIME;
    case 25: return BUILTIN_GRAPHIC_STRING;
    case 26: return BUILTIN_VISIBLE_STRING;
    case 27: return BUILTIN_GENERAL_STRING;
    case 28: return BUILTIN_UNIVERSAL_STRING;
    case 30: return BUILTIN_BMP_STRING;
    case 31: return BUILTIN_DATE;
    case 32: return BUILTIN_TIME_OF_DAY;
    case 33: return BUILTIN_DATE_TIME;
    case 34: return BUILTIN_DURATION;
    case 35: return BUILTIN_OID_IRI;
    case 36: return BUILTIN_RELATIVE_OID_IRI;
    default: return 0;
    }
}

// Sets up a private world over the built-in table that decodes with BER, leaving the report
// flags 0 and DEBUGPDU and 0x4000 clear. False (nothing to release) when it cannot be made.
bool make_decoder_world(VyrGlobal* decoder) {
    if (vyrinit(decoder, builtin_control_table()) != 0)
        return false;
    if (vyrSetEncodingRules(decoder, VYR_BER) != 0) {
        vyrterm(decoder);
        return false;
    }
    decoder->decodingFlags &= ~(DEBUGPDU | DF_4000);
    vyrSetReportFlags(decoder, 0);
    return true;
}


// The world that decodes: the walk's private world, a private world of its own, or (API flag
// 0x80) the caller's world with BER selected. The caller's world decodes only while its control
// table is the built-in one: under any other table its PDU numbers name other types. Restores
// or releases what it set up on every exit.
class DecoderContext {
public:
    explicit DecoderContext(VyrGlobal* world) : world_(world) {
        if ((tlv_flags(world) & TLV_PAD_BYTES) && world->controlTable == builtin_control_table()) {
            borrowed_ = true;
            savedRules_ = world->encodingRules;
            savedFlags_ = world->decodingFlags;
            if (vyrSetEncodingRules(world, VYR_BER) == 0)
                decoder_ = world;
            world->decodingFlags &= ~(DEBUGPDU | DF_4000);
            return;
        }
        if (walk_decoder && walk_decoder->owner == world) {
            if (!walk_decoder->tried) {
                walk_decoder->tried = true;
                walk_decoder->ready = make_decoder_world(&walk_decoder->decoder);
            }
            decoder_ = walk_decoder->ready ? &walk_decoder->decoder : nullptr;
            return;
        }
        if (make_decoder_world(&private_)) {
            own_ = true;
            decoder_ = &private_;
        }
    }
    ~DecoderContext() {
        if (own_)
            vyrterm(&private_);
        if (borrowed_) {
            world_->decodingFlags = savedFlags_;
            vyrSetEncodingRules(world_, savedRules_);
        }
    }
    DecoderContext(const DecoderContext&) = delete;
    DecoderContext& operator=(const DecoderContext&) = delete;

    // The world to decode on, or null when none could be set up.
    VyrGlobal* decoder() const { return decoder_; }
    // The type entry of a built-in PDU.
    const ct_type_entry* type_of(int32_t pdu) const {
        const control_table* table = decoder_ ? decoder_->controlTable : nullptr;
        if (!table || pdu < 1 || pdu > table->pdu_count)
            return nullptr;
        uint16_t index = table->pdu_table[pdu - 1];
        return index < table->type_count ? &table->type_table[index] : nullptr;
    }

private:
    VyrGlobal* world_;
    VyrGlobal private_{};
    VyrGlobal* decoder_ = nullptr;
    bool own_ = false;
    bool borrowed_ = false;
    int32_t savedRules_ = 0;
    uint32_t savedFlags_ = 0;
};

// Frees a decoded value when it goes out of scope.
struct DecodedValue {
    VyrGlobal* decoder;
    int32_t pdu;
    void* value = nullptr;
    ~DecodedValue() {
        if (value)
            VyrFreePDU(decoder, pdu, value);
    }
};

// A copy of `length` characters in a new block of the caller's world: 0 or 1.
int32_t copy_text(VyrGlobal* world, char** out, const char* text, size_t length) {
    *out = text_copy(world, text, length);
    return *out ? IA_OK : IA_OUT_OF_MEMORY;
}

// The INTEGER text of a value that fits 32 bits: "%d" and, unless flag 0x10, its two's
// complement in hexadecimal with whole octets: "128 (0x0080)", "-123 (0xff85)".
std::string small_integer_text(VyrGlobal* world, int32_t value) {
    std::string text = std::to_string(value);
    if (tlv_flags(world) & TLV_NO_HEX_ADDITION)
        return text;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(value));
    std::string h = digits;
    std::string prefix;
    if (value >= 0) {
        if (h.size() % 2 == 1)
            prefix = "0";
        else if (h[0] >= '8')
            prefix = "00";
    } else {
        size_t removed = 0;
        while (removed < h.size() && h[removed] == 'f')
            ++removed;
        h.erase(0, removed);
        if (removed > 0)
            prefix = removed % 2 == 1 ? "f" : "ff";
    }
    return text + " (0x" + prefix + h + ")";
}

// The INTEGER text of 5 or more contents octets (the huge form): decimal up to the 32-bit
// range and a little beyond, else hexadecimal; exactly 5 octets shown in decimal also get
// their hexadecimal. Returns an API code.
int32_t huge_integer_contents_text(VyrGlobal* world, const ct_type_entry* type, const void* form, char** out) {
    value_contents contents{};
    if (!read_value_contents(type, form, &contents) || !contents.data || contents.length == 0)
        return IA_MISENCODED;
    text_block text = text_start(world);
    if (huge_integer_text(&text, contents.data, size_t(contents.length)) != 0) {
        text_discard(&text);
        return IA_MISENCODED;
    }
    bool hexadecimal = text.data && text.used >= 2 && text.data[1] == 'x';
    if (contents.length == 5 && !(tlv_flags(world) & TLV_NO_HEX_ADDITION) && !hexadecimal) {
        text_put(&text, " (");
        huge_integer_hex_text(&text, contents.data, size_t(contents.length));
        text_put(&text, ")");
    }
    *out = text_finish(&text);
    return *out ? IA_OK : IA_OUT_OF_MEMORY;
}

// The REAL text: the binary form "{ mantissa 1, base 2, exponent -1 }" followed, for an
// ordinary number and unless flag 0x10, by its "%E" text in parentheses.
int32_t real_contents_text(VyrGlobal* world, double value, char** out) {
    char e_text[64];
    std::snprintf(e_text, sizeof e_text, "%E", value);
    decimal_comma_to_point(e_text);
    char binary[REAL_DISPLAY_TEXT_SIZE];
    int32_t kind = real_binary_text(world, &value, 8, binary);
    std::string text = binary;
    if (kind == -1 && !(tlv_flags(world) & TLV_NO_HEX_ADDITION))
        text += std::string(" (") + e_text + ")";
    return copy_text(world, out, text.data(), text.size());
}

// The braces text of an encoded OBJECT IDENTIFIER or RELATIVE-OID, without its braces unless
// the decomposed form is printed. Returns an API code.
int32_t oid_contents_text(VyrGlobal* world, const ct_type_entry* type, const void* form, bool relative, char** out) {
    value_contents contents{};
    if (!read_value_contents(type, form, &contents) || contents.length > UINT16_MAX)
        return IA_MISENCODED;
    VyrEncodedObjid encoded{uint16_t(contents.length), const_cast<unsigned char*>(contents.data)};
    VyrBuf text{0, nullptr};
    int32_t rc = relative ? vyrEncodedRelOidToBraces(world, &encoded, &text)
                          : vyrEncodedObjidToBraces(world, &encoded, &text);
    if (rc != 0) {
        if (text.value)
            vyrFreeMemory(world, text.value);
        return rc == 8 ? IA_OUT_OF_MEMORY : IA_MISENCODED;
    }
    std::string shown = reinterpret_cast<const char*>(text.value);
    vyrFreeMemory(world, text.value);
    if (!(tlv_flags(world) & TLV_DECOMPOSED_FORM) && shown.size() >= 4)
        shown = shown.substr(2, shown.size() - 4);
    return copy_text(world, out, shown.data(), shown.size());
}

// The escaped text of a string value of the given value/type API code. Returns an API code.
int32_t escaped_contents_text(VyrGlobal* world, const unsigned char* data, uint32_t type_code, uint64_t length,
                              char** out) {
    if (length > UINT32_MAX)
        return IA_MISENCODED;
    return escaped_text(world, out, data, type_code, uint32_t(length)) == 0 ? IA_OK : IA_OUT_OF_MEMORY;
}

// Builds the text of a decoded value of universal tag `tag`. Returns an API code.
int32_t decoded_value_text(VyrGlobal* world, const DecoderContext& context, int32_t tag, int32_t pdu,
                           const void* value, char** out) {
    const ct_type_entry* type = context.type_of(pdu);
    if (!type)
        return IA_MISENCODED;
    const unsigned char* form = value_form(type, value);
    if (!form)
        return IA_MISENCODED;
    value_contents contents{};
    switch (tag) {
    case 1:
        return tlv_copy_text(world, out, form[0] ? "TRUE" : "FALSE");
    case 2: {
        if (pdu == BUILTIN_HUGE_INTEGER)
            return huge_integer_contents_text(world, type, form, out);
        std::string text = small_integer_text(world, int32_t(get_int_sized(form, 4)));
        return copy_text(world, out, text.data(), text.size());
    }
    case 3: {
        if (!read_value_contents(type, form, &contents))
            return IA_MISENCODED;
        uint64_t octets = (contents.length + 7) / 8;
        unsigned unused = contents.length % 8 ? unsigned(8 - contents.length % 8) : 0;
        text_block text = text_start(world);
        char first[4];
        std::snprintf(first, sizeof first, "%.2x", unused);
        text_put(&text, first);
        if (octets > 0 && contents.data)
            octets_hex_append(&text, contents.data, octets);
        *out = text_finish(&text);
        return *out ? IA_OK : IA_OUT_OF_MEMORY;
    }
    case 4:
        if (!read_value_contents(type, form, &contents))
            return IA_MISENCODED;
        return octets_hex_text(world, contents.data, size_t(contents.length), out);
    case 5:
        return tlv_copy_text(world, out, "NULL");
    case 6:
    case 13:
        return oid_contents_text(world, type, form, tag == 13, out);
    case 9: {
        double real;
        std::memcpy(&real, form, sizeof real);
        return real_contents_text(world, real, out);
    }
    case 12:
    case 35:
    case 36: {
        const char* text = reinterpret_cast<const char*>(form);
        return escaped_contents_text(world, form, IA_UTF8_STRING, std::strlen(text), out);
    }
    case 22:
    case 28:
    case 30:
        if (!read_value_contents(type, form, &contents))
            return IA_MISENCODED;
        return escaped_contents_text(world, contents.data, tag == 22 ? IA_IA5_STRING
                                                        : tag == 28 ? IA_UNIVERSAL_STRING : IA_BMP_STRING,
                                     contents.length, out);
    case 23:
    case 24: {
        VyrTimeRecord record;
        std::memcpy(&record, form, sizeof record);
        char text[64] = {};
        if (time_record_text(&record, tag == 23, text) != 0)
            return IA_BAD_TIME;
        return tlv_copy_text(world, out, text);
    }
    default:
        // ObjectDescriptor, the restricted character strings and the time types of X.680:
        // the decoded text as it is.
        return tlv_copy_text(world, out, reinterpret_cast<const char*>(form));
    }
}

// The hexadecimal fallback of the contents octets; *code becomes 35 for a length cut to the
// data and 18 for an indefinite-length TLV without its end-of-contents. Returns an API code
// (17 for an unreadable length, 1 for no memory) or the updated *code.
int32_t fallback_text(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining, int32_t hl, int32_t code,
                      char** out) {
    int32_t length = ber_contents_length(world, tlv, remaining);
    if (length == BER_INCOMPLETE)
        return IA_NO_DATA;
    uint32_t after_header = remaining - uint32_t(hl);
    uint32_t count;
    if (length == BER_INDEFINITE) {
        uint32_t left = remaining;
        {
            FlagScope quiet(world, TLV_QUIET);
            ber_skip_tlv(world, tlv, &left);
        }
        count = remaining - left - uint32_t(hl);
        if (left == 0 && (after_header < 2 || (after_header == 2 && !(tlv[hl] == 0 && tlv[hl + 1] == 0)))) {
            code = IA_MISENCODED;
            count = 0;
        }
    } else {
        count = uint32_t(length);
        if (count > after_header) {
            count = after_header;
            code = IA_LENGTH_PAST_DATA;
        }
    }
    if (count > 0 && octets_hex_text(world, tlv + hl, count, out) != 0)
        return IA_OUT_OF_MEMORY;
    return code;
}

} // namespace

int32_t tlv_copy_text(VyrGlobal* world, char** out, const char* text) {
    return copy_text(world, out, text, std::strlen(text));
}

char* tlv_contents_text(VyrGlobal* world, const unsigned char* tlv, uint32_t remaining) {
    if (!world)
        return nullptr;
    if (!tlv || remaining == 0) {
        api_raise_error(world, IA_NO_DATA, nullptr, nullptr);
        return nullptr;
    }
    int32_t hl = ber_header_length(world, tlv, remaining);
    if (hl == BER_INCOMPLETE || hl <= 0 || uint32_t(hl) > remaining)
        return nullptr;
    int32_t query_length = int32_t(std::min<uint32_t>(remaining, INT32_MAX));
    uint32_t tag_class = vyrIaGetTlvClass(world, tlv, query_length, 1);
    int32_t tag = vyrIaGetTlvTagNumber(world, tlv, query_length, 1);
    if (tag == -1)
        return nullptr;
    // Probe: BER can be selected for the caller's control table.
    int32_t rules = world->encodingRules;
    bool ber_available = vyrSetEncodingRules(world, VYR_BER) == 0;
    vyrSetEncodingRules(world, rules);
    char* text = nullptr;
    int32_t code = IA_OK;
    {
        FlagScope quiet(world, TLV_QUIET);
        int32_t pdu = tag_class == 0 ? pdu_of_tag(tag) : 0;
        if (pdu == BUILTIN_INTEGER) {
            int32_t length = ber_contents_length(world, tlv, remaining);
            if (length < 0 || uint32_t(length) > remaining - uint32_t(hl))
                code = IA_MISENCODED, pdu = 0;
            else if (length >= 5)
                pdu = BUILTIN_HUGE_INTEGER;
        }
        if (ber_available && pdu != 0) {
            DecoderContext context(world);
            VyrGlobal* decoder = context.decoder();
            if (decoder) {
                DecodedValue decoded{decoder, pdu};
                VyrBuf input{query_length, const_cast<unsigned char*>(tlv)};
                int32_t number = pdu;
                int32_t rc = vyrDecode(decoder, &number, &input, &decoded.value);
                if (rc == 0 && decoded.value)
                    code = decoded_value_text(world, context, tag, pdu, decoded.value, &text);
                else if (rc != RULES_NOT_LINKED && rc != KIND_NOT_IMPLEMENTED)
                    code = IA_MISENCODED;
                else if (rc != 0)
                    decoded.value = nullptr;
            }
        }
        if (code != IA_OK || !text) {
            vyrIaFreeText(world, text);
            text = nullptr;
            code = fallback_text(world, tlv, remaining, hl, code, &text);
        }
    }
    // The quiet bit ends with this call, whatever it was before.
    world->valueApi.optionBits &= ~TLV_QUIET;
    if (code == IA_OK)
        return text;
    if (code == IA_OUT_OF_MEMORY || code == IA_NO_DATA) {
        vyrIaFreeText(world, text);
        api_raise_error(world, code, nullptr, nullptr);
        return nullptr;
    }
    if (text)
        world->valueApi.optionBits |= TLV_CONTENTS_FALLBACK;
    return text;
}

tlv_listing::DecoderScope::DecoderScope(VyrGlobal* world) : outer_(walk_decoder) {
    own_ = new (std::nothrow) WalkDecoder{world, VyrGlobal{}, false, false};
    if (own_)
        walk_decoder = own_;
}

tlv_listing::DecoderScope::~DecoderScope() {
    if (!own_)
        return;
    if (own_->ready)
        vyrterm(&own_->decoder);
    walk_decoder = outer_;
    delete own_;
}
