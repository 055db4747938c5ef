// The trace of the BER coder methods (-debug 2).
package com.vyr.coders.ber;

public class BerDebug {
    public BerDebug() {
    }
}
