// The permitted characters of one row of a UniversalString alphabet, with the row's base.
package com.vyr.metadata;

public class WidePermittedAlphabet extends PermittedAlphabet {
    public final int row;

    public WidePermittedAlphabet(String chars, int row) {
        super(chars);
        this.row = row;
    }
}
