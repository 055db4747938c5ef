// The records of TIME settings sets: adding alternatives (validity, one copy of equal
// ones, filing by kind), the full set, copies, parts, the property masks, number lists
// and the marking of properties as absent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/ast/time_settings.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/tests/type_check_fixture.h"
#include "compiler/check/time_kind_sets.h"

namespace {

class TimeKindSets : public TypeCheckNodesTest {
protected:
    // A record with the settings word and the given properties.
    static time_settings* record(uint32_t settings, uint32_t given, uint32_t absent = 0) {
        time_settings* r = time_settings_new(settings);
        r->given = given;
        r->absent = absent;
        return r;
    }
    // Basic=Date-Time Date=YMD Time=HMS: a date part marked Date-Time, then the time part.
    static time_settings* date_time_alternative() {
        time_settings* date =
            record(TIME_KIND_DATE | TIME_KIND_DATE_TIME | 0x380, TIME_PROPERTY_BASIC | TIME_PROPERTY_DATE);
        date->next = record(TIME_KIND_TIME | 0x380, TIME_PROPERTY_TIME);
        return date;
    }
    static int length(const list_cell* list) {
        int n = 0;
        for (; list != nullptr; list = list->next)
            ++n;
        return n;
    }
};

TEST_F(TimeKindSets, ADateTimeAlternativeIsFiledOnceUnderItsKind) {
    time_kind_set* set = nullptr;
    time_settings* alternative = date_time_alternative();
    time_kind_set_add(&set, alternative);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->kinds, uint32_t(TIME_KIND_DATE_TIME));
    ASSERT_EQ(length(set->lists[TIME_LIST_DATE_TIME]), 1);
    const time_settings* chain = static_cast<const time_settings*>(set->lists[TIME_LIST_DATE_TIME]->item);
    EXPECT_NE(chain, alternative); // a copy
    EXPECT_TRUE(chain->settings & TIME_KIND_DATE_TIME);
    ASSERT_NE(chain->next, nullptr);
    EXPECT_TRUE(chain->next->settings & TIME_KIND_TIME);
    // The same alternative again leaves one copy.
    time_kind_set_add(&set, date_time_alternative());
    EXPECT_EQ(length(set->lists[TIME_LIST_DATE_TIME]), 1);
    // Another one is added beside it.
    time_settings* other = date_time_alternative();
    other->next->settings = TIME_KIND_TIME | 0x180;
    time_kind_set_add(&set, other);
    EXPECT_EQ(length(set->lists[TIME_LIST_DATE_TIME]), 2);
}

TEST_F(TimeKindSets, ADurationOnlyIntervalWithAnSePointIsNotAdded) {
    time_kind_set* set = nullptr;
    time_settings* head =
        record(TIME_KIND_INTERVAL | 0x100 | 0x200, TIME_PROPERTY_INTERVAL_TYPE | TIME_PROPERTY_SE_POINT);
    time_kind_set_add(&set, head);
    EXPECT_TRUE(set == nullptr || set->kinds == 0);
    // Without the SE-point it holds the durations.
    time_kind_set_add(&set, record(TIME_KIND_INTERVAL | 0x100, TIME_PROPERTY_INTERVAL_TYPE));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->kinds, uint32_t(TIME_KIND_INTERVAL));
}

TEST_F(TimeKindSets, AnAlternativeWithAnAbsentPartOfItsKindIsNotAdded) {
    time_kind_set* set = nullptr;
    // A date alternative whose date part is absent holds no value.
    time_kind_set_add(&set, record(TIME_KIND_DATE, 0, TIME_PROPERTY_DATE | TIME_PROPERTY_YEAR));
    EXPECT_TRUE(set == nullptr || set->kinds == 0);
}

TEST_F(TimeKindSets, TheFullSetHasOneBareRecordPerKind) {
    time_kind_set* full = time_kind_set_full();
    EXPECT_EQ(full->kinds, 63u);
    EXPECT_EQ(full->lists[TIME_LIST_UNRESTRICTED], nullptr);
    const uint32_t kinds[] = {TIME_KIND_DATE, TIME_KIND_TIME, TIME_KIND_DATE_TIME, TIME_KIND_INTERVAL,
                              TIME_KIND_REC_INTERVAL};
    for (int list = TIME_LIST_DATE; list <= TIME_LIST_REC_INTERVAL; ++list) {
        ASSERT_EQ(length(full->lists[list]), 1) << list;
        const time_settings* r = static_cast<const time_settings*>(full->lists[list]->item);
        EXPECT_EQ(r->settings, kinds[list - 1]) << list;
    }
    EXPECT_TRUE(time_kind_set_is_full(full));
    time_kind_set* date = nullptr;
    time_kind_set_add(&date, record(TIME_KIND_DATE | 0x380, TIME_PROPERTY_DATE));
    EXPECT_FALSE(time_kind_set_is_full(date));
    time_kind_set_free(&full);
    EXPECT_EQ(full, nullptr);
}

TEST_F(TimeKindSets, PropertyAndPartMasks) {
    struct {
        uint32_t property;
        uint32_t mask;
    } properties[] = {
        {TIME_PROPERTY_BASIC, 0x3E},          {TIME_PROPERTY_DATE, 0xFC0},        {TIME_PROPERTY_YEAR, 0xF000},
        {TIME_PROPERTY_TIME, 0x3C0},          {TIME_PROPERTY_LOCAL_OR_UTC, 0x1C00},
        {TIME_PROPERTY_INTERVAL_TYPE, 0x1C0}, {TIME_PROPERTY_SE_POINT, 0xE00},    {TIME_PROPERTY_RECURRENCE, 0x1000},
        {TIME_PROPERTY_MIDNIGHT, 0xC000},     {0x200, 0},
    };
    for (const auto& p : properties)
        EXPECT_EQ(property_setting_mask(p.property), p.mask) << p.property;
    EXPECT_EQ(part_property_mask(2), 6u);
    EXPECT_EQ(part_property_mask(4), 280u);
    EXPECT_EQ(part_property_mask(16), 96u);
    EXPECT_EQ(part_property_mask(32), 224u);
    EXPECT_EQ(part_property_mask(8), 0u);
}

TEST_F(TimeKindSets, PartsAreFoundByKindOrByTheirAbsentProperties) {
    time_settings* chain = date_time_alternative();
    EXPECT_EQ(time_settings_find_part(chain, 2), chain);
    EXPECT_EQ(time_settings_find_part(chain, 4), chain->next);
    EXPECT_EQ(time_settings_find_part(chain, 16), nullptr);
    // A part record without settings whose absent mask names the time properties.
    time_settings* date = record(TIME_KIND_DATE | 0x380, TIME_PROPERTY_DATE);
    date->next = record(0, 0, TIME_PROPERTY_TIME | TIME_PROPERTY_LOCAL_OR_UTC);
    EXPECT_EQ(time_settings_find_part(date, 4), date->next);
}

TEST_F(TimeKindSets, CopiesAreDeepAndClearTheSplitMark) {
    time_settings* chain = date_time_alternative();
    chain->split = 1;
    number_list_insert(num_from_int64(3), &chain->numbers);
    time_settings* copy = time_settings_copy(chain);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, chain);
    EXPECT_EQ(copy->split, 0);
    ASSERT_NE(copy->next, nullptr);
    EXPECT_NE(copy->next, chain->next);
    ASSERT_NE(copy->numbers, nullptr);
    EXPECT_NE(copy->numbers, chain->numbers);
    time_settings* one = time_settings_copy_one(chain);
    EXPECT_EQ(one->next, nullptr);
    EXPECT_EQ(one->settings, chain->settings);
}

TEST_F(TimeKindSets, NumberListsAreAscendingWithoutDuplicates) {
    list_cell* list = nullptr;
    for (int n : {5, 2, 9, 5, 2, 7})
        number_list_insert(num_from_int64(n), &list);
    std::vector<std::string> got;
    for (const list_cell* c = list; c != nullptr; c = c->next)
        got.emplace_back(num_to_text(static_cast<const num_value*>(c->item)));
    EXPECT_EQ(got, (std::vector<std::string>{"2", "5", "7", "9"}));
}

TEST_F(TimeKindSets, MakingPropertiesAbsentDropsTheirNumbers) {
    time_settings* r = record(TIME_KIND_TIME | 0x3C0 | 0x800, TIME_PROPERTY_TIME | TIME_PROPERTY_LOCAL_OR_UTC);
    r->number = num_from_int64(2);
    number_list_insert(num_from_int64(4), &r->numbers);
    make_properties_absent(r, TIME_PROPERTY_TIME, 0x3C0);
    EXPECT_EQ(r->settings, uint32_t(TIME_KIND_TIME | 0x800));
    EXPECT_EQ(r->given, uint32_t(TIME_PROPERTY_LOCAL_OR_UTC));
    EXPECT_EQ(r->absent, uint32_t(TIME_PROPERTY_TIME));
    EXPECT_EQ(r->number, nullptr);
    EXPECT_EQ(r->numbers, nullptr);
    // Local-or-UTC carries no number: the others stay.
    time_settings* s = record(TIME_KIND_TIME | 0x3C0 | 0x800, TIME_PROPERTY_TIME | TIME_PROPERTY_LOCAL_OR_UTC);
    s->number = num_from_int64(2);
    make_properties_absent(s, TIME_PROPERTY_LOCAL_OR_UTC, 0x1C00);
    EXPECT_NE(s->number, nullptr);
    EXPECT_EQ(s->settings, uint32_t(TIME_KIND_TIME | 0x3C0));
}

TEST_F(TimeKindSets, EqualityComparesSettingsAndNumbers) {
    time_settings* a = record(TIME_KIND_TIME | 0x3C0 | 0x800, TIME_PROPERTY_TIME | TIME_PROPERTY_LOCAL_OR_UTC);
    a->number = num_from_int64(2);
    time_settings* b = time_settings_copy(a);
    EXPECT_TRUE(time_settings_equal(a, b, 1));
    b->number = num_from_int64(3);
    EXPECT_FALSE(time_settings_equal(a, b, 0));
    EXPECT_FALSE(time_settings_equal(a, nullptr, 0));
    EXPECT_TRUE(time_settings_equal(a, a, 1));
}

} // namespace
