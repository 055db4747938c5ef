// A small control-table builder for the run-time's tests, until the compiler's table builder
// exists. It writes the records of runtime/core/control_table.h exactly: word 0 of the aux
// table is 0, PDU numbers start at 1, the header carries format version 15.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "runtime/core/control_table.h"

class TableBuilder {
public:
    TableBuilder() : aux_{0} {}

    // Adds a type entry and returns its index.
    uint16_t add_type(const ct_type_entry& entry) {
        types_.push_back(entry);
        return uint16_t(types_.size() - 1);
    }
    ct_type_entry& type(uint16_t index) { return types_[index]; }

    // Adds the consecutive field entries of one type; returns the index of the first.
    uint16_t add_fields(const std::vector<ct_field_entry>& fields) {
        uint16_t first = uint16_t(fields_.size());
        fields_.insert(fields_.end(), fields.begin(), fields.end());
        return first;
    }

    // Adds a run of aux words; returns the index of the first.
    uint16_t add_aux(const std::vector<ct_aux_word>& words) {
        uint16_t first = uint16_t(aux_.size());
        aux_.insert(aux_.end(), words.begin(), words.end());
        return first;
    }
    // Keeps a name (with its prefix bytes) alive as long as the builder; returns its text.
    const char* name(const std::string& text) {
        names_.push_back(text);
        return names_.back().c_str();
    }

    // Adds a run of constraint entries; returns the index of the first.
    uint16_t add_constraints(const std::vector<ct_constraint_entry>& entries) {
        uint16_t first = uint16_t(constraints_.size());
        constraints_.insert(constraints_.end(), entries.begin(), entries.end());
        return first;
    }

    // Makes type `index` PDU number pdu_count + 1; returns that number.
    int32_t add_pdu(uint16_t index) {
        pdus_.push_back(index);
        return int32_t(pdus_.size());
    }
    // A PDU number that names no type.
    int32_t add_pdu_without_type() { return add_pdu(CT_NO_TYPE); }

    // The header over the records added so far, with the init routine that vyrinit calls.
    const control_table* build(uint16_t flags = CT_NAMES_PRESENT | CT_ALWAYS_SET | CT_ALPHABET_MAPS,
                               void (*init_routine)(VyrGlobal*) = nullptr) {
        header_ = control_table{};
        header_.init_routine = init_routine;
        header_.pdu_tag_list_start = 0;
        header_.format_version = CT_FORMAT_VERSION;
        header_.flags = flags;
        header_.pdu_count = uint16_t(pdus_.size());
        header_.type_count = uint16_t(types_.size());
        header_.pdu_table = pdus_.empty() ? nullptr : pdus_.data();
        header_.type_table = types_.data();
        header_.field_table = fields_.empty() ? nullptr : fields_.data();
        header_.aux_table = aux_.data();
        header_.constraint_table = constraints_.empty() ? nullptr : constraints_.data();
        return &header_;
    }

    // Entries of common kinds. `size` is the C size of the value.
    static ct_type_entry entry(uint32_t kind, uint32_t c_size, const char* name = nullptr) {
        ct_type_entry e{};
        e.upper_bound = 0xFFFFFFFFu;
        e.kind = kind;
        e.c_size = c_size;
        e.name = name;
        if (!name)
            e.type_flags |= TF_ANONYMOUS;
        return e;
    }
    // A constraint entry, and a value word of two 16-bit halves.
    static ct_constraint_entry constraint(uint8_t link, uint8_t kind, uintptr_t value) {
        ct_constraint_entry e{};
        e.link = link;
        e.ckind = kind;
        e.value = value;
        return e;
    }
    static uintptr_t halves(uint32_t high, uint32_t low) { return (uintptr_t(high) << 16) | low; }
    // An anonymous type of `kind` with a 4-byte leading integer whose constraint list is `entries`.
    uint16_t add_constrained(uint32_t kind, uint32_t c_size, const std::vector<ct_constraint_entry>& entries) {
        uint16_t t = add_type(entry(kind, c_size));
        types_[t].aux_word = 4;
        types_[t].type_flags |= TF_CONSTRAINT_RUN;
        types_[t].constraint_index = add_constraints(entries);
        return t;
    }
    static ct_field_entry field(uint32_t offset, uint16_t type_index, int16_t presence_bit = -1,
                                uint16_t flags = 0, uint16_t aux_index = 0) {
        ct_field_entry f{};
        f.offset = offset;
        f.type_index = type_index;
        f.presence_bit = presence_bit;
        f.field_flags = flags;
        f.aux_index = aux_index;
        return f;
    }

private:
    std::vector<ct_type_entry> types_;
    std::vector<ct_field_entry> fields_;
    std::vector<ct_aux_word> aux_;
    std::vector<uint16_t> pdus_;
    std::vector<ct_constraint_entry> constraints_;
    std::deque<std::string> names_;
    control_table header_{};
};
