// The mark of a time-optimized class with DER encoder methods.
package com.vyr.coders.der;

public interface DEREncodable {
}
