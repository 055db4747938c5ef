// The trace record of a contained value begins (the coder, whether the record ends it).
package com.vyr.coders.per.debug;

public class PerTraceBeginContaining extends PerTraceRecord {
    public PerTraceBeginContaining(Object... parts) {
        super("begin contained value", parts);
    }
}
