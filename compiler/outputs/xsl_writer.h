// Names used by the XSL style-sheet writer.
#pragma once

#include <string>

struct type_node;

// The name of the type reference that names the type (looking through tags and wrappers
// that only carry directives), or the empty text for a type without one.
std::string xsl_reference_name(type_node* type);

// The template name of a type in the style sheet being written: its reference name; for
// an unnamed SEQUENCE, SEQUENCE OF, SET, SET OF, CHOICE or ObjectClassFieldType the
// built-in name in underscore form with a counter of the file ("SEQUENCE_1"); otherwise
// the built-in name in underscore form ("INTEGER", "BIT_STRING" ...).
std::string xsl_template_name(type_node* type);
