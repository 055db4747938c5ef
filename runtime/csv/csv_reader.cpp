// The CSV reader: one CSV record (the header row, when there is one, and one data row) back
// into a value of a PDU type. Column names are matched against the component paths of the
// type, each cell is parsed by the value-notation parser under the CSV rules, and the record
// format, the header format and the separators are detected from the text when the options
// leave them 0. The header of the first record is kept, so that the following records of the
// same CSV text can be read without one.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/memory_manager.h"
#include "runtime/csv/csv_cells.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/csv/csv_internal.h"
#include "runtime/notation/number_notation.h"
#include "runtime/notation/simple_value_parsers.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/whole_values.h"

namespace {

// Character classes of the CSV text.
enum csv_class : int {
    CLASS_OTHER = 0,          // a letter or digit, or any other character
    CLASS_COLUMN_SEP = 1,
    CLASS_HEADER_SEP = 2,
    CLASS_COLUMN_CANDIDATE = 3,
    CLASS_HEADER_CANDIDATE = 4,
    CLASS_LINE_END = 7,
    CLASS_END = 8,
};

bool alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool blank(char c) {
    return c == ' ' || c == '\t';
}

// The text of an error: from p up to its line end.
std::string line_text(const char* p) {
    if (!p)
        return std::string();
    size_t n = 0;
    while (p[n] && p[n] != '\n' && p[n] != '\r')
        ++n;
    return std::string(p, n);
}

// Deepest nesting of types the reader and the detection follow.
constexpr size_t CSV_MAX_DEPTH = 256;

class csv_reader {
public:
    csv_reader(VyrGlobal* world, VyrCsvContext* context) : world_(world), context_(context), o_(context->options) {}

    // Reads the record at *cursor into *out. Failures are thrown as csv_failure.
    void read_record(const ct_type_entry* type, const char** cursor, void** out);

private:
    int classify(const char** cursor, bool header);
    int peek(const char* p, bool header) const;
    char column_separator() const { return char(o_.separators & 0xFF); }
    char header_separator() const { return char((o_.separators >> 8) & 0xFF); }
    void set_column_separator(char c) { o_.separators = (o_.separators & ~0xFFu) | uint8_t(c); }
    void set_header_separator(char c) { o_.separators = (o_.separators & ~0xFF00u) | (uint32_t(uint8_t(c)) << 8); }
    void pass_blanks(const char** p, bool note);
    void take_column_separator(const char** p);

    int32_t read_value(const ct_type_entry* type, const char** cursor, const char* name, void** out,
                       bool may_be_empty, bool* column_read);
    int32_t read_by_code(const ct_type_entry* type, uint32_t code, const char** cursor, void** out, bool may_be_empty,
                         bool* column_read, bool circular);
    int32_t read_structure(const ct_type_entry* type, uint32_t code, const char** cursor, void** out,
                           bool may_be_empty, bool* column_read, bool circular);
    int32_t read_list(const ct_type_entry* type, const char** cursor, void** out, bool* column_read, bool circular);
    int32_t read_cell(const ct_type_entry* type, uint32_t code, const char** cursor, void** out, bool may_be_empty,
                      bool* column_read, bool circular);
    int32_t read_open_type(const ct_type_entry* type, const char** cursor, const char* column_start,
                           const char* header_start, bool* column_read, void** out);
    int32_t pass_separator(const char** cursor, bool* column_read);
    int32_t read_column_name(const char** cursor);
    int32_t match_names(const char** text);
    int32_t read_annotation(const char** text, int32_t* number);

    int32_t detect(const ct_type_entry* type, const char* level_name, const char** cursor, uint32_t* columns);
    int32_t detect_leaf(const ct_type_entry* type, const char* name, const char** cursor, uint32_t* columns);

    bool structured(const ct_type_entry* type) {
        return csv_structured_code(world_, type, vyrIaGetAsn1Type(world_, type));
    }

    VyrGlobal* world_;
    VyrCsvContext* context_;
    csv_options& o_;
    std::vector<csv_path_entry> path_;
    std::vector<const ct_type_entry*> detect_walk_;
    const char* header_start_ = nullptr;
    const char* header_cursor_ = nullptr;   // the next column name in the header; null: no header record
    bool deferred_ = false;
};

void csv_reader::pass_blanks(const char** p, bool note) {
    const char* q = *p;
    while (blank(*q))
        ++q;
    if (note && q != *p)
        o_.csv_flags |= CSV_FLAG_SPACES;
    *p = q;
}

// Passes the column separator (or a candidate, which becomes it) at *p and the blanks after it.
void csv_reader::take_column_separator(const char** p) {
    if (column_separator() != **p)
        set_column_separator(**p);
    ++*p;
    pass_blanks(p, true);
}

int csv_reader::peek(const char* p, bool header) const {
    char c = *p;
    if (c == '\0')
        return CLASS_END;
    if (c == '\n' || c == '\r')
        return CLASS_LINE_END;
    if (header && header_separator() && c == header_separator())
        return CLASS_HEADER_SEP;
    if (column_separator() && c == column_separator())
        return CLASS_COLUMN_SEP;
    if (alnum(c))
        return CLASS_OTHER;
    if (header && !header_separator() && c && std::strchr("-_./\\", c))
        return CLASS_HEADER_CANDIDATE;
    if (!header && !column_separator() && c && std::strchr(",;:=", c))
        return CLASS_COLUMN_CANDIDATE;
    return CLASS_OTHER;
}

// Classifies the character at the cursor; blanks in front of it are passed over (outside header
// text they set the spaces option).
int csv_reader::classify(const char** cursor, bool header) {
    pass_blanks(cursor, !header);
    return peek(*cursor, header);
}

// ---- Detection ---------------------------------------------------------------------------------

// Whether `text` begins with `name` followed by no letter or digit.
bool begins_with_name(const char* text, const char* name) {
    size_t n = name ? std::strlen(name) : 0;
    return n && std::strncmp(text, name, n) == 0 && !alnum(text[n]);
}

int32_t csv_reader::detect_leaf(const ct_type_entry* type, const char* name, const char** cursor,
                                uint32_t* columns) {
    if (!name || !*name) {
        ++*columns;
        return 0;
    }
    const char* p = *cursor;
    if (!begins_with_name(p, name)) {
        if (*columns == 1) {
            o_.record_format = CSV_RECORD_COLUMN;
            return 0;
        }
        if (o_.header_format == 0 || o_.header_format == CSV_HEADER_ABSENT) {
            o_.header_format = CSV_HEADER_ABSENT;
            return 0;
        }
        return 79;
    }
    p += std::strlen(name);
    if (o_.header_format != CSV_HEADER_FULL)
        o_.header_format = CSV_HEADER_COMPACT;
    if (o_.record_format == 0 && *columns > 0)
        o_.record_format = CSV_RECORD_ROW;
    if (vyrIaGetAsn1Type(world_, type) == IA_OPEN_TYPE && *p == '(') {
        int32_t number = 0;
        const char* q = p;
        int32_t rc = read_annotation(&q, &number);
        if (rc != 0) {
            o_.open_type_form = CSV_OPEN_TYPE_ENCODED;
            if (peek(q, false) != CLASS_LINE_END)
                return rc;
        }
        int cls = peek(q, true);
        if (rc == 0 && (cls == CLASS_HEADER_SEP || cls == CLASS_HEADER_CANDIDATE)) {
            // The columns of the annotated PDU follow, named "name(annotation)" and theirs.
            o_.open_type_form = 0;
            o_.header_format = CSV_HEADER_FULL;
            const ct_type_entry* pdu = vyrIaGetTypeHandle(world_, uint32_t(number));
            if (pdu && structured(pdu)) {
                const std::string level(*cursor, size_t(q - *cursor));
                return detect(pdu, level.c_str(), cursor, columns);
            }
        }
        p = q;
    }
    switch (classify(&p, false)) {
    case CLASS_COLUMN_CANDIDATE: case CLASS_COLUMN_SEP:
        take_column_separator(&p);
        ++*columns;
        break;
    case CLASS_LINE_END:
        o_.record_format = CSV_RECORD_ROW;
        break;
    case CLASS_END:
        *cursor = p;
        return 81;
    default:
        o_.header_format = CSV_HEADER_ABSENT;
        ++*columns;
        break;
    }
    *cursor = p;
    return 0;
}

// Walks the type the way the writer names its columns and learns the formats and separators
// from the text at the cursor. A type already on the walk is a leaf: a recursive type ends.
int32_t csv_reader::detect(const ct_type_entry* type, const char* level_name, const char** cursor,
                           uint32_t* columns) {
    uint32_t code = vyrIaGetAsn1Type(world_, type);
    if (code == IA_CLASS)
        return 12;
    bool circular = false;
    for (const ct_type_entry* t : detect_walk_)
        circular |= t == type;
    bool list = code == IA_SEQUENCE_OF || code == IA_SET_OF;
    bool structure = code == IA_SEQUENCE || code == IA_SET || code == IA_CHOICE || code == IA_CHARACTER_STRING ||
                     code == IA_EMBEDDED_PDV;
    std::vector<uint32_t> components;
    if (structure || list) {
        uint32_t count = list ? 1 : vyrIaGetComponentCount(world_, type);
        for (uint32_t i = 0; i < count; ++i)
            if (list || !csv_component_passed_over(world_, type, i))
                components.push_back(i);
    }
    if (circular || components.empty() || detect_walk_.size() >= CSV_MAX_DEPTH)
        return detect_leaf(type, level_name, cursor, columns);
    detect_walk_.push_back(type);
    struct pop {
        std::vector<const ct_type_entry*>* walk;
        ~pop() { walk->pop_back(); }
    } popper{&detect_walk_};
    const char* first_position = nullptr;
    for (size_t k = 0; k < components.size(); ++k) {
        uint32_t i = components[k];
        const char* p = *cursor;
        if (*p == '\0')
            return 82;
        if ((*p == '\n' || *p == '\r') && o_.record_format != CSV_RECORD_ROW) {
            o_.record_format = CSV_RECORD_COLUMN;
            p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
        }
        const char* name = vyrIaGetComponentName(world_, type, i);
        bool named = name && *name;
        bool repeated = false;
        if (k > 0 && first_position &&
            (o_.header_format == CSV_HEADER_FULL || o_.header_format == CSV_HEADER_COMPACT)) {
            // The header text up to the level's first component is repeated in front of this one.
            size_t n = first_position > header_start_ ? size_t(first_position - header_start_) : 0;
            if (n > 0 && std::strncmp(header_start_, p, n) == 0) {
                p += n;
                if (o_.record_format == 0)
                    o_.record_format = CSV_RECORD_ROW;
                o_.header_format = CSV_HEADER_FULL;
            } else if (o_.header_format == CSV_HEADER_FULL) {
                o_.record_format = CSV_RECORD_COLUMN;
            }
            repeated = true;
        }
        if (!repeated && named && level_name && *level_name) {
            if (begins_with_name(p, level_name)) {
                const char* after = p + std::strlen(level_name);
                int cls = peek(after, true);
                if (cls == CLASS_HEADER_SEP || cls == CLASS_HEADER_CANDIDATE) {
                    if (cls == CLASS_HEADER_CANDIDATE)
                        set_header_separator(*after);
                    p = after + 1;
                    if (level_name[0] >= 'A' && level_name[0] <= 'Z') {
                        o_.csv_flags |= CSV_FLAG_PDU_NAME;
                        o_.header_format = CSV_HEADER_COMPACT;
                        if (k == 0)
                            header_start_ = p;
                    } else {
                        o_.header_format = CSV_HEADER_FULL;
                    }
                    if (k == 0)
                        first_position = p;
                } else {
                    // The level's name without a header separator behind it.
                    p = after;
                    int data = classify(&p, false);
                    if (o_.header_format == CSV_HEADER_FULL &&
                        (data == CLASS_COLUMN_SEP || data == CLASS_COLUMN_CANDIDATE)) {
                        take_column_separator(&p);
                        ++*columns;
                    } else if (o_.header_format == CSV_HEADER_FULL && data == CLASS_LINE_END) {
                        o_.record_format = CSV_RECORD_ROW;
                    } else if (*columns > 0 || o_.header_format || o_.record_format) {
                        *cursor = p;
                        return 79;
                    } else {
                        o_.header_format = CSV_HEADER_ABSENT;
                    }
                    *cursor = p;
                    return 0;
                }
            } else {
                if (o_.header_format == CSV_HEADER_FULL && !(level_name[0] >= 'A' && level_name[0] <= 'Z')) {
                    if (*columns != 1) {
                        *cursor = p;
                        return 79;
                    }
                    o_.record_format = CSV_RECORD_COLUMN;
                    *cursor = p;
                    return 0;
                }
                if (!alnum(*p) && o_.header_format == 0) {
                    o_.header_format = CSV_HEADER_ABSENT;
                    *cursor = p;
                    return 0;
                }
            }
        }
        *cursor = p;
        const ct_type_entry* component = vyrIaGetComponentType(world_, type, i);
        if (!component)
            return 12;
        int32_t rc = detect(component, named ? name : level_name, cursor, columns);
        if (rc != 0) {
            if (o_.header_format == CSV_HEADER_COMPACT && o_.record_format != CSV_RECORD_COLUMN && *columns > 1)
                return 0;
            return rc;
        }
        if (o_.header_format == CSV_HEADER_ABSENT)
            return 0;
        if (o_.header_format && o_.record_format &&
            !(o_.header_format == CSV_HEADER_COMPACT && o_.record_format == CSV_RECORD_ROW && *columns <= 1))
            return 0;
    }
    return 0;
}

// ---- Column names ------------------------------------------------------------------------------

// Reads "(annotation)" at *text: a PDU number or a PDU type name. 79 when it names no PDU.
int32_t csv_reader::read_annotation(const char** text, int32_t* number) {
    const char* p = *text;
    if (*p != '(')
        return 0;
    ++p;
    const char* start = p;
    while (alnum(*p) || *p == '-' || *p == '_')
        ++p;
    std::string word(start, size_t(p - start));
    if (*p == ')')
        ++p;
    *text = p;
    if (word.empty())
        return 79;
    if (word[0] >= '0' && word[0] <= '9') {
        long n = std::strtol(word.c_str(), nullptr, 10);
        if (n <= 0 || n > INT32_MAX)
            return 79;
        *number = int32_t(n);
        return 0;
    }
    const ct_type_entry* pdu = vyrIaFindPduByName(world_, word.c_str());
    int32_t n = pdu ? vyrIaGetPduNumber(world_, pdu) : 0;
    if (n <= 0)
        return 79;
    *number = n;
    return 0;
}

// Matches the names of the path at *text (the header cursor, or the cursor in the column format).
int32_t csv_reader::match_names(const char** text) {
    const char* p = *text;
    auto separator_then = [&](const char** q) {
        int cls = peek(*q, true);
        if (cls == CLASS_HEADER_CANDIDATE)
            set_header_separator(**q);
        if (cls != CLASS_HEADER_SEP && cls != CLASS_HEADER_CANDIDATE)
            return false;
        ++*q;
        return true;
    };
    // A name that matches but carries an annotation that names no PDU does not match.
    auto match = [&](csv_path_entry& e, const char** q) {
        if (!begins_with_name(*q, e.name))
            return false;
        *q += std::strlen(e.name);
        if (**q == '(') {
            int32_t number = 0;
            if (read_annotation(q, &number) != 0)
                return false;
            if (vyrIaGetAsn1Type(world_, e.type) == IA_OPEN_TYPE) {
                e.annotation_number = number;
                o_.open_type_form = 0;
            }
        }
        return true;
    };
    bool consumed = false;
    if (begins_with_name(p, path_[0].name)) {
        // The PDU's name is optional in front of the first name.
        const char* q = p + std::strlen(path_[0].name);
        if (separator_then(&q) || path_.size() == 1) {
            p = path_.size() == 1 ? q : q;
            consumed = true;
        }
    }
    std::vector<size_t> named;
    for (size_t i = 1; i < path_.size(); ++i)
        if (path_[i].name && *path_[i].name)
            named.push_back(i);
    if (named.empty()) {
        *text = p;
        return consumed || path_.size() == 1 ? 0 : 79;
    }
    size_t from = 0;
    if (o_.header_format != CSV_HEADER_FULL) {
        const char* q = p;
        if (match(path_[named.back()], &q)) {
            *text = q;
            return 0;
        }
        // A path written in full: the first entry whose name the text begins with.
        from = named.size();
        for (size_t k = 0; k < named.size(); ++k)
            if (begins_with_name(p, path_[named[k]].name)) {
                from = k;
                break;
            }
        if (from == named.size())
            return 79;
        o_.header_format = CSV_HEADER_FULL;
    }
    for (size_t k = from; k < named.size(); ++k) {
        if (k > from && !separator_then(&p))
            return 79;
        if (!match(path_[named[k]], &p))
            return 79;
    }
    *text = p;
    return 0;
}

int32_t csv_reader::read_column_name(const char** cursor) {
    if (o_.header_format == 0 || o_.header_format == CSV_HEADER_ABSENT)
        return 0;
    if (o_.header_format != CSV_HEADER_COMPACT && o_.header_format != CSV_HEADER_FULL)
        return 79;
    const bool in_header = header_cursor_ != nullptr;
    if (!in_header && o_.record_format != CSV_RECORD_COLUMN)
        return 0;
    const char* p = in_header ? header_cursor_ : *cursor;
    int32_t rc = match_names(&p);
    if (rc != 0)
        return rc;
    int cls = peek(p, true);
    if (cls == CLASS_HEADER_SEP || cls == CLASS_HEADER_CANDIDATE) {
        // More names follow: the columns of an annotated open type's structured PDU.
        const csv_path_entry& last = path_.back();
        const ct_type_entry* pdu =
            last.annotation_number > 0 ? vyrIaGetTypeHandle(world_, uint32_t(last.annotation_number)) : nullptr;
        if (!pdu || !structured(pdu))
            return 79;
        o_.header_format = CSV_HEADER_FULL;
        return 0;
    }
    if (!in_header) {
        int data = classify(&p, false);
        if (data != CLASS_COLUMN_CANDIDATE && data != CLASS_COLUMN_SEP)
            return 81;
        take_column_separator(&p);
        *cursor = p;
    } else {
        header_cursor_ = p;
    }
    return 0;
}

// ---- Cells -------------------------------------------------------------------------------------

// The separator in front of a column that is not the record's first, and its counterpart in
// the header row.
int32_t csv_reader::pass_separator(const char** cursor, bool* column_read) {
    if (!*column_read) {
        *column_read = true;
        return 0;
    }
    const char* p = *cursor;
    int cls = classify(&p, false);
    switch (cls) {
    case CLASS_COLUMN_CANDIDATE: case CLASS_COLUMN_SEP:
        take_column_separator(&p);
        break;
    case CLASS_LINE_END:
        if (o_.record_format != CSV_RECORD_ROW) {
            if (o_.record_format == 0)
                o_.record_format = CSV_RECORD_COLUMN;
            p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
        }
        break;
    case CLASS_END:
        if (o_.record_format == 0 && o_.header_format == CSV_HEADER_ABSENT)
            o_.record_format = CSV_RECORD_COLUMN;
        break;
    default:
        *cursor = p;
        return 81;
    }
    *cursor = p;
    if (header_cursor_ && !deferred_) {
        const char* h = header_cursor_;
        if (classify(&h, true) == CLASS_COLUMN_SEP) {
            ++h;
            while (blank(*h))
                ++h;
            header_cursor_ = h;
        } else {
            deferred_ = true;
            context_->deferred_code = 79;
            context_->deferred_position = uint32_t(header_cursor_ - header_start_);
        }
    }
    return 0;
}

int32_t csv_reader::read_cell(const ct_type_entry* type, uint32_t code, const char** cursor, void** out,
                              bool may_be_empty, bool* column_read, bool circular) {
    const char* column_start = *cursor;
    const char* header_at_start = header_cursor_;
    const bool read_before = *column_read;
    int32_t rc = pass_separator(cursor, column_read);
    if (rc == 0)
        rc = read_column_name(cursor);
    if (rc != 0)
        return rc;
    csv_path_entry& entry = path_.back();
    const char* p = *cursor;
    const bool annotated_open = code == IA_OPEN_TYPE && entry.annotation_number > 0;
    if (may_be_empty && !annotated_open && *p != '<') {
        int cls = peek(p, false);
        bool empty = cls == CLASS_COLUMN_SEP || cls == CLASS_LINE_END || cls == CLASS_END ||
                     (cls == CLASS_COLUMN_CANDIDATE && !(*p == ':' && code == IA_OCTET_STRING &&
                                                         csv_octets_as_ascii(world_, type)));
        if (empty) {
            if (cls == CLASS_COLUMN_CANDIDATE)
                set_column_separator(*p);
            if (o_.record_format == CSV_RECORD_COLUMN && (cls == CLASS_COLUMN_SEP || cls == CLASS_COLUMN_CANDIDATE))
                return 81;
            if (circular)
                return 0;
            if ((code == IA_BIT_STRING || code == IA_OCTET_STRING) && vyrIaHasLowerBound(world_, type) &&
                vyrIaGetLowerBound(world_, type) == 0) {
                bool marked = false;
                for (const csv_path_entry& e : path_)
                    marked |= (e.flags & CSV_ENTRY_MARKED) != 0;
                if (!marked) {
                    const char* empty_literal = "''H";
                    return parse_value_by_kind(world_, type, &empty_literal, out);
                }
            }
            return 0;
        }
    }
    if (code != IA_OPEN_TYPE)
        entry.flags |= CSV_ENTRY_MARKED;
    if ((type->type_flags & TF_MARKED_OBJECTS) && std::strncmp(p, CSV_OBJHANDLE_FILE, std::strlen(CSV_OBJHANDLE_FILE)) == 0) {
        // VYR-OBJHANDLE-file=name:length:offset; the file is named, never opened.
        const char* name = p + std::strlen(CSV_OBJHANDLE_FILE);
        const char* colon = std::strchr(name, ':');
        if (!colon)
            return 44;
        const char* q = colon + 1;
        int64_t length = 0;
        int64_t offset = 0;
        const char* end = nullptr;
        if (!vn_parse_int64(q, &end, &length) || !end || *end != ':' || length < 0 || length > INT32_MAX)
            return 44;
        q = end + 1;
        if (!vn_parse_int64(q, &end, &offset) || !end || offset < 0 || offset > int64_t(UINT32_MAX))
            return 44;
        std::string file(name, size_t(colon - name));
        vn_file_ref ref{int32_t(length), reinterpret_cast<intptr_t>(file.c_str()), uint32_t(offset)};
        rc = vn_make_objhandle_value(world_, type, &ref, 1, out);
        if (rc == 0)
            *cursor = end;
        return rc;
    }
    if (code == IA_OPEN_TYPE) {
        const char* restart = read_before ? column_start : *cursor;
        if (!read_before)
            *column_read = false;
        return read_open_type(type, cursor, restart, header_at_start, column_read, out);
    }
    if (circular)
        return 83;
    const char* before = *cursor;
    rc = parse_value_by_kind(world_, type, cursor, out);
    if (rc == 0 && *out && *cursor == before) {
        // A cell read in an OCTET STRING print format leaves the cursor at its start.
        const bool ascii = csv_octets_as_ascii(world_, type);
        while (!csv_field_end(world_, *cursor, ascii))
            ++*cursor;
    }
    return rc;
}

int32_t csv_reader::read_open_type(const ct_type_entry* type, const char** cursor, const char* column_start,
                                   const char* header_start, bool* column_read, void** out) {
    // A copy: the nested read below pushes onto the path, which may move its entries.
    const int32_t annotation = path_.back().annotation_number;
    if (**cursor == '<')
        return 86;   // XML cells need the XER decoder, which this run-time does not carry
    if (annotation > 0) {
        const ct_type_entry* pdu = vyrIaGetTypeHandle(world_, uint32_t(annotation));
        if (!pdu)
            return 20;
        *cursor = column_start;
        header_cursor_ = header_start;
        if (o_.header_format != CSV_HEADER_FULL)
            context_->state |= CSV_STATE_ANNOTATED;
        void* inner = nullptr;
        int32_t rc = read_value(pdu, cursor, "", &inner, false, column_read);
        if (rc != 0)
            return rc;
        rc = vyrIaSetEncodedContents(world_, type, annotation, inner, out);
        if (rc != 0)
            vyrIaFreeValue(world_, pdu, inner);
        return rc;
    }
    o_.open_type_form = CSV_OPEN_TYPE_ENCODED;
    return parse_value_by_kind(world_, type, cursor, out);
}

// ---- Values ------------------------------------------------------------------------------------

int32_t csv_reader::read_value(const ct_type_entry* type, const char** cursor, const char* name, void** out,
                               bool may_be_empty, bool* column_read) {
    *out = nullptr;
    if (!type)
        return 20;
    if (path_.size() >= CSV_MAX_DEPTH)
        return 83;
    bool circular = false;
    if (!(o_.csv_flags & CSV_FLAG_SAME_TYPE))
        for (const csv_path_entry& e : path_)
            circular |= e.type == type;
    if (circular)
        context_->state |= CSV_STATE_CIRCULAR;
    csv_path_entry entry{};
    entry.type = type;
    entry.name = name ? name : "";
    path_.push_back(entry);
    uint32_t code = vyrIaGetAsn1Type(world_, type);
    int32_t rc = 0;
    try {
        rc = read_by_code(type, code, cursor, out, may_be_empty, column_read, circular);
    } catch (...) {
        // A code that leaves the call (raised by a nested parser) frees what was built here.
        if (*out)
            vyrIaFreeValue(world_, type, *out);
        *out = nullptr;
        path_.pop_back();
        throw;
    }
    if (rc != 0 && *out) {
        vyrIaFreeValue(world_, type, *out);
        *out = nullptr;
    }
    bool marked = (path_.back().flags & CSV_ENTRY_MARKED) != 0;
    path_.pop_back();
    if (marked && !path_.empty())
        path_.back().flags |= CSV_ENTRY_MARKED;
    return rc;
}

int32_t csv_reader::read_by_code(const ct_type_entry* type, uint32_t code, const char** cursor, void** out,
                                 bool may_be_empty, bool* column_read, bool circular) {
    if (circular) {
        // Look ahead at the separator and the column name, then put both cursors back.
        const char* saved_cursor = *cursor;
        const char* saved_header = header_cursor_;
        bool saved_read = *column_read;
        bool saved_deferred = deferred_;
        uint32_t saved_code = context_->deferred_code;
        uint32_t saved_position = context_->deferred_position;
        int32_t rc = pass_separator(cursor, column_read);
        if (rc == 0)
            rc = read_column_name(cursor);
        *cursor = saved_cursor;
        header_cursor_ = saved_header;
        *column_read = saved_read;
        deferred_ = saved_deferred;
        context_->deferred_code = int32_t(saved_code);
        context_->deferred_position = saved_position;
        if (rc != 0 && o_.header_format != CSV_HEADER_FULL)
            return 83;
        const csv_path_entry& parent = path_[path_.size() - 2];
        if (parent.annotation_number <= 0 && structured(type))
            return read_cell(type, code, cursor, out, true, column_read, true);
    }
    switch (code) {
    case IA_UNKNOWN_TYPE: case IA_CLASS:
        return 12;
    case IA_CHARACTER_STRING: case IA_CHOICE: case IA_EMBEDDED_PDV: case IA_SEQUENCE: case IA_SET:
        return read_structure(type, code, cursor, out, may_be_empty, column_read, circular);
    case IA_SEQUENCE_OF: case IA_SET_OF:
        return read_list(type, cursor, out, column_read, circular);
    default:
        return read_cell(type, code, cursor, out, may_be_empty, column_read, circular);
    }
}

int32_t csv_reader::read_structure(const ct_type_entry* type, uint32_t code, const char** cursor, void** out,
                                   bool may_be_empty, bool* column_read, bool circular) {
    const bool choice = code == IA_CHOICE;
    std::vector<uint32_t> components;
    uint32_t count = vyrIaGetComponentCount(world_, type);
    for (uint32_t i = 0; i < count; ++i)
        if (!csv_component_passed_over(world_, type, i))
            components.push_back(i);
    if (components.empty())
        return read_cell(type, code, cursor, out, may_be_empty, column_read, circular);
    const size_t own = path_.size() - 1;
    bool any = false;
    for (size_t k = 0; k < components.size(); ++k) {
        uint32_t i = components[k];
        if (k > 0 && **cursor == '\0')
            return 82;
        const bool last = k + 1 == components.size();
        bool component_may_be_empty = true;
        if (choice)
            component_may_be_empty = !(last && !any && !may_be_empty);
        else if (vn_component_required(world_, type, i) && any &&
                 ((path_[own].flags & CSV_ENTRY_MARKED) || !may_be_empty))
            component_may_be_empty = false;
        void* value = nullptr;
        int32_t rc = read_value(vyrIaGetComponentType(world_, type, i), cursor, vyrIaGetComponentName(world_, type, i),
                                &value, component_may_be_empty, column_read);
        if (rc != 0) {
            if (choice && last && !any && !may_be_empty && rc != 83 && rc != 86 && k > 0) {
                // The CHOICE is created with the alternative before the last one chosen.
                return vyrIaPutComponent(world_, type, nullptr, components[k - 1], out);
            }
            return rc;
        }
        if (!value)
            continue;
        if (choice && any) {
            vyrIaFreeValue(world_, vyrIaGetComponentType(world_, type, i), value);
            continue;
        }
        rc = vyrIaPutComponent(world_, type, value, i, out);
        if (rc != 0) {
            vyrIaFreeValue(world_, vyrIaGetComponentType(world_, type, i), value);
            return rc;
        }
        any = true;
    }
    if (!any && !choice && (!may_be_empty || circular))
        return vyrIaPutComponent(world_, type, nullptr, components[0], out);
    return 0;
}

int32_t csv_reader::read_list(const ct_type_entry* type, const char** cursor, void** out, bool* column_read,
                              bool circular) {
    const ct_type_entry* element = vyrIaGetComponentType(world_, type, 0);
    void* value = nullptr;
    int32_t rc = read_value(element, cursor, vyrIaGetComponentName(world_, type, 0), &value, true, column_read);
    if (rc != 0)
        return rc;
    if (value) {
        rc = vyrIaPutComponent(world_, type, value, 0, out);
        if (rc != 0)
            vyrIaFreeValue(world_, element, value);
        return rc;
    }
    if (path_.size() == 1 || circular)
        return vyrIaPutComponent(world_, type, nullptr, 0, out);
    return 0;
}

// ---- Record ------------------------------------------------------------------------------------

void csv_reader::read_record(const ct_type_entry* type, const char** cursor, void** out) {
    if (o_.header_format == CSV_HEADER_FULL && header_separator() == 0)
        throw csv_failure{78, "unknown header separator"};
    const bool kept = context_->header_text != nullptr;
    header_start_ = kept ? context_->header_text : *cursor;
    const char* root = vyrIaGetTypeName(world_, type);
    root = root && *root ? root : "Unnamed";
    if (o_.record_format == 0 || o_.header_format == 0) {
        const char* p = *cursor;
        uint32_t columns = 0;
        int32_t rc = detect(type, root, &p, &columns);
        if (rc != 0) {
            bool at_end = *p == '\0' || *p == '\n';
            throw csv_failure{rc, at_end ? std::string() : line_text(p)};
        }
        if (o_.record_format == 0) {
            if (o_.header_format == 0)
                o_.header_format = CSV_HEADER_ABSENT;
            else if (columns == 1 && o_.header_format != CSV_HEADER_ABSENT)
                o_.record_format = CSV_RECORD_COLUMN;
        }
        if (o_.header_format == 0)
            throw csv_failure{79, "unknown"};
        if (o_.record_format == 0 && o_.header_format != CSV_HEADER_ABSENT)
            throw csv_failure{81, "unknown"};
    }
    if (!kept)
        *cursor = header_start_;
    if (o_.record_format == CSV_RECORD_ROW && o_.header_format != CSV_HEADER_ABSENT) {
        if (!kept) {
            const char* p = *cursor;
            while (*p && *p != '\n' && *p != '\r')
                ++p;
            if (*p == '\0') {
                o_.header_format = CSV_HEADER_ABSENT;
            } else {
                uint32_t length = uint32_t(p - *cursor) + 1;
                if (p[0] == '\r' && p[1] == '\n') {
                    ++p;
                    ++length;
                }
                context_->header_length = length;
                *cursor = p + 1;
            }
        }
        if (o_.header_format != CSV_HEADER_ABSENT)
            header_cursor_ = header_start_;
    }
    if (type == context_->last_type)
        o_.csv_flags |= CSV_FLAG_SAME_TYPE;
    bool column_read = false;
    int32_t rc = read_value(type, cursor, root, out, false, &column_read);
    if (rc == 0) {
        if (o_.record_format == 0)
            o_.record_format = CSV_RECORD_ROW;
        if (o_.header_format == CSV_HEADER_FULL && header_separator() == 0 && !(context_->state & CSV_STATE_ANNOTATED))
            o_.header_format = CSV_HEADER_COMPACT;
        pass_blanks(cursor, true);
        if (context_->deferred_code)
            rc = context_->deferred_code;
    }
    if (rc != 0 && *out) {
        vyrIaFreeValue(world_, type, *out);
        *out = nullptr;
    }
    if (rc >= 78) {
        std::string text = rc == 79 ? line_text(header_cursor_ ? header_cursor_ : header_start_) : line_text(*cursor);
        throw csv_failure{rc, text};
    }
    if (rc != 0)
        throw csv_failure{rc, std::string(), true};
}

struct from_csv_call {
    const ct_type_entry* type;
    const char* text;   // behind a byte-order mark
    const char** cursor;
    void** out;
};

int32_t from_csv_body(VyrGlobal* world, void* argument) {
    auto* call = static_cast<from_csv_call*>(argument);
    VyrCsvContext* context = csv_context(world);
    if (!context) {
        context = vyrIaInitCsv(world, nullptr);
        if (!context)
            return api_raise_error(world, 1, nullptr, nullptr);
    }
    const uint32_t flags = context->options.csv_flags;
    int32_t rc = 0;
    bool circular = false;
    try {
        csv_reader reader(world, context);
        reader.read_record(call->type, call->cursor, call->out);
        circular = (context->state & CSV_STATE_CIRCULAR) != 0;
    } catch (const csv_failure& failure) {
        rc = failure.raised ? failure.code
                            : api_raise_error(world, failure.code,
                                              failure.text.empty() ? nullptr : failure.text.c_str(), nullptr);
    }
    // The flags the reader detected stay; the same-type flag is for this record only.
    context->options.csv_flags = (context->options.csv_flags & ~CSV_FLAG_SAME_TYPE) | (flags & CSV_FLAG_SAME_TYPE);
    context->state = 0;
    context->deferred_code = 0;
    context->deferred_position = 0;
    if (rc == 0)
        context->last_type = circular ? nullptr : call->type;
    return rc;
}

// The PDU whose type name is the longest one the text begins with (names shorter than `length`).
const ct_type_entry* pdu_from_text(VyrGlobal* world, const char* text, size_t length) {
    const ct_type_entry* best = nullptr;
    size_t best_length = 0;
    uint32_t count = vyrIaGetPduCount(world);
    for (uint32_t i = 1; i <= count; ++i) {
        const ct_type_entry* type = vyrIaGetTypeHandle(world, i);
        const char* name = type ? vyrIaGetTypeName(world, type) : nullptr;
        size_t n = name ? std::strlen(name) : 0;
        if (n && n < length && n > best_length && std::strncmp(text, name, n) == 0) {
            best = type;
            best_length = n;
        }
    }
    return best;
}

} // namespace

int32_t vyrIaCsvToValue(VyrGlobal* world, int32_t pdu, const VyrBuf* in, void** out) {
    if (!world || !world->inner)
        return 6;
    if (out)
        *out = nullptr;
    if (!out || !in || !in->value)
        return api_raise_error(world, 23, nullptr, nullptr);
    const char* text = reinterpret_cast<const char*>(in->value);
    if (vn_marked_kind(world, reinterpret_cast<intptr_t>(text)) != 0)
        return api_raise_error(world, 32, nullptr, nullptr);
    const size_t length = in->length > 0 ? size_t(in->length) : 0;
    const ct_type_entry* type = nullptr;
    uint32_t count = vyrIaGetPduCount(world);
    if (pdu > 0)
        type = vyrIaGetTypeHandle(world, uint32_t(pdu));
    else if (count == 1)
        type = vyrIaGetTypeHandle(world, 1);
    else if (count > 1)
        type = pdu_from_text(world, text, length);
    if (!type)
        return api_raise_error(world, 20, nullptr, nullptr);
    // A counted text is read from a NUL-terminated copy unless its last character is a NUL:
    // nothing beyond `length` is ever read.
    std::string copy;
    const char* start = text;
    if (length != 0 && text[length - 1] != '\0') {
        copy.assign(text, length);
        start = copy.c_str();
    }
    const size_t bom = std::strncmp(start, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    const char* cursor = start + bom;
    const uint32_t extended = world->extendedFlags;
    const uint32_t extra = world->inner->apiStateBits;
    const uint32_t api_flags = world->valueApi.optionBits;
    world->extendedFlags |= XF_READING_NOTATION;
    world->inner->apiStateBits |= IA_EXTRA_CSV;
    world->decodedByteCount = 0;
    from_csv_call call{type, start + bom, &cursor, out};
    int32_t rc = api_trapped(world, from_csv_body, &call);
    world->extendedFlags = extended;
    world->inner->apiStateBits = extra;
    world->valueApi.optionBits = api_flags;
    VyrCsvContext* context = csv_context(world);
    if (rc == 0) {
        world->decodedByteCount = int32_t(cursor - start);
        if (context && context->header_length && !context->header_text)
            context->header_text = text + bom;
    } else {
        if (*out) {
            vyrIaFreeValue(world, type, *out);
            *out = nullptr;
        }
        if (context)
            context->header_length = 0;
    }
    return rc;
}
