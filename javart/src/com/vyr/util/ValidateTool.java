// Checks of generated validate() methods that are more than one comparison.
package com.vyr.util;

public final class ValidateTool {
    private ValidateTool() {
    }

    /**
     * Whether every character of the text lies in one of the ranges, given as pairs of
     * first and last code point.
     */
    public static boolean inAlphabet(String text, int[] ranges) {
        if (text == null) return false;
        for (int i = 0; i < text.length();) {
            int c = text.codePointAt(i);
            boolean found = false;
            for (int r = 0; r + 1 < ranges.length && !found; r += 2)
                found = ranges[r] <= c && c <= ranges[r + 1];
            if (!found) return false;
            i += Character.charCount(c);
        }
        return true;
    }

    /** The number of characters (code points) of the text. */
    public static int charCount(String text) {
        return text == null ? 0 : text.codePointCount(0, text.length());
    }
}
