// The ISO 8601 text of a time value as the coders that write a time type's fields from its
// text (the OER and PER forms) read it: the text between a cursor and an end, the readers of
// single characters and digit runs they share, and the failure they raise when the text is not
// of the form, which each coder turns into its own exception with the value's text.
package com.vyr.coders.walk;

public abstract class TimeText {
    /** The text being read, the cursor and the end of the part being read. */
    protected String text;
    protected int p;
    protected int end;

    /** A fault of the text or of the input; the callers turn it into their exception. */
    public static final class Failure extends Exception {
        private static final long serialVersionUID = 1L;

        public Failure(String message) {
            super(message, null, false, false);
        }
    }

    /** Starts reading `text` from `from` up to `to`. */
    protected final void readFrom(String text, int from, int to) {
        this.text = text;
        this.p = from;
        this.end = to;
    }

    protected static Failure bad() {
        return new Failure("does not have the form of its type");
    }

    protected static Failure bad(String field, long value) {
        return new Failure("has the " + field + " " + value + ", outside its range");
    }

    /** The character at `i`, or '\0' past the end. */
    protected final char at(int i) {
        return i < end ? text.charAt(i) : '\0';
    }

    protected static boolean isDigit(char c) {
        return c >= '0' && c <= '9';
    }

    protected final void expect(char c) throws Failure {
        if (at(p) != c) throw bad();
        ++p;
    }

    /** Exactly `count` digits at the cursor. */
    protected final int takeDigits(int count) throws Failure {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            char c = at(p);
            if (!isDigit(c)) throw bad();
            value = value * 10 + (c - '0');
            ++p;
        }
        return value;
    }

    /** The run of digits at the cursor, at most `limit`; `count[0]` gets its length. */
    protected final long takeDigitRun(int[] count, long limit) throws Failure {
        long value = 0;
        int n = 0;
        while (isDigit(at(p))) {
            value = value * 10 + (at(p) - '0');
            if (value > limit) throw bad();
            ++p;
            ++n;
        }
        count[0] = n;
        return value;
    }
}
