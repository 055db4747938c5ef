// The parts the XML-schema writers share that need no compilation: escaping, ASN.1
// comments as XML comments, directive file names and the name lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/messages.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/outputs/name_lists.h"
#include "compiler/outputs/xml_outputs.h"
#include "compiler/testing/message_capture.h"

namespace {

TEST(XmlOutputs, EscapesCharactersForXml) {
    struct row {
        uint32_t code;
        const char* text;
    };
    const row rows[] = {
        {'"', "&quot;"}, {'&', "&amp;"},     {'\'', "&apos;"},    {'<', "&lt;"},           {'>', "&gt;"},
        {'A', "A"},      {' ', " "},         {'~', "~"},          {0, "&#x0;"},            {9, "&#x9;"},
        {31, "&#x1F;"},  {127, "&#x7F;"},    {0xE9, "&#xE9;"},    {0x10FFFF, "&#x10FFFF;"},
    };
    for (const row& r : rows) EXPECT_STREQ(xml_escape_char(r.code), r.text) << r.code;
}

// The XML comments written for comment records of the given texts.
std::string converted(const std::vector<std::string>& texts, bool first_empty_allowed) {
    std::vector<comment_record> records(texts.size());
    std::vector<std::vector<char>> storage;
    for (size_t i = 0; i < texts.size(); ++i) {
        storage.emplace_back(texts[i].begin(), texts[i].end());
        storage.back().push_back('\0');
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        records[i] = comment_record{};
        records[i].text = storage[i].data();
        records[i].length = int32_t(texts[i].size());
        records[i].next = i + 1 < texts.size() ? &records[i + 1] : nullptr;
    }
    FILE* stream = std::tmpfile();
    xml_comment_lines(stream, texts.empty() ? nullptr : &records[0], true, first_empty_allowed);
    std::fflush(stream);
    std::rewind(stream);
    std::string out;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) out.append(buffer, n);
    std::fclose(stream);
    return out;
}

TEST(XmlOutputs, CommentsBecomeXmlCommentsWithoutDoubleDashes) {
    // "---" keeps its first and third dash; the second becomes "=".
    EXPECT_EQ(converted({"-- a---b --"}, true), "<!-- a-=-b -->\n");
    EXPECT_EQ(converted({"-- a----b --"}, true), "<!-- a-=-=b -->\n");
    // A comment that ends with its line has no closing delimiter to take off.
    EXPECT_EQ(converted({"-- to the end of the line"}, true), "<!-- to the end of the line-->\n");
    EXPECT_EQ(converted({"/* block */"}, true), "<!-- block -->\n");
    // A dash at the end would run into "-->".
    EXPECT_EQ(converted({"-- x- --"}, true), "<!-- x- -->\n");
    EXPECT_EQ(converted({"--x---"}, true), "<!--x- -->\n");
}

TEST(XmlOutputs, EmptyCommentsAreNotRepeated) {
    EXPECT_EQ(converted({"----", "----", "-- a --", "----"}, true), "<!---->\n<!-- a -->\n<!---->\n");
    EXPECT_EQ(converted({"----", "-- a --"}, false), "<!-- a -->\n");
}

TEST(XmlOutputs, DirectiveFileNamesMustStayInTheirDirectory) {
    struct row {
        const char* name;
        bool allowed;
    };
    const row rows[] = {
        {"model.dtd", true},        {"sub/model.dtd", true},    {"..model.dtd", true},  {"a..b/x.dtd", true},
        {"../model.dtd", false},    {"sub/../../x.dtd", false}, {"..", false},          {"sub\\..\\x.dtd", false},
        {"/etc/model.dtd", false},  {"\\share\\x.dtd", false},  {"C:model.dtd", false}, {"", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        message_capture capture;
        EXPECT_EQ(xml_directive_file_name_allowed(r.name, "DTD", 0), r.allowed);
        std::string said = capture.text();
        if (r.allowed) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find("C0948E"), std::string::npos) << said;
            EXPECT_NE(said.find("given by the DTD directive"), std::string::npos) << said;
            EXPECT_EQ(counters.error_count, 1);
        }
    }
}

TEST(XmlOutputs, NameListsKeepEachTextOnce) {
    name_list* list = nullptr;
    EXPECT_FALSE(name_list_contains(list, "a"));
    EXPECT_TRUE(add_new_name(&list, "a"));
    EXPECT_TRUE(add_new_name(&list, "b"));
    EXPECT_FALSE(add_new_name(&list, "a"));
    add_name_once(&list, "b");
    std::string copy = "c";
    add_name_once(&list, copy.c_str());
    copy = "x"; // the list keeps its own copy
    EXPECT_TRUE(name_list_contains(list, "c"));
    EXPECT_FALSE(name_list_contains(list, "x"));
    name_list_free(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_FALSE(name_list_contains(list, "a"));
}

} // namespace
