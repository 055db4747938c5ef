// The mark of a time-optimized class with OER encoder methods.
package com.vyr.coders.oer;

public interface OEREncodable {
}
