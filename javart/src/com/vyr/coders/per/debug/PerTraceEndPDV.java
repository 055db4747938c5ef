// The trace record of a value of a named type ends (the bits written or read).
package com.vyr.coders.per.debug;

public class PerTraceEndPDV extends PerTraceRecord {
    public PerTraceEndPDV(Object... parts) {
        super("end, bits", parts);
    }
}
