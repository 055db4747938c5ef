// Checks of the message catalogue: the shape of every row, the order of the table,
// lookups by id, and a few texts whose quoting is easy to get wrong.
#include "compiler/basic/message_catalogue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace {

bool well_formed_id(const char* text) {
    return text[0] != '\0' && std::strchr("ACL", text[0]) != nullptr &&
           std::isdigit((unsigned char)text[1]) && std::isdigit((unsigned char)text[2]) &&
           std::isdigit((unsigned char)text[3]) && std::isdigit((unsigned char)text[4]) && text[5] != '\0' &&
           std::strchr("IWES", text[5]) != nullptr && text[6] == ':' && text[7] == ' ';
}

TEST(MessageCatalogue, EveryRowIsWellFormedAndOrdered) {
    std::set<std::string> names;
    std::set<std::string> main_ids;
    std::string previous_key;
    for (size_t i = 0; i < message_catalogue_size; ++i) {
        const message_row& row = message_catalogue[i];
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(well_formed_id(row.text));
        std::string id(row.text, 6);
        std::string name(row.name);
        EXPECT_TRUE(names.insert(name).second) << "duplicate name";
        if (name == id) {
            EXPECT_TRUE(main_ids.insert(id).second) << "two main wordings";
        } else {
            // A variant is named after its id and follows the main wording of that id.
            EXPECT_EQ(name.compare(0, 7, id + "_"), 0);
            EXPECT_EQ(main_ids.count(id), 1u) << "variant without a main wording before it";
        }
        std::string key = id.substr(0, 5); // letter and number
        EXPECT_LE(previous_key, key) << "rows out of order";
        previous_key = key;
        EXPECT_GT(std::strlen(row.text), 8u) << "empty text";
    }
}

TEST(MessageCatalogue, FindMessageTakesExactlyASixCharacterId) {
    const message_row* row = find_message("C0321S");
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->text, "C0321S: Error opening workfile.");
    EXPECT_STREQ(find_message("C0258E")->text,
                 "C0258E: The size constraint is less than the maximum named bit for type %s");
    EXPECT_EQ(find_message("C0321"), nullptr);
    EXPECT_EQ(find_message("C0321S:"), nullptr);
    EXPECT_EQ(find_message("C0321W"), nullptr);
    EXPECT_EQ(find_message(""), nullptr);
    EXPECT_EQ(find_message(nullptr), nullptr);
    for (size_t i = 0; i < message_catalogue_size; ++i) {
        std::string id(message_catalogue[i].text, 6);
        const message_row* found = find_message(id.c_str());
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(std::string(found->name), id) << "lookup must give the main wording";
    }
}

// Texts that carry inner double quotes, trailing line feeds or double blanks, as the
// compiler prints them.
TEST(MessageCatalogue, TextsWithQuotesAndBlanksAreWhole) {
    struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {msg::A0023E,
         "A0023E: The fractional part of the %s in the time value \"%s\" must have at least 1 digit."},
        {msg::A1228E,
         "A1228E: The 'DurationRange' (\"%s\"..\"%s\") in '%s' is invalid. Values must differ only in the "
         "least significant time component and the latter must have the same accuracy."},
        {msg::C0675I, "C0675I: Automatic encoding/decoding will not be performed for '%s' since \"ENCODED "
                      "BY\" was used without "
                      "\"CONTAINING\"."},
        {msg::C0043I,
         "C0043I: %d error message%s, %d warning message%s and %d informatory message%s issued.\n"},
        {msg::C0321S_file, "C0321S: Error opening workfile: %s: %s"},
        {msg::C0794S, "C0794S: Error creating temporary workfile:  %s already exists."},
        {msg::C0564W_gui, "C0564W: The ASN.1 input contains multiple PDUs which are not referenced via "
                          "information object sets and the "
                          "\"(UN)ALIGNED PER encoder/decoder\" box within the \"Encoding rules available at "
                          "run-time\" group in the "
                          "\"Runtime Control\" tab of the \"Compiler Options\" window is checked.  The PER "
                          "decoder will therefore "
                          "require a PDU number to be explicitly passed to it as a parameter."},
        {msg::C0712E,
         "C0712E: The -messageFormat option must have a mandatory argument:'vyr' or 'emacs' or 'msvc'."},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, c.expected);
}

} // namespace
