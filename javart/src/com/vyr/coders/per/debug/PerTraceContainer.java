// The trace record of a list or a fragment of it (extensible, outside the root, count, fragment, more).
package com.vyr.coders.per.debug;

public class PerTraceContainer extends PerTraceRecord {
    public PerTraceContainer(Object... parts) {
        super("list", parts);
    }
}
