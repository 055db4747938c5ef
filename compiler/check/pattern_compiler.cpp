// The PATTERN regular-expression compiler: reads the expression of a PATTERN constraint
// (code points) by recursive descent and builds, in the same pass, an automaton of states
// and transitions whose exits are left dangling until the piece that follows is known
// (Thompson's construction). Also writes the automaton's flat form and matches values
// against it through the flat-form matcher.
#include "compiler/check/pattern_expressions.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/semantic_resets.h"

namespace {

// The written expression kept as its complement, and the complement kept: a value that
// begins with a space, ends with a space or holds two spaces in a row.
constexpr char SPECIAL_PATTERN[] = "([^ ]([^ ]| [^ ])*)?";
constexpr char SPECIAL_COMPLEMENT[] =
    " [{0,0,0,0}-{255,255,255,255}]*|[{0,0,0,0}-{255,255,255,255}]* |"
    "[{0,0,0,0}-{255,255,255,255}]*  [{0,0,0,0}-{255,255,255,255}]*";
static_assert(sizeof(SPECIAL_PATTERN) - 1 == 20, "special pattern length");
static_assert(sizeof(SPECIAL_COMPLEMENT) - 1 == 126, "special complement length");

constexpr uint32_t LAST_CHARACTER = 0xFFFFFFFFu;
constexpr uint32_t LARGEST_COUNTER = 2147483647u;

// An error of the expression, carrying its code, thrown to compile_pattern.
struct pattern_error {
    int code;
};

// The compilation in progress: the input and reading position, how messages are given,
// the group depth and the chain of states made so far.
struct pattern_compilation {
    const uint32_t* input;
    int32_t length;
    int32_t position;
    bool quiet;
    int32_t line;
    const char* type_name;
    int32_t depth;
    pattern_state* first; // the chain of states, oldest first
    pattern_state* last;
};

pattern_compilation compilation;

// A piece of automaton being built: its start state (none: the piece matches the empty
// text and has no states) and the slots of its transitions whose target is not known yet.
struct fragment {
    pattern_state* start = nullptr;
    std::vector<pattern_state**> exits;
};

// The character under the reading position and whether there is one.
bool has_character() {
    return compilation.position < compilation.length;
}
uint32_t current_character() {
    return has_character() ? compilation.input[compilation.position] : 0;
}
bool at(uint32_t c) {
    return has_character() && current_character() == c;
}
void advance() {
    if (has_character()) ++compilation.position;
}

// The current character as messages name it.
std::string describe_current() {
    if (!has_character()) return "end of regular expression";
    const uint32_t c = current_character();
    char text[32];
    if (c >= 32 && c <= 127)
        std::snprintf(text, sizeof text, "'%c'", char(c));
    else
        std::snprintf(text, sizeof text, "UCS-4 0x%08X character", c);
    return text;
}

// Reports (unless quiet) and leaves the compilation with the code.
[[noreturn]] void fail_unexpected_end() {
    if (!compilation.quiet) report_error(ERROR_PLAIN, 0, compilation.line, msg::A0911E, compilation.type_name);
    throw pattern_error{PATTERN_UNEXPECTED_END};
}
[[noreturn]] void fail_expecting(const char* expected, int code) {
    if (!compilation.quiet)
        report_error(ERROR_PLAIN, 0, compilation.line, msg::A0120E, expected, describe_current().c_str());
    throw pattern_error{code};
}
[[noreturn]] void fail_illegal(const std::string& what, int code) {
    if (!compilation.quiet)
        report_error(ERROR_PLAIN, 0, compilation.line, msg::A0912E, compilation.type_name, what.c_str());
    throw pattern_error{code};
}

constexpr char PAREN_EXPECTED[] = "')' in a regular expression";
constexpr char COUNTER_EXPECTED[] =
    "a counter 'n' from the operator \"#n\" or \"#(n)\" or \"#(n,m)\" in a regular expression";

// A new state appended to the chain.
pattern_state* new_state() {
    pattern_state* state = new_record<pattern_state>();
    if (compilation.last == nullptr)
        compilation.first = state;
    else
        compilation.last->next = state;
    compilation.last = state;
    return state;
}

// A new transition appended to the state's list, its target none.
pattern_transition* add_transition(pattern_state* state, uint32_t kind) {
    pattern_transition* t = new_record<pattern_transition>();
    t->kind = kind;
    pattern_transition** tail = &state->transitions;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = t;
    return t;
}

// Gives back a state and its transitions.
void free_state(pattern_state* state) {
    for (pattern_transition* t = state->transitions; t != nullptr;) {
        pattern_transition* next = t->next;
        freemem(t);
        t = next;
    }
    freemem(state->flat);
    freemem(state);
}

// Frees the states of the chain after `keep` (all of them when `keep` is none); `keep`
// becomes the chain's last state.
void cut_chain_after(pattern_state* keep) {
    pattern_state* state = keep == nullptr ? compilation.first : keep->next;
    while (state != nullptr) {
        pattern_state* next = state->next;
        free_state(state);
        state = next;
    }
    if (keep == nullptr)
        compilation.first = nullptr;
    else
        keep->next = nullptr;
    compilation.last = keep;
}

// Points every pending exit at the state.
void patch(const std::vector<pattern_state**>& exits, pattern_state* target) {
    for (pattern_state** slot : exits)
        *slot = target;
}

// A transition for the characters lo..hi on the state: a character, a range, or any
// character; its target is pending in `exits`.
void add_range(pattern_state* state, uint32_t lo, uint32_t hi, std::vector<pattern_state**>& exits) {
    pattern_transition* t;
    if (lo == hi) {
        t = add_transition(state, PATTERN_CHARACTER);
        t->low = lo;
    } else if (lo == 0 && hi == LAST_CHARACTER) {
        t = add_transition(state, PATTERN_ANY);
    } else {
        t = add_transition(state, PATTERN_RANGE);
        t->low = lo;
        t->high = hi;
    }
    exits.push_back(&t->target);
}

// The ranges of the class escapes \d, \n, \s, \w and, inside a class, \b; false for any
// other letter.
bool class_escape_ranges(uint32_t letter, bool in_class, std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
    switch (letter) {
    case 'd':
        ranges = {{'0', '9'}};
        return true;
    case 'n':
        ranges = {{10, 13}};
        return true;
    case 's':
        ranges = {{9, 13}, {32, 32}};
        return true;
    case 'w':
        ranges = {{'0', '9'}, {'A', 'Z'}, {'a', 'z'}};
        return true;
    case 'b':
        if (!in_class) return false;
        ranges = {{0, 47}, {58, 64}, {91, 96}, {123, LAST_CHARACTER}};
        return true;
    default:
        return false;
    }
}

// Reads a Quadruple {g,p,r,c} at a '{' and gives its character. When the text is not a
// complete Quadruple the reading position is put back on the '{' and false returned.
bool read_quadruple(uint32_t* character) {
    const int32_t saved = compilation.position;
    advance(); // '{'
    uint64_t numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        if (!has_character() || current_character() < '0' || current_character() > '9') {
            compilation.position = saved;
            return false;
        }
        while (has_character() && current_character() >= '0' && current_character() <= '9') {
            if (numbers[i] <= 0xFFFFFFFFu) numbers[i] = numbers[i] * 10 + (current_character() - '0');
            advance();
        }
        if (!at(i < 3 ? ',' : '}')) {
            compilation.position = saved;
            return false;
        }
        advance();
    }
    static const char* const part[4] = {"Group", "Plane", "Row", "Cell"};
    for (int i = 0; i < 4; ++i) {
        if (numbers[i] <= 255) continue;
        if (!compilation.quiet)
            report_error(ERROR_PLAIN, 0, compilation.line, msg::A0430E, part[i], "Quadruple", "255");
        throw pattern_error{PATTERN_QUADRUPLE_RANGE};
    }
    *character = uint32_t(numbers[0] << 24 | numbers[1] << 16 | numbers[2] << 8 | numbers[3]);
    return true;
}

// One member of a character class: a character or the ranges of a class escape (whose
// letter is kept for messages).
struct class_member {
    bool is_escape = false;
    uint32_t letter = 0;
    uint32_t character = 0;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
};

// Reads one class member at the reading position (there is a character).
class_member read_class_member() {
    class_member member;
    const uint32_t c = current_character();
    if (c == '\\') {
        advance();
        if (!has_character()) fail_unexpected_end();
        const uint32_t letter = current_character();
        advance();
        if (class_escape_ranges(letter, true, member.ranges)) {
            member.is_escape = true;
            member.letter = letter;
        } else {
            member.character = letter == 'r' ? 13 : letter == 't' ? 9 : letter;
        }
        return member;
    }
    if (c == '{' && read_quadruple(&member.character)) return member;
    advance();
    member.character = c;
    return member;
}

// The message text of a class escape used as the end of a range.
std::string escape_text(uint32_t letter) {
    std::string text = "'\\";
    text += char(letter);
    text += '\'';
    return text;
}

// Replaces the state's transitions by their complement over every character. A class
// that holds any character has an empty complement.
void complement_class(pattern_state* state, std::vector<pattern_state**>& exits) {
    std::vector<std::pair<uint32_t, uint32_t>> taken;
    bool everything = false;
    for (pattern_transition* t = state->transitions; t != nullptr; t = t->next) {
        if (t->kind == PATTERN_CHARACTER) taken.emplace_back(t->low, t->low);
        if (t->kind == PATTERN_RANGE) taken.emplace_back(std::min(t->low, t->high), std::max(t->low, t->high));
        if (t->kind == PATTERN_ANY) everything = true;
    }
    for (pattern_transition* t = state->transitions; t != nullptr;) {
        pattern_transition* next = t->next;
        freemem(t);
        t = next;
    }
    state->transitions = nullptr;
    exits.clear();
    if (everything) return;
    std::sort(taken.begin(), taken.end());
    uint64_t from = 0; // the first character not yet known to be covered
    for (const auto& range : taken) {
        if (range.first > from) add_range(state, uint32_t(from), range.first - 1, exits);
        from = std::max<uint64_t>(from, uint64_t(range.second) + 1);
    }
    if (from <= LAST_CHARACTER) add_range(state, uint32_t(from), LAST_CHARACTER, exits);
}

// [ ... ]: one state whose transitions are the members, in order (or their complement
// after ^).
fragment parse_class() {
    advance(); // '['
    fragment piece;
    piece.start = new_state();
    const bool negated = at('^');
    if (negated) advance();
    bool first = true;
    for (;;) {
        if (!has_character()) fail_unexpected_end();
        if (!first && current_character() == ']') {
            advance();
            break;
        }
        first = false;
        class_member low = read_class_member();
        // A '-' makes a range unless it is the last character before ']'.
        const bool range = at('-') && compilation.position + 1 < compilation.length &&
                           compilation.input[compilation.position + 1] != ']';
        if (!range) {
            if (low.is_escape)
                for (const auto& r : low.ranges)
                    add_range(piece.start, r.first, r.second, piece.exits);
            else
                add_range(piece.start, low.character, low.character, piece.exits);
            continue;
        }
        if (low.is_escape) fail_illegal(escape_text(low.letter), PATTERN_CLASS_ESCAPE_IN_RANGE);
        advance(); // '-'
        class_member high = read_class_member();
        if (high.is_escape) fail_illegal(escape_text(high.letter), PATTERN_CLASS_ESCAPE_IN_RANGE);
        add_range(piece.start, low.character, high.character, piece.exits);
    }
    if (negated) complement_class(piece.start, piece.exits);
    return piece;
}

fragment parse_expression();

// A state reading the characters of the ranges.
fragment ranges_piece(const std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
    fragment piece;
    piece.start = new_state();
    for (const auto& r : ranges)
        add_range(piece.start, r.first, r.second, piece.exits);
    return piece;
}

// An atom: a group, a class, '.', an escape, a Quadruple or a plain character.
fragment parse_atom() {
    const uint32_t c = current_character();
    switch (c) {
    case '(': {
        if (compilation.depth >= PATTERN_MAX_GROUP_DEPTH) {
            if (!compilation.quiet)
                report_error(ERROR_PLAIN, 0, compilation.line, msg::C1347E, compilation.type_name,
                             int(PATTERN_MAX_GROUP_DEPTH));
            throw pattern_error{PATTERN_TOO_DEEP};
        }
        advance();
        ++compilation.depth;
        fragment inner = parse_expression();
        if (!at(')')) fail_expecting(PAREN_EXPECTED, PATTERN_PAREN_EXPECTED);
        advance();
        --compilation.depth;
        return inner;
    }
    case '[':
        return parse_class();
    case '.':
        advance();
        return ranges_piece({{0, 9}, {14, LAST_CHARACTER}});
    case '\\': {
        advance();
        if (!has_character()) fail_unexpected_end();
        const uint32_t letter = current_character();
        advance();
        if (letter == 'b') {
            fragment piece;
            piece.start = new_state();
            pattern_transition* t = add_transition(piece.start, PATTERN_WORD_BOUNDARY);
            piece.exits.push_back(&t->target);
            return piece;
        }
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
        if (class_escape_ranges(letter, false, ranges)) return ranges_piece(ranges);
        const uint32_t single = letter == 'r' ? 13 : letter == 't' ? 9 : letter;
        return ranges_piece({{single, single}});
    }
    case '{': {
        uint32_t quadruple = 0;
        if (read_quadruple(&quadruple)) return ranges_piece({{quadruple, quadruple}});
        advance();
        return ranges_piece({{'{', '{'}});
    }
    case '#':
    case ')':
    case '*':
    case '+':
    case '?':
    case ']':
        fail_illegal(describe_current(), PATTERN_ILLEGAL_CHARACTER);
    default:
        advance();
        return ranges_piece({{c, c}});
    }
}

// A decimal counter of a '#' operator; A0913E above LARGEST_COUNTER.
uint32_t read_counter() {
    std::string digits;
    uint64_t value = 0;
    while (has_character() && current_character() >= '0' && current_character() <= '9') {
        digits += char(current_character());
        if (value <= LARGEST_COUNTER) value = value * 10 + (current_character() - '0');
        advance();
    }
    if (value > LARGEST_COUNTER) {
        if (!compilation.quiet)
            report_error(ERROR_PLAIN, 0, compilation.line, msg::A0913E, digits.c_str(), compilation.type_name);
        throw pattern_error{PATTERN_COUNTER_TOO_LARGE};
    }
    return uint32_t(value);
}

bool at_digit() {
    return has_character() && current_character() >= '0' && current_character() <= '9';
}

// A new state holding two empty transitions: to `to` and to a pending exit.
pattern_state* choice_state(pattern_state* to, pattern_state*** pending) {
    pattern_state* state = new_state();
    add_transition(state, PATTERN_EMPTY)->target = to;
    *pending = &add_transition(state, PATTERN_EMPTY)->target;
    return state;
}

// The quantifiers of a piece. `*` and `?` put a state of their own in front of the piece,
// so that leaving the loop is possible only between whole passes of the piece (a loop
// inside the piece that comes back to its first state must not find an exit there).
fragment apply_star(fragment piece) {
    if (piece.start == nullptr) return piece;
    pattern_state** exit = nullptr;
    pattern_state* entry = choice_state(piece.start, &exit);
    patch(piece.exits, entry);
    fragment result;
    result.start = entry;
    result.exits.push_back(exit);
    return result;
}

fragment apply_optional(fragment piece) {
    if (piece.start == nullptr) return piece;
    pattern_state** exit = nullptr;
    piece.start = choice_state(piece.start, &exit);
    piece.exits.push_back(exit);
    return piece;
}

fragment apply_plus(fragment piece) {
    if (piece.start == nullptr) return piece;
    pattern_state** exit = nullptr;
    pattern_state* again = choice_state(piece.start, &exit);
    patch(piece.exits, again);
    piece.exits.assign(1, exit);
    return piece;
}

// piece#(minimum, maximum): a head state (the kind-5 transition) before the piece and a
// tail state (kind 6) after it. #(0,0) removes the piece: its states (all made after
// `before`) are cut from the chain.
fragment apply_repetition(fragment piece, uint32_t minimum, uint32_t maximum, pattern_state* before) {
    if (piece.start == nullptr) return piece;
    if (minimum == 0 && maximum == 0) {
        cut_chain_after(before);
        return fragment{};
    }
    pattern_state* head = new_state();
    pattern_transition* repeat = add_transition(head, PATTERN_REPEAT_HEAD);
    repeat->target = piece.start;
    repeat->low = minimum;
    repeat->high = maximum;
    pattern_state* tail = new_state();
    add_transition(tail, PATTERN_REPEAT_TAIL)->target = head;
    patch(piece.exits, tail);
    fragment result;
    result.start = head;
    result.exits.push_back(&repeat->exit);
    return result;
}

// An atom and its quantifiers.
fragment parse_piece() {
    pattern_state* before = compilation.last;
    fragment piece = parse_atom();
    for (;;) {
        if (at('*')) {
            advance();
            piece = apply_star(std::move(piece));
        } else if (at('+')) {
            advance();
            piece = apply_plus(std::move(piece));
        } else if (at('?')) {
            advance();
            piece = apply_optional(std::move(piece));
        } else if (at('#')) {
            advance();
            uint32_t minimum = 0;
            uint32_t maximum = 0;
            if (at_digit()) {
                minimum = maximum = current_character() - '0';
                advance();
            } else if (at('(')) {
                advance();
                const bool first_given = at_digit();
                if (first_given) minimum = read_counter();
                if (at(',')) {
                    advance();
                    maximum = at_digit() ? read_counter() : PATTERN_UNBOUNDED;
                } else {
                    maximum = minimum;
                }
                if (!at(')')) fail_expecting(PAREN_EXPECTED, PATTERN_PAREN_EXPECTED);
                advance();
                if (maximum < minimum) {
                    if (!compilation.quiet)
                        report_error(ERROR_PLAIN, 0, compilation.line, msg::A0914E, int(minimum), int(maximum),
                                     compilation.type_name);
                    throw pattern_error{PATTERN_COUNTERS_REVERSED};
                }
            } else {
                fail_expecting(COUNTER_EXPECTED, PATTERN_COUNTER_EXPECTED);
            }
            piece = apply_repetition(std::move(piece), minimum, maximum, before);
        } else {
            return piece;
        }
    }
}

// Pieces up to '|', the end, or a ')' that closes an open group.
fragment parse_sequence() {
    fragment sequence;
    while (has_character() && !at('|') && !(at(')') && compilation.depth > 0)) {
        fragment piece = parse_piece();
        if (piece.start == nullptr) continue;
        if (sequence.start == nullptr) {
            sequence = std::move(piece);
        } else {
            patch(sequence.exits, piece.start);
            sequence.exits = std::move(piece.exits);
        }
    }
    return sequence;
}

// Adds to `choice` an empty transition into the alternative (or, for an empty
// alternative, one whose own target is the pending exit).
void add_alternative(pattern_state* choice, fragment& alternative, std::vector<pattern_state**>& exits) {
    pattern_transition* t = add_transition(choice, PATTERN_EMPTY);
    if (alternative.start == nullptr) {
        exits.push_back(&t->target);
        return;
    }
    t->target = alternative.start;
    exits.insert(exits.end(), alternative.exits.begin(), alternative.exits.end());
}

// Sequences separated by '|': each '|' makes a state with empty transitions to the
// alternatives so far and to the next one.
fragment parse_expression() {
    fragment result = parse_sequence();
    while (at('|')) {
        advance();
        fragment next = parse_sequence();
        pattern_state* choice = new_state();
        std::vector<pattern_state**> exits;
        add_alternative(choice, result, exits);
        add_alternative(choice, next, exits);
        result.start = choice;
        result.exits = std::move(exits);
    }
    return result;
}

// The expression as its complement when it is the special one; otherwise as written.
bool is_special_pattern(const uint32_t* code_points, int32_t length) {
    if (length != int32_t(sizeof(SPECIAL_PATTERN) - 1)) return false;
    for (int32_t i = 0; i < length; ++i)
        if (code_points[i] != uint32_t(SPECIAL_PATTERN[i])) return false;
    return true;
}

} // namespace

void pattern_reset() {
    compilation = pattern_compilation{};
}

int compile_pattern(const uint32_t* code_points, int32_t length, pattern_state** start, bool quiet,
                    int32_t line, const char* type_name, bool* negated) {
    *start = nullptr;
    *negated = false;
    static uint32_t complement[sizeof(SPECIAL_COMPLEMENT) - 1];
    if (code_points != nullptr && is_special_pattern(code_points, length)) {
        for (size_t i = 0; i < sizeof(SPECIAL_COMPLEMENT) - 1; ++i)
            complement[i] = uint8_t(SPECIAL_COMPLEMENT[i]);
        code_points = complement;
        length = int32_t(sizeof(SPECIAL_COMPLEMENT) - 1);
        *negated = true;
    }
    compilation = pattern_compilation{};
    compilation.input = code_points;
    compilation.length = code_points == nullptr || length < 0 ? 0 : length;
    compilation.quiet = quiet;
    compilation.line = line;
    compilation.type_name = type_name != nullptr ? type_name : "";
    try {
        fragment whole = parse_expression();
        // The only way back here with characters left is a ')' outside any group.
        if (has_character()) fail_illegal(describe_current(), PATTERN_ILLEGAL_CHARACTER);
        patch(whole.exits, nullptr);
        if (compilation.last != nullptr) compilation.last->next = compilation.first;
        *start = whole.start;
    } catch (const pattern_error& error) {
        cut_chain_after(nullptr);
        compilation = pattern_compilation{};
        *negated = false;
        return error.code;
    }
    compilation = pattern_compilation{};
    return PATTERN_OK;
}

uint32_t* flatten_pattern(pattern_state* start, uint32_t* word_count) {
    *word_count = 0;
    if (start == nullptr) return nullptr;
    uint64_t words = 1;
    uint32_t states = 0;
    pattern_state* state = start;
    do {
        state->mark = states++;
        for (pattern_transition* t = state->transitions; t != nullptr; t = t->next)
            words += 1 + (t->kind == PATTERN_CHARACTER ? 2 : t->kind == PATTERN_RANGE ? 3
                                                         : t->kind == PATTERN_REPEAT_HEAD ? 4 : 1);
        ++words;
        state = state->next;
    } while (state != nullptr && state != start);
    if (words * sizeof(uint32_t) > UINT32_MAX) return nullptr;
    uint32_t* flat = static_cast<uint32_t*>(getmem(uint32_t(words * sizeof(uint32_t))));
    auto index = [](const pattern_state* s) { return s == nullptr ? PATTERN_ACCEPT : s->mark; };
    uint32_t* w = flat;
    *w++ = states;
    state = start;
    do {
        for (pattern_transition* t = state->transitions; t != nullptr; t = t->next) {
            *w++ = t->kind;
            *w++ = index(t->target);
            switch (t->kind) {
            case PATTERN_CHARACTER:
                *w++ = t->low;
                break;
            case PATTERN_RANGE:
                *w++ = t->low;
                *w++ = t->high;
                break;
            case PATTERN_REPEAT_HEAD:
                *w++ = index(t->exit);
                *w++ = t->low;
                *w++ = t->high;
                break;
            default:
                break;
            }
        }
        *w++ = 0;
        state = state->next;
    } while (state != nullptr && state != start);
    *word_count = uint32_t(words);
    return flat;
}

int match_pattern(pattern_state* start, const uint32_t* code_points, int32_t length) {
    const size_t count = length < 0 ? 0 : size_t(length);
    if (start == nullptr) return count == 0 ? PATTERN_MATCHES : PATTERN_DOES_NOT_MATCH;
    if (start->flat == nullptr) start->flat = flatten_pattern(start, &start->flat_words);
    return pattern_match_flat(start->flat, start->flat_words, code_points, count, 0);
}

range_list* full_alphabet() {
    return all_characters_range();
}
