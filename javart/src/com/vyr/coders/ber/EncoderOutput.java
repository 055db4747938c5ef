// The output of the BER encoder methods: octets written back to front, so that each
// length is known when its contents are complete.
package com.vyr.coders.ber;

public class EncoderOutput {
    private byte[] mBuffer = new byte[64];
    private int mStart = mBuffer.length; // the first octet written so far

    public EncoderOutput() {
    }

    /** Puts one octet in front of what is written. */
    public void writeByte(int octet) {
        if (mStart == 0) grow();
        mBuffer[--mStart] = (byte) octet;
    }

    /** Puts octets in front of what is written, in their order. */
    public void writeBytes(byte[] octets) {
        for (int i = octets.length - 1; i >= 0; --i)
            writeByte(octets[i]);
    }

    public int size() {
        return mBuffer.length - mStart;
    }

    public byte[] toByteArray() {
        return java.util.Arrays.copyOfRange(mBuffer, mStart, mBuffer.length);
    }

    private void grow() {
        byte[] larger = new byte[mBuffer.length * 2];
        int used = size();
        System.arraycopy(mBuffer, mStart, larger, larger.length - used, used);
        mBuffer = larger;
        mStart = larger.length - used;
    }
}
