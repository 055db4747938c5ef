// The project class and its coder accessors.
#include "javagen/classes/java_project_class.h"

#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_pending.h"
#include "javagen/metadata/java_project_descriptor.h"

namespace {

// The selected rules in the order that chooses the default coder.
struct rule_row {
    const char* word; // the rule word: class prefix and accessor word
    bool (*selected)();
};
const rule_row rules_by_priority[] = {
    {"BER", [] { return flag_on(flag::ber); }},
    {"PERAligned", [] { return flag_explicit(flag::per) && flag_on(flag::per); }},
    {"DER", [] { return flag_on(flag::der); }},
    {"PERUnaligned", [] { return flag_on(flag::uper); }},
    {"CER", [] { return flag_on(flag::cer); }},
    {"XER", [] { return flag_on(flag::xer); }},
    {"CXER", [] { return flag_on(flag::cxer); }},
    {"EXER", [] { return flag_on(flag::exer); }},
    {"OER", [] { return flag_on(flag::oer); }},
    {"COER", [] { return flag_on(flag::coer); }},
    {"JSON", [] { return flag_on(flag::json); }},
};

bool per_selected() {
    return (flag_explicit(flag::per) && flag_on(flag::per)) || flag_on(flag::uper);
}

} // namespace

void java_write_coder_accessor(FILE* file, const char* class_prefix, const char* rule, const char* accessor,
                               bool blank_line_first) {
    if (blank_line_first) java_new_line(file);
    file_printf(file, "public static %sCoder get%sCoder()", class_prefix, accessor);
    java_braced_statement(file, "return create%sCoder(c_project);", rule);
}

void java_write_project_class(FILE* file, const char* class_name, codegen_model* model) {
    java_new_line(file);
    java_level = 1;
    bool xml = flag_on(flag::xer) || flag_on(flag::cxer) || flag_on(flag::exer);
    file_printf(file, "public class %s extends %s%sProject {\n", class_name, xml ? "X" : "", "ASN1");
    java_file_uses_runtime = true;
    java_write_project_info(file, model, xml);
    java_line_printf(file, "private static final %sProject c_project = new %s();\n", "ASN1", class_name);
    javadoc_line(file, " * Methods for accessing Coders");

    const rule_row* first = nullptr;
    for (const rule_row& rule : rules_by_priority)
        if (first == nullptr && rule.selected()) first = &rule;
    if (first != nullptr) {
        java_write_coder_accessor(file, "", first->word, "Default", false);
        bool toed = flag_on(flag::toed);
        struct accessor_row {
            const char* word;
            bool wanted;
        } accessors[] = {
            {"BER", flag_on(flag::ber) || ((flag_on(flag::der) || flag_on(flag::cer)) && !toed)},
            {"CER", flag_on(flag::cer)},
            {"DER", flag_on(flag::der)},
            {"PERAligned", per_selected()},
            {"PERUnaligned", per_selected()},
            {"XER", flag_on(flag::xer) || (flag_on(flag::cxer) && !toed)},
            {"CXER", flag_on(flag::cxer)},
            {"EXER", flag_on(flag::exer)},
            {"OER", flag_on(flag::oer) || flag_on(flag::coer)},
            {"COER", flag_on(flag::oer) || flag_on(flag::coer)},
            {"JSON", flag_on(flag::json)},
        };
        for (const accessor_row& accessor : accessors)
            if (accessor.wanted) java_write_coder_accessor(file, accessor.word, accessor.word, accessor.word, true);
    }
    if (flag_on(flag::toed) && flag_explicit(flag::constraints) && flag_on(flag::constraints)) {
        javadoc_line(file, " * Supports Constraints");
        file_printf(file, "public boolean supportsConstraints()");
        java_braced_statement(file, "return true;");
    }
    java_level = 0;
}
