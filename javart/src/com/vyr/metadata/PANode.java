// A node of the search tree of permitted characters: its subtrees and the index of its
// first character among the permitted ones.
package com.vyr.metadata;

public abstract class PANode {
    public final PANode left;
    public final PANode right;
    public final int index;

    protected PANode(PANode left, PANode right, int index) {
        this.left = left;
        this.right = right;
        this.index = index;
    }

    protected abstract int low();

    protected abstract int high();

    /** The index of the character among the permitted ones, -1 when it is not permitted. */
    public int indexOf(int c) {
        PANode node = this;
        while (node != null) {
            if (c < node.low()) node = node.left;
            else if (c > node.high()) node = node.right;
            else return node.index + (c - node.low());
        }
        return -1;
    }
}
