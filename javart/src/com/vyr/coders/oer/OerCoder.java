// The OER helpers that generated encoder and decoder methods call.
package com.vyr.coders.oer;

public class OerCoder {
    public OerCoder() {
    }
}
