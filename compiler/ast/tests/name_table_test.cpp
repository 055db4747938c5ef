// Tests of interning, the text arena, bindings and the scope chain.
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/name_table.h"
#include "compiler/basic/recovery.h"
#include "records_fixture.h"

namespace {

using NameTableTest = RecordsTest;

TEST_F(NameTableTest, InterningIsByIdentityAndCaseSensitive) {
    char buffer[] = "PDU";
    name_atom* pdu = intern_name(buffer);
    buffer[0] = 'X'; // the atom keeps its own copy
    EXPECT_STREQ(pdu->text, "PDU");
    EXPECT_EQ(intern_name("PDU"), pdu);
    EXPECT_EQ(intern_name("PDUs", 3), pdu);
    EXPECT_NE(intern_name("Pdu"), pdu);
    EXPECT_NE(intern_name("pdu"), intern_name("Pdu"));
    EXPECT_EQ(pdu->binding, nullptr);
    // A name ends at its first 0 byte.
    EXPECT_EQ(intern_name("ab\0cd", 5), intern_name("ab"));
}

TEST_F(NameTableTest, HashIsSigned65599RuleAndPicksTheBucket) {
    struct Case {
        const char* text;
        uint32_t hash; // worked out by hand: h = h * 65599 + (signed byte)
    } cases[] = {
        {"A", 65},
        {"AB", 4264001}, // 65 * 65599 + 66
        {"Name", 1564775755},
        {"\xe9", 4294967273u}, // 0xE9 counts as -23
        {"a\xe9", 6363080},    // 97 * 65599 - 23
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(name_hash(c.text, std::strlen(c.text)), c.hash);
        name_atom* atom = intern_name(c.text);
        EXPECT_EQ(atom->hash, c.hash);
        EXPECT_EQ(name_buckets[c.hash % NAME_TABLE_BUCKETS], atom);
    }
}

TEST_F(NameTableTest, NewAtomsGoToTheFrontOfTheirBucket) {
    // "aa" (6363200) and "hA" (6822361) both fall into bucket 175.
    name_atom* aa = intern_name("aa");
    name_atom* ha = intern_name("hA");
    ASSERT_EQ(aa->hash % NAME_TABLE_BUCKETS, 175u);
    ASSERT_EQ(ha->hash % NAME_TABLE_BUCKETS, 175u);
    EXPECT_EQ(name_buckets[175], ha);
    EXPECT_EQ(ha->next, aa);
    EXPECT_EQ(intern_name("aa"), aa); // found behind the newer atom
    EXPECT_EQ(name_buckets[175], ha);
}

// The table grows past one atom per bucket to the next prime count (1279, 5119, 20477):
// every atom stays the one atom of its text, keeps its binding and sits in the chain
// of its hash modulo the count now in use.
TEST_F(NameTableTest, TableGrowsAndKeepsEveryAtom) {
    ASSERT_EQ(name_bucket_count(), NAME_TABLE_BUCKETS);
    name_atom* bound = intern_name("Bound");
    name_binding* binding = bind_name(bound, BIND_TYPEREFERENCE);
    std::vector<std::string> texts;
    std::vector<name_atom*> atoms;
    std::vector<uint32_t> counts_seen;
    for (int i = 0; i < 6000; ++i) {
        texts.push_back("Name-" + std::to_string(i));
        atoms.push_back(intern_name(texts.back().c_str()));
        if (counts_seen.empty() || counts_seen.back() != name_bucket_count()) counts_seen.push_back(name_bucket_count());
    }
    // About 1,280 atoms fill the first table (the keyword atoms are in it as well), about
    // 5,120 the second.
    EXPECT_EQ(counts_seen, (std::vector<uint32_t>{1279, 5119, 20477}));
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(intern_name(texts[i].c_str()), atoms[i]);
        bool in_chain = false;
        for (name_atom* a = name_buckets[atoms[i]->hash % name_bucket_count()]; a != nullptr && !in_chain; a = a->next)
            in_chain = a == atoms[i];
        EXPECT_TRUE(in_chain);
    }
    EXPECT_EQ(intern_name("Bound"), bound);
    EXPECT_EQ(bound->binding, binding);
    EXPECT_EQ(find_binding(bound, BIND_TYPEREFERENCE), binding);
    // A new atom still goes to the front of its chain in the grown table.
    name_atom* late = intern_name("Late-name");
    EXPECT_EQ(name_buckets[late->hash % name_bucket_count()], late);
    // A new compilation's table starts small again.
    name_table_init();
    EXPECT_EQ(name_bucket_count(), NAME_TABLE_BUCKETS);
    EXPECT_NE(intern_name("Name-1"), atoms[1]);
}

TEST_F(NameTableTest, TextThatExactlyFillsTheChunkStaysInIt) {
    name_table_init(); // an empty arena: the next text starts a chunk
    std::string first(100, 'a');
    std::string filler(NAME_TEXT_CHUNK - 101 - 1, 'b'); // with its terminator: the rest
    const char* a = intern_name(first.c_str())->text;
    const char* b = intern_name(filler.c_str())->text;
    EXPECT_EQ(b, a + 101);
    const char* c = intern_name("c")->text;
    EXPECT_NE(c, b + filler.size() + 1) << "the full chunk took one more text";
}

TEST_F(NameTableTest, TextOneByteTooLongGoesToANewChunk) {
    name_table_init(); // an empty arena: the next text starts a chunk
    std::string first(100, 'a');
    std::string too_long(NAME_TEXT_CHUNK - 101, 'b');
    const char* a = intern_name(first.c_str())->text;
    const char* b = intern_name(too_long.c_str())->text;
    EXPECT_NE(b, a + 101);
    EXPECT_EQ(std::string(b), too_long);
}

TEST_F(NameTableTest, LongNamesAreStoredWholeOutsideTheChunks) {
    name_table_init(); // an empty arena: the next text starts a chunk
    for (size_t length : {size_t(1025), size_t(5000)}) {
        SCOPED_TRACE(length);
        const char* before = intern_name(("x" + std::to_string(length)).c_str())->text;
        std::string long_name(length, 'L');
        long_name[length - 1] = 'Z';
        name_atom* atom = intern_name(long_name.c_str());
        EXPECT_EQ(std::strlen(atom->text), length);
        EXPECT_EQ(std::string(atom->text), long_name);
        EXPECT_EQ(intern_name(long_name.c_str()), atom);
        // The chunk being filled is left alone: the next short text follows the previous one.
        const char* after = intern_name(("y" + std::to_string(length)).c_str())->text;
        EXPECT_EQ(after, before + std::strlen(before) + 1);
    }
}

TEST_F(NameTableTest, BindingShadowsAndFindBindingLooksBehind) {
    name_atom* t = intern_name("T");
    name_atom* head_before = scope_head;
    name_binding* typeref = bind_name(t, BIND_TYPEREFERENCE);
    EXPECT_EQ(typeref->kind, BIND_TYPEREFERENCE);
    EXPECT_EQ(typeref->previous, head_before);
    EXPECT_EQ(typeref->shadowed, nullptr);
    EXPECT_EQ(typeref->module, nullptr);
    EXPECT_EQ(typeref->extra, nullptr);
    name_binding* dummy = bind_name(t, BIND_DUMMY_PARAMETER);
    EXPECT_EQ(t->binding, dummy);
    EXPECT_EQ(dummy->shadowed, typeref);
    EXPECT_EQ(dummy->previous, t);
    EXPECT_EQ(scope_head, t);

    EXPECT_EQ(find_binding(t, BIND_DUMMY_PARAMETER), dummy);
    EXPECT_EQ(find_binding(t, BIND_TYPEREFERENCE), typeref);
    EXPECT_EQ(find_binding(t, BIND_VALUEREFERENCE), nullptr);
    EXPECT_EQ(find_binding(intern_name("U"), BIND_TYPEREFERENCE), nullptr);
}

std::vector<std::pair<name_atom*, name_binding*>> popped_first, popped_second;
void note_first(name_atom* atom, name_binding* b) {
    popped_first.emplace_back(atom, b);
}
void note_second(name_atom* atom, name_binding* b) {
    popped_second.emplace_back(atom, b);
}

TEST_F(NameTableTest, PopScopeUndoesBindingsMostRecentFirst) {
    name_atom* module = intern_name("M");
    name_binding* mark = bind_name(module, BIND_MODULEREFERENCE);
    name_atom* a = intern_name("A");
    name_atom* b = intern_name("b");
    name_binding* a_type = bind_name(a, BIND_TYPEREFERENCE);
    name_binding* b_value = bind_name(b, BIND_VALUEREFERENCE);
    name_binding* a_dummy = bind_name(a, BIND_DUMMY_PARAMETER);

    popped_first.clear();
    popped_second.clear();
    pop_scope(mark, note_first, note_second);

    std::vector<std::pair<name_atom*, name_binding*>> expected = {{a, a_dummy}, {b, b_value}, {a, a_type}};
    EXPECT_EQ(popped_first, expected);
    EXPECT_EQ(popped_second, expected);
    EXPECT_EQ(scope_head, module);
    EXPECT_EQ(module->binding, mark);
    EXPECT_EQ(a->binding, nullptr);
    EXPECT_EQ(b->binding, nullptr);
    for (name_binding* popped : {a_type, b_value, a_dummy}) {
        EXPECT_EQ(popped->previous, nullptr);
        EXPECT_EQ(popped->shadowed, nullptr);
    }
}

TEST_F(NameTableTest, PopScopeWithoutMarkStopsAtTheSentinel) {
    bind_name(intern_name("A"), BIND_TYPEREFERENCE);
    bind_name(intern_name("B"), BIND_TYPEREFERENCE);
    pop_scope(nullptr, nullptr, nullptr);
    EXPECT_EQ(scope_head, scope_sentinel());
    EXPECT_STREQ(scope_sentinel()->text, "bogus");
    EXPECT_EQ(scope_sentinel()->binding, nullptr);
    EXPECT_EQ(intern_name("A")->binding, nullptr);
    // Binding the name "bogus" does not touch the sentinel, which is not in the table.
    name_atom* bogus = intern_name("bogus");
    EXPECT_NE(bogus, scope_sentinel());
    bind_name(bogus, BIND_VALUEREFERENCE);
    pop_scope(nullptr, nullptr, nullptr);
    EXPECT_EQ(scope_head, scope_sentinel());
    EXPECT_EQ(bogus->binding, nullptr);
}

TEST_F(NameTableTest, PopScopeWithAMarkOffTheChainStopsAtTheSentinel) {
    name_atom* a = intern_name("A");
    name_binding* stale = bind_name(a, BIND_TYPEREFERENCE);
    pop_scope(nullptr, nullptr, nullptr); // stale is no longer on the chain
    bind_name(intern_name("B"), BIND_TYPEREFERENCE);
    pop_scope(stale, nullptr, nullptr);
    EXPECT_EQ(scope_head, scope_sentinel());
    EXPECT_EQ(intern_name("B")->binding, nullptr);
}

TEST_F(NameTableTest, RebindReentersAPoppedBinding) {
    name_atom* module_name = intern_name("Mod");
    name_atom* x = intern_name("X");
    name_binding* outer = bind_name(x, BIND_VALUEREFERENCE);
    name_binding* mark = outer;
    name_binding* inner = bind_name(x, BIND_TYPEREFERENCE);
    inner->module = module_name;
    pop_scope(mark, nullptr, nullptr);
    ASSERT_EQ(x->binding, outer);

    rebind_name(x, inner);
    EXPECT_EQ(x->binding, inner);
    EXPECT_EQ(inner->shadowed, outer);
    EXPECT_EQ(inner->previous, x);
    EXPECT_EQ(inner->module, nullptr);
    EXPECT_EQ(scope_head, x);

    // Re-entering the current binding links it to the head without shadowing itself.
    name_atom* y = intern_name("Y");
    bind_name(y, BIND_TYPEREFERENCE);
    rebind_name(x, inner);
    EXPECT_EQ(inner->shadowed, outer);
    EXPECT_EQ(inner->previous, y);
    EXPECT_EQ(scope_head, x);
}

TEST_F(NameTableTest, LookupReportsAnUndefinedName) {
    name_atom* defined = intern_name("Defined");
    name_binding* b = bind_name(defined, BIND_TYPEREFERENCE);
    EXPECT_EQ(lookup_binding_or_error(defined, BIND_TYPEREFERENCE), b);
    EXPECT_EQ(messages(), "");

    struct Case {
        binding_kind kind;
        const char* expected;
    } cases[] = {
        {BIND_TYPEREFERENCE, "A0097E: The typereference 'Missing' is used but is not defined."},
        {BIND_DUMMY_PARAMETER, "A0097E: The dummy parameter 'Missing' is used but is not defined."},
        {BIND_ENCODING_REFERENCE, "A0097E: The name 'Missing' is used but is not defined."},
    };
    for (const Case& c : cases) {
        try {
            EXPECT_EQ(lookup_binding_or_error(intern_name("Missing"), c.kind), nullptr);
        } catch (const recovery_jump&) {
            // a syntax error may leave through its recovery point
        }
        EXPECT_NE(messages().find(c.expected), std::string::npos) << c.expected;
    }
    // A binding of another kind does not satisfy the look-up.
    try {
        EXPECT_EQ(lookup_binding_or_error(defined, BIND_VALUEREFERENCE), nullptr);
    } catch (const recovery_jump&) {}
    EXPECT_NE(messages().find("A0097E: The valuereference 'Defined' is used but is not defined."),
              std::string::npos);
}

TEST(BindingKindName, WordsOfTheKinds) {
    const char* words[] = {"reserved word",
                           "typereference",
                           "macroreference",
                           "valuereference",
                           "modulereference",
                           "productionreference",
                           "astring",
                           "parameterized typereference",
                           "parameterized valuereference",
                           "dummy parameter",
                           "name",
                           "name"};
    for (int kind = 0; kind < 12; ++kind)
        EXPECT_STREQ(binding_kind_name(kind), words[kind]) << kind;
    EXPECT_STREQ(binding_kind_name(-1), "name");
}

} // namespace
