// The contained values that a project coder's decode call decodes from the contents of
// BIT STRING and OCTET STRING containers (CONTAINING). The generated decoders of several
// rules read a container's octets first and then decode the contained value from them,
// checking afterwards that the value took all of them; the container holds both until the
// call ends. A value held beside the octets it came from would be encoded again as those
// octets (the encoders write the octets held, whatever rule they are of), so when the call
// ends successfully each such container keeps the contained value alone. Containers filled
// outside a decode call, or by generated methods called directly, are left as they are.
package com.vyr.asn1;

import java.util.ArrayList;

final class ContainedDecoding {
    private ContainedDecoding() {
    }

    /** One decode call of this thread: its containers, and the call it runs inside. */
    static final class Call {
        final Call outer;
        ArrayList<AbstractOpenType> containers;

        Call(Call outer) {
            this.outer = outer;
        }
    }

    private static final ThreadLocal<Call> CURRENT = new ThreadLocal<>();

    /** Begins a decode call that decodes contained values. */
    static Call begin() {
        Call call = new Call(CURRENT.get());
        CURRENT.set(call);
        return call;
    }

    /** Notes a container that holds a contained value beside the octets it was decoded from. */
    static void decodedFromOctets(AbstractOpenType container) {
        Call call = CURRENT.get();
        if (call == null) return;
        if (call.containers == null) call.containers = new ArrayList<>();
        call.containers.add(container);
    }

    /** Ends the call; after a successful one each container noted keeps its contained value alone. */
    static void end(Call call, boolean decoded) {
        CURRENT.set(call.outer);
        if (!decoded || call.containers == null) return;
        for (AbstractOpenType container : call.containers)
            if (container.getDecodedValue() != null) container.setEncodedValue(null);
    }
}
