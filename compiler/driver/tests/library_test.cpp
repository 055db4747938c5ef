// End-to-end tests of the compiler library's entry points: argument checks, the command
// text, the status codes, cancellation, the heaps and the lock.
#include "compiler/driver/tests/library_fixture.h"

#include <algorithm>
#include <cstring>

#include "compiler/driver/compile_main.h"
#include "compiler/basic/recovery.h"

namespace {

// The position of `text` in `haystack`, or npos; for order checks.
size_t at(const std::string& haystack, const char* text) {
    return haystack.find(text);
}

bool contains(const std::string& haystack, const char* text) {
    return at(haystack, text) != std::string::npos;
}

std::string repeated_words(const char* word, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(i ? " " : "") + word;
    return text;
}

} // namespace

using LibraryTest = LibraryFixture;

TEST_F(LibraryTest, MissingArgumentsReturn6AndTouchNothing) {
    heap_state heap_before = active_heap;
    size_t bytes_before = heap_system_bytes();
    compiler_context before = *context;
    struct call {
        compiler_context* context;
        const char* options;
        const char* error_file;
    } calls[] = {
        {nullptr, "-verbose", "e.err"}, {context, nullptr, "e.err"}, {context, "-verbose", nullptr},
        {context, "-verbose", ""},      {context, "", " \t\r\n "},
    };
    for (const call& c : calls) {
        void* result = &before;
        EXPECT_EQ(compiler_compile(c.context, c.options, c.error_file, &result), 6);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(std::memcmp(&before, context, sizeof before), 0) << "the context changed";
        EXPECT_EQ(std::memcmp(&heap_before, &active_heap, sizeof heap_before), 0) << "the heap changed";
        EXPECT_EQ(heap_system_bytes(), bytes_before);
        EXPECT_TRUE(lock_is_free());
    }
    EXPECT_FALSE(exists("e.err"));
}

TEST_F(LibraryTest, OptionsWithoutInputEndWithC1096EThenTheSummary) {
    outcome out = compile("-verbose");
    EXPECT_EQ(out.status, 105);
    EXPECT_EQ(out.result, nullptr);
    size_t error = at(out.messages, "C1096E: No input files specified.");
    ASSERT_NE(error, std::string::npos) << out.messages;
    size_t summary = at(out.messages, ONE_ERROR_SUMMARY);
    ASSERT_NE(summary, std::string::npos) << out.messages;
    EXPECT_LT(error, summary);
    EXPECT_EQ(out.messages.find("C0043I", summary + 1), std::string::npos) << "summary issued twice";
    EXPECT_TRUE(lock_is_free());
}

TEST_F(LibraryTest, EmptyOptionTextCompilesWithTheDefaults) {
    outcome out = compile("   ");
    EXPECT_EQ(out.status, 105);
    EXPECT_TRUE(contains(out.messages, "C1096E: No input files specified.")) << out.messages;
}

TEST_F(LibraryTest, OptionsAreMatchedByPrefixIgnoringCaseWithEitherLead) {
    struct row {
        const char* options;
        const char* message;
    } rows[] = {
        {"/verbose", "C1096E: No input files specified."},
        {"-VERBOSE", "C1096E: No input files specified."},
        {"-verb", "C1096E: No input files specified."},
        {"/VeRbOsE -noverbose", "C1096E: No input files specified."},
        {"-nosuch", "L0236S: Unrecognized keyword, -nosuch."},
        {"-n", "L0237S: The keyword 'n' is ambiguous, implying all of the following: 'nouniquepdu'"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.options);
        outcome out = compile(r.options);
        EXPECT_EQ(out.status, 105);
        EXPECT_TRUE(contains(out.messages, r.message)) << out.messages;
        EXPECT_TRUE(contains(out.messages, ONE_ERROR_SUMMARY)) << out.messages;
    }
}

TEST_F(LibraryTest, OptionWordKeepsFlagWordZeroOfTheLastCompilation) {
    compile("-verbose");
    EXPECT_EQ((context->option_word >> flag::verbose) & 1u, 1u);
    compile("-noverbose");
    EXPECT_EQ((context->option_word >> flag::verbose) & 1u, 0u);
}

TEST_F(LibraryTest, AMissingInputFileReturns132) {
    outcome out = compile("nofile.asn");
    EXPECT_EQ(out.status, 132);
    EXPECT_TRUE(contains(out.messages, "L0271S: Error opening input file, nofile.asn.")) << out.messages;
}

TEST_F(LibraryTest, AQuotedWordKeepsItsBlanks) {
    outcome out = compile("-verbose \"my spec.asn\"");
    EXPECT_EQ(out.status, 132);
    EXPECT_TRUE(contains(out.messages, "L0271S: Error opening input file, my spec.asn.")) << out.messages;
}

TEST_F(LibraryTest, ErrorFileNamesWithBlanksOrQuotesOrAbsolutePaths) {
    std::filesystem::create_directory("sub dir");
    struct row {
        std::string given;   // as passed to compiler_compile
        std::string written; // the file that receives the messages
    } rows[] = {
        {"with space.err", "with space.err"},
        {"sub dir/errors.err", "sub dir/errors.err"},
        {"\"quoted name.err\"", "quoted name.err"},
        {"tab\tname.err", "tab\tname.err"},
        {directory_ + "/absolute.err", directory_ + "/absolute.err"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.given);
        outcome out = compile("-verbose", r.given);
        EXPECT_EQ(out.status, 105);
        EXPECT_TRUE(contains(read_file(r.written), "C1096E: No input files specified."))
            << read_file(r.written);
    }
}

TEST_F(LibraryTest, At508OptionWordsCompilesAt509Returns106) {
    outcome accepted = compile(repeated_words("-verbose", 508));
    EXPECT_EQ(accepted.status, 105);
    EXPECT_TRUE(contains(accepted.messages, "C1096E")) << "the compilation did not run";
    std::filesystem::remove("errors.err");

    outcome refused = compile(repeated_words("-verbose", 509));
    EXPECT_EQ(refused.status, 106);
    EXPECT_EQ(refused.result, nullptr);
    EXPECT_FALSE(exists("errors.err")) << "a compilation ran";
    EXPECT_TRUE(lock_is_free());
}

TEST_F(LibraryTest, HelpAloneSucceedsWithoutAResultAndWithoutPaging) {
    outcome out = compile("-help");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.result, nullptr);
    EXPECT_TRUE(contains(out.messages, "Compiler parameters: (.D. indicates default)")) << out.messages;
    EXPECT_TRUE(contains(out.messages, "  -verbose ")) << out.messages;
    EXPECT_FALSE(contains(out.messages, "press enter for more"));
}

TEST_F(LibraryTest, BannerStartsTheErrorFileInTheFormForTheCaller) {
    char plain[256];
    char ide[256];
    compiler_version_banner(plain, sizeof plain, false);
    compiler_version_banner(ide, sizeof ide, true);
    EXPECT_EQ(compile("-verbose").messages.rfind(plain, 0), 0u);
    compiler_set_progress(context, nullptr, [](void*, int, const char*) { return 0; });
    EXPECT_EQ(compile("-verbose").messages.rfind(ide, 0), 0u);
}

TEST_F(LibraryTest, VersionBannerHasTwoLinesAndIsCutSafely) {
    char full[256];
    int length = compiler_version_banner(full, sizeof full, false);
    EXPECT_EQ(size_t(length), std::strlen(full));
    EXPECT_EQ(std::count(full, full + length, '\n'), 2);
    EXPECT_TRUE(contains(full, "Vyr Sornal Library ASN.1 Compiler, Version ")) << full;
    char ide[256];
    compiler_version_banner(ide, sizeof ide, true);
    EXPECT_STRNE(ide, full);

    char small[10];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(compiler_version_banner(small, sizeof small, false), length);
    EXPECT_EQ(std::string(small), std::string(full, 9));
    EXPECT_EQ(compiler_version_banner(nullptr, 0, false), length);
}

TEST_F(LibraryTest, IdeModeFollowsTheProductName) {
    context->product_name = "Workbench";
    outcome out = compile("-messageFormat msvc");
    std::string ide_summary = std::string("ASN.1 syntax check result: ") + ONE_ERROR_SUMMARY;
    EXPECT_TRUE(contains(out.messages, ide_summary.c_str())) << out.messages;
    context->product_name = nullptr;
    out = compile("-messageFormat msvc");
    EXPECT_FALSE(contains(out.messages, "ASN.1 syntax check result")) << out.messages;
}

namespace {

struct progress_log {
    std::vector<int> percents;
    std::vector<std::string> texts;
    int cancel_at = -1; // the 0-based report that answers non-zero
};

int log_progress(void* user, int percent, const char* text) {
    auto* log = static_cast<progress_log*>(user);
    log->percents.push_back(percent);
    log->texts.push_back(text);
    return int(log->percents.size()) - 1 == log->cancel_at;
}

} // namespace

TEST_F(LibraryTest, CancelFromTheFirstReportReturns116WithoutSummary) {
    write_file("x.asn", "");
    progress_log log;
    log.cancel_at = 0;
    compiler_set_progress(context, &log, log_progress);
    outcome out = compile("x.asn");
    EXPECT_EQ(out.status, 116);
    EXPECT_EQ(out.result, nullptr);
    EXPECT_NE(context->flags & CTX_CANCELLED, 0u);
    ASSERT_EQ(log.percents.size(), 1u);
    EXPECT_EQ(log.percents[0], 5);
    EXPECT_EQ(log.texts[0], "Syntax checking file 'x.asn'...");
    for (const char* summary : {"C1310I", "C0245I", "C0043I", "C0330I"})
        EXPECT_FALSE(contains(out.messages, summary)) << summary;
    EXPECT_TRUE(lock_is_free());

    // The next compilation starts uncancelled.
    log.cancel_at = -1;
    out = compile("x.asn");
    EXPECT_NE(out.status, 116);
    EXPECT_EQ(context->flags & CTX_CANCELLED, 0u);
    EXPECT_TRUE(contains(out.messages, "C0043I")) << out.messages;
}

namespace {

bool fail_allocations = false;
int releases = 0;

void* failing_allocate(uint32_t size) {
    return fail_allocations ? nullptr : std::malloc(size);
}
void counting_release(void* block) {
    ++releases;
    std::free(block);
}

} // namespace

TEST_F(LibraryTest, FailedCommandBufferReturns105AndReleasesTheLock) {
    compiler_context* own = compiler_new_context(failing_allocate, counting_release, nullptr);
    ASSERT_NE(own, nullptr);
    compiler_context before = *own;
    size_t bytes_before = heap_system_bytes();
    fail_allocations = true;
    void* result = own;
    EXPECT_EQ(compiler_compile(own, "-verbose", "errors.err", &result), 105);
    fail_allocations = false;
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(std::memcmp(&before, own, sizeof before), 0) << "the context changed";
    EXPECT_EQ(heap_system_bytes(), bytes_before);
    EXPECT_FALSE(exists("errors.err"));
    EXPECT_TRUE(lock_is_free());

    // The same context compiles once memory is there again, and releases its buffer.
    releases = 0;
    EXPECT_EQ(compiler_compile(own, "-verbose", "errors.err", &result), 105);
    EXPECT_EQ(releases, 1);
    compiler_free_context(own);
    EXPECT_EQ(releases, 2);
}

TEST_F(LibraryTest, NewContextIsZeroedAndFailsWithItsAllocator) {
    fail_allocations = true;
    EXPECT_EQ(compiler_new_context(failing_allocate, nullptr, nullptr), nullptr);
    fail_allocations = false;
    compiler_context* own = compiler_new_context(failing_allocate, counting_release, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->allocate, &failing_allocate);
    EXPECT_EQ(own->release, &counting_release);
    EXPECT_NE(own->reallocate, nullptr);
    EXPECT_EQ(own->result, nullptr);
    EXPECT_EQ(own->flags, 0u);
    EXPECT_EQ(own->progress, nullptr);
    releases = 0;
    compiler_free_context(own);
    EXPECT_EQ(releases, 1);
    compiler_free_context(nullptr); // nothing to release
}

TEST_F(LibraryTest, ASecondThreadCompilesAfterEveryKindOfEnd) {
    write_file("x.asn", "");
    progress_log log;
    log.cancel_at = 0;
    compiler_context* cancelling = compiler_new_context(nullptr, nullptr, nullptr);
    compiler_set_progress(cancelling, &log, log_progress);
    void* result = nullptr;
    EXPECT_EQ(compiler_compile(cancelling, "x.asn", "a.err", &result), 116);
    compiler_free_context(cancelling);
    EXPECT_EQ(compile("-help").status, 0);
    EXPECT_EQ(compile("nofile.asn").status, 132);
    EXPECT_EQ(compile(repeated_words("-v", 600)).status, 106);

    int status = -1;
    std::thread other([&] {
        compiler_context* own = compiler_new_context(nullptr, nullptr, nullptr);
        void* other_result = nullptr;
        status = compiler_compile(own, "-verbose", "other.err", &other_result);
        compiler_free_context(own);
    });
    other.join();
    EXPECT_EQ(status, 105);
    EXPECT_TRUE(contains(read_file("other.err"), "C1096E")) << read_file("other.err");
}

TEST_F(LibraryTest, ReleaseFreesTheKeptHeapAndClearsTheRows) {
    // A result heap as the control-table phase leaves it: built while the caller's heap
    // was moved aside.
    heap_state outer = active_heap;
    reset_heap();
    getmem(300000);
    getmem(64);
    size_t with_result = heap_system_bytes();
    context->kept_heap = active_heap;
    active_heap = outer;
    static compiler_module_row module_rows[1];
    context->result = module_rows;
    context->option_word = 7;
    context->module_count = 1;
    context->type_row_count = 2;
    context->module_rows = module_rows;
    context->pdu_rows = reinterpret_cast<compiler_pdu_row*>(module_rows);
    context->value_rows = reinterpret_cast<compiler_value_row*>(module_rows);
    context->type_rows = reinterpret_cast<compiler_type_row*>(module_rows);

    compiler_release_result(context, nullptr);
    EXPECT_LE(heap_system_bytes() + 300000, with_result);
    EXPECT_EQ(std::memcmp(&outer, &active_heap, sizeof outer), 0) << "the active heap changed";
    EXPECT_EQ(context->result, nullptr);
    EXPECT_EQ(context->option_word, 0u);
    EXPECT_EQ(context->module_count, 0);
    EXPECT_EQ(context->type_row_count, 0);
    EXPECT_EQ(context->module_rows, nullptr);
    EXPECT_EQ(context->pdu_rows, nullptr);
    EXPECT_EQ(context->value_rows, nullptr);
    EXPECT_EQ(context->type_rows, nullptr);
    EXPECT_TRUE(lock_is_free());
}

TEST_F(LibraryTest, ACompilationLeavesTheCallersHeapAndAnEmptyKeptHeap) {
    void* mine = getmem(1000);
    heap_state before = active_heap;
    compile("nofile.asn");
    EXPECT_EQ(std::memcmp(&before, &active_heap, sizeof before), 0);
    heap_state empty{};
    EXPECT_EQ(std::memcmp(&empty, &context->kept_heap, sizeof empty), 0);
    freemem(mine);
}

// report_progress on its own, as the driver calls it.
TEST_F(LibraryTest, ProgressTextsDropTheNumberAndEndWithTwoMoreDots) {
    progress_log log;
    compiler_set_progress(context, &log, log_progress);
    int percent = 42;
    report_progress(context, &percent, "C0285I: Global checking abstract syntax.", nullptr);
    report_progress(context, &percent, "C0284I: Syntax checking file '%s'.", "a%sb.asn");
    report_progress(context, &percent, nullptr, nullptr);
    std::string long_name(2000, 'n');
    report_progress(context, &percent, "C0284I: Syntax checking file '%s'.", long_name.c_str());
    ASSERT_EQ(log.texts.size(), 4u);
    EXPECT_EQ(log.texts[0], "Global checking abstract syntax...");
    EXPECT_EQ(log.texts[1], "Syntax checking file 'a%sb.asn'...");
    EXPECT_EQ(log.texts[2], "Exiting...");
    // The 1,024-character buffer holds the 8-character prefix and the terminator.
    EXPECT_EQ(log.texts[3].size(), 1024u - 8 - 1);
    EXPECT_EQ(log.texts[3].substr(log.texts[3].size() - 2), "..");
    EXPECT_EQ(log.percents, (std::vector<int>{42, 42, 42, 42}));

    compiler_set_progress(context, nullptr, nullptr);
    report_progress(context, &percent, nullptr, nullptr); // no callback: nothing happens
}

TEST_F(LibraryTest, ANonZeroProgressAnswerLeavesThroughTheFatalExit) {
    progress_log log;
    log.cancel_at = 0;
    compiler_set_progress(context, &log, log_progress);
    finish_done = false;
    int percent = 5;
    try {
        report_progress(context, &percent, nullptr, nullptr);
        ADD_FAILURE() << "report_progress returned after a cancel";
    } catch (const fatal_exit_jump& jump) {
        EXPECT_EQ(jump.value, -1);
    }
    EXPECT_NE(context->flags & CTX_CANCELLED, 0u);
    EXPECT_TRUE(finish_done);
    finish_done = false;
}

// Pass 1 over empty input files: one progress report per file, then the first report of
// the global checks.
TEST_F(LibraryTest, ProgressPercentagesOfPassOne) {
    struct row {
        int files;
        std::vector<int> pass1; // one per file
        int global_check;       // the C0285I report after pass 1
    } rows[] = {
        {3, {5, 10, 15}, 20},
        {1, {5}, 10},
        {50, {}, 46},
    };
    for (int i = 5; i <= 44; ++i)
        rows[2].pass1.push_back(i);
    rows[2].pass1.insert(rows[2].pass1.end(), 10, 45);

    for (const row& r : rows) {
        SCOPED_TRACE(r.files);
        std::string options;
        for (int i = 1; i <= r.files; ++i) {
            std::string name = "f" + std::to_string(i) + ".asn";
            write_file(name, "");
            options += name + " ";
        }
        progress_log log;
        compiler_set_progress(context, &log, log_progress);
        outcome out = compile(options);
        EXPECT_NE(out.status, 0) << "inputs without modules cannot compile";
        ASSERT_EQ(log.percents.size(), size_t(r.files) + 1) << out.messages;
        EXPECT_EQ(std::vector<int>(log.percents.begin(), log.percents.end() - 1), r.pass1);
        EXPECT_EQ(log.percents.back(), r.global_check);
        EXPECT_EQ(log.texts.front(), "Syntax checking file 'f1.asn'...");
        EXPECT_EQ(log.texts[size_t(r.files) - 1],
                  "Syntax checking file 'f" + std::to_string(r.files) + ".asn'...");
        EXPECT_EQ(log.texts.back(), "Global checking abstract syntax...");
    }
}
