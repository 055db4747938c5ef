// The trace record of the contents of a simple value.
package com.vyr.coders.per.debug;

public class PerTraceContents extends PerTraceRecord {
    public PerTraceContents(Object... parts) {
        super("contents", parts);
    }
}
