// The trace record of the index of the chosen alternative and its flags.
package com.vyr.coders.per.debug;

public class PerTraceChoice extends PerTraceRecord {
    public PerTraceChoice(Object... parts) {
        super("choice", parts);
    }
}
