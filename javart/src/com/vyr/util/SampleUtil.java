// The base class of the sample programs that jalvern writes with -sampleCode: the
// indentation level of the value printers and the line break that starts an indented line.
package com.vyr.util;

import java.io.PrintStream;

public class SampleUtil {
    /** The nesting level of the value being printed; each level indents by two blanks. */
    public static int indentlevel = 0;

    protected SampleUtil() {
    }

    /** Ends the line and indents the next one by `level` levels (none for a negative level). */
    public static void newline(PrintStream s, int level) {
        s.println();
        for (int i = 0; i < level; ++i)
            s.print("  ");
    }
}
