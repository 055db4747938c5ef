// The XSL style-sheet writer: one XSLT 1.0 style sheet per chosen PDU type that shows a
// basic XER document of that PDU as an XHTML page (one line per value, element names in
// bold with the ASN.1 type in the status bar, primitive values in green italics, nested
// values indented).
#include <string>
#include <utility>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/files.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/option_state.h"
#include "compiler/outputs/name_lists.h"
#include "compiler/outputs/outputs.h"
#include "compiler/outputs/xml_outputs.h"
#include "compiler/outputs/xsl_writer.h"

namespace {

// The style-sheet state of the file being written.
struct xsl_file_state {
    FILE* out = nullptr;
    std::vector<type_node*> stack; // types whose templates must still be written
    name_list* written = nullptr;  // template names already written
    std::vector<std::pair<const type_node*, std::string>> generated; // generated template names
    int counter = 0;
    bool plain_xml = false;
    bool string_value = false;
};
xsl_file_state* xsl = nullptr;

constexpr size_t TEMPLATE_LIMIT = 1000000; // templates written into one style sheet

void put(const char* format, const std::string& a = "", const std::string& b = "") {
    file_printf(xsl->out, format, a.c_str(), b.c_str());
}

// The structured forms: their templates hold a nested div.
bool is_structured(const type_node* u) {
    if (u == nullptr) return false;
    switch (u->form) {
    case FORM_SEQUENCE:
    case FORM_SEQUENCE_OF:
    case FORM_SET:
    case FORM_SET_OF:
    case FORM_CHOICE:
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_OPEN_TYPE:
    case FORM_CLASS_FIELD_TYPE:
        return true;
    default:
        return false;
    }
}

void write_show_value(const char* tabs, const std::string& select) {
    file_printf(xsl->out,
                "%s<xsl:call-template name=\"show_type_value\">\n%s<xsl:with-param name=\"valuestring\" "
                "select=\"%s\"/>\n%s</xsl:call-template>\n",
                tabs, tabs, select.c_str(), tabs);
}

void write_show_name(const char* tabs, const std::string& name, const std::string& type, const std::string& base) {
    file_printf(xsl->out,
                "%s<xsl:call-template name=\"show_type_name\">\n"
                "%s<xsl:with-param name=\"namestring\" select=\"%s\"/>\n"
                "%s<xsl:with-param name=\"typestring\" select=\"'%s'\"/>\n"
                "%s<xsl:with-param name=\"basetypestring\" select=\"'%s'\"/>\n"
                "%s</xsl:call-template>\n",
                tabs, tabs, name.c_str(), tabs, type.c_str(), tabs, base.c_str(), tabs);
}

void write_unconstrained(bool nested, bool any) {
    const char* tabs = any ? "\t" : "\t\t";
    if (!nested) put("\t\t<xsl:for-each select=\"child::node()\">\n");
    file_printf(xsl->out,
                "%s<div class=\"nested\" onmouseover=\"window.status='Unconstrained OpenType';return true;\">\n"
                "%s<xsl:call-template name=\"Plain_XML\"/>\n%s</div>\n",
                tabs, tabs, tabs);
    if (!nested) put("\t\t</xsl:for-each>\n");
    xsl->plain_xml = true;
}

bool all_components_optional(type_node* u) {
    for (component_record* c = xml_components(u); c != nullptr; c = c->next) {
        if (xml_component_skipped(c)) continue;
        if ((c->flags & (COMPONENT_OPTIONAL | COMPONENT_EXTENSION_ADDITION)) == 0) return false;
    }
    return true;
}

void write_structure(type_node* type, bool nested) {
    type_node* u = xml_ultimate_type(type);
    if (u == nullptr) return;
    switch (u->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
        put(nested ? "\t\t<div class=\"nested\">\n" : "\t\t<xsl:for-each select=\"*\">\n\t\t<div>\n");
        put("\t\t<xsl:choose>\n");
        for (component_record* c = xml_components(u); c != nullptr; c = c->next) {
            if (xml_component_skipped(c)) continue;
            std::string name = xsl_template_name(c->type);
            put("\t\t<xsl:when test=\"local-name(.)='%s'\">\n\t\t<xsl:call-template name=\"%s\"/>\n\t\t</xsl:when>\n",
                atom_text(c->name), name);
            xsl->stack.push_back(c->type);
        }
        put("\t\t</xsl:choose>\n\t\t</div>\n");
        if (!nested) put("\t\t</xsl:for-each>\n");
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF: {
        type_node* item = u->payload[0].type;
        type_node* item_u = xml_ultimate_type(item);
        int category = xml_list_category(item);
        put("\t\t<xsl:if test=\"count(%s)>0\">\n", category == 1 ? "*" : "child::node()");
        if (category == 1) {
            std::string element = xsl_reference_name(item);
            if (element.empty()) element = xml_base_type_name(item, true);
            put("\t\t<xsl:for-each select=\"%s\" >\n", "*");
            put("\t\t\t<div>\n");
            write_show_name("\t\t\t", "'" + element + "'", element, xml_base_type_name(item, false));
            int form = item_u != nullptr ? item_u->form : -1;
            if (form == FORM_CHOICE || form == FORM_OPEN_TYPE || form == FORM_CLASS_FIELD_TYPE)
                write_structure(item, true);
            else
                write_show_value("\t\t\t", form == FORM_NULL ? "'NULL'" : "local-name(.)");
            put("\t\t\t</div>\n");
            put("\t\t</xsl:for-each>\n\t\t");
        } else if (category == 3) {
            std::string name = xsl_template_name(item);
            put("\t<xsl:for-each select=\"*\">\n\t<div>\n\t<xsl:call-template name=\"%s\"/>\n\t</div>\n\t</xsl:for-each>\n",
                name);
            xsl->stack.push_back(item);
        }
        put("\t\t</xsl:if>\n");
        break;
    }
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
        write_unconstrained(nested, true);
        break;
    case FORM_OPEN_TYPE:
    case FORM_CLASS_FIELD_TYPE: {
        xml_object_set_types collected = xml_collect_object_set_types(type);
        if (collected.types.empty()) {
            write_unconstrained(nested, false);
            break;
        }
        if (!nested) put("\t\t<xsl:for-each select=\"child::node()\">\n");
        put("\t\t<xsl:choose>\n");
        for (type_node* t : collected.types) {
            std::string name = xsl_template_name(t);
            put("\t\t<xsl:when test=\"local-name(.)='%s'\">\n\t\t\t<xsl:call-template name=\"%s\"/>\n\t\t</xsl:when>\n",
                name, name);
            xsl->stack.push_back(t);
        }
        put("\t\t<xsl:otherwise>\n");
        write_unconstrained(true, false);
        put("\t\t</xsl:otherwise>\n\t\t</xsl:choose>\n");
        if (!nested) put("\t\t</xsl:for-each>\n");
        break;
    }
    default:
        break;
    }
    bool empty_display = u->form == FORM_SEQUENCE_OF || u->form == FORM_SET_OF ||
                         ((u->form == FORM_SEQUENCE || u->form == FORM_SET) && all_components_optional(u));
    if (empty_display) {
        put("\t\t<xsl:if test=\"count(child::node())=0\">\n");
        write_show_value("\t\t", "'empty'");
        put("\t\t</xsl:if>\n");
    }
}

void write_template(type_node* type, const std::string& given_name) {
    std::string name = given_name.empty() ? xsl_template_name(type) : given_name;
    if (!add_new_name(&xsl->written, name.c_str())) return;
    type_node* u = xml_ultimate_type(type);
    put("\t<xsl:template name=\"%s\">\n", name);
    write_show_name("\t\t", "local-name(.)", xsl_reference_name(type), xml_base_type_name(type, false));
    int form = u != nullptr ? u->form : -1;
    switch (form) {
    case FORM_BOOLEAN:
    case FORM_ENUMERATED:
        write_show_value("\t\t", "local-name(child::node())");
        break;
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        write_show_value("\t\t", "child::text()");
        break;
    case FORM_NULL:
        write_show_value("\t\t", "'NULL'");
        break;
    case FORM_REAL:
        write_show_value("\t\t", "concat(local-name(child::node()),child::text())");
        break;
    case FORM_STRING:
        put("\t\t<xsl:call-template name=\"show_string_value\"/>\n");
        xsl->string_value = true;
        break;
    default:
        break;
    }
    // A string whose contents constraint names a contained type holds that type's value
    // as an element: it is shown nested, through the contained type's template.
    type_node* contained = xml_contained_type(type);
    if (is_structured(u) || contained != nullptr) {
        put("\t\t<div class=\"nested\">\n");
        if (contained != nullptr) {
            std::string element = xsl_reference_name(contained);
            if (element.empty()) element = xml_base_type_name(contained, true);
            put("\t\t<xsl:if test=\"not(count(./%s)=0)\" >\n\t\t\t<xsl:for-each select=\"*\">\n"
                "\t\t\t<xsl:call-template name=\"%s\"/>\n\t\t\t</xsl:for-each>\n\t\t</xsl:if>\n",
                element, xsl_template_name(contained));
            xsl->stack.push_back(contained);
        }
        write_structure(type, false);
        put("\t\t</div>\n");
    }
    put("\t</xsl:template>\n\n");
}

void write_root_template(const std::string& n) {
    put("    <!-- Root template for \"%s\" -->\n", n);
    put("    <xsl:template match=\"%s\">\n", n);
    put("\t<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\n"
        "\t    <head>\n");
    put("\t\t<title>A value of the '%s' ASN.1 type</title>\n", n);
    put("\t\t<style type=\"text/css\">\n"
        "\t\t    i {color : green}\n"
        "\t\t    div.nested {\n"
        "\t\t\tmargin-left : 2em;\n"
        "\t\t\tborder-top : 1px dotted lightgrey;\n"
        "\t\t\tborder-left : 1px dotted lightgrey\n"
        "\t\t    }\n"
        "\t\t</style>\n"
        "\t    </head>\n"
        "\t    <body>\n");
    put("\t\t<xsl:call-template name=\"%s\"/>\n", n);
    put("\t    </body>\n"
        "\t</html>\n"
        "    </xsl:template>\n\n");
}

void write_fixed_templates() {
    put("    <!-- This template provides display information for the status bar -->\n"
        "    <xsl:template name=\"show_type_name\">\n"
        "\t<xsl:param name=\"namestring\"/>\n"
        "\t<xsl:param name=\"typestring\"/>\n"
        "\t<xsl:param name=\"basetypestring\"/>\n"
        "\t<a>\n"
        "\t    <xsl:attribute name=\"onmouseover\">\n"
        "\t\t<xsl:choose>\n"
        "\t\t    <xsl:when test=\"$typestring=''\">window.status=' BaseType: <xsl:value-of "
        "select=\"$basetypestring\"/>';return true;</xsl:when>\n"
        "\t\t    <xsl:otherwise>window.status='Type: <xsl:value-of select=\"$typestring\"/> BaseType: "
        "<xsl:value-of select=\"$basetypestring\"/>';return true;</xsl:otherwise>\n"
        "\t\t</xsl:choose>\n"
        "\t    </xsl:attribute>\n"
        "\t    <xsl:attribute name=\"onmouseout\">window.status='';return true;</xsl:attribute>\n"
        "\t    <b><xsl:value-of select=\"$namestring\"/></b>:\n"
        "\t</a>\n"
        "    </xsl:template>\n\n");
    put("    <!-- This template displays a value of a primitive ASN.1 type -->\n"
        "    <xsl:template name=\"show_type_value\">\n"
        "\t<xsl:param name=\"valuestring\"/>\n"
        "\t<i><xsl:value-of select=\"$valuestring\"/></i>\n"
        "    </xsl:template>\n\n");
}

void write_plain_xml_template() {
    put("    <!-- This template produces a value of an unconstrained OpenType -->\n"
        "    <xsl:template name=\"Plain_XML\">\n"
        "\t<xsl:choose>\n"
        "\t    <xsl:when test=\"self::text()\">\n"
        "\t\t<div><xsl:value-of select=\".\"/></div>\n"
        "\t    </xsl:when>\n"
        "\t    <xsl:when test=\"count(child::node())=0\">\n"
        "\t\t<div>&lt;<xsl:value-of select=\"local-name(.)\"/>/&gt;</div>\n"
        "\t    </xsl:when>\n"
        "\t    <xsl:otherwise>\n"
        "\t\t<div>\n"
        "\t\t    &lt;<xsl:value-of select=\"local-name(.)\"/>&gt;\n"
        "\t\t    <div class=\"nested\">\n"
        "\t\t\t<xsl:for-each select=\"child::node()\">\n"
        "\t\t\t    <xsl:call-template name=\"Plain_XML\"/>\n"
        "\t\t\t</xsl:for-each>\n"
        "\t\t    </div>\n"
        "\t\t    &lt;/<xsl:value-of select=\"local-name(.)\"/>&gt;\n"
        "\t\t</div>\n"
        "\t    </xsl:otherwise>\n"
        "\t</xsl:choose>\n"
        "    </xsl:template>\n\n");
}

void write_string_value_template() {
    put("    <!-- This template produces a value of a string type -->\n"
        "    <xsl:template name=\"show_string_value\">\n"
        "\t<xsl:for-each select=\"child::node()\">\n"
        "\t    <xsl:choose>\n"
        "\t\t<xsl:when test=\"self::*\">\n"
        "\t\t    <b style=\"color : navy\">[<xsl:value-of select=\"local-name(.)\"/>]</b>\n"
        "\t\t</xsl:when>\n"
        "\t\t<xsl:otherwise>\n"
        "\t\t    <xsl:call-template name=\"show_type_value\">\n"
        "\t\t\t<xsl:with-param name=\"valuestring\" select=\".\"/>\n"
        "\t\t    </xsl:call-template>\n"
        "\t\t</xsl:otherwise>\n"
        "\t    </xsl:choose>\n"
        "\t</xsl:for-each>\n"
        "    </xsl:template>\n\n");
}

uint64_t xsl_write_pdu(type_node* type, const char* file_name) {
    if (!xml_identifiers_check()) return 0;
    xsl_file_state state;
    xsl = &state;
    FILE* out = open_output_file(file_name);
    if (out == nullptr) {
        xsl = nullptr;
        return 0;
    }
    current_output_name = file_name;
    current_output_stream = out;
    state.out = out;
    xml_writer.output = out;
    put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    xml_file_header(out);
    put("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n");
    put("<xsl:output method=\"xml\" version=\"1.0\" encoding=\"UTF-8\" indent=\"yes\"\n\t\t\t "
        "omit-xml-declaration=\"no\"\n\t\t\t doctype-public=\"-//W3C//DTD XHTML 1.0 Strict//EN\"\n\t\t\t "
        "doctype-system=\"DTD/xhtml1-strict.dtd\" />\n\n");
    write_root_template(xsl_template_name(type));
    state.stack.push_back(type);
    write_fixed_templates();
    size_t written = 0;
    while (!state.stack.empty() && written++ < TEMPLATE_LIMIT) {
        type_node* next = state.stack.back();
        state.stack.pop_back();
        write_template(next, "");
    }
    if (state.plain_xml) write_plain_xml_template();
    if (state.string_value) write_string_value_template();
    put("</xsl:stylesheet>\n");
    std::fflush(out);
    long size = std::ftell(out);
    current_output_stream = nullptr;
    current_output_name = nullptr;
    close_file(out);
    xml_writer.output = nullptr;
    name_list_free(&state.written);
    xsl = nullptr;
    xml_record_file(type, XML_MODE_STYLESHEET, file_name);
    return size > 0 ? uint64_t(size) : 0;
}

} // namespace

std::string xsl_reference_name(type_node* type) {
    for (int guard = 0; type != nullptr && guard < 10000; ++guard) {
        if (type->form == FORM_REFERENCE) {
            const char* name = type->payload[0].name != nullptr ? type->payload[0].name->text : nullptr;
            // Compiler-made references ("_Any" ...) carry no name of the user's.
            if (name == nullptr || name[0] == '_' || (type->flags2 & TYPE_FLAG2_BUILTIN) != 0) return "";
            return name;
        }
        if (type->form == FORM_TAGGED) {
            type = type->payload[1].type;
            continue;
        }
        if (type->form == FORM_CONSTRAINED && type->payload[0].constraint != nullptr &&
            type->payload[0].constraint->kind == CONSTRAINT_DIRECTIVES) {
            type = type->payload[1].type;
            continue;
        }
        break;
    }
    return "";
}

std::string xsl_template_name(type_node* type) {
    std::string reference = xsl_reference_name(type);
    if (!reference.empty()) return reference;
    type_node* u = xml_ultimate_type(type);
    int form = u != nullptr ? u->form : -1;
    bool counted = form == FORM_SEQUENCE || form == FORM_SEQUENCE_OF || form == FORM_SET || form == FORM_SET_OF ||
                   form == FORM_CHOICE || form == FORM_CLASS_FIELD_TYPE;
    const char* base = xml_base_type_name(type, true);
    if (!counted || xsl == nullptr) return base;
    for (const auto& g : xsl->generated)
        if (g.first == u) return g.second;
    std::string name = std::string(base) + "_" + std::to_string(++xsl->counter);
    xsl->generated.emplace_back(u, name);
    return name;
}

void print_xsl(module_record* combined) {
    xml_per_pdu_phase phase{};
    phase.mode = XML_MODE_STYLESHEET;
    phase.directive_bit = DIR2_STYLESHEET;
    phase.extension = ".xsl";
    phase.directive_name = "Stylesheet";
    phase.not_pdu_format = msg::C0820W;
    phase.option_given = flag_on(flag::xsl);
    phase.kind = "XSL";
    phase.option = "-xsl";
    phase.global_directive = "VYR.Stylesheet";
    phase.gui_kind = "default stylesheet";
    phase.write_pdu = xsl_write_pdu;
    xml_run_per_pdu_phase(combined, phase);
}
