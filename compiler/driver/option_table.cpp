// The option tables of the compiler library (370 rows) and of the Java compiler (375 rows),
// built from one list of rows. The Java compiler's table is the family table of a later
// edition: it has five rows more (-splitbigenums, -limitbigenums and three rows of the C#
// code generator), lists -compat before -zcompat, and shows its own help texts for the
// options of the Java compiler. Each row of the list gives its number in each table, so
// that both tables keep their row order (the order of the help listing and of option
// matching). "$LANG" in a help text stands for the generated language's name.
#include "compiler/driver/option_table.h"

#include <array>

#include "compiler/basic/option_state.h"

namespace {
constexpr uint32_t LIB = PROGRAM_COMPILER_LIBRARY;
constexpr uint32_t JAVA = PROGRAM_JAVA_COMPILER;
constexpr uint32_t CGEN = PROGRAM_C_COMPILER;
constexpr uint32_t CPPGEN = PROGRAM_CPP_COMPILER;
constexpr uint32_t CSGEN = PROGRAM_CSHARP_COMPILER;
constexpr uint32_t EVERY = LIB | JAVA | CGEN | CPPGEN | CSGEN;
constexpr int16_t NO_FLAG = OPTION_NO_FLAG;
namespace oc = option_code;

// The row number of a row that a table does not have.
constexpr int16_t NONE = -1;

// One row of both tables. The fields after the two row numbers are those of option_row
// (whose `reserved` is 0 in every row).
struct family_row {
    int16_t library_row; // its number in the compiler library's table, or NONE
    int16_t java_row;    // its number in the Java compiler's table, or NONE
    const char* name;
    int16_t flag_id;
    uint32_t handling_code;
    uint32_t program_mask;
    const char* help;                // the help text in each table that has the row
    const char* java_help = nullptr; // the Java compiler's own help text, when it differs
};

// Library row, Java row, name, flag, handling code, programs, help and, after /* Java */,
// the help that the Java compiler shows instead.
// clang-format off
constexpr family_row family_rows[] = {
    // Output files and generated code.
    {  0,   0, "controlfile", flag::controlfile, oc::plain, CGEN | CPPGEN, ""},
    {  1,   1, "controlfile", NO_FLAG, oc::unsupported, JAVA, ""},
    {  2,   2, "nocontrolfile", -flag::controlfile, oc::plain, CGEN | CPPGEN | JAVA, ""},
    {  3,   3, "codefile", flag::codefile, oc::plain, CGEN, ""},
    {  4,   4, "nocodefile", -flag::codefile, oc::plain, CGEN, ""},
    {  5,   5, "soedFile", NO_FLAG, oc::plain, CGEN, ""},
    {  6,   6, "noSoedFile", NO_FLAG, oc::plain, CGEN, ""},
    {  7,   7, "toedFile", NO_FLAG, oc::plain, CGEN | CPPGEN, ""},
    {  8,   8, "noToedFile", NO_FLAG, oc::plain, CGEN | CPPGEN, ""},
    {  9,   9, "lean", flag::lean, oc::lean, JAVA | CGEN, "",
     /* Java */ "  -lean            ... generate reduced typeinfo for JLED encoder/decoder\n"},
    { 10,  10, "soed", -flag::toed, oc::soed, JAVA, "",
     /* Java */ "  -soed            .D. generate Java code compatible with SOED runtime\n"},
    { 11,  11, "toed", flag::toed, oc::toed, JAVA, "",
     /* Java */ "  -toed            ... generate Java code compatible with TOED runtime\n"},
    { 12,  12, "syntaxonly", flag::syntaxonly, oc::plain, EVERY,
     "  -syntaxonly      ... check the input only; build no control table\n",
     /* Java */ "  -syntaxonly      ... check the input only; generate no Java code\n"},
    { 13,  13, "headerfile", flag::headerfile, oc::plain, CGEN | CPPGEN, ""},
    { 14,  14, "headerfile", NO_FLAG, oc::unsupported, JAVA, ""},
    { 15,  15, "noheaderfile", -flag::headerfile, oc::plain, CGEN | CPPGEN | JAVA, ""},
    { 16,  16, "output", flag::output, oc::output, LIB | JAVA,
     "  -output <path>   ... write the output files to this directory or with this\n"
     "                       file-name prefix\n",
     /* Java */ "  -output name     ... use name for Tessal Java package\n"},
    { 17,  17, "nooutput", -flag::output, oc::plain, JAVA, "",
     /* Java */ "  -nooutput        .D. name the package after the last input file\n"},
    { 18,  18, "errorfile", flag::errorfile, oc::errorfile, EVERY,
     "  -errorfile file  ... write the messages to file instead of the screen\n"},
    { 19,  19, "path", NO_FLAG, oc::path, JAVA, "",
     /* Java */ "  -path   path     ... generate package at specified location\n"},
    { 20,  20, "listingfile", flag::listingfile, oc::listingfile, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -listingfile file ... write a listing of the combined modules to file\n"},
    { 21,  21, "nolistingfile", -flag::listingfile, oc::plain, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -nolistingfile   .D. do not write a listing of the combined modules\n"},
    { 22,  22, "modlistingfile", flag::modlistingfile, oc::modlistingfile, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -modlistingfile file ... write a listing of each module to file\n"},
    { 23,  23, "nomodlistingfile", -flag::modlistingfile, oc::plain, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -nomodlistingfile .D. do not write a listing of each module\n"},
    { 24,  24, "gendirectives", flag::gendirectives, oc::gendirectives, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -gendirectives file ... write the directives in effect to file\n"},
    { 25,  25, "splitForSharing", flag::splitForSharing, oc::plain, CGEN, ""},
    { 26,  26, "splitHeaders", NO_FLAG, oc::plain, CGEN, ""},
    { 27,  27, "shortenNames", flag::shortenNames, oc::plain, CGEN, ""},
    { 28,  28, "noShortenNames", -flag::shortenNames, oc::plain, CGEN, ""},
    { 29,  29, "dualheader", flag::dualheader, oc::plain, CGEN, ""},
    { 30,  30, "nodualheader", -flag::dualheader, oc::plain, CGEN, ""},
    { 31,  31, "ansi", flag::ansi, oc::plain, CGEN, ""},
    { 32,  32, "noansi", -flag::ansi, oc::plain, CGEN, ""},
    { 33,  33, "sort", flag::sort, oc::plain, CGEN, ""},
    { 34,  34, "nosort", -flag::sort, oc::plain, CGEN, ""},
    { 35,  35, "c", NO_FLAG, oc::plain, CGEN, ""},
    { 36,  36, "c++", NO_FLAG, oc::plain, CGEN, ""},
    { 37,  37, "defines", -flag::noDefines, oc::plain, CGEN, ""},
    { 38,  38, "noDefines", flag::noDefines, oc::plain, CGEN, ""},
    { 39,  39, "comments", NO_FLAG, oc::plain, CGEN, ""},
    { 40,  40, "noComments", NO_FLAG, oc::plain, CGEN, ""},
    { 41,  41, "CStyleComments", flag::CStyleComments, oc::plain, CGEN, ""},
    { 42,  42, "exportDllData", NO_FLAG, oc::plain, CGEN, ""},
    { 43,  43, "exportDllAPI", NO_FLAG, oc::plain, CGEN, ""},
    { 44,  44, "maxClassesInFile", flag::maxClassesInFile, oc::plain, CGEN, ""},
    { 45,  45, "compress", NO_FLAG, oc::plain, CGEN, ""},
    { 46,  46, "namespace", NO_FLAG, oc::plain, CPPGEN, ""},
    { 47,  47, "inline", NO_FLAG, oc::plain, CPPGEN, ""},
    { 48,  48, "useGenericOpenTypes", NO_FLAG, oc::plain, CPPGEN, ""},
    { 49,  49, "z-DELIMITER-", NO_FLAG, oc::plain, EVERY, "\n"},
    // PDUs, names and checks.
    { 50,  50, "uniquepdu", flag::uniquepdu, oc::plain, LIB | JAVA | CGEN | CPPGEN,
     "  -uniquepdu       .D. require that the PDUs have distinct tags\n"},
    { 51,  51, "nouniquepdu", -flag::uniquepdu, oc::plain, EVERY,
     "  -nouniquepdu     ... allow PDUs to share a tag\n"},
    { 52,  52, "prefix", flag::prefix, oc::prefix, JAVA | CGEN, "",
     /* Java */ "  -prefix id       ... start the names of generated variables with id\n"},
    { 53,  53, "externalname", NO_FLAG, oc::unsupported, JAVA, ""},
    { 54,  54, "useXmlNames", flag::useXmlNames, oc::plain, LIB | CGEN | CSGEN,
     "  -useXmlNames     ... name components after their E-XER names in $LANG\n"},
    { 55,  55, "useQualifiedNames", flag::useQualifiedNames, oc::plain, CGEN, ""},
    { 56,  56, "helperNames", flag::helperNames, oc::plain, CGEN, ""},
    { 57,  57, "noHelperNames", -flag::helperNames, oc::plain, CGEN, ""},
    { 58,  58, "helperAPI", flag::helperAPI, oc::plain, CGEN, ""},
    { 59,  59, "noHelperAPI", -flag::helperAPI, oc::plain, CGEN, ""},
    { 60,  60, "helperListAPI", flag::helperListAPI, oc::plain, CGEN, ""},
    { 61,  61, "noHelperListAPI", -flag::helperListAPI, oc::plain, CGEN, ""},
    { 62,  62, "helperMacros", flag::helperMacros, oc::plain, CGEN, ""},
    { 63,  63, "noHelperMacros", -flag::helperMacros, oc::plain, CGEN, ""},
    { 64,  64, "helperDefineNames", flag::helperDefineNames, oc::plain, CGEN, ""},
    { 65,  65, "helperEnumNames", flag::helperEnumNames, oc::plain, CGEN, ""},
    { 66,  66, "extendopentype", flag::extendopentype, oc::plain, CGEN, ""},
    { 67,  67, "charintegers", flag::charintegers, oc::plain, CGEN, ""},
    { 68,  68, "microfocus", flag::microfocus, oc::plain, CGEN, ""},
    { 69,  69, "shippable", flag::shippable, oc::plain, CGEN, ""},
    { 70,  70, "decodepdu", flag::decodepdu, oc::plain, CGEN, ""},
    { 71,  71, "zprune", flag::zprune, oc::plain, LIB | JAVA | CGEN | CPPGEN, ""},
    { 72,  72, "nozprune", -flag::zprune, oc::plain, LIB | JAVA | CGEN | CPPGEN, ""},
    { 73,  73, "constraints", flag::constraints, oc::constraints, LIB | JAVA | CGEN | CPPGEN,
     "  -constraints     .D. check constraints when values are encoded and decoded\n"},
    { 74,  74, "restrictedConstraintChecking", flag::restrictedConstraintChecking, oc::plain,
     LIB | CGEN | CPPGEN,
     "  -restrictedConstraintChecking\n"
     "                   ... restrict the constraint checks made at run time\n"
     "                       (used with -constraints)\n"},
    { 75,  75, "noconstraints", -flag::constraints, oc::noconstraints, LIB | JAVA | CGEN | CPPGEN,
     "  -noconstraints   ... do not check constraints\n"},
    { 76,  76, "userconstraints", flag::userconstraints, oc::plain, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -userconstraints ... check user-defined constraints\n"},
    { 77,  77, "nouserconstraints", -flag::userconstraints, oc::plain, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -nouserconstraints .D. do not check user-defined constraints\n"},
    { 78,  78, "valuerefs", flag::valuerefs, oc::plain, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -valuerefs       .D. generate Java values for all valuereferences\n"},
    { 79,  79, "novaluerefs", -flag::valuerefs, oc::plain, JAVA | CGEN | CPPGEN | CSGEN, "",
     /* Java */ "  -novaluerefs     ... do not generate Java values for all valuereferences\n"},
    { 80,  80, "encodeonly", flag::encodeonly, oc::encodeonly, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -encodeonly      ... generate encoders only\n"},
    { 81,  81, "decodeonly", flag::decodeonly, oc::decodeonly, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -decodeonly      ... generate decoders only\n"},
    { 82,  82, "enablePartialDecode", NO_FLAG, oc::plain, CGEN, ""},
    { 83,  83, "partialDecodeOnly", NO_FLAG, oc::plain, CGEN, ""},
    { 84,  84, "relaxPerToedIntegerRangeConstraint", NO_FLAG, oc::plain, CGEN, ""},
    { 85,  85, "ztest", flag::ztest, oc::plain, JAVA | CGEN | CPPGEN, ""},
    { 86,  86, "noztest", -flag::ztest, oc::plain, JAVA | CGEN | CPPGEN, ""},
    { 87,  87, "test", flag::test, oc::plain, JAVA | CGEN | CPPGEN | CSGEN, "",
     /* Java */ "  -test            ... generate code that encodes and decodes the values\n"
                "                       defined in the input\n"},
    { 88,  88, "wtest", flag::wtest, oc::plain, JAVA | CGEN, ""},
    { 89,  89, "notest", -flag::test, oc::plain, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -notest          .D. do not generate test code\n"},
    { 90,  90, "zuseCheckPoints", flag::zuseCheckPoints, oc::plain, CGEN, ""},
    { 91,  91, "debug", flag::debug, oc::plain, LIB | CGEN | CPPGEN,
     "  -debug           .D. keep the names and texts that diagnostics need\n"},
    { 92,  92, "debug", NO_FLAG, oc::debug_level, JAVA, "",
     /* Java */ "  -debug [0..2]    .D. issue detailed trace data and error messages. When\n"
                "                       used together with -toed, the numeric argument\n"
                "                       specifies the debug level.\n"},
    { 93,  93, "nodebug", -flag::debug, oc::plain, LIB | JAVA | CGEN | CPPGEN,
     "  -nodebug         ... leave out the names and texts that diagnostics need\n",
     /* Java */ "  -nodebug         ... do not issue trace data and detailed error messages\n"},
    { 94,  94, "hdebug", NO_FLAG, oc::plain, CGEN, ""},
    { 95,  95, "zdebug", flag::zdebug, oc::plain, EVERY, ""},
    { 96,  96, "nozdebug", -flag::zdebug, oc::plain, EVERY, ""},
    { 97,  97, "znospellchk", flag::znospellchk, oc::plain, LIB | JAVA | CGEN | CPPGEN, ""},
    { 98,  98, "z-DELIMITER-", NO_FLAG, oc::plain, EVERY, "\n"},
    // Messages.
    { 99,  99, "warningmessages", -flag::nowarningmessages, oc::warningmessages, EVERY,
     "  -warningmessages ... show warning messages\n"},
    {100, 100, "nowarningmessages", flag::nowarningmessages, oc::nowarningmessages, EVERY,
     "  -nowarningmessages .D. suppress warning messages\n"},
    {101, 101, "suppress", NO_FLAG, oc::suppress, EVERY,
     "  -suppress msg#   ... suppress the warning or informatory message msg#\n"},
    {102, 102, "ignoresuppress", flag::ignoresuppress, oc::plain, EVERY,
     "  -ignoresuppress  ... show the messages that would be suppressed\n"},
    {103, 103, "verbose", flag::verbose, oc::plain, EVERY,
     "  -verbose         ... report the progress of the compilation\n"},
    {104, 104, "noverbose", -flag::verbose, oc::plain, EVERY,
     "  -noverbose       .D. do not report the progress of the compilation\n"},
    {105, 105, "pedantic", flag::pedantic, oc::pedantic, EVERY,
     "  -pedantic        ... check every module of the input strictly; build no\n"
     "                       control table\n",
     /* Java */ "  -pedantic        ... check every module of the input strictly; generate no\n"
                "                       Java code\n"},
    {106, 106, "nopedantic", -flag::pedantic, oc::plain, EVERY,
     "  -nopedantic      .D. check the modules that the root modules need\n"},
    {107, 107, "relaxedMode", flag::relaxedMode, oc::relaxedMode, EVERY,
     "  -relaxedMode     .D. accept common errors and suppress most warning and\n"
     "                       informatory messages\n"},
    {108, 108, "norelaxedMode", -flag::relaxedMode, oc::norelaxedMode, EVERY,
     "  -norelaxedMode   ... report every error, warning and informatory message\n"},
    {109, 109, "znorelaxedMode", NO_FLAG, oc::znorelaxedMode, EVERY, ""},
    {110, 110, "informatorymessages", -flag::noinformatorymessages, oc::plain, EVERY,
     "  -informatorymessages ... show informatory messages\n"},
    {111, 111, "noinformatorymessages", flag::noinformatorymessages, oc::noinformatorymessages, EVERY,
     "  -noinformatorymessages .D. suppress informatory messages\n"},
    {112, 112, "ignoreError", flag::ignoreError, oc::ignoreError, EVERY,
     "  -ignoreError msg# ... report the error msg# as a warning\n"},
    {113, 113, "designerWarnings", flag::designerWarnings, oc::plain, EVERY,
     "  -designerWarnings ... warn of constructs that a designer may not intend\n"},
    {114, 114, "ztimestamp", flag::ztimestamp, oc::plain, LIB | JAVA | CGEN | CPPGEN, ""},
    {115, 115, "noztimestamp", -flag::ztimestamp, oc::plain, LIB | JAVA | CGEN | CPPGEN, ""},
    {116, 116, "zreport", flag::zreport, oc::plain, LIB | JAVA | CGEN | CPPGEN, ""},
    {117, 117, "nozreport", -flag::zreport, oc::plain, LIB | JAVA | CGEN | CPPGEN, ""},
    {118, 119, "zcompat", NO_FLAG, oc::compat, LIB, ""},
    {119, 118, "compat", NO_FLAG, oc::compat, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -compat feature  ... generate code as the given release did, or restore\n"
                "                       the named older behaviour\n"},
    {120, 120, "allow", NO_FLAG, oc::allow, EVERY,
     "  -allow <badcase> ... accept one kind of invalid notation: BadValues,\n"
     "                       BadSerialFROM, Bad6.0Extensions, universaltags,\n"
     "                       underscoresInAsn1Names,\n"
     "                       mixedCaseForSomeBuiltInTypesNames or\n"
     "                       namedBitThatExceedsConstraint\n"},
    {121, 121, "reservedWordsFile", NO_FLAG, oc::plain, CGEN, ""},
    {122, 122, "z-DELIMITER-", NO_FLAG, oc::plain, EVERY, "\n"},
    // ASN.1 syntax and GDMO names.
    {123, 123, "1990", -flag::syntax2008, oc::plain, EVERY,
     "  -1990            ... the input follows the 1990 ASN.1 syntax\n"},
    {124, 124, "2008", flag::syntax2008, oc::plain, EVERY,
     "  -2008            ... the input follows the 2008 ASN.1 syntax\n"},
    {125, 125, "2002", flag::syntax2008, oc::plain, EVERY, "  -2002            ... same as -2008\n"},
    {126, 126, "1997", flag::syntax2008, oc::plain, EVERY, "  -1997            ... same as -2008\n"},
    {127, 127, "1993", flag::syntax2008, oc::plain, EVERY, "  -1993            ... same as -2008\n"},
    {128, 128, "1994", flag::syntax2008, oc::plain, EVERY, "  -1994            ... same as -2008\n"},
    {129, 129, "auto", NO_FLAG, oc::plain, CSGEN, ""},
    {130, 130, "gdmoin", flag::gdmoin, oc::gdmoin, LIB | JAVA | CGEN,
     "  -gdmoin file     ... read the names that generated $LANG names must avoid\n"},
    {131, 131, "gdmoout", flag::gdmoout, oc::gdmoout, LIB | JAVA | CGEN,
     "  -gdmoout file    ... write the $LANG names given to the names of -gdmoin\n"},
    {132, 132, "z-DELIMITER-", NO_FLAG, oc::plain, EVERY, "\n"},
    // Encoding rules.
    {133, 133, "per", flag::per, oc::per, EVERY,
     "  -per             ... support the aligned Packed Encoding Rules\n"},
    {134, 134, "uper", flag::uper, oc::uper, EVERY,
     "  -uper            ... support the unaligned Packed Encoding Rules\n"},
    {135, 135, "ber", flag::ber, oc::ber, EVERY, "  -ber             ... support the Basic Encoding Rules\n"},
    {136, 136, "der", flag::der, oc::der, EVERY,
     "  -der             ... support the Distinguished Encoding Rules\n"},
    {137, 137, "xer", flag::xer, oc::xer, EVERY,
     "  -xer             ... support the basic XML Encoding Rules\n"},
    {138, 138, "cxer", flag::cxer, oc::cxer, EVERY,
     "  -cxer            ... support the canonical XML Encoding Rules\n"},
    {139, 139, "cer", flag::cer, oc::cer, EVERY,
     "  -cer             ... support the Canonical Encoding Rules\n"},
    {140, 140, "exer", flag::exer, oc::exer, EVERY,
     "  -exer            ... support the Extended XML Encoding Rules\n"},
    {141, 141, "oer", flag::oer, oc::oer, EVERY, "  -oer             ... support the Octet Encoding Rules\n"},
    {142, 142, "coer", flag::coer, oc::coer, EVERY,
     "  -coer            ... support the canonical Octet Encoding Rules\n"},
    {143, 143, "zoer", NO_FLAG, oc::zoer, LIB | CGEN, ""},
    {144, 144, "znoDefaultOER", NO_FLAG, oc::znoDefaultOER, LIB | JAVA | CGEN, ""},
    {145, 145, "json", flag::json, oc::json, EVERY,
     "  -json            ... support the JSON Encoding Rules\n"},
    {146, 146, "zjson", NO_FLAG, oc::zjson, LIB | CGEN, ""},
    {147, 147, "csv", flag::csv, oc::plain, CGEN, ""},
    {148, 148, "zedper", flag::zedper, oc::plain, CGEN, ""},
    {149, 149, "saxEncode", flag::saxEncode, oc::plain, CGEN, ""},
    {150, 150, "zsaxEncodeLean", flag::saxEncodeLean, oc::plain, CGEN, ""},
    {151, 151, "z-DELIMITER-", NO_FLAG, oc::plain, EVERY, "\n"},
    // Input, modules and generated code.
    {152, 152, "commandfile", NO_FLAG, oc::commandfile, EVERY,
     "  -commandfile file ... read further options and input files from file\n"},
    {153, 153, "minimize", NO_FLAG, oc::plain, JAVA | CGEN, ""},
    {154, 154, "zfullnames", flag::zfullnames, oc::zfullnames, LIB | JAVA | CGEN, ""},
    {155, 155, "nozfullnames", -flag::zfullnames, oc::plain, LIB | JAVA | CGEN, ""},
    {156, 156, "zrelease", flag::zrelease, oc::zrelease, EVERY, ""},
    {157, 157, "root", flag::root, oc::plain, EVERY,
     "  -root            ... treat every input module as a root module\n"},
    {158, 158, "keepnames", flag::keepnames, oc::keepnames, JAVA | CGEN | CPPGEN | CSGEN, "",
     /* Java */ "  -keepnames file  ... write the directives in effect, with the names given\n"
                "                       to generated classes, to file\n"},
    {159, 159, "pdusforopentypes", flag::pdusforopentypes, oc::plain, LIB | JAVA | CGEN | CPPGEN,
     "  -pdusforopentypes ... make PDUs of the types that open types refer to\n"},
    {160, 160, "nopdusforopentypes", flag::nopdusforopentypes, oc::plain, LIB | JAVA | CGEN | CPPGEN,
     "  -nopdusforopentypes ... do not make PDUs of the types that open types\n"
     "                       refer to\n"},
    {161, 161, "allowbadvalues", flag::allowbadvalues, oc::plain, EVERY,
     "  -allowbadvalues  ... report invalid values as warnings\n"},
    {162, 162, "sampleCode", flag::sampleCode, oc::sampleCode, JAVA | CGEN | CPPGEN | CSGEN, "",
     /* Java */ "  -sampleCode <pdus|values>\n"
                "                   ... generate a sample code to initialize, encode, decode\n"
                "                       and traverse values of PDU types defined in the input\n"
                "                       ASN.1 syntax\n"},
    {163, 163, "noSampleCode", -flag::sampleCode, oc::plain, JAVA | CGEN | CPPGEN | CSGEN, "",
     /* Java */ "  -noSampleCode    ... do not generate a sample code\n"},
    {164, 164, "relaySafe", flag::relaySafe, oc::relaySafe, LIB | JAVA | CGEN | CPPGEN,
     "  -relaySafe       .D. keep unknown extensions so that relayed values keep\n"
     "                       them\n"},
    {165, 165, "norelaySafe", -flag::relaySafe, oc::plain, LIB | JAVA | CGEN | CPPGEN,
     "  -norelaySafe     ... drop unknown extensions of decoded values\n"},
    {166, 166, "zloadable", flag::zloadable, oc::plain, JAVA | CGEN, ""},
    {167, 167, "nozloadable", -flag::zloadable, oc::plain, JAVA | CGEN, ""},
    {168, 168, "spartan", flag::spartan, oc::plain, JAVA | CGEN, ""},
    {169, 169, "makeinpath", flag::makeinpath, oc::plain, JAVA, ""},
    {170, 170, "paramtypesuperclass", flag::paramtypesuperclass, oc::plain, JAVA, "",
     /* Java */ "  -paramtypesuperclass  ... create a class for shareable parameterized types\n"},
    {171, 171, "noparamtypesuperclass", -flag::paramtypesuperclass, oc::plain, JAVA, "",
     /* Java */ "  -noparamtypesuperclass  .D. do not create a class for shareable parameterized\n"
                "                       types\n"},
    {172, 172, "splitvalues", flag::splitvalues, oc::plain, JAVA, "",
     /* Java */ "  -splitvalues     ... split static value initializers into methods to avoid\n"
                "                       64K method size limit\n"},
    {173, 173, "jiaapi", flag::jiaapi, oc::plain, JAVA, "",
     /* Java */ "  -jiaapi          ... generate JIAAPI support classes\n"},
    {174, 174, "autoencdec", flag::autoencdec, oc::autoencdec, LIB | JAVA | CGEN | CPPGEN,
     "  -autoencdec      ... encode and decode open types and contained types\n"
     "                       automatically\n",
     /* Java */ "  -autoencdec      .D. encode and decode open types and contained types\n"
                "                       automatically\n"},
    {175, 175, "noautoencdec", -flag::autoencdec, oc::plain, JAVA | CGEN | CPPGEN, "",
     /* Java */ "  -noautoencdec    ... do not encode and decode open types automatically\n"},
    {176, 176, "messageFormat", flag::messageFormat, oc::messageFormat, EVERY,
     "  -messageFormat <vyr|emacs|msvc>\n"
     "                   ... the form of the message locations\n"},
    {177, 177, "limitcons", flag::limitcons, oc::limitcons, JAVA, "",
     /* Java */ "  -limitcons num#  ... limits number of arguments in a constructor\n"},
    {NONE, 178, "splitbigenums", flag::splitbigenums, oc::splitbigenums, JAVA,
     "  -splitbigenums num#  ... helps to avoid 64K limit for big enums\n"},
    {NONE, 179, "limitbigenums", flag::limitbigenums, oc::limitbigenums, JAVA,
     "  -limitbigenums num#  ... helps to avoid 64K limit for big enums\n"},
    {178, 180, "xsl", flag::xsl, oc::plain, LIB | JAVA | CGEN | CPPGEN,
     "  -xsl             ... write an XSL style sheet for each PDU\n"},
    {179, 181, "dtd", flag::dtd, oc::plain, LIB | JAVA | CGEN | CPPGEN,
     "  -dtd             ... write a DTD for each PDU\n"},
    {180, 182, "zxsd", flag::zxsd, oc::zxsd, LIB | CGEN | CPPGEN, ""},
    {181, 183, "zexsd", flag::zexsd, oc::zexsd, LIB | CGEN | CPPGEN, ""},
    {182, 184, "splittypeinfo", flag::splittypeinfo, oc::splittypeinfo, JAVA, "",
     /* Java */ "  -splittypeinfo num# ... set limit for the number of fields in SET/SEQ/CHOICE\n"
                "                       to split static initializers of typeinfo avoid 64K\n"
                "                       method size limit\n"},
    {183, 185, "limitmethodsize", flag::limitmethodsize, oc::limitmethodsize, JAVA, "",
     /* Java */ "  -limitmethodsize lines# ... split generated methods to avoid 64K\n"
                "                       method size limit\n"},
    {184, 186, "splitsamplecode", flag::splitsamplecode, oc::splitsamplecode, JAVA, "",
     /* Java */ "  -splitsamplecode <depth#> ... split sample value creation methods\n"
                "                       to avoid 64K method size limit\n"},
    {185, 187, "indexinfoobjectsets", flag::indexinfoobjectsets, oc::plain, JAVA, "",
     /* Java */ "  -indexinfoobjectsets ... generate extra methods to index information\n"
                "                       object sets for faster automatic decoding\n"},
    {186, 188, "zemulatecompiler", flag::zemulatecompiler, oc::zemulatecompiler, LIB | CGEN, ""},
    {187, 189, "assignments", flag::assignments, oc::plain, EVERY,
     "  -assignments     ... accept assignments outside of a module definition\n"},
    {188, 190, "zreportCircularDefinitions", flag::zreportCircularDefinitions, oc::plain,
     LIB | JAVA | CGEN | CPPGEN,
     ""},
    {189, 191, "pdusforcontainingtypes", flag::pdusforcontainingtypes, oc::plain, LIB | CGEN,
     "  -pdusforcontainingtypes .D. make PDUs of the types in CONTAINING\n"
     "                       constraints\n"},
    {190, 192, "nopdusforcontainingtypes", -flag::pdusforcontainingtypes, oc::plain, LIB | CGEN,
     "  -nopdusforcontainingtypes\n"
     "                   ... do not make PDUs of the types in CONTAINING\n"
     "                       constraints\n"},
    {191, 193, "ignoreIncompleteItems", flag::ignoreIncompleteItems, oc::plain, EVERY,
     "  -ignoreIncompleteItems ... report missing definitions and exports as\n"
     "                       warnings\n"},
    {192, 194, "ignoreRedefinedAssignments", flag::ignoreRedefinedAssignments, oc::plain, EVERY,
     "  -ignoreRedefinedAssignments\n"
     "                   ... keep the first of two definitions of a name and\n"
     "                       warn\n"},
    {193, 195, "reservedWords", NO_FLAG, oc::reservedWords, JAVA | CGEN | CPPGEN | CSGEN, "",
     /* Java */ "  -reservedWords <words> ... avoid the listed words in generated names\n"},
    {194, 196, "microedition", flag::microedition, oc::microedition, JAVA, "",
     /* Java */ "  -microedition    ... generate code compatible with J2ME platform\n"},
    {195, 197, "zcommandLine", flag::zcommandLine, oc::plain, LIB | CGEN | CPPGEN, ""},
    {196, 198, "commandLine", flag::commandLine, oc::plain, LIB | CGEN | CPPGEN,
     "  -commandLine     ... show the command line\n"},
    {197, 199, "zgui", flag::zgui, oc::plain, LIB, ""},
    {198, 200, "zNotInUse", NO_FLAG, oc::plain, LIB | JAVA, ""},
    {199, 201, "zuseExtensibility", flag::zuseExtensibility, oc::zuseExtensibility, LIB, ""},
    {200, 202, "nosignalhandlers", flag::nosignalhandlers, oc::plain, LIB,
     "  -nosignalhandlers ... do not turn crashes into a fatal message\n"},
    {201, 203, "truncatePrintedStrings", flag::truncatePrintedStrings, oc::truncatePrintedStrings, LIB,
     "  -truncatePrintedStrings [len#]\n"
     "                   ... shorten the string values shown in messages to\n"
     "                       len# characters (35 unless given)\n"},
    {202, 204, "zoutlineOnly", flag::zoutlineOnly, oc::plain, LIB, ""},
    {203, 205, "zoutlinePrefix", NO_FLAG, oc::zoutlinePrefix, LIB, ""},
    {204, 206, "zfilelist", flag::zfilelist, oc::zfilelist, JAVA | CGEN | CPPGEN | CSGEN, ""},
    // Retired rows of the other programs: slots kept so that the row numbers stay.
    {205, 207, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {206, 208, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {207, 209, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {208, 210, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {209, 211, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {210, 212, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {211, 213, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {212, 214, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {213, 215, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {214, 216, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {215, 217, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {216, 218, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {217, 219, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {218, 220, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {219, 221, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {220, 222, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {221, 223, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {222, 224, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {223, 225, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {224, 226, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {225, 227, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {226, 228, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {227, 229, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {228, 230, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {229, 231, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {230, 232, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {231, 233, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {232, 234, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {233, 235, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {234, 236, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {235, 237, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {236, 238, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {237, 239, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {238, 240, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {239, 241, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {240, 242, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {241, 243, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {242, 244, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {243, 245, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {244, 246, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {245, 247, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {246, 248, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {247, 249, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {248, 250, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {249, 251, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {250, 252, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {251, 253, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {252, 254, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {253, 255, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {254, 256, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {255, 257, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {256, 258, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {257, 259, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {258, 260, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {259, 261, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {260, 262, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {261, 263, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {262, 264, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {263, 265, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {264, 266, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {265, 267, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {266, 268, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {267, 269, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {268, 270, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {269, 271, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {270, 272, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {271, 273, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {272, 274, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {273, 275, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {274, 276, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {275, 277, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {276, 278, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {277, 279, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {278, 280, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {279, 281, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {280, 282, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {281, 283, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {282, 284, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {283, 285, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {284, 286, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {285, 287, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {286, 288, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {287, 289, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {288, 290, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {289, 291, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {290, 292, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {291, 293, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {292, 294, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {293, 295, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {294, 296, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {295, 297, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {296, 298, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {297, 299, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {298, 300, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {299, 301, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {300, 302, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {301, 303, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {302, 304, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {303, 305, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {304, 306, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {305, 307, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {306, 308, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {307, 309, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {308, 310, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {309, 311, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {310, 312, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {311, 313, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {312, 314, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {313, 315, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {314, 316, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {315, 317, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {316, 318, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {317, 319, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {318, 320, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {319, 321, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {320, 322, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {321, 323, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {322, 324, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {323, 325, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {324, 326, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {325, 327, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {326, 328, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {327, 329, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {328, 330, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {329, 331, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {330, 332, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {331, 333, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {332, 334, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {333, 335, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {334, 336, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {335, 337, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {336, 338, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {337, 339, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {338, 340, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {339, 341, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {340, 342, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {341, 343, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {342, 344, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {343, 345, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {344, 346, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {345, 347, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {346, 348, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {347, 349, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {348, 350, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {349, 351, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {350, 352, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {351, 353, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {352, 354, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {353, 355, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {354, 356, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {355, 357, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {356, 358, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    {357, 359, "zNotInUse", NO_FLAG, oc::plain, CGEN, ""},
    // Rows of the C# code generator.
    {358, 360, "signAssembly", NO_FLAG, oc::plain, CSGEN, ""},
    {359, 361, "doNotSignAssembly", NO_FLAG, oc::plain, CSGEN, ""},
    {360, 362, "keyfile", NO_FLAG, oc::plain, CSGEN, ""},
    {361, 363, "asn1modulenamespace", NO_FLAG, oc::plain, CSGEN, ""},
    {362, 364, "nomodule", NO_FLAG, oc::plain, CSGEN, ""},
    {363, 365, "singleNS", NO_FLAG, oc::plain, CSGEN, ""},
    {364, 366, "singlefile", NO_FLAG, oc::plain, CSGEN, ""},
    {365, 367, "genschemainfo", NO_FLAG, oc::plain, CSGEN, ""},
    {366, 368, "noSerializable", NO_FLAG, oc::plain, CSGEN, ""},
    {367, 369, "partialClasses", NO_FLAG, oc::plain, CSGEN, ""},
    {368, 370, "namesForVB", NO_FLAG, oc::plain, CSGEN, ""},
    {369, 371, "noNamesForVB", NO_FLAG, oc::plain, CSGEN, ""},
    {NONE, 372, "lineSeparator", NO_FLAG, oc::plain, CSGEN, ""},
    {NONE, 373, "noLineSeparator", NO_FLAG, oc::plain, CSGEN, ""},
    {NONE, 374, "java", NO_FLAG, oc::plain, CSGEN, ""},
};
// clang-format on

// Whether the rows' numbers in one table (the field `number`) run from 0 to count - 1,
// each number once.
constexpr bool numbered_once(int16_t family_row::*number, int count) {
    bool seen[JAVA_COMPILER_OPTION_ROWS] = {};
    int numbered = 0;
    for (const family_row& row : family_rows) {
        int at = row.*number;
        if (at == NONE) continue;
        if (at < 0 || at >= count || seen[at]) return false;
        seen[at] = true;
        ++numbered;
    }
    return numbered == count;
}
static_assert(numbered_once(&family_row::library_row, COMPILER_LIBRARY_OPTION_ROWS),
              "the compiler library's row numbers are 0 to 369, each once");
static_assert(numbered_once(&family_row::java_row, JAVA_COMPILER_OPTION_ROWS),
              "the Java compiler's row numbers are 0 to 374, each once");

// One program's table: every row that has a number in it (the field `number`), at that
// number; the Java compiler's table takes the Java help where a row has one.
template <int count>
constexpr std::array<option_row, count> program_table(int16_t family_row::*number, bool java) {
    std::array<option_row, count> table{};
    for (const family_row& row : family_rows) {
        if (row.*number == NONE) continue;
        const char* help = java && row.java_help != nullptr ? row.java_help : row.help;
        table[row.*number] = option_row{row.name, row.flag_id, 0, row.handling_code, row.program_mask, help};
    }
    return table;
}

constexpr std::array<option_row, COMPILER_LIBRARY_OPTION_ROWS> library_table =
    program_table<COMPILER_LIBRARY_OPTION_ROWS>(&family_row::library_row, false);
constexpr std::array<option_row, JAVA_COMPILER_OPTION_ROWS> java_table =
    program_table<JAVA_COMPILER_OPTION_ROWS>(&family_row::java_row, true);
} // namespace

const option_program compiler_library_options = {library_table.data(), COMPILER_LIBRARY_OPTION_ROWS,
                                                 PROGRAM_COMPILER_LIBRARY};
const option_program java_compiler_options = {java_table.data(), JAVA_COMPILER_OPTION_ROWS,
                                              PROGRAM_JAVA_COMPILER};

const option_program* this_program = &compiler_library_options;

option_program widened_option_program(const option_program& base, const std::vector<std::string>& names,
                                      std::vector<option_row>& storage) {
    storage.assign(base.rows, base.rows + base.row_count);
    for (option_row& row : storage)
        for (const std::string& name : names)
            if (row.name != nullptr && name == row.name) row.program_mask |= base.program_bit;
    return option_program{storage.data(), int(storage.size()), base.program_bit};
}
