// Value bounds beyond the range of a long.
package com.vyr.metadata;

public class HugeBounds {
    protected HugeBounds() {
    }
}
