// The DER helpers that generated encoder methods call.
package com.vyr.coders.der;

public class DerCoder {
    public DerCoder() {
    }
}
