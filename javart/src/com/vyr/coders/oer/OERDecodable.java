// The mark of a time-optimized class with OER decoder methods.
package com.vyr.coders.oer;

public interface OERDecodable {
}
