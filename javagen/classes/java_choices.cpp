// CHOICE classes and constrained open types.
#include "javagen/classes/java_choices.h"

#include <algorithm>
#include <cstring>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/value_node.h"
#include "compiler/check/object_lookups.h"
#include "compiler/check/table_constraints.h"
#include "javagen/classes/java_components.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_named_numbers.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_type_class.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_table_phases.h"

namespace {

// An alternative with its "_chosen" number.
struct alternative {
    const gen_field* field;
    int number;
    bool left_out;
};

bool per_numbering() {
    return flag_on(flag::per) || flag_on(flag::uper);
}

bool left_out(const gen_field& field) {
    return field.type == nullptr || field.offset == -1 ||
           (java_marks_exist(field.type) && java_marks_of(field.type).left_out);
}

// The alternatives in the order of their numbers: definition order, or under -per and
// -uper the canonical tag order (each number its 1-based position in it).
std::vector<alternative> alternatives_of(const gen_type* type) {
    std::vector<alternative> alternatives;
    structure_info* structure = static_cast<structure_info*>(type->detail);
    if (structure == nullptr || structure->fields == nullptr) return alternatives;
    if (per_numbering() && (structure->flags & STRUCTURE_REORDERED) == 0)
        java_order_fields_canonically(const_cast<gen_type*>(type));
    for (int32_t i = 0; i < structure->field_count; ++i) {
        const gen_field& field = structure->fields[i];
        if ((field.flags & GEN_FIELD_EXTENSION_MARKER) != 0) continue;
        alternatives.push_back({&field, 0, left_out(field)});
    }
    if (!per_numbering())
        std::stable_sort(alternatives.begin(), alternatives.end(),
                         [](const alternative& a, const alternative& b) { return a.field->number < b.field->number; });
    for (size_t i = 0; i < alternatives.size(); ++i)
        alternatives[i].number = int(i) + 1;
    return alternatives;
}

const char* identifier(const alternative& a) {
    return java_component_identifier(a.field);
}

bool untagged(const gen_type* type) {
    return type != nullptr && short_array_count(type->tags) == 0;
}

void throws_line(FILE* file, const char* text) {
    java_level += 3;
    java_line(file, text);
    java_level -= 3;
}

// Writes the getter of a member that is there only while has<Member>() holds: the value
// read by the expression, cast to the class, or null.
void write_checked_getter(FILE* file, const char* cls, const char* member_name, const char* expression) {
    file_printf(file, "public %s get%s()", cls, member_name);
    java_open_brace(file);
    file_printf(file, "if (has%s())", member_name);
    ++java_level;
    java_line_printf(file, "return (%s)%s;", cls, expression);
    --java_level;
    java_line(file, "else");
    ++java_level;
    java_line(file, "return null;");
    --java_level;
    java_close_brace(file);
}

// The static factory methods of an alternative: from its primitive Java form, when it
// has one, and from its class.
void write_factories(FILE* file, const gen_type* type, const char* class_name, const alternative& a) {
    const gen_field* field = a.field;
    const char* name = identifier(a);
    const char* member_name = java_member_name(field);
    bool deferred = java_deferred_component(field);
    std::string cls = java_component_class(field, type, JAVA_NAME_PLAIN, true);
    const char* primitive = deferred ? nullptr : java_primitive_form(field);
    if (primitive != nullptr) {
        file_printf(file, "public static %s create%sWith%s(%s %s)", class_name, class_name, member_name, primitive, name);
        java_braced_statement(file, "return create%sWith%s(new %s(%s));", class_name, member_name, cls.c_str(), name);
    }
    file_printf(file, "public static %s create%sWith%s(%s %s)", class_name, class_name, member_name, cls.c_str(), name);
    java_open_brace(file);
    file_printf(file, "%s __object = new %s();", class_name, class_name);
    java_line_printf(file, "__object.set%s(%s);", member_name, name);
    java_line(file, "return __object;");
    java_close_brace(file);
}

void write_alternative(FILE* file, const gen_type* type, const char* class_name, const alternative& a) {
    const gen_field* field = a.field;
    const char* name = identifier(a);
    const char* member_name = java_member_name(field);
    bool deferred = java_deferred_component(field);
    std::string cls = java_component_class(field, type, JAVA_NAME_PLAIN, true);
    const char* primitive = deferred ? nullptr : java_primitive_form(field);
    const char* huge = field->type->kind == JK_HUGE_DEFERRED ? "Huge" : "";

    java_line_printf(file, "// Methods for field \"%s\"", name);
    java_new_line(file);
    java_write_application_named_numbers(file, java_component_type(field));
    write_factories(file, type, class_name, a);

    file_printf(file, "public boolean has%s()", member_name);
    java_braced_statement(file, "return getChosenFlag() == %s_chosen;", name);

    // The value of a deferred alternative is inside its deferred component, which
    // getChosenValue opens.
    write_checked_getter(file, cls.c_str(), member_name, deferred ? "getChosenValue()" : "mChosenValue");

    if (primitive != nullptr) {
        file_printf(file, "public void set%s(%s %s)", member_name, primitive, name);
        java_braced_statement(file, "set%s(new %s(%s));", member_name, cls.c_str(), name);
    }
    file_printf(file, "public void set%s(%s %s)", member_name, cls.c_str(), name);
    java_open_brace(file);
    if (deferred)
        file_printf(file, "setChosenValue(new %sDeferredComponent(%s));", huge, name);
    else
        file_printf(file, "setChosenValue(%s);", name);
    java_line_printf(file, "setChosenFlag(%s_chosen);", name);
    java_close_brace(file);

    if (deferred) {
        java_line_printf(file, "// Additional methods for deferred field \"%s\"", name);
        java_new_line(file);
        file_printf(file, huge[0] != '\0' ? "public ByteStorage getEncoded%s()" : "public byte[] getEncoded%s()",
                    member_name);
        java_braced_statement(file, "return ((%sDeferredComponent)mChosenValue).getEncodedValue();", huge);
        file_printf(file, huge[0] != '\0' ? "public void setEncoded%s(ByteStorage encoded)"
                                          : "public void setEncoded%s(byte[] encoded)",
                    member_name);
        java_braced_statement(file, "((%sDeferredComponent)mChosenValue).setEncodedValue(encoded);", huge);
        file_printf(file, "public void decode%s(Coder coder)", member_name);
        throws_line(file, "throws DecodeNotSupportedException, DecodeFailedException");
        java_braced_statement(file, "((%sDeferredComponent)mChosenValue).decode(coder, new %s());", huge, cls.c_str());
        file_printf(file, "public void encode%s(Coder coder)", member_name);
        throws_line(file, "throws EncodeNotSupportedException, EncodeFailedException");
        java_braced_statement(file, "((%sDeferredComponent)mChosenValue).encode(coder);", huge);
    }
    java_write_member_class(file, type, const_cast<gen_type*>(java_component_type(field)));
}

// The component relation constraint of an open type, or none.
constraint_node* relation_of(constraint_node* list, int depth) {
    for (constraint_node* e = list; e != nullptr && depth < 64; e = e->next) {
        if (e->kind == CONSTRAINT_COMPONENT_RELATION || e->kind == CONSTRAINT_TABLE) return e;
        constraint_node* inner = nullptr;
        if (e->kind == CONSTRAINT_PARENTHESISED || e->kind == CONSTRAINT_INTERSECTION)
            inner = relation_of(e->operand[0].element, depth + 1);
        else if (e->kind == CONSTRAINT_EXTENSIBLE)
            inner = relation_of(e->operand[0].element, depth + 1);
        if (inner != nullptr) return inner;
    }
    return nullptr;
}

// The generated type behind a type node of an object's type field.
const gen_type* generated_of(const type_node* node) {
    for (int depth = 0; node != nullptr && depth < 64; ++depth) {
        if (node->generated != nullptr) return node->generated;
        if (node->info != nullptr && node->info->generated != nullptr) return node->info->generated;
        if (node->form != FORM_REFERENCE && node->form != FORM_TAGGED && node->form != FORM_CONSTRAINED) return nullptr;
        node = node->payload[1].type;
    }
    return nullptr;
}

void collect_from_set(const type_node* set, const name_atom* field, std::vector<const type_node*>& types, int depth);

// Whether the values of a type are held by a generated class (its own, or that of the
// named type it refers to) rather than by a run-time class.
bool generated_class(const gen_type* type) {
    if (type == nullptr) return false;
    type = java_import_definition(type);
    const gen_type* owner = java_class_owner(type);
    const gen_type* holder = owner != nullptr ? owner : type;
    if (!java_marks_exist(holder)) return false;
    const java_type_marks& marks = java_marks_of(holder);
    return marks.class_name != nullptr && (marks.has_class || marks.top_level_class);
}

// The run-time class of a built-in type that the model holds no generated type for; ""
// for a form without one.
std::string builtin_class(const type_node* node) {
    for (int depth = 0; node != nullptr && depth < 64; ++depth) {
        switch (node->form) {
        case FORM_TAGGED:
        case FORM_CONSTRAINED:
        case FORM_REFERENCE:
            node = node->payload[1].type;
            continue;
        case FORM_BOOLEAN: return "BOOLEAN";
        case FORM_INTEGER: return "INTEGER";
        case FORM_NULL: return "Null";
        case FORM_REAL: return "Real";
        case FORM_ENUMERATED: return "Enumerated";
        case FORM_BIT_STRING: return "BitString";
        case FORM_OCTET_STRING: return "OctetString";
        case FORM_OBJECT_IDENTIFIER: return "ObjectIdentifier";
        case FORM_RELATIVE_OID: return "RelativeObjectIdentifier";
        case FORM_STRING:
        case FORM_USEFUL_TIME: {
            // A UTF8String is held as 8-bit text, as an unbounded string component is.
            int code = node->payload[0].code == 12 ? 11 : node->payload[0].code;
            const char* name = java_string_class(code);
            return name != nullptr ? name : "";
        }
        default:
            return "";
        }
    }
    return "";
}

// The settings of the type field in the objects of an element list (objects, sets, set
// arithmetic), each object's type as it is set.
void collect_from_elements(const constraint_node* list, const name_atom* field, std::vector<const type_node*>& types,
                           int depth) {
    for (const constraint_node* e = list; e != nullptr && depth < 64; e = e->next) {
        switch (e->kind) {
        case CONSTRAINT_SINGLE_VALUE: {
            bool deferred = false;
            value_node* object = object_behind(e->operand[0].value, &deferred);
            for (const named_value* s = object != nullptr ? object->payload[0].components : nullptr; s != nullptr;
                 s = s->next)
                if (s->component != nullptr && s->component->name == field && s->value != nullptr &&
                    s->value->payload[0].type != nullptr)
                    types.push_back(s->value->payload[0].type);
            break;
        }
        case CONSTRAINT_CONTAINED_SUBTYPE:
            collect_from_set(e->operand[0].type, field, types, depth + 1);
            break;
        case CONSTRAINT_UNION:
        case CONSTRAINT_PARENTHESISED:
            collect_from_elements(e->operand[0].element, field, types, depth + 1);
            break;
        case CONSTRAINT_EXTENSIBLE:
            collect_from_elements(e->operand[0].element, field, types, depth + 1);
            collect_from_elements(e->operand[1].element, field, types, depth + 1);
            break;
        default:
            break;
        }
    }
}

void collect_from_set(const type_node* set, const name_atom* field, std::vector<const type_node*>& types, int depth) {
    const type_node* node = object_set_node(const_cast<type_node*>(set));
    if (node == nullptr || depth >= 64) return;
    collect_from_elements(node->payload[0].constraint, field, types, depth + 1);
}

} // namespace

void java_write_choice_constants(FILE* file, const gen_type* type) {
    for (const alternative& a : alternatives_of(type)) {
        if (a.left_out && per_numbering()) {
            java_new_line(file);
            continue;
        }
        java_line_printf(file, "public static final %s %s_chosen = %d;", " int ", identifier(a), a.number);
    }
    java_new_line(file);
}

void java_write_choice_get_tag(FILE* file, const gen_type* type) {
    if (!flag_on(flag::toed) || !flag_on(flag::der) || !untagged(type)) return;
    javadoc_internal_use(file, " * Return the tag of chosen component", 1, true);
    file_printf(file, "public int getTag() {");
    ++java_level;
    java_line(file, "switch (getChosenFlag()) {");
    for (const alternative& a : alternatives_of(type)) {
        if (a.left_out) continue;
        const gen_type* alt = a.field->type;
        java_line_printf(file, "case %d:", a.number);
        ++java_level;
        if (alt->kind == GK_CHOICE && untagged(alt)) {
            std::string cls = java_component_class(a.field, type, JAVA_NAME_PLAIN, true);
            java_line_printf(file, "return ((%s)getChosenValue()).getTag();", cls.c_str());
        } else {
            uint16_t tag = short_array_count(alt->tags) > 0 ? alt->tags->slots[0] : 0;
            int form = tag_list_form_code(alt->tags) == TAG_CONSTRUCTED ? 1 : 0;
            java_line_printf(file, "return 0x%llX;", static_cast<unsigned long long>(tag_octets_value(tag, form)));
        }
        --java_level;
    }
    java_line(file, "default:");
    ++java_level;
    java_line(file, "return 0;");
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, "}\n");
}

void java_write_choice_factories(FILE* file, const gen_type* type, const char* class_name) {
    for (const alternative& a : alternatives_of(type))
        if (!a.left_out) write_factories(file, type, class_name, a);
}

void java_write_choice_members(FILE* file, const gen_type* type, const char* class_name) {
    std::vector<alternative> alternatives = alternatives_of(type);
    bool any_deferred = false;
    for (const alternative& a : alternatives) {
        if (a.left_out) continue;
        write_alternative(file, type, class_name, a);
        any_deferred = any_deferred || java_deferred_component(a.field);
    }
    java_clear_member_marks(type);
    if (any_deferred) {
        file_printf(file, "public AbstractData getChosenValue()");
        java_open_brace(file);
        file_printf(file, "if (mChosenValue instanceof DeferredComponent)");
        ++java_level;
        java_line(file, "return ((DeferredComponent)mChosenValue).getDecodedValue();");
        --java_level;
        java_line(file, "if (mChosenValue instanceof HugeDeferredComponent)");
        ++java_level;
        java_line(file, "return ((HugeDeferredComponent)mChosenValue).getDecodedValue();");
        --java_level;
        java_line(file, "return mChosenValue;");
        java_close_brace(file);
    }
    if (flag_on(flag::toed)) return;
    java_line(file, "// Method to create a specific choice instance");
    java_line_printf(file, "%s AbstractData createInstance(int chosen)", "public");
    java_open_brace(file);
    file_printf(file, "switch (chosen) {");
    for (const alternative& a : alternatives) {
        if (a.left_out) continue;
        ++java_level;
        java_line_printf(file, "case %s_chosen:", identifier(a));
        ++java_level;
        const gen_type* alt = java_component_type(a.field);
        if (java_deferred_component(a.field)) {
            java_line_printf(file, "return new %sDeferredComponent();",
                             a.field->type->kind == JK_HUGE_DEFERRED ? "Huge" : "");
        } else if (java_kind_is(alt->kind, KIND_ENUMERATED)) {
            java_line(file, "return ");
            java_write_first_enumerator(file, alt);
        } else {
            java_line_printf(file, "return new %s();", java_component_class(a.field, type, JAVA_NAME_PLAIN, true).c_str());
        }
        java_level -= 2;
    }
    ++java_level;
    java_line(file, "default:");
    ++java_level;
    java_line(file, flag_on(flag::microedition) ? "throw new com.vyr.cldc.InternalError(\"Choice.createInstance()\");"
                                                : "throw new InternalError(\"Choice.createInstance()\");");
    java_level -= 2;
    java_line(file, "}");
    java_close_brace(file);
}

std::vector<java_open_type_choice> java_open_type_choices(const gen_type* type) {
    std::vector<java_open_type_choice> choices;
    constraint_node* relation = type != nullptr && type->info != nullptr ? relation_of(type->info->constraints, 0) : nullptr;
    constraint_node* table = relation != nullptr && relation->kind == CONSTRAINT_COMPONENT_RELATION
                                 ? relation->operand[0].element
                                 : relation;
    if (table == nullptr) return choices;
    type_node* set = table_type_of(table);
    const field_name_cell* path = field_path_of_table(table);
    // An open type is a type field of the objects: the last step of its path.
    if (set == nullptr || path == nullptr || path->next != nullptr) return choices;
    std::vector<const type_node*> nodes;
    collect_from_set(set, path->name, nodes, 0);
    for (const type_node* node : nodes) {
        const gen_type* generated = generated_of(node);
        std::string qualified = generated != nullptr ? java_type_class_name(generated, JAVA_NAME_PLAIN) : builtin_class(node);
        if (qualified.empty()) continue;
        size_t dot = qualified.rfind('.');
        std::string name = dot == std::string::npos ? qualified : qualified.substr(dot + 1);
        bool known = false;
        for (const java_open_type_choice& c : choices)
            if (c.name == name) known = true;
        if (!known) choices.push_back({name, qualified, generated_class(generated)});
    }
    return choices;
}

void java_write_constrained_open_type(FILE* file, const gen_type* type, const char* class_name) {
    std::vector<java_open_type_choice> choices = java_open_type_choices(type);
    java_line_printf(file, "public enum _%s {", class_name);
    ++java_level;
    for (const java_open_type_choice& c : choices)
        java_line_printf(file, "%s,", c.name.c_str());
    java_line(file, "_unknown");
    --java_level;
    java_line(file, "}");
    java_new_line(file);
    java_line_printf(file, "public _%s getTypeID()", class_name);
    java_open_brace(file);
    file_printf(file, "_%s ret = (_%s)super.getTypeID();", class_name, class_name);
    java_line_printf(file, "return (ret != null) ? ret : _%s._unknown;", class_name);
    java_close_brace(file);
    for (const java_open_type_choice& c : choices) {
        const char* n = c.name.c_str();
        file_printf(file, "public boolean has%s()", n);
        java_braced_statement(file, "return getTypeID() == _%s.%s;", class_name, n);
        write_checked_getter(file, c.qualified.c_str(), n, "mDecodedValue");
        file_printf(file, "public void set%s(%s decoded)", n, c.qualified.c_str());
        java_open_brace(file);
        file_printf(file, "setDecodedValue(decoded);");
        java_line_printf(file, "setTypeID(_%s.%s);", class_name, n);
        java_close_brace(file);
    }
    // The arguments are separated by commas; none follows the last.
    file_printf(file, "static java.util.Map<AbstractData, Enum> _map = initTypeIdsMap(");
    ++java_level;
    java_line(file, "new java.util.IdentityHashMap<AbstractData, Enum>(),");
    java_line_printf(file, "_%s.class.getEnumConstants()%s", class_name, choices.empty() ? "" : ",");
    // The key of each possible type, in the order of the constants: the type descriptor of
    // a generated class (its private field is reached through getStaticTypeInfo()); a value
    // without a descriptor (of a run-time class, or of any class of the time-optimized
    // form, which has no descriptors) is known by its class object.
    for (size_t i = 0; i < choices.size(); ++i) {
        bool descriptor = choices[i].own_class && !flag_on(flag::toed);
        java_line_printf(file, "%s.%s%s", choices[i].qualified.c_str(), descriptor ? "getStaticTypeInfo()" : "class",
                         i + 1 < choices.size() ? "," : "");
    }
    --java_level;
    java_line(file, ");");
    java_new_line(file);
    java_new_line(file);
    file_printf(file, "public java.util.Map<AbstractData, Enum> getTypeIdsMap()");
    java_braced_statement(file, "return _map;");
}
