// Reading ahead of the current token through the input stack: the whole lexer state is
// suspended, the current token's position is re-read in a nested input with the lexer's
// reporting off, so that a parser can read as far as it needs to decide; dropping the
// nested input puts the lexer back at the token where it began, with every lexer state
// as it was.
//
// Unlike peek_tokens this has no limit of three tokens; it holds one level of the input
// stack while it lasts (two outside the phases that re-read text in place).
#pragma once

class nested_read {
public:
    // With `active` false nothing happens (the caller is already positioned and reads
    // on in the current input).
    explicit nested_read(bool active = true);
    // Drops the nested input when finish was not called (an exception is on its way: a
    // failure to go back is then not reported a second time).
    ~nested_read();
    nested_read(const nested_read&) = delete;
    nested_read& operator=(const nested_read&) = delete;

    // Drops the nested input: the lexer is back at the token where the read began.
    void finish();

private:
    bool active_;
    bool saved_reporting_ = false;
};
