// The value printer methods of time-optimized classes: printValue writes the value in
// ASN.1 value notation through the run-time's DataPrinter, calling the printValue of the
// component types that have one and writing the others in place; a PDU class also gets
// toString and getTypeName. Under -limitmethodsize a long SET, SEQUENCE or CHOICE
// printer continues in numbered helpers printValue1, printValue2 ...
#include <string>
#include <vector>

#include "compiler/basic/files.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "javagen/classes/java_components.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_toed_common.h"
#include "javagen/classes/java_toed_methods.h"
#include "javagen/classes/java_writer.h"
#include "javagen/coders/toed_context.h"
#include "javagen/driver/java_fix_names.h"

namespace {

// The file code of the printer writers' internal errors.
const char PRINTER_FILE_CODE[] = "0016";

const char* const method_name = "printValue";
const char* const printer = "printer";
const char* const writer = "writer";

// The state of the printer method being written.
struct print_state {
    FILE* file = nullptr;
    bool may_split = true; // the splitting permission
    int helper = 0;        // the last split-method number
    std::string parameters; // "(DataPrinter printer, java.io.PrintWriter writer"
};
print_state state;

// One value to print: its type, the expression of the value and its access prefix.
struct print_context {
    const gen_type* type;
    std::string value;
    std::string prefix;
    bool top; // the method's own value
    int depth;
};

bool has_named_numbers(const gen_type* type) {
    const named_item_table* table = static_cast<const named_item_table*>(type->detail);
    return table != nullptr && table->marker == -1 && table->count > 0;
}

// The size estimate of a type's named base type, 0 when it is 3 or less and for the
// fixed structures of EMBEDDED PDV, CHARACTER STRING and EXTERNAL.
int counted_estimate(const gen_type* type) {
    const gen_type* base = toed_named_base_type(type);
    if (base == nullptr || base->kind == GK_EMBEDDED_PDV || base->kind == GK_CHARACTER_STRING ||
        is_external_type(base))
        return 0;
    int size = java_toed_size_estimate(base);
    return size <= 3 ? 0 : size;
}

// Whether the values of a type are printed by a call of its printValue: the type index
// gives it methods of its own, or it is big enough under -limitmethodsize. The method
// writer makes the same test, so that the method called exists.
bool has_own_printer(const gen_type* type, bool may_split) {
    int limit = java_toed_method_limit();
    return java_toed_entry(type).own_method || (limit > 0 && may_split && counted_estimate(type) * 8 >= limit / 2);
}

void print_inline(const print_context& c);

void print_value(const print_context& c) {
    if (!c.top && has_own_printer(c.type, state.may_split)) {
        toed_line(state.file, "%s%s(%s, %s);", c.prefix.c_str(), method_name, printer, writer);
        return;
    }
    print_inline(c);
}

// Ends the method and continues in the next helper when the method has grown to the limit.
void maybe_split(const print_context& c, const char* call_arguments, const std::string& tail, bool choice,
                 const std::string& switch_on) {
    int limit = java_toed_method_limit();
    if (limit <= 0 || !c.top || !state.may_split || toed_lines + 8 < limit) return;
    int n = ++state.helper;
    FILE* file = state.file;
    if (choice) {
        java_line(file, "default:");
        ++java_level;
    }
    java_line_printf(file, "%s%d%s", method_name, n, call_arguments);
    if (choice) {
        --java_level;
        java_line(file, "}");
    }
    --java_level;
    java_line(file, "}\n");
    java_line_printf(file, "private void %s%d%s%s", method_name, n, state.parameters.c_str(), tail.c_str());
    java_level += 2;
    java_line(file, "throws Exception");
    java_level -= 2;
    java_line(file, "{");
    ++java_level;
    toed_lines = 0;
    if (choice) java_line_printf(file, "switch (%s) {", switch_on.c_str());
}

void print_set_seq(const print_context& c) {
    FILE* file = state.file;
    std::vector<toed_member> members = java_toed_components(c.type);
    std::string own_class = java_type_class_name(toed_named_base_type(c.type), JAVA_NAME_PLAIN);
    std::string comma = "comma" + std::to_string(c.depth);
    toed_line(file, "boolean %s = false;", comma.c_str());
    toed_line(file, "%s.print('{');", writer);
    toed_line(file, "%s.indent();", printer);
    bool known = false; // a component is known to have been printed, so the comma is set
    for (size_t i = 0; i < members.size(); ++i) {
        const toed_member& m = members[i];
        std::string arguments = std::string("(") + printer + ", " + writer + ", " + comma + ");";
        maybe_split(c, arguments.c_str(), ", boolean " + comma + ")", false, "");
        std::string value = c.prefix + m.name;
        // An extension addition (plain or in a version bracket) is absent from a value of a
        // sender that predates it, and is then left out of the print like an OPTIONAL one.
        const bool may_be_absent = m.optional || (m.field->flags & GEN_FIELD_EXTENSION) != 0;
        if (m.has_default)
            toed_line(file, "if (%s != null || %s.isPrintingOfImpliedValuesEnabled()) {", value.c_str(), printer);
        else if (may_be_absent)
            toed_line(file, "if (%s != null) {", value.c_str());
        if (may_be_absent) ++java_level;
        toed_line(file, "try {");
        ++java_level;
        if (i > 0) {
            if (known) {
                toed_line(file, "%s.print(',');", writer);
            } else {
                toed_line(file, "if (%s)", comma.c_str());
                toed_line(file, "    %s.print(',');", writer);
            }
        }
        toed_line(file, "%s = true;", comma.c_str());
        if (!may_be_absent) known = true;
        toed_line(file, "%s.newLine(%s);", printer, writer);
        toed_line(file, "%s.print(\"%s \");", writer, m.identifier);
        if (m.has_default) {
            // The constant of the default value is a member of the class of the SET or
            // SEQUENCE; below the method's own value it is named with that class.
            std::string constant = c.top ? std::string(m.default_name) : own_class + "." + m.default_name;
            toed_line(file, "if (%s == null) {", value.c_str());
            ++java_level;
            print_value({m.type, constant, constant + ".", false, c.depth + 1});
            --java_level;
            toed_line(file, "} else {");
            ++java_level;
            print_value({m.type, value, value + ".", false, c.depth + 1});
            --java_level;
            toed_line(file, "}");
        } else if (m.deferred) {
            // A deferred component prints its decoded value.
            bool huge = m.field->type != nullptr && m.field->type->kind == JK_HUGE_DEFERRED;
            std::string decoded = "((" + java_type_class_name(m.type, JAVA_NAME_PLAIN) + ")((" + (huge ? "Huge" : "") +
                                  "DeferredComponent)" + value + ").getDecodedValue())";
            print_value({m.type, decoded, decoded + ".", false, c.depth + 1});
        } else {
            print_value({m.type, value, value + ".", false, c.depth + 1});
        }
        --java_level;
        toed_line(file, "} catch (Exception e) {");
        toed_line(file, "    %s.reportError(e, null, %s);", printer, writer);
        toed_line(file, "}");
        if (may_be_absent) {
            --java_level;
            toed_line(file, "}");
        }
    }
    toed_line(file, "%s.undent();", printer);
    if (known) {
        toed_line(file, "%s.newLine(%s);", printer, writer);
    } else {
        toed_line(file, "if (%s)", comma.c_str());
        toed_line(file, "    %s.newLine(%s);", printer, writer);
    }
    toed_line(file, "%s.print('}');", writer);
}

void print_choice(const print_context& c) {
    FILE* file = state.file;
    // The method's own value reads the fields of the class; a CHOICE printed in place in
    // another class reads them through their accessors and names the alternatives'
    // numbers with the CHOICE's class.
    std::string flag = c.prefix + (c.top ? "mChosenFlag" : "getChosenFlag()");
    std::string chosen = c.prefix + (c.top ? "mChosenValue" : "getChosenValue()");
    std::string qualifier =
        c.top ? std::string() : java_type_class_name(toed_named_base_type(c.type), JAVA_NAME_PLAIN) + ".";
    toed_line(file, "switch (%s) {", flag.c_str());
    for (const toed_member& m : java_toed_alternatives(c.type)) {
        // An alternative that is not part of the value has no number to print it by.
        if (java_userfield_component(m.field)) exer_internal_error(PRINTER_FILE_CODE, 94);
        std::string arguments = std::string("(") + printer + ", " + writer + ");";
        maybe_split(c, arguments.c_str(), ")", true, flag);
        toed_line(file, "case %s%s_chosen:", qualifier.c_str(), m.name);
        ++java_level;
        toed_line(file, "try {");
        ++java_level;
        toed_line(file, "%s.print(\"%s : \");", writer, m.identifier);
        std::string value = "((" + m.cls + ")" + chosen + ")";
        print_value({m.type, value, value + ".", false, c.depth + 1});
        --java_level;
        toed_line(file, "} catch (Exception e) {");
        toed_line(file, "    %s.reportError(e, null, %s);", printer, writer);
        toed_line(file, "}");
        toed_line(file, "break;\n");
        --java_level;
    }
    toed_line(file, "default:");
    toed_line(file, "    %s.print(\"-- unknown selection --\");", writer);
    toed_line(file, "}");
}

void print_list(const print_context& c) {
    FILE* file = state.file;
    const gen_type* element = java_toed_element(c.type);
    if (element == nullptr) return;
    std::string d = std::to_string(c.depth);
    std::string list = "temp" + d, length = "len" + d, index = "idx" + d;
    toed_line(file, "java.util.ArrayList<%s> %s = %selements;", java_toed_element_class(c.type).c_str(), list.c_str(),
              c.prefix.c_str());
    toed_line(file, "int %s = %s != null ? %s.size() : 0;", length.c_str(), list.c_str(), list.c_str());
    toed_line(file, "int %s = 0;", index.c_str());
    toed_line(file, "try {");
    ++java_level;
    toed_line(file, "%s.print('{');", writer);
    toed_line(file, "%s.indent();", printer);
    toed_line(file, "for (%s = 0; %s < %s; %s++) {", index.c_str(), index.c_str(), length.c_str(), index.c_str());
    ++java_level;
    toed_line(file, "if (%s > 0)", index.c_str());
    toed_line(file, "    %s.print(',');", writer);
    toed_line(file, "%s.newLine(%s);", printer, writer);
    if (const char* identifier = java_toed_element_identifier(c.type)) {
        toed_line(file, "%s.print(\"%s\");", writer, identifier);
        toed_line(file, "%s.print(' ');", writer);
    }
    std::string value = list + ".get(" + index + ")";
    print_value({element, value, value + ".", false, c.depth + 1});
    --java_level;
    toed_line(file, "}");
    toed_line(file, "%s.undent();", printer);
    toed_line(file, "if (%s > 0)", length.c_str());
    toed_line(file, "    %s.newLine(%s);", printer, writer);
    toed_line(file, "%s.print('}');", writer);
    --java_level;
    toed_line(file, "} catch (Exception e) {");
    toed_line(file, "    %s.reportError(e, null, %s);", printer, writer);
    toed_line(file, "}");
}

// The fixed structure of EMBEDDED PDV and CHARACTER STRING values: the components of
// their associated SEQUENCE types, with the identifiers of the notation and the names of
// the run-time classes' fields. The same for every value, whatever the names the type's
// own definition takes elsewhere.
struct fixed_field {
    const char* identifier;
    const char* name;
    bool integer; // printed through longValue(), the others through the printer
};
const fixed_field syntaxes_fields[] = {{"abstract", "_abstract", false}, {"transfer", "transfer", false}};
const fixed_field negotiation_fields[] = {{"presentation-context-id", "presentation_context_id", true},
                                          {"transfer-syntax", "transfer_syntax", false}};
struct fixed_alternative {
    const char* identifier;
    const char* chosen; // the alternative's number constant
    const char* cls;    // the class of the chosen value
    const fixed_field* fields; // a SEQUENCE alternative's components, or none
};
const fixed_alternative identification_alternatives[] = {
    {"syntaxes", "syntaxes_chosen", "EmbeddedPDV.Identification.Syntaxes", syntaxes_fields},
    {"syntax", "syntax_chosen", "ObjectIdentifier", nullptr},
    {"presentation-context-id", "presentation_context_id_chosen", "INTEGER", nullptr},
    {"context-negotiation", "context_negotiation_chosen", "EmbeddedPDV.Identification.Context_negotiation",
     negotiation_fields},
    {"transfer-syntax", "transfer_syntax_chosen", "ObjectIdentifier", nullptr},
    {"fixed", "fixed_chosen", "Null", nullptr},
};

void print_catch(FILE* file) {
    toed_line(file, "} catch (Exception e) {");
    toed_line(file, "    %s.reportError(e, null, %s);", printer, writer);
    toed_line(file, "}");
}

// One component of the fixed structure in its try block: the comma before it (when it
// is not the first), its identifier and its value.
void print_fixed_component(bool first, const char* identifier, const std::string& value,
                           bool integer) {
    FILE* file = state.file;
    toed_line(file, "try {");
    ++java_level;
    if (!first) toed_line(file, "%s.print(',');", writer);
    toed_line(file, "%s.newLine(%s);", printer, writer);
    toed_line(file, "%s.print(\"%s \");", writer, identifier);
    if (integer)
        toed_line(file, "%s.print(%s.longValue());", writer, value.c_str());
    else
        toed_line(file, "%s.print(%s, %s);", printer, value.c_str(), writer);
    --java_level;
    print_catch(file);
}

void print_fixed_close() {
    FILE* file = state.file;
    toed_line(file, "%s.undent();", printer);
    toed_line(file, "%s.newLine(%s);", printer, writer);
    toed_line(file, "%s.print('}');", writer);
}

// An EMBEDDED PDV or CHARACTER STRING value in one piece: { identification ..., data-value
// ... } or { identification ..., string-value ... }, with a data-value-descriptor between
// them when a value holds one.
void print_fixed_structure(const print_context& c, bool embedded_pdv) {
    FILE* file = state.file;
    std::string identification = c.prefix + "identification";
    toed_line(file, "%s.print('{');", writer);
    toed_line(file, "%s.indent();", printer);
    toed_line(file, "try {");
    ++java_level;
    toed_line(file, "%s.newLine(%s);", printer, writer);
    toed_line(file, "%s.print(\"identification \");", writer);
    toed_line(file, "switch (%s.getChosenFlag()) {", identification.c_str());
    for (const fixed_alternative& a : identification_alternatives) {
        toed_line(file, "case EmbeddedPDV.Identification.%s:", a.chosen);
        ++java_level;
        toed_line(file, "try {");
        ++java_level;
        toed_line(file, "%s.print(\"%s : \");", writer, a.identifier);
        std::string chosen = "((" + std::string(a.cls) + ")" + identification + ".getChosenValue())";
        if (a.fields == nullptr) {
            if (std::string(a.cls) == "INTEGER")
                toed_line(file, "%s.print(%s.longValue());", writer, chosen.c_str());
            else
                toed_line(file, "%s.print(%s, %s);", printer, chosen.c_str(), writer);
        } else {
            toed_line(file, "%s.print('{');", writer);
            toed_line(file, "%s.indent();", printer);
            for (int i = 0; i < 2; ++i)
                print_fixed_component(i == 0, a.fields[i].identifier, chosen + "." + a.fields[i].name,
                                      a.fields[i].integer);
            print_fixed_close();
        }
        --java_level;
        print_catch(file);
        toed_line(file, "break;\n");
        --java_level;
    }
    toed_line(file, "default:");
    toed_line(file, "    %s.print(\"-- unknown selection --\");", writer);
    toed_line(file, "}");
    --java_level;
    print_catch(file);
    std::string descriptor = c.prefix + "data_value_descriptor";
    toed_line(file, "if (%s != null) {", descriptor.c_str());
    ++java_level;
    print_fixed_component(false, "data-value-descriptor", descriptor, false);
    --java_level;
    toed_line(file, "}");
    if (embedded_pdv)
        print_fixed_component(false, "data-value", c.prefix + "data_value", false);
    else
        print_fixed_component(false, "string-value", c.prefix + "string_value", false);
    print_fixed_close();
}

void print_inline(const print_context& c) {
    FILE* file = state.file;
    int kind = c.type->kind;
    const char* v = c.value.c_str();
    const char* p = c.prefix.c_str();
    if (kind == GK_INTEGER && !has_named_numbers(c.type)) {
        toed_line(file, "%s.print(%slongValue());", writer, p);
    } else if (kind == GK_INTEGER_UNSIGNED && !has_named_numbers(c.type)) {
        toed_line(file, "%s.print(UNSIGNED.toString(%slongValue()));", writer, p);
    } else if (java_kind_is(kind, KIND_ENUMERATED)) {
        toed_line(file, "%s.print(%s, %s, %scConstantNameList);", printer, v, writer, p);
    } else if (kind == GK_HUGE_INTEGER) {
        toed_line(file, "%s.print(%sbigIntegerValue().toString());", writer, p);
    } else if (kind == GK_SET || kind == GK_SEQUENCE) {
        // The fixed structure of an EXTERNAL is printed in one piece.
        bool external = is_external_type(c.type);
        bool may_split = state.may_split;
        if (external) state.may_split = false;
        print_set_seq(c);
        state.may_split = may_split;
    } else if (kind == GK_EMBEDDED_PDV || kind == GK_CHARACTER_STRING) {
        // Printed in one piece: no helper method splits it.
        bool may_split = state.may_split;
        state.may_split = false;
        print_fixed_structure(c, kind == GK_EMBEDDED_PDV);
        state.may_split = may_split;
    } else if (kind == GK_CHOICE) {
        print_choice(c);
    } else if (java_toed_list_kind(kind)) {
        print_list(c);
    } else {
        // INTEGER with named numbers prints its number, which the notation always allows.
        toed_line(file, "%s.print(%s, %s);", printer, v, writer);
    }
}

void write_to_string(FILE* file) {
    javadoc_line(file, " * Convert the PDU value to a string. If the conversion is aborted due an error the method returns null");
    file_printf(file, "public String toString()");
    java_line(file, "{");
    java_line(file, "    try {");
    java_line(file, "\treturn (new DataPrinter()).print(this);");
    java_line(file, "    } catch (DataPrinterException e) {");
    java_line(file, "\treturn null;");
    java_line(file, "    }");
    java_line(file, "}");
    java_new_line(file);
}

void write_get_type_name(FILE* file, const gen_type* type) {
    javadoc_line(file, " * Return the ASN.1 type name");
    file_printf(file, "public String getTypeName()");
    java_line(file, "{");
    const char* name = java_assigned_name(type);
    if (name == nullptr)
        if (const gen_type* named = java_reference_target(type)) name = java_assigned_name(named);
    // Only a type with a reference name is a PDU that can name itself.
    if (name == nullptr) exer_internal_error(PRINTER_FILE_CODE, 758);
    java_line_printf(file, "    return \"%s\";", name);
    java_line(file, "}");
    java_new_line(file);
}

void write_print_method(FILE* file, const gen_type* type) {
    toed_entry entry = java_toed_class_entry(type);
    int limit = java_toed_method_limit();
    int size = counted_estimate(type);
    if (!entry.own_method && !(limit > 0 && size * 8 >= limit / 2)) return;
    state.file = file;
    state.may_split = !(limit > 0 && size * 8 < limit);
    state.helper = 0;
    state.parameters = std::string("(DataPrinter ") + printer + ", java.io.PrintWriter " + writer;
    javadoc_internal_use(file, " * Implements value printer for the type", 1, false);
    java_line_printf(file, "public void %s(DataPrinter %s, java.io.PrintWriter %s)", method_name, printer, writer);
    java_level += 2;
    java_line(file, "throws Exception");
    java_level -= 2;
    java_line(file, "{");
    ++java_level;
    toed_lines = 0;
    print_inline({type, "this", "this.", true, 0});
    --java_level;
    java_line(file, "}\n");
    state.may_split = true;
}

} // namespace

void java_write_printer_methods(FILE* file, const gen_type* type) {
    write_print_method(file, type);
    toed_entry entry = java_toed_class_entry(type);
    if (entry.pdu && entry.references > 0) {
        write_to_string(file);
        write_get_type_name(file, type);
    }
}
