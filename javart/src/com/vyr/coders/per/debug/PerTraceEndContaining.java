// The trace record of a contained value ends.
package com.vyr.coders.per.debug;

public class PerTraceEndContaining extends PerTraceRecord {
    public PerTraceEndContaining(Object... parts) {
        super("end contained value", parts);
    }
}
