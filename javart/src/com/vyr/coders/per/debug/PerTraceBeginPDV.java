// The trace record of a value of a named type begins (the reference and built-in names).
package com.vyr.coders.per.debug;

public class PerTraceBeginPDV extends PerTraceRecord {
    public PerTraceBeginPDV(Object... parts) {
        super("begin", parts);
    }
}
