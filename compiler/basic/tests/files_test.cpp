// The compiler's files: opening inputs (default extension, byte order mark), reading
// lines, the registry of open files, opening outputs with their directories, write
// and close errors, and the removal of a half-written output after an error.
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "compiler/basic/tests/files_fixture.h"

namespace fs = std::filesystem;

namespace {

using Files = FilesFixture;

// Every line read_line gives for the stream, with buffers of `size` characters.
std::vector<std::string> all_lines(FILE* stream, int size = 64) {
    std::vector<std::string> lines;
    std::vector<char> buffer(size_t(size) + 8, 'Z');
    while (read_line(buffer.data(), size, stream))
        lines.emplace_back(buffer.data());
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line;
    return all;
}

TEST_F(Files, InputIsOpenedUnderItsDefaultName) {
    write_file("spec.asn", "from spec.asn\n");
    write_file("spec", "from spec\n");
    struct Case {
        const char* name;
        bool ide;
        const char* opened;
        const char* first_line;
    };
    const Case cases[] = {
        {"spec", false, "spec.asn", "from spec.asn\n"},
        {"spec", true, "spec", "from spec\n"},
        {"spec.", false, "spec", "from spec\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.internal = c.ide ? uint32_t(internal_flag::ide_mode) : 0u;
        FILE* stream = open_input_file(c.name);
        ASSERT_NE(stream, nullptr);
        EXPECT_STREQ(stream_name(stream), c.opened);
        EXPECT_EQ(joined(all_lines(stream)), c.first_line);
        close_input(stream);
    }
}

TEST_F(Files, ByteOrderMarkIsSkippedAndShortFilesAreReadFromTheStart) {
    struct Case {
        std::string bytes;
        std::string read;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "abc\n",
         "abc\n"},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB", "\xEF\xBB"},
        {"\xEF", "\xEF"},
        {"x", "x"},
        {"", ""},
        {"\xEF\xBB\xBE"
         "1\n",
         "\xEF\xBB\xBE"
         "1\n"},
        {"\xEF"
         "A\n",
         "\xEF"
         "A\n"},
    };
    for (const Case& c : cases) {
        write_file("input.asn", c.bytes);
        FILE* stream = open_input_file("input.asn");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(joined(all_lines(stream)), c.read) << "bytes: " << c.bytes;
        close_input(stream);
    }
}

TEST_F(Files, InputThatCannotBeOpenedIsFatal) {
    EXPECT_FATAL(open_input_file("missing"),
                 "L0271S: Error opening input file, missing.asn.  No such file or directory");
    fs::create_directory("folder.asn");
    EXPECT_FATAL(open_input_file("folder.asn"),
                 "L0271S: Error opening input file, folder.asn.  Is a directory");
    EXPECT_EQ(open_files, nullptr);
}

TEST_F(Files, ReadLineEndsLinesAtLineFeedsAndCarriageReturns) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\nb", {"a\n", "b"}},           {"a\r\nb\r\n", {"a\n", "b\n"}}, {"a\rb\r", {"a\n", "b\n"}},
        {"\r\r\n\n", {"\n", "\n", "\n"}}, {"a\n\rb", {"a\n", "\n", "b"}}, {"", {}},
    };
    for (const Case& c : cases) {
        write_file("lines.txt", c.bytes);
        FILE* stream = open_file("lines.txt", "rb");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(all_lines(stream), c.lines) << "bytes: " << c.bytes;
        close_file(stream);
    }
}

// A byte 0xFF is data (it occurs in Latin-1 text); only the end of the file ends the input.
TEST_F(Files, ReadLinePassesByte0xFFThroughAsData) {
    write_file("latin.txt", "ab\xFF"
                            "cd\nnext\n");
    FILE* stream = open_file("latin.txt", "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(all_lines(stream), (std::vector<std::string>{"ab\xFF"
                                                           "cd\n",
                                                           "next\n"}));
}

TEST_F(Files, ReadLineStaysWithinItsBuffer) {
    write_file("long.txt", "abcdefghij\r\nxy\n");
    FILE* stream = open_file("long.txt", "rb");
    ASSERT_NE(stream, nullptr);
    char buffer[16];
    std::memset(buffer, 'Z', sizeof buffer);
    ASSERT_NE(read_line(buffer, 8, stream), nullptr);
    EXPECT_STREQ(buffer, "abcdef"); // size - 2 characters
    EXPECT_EQ(std::string(buffer + 7, 9), std::string(9, 'Z'));
    EXPECT_EQ(all_lines(stream, 8), (std::vector<std::string>{"ghij\n", "xy\n"}));

    char tiny[4] = {'Z', 'Z', 'Z', 'Z'};
    rewind(stream);
    EXPECT_EQ(read_line(tiny, 2, stream), nullptr); // room for nothing but the terminator
    EXPECT_EQ(tiny[0], '\0');
    EXPECT_EQ(tiny[1], 'Z');
}

TEST_F(Files, ReadErrorIsFatal) {
    FILE* stream = open_file("written.txt", "w");
    ASSERT_NE(stream, nullptr);
    char buffer[16];
    EXPECT_FATAL(read_line(buffer, sizeof buffer, stream), "L0727S: Input/output error for 'written.txt': ");
}

TEST_F(Files, RegistryNamesOpenFilesUntilTheyAreClosed) {
    FILE* a = open_file("a.txt", "w");
    FILE* b = open_file("b.txt", "w");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(open_files->stream, b); // newest first
    EXPECT_STREQ(stream_name(a), "a.txt");
    EXPECT_STREQ(stream_name(b), "b.txt");
    EXPECT_STREQ(stream_name(stdout), "(stdout)");
    EXPECT_STREQ(stream_name(stderr), "(stderr)");
    EXPECT_EQ(open_file("no/such/dir/c.txt", "w"), nullptr);

    file_printf(a, "%s %d\n", "one", 1);
    EXPECT_EQ(close_file(a), 0);
    EXPECT_EQ(read_file("a.txt"), "one 1\n");
    EXPECT_EQ(open_files->stream, b);
    EXPECT_EQ(open_files->next, nullptr);

    file_printf(b, "two");
    close_all_files();
    EXPECT_EQ(open_files, nullptr);
    EXPECT_EQ(read_file("b.txt"), "two"); // flushed by the close
    EXPECT_TRUE(messages().empty()) << messages();
}

TEST_F(Files, StandardStreamsAreNamedButNeverClosed) {
    EXPECT_EQ(open_output_file("(stdout)"), stdout);
    EXPECT_EQ(open_output_file("(stderr)"), stderr);
    EXPECT_EQ(open_files, nullptr);
    EXPECT_EQ(close_file(stdout), 0);
    EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1);
}

TEST_F(Files, ClosingAStreamForgetsItAsCurrentOutputAndMessageStream) {
    FILE* stream = open_output_file("list.lst");
    ASSERT_NE(stream, nullptr);
    current_output_name = "list.lst";
    current_output_stream = stream;
    output_stream = stream;
    EXPECT_EQ(close_file(stream), 0);
    EXPECT_EQ(current_output_stream, nullptr);
    EXPECT_EQ(output_stream, stdout);
    EXPECT_TRUE(fs::exists("list.lst"));
}

// New directories get mode 0777 under the umask, so the user can use them.
TEST_F(Files, OutputIntoAMissingDirectoryCreatesIt) {
    FILE* stream = open_output_file("newdir/out.c");
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(is_directory("newdir"));
    EXPECT_STREQ(stream_name(stream), "newdir/out.c");
    struct stat info;
    ASSERT_EQ(stat("newdir", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u); // umask 022

    umask(027);
    make_directories("made");
    ASSERT_EQ(stat("made", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);
}

TEST_F(Files, MakeDirectoriesEnsuresAtMostTwoLevels) {
    make_directories("one/two");
    EXPECT_TRUE(is_directory("one/two"));
    make_directories("one/two/three/"); // the trailing separator names the last directory
    EXPECT_TRUE(is_directory("one/two/three"));
    make_directories("C:"); // a drive alone needs nothing
    EXPECT_FALSE(fs::exists("C:"));
    EXPECT_FATAL(make_directories("p/q/r"),
                 "L1013E: Error creating directory, 'p/q'. No such file or directory");
    EXPECT_FALSE(fs::exists("p"));
}

TEST_F(Files, OutputWhoseGrandparentIsMissingIsFatal) {
    EXPECT_FATAL(open_output_file("missing/sub/out.c"),
                 "L1013E: Error creating directory, 'missing/sub'. No such file or directory");
    EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(Files, FileInPlaceOfADirectoryIsFatal) {
    write_file("plain", "text");
    EXPECT_FATAL(open_output_file("plain/x.c"), "L1013E: Error creating directory, 'plain'. File exists");
}

TEST_F(Files, OutputThatCannotBeOpenedIsFatal) {
    fs::create_directory("adir");
    EXPECT_FATAL(open_output_file("adir"), "L0272S: Error opening output file, adir.  Is a directory");
    EXPECT_EQ(open_files, nullptr);
}

TEST_F(Files, WriteErrorIsFatal) {
    FILE* readonly = open_file("ro.txt", "w+");
    ASSERT_NE(readonly, nullptr);
    close_file(readonly);
    readonly = open_file("ro.txt", "r");
    ASSERT_NE(readonly, nullptr);
    EXPECT_FATAL(file_printf(readonly, "%s", "x"),
                 "L0727S: Input/output error for 'ro.txt': Bad file descriptor.");

    if (!fs::exists("/dev/full")) GTEST_SKIP() << "/dev/full is not available";
    // A small write stays in the buffer: the failing close reports it and forgets the file.
    FILE* full = open_output_file("/dev/full");
    ASSERT_NE(full, nullptr);
    EXPECT_GT(file_printf(full, "%s", "buffered"), 0);
    EXPECT_FATAL(close_file(full), "L0727S: Input/output error for '/dev/full': No space left on device.");
    EXPECT_EQ(stream_name(full), nullptr);

    // A write larger than the buffer fails at once.
    full = open_output_file("/dev/full");
    ASSERT_NE(full, nullptr);
    std::string big(1 << 16, 'x');
    EXPECT_FATAL(file_printf(full, "%s", big.c_str()),
                 "Input/output error for '/dev/full': No space left on device.");
}

TEST_F(Files, DiscardAfterAnErrorDeletesThePartialOutput) {
    FILE* stream = open_output_file("listing.lst");
    ASSERT_NE(stream, nullptr);
    current_output_name = "listing.lst";
    current_output_stream = stream;
    file_printf(stream, "partial listing\n");
    discard_output_file();
    EXPECT_FALSE(fs::exists("listing.lst"));
    EXPECT_EQ(stream_name(stream), nullptr);
    EXPECT_EQ(open_files, nullptr);
    EXPECT_EQ(current_output_name, nullptr);

    // A file already closed by its writer is deleted by name.
    stream = open_output_file("schema.xsd");
    ASSERT_NE(stream, nullptr);
    current_output_name = "schema.xsd";
    current_output_stream = stream;
    close_file(stream);
    discard_output_file();
    EXPECT_FALSE(fs::exists("schema.xsd"));
}

// The standard error is as much a standard stream as the standard output: an output
// written there is neither closed nor removed.
TEST_F(Files, DiscardNeverClosesOrRemovesTheStandardStreams) {
    write_file("(stdout)", "keep");
    write_file("(stderr)", "keep");
    struct Case {
        const char* name;
        FILE* stream;
        int descriptor;
    };
    const Case cases[] = {{"(stdout)", stdout, STDOUT_FILENO}, {"(stderr)", stderr, STDERR_FILENO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current_output_name = c.name;
        current_output_stream = c.stream;
        discard_output_file();
        EXPECT_TRUE(fs::exists(c.name));
        EXPECT_NE(fcntl(c.descriptor, F_GETFD), -1);
    }
}

TEST_F(Files, ProducedFilesAreListedOnceInOrderOfCreationUnderFileList) {
    FILE* stream = open_output_file("a.c");
    close_file(stream);
    EXPECT_EQ(produced_files, nullptr); // no list without -zfilelist

    options.file_list_name = "files.lst";
    close_file(open_output_file("b.c"));
    close_file(open_output_file("a.c"));
    close_file(open_output_file("b.c"));
    EXPECT_EQ(open_output_file("(stdout)"), stdout);
    EXPECT_EQ(add_produced_file("c.h"), 0);
    EXPECT_EQ(add_produced_file("a.c"), 0);
    std::vector<std::string> names;
    for (produced_file* entry = produced_files; entry; entry = entry->next)
        names.emplace_back(entry->name);
    EXPECT_EQ(names, (std::vector<std::string>{"b.c", "a.c", "c.h"}));
    free_produced_files();
    EXPECT_EQ(produced_files, nullptr);
}

} // namespace
