// The tag decoders of a type made from another named type: the named type's, found in its
// descriptor when first asked.
package com.vyr.metadata;

public class TagDecodersRef extends TagDecoders {
    public final QName name;
    private TagDecoder[] mDecoders;

    public TagDecodersRef(QName name) {
        super(null);
        this.name = name;
    }

    @Override
    public synchronized TagDecoder[] getDecoders() {
        if (mDecoders == null) {
            TypeInfo info = new TypeInfoRef(name).getTypeInfo();
            TagDecoders decoders = info instanceof SequenceInfo ? ((SequenceInfo) info).tagDecoders
                                   : info instanceof EmbeddedPDVInfo ? ((EmbeddedPDVInfo) info).tagDecoders
                                   : null;
            if (decoders == null) throw new MetadataException("the type " + name + " has no tag decoders");
            mDecoders = decoders.getDecoders();
        }
        return mDecoders;
    }
}
