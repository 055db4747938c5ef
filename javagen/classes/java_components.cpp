// SET, SEQUENCE and information-object-class members.
#include "javagen/classes/java_components.h"

#include <string>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_named_numbers.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_type_class.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_marks.h"
#include "javagen/metadata/java_values.h"

namespace {

// A kept component with what its writers need.
struct member {
    const gen_field* field;
    int index;          // the component-array index (-1 for a USERFIELD component)
    const char* name;   // N: the identifier
    const char* member_name; // M
    std::string cls;    // C: the component's class (the contained class of a deferred one)
    const char* primitive; // the Java primitive type, or null
    bool userfield;
    bool deferred;
    const char* huge;   // "Huge" for a huge deferred component, else ""
};

bool toed() {
    return flag_on(flag::toed);
}

std::vector<member> members_of(const gen_type* type) {
    std::vector<member> members;
    int index = 0;
    for (const gen_field* field : java_constructor_components(type)) {
        member m;
        m.field = field;
        m.userfield = java_userfield_component(field);
        m.deferred = java_deferred_component(field);
        m.index = m.userfield ? -1 : index++;
        m.name = java_component_identifier(field);
        m.member_name = java_member_name(field);
        m.cls = java_component_class(field, type, JAVA_NAME_PLAIN, true);
        m.primitive = m.deferred ? nullptr : java_primitive_form(field);
        m.huge = field->type->kind == JK_HUGE_DEFERRED ? "Huge" : "";
        members.push_back(m);
    }
    return members;
}

bool has_default_value(const gen_field* field) {
    return (field->flags & GEN_FIELD_HAS_DEFAULT) != 0 && field->default_value != nullptr;
}

const char* default_name(const gen_field* field) {
    const char* name = java_field_of(field).default_name;
    return name != nullptr ? name : "";
}

// The class that a component's slot holds: the deferred-component class of a deferred one.
std::string slot_class(const gen_type* owner, const gen_field* field) {
    return java_component_class(field, owner, JAVA_NAME_PLAIN, false);
}

// "new <class>();" or the first enumerator of an enumerated component.
void write_new_value(FILE* file, const gen_type* owner, const gen_field* field) {
    const gen_type* type = java_component_type(field);
    if (!java_deferred_component(field) && java_kind_is(type->kind, KIND_ENUMERATED)) {
        java_write_first_enumerator(file, type);
        return;
    }
    file_printf(file, "new %s();", slot_class(owner, field).c_str());
}

// The access of a component's value in its getter.
void write_access(FILE* file, const member& m) {
    if (m.userfield) {
        if (m.primitive != nullptr)
            file_printf(file, toed() ? "return %s.%sValue();" : "return m%s.%sValue();", toed() ? m.name : m.member_name,
                        m.primitive);
        else
            file_printf(file, toed() ? "return %s;" : "return m%s;", toed() ? m.name : m.member_name);
        return;
    }
    if (m.deferred) {
        if (toed())
            file_printf(file, "return (%s)((%sDeferredComponent)this.%s).getDecodedValue();", m.cls.c_str(), m.huge, m.name);
        else
            file_printf(file, "return (%s)((%sDeferredComponent)mComponents[%d]).getDecodedValue();", m.cls.c_str(),
                        m.huge, m.index);
        return;
    }
    if (m.primitive != nullptr) {
        if (toed())
            file_printf(file, "return (this.%s).%sValue();", m.name, m.primitive);
        else
            file_printf(file, "return ((%s)mComponents[%d]).%sValue();", m.cls.c_str(), m.index, m.primitive);
        return;
    }
    if (toed())
        file_printf(file, "return this.%s;", m.name);
    else
        file_printf(file, "return (%s)mComponents[%d];", m.cls.c_str(), m.index);
}

void write_getter(FILE* file, const member& m) {
    file_printf(file, "public %s get%s()", m.primitive != nullptr ? m.primitive : m.cls.c_str(), m.member_name);
    java_open_brace(file);
    if (has_default_value(m.field)) {
        file_printf(file, "if (has%s())", m.member_name);
        ++java_level;
        java_new_line(file);
        write_access(file, m);
        --java_level;
        java_line(file, "else");
        ++java_level;
        if (m.primitive != nullptr)
            java_line_printf(file, "return %s.%sValue();", default_name(m.field), m.primitive);
        else
            java_line_printf(file, "return (%s)%s.clone();", m.cls.c_str(), default_name(m.field));
        --java_level;
    } else {
        write_access(file, m);
    }
    java_close_brace(file);
}

// The methods of a deferred component that reach its encoding.
void write_deferred_encoding_methods(FILE* file, const member& m) {
    std::string slot = toed() ? std::string("this.") + m.name : "mComponents[" + std::to_string(m.index) + "]";
    java_line_printf(file, "// Additional methods for deferred field \"%s\"", m.name);
    java_new_line(file);
    file_printf(file, m.huge[0] != '\0' ? "public void setEncoded%s(ByteStorage encoded)" : "public void setEncoded%s(byte[] encoded)",
                m.member_name);
    java_braced_statement(file, "((%sDeferredComponent)%s).setEncodedValue(encoded);", m.huge, slot.c_str());
    file_printf(file, m.huge[0] != '\0' ? "public ByteStorage getEncoded%s()" : "public byte[] getEncoded%s()", m.member_name);
    java_braced_statement(file, "return ((%sDeferredComponent)%s).getEncodedValue();", m.huge, slot.c_str());
}

void write_setters(FILE* file, const member& m) {
    if (m.primitive != nullptr) {
        file_printf(file, "public void set%s(%s %s)", m.member_name, m.primitive, m.name);
        java_braced_statement(file, "set%s(new %s(%s));", m.member_name, m.cls.c_str(), m.name);
    }
    file_printf(file, "public void set%s(%s %s)", m.member_name, m.cls.c_str(), m.name);
    if (m.userfield) {
        if (toed())
            java_braced_statement(file, "this.%s = %s;", m.name, m.name);
        else
            java_braced_statement(file, "m%s = %s;", m.member_name, m.name);
        return;
    }
    if (!m.deferred) {
        if (toed())
            java_braced_statement(file, "this.%s = %s;", m.name, m.name);
        else
            java_braced_statement(file, "mComponents[%d] = %s;", m.index, m.name);
        return;
    }
    std::string slot = toed() ? std::string("this.") + m.name : "mComponents[" + std::to_string(m.index) + "]";
    java_open_brace(file);
    file_printf(file, "if (%s == null)", slot.c_str());
    ++java_level;
    java_line_printf(file, "%s = new %sDeferredComponent(%s);", slot.c_str(), m.huge, m.name);
    --java_level;
    java_line(file, "else");
    ++java_level;
    java_line_printf(file, "((%sDeferredComponent)%s).setDecodedValue(%s);", m.huge, slot.c_str(), m.name);
    --java_level;
    java_close_brace(file);
    file_printf(file, "public void decode%s(Coder coder)", m.member_name);
    java_level += 3;
    java_line(file, "throws DecodeNotSupportedException, DecodeFailedException");
    java_level -= 3;
    java_braced_statement(file, "((%sDeferredComponent)%s).decode(coder, new %s());", m.huge, slot.c_str(), m.cls.c_str());
    file_printf(file, "public void encode%s(Coder coder)", m.member_name);
    java_level += 3;
    java_line(file, "throws EncodeNotSupportedException, EncodeFailedException");
    java_level -= 3;
    java_braced_statement(file, "((%sDeferredComponent)%s).encode(coder);", m.huge, slot.c_str());
}

void write_presence(FILE* file, const member& m) {
    const gen_field* field = m.field;
    if ((field->flags & (GEN_FIELD_OPTIONAL | GEN_FIELD_HAS_DEFAULT)) == 0) return;
    file_printf(file, "public boolean has%s()", m.member_name);
    if (toed())
        java_braced_statement(file, "return (%s != null);", m.name);
    else if (m.userfield)
        java_braced_statement(file, "return (m%s != null);", m.member_name);
    else
        java_braced_statement(file, "return componentIsPresent(%d);", m.index);
    if ((field->flags & GEN_FIELD_HAS_DEFAULT) != 0) return;
    file_printf(file, "public void delete%s()", m.member_name);
    if (toed())
        java_braced_statement(file, "%s = null;", m.name);
    else if (m.userfield)
        java_braced_statement(file, "m%s = null;", m.member_name);
    else
        java_braced_statement(file, "setComponentAbsent(%d);", m.index);
}

} // namespace

bool java_userfield_component(const gen_field* component) {
    const gen_type* type = component != nullptr ? component->type : nullptr;
    return type != nullptr && type->info != nullptr && (type->info->directives[0] & DIR1_USERFIELD) != 0;
}

bool java_deferred_component(const gen_field* component) {
    return component != nullptr && component->type != nullptr && java_kind_is(component->type->kind, KIND_DEFERRED);
}

const char* java_component_identifier(const gen_field* component) {
    const char* name = java_field_of(component).java_name;
    return name != nullptr ? name : component->name != nullptr ? component->name : "";
}

void java_write_userfield_primitives(FILE* file, const gen_type* type) {
    if (toed()) return;
    std::vector<member> members = members_of(type);
    bool any = false;
    for (const member& m : members)
        if (m.userfield) any = true;
    if (!any) return;
    java_line(file, "// Primitives for components marked with the USERFIELD directive.");
    for (const member& m : members)
        if (m.userfield) java_line_printf(file, "%s\tm%s;", m.cls.c_str(), m.member_name);
    java_new_line(file);
}

void java_write_public_fields(FILE* file, const gen_type* type) {
    if (!toed() || java_inner_classes_only()) return;
    std::vector<member> members = members_of(type);
    for (const member& m : members)
        java_line_printf(file, "public %s %s;", slot_class(type, m.field).c_str(), m.name);
    if (!members.empty()) java_new_line(file);
}

void java_write_component_setup(FILE* file, const gen_type* type) {
    std::vector<member> members = members_of(type);
    bool object_class = type->kind == GK_CLASS;
    bool instance_of = java_marks_exist(type) && java_marks_of(type).instance_of;
    if (!toed()) {
        java_new_line(file);
        file_printf(file, "%s void initComponents()", "public");
        java_open_brace(file);
        bool first = true;
        for (const member& m : members) {
            if (!first) java_new_line(file);
            first = false;
            if (m.userfield)
                file_printf(file, "m%s = ", m.member_name);
            else
                file_printf(file, "mComponents[%d] = ", m.index);
            write_new_value(file, type, m.field);
        }
        java_close_brace(file);
        if (members.empty()) {
            java_line(file, "// Instance initializer");
            java_braced_statement(file, "mComponents = new AbstractData[0];");
            if (!object_class) {
                java_line(file, "// Method to create a specific component instance");
                java_line_printf(file, "%s AbstractData createInstance(int index)", "public");
                java_braced_statement(file, "return null;");
            }
            return;
        }
        int array_count = 0;
        for (const member& m : members)
            if (!m.userfield) ++array_count;
        if (!instance_of) {
            java_line(file, "// Instance initializer");
            java_open_brace(file);
            file_printf(file, "mComponents = new AbstractData[%d];", array_count);
            for (const member& m : members)
                if (m.userfield) java_line_printf(file, "m%s = null;", m.member_name);
            java_close_brace(file);
        }
        if (object_class) {
            int unique = 0;
            const structure_info* structure = static_cast<const structure_info*>(type->detail);
            for (int32_t i = 0; structure != nullptr && i < structure->field_count; ++i)
                if ((structure->fields[i].flags & GEN_FIELD_UNIQUE) != 0) unique = int(i);
            java_line(file, "// Unique field index initialization");
            java_braced_statement(file, "mUniqueFieldIndex = %d;", unique);
        } else {
            java_line(file, "// Method to create a specific component instance");
            java_line_printf(file, "%s AbstractData createInstance(int index)", "public");
            java_open_brace(file);
            file_printf(file, "switch (index) {");
            for (const member& m : members) {
                if (m.userfield) continue;
                ++java_level;
                java_line_printf(file, "case %d:", m.index);
                ++java_level;
                java_line(file, "return ");
                write_new_value(file, type, m.field);
                java_level -= 2;
            }
            ++java_level;
            java_line(file, "default:");
            ++java_level;
            java_line(file, flag_on(flag::microedition)
                                ? "throw new com.vyr.cldc.InternalError(\"AbstractCollection.createInstance()\");"
                                : "throw new InternalError(\"AbstractCollection.createInstance()\");");
            java_level -= 2;
            java_line(file, "}");
            java_close_brace(file);
        }
    }
    bool first_default = true;
    for (const member& m : members) {
        if (!has_default_value(m.field)) continue;
        if (first_default) java_line(file, "// Default Values");
        first_default = false;
        java_new_line(file);
        java_write_value(file, m.field->default_value, default_name(m.field), slot_class(type, m.field).c_str());
    }
    if (!first_default) java_new_line(file);
}

void java_write_default_accessors(FILE* file, const gen_field* component) {
    const char* member_name = java_member_name(component);
    if (has_default_value(component)) {
        file_printf(file, "public void set%sToDefault()", member_name);
        java_braced_statement(file, "set%s(%s);", member_name, default_name(component));
    }
    file_printf(file, "public boolean hasDefault%s()", member_name);
    java_braced_statement(file, "return true;");
}

void java_write_presence_accessors(FILE* file, const gen_field* component, int index) {
    member m;
    m.field = component;
    m.index = index;
    m.name = java_component_identifier(component);
    m.member_name = java_member_name(component);
    m.userfield = java_userfield_component(component);
    write_presence(file, m);
}

void java_write_component_accessors(FILE* file, const gen_type* type) {
    std::vector<member> members = members_of(type);
    for (const member& m : members) {
        java_line_printf(file, "// Methods for field \"%s\"", m.name);
        java_new_line(file);
        java_write_application_named_numbers(file, java_component_type(m.field));
        write_getter(file, m);
        if (m.deferred) write_deferred_encoding_methods(file, m);
        write_setters(file, m);
        if ((m.field->flags & GEN_FIELD_HAS_DEFAULT) != 0) java_write_default_accessors(file, m.field);
        write_presence(file, m);
        java_write_member_class(file, type, const_cast<gen_type*>(java_component_type(m.field)));
    }
    java_clear_member_marks(type);
}
