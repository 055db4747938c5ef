// Prints values in ASN.1 value notation; generated classes write their own parts through
// it, level by level.
package com.vyr.asn1printer;

import java.io.PrintStream;

public class DataPrinter {
    private int mIndent = 4;

    public DataPrinter() {
    }

    /** The number of blanks per nesting level (4 by default). */
    public void setIndentWidth(int width) {
        if (width < 0) throw new IllegalArgumentException("a negative indentation");
        mIndent = width;
    }

    public int getIndentWidth() {
        return mIndent;
    }

    /** Prints the value's text at the level. */
    public void print(Object value, PrintStream out, int level) throws DataPrinterException {
        if (value == null) throw new DataPrinterException("no value to print");
        out.print(" ".repeat(mIndent * level));
        out.println(value);
    }
}
