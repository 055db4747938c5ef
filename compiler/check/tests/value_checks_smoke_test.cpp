#include <gtest/gtest.h>
#include "compiler/check/tests/value_check_fixture.h"
using namespace value_check_testing;
TEST(ValueSmoke, Print) {
    auto r = check_values_text(type_check_testing::module(
        "P ::= PrintableString\n"
        "p P ::= \"a*b\"\n"
        "a INTEGER ::= b\n"
        "b INTEGER ::= a\n"
        "o OBJECT IDENTIFIER ::= { 1 4 }\n"
        "o2 OBJECT IDENTIFIER ::= { 3 5 }\n"
        "o3 OBJECT IDENTIFIER ::= { itu-t(0) recommendation(0) b(3) }\n"
        "o4 OBJECT IDENTIFIER ::= { iso(1) standard(0) foo }\n"
        "o5 OBJECT IDENTIFIER ::= { 0 0 27 }\n"
        "o6 OBJECT IDENTIFIER ::= { iso(1) member(2) }\n"
        "u UTCTime ::= \"9913312359Z\"\n"
        "g GeneralizedTime ::= \"2024061512.Z\"\n"
        "E ::= ENUMERATED {red, green}\n"
        "i INTEGER ::= 1\n"
        "e E ::= i\n"
        "S ::= SEQUENCE {a INTEGER}\n"
        "T ::= SEQUENCE {a INTEGER, ...}\n"
        "s S ::= {a 1}\n"
        "t T ::= s\n"
        "Small ::= INTEGER (1..10)\n"
        "big Small ::= 11\n"
        "big2 Small ::= big\n"));
    std::cout << r.messages << std::endl;
}
