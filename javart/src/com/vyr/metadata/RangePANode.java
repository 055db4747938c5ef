// A node of a run of permitted characters.
package com.vyr.metadata;

public class RangePANode extends PANode {
    public final int first;
    public final int last;

    public RangePANode(PANode left, PANode right, int index, int first, int last) {
        super(left, right, index);
        this.first = first;
        this.last = last;
    }

    @Override
    protected int low() {
        return first;
    }

    @Override
    protected int high() {
        return last;
    }
}
