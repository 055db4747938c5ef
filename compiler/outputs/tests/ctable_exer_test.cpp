// The E-XER instruction tables: text copies, element references, the flattening of the
// analysis's pools and type records, and the internal errors of inconsistent records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/tests/exer_fixture.h"
#include "compiler/encoding/tests/generated_model_helpers.h"
#include "compiler/encoding/xer_pool.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/source_lines.h"
#include "compiler/outputs/ctable_builder.h"
#include "compiler/outputs/ctable_exer.h"

namespace {

// Runs the statement and expects the flattening's internal error with the line.
#define EXPECT_FLATTEN_ERROR(statement, line) \
    EXPECT_INTERNAL_ERROR_TEXT(statement, "C1071S: COMPILER ERROR #55 (0003:" line ")")

void convert_nothing(const void*, void*) {}

class ExerTables : public exer_test {
protected:
    void SetUp() override {
        exer_test::SetUp();
        // A compilation that ran before in this process leaves its input files listed;
        // the internal errors below print with no source line of their own.
        lexer_reset();
        set_input_file_list(nullptr);
        ctable_state_clear();
        ctable_exer_reset();
        // The pools and the summary are filled by hand here: the table builder must not run
        // the analysis's summary over them.
        exer_summary.done = true;
    }
    void TearDown() override {
        ctable_exer_reset();
        ctable_state_clear();
        exer_test::TearDown();
    }

    // A namespace entry of the analysis's pool.
    static exer_namespace_entry* add_namespace(const char* uri, const char* prefix, uint16_t flags = 0) {
        auto* e = static_cast<exer_namespace_entry*>(pool_alloc_checked(exer_pools.namespaces, 1));
        e->uri = uri;
        e->prefix = prefix;
        e->flags = flags;
        return static_cast<exer_namespace_entry*>(pool_commit(exer_pools.namespaces, e, 1));
    }

    // A generated type with an E-XER record.
    gen_type* make_type(int32_t kind, exer_type_record* record) {
        type_info* info = type_info_new(0, 0);
        gen_type* g = gen_type_new(info);
        info->generated = g;
        g->kind = kind;
        g->node = reinterpret_cast<type_node*>(&node_stand_in_);
        g->exer_record = record;
        return g;
    }


    int node_stand_in_ = 0;
};

TEST_F(ExerTables, EqualTextsShareOneCopyInTheHeap) {
    char first[] = "urn:example";
    char second[] = "urn:example";
    const char* a = exer_flat_text(first);
    const char* b = exer_flat_text(second);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, first);
    EXPECT_NE(a, second);
    EXPECT_STREQ(a, "urn:example");
    EXPECT_NE(exer_flat_text("urn:other"), a);
    EXPECT_EQ(exer_flat_text(nullptr), nullptr);
    EXPECT_EQ(exer_flat_text_count(), 2u);
}

TEST_F(ExerTables, TwoNamespaceRecordsWithTheSameUriTextProduceOneTextCopy) {
    char uri1[] = "urn:shared";
    char uri2[] = "urn:shared";
    add_namespace(uri1, "a");
    add_namespace(uri2, "b");
    auto* record = static_cast<const exer_instruction_record*>(ctable_build_exer_instructions(model_holding({})));
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->namespace_count, 2u);
    const auto* converted = static_cast<const exer_flat_namespace*>(record->namespaces);
    EXPECT_EQ(converted[0].uri, converted[1].uri);
    EXPECT_STREQ(converted[0].uri, "urn:shared");
    EXPECT_NE(converted[0].uri, uri1);
    EXPECT_STREQ(converted[0].prefix, "a");
    EXPECT_STREQ(converted[1].prefix, "b");
    EXPECT_EQ(exer_flat_text_count(), 3u); // the URI once and the two prefixes
}

TEST_F(ExerTables, AReferenceToTheFifthElementOfATwelveBytePoolIs48BytesPastItsBase) {
    exer_flat_pool pool{};
    pool.element_size = 12;
    pool.convert = convert_nothing;
    const int records[5] = {};
    for (const int& r : records) exer_flat_add(&pool, &r);
    EXPECT_EQ(exer_flat_add(&pool, &records[2]), 2u); // a record already in the pool keeps its index
    exer_flat_allocate(&pool);
    ASSERT_NE(pool.base, nullptr);
    EXPECT_EQ(static_cast<const uint8_t*>(exer_flat_reference(&pool, &records[4])), pool.base + 48);
    EXPECT_EQ(static_cast<const uint8_t*>(exer_flat_reference(&pool, &records[0])), pool.base);
    EXPECT_EQ(exer_flat_reference(&pool, nullptr), nullptr);
}

TEST_F(ExerTables, AListOfTheAnalysisPointingAtItsFifthEntryPointsFiveElementsIntoTheEntryArray) {
    auto* run = static_cast<exer_lookup_entry*>(pool_alloc_checked(exer_pools.lookup_entries, 5));
    const char* names[5] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) {
        run[i].name = names[i];
        run[i].value = uint16_t(i + 1);
    }
    run = static_cast<exer_lookup_entry*>(pool_commit(exer_pools.lookup_entries, run, 5));
    auto* list = static_cast<exer_lookup_list*>(pool_alloc_checked(exer_pools.lookup_lists, 1));
    list->entries = &run[4];
    list->count = 1;
    pool_commit(exer_pools.lookup_lists, list, 1);

    ctable_build_exer_instructions(model_holding({}));
    const exer_flat_pool* entries = exer_flat_pool_of(FLAT_LOOKUP_ENTRIES);
    const exer_flat_pool* lists = exer_flat_pool_of(FLAT_LOOKUP_LISTS);
    ASSERT_EQ(entries->sources.size(), 5u);
    ASSERT_EQ(lists->sources.size(), 1u);
    const auto* converted_list = reinterpret_cast<const exer_flat_list*>(lists->base);
    EXPECT_EQ(static_cast<const uint8_t*>(converted_list->entries), entries->base + 4 * sizeof(exer_flat_entry));
    EXPECT_EQ(converted_list->count, 1u);
    const auto* fifth = static_cast<const exer_flat_entry*>(converted_list->entries);
    EXPECT_STREQ(fifth->name, "e");
    EXPECT_EQ(fifth->value, 5);
}

TEST_F(ExerTables, ReferencesIntoAPoolWithoutHookOrArrayOrOutsideThePoolAreInternalErrors) {
    const int record = 0;
    exer_flat_pool no_hook{};
    no_hook.element_size = 8;
    exer_flat_add(&no_hook, &record);
    EXPECT_FLATTEN_ERROR(exer_flat_reference(&no_hook, &record), "000136");

    exer_flat_pool no_array{};
    no_array.element_size = 8;
    no_array.convert = convert_nothing;
    EXPECT_FLATTEN_ERROR(exer_flat_reference(&no_array, &record), "000137");

    exer_flat_pool other{};
    other.element_size = 8;
    other.convert = convert_nothing;
    const int member = 0;
    exer_flat_add(&other, &member);
    exer_flat_allocate(&other);
    EXPECT_FLATTEN_ERROR(exer_flat_reference(&other, &record), "000138");
}

TEST_F(ExerTables, EveryTypeSlotHasARecordAndThePlaceholderOneWithoutContentOrNamespace) {
    exer_namespace_entry* ns = add_namespace("urn:n", "n");
    auto* a = new_record<exer_type_record>();
    a->instruction_flags = EXER_ATTRIBUTE | EXER_BASE64;
    a->property_flags = EXER_ROOT;
    a->name = "Alpha";
    a->ns = ns;
    a->content_kind = EXER_CONTENT_NONE;
    gen_type* placeholder = gen_type_new(type_info_new(0, 0));
    codegen_model* model = model_holding({placeholder, make_type(GK_OCTET_STRING_VARYING, a)});
    exer_summary.flags = EXER_SUMMARY_INITIAL;
    exer_summary.spare_prefix = "p1";
    exer_summary.control_ns = ns;

    auto* record = static_cast<const exer_instruction_record*>(ctable_build_exer_instructions(model));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->flags, uint32_t(EXER_SUMMARY_INITIAL));
    ASSERT_EQ(record->type_count, 2u);
    const auto* types = static_cast<const exer_flat_type*>(record->types);
    EXPECT_EQ(types[0].namespace_index, 0xFFFF);
    EXPECT_EQ(types[0].name, nullptr);
    EXPECT_EQ(types[0].content, nullptr);
    EXPECT_EQ(types[1].instructions, uint32_t(EXER_ATTRIBUTE | EXER_BASE64));
    EXPECT_EQ(types[1].properties, uint32_t(EXER_ROOT));
    EXPECT_STREQ(types[1].name, "Alpha");
    EXPECT_EQ(types[1].namespace_index, 0);
    EXPECT_EQ(types[1].content, nullptr);
    EXPECT_STREQ(record->spare_prefix, "p1");
    EXPECT_EQ(record->designated[0], 0);
    EXPECT_EQ(record->designated[1], 0xFFFF);
    EXPECT_EQ(record->namespace_lookup, nullptr);
    EXPECT_EQ(ct.table_needs & TABLE_NEEDS_PLACEHOLDER_MARK, 0u);
}

TEST_F(ExerTables, SimpleContentPointsAtItsNamedValuesByRangeForm) {
    auto* values = static_cast<exer_named_value*>(pool_alloc_checked(exer_pools.named_values[0], 2));
    values[0].name = "red";
    values[1].name = "green";
    values = static_cast<exer_named_value*>(pool_commit(exer_pools.named_values[0], values, 2));
    auto* content = static_cast<exer_simple_content*>(pool_alloc_checked(exer_pools.simple_content, 1));
    content->table.range_form = 0;
    content->table.values = values;
    content->table.count = 2;
    content->longest_name = 5;
    content = static_cast<exer_simple_content*>(pool_commit(exer_pools.simple_content, content, 1));
    auto* r = new_record<exer_type_record>();
    r->content_kind = EXER_CONTENT_NAMED_VALUES;
    r->content_table = content;

    auto* record =
        static_cast<const exer_instruction_record*>(ctable_build_exer_instructions(model_holding({make_type(GK_ENUMERATED, r)})));
    const auto* type = static_cast<const exer_flat_type*>(record->types);
    const auto* simple = static_cast<const exer_flat_simple*>(type->content);
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->range_form, 0);
    EXPECT_EQ(simple->count, 2);
    EXPECT_EQ(simple->longest_name, 5u);
    const auto* names = static_cast<const exer_flat_named_small*>(simple->values);
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0].name, "red");
    EXPECT_STREQ(names[1].name, "green");
}

TEST_F(ExerTables, InconsistentFormsEndTheCompilationWithTheConvertersLine) {
    auto* bad_content = new_record<exer_type_record>();
    bad_content->content_kind = 9;
    EXPECT_FLATTEN_ERROR(ctable_build_exer_instructions(model_holding({make_type(GK_SEQUENCE, bad_content)})), "000336");
}

TEST_F(ExerTables, AValueTextRecordWithAnUnknownVariantIsAnInternalError) {
    auto* texts = static_cast<exer_value_texts*>(pool_alloc_checked(exer_pools.value_texts, 1));
    texts->variant = 7;
    pool_commit(exer_pools.value_texts, texts, 1);
    EXPECT_FLATTEN_ERROR(ctable_build_exer_instructions(model_holding({})), "000387");
}

TEST_F(ExerTables, ASmallNamedValueWithoutNameIsAnInternalError) {
    auto* values = static_cast<exer_named_value*>(pool_alloc_checked(exer_pools.named_values[0], 1));
    pool_commit(exer_pools.named_values[0], values, 1);
    EXPECT_FLATTEN_ERROR(ctable_build_exer_instructions(model_holding({})), "000452");
}

} // namespace

namespace {

// A run of position entries of the pool with the numbers.
exer_position_entry* position_run(xer_pool* pool, std::vector<int32_t> numbers) {
    auto* run = static_cast<exer_position_entry*>(pool_alloc_checked(pool, int32_t(numbers.size())));
    for (size_t i = 0; i < numbers.size(); ++i) run[i].number = numbers[i];
    return static_cast<exer_position_entry*>(pool_commit(pool, run, int32_t(numbers.size())));
}

TEST_F(ExerTables, ValueTextsReachTheirUseOrderTableAndTypeIdentificationPositions) {
    exer_position_entry* numbers = position_run(exer_pools.use_order_entries, {2, 0, 1});
    auto* order = static_cast<exer_use_order_table*>(pool_alloc_checked(exer_pools.use_order_tables, 1));
    order->count = 3;
    order->position = 1;
    order->unordered = 0;
    order->entries = numbers;
    order = static_cast<exer_use_order_table*>(pool_commit(exer_pools.use_order_tables, order, 1));
    auto* ids = static_cast<exer_position_list*>(pool_alloc_checked(exer_pools.position_lists, 1));
    ids->entries = position_run(exer_pools.position_entries, {4, 7});
    ids->count = 2;
    ids = static_cast<exer_position_list*>(pool_commit(exer_pools.position_lists, ids, 1));
    auto* texts = static_cast<exer_value_texts*>(pool_alloc_checked(exer_pools.value_texts, 1));
    texts->pi_texts[EXER_PI_BEFORE_TAG] = "<?pi?>";
    texts->variant = EXER_TEXTS_USE_ORDER;
    texts->variant_table = order;
    texts->nil_position = EXER_NO_POSITION;
    texts->any_attributes_position = 2;
    texts->type_identification = ids;
    texts = static_cast<exer_value_texts*>(pool_commit(exer_pools.value_texts, texts, 1));
    auto* r = new_record<exer_type_record>();
    r->content_kind = EXER_CONTENT_NONE;
    r->value_texts = texts;

    auto* record = static_cast<const exer_instruction_record*>(
        ctable_build_exer_instructions(model_holding({make_type(GK_SEQUENCE, r)})));
    const auto* converted = static_cast<const exer_flat_texts*>(static_cast<const exer_flat_type*>(record->types)->texts);
    ASSERT_NE(converted, nullptr);
    EXPECT_STREQ(converted->pi_texts[EXER_PI_BEFORE_TAG], "<?pi?>");
    EXPECT_EQ(converted->pi_texts[EXER_PI_AFTER_TAG], nullptr);
    EXPECT_EQ(converted->default_value, nullptr);
    EXPECT_EQ(converted->nil_position, EXER_NO_POSITION);
    EXPECT_EQ(converted->any_attributes_position, 2);
    const auto* table = static_cast<const exer_flat_use_order*>(converted->variant);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count, 3);
    EXPECT_EQ(table->position, 1);
    const auto* order_numbers = static_cast<const exer_flat_number*>(table->entries);
    EXPECT_EQ(order_numbers[0].number, 2u);
    EXPECT_EQ(order_numbers[1].number, 0u);
    EXPECT_EQ(order_numbers[2].number, 1u);
    const auto* positions = static_cast<const exer_flat_position*>(converted->type_identification);
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(positions[0].position, 4);
    EXPECT_EQ(positions[1].position, 7);
}

} // namespace
