// The mark of a time-optimized class with PER encoder methods.
package com.vyr.coders.per;

public interface PEREncodable {
}
