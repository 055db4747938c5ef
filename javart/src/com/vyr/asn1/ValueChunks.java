// Large values built in parts. The JVM limits the code of one method, the class initializer
// among them, to 65535 octets: a generated list constant whose elements would exceed that
// fills its array through chunks, each the body of a lambda and so a method of its own, and
// a long octet string constant is held by string constants.
package com.vyr.asn1;

public final class ValueChunks {
    private ValueChunks() {
    }

    /** A part of the elements: stores them from the index `at` on and gives the next free index. */
    @FunctionalInterface
    public interface Chunk<T> {
        int fill(T[] elements, int at);
    }

    /**
     * The octets that the texts hold, one in each character (its low eight bits), text after
     * text: a long octet string constant is one string constant, not one instruction for each
     * octet.
     */
    public static byte[] octets(String... texts) {
        int length = 0;
        for (String text : texts)
            length += text.length();
        byte[] out = new byte[length];
        int at = 0;
        for (String text : texts)
            for (int i = 0; i < text.length(); ++i)
                out[at++] = (byte) text.charAt(i);
        return out;
    }

    /** The array filled by the chunks in turn, which must give every element. */
    @SafeVarargs
    public static <T> T[] fill(T[] elements, Chunk<T>... chunks) {
        int at = 0;
        for (Chunk<T> chunk : chunks)
            at = chunk.fill(elements, at);
        if (at != elements.length)
            throw new IllegalStateException("the chunks give " + at + " of the " + elements.length + " elements");
        return elements;
    }
}
