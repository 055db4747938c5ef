// The trace record of a component, alternative or element ends.
package com.vyr.coders.per.debug;

public class PerTraceEndItem extends PerTraceRecord {
    public PerTraceEndItem(Object... parts) {
        super("end", parts);
    }
}
