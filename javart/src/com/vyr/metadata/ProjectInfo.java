// The descriptor of a project: the decoder that finds the PDU type of an encoding from its
// outermost tag (null when the specification has no PDUs).
package com.vyr.metadata;

public class ProjectInfo {
    public final PDUDecoder pduDecoder;

    public ProjectInfo(PDUDecoder pduDecoder) {
        this.pduDecoder = pduDecoder;
    }
}
