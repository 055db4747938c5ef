// The PER encoder methods of a type and the PER value writers: which methods a type gets
// (value method and PDU method), their frames (Javadoc, signature, debug variable, the
// PDU method's try statement and traces), the choice between calling a type's own value
// method and writing its code inline, and the inline code of the simple kinds, the
// whole numbers and ENUMERATED. The bit count of a method is either one expression that
// the method returns or, once any statement adds to nbits, nbits itself.
#include "javagen/coders/per/toed_per.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/encoding_oids.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/range_lists.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_components.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/per/toed_per_contents.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_index.h"
#include "javagen/coders/toed_relations.h"
#include "javagen/coders/toed_rules.h"
#include "javagen/driver/java_coder_services.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_pending.h"
#include "javagen/metadata/java_value_writers.h"

namespace {

// The check numbers of this file's internal errors.
enum : int32_t {
    CHECK_EMPTY_ROOT_LIST = 308,
    CHECK_UNSIGNED_FORM = 336,
    CHECK_HUGE_LIST_KIND = 3120,
    CHECK_KIND_WITHOUT_ENCODER = 3121,
    CHECK_HUGE_ROOT_WITHOUT_BOUNDS = 2869,
    CHECK_CONTENTS_CARRIER = 4115,
};

// The context bit of the top value of a type's own value method: written inline.
constexpr uint32_t PER_CTX_OWN_METHOD = 0x2;

constexpr char DESCRIPTOR[] = "com.vyr.util.ExceptionDescriptor";
constexpr char DEBUG_PACKAGE[] = "com.vyr.coders.per.debug.";

// The generator state of the current PER method.
struct per_method_state {
    int counter_uses = 0;          // statements that add to nbits so far
    const char* debug = nullptr;   // the debug variable, -debug 2 only
    bool return_needed = false;    // the method still needs its return statement
} method;

[[noreturn]] void internal_error(int32_t check) {
    exer_internal_error(TOED_PER_FILE_CODE, check);
}

bool debug2() {
    return java_options.debug_level2;
}

const char* trace_class(const char* name) {
    return arena_concat(DEBUG_PACKAGE, name);
}

bool huge_list_kind(int32_t kind) {
    return kind == JK_HUGE_SET_OF || kind == JK_HUGE_SEQUENCE_OF;
}

bool list_kind(int32_t kind) {
    return (kind >= GK_SET_OF_ARRAY && kind <= GK_SEQUENCE_OF_UNBOUNDED) || kind == GK_SET_OF_DLINKED ||
           kind == GK_SEQUENCE_OF_DLINKED || kind == GK_SET_OF_DLINKED_PLUS || kind == GK_SEQUENCE_OF_DLINKED_PLUS;
}

// The kinds that can have PER methods of their own.
bool method_kind(const gen_type* type) {
    int32_t kind = type->kind;
    if (kind == GK_SET || kind == GK_CHOICE) return true;
    if (kind == GK_SEQUENCE) return !is_external_type(type);
    if (list_kind(kind)) return true;
    if (kind == GK_CONTENTS_WRAPPER) return !is_external_type(type);
    return huge_list_kind(kind);
}

// Writes "<nbits> += ..." bookkeeping: a statement that adds to the counter.
void count_use() {
    ++method.counter_uses;
}

void declare_debug_variable() {
    method.debug = nullptr;
    if (!debug2()) return;
    method.debug = java_declare_temp_in(JAVA_TEMP_PREFIX_ONLY, java_emitter.block, nullptr, 17,
                                        "coder.getOption(com.vyr.coders.Coder.cDEBUG)");
}

void write_javadoc(const char* first_line) {
    java_emit_line("/**");
    java_emit_line("%s (reserved for internal use).", first_line);
    java_emit_line(" * This method is reserved for internal use and must not be invoked from the application code.");
    java_emit_line(" */");
}

// A type constrained again (a constrained reference) holds the intersection of its
// parent's constraint, parenthesised, and its own. X.680 makes such a serial application
// extensible only when the constraint applied last is: this returns that constraint, or
// none when the node is no serial application.
const constraint_node* serial_last(const constraint_node* c) {
    if (c->kind != CONSTRAINT_INTERSECTION) return nullptr;
    const constraint_node* first = c->operand[0].element;
    if (first == nullptr || first->kind != CONSTRAINT_PARENTHESISED || first->next == nullptr ||
        first->next->next != nullptr)
        return nullptr;
    return first->next;
}

bool value_constraint_extensible(const constraint_node* list, int depth);

// The same tests over one node of a list, without the nodes that follow it.
bool value_constraint_extensible_one(const constraint_node* c, int depth) {
    constraint_node copy = *c;
    copy.next = nullptr;
    return value_constraint_extensible(&copy, depth);
}

// Whether the constraint list says that the value constraint is extensible.
bool value_constraint_extensible(const constraint_node* list, int depth) {
    if (depth > 64) return true;
    for (const constraint_node* c = list; c != nullptr; c = c->next) {
        if (const constraint_node* last = serial_last(c)) {
            if (value_constraint_extensible_one(last, depth + 1)) return true;
            continue;
        }
        switch (c->kind) {
        case CONSTRAINT_EXTENSIBLE:
            return true;
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_PARENTHESISED:
            if (value_constraint_extensible(c->operand[0].element, depth + 1)) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

std::string literal(value_node* value, const gen_type* type) {
    num_value* number = value != nullptr ? bound_number(value) : nullptr;
    return number != nullptr ? java_long_literal(number, type->line) : "0";
}

// The root test: "<flag> = <test> ||\n <test>...;" over the ranges of the list.
void write_root_test(const char* flag, const char* value, const range_cell* list, const gen_type* type) {
    if (list == nullptr) {
        java_emit_line("%s = true;", flag);
        internal_error(CHECK_EMPTY_ROOT_LIST);
    }
    std::string text = std::string(flag) + " = ";
    int level = java_emitter.level;
    for (const range_cell* r = list; r != nullptr; r = r->next) {
        if (r != list) text += " ||" + std::string(java_newline_indent(level + 1));
        if ((r->flags & RANGE_IS_RANGE) == 0 || r->upper == nullptr) {
            bool min = (r->flags & RANGE_LOWER_MIN) != 0;
            text += std::string(value) + " == " + (min ? "java.lang.Long.MIN_VALUE" : literal(r->lower, type));
            continue;
        }
        bool lower = (r->flags & RANGE_LOWER_MIN) == 0;
        bool upper = (r->flags & RANGE_UPPER_MAX) == 0;
        if (lower)
            text += std::string(value) + ((r->flags & RANGE_LOWER_OPEN) != 0 ? " > " : " >= ") +
                    literal(r->lower, type);
        if (lower && upper) text += " && ";
        if (upper)
            text += std::string(value) + ((r->flags & RANGE_UPPER_OPEN) != 0 ? " < " : " <= ") +
                    literal(r->upper, type);
        if (!lower && !upper) text += "true";
    }
    java_emit_line("%s;", text.c_str());
}

// Either the result expression (counter unused) or the statement "nbits += call;".
void emit_call(toed_ctx* ctx, const std::string& call) {
    if (method.counter_uses == 0) {
        toed_ctx_set_result(ctx, call.c_str());
        return;
    }
    java_emit_line("nbits += %s;", call.c_str());
}

const char* temp_name(const char* prefix_kind_type, int kind, int depth, const char* initializer) {
    return java_declare_temp_in(uint32_t(depth), java_emitter.block, prefix_kind_type, kind, initializer);
}

// INTEGER held as long.
void integer_encoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    const char* value = toed_value_access(ctx, 5);
    range_cell* list = type->info != nullptr ? type->info->root_values : nullptr;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = list != nullptr ? range_check_flags(list, &low, &high, 0) : uint16_t(8 | 16 | 1);
    std::string lo = (marks & 8) == 0 && low != nullptr ? java_long_literal(low, type->line) : "";
    std::string hi = (marks & 16) == 0 && high != nullptr ? java_long_literal(high, type->line) : "";
    bool single = (marks & 1) == 0 && !lo.empty() && !hi.empty();
    bool ext = toed_needs_constraint_check(type, 0);
    bool bounded = ext && list != nullptr && ranges_are_bounded(list, 0);
    int d = ctx->depth;
    if (!lo.empty() || !hi.empty() || bounded) value = temp_name("long", 2, d, value);
    const char* extroot = nullptr;
    if (!ext) {
        if (single)
            java_emit_line("if (%s != %s)", value, lo.c_str());
        else if (!lo.empty() || !hi.empty())
            java_emit_line("if (%s%s%s%s%s)", lo.empty() ? "" : value, lo.empty() ? "" : " < ",
                           lo.empty() ? "" : lo.c_str(), !lo.empty() && !hi.empty() ? " || " : "",
                           hi.empty() ? "" : (std::string(value) + " > " + hi).c_str());
        if (!lo.empty() || !hi.empty())
            java_emit_line_at(java_emitter.level + 1, "throw new EncoderException(%s.%s, null, %s);", DESCRIPTOR,
                              single ? "_singleValue" : "_valueRange", value);
    } else {
        if (bounded) {
            extroot = temp_name(nullptr, 18, d, nullptr);
            write_root_test(extroot, value, list, type);
        }
        count_use();
        if (bounded)
            java_emit_line("sink.writeBit(!%s); ++nbits;", extroot);
        else
            java_emit_line("sink.writeBit(false); ++nbits;");
    }
    if (debug2()) count_use();
    bool split = bounded && !lo.empty();
    if (split) {
        java_emit_line("if (%s)", extroot);
        ++java_emitter.level;
    }
    if (!lo.empty()) {
        if (hi.empty())
            emit_call(ctx, std::string("coder.encodeSemiconstrainedWholeNumber(") + value + ", " + lo + ", sink)");
        else
            emit_call(ctx, std::string("coder.encodeConstrainedWholeNumber(") + value + ", " + lo + ", " + hi +
                               ", sink)");
    }
    if (split) {
        --java_emitter.level;
        java_emit_line("else");
        ++java_emitter.level;
    }
    if (lo.empty() || split) emit_call(ctx, std::string("coder.encodeUnconstrainedWholeNumber(") + value + ", sink)");
    if (split) --java_emitter.level;
    if (debug2()) {
        java_open_block(arena_concat("if (", method.debug, ") "));
        if (ext && bounded)
            java_emit_line("coder.trace(new %s(coder.numberWidth(), 0, true, !%s, coder.numberLengthEncoded()));",
                           trace_class("PerTracePrimitive"), extroot);
        else
            java_emit_line("coder.trace(new %s(coder.numberWidth(), 0, %s, false, coder.numberLengthEncoded()));",
                           trace_class("PerTracePrimitive"), ext ? "true" : "false");
        java_emit_line("coder.trace(new %s(%s));", trace_class("PerTraceContents"), value);
        java_close_block("");
    }
}

// INTEGER held as BigInteger: the bounds are read at run time from the type's bounds
// constant, the checks and calls are those of the long form in their huge shapes.
void huge_integer_encoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    const char* value = toed_value_access(ctx, 9);
    range_cell* list = type->info != nullptr ? type->info->root_values : nullptr;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = list != nullptr ? range_check_flags(list, &low, &high, 0) : uint16_t(8 | 16 | 1);
    bool lo = (marks & 8) == 0 && low != nullptr;
    bool hi = (marks & 16) == 0 && high != nullptr;
    bool single = (marks & 1) == 0 && lo && hi;
    bool ext = toed_needs_constraint_check(type, 0);
    bool bounded = ext && list != nullptr && ranges_are_bounded(list, 0);
    int d = ctx->depth;
    std::string bounds = (lo || hi || bounded) ? toed_pa_info_reference(ctx, "_cBounds_") : "";
    if (lo || hi || bounded) value = temp_name("java.math.BigInteger", 2, d, value);
    std::string v = value;
    const char* extroot = nullptr;
    if (!ext) {
        if (single)
            java_emit_line("if (!%s.equals(%s.getLowerBound()))", value, bounds.c_str());
        else if (lo || hi)
            java_emit_line("if (%s%s%s)", lo ? (v + ".compareTo(" + bounds + ".getLowerBound()) < 0").c_str() : "",
                           lo && hi ? " || " : "",
                           hi ? (v + ".compareTo(" + bounds + ".getUpperBound()) > 0").c_str() : "");
        if (lo || hi)
            java_emit_line_at(java_emitter.level + 1, "throw new EncoderException(%s.%s, null, %s.toString());",
                              DESCRIPTOR, single ? "_singleValue" : "_valueRange", value);
    } else {
        if (bounded) {
            if (bounds.empty()) internal_error(CHECK_HUGE_ROOT_WITHOUT_BOUNDS);
            extroot = temp_name(nullptr, 18, d, nullptr);
            java_emit_line("%s = %s.contains(%s, true);", extroot, bounds.c_str(), value);
        }
        count_use();
        if (bounded)
            java_emit_line("sink.writeBit(!%s); ++nbits;", extroot);
        else
            java_emit_line("sink.writeBit(false); ++nbits;");
    }
    if (debug2()) count_use();
    bool split = bounded && lo;
    if (split) {
        java_emit_line("if (%s)", extroot);
        ++java_emitter.level;
    }
    if (lo) {
        if (!hi)
            emit_call(ctx, "coder.encodeSemiconstrainedHugeWholeNumber(" + v + ", " + bounds + ".getLowerBound(), sink)");
        else
            emit_call(ctx, "coder.encodeConstrainedHugeWholeNumber(" + v + ", " + bounds + ".getLowerBound(), " + bounds +
                               ".getUpperBound(), sink)");
    }
    if (split) {
        --java_emitter.level;
        java_emit_line("else");
        ++java_emitter.level;
    }
    if (!lo || split) emit_call(ctx, "coder.encodeUnconstrainedHugeWholeNumber(" + v + ", sink)");
    if (split) --java_emitter.level;
    if (debug2()) {
        java_open_block(arena_concat("if (", method.debug, ") "));
        if (ext && bounded)
            java_emit_line("coder.trace(new %s(coder.numberWidth(), 0, true, !%s, coder.numberLengthEncoded()));",
                           trace_class("PerTracePrimitive"), extroot);
        else
            java_emit_line("coder.trace(new %s(coder.numberWidth(), 0, %s, false, coder.numberLengthEncoded()));",
                           trace_class("PerTracePrimitive"), ext ? "true" : "false");
        java_emit_line("coder.trace(new %s(%s.toString()));", trace_class("PerTraceContents"), value);
        java_close_block("");
    }
}

// INTEGER held as unsigned long: never extensible, always with a lower bound.
void unsigned_encoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    range_cell* list = type->info != nullptr ? type->info->root_values : nullptr;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = list != nullptr ? range_check_flags(list, &low, &high, 0) : uint16_t(8 | 16 | 1);
    bool ext = toed_needs_constraint_check(type, 0);
    if (ext || list == nullptr || low == nullptr) internal_error(CHECK_UNSIGNED_FORM);
    std::string lo = java_unsigned_long_literal(low, type->line);
    std::string hi = (marks & 16) == 0 && high != nullptr ? java_unsigned_long_literal(high, type->line) : "";
    bool single = (marks & 1) == 0 && !hi.empty();
    const char* n = java_kind(GK_INTEGER_UNSIGNED).default_class;
    const char* temp = temp_name("long", 2, ctx->depth, toed_value_access(ctx, 5));
    if (single)
        java_emit_line("if (%s != %s)", temp, lo.c_str());
    else if (!hi.empty())
        java_emit_line("if (%s.unsigned_cmp(%s, %s) < 0 || %s.unsigned_cmp(%s, %s) > 0)", n, temp, lo.c_str(), n, temp,
                       hi.c_str());
    else
        java_emit_line("if (%s.unsigned_cmp(%s, %s) < 0)", n, temp, lo.c_str());
    java_emit_line_at(java_emitter.level + 1, "throw new EncoderException(%s.%s, null, %s.toString(%s));", DESCRIPTOR,
                      single ? "_singleValue" : "_valueRange", n, temp);
    std::string call = hi.empty()
                           ? std::string("coder.encodeSemiconstrainedWholeNumber(") + temp + ", " + lo + ", sink)"
                           : std::string("coder.encodeConstrainedWholeNumber(") + temp + ", " + lo + ", " + hi + ", sink)";
    if (!debug2()) {
        emit_call(ctx, call);
        return;
    }
    java_emit_line("nbits += %s;", call.c_str());
    count_use();
    java_open_block(arena_concat("if (", method.debug, ") "));
    java_emit_line("coder.trace(new %s(coder.numberWidth(), 0, false, false, coder.numberLengthEncoded()));",
                   trace_class("PerTracePrimitive"));
    java_emit_line("coder.trace(new %s(%s.toString(%s)));", trace_class("PerTraceContents"), n, temp);
    java_close_block("");
}

// The PER-visible size constraint of a type as the sized writers use it.
struct size_bounds {
    range_cell* list = nullptr;
    std::string lo; // empty: no lower bound to test ("0" in the calls)
    std::string hi; // empty: no upper bound
    bool single = false;
    bool ext = false;
    bool bounded = false;
};

size_bounds size_bounds_of(const gen_type* type) {
    size_bounds b;
    b.list = type->info != nullptr ? type->info->root_sizes : nullptr;
    b.ext = toed_needs_constraint_check(type, 1);
    if (b.list == nullptr) return b;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = range_check_flags(b.list, &low, &high, 1);
    if ((marks & 8) == 0 && low != nullptr) b.lo = java_long_literal(low, type->line);
    if ((marks & 16) == 0 && high != nullptr) b.hi = java_long_literal(high, type->line);
    b.single = (marks & 1) == 0 && !b.hi.empty();
    if (b.single && b.lo.empty()) b.lo = b.hi;
    b.bounded = b.ext && ranges_are_bounded(b.list, 1);
    return b;
}

std::string with_debug(std::string call) {
    if (debug2()) call += std::string(", ") + method.debug;
    return call + ")";
}

std::string per_class(const char* name) {
    return (debug2() ? std::string(DEBUG_PACKAGE) : std::string("com.vyr.coders.per.")) + name;
}

// The length check and the extension bit of a sized value; returns the root flag, which
// exists when the size constraint is extensible with bounded ranges.
const char* size_check(toed_ctx* ctx, const size_bounds& b, const char* length) {
    int d = ctx->depth;
    std::string throw_line = std::string("throw new EncoderException(") + DESCRIPTOR +
                             "._sizeConstraint, null, \"length = \" + " + length + ");";
    const char* extroot = nullptr;
    if (!b.ext) {
        if (b.single)
            java_emit_line("if (%s != %s)", length, b.lo.c_str());
        else if (!b.hi.empty())
            java_emit_line("if (%s < %s || %s > %s)", length, b.lo.empty() ? "0" : b.lo.c_str(), length, b.hi.c_str());
        if (b.single || !b.hi.empty()) java_emit_line_at(java_emitter.level + 1, "%s", throw_line.c_str());
    } else {
        java_emit_line("if (%s < 0)", length);
        java_emit_line_at(java_emitter.level + 1, "%s", throw_line.c_str());
        if (b.bounded) {
            extroot = temp_name(nullptr, 18, d, nullptr);
            write_root_test(extroot, length, b.list, ctx->type);
        }
        count_use();
        if (b.bounded)
            java_emit_line("sink.writeBit(!%s); ++nbits;", extroot);
        else
            java_emit_line("sink.writeBit(false); ++nbits;");
    }
    return extroot;
}

// The common scheme of the sized writers: the length check, the extension bit and the
// call with or without the bounds.
void sized_encoder(toed_ctx* ctx, const size_bounds& b, const char* length, const char* value,
                   const std::function<std::string(const char*)>& constrained,
                   const std::function<std::string(const char*)>& unconstrained) {
    const char* extroot = size_check(ctx, b, length);
    if (debug2()) {
        java_emit_line("if (%s)", method.debug);
        if (b.ext && b.bounded)
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(true, !%s));",
                              trace_class("PerTracePrimitive"), extroot);
        else
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(%s, false));",
                              trace_class("PerTracePrimitive"), b.ext ? "true" : "false");
    }
    bool split = b.bounded && !b.hi.empty();
    if (split) {
        java_emit_line("if (%s)", extroot);
        ++java_emitter.level;
    }
    if (!b.hi.empty()) emit_call(ctx, constrained(value));
    if (split) {
        --java_emitter.level;
        java_emit_line("else");
        ++java_emitter.level;
    }
    if (b.hi.empty() || split) emit_call(ctx, unconstrained(value));
    if (split) --java_emitter.level;
}

// `given` names a byte array that holds the octets (a value kept in outside storage).
void octets_encoder(toed_ctx* ctx, const char* given = nullptr) {
    size_bounds b = size_bounds_of(ctx->type);
    const char* value = given != nullptr ? given : toed_value_access(ctx, 3);
    const char* length = given != nullptr ? arena_concat(given, ".length") : toed_accessor(ctx, "mValue.length", "getSize()");
    if (b.ext || !b.hi.empty()) length = temp_name(nullptr, 0, ctx->depth, length);
    std::string cls = per_class("PerOctets");
    sized_encoder(
        ctx, b, length, value,
        [&](const char* v) {
            return with_debug(cls + ".encode(coder, " + v + ", " + (b.lo.empty() ? "0" : b.lo) + ", " + b.hi +
                              ", sink");
        },
        [&](const char* v) { return with_debug(cls + ".encode(coder, " + v + ", sink"); });
}

bool named_bits(const gen_type* type) {
    for (int depth = 0; type != nullptr && depth < 64; ++depth) {
        const auto* table = static_cast<const named_item_table*>(type->detail);
        if (type->kind >= GK_BIT_STRING_PADDED_INT && type->kind <= GK_BIT_STRING_VARYING && table != nullptr && table->marker == -1 && table->count > 0)
            return true;
        const gen_type* next = java_reference_target(type);
        if (next == type) break;
        type = next;
    }
    return false;
}

// `given` and `given_size` name the octets and the bit count of a value kept in outside
// storage.
void bitstring_encoder(toed_ctx* ctx, const char* given = nullptr, const char* given_size = nullptr) {
    size_bounds b = size_bounds_of(ctx->type);
    const char* value = given != nullptr ? given : toed_value_access(ctx, 3);
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    const char* size =
        temp_name(nullptr, 0, ctx->depth, given_size != nullptr ? given_size : arena_concat(prefix, "getSize()"));
    const char* length = size;
    if (named_bits(ctx->type)) {
        length = temp_name(nullptr, 4, ctx->depth, nullptr);
        if (b.list == nullptr)
            java_emit_line("%s = %s.getLastBit();", length, ctx->value);
        else
            java_emit_line("%s = com.vyr.util.BitTool.computeMinimalLength(%s, %s);", length, ctx->value,
                           toed_pa_info_reference(ctx, "_cBounds_"));
    }
    std::string cls = per_class("PerBitstring");
    sized_encoder(
        ctx, b, length, value,
        [&](const char* v) {
            return with_debug(cls + ".encode(coder, " + v + ", " + size + ", " + length + ", " +
                              (b.lo.empty() ? "0" : b.lo) + ", " + b.hi + ", sink");
        },
        [&](const char* v) { return with_debug(cls + ".encode(coder, " + v + ", " + size + ", " + length + ", sink"); });
}

bool known_multiplier(const gen_type* type) {
    switch (java_string_class_index(type)) {
    case 18: case 19: case 22: case 26: case 28: case 30:
        return true;
    default:
        return false;
    }
}

// The code points of a UniversalString value. Its run-time class holds the text as a
// String at every depth, so the code points come through the getter even in the type's
// own methods.
const char* code_point_array(const toed_ctx* ctx) {
    return arena_concat(ctx->prefix != nullptr ? ctx->prefix : "", "intArrayValue()");
}

// A known-multiplier string held as String (row 6) or, for UniversalString, as code
// points (its length in code points from getSize()).
// `given` names a String that holds the characters (a value kept in outside storage).
void kmc_string_encoder(toed_ctx* ctx, const char* class_name, bool code_points = false, const char* given = nullptr) {
    size_bounds b = size_bounds_of(ctx->type);
    const char* value = given != nullptr ? given : code_points ? code_point_array(ctx) : toed_value_access(ctx, 6);
    const char* length = given != nullptr ? arena_concat(given, ".length()")
                         : code_points   ? arena_concat(ctx->prefix != nullptr ? ctx->prefix : "", "getSize()")
                                         : toed_accessor(ctx, "mValue.length()", "getSize()");
    length = temp_name(nullptr, 0, ctx->depth, length);
    std::string epa = toed_pa_info_reference(ctx, "_cEPAInfo_");
    std::string cls = per_class(class_name);
    sized_encoder(
        ctx, b, length, value,
        [&](const char* v) {
            return with_debug(cls + ".encode(coder, " + v + ", " + (b.lo.empty() ? "0" : b.lo) + ", " + b.hi + ", " +
                              epa + ", sink");
        },
        [&](const char* v) { return with_debug(cls + ".encode(coder, " + v + ", " + epa + ", sink"); });
}

bool relay_safe() {
    return flag_on(flag::relaySafe);
}

// --- SET and SEQUENCE ----------------------------------------------------------------

bool detailed_messages() {
    return flag_on(flag::debug);
}

bool component_removed(const gen_field* c) {
    return c->type != nullptr && c->offset < 0 && (c->flags & GEN_FIELD_EXTENSION_MARKER) == 0 &&
           !(java_marks_exist(c->type) && java_marks_of(c->type).left_out);
}

bool component_optional(const gen_field* c) {
    return (c->flags & GEN_FIELD_OPTIONAL) != 0;
}

// The members of the group that starts at the component (in structure order).
std::vector<const gen_field*> group_members(const structure_info* s, const gen_field* first) {
    std::vector<const gen_field*> members;
    for (int32_t i = int32_t(first - s->fields); i < s->field_count; ++i) {
        const gen_field* c = &s->fields[i];
        if (c != first && (c->flags & GEN_FIELD_GROUP_FIRST) != 0) break;
        if ((c->flags & GEN_FIELD_VERSION_BRACKET) == 0 || (c->flags & GEN_FIELD_EXTENSION) == 0) break;
        if (toed_component_generated(c) || component_removed(c)) members.push_back(c);
    }
    return members;
}

bool is_group(const gen_field* c) {
    return (c->flags & GEN_FIELD_VERSION_BRACKET) != 0;
}

void sequence_component(toed_ctx* ctx, const gen_field* c, int form /* 0 root, 1 extension, 2 group */) {
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    java_emit_line("// Encode %s '%s'", form == 0 ? "field" : "extension", c->name != nullptr ? c->name : "");
    bool null_type = c->type->kind == GK_NULL;
    bool block = !(null_type && form != 1);
    if (block) java_open_block(detailed_messages() ? "try " : "");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, c->type);
    nested.member_name = java_component_identifier(c);
    const char* value = null_type ? "placeholder"
                                  : temp_name(nested.class_name, 24, nested.depth,
                                              arena_concat(prefix, java_component_identifier(c)));
    nested.value = value;
    nested.prefix = arena_concat(value, ".");
    if (debug2()) {
        java_emit_line("if (%s)", method.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(\"%s\", \"%s\", \"%s\"));",
                          trace_class("PerTraceField"), c->name != nullptr ? c->name : "",
                          toed_type_reference_name(c->type, ""), toed_kind_asn1_name(&nested));
    }
    toed_per_encode_value(&nested);
    if (form == 1) java_emit_line("nbits += coder.completeWrappedEncoding(sink);");
    if (debug2()) {
        java_emit_line("if (%s)", method.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s());", trace_class("PerTraceEndItem"));
    }
    toed_ctx_release(&nested);
    if (!block) return;
    if (detailed_messages()) {
        java_close_block(" catch (Exception e) {");
        java_emit_line_at(java_emitter.level + 1, "EncoderException ee = EncoderException.wrapException(e);");
        java_emit_line_at(java_emitter.level + 1, "ee.appendFieldContext(\"%s\", \"%s\");",
                          c->name != nullptr ? c->name : "", java_type_display_name(c->type).c_str());
        java_emit_line_at(java_emitter.level + 1, "throw ee;");
        java_emit_line("}");
    } else {
        java_close_block("");
    }
}

void write_preamble_count(int count) {
    if (count >= 2)
        java_emit_line("nbits += %d;", count);
    else if (count == 1)
        java_emit_line("++nbits;");
}

void presence_bit(const char* test) {
    if (debug2())
        java_emit_line("coder.savePresence(%s, sink, %s);", test, method.debug);
    else
        java_emit_line("sink.writeBit(%s);", test);
}

// The split of a long value method under -limitmethodsize: at a split point whose lines
// would reach the limit, the method returns the call of the next split-off method, which
// takes the bit count and the state written so far (`parameters`) and goes on with the
// value's code. Only a type's own value method is split, at the level of its body.
struct method_split {
    struct parameter {
        const char* type;
        const char* name;
    };
    bool enabled = false;
    const char* class_name = nullptr;
    std::vector<parameter> parameters;

    void check(int lines) {
        if (!enabled || toed_split_lines() + lines < java_options.method_size_limit) return;
        int number = toed_split_next_number();
        java_emit_line("return encodeValue%d%s", number, call().c_str());
        end_method();
        open_method(number);
    }

    // The arguments of a call of a split-off method, with the closing ");".
    std::string call() const {
        std::string text = "(coder, sink, data, nbits";
        for (const parameter& p : parameters)
            text += std::string(", ") + p.name;
        return text + ");";
    }

    // Ends the current method, whose code uses nbits.
    static void end_method() {
        java_declare_temp_in(JAVA_TEMP_PREFIX_ONLY, java_emitter.block, nullptr, 20, "0");
        java_close_block("");
    }

    // The head of split-off method `number` and its block, in which the parameters stand
    // for the declarations of the method before.
    void open_method(int number) const {
        std::string list = std::string("(PerCoder coder, OutputBitStream sink, ") + class_name + " data, int nbits";
        for (const parameter& p : parameters)
            list += std::string(", ") + p.type + " " + p.name;
        java_emit("\n");
        java_emit_line("private static int encodeValue%d%s)", number, list.c_str());
        java_emit_line_at(java_emitter.level + 2, "throws IOException, EncoderException, EncodeFailedException");
        java_open_block("");
        java_decl_add(java_emitter.block, "int", "nbits", nullptr, JAVA_DECL_IN_PLACE);
        for (const parameter& p : parameters)
            java_decl_add(java_emitter.block, p.type, p.name, nullptr, JAVA_DECL_IN_PLACE);
        toed_split_reset_lines();
    }
};

void sequence_encoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    const auto* s = static_cast<const structure_info*>(type->detail);
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    int d = ctx->depth;
    bool ext = toed_type_extensible(type);
    bool relay = ext && relay_safe();
    std::vector<const gen_field*> roots;
    std::vector<const gen_field*> additions; // singles and group firsts
    int optional_roots = 0;
    for (int32_t i = 0; s != nullptr && i < s->field_count; ++i) {
        const gen_field* c = &s->fields[i];
        if (!toed_component_generated(c) && !component_removed(c)) continue;
        if ((c->flags & GEN_FIELD_EXTENSION) == 0) {
            roots.push_back(c);
            if (component_optional(c)) ++optional_roots;
        } else if (!is_group(c) || (c->flags & GEN_FIELD_GROUP_FIRST) != 0 || additions.empty() ||
                   !is_group(additions.back())) {
            additions.push_back(c);
        }
    }
    if (optional_roots >= 65536) {
        java_emit_line("throw new EncoderException(%s._too_many_optional_fields, null, %d);", DESCRIPTOR,
                       optional_roots);
        return;
    }
    if (additions.size() >= 16384) {
        java_emit_line("throw new EncoderException(%s._too_many_ext_additions, null, \"%d or more\");", DESCRIPTOR,
                       16384);
        return;
    }
    // Which additions can be present, and the group variables.
    std::vector<std::string> addition_tests(additions.size());
    std::vector<std::string> group_variables;
    bool any_present = false;
    int group_number = 0;
    for (size_t a = 0; a < additions.size(); ++a) {
        const gen_field* c = additions[a];
        if (!is_group(c)) {
            if (!component_removed(c)) addition_tests[a] = std::string(prefix) + java_component_identifier(c) + " != null";
            continue;
        }
        std::string tests;
        for (const gen_field* m : group_members(s, c)) {
            if (component_removed(m)) continue;
            if (!tests.empty()) tests += std::string(" ||") + java_newline_indent(java_emitter.level + 1);
            tests += std::string(prefix) + java_component_identifier(m) + " != null";
        }
        std::string name = "_has_extgroup" + std::to_string(group_number++) + "_" + std::to_string(d);
        if (!tests.empty()) {
            java_emit_line("boolean %s = %s;", name.c_str(), tests.c_str());
            addition_tests[a] = name;
            group_variables.push_back(name);
        }
    }
    for (const std::string& t : addition_tests)
        if (!t.empty()) any_present = true;
    const char* has_ext = nullptr;
    const char* saved = nullptr;
    const char* unknown_count = nullptr;
    const char* rules = nullptr;
    std::string loop_index = "idx" + std::to_string(d);
    if (ext && (any_present || relay)) {
        has_ext = temp_name(nullptr, 19, d, "false");
        saved = temp_name("OutputBitStream", 25, d, "null");
    }
    if (relay) {
        unknown_count = temp_name(nullptr, 0, d, arena_concat(prefix, "numberOfUnknownExtensions()"));
        rules = temp_name("String", 16, d, nullptr);
    }
    // Under relay an unknown extension sets the extension bit, and the rules that decoded
    // it must be those that relay it: its open-type octets are in their form.
    auto unknown_check = [&] {
        const char* i = loop_index.c_str();
        java_emit_line("for (int %s=0; %s < %s; %s++)", i, i, unknown_count, i);
        ++java_emitter.level;
        java_open_block(arena_concat("if (", prefix, "getUnknownExtension(", i, ") != null) "));
        java_emit_line("%s = true;", has_ext);
        java_emit_line("%s = %sgetRelayID();", rules, prefix);
        java_emit_line("if (%s != coder.toString())", rules);
        java_emit_line_at(java_emitter.level + 1,
                          "throw new EncoderException(%s._relay_error, null, \"extensions were decoded by the \" + %s + "
                          "\" but are relayed by the \" + coder.toString());",
                          DESCRIPTOR, rules);
        java_emit_line("break;");
        java_close_block("");
        --java_emitter.level;
    };
    int preamble = 0;
    if (ext) {
        count_use();
        if (!any_present) {
            if (relay) {
                unknown_check();
                java_emit_line("sink.writeBit(%s);", has_ext);
            } else {
                java_emit_line("sink.writeBit(false);");
            }
        } else {
            std::string text;
            for (const std::string& t : addition_tests) {
                if (t.empty()) continue;
                if (!text.empty()) text += std::string(" ||") + java_newline_indent(java_emitter.level + 1);
                text += t;
            }
            java_emit_line("%s = %s;", has_ext, text.c_str());
            if (relay) unknown_check();
            java_emit_line("sink.writeBit(%s);", has_ext);
        }
        ++preamble;
    }
    if (debug2()) {
        java_open_block(arena_concat("if (", method.debug, ") "));
        if (ext)
            java_emit_line("coder.trace(new %s(true, %s));", trace_class("PerTraceCollection"),
                           has_ext != nullptr ? has_ext : "false");
        else
            java_emit_line("coder.trace(new %s(false, false));", trace_class("PerTraceCollection"));
        java_emit_line("coder.beginTracePresence();");
        java_close_block("");
    }
    // With -limitmethodsize the root part of a long value method goes on in split-off
    // methods that take the state written so far as parameters; the extension additions
    // stay in the last one, where their nested stream opens and closes.
    method_split split;
    if (java_options.method_size_limit > 0 && d == 0 && (ctx->flags & PER_CTX_OWN_METHOD) != 0) {
        split.enabled = true;
        split.class_name = ctx->class_name;
        if (unknown_count != nullptr) split.parameters.push_back({"int", unknown_count});
        if (saved != nullptr) split.parameters.push_back({"OutputBitStream", saved});
        if (has_ext != nullptr) split.parameters.push_back({"boolean", has_ext});
        for (const std::string& g : group_variables)
            split.parameters.push_back({"boolean", arena_dup(g.c_str())});
        if (method.debug != nullptr) split.parameters.push_back({"boolean", method.debug});
    }
    int weight = debug2() ? 15 : detailed_messages() ? 9 : 4;
    int mandatory = 0;
    if (optional_roots > 0) count_use();
    for (const gen_field* c : roots) {
        if (!component_optional(c)) {
            ++mandatory;
            continue;
        }
        presence_bit(component_removed(c) ? "false"
                                          : (std::string(prefix) + java_component_identifier(c) + " != null").c_str());
        ++preamble;
        split.check(1);
    }
    if (preamble > 0) count_use();
    write_preamble_count(preamble);
    split.check(1);
    if (debug2()) {
        java_emit_line("if (%s)", method.debug);
        if (mandatory == 0)
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(coder.endTracePresence()));",
                              trace_class("PerTraceComponents"));
        else
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(coder.endTracePresence() + %d));",
                              trace_class("PerTraceComponents"), mandatory);
    }
    if (!roots.empty() || ext) count_use();
    bool more_after_roots = ext && (any_present || relay);
    for (size_t i = 0; i < roots.size(); ++i) {
        const gen_field* c = roots[i];
        if (component_removed(c)) continue;
        bool guarded = component_optional(c) && !(c->type->kind == GK_NULL && !debug2());
        if (guarded) java_open_block(arena_concat("if (", prefix, java_component_identifier(c), " != null) "));
        sequence_component(ctx, c, 0);
        if (guarded) java_close_block("");
        if (i + 1 < roots.size() || more_after_roots) split.check(weight);
    }
    if (!ext || !(any_present || relay)) return;
    java_open_block(arena_concat("if (", has_ext, ") "));
    if (relay)
        java_emit_line("nbits += coder.encodeNormallySmallLength(%d + %s, sink);", int(additions.size()), unknown_count);
    else
        java_emit_line("nbits += coder.encodeNormallySmallLength(%d, sink);", int(additions.size()));
    java_emit_line("if (coder.moreFragments())");
    java_emit_line_at(java_emitter.level + 1,
                      "throw new EncoderException(%s._too_many_ext_additions, null, \"%d or more\");", DESCRIPTOR,
                      16384);
    int bits = 0;
    for (size_t a = 0; a < additions.size(); ++a) {
        java_emit_line("sink.writeBit(%s);", addition_tests[a].empty() ? "false" : addition_tests[a].c_str());
        ++bits;
    }
    if (relay) {
        const char* i = loop_index.c_str();
        java_open_block(arena_format("for (int %s = 0; %s < %s; %s++) ", i, i, unknown_count, i));
        java_emit_line("sink.writeBit(%sgetUnknownExtension(%s) != null);", prefix, i);
        java_close_block("");
    }
    write_preamble_count(bits);
    // One presence bit for each unknown extension: the count is the bits written.
    if (relay) java_emit_line("nbits += %s;", unknown_count);
    java_emit_line("%s = sink;", saved);
    java_emit_line("sink = coder.createNestedStream(%s);", saved);
    if (detailed_messages()) java_open_block("try ");
    group_number = 0;
    for (size_t a = 0; a < additions.size(); ++a) {
        const gen_field* c = additions[a];
        if (!is_group(c)) {
            if (addition_tests[a].empty()) continue;
            java_open_block(arena_concat("if (", addition_tests[a].c_str(), ") "));
            sequence_component(ctx, c, 1);
            java_close_block("");
            continue;
        }
        ++group_number;
        if (addition_tests[a].empty()) continue;
        java_open_block(arena_concat("if (", addition_tests[a].c_str(), ") "));
        if (detailed_messages()) java_open_block("try ");
        std::vector<const gen_field*> members = group_members(s, c);
        int group_bits = 0;
        for (const gen_field* m : members) {
            if (!component_optional(m)) continue;
            java_emit_line("sink.writeBit(%s);",
                           component_removed(m) ? "false"
                                                : (std::string(prefix) + java_component_identifier(m) + " != null").c_str());
            ++group_bits;
        }
        write_preamble_count(group_bits);
        for (const gen_field* m : members) {
            if (component_removed(m)) continue;
            bool guarded = component_optional(m) && !(m->type->kind == GK_NULL && !debug2());
            if (guarded) java_open_block(arena_concat("if (", prefix, java_component_identifier(m), " != null) "));
            sequence_component(ctx, m, 2);
            if (guarded) java_close_block("");
        }
        java_emit_line("nbits += coder.completeWrappedEncoding(sink);");
        if (detailed_messages()) {
            java_close_block(" catch (EncoderException e) {");
            java_emit_line_at(java_emitter.level + 1, "throw e;");
            java_emit_line("} catch (Exception e) {");
            java_emit_line_at(java_emitter.level + 1, "EncoderException ee = EncoderException.wrapException(e);");
            java_emit_line_at(java_emitter.level + 1, "ee.appendFieldContext(\"extension group #%d\", \"%s\");",
                              group_number, java_type_display_name(type).c_str());
            java_emit_line_at(java_emitter.level + 1, "throw ee;");
            java_emit_line("}");
        }
        java_close_block("");
    }
    if (detailed_messages()) {
        java_close_block(" finally {");
        java_emit_line_at(java_emitter.level + 1, "sink.close();");
        java_emit_line("}");
    } else {
        java_emit_line("sink.close();");
    }
    java_emit_line("sink = %s;", saved);
    if (relay) {
        const char* i = loop_index.c_str();
        java_open_block(arena_format("for (int %s = 0; %s < %s; %s++) ", i, i, unknown_count, i));
        std::string temp = "temp" + std::to_string(d);
        java_emit_line("byte[] %s = %sgetUnknownExtension(%s);", temp.c_str(), prefix, i);
        java_open_block(arena_concat("if (", temp.c_str(), " != null) "));
        if (debug2()) {
            java_emit_line("if (%s)", method.debug);
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(\"unknown extension #\" + %s, null, null));",
                              trace_class("PerTraceField"), i);
            java_emit_line("nbits += %s.encode(coder, %s, sink, %s);", per_class("PerOctets").c_str(), temp.c_str(),
                           method.debug);
            java_emit_line("if (%s)", method.debug);
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s());", trace_class("PerTraceEndItem"));
        } else {
            java_emit_line("nbits += %s.encode(coder, %s, sink);", per_class("PerOctets").c_str(), temp.c_str());
        }
        java_close_block("");
        java_close_block("");
    }
    java_close_block("");
}


// ENUMERATED.
void enum_encoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    const auto* table = static_cast<const named_item_table*>(type->detail);
    int n = table != nullptr ? table->count : 0;
    int ext_count = table != nullptr ? table->extension_count : 0;
    bool ext = toed_type_extensible(type) || ext_count > 0 ||
               (type->info != nullptr && value_constraint_extensible(type->info->constraints, 0));
    int r = ext ? n - ext_count : n;
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    const char* value = toed_value_access(ctx, 5);
    int d = ctx->depth;
    const char* idx = temp_name(nullptr, 1, d, ext ? nullptr : arena_concat(prefix, "indexOf()"));
    const char* extroot = nullptr;
    bool relay = relay_safe() && ext;
    if (ext) {
        extroot = temp_name(nullptr, 18, d, "true");
        java_open_block(arena_concat("if (", prefix, "isUnknownEnumerator()) "));
        if (relay) {
            const char* rules = temp_name("String", 16, d, nullptr);
            java_emit_line("%s = %sgetRelayID();", rules, prefix);
            java_emit_line("if (%s != PerCoder.PER_ALIGNED_CODER && %s != PerCoder.PER_UNALIGNED_CODER)", rules,
                           rules);
            java_emit_line_at(java_emitter.level + 1,
                              "throw new EncoderException(%s._relay_error, null, \"the extension was decoded by the "
                              "\" + %s + \" but is relayed by the \" + coder.toString());",
                              DESCRIPTOR, rules);
            java_emit_line("%s = (int)%s;", idx, value);
            java_emit_line("if (%s < 0)", idx);
            java_emit_line_at(java_emitter.level + 1,
                              "throw new EncoderException(%s._not_enumerated, null, \"index = \" + %s);", DESCRIPTOR,
                              idx);
            java_emit_line("%s = false;", extroot);
        } else {
            java_emit_line("throw new EncoderException(%s._relay_error, null, \"relay-safe encoding has not been "
                           "enabled\");",
                           DESCRIPTOR);
        }
        java_close_block(" else {");
        ++java_emitter.level;
        java_emit_line("%s = %sindexOf();", idx, prefix);
    }
    java_emit_line("if (%s < 0)", idx);
    java_emit_line_at(java_emitter.level + 1, "throw new EncoderException(%s._not_enumerated, null, \"value = \" + %s);",
                      DESCRIPTOR, value);
    if (ext) {
        java_emit_line("%s = %s < %d;", extroot, idx, r);
        --java_emitter.level;
        java_emit_line("}");
        count_use();
        java_emit_line("sink.writeBit(!%s); ++nbits;", extroot);
        java_emit_line("if (%s)", extroot);
        java_emit_line_at(java_emitter.level + 1, "nbits += coder.encodeConstrainedWholeNumber(%s, %d, %d, sink);",
                          idx, 0, r - 1);
        java_emit_line("else");
        java_emit_line_at(java_emitter.level + 1, "nbits += coder.encodeNormallySmallNumber(%s - %d, sink);", idx, r);
    } else if (!debug2()) {
        toed_ctx_set_result(ctx, arena_format("coder.encodeConstrainedWholeNumber(%s, %d, %d, sink)", idx, 0, n - 1));
    } else {
        java_emit_line("nbits += coder.encodeConstrainedWholeNumber(%s, %d, %d, sink);", idx, 0, n - 1);
        count_use();
    }
    if (debug2()) {
        java_open_block(arena_concat("if (", method.debug, ") "));
        if (ext)
            java_emit_line("coder.trace(new %s(coder.numberWidth(), 0, true, !%s, coder.numberLengthEncoded()));",
                           trace_class("PerTracePrimitive"), extroot);
        else
            java_emit_line("coder.trace(new %s(coder.numberWidth(), 0, false, false, coder.numberLengthEncoded()));",
                           trace_class("PerTracePrimitive"));
        if (relay) {
            java_emit_line("if (%sisUnknownEnumerator())", prefix);
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(\"<unknown>\"));",
                              trace_class("PerTraceContents"));
            java_emit_line("else");
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(%s));", trace_class("PerTraceContents"),
                              value);
        } else {
            java_emit_line("coder.trace(new %s(%s));", trace_class("PerTraceContents"), value);
        }
        java_close_block("");
    }
}

// A one-call encoder of a run-time class: "<class>.encode(coder, <arg>, sink)", the debug
// form with the debug variable last.
std::string one_call(const char* plain_class, const char* method_name, const std::string& argument) {
    std::string cls = debug2() ? std::string(DEBUG_PACKAGE) + plain_class
                               : std::string("com.vyr.coders.per.") + plain_class;
    std::string call = cls + "." + method_name + "(coder, " + argument + ", sink";
    if (debug2()) call += std::string(", ") + method.debug;
    return call + ")";
}

// OBJECT IDENTIFIER and RELATIVE-OID: the contents octets of the value's X.690 encoding
// as an unconstrained octet string.
void object_identifier_encoder(toed_ctx* ctx) {
    const char* field = toed_value_access(ctx, 3);
    if (!debug2()) {
        toed_ctx_set_result(ctx, one_call("PerOctets", "encode", field).c_str());
        return;
    }
    // The trace lines below describe the value: the octets call itself traces nothing.
    java_emit_line("nbits += %s.encode(coder, %s, sink);", per_class("PerOctets").c_str(), field);
    count_use();
    java_open_block(arena_concat("if (", method.debug, ") "));
    java_emit_line("coder.trace(new %s(8*%s.length, 0, false, false, true));", trace_class("PerTracePrimitive"), field);
    java_emit_line("coder.trace(new %s(%s.debugObjid(%s, %s, coder.traceLimit())));", trace_class("PerTraceContents"),
                   "com.vyr.coders.Debug", field, ctx->type->kind == GK_RELATIVE_OID_ENCODED ? "true" : "false");
    java_close_block("");
}

void null_encoder() {
    java_emit_line("// NULL ASN.1 type never contributes to the octets of an encoding");
    if (debug2()) {
        java_emit_line("coder.trace(new %s(0, 0, false, false, false));", trace_class("PerTracePrimitive"));
        java_emit_line("coder.trace(new %s(\"NULL\"));", trace_class("PerTraceContents"));
    }
}

void boolean_encoder(toed_ctx* ctx) {
    const char* field = toed_value_access(ctx, 8);
    if (debug2()) java_emit_line("coder.trace(new %s(1, 0, false, false, false));", trace_class("PerTracePrimitive"));
    java_emit_line("sink.writeBit(%s);", field);
    if (debug2())
        java_emit_line("coder.trace(new %s(%s ? \"TRUE\" : \"FALSE\"));", trace_class("PerTraceContents"), field);
    toed_ctx_set_result(ctx, "1");
}

void real_encoder(toed_ctx* ctx) {
    const char* value = ctx->value;
    if (ctx->type->kind == GK_REAL) {
        toed_ctx_set_result(ctx, one_call("PerBinaryReal", "encode", value).c_str());
    } else if (ctx->type->kind == GK_REAL_DECIMAL) {
        toed_ctx_set_result(ctx, one_call("PerDecimalReal", "encode", value).c_str());
    }
}

// Under -autoencdec, an open type that holds a decoded value and no encoding has the
// value encoded into its open-type field (X.691 11.2) when the run-time option asks for it:
// a type constraint names the value's type, whose code is written here inside a nested
// stream; under a component relation the value's own class encodes it. Opens the block
// "if (!processed<d>) " for the stored encoding, which the caller closes; false, writing
// nothing, for an open type without such a constraint.
bool auto_open_type_encoder(toed_ctx* ctx) {
    const constraint_node* constraint = toed_open_type_constraint(ctx->type);
    if (constraint == nullptr) return false;
    const gen_type* fixed =
        constraint->kind == CONSTRAINT_TYPE ? toed_open_type_fixed_type(constraint) : nullptr;
    if (fixed == nullptr && constraint->kind != CONSTRAINT_COMPONENT_RELATION) return false;
    int d = ctx->depth;
    const char* prefix = arena_concat(toed_strip_cast(ctx->value), ".");
    const char* processed = temp_name(nullptr, 8, d, "false");
    bool detailed = detailed_messages();
    java_open_block("if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) ");
    count_use();
    if (fixed == nullptr) {
        // The decoded value is of the type of the object its keys selected: its class
        // writes it.
        java_open_block(arena_format("if (%sgetEncodedValue() == null && %sgetDecodedValue() != null) ", prefix, prefix));
        java_emit_line("nbits += %s;",
                       one_call("PerOpenType", "encodeDecoded", std::string(prefix) + "getDecodedValue()").c_str());
        java_emit_line("%s = true;", processed);
        java_close_block("");
    } else {
        toed_ctx nested;
        toed_ctx_init_nested(&nested, ctx, fixed);
        // The value stands alone, as a list element does: what its encoder refers to (the
        // alphabet information of a string) lives in its own class.
        nested.member_name = "element";
        const char* saved = temp_name("OutputBitStream", 25, d, "null");
        const char* otype = temp_name(nested.class_name, 7, d,
                                      arena_concat("(", nested.class_name, ")", prefix, "getDecodedValue()"));
        nested.value = otype;
        nested.prefix = arena_concat(otype, ".");
        java_open_block(arena_format("if (%sgetEncodedValue() == null && %s != null) ", prefix, otype));
        java_emit_line("%s = sink;", saved);
        java_emit_line("sink = coder.createNestedStream(%s);", saved);
        if (detailed) java_open_block("try ");
        if (debug2()) {
            java_emit_line("if (%s)", method.debug);
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(\"%s\", \"%s\"));",
                              trace_class("PerTraceBeginPDV"), toed_type_reference_name(fixed, ""),
                              toed_kind_asn1_name(&nested));
        }
        toed_per_encode_value(&nested);
        // The bits that the open-type field adds to those of the value: its length and padding.
        java_emit_line("nbits += coder.completeWrappedEncoding(sink);");
        java_emit_line("%s = true;", processed);
        if (debug2()) {
            java_emit_line("if (%s)", method.debug);
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(sink.bitsWritten()));",
                              trace_class("PerTraceEndPDV"));
        }
        if (detailed) {
            java_close_block(" catch (Exception e) {");
            java_emit_line_at(java_emitter.level + 1, "EncoderException ee = EncoderException.wrapException(e);");
            java_emit_line_at(java_emitter.level + 1, "ee.appendFieldContext(null, \"%s\");",
                              java_type_display_name(fixed).c_str());
            java_emit_line_at(java_emitter.level + 1, "throw ee;");
            java_emit_line("} finally {");
            java_emit_line_at(java_emitter.level + 1, "sink.close();");
            java_emit_line("}");
        } else {
            java_emit_line("sink.close();");
        }
        java_emit_line("sink = %s;", saved);
        java_close_block("");
        toed_ctx_release(&nested);
    }
    java_close_block("");
    java_open_block(arena_format("if (!%s) ", processed));
    return true;
}

void open_type_encoder(toed_ctx* ctx) {
    std::string call = one_call("PerOpenType", "encode", ctx->value);
    bool automatic = ctx->type->kind == GK_OPEN_TYPE && flag_on(flag::autoencdec) && auto_open_type_encoder(ctx);
    if (automatic) {
        java_emit_line("nbits += %s;", call.c_str());
        java_close_block("");
    } else if (method.counter_uses > 0) {
        java_emit_line("nbits += %s;", call.c_str());
    } else {
        toed_ctx_set_result(ctx, call.c_str());
    }
}

// Whether the context's value calls its named base type's value method.
bool calls_value_method(const toed_ctx* ctx, const toed_index_entry* entry) {
    return toed_encoder_uses(entry) > 0 && entry->key != nullptr && method_kind(entry->key) &&
           ((entry->flags & TOED_ENTRY_OWN_ENCODER) != 0 || (entry->flags & TOED_ENTRY_HAS_METHODS) != 0) &&
           (ctx->flags & PER_CTX_OWN_METHOD) == 0;
}

// The value method of a type is written when a method kind has more than one encoder use
// (own encoder) or when the type is a PDU that other encoders also reach.
bool has_value_method(const gen_type* type, const toed_index_entry* entry) {
    if (toed_encoder_uses(entry) == 0 || !method_kind(type)) return false;
    return (entry->flags & TOED_ENTRY_OWN_ENCODER) != 0;
}

void value_encoder_method(const gen_type* type) {
    toed_ctx ctx;
    const char* class_name = toed_ctx_init(&ctx, type, 0);
    method.return_needed = true;
    write_javadoc(" * Implements PER value encoder for the type");
    java_emit_line("public static int encodeValue(PerCoder coder, OutputBitStream sink, %s data)", class_name);
    java_emit_line_at(java_emitter.level + 2, "throws IOException, EncoderException, EncodeFailedException");
    ctx.flags |= PER_CTX_OWN_METHOD;
    ctx.value = "data";
    ctx.prefix = "data.";
    java_open_block("");
    if (java_options.method_size_limit > 0) {
        toed_split_reset_number();
        toed_split_reset_lines();
    }
    declare_debug_variable();
    method.counter_uses = 0;
    toed_per_encode_value(&ctx);
    if (java_block_used(0)) java_emit("\n");
    if (method.return_needed) {
        java_emit_line("return %s;", ctx.result != nullptr ? ctx.result : "0");
        java_close_block("");
    } else {
        java_close_block("\b");
    }
    toed_ctx_release(&ctx);
}

void pdu_encoder_method(const gen_type* type) {
    toed_ctx ctx;
    toed_ctx_init(&ctx, type, 1);
    ctx.value = "this";
    ctx.prefix = "this.";
    method.return_needed = true;
    write_javadoc(" * Encode the PDU using PER");
    java_emit_line("public int encode(PerCoder coder, OutputBitStream sink)");
    java_emit_line_at(java_emitter.level + 2, "throws EncoderException");
    java_open_block("");
    declare_debug_variable();
    if (debug2()) {
        java_open_block(arena_concat("if (", method.debug, ") "));
        java_emit_line("coder.beginDebug();");
        std::string reference = toed_type_reference_name(type, "");
        java_emit_line("coder.trace(new %s(\"%s\", \"%s\"));", trace_class("PerTraceBeginPDV"), reference.c_str(),
                       toed_kind_asn1_name(&ctx));
        java_close_block("");
        java_emit_line("boolean _aborted = false;");
    }
    java_open_block("try ");
    method.counter_uses = 0;
    toed_per_encode_value(&ctx);
    java_emit_line("return %s;", ctx.result != nullptr ? ctx.result : "0");
    java_close_block("\b");
    java_emit_line("} catch (Exception e) {");
    ++java_emitter.level;
    java_emit_line("EncoderException ee = EncoderException.wrapException(e);");
    java_emit_line("ee.appendFieldContext(null, \"%s\");", java_type_display_name(type).c_str());
    if (debug2()) {
        java_emit_line("if (%s) {", method.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(ee));", trace_class("PerTraceException"));
        java_emit_line_at(java_emitter.level + 1, "_aborted = true;");
        java_emit_line("}");
    }
    java_emit_line("throw ee;");
    --java_emitter.level;
    if (debug2()) {
        java_emit_line("} finally {");
        ++java_emitter.level;
        java_emit_line("if (%s) {", method.debug);
        java_emit_line_at(java_emitter.level + 1, "if (!_aborted)");
        java_emit_line_at(java_emitter.level + 2, "coder.trace(new %s(sink.bitsWritten()));",
                          trace_class("PerTraceEndPDV"));
        java_emit_line_at(java_emitter.level + 1, "coder.endDebug();");
        java_emit_line("}");
        --java_emitter.level;
    }
    java_emit_line("}");
    java_close_block("");
    toed_ctx_release(&ctx);
}


// --- CHOICE --------------------------------------------------------------------------

void choice_alternative(toed_ctx* ctx, const gen_field* c, bool extension) {
    java_emit_line("// Encode %s '%s'", extension ? "extension" : "alternative", c->name != nullptr ? c->name : "");
    bool null_type = c->type->kind == GK_NULL;
    bool block = !(null_type && !extension);
    if (block) java_open_block(detailed_messages() ? "try " : "");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, c->type);
    nested.member_name = java_component_identifier(c);
    const char* value =
        null_type ? "placeholder"
                  : temp_name(nested.class_name, 24, nested.depth,
                              arena_concat("(", nested.class_name, ")", toed_value_access(ctx, 1)));
    nested.value = value;
    nested.prefix = arena_concat(value, ".");
    if (debug2()) {
        java_emit_line("if (%s)", method.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(\"%s\", \"%s\", \"%s\"));",
                          trace_class("PerTraceField"), c->name != nullptr ? c->name : "",
                          toed_type_reference_name(c->type, ""), toed_kind_asn1_name(&nested));
    }
    toed_per_encode_value(&nested);
    if (extension) java_emit_line("nbits += coder.completeWrappedEncoding(sink);");
    if (debug2()) {
        java_emit_line("if (%s)", method.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s());", trace_class("PerTraceEndItem"));
    }
    toed_ctx_release(&nested);
    if (!block) return;
    if (detailed_messages()) {
        java_close_block(" catch (Exception e) {");
        java_emit_line_at(java_emitter.level + 1, "EncoderException ee = EncoderException.wrapException(e);");
        java_emit_line_at(java_emitter.level + 1, "ee.appendElementContext(\"%s\", \"%s\", 0);",
                          c->name != nullptr ? c->name : "", java_type_display_name(c->type).c_str());
        java_emit_line_at(java_emitter.level + 1, "throw ee;");
        java_emit_line("}");
    } else {
        java_close_block("");
    }
}

// The switch over one part's alternatives. In a split-off method (`split`), before an
// alternative whose lines would reach the limit, the switch's default case calls the next
// split-off method, which goes on with the alternatives left.
void choice_cases(toed_ctx* ctx, const std::vector<const gen_field*>& part, const std::vector<int>& numbers,
                  bool extension, const char* idx, const method_split* split = nullptr, int weight = 0) {
    java_emit_line("switch (%s) {", idx);
    bool removed = false;
    int written = 0;
    for (const gen_field* c : part) {
        if (component_removed(c)) {
            removed = true;
            continue;
        }
        if (split != nullptr && written > 0 && toed_split_lines() + weight + 3 >= java_options.method_size_limit) {
            int number = toed_split_next_number();
            java_emit_line("default:");
            java_emit_line_at(java_emitter.level + 1, "nbits = encodeValue%d%s", number, split->call().c_str());
            java_emit_line("}");
            java_emit_line("return nbits;");
            method_split::end_method();
            split->open_method(number);
            java_emit_line("switch (%s) {", idx);
            written = 0;
        }
        ++written;
        if (ctx->depth == 0)
            java_emit_line("case %s_chosen:", java_component_identifier(c));
        else
            java_emit_line("case %s.%s_chosen:", ctx->class_name, java_component_identifier(c));
        ++java_emitter.level;
        choice_alternative(ctx, c, extension);
        java_emit_line("break;");
        --java_emitter.level;
    }
    if (removed) {
        for (size_t i = 0; i < part.size(); ++i) {
            if (!component_removed(part[i])) continue;
            java_emit_line("case %d:", numbers[i]);
            java_emit_line_at(java_emitter.level + 1, "// Removed %s '%s'", extension ? "extension" : "alternative",
                              part[i]->name != nullptr ? part[i]->name : "");
        }
        java_emit_line_at(java_emitter.level + 1, "throw new EncoderException(%s._bad_choice, null, %s);", DESCRIPTOR,
                          idx);
    }
    java_emit_line("}");
}

void choice_encoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    const auto* s = static_cast<const structure_info*>(type->detail);
    bool ext = toed_type_extensible(type);
    bool relay = ext && relay_safe();
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    std::vector<const gen_field*> root, extension;
    std::vector<int> root_numbers, extension_numbers;
    int t = 0;
    for (int32_t i = 0; s != nullptr && i < s->field_count; ++i) {
        const gen_field* c = &s->fields[i];
        if (!toed_component_generated(c) && !component_removed(c)) continue;
        ++t;
        if ((c->flags & GEN_FIELD_EXTENSION) != 0) {
            extension.push_back(c);
            extension_numbers.push_back(t);
        } else {
            root.push_back(c);
            root_numbers.push_back(t);
        }
    }
    int e = ext ? int(extension.size()) : 0;
    int r = t - e;
    int d = ctx->depth;
    const char* idx = temp_name(nullptr, 1, d, toed_value_access(ctx, 0));
    std::string bad = std::string("throw new EncoderException(") + DESCRIPTOR + "._bad_choice, null, " + idx + ");";
    const char* extroot = nullptr;
    if (!ext) {
        java_emit_line("if (%s < 1 || %s > %d)", idx, idx, t);
        java_emit_line_at(java_emitter.level + 1, "%s", bad.c_str());
    } else {
        if (e > 0 || relay) extroot = temp_name(nullptr, 18, d, "true");
        java_emit_line("if (%s < 1)", idx);
        java_emit_line_at(java_emitter.level + 1, "%s", bad.c_str());
        java_open_block(arena_format("else if (%s > %d) ", idx, t));
        if (relay) {
            // The unknown alternative's open-type octets are in the form of the rules that
            // decoded it: only those rules can relay it.
            const char* rules = temp_name("String", 16, d, nullptr);
            java_emit_line("%s = %sgetRelayID();", rules, prefix);
            java_emit_line("if (%s != coder.toString())", rules);
            java_emit_line_at(java_emitter.level + 1,
                              "throw new EncoderException(%s._relay_error, null, \"the extension was decoded by the \" "
                              "+ %s + \" but is relayed by the \" + coder.toString());",
                              DESCRIPTOR, rules);
        } else {
            java_emit_line("throw new EncoderException(%s._relay_error, null, \"relay-safe encoding has not been "
                           "enabled\");",
                           DESCRIPTOR);
        }
        java_close_block("");
        count_use();
        if (e == 0 && !relay) {
            java_emit_line("sink.writeBit(false); ++nbits;");
        } else {
            java_emit_line("%s = %s <= %d;", extroot, idx, r);
            java_emit_line("sink.writeBit(!%s); ++nbits;", extroot);
            java_open_block(arena_concat("if (", extroot, ") "));
        }
    }
    count_use();
    java_emit_line("nbits += coder.encodeConstrainedWholeNumber(%s - %d, %d, %d, sink);", idx, 1, 0, r - 1);
    if (debug2()) {
        java_emit_line("if (%s)", method.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(%s - 1, %s, false, %s));",
                          trace_class("PerTraceChoice"), idx, ext ? "true" : "false", r > 1 ? "true" : "false");
    }
    // With -limitmethodsize a switch too long for the method goes to a split-off method
    // that the value method calls; the split-off methods follow the value method.
    bool can_split = java_options.method_size_limit > 0 && d == 0 && (ctx->flags & PER_CTX_OWN_METHOD) != 0;
    int weight = debug2() ? 16 : detailed_messages() ? 10 : 5;
    auto too_long = [&](const std::vector<const gen_field*>& part) {
        if (!can_split) return false;
        int encodable = 0;
        int removed = 0;
        for (const gen_field* c : part)
            (component_removed(c) ? removed : encodable) += 1;
        return toed_split_lines() + weight * encodable + 2 + removed >= java_options.method_size_limit;
    };
    method_split root_split;
    method_split extension_split;
    int root_helper = 0;
    int extension_helper = 0;
    root_split.class_name = extension_split.class_name = ctx->class_name;
    root_split.parameters.push_back({"int", idx});
    if (too_long(root)) {
        if (method.debug != nullptr) root_split.parameters.push_back({"boolean", method.debug});
        root_helper = toed_split_next_number();
        java_emit_line("nbits = encodeValue%d%s", root_helper, root_split.call().c_str());
    } else {
        choice_cases(ctx, root, root_numbers, false, idx);
    }
    auto write_helpers = [&] {
        if (root_helper == 0 && extension_helper == 0) return;
        java_emit_line("return nbits;");
        method_split::end_method();
        if (root_helper != 0) {
            root_split.open_method(root_helper);
            choice_cases(ctx, root, root_numbers, false, idx, &root_split, weight);
            if (extension_helper != 0) {
                java_emit_line("return nbits;");
                method_split::end_method();
            }
        }
        if (extension_helper != 0) {
            extension_split.open_method(extension_helper);
            choice_cases(ctx, extension, extension_numbers, true, idx, &extension_split, weight);
        }
        // The value method's end closes the last split-off method.
    };
    if (e == 0 && !relay) {
        write_helpers();
        return;
    }
    java_close_block(" else {");
    ++java_emitter.level;
    java_emit_line("nbits += coder.encodeNormallySmallNumber(%s - %d, sink);", idx, r + 1);
    if (debug2()) {
        java_emit_line("if (%s)", method.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(%s - 1, true, true, true));",
                          trace_class("PerTraceChoice"), idx);
    }
    if (relay) {
        if (e > 0) java_open_block(arena_format("if (%s > %d) ", idx, t));
        if (detailed_messages()) java_open_block("try ");
        if (debug2()) {
            java_emit_line("if (%s)", method.debug);
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(\"unknown alternative\", null, null));",
                              trace_class("PerTraceField"));
            java_emit_line("nbits += %s.encode(coder, %sgetUnknownExtension(), sink, %s);", per_class("PerOctets").c_str(),
                           prefix, method.debug);
            java_emit_line("if (%s)", method.debug);
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s());", trace_class("PerTraceEndItem"));
        } else {
            java_emit_line("nbits += %s.encode(coder, %sgetUnknownExtension(), sink);", per_class("PerOctets").c_str(),
                           prefix);
        }
        if (detailed_messages()) {
            java_close_block(" catch (Exception e) {");
            java_emit_line_at(java_emitter.level + 1, "EncoderException ee = EncoderException.wrapException(e);");
            java_emit_line_at(java_emitter.level + 1, "ee.appendExtensionContext(null, %s - %d);", idx, t);
            java_emit_line_at(java_emitter.level + 1, "throw ee;");
            java_emit_line("}");
        }
        if (e == 0) {
            --java_emitter.level;
            java_emit_line("}");
            write_helpers();
            return;
        }
        java_close_block(" else {");
        ++java_emitter.level;
    }
    const char* saved = temp_name("OutputBitStream", 25, d, "null");
    java_emit_line("%s = sink;", saved);
    java_emit_line("sink = coder.createNestedStream(%s);", saved);
    if (detailed_messages()) java_open_block("try ");
    if (too_long(extension)) {
        extension_split.parameters.push_back({"int", idx});
        if (extroot != nullptr) extension_split.parameters.push_back({"boolean", extroot});
        extension_split.parameters.push_back({"OutputBitStream", saved});
        if (method.debug != nullptr) extension_split.parameters.push_back({"boolean", method.debug});
        extension_helper = toed_split_next_number();
        java_emit_line("nbits = encodeValue%d%s", extension_helper, extension_split.call().c_str());
    } else {
        choice_cases(ctx, extension, extension_numbers, true, idx);
    }
    if (detailed_messages()) {
        java_close_block(" finally {");
        java_emit_line_at(java_emitter.level + 1, "sink.close();");
        java_emit_line("}");
    } else {
        java_emit_line("sink.close();");
    }
    java_emit_line("sink = %s;", saved);
    if (relay) {
        --java_emitter.level;
        java_emit_line("}");
    }
    --java_emitter.level;
    java_emit_line("}");
    write_helpers();
}

// --- SET OF and SEQUENCE OF ----------------------------------------------------------

// The context bit of a list whose size bounds differ from its named base type's: its
// elements are written by the base type's list method with bounds.
constexpr uint32_t PER_CTX_OTHER_BOUNDS = 0x10;

// Whether two size-range lists hold the same ranges.
bool same_sizes(const range_cell* a, const range_cell* b) {
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        if ((a->flags & RANGE_IS_RANGE) != (b->flags & RANGE_IS_RANGE)) return false;
        const num_value* al = a->lower != nullptr ? bound_number(a->lower) : nullptr;
        const num_value* bl = b->lower != nullptr ? bound_number(b->lower) : nullptr;
        const num_value* au = cell_upper(a) != nullptr ? bound_number(cell_upper(a)) : nullptr;
        const num_value* bu = cell_upper(b) != nullptr ? bound_number(cell_upper(b)) : nullptr;
        if ((al == nullptr) != (bl == nullptr) || (au == nullptr) != (bu == nullptr)) return false;
        if (al != nullptr && num_compare(al, bl) != 0) return false;
        if (au != nullptr && num_compare(au, bu) != 0) return false;
    }
    return a == nullptr && b == nullptr;
}

} // namespace

// Whether a list type's PER-visible size constraint differs from its named base type's.
bool toed_per_value_constraint_extensible(const constraint_node* list) {
    return value_constraint_extensible(list, 0);
}

bool toed_per_list_bounds_differ(const gen_type* type) {
    const gen_type* base = toed_named_base_type(type);
    if (base == nullptr || base == type) return false;
    const range_cell* mine = type->info != nullptr ? type->info->root_sizes : nullptr;
    const range_cell* theirs = base->info != nullptr ? base->info->root_sizes : nullptr;
    return !same_sizes(mine, theirs);
}

// Whether a list type's size constraint is extensible where its named base type's is not,
// or the other way round.
bool toed_per_list_extension_differs(const gen_type* type) {
    const gen_type* base = toed_named_base_type(type);
    if (base == nullptr || base == type) return false;
    return toed_needs_constraint_check(type, 1) != toed_needs_constraint_check(base, 1);
}

namespace {

const char* element_class_of(const gen_type* type) {
    return arena_dup(java_base_class_name(type).c_str());
}

// One element of a list inside the element loop: the value at the index, in a block of
// its own that wraps a failure with the element's position.
void list_element_encoder(toed_ctx* ctx, const char* idx, const char* element_class) {
    const gen_type* element = static_cast<const gen_type*>(toed_named_base_type(ctx->type)->detail);
    if (element == nullptr) return;
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    bool null_type = element->kind == GK_NULL;
    // The elements of a list of deferred components are the run-time list's own, held as
    // AbstractData.
    bool deferred = java_kind_is(element->kind, KIND_DEFERRED);
    if (!null_type) java_open_block(detailed_messages() ? "try " : "");
    toed_ctx nested;
    toed_ctx_init_nested(&nested, ctx, element);
    nested.member_name = "element";
    const char* deferred_class = deferred ? toed_class_name(element) : nullptr;
    const char* value = null_type ? "placeholder"
                        : deferred ? temp_name(deferred_class, 24, nested.depth,
                                               arena_concat("(", deferred_class, ")", prefix, "elements.get(", idx, ")"))
                                   : temp_name(element_class, 24, nested.depth,
                                               arena_concat(prefix, "elements.get(", idx, ")"));
    nested.value = value;
    nested.prefix = arena_concat(value, ".");
    if (debug2()) {
        java_emit_line("if (%s)", method.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(%s, \"%s\", \"%s\"));",
                          trace_class("PerTraceElement"), idx, toed_type_reference_name(element, ""),
                          toed_kind_asn1_name(&nested));
    }
    toed_per_encode_value(&nested);
    if (debug2()) {
        java_emit_line("if (%s)", method.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s());", trace_class("PerTraceEndItem"));
    }
    toed_ctx_release(&nested);
    if (null_type) return;
    if (detailed_messages()) {
        java_close_block(" catch (Exception e) {");
        java_emit_line_at(java_emitter.level + 1, "EncoderException ee = EncoderException.wrapException(e);");
        java_emit_line_at(java_emitter.level + 1, "ee.appendElementContext(null, \"%s\", %s);",
                          java_type_display_name(element).c_str(), idx);
        java_emit_line_at(java_emitter.level + 1, "throw ee;");
        java_emit_line("}");
    } else {
        java_close_block("");
    }
}

// The variables of the element loop.
struct list_loop {
    const char* count;           // the elements still to write
    const char* fragment_length; // the elements still to write in the current fragment
    const char* more;            // whether the current length determinant began a fragment
    const char* idx;             // the element index
    const char* fragment;        // the fragment counter (-debug 2)
};

// The loop over the elements after the first length determinant: each fragment of the
// coder's fragment length is followed by the next length determinant. `trace` gives the
// trace record of a further fragment (-debug 2), `first_trace` that of the first.
void list_element_loop(toed_ctx* ctx, const list_loop& v, const char* element_class,
                       const std::function<void()>& first_trace, const std::function<void()>& next_trace) {
    java_emit_line("%s = coder.moreFragments();", v.more);
    java_emit_line("%s = (%s ? coder.fragmentLength() : %s);", v.fragment_length, v.more, v.count);
    if (debug2()) {
        java_open_block(arena_concat("if (", method.debug, ") "));
        java_emit_line("if (%s)", v.more);
        java_emit_line_at(java_emitter.level + 1, "++%s;", v.fragment);
        first_trace();
        java_close_block("");
    }
    java_open_block(arena_concat("while (", v.count, " > 0) "));
    list_element_encoder(ctx, v.idx, element_class);
    java_emit_line("--%s; --%s; ++%s;", v.count, v.fragment_length, v.idx);
    java_open_block(arena_concat("if (", v.fragment_length, " == 0) "));
    java_open_block(arena_concat("if (", v.more, ") "));
    java_emit_line("nbits += coder.encodeLengthDeterminant(%s, sink);", v.count);
    java_emit_line("%s = coder.moreFragments();", v.more);
    java_emit_line("%s = (%s ? coder.fragmentLength() : %s);", v.fragment_length, v.more, v.count);
    if (debug2()) {
        java_emit_line("if (%s)", method.debug);
        ++java_emitter.level;
        next_trace();
        --java_emitter.level;
    }
    java_close_block("");
    java_close_block("");
    java_close_block("");
}

// SET OF and SEQUENCE OF inline: the size check, the extension bit of an extensible size,
// the length determinant and the elements in fragments, or, for a list whose bounds
// differ from its named base type's, the call of that type's list method with the bounds.
void list_encoder(toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    const gen_type* base = toed_named_base_type(type);
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    bool other_bounds = (ctx->flags & PER_CTX_OTHER_BOUNDS) != 0;
    int d = ctx->depth;
    size_bounds b = size_bounds_of(type);
    const char* element_class = element_class_of(base);
    const char* total = temp_name(nullptr, 4, d, arena_concat(prefix, "elements.size()"));
    list_loop v{total, nullptr, nullptr, nullptr, nullptr};
    if (!other_bounds) {
        v.fragment_length = temp_name(nullptr, 22, d, nullptr);
        v.more = temp_name(nullptr, 21, d, nullptr);
        v.idx = temp_name(nullptr, 1, d, "0");
        if (debug2()) v.fragment = temp_name(nullptr, 23, d, "0");
    }
    count_use();
    const char* extroot = size_check(ctx, b, total);
    bool ext_bounded = b.ext && b.bounded;
    if (debug2() && other_bounds) {
        java_emit_line("if (%s)", method.debug);
        if (ext_bounded)
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(true, !%s));",
                              trace_class("PerTraceContainer"), extroot);
        else
            java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(%s, false));",
                              trace_class("PerTraceContainer"), b.ext ? "true" : "false");
    }
    std::string lo = b.lo.empty() ? "0" : b.lo;
    const char* list_class = toed_class_name(base);
    auto length_call = [&](const std::string& hi) {
        if (other_bounds)
            java_emit_line("nbits += %s.encodeValue(coder, %s, %s, %s, sink, %s);", list_class, total, lo.c_str(),
                           hi.c_str(), ctx->value);
        else if (hi != "-1")
            java_emit_line("nbits += coder.encodeLengthDeterminant(%s, %s, %s, sink);", total, lo.c_str(), hi.c_str());
        else
            java_emit_line("nbits += coder.encodeLengthDeterminant(%s, sink);", total);
    };
    bool split = ext_bounded && !b.hi.empty();
    if (split) {
        java_emit_line("if (%s)", extroot);
        ++java_emitter.level;
    }
    if (!b.hi.empty()) length_call(b.hi);
    if (split) {
        --java_emitter.level;
        java_emit_line("else");
        ++java_emitter.level;
    }
    if (b.hi.empty() || split) length_call("-1");
    if (split) --java_emitter.level;
    if (other_bounds) return;
    std::string more = std::string(v.more) + (ext_bounded && !b.hi.empty() ? std::string(" || !") + extroot : "");
    list_element_loop(
        ctx, v, element_class,
        [&] {
            if (ext_bounded)
                java_emit_line("coder.trace(new %s(true, !%s, %s, %s, %s));", trace_class("PerTraceContainer"),
                               extroot, v.fragment_length, v.fragment, b.hi.empty() ? "true" : more.c_str());
            else
                java_emit_line("coder.trace(new %s(%s, false, %s, %s, %s));", trace_class("PerTraceContainer"),
                               b.ext ? "true" : "false", v.fragment_length, v.fragment,
                               b.hi.empty() ? "true" : more.c_str());
        },
        [&] {
            if (ext_bounded)
                java_emit_line("coder.trace(new %s(true, !%s, %s, ++%s, true));", trace_class("PerTraceContainer"),
                               extroot, v.fragment_length, v.fragment);
            else
                java_emit_line("coder.trace(new %s(%s, false, %s, ++%s, true));", trace_class("PerTraceContainer"),
                               b.ext ? "true" : "false", v.fragment_length, v.fragment);
        });
}

// The list encoder method with bounds: the length determinant with the caller's bounds
// (ub < 0: none) and the elements in fragments; the caller has checked the size.
void list_encoder_method(const gen_type* type) {
    toed_ctx ctx;
    const char* class_name = toed_ctx_init(&ctx, type, 0);
    write_javadoc(" * Implements PER value encoder for the type");
    java_emit_line("public static int encodeValue(PerCoder coder, int size, int lb, int ub, OutputBitStream sink, %s data)",
                   class_name);
    java_emit_line_at(java_emitter.level + 2, "throws IOException, EncoderException, EncodeFailedException");
    ctx.flags |= PER_CTX_OWN_METHOD;
    ctx.value = "data";
    ctx.prefix = "data.";
    java_open_block("");
    method.counter_uses = 0;
    declare_debug_variable();
    list_loop v{"size", nullptr, nullptr, nullptr, nullptr};
    v.fragment_length = temp_name(nullptr, 22, 0, nullptr);
    v.more = temp_name(nullptr, 21, 0, nullptr);
    v.idx = temp_name(nullptr, 1, 0, "0");
    java_declare_temp_in(JAVA_TEMP_PREFIX_ONLY, java_emitter.block, nullptr, 20, "0");
    if (debug2()) v.fragment = temp_name(nullptr, 23, 0, "0");
    count_use();
    java_emit_line("if (ub < 0)");
    java_emit_line_at(java_emitter.level + 1, "nbits += coder.encodeLengthDeterminant(size, sink);");
    java_emit_line("else");
    java_emit_line_at(java_emitter.level + 1, "nbits += coder.encodeLengthDeterminant(size, lb, ub, sink);");
    list_element_loop(
        &ctx, v, element_class_of(toed_named_base_type(type)),
        [&] {
            java_emit_line("coder.trace(new %s(%s, %s, %s || ub < 0 || lb != ub));", trace_class("PerTraceContainer"),
                           v.fragment_length, v.fragment, v.more);
        },
        [&] {
            java_emit_line("coder.trace(new %s(%s, ++%s, true));", trace_class("PerTraceContainer"),
                           v.fragment_length, v.fragment);
        });
    if (java_block_used(0)) java_emit("\n");
    java_emit_line("return nbits;");
    java_close_block("");
    toed_ctx_release(&ctx);
    method.debug = nullptr;
}


// --- contents constraints ----------------------------------------------------------------

// The contained value coded by PER into an aside stream: by the coder itself, or with
// ENCODED BY aligned or unaligned PER with the coder switched to that variant meanwhile.
void per_rule_contents(toed_ctx* ctx, toed_ctx* nested, const per_contents& c, const char* octets, const char* count) {
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    int d = ctx->depth;
    const char* value = java_declare_temp_in(uint32_t(d), java_emitter.block, nested->class_name, 7,
                                             arena_concat("(", nested->class_name, ")", prefix, "getDecodedValue()"));
    java_emit_line("if (%s != null) {", value);
    ++java_emitter.level;
    bool switched = c.rule != PER_CONTENTS_NO_RULE;
    bool aligned = c.rule == ENCODING_RULE_PER_ALIGNED;
    if (switched) java_emit_line("boolean _changeAlign%d = false;", d);
    java_emit_line("OutputBitStream bitstream%d = sink;", d);
    java_emit_line("int nbits%d = nbits;", d);
    java_emit_line("try {");
    ++java_emitter.level;
    if (switched) {
        java_emit_line(aligned ? "if (!coder.isAligned()) {" : "if (coder.isAligned()) {");
        java_emit_line_at(java_emitter.level + 1, "_changeAlign%d = true;", d);
        java_emit_line_at(java_emitter.level + 1, aligned ? "coder.setAligned(true);" : "coder.setAligned(false);");
        java_emit_line("}");
    }
    java_emit_line("sink = coder.createAsideOutput();");
    if (debug2()) {
        java_emit_line("if (%s) {", method.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(coder, false));", trace_class("PerTraceBeginContaining"));
        std::string reference = toed_type_reference_name(c.contained, "");
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(\"%s\", \"%s\"));", trace_class("PerTraceBeginPDV"),
                          reference.c_str(), toed_kind_asn1_name(nested));
        java_emit_line("}");
    }
    java_open_block("");
    nested->value = value;
    nested->prefix = arena_concat(value, ".");
    toed_per_encode_value(nested);
    if (count != nullptr)
        java_emit_line("%s = sink.bitsWritten();", count);
    else
        java_emit_line("coder.completeOuterLevelEncoding(sink);");
    if (debug2()) {
        java_emit_line("if (%s) {", method.debug);
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(sink.bitsWritten()));", trace_class("PerTraceEndPDV"));
        java_emit_line_at(java_emitter.level + 1, "coder.trace(new %s(coder, true));", trace_class("PerTraceEndContaining"));
        java_emit_line("}");
    }
    java_close_block("");
    --java_emitter.level;
    if (detailed_messages()) {
        java_emit_line("} catch (Exception e) {");
        java_emit_line_at(java_emitter.level + 1, "EncoderException ee = EncoderException.wrapException(e);");
        java_emit_line_at(java_emitter.level + 1, "ee.appendElementContext(null, \"%s\", -2);",
                          java_type_display_name(c.contained).c_str());
        java_emit_line_at(java_emitter.level + 1, "throw ee;");
    }
    java_emit_line("} finally {");
    if (switched) {
        java_emit_line_at(java_emitter.level + 1, "if (_changeAlign%d)", d);
        java_emit_line_at(java_emitter.level + 2, aligned ? "coder.setAligned(false);" : "coder.setAligned(true);");
    }
    java_emit_line_at(java_emitter.level + 1, "sink.close();");
    java_emit_line("}");
    java_emit_line("%s = sink.saveAsByteArray();", octets);
    java_emit_line("nbits = nbits%d;", d);
    java_emit_line("sink = bitstream%d;", d);
    --java_emitter.level;
    java_emit_line("}");
}

// The carrier of a CONTAINING value under an extensible size constraint: the extension bit
// tells whether the carrier's length (bits or octets) lies in the root; inside it the length
// is coded with the root's bounds, outside it as if there were no size constraint. Octets
// that are missing count as none here and are refused by the run-time's call.
void carrier_with_extensible_size(toed_ctx* ctx, const size_bounds& b, const char* octets, const char* count) {
    const char* length = count;
    if (length == nullptr) {
        length = temp_name(nullptr, 0, ctx->depth, nullptr);
        java_emit_line("%s = %s != null ? %s.length : 0;", length, octets, octets);
    }
    std::string head = count != nullptr
                           ? per_class("PerBitstring") + ".encode(coder, " + octets + ", " + count + ", " + count
                           : per_class("PerOctets") + ".encode(coder, " + octets;
    std::string lo = b.lo.empty() ? "0" : b.lo;
    sized_encoder(
        ctx, b, length, octets, [&](const char*) { return with_debug(head + ", " + lo + ", " + b.hi + ", sink"); },
        [&](const char*) { return with_debug(head + ", sink"); });
}

// A CONTAINING value: the contained value is encoded into the carrier's octets or bits
// when none are given and the coder's option cENCDEC_CONTAINED_VALUE asks for it, then the
// carrier is encoded with its own length determinant.
void containing_encoder(toed_ctx* ctx) {
    per_contents c = per_contents_of(ctx->type);
    if (c.carrier == nullptr) internal_error(CHECK_CONTENTS_CARRIER);
    count_use();
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    int d = ctx->depth;
    const char* octets = temp_name("byte[]", 2, d, arena_concat(prefix, "getEncodedValue()"));
    const char* count = c.bits ? temp_name(nullptr, 0, d, "0") : nullptr;
    if (c.contained != nullptr) {
        java_emit_line("if (%s == null && coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE))", octets);
        toed_ctx nested;
        toed_ctx_init_nested(&nested, ctx, c.contained);
        java_open_block("");
        if (per_contents_per_rule(c.rule)) {
            per_rule_contents(ctx, &nested, c, octets, count);
        } else if (per_contents_other_rule(c.rule)) {
            const char* content = java_declare_temp_in(uint32_t(d), java_emitter.block, nested.class_name, 30,
                                                       arena_concat("(", nested.class_name, ")", prefix, "getDecodedValue()"));
            java_emit_line("if (%s != null) {", content);
            ++java_emitter.level;
            per_contents_encode_other(c, nested.class_name, content, octets, count, d);
            --java_emitter.level;
            java_emit_line("}");
        } else {
            java_emit_line("throw new EncoderException(%s._contconstr_coder_error, null, \"switching from PER to %s has not "
                           "been implemented yet\");",
                           DESCRIPTOR, per_contents_rule_name(c.rule));
        }
        toed_ctx_release(&nested);
        if (count != nullptr) {
            java_close_block("\b");
            java_emit_line("} else {");
            java_emit_line_at(java_emitter.level + 1, "%s = %sgetSize();", count, prefix);
            java_emit_line("}");
        } else {
            java_close_block("");
        }
    } else if (count != nullptr) {
        java_emit_line("%s = %sgetSize();", count, prefix);
    }
    // The carrier with its own size constraint.
    size_bounds b = size_bounds_of(c.carrier);
    if (b.ext) {
        carrier_with_extensible_size(ctx, b, octets, count);
        return;
    }
    std::string bounds = b.hi.empty() ? std::string() : ", " + (b.lo.empty() ? std::string("0") : b.lo) + ", " + b.hi;
    if (count != nullptr)
        java_emit_line("nbits += %s;", with_debug(per_class("PerBitstring") + ".encode(coder, " + octets + ", " + count +
                                                  ", " + count + bounds + ", sink").c_str());
    else
        java_emit_line("nbits += %s;", with_debug(per_class("PerOctets") + ".encode(coder, " + octets + bounds + ", sink").c_str());
}

// --- values kept in outside storage ---------------------------------------------------

// A value kept in outside storage (ValueInFile): the X.691 form of its ordinary kind, with
// the octets, characters or bits taken from the storage by the run-time's PerStored.
void stored_encoder(toed_ctx* ctx) {
    int d = ctx->depth;
    auto stored = [&](const char* type, const char* what) {
        return temp_name(type, 2, d, arena_concat("com.vyr.coders.per.PerStored.", what, "(", ctx->value, ")"));
    };
    switch (ctx->type->kind) {
    case GK_STORED_OCTET_STRING:
        octets_encoder(ctx, stored("byte[]", "octets"));
        return;
    case GK_STORED_BIT_STRING:
        bitstring_encoder(ctx, stored("byte[]", "octets"),
                          arena_concat("com.vyr.coders.per.PerStored.bits(", ctx->value, ")"));
        return;
    case GK_STORED_OPEN_TYPE: {
        std::string encoding = std::string("com.vyr.coders.per.PerStored.encoding(") + ctx->value + ")";
        emit_call(ctx, one_call("PerOpenType", "encode", encoding));
        return;
    }
    default:
        break;
    }
    // The character strings: known-multiplier ones with their size and alphabet, UTF8String
    // as its UTF-8 octets, the others as their octets after a length.
    const char* text = stored("String", "text");
    int string_class = java_string_class_index(ctx->type);
    bool utf8 = ctx->type->kind == GK_STORED_UTF8_STRING || string_class == 11 || string_class == 12 ||
                string_class == 35 || string_class == 36;
    if (utf8)
        toed_ctx_set_result(ctx, one_call("PerUTF8", "encode2", text).c_str());
    else if (ctx->type->kind == GK_STORED_BMP_STRING)
        kmc_string_encoder(ctx, "PerKMCString2", false, text);
    else if (known_multiplier(ctx->type))
        kmc_string_encoder(ctx, "PerKMCString", false, text);
    else
        toed_ctx_set_result(ctx, one_call("PerNKMCString", "encode", text).c_str());
}

} // namespace

void toed_per_encode_value(toed_ctx* ctx) {
    const toed_index_entry* entry = toed_lookup(ctx->type);
    bool other_bounds = list_kind(ctx->type->kind) && entry->key != nullptr &&
                        (entry->flags & TOED_ENTRY_PER_LIST_ENCODER) != 0 && method_kind(entry->key) &&
                        toed_per_list_bounds_differ(ctx->type);
    if (other_bounds) ctx->flags |= PER_CTX_OTHER_BOUNDS;
    // A list whose size constraint adds an extension marker to its named type's (as
    // SIZE(2..MAX, ...) does, whose bounds the model leaves out) has its own extension
    // bit, which the named type's method does not write: it is written inline.
    bool own_extension_bit = list_kind(ctx->type->kind) && !other_bounds && toed_per_list_extension_differs(ctx->type);
    if (other_bounds || own_extension_bit || (ctx->flags & PER_CTX_OWN_METHOD) != 0 ||
        !calls_value_method(ctx, entry) || entry->key == nullptr || !has_value_method(entry->key, entry)) {
        toed_per_encode_inline(ctx);
    } else {
        const char* class_name = toed_class_name(entry->key);
        if (method.counter_uses > 0)
            java_emit_line("nbits += %s.encodeValue(coder, sink, %s);", class_name, ctx->value);
        else
            toed_ctx_set_result(ctx, arena_format("%s.encodeValue(coder, sink, %s)", class_name, ctx->value));
    }
    if (ctx->depth > 0 && ctx->result != nullptr) {
        java_emit_line("nbits += (%s);", ctx->result);
        count_use();
    } else if (ctx->depth == 0 && method.counter_uses > 0) {
        java_declare_temp_in(JAVA_TEMP_PREFIX_ONLY, java_emitter.block, nullptr, 20, "0");
        if (ctx->result != nullptr) java_emit_line("nbits += %s;", ctx->result);
        toed_ctx_set_result(ctx, "nbits");
    }
}

void toed_per_encode_inline(toed_ctx* ctx) {
    if (java_kind_is(ctx->type->kind, KIND_DEFERRED)) {
        // A deferred component holds the complete encoding of its type's value: the
        // open-type field of X.691 (a length determinant and the octets).
        open_type_encoder(ctx);
        return;
    }
    switch (ctx->type->kind) {
    case GK_INTEGER:
        integer_encoder(ctx);
        return;
    case GK_INTEGER_UNSIGNED:
        unsigned_encoder(ctx);
        return;
    case GK_HUGE_INTEGER:
        huge_integer_encoder(ctx);
        return;
    case GK_ENUMERATED:
    case 58:
        enum_encoder(ctx);
        return;
    case GK_NULL:
        null_encoder();
        return;
    case GK_BOOLEAN:
        boolean_encoder(ctx);
        return;
    case 7:
    case 59:
        real_encoder(ctx);
        return;
    case GK_REAL_MIXED: {
        // REAL in both forms: the base of the form the value holds chooses the encoder.
        const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
        const char* base = temp_name("int", 2, ctx->depth, arena_concat(prefix, "getBase()"));
        toed_ctx_set_result(ctx, (std::string(base) + " == 2 ? " + one_call("PerBinaryReal", "encode", ctx->value) +
                                  " : " + one_call("PerDecimalReal", "encode", ctx->value))
                                     .c_str());
        return;
    }
    case 29:
        toed_ctx_set_result(ctx, one_call("PerUTCTime", "encode", ctx->value).c_str());
        return;
    case 30:
        toed_ctx_set_result(ctx, one_call("PerGeneralizedTime", "encode", ctx->value).c_str());
        return;
    case 51:
        open_type_encoder(ctx);
        return;
    case GK_OID_ENCODED:
    case GK_RELATIVE_OID_ENCODED:
        object_identifier_encoder(ctx);
        return;
    case 1: case 2: case 3: case 4: case 33: case 34: case 40: case 41:
        bitstring_encoder(ctx);
        return;
    case 20: case 21: case 31: case 32: case 38: case 39: case GK_OCTET_STRING_PADDED:
        octets_encoder(ctx);
        return;
    case 22: case 23: case 24: case 25: case 35: case 36: case 37: case 42: case 43: case 44: case 61:
        if (known_multiplier(ctx->type))
            kmc_string_encoder(ctx, "PerKMCString");
        else if (java_string_class_index(ctx->type) == 11 || java_string_class_index(ctx->type) == 12)
            // A UTF8String goes out as its UTF-8 octets: the one-octet-a-character form
            // of the other strings would refuse or corrupt characters above U+00FF.
            toed_ctx_set_result(ctx, one_call("PerUTF8", "encode2", toed_value_access(ctx, 6)).c_str());
        else
            toed_ctx_set_result(ctx, one_call("PerNKMCString", "encode", toed_value_access(ctx, 6)).c_str());
        return;
    case GK_BMP_STRING: {
        int string_class = java_string_class_index(ctx->type);
        if (string_class == 11 || string_class == 12 || string_class == 35 || string_class == 36)
            toed_ctx_set_result(ctx, one_call("PerUTF8", "encode2", toed_value_access(ctx, 6)).c_str());
        else
            kmc_string_encoder(ctx, "PerKMCString2");
        return;
    }
    case GK_UNIVERSAL_STRING:
        if (java_string_class_index(ctx->type) == 13)
            toed_ctx_set_result(ctx, one_call("PerUTF8", "encode4", code_point_array(ctx)).c_str());
        else
            kmc_string_encoder(ctx, "PerKMCString4", true);
        return;
    case GK_SET:
    case GK_SEQUENCE:
        if (!is_external_type(ctx->type)) {
            sequence_encoder(ctx);
            return;
        }
        toed_ctx_set_result(ctx, one_call("PerExternal", "encode", ctx->value).c_str());
        return;
    case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING: {
        // EMBEDDED PDV and CHARACTER STRING: the flag tells the run-time that a constraint
        // fixes the identification, which the encoding then leaves out.
        std::string argument = std::string(ctx->value) + (toed_fixed_identification(ctx->type, nullptr) ? ", true" : ", false");
        toed_ctx_set_result(ctx, one_call("PerEmbeddedPDV", ctx->type->kind == GK_EMBEDDED_PDV ? "encodeEPDV" : "encodeUCS", argument).c_str());
        return;
    }
    case GK_TIME: {
        std::string settings = toed_pa_info_reference(ctx, "_cTmInfo_");
        int string_class = java_string_class_index(ctx->type);
        if (string_class == 14)
            toed_ctx_set_result(ctx, one_call("PerISO8601String", "encode", std::string(ctx->value) + ", " + settings).c_str());
        else
            toed_ctx_set_result(ctx, one_call("PerISO8601Time", "encode", std::string(ctx->value) + ", " +
                                                                               std::to_string(string_class) + ", " + settings)
                                         .c_str());
        return;
    }
    case GK_CHOICE:
        choice_encoder(ctx);
        return;
    case GK_CONTENTS_WRAPPER:
        containing_encoder(ctx);
        return;
    case 14: case 15: case 16: case 17: case 18: case 19: case 47: case 48: case 66: case 67: case 76: case 77:
        list_encoder(ctx);
        return;
    case 9: case 10: case 26: case 27: case 28: case 45: case 46: case 49: case 50: case 52: case 64: case 65:
    case 69: case 70: case 71: case 72: case 73:
        return;
    case GK_STORED_OCTET_STRING: case GK_STORED_BIT_STRING: case GK_STORED_CHAR_STRING: case GK_STORED_BMP_STRING:
    case GK_STORED_UTF8_STRING: case GK_STORED_OPEN_TYPE:
        stored_encoder(ctx);
        return;
    case GK_STORED_SET_OF: case GK_STORED_SEQUENCE_OF:
        internal_error(CHECK_HUGE_LIST_KIND);
    default:
        break;
    }
    // A kind without a PER form (none that the model gives a class): writing nothing would
    // leave the value out of the encoding.
    internal_error(CHECK_KIND_WITHOUT_ENCODER);
}

void toed_per_encoders(const gen_type* type, const toed_index_entry* entry) {
    if (type == nullptr || entry == nullptr || toed_encoder_uses(entry) == 0) return;
    if (huge_list_kind(type->kind) && method_kind(type)) internal_error(CHECK_HUGE_LIST_KIND);
    java_emit("\n");
    if ((entry->flags & TOED_ENTRY_PER_LIST_ENCODER) != 0 && method_kind(type) && list_kind(type->kind)) {
        list_encoder_method(type);
        java_emit("\n");
    }
    if (has_value_method(type, entry)) value_encoder_method(type);
    if ((entry->flags & TOED_ENTRY_PDU) != 0) pdu_encoder_method(type);
    method.debug = nullptr;
}

std::string toed_per_containing_method_name(bool encoder, const char* prefix) {
    std::string suffix = prefix != nullptr ? prefix : "";
    for (char& c : suffix)
        if (c == '.') c = '_';
    return std::string(encoder ? "encode" : "decode") + "_containing_per_" + suffix;
}

void toed_per_containing_encoder_method(const gen_type* type, const char* class_name, const char* prefix) {
    if (type == nullptr || class_name == nullptr) return;
    java_emit("\n");
    // The value is a parameter of a static method: it is reached through its accessors, as
    // a component is.
    toed_ctx top;
    toed_ctx_init(&top, type, 0);
    top.value = "content";
    top.prefix = "content.";
    toed_ctx ctx;
    toed_ctx_init_nested(&ctx, &top, type);
    ctx.value = "content";
    ctx.prefix = "content.";
    method.return_needed = true;
    write_javadoc(" * Encode the CONTAINING using PER");
    java_emit_line("public static int %s(PerCoder coder, OutputBitStream sink, %s content)",
                   toed_per_containing_method_name(true, prefix).c_str(), class_name);
    java_emit_line_at(java_emitter.level + 2, "throws EncoderException");
    java_open_block("");
    declare_debug_variable();
    java_open_block("try ");
    method.counter_uses = 0;
    toed_per_encode_value(&ctx);
    // At depth 1 the writer has added the value's bits to nbits.
    java_declare_temp_in(JAVA_TEMP_PREFIX_ONLY, java_emitter.block, nullptr, 20, "0");
    java_emit_line("return nbits;");
    java_close_block(" catch (Exception e) {");
    java_emit_line_at(java_emitter.level + 1, "EncoderException ee = EncoderException.wrapException(e);");
    java_emit_line_at(java_emitter.level + 1, "ee.appendFieldContext(null, \"%s\");", java_type_display_name(type).c_str());
    java_emit_line_at(java_emitter.level + 1, "throw ee;");
    java_emit_line("}");
    java_close_block("");
    toed_ctx_release(&ctx);
    toed_ctx_release(&top);
    method.debug = nullptr;
}
