// The rules of the generated model that a program running the library's phases with a
// back end of its own (the Java compiler) switches on: the storage kinds of ValueInFile
// types, the checks its run-times need (C0730W, C1303E), the consistency checks of user
// functions across types (C1131E, C1133E, C1136E), and the filter through which it
// stores the representation flag words taken from directives. The library uses none of
// them itself; compiler_init clears them before the command line is read, and the
// program puts them on while its option defaults are set, so the whole compilation (the
// representation defaults and the built-in types included) runs under them.
#pragma once

#include <cstdint>

struct target_sizes;

struct model_rule_settings {
    // The Java compiler's rules of the model are in force.
    bool java_rules;
    // Representation flag words (value and given word) taken from a directive pass through
    // this before they are stored; null stores them as they are.
    uint32_t (*representation_word)(uint32_t word);
    // The program's own target description: called after the library's defaults are put
    // into a target record; null keeps the library's.
    void (*target_description)(target_sizes* target);
    // After sharing, nested SET OF and SEQUENCE OF types below two lists that share one
    // representation share the corresponding elements as well, and every representative
    // is replaced by the end of its chain.
    bool share_through_collections;
};

extern model_rule_settings model_rules;

// Puts every rule off (the library's own behaviour).
void model_rules_reset();

// The representation flag word as a directive stores it under the rules in force.
inline uint32_t stored_representation_word(uint32_t word) {
    return model_rules.representation_word != nullptr ? model_rules.representation_word(word) : word;
}

// Both words of a directive's representation setting, passed through the filter.
inline void store_representation_words(uint32_t* word, uint32_t* given) {
    if (model_rules.representation_word == nullptr) return;
    if (word != nullptr) *word = model_rules.representation_word(*word);
    if (given != nullptr) *given = model_rules.representation_word(*given);
}
