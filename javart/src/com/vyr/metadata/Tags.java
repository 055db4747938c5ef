// The tags of a type in the 16-bit form of the descriptors, and under E-XER the type's XML
// name, namespace and encoding-instruction properties.
package com.vyr.metadata;

public final class Tags {
    /** The tag words, outermost first: class in bits 14-15, number in bits 0-13; null when untagged. */
    public final short[] tags;
    /** The E-XER data of the type; null without E-XER. */
    public final XTags xtags;

    public Tags(short[] tags) {
        this(tags, null);
    }

    public Tags(short[] tags, XTags xtags) {
        this.tags = tags;
        this.xtags = xtags;
    }

    public int count() {
        return tags == null ? 0 : tags.length;
    }
}
