// Words that generated code must never use as identifiers (C and C++ keywords, the
// run-time's names, the -reservedWords list), the built-in field names of the run-time's
// structures, and the C identifier and text helpers of generated names.
#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/name_registry_state.h"
#include "compiler/naming/representation_names.h"

namespace {

// The keyword table: the words only C++ reserves, then the words of C.
const char* const cplusplus_keywords[] = {
    "asm", "catch", "class", "friend", "inline", "new", "operator", "private", "protected",
    "public", "template", "this", "throw", "try", "virtual", "delete", "bool", "const_cast",
    "dynamic_cast", "explicit", "mutable", "namespace", "reinterpret_cast", "static_cast", "typeid",
    "typename", "using", "wchar_t", "bitand", "and", "bitor", "or", "xor", "compl", "and_eq",
    "or_eq", "xor_eq", "not", "not_eq", "false", "naked", "thread", "true", "uuid", "xalloc"};
const char* const c_keywords[] = {
    "int", "char", "float", "double", "struct", "union", "long", "short", "unsigned", "auto", "extern",
    "register", "typedef", "static", "goto", "return", "sizeof", "break", "continue", "if", "else",
    "for", "do", "while", "switch", "case", "default", "enum", "signed", "const", "volatile", "void",
    "main"};
static_assert(sizeof cplusplus_keywords / sizeof cplusplus_keywords[0] == 45, "C++ keywords");
static_assert(sizeof c_keywords / sizeof c_keywords[0] == 33, "C keywords");

// Registers a reserved word (kind 6, no slot, no scope).
void reserve(const char* word) {
    register_name(word, nullptr, NAME_RESERVED, nullptr, false, false, 0);
}

// Whether the byte is an ASCII letter or digit.
bool ascii_alnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

bool cplusplus_names_in_force() {
    return (options.internal & internal_flag::cplusplus_names) != 0 || flag_on(flag::dualheader);
}

void register_reserved_words() {
    naming_reset();
    if (cplusplus_names_in_force())
        for (const char* word : cplusplus_keywords)
            reserve(word);
    for (const char* word : c_keywords)
        reserve(word);
    reserve("vyrBoolean");
    if (compat_flag_on(compat::oldbooleantype)) reserve("Boolean");
    bool v87 = compat_flag_on(compat::v8_7reservedWords);
    bool v90 = compat_flag_on(compat::v9_0reservedWords);
    bool v100 = compat_flag_on(compat::v10_0reservedWords);
    if (!v87) {
        reserve("SID");
        reserve("small");
    }
    if (!v87 && !v90) {
        reserve("floor");
        reserve("send");
    }
    if (!v87 && !v90 && !v100) reserve("interface");
    for (const char* word : {"Nulltype", "Segment", "GeneralizedTime", "UTCTime", "OpenType", "OpenTypeExtended",
                             "MixedReal", "MixedReal_kind", "VYR_BINARY", "VYR_DECIMAL", "ObjectSetEntry", "VyrBuf",
                             "VyrBufExtended"})
        reserve(word);
    // The option list keeps its words newest first; they are registered in command-line order.
    std::vector<const char*> words;
    for (const reserved_word_cell* cell = options.reserved_words; cell != nullptr; cell = cell->next)
        words.push_back(cell->word);
    for (auto it = words.rbegin(); it != words.rend(); ++it)
        reserve(*it);
}

void reserve_builtin_field_name(const char** slot) {
    if (!registry_exists() || slot == nullptr || *slot == nullptr) return;
    bool bad = compat_flag_on(compat::badunderscoreprefix);
    bool bad42 = compat_flag_on(compat::v4_2badunderscoreprefix);
    int32_t kind = !bad && !bad42 ? NAME_FIELD : !bad ? NAME_GLOBAL : !bad42 ? NAME_RESERVED : NAME_TYPE;
    name_node* node = name_node_new(*slot, slot, kind, nullptr, false);
    registry_insert(node);
    check_name_conflicts(node, rename_with_underscore);
}

// --- Texts ---------------------------------------------------------------------------------------

char* c_identifier_in_arena(const char* text) {
    char* copy = arena_dup(text != nullptr ? text : "");
    for (char* p = copy; *p != '\0'; ++p)
        if (!ascii_alnum(static_cast<unsigned char>(*p))) *p = '_';
    return copy;
}

char* c_identifier_dup(const char* text) {
    char* copy = dupstr(text != nullptr ? text : "");
    for (char* p = copy; *p != '\0'; ++p)
        if (!ascii_alnum(static_cast<unsigned char>(*p))) *p = '_';
    return copy;
}

void c_identifier_into(char* to, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        to[i] = ascii_alnum(static_cast<unsigned char>(text[i])) ? text[i] : '_';
    to[length] = '\0';
}

const char* make_c_identifier(const char* text, bool upper) {
    if (text == nullptr) text = "";
    bool valid = text[0] != '\0' && !(text[0] >= '0' && text[0] <= '9');
    for (const char* p = text; valid && *p != '\0'; ++p)
        valid = ascii_alnum(static_cast<unsigned char>(*p)) || *p == '_';
    if (valid) return text;
    constexpr size_t limit = 1024;
    std::string out;
    bool any_ascii = false;
    for (const char* p = text; *p != '\0' && out.size() < limit; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c > 127) continue;
        any_ascii = true;
        out += ascii_alnum(c) ? char(c) : '_';
    }
    if (out.empty() || !any_ascii || (out[0] >= '0' && out[0] <= '9')) {
        out.insert(out.begin(), upper ? 'X' : 'x');
        if (out.size() > limit) out.resize(limit);
    }
    return dupstr(out.c_str());
}

char* underscores_to_hyphens(const char* text) {
    char* copy = dupstr(text != nullptr ? text : "");
    for (char* p = copy; *p != '\0'; ++p)
        if (*p == '_') *p = '-';
    return copy;
}

char* concat4(const char* a, const char* b, const char* c, const char* d) {
    size_t la = std::strlen(a), lb = std::strlen(b), lc = std::strlen(c), ld = std::strlen(d);
    char* text = static_cast<char*>(getmem(uint32_t(la + lb + lc + ld + 1)));
    std::memcpy(text, a, la);
    std::memcpy(text + la, b, lb);
    std::memcpy(text + la + lb, c, lc);
    std::memcpy(text + la + lb + lc, d, ld);
    return text;
}

char* join_with_underscore(const char* a, const char* b) {
    return concat4(a, "_", b, "");
}

// --- Built-in field and typedef names --------------------------------------------------------

namespace {

// Shifts the text in the mentioned node's slot by one character (its leading '_' goes).
void drop_leading_underscore(name_node* node, void*) {
    if (node->slot != nullptr && *node->slot != nullptr && (*node->slot)[0] == '_') *node->slot = *node->slot + 1;
}

// Whether an active node of the current table holds the text.
name_node* active_with_text(const char* text) {
    name_node* node = registry_bucket(int32_t(name_hash(text) % NAME_BUCKETS));
    for (; node != nullptr; node = node->bucket_next)
        if (node_active(node) && std::strcmp(node->text, text) == 0) return node;
    return nullptr;
}

} // namespace

void settle_builtin_typedef_pair(const char* typedef_name, const char* struct_tag, const char** builtin_name) {
    if (!registry_exists() || typedef_name == nullptr || struct_tag == nullptr) return;
    if (active_with_text(typedef_name) != nullptr) return;
    name_node* node = registry_bucket(int32_t(name_hash(struct_tag) % NAME_BUCKETS));
    for (; node != nullptr; node = node->bucket_next)
        if (node_active(node) && node->slot != nullptr && std::strcmp(node->text, struct_tag) == 0)
            *node->slot = typedef_name;
    if (!compat_flag_on(compat::badexternalprefix))
        for_each_objhandle_mention(struct_tag, drop_leading_underscore, nullptr);
    if (builtin_name != nullptr) *builtin_name = typedef_name;
}

void register_builtin_field_names() {
    static const repr_slot fields[] = {REPR_LENGTH, REPR_VALUE, REPR_CHOICE_FIELD, REPR_UNION_FIELD, REPR_COUNT,
                                       REPR_NEXT,   REPR_PREV,  REPR_HEAD,         REPR_TAIL};
    for (repr_slot slot : fields) {
        if (slot == REPR_CHOICE_FIELD && compat_flag_on(compat::badunderscoreprefix)) continue;
        reserve_builtin_field_name(&representation_names[slot]);
    }
}
