// The XER helpers that generated encoder and decoder methods call.
package com.vyr.coders.xer;

public class XerCoder {
    public XerCoder() {
    }
}
