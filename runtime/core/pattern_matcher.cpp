// The PATTERN matcher over the flat form (see pattern_matcher.h): the flat words are
// checked and decoded once per call, then the value is read one position at a time
// while the set of live (state, counters) pairs is carried from each position to the
// next. Nothing here recurses, and each pair is taken up at most once per position.
#include "runtime/core/pattern_matcher.h"

#include <utility>
#include <vector>

namespace {

// One decoded transition. For kind 5: target is the body, a the exit, b the minimum and
// c the maximum; rep numbers the repetition (its counter's place in a pair).
struct flat_transition {
    uint32_t kind;
    uint32_t target;
    uint32_t a;
    uint32_t b;
    uint32_t c;
    uint32_t rep;
};

struct flat_automaton {
    std::vector<uint32_t> first; // per state, its first transition; one more entry at the end
    std::vector<flat_transition> transitions;
    uint32_t repeats = 0; // kind-5 transitions
};

// Words that follow the kind word, by kind; 0 for a kind that does not exist.
uint32_t operand_words(uint32_t kind) {
    switch (kind) {
    case PATTERN_CHARACTER:
        return 2;
    case PATTERN_RANGE:
        return 3;
    case PATTERN_ANY:
    case PATTERN_WORD_BOUNDARY:
    case PATTERN_REPEAT_TAIL:
    case PATTERN_EMPTY:
        return 1;
    case PATTERN_REPEAT_HEAD:
        return 4;
    default:
        return 0;
    }
}

// Decodes and checks the flat words into `out`; false when they are not a valid flat
// form. No words, or a state count of 0 with nothing after it, is the empty expression.
bool decode_flat(const uint32_t* words, size_t word_count, flat_automaton& out) {
    out.first.clear();
    out.transitions.clear();
    out.repeats = 0;
    if (word_count == 0) {
        out.first.push_back(0);
        return true;
    }
    if (words == nullptr) return false;
    const uint32_t states = words[0];
    if (states == PATTERN_ACCEPT) return false;
    // Each state takes at least its closing word, so a count beyond the words is bad.
    if (states > word_count - 1) return false;
    auto state_or_accept = [states](uint32_t index) { return index < states || index == PATTERN_ACCEPT; };
    size_t at = 1;
    for (uint32_t s = 0; s < states; ++s) {
        out.first.push_back(uint32_t(out.transitions.size()));
        for (;;) {
            if (at >= word_count) return false;
            const uint32_t word = words[at++];
            if (word == 0) break;
            const uint32_t operands = operand_words(word);
            if (operands == 0 || word_count - at < operands) return false;
            flat_transition t{word, words[at], 0, 0, 0, 0};
            if (operands > 1) t.a = words[at + 1];
            if (operands > 2) t.b = words[at + 2];
            if (operands > 3) t.c = words[at + 3];
            at += operands;
            switch (word) {
            case PATTERN_REPEAT_HEAD:
                if (t.target >= states || !state_or_accept(t.a) || t.b > t.c) return false;
                t.rep = out.repeats++;
                break;
            case PATTERN_REPEAT_TAIL:
                if (t.target >= states) return false;
                break;
            default:
                if (!state_or_accept(t.target)) return false;
                break;
            }
            out.transitions.push_back(t);
        }
    }
    out.first.push_back(uint32_t(out.transitions.size()));
    if (at != word_count) return false;
    // A tail must lead to a state whose first transition is a repetition head.
    for (const flat_transition& t : out.transitions) {
        if (t.kind != PATTERN_REPEAT_TAIL) continue;
        const uint32_t head = out.first[t.target];
        if (head == out.first[t.target + 1] || out.transitions[head].kind != PATTERN_REPEAT_HEAD) return false;
    }
    return true;
}

// A set of pairs of one position: each pair is `width` words (the state, then one
// counter per repetition), kept in insertion order so that the set is also the queue of
// pairs still to take up. With no repetitions a pair is its state alone and membership is
// a stamp per state; otherwise an open-addressing table of pair numbers.
class pair_set {
public:
    void start(size_t width, uint32_t states) {
        width_ = width;
        words_.clear();
        count_ = 0;
        if (width_ == 1) {
            stamps_.assign(states, 0);
            generation_ = 1;
        } else {
            slots_.assign(64, 0);
        }
    }

    // Empties the set, keeping its memory.
    void clear() {
        words_.clear();
        count_ = 0;
        if (width_ == 1) {
            if (++generation_ == 0) {
                stamps_.assign(stamps_.size(), 0);
                generation_ = 1;
            }
        } else {
            slots_.assign(slots_.size(), 0);
        }
    }

    // Adds the pair unless it is there; true when it was added.
    bool insert(const uint32_t* pair) {
        if (width_ == 1) {
            uint32_t& stamp = stamps_[pair[0]];
            if (stamp == generation_) return false;
            stamp = generation_;
            append(pair);
            return true;
        }
        if ((count_ + 1) * 2 > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        for (size_t slot = hash(pair) & mask;; slot = (slot + 1) & mask) {
            const uint32_t held = slots_[slot];
            if (held == 0) {
                append(pair);
                slots_[slot] = uint32_t(count_);
                return true;
            }
            if (same(at(held - 1), pair)) return false;
        }
    }

    size_t size() const { return count_; }
    const uint32_t* at(size_t index) const { return words_.data() + index * width_; }

    void swap(pair_set& other) {
        std::swap(width_, other.width_);
        words_.swap(other.words_);
        std::swap(count_, other.count_);
        stamps_.swap(other.stamps_);
        std::swap(generation_, other.generation_);
        slots_.swap(other.slots_);
    }

private:
    void append(const uint32_t* pair) {
        words_.insert(words_.end(), pair, pair + width_);
        ++count_;
    }
    bool same(const uint32_t* a, const uint32_t* b) const {
        for (size_t i = 0; i < width_; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    size_t hash(const uint32_t* pair) const {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (size_t i = 0; i < width_; ++i) {
            h ^= pair[i];
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 29;
        }
        return size_t(h);
    }
    void grow() {
        slots_.assign(slots_.size() * 2, 0);
        const size_t mask = slots_.size() - 1;
        for (size_t i = 0; i < count_; ++i) {
            size_t slot = hash(at(i)) & mask;
            while (slots_[slot] != 0)
                slot = (slot + 1) & mask;
            slots_[slot] = uint32_t(i + 1);
        }
    }

    size_t width_ = 1;
    std::vector<uint32_t> words_;
    size_t count_ = 0;
    std::vector<uint32_t> stamps_;
    uint32_t generation_ = 1;
    std::vector<uint32_t> slots_;
};

// Whether the value has a word character at index i (false outside the value).
bool word_at(const uint32_t* codes, size_t length, size_t i, bool before_start) {
    if (before_start || i >= length) return false;
    return is_word_character(codes[i]);
}

} // namespace

bool is_word_character(uint32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool pattern_flat_extent(const uint32_t* words, size_t* word_count) {
    *word_count = 0;
    if (words == nullptr) return true;
    const uint32_t states = words[0];
    if (states == PATTERN_ACCEPT) return false;
    size_t at = 1;
    for (uint32_t s = 0; s < states; ++s) {
        for (;;) {
            const uint32_t word = words[at++];
            if (word == 0) break;
            const uint32_t operands = operand_words(word);
            if (operands == 0) return false;
            at += operands;
        }
    }
    *word_count = at;
    return true;
}

bool pattern_flat_valid(const uint32_t* words, size_t word_count) {
    flat_automaton automaton;
    return decode_flat(words, word_count, automaton);
}

uint64_t pattern_default_step_limit(uint32_t states, size_t length) {
    const uint64_t per_position = PATTERN_STEPS_PER_STATE_AND_CHARACTER * uint64_t(states);
    if (uint64_t(length) == UINT64_MAX) return UINT64_MAX;
    const uint64_t positions = uint64_t(length) + 1;
    if (per_position > UINT64_MAX / positions) return UINT64_MAX;
    const uint64_t limit = per_position * positions;
    return limit > PATTERN_MIN_STEP_LIMIT ? limit : PATTERN_MIN_STEP_LIMIT;
}

int pattern_match_flat(const uint32_t* words, size_t word_count, const uint32_t* codes, size_t length,
                       uint64_t step_limit) {
    flat_automaton automaton;
    if (!decode_flat(words, word_count, automaton)) return PATTERN_MALFORMED;
    const uint32_t states = uint32_t(automaton.first.size() - 1);
    if (states == 0) return length == 0 ? PATTERN_MATCHES : PATTERN_DOES_NOT_MATCH;
    if (length > 0 && codes == nullptr) return PATTERN_MALFORMED;
    if (step_limit == 0) step_limit = pattern_default_step_limit(states, length);

    const size_t width = size_t(automaton.repeats) + 1;
    const uint64_t live_pairs_limit = PATTERN_MAX_LIVE_WORDS / width;
    pair_set here;
    pair_set after;
    here.start(width, states);
    after.start(width, states);
    std::vector<uint32_t> pair(width, 0);
    std::vector<uint32_t> node(width, 0); // the pair being taken up (the sets move as they grow)
    here.insert(pair.data());             // the start state with every counter 0
    uint64_t steps = 0;

    for (size_t p = 0;; ++p) {
        const bool at_end = p == length;
        const uint32_t c = at_end ? 0 : codes[p];
        const bool boundary = word_at(codes, length, p - 1, p == 0) != word_at(codes, length, p, false);
        for (size_t i = 0; i < here.size(); ++i) {
            if (++steps > step_limit) return PATTERN_STEP_LIMIT;
            node.assign(here.at(i), here.at(i) + width);
            const uint32_t state = node[0];
            // A move that reads nothing: to accept (a match at the end) or to another pair
            // of this position. `counter` replaces the counter of repetition `rep`.
            auto stay = [&](uint32_t target, uint32_t rep, uint32_t counter, bool set_counter) -> bool {
                if (target == PATTERN_ACCEPT) return at_end;
                pair = node;
                pair[0] = target;
                if (set_counter) pair[1 + rep] = counter;
                here.insert(pair.data());
                return false;
            };
            for (uint32_t k = automaton.first[state]; k < automaton.first[state + 1]; ++k) {
                const flat_transition& t = automaton.transitions[k];
                bool reads = false;
                switch (t.kind) {
                case PATTERN_CHARACTER:
                    reads = !at_end && c == t.a;
                    break;
                case PATTERN_RANGE:
                    reads = !at_end && c >= t.a && c <= t.b;
                    break;
                case PATTERN_ANY:
                    reads = !at_end;
                    break;
                case PATTERN_WORD_BOUNDARY:
                    if (boundary && stay(t.target, 0, 0, false)) return PATTERN_MATCHES;
                    break;
                case PATTERN_EMPTY:
                    if (stay(t.target, 0, 0, false)) return PATTERN_MATCHES;
                    break;
                case PATTERN_REPEAT_HEAD:
                    // Entering the repetition: no pass done yet. The exit is open at once
                    // when the minimum is 0; a counter is 0 again once its repetition is
                    // left, so that pairs differing only in dead counters are one pair.
                    if (t.c != 0 && stay(t.target, t.rep, 0, true)) return PATTERN_MATCHES;
                    if (t.b == 0 && stay(t.a, t.rep, 0, true)) return PATTERN_MATCHES;
                    break;
                case PATTERN_REPEAT_TAIL: {
                    const flat_transition& head = automaton.transitions[automaton.first[t.target]];
                    uint64_t done = uint64_t(node[1 + head.rep]) + 1;
                    const bool unbounded = head.c == PATTERN_UNBOUNDED;
                    // Without a maximum, every count past the minimum behaves alike.
                    if (unbounded && done > head.b) done = head.b;
                    if ((unbounded || done < head.c) && stay(head.target, head.rep, uint32_t(done), true))
                        return PATTERN_MATCHES;
                    if (done >= head.b && stay(head.a, head.rep, 0, true)) return PATTERN_MATCHES;
                    break;
                }
                default:
                    break;
                }
                if (!reads) continue;
                if (t.target == PATTERN_ACCEPT) {
                    if (p + 1 == length) return PATTERN_MATCHES;
                    continue;
                }
                pair = node;
                pair[0] = t.target;
                after.insert(pair.data());
            }
            if (uint64_t(here.size()) + after.size() > live_pairs_limit) return PATTERN_STEP_LIMIT;
        }
        if (at_end || after.size() == 0) return PATTERN_DOES_NOT_MATCH;
        here.swap(after);
        after.clear();
    }
}
