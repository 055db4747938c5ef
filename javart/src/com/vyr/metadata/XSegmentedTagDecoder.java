// A tag decoder made of segments tried in order, and the position of the component that
// takes any other name (-1: none).
package com.vyr.metadata;

public final class XSegmentedTagDecoder extends XTagDecoder {
    public final XTagDecoder[] segments;
    public final int otherIndex;

    public XSegmentedTagDecoder(XTagDecoder[] segments, int otherIndex) {
        this.segments = segments;
        this.otherIndex = otherIndex;
    }

    public XSegmentedTagDecoder(XTagDecoder[] segments) {
        this(segments, -1);
    }

    @Override
    public int decode(String uri, String local) {
        if (segments != null)
            for (XTagDecoder segment : segments) {
                int index = segment == null ? -1 : segment.decode(uri, local);
                if (index >= 0) return index;
            }
        return otherIndex;
    }
}
