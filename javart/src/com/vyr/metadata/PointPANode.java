// A node of one permitted character.
package com.vyr.metadata;

public class PointPANode extends PANode {
    public final int character;

    public PointPANode(PANode left, PANode right, int index, int character) {
        super(left, right, index);
        this.character = character;
    }

    @Override
    protected int low() {
        return character;
    }

    @Override
    protected int high() {
        return character;
    }
}
