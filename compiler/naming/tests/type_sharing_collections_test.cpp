// Sharing through collections: nested lists below two lists that share a representation
// share their corresponding elements, and representative chains end at their last type.
#include <gtest/gtest.h>

#include "compiler/naming/tests/naming_fixture.h"
#include "compiler/naming/type_sharing.h"

namespace {

class CollectionSharing : public NamingTest {
protected:
    // A list type of the kind over the element.
    static gen_type* list(const char* name, gen_type* element, module_record* m) {
        gen_type* t = type(GK_SEQUENCE_OF_UNBOUNDED, name, m);
        t->detail = element;
        return t;
    }
    static gen_type* integer(module_record* m) {
        gen_type* t = type(GK_INTEGER, nullptr, m);
        t->c_size = 4;
        return t;
    }
};

TEST_F(CollectionSharing, NestedListsTakeTheRepresentativesCorrespondingElements) {
    module_record* m = module("M");
    // A ::= SEQUENCE OF SEQUENCE OF SEQUENCE OF INTEGER and B of the same shape, B sharing A.
    gen_type* a2 = list(nullptr, integer(m), m);
    gen_type* a1 = list(nullptr, a2, m);
    gen_type* a = list("A", a1, m);
    gen_type* b2 = list(nullptr, integer(m), m);
    gen_type* b1 = list(nullptr, b2, m);
    gen_type* b = list("B", b1, m);
    // C ::= SEQUENCE OF Named, Named a list type of its own, C sharing A.
    gen_type* named = list("Named", list(nullptr, integer(m), m), m);
    gen_type* c = list("C", named, m);
    naming_of(b)->representative = a;
    naming_of(c)->representative = a;
    codegen_model* model = model_of({a, a1, a2, b, b1, b2, named, c});
    share_through_collections(model);
    EXPECT_EQ(naming_of(b1)->representative, a1);
    EXPECT_EQ(naming_of(b2)->representative, a2) << "the second level too";
    EXPECT_EQ(naming_of(a1)->representative, nullptr) << "the representative's own elements are unchanged";
    EXPECT_EQ(naming_of(named)->representative, nullptr) << "a named list keeps its own representation";
}

TEST_F(CollectionSharing, ListsOfDifferentElementsDoNotShare) {
    module_record* m = module("M");
    gen_type* a1 = list(nullptr, integer(m), m);
    gen_type* a = list("A", a1, m);
    gen_type* other = type(GK_BOOLEAN, nullptr, m);
    gen_type* b1 = list(nullptr, other, m);
    gen_type* b = list("B", b1, m);
    naming_of(b)->representative = a;
    share_through_collections(model_of({a, a1, b, b1}));
    EXPECT_EQ(naming_of(b1)->representative, nullptr);
}

TEST_F(CollectionSharing, RepresentativesEndAtTheEndOfTheirChain) {
    module_record* m = module("M");
    gen_type* a = integer(m);
    gen_type* b = integer(m);
    gen_type* c = integer(m);
    gen_type* x = integer(m);
    gen_type* y = integer(m);
    naming_of(c)->representative = b;
    naming_of(b)->representative = a;
    naming_of(a)->representative = a;
    naming_of(x)->representative = y; // a cycle ends before the repeat
    naming_of(y)->representative = x;
    share_types_finish(model_of({a, b, c, x, y}));
    EXPECT_EQ(naming_of(c)->representative, a);
    EXPECT_EQ(naming_of(b)->representative, a);
    EXPECT_EQ(naming_of(a)->representative, a);
    EXPECT_EQ(naming_of(x)->representative, x);
    EXPECT_EQ(naming_of(y)->representative, x);
}

} // namespace
