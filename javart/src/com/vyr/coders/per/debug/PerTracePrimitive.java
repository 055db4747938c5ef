// The trace record of the field of a simple value (bits, offset, extensible, outside the root, length).
package com.vyr.coders.per.debug;

public class PerTracePrimitive extends PerTraceRecord {
    public PerTracePrimitive(Object... parts) {
        super("primitive", parts);
    }
}
