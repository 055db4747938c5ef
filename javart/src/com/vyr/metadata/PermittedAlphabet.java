// The permitted characters of one row of 256 characters.
package com.vyr.metadata;

public class PermittedAlphabet {
    public final String chars;

    public PermittedAlphabet(String chars) {
        this.chars = chars;
    }
}
