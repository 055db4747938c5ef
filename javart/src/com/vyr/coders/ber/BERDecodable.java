// The mark of a time-optimized class with BER decoder methods.
package com.vyr.coders.ber;

public interface BERDecodable {
}
