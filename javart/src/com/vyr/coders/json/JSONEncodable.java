// The mark of a time-optimized class with JSON encoder methods.
package com.vyr.coders.json;

public interface JSONEncodable {
}
