// The trace record of the presence bits of a preamble.
package com.vyr.coders.per.debug;

public class PerTraceComponents extends PerTraceRecord {
    public PerTraceComponents(Object... parts) {
        super("presence bits", parts);
    }
}
