// The trace record of the coding failed (the exception).
package com.vyr.coders.per.debug;

public class PerTraceException extends PerTraceRecord {
    public PerTraceException(Object... parts) {
        super("failed", parts);
    }
}
