// The CSV writer: a value becomes a table with one column per simple (leaf) component that its
// type can hold. The header row names each column by its component path, the first data row
// holds every list's first element, and one extra record follows for each further combination
// of list elements (an odometer over the lists, the last list varying fastest).
//
// The walk builds the data row as a tree: text pieces and list nodes, each list node holding
// the row piece of every element written. The records are then read off the tree with each
// list showing its current element, and each is delivered as soon as it is made: the memory a
// write holds is the tree and one record, whatever the number of records (at most 50 extra
// records follow the first, which bounds the text at 51 times the longest record).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/csv/csv_internal.h"
#include "runtime/notation/display_text.h"
#include "runtime/notation/resolved_notation.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/char_string_conversions.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_representation.h"

namespace {

struct csv_list;

// A piece of a row: text, the place of a list (whose current element is shown there), or a
// leaf whose display text is too long to hold (`type` set), made again each time it is written.
struct csv_piece {
    std::string text;
    csv_list* list = nullptr;
    const ct_type_entry* type = nullptr;
    const void* value = nullptr;
};
// A leaf whose display text passes this many characters is not held while a streamed write
// (csv_write_value_text) runs: its text goes out in pieces wherever a record shows it.
constexpr uint64_t CSV_STREAMED_LEAF = 1 << 20;
struct csv_row {
    std::vector<csv_piece> pieces;
    void put(const std::string& text) {
        if (pieces.empty() || pieces.back().list || pieces.back().type)
            pieces.push_back({});
        pieces.back().text += text;
    }
};
struct csv_list {
    std::vector<std::unique_ptr<csv_row>> elements;
    size_t current = 0;
};

class csv_writer {
public:
    csv_writer(VyrGlobal* world, VyrCsvContext* context, bool streamed)
        : world_(world), context_(context), o_(context->options), streamed_(streamed) {}

    // Writes the text: the header row with the first data row, then each extra record (with
    // its line break in front), each handed to `deliver` as soon as it is made. `deliver` may
    // take the text it is handed (move from it). When no record follows the first, the tree of
    // pieces is released before the first record is delivered, so that a record of one large
    // value is held once by the writer.
    void write(const ct_type_entry* type, const void* value, const std::function<void(std::string&)>& deliver);
    // True when the text of the last write holds escape sequences (in the header or in any
    // piece a record can show).
    bool needs_escapes() const;

private:
    bool scan_escapes() const;
    void walk(const ct_type_entry* type, const void* value, const char* name, bool* first);
    void walk_structure(const ct_type_entry* type, const void* value, uint32_t code, bool* first);
    void walk_list(const ct_type_entry* type, const void* value, bool* first);
    void walk_open_type(const ct_type_entry* type, const void* value, bool* first);
    void walk_simple(const ct_type_entry* type, const void* value, bool* first);
    void column(bool* first, const std::string& text);
    bool column_head(bool* first);
    void write_streamed(bool with_header, const std::function<void(std::string&)>& deliver);
    void emit(const csv_row& row, const std::function<void(std::string&)>& deliver) const;
    bool row_empty(const csv_row& row) const;
    std::string column_name(bool first_column) const;
    std::string separator() const;
    std::string render(const csv_row& row) const;
    bool row_needs_escapes(const csv_row& row) const;
    bool next_combination(csv_row& row);
    void reset(csv_row& row);
    bool unset(const ct_type_entry* type, const void* value) const {
        return !value || (world_->valueApi.unsetMarker && is_unset_value(world_, type, value));
    }

    VyrGlobal* world_;
    VyrCsvContext* context_;
    csv_options o_;
    std::vector<csv_path_entry> path_;
    std::vector<std::unique_ptr<csv_list>> lists_;
    csv_row data_;
    csv_row* current_ = &data_;
    std::string header_;
    bool header_named_ = false;     // a name is in the header row already
    bool suppressed_ = false;       // names are not written (list elements after the first)
    bool multiple_ = false;         // a list shows more than one element
    bool writing_default_ = false;  // a DEFAULT value is being written
    bool escapes_known_ = false;    // the tree was scanned for escapes (it may be gone since)
    bool escapes_ = false;
    bool streamed_ = false;         // long leaves are written in pieces, never held whole
};

std::string csv_writer::separator() const {
    char c = char(o_.separators & 0xFF);
    std::string s(1, c);
    if (o_.csv_flags & CSV_FLAG_SPACES)
        s = " " + s + " ";
    return s;
}

// The name of the column from the path: in the full format the names below the root joined
// with the header separator, in the compact format the innermost name; the root's name in
// front of the first column with the PDU-name flag; the root's name when nothing else names it.
std::string csv_writer::column_name(bool first_column) const {
    const char s = char((o_.separators >> 8) & 0xFF);
    const bool with_root = first_column && (o_.csv_flags & CSV_FLAG_PDU_NAME) && path_.size() > 1;
    auto annotated = [](const csv_path_entry& e, std::string name) {
        if (e.annotation_name)
            return name + "(" + e.annotation_name + ")";
        if (e.annotation_number > 0)
            return name + "(" + std::to_string(e.annotation_number) + ")";
        return name;
    };
    std::string text;
    if (o_.header_format == CSV_HEADER_FULL) {
        if (with_root)
            text = path_[0].name;
        for (size_t i = 1; i < path_.size(); ++i) {
            const csv_path_entry& e = path_[i];
            bool annotation = (context_->state & CSV_STATE_ANNOTATED) && (e.annotation_name || e.annotation_number > 0);
            std::string name = e.name ? e.name : "";
            if (name.empty() && !annotation)
                continue;
            if (annotation)
                name = annotated(e, name);
            if (!text.empty())
                text += s;
            text += name;
        }
    } else {
        // The last non-empty name, with the annotation met on the way back to it.
        const csv_path_entry* annotation = nullptr;
        for (size_t i = path_.size(); i-- > 1;) {
            const csv_path_entry& e = path_[i];
            if (!annotation && (context_->state & CSV_STATE_ANNOTATED) && (e.annotation_name || e.annotation_number > 0))
                annotation = &e;
            if (e.name && *e.name) {
                text = annotation ? annotated(*annotation, e.name) : std::string(e.name);
                break;
            }
        }
        if (with_root && !text.empty())
            text = std::string(path_[0].name) + s + text;
    }
    if (text.empty())
        text = path_[0].name;
    return text;
}

// One column: its name into the header row (row format) or in front of the value (column
// format), its separator, and its text. Columns outside the level limits are left out.
void csv_writer::column(bool* first, const std::string& text) {
    if (column_head(first))
        current_->put(text);
}

// Starts a column: the separator in front of it and its name in the header. False when the
// levels chosen leave the column out.
bool csv_writer::column_head(bool* first) {
    if (o_.min_level || o_.max_level) {
        int32_t level = path_.back().depth - 1;
        if ((o_.min_level && level < int32_t(o_.min_level)) || (o_.max_level && level > int32_t(o_.max_level)))
            return false;
    }
    const bool column_format = o_.record_format == CSV_RECORD_COLUMN;
    const bool first_column = *first;
    if (!first_column)
        current_->put(column_format ? "\n" : separator());
    *first = false;
    if (o_.header_format != CSV_HEADER_ABSENT &&
        (column_format || (!suppressed_ && !(o_.csv_flags & CSV_FLAG_CONTINUATION)))) {
        std::string name = column_name(first_column);
        if (column_format) {
            current_->put(name + separator());
        } else {
            if (header_named_)
                header_ += separator();
            header_ += name;
            header_named_ = true;
        }
    }
    return true;
}

void csv_writer::walk(const ct_type_entry* type, const void* value, const char* name, bool* first) {
    csv_path_entry entry{};
    entry.type = type;
    entry.name = name ? name : "";
    entry.depth = path_.empty() ? 0 : path_.back().depth + (*entry.name ? 1 : 0);
    bool circular = false;
    for (const csv_path_entry& e : path_)
        circular |= e.type == type;
    if (circular)
        context_->state |= CSV_STATE_CIRCULAR;
    path_.push_back(entry);
    struct pop {
        std::vector<csv_path_entry>* path;
        ~pop() { path->pop_back(); }
    } popper{&path_};
    if (o_.max_level && path_.size() > 1 && entry.depth > int32_t(o_.max_level))
        return;
    uint32_t code = vyrIaGetAsn1Type(world_, type);
    // An absent value of a type already on the path stands for one empty column: the walk of a
    // recursive type ends there.
    if (!value && circular && code != IA_UNKNOWN_TYPE && code != IA_CLASS) {
        column(first, "");
        return;
    }
    switch (code) {
    case IA_SEQUENCE: case IA_SET: case IA_CHOICE: case IA_CHARACTER_STRING: case IA_EMBEDDED_PDV:
        walk_structure(type, value, code, first);
        break;
    case IA_SEQUENCE_OF: case IA_SET_OF:
        walk_list(type, value, first);
        break;
    case IA_OPEN_TYPE:
        walk_open_type(type, value, first);
        break;
    case IA_UNKNOWN_TYPE: case IA_CLASS:
        if (value)
            column(first, "");
        break;
    default:
        walk_simple(type, value, first);
        break;
    }
}

void csv_writer::walk_structure(const ct_type_entry* type, const void* value, uint32_t code, bool* first) {
    const bool absent = unset(type, value);
    void* slot = const_cast<void*>(value);
    uint32_t count = vyrIaGetComponentCount(world_, type);
    bool any = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (csv_component_passed_over(world_, type, i))
            continue;
        any = true;
        const ct_type_entry* component = vyrIaGetComponentType(world_, type, i);
        const char* name = vyrIaGetComponentName(world_, type, i);
        if (absent) {
            walk(component, nullptr, name, first);
            continue;
        }
        if (vyrIaIsComponentPresent(world_, type, i, slot)) {
            void* inner = nullptr;
            vyrIaGetComponentValue(world_, type, slot, i, &inner);
            walk(component, inner, name, first);
            continue;
        }
        bool on_path = false;
        if (!(o_.csv_flags & CSV_FLAG_SAME_TYPE))
            for (const csv_path_entry& e : path_)
                on_path |= e.type == component;
        if (code == IA_CHOICE || !vn_component_required(world_, type, i) || on_path) {
            uintptr_t preset = code == IA_CHOICE ? 0 : vyrIaGetComponentDefault(world_, type, i);
            if (preset && !writing_default_) {
                writing_default_ = true;
                walk(component, reinterpret_cast<const void*>(preset), name, first);
                writing_default_ = false;
            } else {
                walk(component, nullptr, name, first);
            }
            continue;
        }
        void* inner = nullptr;
        vyrIaGetComponentValue(world_, type, slot, i, &inner);
        walk(component, inner, name, first);
    }
    if (!any)
        column(first, "");
}

void csv_writer::walk_list(const ct_type_entry* type, const void* value, bool* first) {
    const ct_type_entry* element = vyrIaGetComponentType(world_, type, 0);
    const char* element_name = vyrIaGetComponentName(world_, type, 0);
    uint64_t count = 0;
    if (!unset(type, value))
        count = list_element_count(type, value_form(type, value));
    if (count == 0 || !element) {
        if (element)
            walk(element, nullptr, element_name, first);
        return;
    }
    uint64_t shown = std::min<uint64_t>(count, o_.max_list_components);
    lists_.push_back(std::make_unique<csv_list>());
    csv_list* list = lists_.back().get();
    current_->pieces.push_back({std::string(), list});
    csv_row* outer = current_;
    const bool outer_suppressed = suppressed_;
    const bool start = *first;
    bool after_first = start;
    uintptr_t cursor = 0;
    for (uint64_t i = 0; i < shown; ++i) {
        list->elements.push_back(std::make_unique<csv_row>());
        current_ = list->elements.back().get();
        suppressed_ = outer_suppressed || (i > 0 && o_.record_format != CSV_RECORD_COLUMN);
        bool element_first = start;
        void* inner = nullptr;
        vyrIaNextElementValue(world_, type, const_cast<void*>(value), uint32_t(i), &inner, &cursor);
        walk(element, inner, element_name, &element_first);
        if (i == 0)
            after_first = element_first;
    }
    current_ = outer;
    suppressed_ = outer_suppressed;
    *first = after_first;
    if (shown > 1)
        multiple_ = true;
}

void csv_writer::walk_open_type(const ct_type_entry* type, const void* value, bool* first) {
    if (unset(type, value) || value_marked_object_kind(world_, type, value) != 0) {
        walk_simple(type, value, first);
        return;
    }
    open_type_parts parts{};
    const ct_type_entry* inner = nullptr;
    if (read_open_type(type, value_form(type, value), &parts) && parts.decoded && parts.pdu > 0)
        inner = vyrIaGetTypeHandle(world_, uint32_t(parts.pdu));
    if (!inner) {
        walk_simple(type, value, first);
        return;
    }
    uint32_t inner_code = vyrIaGetAsn1Type(world_, inner);
    bool encoded = o_.open_type_form == CSV_OPEN_TYPE_ENCODED || o_.header_format == CSV_HEADER_ABSENT ||
                   (o_.header_format == CSV_HEADER_COMPACT && csv_structured_code(world_, inner, inner_code));
    if (encoded) {
        // The encoding with the world's rules, in hexadecimal.
        VyrBuf buffer{0, nullptr};
        if (vyrIaEncodeValue(world_, inner, parts.decoded, &buffer) != 0 || !buffer.value) {
            if (!context_->deferred_code) {
                context_->deferred_code = 86;
                context_->deferred_position = uint32_t(render(*current_).size());
            }
            column(first, "");
            return;
        }
        static const char digits[] = "0123456789ABCDEF";
        std::string hex;
        for (int32_t i = 0; i < buffer.length; ++i) {
            hex += digits[buffer.value[i] >> 4];
            hex += digits[buffer.value[i] & 15];
        }
        vyrFreeMemory(world_, buffer.value);
        column(first, hex);
        return;
    }
    path_.back().annotation_name = vyrIaGetTypeName(world_, inner);
    path_.back().annotation_number = int32_t(parts.pdu);
    context_->state |= CSV_STATE_ANNOTATED;
    walk(inner, parts.decoded, "", first);
}

void csv_writer::walk_simple(const ct_type_entry* type, const void* value, bool* first) {
    if (unset(type, value)) {
        column(first, "");
        return;
    }
    int32_t marked = value_marked_object_kind(world_, type, value);
    if (marked != 0) {
        ia_marked_object_info info{};
        if (value_marked_object_info(world_, type, value, &info) != 0)
            throw csv_failure{20, std::string()};
        char text[64];
        if (marked == 1) {
            std::snprintf(text, sizeof text, ":%ld:%lu", long(info.length), static_cast<unsigned long>(info.byteOffset));
            column(first, std::string(CSV_OBJHANDLE_FILE) + static_cast<const char*>(info.data) + text);
        } else {
            std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(info.data)));
            column(first, std::string(CSV_OBJHANDLE_SOCKET) + text);
        }
        return;
    }
    // A streamed write holds the start of the text, and the whole only when it is short.
    uint64_t length = 0;
    char* text = streamed_ ? vyrIaValueToDisplayPrefix(world_, type, value, CSV_STREAMED_LEAF + 1, &length)
                           : vyrIaValueToDisplay(world_, type, value);
    if (text && length > CSV_STREAMED_LEAF) {
        vyrIaFreeText(world_, text);
        if (column_head(first))
            current_->pieces.push_back({std::string(), nullptr, type, value});
        return;
    }
    if (!text) {
        // An open type without an encoding has no text; every other failure was raised.
        if (vyrIaGetAsn1Type(world_, type) == IA_OPEN_TYPE) {
            column(first, "");
            return;
        }
        int32_t code = world_->inner->lastApiError;
        throw csv_failure{code ? code : 12, std::string(), true};
    }
    std::string copy(text);
    vyrIaFreeText(world_, text);
    column(first, copy);
}

std::string csv_writer::render(const csv_row& row) const {
    std::string text;
    for (const csv_piece& piece : row.pieces) {
        if (piece.list) {
            text += render(*piece.list->elements[piece.list->current]);
        } else if (piece.type) {
            vyrIaValueToDisplayStream(
                world_, piece.type, piece.value,
                [](void* to, const char* characters, size_t length) {
                    static_cast<std::string*>(to)->append(characters, length);
                },
                &text, nullptr);
        } else {
            text += piece.text;
        }
    }
    return text;
}

// True when the record that `row` shows now is empty (a long leaf never is).
bool csv_writer::row_empty(const csv_row& row) const {
    for (const csv_piece& piece : row.pieces) {
        if (piece.type || (piece.list ? !row_empty(*piece.list->elements[piece.list->current]) : !piece.text.empty()))
            return false;
    }
    return true;
}

// Hands the record that `row` shows now to `deliver` piece by piece: a long leaf in the pieces
// of its display text as they are made.
void csv_writer::emit(const csv_row& row, const std::function<void(std::string&)>& deliver) const {
    for (const csv_piece& piece : row.pieces) {
        if (piece.list) {
            emit(*piece.list->elements[piece.list->current], deliver);
        } else if (piece.type) {
            struct sink_state {
                const std::function<void(std::string&)>* deliver;
            } state{&deliver};
            int32_t code = vyrIaValueToDisplayStream(
                world_, piece.type, piece.value,
                [](void* to, const char* characters, size_t length) {
                    std::string text(characters, length);
                    (*static_cast<sink_state*>(to)->deliver)(text);
                },
                &state, nullptr);
            if (code != 0)
                throw csv_failure{code, std::string(), true};
        } else if (!piece.text.empty()) {
            std::string text = piece.text;
            deliver(text);
        }
    }
}

// The records of a streamed write: the header, then each record as its pieces are made (the
// same text as write's, in more pieces).
void csv_writer::write_streamed(bool with_header, const std::function<void(std::string&)>& deliver) {
    const bool more_records = o_.max_list_components != 1 && multiple_;
    bool written = false;
    if (with_header) {
        context_->header_length = uint32_t(std::min<size_t>(header_.size() + 1, UINT32_MAX));
        std::string text = header_;
        deliver(text);
        written = true;
        if (!row_empty(data_)) {
            std::string line = "\n";
            deliver(line);
            emit(data_, deliver);
        }
    } else if (!row_empty(data_)) {
        emit(data_, deliver);
        written = true;
    }
    uint32_t extra = 0;
    if (more_records) {
        while (extra < CSV_MAX_EXTRA_RECORDS && next_combination(data_)) {
            if (written) {
                std::string line = "\n";
                deliver(line);
            }
            written = written || !row_empty(data_);
            emit(data_, deliver);
            ++extra;
        }
    }
    context_->extra_records = extra;
}

void csv_writer::reset(csv_row& row) {
    for (csv_piece& piece : row.pieces)
        if (piece.list) {
            piece.list->current = 0;
            for (auto& element : piece.list->elements)
                reset(*element);
        }
}

// Moves the odometer one step over the lists shown in `row` (document order, the last list
// fastest; lists nested in an element take part while it is shown and restart when an
// enclosing list moves). False when every combination was shown.
bool csv_writer::next_combination(csv_row& row) {
    for (size_t i = row.pieces.size(); i-- > 0;) {
        csv_list* list = row.pieces[i].list;
        if (!list)
            continue;
        if (next_combination(*list->elements[list->current]))
            return true;
        if (list->current + 1 < list->elements.size()) {
            ++list->current;
            reset(*list->elements[list->current]);
            return true;
        }
        list->current = 0;
        reset(*list->elements[0]);
    }
    return false;
}

void csv_writer::write(const ct_type_entry* type, const void* value,
                       const std::function<void(std::string&)>& deliver) {
    const char* root = vyrIaGetTypeName(world_, type);
    bool first = true;
    walk(type, value, root && *root ? root : "Unnamed", &first);
    const bool header_wanted = o_.header_format != CSV_HEADER_ABSENT && !(o_.csv_flags & CSV_FLAG_CONTINUATION);
    const bool with_header = o_.record_format != CSV_RECORD_COLUMN && header_wanted;
    if (streamed_) {
        escapes_ = scan_escapes();
        escapes_known_ = true;
        write_streamed(with_header, deliver);
        return;
    }
    std::string record = render(data_);
    escapes_ = scan_escapes();
    escapes_known_ = true;
    const bool more_records = o_.max_list_components != 1 && multiple_;
    if (!more_records) {
        // The pieces are rendered: nothing reads them again.
        data_ = csv_row{};
        lists_.clear();
        current_ = &data_;
    }
    bool written = false;   // a text is out already: the next record starts with a line break
    if (with_header) {
        context_->header_length = uint32_t(std::min<size_t>(header_.size() + 1, UINT32_MAX));
        std::string text;
        text.reserve(header_.size() + (record.empty() ? 0 : record.size() + 1));
        text += header_;
        if (!record.empty()) {
            text += '\n';
            text += record;
        }
        record = std::string();
        deliver(text);
        written = true;
    } else if (!record.empty()) {
        deliver(record);
        written = true;
    }
    uint32_t extra = 0;
    if (more_records) {
        while (extra < CSV_MAX_EXTRA_RECORDS && next_combination(data_)) {
            record = render(data_);
            if (written)
                record.insert(record.begin(), '\n');
            deliver(record);
            written = written || !record.empty();
            ++extra;
        }
    }
    context_->extra_records = extra;
}

bool csv_writer::row_needs_escapes(const csv_row& row) const {
    for (const csv_piece& piece : row.pieces) {
        if (piece.list) {
            for (const auto& element : piece.list->elements)
                if (row_needs_escapes(*element))
                    return true;
        } else if (vyrIaNeedsEscapes(world_, piece.text.c_str())) {
            return true;
        }
    }
    return false;
}

bool csv_writer::needs_escapes() const {
    return escapes_known_ ? escapes_ : scan_escapes();
}

bool csv_writer::scan_escapes() const {
    return vyrIaNeedsEscapes(world_, header_.c_str()) || row_needs_escapes(data_);
}

// The options of a write: the zero formats and separators take their defaults unless both
// formats are set, in which case the separators must be supported ones (84, 85).
void settle_write_options(csv_options* o) {
    if (o->record_format && o->header_format) {
        char header = char((o->separators >> 8) & 0xFF);
        char column = char(o->separators & 0xFF);
        if (header && !std::strchr("-_./\\", header))
            throw csv_failure{85, std::string(1, header)};
        if (column && !std::strchr(",;:=", column))
            throw csv_failure{84, std::string(1, column)};
        return;
    }
    if (!o->header_format)
        o->header_format = CSV_HEADER_FULL;
    if (!o->record_format)
        o->record_format = CSV_RECORD_ROW;
    if (!(o->separators & 0xFF))
        o->separators |= ',';
    if (!(o->separators & 0xFF00))
        o->separators |= uint32_t('_') << 8;
}

// The context of a conversion, created with the default options when the world has none.
VyrCsvContext* context_with_defaults(VyrGlobal* world) {
    if (auto* context = csv_context(world))
        return context;
    csv_options defaults = csv_default_options();
    auto* context = vyrIaInitCsv(world, &defaults);
    if (!context)
        throw csv_failure{1, std::string()};
    return context;
}

// Writes the CSV text of the value, handing each piece (the header row with the first data
// row, then each extra record) to `deliver` as it is made; *escaped (when given) tells whether
// the text holds escape sequences. The context's options, flags and state are as before
// afterwards. Failures are thrown as csv_failure (also one that `deliver` throws).
void write_csv(VyrGlobal* world, const ct_type_entry* type, const void* value,
               const std::function<void(std::string&, bool escaped)>& deliver, bool streamed = false) {
    if (!type)
        throw csv_failure{20, std::string()};
    VyrCsvContext* context = context_with_defaults(world);
    csv_options saved = context->options;
    uint32_t saved_extra = world->inner->apiStateBits;
    struct restore {
        VyrGlobal* world;
        VyrCsvContext* context;
        csv_options options;
        uint32_t extra;
        ~restore() {
            context->options.csv_flags = options.csv_flags;
            context->state = 0;
            context->deferred_code = 0;
            context->deferred_position = 0;
            world->inner->apiStateBits = extra;
        }
    } restorer{world, context, saved, saved_extra};
    settle_write_options(&context->options);
    if (type == context->last_type)
        context->options.csv_flags |= CSV_FLAG_SAME_TYPE;
    world->inner->apiStateBits |= IA_EXTRA_CSV;
    csv_writer writer(world, context, streamed);
    bool escaped = false;
    bool asked = false;
    writer.write(type, value, [&](std::string& piece) {
        // The tree is complete when the first piece comes: whether any record holds escapes
        // is known then, before anything is delivered.
        if (!asked) {
            escaped = writer.needs_escapes();
            asked = true;
        }
        deliver(piece, escaped);
    });
    // The defaults that a write settles stay for the reader and later writes; the flags go back.
    context->last_type = (context->state & CSV_STATE_CIRCULAR) ? nullptr : type;
    if (context->deferred_code)
        throw csv_failure{context->deferred_code, std::string()};
}

struct to_csv_call {
    const ct_type_entry* type;
    const void* value;
    VyrBuf* out;
    FILE* file;
    const char* file_name;
    bool to_file;
};

int32_t raise_failure(VyrGlobal* world, const csv_failure& failure) {
    if (failure.raised)
        return failure.code;
    return api_raise_error(world, failure.code, failure.text.empty() ? nullptr : failure.text.c_str(), nullptr);
}

// The longest text handed back in a block or a caller's buffer: its length is a 32-bit count.
constexpr size_t CSV_LONGEST_TEXT = 0x7FFFFFFE;

int32_t to_csv_body(VyrGlobal* world, void* argument) {
    auto* call = static_cast<to_csv_call*>(argument);
    std::string text;   // the text kept for a block or a caller's buffer
    bool first = true;
    size_t written = 0; // characters written to a file
    if (auto* context = csv_context(world))
        context->output_length = 0;
    try {
        write_csv(world, call->type, call->value, [&](std::string& piece, bool escaped) {
            const uint32_t flags = csv_context(world)->options.csv_flags;
            std::string converted;
            std::string* out = &piece;
            // Escape sequences of non-printable characters become UTF-8, behind a byte-order
            // mark in front of the whole text.
            if (!(flags & CSV_FLAG_TEXT_MODE) && escaped) {
                VyrIaUnescaped octets{};
                if (vyrIaUnescapeText(world, piece.c_str(), &octets, first && !(flags & CSV_FLAG_CONTINUATION)) == 0) {
                    converted.assign(reinterpret_cast<const char*>(octets.octets), octets.length);
                    vyrFreeMemory(world, octets.octets);
                    out = &converted;
                }
            }
            first = false;
            if (call->to_file) {
                if (std::fwrite(out->data(), 1, out->size(), call->file) != out->size())
                    throw csv_failure{72, call->file_name ? call->file_name : ""};
                written += out->size();
                return;
            }
            if (call->out->value && (call->out->length < 0 || text.size() + out->size() + 1 > size_t(call->out->length)))
                throw csv_failure{92, std::string()};
            if (text.size() + out->size() > CSV_LONGEST_TEXT)
                throw csv_failure{71, std::string()};
            // The first piece is taken as it is (a record of one large value is not copied).
            if (text.empty())
                text = std::move(*out);
            else
                text += *out;
        });
    } catch (const csv_failure& failure) {
        return raise_failure(world, failure);
    }
    // The writer made the context: the length of what it produced is kept there.
    auto* context = csv_context(world);
    if (call->to_file) {
        context->output_length = uint32_t(written);
        return 0;
    }
    if (call->out->value) {
        std::memcpy(call->out->value, text.c_str(), text.size() + 1);
        call->out->length = int32_t(text.size());
        context->output_length = uint32_t(text.size());
        return 0;
    }
    auto* block = static_cast<char*>(vyrGetMemory(world, std::max<size_t>(text.size() + 1, 1)));
    if (!block)
        return api_raise_error(world, 1, nullptr, nullptr);
    std::memcpy(block, text.c_str(), text.size() + 1);
    call->out->value = reinterpret_cast<unsigned char*>(block);
    call->out->length = int32_t(text.size());
    context->output_length = uint32_t(text.size());
    return 0;
}

} // namespace

int32_t vyrIaValueToCsv(VyrGlobal* world, const void* type, const void* value, VyrBuf* out) {
    if (!world || !world->inner)
        return 6;
    if (!value || !out)
        return api_raise_error(world, 15, nullptr, nullptr);
    to_csv_call call{static_cast<const ct_type_entry*>(type), value, out, nullptr, nullptr, false};
    bool opened = false;
    if (out->value && vn_marked_kind(world, reinterpret_cast<intptr_t>(out->value)) == 1) {
        auto* context = csv_context(world);
        call.to_file = true;
        call.file_name = static_cast<const char*>(vyrGetMarkedObject(world, reinterpret_cast<VyrHandle>(out->value)));
        if (context && context->user_data) {
            call.file = static_cast<FILE*>(context->user_data);
        } else {
            call.file = call.file_name ? std::fopen(call.file_name, "wt") : nullptr;
            if (!call.file)
                return api_raise_error(world, 45, call.file_name, nullptr);
            opened = true;
        }
        if (out->length >= 1 && std::fseek(call.file, out->length, SEEK_SET) != 0) {
            if (opened)
                std::fclose(call.file);
            return api_raise_error(world, 72, call.file_name, nullptr);
        }
    }
    uint32_t flags = world->valueApi.optionBits;
    int32_t rc = api_trapped(world, to_csv_body, &call);
    world->valueApi.optionBits = flags;
    if (opened)
        std::fclose(call.file);
    return rc;
}

int32_t vyrIaPduValueToCsv(VyrGlobal* world, int32_t pdu, const void* value, VyrBuf* out) {
    const ct_type_entry* type = pdu > 0 ? vyrIaGetTypeHandle(world, uint32_t(pdu)) : nullptr;
    return vyrIaValueToCsv(world, type, value, out);
}

int32_t csv_write_value_text(VyrGlobal* world, const ct_type_entry* type, const void* value) {
    return csv_write_value_pieces(
        world, type, value,
        [](void* to, const char* characters, size_t) { vyrPrint(static_cast<VyrGlobal*>(to), "%s", characters); },
        world);
}

int32_t csv_write_value_pieces(VyrGlobal* world, const ct_type_entry* type, const void* value,
                               void (*sink)(void* context, const char* characters, size_t length), void* context) {
    try {
        write_csv(
            world, type, value, [&](std::string& piece, bool) { sink(context, piece.c_str(), piece.size()); }, true);
    } catch (const csv_failure& failure) {
        return raise_failure(world, failure);
    }
    return 0;
}
