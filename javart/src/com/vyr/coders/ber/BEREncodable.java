// The mark of a time-optimized class with BER encoder methods.
package com.vyr.coders.ber;

public interface BEREncodable {
}
