// Value or size bounds of a type.
package com.vyr.metadata;

public class Bounds {
    protected Bounds() {
    }
}
