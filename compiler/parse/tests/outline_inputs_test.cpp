// Pass 1 with the outline requested over every fixture and every file of the public ASN.1
// corpus: whatever the input (syntax errors, deferred values, parameterized definitions,
// comments of every kind), the outline tree stays well formed: every item is closed at or
// after its start, each child names its parent, numbered items carry their container's
// number followed by one more step, and every kept comment has a placement class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/ast/type_node.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/parse/tests/outline_fixture.h"
#include "compiler/parse/tests/test_input_files.h"

namespace fs = std::filesystem;

namespace {

// The .asn files below a directory, sorted; none when it is missing.
std::vector<std::string> asn_files_below(const fs::path& directory) {
    std::vector<std::string> files;
    std::error_code error;
    if (!fs::is_directory(directory, error)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(directory, error))
        if (entry.is_regular_file() && entry.path().extension() == ".asn") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> inputs() {
    std::vector<std::string> all = asn_files_below(fs::path(TESTDATA_DIR) / "fixtures");
    for (const std::string& file : asn_files_below(corpus_directory()))
        all.push_back(file);
    return all;
}

// The text of a file.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OutlineInputsTest : public OutlineTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Checks the item and its subtree; counts the items.
    void check_tree(const outline_item* item, int& count) {
        ++count;
        EXPECT_GE(item->end_offset, item->start_offset) << item_text(item);
        EXPECT_GE(item->end_line, item->start_line) << item_text(item);
        const outline_item* container = item->parent;
        while (container != nullptr && container->number == nullptr)
            container = container->parent;
        if (item->number != nullptr && container != nullptr) {
            std::string prefix = std::string(container->number) + ".";
            EXPECT_EQ(std::string(item->number).compare(0, prefix.size(), prefix), 0) << item_text(item);
        }
        int numbered = 0;
        for (const outline_item* child = outline_first_child(item); child != nullptr;
             child = outline_next_child(child)) {
            EXPECT_EQ(child->parent, item);
            if (child->number != nullptr) ++numbered;
            check_tree(child, count);
        }
        // A kind-14 item taken over from an identifier item may add none of its own.
        EXPECT_LE(numbered, item->child_count) << item_text(item);
    }
};

TEST_P(OutlineInputsTest, PassOneKeepsTheOutlineWellFormed) {
    request_outline();
    std::string text = file_text(GetParam());
    input_file_record file{};
    outline_item* root = nullptr;
    try {
        root = parse_file(text, &file);
    } catch (const recovery_jump&) {
        // A fatal error ends the file early; the items made until then are checked.
        root = outline_file_item();
        outline_end(root, &file);
    }
    ASSERT_NE(root, nullptr);
    int count = 0;
    check_tree(root, count);
    EXPECT_GE(count, 1);
    for (const module_record* module : modules)
        for (const comment_record* c = module->comments; c != nullptr; c = c->next) {
            EXPECT_NE(c->placement, COMMENT_UNPLACED) << c->text;
            EXPECT_LE(c->length, COMMENT_TEXT_LIMIT + 3);
        }
}

std::string input_test_name(const ::testing::TestParamInfo<std::string>& info) {
    return test_name_of(std::to_string(info.index) + "_" + fs::path(info.param).stem().string());
}

INSTANTIATE_TEST_SUITE_P(Inputs, OutlineInputsTest, ::testing::ValuesIn(inputs()), input_test_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OutlineInputsTest);

} // namespace
