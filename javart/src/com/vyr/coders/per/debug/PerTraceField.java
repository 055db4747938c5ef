// The trace record of a component begins (its name and type).
package com.vyr.coders.per.debug;

public class PerTraceField extends PerTraceRecord {
    public PerTraceField(Object... parts) {
        super("field", parts);
    }
}
