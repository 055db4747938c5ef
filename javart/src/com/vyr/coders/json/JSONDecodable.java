// The mark of a time-optimized class with JSON decoder methods.
package com.vyr.coders.json;

public interface JSONDecodable {
}
