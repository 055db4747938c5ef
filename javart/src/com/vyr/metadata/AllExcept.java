// Every value except those of the operand.
package com.vyr.metadata;

public class AllExcept extends Constraints {
    public final Constraints operand;

    public AllExcept(Constraints operand) {
        this.operand = operand;
    }
}
