// SET OF and SEQUENCE OF members.
#include "javagen/classes/java_lists.h"

#include <string>

#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_named_numbers.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_type_class.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_fix_names.h"

namespace {

bool huge_list(int32_t kind) {
    return kind == JK_HUGE_SET_OF || kind == JK_HUGE_SEQUENCE_OF;
}

// createInstance of the elements; the first enumerator of an enumerated element.
void write_create_instance(FILE* file, const gen_type* element, const std::string& element_class, bool deferred,
                           const char* huge) {
    javadoc_line(file, " * Create an instance of  SEQUENCE OF/SET OF");
    file_printf(file, "public AbstractData createInstance()");
    java_open_brace(file);
    if (deferred) {
        file_printf(file, "return (AbstractData)new %sDeferredComponent();", huge);
    } else if (java_kind_is(element->kind, KIND_ENUMERATED)) {
        file_printf(file, "return ");
        java_write_first_enumerator(file, element);
    } else {
        file_printf(file, "return (AbstractData)new %s();", element_class.c_str());
    }
    java_close_brace(file);
}

// Writes the body that stores `element` at `atIndex`: under -toed the list's own method
// (which takes the index first), else the run-time's; a deferred element is wrapped in
// its deferred component.
void write_indexed_store(FILE* file, const char* list_method, const char* runtime_method, bool deferred, bool toed,
                         const char* huge) {
    std::string element = deferred ? std::string("new ") + huge + "DeferredComponent(element)" : "element";
    if (toed)
        java_braced_statement(file, "elements.%s(atIndex, %s);", list_method, element.c_str());
    else
        java_braced_statement(file, "super.%s(%s, atIndex);", runtime_method, element.c_str());
}

} // namespace

void java_write_list_members(FILE* file, const gen_type* type) {
    gen_type* element = static_cast<gen_type*>(type->detail);
    if (element == nullptr) return;
    bool deferred = java_kind_is(element->kind, KIND_DEFERRED);
    const gen_type* content = deferred ? java_deferred_content(element) : element;
    if (content == nullptr) content = element;
    const char* huge = element->kind == JK_HUGE_DEFERRED ? "Huge" : "";
    std::string cls = java_type_class_name(content, JAVA_NAME_PLAIN);
    bool toed = flag_on(flag::toed);
    const char* container = toed ? "elements" : "super";
    const char* suffix = toed ? "" : "Element";

    java_write_member_class(file, type, const_cast<gen_type*>(content));
    java_marks_of(content).class_written = false;
    if (huge_list(type->kind) && !toed) write_create_instance(file, content, cls, deferred, huge);
    java_write_application_named_numbers(file, content);
    if (java_inner_classes_only() || huge_list(type->kind)) return;

    javadoc_line(file, " * Add an Element to the SEQUENCE OF/SET OF");
    file_printf(file, "public synchronized void add(%s element)", cls.c_str());
    if (deferred)
        java_braced_statement(file, "%s.add%s(new %sDeferredComponent(element));", container, suffix, huge);
    else
        java_braced_statement(file, "%s.add%s(element);", container, suffix);

    javadoc_line(file, " * Set an Element in the SEQUENCE OF/SET OF");
    file_printf(file, "public synchronized void set(%s element, int atIndex)", cls.c_str());
    write_indexed_store(file, "set", "setElement", deferred, toed, huge);

    javadoc_line(file, " * Get an Element from the SEQUENCE OF/SET OF");
    file_printf(file, "public synchronized %s get(int atIndex)", cls.c_str());
    if (deferred)
        java_braced_statement(file, "return (%s)((%sDeferredComponent)%s.get%s(atIndex)).getDecodedValue();", cls.c_str(),
                              huge, container, suffix);
    else
        java_braced_statement(file, "return (%s)%s.get%s(atIndex);", cls.c_str(), container, suffix);

    if (deferred) {
        javadoc_line(file, " * Return encoding of deferred component");
        file_printf(file, huge[0] != '\0' ? "public ByteStorage getEncoded(int atIndex)" : "public byte[] getEncoded(int atIndex)");
        java_braced_statement(file, "return ((%sDeferredComponent)%s.get%s(atIndex)).getEncodedValue();", huge, container,
                              suffix);
        javadoc_line(file, " * Set encoding of deferred component");
        file_printf(file, huge[0] != '\0' ? "public void setEncoded(ByteStorage encoded, int atIndex)"
                                          : "public void setEncoded(byte[] encoded, int atIndex)");
        java_braced_statement(file, "((%sDeferredComponent)super.getElement(atIndex)).setEncodedValue(encoded);", huge);
        javadoc_line(file, " * Decode and set the decoded form of deferred component");
        file_printf(file, "public void decode(Coder coder, int atIndex)");
        java_level += 3;
        java_line(file, "throws DecodeNotSupportedException, DecodeFailedException");
        java_level -= 3;
        java_braced_statement(file, "((%sDeferredComponent)super.getElement(atIndex)).decode(coder, new %s());", huge,
                              cls.c_str());
        javadoc_line(file, " * Encode the decoded form of deferred component and set its encoded form");
        file_printf(file, "public void encode(Coder coder, int atIndex)");
        java_level += 3;
        java_line(file, "throws EncodeNotSupportedException, EncodeFailedException");
        java_level -= 3;
        java_braced_statement(file, "((%sDeferredComponent)super.getElement(atIndex)).encode(coder);", huge);
    }

    javadoc_line(file, " * Insert an Element into the SEQUENCE OF/SET OF");
    file_printf(file, "public synchronized void insert(%s element, int atIndex)", cls.c_str());
    write_indexed_store(file, "add", "insertElement", deferred, toed, huge);

    javadoc_line(file, " * Remove an Element from the SEQUENCE OF/SET OF");
    file_printf(file, "public synchronized void remove(%s element)", cls.c_str());
    if (deferred)
        java_braced_statement(file, "super.remove%sDeferredElement(element);", huge);
    else
        java_braced_statement(file, "%s.remove%s(element);", container, suffix);

    if (toed) {
        javadoc_line(file, " * Remove an Element at the specified position from the SEQUENCE OF/SET OF");
        file_printf(file, "public synchronized void remove(int index)");
        java_braced_statement(file, "%s.remove(index);", container);
    } else {
        write_create_instance(file, content, cls, deferred, huge);
    }
}
