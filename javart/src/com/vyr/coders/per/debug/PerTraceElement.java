// The trace record of a list element begins (its index).
package com.vyr.coders.per.debug;

public class PerTraceElement extends PerTraceRecord {
    public PerTraceElement(Object... parts) {
        super("element", parts);
    }
}
