// The processing instructions or comments of a PI-OR-COMMENT instruction by position: before
// the start tag, before the value, after the value and after the end tag (null: none).
package com.vyr.metadata;

public final class XPiORComment {
    public final String beforeTag;
    public final String beforeValue;
    public final String afterValue;
    public final String afterTag;

    public XPiORComment(String beforeTag, String beforeValue, String afterValue, String afterTag) {
        this.beforeTag = beforeTag;
        this.beforeValue = beforeValue;
        this.afterValue = afterValue;
        this.afterTag = afterTag;
    }
}
