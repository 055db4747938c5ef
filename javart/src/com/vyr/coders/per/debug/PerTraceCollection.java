// The trace record of a SET or SEQUENCE begins (extensible, extensions present).
package com.vyr.coders.per.debug;

public class PerTraceCollection extends PerTraceRecord {
    public PerTraceCollection(Object... parts) {
        super("collection", parts);
    }
}
