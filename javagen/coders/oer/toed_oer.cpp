// The OER methods of a class and the value writers with the inline code of the simple
// kinds: INTEGER (as a long and as a BigInteger), REAL, BOOLEAN, ENUMERATED, NULL, BIT
// STRING, OCTET STRING, the character strings, UTCTime, GeneralizedTime and the object
// identifiers (the structured kinds are written by toed_oer_structures.cpp, open types and
// CONTAINING types by toed_oer_contents.cpp).
// The writers of the other kinds are not in this build: reaching one notes the missing
// writer (java_pending), so the run ends with the fatal message that names it instead of
// writing a method without its code.
#include "javagen/coders/oer/toed_oer.h"

#include <string>

#include "compiler/ast/type_info.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/range_lists.h"
#include "compiler/check/time_kind_sets.h"
#include "compiler/ast/time_settings.h"
#include "compiler/codegen/real_constraints.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_names.h"
#include "javagen/driver/java_literals.h"
#include "javagen/metadata/java_permitted_alphabet.h"
#include "javagen/metadata/java_time_metadata.h"
#include "javagen/metadata/java_value_writers.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/toed_relations.h"
#include "javagen/coders/toed_rules.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_pending.h"

namespace {

// Internal-error numbers of the OER writers.
enum : int32_t {
    CHECK_INTEGER_SIZE_ZERO = 218,
    CHECK_INTEGER_ENCODER_SIZE = 242,
    CHECK_INTEGER_DECODER_SIZE = 2935,
    CHECK_REAL_WIDTH = 285,
    CHECK_NAMED_BITS_SIZED = 363,
    CHECK_NAMED_BITS = 369,
    CHECK_HUGE_ENCODER_SIZE = 1822,
    CHECK_HUGE_DECODER_SIZE = 4293,
};

constexpr char REAL_CLASS[] = "com.vyr.coders.oer.OerReal";

[[noreturn]] void internal_error(int32_t check) {
    exer_internal_error(TOED_OER_FILE_CODE, check);
}

// The accessor rows of the value fields (toed_accessor_table).
constexpr int ROW_BYTES = 3;
constexpr int ROW_LONG = 5;
constexpr int ROW_STRING = 6;
constexpr int ROW_BOOLEAN = 8;
constexpr int ROW_HUGE = 9;

// The generator state of one method.
struct oer_state {
    int bit_uses = 0;          // statements of the method that add to nbits
    bool return_needed = false; // the method body has not ended the method itself
};
oer_state state;

constexpr int WALK_DEPTH = 64;

bool extensible(const constraint_node* list, int depth) {
    if (depth > WALK_DEPTH) return true;
    for (const constraint_node* c = list; c != nullptr; c = c->next) {
        switch (c->kind) {
        case CONSTRAINT_EXTENSIBLE:
        case CONSTRAINT_EXCEPTION:
            return true;
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_EXCEPT:
        case CONSTRAINT_ALL_EXCEPT:
        case CONSTRAINT_PARENTHESISED:
            if (extensible(c->operand[0].element, depth + 1)) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

bool has_value_encoder(const toed_index_entry* entry) {
    if (entry == nullptr || entry->key == nullptr || toed_encoder_uses(entry) == 0) return false;
    return (entry->flags & TOED_ENTRY_OWN_ENCODER) != 0 || toed_kind_is_structured(entry->key);
}

bool has_value_decoder(const toed_index_entry* entry) {
    if (entry == nullptr || entry->key == nullptr || toed_decoder_uses(entry) == 0) return false;
    return (entry->flags & TOED_ENTRY_OWN_DECODER) != 0 || toed_kind_is_structured(entry->key);
}

// Whether a SIZE constraint of the type's own constraint list is extensible.
bool size_extensible(const constraint_node* list, int depth) {
    if (depth > WALK_DEPTH) return true;
    for (const constraint_node* c = list; c != nullptr; c = c->next) {
        switch (c->kind) {
        case CONSTRAINT_SIZE:
            if (extensible(c->operand[0].element, depth + 1)) return true;
            break;
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_EXCEPT:
        case CONSTRAINT_PARENTHESISED:
            if (size_extensible(c->operand[0].element, depth + 1)) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// The fixed size of a string type (X.696: a SIZE constraint of one size that is not
// extensible leaves the length out), or -1 when the encoding carries the length.
long fixed_size(const gen_type* type) {
    if (type == nullptr || type->info == nullptr || type->info->root_sizes == nullptr ||
        range_is_marker(type->info->root_sizes))
        return -1;
    if (extensible(type->info->constraints, 0) || size_extensible(type->info->constraints, 0)) return -1;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = int_ranges_bounds(type->info->root_sizes, &low, &high);
    if (high == nullptr || (marks & RANGE_UPPER_MAX) != 0) return -1;
    bool zero_top = num_compare(high, &num_zero) == 0;
    bool single = low != nullptr && (marks & RANGE_LOWER_MIN) == 0 && num_compare(low, high) == 0;
    if (!single && !zero_top) return -1;
    // A size beyond what a Java array holds cannot be fixed: the length stays in.
    if (num_compare(high, num_signed_max(4)) > 0) return -1;
    return num_to_int32(high, 0, type->line);
}

bool octet_string_kind(int32_t kind) {
    return kind == GK_OCTET_STRING_UNBOUNDED || kind == GK_OCTET_STRING_VARYING || kind == GK_OCTET_STRING_UNBOUNDED_LINKED ||
           kind == GK_OCTET_STRING_VARYING_LINKED || kind == GK_OCTET_STRING_UNBOUNDED_DLINKED ||
           kind == GK_OCTET_STRING_VARYING_DLINKED;
}

bool one_octet_string_kind(int32_t kind) {
    return (kind >= GK_CHAR_STRING_PADDED && kind <= GK_CHAR_STRING_UNBOUNDED) ||
           (kind >= GK_CHAR_STRING_VARYING_LINKED && kind <= GK_CHAR_STRING_UNBOUNDED_LINKED) ||
           (kind >= GK_CHAR_STRING_VARYING_DLINKED && kind <= GK_CHAR_STRING_UNBOUNDED_DLINKED) ||
           kind == GK_CHAR_STRING_ONECHAR;
}

const char* exception_class() {
    return toed_names.exception_descriptor != nullptr ? toed_names.exception_descriptor
                                                      : "com.vyr.util.ExceptionDescriptor";
}

// Leaves a call as the value's result, or adds it to nbits once the counter is in use.
void encoder_result(toed_ctx* ctx, const std::string& call) {
    if (state.bit_uses > 0)
        java_emit_line("nbits += %s;", call.c_str());
    else
        toed_ctx_set_result(ctx, call.c_str());
}

// Stores a decoded expression into the value.
void store_decoded(const toed_ctx* ctx, int row, const std::string& expression) {
    if ((ctx->flags & TOED_CTX_NEW_OBJECT) != 0)
        java_emit_line("%s = new %s(%s);", ctx->value, ctx->class_name, expression.c_str());
    else
        java_emit_line("%s;", toed_value_set(ctx, row, expression.c_str()));
}

void throw_line(const char* value) {
    java_emit_line_at(java_emitter.level + 1, "throw new EncoderException(%s._valueRange, null, %s);",
                      exception_class(), value);
}

void integer_encoder(toed_ctx* ctx) {
    int n = toed_oer_integer_size(ctx->type);
    bool is_unsigned = ctx->type->kind == GK_INTEGER_UNSIGNED;
    const char* value = toed_value_access(ctx, ROW_LONG);
    if (is_unsigned || (n >= 1 && n <= 4))
        value = java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, "long", 2, value);
    std::string call;
    if (n == 0) {
        if (is_unsigned) {
            java_emit_line("if (%s < 0) {", value);
            throw_line(value);
            java_emit_line("}");
        }
        call = std::string("coder.encodeUnrestricted") + (is_unsigned ? "Unsigned" : "Signed") + "Integer(" +
               value + ", sink)";
    } else {
        if (n != 1 && n != 2 && n != 4 && n != 8) internal_error(CHECK_INTEGER_ENCODER_SIZE);
        if (n != 8) {
            if (is_unsigned)
                java_emit_line("if ((%s & (-1L << %d)) != 0) {", value, 8 * n);
            else
                java_emit_line("if ((%s & (-1L << %d)) != 0 && (~%s & (-1L << %d)) != 0) {", value, 8 * n - 1,
                               value, 8 * n - 1);
            throw_line(value);
            java_emit_line("}");
        }
        call = "coder.writeInt(sink, " + std::to_string(n) + ", " + value + ")";
    }
    encoder_result(ctx, call);
}

void integer_decoder(toed_ctx* ctx) {
    int n = toed_oer_integer_size(ctx->type);
    bool is_unsigned = ctx->type->kind == GK_INTEGER_UNSIGNED;
    std::string expression;
    if (n == 0) {
        expression = std::string("coder.decodeUnrestricted") + (is_unsigned ? "Unsigned" : "Signed") + "Integer(source)";
    } else {
        if (n != 1 && n != 2 && n != 4 && n != 8) internal_error(CHECK_INTEGER_DECODER_SIZE);
        expression = std::string("coder.decode") + (is_unsigned ? "NonNegative" : "2sComplement") +
                     "BinaryInteger(source, " + std::to_string(n) + ", false)";
    }
    store_decoded(ctx, ROW_LONG, expression);
}

void size_check(const char* length, long size) {
    java_emit_line("if (%s != %ld) {", length, size);
    java_emit_line_at(java_emitter.level + 1, "throw new EncoderException(%s._sizeConstraint, null, \"length = \" + %s);",
                      exception_class(), length);
    java_emit_line("}");
}

void octets_encoder(toed_ctx* ctx) {
    const char* value =
        java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, "byte[]", 2, toed_value_access(ctx, ROW_BYTES));
    long size = fixed_size(ctx->type);
    if (size >= 0) size_check((std::string(value) + ".length").c_str(), size);
    encoder_result(ctx, std::string("coder.encodeOctets(") + value + ", " + std::to_string(size) + ", sink)");
}

// The character strings: the coder's method suffix ("", "2", "4"), whether the
// characters go as UTF-8 and the decoder's suffix. The run-time's string classes keep
// their characters as a Java string, those of 32-bit characters too: their decoders are
// the coder's forms that give a string.
struct string_form {
    const char* suffix;
    bool utf8;
    const char* decoder_suffix;
};

// A UTF8String (or an OID-IRI type) goes as its UTF-8 octets whatever kind holds it:
// the front end gives an unbounded UTF8String the kind of the one-octet strings, whose
// coder would write the characters U+0080 to U+00FF as single octets.
string_form string_form_of(const gen_type* type) {
    int32_t kind = type->kind;
    int index = java_string_class_index(type);
    if (kind == GK_UNIVERSAL_STRING) return index == 13 ? string_form{"2", true, "4Text"} : string_form{"4", false, "4Text"};
    bool utf8 = index == 11 || index == 12 || index == 35 || index == 36;
    if (kind == GK_BMP_STRING || utf8) return {"2", utf8, "2"};
    return {"", false, ""};
}

void chars_encoder(toed_ctx* ctx) {
    string_form form = string_form_of(ctx->type);
    const char* value = toed_value_access(ctx, ROW_STRING);
    if (form.utf8) {
        toed_ctx_set_result(ctx, (std::string("coder.encodeUTF8Chars") + form.suffix + "(" + value + ", sink)").c_str());
        return;
    }
    long size = fixed_size(ctx->type);
    if (ctx->type->kind != GK_BMP_STRING && ctx->type->kind != GK_UNIVERSAL_STRING && !is_known_multiplier_string(ctx->type))
        size = -1;
    if (size >= 0) {
        // A character beyond U+FFFF takes two Java chars: a UniversalString counts code points.
        const char* length_text =
            ctx->type->kind == GK_UNIVERSAL_STRING ? toed_accessor(ctx, "getSize()", "getSize()")
                                                   : toed_accessor(ctx, "mValue.length()", "getSize()");
        const char* length = java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, nullptr, 0, length_text);
        size_check(length, size);
    }
    encoder_result(ctx, std::string("coder.encodeChars") + form.suffix + "(" + value + ", " + std::to_string(size) +
                            ", sink)");
}

void chars_decoder(toed_ctx* ctx) {
    string_form form = string_form_of(ctx->type);
    if (form.utf8) {
        store_decoded(ctx, ROW_STRING, std::string("coder.decodeUTF8Chars") + form.decoder_suffix + "(source)");
        return;
    }
    long size = fixed_size(ctx->type);
    if (ctx->type->kind != GK_BMP_STRING && ctx->type->kind != GK_UNIVERSAL_STRING && !is_known_multiplier_string(ctx->type))
        size = -1;
    store_decoded(ctx, ROW_STRING,
                  std::string("coder.decodeChars") + form.decoder_suffix + "(source, " + std::to_string(size) + ")");
}

// INTEGER held as a java.math.BigInteger: unsigned when its constraint is not extensible
// and bounds it below at 0 or more (an extensible constraint counts as none).
bool huge_unsigned(const gen_type* type) {
    if (type->info == nullptr || type->info->root_values == nullptr || range_is_marker(type->info->root_values) ||
        extensible(type->info->constraints, 0))
        return false;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = int_ranges_bounds(type->info->root_values, &low, &high);
    return low != nullptr && (marks & RANGE_LOWER_MIN) == 0 && num_compare(low, &num_zero) >= 0;
}

void huge_integer_encoder(toed_ctx* ctx) {
    int n = toed_oer_integer_size(ctx->type);
    bool is_unsigned = huge_unsigned(ctx->type);
    const char* value = toed_value_access(ctx, ROW_HUGE);
    if (is_unsigned || (n >= 1 && n <= 4))
        value = java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, "java.math.BigInteger", 2, value);
    std::string call;
    if (n == 0) {
        if (is_unsigned) {
            java_emit_line("if (%s.signum() == -1) {", value);
            java_emit_line_at(java_emitter.level + 1, "throw new EncoderException(%s._valueRange, null, %s.toString());",
                              exception_class(), value);
            java_emit_line("}");
        }
        call = std::string("coder.encodeUnconstrainedHugeWholeNumber(") + value + ", " + (is_unsigned ? "true" : "false") +
               ", sink)";
    } else {
        if (n != 1 && n != 2 && n != 4 && n != 8) internal_error(CHECK_HUGE_ENCODER_SIZE);
        if (is_unsigned)
            java_emit_line("if (%s.signum() == -1 || %s.bitLength() > %d) {", value, value, 8 * n);
        else
            java_emit_line("if (%s.bitLength() > %d) {", value, 8 * n - 1);
        java_emit_line_at(java_emitter.level + 1, "throw new EncoderException(%s._valueRange, null, %s.toString());",
                          exception_class(), value);
        java_emit_line("}");
        call = std::string("coder.encode") + (is_unsigned ? "NonNegative" : "2sComplement") + "BinaryInteger(" + value +
               ", " + std::to_string(n) + ", sink)";
    }
    encoder_result(ctx, call);
}

void huge_integer_decoder(toed_ctx* ctx) {
    int n = toed_oer_integer_size(ctx->type);
    bool is_unsigned = huge_unsigned(ctx->type);
    std::string expression;
    if (n == 0) {
        expression = std::string("coder.decodeUnconstrainedHugeWholeNumber(source, ") + (is_unsigned ? "true" : "false") + ")";
    } else {
        if (n != 1 && n != 2 && n != 4 && n != 8) internal_error(CHECK_HUGE_DECODER_SIZE);
        expression = std::string("coder.decode") + (is_unsigned ? "NonNegative" : "2sComplement") +
                     "HugeBinaryInteger(source, " + std::to_string(n) + ")";
    }
    store_decoded(ctx, ROW_HUGE, expression);
}

// --- BIT STRING ---------------------------------------------------------------------------

constexpr char BIT_STRING_CLASS[] = "com.vyr.coders.oer.OerBitString";

bool bit_string_kind(int32_t kind) {
    return (kind >= GK_BIT_STRING_PADDED_INT && kind <= GK_BIT_STRING_VARYING) || kind == GK_BIT_STRING_UNBOUNDED_LINKED ||
           kind == GK_BIT_STRING_VARYING_LINKED || kind == GK_BIT_STRING_UNBOUNDED_DLINKED || kind == GK_BIT_STRING_VARYING_DLINKED;
}

bool has_named_bits(const gen_type* type) {
    for (int depth = 0; type != nullptr && depth < WALK_DEPTH; ++depth) {
        const auto* table = static_cast<const named_item_table*>(type->detail);
        if (bit_string_kind(type->kind) && table != nullptr && table->marker == -1 && table->count > 0) return true;
        const gen_type* next = java_reference_target(type);
        if (next == type) break;
        type = next;
    }
    return false;
}

// The literals of a BIT STRING's SIZE constraint that its encoder checks: the lower bound
// unless it is open or 0, the upper bound unless it is open.
struct bit_bounds {
    bool constrained = false;
    std::string lower;
    std::string upper;
};

bit_bounds bit_bounds_of(const gen_type* type) {
    bit_bounds b;
    if (type->info == nullptr || type->info->root_sizes == nullptr || range_is_marker(type->info->root_sizes)) return b;
    b.constrained = true;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = int_ranges_bounds(type->info->root_sizes, &low, &high);
    if (low != nullptr && (marks & RANGE_LOWER_MIN) == 0 && num_compare(low, &num_zero) != 0)
        b.lower = java_long_literal(low, type->line);
    if (high != nullptr && (marks & RANGE_UPPER_MAX) == 0) b.upper = java_long_literal(high, type->line);
    return b;
}

void bitstring_encoder(toed_ctx* ctx, const char* given_value, const char* given_size) {
    const gen_type* type = ctx->type;
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    const char* size = given_size != nullptr
                           ? given_size
                           : java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, nullptr, 0,
                                                  arena_concat(prefix, "getSize()"));
    bool named = has_named_bits(type);
    const char* length = named ? java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, nullptr, 4, nullptr) : size;
    bit_bounds b = bit_bounds_of(type);
    long fixed = fixed_size(type);
    bool size_ext = type->info != nullptr && size_extensible(type->info->constraints, 0);
    if (named) {
        if (given_value != nullptr) internal_error(b.constrained ? CHECK_NAMED_BITS_SIZED : CHECK_NAMED_BITS);
        if (b.constrained)
            java_emit_line("%s = com.vyr.util.BitTool.computeMinimalLength(%s, %s);", length, ctx->value,
                           toed_pa_info_reference(ctx, "_cBounds_"));
        else
            java_emit_line("%s = %s.getLastBit();", length, ctx->value);
    }
    if (b.constrained && !size_ext) {
        bool test = true;
        if (fixed >= 0)
            java_emit_line("if (%s != %s)", length, b.upper.c_str());
        else if (!b.upper.empty())
            java_emit_line("if (%s < %s || %s > %s)", length, b.lower.empty() ? "0" : b.lower.c_str(), length, b.upper.c_str());
        else
            test = false;
        if (test)
            java_emit_line_at(java_emitter.level + 1, "throw new EncoderException(%s._sizeConstraint, null, \"length = \" + %s);",
                              exception_class(), length);
    }
    const char* value = given_value != nullptr
                            ? given_value
                            : java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, "byte[]", 2,
                                                   toed_value_access(ctx, ROW_BYTES));
    std::string call;
    if (b.constrained && !size_ext && !b.upper.empty())
        call = std::string(BIT_STRING_CLASS) + ".encode(coder, " + value + ", " + size + ", " + length + ", " +
               (b.lower.empty() ? "0" : b.lower) + ", " + b.upper + ", sink)";
    else
        call = std::string(BIT_STRING_CLASS) + ".encode(coder, " + value + ", " + size + ", " + length + ", sink)";
    encoder_result(ctx, call);
}

void bitstring_decoder(toed_ctx* ctx) {
    java_emit_line("%s.decode(coder, source, %ld, %s);", BIT_STRING_CLASS, fixed_size(ctx->type), ctx->value);
}

// --- OBJECT IDENTIFIER, RELATIVE-OID, UTCTime, GeneralizedTime ------------------------------

bool oid_kind(int32_t kind) {
    return kind == GK_OID_ENCODED || kind == GK_RELATIVE_OID_ENCODED;
}

// The value classes keep the arcs: their contents octets come from byteArrayValue(), in the
// type's own methods too.
void oid_encoder(toed_ctx* ctx) {
    encoder_result(ctx, std::string("coder.encodeOctets(") + toed_accessor(ctx, "byteArrayValue()", "byteArrayValue()") +
                            ", -1, sink)");
}

void oid_decoder(toed_ctx* ctx) {
    const char* octets = java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, "byte[]", 2,
                                              "coder.decodeOctets(source, -1)");
    const char* length = java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, nullptr, 0,
                                              arena_concat(octets, ".length"));
    java_emit_line("if(!coder.relaxedDecodingEnabled() && %s == 0)", length);
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._inval_enc, null);", exception_class());
    java_emit_line("if(%s > 0 && (%s[%s - 1] & 0x80) != 0)", length, octets, length);
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._inval_enc, null);", exception_class());
    if ((ctx->flags & TOED_CTX_NEW_OBJECT) != 0)
        java_emit_line("%s = new %s(%s);", ctx->value, ctx->class_name, octets);
    else
        java_emit_line("%ssetValue(%s);", ctx->prefix != nullptr ? ctx->prefix : "", octets);
}

constexpr char TIME_CLASS[] = "com.vyr.coders.oer.OerUTCGenTime";

bool real_kind(int32_t kind) {
    return kind == GK_REAL || kind == GK_REAL_DECIMAL || kind == GK_REAL_MIXED;
}

// The IEEE 754 width that the REAL's constraint allows: 4, 8, or 0 for the X.690 form.
int real_width(const gen_type* type) {
    int width = real_oer_form(const_cast<gen_type*>(type));
    if (width != 0 && width != 4 && width != 8) internal_error(CHECK_REAL_WIDTH);
    return width;
}

void real_encoder(toed_ctx* ctx) {
    int width = real_width(ctx->type);
    std::string value = ctx->value != nullptr ? ctx->value : "this";
    std::string call;
    if (width != 0) {
        call = std::string(REAL_CLASS) + ".encode" + (width == 8 ? "Double" : "Single") + "Real(coder, " + value + ", sink)";
    } else {
        std::string binary = std::string(REAL_CLASS) + ".encodeBinaryReal(coder, " + value + ", sink)";
        std::string decimal = std::string(REAL_CLASS) + ".encodeDecimalReal(coder, " + value + ", sink)";
        // The run-time's MixedReal keeps a value given in decimal as its decimal text and
        // its binary encoder writes that form itself, so the mixed kind takes the binary
        // call without a test of the base.
        call = ctx->type->kind == GK_REAL_DECIMAL ? decimal : binary;
    }
    toed_ctx_set_result(ctx, call.c_str());
}

void real_decoder(toed_ctx* ctx) {
    int width = real_width(ctx->type);
    const char* word = width == 8 ? "Double" : width == 4 ? "Single" : "";
    java_emit_line("%s.decode%sReal(coder, source, %s);", REAL_CLASS, word, ctx->value != nullptr ? ctx->value : "this");
}

bool enumerated_kind(int32_t kind) {
    return kind == GK_ENUMERATED || kind == GK_ENUMERATED_UNSIGNED;
}

void enum_encoder(toed_ctx* ctx) {
    const char* value = toed_value_access(ctx, ROW_LONG);
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    if (java_enumerators(ctx->type).extensible) {
        // An unknown enumerator stands for a value this program does not know: it cannot
        // be encoded again unless the relay-safe form kept the coder that decoded it.
        java_emit_line("if (%sisUnknownEnumerator()) {", prefix);
        int32_t inner = java_emitter.level + 1;
        if (flag_on(flag::relaySafe)) {
            const char* relay = java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, "String", 16, nullptr);
            java_emit_line_at(inner, "%s = %sgetRelayID();", relay, prefix);
            java_emit_line_at(inner, "if (%s != OerCoder.OER_CODER)", relay);
            java_emit_line_at(inner + 1,
                              "throw new EncoderException(%s._relay_error, null, \"the extension was decoded by the \" + %s + "
                              "\" but is relayed by the \" + coder.toString());",
                              exception_class(), relay);
        } else {
            java_emit_line_at(inner, "throw new EncoderException(%s._relay_error, null, \"relay-safe encoding has not been enabled\");",
                              exception_class());
        }
        java_emit_line("}");
    }
    encoder_result(ctx, std::string("coder.encodeEnumerated(") + value + ", sink)");
}

void enum_decoder(toed_ctx* ctx) {
    const char* index = java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, "long", 1, nullptr);
    const char* value = java_declare_temp_in(uint32_t(ctx->depth), java_emitter.block, ctx->class_name, 2, nullptr);
    java_emit_line("%s = coder.decodeEnumerated(source);", index);
    java_emit_line("%s = %s.valueOf(%s);", value, ctx->class_name, index);
    java_emit_line("if (%s == null)", value);
    int32_t inner = java_emitter.level + 1;
    if (!java_enumerators(ctx->type).extensible)
        java_emit_line_at(inner, "throw new DecoderException(ExceptionDescriptor._not_enumerated, null, \"value = \" + %s);",
                          index);
    else if (flag_on(flag::relaySafe))
        java_emit_line_at(inner, "%s = %s.unknownEnumerator(%s, coder.toString());", value, ctx->class_name, index);
    else
        java_emit_line_at(inner, "%s = %s.unknownEnumerator();", value, ctx->class_name);
    if (ctx->depth == 0)
        toed_ctx_set_result(ctx, value);
    else
        java_emit_line("%s = %s;", ctx->value, value);
}

// The kinds of toed_oer_structures.cpp. EXTERNAL is one of them: its class holds the
// SEQUENCE of X.690 8.18.1 that X.696 encodes, with the encoding CHOICE.
bool structured_kind(const gen_type* type) {
    int32_t kind = type->kind;
    return (kind >= GK_SET && kind <= GK_SEQUENCE_OF_UNBOUNDED) || kind == GK_SET_OF_DLINKED || kind == GK_SEQUENCE_OF_DLINKED ||
           kind == GK_SET_OF_DLINKED_PLUS || kind == GK_SEQUENCE_OF_DLINKED_PLUS;
}

// The TIME types under X.696: a value whose type's property settings fix one of the
// structured time encodings goes in that form (the OER encoding of the encoding type that
// X.691 32 gives it), any other as a character string. The front end records the form's
// number (the row of X.691's table of time encodings), for DATE-TIME those of its date and
// time parts; the run-time's time classes write the fields.
constexpr char ISO8601_STRING_CLASS[] = "com.vyr.coders.oer.OerISO8601String";
constexpr char ISO8601_TIME_CLASS[] = "com.vyr.coders.oer.OerISO8601Time";
constexpr char PDV_CLASS[] = "com.vyr.coders.oer.OerEmbeddedPDV";

struct time_form {
    int k = 0;      // the encoding number, 0 for none
    int date = 0;   // of a DATE-TIME: its date part's number
    int time = 0;   // and its time part's
    int digits = 0; // the fraction digits of the settings
    bool time_class = false; // TIME itself (OerISO8601String), not one of its useful subtypes
};

const time_kind_set* time_settings_of(const gen_type* type) {
    for (const gen_type* t : {type, toed_named_base_type(type)})
        if (t != nullptr && t->info != nullptr && t->info->time_settings != nullptr) return t->info->time_settings;
    return nullptr;
}

// The fraction digits of the settings: the number of the time part's settings of a type
// whose constraint list starts with its property settings.
int time_fraction_digits(const gen_type* type) {
    for (const gen_type* t : {type, toed_named_base_type(type)}) {
        const constraint_node* first = t != nullptr && t->info != nullptr ? t->info->constraints : nullptr;
        if (first == nullptr || first->kind != CONSTRAINT_SETTINGS || first->operand[0].settings == nullptr) continue;
        const num_value* n = time_setting_number(first->operand[0].settings, TIME_KIND_TIME);
        if (n == nullptr || n->sign != 0 || n->limbs[1] != 0 || n->limbs[2] != 0 || n->limbs[3] != 0) return 0;
        return int(n->limbs[0]);
    }
    return 0;
}

time_form time_form_of(const gen_type* type) {
    time_form f;
    f.time_class = java_string_class_index(type) == 14;
    if (const time_kind_set* settings = time_settings_of(type)) {
        f.k = settings->encoding_class;
        f.date = settings->date_class;
        f.time = settings->time_class;
    }
    f.digits = time_fraction_digits(type);
    return f;
}

// The method of the forms of one encoding number (the date and time parts' numbers among
// them): "Year", "TimeOfDayFraction" ..., or none for the generic form.
const char* time_method(int k) {
    switch (k) {
    case 3: case 4: return "Year";
    case 5: case 6: return "YearMonth";
    case 7: case 8: return "Date";
    case 15: case 16: return "Hours";
    case 17: return "HoursDiff";
    case 18: case 19: return "HoursMinutes";
    case 20: return "HoursMinutesDiff";
    case 21: case 22: return "TimeOfDay";
    case 23: return "TimeOfDayDiff";
    case 30: case 31: return "TimeOfDayFraction";
    case 32: return "TimeOfDayFractionDiff";
    case 37: return "Duration";
    default: return nullptr;
    }
}

bool fraction_form(int k) {
    return k >= 30 && k <= 32;
}

// Whether the encoding number is a date form, or a time form, that a DATE-TIME splits into.
bool date_part_form(int k) {
    return k >= 3 && k <= 8;
}

bool time_part_form(int k) {
    return (k >= 15 && k <= 23) || fraction_form(k);
}

// The encoder call of a form: the fraction digits after "sink" for TIME (and in the parts of
// a DATE-TIME), before it for the other time types.
std::string time_encoder_call(const char* cls, const char* method, const char* value, int k, int digits, bool digits_last) {
    std::string call = std::string(cls) + ".encode" + method + "(coder, " + value;
    if (!fraction_form(k)) return call + ", sink)";
    if (digits_last) return call + ", sink, " + std::to_string(digits) + ")";
    return call + ", " + std::to_string(digits) + ", sink)";
}

void time_encoder(toed_ctx* ctx) {
    time_form f = time_form_of(ctx->type);
    const char* cls = f.time_class ? ISO8601_STRING_CLASS : ISO8601_TIME_CLASS;
    std::string call;
    if (f.k == 33 && date_part_form(f.date) && time_part_form(f.time)) {
        call = time_encoder_call(cls, time_method(f.date), ctx->value, f.date, f.digits, true) + " + " +
               time_encoder_call(cls, time_method(f.time), ctx->value, f.time, f.digits, true);
    } else if (const char* method = time_method(f.k)) {
        call = time_encoder_call(cls, method, ctx->value, f.k, f.digits, f.time_class);
    } else {
        call = std::string(cls) + ".encode(coder, " + ctx->value + ", sink)";
    }
    encoder_result(ctx, call);
}

// The codes of decodeDateTime: 1 year, 2 year and month, 3 date; 1 hours, 2 hours and
// difference, 3 minutes, 4 minutes and difference, 5 time of day, 6 with difference, 7 with
// a fraction, 8 with a fraction and a difference; 0 for none.
int date_code(int k) {
    return date_part_form(k) ? (k - 3) / 2 + 1 : 0;
}

int time_code(int k) {
    switch (k) {
    case 15: case 16: return 1;
    case 17: return 2;
    case 18: case 19: return 3;
    case 20: return 4;
    case 21: case 22: return 5;
    case 23: return 6;
    case 30: case 31: return 7;
    case 32: return 8;
    default: return 0;
    }
}

// The forms whose text ends in "Z": the UTC rows.
bool utc_form(int k) {
    return k == 16 || k == 19 || k == 22 || k == 31;
}

void time_decoder(toed_ctx* ctx) {
    time_form f = time_form_of(ctx->type);
    const char* cls = f.time_class ? ISO8601_STRING_CLASS : ISO8601_TIME_CLASS;
    const char* v = ctx->value;
    if (f.k == 33 && date_code(f.date) != 0 && time_code(f.time) != 0) {
        int digits = fraction_form(f.time) ? f.digits : 0;
        if (f.time_class)
            java_emit_line("%s.decodeDateTime(coder, source, %s, %d, %d, %d, %s);", cls, v, date_code(f.date), time_code(f.time),
                           digits, utc_form(f.time) ? "true" : "false");
        else
            java_emit_line("%s.decodeDateTime(coder, source, %s, %d, %d, %d);", cls, v, date_code(f.date), time_code(f.time),
                           digits);
        return;
    }
    const char* method = f.k == 33 ? nullptr : time_method(f.k);
    if (method == nullptr) {
        java_emit_line("%s.decode(coder, source, %s);", cls, v);
        return;
    }
    // The local and UTC forms of TIME tell their "Z" by an argument; the useful types are of
    // local time.
    bool zone_argument = f.time_class && (f.k == 15 || f.k == 16 || f.k == 18 || f.k == 19 || f.k == 21 || f.k == 22 ||
                                          f.k == 30 || f.k == 31);
    std::string args = std::string("(coder, source, ") + v;
    if (fraction_form(f.k)) args += ", " + std::to_string(f.digits);
    if (zone_argument) args += utc_form(f.k) ? ", true" : ", false";
    java_emit_line("%s.decode%s%s);", cls, method, args.c_str());
}

// ANY and ANY DEFINED BY values are held as open types, and go as an open type does: a
// length and the stored octets (writing nothing would drop the value from the encoding).
bool any_kind(int32_t kind) {
    return kind == GK_ANY || kind == GK_ANY_INLINE || kind == GK_ANY_LINKED || kind == GK_ANY_DLINKED;
}

// Kinds without OER code: NULL and the kinds of the compiler's own model.
bool kind_without_code(int32_t kind) {
    switch (kind) {
    case GK_NULL: case GK_OID_ARRAY: case GK_OID_LINKED: case GK_OID_UNBOUNDED:
    case GK_CLASS: case GK_TYPE_FIELD_SETTING: case GK_VALUE_SET:
    case GK_OPEN_TYPE_DEFER: case GK_OPEN_TYPE_OBJHANDLE: case GK_OCTET_STRING_PADDED:
        return true;
    default:
        return false;
    }
}

// The methods of a kind whose writer this build lacks: the run ends naming them.
void pending_kind(bool encoder) {
    java_pending(encoder ? "OER encoder methods" : "OER decoder methods");
}

void encode_inline(toed_ctx* ctx) {
    int32_t kind = ctx->type->kind;
    if (kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED)
        integer_encoder(ctx);
    else if (kind == GK_HUGE_INTEGER)
        huge_integer_encoder(ctx);
    else if (kind == GK_OPEN_TYPE || any_kind(kind))
        toed_oer_open_type_encoder(ctx);
    else if (kind == GK_TIME)
        time_encoder(ctx);
    else if (kind == GK_CONTENTS_WRAPPER)
        toed_oer_containing_encoder(ctx);
    else if (bit_string_kind(kind))
        bitstring_encoder(ctx, nullptr, nullptr);
    else if (oid_kind(kind))
        oid_encoder(ctx);
    else if (kind == GK_UTC_TIME || kind == GK_GENERALIZED_TIME)
        toed_ctx_set_result(ctx, (std::string(TIME_CLASS) + ".encode(coder, " + ctx->value + ", sink)").c_str());
    else if (kind == GK_BOOLEAN)
        encoder_result(ctx, std::string("coder.encodeBoolean(") + toed_value_access(ctx, ROW_BOOLEAN) + ", sink)");
    else if (enumerated_kind(kind))
        enum_encoder(ctx);
    else if (real_kind(kind))
        real_encoder(ctx);
    else if (octet_string_kind(kind))
        octets_encoder(ctx);
    else if (one_octet_string_kind(kind) || kind == GK_BMP_STRING || kind == GK_UNIVERSAL_STRING)
        chars_encoder(ctx);
    else if (kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING)
        // Their associated SEQUENCE types, through one run-time helper.
        toed_ctx_set_result(ctx, (std::string(PDV_CLASS) + ".encode(coder, " + ctx->value + ", sink)").c_str());
    else if (structured_kind(ctx->type))
        toed_oer_structure_encoder(ctx);
    else if (!kind_without_code(kind))
        pending_kind(true);
}

void decode_inline(toed_ctx* ctx) {
    int32_t kind = ctx->type->kind;
    if (kind == GK_INTEGER || kind == GK_INTEGER_UNSIGNED)
        integer_decoder(ctx);
    else if (kind == GK_HUGE_INTEGER)
        huge_integer_decoder(ctx);
    else if (kind == GK_OPEN_TYPE || any_kind(kind))
        toed_oer_open_type_decoder(ctx);
    else if (kind == GK_TIME)
        time_decoder(ctx);
    else if (kind == GK_CONTENTS_WRAPPER)
        toed_oer_containing_decoder(ctx);
    else if (bit_string_kind(kind))
        bitstring_decoder(ctx);
    else if (oid_kind(kind))
        oid_decoder(ctx);
    else if (kind == GK_UTC_TIME || kind == GK_GENERALIZED_TIME)
        java_emit_line("%s.decode%s(coder, source, %s);", TIME_CLASS, kind == GK_UTC_TIME ? "UTCTime" : "GeneralizedTime",
                       ctx->value);
    else if (kind == GK_BOOLEAN)
        store_decoded(ctx, ROW_BOOLEAN, "coder.decodeBoolean(source)");
    else if (enumerated_kind(kind))
        enum_decoder(ctx);
    else if (real_kind(kind))
        real_decoder(ctx);
    else if (octet_string_kind(kind))
        store_decoded(ctx, ROW_BYTES, "coder.decodeOctets(source, " + std::to_string(fixed_size(ctx->type)) + ")");
    else if (one_octet_string_kind(kind) || kind == GK_BMP_STRING || kind == GK_UNIVERSAL_STRING)
        chars_decoder(ctx);
    else if (kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING)
        java_emit_line("%s.decode(coder, source, %s);", PDV_CLASS, ctx->value);
    else if (structured_kind(ctx->type) && (ctx->flags & TOED_CTX_NEW_OBJECT) == 0 && toed_needs_scope(ctx->type)) {
        // The value is the coder's scope while the component relations below it are decoded.
        toed_write_scope_save(ctx);
        toed_oer_structure_decoder(ctx);
        toed_write_scope_restore(ctx);
    } else if (structured_kind(ctx->type))
        toed_oer_structure_decoder(ctx);
    else if (!kind_without_code(kind))
        pending_kind(false);
}

void method_head(const char* javadoc, const std::string& signature, const char* throws_line) {
    // The Javadoc writer starts its lines with their line end, the emission layer ends them
    // with it: the signature starts a line of its own.
    javadoc_internal_use(java_emitter.file, javadoc, 1, false);
    java_emit("\n");
    java_emit_line("%s", signature.c_str());
    java_emit_line_at(java_emitter.level + 2, "%s", throws_line);
}

void top_context(toed_ctx* ctx, const gen_type* type, int pdu, bool own_method) {
    toed_ctx_init(ctx, type, pdu);
    if (own_method) ctx->flags |= TOED_CTX_OWN_METHOD;
    ctx->value = "this";
    ctx->prefix = "this.";
}

void write_return_or_zero(const toed_ctx* ctx) {
    java_emit_line("return %s;", ctx->result != nullptr ? ctx->result : "0");
}

void value_encoder_method(const gen_type* type, const char* class_name) {
    (void)class_name;
    state.return_needed = true;
    method_head(" * Implements OER value encoder for the type", "public int encodeValue(OerCoder coder, OutputBitStream sink)",
                "throws IOException, EncoderException");
    java_open_block("");
    if (java_options.method_size_limit > 0) {
        toed_split_reset_number();
        toed_split_reset_lines();
    }
    toed_ctx ctx;
    top_context(&ctx, type, 0, true);
    state.bit_uses = 0;
    toed_oer_encode_value(&ctx);
    if (java_block_used(0)) java_emit("\n");
    if (state.return_needed) {
        write_return_or_zero(&ctx);
        java_close_block("");
    } else {
        java_close_block("\b");
    }
    toed_ctx_release(&ctx);
}

void pdu_encoder_method(const gen_type* type) {
    method_head(" * Encode the PDU using OER", "public int encode(OerCoder coder, OutputBitStream sink)",
                "throws EncoderException");
    java_open_block("");
    toed_ctx ctx;
    top_context(&ctx, type, 1, false);
    java_open_block("try ");
    state.bit_uses = 0;
    toed_oer_encode_value(&ctx);
    if (java_block_used(0)) java_emit("\n");
    write_return_or_zero(&ctx);
    java_close_block(" catch (Exception e) {");
    int32_t inner = java_emitter.level + 1;
    java_emit_line_at(inner, "EncoderException ee = EncoderException.wrapException(e);");
    java_emit_line_at(inner, "ee.appendFieldContext(null, \"%s\");", java_type_display_name(type).c_str());
    java_emit_line_at(inner, "throw ee;");
    java_emit_line("}");
    java_close_block("");
    toed_ctx_release(&ctx);
}

void value_decoder_method(const gen_type* type, const char* class_name) {
    method_head(" * Implements OER value decoder for the type",
                std::string("public ") + class_name + " decodeValue(OerCoder coder, InputBitStream source)",
                "throws IOException, DecoderException");
    java_open_block("");
    if (java_options.method_size_limit > 0) {
        toed_split_reset_number();
        toed_split_reset_lines();
    }
    toed_ctx ctx;
    top_context(&ctx, type, 0, true);
    toed_oer_decode_value(&ctx);
    toed_write_return(&ctx);
    java_close_block("");
    toed_ctx_release(&ctx);
}

void pdu_decoder_method(const gen_type* type) {
    method_head(" * Decode the PDU using OER", "public AbstractData decode(OerCoder coder, InputBitStream source)",
                "throws DecoderException");
    java_open_block("");
    toed_ctx ctx;
    top_context(&ctx, type, 1, false);
    java_open_block("try ");
    toed_oer_decode_value(&ctx);
    toed_write_return(&ctx);
    java_close_block(" catch (Exception e) {");
    int32_t inner = java_emitter.level + 1;
    java_emit_line_at(inner, "DecoderException de = DecoderException.wrapException(e);");
    java_emit_line_at(inner, "de.appendFieldContext(null, \"%s\");", java_type_display_name(type).c_str());
    java_emit_line_at(inner, "throw de;");
    java_emit_line("}");
    java_close_block("");
    toed_ctx_release(&ctx);
}

} // namespace

int toed_oer_integer_size(const gen_type* type) {
    if (type == nullptr || type->info == nullptr || type->info->root_values == nullptr ||
        range_is_marker(type->info->root_values) || extensible(type->info->constraints, 0))
        return 0;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = int_ranges_bounds(type->info->root_values, &low, &high);
    if (low == nullptr || high == nullptr || (marks & (RANGE_LOWER_MIN | RANGE_UPPER_MAX)) != 0) return 0;
    bool non_negative = num_compare(low, &num_zero) >= 0;
    int n = num_byte_size(high, non_negative);
    if (!non_negative) {
        int lower = num_byte_size(low, false);
        if (lower > n) n = lower;
    }
    if (n > 8) return 0;
    if (n == 0) internal_error(CHECK_INTEGER_SIZE_ZERO);
    if (n >= 5) return 8;
    if (n >= 3) return 4;
    return n;
}

void toed_oer_bit_string_encoder(toed_ctx* ctx, const char* value, const char* size) {
    bitstring_encoder(ctx, value, size);
}

long toed_oer_fixed_size(const gen_type* type) {
    return fixed_size(type);
}

void toed_oer_use_bit_counter() {
    ++state.bit_uses;
}

void toed_oer_method_ended() {
    state.return_needed = false;
}

void toed_oer_encode_value(toed_ctx* ctx) {
    if ((ctx->flags & TOED_CTX_OWN_METHOD) == 0 && has_value_encoder(toed_lookup(ctx->type))) {
        toed_ctx_set_result(ctx, (std::string(ctx->prefix != nullptr ? ctx->prefix : "") + "encodeValue(coder, sink)").c_str());
    } else {
        encode_inline(ctx);
    }
    if (ctx->depth > 0 && ctx->result != nullptr) {
        ++state.bit_uses;
        java_emit_line("nbits += (%s);", ctx->result);
        toed_ctx_set_result(ctx, nullptr);
    } else if (ctx->depth == 0 && state.bit_uses > 0) {
        java_declare_temp_in(JAVA_TEMP_PREFIX_ONLY, java_emitter.block, "int", 20, "0");
        toed_ctx_set_result(ctx, "nbits");
    }
}

void toed_oer_decode_value(toed_ctx* ctx) {
    if ((ctx->flags & TOED_CTX_OWN_METHOD) == 0 && has_value_decoder(toed_lookup(ctx->type)))
        java_emit_line("%s.decodeValue(coder, source);", ctx->value);
    else
        decode_inline(ctx);
}

void toed_oer_containing_encoder_method(const gen_type* type, const char* class_name) {
    if (type == nullptr || class_name == nullptr) return;
    java_emit("\n");
    method_head(" * Encode the CONTAINING using OER",
                std::string("public static int encode_containing_oer(OerCoder coder, OutputBitStream sink, ") + class_name +
                    " content)",
                "throws EncoderException");
    java_open_block("");
    // The value is a parameter of a static method: it is reached through its accessors, as
    // a component is, and its bits are added up in nbits.
    toed_ctx top;
    toed_ctx_init(&top, type, 0);
    top.value = "content";
    top.prefix = "content.";
    toed_ctx ctx;
    toed_ctx_init_nested(&ctx, &top, type);
    ctx.value = "content";
    ctx.prefix = "content.";
    java_open_block("try ");
    state.bit_uses = 0;
    toed_oer_encode_value(&ctx);
    java_declare_temp_in(JAVA_TEMP_PREFIX_ONLY, java_emitter.block, "int", 20, "0");
    java_emit_line("return nbits;");
    java_close_block(" catch (Exception e) {");
    int32_t inner = java_emitter.level + 1;
    java_emit_line_at(inner, "EncoderException ee = EncoderException.wrapException(e);");
    java_emit_line_at(inner, "ee.appendElementContext(null, \"%s\", -2);", java_type_display_name(type).c_str());
    java_emit_line_at(inner, "throw ee;");
    java_emit_line("}");
    java_close_block("");
    toed_ctx_release(&ctx);
    toed_ctx_release(&top);
}

void toed_oer_containing_decoder_method(const gen_type* type, const char* class_name) {
    if (type == nullptr || class_name == nullptr) return;
    const char* mark = compiler_string_arena.next;
    java_emit("\n");
    method_head(" * Decode the CONTAINING using OER",
                std::string("public static AbstractData decode_containing_oer(OerCoder coder, InputBitStream source, ") +
                    class_name + " content)",
                "throws DecoderException");
    java_open_block("");
    // The caller hands in a fresh value; the kinds whose decoders build a new object assign
    // it to the parameter, the others fill it in place through its accessors.
    toed_ctx top;
    toed_ctx_init(&top, type, 0);
    top.value = "content";
    top.prefix = "content.";
    toed_ctx ctx;
    toed_ctx_init_nested(&ctx, &top, type);
    ctx.value = "content";
    ctx.prefix = "content.";
    if (toed_oer_makes_new_object(type)) ctx.flags |= TOED_CTX_NEW_OBJECT;
    java_open_block("try ");
    toed_oer_decode_value(&ctx);
    java_emit_line("return content;");
    java_close_block(" catch (Exception e) {");
    int32_t inner = java_emitter.level + 1;
    java_emit_line_at(inner, "DecoderException de = DecoderException.wrapException(e);");
    java_emit_line_at(inner, "de.appendElementContext(null, \"%s\", -2);", java_type_display_name(type).c_str());
    java_emit_line_at(inner, "throw de;");
    java_emit_line("}");
    java_close_block("");
    toed_ctx_release(&ctx);
    toed_ctx_release(&top);
    arena_release_to(&compiler_string_arena, mark);
}

void toed_oer_encoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr) return;
    const char* class_name = toed_class_name(type);
    if (has_value_encoder(entry)) value_encoder_method(type, class_name);
    if ((entry->flags & TOED_ENTRY_PDU) != 0 && (toed_pdu_coder_restriction(type) & TOED_NO_ENCODER) == 0)
        pdu_encoder_method(type);
}

void toed_oer_decoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr) return;
    if (has_value_decoder(entry)) value_decoder_method(type, toed_own_class_name(type));
    if ((entry->flags & TOED_ENTRY_PDU) != 0 && (toed_pdu_coder_restriction(type) & TOED_NO_DECODER) == 0)
        pdu_decoder_method(type);
}
