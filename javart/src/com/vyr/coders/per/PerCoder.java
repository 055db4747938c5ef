// The PER helpers that generated encoder and decoder methods call.
package com.vyr.coders.per;

public class PerCoder {
    public PerCoder() {
    }
}
