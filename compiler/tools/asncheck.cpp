// asncheck: checks ASN.1 specifications from the console with the compiler library. Its
// arguments are the compiler's command line (options and input files); the compiler's
// messages, written to a temporary error file, are copied to the standard output, and the
// exit status is the library's status. asncheck's own options (never passed to the compiler)
// ask for work over the control table that a compilation built: "--table-summary" (a one-line
// summary of the table), "--list-pdus" (each PDU with its components), "--decode FILE" (the
// decoded value printed with its leaves), "--check FILE" (the decoded value judged by the
// run-time's constraint checker; may be repeated), "--csv FILE" (the decoded value as CSV,
// its first record read back), "--encode FILE" (a value in ASN.1 value notation encoded,
// shown, decoded back and compared; with -oer or -coer also in OER, with -json also in JSON
// (read back), with -xer and -cxer as XER and CXER, with -exer as E-XER) and "--test-pdu FILE"
// (the value run through the test driver). "--pdu NAME" chooses the PDU of those jobs and "--rules NAME" their
// encoding rules (asncheck_run.cpp does the work). The listing options of the code-generating compilers
// ("-listingfile", "-modlistingfile", "-gendirectives", "-keepnames") are accepted too, so
// that asncheck writes the ASN.1 listings and the directives file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "compiler/driver/compile_main.h"
#include "compiler/driver/compiler_context.h"
#include "compiler/driver/compiler_library.h"
#include "compiler/driver/option_table.h"
#include "compiler/tools/asncheck_run.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "platform/process_lock.h"
#include "runtime/core/control_table.h"

namespace {

// Exit statuses of asncheck itself.
constexpr int EXIT_ASNCHECK_FAILED = 1;
constexpr int EXIT_USAGE = 2;

const char usage_text[] =
    "\nusage: asncheck [asncheck option ...] [compiler option ...] file ...\n"
    "  Checks the ASN.1 files with the compiler library; its messages go to the standard\n"
    "  output. The compiler's options are listed above (\"asncheck -help\" lists them all).\n"
    "  asncheck's own options work on the control table that a compilation without errors\n"
    "  builds:\n"
    "  --table-summary  print one line with the table's format version, header flags, PDU\n"
    "                   and type counts.\n"
    "  --list-pdus      list each PDU with its type and its components (name, type,\n"
    "                   OPTIONAL or DEFAULT) as the run-time's value/type API reports them.\n"
    "  --decode FILE    decode FILE as an encoding of a PDU and print the value in ASN.1\n"
    "                   value notation, then one line per leaf: its path, its display text\n"
    "                   and the octets it came from.\n"
    "  --check FILE     decode FILE as --decode does (open types resolved through their\n"
    "                   component relations) and check the value against its constraints:\n"
    "                   prints \"constraints satisfied\" or the checker's message and the path\n"
    "                   of the value that breaks a constraint (a broken constraint does not\n"
    "                   change the exit status). May be given more than once.\n"
    "  --csv FILE       decode FILE as --decode does, print the value as CSV (a header row of\n"
    "                   component paths, one record per combination of list elements, at\n"
    "                   most 51 records) and read the first record back, checking that it\n"
    "                   gives the same CSV again.\n"
    "  --encode FILE    read the value of FILE (\"name Type ::= value\", Type a PDU, or a bare\n"
    "                   value of the PDU that --pdu names) and encode it in BER (definite\n"
    "                   lengths) and in DER, or under the rules of --rules: each encoding is\n"
    "                   shown in hexadecimal (and as a TLV listing), decoded back, compared\n"
    "                   with the value read and printed. With -oer or -coer the value is\n"
    "                   also encoded in OER or canonical OER (shown without a TLV\n"
    "                   listing); with -json it is also written as JSON, compact and\n"
    "                   indented, and each text read back; with -xer and -cxer it is also\n"
    "                   encoded in XER and CXER, with -exer in E-XER, and the texts are\n"
    "                   shown.\n"
    "  --test-pdu FILE  read the value of FILE as --encode does and run the test driver over\n"
    "                   it for every rule the compilation selected, or for the rules of\n"
    "                   --rules (encode, show, decode, copy, compare; VYR_TEST_RULES in the\n"
    "                   environment chooses other rules and steps).\n"
    "  --pdu NAME       the PDU of --decode, --check, --csv, --encode and --test-pdu: a PDU's\n"
    "                   type name, or Module.Name. Without it a decode takes the only PDU, or\n"
    "                   the PDU whose tag the encoding starts with (naming the PDUs that\n"
    "                   share it when there are several).\n"
    "  --rules NAME     the encoding rules of --decode, --check, --csv, --encode and\n"
    "                   --test-pdu: %s (BER by default; the compilation is given\n"
    "                   the rules' option, such as -per, when it lacks it).\n"
    "  -listingfile     write a listing of all modules after the checks; the file is\n"
    "                   named after the last input, with the extension \".lst\".\n"
    "  -modlistingfile  write a listing of each module as it is read (\".lst\").\n"
    "  -gendirectives   write the directives in effect (\".gen\").\n"
    "  -keepnames       write the directives in effect with the names given (\".gen\").\n"
    "\nexit status: the library's status:\n"
    "    0    the compilation ended without errors\n"
    "    6    the library was called with a missing argument\n"
    "  105    the compilation ended with errors\n"
    "  106    too many words (at most 508 arguments)\n"
    "  116    the compilation was cancelled\n"
    "  132    a file could not be opened, read, written or created\n"
    "  (a status beyond 255 is reported as 255);\n"
    "  1 when a job of asncheck's own options failed (a file that cannot be read or decoded,\n"
    "  no PDU to work on, a value that does not encode, no temporary file), 2 after this\n"
    "  usage or a wrong asncheck option.\n";

// The compiler's short usage, as the compiler prints it for an empty command line, and
// then this program's own.
int print_usage() {
    {
        std::lock_guard<std::recursive_mutex> lock(process_lock());
        char program_slot[] = "";
        char* words[] = {program_slot, nullptr};
        compile_main(nullptr, 1, words);
    }
    std::printf(usage_text, asncheck_rules_names());
    return EXIT_USAGE;
}

bool has_blank(const char* word) {
    return std::strpbrk(word, " \t\r\n") != nullptr;
}

// What asncheck's own options ask for after the compilation.
struct own_options {
    bool summary = false;
    bool list_pdus = false;
    const char* decode_file = nullptr;
    std::vector<const char*> check_files;
    const char* csv_file = nullptr;
    const char* encode_file = nullptr;
    const char* test_pdu_file = nullptr;
    const char* pdu_name = nullptr;
    const char* rules_name = nullptr;
    const asncheck_rules* rules = nullptr;

    // Whether a job needs a PDU of the table.
    bool works_on_pdus() const {
        return decode_file || !check_files.empty() || csv_file || encode_file || test_pdu_file;
    }
};

// Appends a compiler word to the option text: a word with a blank (or an empty one) goes in
// double quotes so that it stays one word. Such a word cannot also hold a double quote; false
// (with a message) then.
bool append_word(std::string& text, const char* word) {
    bool quote = word[0] == '\0' || has_blank(word);
    if (quote && std::strchr(word, '"') != nullptr) {
        std::fprintf(stderr, "asncheck: an argument cannot hold both a blank and a double quote: %s\n", word);
        return false;
    }
    if (!text.empty()) text += ' ';
    if (quote) text += '"';
    text += word;
    if (quote) text += '"';
    return true;
}

// The arguments as one option text, asncheck's own options left out and noted in `own`. The
// rules of --rules add their compiler option when the words do not hold it. False (with a
// message) for an own option without its value, unknown rules, or a word that cannot be
// passed on.
bool join_arguments(int argc, char** argv, std::string& text, own_options& own) {
    bool rules_option_given = false;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--table-summary") == 0) {
            own.summary = true;
            continue;
        }
        if (std::strcmp(word, "--list-pdus") == 0) {
            own.list_pdus = true;
            continue;
        }
        // The options that take a value: where it goes (--check may be repeated).
        const struct {
            const char* option;
            const char* value;
            const char** single;
            std::vector<const char*>* many;
        } value_options[] = {
            {"--decode", "the name of a file", &own.decode_file, nullptr},
            {"--check", "the name of a file", nullptr, &own.check_files},
            {"--csv", "the name of a file", &own.csv_file, nullptr},
            {"--encode", "the name of a file", &own.encode_file, nullptr},
            {"--test-pdu", "the name of a file", &own.test_pdu_file, nullptr},
            {"--pdu", "the name of a PDU", &own.pdu_name, nullptr},
            {"--rules", "the name of encoding rules", &own.rules_name, nullptr},
        };
        bool taken = false;
        for (const auto& o : value_options) {
            if (std::strcmp(word, o.option) != 0) continue;
            if (i + 1 >= argc) {
                std::fprintf(stderr, "asncheck: %s needs %s\n", o.option, o.value);
                return false;
            }
            if (o.single)
                *o.single = argv[++i];
            else
                o.many->push_back(argv[++i]);
            taken = true;
            break;
        }
        if (taken) continue;
        if (word[0] == '-' && word[1] == '-') {
            std::fprintf(stderr, "asncheck: unknown option %s (asncheck with no word lists its options)\n", word);
            return false;
        }
        if (!append_word(text, word)) return false;
    }
    if (own.rules_name) {
        own.rules = asncheck_rules_named(own.rules_name);
        if (!own.rules) {
            std::fprintf(stderr, "asncheck: unknown rules \"%s\" for --rules (known: %s)\n", own.rules_name,
                         asncheck_rules_names());
            return false;
        }
        for (int i = 1; i < argc; ++i)
            rules_option_given = rules_option_given || std::strcmp(argv[i], own.rules->compiler_option) == 0;
        if (!rules_option_given && !text.empty() && !append_word(text, own.rules->compiler_option)) return false;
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

// Runs the jobs of asncheck's own options over the table; false when one failed.
bool run_jobs(const own_options& own, const control_table* table, const compiler_context* context) {
    asncheck_job job{table, context, own.pdu_name, own.rules};
    bool ok = true;
    if (own.summary) print_table_summary(table);
    if (own.list_pdus) ok = asncheck_list_pdus(job) && ok;
    if (own.works_on_pdus() && table->pdu_count == 0) {
        std::printf("asncheck: the compilation has no PDU (C0220I), so there is nothing to %s\n",
                    own.encode_file || own.test_pdu_file ? "encode" : "decode");
        return false;
    }
    if (own.decode_file) ok = asncheck_decode(job, own.decode_file) && ok;
    for (const char* check_file : own.check_files)
        ok = asncheck_check(job, check_file) && ok;
    if (own.csv_file) ok = asncheck_csv(job, own.csv_file) && ok;
    if (own.encode_file) ok = asncheck_encode(job, own.encode_file) && ok;
    if (own.test_pdu_file) ok = asncheck_test(job, own.test_pdu_file) && ok;
    std::fflush(stdout);
    return ok;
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
    // The result rows name the module of each PDU (for --pdu Module.Name and the messages).
    context->flags |= CTX_RESULT_ROWS;
    void* result = nullptr;
    this_program = asncheck_option_program();
    // The control table copies its JSON and XML encoding functions from the families' master
    // tables: the families are registered before the compilation collects them.
    json_codec_register();
    xer_codec_register();
    exer_codec_register();
    int status = compiler_compile(context, options.c_str(), error_file.c_str(), &result);
    std::fflush(stdout);
    copy_to_stdout(error_file);
    bool ok = true;
    if (result != nullptr) {
        ok = run_jobs(own, static_cast<const control_table*>(result), context);
    } else if (own.summary || own.list_pdus || own.works_on_pdus()) {
        // The jobs need the table that only a compilation without errors builds: after errors
        // the status already says that it failed; without errors no table means no PDU
        // (C0220I) or no table asked for, which fails the jobs that were asked for.
        if (status == 0) {
            std::printf("asncheck: the compilation built no control table (a specification without PDUs "
                        "builds none), so asncheck's own options were not carried out\n");
            ok = false;
        } else {
            std::printf("asncheck: no control table was built, so asncheck's own options were not carried out\n");
        }
    }
    if (result != nullptr) compiler_release_result(context, result);
    compiler_free_context(context);
    std::remove(error_file.c_str());
    if (!ok) return EXIT_ASNCHECK_FAILED;
    return exit_status(status);
}
