// The mark of a time-optimized class with PER decoder methods.
package com.vyr.coders.per;

public interface PERDecodable {
}
