// asncheck: checks ASN.1 specifications from the console with the compiler library. Its
// arguments are the compiler's command line (options and input files); the compiler's
// messages, written to a temporary error file, are copied to the standard output, and
// the exit status is the library's status. With "--table-summary" (asncheck's own
// option, not passed to the compiler) a compilation that built a control table ends
// with a one-line summary of the table. With "--list-pdus" a world of the run-time is set up
// over that table and each PDU is listed with its components, as the value/type API reports
// them. With "--decode FILE" the file is decoded as a BER encoding of one of the table's PDUs
// (found by its tag) and the value is printed in ASN.1 value notation. With "--check FILE"
// (which may be repeated) the file is decoded in the same way, its open types resolved
// through their component relations, and the value is judged by the run-time's constraint
// checker: "constraints satisfied", or the checker's message with the path of the value that
// breaks a constraint. With "--csv FILE" the decoded value is printed as CSV and its first
// record is read back. With "--encode FILE"
// the file's value ("name Type ::= value" in ASN.1 value notation) is encoded in BER and in
// DER, and in OER and canonical OER when the compilation selected them; each encoding is shown
// in hexadecimal (BER and DER also as a TLV listing), decoded back, compared with the value
// read and printed. With "--test-pdu FILE" the file's value goes through the
// run-time's test driver for every rule the compilation selected: encoded, shown, decoded,
// copied and compared, each step reported. The listing options of the code-generating
// compilers ("-listingfile", "-modlistingfile", "-gendirectives", "-keepnames") are
// accepted too, so that asncheck writes the ASN.1 listings and the directives file.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "compiler/driver/compile_main.h"
#include "compiler/driver/compiler_library.h"
#include "compiler/driver/option_table.h"
#include "platform/process_lock.h"
#include "runtime/api/test_driver.h"
#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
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
#include "runtime/notation/display_text.h"
#include "runtime/notation/value_loader.h"
#include "runtime/notation/value_printer.h"
#include "runtime/tlv/tlv_listing.h"
#include "runtime/values/position_index.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/whole_values.h"

namespace {

// Exit statuses of asncheck itself.
constexpr int EXIT_ASNCHECK_FAILED = 1;
constexpr int EXIT_USAGE = 2;

const char usage_text[] =
    "\nusage: asncheck [--table-summary] [--list-pdus] [--decode FILE] [--encode FILE] [--csv FILE] [option ...]\n"
    "                file ...\n"
    "  Checks the ASN.1 files with the compiler library. The options are the compiler's\n"
    "  (above; \"asncheck -help\" lists them all); its messages go to the standard output.\n"
    "  --table-summary  after a compilation that built a control table, print one line\n"
    "                   with its format version, header flags, PDU and type counts.\n"
    "  --list-pdus      after a compilation that built a control table, list each PDU\n"
    "                   with its type and its components (name, type, OPTIONAL or DEFAULT)\n"
    "                   as the run-time's value/type API reports them.\n"
    "  --decode FILE    after a compilation that built a control table, decode FILE as the\n"
    "                   BER encoding of a PDU (the PDU is found by its tag) and print the\n"
    "                   value in ASN.1 value notation.\n"
    "  --check FILE     after a compilation that built a control table, decode FILE as\n"
    "                   --decode does (open types resolved through their component\n"
    "                   relations) and check the value against its constraints: prints\n"
    "                   \"constraints satisfied\" or the checker's message and the path of\n"
    "                   the value that breaks a constraint (a broken constraint does not\n"
    "                   change the exit status). May be given more than once.\n"
    "  --csv FILE       after a compilation that built a control table, decode FILE as\n"
    "                   --decode does, print the value as CSV (a header row of component\n"
    "                   paths, one record per combination of list elements) and read the\n"
    "                   first record back, checking that it gives the same CSV again.\n"
    "  --encode FILE    after a compilation that built a control table, read the value of\n"
    "                   FILE (\"name Type ::= value\", Type a PDU) and encode it in BER and in\n"
    "                   DER (the compilation needs -ber -der), and in OER and canonical OER\n"
    "                   when it selected -oer or -coer: each encoding is shown in\n"
    "                   hexadecimal (BER and DER also as a TLV listing), decoded back and\n"
    "                   printed.\n"
    "  -listingfile     write a listing of all modules after the checks; the file is\n"
    "                   named after the last input, with the extension \".lst\".\n"
    "  -modlistingfile  write a listing of each module as it is read (\".lst\").\n"
    "  -gendirectives   write the directives in effect (\".gen\").\n"
    "  -keepnames       write the directives in effect with the names given (\".gen\").\n"
    "  --test-pdu FILE  after a compilation that built a control table, read the value of\n"
    "                   FILE as --encode does and run the test driver over it for every\n"
    "                   rule the compilation selected (encode, show, decode, copy, compare;\n"
    "                   VYR_TEST_RULES in the environment chooses other rules and steps).\n"
    "\nexit status: the library's status:\n"
    "    0    the compilation ended without errors\n"
    "    6    the library was called with a missing argument\n"
    "  105    the compilation ended with errors\n"
    "  106    too many words (at most 508 arguments)\n"
    "  116    the compilation was cancelled\n"
    "  132    a file could not be opened, read, written or created\n"
    "  (a status beyond 255 is reported as 255);\n"
    "  1 when asncheck itself failed (no temporary file), 2 after this usage.\n";

// The compiler's short usage, as the compiler prints it for an empty command line, and
// then this program's own.
int print_usage() {
    {
        std::lock_guard<std::recursive_mutex> lock(process_lock());
        char program_slot[] = "";
        char* words[] = {program_slot, nullptr};
        compile_main(nullptr, 1, words);
    }
    std::fputs(usage_text, stdout);
    return EXIT_USAGE;
}

bool has_blank(const char* word) {
    return std::strpbrk(word, " \t\r\n") != nullptr;
}

// asncheck's own options.
const char table_summary_option[] = "--table-summary";
const char list_pdus_option[] = "--list-pdus";
const char decode_option[] = "--decode";
const char check_option[] = "--check";
const char csv_option[] = "--csv";
const char encode_option[] = "--encode";
const char test_pdu_option[] = "--test-pdu";

// What asncheck's own options ask for after the compilation.
struct own_options {
    bool summary = false;
    bool list_pdus = false;
    const char* decode_file = nullptr;
    std::vector<const char*> check_files;
    const char* csv_file = nullptr;
    const char* encode_file = nullptr;
    const char* test_pdu_file = nullptr;
};

// The arguments as one option text: an argument with a blank (or an empty one) goes in
// double quotes so that it stays one word. Such an argument cannot also hold a double
// quote; false then. asncheck's own options are left out and noted in `own`.
bool join_arguments(int argc, char** argv, std::string& text, own_options& own) {
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, table_summary_option) == 0) {
            own.summary = true;
            continue;
        }
        if (std::strcmp(word, list_pdus_option) == 0) {
            own.list_pdus = true;
            continue;
        }
        // The options that take a file name: where the name goes (--check may be repeated).
        const struct {
            const char* option;
            const char** single;
            std::vector<const char*>* many;
        } file_options[] = {
            {decode_option, &own.decode_file, nullptr},   {check_option, nullptr, &own.check_files},
            {csv_option, &own.csv_file, nullptr},         {encode_option, &own.encode_file, nullptr},
            {test_pdu_option, &own.test_pdu_file, nullptr},
        };
        bool taken = false;
        for (const auto& o : file_options) {
            if (std::strcmp(word, o.option) != 0)
                continue;
            if (i + 1 >= argc) {
                std::fprintf(stderr, "asncheck: %s needs the name of a file\n", o.option);
                return false;
            }
            if (o.single)
                *o.single = argv[++i];
            else
                o.many->push_back(argv[++i]);
            taken = true;
            break;
        }
        if (taken)
            continue;
        bool quote = word[0] == '\0' || has_blank(word);
        if (quote && std::strchr(word, '"') != nullptr) {
            std::fprintf(stderr, "asncheck: an argument cannot hold both a blank and a double quote: %s\n",
                         word);
            return false;
        }
        if (!text.empty()) text += ' ';
        if (quote) text += '"';
        text += word;
        if (quote) text += '"';
    }
    return true;
}

// Makes an empty temporary file in $TMPDIR (or /tmp) and returns its name, or "". The
// name ends with ".err", so that the compiler writes to it under that very name (it
// gives an error-file name without an extension the extension ".err").
std::string make_error_file() {
    static const char suffix[] = ".err";
    const char* directory = std::getenv("TMPDIR");
    if (directory == nullptr || directory[0] == '\0') directory = "/tmp";
    std::string pattern = std::string(directory) + "/asncheck-XXXXXX" + suffix;
    int fd = mkstemps(pattern.data(), int(sizeof suffix - 1));
    if (fd < 0) return "";
    close(fd);
    return pattern;
}

// Copies the file to the standard output.
void copy_to_stdout(const std::string& name) {
    FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        std::fwrite(buffer, 1, n, stdout);
    std::fclose(file);
    std::fflush(stdout);
}

// Prints the one-line summary of a control table.
void print_table_summary(const control_table* table) {
    std::printf("Control table: format version %u, flags 0x%04x, %u PDUs, %u types.\n",
                unsigned(table->format_version), unsigned(table->flags), unsigned(table->pdu_count),
                unsigned(table->type_count));
    std::fflush(stdout);
}

// The name of a type as the listing shows it: its reference name, or the name of its ASN.1
// type when it has none (the API's classification, else the name of the type's kind).
const char* listed_type_name(VyrGlobal* world, const ct_type_entry* type) {
    const char* name = vyrIaGetTypeName(world, type);
    if (name != nullptr && name[0] != '\0') return name;
    uint32_t code = vyrIaGetAsn1Type(world, type);
    return code != IA_UNKNOWN_TYPE ? vyrIaTypeCodeName(code) : type_kind_name(type);
}

// Whether the listing shows the components of a type: SET, SEQUENCE and CHOICE.
bool lists_components(uint32_t code) {
    return code == IA_SEQUENCE || code == IA_SET || code == IA_CHOICE;
}

// Lists every PDU of the table with its components through the value/type API of a world set
// up over the table. False (with a message) when no world can be set up.
bool list_pdus(const control_table* table) {
    link_value_api();
    VyrGlobal world{};
    if (vyrinit(&world, table) != 0) {
        std::fputs("asncheck: the run-time cannot be set up over the control table\n", stderr);
        return false;
    }
    std::printf("PDUs: %u\n", unsigned(vyrIaGetPduCount(&world)));
    for (uint32_t n = 1; n <= table->pdu_count; ++n) {
        const ct_type_entry* type = vyrIaGetTypeHandle(&world, n);
        if (type == nullptr) continue;
        uint32_t code = vyrIaGetAsn1Type(&world, type);
        std::printf("PDU %u %s (%s)\n", unsigned(n), listed_type_name(&world, type), vyrIaTypeCodeName(code));
        if (!lists_components(code)) continue;
        uint32_t count = vyrIaGetComponentCount(&world, type);
        for (uint32_t i = 0; i < count; ++i) {
            const char* name = vyrIaGetComponentName(&world, type, i);
            const ct_type_entry* component = vyrIaGetComponentType(&world, type, i);
            const char* mark = vyrIaComponentHasDefault(&world, type, i) ? " DEFAULT"
                               : vyrIaIsComponentOptional(&world, type, i) ? " OPTIONAL"
                                                                           : "";
            std::printf("    %s %s%s\n", name != nullptr && name[0] != '\0' ? name : "<anonymous>",
                        component != nullptr ? listed_type_name(&world, component) : "<unknown>", mark);
        }
    }
    std::fflush(stdout);
    vyrterm(&world);
    return true;
}

// Reads a whole file; false when it cannot be read or is larger than an encoding can be.
bool read_file(const char* name, std::vector<unsigned char>& octets) {
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    unsigned char buffer[8192];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (octets.size() + n > 0x7FFFFFFFu) {
            ok = false;
            break;
        }
        octets.insert(octets.end(), buffer, buffer + n);
    }
    ok = ok && !std::ferror(file);
    std::fclose(file);
    return ok;
}

// Prints one line for `record` when it is a leaf of the decoded value: its path, its display
// text (or "-" when its kind has none) and the octets it occupies; then does the same for the
// records below it, whose values are the components or elements of `value`.
void print_leaves(VyrGlobal* world, VyrPositionRecord* record, const ct_type_entry* type, void* value) {
    if (!record->firstChild) {
        char* path = nullptr;
        vyrPositionPathText(world, record, &path);
        char* text = (type && value) ? vyrIaValueToDisplay(world, type, value) : nullptr;
        uint32_t start = 0, end = 0;
        vyrPositionExtent(world, record, &start, nullptr, &end, nullptr);
        std::printf("  %s = %s  [octets %u..%u]\n", path ? path : "?", text ? text : "-", unsigned(start),
                    unsigned(end > start ? end - 1 : start));
        if (text)
            vyrIaFreeText(world, text);
        if (path)
            vyrFreeMemory(world, path);
        return;
    }
    for (VyrPositionRecord* child = record->firstChild; child; child = child->next) {
        void* slot = nullptr;
        if (value && type && child->number > 0 &&
            vyrIaGetComponentValue(world, type, value, child->number - 1, &slot) != 0)
            slot = nullptr;
        print_leaves(world, child, child->type, slot);
    }
}

// Sets up a world of the run-time over the table with the BER codec and the value layer; false
// (with a message) when vyrinit refuses.
bool start_world(VyrGlobal& world, const control_table* table) {
    ber_codec_register();
    link_value_api();
    if (vyrinit(&world, table) == 0) return true;
    std::fputs("asncheck: the run-time cannot be set up over the control table\n", stderr);
    return false;
}

// Reads the file into `octets` and sets up `world` over the table for BER. False (with a
// message) when the file cannot be read or no world can be set up; `rules_set` says whether
// the world took the BER rules.
bool read_for_decoding(const control_table* table, const char* file_name, std::vector<unsigned char>& octets,
                       VyrGlobal& world, bool& rules_set) {
    if (!read_file(file_name, octets)) {
        std::fprintf(stderr, "asncheck: cannot read %s\n", file_name);
        return false;
    }
    if (!start_world(world, table))
        return false;
    rules_set = vyrSetEncodingRules(&world, VYR_BER) == 0;
    return true;
}

// Decodes the file as a BER encoding of a PDU of the table and prints the value. False (with
// a message) when the file cannot be read, no world can be set up or the decode fails.
bool decode_and_print(const control_table* table, const char* file_name) {
    std::vector<unsigned char> octets;
    VyrGlobal world{};
    bool ok = false;
    if (!read_for_decoding(table, file_name, octets, world, ok))
        return false;
    int32_t pdu = 0;
    VyrBuf input{int32_t(octets.size()), octets.data()};
    void* value = nullptr;
    VyrPositionRecord* positions = nullptr;
    int32_t rc = ok ? vyrDecodeWithPositions(&world, &pdu, &input, &value, &positions) : -1;
    if (rc == 0) {
        std::printf("Decoded %s (%zu octets) as PDU %d:\n", file_name, octets.size(), int(pdu));
        std::fflush(stdout);
        VyrPrintPDU(&world, pdu, value);
        std::fflush(stdout);
        std::printf("Leaves (path = display text  [octets first..last]):\n");
        if (positions)
            print_leaves(&world, positions, positions->type, value);
        std::fflush(stdout);
        vyrFreePDUWithPositions(&world, pdu, value, positions);
    } else {
        const char* message = vyrGetErrorMsg(&world);
        std::printf("Decoding %s failed (return code %d): %s\n", file_name, int(rc), message ? message : "");
        if (positions)
            vyrFreePositionTree(&world, positions);
    }
    vyrterm(&world);
    return rc == 0;
}

// Reads the file, sets up `world` over the table and decodes the file as a BER encoding of a
// PDU of the table with the decoding flags `flags` (cleared again afterwards). False (with a
// message, the world ended) when the file cannot be read, no world can be set up or the decode
// fails; the caller frees the value and ends the world otherwise.
bool decode_file(const control_table* table, const char* file_name, uint32_t flags, VyrGlobal& world,
                 int32_t& pdu, void*& value) {
    std::vector<unsigned char> octets;
    bool ok = false;
    if (!read_for_decoding(table, file_name, octets, world, ok))
        return false;
    VyrBuf input{int32_t(octets.size()), octets.data()};
    world.decodingFlags = flags;
    int32_t rc = ok ? vyrDecode(&world, &pdu, &input, &value) : -1;
    world.decodingFlags = 0;
    if (rc != 0) {
        const char* message = vyrGetErrorMsg(&world);
        std::printf("Decoding %s failed (return code %d): %s\n", file_name, int(rc), message ? message : "");
        vyrterm(&world);
        return false;
    }
    return true;
}

// Decodes the file as a BER encoding of a PDU of the table, its open types resolved through
// their component relations (the decoder's own check left out), and checks the value with
// VyrCheckConstraints. Prints "constraints satisfied" or the checker's message with the path
// of the failing value. False (with a message) when the file cannot be read, no world can be
// set up or the decode fails; a broken constraint is a result, not a failure.
bool decode_and_check(const control_table* table, const char* file_name) {
    VyrGlobal world{};
    int32_t pdu = 0;
    void* value = nullptr;
    if (!decode_file(table, file_name, AUTOMATIC_ENCDEC | CONSTRAIN, world, pdu, value))
        return false;
    world.extendedFlags |= XF_CHECK_PATHS;
    int32_t code = VyrCheckConstraints(&world, pdu, value);
    world.extendedFlags &= ~XF_CHECK_PATHS;
    if (code == 0) {
        std::printf("Checked %s as PDU %d: constraints satisfied\n", file_name, int(pdu));
    } else {
        // The row's text, with its number when the checker left one (rows whose text ends
        // with ": " or "= " take it).
        int32_t row = world.values.violationRow;
        std::string text = row > 0 && row < RUNTIME_MESSAGE_COUNT && runtime_message_table[row].text
                               ? runtime_message_table[row].text
                               : "constraint violated";
        if (world.values.violationArgument == &world.values.violationNumber && !text.empty() &&
            (text.back() == ' '))
            text += std::to_string(world.values.violationNumber);
        std::printf("Checked %s as PDU %d: return code %d, %s (at %s)\n", file_name, int(pdu), int(code),
                    text.c_str(), world.message);
    }
    VyrFreePDU(&world, pdu, value);
    vyrterm(&world);
    return true;
}

// The CSV text of `value` of PDU `pdu` with the world's CSV options; false when it fails.
bool csv_text(VyrGlobal* world, int32_t pdu, void* value, std::string& text) {
    VyrBuf out{0, nullptr};
    if (vyrIaPduValueToCsv(world, pdu, value, &out) != 0)
        return false;
    text.assign(reinterpret_cast<const char*>(out.value), size_t(out.length));
    vyrIaFreeText(world, reinterpret_cast<char*>(out.value));
    return true;
}

// Decodes the file as --decode does, prints the value as CSV (full header, row format) and
// reads the first record back: its CSV must be the header and the first data row again.
// False (with a message) when the file cannot be read or decoded or a conversion fails.
bool decode_to_csv(const control_table* table, const char* file_name) {
    VyrGlobal world{};
    int32_t pdu = 0;
    void* value = nullptr;
    if (!decode_file(table, file_name, 0, world, pdu, value))
        return false;
    const csv_options options = csv_default_options();   // full header, row format
    vyrIaInitCsv(&world, &options);
    std::string text;
    bool written = csv_text(&world, pdu, value, text);
    VyrFreePDU(&world, pdu, value);
    if (!written) {
        std::printf("Writing %s as CSV failed: %s\n", file_name, vyrApiErrorText(&world, int32_t(world.inner->lastApiError)));
        vyrterm(&world);
        return false;
    }
    std::printf("CSV of %s as PDU %d (%u extra records):\n%s\n", file_name, int(pdu),
                unsigned(vyrIaGetCsvExtraRecordCount(&world)), text.c_str());
    // The header row and the first data row.
    size_t end = text.find('\n');
    end = end == std::string::npos ? text.size() : text.find('\n', end + 1);
    std::string first = text.substr(0, end == std::string::npos ? text.size() : end);
    VyrBuf in{int32_t(first.size()), reinterpret_cast<unsigned char*>(first.data())};
    void* back = nullptr;
    int32_t rc = vyrIaCsvToValue(&world, pdu, &in, &back);
    std::string again;
    bool same = rc == 0 && csv_text(&world, pdu, back, again) && again.compare(0, first.size(), first) == 0 &&
                (again.size() == first.size() || again[first.size()] == '\n');
    if (rc == 0)
        VyrFreePDU(&world, pdu, back);
    if (rc != 0)
        std::printf("Reading the first CSV record back failed (API code %d): %s\n", int(rc),
                    vyrApiErrorText(&world, rc));
    else
        std::printf("Read the first CSV record back (%d characters): %s\n", int(vyrGetDecodedByteCount(&world)),
                    same ? "it gives the same CSV" : "it gives another CSV");
    vyrterm(&world);
    return rc == 0 && same;
}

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

// The PDU number of the type named `name` (after its name prefix), 0 when it is none.
int32_t pdu_named(const control_table* table, const std::string& name, const ct_type_entry** type) {
    for (int32_t n = 1; n <= table->pdu_count; ++n) {
        uint16_t index = table->pdu_table[n - 1];
        if (index >= table->type_count) continue;
        const ct_type_entry* entry = &table->type_table[index];
        if (entry->name != nullptr && name == name_prefix_skip(entry->name)) {
            *type = entry;
            return n;
        }
    }
    return 0;
}

// Octets in hexadecimal, 16 to a line.
void print_hex_lines(const unsigned char* octets, int32_t length) {
    for (int32_t i = 0; i < length; ++i)
        std::printf("%s%02X%s", i % 16 == 0 ? "  " : " ", octets[i],
                    (i % 16 == 15 || i + 1 == length) ? "\n" : "");
}

// Encodes `value` of `pdu` under `rules`, shows the octets (with their TLV listing for the BER
// family, `tlv`), decodes them back, compares and prints the decoded value. False when a step
// fails.
bool encode_show_decode(VyrGlobal* world, int32_t pdu, void* value, int32_t rules, uint32_t flags,
                        const char* title, bool tlv = true) {
    if (vyrSetEncodingRules(world, rules) != 0) {
        std::printf("%s: the compilation did not select these rules (compile with -ber -der)\n", title);
        return false;
    }
    vyrSetEncodingFlags(world, flags);
    VyrBuf out{0, nullptr};
    int32_t rc = vyrEncode(world, pdu, value, &out);
    if (rc != 0) {
        const char* message = vyrGetErrorMsg(world);
        std::printf("%s: encoding failed (return code %d): %s\n", title, int(rc), message ? message : "");
        return false;
    }
    std::printf("%s (%d octets):\n", title, int(out.length));
    print_hex_lines(out.value, out.length);
    if (tlv) {
        std::printf("TLV listing:\n");
        std::fflush(stdout);
        tlv_input listed{out.length, out.value, 0};
        vyrIaPrintTlv(world, TLV_NO_CDR_DETECTION, &listed);
        std::fflush(stdout);
        std::printf("\n");  // the listing leaves its last line open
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

// The value assignment of a file ("name Type ::= value", Type a PDU of the table): its text,
// the type's name, entry and PDU number. False (with a message) when the file cannot be read or
// names no PDU type.
struct file_value {
    std::string text;
    std::string type_name;
    const ct_type_entry* type = nullptr;
    int32_t pdu = 0;
};
bool read_value_assignment(const control_table* table, const char* file_name, file_value& v) {
    std::vector<unsigned char> octets;
    if (!read_file(file_name, octets)) {
        std::fprintf(stderr, "asncheck: cannot read %s\n", file_name);
        return false;
    }
    v.text.assign(octets.begin(), octets.end());
    v.type_name = assigned_type(v.text);
    v.pdu = v.type_name.empty() ? 0 : pdu_named(table, v.type_name, &v.type);
    if (v.pdu == 0) {
        std::fprintf(stderr, "asncheck: %s holds no value assignment of a PDU type (\"%s\")\n", file_name,
                     v.type_name.c_str());
        return false;
    }
    return true;
}

// Reads the assigned value into `*value` over `world`; prints why when it cannot.
bool load_assigned_value(VyrGlobal& world, const file_value& v, const char* file_name, void** value) {
    vn_source source{0, reinterpret_cast<intptr_t>(v.text.c_str())};
    *value = nullptr;
    int32_t rc = vyrIaLoadValueNotation(&world, v.type, &source, value);
    if (rc == 0 && *value != nullptr)
        return true;
    std::printf("Reading the value of %s failed (value/type API code %d)\n", file_name, int(rc));
    return false;
}

// Reads the value of the file, starts a world over the table (with `whole_lengths`, contents
// are shown unshortened), loads the value and runs `use(world, v, value)` over it, then frees
// the value and ends the world. False (with a message) when a step fails, else what `use`
// returns.
template <typename Use>
bool over_file_value(const control_table* table, const char* file_name, bool whole_lengths, Use use) {
    file_value v;
    if (!read_value_assignment(table, file_name, v))
        return false;
    VyrGlobal world{};
    if (!start_world(world, table)) return false;
    if (whole_lengths) world.chopLength = 0;
    void* value = nullptr;
    bool ok = load_assigned_value(world, v, file_name, &value);
    if (ok) {
        ok = use(world, v, value);
        vyrIaFreeValue(&world, v.type, value);
    }
    vyrterm(&world);
    return ok;
}

// Reads the value of the file, then encodes it in BER (definite lengths) and in DER, and in
// OER and canonical OER when the compilation selected them, showing each encoding and its
// decoded value. False (with a message) when a step fails.
bool encode_file_value(const control_table* table, const char* file_name) {
    oer_codec_register();
    return over_file_value(table, file_name, false, [&](VyrGlobal& world, const file_value& v, void* value) {
        std::printf("Value of %s read from %s:\n", v.type_name.c_str(), file_name);
        std::fflush(stdout);
        VyrPrintPDU(&world, v.pdu, value);
        std::fflush(stdout);
        bool ok = encode_show_decode(&world, v.pdu, value, VYR_BER, DEFINITE, "BER encoding, definite lengths");
        ok = encode_show_decode(&world, v.pdu, value, VYR_DER, 0, "DER encoding") && ok;
        if (vyrSetEncodingRules(&world, VYR_OER) == 0)
            ok = encode_show_decode(&world, v.pdu, value, VYR_OER, 0, "OER encoding", false) && ok;
        if (vyrSetEncodingRules(&world, VYR_COER) == 0)
            ok = encode_show_decode(&world, v.pdu, value, VYR_COER, 0, "Canonical OER encoding", false) && ok;
        return ok;
    });
}

// Reads the value of the file and runs the test driver over it for every rule that the
// compilation selected (the PER field listings are left out). False (with a message) when the
// value cannot be read or a step fails.
bool test_file_value(const control_table* table, const char* file_name) {
    per_codec_register();
    oer_codec_register();
    return over_file_value(table, file_name, true, [](VyrGlobal& world, const file_value& v, void* value) {
        vyrSetTestRules("+NOPPER:+NOPXPER");
        int32_t counter = 0;
        world.values.testCounter = &counter;
        int32_t rc = vyrTestPdu(&world, v.pdu, value);
        std::fflush(stdout);
        std::printf("\nTest of %s ended with return code %d\n", v.type_name.c_str(), int(rc));
        world.values.testCounter = nullptr;
        return rc == 0;
    });
}

// The compiler library's option table with the listing options accepted as well. The
// library's own table leaves them to the code-generating compilers; asncheck writes the
// listings that they write, through the same phases of the library.
const option_program* asncheck_option_program() {
    static std::vector<option_row> rows;
    static const option_program program = widened_option_program(
        compiler_library_options,
        {"listingfile", "nolistingfile", "modlistingfile", "nomodlistingfile", "gendirectives", "keepnames"}, rows);
    return &program;
}

int exit_status(int status) {
    return status >= 0 && status <= 255 ? status : 255;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return print_usage();
    std::string options;
    own_options own;
    if (!join_arguments(argc, argv, options, own)) return EXIT_USAGE;
    if (options.empty()) return print_usage();
    std::string error_file = make_error_file();
    if (error_file.empty()) {
        std::perror("asncheck: cannot make a temporary file");
        return EXIT_ASNCHECK_FAILED;
    }
    compiler_context* context = compiler_new_context(nullptr, nullptr, nullptr);
    if (context == nullptr) {
        std::remove(error_file.c_str());
        std::fputs("asncheck: out of memory\n", stderr);
        return EXIT_ASNCHECK_FAILED;
    }
    void* result = nullptr;
    this_program = asncheck_option_program();
    int status = compiler_compile(context, options.c_str(), error_file.c_str(), &result);
    std::fflush(stdout);
    copy_to_stdout(error_file);
    if (own.summary && result != nullptr) print_table_summary(static_cast<const control_table*>(result));
    bool listed = true;
    if (own.list_pdus && result != nullptr) listed = list_pdus(static_cast<const control_table*>(result));
    if (own.decode_file != nullptr && result != nullptr)
        listed = decode_and_print(static_cast<const control_table*>(result), own.decode_file) && listed;
    for (const char* check_file : own.check_files)
        if (result != nullptr)
            listed = decode_and_check(static_cast<const control_table*>(result), check_file) && listed;
    if (own.csv_file != nullptr && result != nullptr)
        listed = decode_to_csv(static_cast<const control_table*>(result), own.csv_file) && listed;
    if (own.encode_file != nullptr && result != nullptr)
        listed = encode_file_value(static_cast<const control_table*>(result), own.encode_file) && listed;
    if (own.test_pdu_file != nullptr && result != nullptr)
        listed = test_file_value(static_cast<const control_table*>(result), own.test_pdu_file) && listed;
    if (result != nullptr) compiler_release_result(context, result);
    compiler_free_context(context);
    std::remove(error_file.c_str());
    if (!listed) return EXIT_ASNCHECK_FAILED;
    return exit_status(status);
}
