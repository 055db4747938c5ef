// The BER helpers that generated encoder and decoder methods call.
package com.vyr.coders.ber;

public class BerCoder {
    public BerCoder() {
    }
}
