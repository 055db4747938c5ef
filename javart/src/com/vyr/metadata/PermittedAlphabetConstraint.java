// The characters the value may hold: a PermittedAlphabet, WidePermittedAlphabet,
// MultiplanePermittedAlphabet, or the PAInfo of a whole standard alphabet.
package com.vyr.metadata;

public class PermittedAlphabetConstraint extends Constraints {
    public final Object alphabet;

    public PermittedAlphabetConstraint(Object alphabet) {
        this.alphabet = alphabet;
    }
}
