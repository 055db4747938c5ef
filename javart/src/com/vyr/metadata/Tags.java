// The tags of a type in the 16-bit form of the descriptors.
package com.vyr.metadata;

public final class Tags {
    /** The tag words, outermost first: class in bits 14-15, number in bits 0-13; null when untagged. */
    public final short[] tags;

    public Tags(short[] tags) {
        this.tags = tags;
    }

    public int count() {
        return tags == null ? 0 : tags.length;
    }
}
