// The PER decoder methods of a type and the PER decoder value writer: which methods a type
// gets (value method, PDU method, the checkRemoved helper), their frames, the choice
// between calling a type's own value decoder and writing its code inline, and the inline
// code of the simple kinds, the whole numbers, ENUMERATED, the strings and open types.
// One set of methods serves aligned and unaligned PER: the PerCoder given at run time
// decides the alignment. Every decoded value is read from "source" through "coder" and
// stored into the context's value, or handed back as a new object.
#include "javagen/coders/per/toed_per_dec.h"

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/constraint_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/range_lists.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/per/toed_per.h"
#include "javagen/coders/per/toed_per_contents.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/toed_relations.h"
#include "javagen/coders/toed_rules.h"
#include "javagen/driver/java_coder_services.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"

per_decoder_state per_dec;

namespace {

enum : int32_t {
    CHECK_HUGE_LIST_KIND = 3120,
    CHECK_KIND_WITHOUT_DECODER = 3122,
    CHECK_UNSIGNED_FORM = 3758,
    CHECK_UTF8_KIND = 6087,
};

constexpr char DESCRIPTOR[] = "com.vyr.util.ExceptionDescriptor";
constexpr char DEBUG_PACKAGE[] = "com.vyr.coders.per.debug.";

[[noreturn]] void internal_error(int32_t check) {
    exer_internal_error(TOED_PER_FILE_CODE, check);
}

const char* temp(const char* type, int kind, int depth, const char* initializer) {
    return java_declare_temp_in(uint32_t(depth), java_emitter.block, type, kind, initializer);
}

bool list_kind(int32_t kind) {
    return (kind >= GK_SET_OF_ARRAY && kind <= GK_SEQUENCE_OF_UNBOUNDED) || kind == GK_SET_OF_DLINKED ||
           kind == GK_SEQUENCE_OF_DLINKED || kind == GK_SET_OF_DLINKED_PLUS || kind == GK_SEQUENCE_OF_DLINKED_PLUS;
}

// The kinds that can have PER decoder methods of their own.
bool method_kind(const gen_type* type) {
    int32_t kind = type->kind;
    if (kind == GK_SET || kind == GK_CHOICE) return true;
    if (kind == GK_SEQUENCE) return !is_external_type(type);
    if (list_kind(kind)) return true;
    if (kind == GK_CONTENTS_WRAPPER) return !is_external_type(type);
    return kind == JK_HUGE_SET_OF || kind == JK_HUGE_SEQUENCE_OF;
}

// Whether a value of `from` can hold a value of `target` (through components,
// alternatives and elements); `seen` keeps the types walked.
bool holds_type(const gen_type* from, const gen_type* target, std::vector<const gen_type*>& seen) {
    if (from == nullptr) return false;
    const gen_type* base = toed_named_base_type(from);
    if (base == target) return true;
    for (const gen_type* t : seen)
        if (t == base) return false;
    seen.push_back(base);
    if (base->kind == GK_SET || base->kind == GK_SEQUENCE || base->kind == GK_CHOICE) {
        const auto* s = static_cast<const structure_info*>(base->detail);
        for (int32_t i = 0; s != nullptr && i < s->field_count; ++i)
            if (toed_component_generated(&s->fields[i]) && holds_type(s->fields[i].type, target, seen)) return true;
        return false;
    }
    if (list_kind(base->kind)) return holds_type(static_cast<const gen_type*>(base->detail), target, seen);
    return false;
}

// Whether values of the type can nest in themselves, so that input decides how deep the
// decoder's calls go.
bool recursive_type(const gen_type* type) {
    std::vector<const gen_type*> seen;
    const gen_type* base = toed_named_base_type(type);
    seen.push_back(base);
    if (base->kind == GK_SET || base->kind == GK_SEQUENCE || base->kind == GK_CHOICE) {
        const auto* s = static_cast<const structure_info*>(base->detail);
        for (int32_t i = 0; s != nullptr && i < s->field_count; ++i)
            if (toed_component_generated(&s->fields[i]) && holds_type(s->fields[i].type, base, seen)) return true;
        return false;
    }
    if (list_kind(base->kind)) return holds_type(static_cast<const gen_type*>(base->detail), base, seen);
    return false;
}

bool has_value_decoder(const gen_type* type, const toed_index_entry* entry) {
    return toed_decoder_uses(entry) > 0 && method_kind(type) && (entry->flags & TOED_ENTRY_OWN_DECODER) != 0;
}

void write_javadoc(const char* first_line) {
    java_emit_line("/**");
    java_emit_line("%s (reserved for internal use).", first_line);
    java_emit_line(" * This method is reserved for internal use and must not be invoked from the application code.");
    java_emit_line(" */");
}

void declare_debug_variable() {
    per_dec.debug = nullptr;
    if (!per_dec_traced()) return;
    per_dec.debug = java_declare_temp_in(JAVA_TEMP_PREFIX_ONLY, java_emitter.block, nullptr, 17,
                                         "coder.getOption(com.vyr.coders.Coder.cDEBUG)");
}

// "if (_debug)" with one statement one level deeper.
void traced_line(const std::string& statement) {
    java_emit_line("if (%s)", per_dec.debug);
    java_emit_line_at(java_emitter.level + 1, "%s", statement.c_str());
}

std::string literal(num_value* number, const gen_type* type, bool unsigned_form) {
    return unsigned_form ? java_unsigned_long_literal(number, type->line) : java_long_literal(number, type->line);
}

per_dec_bounds value_bounds(const gen_type* type, bool unsigned_form) {
    per_dec_bounds b;
    range_cell* list = type->info != nullptr ? type->info->root_values : nullptr;
    b.ext = toed_needs_constraint_check(type, 0);
    if (list == nullptr) return b;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = range_check_flags(list, &low, &high, 0);
    if ((marks & 8) == 0 && low != nullptr) b.lo = literal(low, type, unsigned_form);
    if ((marks & 16) == 0 && high != nullptr) b.hi = literal(high, type, unsigned_form);
    b.single = (marks & 1) == 0 && !b.hi.empty();
    return b;
}

// --- simple kinds --------------------------------------------------------------------

void null_decoder() {
    java_emit_line("// NULL ASN.1 type never contributes to the octets of an encoding");
    if (!per_dec_traced()) return;
    java_emit_line("if (%s) {", per_dec.debug);
    java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(0, 0, false, false, false));",
                      per_dec_trace("PerTracePrimitive"));
    java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(\"NULL\"));", per_dec_trace("PerTraceContents"));
    java_emit_line("}");
}

void boolean_decoder(toed_ctx* ctx) {
    if (per_dec_traced()) traced_line(std::string("coder.trace(new ") + per_dec_trace("PerTracePrimitive") +
                                      "(1, 0, false, false, false));");
    per_dec_store(ctx, nullptr, "source.readBit()");
    if (per_dec_traced())
        traced_line(std::string("coder.trace(new ") + per_dec_trace("PerTraceContents") + "(" + ctx->prefix +
                    "booleanValue() ? \"TRUE\" : \"FALSE\"));");
}

// A helper that fills the existing value: "<helper>.decode(coder, source, V[, _debug]);".
void filling_call(toed_ctx* ctx, const char* helper) {
    java_emit_line("%s.decode(coder, source, %s%s);", per_dec_helper(helper).c_str(), ctx->value,
                   per_dec_debug_arg().c_str());
}

// --- whole numbers and ENUMERATED ----------------------------------------------------

void integer_decoder(toed_ctx* ctx) {
    per_dec_bounds b = value_bounds(ctx->type, false);
    int d = ctx->depth;
    bool traced = per_dec_traced();
    const char* extroot = nullptr;
    if (b.ext && (!b.lo.empty() || traced)) extroot = temp(nullptr, 18, d, "!source.readBit()");
    const char* t = nullptr;
    if ((b.ext && !b.lo.empty()) || (!b.ext && !b.hi.empty()) || traced) t = temp("long", 2, d, nullptr);
    if (b.ext && extroot == nullptr) java_emit_line("source.readBit();");
    bool block = b.ext && !b.lo.empty();
    if (block) java_open_block(arena_concat("if (", extroot, ") "));
    if (!b.lo.empty()) {
        if (!b.hi.empty()) {
            per_dec_store(ctx, t, "coder.decodeConstrainedWholeNumber(source, " + b.lo + ", " + b.hi + ")");
            java_emit_line("if (%s %s %s)", t, b.single ? "!=" : ">", b.hi.c_str());
            java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s.%s, null, Long.toString(%s));",
                              DESCRIPTOR, b.single ? "_singleValue" : "_valueRange", t);
        } else {
            per_dec_store(ctx, t, "coder.decodeSemiconstrainedWholeNumber(source, " + b.lo + ")");
        }
    }
    if (b.ext || b.lo.empty()) {
        if (block) {
            java_close_block(" else");
            ++java_emitter.level;
        }
        per_dec_store(ctx, t, "coder.decodeUnconstrainedWholeNumber(source)");
        if (block) --java_emitter.level;
    }
    if (traced) {
        java_emit_line("if (%s) {", per_dec.debug);
        if (b.ext)
            java_emit_line_at(java_emitter.level + 1,
                              "coder.trace(new %s(coder.numberWidth(), 0, true, !%s, coder.numberLengthEncoded()));",
                              per_dec_trace("PerTracePrimitive"), extroot);
        else
            java_emit_line_at(java_emitter.level + 1,
                              "coder.trace(new %s(coder.numberWidth(), 0, false, false, coder.numberLengthEncoded()));",
                              per_dec_trace("PerTracePrimitive"));
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(%s));", per_dec_trace("PerTraceContents"), t);
        java_emit_line("}");
    }
    if (t != nullptr) per_dec_store(ctx, nullptr, t);
}

// INTEGER held as unsigned long: never extensible, always with a lower bound.
void unsigned_decoder(toed_ctx* ctx) {
    per_dec_bounds b = value_bounds(ctx->type, true);
    if (b.ext || b.lo.empty()) internal_error(CHECK_UNSIGNED_FORM);
    const char* k = java_kind(GK_INTEGER_UNSIGNED).default_class;
    std::string call = b.hi.empty() ? "coder.decodeSemiconstrainedWholeNumberU(source, " + b.lo + ")"
                                    : "coder.decodeConstrainedWholeNumberU(source, " + b.lo + ", " + b.hi + ")";
    const char* t = temp("long", 2, ctx->depth, call.c_str());
    if (per_dec_traced())
        traced_line(std::string("coder.trace(new ") + per_dec_trace("PerTracePrimitive") +
                    "(coder.numberWidth(), 0, false, false, coder.numberLengthEncoded()));");
    if (b.single)
        java_emit_line("if (%s != %s)", t, b.hi.c_str());
    else if (!b.hi.empty())
        java_emit_line("if (%s.unsigned_cmp(%s, %s) > 0)", k, t, b.hi.c_str());
    if (!b.hi.empty())
        java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s.%s, null, %s.toString(%s));",
                          DESCRIPTOR, b.single ? "_singleValue" : "_valueRange", k, t);
    if (per_dec_traced())
        traced_line(std::string("coder.trace(new ") + per_dec_trace("PerTraceContents") + "(" + k + ".toString(" + t +
                    ")));");
    per_dec_store(ctx, nullptr, t);
}

// INTEGER held as BigInteger: the steps of the long form, with the bounds read at run time
// from the type's bounds constant (a bound may be too large for a Java long literal).
void huge_integer_decoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    range_cell* list = type->info != nullptr ? type->info->root_values : nullptr;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = list != nullptr ? range_check_flags(list, &low, &high, 0) : uint16_t(8 | 16 | 1);
    bool lo = (marks & 8) == 0 && low != nullptr;
    bool hi = (marks & 16) == 0 && high != nullptr;
    bool single = (marks & 1) == 0 && lo && hi;
    bool ext = toed_needs_constraint_check(type, 0);
    int d = ctx->depth;
    bool traced = per_dec_traced();
    std::string bounds = (lo || hi) ? toed_pa_info_reference(ctx, "_cBounds_") : "";
    const char* extroot = nullptr;
    if (ext && (lo || traced)) extroot = temp(nullptr, 18, d, "!source.readBit()");
    const char* t = nullptr;
    if ((ext && lo) || (!ext && hi) || traced) t = temp("java.math.BigInteger", 2, d, nullptr);
    if (ext && extroot == nullptr) java_emit_line("source.readBit();");
    bool block = ext && lo;
    if (block) java_open_block(arena_concat("if (", extroot, ") "));
    if (lo) {
        if (hi) {
            per_dec_store(ctx, t, "coder.decodeConstrainedHugeWholeNumber(source, " + bounds + ".getLowerBound(), " +
                                      bounds + ".getUpperBound())");
            if (single)
                java_emit_line("if (!%s.equals(%s.getUpperBound()))", t, bounds.c_str());
            else
                java_emit_line("if (%s.compareTo(%s.getUpperBound()) > 0)", t, bounds.c_str());
            java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s.%s, null, %s.toString());",
                              DESCRIPTOR, single ? "_singleValue" : "_valueRange", t);
        } else {
            per_dec_store(ctx, t, "coder.decodeSemiconstrainedHugeWholeNumber(source, " + bounds + ".getLowerBound())");
        }
    }
    if (ext || !lo) {
        if (block) {
            java_close_block(" else");
            ++java_emitter.level;
        }
        per_dec_store(ctx, t, "coder.decodeUnconstrainedHugeWholeNumber(source)");
        if (block) --java_emitter.level;
    }
    if (traced) {
        java_emit_line("if (%s) {", per_dec.debug);
        if (ext)
            java_emit_line_at(java_emitter.level + 1,
                              "coder.trace(new %s(coder.numberWidth(), 0, true, !%s, coder.numberLengthEncoded()));",
                              per_dec_trace("PerTracePrimitive"), extroot);
        else
            java_emit_line_at(java_emitter.level + 1,
                              "coder.trace(new %s(coder.numberWidth(), 0, false, false, coder.numberLengthEncoded()));",
                              per_dec_trace("PerTracePrimitive"));
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(%s.toString()));",
                          per_dec_trace("PerTraceContents"), t);
        java_emit_line("}");
    }
    if (t != nullptr) per_dec_store(ctx, nullptr, t);
}

void enum_decoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    const auto* table = static_cast<const named_item_table*>(type->detail);
    // The item count and the extension-item count both count the extension marker.
    int n = table != nullptr ? table->count : 0;
    int extension_items = table != nullptr ? table->extension_count : 0;
    bool ext = toed_type_extensible(type) || extension_items > 0 ||
               (type->info != nullptr && toed_per_value_constraint_extensible(type->info->constraints));
    int r = ext ? n - extension_items : n;
    int known_ext = extension_items > 0 ? extension_items - 1 : 0;
    int d = ctx->depth;
    const char* c = ctx->class_name;
    bool traced = per_dec_traced();
    const char* idx = temp(nullptr, 1, d, nullptr);
    const char* t = (ext || traced) ? temp(c, 2, d, nullptr) : nullptr;
    const char* extroot = nullptr;
    // The enumeration classes list their enumerators in index order in cNamedNumbers.
    auto at = [&](const char* index) { return std::string(c) + ".cNamedNumbers[" + index + "]"; };
    std::string bad = std::string("throw new DecoderException(ExceptionDescriptor._not_enumerated, null, \"index = \" + ") +
                      idx + ");";
    if (ext) {
        extroot = temp(nullptr, 18, d, "!source.readBit()");
        java_open_block(arena_concat("if (", extroot, ") "));
    }
    java_emit_line("%s = (int)coder.decodeConstrainedWholeNumber(source, 0, %d);", idx, r - 1);
    java_emit_line("if (%s < 0 || %s > %d)", idx, idx, r - 1);
    java_emit_line_at(java_emitter.level + 1, "%s", bad.c_str());
    if (t != nullptr) java_emit_line("%s = %s;", t, at(idx).c_str());
    if (ext) {
        java_close_block(" else {");
        ++java_emitter.level;
        // The number is read whole: one beyond an int is an unknown enumerator too, not one cut
        // down to a known enumerator.
        java_emit_line("%s = coder.decodeExtensionIndex(source, %d, %s, true);", idx, r,
                       flag_on(flag::relaySafe) ? "true" : "false");
        java_emit_line("if (%s < 0)", idx);
        java_emit_line_at(java_emitter.level + 1, "%s", bad.c_str());
        if (known_ext > 0) {
            java_emit_line("if (%s < %d)", idx, r + known_ext);
            java_emit_line_at(java_emitter.level + 1, "%s = %s;", t, at(idx).c_str());
            java_emit_line("else");
            ++java_emitter.level;
        }
        // An enumerator beyond the known ones is the unknown enumerator; under -relaySafe it
        // keeps its index and this coder as its relay id.
        if (flag_on(flag::relaySafe))
            java_emit_line("%s = %s.unknownEnumerator(%s, coder.toString());", t, c, idx);
        else
            java_emit_line("%s = %s.unknownEnumerator();", t, c);
        if (known_ext > 0) --java_emitter.level;
        --java_emitter.level;
        java_emit_line("}");
    }
    if (traced) {
        java_emit_line("if (%s) {", per_dec.debug);
        if (ext)
            java_emit_line_at(java_emitter.level + 1,
                              "coder.trace(new %s(coder.numberWidth(), 0, true, !%s, coder.numberLengthEncoded()));",
                              per_dec_trace("PerTracePrimitive"), extroot);
        else
            java_emit_line_at(java_emitter.level + 1,
                              "coder.trace(new %s(coder.numberWidth(), 0, false, false, coder.numberLengthEncoded()));",
                              per_dec_trace("PerTracePrimitive"));
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(%s.longValue()));",
                          per_dec_trace("PerTraceContents"), t);
        java_emit_line("}");
    }
    std::string result = t != nullptr ? std::string(t) : at(idx);
    if (d > 0)
        java_emit_line("%s = %s;", toed_strip_cast(ctx->value), result.c_str());
    else
        toed_ctx_set_result(ctx, result.c_str());
}

// --- strings ---------------------------------------------------------------------------

// The common prologue of the sized string decoders; returns the extension temporary.
const char* string_prologue(toed_ctx* ctx, const per_dec_bounds& b) {
    const char* extroot = nullptr;
    if (b.ext) {
        if (b.lo.empty() && b.hi.empty() && !per_dec_traced())
            java_emit_line("source.readBit();");
        else
            extroot = temp(nullptr, 18, ctx->depth, "!source.readBit()");
    }
    if (per_dec_traced()) {
        if (extroot != nullptr)
            traced_line(std::string("coder.trace(new ") + per_dec_trace("PerTracePrimitive") + "(true, !" + extroot +
                        "));");
        else
            traced_line(std::string("coder.trace(new ") + per_dec_trace("PerTracePrimitive") + "(" +
                        (b.ext ? "true, false" : "false, false") + "));");
    }
    return extroot;
}

// The calls of a sized decoder, built from the bound arguments and the extra argument
// that follows them (the value for BIT STRING, the alphabet for the character strings).
struct sized_calls {
    std::string bounded;   // with U
    std::string unbounded; // the other case
};

sized_calls sized_call_texts(const std::string& head, const per_dec_bounds& b, const char* extroot,
                             const std::string& extra) {
    std::string tail = (extra.empty() ? "" : ", " + extra) + per_dec_debug_arg() + ")";
    sized_calls calls;
    if (!b.hi.empty()) calls.bounded = head + (b.lo.empty() ? "0" : b.lo) + ", " + b.hi + tail;
    if (b.lo.empty())
        calls.unbounded = head + "-1" + tail;
    else if (b.ext && extroot != nullptr)
        calls.unbounded = head + extroot + " ? " + b.lo + " : -1" + tail;
    else
        calls.unbounded = head + b.lo + tail;
    return calls;
}

void bitstring_decoder(toed_ctx* ctx) {
    per_dec_bounds b = per_dec_size_bounds(ctx->type);
    const char* extroot = string_prologue(ctx, b);
    bool open = b.ext && !b.hi.empty();
    if (open) java_open_block(arena_concat("if (", extroot, ") "));
    if ((ctx->flags & TOED_CTX_BUILD_NEW) != 0)
        java_emit_line("%s = new %s();", toed_strip_cast(ctx->value), ctx->class_name);
    sized_calls calls =
        sized_call_texts(per_dec_helper("PerBitstring") + ".decode(coder, source, ", b, extroot, ctx->value);
    if (!b.hi.empty()) java_emit_line("%s;", calls.bounded.c_str());
    if (open) {
        java_close_block(" else {");
        ++java_emitter.level;
    }
    if (b.hi.empty() || open) java_emit_line("%s;", calls.unbounded.c_str());
    if (open) {
        --java_emitter.level;
        java_emit_line("}");
    }
}

// OCTET STRING and the known-multiplier strings: the helper returns the value. With
// `convert`, the value is stored through that function (the code points of a
// UniversalString become the text its class holds).
void returning_sized_decoder(toed_ctx* ctx, const char* helper, const char* java_type, const std::string& extra,
                             const char* convert = nullptr) {
    per_dec_bounds b = per_dec_size_bounds(ctx->type);
    const char* extroot = string_prologue(ctx, b);
    bool open = b.ext && !b.hi.empty();
    const char* t = open ? temp(java_type, 2, ctx->depth, nullptr) : nullptr;
    sized_calls calls = sized_call_texts(per_dec_helper(helper) + ".decode(coder, source, ", b, extroot, extra);
    auto stored = [&](const std::string& e) { return convert != nullptr ? std::string(convert) + "(" + e + ")" : e; };
    if (open) java_open_block(arena_concat("if (", extroot, ") "));
    if (!b.hi.empty()) per_dec_store(ctx, t, t != nullptr ? calls.bounded : stored(calls.bounded));
    if (open) {
        java_close_block(" else {");
        ++java_emitter.level;
    }
    if (b.hi.empty() || open) per_dec_store(ctx, t, t != nullptr ? calls.unbounded : stored(calls.unbounded));
    if (open) {
        --java_emitter.level;
        java_emit_line("}");
        per_dec_store(ctx, nullptr, stored(t));
    }
}

bool known_multiplier(const gen_type* type) {
    switch (java_string_class_index(type)) {
    case 18: case 19: case 22: case 26: case 28: case 30:
        return true;
    default:
        return false;
    }
}

void utf8_decoder(toed_ctx* ctx) {
    const char* suffix = ctx->type->kind == GK_UNIVERSAL_STRING ? "4" : "2";
    if (ctx->type->kind != GK_UNIVERSAL_STRING && ctx->type->kind != GK_BMP_STRING &&
        !(ctx->type->kind >= GK_CHAR_STRING_PADDED && ctx->type->kind <= GK_CHAR_STRING_UNBOUNDED))
        internal_error(CHECK_UTF8_KIND);
    per_dec_store(ctx, nullptr,
                  per_dec_helper("PerUTF8") + ".decode" + suffix + "(coder, source" + per_dec_debug_arg() + ")");
}

// OBJECT IDENTIFIER and RELATIVE-OID: the contents octets as an unconstrained octet string,
// checked, then stored. The run-time classes keep arcs and take the octets through their
// setter or constructor (no value field).
void oid_decoder(toed_ctx* ctx) {
    int d = ctx->depth;
    std::string call = per_dec_helper("PerOctets") + ".decode(coder, source, -1)";
    const char* t = temp("byte[]", 2, d, call.c_str());
    const char* len = temp(nullptr, 0, d, arena_concat(t, ".length"));
    java_emit_line("if(!coder.relaxedDecodingEnabled() && %s == 0)", len);
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._inval_enc, null);", DESCRIPTOR);
    java_emit_line("if(%s > 0 && (%s[%s - 1] & 0x80) != 0)", len, t, len);
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._inval_enc, null);", DESCRIPTOR);
    if (per_dec_traced()) {
        // The run-time has no text form of raw subidentifiers: the octets are traced.
        java_emit_line("if (%s) {", per_dec.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(8*%s.length, 0, false, false, true));",
                          per_dec_trace("PerTracePrimitive"), t);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(%s));", per_dec_trace("PerTraceContents"), t);
        java_emit_line("}");
    }
    // The classes turn the octets into arcs and refuse malformed subidentifiers (a first
    // octet 0x80, an arc beyond 64 bits) with a run-time exception: that is an invalid
    // encoding.
    java_emit_line("try {");
    ++java_emitter.level;
    if ((ctx->flags & TOED_CTX_BUILD_NEW) != 0)
        per_dec_store(ctx, nullptr, t);
    else
        java_emit_line("%ssetValue(%s);", ctx->prefix, t);
    --java_emitter.level;
    java_emit_line("} catch (IllegalArgumentException e) {");
    java_emit_line_at(java_emitter.level + 1, "throw new DecoderException(%s._inval_enc, null, e.getMessage());",
                      DESCRIPTOR);
    java_emit_line("}");
}

// The automatic decoding of an open type governed by a component relation: the lookup
// finds the type of the object that the keys decoded before select; the open type is
// decoded as that type, or, when no object matches, only its octets are kept (the branch
// that the caller writes after this part).
bool auto_open_type_table(toed_ctx* ctx, const constraint_node* constraint) {
    toed_auto_open_type form;
    form.decodable = "PERDecodable";
    form.call = [](const char* object) {
        return per_dec_helper("PerOpenType") + ".decode(coder, source, " + object + per_dec_debug_arg() + ")";
    };
    form.prefix = ctx->prefix;
    form.build_new = (ctx->flags & TOED_CTX_BUILD_NEW) != 0;
    form.detailed = per_dec_detailed();
    return toed_write_auto_open_type_table(ctx, constraint, form);
}

// The automatic decoding of an open type whose constraint names its one type: the open
// type's octets (a length determinant first) are read through a nested stream as a value
// of that type. The branch for the octets alone (the option off at run time) stays open
// for the caller, which closes it.
bool auto_open_type_fixed(toed_ctx* ctx, const constraint_node* constraint) {
    const gen_type* fixed = toed_open_type_fixed_type(constraint);
    if (fixed == nullptr) return false;
    int d = ctx->depth;
    bool detailed = per_dec_detailed();
    java_open_block("if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) ");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, fixed);
    // The value stands alone, as a list element does: what its decoder refers to (the
    // alphabet information of a string) lives in its own class.
    nested.member_name = "element";
    const char* saved = temp("InputBitStream", 25, d, "null");
    bool fresh = per_dec_makes_object(fixed);
    const char* value = temp(nested.class_name, 7, d, fresh ? nullptr : arena_concat("new ", nested.class_name, "()"));
    if (fresh) nested.flags |= TOED_CTX_BUILD_NEW;
    nested.value = value;
    nested.prefix = arena_concat(value, ".");
    java_emit_line("%s = source;", saved);
    java_emit_line("source = coder.createNestedStream(%s);", saved);
    if (detailed) {
        java_emit_line("try {");
        ++java_emitter.level;
    }
    if (per_dec_traced())
        traced_line(std::string("coder.trace(new ") + per_dec_trace("PerTraceBeginPDV") + "(\"" +
                    toed_type_reference_name(fixed, "") + "\", \"" + toed_kind_asn1_name(&nested) + "\"));");
    toed_per_decode_value(&nested);
    java_emit_line("coder.completeWrappedEncoding(source);");
    if (per_dec_traced())
        traced_line(std::string("coder.trace(new ") + per_dec_trace("PerTraceEndPDV") + "(source.bitsRead()));");
    if ((ctx->flags & TOED_CTX_BUILD_NEW) != 0) {
        java_emit_line("%s = new %s(%s);", toed_strip_cast(ctx->value), ctx->class_name, value);
    } else {
        java_emit_line("%ssetDecodedValue(%s);", ctx->prefix, value);
        java_emit_line("%ssetEncodedValue(null);", ctx->prefix);
    }
    if (detailed) {
        --java_emitter.level;
        java_emit_line("} catch (Exception e) {");
        java_emit_line_at(java_emitter.level + 1, "DecoderException de = DecoderException.wrapException(e);");
        java_emit_line_at(java_emitter.level + 1, "de.appendFieldContext(null, \"%s\");",
                          java_type_display_name(fixed).c_str());
        java_emit_line_at(java_emitter.level + 1, "throw de;");
        java_emit_line("} finally {");
        java_emit_line_at(java_emitter.level + 1, "source.close();");
        java_emit_line("}");
    } else {
        java_emit_line("source.close();");
    }
    java_emit_line("source = %s;", saved);
    toed_ctx_release(&nested);
    java_close_block("\b");
    java_emit_line("} else {");
    java_open_block("\b");
    return true;
}

void open_type_decoder(toed_ctx* ctx) {
    // With automatic decoding the contained value is decoded as the type that a type
    // constraint names, or through the object set of a component relation; otherwise (and
    // when no object matches) the octets are kept and the application decodes them on
    // request.
    bool automatic = false;
    if (flag_on(flag::autoencdec)) {
        const constraint_node* constraint = toed_open_type_constraint(ctx->type);
        if (constraint != nullptr && constraint->kind == CONSTRAINT_COMPONENT_RELATION)
            automatic = auto_open_type_table(ctx, constraint);
        else if (constraint != nullptr && constraint->kind == CONSTRAINT_TYPE)
            automatic = auto_open_type_fixed(ctx, constraint);
    }
    std::string call = per_dec_helper("PerOpenType") + ".decode(coder, source, -1" + per_dec_debug_arg() + ")";
    if ((ctx->flags & TOED_CTX_BUILD_NEW) != 0) {
        java_emit_line("%s = new %s(%s);", toed_strip_cast(ctx->value), ctx->class_name, call.c_str());
    } else {
        // The run-time open type keeps its octets behind its setter at every depth.
        java_emit_line("%ssetEncodedValue(%s);", ctx->prefix, call.c_str());
        java_emit_line("%ssetDecodedValue(null);", ctx->prefix);
    }
    if (automatic) java_close_block("");
}

// A deferred component keeps the octets of its open-type field undecoded; the
// application decodes them on request.
void deferred_decoder(toed_ctx* ctx) {
    std::string call = per_dec_helper("PerOpenType") + ".decode(coder, source, -1" + per_dec_debug_arg() + ")";
    if ((ctx->flags & TOED_CTX_BUILD_NEW) != 0) {
        java_emit_line("%s = new %s(%s);", toed_strip_cast(ctx->value), ctx->class_name, call.c_str());
    } else {
        java_emit_line("%ssetEncodedValue(%s);", ctx->prefix, call.c_str());
        java_emit_line("%ssetDecodedValue(null);", ctx->prefix);
    }
}

// TIME: a value of the TIME class comes back as its ISO 8601 text; the DATE, TIME-OF-DAY,
// DATE-TIME and DURATION classes are filled in place, the string-class index telling the
// helper which of them it reads.
void time_decoder(toed_ctx* ctx) {
    std::string settings = toed_pa_info_reference(ctx, "_cTmInfo_");
    int string_class = java_string_class_index(ctx->type);
    if (string_class == 14) {
        per_dec_store(ctx, nullptr, per_dec_helper("PerISO8601String") + ".decode(coder, source, " + settings +
                                        per_dec_debug_arg() + ")");
        return;
    }
    java_emit_line("%s.decode(coder, source, %s, %d, %s%s);", per_dec_helper("PerISO8601Time").c_str(), ctx->value,
                   string_class, settings.c_str(), per_dec_debug_arg().c_str());
}

// EXTERNAL: the run-time helper fills the value in place.
void external_decoder(toed_ctx* ctx) {
    java_emit_line("%s.decode(coder,source, %s%s);", per_dec_helper("PerExternal").c_str(), ctx->value,
                   per_dec_debug_arg().c_str());
}

// EMBEDDED PDV and CHARACTER STRING: the run-time helper fills the value in place; when a
// constraint fixes the identification the encoding leaves it out, and the decoder hands the
// fixed one over.
void embedded_pdv_decoder(toed_ctx* ctx) {
    toed_fixed_id fixed{};
    const char* identification = "null";
    if (toed_fixed_identification(ctx->type, &fixed)) {
        identification = temp("EmbeddedPDV.Identification", 2, ctx->depth, "null");
        int level = java_emitter.level;
        java_emit_line("%s = EmbeddedPDV.Identification.createIdentificationWith%s(", identification,
                       fixed.fixed != 0 ? "Fixed" : "Syntaxes");
        if (fixed.fixed != 0) {
            java_emit_line_at(level + 1, "Null.VALUE");
        } else {
            java_emit_line_at(level + 1, "new EmbeddedPDV.Identification.Syntaxes(");
            java_emit_line_at(level + 2, "new ObjectIdentifier(new byte[] %s),", fixed.abstract_syntax);
            java_emit_line_at(level + 2, "new ObjectIdentifier(new byte[] %s)", fixed.transfer_syntax);
            java_emit_line_at(level + 1, ")");
        }
        java_emit_line_at(level, ");");
    }
    java_emit_line("%s.%s(coder, source, %s, %s%s);", per_dec_helper("PerEmbeddedPDV").c_str(),
                   ctx->type->kind == GK_EMBEDDED_PDV ? "decodeEPDV" : "decodeUCS", ctx->value, identification,
                   per_dec_debug_arg().c_str());
}

// --- the method frames -----------------------------------------------------------------

void value_decoder_method(const gen_type* type) {
    const char* mark = compiler_string_arena.next;
    toed_ctx ctx;
    const char* class_name = toed_ctx_init(&ctx, type, 0);
    write_javadoc(" * Implements PER value decoder for the type");
    java_emit_line("public static %s decodeValue(PerCoder coder, InputBitStream source, %s data)", class_name,
                   class_name);
    java_emit_line_at(java_emitter.level + 2, "throws IOException, DecoderException, DecodeFailedException");
    ctx.flags |= PER_DEC_OWN_METHOD;
    ctx.value = "data";
    ctx.prefix = "data.";
    java_open_block("");
    if (java_options.method_size_limit > 0) {
        toed_split_reset_number();
        toed_split_reset_lines();
    }
    declare_debug_variable();
    per_dec.return_needed = true;
    toed_per_decode_value(&ctx);
    if (per_dec.return_needed) {
        if (java_block_used(0)) java_emit("\n");
        per_dec_return(&ctx);
        java_close_block("");
    } else {
        // The body ended the method itself (a CHOICE whose switches moved).
        java_close_block("\b");
    }
    per_dec.return_needed = true;
    toed_ctx_release(&ctx);
    arena_release_to(&compiler_string_arena, mark);
}

void pdu_decoder_method(const gen_type* type) {
    const char* mark = compiler_string_arena.next;
    toed_ctx ctx;
    toed_ctx_init(&ctx, type, 1);
    ctx.value = "this";
    ctx.prefix = "this.";
    write_javadoc(" * Decode the PDU using PER");
    java_emit_line("public AbstractData decode(PerCoder coder, InputBitStream source)");
    java_emit_line_at(java_emitter.level + 2, "throws DecoderException");
    java_open_block("");
    declare_debug_variable();
    bool traced = per_dec_traced();
    if (traced) {
        java_open_block(arena_concat("if (", per_dec.debug, ") "));
        java_emit_line("coder.beginDebug();");
        std::string reference = toed_type_reference_name(type, "");
        java_emit_line("coder.trace(new %s(\"%s\", \"%s\"));", per_dec_trace("PerTraceBeginPDV"), reference.c_str(),
                       toed_kind_asn1_name(&ctx));
        java_close_block("");
        java_emit_line("boolean _aborted = false;");
    }
    java_open_block("try ");
    toed_per_decode_value(&ctx);
    per_dec_return(&ctx);
    java_close_block("\b");
    java_emit_line("} catch (Exception e) {");
    ++java_emitter.level;
    java_emit_line("DecoderException de = DecoderException.wrapException(e);");
    java_emit_line("de.appendFieldContext(null, \"%s\");", java_type_display_name(type).c_str());
    if (traced) {
        java_emit_line("if (%s) {", per_dec.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(de));", per_dec_trace("PerTraceException"));
        java_emit_line_at(java_emitter.level + 1, "_aborted = true;");
        java_emit_line("}");
    }
    java_emit_line("throw de;");
    --java_emitter.level;
    if (traced) {
        java_emit_line("} finally {");
        ++java_emitter.level;
        java_emit_line("if (%s) {", per_dec.debug);
        java_emit_line_at(java_emitter.level + 1, "if (!_aborted)");
        java_emit_line_at(java_emitter.level + 2, "coder.trace(new %s(source.bitsRead()));",
                          per_dec_trace("PerTraceEndPDV"));
        java_emit_line_at(java_emitter.level + 1, "coder.endDebug();");
        java_emit_line("}");
        --java_emitter.level;
    }
    java_emit_line("}");
    java_close_block("");
    toed_ctx_release(&ctx);
    arena_release_to(&compiler_string_arena, mark);
}

void decode_inline_kind(toed_ctx* ctx);
void containing_decoder(toed_ctx* ctx);

} // namespace

// --- shared services -------------------------------------------------------------------

bool per_dec_traced() {
    return java_options.debug_level2;
}

bool per_dec_detailed() {
    return flag_on(flag::debug);
}

const char* per_dec_descriptor() {
    return DESCRIPTOR;
}

std::string per_dec_helper(const char* name) {
    return (per_dec_traced() ? std::string(DEBUG_PACKAGE) : std::string("com.vyr.coders.per.")) + name;
}

const char* per_dec_trace(const char* name) {
    return arena_concat(DEBUG_PACKAGE, name);
}

std::string per_dec_debug_arg() {
    return per_dec_traced() && per_dec.debug != nullptr ? std::string(", ") + per_dec.debug : std::string();
}

bool per_dec_makes_object(const gen_type* type) {
    switch (type->kind) {
    case GK_ENUMERATED: case GK_ENUMERATED_UNSIGNED:
    case GK_OCTET_STRING_UNBOUNDED: case GK_OCTET_STRING_VARYING: case GK_OCTET_STRING_UNBOUNDED_LINKED:
    case GK_OCTET_STRING_VARYING_LINKED: case GK_OCTET_STRING_UNBOUNDED_DLINKED: case GK_OCTET_STRING_VARYING_DLINKED:
    case GK_OCTET_STRING_PADDED:
    case GK_CHAR_STRING_PADDED: case GK_CHAR_STRING_VARYING: case GK_CHAR_STRING_NULLTERM:
    case GK_CHAR_STRING_UNBOUNDED: case GK_CHAR_STRING_VARYING_LINKED: case GK_CHAR_STRING_NULLTERM_LINKED:
    case GK_CHAR_STRING_UNBOUNDED_LINKED: case GK_CHAR_STRING_VARYING_DLINKED: case GK_CHAR_STRING_NULLTERM_DLINKED:
    case GK_CHAR_STRING_UNBOUNDED_DLINKED:
    case GK_BMP_STRING: case GK_UNIVERSAL_STRING: case GK_CHAR_STRING_ONECHAR:
    case GK_OPEN_TYPE: case GK_HUGE_INTEGER: case GK_OID_ENCODED: case GK_RELATIVE_OID_ENCODED:
        return true;
    case GK_TIME:
        return java_string_class_index(type) == 14;
    default:
        return false;
    }
}

void per_dec_store(const toed_ctx* ctx, const char* t, const std::string& e) {
    if (t != nullptr)
        java_emit_line("%s = %s;", t, e.c_str());
    else if ((ctx->flags & TOED_CTX_BUILD_NEW) != 0)
        java_emit_line("%s = new %s(%s);", toed_strip_cast(ctx->value), ctx->class_name, e.c_str());
    else if (ctx->depth == 0 && !toed_state.accessor_mode)
        java_emit_line("%smValue = %s;", ctx->prefix, e.c_str());
    else
        java_emit_line("%ssetValue(%s);", ctx->prefix, e.c_str());
}

void per_dec_return(const toed_ctx* ctx) {
    java_emit_line("return %s;", ctx->result != nullptr ? ctx->result : ctx->value);
}

per_dec_bounds per_dec_size_bounds(const gen_type* type, bool zero_is_bound) {
    per_dec_bounds b;
    range_cell* list = type->info != nullptr ? type->info->root_sizes : nullptr;
    b.ext = toed_needs_constraint_check(type, 1);
    if (list == nullptr) return b;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = range_check_flags(list, &low, &high, 1);
    if ((marks & 8) == 0 && low != nullptr) b.lo = java_long_literal(low, type->line);
    // The size services take a lower bound of 0 for none; the list checks keep it.
    if (zero_is_bound && b.lo.empty() && low != nullptr &&
        std::string(java_long_literal(low, type->line)) == "0")
        b.lo = "0";
    if ((marks & 16) == 0 && high != nullptr) b.hi = java_long_literal(high, type->line);
    b.single = (marks & 1) == 0 && !b.hi.empty();
    if (b.single && b.lo.empty()) b.lo = b.hi;
    return b;
}

bool per_dec_removed(const gen_field* c) {
    return c->type != nullptr && c->offset < 0 && (c->flags & GEN_FIELD_EXTENSION_MARKER) == 0 &&
           !(java_marks_exist(c->type) && java_marks_of(c->type).left_out);
}

bool per_dec_optional(const gen_field* c) {
    return (c->flags & GEN_FIELD_OPTIONAL) != 0;
}

// --- the value writer and the dispatcher -------------------------------------------------

void toed_per_decode_value(toed_ctx* ctx) {
    const toed_index_entry* entry = toed_lookup(ctx->type);
    bool own = (ctx->flags & PER_DEC_OWN_METHOD) != 0;
    bool list = list_kind(ctx->type->kind);
    bool other_bounds = list && entry->key != nullptr && (entry->flags & TOED_ENTRY_PER_LIST_DECODER) != 0 &&
                        method_kind(entry->key) && toed_per_list_bounds_differ(ctx->type);
    if (other_bounds) ctx->flags |= PER_DEC_OTHER_BOUNDS;
    // A list whose size constraint adds an extension marker to its named type's reads its
    // own extension bit, which the named type's method does not read: it is decoded inline.
    bool own_extension_bit = list && !other_bounds && toed_per_list_extension_differs(ctx->type);
    if (own || other_bounds || own_extension_bit || entry->key == nullptr || !has_value_decoder(entry->key, entry)) {
        toed_per_decode_inline(ctx);
        return;
    }
    if (!recursive_type(entry->key)) {
        java_emit_line("%s.decodeValue(coder, source, %s);", toed_class_name(entry->key), ctx->value);
        return;
    }
    // A value of a recursive type counts its nesting, so that input cannot drive the
    // calls deeper than the coder allows.
    java_emit_line("coder.enterValue();");
    java_emit_line("try {");
    java_emit_line_at(java_emitter.level + 1, "%s.decodeValue(coder, source, %s);", toed_class_name(entry->key),
                      ctx->value);
    java_emit_line("} finally {");
    java_emit_line_at(java_emitter.level + 1, "coder.leaveValue();");
    java_emit_line("}");
}

void toed_per_decode_inline(toed_ctx* ctx) {
    // A value that component relations below it reach through the scope is the coder's
    // scope while it is decoded.
    if ((ctx->flags & TOED_CTX_BUILD_NEW) == 0 && toed_needs_scope(ctx->type)) {
        toed_write_scope_save(ctx);
        decode_inline_kind(ctx);
        toed_write_scope_restore(ctx);
        return;
    }
    decode_inline_kind(ctx);
}

namespace {

// A value kept in outside storage (ValueInFile): read in the X.691 form of its ordinary kind
// by that kind's helper, and put into the value's storage by the run-time's PerStored.
void stored_decoder(toed_ctx* ctx) {
    auto store = [&](const std::string& e) {
        java_emit_line("com.vyr.coders.per.PerStored.store(%s, %s);", ctx->value, e.c_str());
    };
    const int32_t kind = ctx->type->kind;
    int index = java_string_class_index(ctx->type);
    std::string debug = per_dec_debug_arg();
    if (kind == GK_STORED_OPEN_TYPE) {
        store(per_dec_helper("PerOpenType") + ".decode(coder, source, -1" + debug + ")");
        return;
    }
    if (kind == GK_STORED_UTF8_STRING || ((kind == GK_STORED_CHAR_STRING || kind == GK_STORED_BMP_STRING) &&
                                          (index == 11 || index == 12 || index == 35 || index == 36))) {
        store(per_dec_helper("PerUTF8") + ".decode2(coder, source" + debug + ")");
        return;
    }
    if (kind == GK_STORED_CHAR_STRING && !known_multiplier(ctx->type)) {
        store(per_dec_helper("PerNKMCString") + ".decode(coder, source" + debug + ")");
        return;
    }
    // The sized kinds: the extension bit, then the call with the root's bounds or without.
    per_dec_bounds b = per_dec_size_bounds(ctx->type);
    const char* extroot = string_prologue(ctx, b);
    bool open = b.ext && !b.hi.empty();
    sized_calls calls;
    if (kind == GK_STORED_BIT_STRING) {
        // Both bounds always (ub < 0: none).
        std::string head = per_dec_helper("PerBitstring") + ".decodeBits(coder, source, ";
        std::string tail = debug + ")";
        if (!b.hi.empty()) calls.bounded = head + (b.lo.empty() ? "0" : b.lo) + ", " + b.hi + tail;
        std::string lo = b.lo.empty() ? "-1" : b.ext && extroot != nullptr ? std::string(extroot) + " ? " + b.lo + " : -1" : b.lo;
        calls.unbounded = head + lo + ", -1" + tail;
    } else if (kind == GK_STORED_OCTET_STRING) {
        calls = sized_call_texts(per_dec_helper("PerOctets") + ".decode(coder, source, ", b, extroot, "");
    } else {
        calls = sized_call_texts(per_dec_helper(kind == GK_STORED_BMP_STRING ? "PerKMCString2" : "PerKMCString") +
                                     ".decode(coder, source, ",
                                 b, extroot, toed_pa_info_reference(ctx, "_cEPAInfo_"));
    }
    if (open) java_open_block(arena_concat("if (", extroot, ") "));
    if (!b.hi.empty()) store(calls.bounded);
    if (open) {
        java_close_block(" else {");
        ++java_emitter.level;
    }
    if (b.hi.empty() || open) store(calls.unbounded);
    if (open) {
        --java_emitter.level;
        java_emit_line("}");
    }
}

void decode_inline_kind(toed_ctx* ctx) {
    // The texts built here stay in the arena until the method ends: the declarations of
    // the temporaries point into it until their block is written.
    const gen_type* type = ctx->type;
    switch (type->kind) {
    case GK_INTEGER:
        integer_decoder(ctx);
        break;
    case GK_INTEGER_UNSIGNED:
        unsigned_decoder(ctx);
        break;
    case GK_ENUMERATED:
    case GK_ENUMERATED_UNSIGNED:
        enum_decoder(ctx);
        break;
    case GK_NULL:
        null_decoder();
        break;
    case GK_BOOLEAN:
        boolean_decoder(ctx);
        break;
    case GK_REAL:
    case GK_REAL_DECIMAL:
        filling_call(ctx, "PerReal");
        break;
    case GK_REAL_MIXED:
        // PerReal keeps a decimal encoding in decimal form and a binary one as a double.
        filling_call(ctx, "PerReal");
        break;
    case GK_UTC_TIME:
        filling_call(ctx, "PerUTCTime");
        break;
    case GK_GENERALIZED_TIME:
        filling_call(ctx, "PerGeneralizedTime");
        break;
    case GK_SET:
    case GK_SEQUENCE:
        if (is_external_type(type))
            external_decoder(ctx);
        else
            toed_per_sequence_decoder(ctx);
        break;
    case GK_CHOICE:
        toed_per_choice_decoder(ctx);
        break;
    case GK_BIT_STRING_PADDED_INT: case GK_BIT_STRING_PADDED: case GK_BIT_STRING_UNBOUNDED:
    case GK_BIT_STRING_VARYING: case GK_BIT_STRING_UNBOUNDED_LINKED: case GK_BIT_STRING_VARYING_LINKED:
    case GK_BIT_STRING_UNBOUNDED_DLINKED: case GK_BIT_STRING_VARYING_DLINKED:
        bitstring_decoder(ctx);
        break;
    case GK_OCTET_STRING_UNBOUNDED: case GK_OCTET_STRING_VARYING: case GK_OCTET_STRING_UNBOUNDED_LINKED:
    case GK_OCTET_STRING_VARYING_LINKED: case GK_OCTET_STRING_UNBOUNDED_DLINKED: case GK_OCTET_STRING_VARYING_DLINKED:
    case GK_OCTET_STRING_PADDED:
        returning_sized_decoder(ctx, "PerOctets", "byte[]", "");
        break;
    case GK_CHAR_STRING_PADDED: case GK_CHAR_STRING_VARYING: case GK_CHAR_STRING_NULLTERM:
    case GK_CHAR_STRING_UNBOUNDED: case GK_CHAR_STRING_VARYING_LINKED: case GK_CHAR_STRING_NULLTERM_LINKED:
    case GK_CHAR_STRING_UNBOUNDED_LINKED: case GK_CHAR_STRING_VARYING_DLINKED: case GK_CHAR_STRING_NULLTERM_DLINKED:
    case GK_CHAR_STRING_UNBOUNDED_DLINKED: case GK_CHAR_STRING_ONECHAR: {
        int index = java_string_class_index(type);
        if (known_multiplier(type))
            returning_sized_decoder(ctx, "PerKMCString", "String", toed_pa_info_reference(ctx, "_cEPAInfo_"));
        else if (index == 11 || index == 12)
            // A UTF8String comes as its UTF-8 octets, as the encoder writes it.
            utf8_decoder(ctx);
        else
            per_dec_store(ctx, nullptr,
                          per_dec_helper("PerNKMCString") + ".decode(coder, source" + per_dec_debug_arg() + ")");
        break;
    }
    case GK_BMP_STRING: {
        int index = java_string_class_index(type);
        if (index == 12 || index == 35 || index == 36)
            utf8_decoder(ctx);
        else
            returning_sized_decoder(ctx, "PerKMCString2", "String", toed_pa_info_reference(ctx, "_cEPAInfo_"));
        break;
    }
    case GK_UNIVERSAL_STRING:
        if (java_string_class_index(type) == 13)
            utf8_decoder(ctx);
        else
            returning_sized_decoder(ctx, "PerKMCString4", "int[]", toed_pa_info_reference(ctx, "_cEPAInfo_"),
                                    "com.vyr.coders.per.PerKMCString4.text");
        break;
    case GK_OPEN_TYPE:
        open_type_decoder(ctx);
        break;
    case GK_SET_OF_ARRAY: case GK_SET_OF_LINKED: case GK_SET_OF_UNBOUNDED: case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED: case GK_SEQUENCE_OF_UNBOUNDED: case GK_SET_OF_DLINKED: case GK_SEQUENCE_OF_DLINKED:
    case GK_SET_OF_DLINKED_PLUS: case GK_SEQUENCE_OF_DLINKED_PLUS:
        toed_per_list_decoder(ctx);
        break;
    case GK_HUGE_INTEGER:
        huge_integer_decoder(ctx);
        break;
    case GK_OID_ENCODED:
    case GK_RELATIVE_OID_ENCODED:
        oid_decoder(ctx);
        break;
    case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING:
        embedded_pdv_decoder(ctx);
        break;
    case GK_CONTENTS_WRAPPER:
        containing_decoder(ctx);
        break;
    case GK_TIME:
        time_decoder(ctx);
        break;
    case GK_OPEN_TYPE_DEFER:
    case GK_OPEN_TYPE_OBJHANDLE:
    case GK_OPEN_TYPE_DEFER_FLAGGED:
        deferred_decoder(ctx);
        break;
    case GK_STORED_OCTET_STRING: case GK_STORED_BIT_STRING: case GK_STORED_CHAR_STRING: case GK_STORED_BMP_STRING:
    case GK_STORED_UTF8_STRING: case GK_STORED_OPEN_TYPE:
        stored_decoder(ctx);
        break;
    case GK_STORED_SET_OF: case GK_STORED_SEQUENCE_OF:
        internal_error(CHECK_HUGE_LIST_KIND);
    case GK_ANY_INLINE: case GK_ANY: case GK_OID_ARRAY: case GK_OID_LINKED: case GK_OID_UNBOUNDED: case GK_ANY_LINKED:
    case GK_ANY_DLINKED: case GK_CLASS: case GK_TYPE_FIELD_SETTING: case GK_VALUE_SET:
        // ANY and the compiler-only kinds: nothing, as their encoders write nothing.
        break;
    default:
        // A kind without a PER form (none that the model gives a class): reading nothing
        // would take the next value's bits for the values after it.
        internal_error(CHECK_KIND_WITHOUT_DECODER);
    }
}


// --- contents constraints ----------------------------------------------------------------

// The contained value read by PER from the carrier's bits: by the coder itself, or with
// ENCODED BY aligned or unaligned PER with the coder switched to that variant meanwhile.
// The value must use up the carrier (up to the padding of its last octet).
void per_rule_contents(toed_ctx* ctx, const per_contents& c) {
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, c.contained);
    int m = nested.depth;
    bool fresh = per_dec_makes_object(c.contained);
    if (fresh) nested.flags |= TOED_CTX_BUILD_NEW;
    // A contained open type is given its value on one of two branches (decoded through its
    // object set, or kept as octets), which javac does not count as a definite assignment.
    bool branches = fresh && java_kind_is(c.contained->kind, KIND_OPEN_TYPE);
    const char* value = temp(nested.class_name, 7, m, branches ? "null" : nullptr);
    bool switched = c.rule != PER_CONTENTS_NO_RULE;
    bool aligned = c.rule == ENCODING_RULE_PER_ALIGNED;
    if (switched) java_emit_line("boolean _changeAlign%d = false;", m);
    const char* saved = temp("InputBitStream", 25, m, "source");
    java_emit_line("try {");
    ++java_emitter.level;
    if (switched) {
        java_emit_line(aligned ? "if (!coder.isAligned()) {" : "if (coder.isAligned()) {");
        java_emit_line_at(java_emitter.level + 1, "_changeAlign%d = true;", m);
        java_emit_line_at(java_emitter.level + 1, aligned ? "coder.setAligned(true);" : "coder.setAligned(false);");
        java_emit_line("}");
    }
    if (c.bits)
        java_emit_line("source = coder.createAsideInput(%sgetEncodedValue(), %sgetSize());", prefix, prefix);
    else
        java_emit_line("source = coder.createAsideInput(%sgetEncodedValue());", prefix);
    if (!fresh) java_emit_line("%s = new %s();", value, nested.class_name);
    if (per_dec_traced()) {
        java_emit_line("if (%s) {", per_dec.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(coder, true));", per_dec_trace("PerTraceBeginContaining"));
        std::string reference = toed_type_reference_name(c.contained, "");
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(\"%s\", \"%s\"));", per_dec_trace("PerTraceBeginPDV"),
                          reference.c_str(), toed_kind_asn1_name(&nested));
        java_emit_line("}");
    }
    java_open_block("");
    nested.value = value;
    nested.prefix = arena_concat(value, ".");
    toed_per_decode_value(&nested);
    if (fresh && nested.result != nullptr) java_emit_line("%s = %s;", value, nested.result);
    if (!c.bits) java_emit_line("coder.completeOuterLevelEncoding(source);");
    java_emit_line("com.vyr.coders.per.PerContaining.checkFilled(source);");
    if (per_dec_traced()) {
        java_emit_line("if (%s) {", per_dec.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(source.bitsRead()));", per_dec_trace("PerTraceEndPDV"));
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(coder, false));", per_dec_trace("PerTraceEndContaining"));
        java_emit_line("}");
    }
    java_emit_line("%ssetDecodedValue(%s);", prefix, value);
    java_close_block("");
    --java_emitter.level;
    if (per_dec_detailed()) {
        java_emit_line("} catch (Exception e) {");
        java_emit_line_at(java_emitter.level + 1, "DecoderException de = DecoderException.wrapException(e);");
        java_emit_line_at(java_emitter.level + 1, "de.appendElementContext(null, \"%s\", -2);",
                          java_type_display_name(c.contained).c_str());
        java_emit_line_at(java_emitter.level + 1, "throw de;");
    }
    java_emit_line("} finally {");
    if (switched) {
        java_emit_line_at(java_emitter.level + 1, "if (_changeAlign%d)", m);
        java_emit_line_at(java_emitter.level + 2, aligned ? "coder.setAligned(false);" : "coder.setAligned(true);");
    }
    java_emit_line_at(java_emitter.level + 1, "source.close();");
    java_emit_line("}");
    java_emit_line("source = %s;", saved);
    toed_ctx_release(&nested);
}

// A CONTAINING value: the carrier's octets or bits, then, when the coder's option
// cENCDEC_CONTAINED_VALUE asks for it, the contained value decoded from them.
void containing_decoder(toed_ctx* ctx) {
    per_contents c = per_contents_of(ctx->type);
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    if (c.carrier == nullptr) return;
    per_dec_bounds b = per_dec_size_bounds(c.carrier);
    auto carrier = [&](const std::string& bounds) {
        if (c.bits)
            java_emit_line("com.vyr.coders.per.PerContaining.decodeBits(coder, source, %s, %s);", bounds.c_str(),
                           toed_strip_cast(ctx->value));
        else
            java_emit_line("%ssetEncodedValue(%s.decode(coder, source, %s%s));", prefix,
                           per_dec_helper("PerOctets").c_str(), bounds.c_str(), per_dec_debug_arg().c_str());
    };
    std::string lo = b.lo.empty() ? std::string("0") : b.lo;
    if (!b.ext) {
        carrier(b.hi.empty() ? (b.lo.empty() ? std::string("-1") : b.lo) + (c.bits ? ", -1" : "") : lo + ", " + b.hi);
    } else {
        // An extensible size: the extension bit first; inside the root the length has the
        // root's bounds, outside it none.
        const char* extroot = string_prologue(ctx, b);
        std::string none = c.bits ? "-1, -1" : "-1";
        if (b.hi.empty()) {
            carrier(b.lo.empty() ? none : std::string(extroot) + " ? " + b.lo + " : -1" + (c.bits ? ", -1" : ""));
        } else {
            java_open_block(arena_concat("if (", extroot, ") "));
            carrier(lo + ", " + b.hi);
            java_close_block(" else {");
            ++java_emitter.level;
            carrier(none);
            --java_emitter.level;
            java_emit_line("}");
        }
    }
    if (c.contained == nullptr) {
        java_emit_line("%ssetDecodedValue(null);", prefix);
        return;
    }
    java_open_block("if (coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) ");
    if (per_contents_per_rule(c.rule))
        per_rule_contents(ctx, c);
    else if (per_contents_other_rule(c.rule))
        per_contents_decode_other(c, prefix, ctx->depth);
    java_close_block("\b");
    java_emit_line("} else");
    java_emit_line_at(java_emitter.level + 1, "%ssetDecodedValue(null);", prefix);
}

} // namespace

void toed_per_decoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr || entry == nullptr || toed_decoder_uses(entry) == 0) return;
    java_emit("\n");
    if ((entry->flags & TOED_ENTRY_PER_LIST_DECODER) != 0 && method_kind(type) && list_kind(type->kind)) {
        toed_per_list_decoder_method(type);
        java_emit("\n");
    }
    per_dec.check_removed = false;
    if (has_value_decoder(type, entry)) value_decoder_method(type);
    if ((entry->flags & TOED_ENTRY_PDU) != 0) pdu_decoder_method(type);
    // The helper of the presence arrays that hold removed components: the driver writes it
    // once per class, after the last decoder method.
    if (per_dec.check_removed) toed_request_check_removed();
    per_dec.check_removed = false;
    per_dec.debug = nullptr;
}

void toed_per_containing_decoder_method(const gen_type* type, const char* class_name, const char* prefix) {
    if (type == nullptr || class_name == nullptr) return;
    const char* mark = compiler_string_arena.next;
    java_emit("\n");
    toed_ctx top;
    toed_ctx_init(&top, type, 0);
    top.value = "content";
    top.prefix = "content.";
    toed_ctx ctx;
    toed_ctx_init_nested(&ctx, &top, type);
    ctx.value = "content";
    ctx.prefix = "content.";
    if (per_dec_makes_object(type)) ctx.flags |= TOED_CTX_BUILD_NEW;
    write_javadoc(" * Decode CONTAINING using PER");
    java_emit_line("public static AbstractData %s(PerCoder coder, InputBitStream source, %s content)",
                   toed_per_containing_method_name(false, prefix).c_str(), class_name);
    java_emit_line_at(java_emitter.level + 2, "throws DecoderException");
    java_open_block("");
    declare_debug_variable();
    java_open_block("try ");
    toed_per_decode_value(&ctx);
    if ((ctx.flags & TOED_CTX_BUILD_NEW) != 0 && ctx.result != nullptr) java_emit_line("content = %s;", ctx.result);
    java_emit_line("return content;");
    java_close_block(" catch (Exception e) {");
    java_emit_line_at(java_emitter.level + 1, "DecoderException de = DecoderException.wrapException(e);");
    java_emit_line_at(java_emitter.level + 1, "de.appendFieldContext(null, \"%s\");", java_type_display_name(type).c_str());
    java_emit_line_at(java_emitter.level + 1, "throw de;");
    java_emit_line("}");
    java_close_block("");
    toed_ctx_release(&ctx);
    toed_ctx_release(&top);
    per_dec.debug = nullptr;
    arena_release_to(&compiler_string_arena, mark);
}
