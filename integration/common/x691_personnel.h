// The value of the personnel record of ITU-T X.691 Annex A (A.1.2, and A.2, which encodes the
// same value), in value notation; A.3 gives the second child a further component, which the
// caller appends to that child (", sex female").
#pragma once

#include <string>

inline std::string x691_personnel_value(const std::string& second_child_more = "") {
    return "{ name { givenName \"John\", initial \"P\", familyName \"Smith\" }, title \"Director\", number 51, "
           "dateOfHire \"19710917\", nameOfSpouse { givenName \"Mary\", initial \"T\", familyName \"Smith\" }, "
           "children { { name { givenName \"Ralph\", initial \"T\", familyName \"Smith\" }, "
           "dateOfBirth \"19571111\" }, { name { givenName \"Susan\", initial \"B\", familyName \"Jones\" }, "
           "dateOfBirth \"19590717\"" +
           second_child_more + " } } }";
}
