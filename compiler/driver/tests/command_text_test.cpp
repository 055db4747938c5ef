// The command text of a library compilation: the -errorfile prefix with its quoting, and
// the split into words.
#include "compiler/driver/command_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/driver/compiler_library.h"

namespace {

std::string command_text(const char* options, const char* error_file) {
    size_t capacity = command_text_capacity(options, error_file);
    std::vector<char> buffer(capacity + 8, '#');
    build_command_text(buffer.data(), capacity, options, error_file);
    EXPECT_LT(std::string(buffer.data()).size(), capacity) << "the text does not fit its buffer";
    return buffer.data();
}

// The words of a text (slot 0 left out), or {"<106>"} when the split refused it.
std::vector<std::string> split(std::string text, int slots = COMMAND_WORD_SLOTS) {
    std::vector<char*> words(size_t(slots), nullptr);
    int count = split_command_words(text.data(), words.data(), slots);
    if (count < 0) return {"<106>"};
    EXPECT_EQ(words[0], nullptr);
    return std::vector<std::string>(words.begin() + 1, words.begin() + count);
}

} // namespace

TEST(CommandText, ErrorFileGoesFirstAndIsQuotedWhenItHasABlank) {
    struct row {
        const char* options;
        const char* error_file;
        const char* text;
    } rows[] = {
        {"-verbose x.asn", "errors.err", "-errorfile errors.err -verbose x.asn"},
        {"", "errors.err", "-errorfile errors.err "},
        {"x.asn", "my errors.err", "-errorfile \"my errors.err\" x.asn"},
        {"x.asn", "my\terrors.err", "-errorfile \"my\terrors.err\" x.asn"},
        {"x.asn", "\"my errors.err\"", "-errorfile \"my errors.err\" x.asn"},
        {"x.asn", "\"open quote.err", "-errorfile \"open quote.err x.asn"},
    };
    for (const row& r : rows)
        EXPECT_EQ(command_text(r.options, r.error_file), r.text);
}

TEST(CommandText, WordsSplitAtBlanksAndQuotesKeepTheirBlanks) {
    using words = std::vector<std::string>;
    EXPECT_EQ(split("-prefix \"a b\""), (words{"-prefix", "a b"}));
    EXPECT_EQ(split(" \t-a\r\n-b  c \n"), (words{"-a", "-b", "c"}));
    EXPECT_EQ(split("\"a b\"c d"), (words{"a b", "c", "d"}));
    EXPECT_EQ(split("x \"\" y"), (words{"x", "", "y"}));
    EXPECT_EQ(split("x \"no end to this"), (words{"x", "no end to this"}));
    EXPECT_EQ(split("a\"b c"), (words{"a\"b", "c"}));
    EXPECT_EQ(split(""), words{});
    EXPECT_EQ(split(" \r\n\t "), words{});
}

TEST(CommandText, AtMostSlotsLessTwoWordsAreAccepted) {
    auto text_of = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "w ";
        return text;
    };
    EXPECT_EQ(split(text_of(510)).size(), 510u);
    EXPECT_EQ(split(text_of(511)), std::vector<std::string>{"<106>"});
    EXPECT_EQ(split(text_of(3), 5).size(), 3u);
    EXPECT_EQ(split(text_of(4), 5), std::vector<std::string>{"<106>"});
}
