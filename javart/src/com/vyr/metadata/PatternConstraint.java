// A PATTERN constraint: the compiled automaton of the expression, as the run-time's flat
// words.
package com.vyr.metadata;

public class PatternConstraint extends Constraints {
    public final int[] automaton;

    public PatternConstraint(int[] automaton) {
        this.automaton = automaton;
    }
}
