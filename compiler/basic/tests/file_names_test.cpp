// Names of the compiler's files: input names with the default extension, path pieces,
// default extensions of outputs, output names under -output, and the refusal of an
// output that would overwrite an input.
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "compiler/basic/tests/files_fixture.h"

namespace fs = std::filesystem;

namespace {

using FileNames = FilesFixture;

std::string text(const char* s) {
    return s ? s : "<null>";
}

TEST_F(FileNames, InputNamesGetAsnOutsideIdeModeAndLoseAFinalDot) {
    struct Case {
        const char* name;
        bool ide;
        const char* expected;
    };
    const Case cases[] = {
        {"spec", false, "spec.asn"},
        {"spec", true, "spec"},
        {"spec.", false, "spec"},
        {"spec.", true, "spec"},
        {"spec.txt", false, "spec.txt"},
        {"dir.v/spec", false, "dir.v/spec.asn"},
        {"dir\\spec", false, "dir\\spec.asn"},
        {"dir/spec.x.y", false, "dir/spec.x.y"},
    };
    for (const Case& c : cases) {
        options.internal = c.ide ? uint32_t(internal_flag::ide_mode) : 0u;
        EXPECT_EQ(text(input_file_name(c.name)), c.expected) << c.name << " ide " << c.ide;
    }
    options.internal = 0;
    options.gdmo_input_name = "objects";
    EXPECT_EQ(text(input_file_name("objects")), "objects");
    EXPECT_EQ(text(input_file_name("other")), "other.asn");
}

TEST_F(FileNames, PathPiecesAcceptBothSeparators) {
    struct Case {
        const char* path;
        const char* base;
        const char* extension; // null: none
        size_t extension_length;
        const char* directory; // null: none
        const char* stem;
        const char* stem_extension; // null: none
    };
    const Case cases[] = {
        {"a/b\\c.d.asn", "c.d.asn", "asn", 3, "a/b\\", "c", "d.asn"},
        {"a\\b/c", "c", nullptr, 0, "a\\b/", "c", nullptr},
        {"dir.x/name", "name", nullptr, 0, "dir.x/", "name", nullptr},
        {"plain", "plain", nullptr, 0, nullptr, "plain", nullptr},
        {"x/", "", nullptr, 0, "x/", "", nullptr},
        {"spec.", "spec.", "", 0, nullptr, "spec", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(base_name(c.path), c.base);
        size_t length = 99;
        EXPECT_EQ(text(extension_of(c.path, &length)), text(c.extension));
        EXPECT_EQ(length, c.extension_length);
        EXPECT_EQ(text(directory_part(c.path)), text(c.directory));
        const char* stem_extension = "unset";
        EXPECT_EQ(text(strip_extension(c.path, &stem_extension)), c.stem);
        EXPECT_EQ(text(stem_extension), text(c.stem_extension));
    }
    EXPECT_EQ(last_separator("noseparator"), nullptr);
    const char* mixed = "a\\b/c\\d";
    EXPECT_EQ(last_separator(mixed), mixed + 5);

    const char* extension = "unset";
    EXPECT_EQ(strip_extension(nullptr, &extension), nullptr); // no prefix yet
    output_prefix = "gen.x";
    EXPECT_EQ(text(strip_extension(nullptr, &extension)), "gen.x");
    EXPECT_EQ(extension, nullptr);
}

TEST_F(FileNames, DefaultExtensionsKeepAUsersExtensionButReplaceAsn) {
    struct Case {
        const char* name;
        const char* extension;
        bool strip_directory;
        bool given_by_user;
        const char* expected;
    };
    const Case cases[] = {
        {"list.txt", "lst", false, true, "list.txt"},
        {"list.asn", "lst", false, true, "list.lst"},
        {"list.ASN", "lst", false, true, "list.lst"},
        {"list.Asn", "lst", false, true, "list.Asn"},
        {"list.asn1", "lst", false, true, "list.asn1"},
        {"list", "lst", false, true, "list.lst"},
        {"spec.txt", "c", false, false, "spec.c"},
        {"a/spec.asn", "c", false, false, "a/spec.c"},
        {"a/spec.asn", "c", true, false, "spec.c"},
        {"a.b/spec", "h", false, false, "a.b/spec.h"},
        {"spec.v1.asn", "c", false, false, "spec.v1.c"},
        {"spec", "._BinaryReader.h", false, false, "spec_BinaryReader.h"},
        {"spec.asn", "._BinaryReader.h", false, false, "spec_BinaryReader.h"},
        {"spec.asn", nullptr, false, true, "spec.asn"},
        {"spec.asn", "", false, false, "spec.asn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(apply_default_extension(c.name, c.extension, c.strip_directory, c.given_by_user)),
                  c.expected)
            << c.name << " + " << text(c.extension);

    // The -output value keeps its own extension and gets the default one appended.
    options.output_value = "out/pre.v1";
    EXPECT_EQ(text(apply_default_extension("out/pre.v1", "c", false, false)), "out/pre.v1.c");
}

TEST_F(FileNames, OutputNamesWithoutOutputOption) {
    add_input("first.asn");
    add_input("a\\spec.asn");
    struct Case {
        bool enabled;
        const char* given;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {false, "list.txt", "lst", "-- file was not created --"},
        {true, "-", "lst", "(stdout)"},
        {true, "+", "lst", "(stderr)"},
        {true, "/abs/x", "err", "/abs/x"},
        {true, "\\abs\\x", "err", "\\abs\\x"},
        {true, "C:x", "err", "C:x"},
        {true, "list.txt", "lst", "list.txt"},
        {true, "list.asn", "lst", "list.lst"},
        {true, "sub/err", "err", "sub/err.err"},
        {true, nullptr, "c", "spec.c"},
        {true, nullptr, "._BinaryReader.h", "spec_BinaryReader.h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(output_file_name(c.enabled, c.given, c.extension)), c.expected) << text(c.given);
    EXPECT_TRUE(messages().empty()) << messages();
}

TEST_F(FileNames, AnInputNamedHyphenGivesTheStandardOutput) {
    add_input("-");
    EXPECT_EQ(text(output_file_name(true, nullptr, "c")), "(stdout)");
}

TEST_F(FileNames, OutputOptionNamesADirectoryOrAPrefix) {
    add_input("a/spec.asn");
    fs::create_directory("out");
    struct Case {
        const char* output_value;
        const char* given;
        const char* extension;
        const char* expected;
        const char* created; // a directory that must exist afterwards, or null
    };
    const Case cases[] = {
        {"gen\\", nullptr, "c", "gen/spec.c", "gen"},
        {"gen2/", "list.txt", "lst", "gen2/list.txt", "gen2"},
        {"gen3/", "list.asn", "lst", "gen3/list.lst", "gen3"},
        {"out", nullptr, "c", "out/spec.c", nullptr},
        {"pre/name", nullptr, "c", "pre/name.c", "pre"},
        {"pre/name", "e", "err", "pre/e.err", nullptr},
        {"pre/name.v1", nullptr, "c", "pre/name.v1.c", nullptr},
        {"name", nullptr, "c", "name.c", nullptr},
        {"name", "e", "err", "e.err", nullptr},
        {"x/y/", nullptr, "h", "x/y/spec.h", "x/y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output_value);
        files_reset();
        options.output_value = c.output_value;
        set_output_directory();
        EXPECT_EQ(text(output_file_name(true, c.given, c.extension)), c.expected);
        if (c.created) {
            EXPECT_TRUE(is_directory(c.created));
        }
    }
    EXPECT_FALSE(fs::exists("name")); // a prefix without a directory creates nothing
    EXPECT_TRUE(messages().empty()) << messages();
}

TEST_F(FileNames, ErrorFileNamingAnInputIsFatal) {
    add_input("spec.txt");
    EXPECT_FATAL(output_file_name(true, "spec.txt", "err"),
                 "L0230S: Output filename, spec.txt, same as input filename.");
    EXPECT_EQ(text(output_file_name(true, "other.txt", "err")), "other.txt");

    // In IDE mode the error file has no default extension, so an input's own name clashes.
    add_input("mod.asn");
    EXPECT_FATAL(output_file_name(true, "mod.asn", nullptr),
                 "L0230S: Output filename, mod.asn, same as input filename.");
    // Outside IDE mode the extension asn is replaced and the name no longer clashes.
    EXPECT_EQ(text(output_file_name(true, "mod.asn", "err")), "mod.err");
}

TEST_F(FileNames, OutputNamingTheCommandFileIsFatal) {
    write_file("cmds.txt", "-verbose\n");
    command_file_name = "cmds.txt";
    EXPECT_FATAL(open_output_file("cmds.txt"), "L0230S: Output filename, cmds.txt, same as input filename.");
    EXPECT_EQ(read_file("cmds.txt"), "-verbose\n");
}

// The check compares files, not spellings, so no other spelling of an input (or a link
// to it) can truncate it.
TEST_F(FileNames, OutputThatIsAnInputUnderAnotherSpellingIsRefused) {
    write_file("spec.asn", "M DEFINITIONS ::= BEGIN END\n");
    fs::create_directory("sub");
    fs::create_symlink("spec.asn", "link.asn");
    add_input("spec.asn");
    const std::string absolute = directory_ + "/spec.asn";
    const char* spellings[] = {"./spec.asn", "sub/../spec.asn", "link.asn", absolute.c_str()};
    for (const char* name : spellings) {
        SCOPED_TRACE(name);
        EXPECT_FATAL(open_output_file(name), std::string("L0230S: Output filename, ") + name);
        EXPECT_EQ(read_file("spec.asn"), "M DEFINITIONS ::= BEGIN END\n");
    }
}

TEST_F(FileNames, OutputIsComparedWithTheNameAnInputIsOpenedUnder) {
    write_file("spec.asn", "M DEFINITIONS ::= BEGIN END\n");
    add_input("spec"); // opened as spec.asn
    EXPECT_FATAL(open_output_file("spec.asn"), "L0230S: Output filename, spec.asn, same as input filename.");
    EXPECT_EQ(read_file("spec.asn"), "M DEFINITIONS ::= BEGIN END\n");
}

TEST_F(FileNames, OutputIsComparedWithAMissingInputByNormalisedPath) {
    add_input("gone.asn");
    EXPECT_FATAL(open_output_file("./gone.asn"),
                 "L0230S: Output filename, ./gone.asn, same as input filename.");
    EXPECT_NE(open_output_file("gone.c"), nullptr);
}

TEST_F(FileNames, HeaderNameOfModuleIsBuiltOnceUnderSplitForSharing) {
    char* kept = nullptr;
    EXPECT_EQ(text(header_name_of_module("Mod", &kept, "spec.h", false)), "spec.h");
    EXPECT_EQ(kept, nullptr);
    const char* first = header_name_of_module("Mod", &kept, "spec.h", true);
    EXPECT_EQ(text(first), "Mod.h");
    EXPECT_EQ(header_name_of_module("Other", &kept, "spec.h", true), first);
    EXPECT_EQ(text(header_name_of_module("Mod", &kept, "(stdout)", true)), "(stdout)");
}

} // namespace
