// asncheck's jobs over a control table (see asncheck_run.h): the worlds they set up, how they
// read their input files and choose the PDU (by name, by the only PDU, or by the first tag of
// an encoding, naming the PDUs that share it when there are several), and the jobs themselves.
#include "compiler/tools/asncheck_run.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "compiler/driver/compiler_context.h"
#include "runtime/api/test_driver.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/control_table.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/world.h"
#include "runtime/core/world_lifecycle.h"
#include "runtime/core/world_options.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/tracer/per_tracer.h"
#include "runtime/notation/display_text.h"
#include "runtime/notation/value_loader.h"
#include "runtime/notation/value_printer.h"
#include "runtime/tlv/tlv_listing.h"
#include "runtime/values/position_index.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/whole_values.h"

namespace {

// The rules "--rules" takes, in the order the usage lists them. A codec family that comes
// later adds its row here.
const asncheck_rules rules_table[] = {
    {"ber", VYR_BER, "-ber", DEFINITE, "BER", "BER encoding, definite lengths", true},
    {"der", VYR_DER, "-der", 0, "DER", "DER encoding", true},
    {"cer", VYR_CER, "-cer", 0, "CER", "CER encoding", true},
    {"per", VYR_PER_ALIGNED, "-per", 0, "PER", "PER ALIGNED encoding", false},
    {"uper", VYR_PER_UNALIGNED, "-uper", 0, "UPER", "PER UNALIGNED encoding", false},
    {"oer", VYR_OER, "-oer", 0, "OER", "OER encoding", false},
    {"coer", VYR_COER, "-coer", 0, "COER", "Canonical OER encoding", false},
    {"json", VYR_JSON, "-json", 0, "JSON", "JSON encoding", false},
    {"xer", VYR_XER, "-xer", 0, "XER", "XER encoding", false},
    {"cxer", VYR_CXER, "-cxer", 0, "CXER", "CXER encoding", false},
    {"exer", VYR_EXER, "-exer", 0, "EXER", "E-XER encoding", false},
};

// The world's extended option bit that has the PER, OER and JSON decoders give their position
// records no sub-part entries (the pieces inside a record).
constexpr uint32_t XF_NO_POSITION_PIECES = 0x80;

// The rules of a job: the chosen ones, else BER.
const asncheck_rules& job_rules(const asncheck_job& job) {
    return job.rules ? *job.rules : rules_table[0];
}

// ---- Input files ---------------------------------------------------------------------------

// The largest input an encoding or a value text can be: its length is a 32-bit count.
constexpr size_t LARGEST_INPUT = 0x7FFFFFFF;

// Reads a whole file into `octets`. False, with a message that names the file and what is
// wrong with it, when it is missing, a directory, unreadable, larger than an input can be,
// or (`what` saying what it should hold) empty.
bool read_input(const char* name, std::vector<unsigned char>& octets, const char* what) {
    struct stat status {};
    if (stat(name, &status) != 0) {
        std::printf("asncheck: cannot read %s: %s\n", name, std::strerror(errno));
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        std::printf("asncheck: %s is a directory, not a file with %s\n", name, what);
        return false;
    }
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) {
        std::printf("asncheck: cannot read %s: %s\n", name, std::strerror(errno));
        return false;
    }
    unsigned char buffer[65536];
    size_t n;
    bool too_large = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (octets.size() + n > LARGEST_INPUT) {
            too_large = true;
            break;
        }
        octets.insert(octets.end(), buffer, buffer + n);
    }
    bool failed = std::ferror(file) != 0;
    int error = errno;
    std::fclose(file);
    if (failed) {
        std::printf("asncheck: cannot read %s: %s\n", name, std::strerror(error));
        return false;
    }
    if (too_large) {
        std::printf("asncheck: %s is larger than 2 GiB, more than an input can be\n", name);
        return false;
    }
    if (octets.empty()) {
        std::printf("asncheck: %s is empty: it holds no %s\n", name, what);
        return false;
    }
    return true;
}

// ---- Worlds --------------------------------------------------------------------------------

// Sets up a world over the job's table with the codecs and the value layer, under `rules`
// (null: the first rules of the table of rules that the compilation selected), printing
// contents whole or cut at the job's length. False (with a message) when vyrinit refuses or
// the compilation did not select the rules.
bool start_world(VyrGlobal& world, const asncheck_job& job, const asncheck_rules* rules) {
    ber_codec_register();
    per_codec_register();
    json_codec_register();
    xer_codec_register();
    exer_codec_register();
    oer_codec_register();
    tracer_register();
    link_value_api();
    if (vyrinit(&world, job.table) != 0) {
        std::printf("asncheck: the run-time cannot be set up over the control table\n");
        return false;
    }
    world.chopLength = job.cut_length;
    // The run-time's printing goes through the standard output's buffer like asncheck's own
    // lines (in order with them), not through a write and a flush for each piece.
    vyrSetUserPrintFunction(&world, stdout, [](VyrGlobal*, const char* text) { fputs_unlocked(text, stdout); });
    if (rules == nullptr) {
        for (const asncheck_rules& row : rules_table)
            if (vyrSetEncodingRules(&world, row.rules) == 0) return true;
        std::printf("asncheck: the compilation selected no encoding rules\n");
        vyrterm(&world);
        return false;
    }
    if (vyrSetEncodingRules(&world, rules->rules) != 0) {
        std::printf("asncheck: the compilation did not select the %s rules (compile with %s)\n", rules->name,
                    rules->compiler_option);
        vyrterm(&world);
        return false;
    }
    return true;
}

// The same under the rules of the decoding jobs (those of --rules, else BER).
bool start_world(VyrGlobal& world, const asncheck_job& job) {
    return start_world(world, job, &job_rules(job));
}

// Ends a world when it goes.
struct world_scope {
    VyrGlobal& world;
    ~world_scope() { vyrterm(&world); }
};

// ---- PDUs by name ----------------------------------------------------------------------------

// A PDU of the table: its number, its type's name, the name of the module that defines it
// ("" when the compilation kept no module rows) and whether it is the copy of a contained
// type. In a table that keeps names, the anonymous PDUs are the compiler's own: the copy of a
// contents constraint's contained type and the unnamed type of an object. The copy is the PDU
// that a value of the contained type decodes as (a DL-DCCH-Message inside an OCTET STRING
// (CONTAINING DL-DCCH-Message)), so it is named by the contained type, unless a PDU of that
// name exists already (one copy per name); the unnamed types of objects have no name to be
// listed by and are left out. (A table without names marks every type anonymous: its PDUs
// are all kept.)
struct pdu_row {
    int32_t number;
    std::string name;
    std::string module;
    bool contained = false;
};

bool unnamed_pdu(const control_table* table, const ct_type_entry* entry) {
    return (table->flags & CT_NAMES_PRESENT) && (entry->type_flags & TF_ANONYMOUS);
}

// Whether a PDU is the copy that the compiler makes of a contents constraint's named contained
// type: anonymous in a table with names, yet named by the contained type.
bool contained_copy_pdu(const control_table* table, const ct_type_entry* entry) {
    return unnamed_pdu(table, entry) && entry->name != nullptr && name_prefix_skip(entry->name)[0] != '\0';
}

std::vector<pdu_row> table_pdus(const asncheck_job& job) {
    std::vector<pdu_row> rows;
    const control_table* table = job.table;
    for (int32_t n = 1; n <= int32_t(table->pdu_count); ++n) {
        uint16_t index = table->pdu_table[n - 1];
        if (index >= table->type_count) continue;
        const ct_type_entry* entry = &table->type_table[index];
        bool contained = contained_copy_pdu(table, entry);
        if (unnamed_pdu(table, entry) && !contained) continue;
        pdu_row row{n, entry->name ? name_prefix_skip(entry->name) : "", "", contained};
        const compiler_context* context = job.context;
        if (context && context->pdu_rows && context->module_rows) {
            const compiler_pdu_row& source = context->pdu_rows[n - 1];
            if (source.module_index >= 0 && source.module_index < context->module_count &&
                context->module_rows[source.module_index].name)
                row.module = context->module_rows[source.module_index].name;
        }
        rows.push_back(row);
    }
    // A copy whose name a PDU of the table (or an earlier copy) has already is left out.
    std::vector<pdu_row> kept;
    for (const pdu_row& row : rows) {
        bool named_before = false;
        for (const pdu_row& other : rows)
            if (row.contained && other.name == row.name && (!other.contained || other.number < row.number))
                named_before = true;
        if (!named_before) kept.push_back(row);
    }
    return kept;
}

// "Name" or "Module.Name" of a PDU.
std::string qualified(const pdu_row& row) {
    return row.module.empty() ? row.name : row.module + "." + row.name;
}

// The names of the PDUs, separated by ", ", qualified when `qualify`; a long list names its
// first twelve and says how many there are.
std::string joined_names(const std::vector<pdu_row>& rows, bool qualify) {
    constexpr size_t SHOWN = 12;
    std::string text;
    for (size_t i = 0; i < rows.size() && i < SHOWN; ++i) {
        if (!text.empty()) text += ", ";
        text += qualify ? qualified(rows[i]) : rows[i].name;
    }
    if (rows.size() > SHOWN) text += " ... (" + std::to_string(rows.size()) + " in all)";
    return text;
}

// The compiler's message that dropped the definition of `name` ("Name" or "Module.Name"): in
// relaxed mode an incomplete definition is ignored with C1215W, which names it by its
// absolute reference 'Module.Name'. "" when the messages hold none.
std::string dropped_definition(const asncheck_job& job, const std::string& name) {
    const std::string text = job.messages ? job.messages : "";
    const std::string whole = "'" + name + "'";
    const std::string last = "." + name + "'";
    size_t at = 0;
    while ((at = text.find("C1215W:", at)) != std::string::npos) {
        size_t begin = text.rfind('\n', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        size_t end = text.find('\n', at);
        std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (line.find(whole) != std::string::npos || line.find(last) != std::string::npos) return line;
        at = end == std::string::npos ? text.size() : end;
    }
    return "";
}

// The PDU that `name` ("Name" or "Module.Name") names; 0 (with a message) when none or
// several do.
int32_t pdu_by_name(const asncheck_job& job, const std::string& name) {
    std::vector<pdu_row> rows = table_pdus(job);
    std::vector<pdu_row> found;
    for (const pdu_row& row : rows)
        if (row.name == name || (!row.module.empty() && qualified(row) == name)) found.push_back(row);
    if (found.size() == 1) return found[0].number;
    std::string dropped = dropped_definition(job, name);
    if (found.empty() && !dropped.empty())
        std::printf("asncheck: no PDU is named %s: the input defines it, but the compilation dropped the "
                    "definition as incomplete:\n  %s\n"
                    "asncheck: compile with -norelaxedMode to see the error that makes it incomplete\n",
                    name.c_str(), dropped.c_str());
    else if (found.empty())
        std::printf("asncheck: no PDU is named %s (only the types of the ROOT modules are PDUs: the last "
                    "module, or every module with -root); the PDUs are: %s\n",
                    name.c_str(), rows.empty() ? "none" : joined_names(rows, true).c_str());
    else
        std::printf("asncheck: several PDUs are named %s: %s; name one with its module (--pdu Module.Name)\n",
                    name.c_str(), joined_names(found, true).c_str());
    return 0;
}

// ---- PDUs by tag ---------------------------------------------------------------------------

// The first tag of an encoding: its class (0-3) and number; false when the octets hold no
// complete identifier.
bool first_tag(const std::vector<unsigned char>& octets, uint32_t* tag_class, uint32_t* number) {
    if (octets.empty()) return false;
    *tag_class = octets[0] >> 6;
    *number = octets[0] & 0x1F;
    if (*number != 0x1F) return true;
    uint32_t value = 0;
    for (size_t i = 1; i < octets.size() && i < 6; ++i) {
        value = (value << 7) | (octets[i] & 0x7F);
        if (!(octets[i] & 0x80)) {
            *number = value;
            return true;
        }
    }
    return false;
}

// "[UNIVERSAL 16]", "[APPLICATION 1]", "[2]", "[PRIVATE 3]".
std::string tag_text(uint32_t tag_class, uint32_t number) {
    static const char* const classes[] = {"UNIVERSAL ", "APPLICATION ", "", "PRIVATE "};
    return "[" + std::string(classes[tag_class & 3]) + std::to_string(number) + "]";
}

// The PDUs whose encodings may start with the tag: those whose outermost tag it is, and those
// without a tag of their own (an untagged CHOICE or open type, whose first tag varies).
std::vector<pdu_row> pdus_with_tag(VyrGlobal& world, const asncheck_job& job, uint32_t tag_class, uint32_t number) {
    std::vector<pdu_row> found;
    for (const pdu_row& row : table_pdus(job)) {
        const ct_type_entry* type = vyrIaGetTypeHandle(&world, uint32_t(row.number));
        if (type == nullptr || row.contained) continue; // a contained type is chosen by its name
        if (vyrIaGetTagCount(&world, type) == 0 ||
            (vyrIaGetTagClass(&world, type, 0) == tag_class && vyrIaGetTagNumber(&world, type, 0) == number))
            found.push_back(row);
    }
    return found;
}

// The PDU a decode of `octets` takes: the one --pdu names; without it the only PDU; for an
// encoding of the BER family a table that finds its PDUs by tag decides itself (0), else the
// PDU whose tag the encoding starts with. Failed (with a message) when there is no PDU, the
// name names none, or the choice is ambiguous (the PDUs that share the first tag are named);
// not decoded when the octets start with no tag, or with one that no PDU starts with.
asncheck_outcome choose_pdu(const asncheck_job& job, VyrGlobal& world, const std::vector<unsigned char>& octets,
                            const char* file_name, int32_t* pdu) {
    const control_table* table = job.table;
    *pdu = 0;
    if (table->pdu_count == 0) {
        std::printf("asncheck: the compilation has no PDU, so %s cannot be decoded\n", file_name);
        return ASNCHECK_FAILED;
    }
    if (job.pdu_name) {
        *pdu = pdu_by_name(job, job.pdu_name);
        return *pdu != 0 ? ASNCHECK_DONE : ASNCHECK_FAILED;
    }
    if (table->pdu_count == 1) {
        *pdu = 1;
        return ASNCHECK_DONE;
    }
    const asncheck_rules& rules = job_rules(job);
    if (!rules.tlv) {
        std::printf("asncheck: a %s encoding does not say which PDU it holds; choose one of the PDUs with "
                    "--pdu NAME: %s\n",
                    rules.name, joined_names(table_pdus(job), true).c_str());
        return ASNCHECK_FAILED;
    }
    if (table->pdu_tag_list_start > 0)
        return ASNCHECK_DONE;
    uint32_t tag_class = 0, number = 0;
    if (!first_tag(octets, &tag_class, &number)) {
        std::printf("asncheck: %s does not start with a complete tag\n", file_name);
        return ASNCHECK_NOT_DECODED;
    }
    std::vector<pdu_row> found = pdus_with_tag(world, job, tag_class, number);
    if (found.size() == 1) {
        *pdu = found[0].number;
        return ASNCHECK_DONE;
    }
    if (found.empty()) {
        std::printf("asncheck: no PDU starts with the tag %s that %s starts with; the PDUs are: %s\n",
                    tag_text(tag_class, number).c_str(), file_name, joined_names(table_pdus(job), true).c_str());
        return ASNCHECK_NOT_DECODED;
    }
    std::printf("asncheck: the first tag %s of %s is shared by the PDUs %s; choose one with --pdu NAME\n",
                tag_text(tag_class, number).c_str(), file_name, joined_names(found, true).c_str());
    return ASNCHECK_FAILED;
}

// ---- Decoding ------------------------------------------------------------------------------

// The decode of one file: its octets, the world (over the table, under the job's rules), the
// PDU, the value and the octets left after the PDU's encoding.
struct decoded_file {
    std::vector<unsigned char> octets;
    VyrGlobal world{};
    bool world_up = false;
    int32_t pdu = 0;
    void* value = nullptr;
    VyrPositionRecord* positions = nullptr;
    VyrCompactLeaves* compact = nullptr;   // the leaf elements of the tree kept without records
    size_t left = 0;
    ~decoded_file() {
        if (!world_up) return;
        if (value) VyrFreePDU(&world, pdu, value);
        if (positions) vyrFreePositionTree(&world, positions);
        position_compact_leaves_free(compact);
        vyrterm(&world);
    }
};

// The absolute reference of the INTEGER that a decoder's message names: the message names the
// innermost field first ("field 'a' (type: T)"), then each field around it ("of field ..."),
// then the PDU ("PDU #n 'Name'"). A field of a built-in type (written in capitals) is named
// by its path from the nearest named type around it. "" when the message names nothing.
std::string integer_reference(const char* message) {
    std::vector<std::pair<std::string, std::string>> fields;   // (name, type), innermost first
    const char* at = message;
    while ((at = std::strstr(at, "field '")) != nullptr) {
        at += std::strlen("field '");
        const char* name_end = std::strchr(at, '\'');
        const char* type = name_end ? std::strstr(name_end, "(type: ") : nullptr;
        const char* type_end = type ? std::strchr(type, ')') : nullptr;
        if (!type_end) break;
        type += std::strlen("(type: ");
        fields.emplace_back(std::string(at, name_end), std::string(type, type_end));
        at = type_end;
    }
    std::string pdu;
    if (const char* number = std::strstr(message, "PDU #")) {
        const char* open = std::strchr(number, '\'');
        const char* close = open ? std::strchr(open + 1, '\'') : nullptr;
        if (close) pdu.assign(open + 1, close);
    }
    auto built_in = [](const std::string& type) {
        return std::none_of(type.begin(), type.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
    };
    size_t named = 0;
    while (named < fields.size() && built_in(fields[named].second))
        ++named;
    std::string reference = named < fields.size() ? fields[named].second : pdu;
    if (reference.empty()) return "";
    for (size_t i = named; i-- > 0;)
        reference += "." + fields[i].first;
    return reference;
}

// After a decoder's message that an INTEGER value does not fit its type's representation
// (rows 0023E and 0144E), names the directive that holds it as a huge integer.
void print_huge_hint(const char* message) {
    if (!message || (!std::strstr(message, "0023E:") && !std::strstr(message, "0144E:"))) return;
    std::string reference = integer_reference(message);
    if (reference.empty()) return;
    std::printf("asncheck: hint: %s holds a value too large for its integer representation; it is decoded as a "
                "huge integer when a directive file given before the specification holds "
                "--<VYR.HUGE Module.%s>--, Module being the module that defines %s (testdata/samples/"
                "x509-serial.asn is that file for X.509 certificates)\n",
                reference.c_str(), reference.c_str(), reference.substr(0, reference.find('.')).c_str());
}

// Whether the octets are one BER TLV that fills them (its definite length ends with the last
// octet, or its indefinite length starts a constructed encoding): its first tag in *tag_class
// and *number, its contents' length in *length (0 for an indefinite length).
bool one_ber_tlv(const std::vector<unsigned char>& octets, uint32_t* tag_class, uint32_t* number, uint64_t* length) {
    if (!first_tag(octets, tag_class, number)) return false;
    size_t at = 1;   // past the identifier octets
    if ((octets[0] & 0x1F) == 0x1F) {
        while (at < octets.size() && (octets[at] & 0x80)) ++at;
        ++at;
    }
    if (at >= octets.size()) return false;
    unsigned char l = octets[at++];
    if (l == 0x80) {
        *length = 0;
        return (octets[0] & 0x20) != 0;
    }
    uint64_t n = l;
    if (l > 0x80) {
        size_t k = l & 0x7F;
        if (k > 8 || at + k > octets.size()) return false;
        n = 0;
        for (size_t i = 0; i < k; ++i) n = (n << 8) | octets[at + i];
        at += k;
    }
    *length = n;
    return n == octets.size() - at;
}

// After a decode that failed, the hints that the input gives: base64 text of a PEM file where
// an encoding belongs, and under rules outside the BER family a file that is a BER encoding
// of the PDU's tag.
void print_input_hints(const asncheck_job& job, decoded_file& d, const char* file_name) {
    const std::vector<unsigned char>& octets = d.octets;
    size_t at = 0;
    while (at < octets.size() && std::strchr(" \t\r\n", octets[at]) && octets[at]) ++at;
    static const char pem[] = "-----BEGIN ";
    if (octets.size() - at >= sizeof pem - 1 && std::memcmp(&octets[at], pem, sizeof pem - 1) == 0) {
        size_t end = at;
        while (end < octets.size() && octets[end] != '\n' && octets[end] != '\r' && end - at < 80) ++end;
        std::string marker(octets.begin() + long(at), octets.begin() + long(end));
        // The DER file goes into the current folder, under the PEM file's name.
        std::string der = file_name;
        if (size_t slash = der.rfind('/'); slash != std::string::npos) der.erase(0, slash + 1);
        if (size_t dot = der.rfind('.'); dot != std::string::npos && dot > 0) der.erase(dot);
        std::printf("asncheck: hint: %s is base64 text (\"%s\"), not an encoding: decode the lines between the "
                    "markers first, e.g. sed '/-----/d' %s | base64 -d > %s.der\n",
                    file_name, marker.c_str(), file_name, der.c_str());
        return;
    }
    const asncheck_rules& rules = job_rules(job);
    uint32_t tag_class = 0, number = 0;
    uint64_t length = 0;
    if (rules.tlv || !one_ber_tlv(octets, &tag_class, &number, &length)) return;
    // The PDU's own first tag must be the encoding's, when the PDU has one.
    VyrGlobal& world = d.world;
    const ct_type_entry* type = d.pdu > 0 ? vyrIaGetTypeHandle(&world, uint32_t(d.pdu)) : nullptr;
    if (type && vyrIaGetTagCount(&world, type) > 0 &&
        (vyrIaGetTagClass(&world, type, 0) != tag_class || vyrIaGetTagNumber(&world, type, 0) != number))
        return;
    std::string extent = length > 0 ? "a length of " + std::to_string(length) + " octets that ends with the file"
                                    : "an indefinite length";
    std::printf("asncheck: hint: %s looks like a BER or DER encoding (the tag %s and %s), not a %s: decode it "
                "with --rules ber (or der, cer)\n",
                file_name, tag_text(tag_class, number).c_str(), extent.c_str(), rules.title);
}

// True for the rules whose encodings are text, which a file may end with white space after.
bool text_rules(const asncheck_rules& rules) {
    return rules.rules == VYR_JSON || rules.rules == VYR_XER || rules.rules == VYR_CXER || rules.rules == VYR_EXER;
}

// Reads the file and decodes it with the decoding flags `flags` (and a position tree when
// `with_positions`), noting in d.left the octets after the end of the PDU's encoding (white
// space after a text encoding left out). Failed (with a message) when the file cannot be read,
// no world can be set up or the PDU cannot be chosen; not decoded (with the decoder's message)
// when the decode fails.
asncheck_outcome decode_file(const asncheck_job& job, const char* file_name, uint32_t flags, bool with_positions,
                             decoded_file& d) {
    if (!read_input(file_name, d.octets, "encoding to decode"))
        return ASNCHECK_FAILED;
    if (!start_world(d.world, job))
        return ASNCHECK_FAILED;
    d.world_up = true;
    asncheck_outcome chosen = choose_pdu(job, d.world, d.octets, file_name, &d.pdu);
    if (chosen != ASNCHECK_DONE)
        return chosen;
    VyrBuf input{int32_t(d.octets.size()), d.octets.data()};
    d.world.decodingFlags = flags;
    // The leaf listing reads the records' extents, not the pieces inside them: the codecs that
    // can leave their pieces out (PER, OER and JSON) are asked to, which spares a sub-part entry
    // for every separator, length and bit map of the encoding.
    uint32_t extended = d.world.extendedFlags;
    int32_t rules = job_rules(job).rules;
    // asncheck never encodes a decoded value again: the unknown extension additions that a
    // relay-safe table would keep for that are skipped (they are not printed, checked or
    // written as CSV), so that they cost no memory beyond their leaves.
    d.world.extendedFlags |= XF_UNKNOWN_ADDITIONS_SKIPPED;
    if (with_positions && (rules == VYR_PER_ALIGNED || rules == VYR_PER_UNALIGNED || rules == VYR_OER ||
                           rules == VYR_COER || rules == VYR_JSON))
        d.world.extendedFlags |= XF_NO_POSITION_PIECES;
    // The tree keeps records for the first elements of each list that the listing shows.
    VyrPositionContext listing{};
    listing.fullList = job.list_elements == 0;
    listing.elementRecords = job.list_elements;
    // The leaf elements of lists are kept as compact entries, not records: a listing of every
    // element costs 16 octets an element.
    if (with_positions) listing.compactLeaves = d.compact = position_compact_leaves_new(&d.world);
    VyrInnerGlobal* inner = with_positions ? d.world.inner : nullptr;
    VyrPositionContext* published = inner ? inner->positionContext : nullptr;
    if (inner) inner->positionContext = &listing;
    int32_t rc = with_positions ? vyrDecodeWithPositions(&d.world, &d.pdu, &input, &d.value, &d.positions)
                                : vyrDecode(&d.world, &d.pdu, &input, &d.value);
    if (inner) inner->positionContext = published;
    d.world.extendedFlags = extended;
    d.world.decodingFlags = 0;
    if (rc != 0) {
        const char* message = vyrGetErrorMsg(&d.world);
        std::printf("Decoding %s failed (return code %d): %s\n", file_name, int(rc), message ? message : "");
        print_huge_hint(message);
        print_input_hints(job, d, file_name);
        d.value = nullptr;
        return ASNCHECK_NOT_DECODED;
    }
    int32_t consumed = vyrGetDecodedByteCount(&d.world);
    size_t left = consumed >= 0 && size_t(consumed) < d.octets.size() ? d.octets.size() - size_t(consumed) : 0;
    if (text_rules(job_rules(job)))
        while (left > 0 && std::strchr(" \t\r\n", d.octets[d.octets.size() - left]) && d.octets[d.octets.size() - left])
            --left;
    d.left = left;
    return ASNCHECK_DONE;
}

// The warning line of the octets left after the PDU's encoding; octets left, or done.
asncheck_outcome report_octets_left(const decoded_file& d, const char* file_name) {
    if (d.left == 0) return ASNCHECK_DONE;
    size_t first = d.octets.size() - d.left;
    std::printf("asncheck: warning: %zu octet%s of %s left after the end of the PDU's encoding (octets %zu..%zu "
                "not decoded)\n",
                d.left, d.left == 1 ? "" : "s", file_name, first, d.octets.size() - 1);
    return ASNCHECK_OCTETS_LEFT;
}

// A leaf's display text longer than this is not held whole when it is shown whole: it goes to
// the output in pieces as it is made.
constexpr size_t ASNCHECK_HELD_LEAF_TEXT = 1u << 20;

// Where a leaf's encoding lies: "octets FIRST..LAST", the octets that hold any of its bits
// (a leaf that ends inside an octet holds that octet too). A leaf that takes no bits (an
// empty SEQUENCE or a NULL under PER, a missing component's place) names no octet of its
// own, for it may stand after the last octet of the message: "no bits, after octet N", "no
// bits, inside octet N" when it stands between two bits of N, or "no bits, at the start".
std::string leaf_octets(VyrGlobal* world, VyrPositionRecord* record) {
    uint32_t start = 0, start_bit = 0, end = 0, end_bit = 0;
    vyrPositionExtent(world, record, &start, &start_bit, &end, &end_bit);
    if (end < start || (end == start && end_bit <= start_bit)) {
        if (start_bit > 0) return "no bits, inside octet " + std::to_string(start);
        if (start > 0) return "no bits, after octet " + std::to_string(start - 1);
        return "no bits, at the start";
    }
    uint32_t last = end_bit > 0 ? end : end - 1;
    return "octets " + std::to_string(start) + ".." + std::to_string(last);
}

// Prints the line of one leaf of the decoded value: its path, its display text (or "-" when
// its kind has none; whole, or cut at the world's length with its own length after it) and
// the octets it occupies.
void print_leaf(VyrGlobal* world, const VyrPositionLeaf* leaf, void*) {
    char* path = nullptr;
    vyrPositionPathText(world, leaf->record, &path);
    if (leaf->omitted > 0) {
        // A list's record counts elements; that of a SET or SEQUENCE unknown extension additions.
        uint32_t code = leaf->record->type ? vyrIaGetAsn1Type(world, leaf->record->type) : IA_UNKNOWN_TYPE;
        bool elements = code == IA_SEQUENCE_OF || code == IA_SET_OF;
        std::printf("  %s: %llu more %s%s, not listed (--list-elements)\n", path ? path : "?",
                    static_cast<unsigned long long>(leaf->omitted),
                    elements ? "element" : "unknown extension addition", leaf->omitted == 1 ? "" : "s");
        if (path) vyrFreeMemory(world, path);
        return;
    }
    // A cut text is made only as far as it is shown; the whole text's length comes along. A
    // whole text that is long is streamed (made a second time, in pieces).
    size_t longest = world->chopLength;
    size_t held = longest != 0 ? longest + 1 : ASNCHECK_HELD_LEAF_TEXT + 1;
    uint64_t length = 0;
    char* text = nullptr;
    if (leaf->type && leaf->value)
        text = vyrIaValueToDisplayPrefix(world, leaf->type, leaf->value, held, &length);
    std::string octets = leaf_octets(world, leaf->record);
    std::printf("  %s = ", path ? path : "?");
    if (text && longest == 0 && length >= held) {
        std::fflush(stdout);
        vyrIaValueToDisplayStream(
            world, leaf->type, leaf->value,
            [](void*, const char* characters, size_t n) { std::fwrite(characters, 1, n, stdout); }, nullptr,
            nullptr);
    } else {
        std::string shown = text ? text : "-";
        if (longest != 0 && length > longest)
            shown = shown.substr(0, longest) + "... (" + std::to_string(length) + " characters)";
        std::fputs(shown.c_str(), stdout);
    }
    std::printf("  [%s]\n", octets.c_str());
    if (text) vyrIaFreeText(world, text);
    if (path) vyrFreeMemory(world, path);
}

// The CSV text of a value, held in the run-time's text block (a record of a large string is
// many times the encoding's size: it is not copied again).
class csv_text {
public:
    explicit csv_text(VyrGlobal* world) : world_(world) {}
    ~csv_text() {
        if (out_.value) vyrIaFreeText(world_, reinterpret_cast<char*>(out_.value));
    }
    csv_text(const csv_text&) = delete;
    csv_text& operator=(const csv_text&) = delete;
    // Writes `value` of PDU `pdu` with the world's CSV options; false when it fails.
    bool write(int32_t pdu, void* value) { return vyrIaPduValueToCsv(world_, pdu, value, &out_) == 0; }
    unsigned char* data() const { return out_.value; }
    size_t size() const { return out_.value && out_.length > 0 ? size_t(out_.length) : 0; }
    bool operator==(const csv_text& other) const {
        return size() == other.size() && (size() == 0 || std::memcmp(data(), other.data(), size()) == 0);
    }

private:
    VyrGlobal* world_;
    VyrBuf out_{0, nullptr};
};

// ---- Value files ---------------------------------------------------------------------------

// The type reference of a value assignment "name Type ::= value": the word before the first
// "::=" outside comments, or "" when there is none.
std::string assigned_type(const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, 2, "--") == 0) {
            size_t end = text.find('\n', at);
            at = end == std::string::npos ? text.size() : end + 1;
            continue;
        }
        if (text.compare(at, 3, "::=") == 0) {
            size_t end = at;
            while (end > 0 && std::strchr(" \t\r\n", text[end - 1]) != nullptr)
                --end;
            size_t begin = end;
            while (begin > 0 &&
                   (std::isalnum(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '-'))
                --begin;
            return text.substr(begin, end - begin);
        }
        ++at;
    }
    return "";
}

// The value of a value file: its text, the type's name, entry and PDU number.
struct file_value {
    std::string text;
    std::string type_name;
    const ct_type_entry* type = nullptr;
    int32_t pdu = 0;
};

// Reads the value file: the value's type is the PDU that --pdu names, else the PDU that its
// assignment ("name Type ::= value") names. False (with a message) when the file cannot be
// read, names no PDU, or names another type than the PDU chosen.
bool read_value_file(const asncheck_job& job, const char* file_name, file_value& v) {
    std::vector<unsigned char> octets;
    if (!read_input(file_name, octets, "value to read"))
        return false;
    if (job.table->pdu_count == 0) {
        std::printf("asncheck: the compilation has no PDU, so the value of %s cannot be encoded\n", file_name);
        return false;
    }
    v.text.assign(octets.begin(), octets.end());
    std::string assigned = assigned_type(v.text);
    std::string name = job.pdu_name ? job.pdu_name : assigned;
    if (name.empty()) {
        std::printf("asncheck: %s holds no value assignment (\"name Type ::= value\") and no PDU was chosen "
                    "with --pdu NAME\n",
                    file_name);
        return false;
    }
    v.pdu = pdu_by_name(job, name);
    if (v.pdu == 0) return false;
    const control_table* table = job.table;
    v.type = &table->type_table[table->pdu_table[v.pdu - 1]];
    v.type_name = v.type->name ? name_prefix_skip(v.type->name) : name;
    if (!assigned.empty() && assigned != v.type_name) {
        std::printf("asncheck: %s assigns a value of %s, not of the PDU %s\n", file_name, assigned.c_str(),
                    v.type_name.c_str());
        return false;
    }
    return true;
}

// The innermost field that a codec's message names ("field 'value' (type: AttributeValue)"):
// its name and its type's name; false when the message names none.
bool innermost_field(const char* message, std::string* name, std::string* type) {
    const char* at = message ? std::strstr(message, "field '") : nullptr;
    if (!at) return false;
    at += std::strlen("field '");
    const char* name_end = std::strchr(at, '\'');
    const char* type_at = name_end ? std::strstr(name_end, "(type: ") : nullptr;
    const char* type_end = type_at ? std::strchr(type_at, ')') : nullptr;
    if (!type_end) return false;
    type_at += std::strlen("(type: ");
    name->assign(at, name_end);
    type->assign(type_at, type_end);
    return true;
}

// After an encoding under XER, CXER, E-XER or JSON that failed on a misencoded value (0037E):
// when the field it names is an ANY or open type, says why. Such a value, read without its
// type (the specification gives none, or the value was given as its octets), is held as the
// BER octets it came from; the BER family writes them as they are, the text rules must write
// the value itself and cannot.
void print_encode_hint(VyrGlobal* world, const asncheck_rules& rules, const char* message) {
    if (!text_rules(rules) || !message || !std::strstr(message, "0037E:")) return;
    std::string field, type;
    if (!innermost_field(message, &field, &type)) return;
    const control_table* table = world->controlTable;
    bool open_type = type == "ANY";
    for (uint32_t i = 0; i < table->type_count && !open_type; ++i) {
        const ct_type_entry* entry = &table->type_table[i];
        if (!entry->name || type != name_prefix_skip(entry->name)) continue;
        uint32_t code = vyrIaGetAsn1Type(world, entry);
        open_type = code == IA_ANY || code == IA_OPEN_TYPE;
    }
    if (!open_type) return;
    // The rules by the name of their encoding ("JSON encoding, compact" is JSON's); the hint
    // once for each rules and field (JSON is written twice).
    std::string title = rules.title;
    std::string name = title.substr(0, title.find(" encoding"));
    static std::vector<std::string> given;
    std::string key = name + "/" + field + "/" + type;
    if (std::find(given.begin(), given.end(), key) != given.end()) return;
    given.push_back(key);
    std::printf("asncheck: hint: '%s' (%s) is an ANY or open type whose type the specification does not give: "
                "its value is held as the BER octets it was read from, which %s cannot write (the BER family "
                "writes them as they are). A specification that gives the type through a component relation has "
                "the value read as a value of that type: for X.509 certificates the 2009 module set "
                "(ietf_pkix_2009_rfc5912 of the corpus)\n",
                field.c_str(), type.c_str(), name.c_str());
}

// Octets in hexadecimal, 16 to a line.
void print_hex_lines(const unsigned char* octets, int32_t length) {
    for (int32_t i = 0; i < length; ++i)
        std::printf("%s%02X%s", i % 16 == 0 ? "  " : " ", octets[i], (i % 16 == 15 || i + 1 == length) ? "\n" : "");
}

// Encodes `value` of `pdu` under `rules`, shows the octets (and for the BER family their TLV
// listing), decodes them back, compares and prints the decoded value. False when a step fails.
bool encode_show_decode(VyrGlobal* world, int32_t pdu, void* value, const asncheck_rules& rules) {
    if (vyrSetEncodingRules(world, rules.rules) != 0) {
        std::printf("%s: the compilation did not select these rules (compile with %s)\n", rules.title,
                    rules.compiler_option);
        return false;
    }
    vyrSetEncodingFlags(world, rules.encode_flags);
    VyrBuf out{0, nullptr};
    int32_t rc = vyrEncode(world, pdu, value, &out);
    if (rc != 0) {
        const char* message = vyrGetErrorMsg(world);
        std::printf("%s: encoding failed (return code %d): %s\n", rules.title, int(rc), message ? message : "");
        print_encode_hint(world, rules, message);
        return false;
    }
    std::printf("%s (%d octets):\n", rules.title, int(out.length));
    if (rules.rules == VYR_JSON) {
        // JSON is text: shown as it stands (an indented text ends with its own line end).
        std::fwrite(out.value, 1, size_t(out.length), stdout);
        if (out.length == 0 || out.value[out.length - 1] != '\n') std::printf("\n");
    } else {
        print_hex_lines(out.value, out.length);
    }
    if (rules.tlv) {
        std::printf("TLV listing:\n");
        std::fflush(stdout);
        tlv_input listed{out.length, out.value, 0};
        vyrIaPrintTlv(world, TLV_NO_CDR_DETECTION, &listed);
        std::fflush(stdout);
        std::printf("\n");   // the listing leaves its last line open
    }
    int32_t number = pdu;
    VyrBuf input{out.length, out.value};
    void* decoded = nullptr;
    rc = vyrDecode(world, &number, &input, &decoded);
    bool ok = rc == 0;
    if (ok) {
        bool same = VyrCmpValue(world, pdu, decoded, value) == 0;
        std::printf("Decoded back: %s the value read:\n", same ? "equal to" : "DIFFERENT from");
        std::fflush(stdout);
        VyrPrintPDU(world, number, decoded);
        std::fflush(stdout);
        VyrFreePDU(world, number, decoded);
        ok = same;
    } else {
        const char* message = vyrGetErrorMsg(world);
        std::printf("Decoding back failed (return code %d): %s\n", int(rc), message ? message : "");
    }
    vyrFreeBuf(world, out.value);
    return ok;
}

// The name that a message gives a type: its reference name, else its ASN.1 type.
std::string type_name(VyrGlobal* world, const ct_type_entry* type) {
    if (type == nullptr) return "the value";
    const char* name = vyrIaGetTypeName(world, type);
    if (name != nullptr && name[0] != '\0') return name;
    uint32_t code = vyrIaGetAsn1Type(world, type);
    return code != IA_UNKNOWN_TYPE ? vyrIaTypeCodeName(code) : type_kind_name(type);
}

bool list_type(VyrGlobal* world, const ct_type_entry* type) {
    uint32_t code = type ? vyrIaGetAsn1Type(world, type) : IA_UNKNOWN_TYPE;
    return code == IA_SEQUENCE_OF || code == IA_SET_OF;
}

// The name of component i of a structured type ("element N" of a list).
std::string component_text(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    if (list_type(world, type)) return "element " + std::to_string(i + 1);
    const char* name = vyrIaGetComponentName(world, type, i);
    return name != nullptr && name[0] != '\0' ? name : "component " + std::to_string(i + 1);
}

// The names of the components a user writes (the run-time's placeholders of unknown
// extensions left out), separated by ", ".
std::string component_names(VyrGlobal* world, const ct_type_entry* type) {
    std::string names;
    uint32_t count = vyrIaGetComponentCount(world, type);
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = vyrIaGetComponentName(world, type, i);
        if (name == nullptr || name[0] == '\0' || std::strncmp(name, "vyrUnknown", 10) == 0) continue;
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return names;
}

// The fault of text that follows a whole value, which asncheck reports itself.
constexpr int32_t VN_FAULT_TRAILING_TEXT = 100;

// asncheck's line after a value that the value-notation reader refused: the file, the line
// and column of the fault the reader reported, the component whose value holds it and what
// is wrong there.
void print_notation_fault(VyrGlobal* world, const char* file_name, const std::string& text,
                          const VyrNotationReport& report) {
    if (report.fault == VN_FAULT_NONE) return;
    size_t offset = std::min<size_t>(report.offset, text.size());
    size_t line = 1 + size_t(std::count(text.begin(), text.begin() + long(offset), '\n'));
    size_t line_start = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    size_t column = offset + 1 - (line_start == std::string::npos || offset == 0 ? 0 : line_start + 1);
    // The components from the outermost in, down to the value that holds the fault.
    std::string where;
    uint32_t kept = std::min(report.depth, VN_REPORT_DEPTH);
    for (uint32_t k = kept; k-- > 0;)
        where += (where.empty() ? "" : ".") + component_text(world, report.path[k].type, report.path[k].component);
    if (report.depth > kept) where = "... ." + where;
    const ct_type_entry* type = report.type;
    std::string t = type_name(world, type);
    std::string identifier = report.identifierLength > 0 && report.identifierOffset + report.identifierLength <= text.size()
                                 ? text.substr(report.identifierOffset, report.identifierLength)
                                 : "";
    bool choice = type && vyrIaGetAsn1Type(world, type) == IA_CHOICE;
    bool set = type && vyrIaGetAsn1Type(world, type) == IA_SET;
    std::string member = list_type(world, type) ? "element" : choice ? "alternative" : "component";
    std::string what;
    switch (report.fault) {
    case VN_FAULT_UNKNOWN_IDENTIFIER:
        what = "\"" + identifier + "\" is no " + member + " of " + t + " (its " + member + "s: " +
               component_names(world, type) + ")";
        break;
    case VN_FAULT_MISPLACED_IDENTIFIER:
        what = set ? "the component " + identifier + " of " + t + " is given twice"
                   : "the component " + identifier + " of " + t +
                         " is given twice or out of order (its components come in the order " +
                         component_names(world, type) + ")";
        break;
    case VN_FAULT_MISSING_COMPONENT:
        what = "the mandatory component " + component_text(world, type, uint32_t(report.component)) + " of " + t +
               " is missing" + (identifier.empty() ? "" : " (before " + identifier + ")");
        break;
    case VN_FAULT_MISSING_IDENTIFIER:
        what = "a value without the identifier of its " + member + " of " + t + " (its " + member + "s: " +
               component_names(world, type) + ")";
        break;
    case VN_FAULT_TRAILING_COMMA:
        what = "a comma after the last " + member + " of " + t + ", with no " + member + " after it";
        break;
    case VN_FAULT_MISSING_COMMA:
        what = "a comma is missing before this " + member + " of " + t + " (value notation separates the " + member +
               "s of a value with commas)";
        break;
    case VN_FAULT_BRACES:
        what = offset < text.size() && text[offset] != '\0' && text[offset] != '}'
                   ? "\"{\" or \"}\" expected here in the value of " + t
                   : "the value of " + t + " ends without its \"}\"";
        break;
    case VN_FAULT_NO_VALUE:
        what = "no value where " + (identifier.empty() ? "a value of " + t : "the value of " + identifier) +
               " must stand";
        break;
    case VN_FAULT_TRAILING_TEXT:
        what = "text after the value of " + t + " (a file holds one value)";
        break;
    default:
        what = "this is no value of " + t;
        break;
    }
    std::printf("asncheck: %s, line %zu, column %zu: %s%s\n", file_name, line, column,
                where.empty() ? "" : ("in " + where + ": ").c_str(), what.c_str());
}

// Reads the value of the file, starts a world over the table under `rules` (null: the first
// rules the compilation selected), loads the value and runs `use(world, v, value)` over it,
// then frees the value and ends the world. False (with a message) when a step fails, else
// what `use` returns.
template <typename Use>
bool over_file_value(const asncheck_job& job, const char* file_name, const asncheck_rules* rules, Use use) {
    file_value v;
    if (!read_value_file(job, file_name, v))
        return false;
    VyrGlobal world{};
    if (!start_world(world, job, rules)) return false;
    world_scope ends{world};
    vn_source source{0, reinterpret_cast<intptr_t>(v.text.c_str())};
    void* value = nullptr;
    // The reader reports where it refused the text; components must be separated by commas,
    // as standard value notation has them.
    VyrNotationReport report{};
    report.commasRequired = true;
    world.inner->notationReport = &report;
    int32_t rc = vyrIaLoadValueNotation(&world, v.type, &source, &value);
    world.inner->notationReport = nullptr;
    if (rc != 0 || value == nullptr) {
        std::printf("Reading the value of %s failed (value/type API code %d): %s\n", file_name, int(rc),
                    vyrApiErrorText(&world, rc));
        print_notation_fault(&world, file_name, v.text, report);
        return false;
    }
    // What follows the value must be white space or comments.
    size_t size = std::strlen(v.text.c_str());
    vn_source rest{source.length, reinterpret_cast<intptr_t>(v.text.c_str() + size - size_t(source.length))};
    vyrIaStripComments(&rest);
    if (rest.length > 0) {
        size_t offset = size - size_t(rest.length);
        report.fault = VN_FAULT_TRAILING_TEXT;
        report.offset = uint32_t(offset);
        report.type = v.type;
        print_notation_fault(&world, file_name, v.text, report);
        vyrIaFreeValue(&world, v.type, value);
        return false;
    }
    bool ok = use(world, v, value);
    vyrIaFreeValue(&world, v.type, value);
    return ok;
}

} // namespace

asncheck_outcome graver_outcome(asncheck_outcome a, asncheck_outcome b) {
    // From the gravest down.
    for (asncheck_outcome o : {ASNCHECK_FAILED, ASNCHECK_NOT_DECODED, ASNCHECK_CONSTRAINT_BROKEN, ASNCHECK_OCTETS_LEFT})
        if (a == o || b == o) return o;
    return ASNCHECK_DONE;
}

const asncheck_rules* asncheck_rules_named(const char* name) {
    for (const asncheck_rules& row : rules_table)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

size_t asncheck_rules_count() {
    return sizeof rules_table / sizeof rules_table[0];
}

const asncheck_rules* asncheck_rules_at(size_t i) {
    return i < asncheck_rules_count() ? &rules_table[i] : nullptr;
}

const char* asncheck_rules_names() {
    static const std::string names = [] {
        std::string text;
        for (const asncheck_rules& row : rules_table)
            text += (text.empty() ? "" : ", ") + std::string(row.name);
        return text;
    }();
    return names.c_str();
}

bool asncheck_list_pdus(const asncheck_job& job) {
    const control_table* table = job.table;
    link_value_api();
    VyrGlobal world{};
    if (vyrinit(&world, table) != 0) {
        std::printf("asncheck: the run-time cannot be set up over the control table\n");
        return false;
    }
    world_scope ends{world};
    auto listed_type_name = [&world](const ct_type_entry* type) -> const char* {
        const char* name = vyrIaGetTypeName(&world, type);
        if (name != nullptr && name[0] != '\0') return name;
        uint32_t code = vyrIaGetAsn1Type(&world, type);
        return code != IA_UNKNOWN_TYPE ? vyrIaTypeCodeName(code) : type_kind_name(type);
    };
    // The PDUs by their numbers in the table; a copy of a contained type is listed under the
    // contained type's name, as a contained type, when no PDU of that name comes before it.
    std::vector<pdu_row> rows = table_pdus(job);
    auto row_of = [&rows](uint32_t n) -> const pdu_row* {
        for (const pdu_row& row : rows)
            if (row.number == int32_t(n)) return &row;
        return nullptr;
    };
    auto shown = [&](uint32_t n, const ct_type_entry* type) {
        return type != nullptr && (!contained_copy_pdu(table, type) || row_of(n) != nullptr);
    };
    uint32_t listed = 0;
    for (uint32_t n = 1; n <= table->pdu_count; ++n)
        listed += shown(n, vyrIaGetTypeHandle(&world, n));
    std::printf("PDUs: %u\n", unsigned(listed));
    for (uint32_t n = 1; n <= table->pdu_count; ++n) {
        const ct_type_entry* type = vyrIaGetTypeHandle(&world, n);
        if (!shown(n, type)) continue;
        uint32_t code = vyrIaGetAsn1Type(&world, type);
        const pdu_row* copy = contained_copy_pdu(table, type) ? row_of(n) : nullptr;
        std::printf("PDU %u %s (%s)%s\n", unsigned(n), copy ? copy->name.c_str() : listed_type_name(type),
                    vyrIaTypeCodeName(code), copy ? ", a contained type (the value of a CONTAINING constraint)" : "");
        if (code != IA_SEQUENCE && code != IA_SET && code != IA_CHOICE) continue;
        uint32_t count = vyrIaGetComponentCount(&world, type);
        for (uint32_t i = 0; i < count; ++i) {
            const char* name = vyrIaGetComponentName(&world, type, i);
            const auto* component = static_cast<const ct_type_entry*>(vyrIaGetComponentType(&world, type, i));
            const char* mark = vyrIaComponentHasDefault(&world, type, i)     ? " DEFAULT"
                               : vyrIaIsComponentOptional(&world, type, i) ? " OPTIONAL"
                                                                           : "";
            std::printf("    %s %s%s\n", name != nullptr && name[0] != '\0' ? name : "<anonymous>",
                        component != nullptr ? listed_type_name(component) : "<unknown>", mark);
        }
    }
    std::fflush(stdout);
    return true;
}

asncheck_outcome asncheck_decode(const asncheck_job& job, const char* file_name) {
    decoded_file d;
    asncheck_outcome decoded = decode_file(job, file_name, 0, true, d);
    if (decoded != ASNCHECK_DONE) return decoded;
    std::printf("Decoded %s (%zu octets, %s) as PDU %d:\n", file_name, d.octets.size(), job_rules(job).name,
                int(d.pdu));
    std::fflush(stdout);
    int32_t printed = VyrPrintPDU(&d.world, d.pdu, d.value);
    std::fflush(stdout);
    if (printed != 0) {
        const char* message = vyrGetErrorMsg(&d.world);
        std::printf("\nPrinting the value failed (return code %d): %s\n", int(printed), message ? message : "");
        return ASNCHECK_FAILED;
    }
    std::printf("Leaves (path = display text  [octets first..last]):\n");
    if (d.positions)
        vyrPositionLeavesCompact(&d.world, d.positions, vyrIaGetTypeHandle(&d.world, uint32_t(d.pdu)), d.value,
                                 d.compact, print_leaf, nullptr);
    std::fflush(stdout);
    return report_octets_left(d, file_name);
}

asncheck_outcome asncheck_check(const asncheck_job& job, const char* file_name) {
    decoded_file d;
    asncheck_outcome decoded = decode_file(job, file_name, AUTOMATIC_ENCDEC | CONSTRAIN, false, d);
    if (decoded != ASNCHECK_DONE) return decoded;
    VyrGlobal& world = d.world;
    world.extendedFlags |= XF_CHECK_PATHS;
    int32_t code = VyrCheckConstraints(&world, d.pdu, d.value);
    world.extendedFlags &= ~XF_CHECK_PATHS;
    if (code == 0) {
        std::printf("Checked %s as PDU %d: constraints satisfied\n", file_name, int(d.pdu));
        return report_octets_left(d, file_name);
    }
    // The row's text, with its number when the checker left one (rows whose text ends with
    // ": " or "= " take it).
    int32_t row = world.values.violationRow;
    std::string text = row > 0 && row < RUNTIME_MESSAGE_COUNT && runtime_message_table[row].text
                           ? runtime_message_table[row].text
                           : "constraint violated";
    if (world.values.violationArgument == &world.values.violationNumber && !text.empty() && text.back() == ' ')
        text += std::to_string(world.values.violationNumber);
    std::printf("Checked %s as PDU %d: return code %d, %s (at %s)\n", file_name, int(d.pdu), int(code), text.c_str(),
                world.message);
    return graver_outcome(ASNCHECK_CONSTRAINT_BROKEN, report_octets_left(d, file_name));
}

// The longest first CSV record that --csv reads back (the text, the value read and the text
// made again from it are held at once).
constexpr uint32_t ASNCHECK_CSV_READ_BACK_LIMIT = 16u << 20;

asncheck_outcome asncheck_csv(const asncheck_job& job, const char* file_name) {
    decoded_file d;
    asncheck_outcome decoded = decode_file(job, file_name, 0, false, d);
    if (decoded != ASNCHECK_DONE) return decoded;
    VyrGlobal& world = d.world;
    const ct_type_entry* type = vyrIaGetTypeHandle(&world, uint32_t(d.pdu));
    // The whole text goes out record by record as it is made (full header, row format): the
    // memory it takes is one record, whatever the number of records.
    csv_options options = csv_default_options();
    vyrIaInitCsv(&world, &options);
    std::printf("CSV of %s as PDU %d:\n", file_name, int(d.pdu));
    std::fflush(stdout);
    int32_t rc = csv_write_value_text(&world, type, d.value);
    std::fflush(stdout);
    if (rc != 0) {
        std::printf("\nWriting %s as CSV failed: %s\n", file_name, vyrApiErrorText(&world, rc));
        return ASNCHECK_FAILED;
    }
    std::printf("\n(%u extra records)\n", unsigned(vyrIaGetCsvExtraRecordCount(&world)));
    // The header row and the first data row alone, read back: their CSV must come again. A
    // record too long to hold twice beside the value is counted, not read back.
    options.max_list_components = 1;
    vyrIaInitCsv(&world, &options);
    uint64_t first_length = 0;
    rc = csv_write_value_pieces(
        &world, type, d.value, [](void* count, const char*, size_t n) { *static_cast<uint64_t*>(count) += n; },
        &first_length);
    if (rc == 0 && first_length > ASNCHECK_CSV_READ_BACK_LIMIT) {
        std::printf("The first CSV record (%llu characters) is longer than %u characters: it is not read back\n",
                    static_cast<unsigned long long>(first_length), unsigned(ASNCHECK_CSV_READ_BACK_LIMIT));
        return report_octets_left(d, file_name);
    }
    csv_text first(&world);
    if (!first.write(d.pdu, d.value)) {
        std::printf("Writing the first CSV record of %s failed: %s\n", file_name,
                    vyrApiErrorText(&world, int32_t(world.inner->lastApiError)));
        return ASNCHECK_FAILED;
    }
    VyrBuf in{int32_t(first.size()), first.data()};
    void* back = nullptr;
    rc = vyrIaCsvToValue(&world, d.pdu, &in, &back);
    if (rc != 0) {
        std::printf("Reading the first CSV record back failed (API code %d): %s\n", int(rc),
                    vyrApiErrorText(&world, rc));
        return ASNCHECK_FAILED;
    }
    int32_t consumed = int32_t(vyrGetDecodedByteCount(&world));
    bool same;
    {
        csv_text again(&world);
        same = again.write(d.pdu, back) && again == first;
    }
    VyrFreePDU(&world, d.pdu, back);
    std::printf("Read the first CSV record back (%d characters): %s\n", int(consumed),
                same ? "it gives the same CSV" : "it gives another CSV");
    return same ? report_octets_left(d, file_name) : ASNCHECK_FAILED;
}

namespace {

// Writes `value` of `pdu` as JSON with the indentation step `step` (negative: compact), reads
// the text back, compares and prints the value. False when a step fails.
bool show_json(VyrGlobal* world, int32_t pdu, void* value, int32_t step, const char* title) {
    asncheck_rules rules = *asncheck_rules_named("json");
    rules.title = title;
    if (vyrSetEncodingRules(world, VYR_JSON) == 0) json_set_options(world, step, 0);
    return encode_show_decode(world, pdu, value, rules);
}

// Encodes `value` of `pdu` under the XML rules `rules` (XER, CXER or E-XER), shows the text,
// reads it back and compares the value read with `value`, which it prints. True when the text
// was written and read back equal. A text whose rules have no decoder in this build (return
// code 23), and an E-XER text, are shown without being read back.
bool show_xml(VyrGlobal* world, int32_t pdu, void* value, const asncheck_rules& rules) {
    if (vyrSetEncodingRules(world, rules.rules) != 0) {
        std::printf("%s: the compilation did not select these rules (compile with %s)\n", rules.title,
                    rules.compiler_option);
        return false;
    }
    vyrSetEncodingFlags(world, 0);
    VyrBuf out{0, nullptr};
    int32_t rc = vyrEncode(world, pdu, value, &out);
    if (rc != 0) {
        const char* message = vyrGetErrorMsg(world);
        std::printf("%s: encoding failed (return code %d): %s\n", rules.title, int(rc), message ? message : "");
        print_encode_hint(world, rules, message);
        return false;
    }
    std::printf("%s (%d octets):\n", rules.title, int(out.length));
    std::fwrite(out.value, 1, size_t(out.length), stdout);
    std::printf("\n");
    int32_t number = pdu;
    VyrBuf input{out.length, out.value};
    void* decoded = nullptr;
    rc = vyrDecode(world, &number, &input, &decoded);
    // An E-XER text that holds a kind whose E-XER decoder this build lacks is shown without
    // being read back.
    if (rules.rules == VYR_EXER && rc != 0 && vyrGetErrorMsg(world) && std::strstr(vyrGetErrorMsg(world), "0002S"))
        rc = 23;
    if (rc == 23) {
        std::printf(rules.rules == VYR_EXER ? "Not read back: the E-XER decoder reads only some kinds yet.\n"
                                            : "Not read back: the rules have no decoder in this build.\n");
        vyrFreeBuf(world, out.value);
        return true;
    }
    bool ok = rc == 0;
    if (ok) {
        bool same = VyrCmpValue(world, pdu, decoded, value) == 0;
        std::printf("Read back: %s the value read:\n", same ? "equal to" : "DIFFERENT from");
        std::fflush(stdout);
        VyrPrintPDU(world, number, decoded);
        std::fflush(stdout);
        VyrFreePDU(world, number, decoded);
        ok = same;
    } else {
        const char* message = vyrGetErrorMsg(world);
        std::printf("Reading back failed (return code %d): %s\n", int(rc), message ? message : "");
    }
    vyrFreeBuf(world, out.value);
    return ok;
}

// Encodes `value` of `pdu` under `rules` as --encode shows each rule: JSON compact and
// indented, the XML rules as text, the others in hexadecimal. False when a step fails.
bool encode_under(VyrGlobal* world, int32_t pdu, void* value, const asncheck_rules& rules) {
    switch (rules.rules) {
    case VYR_JSON: {
        bool ok = show_json(world, pdu, value, -1, "JSON encoding, compact");
        return show_json(world, pdu, value, 2, "JSON encoding, indented") && ok;
    }
    case VYR_XER:
    case VYR_CXER:
    case VYR_EXER:
        return show_xml(world, pdu, value, rules);
    default:
        return encode_show_decode(world, pdu, value, rules);
    }
}

// The rules --encode writes: those of --rules, else each rule the compilation was given by
// name, in the order of the rows.
std::vector<const asncheck_rules*> encoded_rules(const asncheck_job& job) {
    std::vector<const asncheck_rules*> rules;
    if (job.rules) {
        rules.push_back(job.rules);
        return rules;
    }
    for (size_t i = 0; i < sizeof rules_table / sizeof rules_table[0]; ++i)
        if (job.named_rules & (1u << i)) rules.push_back(&rules_table[i]);
    return rules;
}

} // namespace

bool asncheck_encode(const asncheck_job& job, const char* file_name) {
    std::vector<const asncheck_rules*> rules = encoded_rules(job);
    if (rules.empty()) {
        std::printf("asncheck: no encoding rules to encode %s under\n", file_name);
        return false;
    }
    return over_file_value(job, file_name, rules.front(), [&](VyrGlobal& world, const file_value& v, void* value) {
        std::printf("Value of %s read from %s:\n", v.type_name.c_str(), file_name);
        std::fflush(stdout);
        int32_t printed = VyrPrintPDU(&world, v.pdu, value);
        std::fflush(stdout);
        if (printed != 0) {
            const char* message = vyrGetErrorMsg(&world);
            std::printf("\nPrinting the value failed (return code %d): %s\n", int(printed), message ? message : "");
            return false;
        }
        bool ok = true;
        for (const asncheck_rules* r : rules)
            ok = encode_under(&world, v.pdu, value, *r) && ok;
        return ok;
    });
}

bool asncheck_test(const asncheck_job& job, const char* file_name) {
    return over_file_value(job, file_name, job.rules, [&](VyrGlobal& world, const file_value& v, void* value) {
        // Under PER the driver's steps include the text and XML field listings.
        vyrSetTestRules(job.rules ? job.rules->test_name : "");
        int32_t counter = 0;
        world.values.testCounter = &counter;
        int32_t rc = vyrTestPdu(&world, v.pdu, value);
        std::fflush(stdout);
        std::printf("\nTest of %s%s%s ended with return code %d\n", v.type_name.c_str(), job.rules ? " under " : "",
                    job.rules ? job.rules->name : "", int(rc));
        world.values.testCounter = nullptr;
        return rc == 0;
    });
}
