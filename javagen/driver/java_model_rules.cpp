// The rules that make the shared front end and model builders the Java compiler's.
#include "javagen/driver/java_model_rules.h"

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/basic/model_rules.h"

namespace {

// The representation directives that Java cannot honour.
constexpr uint32_t FOLDED_REPRESENTATIONS = DIR1_POINTER | DIR1_VARYING | DIR1_PADDED | DIR1_NULLTERM;
static_assert(FOLDED_REPRESENTATIONS == 0x3C0u, "POINTER, VARYING, PADDED, NULLTERM");
static_assert(DIR1_UNBOUNDED == 0x400u, "UNBOUNDED");

} // namespace

uint32_t java_repr_flags(uint32_t word) {
    if ((word & FOLDED_REPRESENTATIONS) == 0) return word;
    return (word & ~FOLDED_REPRESENTATIONS) | DIR1_UNBOUNDED;
}

void java_target_description(target_sizes* target) {
    target->pointer_size = 4;
    uint8_t largest = 0;
    for (int p = 0; p < TARGET_ALIGNMENT_POSITIONS; ++p) {
        uint8_t alignment = p == ALIGN_CHAR ? 1 : p == ALIGN_SHORT ? 2 : 4;
        target->alignment[2 * p] = alignment;
        if (p < TARGET_ALIGNMENT_POSITIONS - 1) {
            target->alignment[2 * p + 1] = alignment;
            if (alignment > largest) largest = alignment;
        }
    }
    target->alignment[2 * ALIGN_SIZE_ROUNDING + 1] = largest;
    target->mandatory_options = "-Zp4 (Microsoft)";
    target->runtime_version = "";
}

void java_model_rules_install() {
    model_rules.java_rules = true;
    model_rules.representation_word = java_repr_flags;
    model_rules.target_description = java_target_description;
    model_rules.share_through_collections = true;
}

java_class_split java_class_package_split(const std::string& text, const std::string& project) {
    java_class_split split;
    std::string::size_type dot = text.rfind('.');
    if (dot == std::string::npos) {
        split.class_name = text;
        return split;
    }
    split.class_name = text.substr(dot + 1);
    if (dot == 0) {
        split.package_name = project;
    } else if (text[0] == '.') {
        split.package_name = project + text.substr(0, dot);
    } else {
        split.package_name = text.substr(0, dot);
    }
    return split;
}
