// asncheck: checks ASN.1 specifications from the console with the compiler library. Its
// arguments are the compiler's command line (options and input files); the compiler's
// messages, written to a temporary error file, are copied to the standard output, where
// everything asncheck writes goes (its own error lines too). asncheck's own options (never
// passed to the compiler) ask for work over the control table that a compilation built:
// "--table-summary" (a one-line summary of the table), "--list-pdus" (each PDU with its
// components), "--decode FILE" (the decoded value printed with its leaves), "--check FILE"
// (the decoded value judged by the run-time's constraint checker; may be repeated), "--csv
// FILE" (the decoded value as CSV, its first record read back), "--encode FILE" (a value in
// ASN.1 value notation encoded under the rules that the command line names, or under every
// rule when it names none: shown, decoded back and compared) and "--test-pdu FILE" (the value
// run through the test driver). "--pdu NAME" chooses the PDU of those jobs and "--rules NAME"
// their encoding rules (asncheck_run.cpp does the work); "--help" and "--version" print the
// usage and the versions. The listing options of the code-generating compilers
// ("-listingfile", "-modlistingfile", "-gendirectives", "-keepnames") are accepted too, so
// that asncheck writes the ASN.1 listings and the directives file. The exit status tells the
// outcomes apart: a bad command line (2), a specification with errors (the library's 105),
// and what the jobs came to (asncheck_outcome: a job not done, an encoding not decoded, a
// broken constraint, octets left after the PDU).
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "compiler/basic/compile_state.h"
#include "compiler/basic/option_state.h"
#include "compiler/driver/compiler_context.h"
#include "compiler/driver/compiler_library.h"
#include "compiler/driver/option_table.h"
#include "compiler/tools/asncheck_run.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/control_table.h"

namespace {

// Exit statuses of asncheck itself; those of its jobs are the asncheck_outcome values.
constexpr int EXIT_DONE = 0;
constexpr int EXIT_USAGE = 2;

const char usage_text[] =
    "usage: asncheck [asncheck option ...] [compiler option ...] file ...\n"
    "  Compiles the ASN.1 files with the compiler library and works on the control table\n"
    "  that a compilation without errors builds. Everything goes to the standard output: the\n"
    "  compiler's messages, what the jobs print and asncheck's own lines (\"asncheck: ...\"),\n"
    "  errors included; nothing goes to the standard error.\n"
    "\n"
    "asncheck's own options:\n"
    "  --help           print this usage and end.\n"
    "  --version        print the versions of asncheck, the compiler library and the control\n"
    "                   table format, and end.\n"
    "  --table-summary  print one line with the table's format version, header flags, PDU\n"
    "                   and type counts.\n"
    "  --list-pdus      list each PDU with its type and its components (name, type,\n"
    "                   OPTIONAL or DEFAULT) as the run-time's value/type API reports them.\n"
    "  --decode FILE    decode FILE as an encoding of a PDU and print the value in ASN.1\n"
    "                   value notation, then one line per leaf: its path, its display text\n"
    "                   and the octets it came from. Octets left after the end of the PDU's\n"
    "                   encoding are counted in a warning line (status 5).\n"
    "  --check FILE     decode FILE as --decode does (open types resolved through their\n"
    "                   component relations) and check the value against its constraints:\n"
    "                   prints \"constraints satisfied\" or the checker's message and the path\n"
    "                   of the value that breaks a constraint (status 4). May be given more\n"
    "                   than once.\n"
    "  --csv FILE       decode FILE as --decode does, print the value as CSV (a header row of\n"
    "                   component paths, one record per combination of list elements, at\n"
    "                   most 51 records) and read the first record back, checking that it\n"
    "                   gives the same CSV again.\n"
    "  --encode FILE    read the value of FILE (\"name Type ::= value\", Type a PDU, or a bare\n"
    "                   value of the PDU that --pdu names) and encode it under the rules of\n"
    "                   --rules, else under each rule that the compiler's options name\n"
    "                   (-ber, -der, -cer, -per, -uper, -oer, -coer, -json, -xer, -cxer,\n"
    "                   -exer), and under all eleven when none is named (BER with definite\n"
    "                   lengths). A binary encoding is shown in hexadecimal (the BER family\n"
    "                   also as a TLV listing), JSON compact and indented, XER, CXER and\n"
    "                   E-XER as text; each is decoded back, compared with the value read\n"
    "                   and printed.\n"
    "  --test-pdu FILE  read the value of FILE as --encode does and run the test driver over\n"
    "                   it for every rule the compilation selected, or for the rules of\n"
    "                   --rules (encode, show, decode, copy, compare; VYR_TEST_RULES in the\n"
    "                   environment chooses other rules and steps).\n"
    "  --pdu NAME       the PDU of --decode, --check, --csv, --encode and --test-pdu: a PDU's\n"
    "                   type name, or Module.Name. Without it a decode takes the only PDU, or\n"
    "                   the PDU whose tag the encoding starts with (naming the PDUs that\n"
    "                   share it when there are several).\n"
    "  --list-elements N|all\n"
    "                   the elements of each SET OF or SEQUENCE OF that --decode lists as\n"
    "                   leaves: the first N (1000 by default), the others counted in one\n"
    "                   line; \"all\" lists every one and decodes the lists that a\n"
    "                   VYR.Truncate directive cuts whole.\n"
    "  --rules NAME     the encoding rules of --decode, --check, --csv, --encode and\n"
    "                   --test-pdu, one of\n"
    "                   %s\n"
    "                   (by default BER for the decodes and, for --encode, the rules that\n"
    "                   the options name; the compilation is given the rules' option, such\n"
    "                   as -per, when it lacks it).\n"
    "  -listingfile     write a listing of all modules after the checks; the file is\n"
    "                   named after the last input, with the extension \".lst\".\n"
    "  -modlistingfile  write a listing of each module as it is read (\".lst\").\n"
    "  -gendirectives   write the directives in effect (\".gen\").\n"
    "  -keepnames       write the directives in effect with the names given (\".gen\").\n"
    "\n"
    "The compiler's options used most (\"asncheck -help\" lists every one):\n"
    "  -ber -der -cer -per -uper -oer -coer -xer -cxer -exer -json\n"
    "                   the encoding rules the control table serves.\n"
    "  -root            treat every input module as a root module: the types of every\n"
    "                   module are PDUs, not those of the last module only.\n"
    "  -syntaxonly      check the input only; build no control table.\n"
    "  -relaxedMode, -norelaxedMode\n"
    "                   accept common errors and suppress most warning and informatory\n"
    "                   messages (the default), or check strictly.\n"
    "  -warningmessages, -informatorymessages\n"
    "                   show the warning and the informatory messages.\n"
    "  -suppress MSG, -ignoreError MSG\n"
    "                   suppress the warning or informatory message MSG; report the\n"
    "                   error MSG as a warning.\n"
    "  -constraints, -noconstraints\n"
    "                   check constraints when values are encoded and decoded (the\n"
    "                   default), or not.\n"
    "  -truncatePrintedStrings [LENGTH]\n"
    "                   cut the contents of printed values at LENGTH characters (35 when\n"
    "                   no number follows), with \"...\": such a text is no value notation\n"
    "                   that reads back. Without it asncheck prints values whole.\n"
    "  -1990, -2008     the input follows the 1990 or the 2008 ASN.1 syntax.\n"
    "  -errorfile FILE  write the compiler's messages to FILE.\n"
    "  -messageFormat vyr|emacs|msvc\n"
    "                   the form of the message locations.\n"
    "  -commandfile FILE\n"
    "                   read further options and input files from FILE.\n"
    "  -output PATH     write the output files (listings, -dtd, -xsl, -zxsd) to this\n"
    "                   directory or with this file-name prefix.\n"
    "\n"
    "exit status:\n"
    "    0  the compilation ended without errors and every job was done\n"
    "    1  a job could not be done: a file that cannot be read or is empty, no PDU to work\n"
    "       on (or none of the name given), a value that cannot be read, or that cannot be\n"
    "       encoded or decoded back equal under a rule that --encode writes (only the rules\n"
    "       asked for count), a CSV record that does not read back the same, no temporary\n"
    "       file\n"
    "    2  a bad command line: an option of asncheck or of the compiler that is unknown or\n"
    "       lacks its value, unknown rules, no input file; and this usage without words\n"
    "    3  an encoding that does not decode (--decode, --check, --csv)\n"
    "    4  a decoded value that breaks a constraint (--check)\n"
    "    5  octets left after the end of the PDU's encoding (--decode, --check, --csv)\n"
    "  When jobs end differently, the status is the first of 1, 3, 4 and 5 that one gave.\n"
    "  The compiler library's own statuses:\n"
    "  105  the specification has errors (no job is done)\n"
    "    6  the library was called with a missing argument\n"
    "  106  too many words (at most 508 arguments)\n"
    "  116  the compilation was cancelled\n"
    "  132  a file could not be opened, read, written or created\n"
    "  (a status beyond 255 is reported as 255).\n";

// Prints the usage; returns `status`.
int print_usage(int status) {
    std::printf(usage_text, asncheck_rules_names());
    std::fflush(stdout);
    return status;
}

// Prints the versions: asncheck's, the compiler library's banner and the control table's
// format.
int print_version() {
    char banner[256];
    compiler_version_banner(banner, sizeof banner, false);
    std::printf("asncheck, the console tool over the compiler library and the run-time\n%s"
                "Control table format version %u.\n",
                banner, unsigned(CT_FORMAT_VERSION));
    std::fflush(stdout);
    return EXIT_DONE;
}

bool has_blank(const char* word) {
    return std::strpbrk(word, " \t\r\n") != nullptr;
}

// What asncheck's own options ask for after the compilation.
struct own_options {
    bool help = false;
    bool version = false;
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
    const char* list_elements_text = nullptr;
    uint32_t list_elements = ASNCHECK_LISTED_ELEMENTS;
    // Whether the compiler's words name encoding rules (-ber, -per, ...).
    bool rules_named = false;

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
        std::printf("asncheck: an argument cannot hold both a blank and a double quote: %s\n", word);
        return false;
    }
    if (!text.empty()) text += ' ';
    if (quote) text += '"';
    text += word;
    if (quote) text += '"';
    return true;
}

// Whether a compiler word is the option of encoding rules ("-per", "/PER", ...), which the
// compiler takes in any case.
bool rules_option(const char* word) {
    if (word[0] != '-' && word[0] != '/') return false;
    for (size_t i = 0; i < asncheck_rules_count(); ++i)
        if (strcasecmp(word + 1, asncheck_rules_at(i)->compiler_option + 1) == 0) return true;
    return false;
}

// Whether the command file `name` names encoding rules among its words (white space between
// them, "--" to the end of a line a comment). A file that cannot be read names none; the
// compiler reports it.
bool command_file_names_rules(const char* name) {
    FILE* file = std::fopen(name, "r");
    if (file == nullptr) return false;
    bool named = false;
    std::string word;
    int c;
    auto settle = [&] {
        named = named || rules_option(word.c_str());
        word.clear();
    };
    while (!named && (c = std::fgetc(file)) != EOF) {
        if (std::isspace(c)) {
            settle();
        } else if (c == '-' && word == "-") {
            word.clear();
            while ((c = std::fgetc(file)) != EOF && c != '\n') {}
        } else {
            word += char(c);
        }
    }
    settle();
    std::fclose(file);
    return named;
}

// The arguments as one option text, asncheck's own options left out and noted in `own`. The
// rules of --rules add their compiler option when the words do not hold it; --encode without
// --rules and without a rules option adds the option of every rule, so that every rule is
// written. False (with a message) for an own option without its value, unknown rules, or a
// word that cannot be passed on.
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
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "--version") == 0) {
            own.help = own.help || word[2] == 'h';
            own.version = own.version || word[2] == 'v';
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
            {"--list-elements", "a number of elements or \"all\"", &own.list_elements_text, nullptr},
        };
        bool taken = false;
        for (const auto& o : value_options) {
            if (std::strcmp(word, o.option) != 0) continue;
            if (i + 1 >= argc) {
                std::printf("asncheck: %s needs %s\n", o.option, o.value);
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
            std::printf("asncheck: unknown option %s (asncheck --help lists the options)\n", word);
            return false;
        }
        own.rules_named = own.rules_named || rules_option(word);
        if ((word[0] == '-' || word[0] == '/') && strcasecmp(word + 1, "commandfile") == 0 && i + 1 < argc)
            own.rules_named = own.rules_named || command_file_names_rules(argv[i + 1]);
        if (!append_word(text, word)) return false;
    }
    if (own.list_elements_text) {
        const char* t = own.list_elements_text;
        char* end = nullptr;
        unsigned long n = std::strcmp(t, "all") == 0 ? 0 : std::strtoul(t, &end, 10);
        if (std::strcmp(t, "all") != 0 && (t[0] < '0' || t[0] > '9' || *end != '\0' || n == 0 || n > 0xFFFFFFFFul)) {
            std::printf("asncheck: --list-elements needs a number from 1 to 4294967295 or \"all\", not \"%s\"\n",
                         t);
            return false;
        }
        own.list_elements = uint32_t(n);
    }
    if (own.rules_name) {
        own.rules = asncheck_rules_named(own.rules_name);
        if (!own.rules) {
            std::printf("asncheck: unknown rules \"%s\" for --rules (known: %s)\n", own.rules_name,
                         asncheck_rules_names());
            return false;
        }
        for (int i = 1; i < argc; ++i)
            rules_option_given = rules_option_given || std::strcmp(argv[i], own.rules->compiler_option) == 0;
        if (!rules_option_given && !text.empty() && !append_word(text, own.rules->compiler_option)) return false;
    } else if (own.encode_file && !own.rules_named && !text.empty()) {
        for (size_t i = 0; i < asncheck_rules_count(); ++i)
            if (!append_word(text, asncheck_rules_at(i)->compiler_option)) return false;
    }
    return true;
}

// The rows of the rules (bit i for row i) that the compilation was given by name: the
// options that the command line (or a command file) gave and the compiler kept on.
uint32_t named_rules() {
    static const struct {
        const char* option;
        int flag_id;
    } rule_flags[] = {
        {"-ber", flag::ber},   {"-der", flag::der},   {"-cer", flag::cer},   {"-per", flag::per},
        {"-uper", flag::uper}, {"-oer", flag::oer},   {"-coer", flag::coer}, {"-json", flag::json},
        {"-xer", flag::xer},   {"-cxer", flag::cxer}, {"-exer", flag::exer},
    };
    uint32_t named = 0;
    for (size_t i = 0; i < asncheck_rules_count(); ++i)
        for (const auto& rule : rule_flags)
            if (std::strcmp(rule.option, asncheck_rules_at(i)->compiler_option) == 0 && flag_explicit(rule.flag_id) &&
                flag_on(rule.flag_id))
                named |= 1u << i;
    return named;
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

// Copies the file to the standard output and returns its lines of the message C1215W (a
// definition that relaxed mode dropped as incomplete), which the jobs name when a PDU they are
// asked for is missing. The other lines are not kept: a large specification's messages can
// run to hundreds of megabytes.
std::string copy_to_stdout(const std::string& name) {
    std::string kept, line;
    FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return kept;
    char buffer[8192];
    size_t n;
    auto settle = [&] {
        if (line.find("C1215W:") != std::string::npos) kept += line + "\n";
        line.clear();
    };
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        std::fwrite(buffer, 1, n, stdout);
        for (const char *at = buffer, *end = buffer + n; at < end;) {
            const char* stop = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
            line.append(at, stop ? stop : end);
            if (!stop) break;
            settle();
            at = stop + 1;
        }
    }
    settle();
    std::fclose(file);
    std::fflush(stdout);
    return kept;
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

// The length at which asncheck cuts printed contents: the one -truncatePrintedStrings gave
// (35 without a number), or 0 (values printed whole) without the option.
uint32_t cut_length() {
    if (!flag_on(flag::truncatePrintedStrings) || options.truncate_length <= 0) return 0;
    return uint32_t(options.truncate_length);
}

// Runs the jobs of asncheck's own options over the table; returns the gravest outcome.
asncheck_outcome run_jobs(const own_options& own, const control_table* table, const compiler_context* context,
                          const std::string& messages) {
    asncheck_job job{table,        context,      own.pdu_name,      own.rules, named_rules(),
                     cut_length(), own.list_elements, messages.c_str()};
    asncheck_outcome outcome = ASNCHECK_DONE;
    auto done = [&outcome](bool ok) { outcome = graver_outcome(outcome, ok ? ASNCHECK_DONE : ASNCHECK_FAILED); };
    if (own.summary) print_table_summary(table);
    if (own.list_pdus) done(asncheck_list_pdus(job));
    if (own.works_on_pdus() && table->pdu_count == 0) {
        std::printf("asncheck: the compilation has no PDU (C0220I), so there is nothing to %s\n",
                    own.encode_file || own.test_pdu_file ? "encode" : "decode");
        return ASNCHECK_FAILED;
    }
    if (own.decode_file) outcome = graver_outcome(outcome, asncheck_decode(job, own.decode_file));
    for (const char* check_file : own.check_files)
        outcome = graver_outcome(outcome, asncheck_check(job, check_file));
    if (own.csv_file) outcome = graver_outcome(outcome, asncheck_csv(job, own.csv_file));
    if (own.encode_file) done(asncheck_encode(job, own.encode_file));
    if (own.test_pdu_file) done(asncheck_test(job, own.test_pdu_file));
    std::fflush(stdout);
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return print_usage(EXIT_USAGE);
    std::string options_text;
    own_options own;
    if (!join_arguments(argc, argv, options_text, own)) return EXIT_USAGE;
    if (own.help) return print_usage(EXIT_DONE);
    if (own.version) return print_version();
    if (options_text.empty()) return print_usage(EXIT_USAGE);
    std::string error_file = make_error_file();
    if (error_file.empty()) {
        std::printf("asncheck: cannot make a temporary file: %s\n", std::strerror(errno));
        return ASNCHECK_FAILED;
    }
    compiler_context* context = compiler_new_context(nullptr, nullptr, nullptr);
    if (context == nullptr) {
        std::remove(error_file.c_str());
        std::printf("asncheck: out of memory\n");
        return ASNCHECK_FAILED;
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
    int status = compiler_compile(context, options_text.c_str(), error_file.c_str(), &result);
    // Errors before the first input file was read are the command line's (an unknown option,
    // an option without its argument, no input file), not the specification's.
    bool command_line_failed = status == 105 && phase_number == PHASE_START;
    std::fflush(stdout);
    std::string messages = copy_to_stdout(error_file);
    asncheck_outcome outcome = ASNCHECK_DONE;
    if (result != nullptr) {
        outcome = run_jobs(own, static_cast<const control_table*>(result), context, messages);
    } else if (own.summary || own.list_pdus || own.works_on_pdus()) {
        // The jobs need the table that only a compilation without errors builds: after errors
        // the status already says that it failed; without errors no table means no PDU
        // (C0220I) or no table asked for, which fails the jobs that were asked for.
        if (status == 0) {
            std::printf("asncheck: the compilation built no control table (a specification without PDUs "
                        "builds none), so asncheck's own options were not carried out\n");
            outcome = ASNCHECK_FAILED;
        } else {
            std::printf("asncheck: no control table was built, so asncheck's own options were not carried out\n");
        }
    }
    if (result != nullptr) compiler_release_result(context, result);
    compiler_free_context(context);
    std::remove(error_file.c_str());
    if (command_line_failed) return EXIT_USAGE;
    if (status != 0) return exit_status(status);
    return outcome;
}
