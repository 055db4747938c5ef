// The output of the BER and DER encoder methods: octets written back to front (see
// VYRRevOutputStream), read back with toByteArray once the outermost value is written.
package com.vyr.coders.ber;

public class EncoderOutput extends VYRRevOutputStream {
    public EncoderOutput() {
    }
}
