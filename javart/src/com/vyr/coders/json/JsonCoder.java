// The JSON helpers that generated encoder and decoder methods call.
package com.vyr.coders.json;

public class JsonCoder {
    public JsonCoder() {
    }
}
