// Permitted characters spread over several rows: a search tree of their ranges.
package com.vyr.metadata;

public class MultiplanePermittedAlphabet {
    public final PANode tree;

    public MultiplanePermittedAlphabet(PANode tree) {
        this.tree = tree;
    }
}
