// The base class of a generated project class: it hands out one coder object per encoding
// rule, each bound to the project that created it.
package com.vyr.asn1;

public class ASN1Project {
    protected ASN1Project() {
    }

    /** Whether the project's classes check constraints themselves (time-optimized code). */
    /** The project descriptor; a generated project class answers with its own. */
    public com.vyr.metadata.ProjectInfo getProjectInfo() {
        return null;
    }

    /** Prepares the run-time for the project's classes; the descriptors load with the classes. */
    public static void initialize() {
    }

    /** Releases what initialize() prepared. */
    public static void deinitialize() {
    }

    public boolean supportsConstraints() {
        return false;
    }

    public static BERCoder createBERCoder(ASN1Project project) {
        return new BERCoder(project);
    }

    public static CERCoder createCERCoder(ASN1Project project) {
        return new CERCoder(project);
    }

    public static DERCoder createDERCoder(ASN1Project project) {
        return new DERCoder(project);
    }

    public static PERAlignedCoder createPERAlignedCoder(ASN1Project project) {
        return new PERAlignedCoder(project);
    }

    public static PERUnalignedCoder createPERUnalignedCoder(ASN1Project project) {
        return new PERUnalignedCoder(project);
    }

    public static XERCoder createXERCoder(ASN1Project project) {
        return new XERCoder(project);
    }

    public static CXERCoder createCXERCoder(ASN1Project project) {
        return new CXERCoder(project);
    }

    public static EXERCoder createEXERCoder(ASN1Project project) {
        return new EXERCoder(project);
    }

    public static OERCoder createOERCoder(ASN1Project project) {
        return new OERCoder(project);
    }

    public static COERCoder createCOERCoder(ASN1Project project) {
        return new COERCoder(project);
    }

    public static JSONCoder createJSONCoder(ASN1Project project) {
        return new JSONCoder(project);
    }
}
