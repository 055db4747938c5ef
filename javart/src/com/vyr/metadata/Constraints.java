// The root of every constraint descriptor.
package com.vyr.metadata;

public class Constraints {
    protected Constraints() {
    }
}
