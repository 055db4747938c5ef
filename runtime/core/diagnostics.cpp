// Raising and formatting the run-time's diagnostics: the message table (diagnostics.def), the
// message layout with its argument, context path, PDU and position, the value API's error
// exit and the names of type kinds and universal string tags.
#include "runtime/core/diagnostics.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/table_access.h"
#include "runtime/core/world_options.h"

namespace {
constexpr uint32_t FATAL = DIAG_FATAL;
constexpr uint32_t NO_CONTEXT = DIAG_NO_CONTEXT;
} // namespace

const runtime_message runtime_message_table[RUNTIME_MESSAGE_COUNT] = {
#define DIAGNOSTIC(row, text, code, kind, flags) {text, code, uint32_t(kind) | uint32_t(flags)},
#include "runtime/core/diagnostics.def"
#undef DIAGNOSTIC
};

namespace {

// A message being built into a caller's area of `size` characters. Every piece is appended
// whole or not at all; the first piece that does not fit ends the text with "...\n". Room for
// the ending (".\n" or "...\n") and the terminator is always kept.
class MessageText {
public:
    MessageText(char* buffer, size_t size) : buf_(buffer), size_(size) {
        if (size_ > 0)
            buf_[0] = '\0';
    }
    // Appends a piece when it fits whole; otherwise marks the text as cut.
    bool add(std::string_view piece) {
        if (cut_)
            return false;
        if (size_ < TAIL || len_ + piece.size() > size_ - TAIL) {
            cut_ = true;
            return false;
        }
        std::memcpy(buf_ + len_, piece.data(), piece.size());
        len_ += piece.size();
        return true;
    }
    // Appends as much of `text` as fits and marks the text as cut when some was left out.
    void add_cut(std::string_view text) {
        if (add(text) || size_ < TAIL)
            return;
        size_t room = size_ - TAIL - len_;
        std::memcpy(buf_ + len_, text.data(), room);
        len_ += room;
    }
    void add_number(int64_t value) {
        char tmp[24];
        auto res = std::to_chars(tmp, tmp + sizeof tmp, value);
        add(std::string_view(tmp, size_t(res.ptr - tmp)));
    }
    void add_unsigned(uint64_t value, int base = 10) {
        char tmp[24];
        auto res = std::to_chars(tmp, tmp + sizeof tmp, value, base);
        add(std::string_view(tmp, size_t(res.ptr - tmp)));
    }
    void add_double(double value) {
        char tmp[400];
        auto res = std::to_chars(tmp, tmp + sizeof tmp, value, std::chars_format::fixed, 6);
        add(res.ec == std::errc() ? std::string_view(tmp, size_t(res.ptr - tmp)) : std::string_view("?"));
    }
    // Ends the text with ".\n", or "...\n" when it was cut. Returns whether it was cut.
    bool finish() {
        if (size_ == 0)
            return true;
        const char* tail = cut_ ? "...\n" : ".\n";
        size_t n = std::min(std::strlen(tail), size_ - 1 - std::min(len_, size_ - 1));
        std::memcpy(buf_ + len_, tail, n);
        len_ += n;
        buf_[len_] = '\0';
        return cut_;
    }
    bool cut() const { return cut_; }

private:
    static constexpr size_t TAIL = 5;
    char* buf_;
    size_t size_;
    size_t len_ = 0;
    bool cut_ = false;
};

// Returns the row of a message number, or row 0 for a number outside the table.
const runtime_message& row_of(int32_t message) {
    if (message < 0 || message >= RUNTIME_MESSAGE_COUNT)
        return runtime_message_table[0];
    return runtime_message_table[message];
}

// Appends a tag as "[CLASS number]" (no class word for a context-specific tag).
void add_tag(MessageText& out, uint16_t tag) {
    static const char* const classes[4] = {"UNIVERSAL ", "APPLICATION ", "", "PRIVATE "};
    out.add("[");
    out.add(classes[tag >> 14]);
    out.add_number(tag & 0x3FFF);
    out.add("]");
}

// Appends a text argument, quoted or not, cut to its first 40 characters and "..." when it
// has `long_from` characters or more.
void add_text_argument(MessageText& out, const char* text, bool quoted, size_t long_from) {
    std::string_view s = text ? text : "";
    if (quoted)
        out.add("'");
    if (s.size() >= long_from) {
        out.add(s.substr(0, 40));
        out.add("...");
    } else {
        out.add(s);
    }
    if (quoted)
        out.add("'");
}

// Appends the argument of a row the way raise_error shows it.
void add_raise_argument(VyrGlobal* world, MessageText& out, uint32_t kind, const void* argument) {
    if (!argument)
        return;
    switch (kind) {
    case ARG_FIELD: {
        const error_context_node* node = world->contextChain;
        if (node && node->name) {
            std::string_view name = node->name;
            out.add("\"");
            if (name.size() >= 510) {
                out.add(name.substr(0, 40));
                out.add("...");
            } else {
                out.add(name);
            }
            out.add("\"");
        } else {
            out.add("#");
            out.add_number(*static_cast<const int32_t*>(argument));
        }
        break;
    }
    case ARG_TAGS: {
        const uint16_t* tags = static_cast<const uint16_t*>(argument);
        add_tag(out, tags[0]);
        if (tags[1] != 0) {
            out.add(" (expected tag ");
            add_tag(out, tags[1]);
            out.add(")");
        }
        break;
    }
    case ARG_INT64:
        out.add_number(*static_cast<const int64_t*>(argument));
        break;
    case ARG_UINT64:
        out.add_unsigned(*static_cast<const uint64_t*>(argument));
        break;
    case ARG_DOUBLE:
        out.add_double(*static_cast<const double*>(argument));
        break;
    case ARG_TEXT:
    case ARG_TEXT_QUOTED:
        add_text_argument(out, static_cast<const char*>(argument), true, 128);
        break;
    case ARG_CHAR: {
        uint64_t code = *static_cast<const uint64_t*>(argument);
        if (code < 256 && code >= 0x20 && code <= 0x7E) {
            char text[4] = {'\'', char(code), '\'', '\0'};
            out.add(text);
        } else {
            out.add("{");
            for (int shift = 24; shift >= 0; shift -= 8) {
                out.add_unsigned((code >> shift) & 0xFF);
                if (shift)
                    out.add(",");
            }
            out.add("}");
        }
        break;
    }
    case ARG_TEXT_PLAIN:
        add_text_argument(out, static_cast<const char*>(argument), false, 130);
        break;
    default:
        break;
    }
}

// The chain of the enclosing call that a walk may follow once when it reaches its bottom, or
// null when there is none (or it is itself a bottom).
error_context_node* enclosing_chain(VyrGlobal* world) {
    error_context_node* outer = world->inner ? world->inner->outerContextChain : nullptr;
    return outer && outer->kind != CTX_BOTTOM ? outer : nullptr;
}

// Appends "; check", the field path, the PDU and the outermost type name.
void add_context(VyrGlobal* world, MessageText& out, int32_t message, int32_t pdu) {
    out.add("; check");
    bool checker = (world->internalFlags & IF_CHECKER_RUNNING) != 0;
    bool decoding = world->direction == 1;
    error_context_node* start = world->contextChain;
    if (checker && world->savedContextChain) {
        error_context_node* last = world->savedContextChain;
        while (last->outer && last->outer != world->contextChain)
            last = last->outer;
        last->outer = world->contextChain;
        start = world->savedContextChain;
    }
    if (start && start->outer && start->kind != CTX_BOTTOM) {
        if (message == MSG_PADDING_NOT_ZERO)
            out.add(" the data before");
        else if (int32_t(start->outer->number) < 0)
            out.add(" the data after");
        error_context_node* inner = start;
        error_context_node* outer = start->outer;
        bool followed = false;
        bool first = true;
        while (outer) {
            if (outer->kind == CTX_BOTTOM) {
                error_context_node* more = followed ? nullptr : enclosing_chain(world);
                if (!more)
                    break;
                followed = true;
                outer = more;
            }
            bool write = true;
            if (outer->kind == CTX_NESTED_PDU) {
                write = decoding || checker;
                if (write) {
                    out.add(" PDU #");
                    out.add_number(int32_t(outer->number));
                }
            } else if (first && outer->number == 0 && !outer->name) {
                write = false;
            } else {
                out.add(outer->kind == CTX_LIST ? " element" : " field");
                if (outer->name) {
                    out.add(" '");
                    out.add(outer->name);
                    out.add("'");
                } else {
                    out.add(" #");
                    int32_t n = int32_t(outer->number);
                    out.add_number(n < 0 ? -int64_t(n) : n);
                }
            }
            if (write) {
                if (const char* type_name = context_type_name(inner)) {
                    out.add(" (type: ");
                    out.add(type_name);
                    out.add(")");
                }
                out.add(" of");
            }
            first = false;
            inner = outer;
            outer = outer->outer;
        }
    }
    // The outermost node before the bottom and the bottom itself.
    error_context_node* outermost = nullptr;
    error_context_node* bottom = nullptr;
    bool followed = false;
    for (error_context_node* node = start; node;) {
        if (node->kind == CTX_BOTTOM) {
            bottom = node;
            break;
        }
        if (!node->outer) {
            outermost = node;
            break;
        }
        if (node->outer->kind == CTX_BOTTOM) {
            error_context_node* more = followed ? nullptr : enclosing_chain(world);
            if (more) {
                followed = true;
                node = more;
                continue;
            }
            outermost = node;
            bottom = node->outer;
            break;
        }
        node = node->outer;
    }
    out.add(" PDU #");
    if (decoding && bottom && int32_t(bottom->number) != 0)
        out.add_number(int32_t(bottom->number));
    else
        out.add_number(pdu);
    if (const char* type_name = outermost ? context_type_name(outermost) : nullptr) {
        out.add(" '");
        out.add(type_name);
        out.add("'");
    }
}

// The E-XER parser's position, as its state record starts: line, then column (from 1).
struct ExerParserPosition {
    int32_t line;
    int32_t column;
};

// Appends the position named by the inner record, when one is known.
void add_position(VyrGlobal* world, MessageText& out, int32_t pdu) {
    VyrInnerGlobal* inner = world->inner;
    if (!inner)
        return;
    if ((world->internalFlags & IF_CHECKER_RUNNING) && world->direction == 1) {
        inner->errorLine = 0;
        inner->errorPosition = 0;
        return;
    }
    if (world->encodingRules == VYR_EXER && world->direction == 1 && inner->errorLine == 0 &&
        inner->errorPosition == 0 && inner->exerParserState) {
        const auto* parser = static_cast<const ExerParserPosition*>(inner->exerParserState);
        inner->errorLine = parser->line;
        inner->errorPosition = parser->column - 1;
    }
    if (inner->errorLine == 0 && inner->errorPosition == 0)
        return;
    if (pdu == 0)
        out.add("; check PDU");
    if (inner->errorLine != 0) {
        out.add(" at line ");
        out.add_number(inner->errorLine);
        out.add(" position ");
        out.add_number(inner->errorPosition);
    } else {
        out.add(" at position ");
        out.add_number(inner->errorPosition);
        out.add(" (0x");
        out.add_unsigned(uint32_t(inner->errorPosition), 16);
        out.add(")");
    }
}

} // namespace

// Frees the enlarged text of the last diagnostic with the inner free function.
void world_release_long_message(VyrGlobal* world) {
    if (!world || !world->inner || !world->inner->longMessage)
        return;
    if (world->innerFree)
        world->innerFree(world->inner->longMessage);
    world->inner->longMessage = nullptr;
}

namespace {

// Builds the whole message into `buffer`; returns 1 when something was left out.
int build_message(VyrGlobal* world, int32_t message, char* buffer, size_t size, int32_t pdu,
                  const void* argument) {
    const runtime_message& row = row_of(message);
    MessageText out(buffer, size);
    if (row.text[0] == '0')
        out.add(world->direction == 1 ? "D" : "E");
    out.add_cut(row.text);
    add_raise_argument(world, out, row.flags & DIAG_KIND_MASK, argument);
    if (pdu != 0 && !(row.flags & DIAG_NO_CONTEXT))
        add_context(world, out, message, pdu);
    add_position(world, out, pdu);
    return out.finish() ? 1 : 0;
}

// Releases the constraint checker's saved context nodes once a message is built.
void release_saved_chain(VyrGlobal* world) {
    if (!(world->internalFlags & IF_CHECKER_RUNNING))
        return;
    error_context_node* node = world->savedContextChain;
    while (node && node != world->contextChain) {
        error_context_node* next = node->outer;
        world_free(world, node);
        node = next;
    }
    world->savedContextChain = nullptr;
}

} // namespace

void release_saved_context_chain(VyrGlobal* world) {
    release_saved_chain(world);
}

int error_context_text(VyrGlobal* world, int32_t message, char* buffer, size_t size, int32_t pdu,
                       const void* argument) {
    int cut = build_message(world, message, buffer, size, pdu, argument);
    release_saved_chain(world);
    return cut;
}

namespace {

// Builds and records the message of a raise (text, print, first error, last row) and returns
// the row's return code.
int32_t record_raise(VyrGlobal* world, int32_t message, const void* argument) {
    const runtime_message& row = row_of(message);
    if (world->tracerHooks && world->tracerHooks->onError)
        world->tracerHooks->onError(world, message, argument);
    if (message == MSG_UNDEFINED_MM_ERROR && argument)
        world->memoryErrorCode = int32_t(*static_cast<const int64_t*>(argument));
    VyrInnerGlobal* inner = world->inner;
    if (inner && inner->positionContext && inner->positionContext->root)
        inner->positionContext->root->flags |= POS_DIAGNOSTIC_RAISED;
    char scratch[VYR_MESSAGE_SIZE];
    char* target = world->currentMessage ? world->currentMessage : scratch;
    world_release_long_message(world);

    char* enlarged = nullptr;
    size_t size = VYR_MESSAGE_SIZE;
    int cut = build_message(world, message, target, VYR_MESSAGE_SIZE, world->pduNumber, argument);
    while (cut) {
        size += VYR_MESSAGE_SIZE;
        char* bigger = world->innerAllocate ? static_cast<char*>(world->innerAllocate(size)) : nullptr;
        if (!bigger) {
            if (enlarged && world->innerFree)
                world->innerFree(enlarged);
            release_saved_chain(world);
            throw VyrError{8};
        }
        if (enlarged && world->innerFree)
            world->innerFree(enlarged);
        enlarged = bigger;
        cut = build_message(world, message, enlarged, size, world->pduNumber, argument);
    }
    release_saved_chain(world);
    if (world->internalFlags & IF_PRINT_DIAGNOSTICS)
        vyrPrint(world, "%s", enlarged ? enlarged : target);
    if (enlarged) {
        if (inner)
            inner->longMessage = enlarged;
        else if (world->innerFree)
            world->innerFree(enlarged);
    }
    switch (world->encodingRules) {
    case VYR_BER: case VYR_DER: case VYR_CER: case VYR_XER: case VYR_CXER: case VYR_EXER:
        if (world->lastReturnCode == 0)
            world->lastReturnCode = row.code;
        break;
    case VYR_PER_ALIGNED: case VYR_PER_UNALIGNED:
        if (world->perFirstError == 0)
            world->perFirstError = row.code;
        break;
    default:
        break;
    }
    if (inner)
        inner->lastMessageNumber = message;
    return row.code;
}

} // namespace

int32_t row_code(int32_t message) {
    return row_of(message).code;
}

bool raise_goes_on(const VyrGlobal* world, int32_t message) {
    bool ber_family = world->encodingRules == VYR_BER || world->encodingRules == VYR_DER ||
                      world->encodingRules == VYR_CER;
    return ber_family && world->direction == 1 && (world->internalFlags & IF_PRINT_DIAGNOSTICS) &&
           !(world->internalFlags & IF_CHECKER_RUNNING) && !(row_of(message).flags & DIAG_FATAL);
}

void raise_error(VyrGlobal* world, int32_t message, const void* argument) {
    throw VyrError{record_raise(world, message, argument)};
}

void raise_or_go_on(VyrGlobal* world, int32_t message, const void* argument) {
    int32_t code = record_raise(world, message, argument);
    if (!raise_goes_on(world, message))
        throw VyrError{code};
}


int32_t format_diagnostic(VyrGlobal* world, char* buffer, size_t size, int32_t message, char letter,
                          const void* argument) {
    const runtime_message& row = row_of(message);
    world_release_long_message(world);
    MessageText out(buffer, size);
    char lead[2] = {letter, '\0'};
    out.add(lead);
    out.add_cut(row.text);
    if (argument) {
        switch (row.flags & DIAG_KIND_MASK) {
        case ARG_INT64:
            out.add_number(*static_cast<const int32_t*>(argument));
            break;
        case ARG_DOUBLE:
            out.add_double(*static_cast<const double*>(argument));
            break;
        case ARG_TEXT: {
            // A text too long for the area is cut to what fits, marked with "...".
            std::string_view text = static_cast<const char*>(argument);
            if (!out.add("'") || !out.add(text) || !out.add("'"))
                break;
            break;
        }
        default:
            break;
        }
    }
    out.finish();
    bool print = (letter == 'E' && (world->encodingFlags & DEBUGPDU)) ||
                 (letter == 'D' && (world->decodingFlags & DEBUGPDU)) ||
                 (world->inner && (world->inner->reportFlags & RF_PRINT_EVERY_DIAGNOSTIC));
    if (print && size > 0)
        vyrPrint(world, "%s", buffer);
    return row.code;
}

int32_t api_raise_error(VyrGlobal* world, int32_t code, const void* detail1, const void* detail2) {
    if (!world)
        return code;
    if (world->inner)
        world->inner->lastApiError = code;
    uint32_t options = world->valueApi.optionBits;
    bool quiet = (options & API_QUIET) != 0;
    bool fatal = false;
    bool callback = true;
    switch (code) {
    case 1: case 2: case 3: case 92:
        fatal = true;
        callback = false;
        break;
    case 45: case 46: case 47: case 48:
        fatal = true;
        callback = !quiet;
        break;
    case 17:
        fatal = !(world->inner && (world->inner->apiStateBits & API_STATE_PREMATURE_END_OK));
        callback = !quiet;
        break;
    case 18: case 19: case 21: case 35: case 36: case 37: case 38: case 73: case 74:
        callback = !quiet;
        break;
    default:
        break;
    }
    if (callback && !((options & API_NO_CALLBACK_A) && !(options & API_NO_CALLBACK_B)) &&
        world->valueApi.errorCallback)
        world->valueApi.errorCallback(world, code, detail1, detail2);
    if (fatal && (options & API_JUMP_ON_FATAL) && world->valueApi.recoveryArmed)
        throw VyrApiError{code};
    return code;
}

namespace {

// The ASN.1 names of type kinds 0-84.
const char* const kind_names[CT_KIND_COUNT] = {
    /*  0 */ "INTEGER", "BIT STRING", "BIT STRING", "BIT STRING", "BIT STRING",
    /*  5 */ "NULL", "ENUMERATED", "REAL", "BOOLEAN", "ANY",
    /* 10 */ "ANY", "SET", "SEQUENCE", "CHOICE", "SET OF",
    /* 15 */ "SET OF", "SET OF", "SEQUENCE OF", "SEQUENCE OF", "SEQUENCE OF",
    /* 20 */ "OCTET STRING", "OCTET STRING", "Character String", "Character String", "Character String",
    /* 25 */ "Character String", "OBJECT IDENTIFIER", "OBJECT IDENTIFIER", "OBJECT IDENTIFIER", "UTCTime",
    /* 30 */ "GeneralizedTime", "OCTET STRING", "OCTET STRING", "BIT STRING", "BIT STRING",
    /* 35 */ "Character String", "Character String", "Character String", "OCTET STRING", "OCTET STRING",
    /* 40 */ "BIT STRING", "BIT STRING", "Character String", "Character String", "Character String",
    /* 45 */ "ANY", "ANY", "SET OF", "SEQUENCE OF", "not in use",
    /* 50 */ "not in use", "OpenType", "not in use", "BMPString", "UniversalString",
    /* 55 */ "INTEGER", "EMBEDDED PDV", "CHARACTER STRING", "ENUMERATED", "REAL",
    /* 60 */ "REAL", "not in use", "INTEGER", "OBJECT IDENTIFIER", "OpenType",
    /* 65 */ "OpenType", "not in use", "not in use", "OCTET STRING", "not in use",
    /* 70 */ "not in use", "not in use", "not in use", "not in use", "RELATIVE-OID",
    /* 75 */ "Contents Constraint", "SET OF", "SEQUENCE OF", "TIME", "not in use",
    /* 80 */ "not in use", "not in use", "not in use", "not in use", "*SKIPPED*",
};

// Universal tag numbers 7-35 with a name, sorted for the binary search.
struct TagName {
    uint32_t tag;
    const char* name;
};
const TagName tag_names[13] = {
    {7, "ObjectDescriptor"}, {12, "UTF8String"},      {18, "NumericString"},    {19, "PrintableString"},
    {20, "TeletexString"},   {21, "VideotexString"},  {22, "IA5String"},        {23, "UTCTime"},
    {24, "GeneralizedTime"}, {25, "GraphicString"},   {26, "VisibleString"},    {27, "GeneralString"},
    {35, "OID-IRI"},
};

const char* kind_table_name(uint32_t kind) {
    return kind < CT_KIND_COUNT ? kind_names[kind] : "not in use";
}

} // namespace

const char* universal_tag_name(uint32_t tag) {
    if (tag == 36)
        return "RELATIVE-OID-IRI";
    if (tag < 7 || tag > 35)
        return nullptr;
    const TagName* end = tag_names + 13;
    const TagName* it =
        std::lower_bound(tag_names, end, tag, [](const TagName& entry, uint32_t t) { return entry.tag < t; });
    return it != end && it->tag == tag ? it->name : nullptr;
}

const char KIND_NAME_LATER[] = "";
const char TYPE_NAME_LATER[] = "";

const char* context_type_name(const error_context_node* node) {
    if (node->typeName != KIND_NAME_LATER && node->typeName != TYPE_NAME_LATER)
        return node->typeName;
    auto type = reinterpret_cast<const ct_type_entry*>(node->codec[CTX_KIND_NAME_TYPE]);
    if (node->typeName == TYPE_NAME_LATER && type && type->name && !(type->type_flags & TF_ANONYMOUS)) {
        const char* name = name_prefix_skip(type->name);
        if (*name)
            return name;
    }
    return type_kind_name(type);
}

const char* type_kind_name(const ct_type_entry* type) {
    if (!type)
        return "not in use";
    uint32_t kind = type->kind;
    uint32_t datum = type->kind_datum;
    if ((kind >= K_CHAR_STRING_PADDED && kind <= K_CHAR_STRING_POINTER) ||
        (kind >= K_CHAR_STRING_LINKED_INLINE && kind <= K_CHAR_STRING_LINKED_POINTER) ||
        (kind >= K_CHAR_STRING_DLINKED_INLINE && kind <= K_CHAR_STRING_DLINKED_POINTER)) {
        const char* name = universal_tag_name(datum & 0xFFFF);
        return name ? name : kind_table_name(kind);
    }
    if (kind == K_BMP_STRING || kind == K_UNIVERSAL_STRING)
        return datum == 12 ? "UTF8String" : kind_table_name(kind);
    if (kind == K_TIME) {
        switch (datum) {
        case 14: return "TIME";
        case 31: return "DATE";
        case 32: return "TIME-OF-DAY";
        case 33: return "DATE-TIME";
        case 34: return "DURATION";
        default: return kind_table_name(kind);
        }
    }
    return kind_table_name(kind);
}

int32_t VyrFreePDU(VyrGlobal* world, int32_t pdu, void* value) {
    if (!world)
        return 6;
    if (!world->controlTable || !world->memoryManager)
        return 20;
    // The run-time's own manager is called directly.
    if (mm_is_own(world))
        return mm_own_free_pdu(world, pdu, value, world->controlTable);
    return world->memoryManager->mm_free_pdu(world, pdu, value, world->controlTable);
}

int32_t vyrGetDecodingLength(VyrGlobal* world) {
    return world ? world->decodingLength : -1;
}

int32_t vyrSetDecodingLength(VyrGlobal* world, int32_t length) {
    if (!world)
        return 6;
    world->decodingLength = length;
    return 0;
}

int32_t vyrGetMarkedObjectKind(VyrGlobal* world, intptr_t handle) {
    if (!world || !world->memoryManager)
        return 0;
    return world->memoryManager->mm_marked_kind(world, handle);
}

// Raises row 2 with the kind of the TIME type being coded (row 2 shows no argument).
void per_time_not_implemented(VyrGlobal* world) {
    uint32_t kind = world->inner && world->inner->currentTimeType ? world->inner->currentTimeType->kind : K_TIME;
    raise_error(world, MSG_NOT_IMPLEMENTED, &kind);
}

namespace {
VyrGlobal* world_of_codec_context(void* codec_context) {
    void* record = *static_cast<void**>(codec_context);
    return *static_cast<VyrGlobal**>(record);
}
} // namespace

void oer_time_enc_not_implemented(void* codec_context) {
    per_time_not_implemented(world_of_codec_context(codec_context));
}

void oer_time_dec_not_implemented(void* codec_context) {
    per_time_not_implemented(world_of_codec_context(codec_context));
}
