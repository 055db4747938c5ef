// The E-XER decoders of OBJECT IDENTIFIER and RELATIVE-OID: the dotted arcs in number, name
// or name-and-number form (names only where X.660 gives the arcs names: the first arc, the
// second under itu-t and iso, the letter arcs under itu-t recommendation), held as an arc
// array in place or in a block of its own, a linked list of arcs, a counted array behind a
// pointer, or the contents octets of the encoded value (X.690 8.19 and 8.20).
//
// ANY and open types are kept as the text of the one element they hold (with the namespace
// declarations in scope written into its start tag, so that the text stands alone and the
// encoder writes it back as it was) or as the octets of hexadecimal digits (BASE64 under the
// BASE64 instruction). An empty one is refused under the strict rules (0089E for ANY, 0090E for
// an open type, also under AUTOMATIC_ENCDEC). Under AUTOMATIC_ENCDEC an open type given as an
// element, or under BASE64 as the BASE64 of an XML document holding that element, whose
// component relation names its PDU now is decoded as that PDU's value; one whose key comes
// later keeps its text (or the document's octets), which the pending open types decode once the
// value is whole.
//
// A contents-constrained string takes its contained value from a child element, or keeps the
// encoded form given as text and decodes the contained value from it
// (in the ENCODED BY rules, else E-XER); the second option word's bit 0x20 keeps contained values
// undecoded (a child element then kept as its text).
//
// An OBJECT IDENTIFIER has at least two arcs (0010S with the count less one); arcs past the
// bound give 0063S with the count, checked before the arc is stored, so an array held in place
// is never written past.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "runtime/codecs/common/codec_call.h"
#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/xer/exer_dec_content.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/constraints/xer_oid_arcs.h"
#include "runtime/core/contained_values.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_copy.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world.h"
#include "runtime/values/value_representation.h"

namespace {

// The arc reader of the constraints tier reads from an XER reader record: this one stands in
// for it over the gathered content of the element.
struct arc_cursor {
    xer_reader base;
    const exer_content* content;
    size_t at;
};

void arc_step(xer_reader* reader, int) {
    auto* cursor = reinterpret_cast<arc_cursor*>(reader);
    ++cursor->at;
    const std::vector<uint32_t>& codes = cursor->content->codes;
    if (cursor->at >= codes.size() || codes[cursor->at] > 0x7F) {
        reader->ended = 1;
        reader->current = 0;
    } else {
        reader->ended = 0;
        reader->current = uint8_t(codes[cursor->at]);
    }
}

// Reads the arcs of the element; an element without any character gives none and *empty.
// `bound` is the most arcs stored: the next arc past it raises row 27.
std::vector<uint64_t> read_arcs(exer_frame* frame, bool relative, bool encoded, bool* empty) {
    exer_content c = exer_read_content(frame, EXER_WSM_PRESERVE);
    std::vector<uint64_t> arcs;
    *empty = false;
    size_t first = 0;
    while (first < c.codes.size() && exer_is_space(c.codes[first]))
        ++first;
    if (first == c.codes.size()) {
        *empty = !c.had_char;
        if (!*empty || !exer_default_value(frame))
            exer_error(frame->reader, EXER_ROW_VALUE_EXPECTED, frame->type_name);
        return arcs;
    }
    arc_cursor cursor{};
    cursor.base.world = frame->world;
    cursor.base.read_tag = arc_step;
    cursor.content = &c;
    cursor.at = first - 1;
    arc_step(&cursor.base, 1);
    xer_decode_context context{&cursor.base, frame->type};
    for (;;) {
        int32_t k = OID_ARC_OTHER;
        if (!relative) {
            if (arcs.empty())
                k = OID_ARC_FIRST;
            else if (arcs.size() == 1)
                k = arcs[0] == 0 ? OID_ARC_UNDER_ITU_T : arcs[0] == 1 ? OID_ARC_UNDER_ISO : OID_ARC_OTHER;
            else if (arcs.size() == 2 && arcs[0] == 0 && arcs[1] == 0)
                k = OID_ARC_RECOMMENDATION;
        }
        if (arcs.size() >= 0xFFFF)
            exer_error_code(frame->reader, EXER_ROW_SIZE_TOO_LONG, int64_t(arcs.size() + 1));
        arcs.push_back(xer_decode_oid(&context, k));
        if (cursor.base.ended || cursor.base.current != '.')
            break;
        arc_step(&cursor.base, 1);
        if (cursor.base.ended)
            exer_error(frame->reader, EXER_ROW_VALUE_EXPECTED, frame->type_name);
    }
    exer_trailing_check(frame, c, cursor.at);
    if (!relative && arcs.size() < 2)
        exer_error_code(frame->reader, EXER_ROW_BAD_OID, encoded ? 1 : int64_t(arcs.size()) - 1);
    return arcs;
}

uint32_t arc_stride(const ct_type_entry* type) { return type->count != 0 ? type->count : type->aux_word; }

void store_arc(exer_frame* frame, unsigned char* at, uint64_t arc) {
    const ct_type_entry* type = frame->type;
    if (type->aux_word < 8 && arc >= (uint64_t(1) << (8 * type->aux_word)))
        exer_error_code(frame->reader, EXER_ROW_SUBIDENTIFIER, int64_t(arc));
    store_uint_sized(frame->world, at, type->aux_word, arc, EXER_ROW_SUBIDENTIFIER);
}

// Stores arcs in the type's arc form.
void store_arcs(exer_frame* frame, const std::vector<uint64_t>& arcs) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const uint32_t stride = arc_stride(type);
    const uint64_t n = arcs.size();
    switch (type->kind) {
    case K_OID_LINKED: {
        if ((type->type_flags & TF_UPPER_BOUND) && type->upper_bound != 0xFFFFFFFFu && n > type->upper_bound)
            exer_error_code(frame->reader, EXER_ROW_SIZE_VIOLATED, int64_t(n));
        unsigned char* link = exer_value_place(frame);
        store_pointer(link, nullptr);
        for (uint64_t arc : arcs) {
            unsigned char* node =
                exer_new_value_block(frame, uint64_t(type->optional_count) + std::max<uint32_t>(type->count, type->aux_word));
            store_arc(frame, node + type->optional_count, arc);
            store_pointer(link, node);
            link = node;
        }
        return;
    }
    case K_OID_ARCS_POINTER: {
        uint64_t bound = exer_constraint_bound(frame);
        if (n > bound)
            exer_error_code(frame->reader, EXER_ROW_SIZE_VIOLATED, int64_t(n));
        unsigned char* record = exer_value_place(frame);
        store_uint_sized(world, record, 2, n, EXER_ROW_SIZE_TOO_LONG);
        store_pointer(record + type->optional_count, nullptr);
        if (n) {
            unsigned char* array = exer_new_value_block(frame, uint64_t(stride) * n);
            for (uint64_t i = 0; i < n; ++i)
                store_arc(frame, array + i * stride, arcs[i]);
            store_pointer(record + type->optional_count, array);
        }
        return;
    }
    default: { // arc count and arcs in place (bounded) or in a block of their own
        const bool bounded = (type->type_flags & TF_UPPER_BOUND) && type->upper_bound != 0xFFFFFFFFu;
        if (bounded) {
            // The room of the array: the bound, and never more than the record holds.
            uint64_t room = type->c_size > type->optional_count && stride
                                ? (type->c_size - type->optional_count) / stride : 0;
            uint64_t bound = std::min<uint64_t>(type->upper_bound, room);
            unsigned char* record = exer_value_place(frame);
            for (uint64_t i = 0; i < n; ++i) {
                if (i + 1 > bound)
                    exer_error_code(frame->reader, EXER_ROW_SIZE_VIOLATED, int64_t(n));
                store_arc(frame, record + type->optional_count + i * stride, arcs[i]);
            }
            store_uint_sized(world, record, 2, n, EXER_ROW_SIZE_TOO_LONG);
            return;
        }
        unsigned char* record = exer_value_place(frame);
        store_uint_sized(world, record, 2, n, EXER_ROW_SIZE_TOO_LONG);
        store_pointer(record + type->optional_count, nullptr);
        if (n) {
            unsigned char* array = exer_new_value_block(frame, uint64_t(stride) * n);
            for (uint64_t i = 0; i < n; ++i)
                store_arc(frame, array + i * stride, arcs[i]);
            store_pointer(record + type->optional_count, array);
        }
        return;
    }
    }
}

// Copies the DEFAULT-FOR-EMPTY value of an arc form into the value, with blocks of its own.
void copy_default_arcs(exer_frame* frame) {
    const ct_type_entry* type = frame->type;
    const unsigned char* v = exer_default_value(frame);
    const uint32_t stride = arc_stride(type);
    std::vector<uint64_t> arcs;
    switch (type->kind) {
    case K_OID_LINKED:
        for (auto* node = static_cast<const unsigned char*>(load_pointer(v)); node;
             node = static_cast<const unsigned char*>(load_pointer(node)))
            arcs.push_back(get_uint_sized(node + type->optional_count, type->aux_word));
        break;
    case K_OID_ARCS_POINTER: {
        uint64_t n = get_uint_sized(v, 2);
        auto* array = static_cast<const unsigned char*>(load_pointer(v + type->optional_count));
        for (uint64_t i = 0; array && i < n; ++i)
            arcs.push_back(get_uint_sized(array + i * stride, type->aux_word));
        break;
    }
    default: {
        uint64_t n = get_uint_sized(v, 2);
        const unsigned char* array = v + type->optional_count;
        if (!(type->type_flags & TF_UPPER_BOUND))
            array = static_cast<const unsigned char*>(load_pointer(v + type->optional_count));
        for (uint64_t i = 0; array && i < n; ++i)
            arcs.push_back(get_uint_sized(array + i * stride, type->aux_word));
        break;
    }
    }
    store_arcs(frame, arcs);
}

} // namespace

void exer_dec_oid(exer_frame* frame) {
    bool empty = false;
    std::vector<uint64_t> arcs = read_arcs(frame, false, false, &empty);
    if (empty) {
        copy_default_arcs(frame);
        return;
    }
    store_arcs(frame, arcs);
}

void exer_dec_encoded_oid(exer_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const bool relative = type->kind == K_RELATIVE_OID_ENCODED;
    const bool bounded = (type->type_flags & TF_UPPER_BOUND) && type->upper_bound != 0xFFFFFFFFu;
    bool empty = false;
    std::vector<uint64_t> arcs = read_arcs(frame, relative, true, &empty);
    std::vector<unsigned char> contents;
    if (empty) {
        const unsigned char* v = exer_default_value(frame);
        uint64_t n = get_uint_sized(v, type->aux_word);
        const unsigned char* octets =
            bounded ? v + type->optional_count : static_cast<const unsigned char*>(load_pointer(v + type->optional_count));
        if (octets)
            contents.assign(octets, octets + n);
    } else {
        if (!relative && arcs[0] < 2 && arcs[1] > 39)
            exer_error_code(frame->reader, EXER_ROW_BAD_OID, 1);
        auto put = [&](uint64_t v) {
            unsigned char tmp[10];
            int k = 0;
            do {
                tmp[k++] = uint8_t(v & 0x7F);
                v >>= 7;
            } while (v);
            while (k > 1)
                contents.push_back(uint8_t(tmp[--k] | 0x80));
            contents.push_back(tmp[0]);
        };
        size_t i = 0;
        if (!relative) {
            put(arcs[0] * 40 + arcs[1]);
            i = 2;
        }
        for (; i < arcs.size(); ++i)
            put(arcs[i]);
    }
    const uint64_t length = contents.size();
    if (bounded) {
        uint64_t room = type->c_size > type->optional_count ? type->c_size - type->optional_count : 0;
        if (length > type->upper_bound || ((!(type->type_flags & TF_POINTER)) && length > room))
            exer_error_code(frame->reader, EXER_ROW_SIZE_VIOLATED, int64_t(length));
        unsigned char* record = exer_sized_place(frame, std::max<uint64_t>(type->optional_count + length, type->c_size));
        store_uint_sized(world, record, type->aux_word, length, EXER_ROW_SIZE_TOO_LONG);
        if (length)
            std::memcpy(record + type->optional_count, contents.data(), size_t(length));
        return;
    }
    unsigned char* record = exer_value_place(frame);
    store_uint_sized(world, record, type->aux_word, length, EXER_ROW_SIZE_TOO_LONG);
    store_pointer(record + type->optional_count, nullptr);
    if (length) {
        unsigned char* block = exer_new_value_block(frame, length);
        std::memcpy(block, contents.data(), size_t(length));
        store_pointer(record + type->optional_count, block);
    }
}

// ---- ANY and open types kept as XML text or octets ----------------------------------------------

namespace {

enum : int32_t { ROW_EMPTY_ANY = 81, ROW_EMPTY_OPEN_TYPE = 82 };

// No place in the document (open_content's `element_at`).
constexpr uint32_t NO_PLACE = 0xFFFFFFFFu;

// The content of an ANY or open-type element: the text of its element, or octets; empty content
// gives none. `element_at`, when given, gets the document offset of the element's "<" when the
// text kept is the element's text in the document byte for byte (no namespace declaration
// written into its start tag, no reference or tag written anew), else NO_PLACE: the records of
// a value decoded from the text later can then be moved to the document's coordinates.
std::string open_content(exer_frame* frame, uint32_t* element_at = nullptr) {
    exer_reader* r = frame->reader;
    if (element_at)
        *element_at = NO_PLACE;
    if (frame->empty)
        return std::string();
    exer_next_token(r);
    exer_skip_content_space(frame);
    if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END) {
        const bool in_document = r->levels.size() == 1 && !r->token.from_entity;
        const uint32_t start = r->token.offset;
        std::string text = exer_element_text(frame);
        const size_t end = exer_input_offset(r);
        if (element_at && in_document && r->levels.size() == 1 && end >= start && end - start == text.size() &&
            end <= r->main.size() && r->main.compare(start, text.size(), text) == 0)
            *element_at = start;
        exer_next_token(r);
        exer_skip_content_space(frame);
        if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
            exer_error(r, EXER_ROW_END_TAG);
        return text;
    }
    exer_content c;
    c.had_char = r->token.kind == EXER_TOKEN_CHAR;
    while (r->token.kind == EXER_TOKEN_CHAR) {
        c.codes.push_back(r->token.code);
        exer_next_token(r);
    }
    if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END)
        exer_error(r, EXER_ROW_VALUE_EXPECTED, frame->type_name);
    std::vector<unsigned char> octets;
    if (frame->record->instructions & EXER_BASE64) {
        octets = exer_base64_octets(frame, c);
    } else {
        size_t i = 0, digits = 0;
        for (; i < c.codes.size(); ++i) {
            uint32_t code = c.codes[i];
            if (exer_is_space(code))
                continue;
            int v = code <= '9' && code >= '0' ? int(code - '0')
                    : code >= 'A' && code <= 'F' ? int(code - 'A' + 10)
                    : code >= 'a' && code <= 'f' ? int(code - 'a' + 10) : -1;
            if (v < 0)
                break;
            if (digits % 2 == 0)
                octets.push_back(uint8_t(v << 4));
            else
                octets.back() = uint8_t(octets.back() | v);
            ++digits;
        }
        if (digits % 2)
            exer_error(r, EXER_ROW_MISENCODED);
        exer_trailing_check(frame, c, i);
    }
    return std::string(octets.begin(), octets.end());
}

enum : int32_t { ROW_PDU_NOT_FOUND = 43, ROW_LENGTH_MISMATCH = 307 };

// The input provider over one text held whole (a BASE64 open type's document).
struct held_text {
    const std::string* text;
    bool given = false;
};

const char* held_text_next(void* user, size_t* length) {
    auto* s = static_cast<held_text*>(user);
    if (s->given)
        return nullptr;
    s->given = true;
    *length = s->text->size();
    return s->text->data();
}

// Position records are not kept while a BASE64 open type's document is read: its offsets lie
// in the decoded octets, not in the input.
struct positions_aside {
    VyrInnerGlobal* inner;
    VyrPositionContext* saved;
    explicit positions_aside(VyrGlobal* world) : inner(world->inner), saved(world->inner->positionContext) {
        inner->positionContext = nullptr;
    }
    ~positions_aside() { inner->positionContext = saved; }
    positions_aside(const positions_aside&) = delete;
    positions_aside& operator=(const positions_aside&) = delete;
};

bool element_names_pdu(VyrGlobal* world, const exer_tag& tag, const ct_type_entry* actual,
                       const exer_enc_record* actual_record) {
    // A type's element is named by its record or the type; a type that the table keeps as a
    // nameless copy (a built-in type named in an object) also by the built-in type's own name.
    const char* name = actual_record->name ? actual_record->name : exer_type_name(world, actual);
    const bool builtin_name = (actual->type_flags & TF_ANONYMOUS) && tag.name.local() == exer_type_name(world, actual);
    return builtin_name || (name && tag.name.local() == name);
}

// Decodes the value of `actual` from the element whose start or empty-element tag is the
// current token of `r` into `block`, leaving `r` on the element's end tag (or its empty-element
// tag).
void decode_pdu_element(exer_frame* frame, exer_reader* r, const ct_type_entry* actual,
                        const exer_enc_record* actual_record, unsigned char* block) {
    VyrGlobal* world = frame->world;
    if (!element_names_pdu(world, r->tag, actual, actual_record))
        exer_error(r, EXER_ROW_PDU_NAME_MISMATCH, r->tag.name.text.c_str(), r->tag.name.line, r->tag.name.column);
    exer_frame child;
    child.parent = frame;
    child.world = world;
    child.reader = r;
    child.type = actual;
    child.record = actual_record;
    child.set = frame->set;
    child.place = block;
    child.empty = r->tag.kind == EXER_TAG_EMPTY;
    const std::string start_name = r->tag.name.text;
    int32_t outer_pdu = world->pduNumber;
    exer_decode_value(&child);
    world->pduNumber = outer_pdu;
    if (!child.empty) {
        if (r->token.kind == EXER_TOKEN_CHAR)
            exer_skip_content_space(&child);
        if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
            exer_error(r, EXER_ROW_END_TAG);
        if (r->tag.name.text != start_name)
            exer_error(r, EXER_ROW_END_TAG_NAME, r->tag.name.text.c_str(), r->tag.name.line, r->tag.name.column);
    }
}

// A BASE64 open type holds the octets of an XML document, the UTF-8 text of its value's
// element (with an optional prolog): the document is read by a reader of its own and its root
// element decoded as a value of `actual` into `block`. Only white space may follow the root
// (else row 307: the octets hold more than the encoding).
void decode_pdu_document(exer_frame* frame, const std::string& octets, const ct_type_entry* actual,
                         const exer_enc_record* actual_record, unsigned char* block) {
    VyrGlobal* world = frame->world;
    positions_aside aside(world);
    held_text source{&octets};
    exer_reader inner;
    exer_reader_init(&inner, world, exer_input_ops{&source, held_text_next});
    inner.nested_document = true;
    exer_read_prolog(&inner);
    decode_pdu_element(frame, &inner, actual, actual_record, block);
    while (exer_next_token(&inner) != EXER_TOKEN_END) {
        if (inner.token.kind != EXER_TOKEN_CHAR || !exer_is_space(inner.token.code))
            exer_error(&inner, ROW_LENGTH_MISMATCH);
    }
}

// Under AUTOMATIC_ENCDEC, an open type whose component relation names its PDU now: its element,
// or under BASE64 the document its BASE64 text holds, is decoded as a value of that PDU into a
// block of its own, and `value` (the zeroed open-type record) gets the PDU number and the
// decoded value's address. True when so decoded (the open type's end tag is then current);
// false when its content is neither an element nor BASE64 text, or the relation names no PDU
// now (no relation, no object with the key, or a key that comes later: the record is then
// pending for `value`), with the reader where it was.
bool decode_related(exer_frame* frame, unsigned char* value) {
    VyrGlobal* world = frame->world;
    exer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    exer_mark mark;
    exer_mark_save(r, &mark);
    exer_next_token(r);
    exer_skip_content_space(frame);
    const bool element = r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END;
    const bool base64 = !element && r->token.kind == EXER_TOKEN_CHAR && (frame->record->instructions & EXER_BASE64);
    if (!element && !base64) {
        exer_mark_restore(r, mark);
        return false;
    }
    auto* relation = static_cast<relation_frame*>(world->relationFrames);
    relation_open_type* pending_before = relation ? relation->pending : nullptr;
    relation_open_type* record = relation_resolve_open_type(world, type, value, 0);
    if (!record) {
        if (relation && relation == world->relationFrames && relation->pending != pending_before)
            relation_save_context(world);
        exer_mark_restore(r, mark);
        return false;
    }
    int32_t pdu = relation_find_info_object(world, record);
    relation_free_frame_items(world, record);
    if (pdu <= 0) {
        exer_mark_restore(r, mark);
        return false;
    }
    const ct_type_entry* actual = codec_pdu_type(world, pdu);
    if (!actual)
        exer_error_code(r, ROW_PDU_NOT_FOUND, pdu);
    const exer_enc_record* actual_record = exer_dec_record_of(world, actual);
    // The PDU's value as a decode of that PDU holds it: a pointer cell for a type held by pointer.
    uint64_t size = (actual->type_flags & TF_POINTER) ? sizeof(void*) : (actual->c_size ? actual->c_size : 1);
    unsigned char* block = exer_new_value_block(frame, size);
    if (element) {
        decode_pdu_element(frame, r, actual, actual_record, block);
    } else {
        exer_mark_restore(r, mark);
        std::string octets = open_content(frame);
        if (octets.empty())
            exer_error(r, ROW_EMPTY_OPEN_TYPE);
        decode_pdu_document(frame, octets, actual, actual_record, block);
    }
    const uint32_t pdu_width = type->count == 0 ? uint32_t(sizeof(int32_t)) : (type->count & 0xFF);
    const uint32_t decoded_at =
        type->count == 0 ? uint32_t(offsetof(VyrOpenType, decoded)) : (type->count >> 16) & 0xFF;
    if (pdu_width)
        store_int_sized(world, value, pdu_width, pdu, EXER_ROW_SIZE_TOO_LONG);
    store_pointer(value + decoded_at, block);
    if (element) {
        // The open type's own end tag follows, after white space.
        exer_next_token(r);
        exer_skip_content_space(frame);
        if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
            exer_error(r, EXER_ROW_END_TAG);
    }
    return true;
}

} // namespace

void exer_dec_any(exer_frame* frame) {
    VyrGlobal* world = frame->world;
    const ct_type_entry* type = frame->type;
    const bool open = type->kind == K_OPEN_TYPE;
    unsigned char* open_value = nullptr;
    if (open) {
        open_value = exer_value_place(frame);
        std::memset(open_value, 0, type->c_size);
        if (!frame->empty && (world->operationFlags & AUTOMATIC_ENCDEC) && !frame->attempt &&
            decode_related(frame, open_value))
            return;
    }
    uint32_t element_at = NO_PLACE;
    std::string content = open_content(frame, &element_at);
    // A component relation may give an open type's type after the PDU: its value's records then
    // go below the open type's record (the current one), at the element's place in the document.
    if (open && element_at != NO_PLACE && (world->operationFlags & AUTOMATIC_ENCDEC)) {
        VyrPositionContext* positions = position_context_of(world);
        position_note_pending_open_type(world, positions, open_value, position_current_record(positions),
                                        element_at, 0);
    }
    if (content.empty()) {
        uint32_t flags = world->operationFlags;
        if (!open && (flags & STRICT_ENCODING_DECODING_RULES))
            exer_error(frame->reader, ROW_EMPTY_ANY);
        if (open && (flags & (STRICT_ENCODING_DECODING_RULES | AUTOMATIC_ENCDEC)))
            exer_error(frame->reader, ROW_EMPTY_OPEN_TYPE);
    }
    if (content.size() > 0x7FFFFFFF)
        exer_error_code(frame->reader, EXER_ROW_SIZE_TOO_LONG, int64_t(content.size()));
    if (open) {
        uint32_t pair_at = type->count == 0 ? uint32_t(offsetof(VyrOpenType, encoded)) : (type->count >> 8) & 0xFF;
        unsigned char* value = open_value;
        int32_t n = int32_t(content.size());
        std::memcpy(value + pair_at, &n, sizeof n);
        unsigned char* block = nullptr;
        if (n) {
            block = exer_new_value_block(frame, uint64_t(n));
            std::memcpy(block, content.data(), content.size());
        }
        store_pointer(value + pair_at + offsetof(VyrBuf, value), block);
        return;
    }
    if (type->kind == K_ANY_INLINE) {
        uint64_t room = type->c_size > type->optional_count ? type->c_size - type->optional_count : 0;
        if (!(type->type_flags & TF_POINTER) && content.size() > room)
            exer_error_code(frame->reader, EXER_ROW_SIZE_VIOLATED, int64_t(content.size()));
        unsigned char* record =
            exer_sized_place(frame, std::max<uint64_t>(uint64_t(type->optional_count) + content.size(), type->c_size));
        store_uint_sized(world, record, type->aux_word, content.size(), EXER_ROW_SIZE_TOO_LONG);
        if (!content.empty())
            std::memcpy(record + type->optional_count, content.data(), content.size());
        return;
    }
    unsigned char* record = exer_value_place(frame);
    store_uint_sized(world, record, type->aux_word, content.size(), EXER_ROW_SIZE_TOO_LONG);
    store_pointer(record + type->optional_count, nullptr);
    if (!content.empty()) {
        unsigned char* block = exer_new_value_block(frame, content.size());
        std::memcpy(block, content.data(), content.size());
        store_pointer(record + type->optional_count, block);
    }
}

// ---- Fields whose decoding is deferred --------------------------------------------------------

void exer_dec_deferred(exer_frame* frame) {
    VyrGlobal* world = frame->world;
    exer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    // A deferred field stands in an element of its own: without one (an item in item mode, an
    // UNTAGGED or shared value) there is no element to keep.
    if (frame->untagged || frame->shared)
        exer_dec_unsupported(frame);
    const ct_type_entry* named = codec_pdu_type(world, int32_t(type->first_index));
    if (!named)
        exer_error_code(r, ROW_PDU_NOT_FOUND, int64_t(type->first_index));
    const open_type_layout layout = open_type_layout_of(type);
    unsigned char* record = exer_value_place(frame);
    std::memset(record, 0, type->c_size);
    const exer_enc_record* named_record = exer_dec_record_of(world, named);

    if (world->operationFlags & IGNORE_DEFER_DECODING) {
        // The value is decoded at once as the named type into a block of its own, which the
        // record's decoded word addresses as a PDU of that type is held (a type held by pointer
        // through a pointer cell); the record gets the type's PDU number.
        if (layout.pdu_width)
            store_int_sized(world, record, layout.pdu_width, int64_t(type->first_index), EXER_ROW_SIZE_TOO_LONG);
        uint64_t size = (named->type_flags & TF_POINTER) ? sizeof(void*) : (named->c_size ? named->c_size : 1);
        unsigned char* block = exer_new_value_block(frame, size);
        store_pointer(record + layout.decoded_at, block);
        exer_frame child = *frame;
        child.parent = frame;
        child.type = named;
        child.record = named_record;
        child.place = block;
        child.number = 0;
        int32_t outer_pdu = world->pduNumber;
        exer_decode_value(&child);
        world->pduNumber = outer_pdu;
        return;
    }

    // The value is kept as the named type's complete E-XER encoding: the field's element (its
    // attributes, content and the namespace declarations in scope) renamed to the named type's
    // element, ready to be decoded as that type later. Its end tag stays current.
    const std::string field_name = r->tag.name.text;
    std::string text = exer_element_text(frame);
    const char* name = named_record->name ? named_record->name : exer_type_name(world, named);
    if (!name || !*name)
        exer_error_code(r, EXER_ROW_INTERNAL, int64_t(type->first_index));
    std::string kept = "<";
    kept += name;
    size_t body_end = text.size();
    const std::string close = "</" + field_name + ">";
    if (!frame->empty && text.size() >= close.size() + 1 + field_name.size() &&
        text.compare(text.size() - close.size(), close.size(), close) == 0)
        body_end = text.size() - close.size();
    kept.append(text, 1 + field_name.size(), body_end - 1 - field_name.size());
    if (body_end != text.size()) {
        kept += "</";
        kept += name;
        kept += ">";
    }
    if (kept.size() > 0x7FFFFFFF)
        exer_error_code(r, EXER_ROW_SIZE_TOO_LONG, int64_t(kept.size()));
    unsigned char* block = exer_new_value_block(frame, kept.size());
    std::memcpy(block, kept.data(), kept.size());
    int32_t length = int32_t(kept.size());
    std::memcpy(record + layout.encoding_at + offsetof(VyrBuf, length), &length, sizeof length);
    store_pointer(record + layout.encoding_at + offsetof(VyrBuf, value), block);
}

// ---- Contents constraints ----------------------------------------------------------------------

const exer_enc_record* exer_dec_record_of(VyrGlobal* world, const ct_type_entry* type) {
    static const exer_enc_record none{0, 0, nullptr, EXER_NO_NAMESPACE, 0, nullptr, nullptr, {0, 0}};
    const control_table* table = world->controlTable;
    const auto* set = static_cast<const exer_instruction_record*>(world->inner->exerTables);
    uint32_t index = uint32_t(type - table->type_table);
    if (!set || !set->types || index >= set->type_count)
        return &none;
    return static_cast<const exer_enc_record*>(set->types) + index;
}

namespace {

// The second option word's bit that keeps contained values undecoded: a contained value given
// as its element is kept as that element's text in the container, and octets are not decoded.
constexpr uint32_t XF_KEEP_CONTAINED = 0x20;

// Decodes the contained value from the octets (or bits) the container at `record` holds,
// through the contained PDU's own rules (the ENCODED BY rules, else E-XER), and stores it in
// the value field; the container is then cleared, as after a contained decode in every family.
// The outer input window is put back afterwards, so the reader goes on where it stood.
void decode_from_container(exer_frame* frame, unsigned char* record) {
    VyrGlobal* world = frame->world;
    ct_type_entry copy;
    const ct_type_entry* descriptor = contained_decode_descriptor(world, frame->type, &copy);
    if (!descriptor)
        return;
    positions_aside aside(world);
    VyrCodecWindow window = world->codecs.input;
    uint32_t offset = world->inputOffset;
    unsigned char* data = window.block;
    uint32_t position = window.pos;
    int32_t remaining = int32_t(window.length - window.pos);
    VyrDecoderInput input{&data, &position, &remaining};
    exer_reader* r = frame->reader;
    decode_contained_value(world, descriptor, input, record, 0, int32_t(r->token.line), int32_t(r->token.column));
    world->codecs.input = window;
    world->inputOffset = offset;
}

// Keeps the child element whose tag is current as its XML text in the container at `at`
// (octets, or eight bits an octet for a BIT STRING container); the element's end tag (or its
// empty-element tag) stays current.
void keep_element_text(exer_frame* frame, const ct_type_entry* container, unsigned char* at) {
    VyrGlobal* world = frame->world;
    std::string text = exer_element_text(frame);
    uint64_t n = text.size();
    uint64_t length = container->kind == K_BIT_STRING_POINTER ? n * 8 : n;
    store_uint_sized(world, at, container->aux_word, length, EXER_ROW_SIZE_TOO_LONG);
    unsigned char* block = exer_new_value_block(frame, n);
    std::memcpy(block, text.data(), size_t(n));
    store_pointer(at + container->optional_count, block);
}

} // namespace

void exer_dec_contents(exer_frame* frame) {
    VyrGlobal* world = frame->world;
    exer_reader* r = frame->reader;
    const ct_type_entry* type = frame->type;
    const control_table* table = world->controlTable;
    const ct_field_entry* string_field = contained_encoded_field(table, type);
    if (!string_field)
        exer_error_code(r, EXER_ROW_INTERNAL, 75);
    const ct_field_entry* value_field = contained_decoded_field(table, type);
    const bool fixed = type->upper_bound != 0xFFFFFFFFu; // the ENCODED BY rules give the octets
    unsigned char* record = exer_value_place(frame);
    const ct_type_entry* container = table_field_type(world, string_field);

    exer_frame inner = *frame;
    inner.parent = frame;
    inner.type = container;
    inner.record = exer_dec_record_of(world, container);
    inner.place = record + string_field->offset;
    // BASE64 given to the constrained type (which the compiler may hand over to the contained
    // type's record) is the form of the octets, as the encoder writes them.
    exer_enc_record base64_record;
    if (container->kind != K_BIT_STRING_POINTER && !(inner.record->instructions & EXER_BASE64) &&
        ((frame->record->instructions & EXER_BASE64) ||
         (value_field && (exer_dec_record(frame, value_field->type_index)->instructions & EXER_BASE64)))) {
        base64_record = *inner.record;
        base64_record.instructions |= EXER_BASE64;
        inner.record = &base64_record;
    }

    // An element without content takes a copy of the DEFAULT-FOR-EMPTY value: its contained
    // value when it has one, else its encoded form.
    // Contained values are decoded unless the second option word keeps them, also from octets
    // given as text, as in every family; never inside a tentative attempt (whose failure could
    // not take the nested decode's bookkeeping back).
    const bool keep = (world->extendedFlags & XF_KEEP_CONTAINED) != 0;
    const bool from_octets = value_field && !keep && !frame->attempt;
    const unsigned char* fallback = exer_default_value(frame);
    if (fallback && value_field) {
        bool no_content = frame->empty;
        exer_mark probe;
        if (!no_content) {
            exer_mark_save(r, &probe);
            exer_next_token(r);
            no_content = r->token.kind == EXER_TOKEN_TAG && r->tag.kind == EXER_TAG_END;
            if (!no_content)
                exer_mark_restore(r, probe);
        }
        if (no_content) {
            const ct_type_entry* contained = table_field_type(world, value_field);
            const void* decoded = load_pointer(fallback + value_field->offset);
            if (decoded) {
                void* block = nullptr;
                uint32_t offset = 0;
                cpy_value_of_type(world, contained, &block, &offset, decoded);
                unsigned char* copy =
                    static_cast<unsigned char*>(world->memoryManager->mm_block_address(world, block)) + offset;
                store_pointer(record + value_field->offset, copy);
                return;
            }
            const ct_type_entry* holder = container;
            uint64_t n = get_uint_sized(fallback + string_field->offset, holder->aux_word);
            auto* data = static_cast<const unsigned char*>(load_pointer(fallback + string_field->offset + holder->optional_count));
            uint64_t count = holder->kind == K_BIT_STRING_POINTER ? (n + 7) / 8 : n;
            unsigned char* at = record + string_field->offset;
            store_uint_sized(world, at, holder->aux_word, n, EXER_ROW_SIZE_TOO_LONG);
            if (count && data) {
                unsigned char* block = exer_new_value_block(frame, count);
                std::memcpy(block, data, size_t(count));
                store_pointer(at + holder->optional_count, block);
            }
            if (from_octets && n)
                decode_from_container(frame, record);
            return;
        }
    }
    if (!frame->empty && value_field && !fixed) {
        // Whitespace, then either a child element (the contained value itself) or the encoded
        // form as the container's text.
        exer_mark mark;
        exer_mark_save(r, &mark);
        size_t start = r->levels.front().pos;
        exer_next_token(r);
        while (r->token.kind == EXER_TOKEN_CHAR && exer_is_space(r->token.code)) {
            start = r->levels.front().pos;
            exer_next_token(r);
        }
        if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END && keep) {
            keep_element_text(frame, container, record + string_field->offset);
            exer_next_token(r);
            exer_skip_content_space(frame);
            if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
                exer_error(r, EXER_ROW_END_TAG);
            return;
        }
        if (r->token.kind == EXER_TOKEN_TAG && r->tag.kind != EXER_TAG_END) {
            // The contained type as the PDU the constraint names (its element is named so), else
            // the value field's own type.
            const ct_type_entry* contained = table_field_type(world, value_field);
            ct_type_entry copy;
            const ct_type_entry* descriptor = contained_pdu_descriptor(world, type, &copy);
            if (descriptor && descriptor->aux_word != 0)
                if (const ct_type_entry* named = codec_pdu_type(world, descriptor->aux_word))
                    contained = named;
            exer_frame child;
            child.parent = frame;
            child.world = world;
            child.reader = r;
            child.type = contained;
            child.record = exer_dec_record_of(world, contained);
            child.set = frame->set;
            child.empty = r->tag.kind == EXER_TAG_EMPTY;
            if (contained->type_flags & TF_POINTER) {
                child.place = record + value_field->offset;
            } else {
                child.place = exer_new_value_block(frame, contained->c_size ? contained->c_size : 1);
                store_pointer(record + value_field->offset, child.place);
            }
            // The element is named by the contained type. A contained type that the table keeps
            // as a nameless copy carries no name to compare with: its element is taken as it is.
            const char* name = (contained->type_flags & TF_ANONYMOUS) || !contained->name
                                   ? nullptr
                                   : child.record->name ? child.record->name : exer_type_name(world, contained);
            if (name && r->tag.name.local() != name)
                exer_error(r, EXER_ROW_PDU_NAME_MISMATCH, r->tag.name.text.c_str(), r->tag.name.line,
                           r->tag.name.column);
            const std::string start_name = r->tag.name.text;
            int32_t outer_pdu = world->pduNumber;
            const uint32_t contents_start = r->token.offset;
            exer_decode_value(&child);
            world->pduNumber = outer_pdu;
            // The contained value's element is a child of the container's record, in the document.
            if (VyrPositionContext* positions = position_context_of(world); positions && positions->containedCallback)
                if (VyrPositionRecord* told = position_last_child(positions, position_current_record(positions)))
                    if (told->type == contained)
                        positions->containedCallback(world, told, contents_start);
            if (!child.empty) {
                if (r->token.kind == EXER_TOKEN_CHAR)
                    exer_skip_content_space(&child);
                if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
                    exer_error(r, EXER_ROW_END_TAG);
                if (r->tag.name.text != start_name)
                    exer_error(r, EXER_ROW_END_TAG_NAME, r->tag.name.text.c_str(), r->tag.name.line,
                               r->tag.name.column);
            }
            // The characters the child element took, against the container's hard bound.
            uint64_t taken = r->levels.size() == 1 ? r->levels.front().pos - start : 0;
            if (container->kind == K_BIT_STRING_POINTER)
                taken *= 8;
            if (exer_constraint_bound(&inner) < taken)
                exer_error_code(r, 79, int64_t(taken));
            exer_next_token(r);
            exer_skip_content_space(frame);
            if (r->token.kind != EXER_TOKEN_TAG || r->tag.kind != EXER_TAG_END)
                exer_error(r, EXER_ROW_END_TAG);
            return;
        }
        // The encoded form as text: the container's decoder reads the content from the start.
        exer_mark_restore(r, mark);
    }
    exer_decode_value(&inner);
    if (from_octets)
        decode_from_container(frame, record);
}
