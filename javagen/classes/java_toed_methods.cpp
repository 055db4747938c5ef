// Equality, list helpers, clone, component access and hashCode of time-optimized
// classes, and the order in which the class end writes all the members of such a class.
//
// Equality compares field by field. An OPTIONAL component makes two values differ when
// it is present in only one of them; an absent DEFAULT component counts as its default
// value. SET OF values are equal when they hold the same elements the same number of
// times. hashCode agrees with that: an absent DEFAULT component hashes as its default,
// and a SET OF hashes its elements in an order-free sum.
#include "javagen/classes/java_toed_methods.h"

#include <string>
#include <vector>

#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_components.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_toed_common.h"
#include "javagen/classes/java_type_class.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_marks.h"
#include "javagen/metadata/java_enum_methods.h"

namespace {

bool structure_kind(int kind) {
    return kind == GK_SET || kind == GK_SEQUENCE;
}

bool instance_of(const gen_type* type) {
    return java_marks_exist(type) && java_marks_of(type).instance_of;
}

// Writes one statement per member in a method that ends after every `limit` members with
// a call of the next numbered helper: "return <call>;" then "}" and the helper's head.
struct splitter {
    FILE* file;
    int limit;
    int count = 0;
    int number = 0;
    // Before a member: cuts the method when the limit is reached.
    template <typename Call, typename Head>
    void before_member(Call call, Head head) {
        if (limit > 0 && count >= limit) {
            ++number;
            java_line_printf(file, "return %s;", call(number).c_str());
            --java_level;
            java_line(file, "}\n");
            java_line(file, head(number).c_str());
            ++java_level;
            count = 0;
        }
        ++count;
    }
};

void write_equal_to(FILE* file, const gen_type* type, const char* class_name) {
    javadoc_line(file, " * Compare 'this' object to another object to see if their contents are the same");
    file_printf(file, "public boolean abstractEqualTo(AbstractData that)");
    java_braced_statement(file, "return that instanceof %s && equalTo((%s)that);", class_name, class_name);
    java_line_printf(file, "public boolean equalTo(%s that) {", class_name);
    ++java_level;
    java_line(file, "if (that == null)");
    java_line(file, "    return false;");
    if (java_toed_list_kind(type->kind)) {
        java_line(file, "int size = this.getSize();");
        java_line(file, "if (size != that.getSize())");
        java_line(file, "    return false;");
        if (!java_toed_set_of_kind(type->kind)) {
            java_line(file, "for (int i = 0; i < size; i++) {");
            java_line(file, "    if (!this.get(i).equalTo(that.get(i)))");
            java_line(file, "\treturn false;");
            java_line(file, "}");
        } else {
            // Each element of this value takes one equal element of the other that no
            // earlier element took, so that {a, a, b} and {a, b, b} differ.
            std::string element = java_toed_element_class(type);
            java_line(file, "boolean[] taken = new boolean[size];");
            java_line(file, "for (int i = 0; i < size; i++) {");
            ++java_level;
            java_line_printf(file, "%s element = this.get(i);", element.c_str());
            java_line(file, "boolean found = false;");
            java_line(file, "for (int j = 0; j < size; j++)");
            java_line(file, "    if (!taken[j] && element.equalTo(that.get(j))) {");
            java_line(file, "\ttaken[j] = true;");
            java_line(file, "\tfound = true;");
            java_line(file, "\tbreak;");
            java_line(file, "    }");
            java_line(file, "if (!found)");
            java_line(file, "    return false;");
            --java_level;
            java_line(file, "}");
        }
        java_line(file, "return true;");
        --java_level;
        java_line(file, "}\n");
        return;
    }
    std::vector<toed_member> members = java_toed_components(type);
    splitter split{file, java_toed_method_limit()};
    for (const toed_member& m : members) {
        split.before_member([](int n) { return "equalTo" + std::to_string(n) + "(that)"; },
                            [class_name](int n) {
                                return "private boolean equalTo" + std::to_string(n) + "(" + class_name + " that) {";
                            });
        const char* n = m.name;
        // An extension addition may be absent although mandatory (its group left out, or a
        // value from an earlier version): it is compared as an OPTIONAL one.
        bool addition = m.field != nullptr && (m.field->flags & GEN_FIELD_EXTENSION) != 0;
        if (!m.optional && !addition) {
            java_line_printf(file, "if (!this.%s.equalTo(that.%s))", n, n);
            java_line(file, "    return false;");
            continue;
        }
        java_line_printf(file, "if (this.%s != null && that.%s != null) {", n, n);
        java_line_printf(file, "    if (!this.%s.equalTo(that.%s))", n, n);
        java_line(file, "\treturn false;");
        if (m.has_default) {
            const char* d = m.default_name;
            java_line_printf(file, "} else if (this.%s != null) {", n);
            java_line_printf(file, "    if (!this.%s.equalTo(%s))", n, d);
            java_line(file, "\treturn false;");
            java_line_printf(file, "} else if (that.%s != null) {", n);
            java_line_printf(file, "    if (!%s.equalTo(that.%s))", d, n);
            java_line(file, "\treturn false;");
            java_line(file, "}");
        } else {
            java_line_printf(file, "} else if (this.%s != null || that.%s != null) {", n, n);
            java_line(file, "    return false;");
            java_line(file, "}");
        }
    }
    java_line(file, "return true;");
    --java_level;
    java_line(file, "}\n");
}

void write_list_helpers(FILE* file) {
    file_printf(file, "public int getSize()");
    java_braced_statement(file, "return elements == null ? 0 : elements.size();");
    java_line(file, "public void removeAllElements() {");
    java_line(file, "    if (elements != null)");
    java_line(file, "\telements.clear();");
    java_line(file, "}\n");
}

void write_component_access(FILE* file, const gen_type* type) {
    bool choice = type->kind == GK_CHOICE;
    std::vector<toed_member> members = choice ? java_toed_alternatives(type) : java_toed_components(type);
    javadoc_internal_use(file, " * Get the number of components", 1, true);
    file_printf(file, "public int numComponents()");
    java_braced_statement(file, "return %zu;", members.size());
    javadoc_internal_use(file, " * Get component by index", 1, false);
    java_line(file, "public AbstractData getComponent(int __i) {");
    ++java_level;
    java_line(file, "switch (__i) {");
    for (size_t i = 0; i < members.size(); ++i) {
        java_line_printf(file, "case %zu:", i);
        if (choice)
            java_line_printf(file, "    return this.mChosenFlag == %s_chosen ? this.mChosenValue : null;", members[i].name);
        else
            java_line_printf(file, "    return this.%s;", members[i].name);
    }
    java_line(file, "default:");
    java_line(file, "    return null;");
    java_line(file, "}");
    --java_level;
    java_line(file, "}\n");
}

void write_unique_key(FILE* file, const gen_type* type) {
    if (type->unique_field == nullptr) return;
    std::string key = java_component_class(type->unique_field, type, JAVA_NAME_PLAIN, true);
    file_printf(file, "public %s getUniqueKey()", key.c_str());
    java_braced_statement(file, "return this.%s;", java_component_identifier(type->unique_field));
}

} // namespace

void java_write_hash_code(FILE* file, const gen_type* type) {
    bool list = java_toed_list_kind(type->kind);
    if (!list && !structure_kind(type->kind)) return;
    javadoc_line(file, " * Returns a hash code for 'this' object");
    file_printf(file, "public int hashCode() {");
    ++java_level;
    if (list) {
        java_line(file, "int hash = 7;");
        if (java_toed_set_of_kind(type->kind)) {
            // Equal SET OF values may hold their elements in different orders.
            java_line(file, "int sum = 0;");
            java_line(file, "if (this.elements != null)");
            java_line(file, "    for (int i = 0; i < this.elements.size(); i++)");
            java_line(file, "\tsum += this.elements.get(i).hashCode();");
            java_line(file, "hash = 79 * hash + sum;");
        } else {
            java_line(file, "hash = 79 * hash + (this.elements != null ? this.elements.hashCode() : 0);");
        }
        java_line(file, "return hash;");
        --java_level;
        java_line(file, "}\n");
        return;
    }
    java_line(file, "int hash = 3;");
    splitter split{file, java_toed_method_limit()};
    for (const toed_member& m : java_toed_components(type)) {
        split.before_member([](int n) { return "hash" + std::to_string(n) + "(hash)"; },
                            [](int n) { return "private int hash" + std::to_string(n) + "(int hash) {"; });
        if (m.has_default)
            java_line_printf(file, "hash = 41 * hash + (this.%s != null ? this.%s : %s).hashCode();", m.name, m.name,
                             m.default_name);
        else
            java_line_printf(file, "hash = 41 * hash + (this.%s != null ? this.%s.hashCode() : 0);", m.name, m.name);
    }
    java_line(file, "return hash;");
    --java_level;
    java_line(file, "}\n");
}

void java_write_clone(FILE* file, const gen_type* type, const char* class_name) {
    javadoc_line(file, " * Clone 'this' object");
    file_printf(file, "public %s clone() {", class_name);
    ++java_level;
    bool list = java_toed_list_kind(type->kind);
    std::vector<toed_member> members = structure_kind(type->kind) ? java_toed_components(type) : std::vector<toed_member>();
    if (!list && members.empty()) {
        java_line_printf(file, "return (%s)super.clone();", class_name);
        --java_level;
        java_line(file, "}\n");
        return;
    }
    java_line_printf(file, "%s copy = (%s)super.clone();", class_name, class_name);
    if (list) {
        std::string element = java_toed_element_class(type);
        java_line(file, "if (elements != null) {");
        ++java_level;
        java_line_printf(file, "copy.elements = new java.util.ArrayList<%s>(elements.size());", element.c_str());
        java_line_printf(file, "for (%s element : elements) {", element.c_str());
        java_line_printf(file, "    copy.elements.add(element == null ? null : (%s)element.clone());", element.c_str());
        java_line(file, "}");
        --java_level;
        java_line(file, "}");
    } else {
        splitter split{file, java_toed_method_limit()};
        for (const toed_member& m : members) {
            split.before_member([](int n) { return "clone" + std::to_string(n) + "(copy)"; },
                                [class_name](int n) {
                                    return std::string("private ") + class_name + " clone" + std::to_string(n) + "(" +
                                           class_name + " copy) {";
                                });
            // Any field may be null on a value that is being built, not only an OPTIONAL one.
            java_line_printf(file, "if (this.%s != null)", m.name);
            java_line_printf(file, "    copy.%s = (%s)this.%s.clone();", m.name, m.cls.c_str(), m.name);
        }
    }
    java_line(file, "return copy;");
    --java_level;
    java_line(file, "}\n");
}

void java_write_toed_class_methods(FILE* file, const gen_type* type, const char* class_name) {
    java_write_printer_methods(file, type);
    if (flag_explicit(flag::constraints) && flag_on(flag::constraints)) java_write_validators(file, type);
    bool list = java_toed_list_kind(type->kind);
    bool with_members = structure_kind(type->kind) || type->kind == GK_CHOICE;
    if (list || structure_kind(type->kind)) write_equal_to(file, type, class_name);
    if (list) write_list_helpers(file);
    if (!java_kind_is(type->kind, KIND_ENUMERATED)) java_write_clone(file, type, class_name);
    // The decoders hand back the unknown enumerator of an extensible enumeration for a
    // value that names none of its enumerators.
    if (java_kind_is(type->kind, KIND_ENUMERATED)) java_write_unknown_enumerator_methods(file, type, class_name);
    if (with_members) write_component_access(file, type);
    java_write_hash_code(file, type);
}

void java_write_toed_class_members(FILE* file, gen_type* type, const char* class_name) {
    if (instance_of(type) || java_inner_classes_only()) return;
    // A derived class holds no fields of its own: the class it extends has the members,
    // except the checks of its own constraints.
    if (java_derived_from(type) != nullptr) {
        // A PDU that the index gives methods of its own prints itself under its own name.
        if (!java_kind_is(type->kind, KIND_OPEN_TYPE | KIND_HUGE)) java_write_printer_methods(file, type);
        if (flag_explicit(flag::constraints) && flag_on(flag::constraints) && !java_kind_is(type->kind, KIND_HUGE))
            java_write_validators(file, type);
        return;
    }
    java_write_type_constants_entry(file, type, nullptr);
    int kind = type->kind;
    bool value_class = structure_kind(kind) || kind == GK_CHOICE || java_toed_list_kind(kind) ||
                       java_kind(kind).base_class != nullptr || java_kind_is(kind, KIND_CHARACTERS | KIND_NAMED_ITEMS);
    if (kind == GK_CLASS) {
        write_unique_key(file, type);
        return;
    }
    if (java_kind_is(kind, KIND_OPEN_TYPE | KIND_HUGE) || !value_class) return;
    // A list of deferred elements keeps them in the run-time's own list, whose methods serve.
    const gen_type* element = java_toed_list_kind(kind) ? static_cast<const gen_type*>(type->detail) : nullptr;
    if (element != nullptr && java_kind_is(element->kind, KIND_DEFERRED)) return;
    java_write_toed_class_methods(file, type, class_name);
}
