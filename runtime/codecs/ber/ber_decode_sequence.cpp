// The BER, CER and DER decoders of SEQUENCE (with EMBEDDED PDV and CHARACTER STRING, which
// share its form) and SET: component matching by tag, presence bits and DEFAULT values, the
// completeness checks, and the unknown extensions that an extensible type skips or, in a
// relay-safe table, keeps whole in its extension container.
//
// A SEQUENCE matches components in definition order: the element's tag is looked up in the list
// of the position expected next and, while it is not found there, in the lists of the OPTIONAL
// components that follow; a mandatory component ends the scan. A SET looks every element up in
// one list of all its components.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "runtime/codecs/ber/ber_decode_structured.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/presence_mask.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/tag_lookup.h"
#include "runtime/core/trace.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/value_layout.h"

namespace {

// Message rows of this file that the decoder header does not name.
enum : int32_t {
    MSG_MANDATORY_EXTENSION_MISSING = 68,
    MSG_GROUP_FIELD_MISSING = 86,
    MSG_SIZE_TOO_LONG = 99,
    MSG_FIELD_REPEATED = 116,
    MSG_REMOVED_FIELD = 136,
};

// The compatibility bit that keeps unknown elements after the second root part of a
// relay-safe SEQUENCE (without STRICT_ENCODING_DECODING_RULES).
constexpr uint32_t COMPAT_KEEP_LATE_EXTENSIONS = 0x4000;

// Field-flag tests.
bool mandatory(const ct_field_entry* f) { return (f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == 0; }
bool removed(const ct_field_entry* f) { return (f->field_flags & (FF_OPTIONAL | FF_DEFAULT)) == FF_DEFAULT; }
bool addition(const ct_field_entry* f) { return (f->field_flags & FF_AFTER_EXTENSION_MARKER) != 0; }
uint16_t group_bits(const ct_field_entry* f) { return f->field_flags & FF_AFTER_EXTENSION_MARKER; }

// Raises a row whose argument is a tag: the tag met and the expected one (0 none). A decode
// that goes on after errors goes on.
void raise_tag_or_go_on(VyrGlobal* world, int32_t row, uint16_t tag, uint16_t expected = 0) {
    uint16_t tags[2] = {tag, expected};
    raise_or_go_on(world, row, tags);
}

// Raises a row whose argument is a component number. A decode that goes on after errors goes
// on.
void raise_field_or_go_on(VyrGlobal* world, int32_t row, uint32_t number) {
    int32_t argument = int32_t(number);
    raise_or_go_on(world, row, &argument);
}

// The state that one SEQUENCE or SET value keeps while its elements are decoded.
class structure_decoder {
public:
    structure_decoder(decode_context* context, int32_t length, int32_t eoc)
        : world_(context->world), type_(context->type), length_(length), eoc_(eoc), self_(*context) {
        table_ = world_->controlTable;
        if (type_->type_flags & TF_POINTER) {
            // The value lives in a block of its own whose address the slot keeps.
            self_.block = ber_dec_alloc_at(world_, context->block, context->offset, type_->c_size);
            self_.offset = 0;
        }
        limit_ = length >= 0 ? length : ((context->flags & DC_DEFINITE) ? context->remaining : INT32_MAX);
        automatic_ = (ber_dec_call_flags(world_) & AUTOMATIC_ENCDEC) != 0;
        strict_ = (world_->decodingFlags & STRICT_ENCODING_DECODING_RULES) != 0;
        extensible_ = structure_extensible(type_);
        held_pairs_[0] = (world_->inner->containedValueBits >> 8) & 3;
        held_pairs_[1] = (world_->inner->containedValueBits >> 10) & 3;
        const VyrInnerGlobal* inner = world_->inner;
        positions_ = inner->positionContext && inner->positionContext->root;
        // The type's run of field entries, read without the table checks of each reading (the
        // loops ask only for components 1 to count); none when the table has no field table.
        if (table_ && table_->field_table)
            fields_ = table_->field_table + type_->first_index - 1;
    }
    virtual ~structure_decoder() = default;

    // Decodes the elements until the contents end, then completes the value. Returns the
    // octets consumed, the end-of-contents octets of the value's own tags included.
    int32_t run() {
        if (automatic_)
            relation_push_frame(world_, type_);
        int32_t eoc_octets = ber_dec_eocs(world_, &eoc_);
        while (eoc_octets == 0 && consumed_ < limit_) {
            if (!with_record())
                break;
            eoc_octets = ber_dec_eocs(world_, &eoc_);
        }
        if (automatic_)
            relation_pop_frame(world_, type_);
        return finish_run(eoc_octets);
    }

protected:
    // What follows the elements: the kept encodings, the value completed and checked, the
    // state pairs; returns the octets consumed.
    int32_t finish_run(int32_t eoc_octets) {
        if (!captured_.empty())
            store_captured();
        finish_value();
        final_checks();
        check_end();
        finish_pairs();
        return consumed_ + eoc_octets;
    }

protected:
    // Decodes, skips or keeps one element. False when the component loop must end.
    virtual bool element() = 0;
    // The completeness checks of the type.
    virtual void final_checks() = 0;
    // The value's address.
    unsigned char* value() const { return ber_dec_value_address(&self_); }

    // Component i (1 to count) of the type (table_component).
    const ct_field_entry* component(uint32_t i) const {
        if (fields_ && i != 0 && i <= type_->count)
            return fields_ + i;
        return table_component(world_, type_, i);
    }

    // Sets component m's presence bit in the mask, which is an octet array while decoding.
    void set_presence(const ct_field_entry* f) {
        if (!(f->field_flags & (FF_OPTIONAL | FF_AFTER_EXTENSION_MARKER)) || f->presence_bit < 0)
            return;
        uint32_t bit = uint32_t(f->presence_bit);
        if (bit / 8 >= type_->aux_word)
            return;
        value()[bit / 8] |= uint8_t(0x80 >> (bit % 8));
    }

    // Decodes component m, whose field entry is `f` and whose name the caller gave the
    // error-context level; `h` is its header when it was read here, null when the component
    // reads its own. Returns the octets consumed after that header.
    int32_t decode_component(uint32_t m, const ct_field_entry* f, const char* name, const ber_element_header* h) {
        return decode_component(m, f, table_field_type(world_, f), name, h);
    }
    // The same with the component's type entry `t` at hand.
    int32_t decode_component(uint32_t m, const ct_field_entry* f, const ct_type_entry* t, const char* name,
                             const ber_element_header* h) {
        set_presence(f);
        if (world_->internalFlags & IF_TRACING)
            trace_set_item(world_, name, int32_t(m), 0);
        decode_context c = self_;
        c.type = t;
        c.offset = self_.offset + f->offset;
        c.unit_count = 0;
        c.node_offset = c.unit_kind = c.storage_form = 0;
        if (h && h->length >= 0 && length_ >= 0 && int64_t(consumed_) + h->length > length_)
            raise_error(world_, MSG_INCONSISTENT_LENGTHS, nullptr);   // the element passes the value's end
        if (h && h->length >= 0) {
            c.remaining = h->length;
            c.flags = DC_DEFINITE;
        } else if (length_ >= 0) {
            c.remaining = length_ - consumed_;
            c.flags = DC_DEFINITE;
        } else {
            c.remaining = length_;
            c.flags = 0;
        }
        // A component that reads its own header (an untagged ANY or open type) is given no
        // header: tag 0 and the indefinite length, marked constructed so that no form check
        // applies to the header it does not have.
        int32_t r;
        if (!h)
            r = ber_dec_value(&c, 0, -1, 0, 1);
        else if (!positions_ && ber_dec_leaf_possible(world_, c.type, h->length, h->eoc, h->constructed))
            r = ber_dec_leaf_value(&c, h->length, h->constructed);
        else
            r = ber_dec_value(&c, h->tag, h->length, h->eoc, h->constructed);
        mark(m, c.type, POS_BER_COMPONENT);
        if (automatic_ && (f->field_flags & FF_RELATION_KEY))
            relation_save_key(world_, type_->first_index + m - 1, c.type,
                              world_->memoryManager->mm_block_address(world_, self_.block), c.offset);
        fold_pairs();
        return r;
    }

    // Keeps, per state pair of the decoder-state word, whether a component left its bit 2, and
    // clears both pairs before the next component.
    void fold_pairs() {
        uint32_t& bits = world_->inner->containedValueBits;
        for (int k = 0; k < 2; ++k) {
            uint32_t shift = 8 + 2 * uint32_t(k);
            if (held_pairs_[k] == 0)
                held_pairs_[k] = (bits >> shift) & 2;
        }
        bits &= ~uint32_t(0xF00);
    }

    // Puts the state pairs back as the whole value leaves them.
    void finish_pairs() {
        uint32_t& bits = world_->inner->containedValueBits;
        bits &= ~uint32_t(0xF00);
        for (int k = 0; k < 2; ++k)
            bits |= (held_pairs_[k] == 2 ? 2u : 1u) << (8 + 2 * k);
    }

    // Skips the element whose header was read; the octets count towards the contents.
    void skip(const ber_element_header& h) {
        consumed_ += ber_dec_skip_tlv(world_, true, h.length, h.eoc);
        mark(ordinal_, nullptr, POS_BER_SKIPPED);
    }

    // What the element's position record will say of it.
    void mark(uint32_t number, const ct_type_entry* type, uint32_t flags) {
        mark_number_ = number;
        mark_type_ = type;
        mark_flags_ = flags;
    }

    // Runs element() for one element with its position record around it (when positions are
    // recorded: the calls of a nested decode set their own aside and put the value's back);
    // its result.
    bool with_record() {
        if (!positions_) {
            mark(ordinal_, nullptr, POS_BER_SKIPPED);
            bool result = element();
            if (mark_flags_ != POS_BER_COMPONENT)
                ++ordinal_;
            return result;
        }
        ber_element_record record(world_);
        mark(ordinal_, nullptr, POS_BER_SKIPPED);
        bool result = element();
        record.close(mark_number_, mark_type_, mark_flags_);
        if (mark_flags_ != POS_BER_COMPONENT)
            ++ordinal_;
        return result;
    }

    // Appends the element whose header was read to the unknown extensions kept for the
    // container component, which becomes present.
    void capture(uint32_t container, const ber_element_header& h) {
        const ct_field_entry* f = component(container);
        ber_dec_name_component(world_, container, ber_dec_field_name(world_, f));
        set_presence(f);
        decode_context c = self_;
        c.unit_count = 0;
        int32_t size = 0, read = 0;
        unsigned char* block = ber_dec_capture_block(&c, &h, &size, &read);
        consumed_ += read;
        captured_.push_back({size, block});
        container_ = container;
        mark(ordinal_, nullptr, POS_BER_CONTAINER);
        if (world_->internalFlags & IF_TRACING)
            trace_set_item(world_, ber_dec_field_name(world_, f), int32_t(container), 0);
    }

    // Stores the kept encodings (at least one) into the container: its list of encodings in
    // arrival order and its bit string with one set bit per encoding.
    [[gnu::noinline]] void store_captured() {
        const ct_field_entry* f = component(container_);
        const ct_type_entry* ctype = table_field_type(world_, f);
        void* block = self_.block;
        uint32_t offset = self_.offset + f->offset;
        if (ctype->type_flags & TF_POINTER) {
            block = ber_dec_alloc_at(world_, self_.block, offset, ctype->c_size);
            offset = 0;
        }
        if (ctype->count < 2)
            raise_cannot_happen(4);
        auto* at = static_cast<unsigned char*>(world_->memoryManager->mm_block_address(world_, block)) + offset;
        const ct_field_entry* mask_field = table_component(world_, ctype, 1);
        const ct_field_entry* list_field = table_component(world_, ctype, 2);
        store_list(table_field_type(world_, list_field), at + list_field->offset);
        store_mask(table_field_type(world_, mask_field), at + mask_field->offset);
    }

    // The bit string of the container: bit count and all-ones bits.
    void store_mask(const ct_type_entry* mask, unsigned char* at) {
        uint32_t n = uint32_t(captured_.size());
        if (mask->kind != K_BIT_STRING_POINTER || mask->optional_count < mask->aux_word)
            raise_cannot_happen(4);
        store_uint_sized(world_, at, mask->aux_word, n, MSG_SIZE_TOO_LONG);
        auto* bits = static_cast<unsigned char*>(ber_dec_alloc(world_, (n + 7) / 8, 0));
        std::memset(bits, 0xFF, (n + 7) / 8);
        store_pointer(at + mask->optional_count, bits);
    }

    // One element of the container's list: its length and its encoding.
    void store_element(const ct_type_entry* element, unsigned char* at, int32_t size, unsigned char* octets) {
        store_uint_sized(world_, at, element->aux_word, uint64_t(size), MSG_SIZE_TOO_LONG);
        store_pointer(at + element->optional_count, octets);
    }

    // The container's list of encodings, as an array ({count; pointer}) or as linked nodes.
    void store_list(const ct_type_entry* list, unsigned char* at) {
        const control_table* table = world_->controlTable;
        if (list->first_index >= table->type_count)
            raise_cannot_happen(4);
        const ct_type_entry* element = &table->type_table[list->first_index];
        uint32_t element_size = list->count ? list->count : element->c_size;
        if (element->optional_count < element->aux_word || element_size < element->optional_count + sizeof(void*))
            raise_cannot_happen(4);
        uint32_t n = uint32_t(captured_.size());
        switch (list->kind) {
        case K_SET_OF_POINTER:
        case K_SEQUENCE_OF_POINTER: {
            store_uint_sized(world_, at, list->aux_word, n, MSG_SIZE_TOO_LONG);
            auto* array = static_cast<unsigned char*>(ber_dec_alloc(world_, n * element_size, 1));
            for (uint32_t i = 0; i < n; ++i)
                store_element(element, array + i * element_size, captured_[i].size, captured_[i].octets);
            store_pointer(at + list->optional_count, array);
            return;
        }
        case K_SET_OF_LINKED:
        case K_SEQUENCE_OF_LINKED: {
            if (list->optional_count < sizeof(void*))
                raise_cannot_happen(4);
            unsigned char* previous = nullptr;
            for (uint32_t i = 0; i < n; ++i) {
                auto* node = static_cast<unsigned char*>(ber_dec_alloc(world_, list->optional_count + element_size, 1));
                store_element(element, node + list->optional_count, captured_[i].size, captured_[i].octets);
                store_pointer(previous ? previous : at, node);
                previous = node;
            }
            return;
        }
        default:
            raise_cannot_happen(4);
        }
    }

    void raise_cannot_happen(int64_t code) { raise_error(world_, MSG_CANNOT_HAPPEN, &code); }

    // Fills absent DEFAULT components and turns the presence mask into its native form.
    void finish_value() {
        if (may_have_defaults())
            fill_default_values(world_, type_, value(), 1);
        // A mask of no octet or of one is in its native form already.
        if (type_->aux_word >= 2)
            be_bytes_to_native(world_, value(), type_->aux_word);
    }

    // Whether the type has a component that the filling of DEFAULT values looks at (OPTIONAL
    // and DEFAULT), worked out once into the type's fact record. True when the record cannot
    // say: a type of another table, or a world without records.
    bool may_have_defaults() { return type_may_fill_defaults(world_, type_); }

    // The length checks and the end-of-contents pairs still owed.
    void check_end() {
        if (length_ >= 0 && consumed_ != length_)
            raise_error(world_, MSG_INCONSISTENT_LENGTHS, nullptr);
        if (eoc_ > 0)
            raise_error(world_, MSG_EXPECTED_EOC, nullptr);
    }

    // Reports a missing mandatory component with its number and name.
    void report_missing(int32_t row, uint32_t i) {
        const ct_field_entry* f = component(i);
        ber_dec_name_component(world_, i, ber_dec_field_name(world_, f));
        raise_field_or_go_on(world_, row, i);
    }

    struct captured_encoding {
        int32_t size;
        unsigned char* octets;
    };

    VyrGlobal* world_;
    const control_table* table_ = nullptr;
    const ct_type_entry* type_;
    int32_t length_;
    int32_t eoc_;
    decode_context self_;
    int32_t limit_ = 0;
    int32_t consumed_ = 0;
    bool automatic_ = false;
    bool positions_ = false;        // positions are recorded (each element gets a record)
    bool strict_ = false;
    bool extensible_ = false;
    const ct_field_entry* fields_ = nullptr;   // field entry of component i at fields_ + i
    uint32_t held_pairs_[2] = {0, 0};
    uint32_t container_ = 0;
    uint32_t ordinal_ = 1;          // elements not decoded as components, counted from 1
    uint32_t mark_number_ = 0;
    const ct_type_entry* mark_type_ = nullptr;
    uint32_t mark_flags_ = 0;
    std::vector<captured_encoding> captured_;
};

// --- SEQUENCE ------------------------------------------------------------------------------------

class sequence_decoder : public structure_decoder {
public:
    sequence_decoder(decode_context* context, int32_t length, int32_t eoc)
        : structure_decoder(context, length, eoc) {
        count_ = type_->count;
        tags_ = table_ ? table_->tag_table : nullptr;
        alt_tags_ = alternative_tag_array();
        relay_ = type_->kind == K_SEQUENCE && extensible_ && count_ > 0 && relay_safe_table(world_);
        if (relay_) {
            container_ = unknown_extension_container(world_, type_);
            relay_ = container_ != 0;
        }
        resume_ = count_ + 1;
        if (extensible_) {
            if (alt_tags_)
                resume_ = alt_tags_[count_];
            else if (relay_)
                resume_ = container_ + 1;
            else
                resume_ = resumption_number();
        }
    }

private:
    // The alternative tag array of a type that uses it (one tag word per component, then the
    // resumption number), or null.
    const uint16_t* alternative_tag_array() const {
        if (!(type_->optional_count & 0xF800) || !world_->inner->extensionWords)
            return nullptr;
        const auto* words = static_cast<const uint16_t*>(world_->inner->extensionWords[CTX_SET_ORDERING]);
        return words ? words + type_->kind_datum : nullptr;
    }

    // R, the first component of the second root part (count + 1 when there is none): the
    // first root component after the extension additions. Without additions the word that
    // follows the position words, when the table has one.
    uint32_t resumption_number() const {
        uint32_t p = 1;
        while (p <= count_ && !addition(component(p)))
            ++p;
        if (p <= count_) {
            while (p <= count_ && addition(component(p)))
                ++p;
            return p;
        }
        if (tags_ && tags_[type_->kind_datum] != type_->kind_datum + count_)
            return std::min<uint32_t>(tags_[type_->kind_datum + count_], count_ + 1);
        return count_ + 1;
    }

    // The lookup list of position p.
    int32_t position_list(uint32_t p) const { return tags_ ? tags_[type_->kind_datum + p - 1] : 0; }

    // The component that list `list` gives the tag (tag_index_lookup), with the list of one tag,
    // that of most positions, read here.
    uint32_t position_lookup(uint16_t tag, int32_t list) const {
        if (list > 0 && tags_[list] == 1 && tags_[list + 1] == tag)
            return tags_[list + 2];
        return tag_index_lookup(tag, list, tags_);
    }

    // The component that the tag selects from position `from` on: the list of each position in
    // turn while the component there may be absent; 0 when none.
    uint32_t match(uint16_t tag, uint32_t from) {
        if (alt_tags_)
            return ber_dec_seq_match(tag, from);
        for (uint32_t p = from; p <= count_; ++p) {
            if (relay_ && p == container_)
                continue;
            if (uint32_t m = position_lookup(tag, position_list(p)))
                return m >= p && m <= count_ ? m : 0;
            const ct_field_entry* f = component(p);
            if (mandatory(f) && !addition(f))
                return 0;
        }
        return 0;
    }

    // Matching against the alternative tag array: root components in order (an absent
    // OPTIONAL one passed, a mandatory one ends the search), extension additions one after
    // another; a match among the additions counts only when no mandatory addition was passed
    // over before it in this value.
    uint32_t ber_dec_seq_match(uint16_t tag, uint32_t from) {
        for (uint32_t p = from; p <= count_; ++p) {
            if (relay_ && p == container_)
                continue;
            const ct_field_entry* f = component(p);
            bool hit = alt_tags_[p - 1] != 0 && alt_tags_[p - 1] == tag;
            if (!addition(f)) {
                if (hit)
                    return p;
                if (mandatory(f))
                    return 0;
                continue;
            }
            if (hit)
                return passed_mandatory_addition_ ? 0 : p;
            if (mandatory(f) && passed_mandatory_addition_ == 0)
                passed_mandatory_addition_ = p;
        }
        return 0;
    }

    // Reports a tag that no component accepts at position p.
    void ber_dec_seq_tag_error(uint32_t p, uint16_t tag) {
        uint32_t expected = 0;
        uint16_t expected_tag = 0;
        if (alt_tags_) {
            const ct_field_entry* f = component(p);
            if (!(f->field_flags & (FF_OPTIONAL | FF_DEFAULT))) {
                expected = p;
                expected_tag = alt_tags_[p - 1];
            }
        } else if (int32_t list = position_list(p); tags_ && list > 0) {
            uint32_t n = tags_[list];
            const uint16_t* pairs = tags_ + list + 1;
            bool one_component = n > 0;
            for (uint32_t k = 1; k < n; ++k)
                one_component = one_component && pairs[2 * k + 1] == pairs[1];
            if (one_component && !mandatory(component(p)))
                one_component = false;   // an absent OPTIONAL component is no expectation
            if (one_component && pairs[1] >= 1 && pairs[1] <= count_) {
                expected = pairs[1];
                expected_tag = n == 1 ? pairs[0] : 0;
            }
        }
        if (expected == 0 || expected_tag == 0) {
            if (expected)
                ber_dec_name_component(world_, expected,
                                       ber_dec_field_name(world_, component(expected)));
            raise_tag_or_go_on(world_, MSG_TAG_NOT_RECOGNIZED, tag);
            return;
        }
        ber_dec_name_component(world_, expected, ber_dec_field_name(world_, component(expected)));
        raise_tag_or_go_on(world_, MSG_TAG_MISMATCH, tag, expected_tag);
    }

    // Whether component p reads its own identifier (an untagged ANY or open type).
    bool reads_own_header(uint32_t p) {
        const ct_field_entry* f = component(p);
        if (removed(f))
            return position_list(p) == 0 || (tags_ && tags_[position_list(p)] == 0);
        const ct_type_entry* t = table_field_type(world_, f);
        return ber_dec_open_kind(t->kind) && type_tag_count(world_, t) == 0;
    }

public:
    // Whether the value takes run_lean: a decode without trace, positions or relations followed,
    // of a SEQUENCE that keeps no unknown extensions and matches by its position lists.
    bool lean() const {
        return !positions_ && !automatic_ && !relay_ && !alt_tags_ && fields_ && tags_ &&
               !(world_->internalFlags & IF_TRACING);
    }
    // run for a value that lean() admits: the loop over the elements with element()'s steps in
    // line (the component's field and type entries read once), the rare steps as they are.
    int32_t run_lean() {
        int32_t eoc_octets = ber_dec_eocs(world_, &eoc_);
        while (eoc_octets == 0 && consumed_ < limit_) {
            if (next_ > count_) {
                ber_element_header h;
                beyond_last(h);
                eoc_octets = ber_dec_eocs(world_, &eoc_);
                continue;
            }
            const ct_field_entry* f = fields_ + next_;
            const ct_type_entry* t = nullptr;
            bool own;
            if (removed(f)) {
                own = reads_own_header(next_);
            } else {
                t = table_field_type(world_, f);
                own = ber_dec_open_kind(t->kind) && type_tag_count(world_, t) == 0;
            }
            if (own) {
                decode_matched(next_, nullptr);
                eoc_octets = ber_dec_eocs(world_, &eoc_);
                continue;
            }
            ber_element_header h;
            consumed_ += ber_dec_read_kept_header(world_, &h);
            if (h.tag == 0 && h.length == 0) {
                // An end-of-contents pair where a tag was due (already reported).
                eoc_octets = ber_dec_eocs(world_, &eoc_);
                continue;
            }
            uint32_t m = match(h.tag, next_);
            if (m == 0) {
                if (!unmatched(h))
                    break;
                eoc_octets = ber_dec_eocs(world_, &eoc_);
                continue;
            }
            if (m != next_) {
                f = fields_ + m;
                t = removed(f) ? nullptr : table_field_type(world_, f);
            }
            const char* name = ber_dec_wanted_field_name(world_, f);
            ber_dec_name_component(world_, m, name);
            next_ = m + 1;
            if (removed(f)) {
                raise_or_go_on(world_, MSG_REMOVED_FIELD, nullptr);
                skip(h);
            } else {
                consumed_ += decode_component(m, f, t, name, &h);
            }
            eoc_octets = ber_dec_eocs(world_, &eoc_);
        }
        return finish_run(eoc_octets);
    }

private:

    bool element() override {
        if (relay_ && next_ == container_)
            ++next_;
        ber_element_header h;
        if (next_ > count_)
            return beyond_last(h);
        if (reads_own_header(next_)) {
            decode_matched(next_, nullptr);
            return true;
        }
        consumed_ += ber_dec_read_kept_header(world_, &h);
        if (h.tag == 0 && h.length == 0)
            return true;   // an end-of-contents pair where a tag was due (already reported)
        if (uint32_t m = match(h.tag, next_)) {
            decode_matched(m, &h);
            return true;
        }
        return unmatched(h);
    }

    // An element after the last component: kept in the extension container, skipped as an
    // unknown extension, or refused. Out of line with the other rare steps, so that the usual
    // element's steps stay close together.
    [[gnu::noinline, gnu::cold]] bool beyond_last(ber_element_header& h) {
        consumed_ += ber_dec_read_kept_header(world_, &h);
        bool late = (world_->codecs.berDecoder.compatFlags & COMPAT_KEEP_LATE_EXTENSIONS) && !strict_;
        bool keep = relay_ && (next_ <= resume_ || late);
        if (keep) {
            capture(container_, h);
        } else {
            if (!(extensible_ && next_ == resume_))
                raise_tag_or_go_on(world_, MSG_TAG_NOT_RECOGNIZED, h.tag);
            skip(h);
        }
        return true;
    }

    // An element whose tag no component from the next position on takes: an error of a type
    // that is not extensible, else an unknown extension (after the mandatory components before
    // the extensions were all received).
    [[gnu::noinline, gnu::cold]] bool unmatched(const ber_element_header& h) {
        if (!extensible_) {
            ber_dec_seq_tag_error(next_, h.tag);
            skip(h);
            return true;
        }
        if (next_ <= resume_) {
            for (uint32_t p = next_; p < resume_ && p <= count_; ++p) {
                if (relay_ && p == container_)
                    continue;
                const ct_field_entry* f = component(p);
                if (!(f->field_flags & (FF_OPTIONAL | FF_DEFAULT))) {
                    next_ = p;
                    ber_dec_seq_tag_error(p, h.tag);
                    skip(h);
                    return true;
                }
            }
            next_ = resume_;
            if (relay_)
                capture(container_, h);
            else
                skip(h);
            return true;
        }
        if (strict_) {
            raise_tag_or_go_on(world_, MSG_TAG_NOT_RECOGNIZED, h.tag);
            skip(h);
            return false;
        }
        skip(h);
        return true;
    }

    // Decodes component m (step past it), or reports and skips a removed one.
    void decode_matched(uint32_t m, const ber_element_header* h) {
        const ct_field_entry* f = component(m);
        const char* name = ber_dec_wanted_field_name(world_, f);
        ber_dec_name_component(world_, m, name);
        next_ = m + 1;
        if (removed(f)) {
            raise_or_go_on(world_, MSG_REMOVED_FIELD, nullptr);
            if (h)
                skip(*h);
            else
                consumed_ += ber_dec_skip_element(world_, 0);
            return;
        }
        consumed_ += decode_component(m, f, name, h);
    }

    // The mandatory components that the value lacks.
    void final_checks() override {
        if (extensible_ && next_ > 1 && next_ <= count_) {
            const ct_field_entry* f = component(next_);
            const ct_field_entry* before = component(next_ - 1);
            if ((f->field_flags & FF_GROUP_MEMBER) && group_bits(f) == group_bits(before)) {
                for (uint32_t i = next_; i <= count_; ++i) {
                    const ct_field_entry* g = component(i);
                    if (group_bits(g) != group_bits(f))
                        break;
                    if (mandatory(g))
                        report_missing(MSG_GROUP_FIELD_MISSING, i);
                }
            }
        }
        for (uint32_t i = next_; i <= count_; ++i) {
            const ct_field_entry* f = component(i);
            if (!(f->field_flags & (FF_OPTIONAL | FF_DEFAULT | FF_AFTER_EXTENSION_MARKER)))
                report_missing(MSG_FIELD_OMITTED, i);
        }
    }

    uint32_t count_ = 0;
    const uint16_t* tags_ = nullptr;
    const uint16_t* alt_tags_ = nullptr;
    bool relay_ = false;
    uint32_t resume_ = 0;
    uint32_t next_ = 1;
    uint32_t passed_mandatory_addition_ = 0;
};

// --- SET -----------------------------------------------------------------------------------------

class set_decoder : public structure_decoder {
public:
    set_decoder(decode_context* context, int32_t length, int32_t eoc) : structure_decoder(context, length, eoc) {
        count_ = type_->count;
        tags_ = table_ ? table_->tag_table : nullptr;
        if (extensible_ && count_ > 0 && relay_safe_table(world_))
            container_ = unknown_extension_container(world_, type_);
        relay_ = container_ != 0;
        seen_.assign(count_ + 1, false);
        if (count_ == 1 && !relay_) {
            const ct_type_entry* only = table_field_type(world_, component(1));
            single_open_ = ber_dec_open_kind(only->kind) && type_tag_count(world_, only) == 0;
        }
    }

private:
    bool element() override {
        if (single_open_) {
            accept(1, nullptr);
            return true;
        }
        ber_element_header h;
        consumed_ += ber_dec_read_kept_header(world_, &h);
        if (h.tag == 0 && h.length == 0)
            return true;   // an end-of-contents pair where a tag was due (already reported)
        uint32_t m = tag_index_lookup(h.tag, int32_t(type_->kind_datum), tags_);
        if (m > count_ || (relay_ && m == container_))
            m = 0;
        if (m == 0) {
            if (!extensible_) {
                raise_tag_or_go_on(world_, MSG_TAG_NOT_RECOGNIZED, h.tag);
                skip(h);
            } else if (relay_) {
                capture(container_, h);
            } else {
                unknown_extension_ = true;
                skip(h);
            }
            return true;
        }
        accept(m, &h);
        return true;
    }

    // Component m found for the element: refused when removed or already received.
    void accept(uint32_t m, const ber_element_header* h) {
        const ct_field_entry* f = component(m);
        const char* name = ber_dec_wanted_field_name(world_, f);
        ber_dec_name_component(world_, m, name);
        if (removed(f) || seen_[m]) {
            raise_field_or_go_on(world_, removed(f) ? MSG_REMOVED_FIELD : MSG_FIELD_REPEATED, m);
            if (h)
                skip(*h);
            else
                consumed_ += ber_dec_skip_element(world_, 0);
            return;
        }
        seen_[m] = true;
        consumed_ += decode_component(m, f, name, h);
    }

    // Mandatory root components not received, and mandatory extension additions missing
    // before an addition (or an unknown one) that was received.
    void final_checks() override {
        uint32_t remembered = 0;
        for (uint32_t i = 1; i <= count_; ++i) {
            const ct_field_entry* f = component(i);
            if (relay_ && i == container_)
                continue;
            if (!addition(f)) {
                if (mandatory(f) && !seen_[i])
                    report_missing(MSG_FIELD_OMITTED, i);
                continue;
            }
            uint32_t last = i;
            if (f->field_flags & FF_GROUP_MEMBER)
                while (last < count_ && group_bits(component(last + 1)) == group_bits(f))
                    ++last;
            bool any_seen = false;
            for (uint32_t k = i; k <= last; ++k) {
                any_seen = any_seen || seen_[k];
                if (remembered == 0 && mandatory(component(k)) && !seen_[k])
                    remembered = k;
            }
            if ((any_seen || unknown_extension_) && remembered) {
                int32_t row = remembered >= i ? MSG_GROUP_FIELD_MISSING : MSG_MANDATORY_EXTENSION_MISSING;
                if (!(f->field_flags & FF_GROUP_MEMBER))
                    row = MSG_MANDATORY_EXTENSION_MISSING;
                for (uint32_t k = remembered; k <= last; ++k)
                    if (mandatory(component(k)) && !seen_[k])
                        report_missing(row, k);
                remembered = 0;
            }
            i = last;
        }
    }

    uint32_t count_ = 0;
    const uint16_t* tags_ = nullptr;
    bool relay_ = false;
    bool single_open_ = false;
    bool unknown_extension_ = false;
    std::vector<bool> seen_;
};

} // namespace

int32_t ber_dec_sequence(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed) {
    if (!constructed)
        raise_error(context->world, MSG_EXPECTED_CONSTRUCTED, nullptr);
    sequence_decoder decoder(context, length, eoc);
    return decoder.lean() ? decoder.run_lean() : decoder.run();
}

int32_t ber_dec_set(decode_context* context, int32_t length, int32_t eoc, uint8_t constructed) {
    if (!constructed)
        raise_error(context->world, MSG_EXPECTED_CONSTRUCTED, nullptr);
    set_decoder decoder(context, length, eoc);
    return decoder.run();
}
