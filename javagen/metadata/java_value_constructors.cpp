// Constructors of value classes by type kind.
#include "javagen/metadata/java_value_constructors.h"

#include <string>

#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_marks.h"
#include "javagen/metadata/java_value_writers.h"

namespace {

// A constructor whose head is written on the current line, with its braced statement.
void constructor(FILE* file, const char* head, const char* class_name, const char* statement = "super(value);") {
    file_printf(file, head, class_name);
    java_braced_statement(file, "%s", statement);
}

// A constructor on a begun line.
void begun_constructor(FILE* file, const char* head, const char* class_name, const char* statement = "super(value);") {
    java_new_line(file);
    constructor(file, head, class_name, statement);
}

// A constructor after its construct-from Javadoc.
void from(FILE* file, const char* class_name, const char* type_word, const char* parameter, const char* head,
          const char* statement = "super(value);") {
    javadoc_construct_from(file, class_name, type_word, parameter);
    constructor(file, head, class_name, statement);
}

// A constructor whose head continues with a "throws" line four levels deeper.
void throwing(FILE* file, const char* head, const char* class_name, const char* throws, const char* statement) {
    file_printf(file, head, class_name);
    java_level += 4;
    java_line(file, throws);
    java_level -= 4;
    java_braced_statement(file, "%s", statement);
}

bool deferred_kind(int32_t kind) {
    return java_kind_is(kind, KIND_DEFERRED);
}

// The first enumerator's value of an ENUMERATED type as a literal, "-1" without one.
std::string first_enumerator_literal(const gen_type* type) {
    const named_item_table* table = named_number_list(type);
    if (table == nullptr || table->count == 0) return "-1";
    return java_long_literal(&table->items[0].value, type->line);
}

void bit_string_constructors(FILE* file, const char* class_name) {
    javadoc_bit_string(file);
    constructor(file, "public %s(byte[] value)", class_name);
    java_new_line(file);
    javadoc_bit_string_significant(file);
    constructor(file, "public %s(byte[] value, int sigBits)", class_name, "super(value, sigBits);");
}

void octet_string_constructors(FILE* file, const char* class_name) {
    javadoc_construct_from(file, class_name, "byte[]", "value");
    begun_constructor(file, "public %s(byte[] value)", class_name);
}

void character_string_constructors(FILE* file, const gen_type* type, const char* class_name) {
    from(file, class_name, "String", "value", "public %s(String value)");
    java_new_line(file);
    from(file, class_name, "char[]", "value", "public %s(char[] value)");
    int index = java_string_class_index(type);
    if (index == 28 || index == 13) {
        java_new_line(file);
        from(file, class_name, "int[]", "value", "public %s(int[] value)", "super (value);");
    }
}

void open_type_constructors(FILE* file, const gen_type* type, const char* class_name) {
    if (type->kind != JK_HUGE_OPEN_TYPE) {
        from(file, class_name, "Encoded PDU", "encodedValue", "public %s(byte[] encodedValue)", "super(encodedValue);");
    } else {
        from(file, class_name, "ByteStorage", "encodedValue", "public %s(ByteStorage encodedValue)",
             "super(encodedValue);");
    }
    javadoc_pdu_with_coder(file);
    throwing(file, "public %s(AbstractData pdu, com.vyr.asn1.Coder coder)", class_name,
             "throws EncodeFailedException, EncodeNotSupportedException", "super(pdu, coder);");
    from(file, class_name, "AbstractData object", "pdu", "public %s(AbstractData pdu)", "super(pdu);");
}

void object_identifier_constructors(FILE* file, const char* class_name) {
    javadoc_line(file, " * Construct an ObjectID class from a String");
    throwing(file, "public %s(String value)", class_name, "throws BadObjectIdentifierException", "super(value);");
    javadoc_line(file, " * Construct an ObjectID class from a byte[]");
    constructor(file, "public %s(byte[] value)", class_name);
}

void utc_time_constructors(FILE* file, const char* class_name, bool generalized) {
    javadoc_line(file, " * Construct from components");
    file_printf(file, "public %s(int year, int month, int day,", class_name);
    java_level += 4;
    if (generalized) {
        java_line(file, "int hour, int minute, int second, int minDiff,");
        java_line(file, "int millisecond, boolean isUTCTime)");
    } else {
        java_line(file, "int hour, int minute, int second, int minDiff)");
    }
    java_level -= 4;
    java_braced_statement(file, "%s",
                          generalized ? "super(year, month, day, hour, minute, second, minDiff, millisecond, isUTCTime);"
                                      : "super(year, month, day, hour, minute, second, minDiff);");
    javadoc_line(file, " * Construct from an integer array of components");
    if (generalized)
        constructor(file, "public %s(int[] components, boolean isUTCTime)", class_name, "super(components, isUTCTime);");
    else
        constructor(file, "public %s(int[] components)", class_name, "super(components);");
    javadoc_line(file, " * Construct from a string");
    throwing(file, "public %s(String value)", class_name, "throws com.vyr.util.BadTimeFormatException", "super(value);");
}

// The constructors of an unbounded SET OF or SEQUENCE OF class.
void list_constructors(FILE* file, const gen_type* type, const char* class_name) {
    bool toed = flag_on(flag::toed);
    bool refers = java_derived_from(type) != nullptr;
    if (!toed || refers) {
        java_write_default_constructor(file, class_name);
        javadoc_line(file, " * Construct from an array of components");
    }
    const gen_type* element = static_cast<const gen_type*>(type->detail);
    if (element != nullptr && deferred_kind(element->kind)) {
        // A time-optimized class keeps deferred elements in the run-time's list and needs
        // the default constructor all the same (the PDU's newInstance calls it).
        if (toed && !refers) java_write_default_constructor(file, class_name);
        const gen_type* content = java_deferred_content(element);
        std::string cls = java_type_class_name(content != nullptr ? content : element, JAVA_NAME_PLAIN);
        const char* huge = element->kind == JK_HUGE_DEFERRED ? "Huge" : "";
        file_printf(file, "public %s(%s[] elements)", class_name, cls.c_str());
        java_braced_statement(file, "super(convertTo%sDeferred(elements));", huge);
        return;
    }
    std::string cls = java_base_class_name(type);
    if (toed && !refers) {
        file_printf(file, "public %s()", class_name);
        java_braced_statement(file, "this.elements = new java.util.ArrayList<%s>();", cls.c_str());
        java_new_line(file);
        javadoc_line(file, " * Construct from an array of components");
        file_printf(file, "public java.util.ArrayList<%s> elements;\n", cls.c_str());
        java_line_printf(file, "public %s(%s[] elements)", class_name, cls.c_str());
        java_braced_statement(file, "this.elements = new java.util.ArrayList<%s>(java.util.Arrays.asList(elements));",
                              cls.c_str());
        return;
    }
    file_printf(file, "public %s(%s[] elements)", class_name, cls.c_str());
    java_braced_statement(file, "super(elements);");
}

void write_by_kind(FILE* file, const gen_type* type, const char* class_name, int32_t kind);

// The constructors of a contents-constrained class: those of its container, then the one
// from the contained value.
void containing_constructors(FILE* file, const gen_type* type, const char* class_name) {
    const gen_type* container = java_containing_container(type);
    int32_t container_kind = container != nullptr ? container->kind : GK_OCTET_STRING_UNBOUNDED;
    java_new_line(file);
    javadoc_line(file, " * The default constructor");
    write_by_kind(file, container != nullptr ? container : type, class_name, container_kind);
    if (!flag_on(flag::lean) && !flag_on(flag::microedition)) java_write_contained_ctors(type, file, class_name);
}

void write_by_kind(FILE* file, const gen_type* type, const char* class_name, int32_t kind) {
    switch (kind) {
    case GK_INTEGER:
    case GK_INTEGER_UNSIGNED:
        java_write_default_constructor(file, class_name);
        for (const char* head : {"public %s(short value)", "public %s(int value)", "public %s(long value)"}) {
            java_line_printf(file, head, class_name);
            java_braced_statement(file, "super(value);");
        }
        return;
    case GK_HUGE_INTEGER:
        java_write_default_constructor(file, class_name);
        java_line_printf(file, "public %s(java.math.BigInteger value)", class_name);
        java_braced_statement(file, "super(value);");
        return;
    case GK_ENUMERATED:
    case GK_ENUMERATED_UNSIGNED: {
        bool toed = flag_on(flag::toed);
        std::string first = toed ? first_enumerator_literal(type) : "cFirstNumber";
        file_printf(file, "private %s()", class_name);
        java_braced_statement(file, "super(%s);", first.c_str());
        java_line_printf(file, toed ? "public %s(long value)" : "protected %s(long value)", class_name);
        java_braced_statement(file, "super(value);");
        return;
    }
    case GK_REAL:
        java_write_default_constructor(file, class_name);
        from(file, class_name, "float", "value", "public %s(float value)");
        from(file, class_name, "double", "value", "public %s(double value)");
        return;
    case GK_REAL_DECIMAL:
    case GK_REAL_MIXED:
        java_write_default_constructor(file, class_name);
        from(file, class_name, "String", "value", "public %s(String value)");
        from(file, class_name, "float", "value", "public %s(float value)");
        from(file, class_name, "double", "value", "public %s(double value)");
        return;
    case GK_BOOLEAN:
        java_write_default_constructor(file, class_name);
        from(file, class_name, "boolean", "value", "public %s(boolean value)");
        return;
    case GK_BIT_STRING_PADDED_INT:
    case GK_BIT_STRING_PADDED:
    case GK_BIT_STRING_UNBOUNDED:
    case GK_BIT_STRING_VARYING:
    case GK_BIT_STRING_UNBOUNDED_LINKED:
    case GK_BIT_STRING_VARYING_LINKED:
    case GK_BIT_STRING_UNBOUNDED_DLINKED:
    case GK_BIT_STRING_VARYING_DLINKED:
        java_write_default_constructor(file, class_name);
        bit_string_constructors(file, class_name);
        return;
    case JK_HUGE_BIT_STRING: // c_huge_bit
        java_file_uses_runtime = true;
        java_write_default_constructor(file, class_name);
        javadoc_huge_bit_string(file);
        constructor(file, "public %s(ByteStorage value)", class_name);
        javadoc_huge_bit_string_significant(file);
        constructor(file, "public %s(ByteStorage value, int sigBits)", class_name, "super(value, sigBits);");
        return;
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_OCTET_STRING_VARYING:
    case GK_OCTET_STRING_UNBOUNDED_LINKED:
    case GK_OCTET_STRING_VARYING_LINKED:
    case GK_OCTET_STRING_UNBOUNDED_DLINKED:
    case GK_OCTET_STRING_VARYING_DLINKED:
        java_write_default_constructor(file, class_name);
        octet_string_constructors(file, class_name);
        return;
    case JK_HUGE_OCTET_STRING: // c_huge_octet
        java_file_uses_runtime = true;
        java_write_default_constructor(file, class_name);
        from(file, class_name, "ByteStorage", "value", "public %s(ByteStorage value)");
        return;
    case GK_CHAR_STRING_PADDED:
    case GK_CHAR_STRING_VARYING:
    case GK_CHAR_STRING_NULLTERM:
    case GK_CHAR_STRING_UNBOUNDED:
    case GK_CHAR_STRING_VARYING_LINKED:
    case GK_CHAR_STRING_NULLTERM_LINKED:
    case GK_CHAR_STRING_UNBOUNDED_LINKED:
    case GK_CHAR_STRING_VARYING_DLINKED:
    case GK_CHAR_STRING_NULLTERM_DLINKED:
    case GK_CHAR_STRING_UNBOUNDED_DLINKED:
    case GK_BMP_STRING:
    case GK_UNIVERSAL_STRING:
    case GK_CHAR_STRING_ONECHAR:
        java_write_default_constructor(file, class_name);
        character_string_constructors(file, type, class_name);
        return;
    case JK_HUGE_CHAR_STRING:
    case JK_HUGE_BMP_STRING:
    case JK_HUGE_UTF8_STRING: // the huge string kinds
        java_file_uses_runtime = true;
        java_write_default_constructor(file, class_name);
        from(file, class_name, "CharStorage", "value", "public %s(CharStorage value)");
        return;
    case GK_OPEN_TYPE:
    case GK_ANY_INLINE:
    case GK_ANY:
    case GK_ANY_LINKED:
    case GK_ANY_DLINKED:      // ANY is an OpenType too
    case JK_HUGE_OPEN_TYPE: // c_huge_opentype
        java_file_uses_runtime = true;
        java_write_default_constructor(file, class_name);
        open_type_constructors(file, type, class_name);
        return;
    case GK_OID_ARRAY:
    case GK_OID_LINKED:
    case GK_OID_UNBOUNDED:
    case GK_OID_ENCODED:
    case GK_RELATIVE_OID_ENCODED:
        java_file_uses_runtime = true;
        java_write_default_constructor(file, class_name);
        object_identifier_constructors(file, class_name);
        return;
    case GK_UTC_TIME:
        java_write_default_constructor(file, class_name);
        utc_time_constructors(file, class_name, false);
        return;
    case GK_GENERALIZED_TIME:
        java_write_default_constructor(file, class_name);
        utc_time_constructors(file, class_name, true);
        return;
    case GK_TIME:
        java_write_default_constructor(file, class_name);
        java_write_time_constructors(file, type, class_name);
        return;
    case JK_HUGE_SET_OF:
    case JK_HUGE_SEQUENCE_OF: // c_huge_setof, c_huge_seqof
        java_file_uses_runtime = true;
        java_write_default_constructor(file, class_name);
        javadoc_line(file, " * Construct from an ObjectStorage value");
        constructor(file, "public %s(ObjectStorage value)", class_name);
        return;
    case GK_SET_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_UNBOUNDED:
        list_constructors(file, type, class_name);
        return;
    default:
        // The array, linked and doubly linked forms share the Java collection classes of
        // the unbounded one; their values are built from element arrays all the same.
        if (java_kind_is(kind, KIND_LIST) && !java_kind_is(kind, KIND_HUGE)) {
            list_constructors(file, type, class_name);
            return;
        }
        java_write_default_constructor(file, class_name);
        return;
    }
}

} // namespace

void java_write_class_ctors(FILE* file, const gen_type* type, const char* class_name) {
    if (type->kind == GK_CONTENTS_WRAPPER) {
        containing_constructors(file, type, class_name);
        return;
    }
    java_new_line(file);
    javadoc_line(file, " * The default constructor");
    write_by_kind(file, type, class_name, type->kind);
}

void java_write_contained_ctors(const gen_type* type, FILE* file, const char* class_name) {
    const structure_info* structure = static_cast<const structure_info*>(type->detail);
    const gen_type* contained =
        structure != nullptr && structure->fields != nullptr && structure->field_count > 1 ? structure->fields[1].type
                                                                                           : nullptr;
    if (contained == nullptr) {
        javadoc_line(file, " * Construct from an AbstractData value");
        constructor(file, "public %s(AbstractData decoded)", class_name, "super(decoded);");
        return;
    }
    std::string cls = java_type_class_name(contained, JAVA_NAME_PLAIN);
    javadoc_line(file, " * Construct from a contained type value");
    file_printf(file, "public %s(%s decoded)", class_name, cls.c_str());
    java_braced_statement(file, "super(decoded);");
}
