// The names that generated Java must not use for its own classes and members: the Java
// keywords (and a few words once reserved), the class names of the Java run-time, and
// the java.lang classes. The fix-name phase registers them first, in this order.
#include "javagen/driver/java_name_table.h"

// clang-format off
const char* const java_reserved_words[] = {
    "abstract", "boolean", "break", "byte", "byvalue", "case", "cast", "default", "do", "double", "else",
    "enum", "extends", "false", "final", "goto", "if", "implements", "import", "inner", "instanceof", "int",
    "operator", "outer", "package", "private", "protected", "public", "rest", "synchronized", "this", "throw",
    "throws", "transient", "true", "try", "catch", "char", "class", "const", "continue", "finally", "float",
    "for", "future", "generic", "interface", "long", "native", "new", "null", "return", "short", "static",
    "super", "switch", "var", "void", "volatile", "while",
};
const int java_reserved_word_count = int(sizeof java_reserved_words / sizeof java_reserved_words[0]);
static_assert(sizeof java_reserved_words / sizeof java_reserved_words[0] == 60, "Java keywords");

const char* const java_runtime_class_list[] = {
    "AbstractCollection", "AbstractContainer", "AbstractData", "AbstractDataPrinter", "AbstractDataVisitor",
    "AbstractException", "AbstractString", "AbstractTime", "ANI", "ANIError", "ASN1Module", "ASN1Project",
    "ASN1World", "BadObjectIdentifierException", "BERCoder", "BERDecoder", "BEREncoder", "BinaryString",
    "BitString", "BMPString", "BOOLEAN", "Choice", "Coder", "CoderSelector", "CodingEngine",
    "CompareToNotSupportedException", "ControlTableNotFoundException", "DecodeFailedException",
    "DecodeNotSupportedException", "Decoder", "DERCoder", "DERDecoder", "DEREncoder", "EmbeddedPDV",
    "EncodeFailedException", "EncodeNotSupportedException", "Encoder", "Enumerated",
    "EqualsNotSupportedException", "External", "FixedCharacterWidthString", "GeneralizedTime", "GeneralString",
    "GraphicString", "HugeInteger", "IA5String", "InitializationException", "INTEGER", "ISO", "ITUT",
    "Messages", "Null", "NumericString", "ObjectDescriptor", "ObjectIdentifier", "OctetString", "OpenType",
    "PERAlignedCoder", "PERAlignedDecoder", "PERAlignedEncoder", "PERUnalignedCoder", "PERUnalignedDecoder",
    "PERUnalignedEncoder", "PrintableString", "Real", "Sequence", "SequenceOf", "SequenceOfIterator", "Set",
    "SetOf", "TeletexString", "TestItem", "TestTool", "TestValue", "UniversalString", "UTCTime",
    "ValidateFailedException", "ValidateNotSupportedException", "Validator", "ValueNotationEncoder",
    "VariableCharacterWidthString", "VideotexString", "VisibleString", "Visitor", "VisitorException", "BitTool",
    "ByteTool", "CommandLine", "Debug", "HexTool", "AbstractDataPositions", "AbstractDataWithPositions",
    "AltTester", "Binary2XMLConvertor", "BinaryCoder", "CERCoder", "CXERCoder", "ContainingBitString",
    "ContainingOctetString", "CvsJavaTestEngine", "EXERCoder", "EncodingRules", "GenericCoder",
    "GenericISO8601Value", "GenericISO8601ValueInterface", "HugeContainingBitString",
    "HugeContainingOctetString", "ISO8601Time", "JIA_Representation", "JIA_TestEngine", "VyrAltTestEngine",
    "VyrProfiler", "VyrTestInterop", "VyrTestMTEngine", "PDUContainer", "PDUInfo", "Position", "TestLeanTool",
    "XASN1Project", "XERCoder", "XERCoderInterface", "XERDocument", "XERWriter", "XML2BinaryConvertor",
    "XMLCoder", "XMLProperties", "OERCoder", "ASN1Type", "AbstractBinary", "AbstractReal", "AbstractString16",
    "AbstractString32", "DecimalReal", "InfoObject", "InfoObjectSet", "InstanceOf", "MixedReal",
    "RelativeObjectIdentifier", "RelaySafe", "RelaySafeChoice", "RelaySafeEnumerated", "RelaySafeSequence",
    "RelaySafeSet", "UTF8String16", "UTF8String32", "UnrestrCharacterString", "AbstractBounds", "AllExcept",
    "BMPStringPAInfo", "BitStringInfo", "Bounds", "ChoiceInfo", "CollectionInfo", "ComponentRelation",
    "ComponentRelationConstraint", "ComponentRelations", "CompoundConstraint", "ConstrainedByConstraint",
    "Constraint", "ConstraintElement", "Constraints", "ConstraintsRef", "ContainedConstraint", "ContainerInfo",
    "EmbeddedPDVInfo", "EnumeratedInfo", "Except", "ExtensibleConstraint", "FieldInfo", "FieldInfoRef",
    "Fields", "FieldsRef", "IA5StringPAInfo", "InfoObjectFieldInfo", "InnerTypeConstraint", "IntegerInfo",
    "Intersection", "Intersections", "KMCStringInfo", "MemberList", "MemberListElement", "MetadataException",
    "MultipleTypeConstraint", "NumericStringPAInfo", "PAInfo", "PDUDecoder", "PDUDecoderElement",
    "PermittedAlphabet", "PermittedAlphabetConstraint", "PrintableStringPAInfo", "ProjectInfo", "QName",
    "RangeList", "SequenceFieldInfo", "SequenceInfo", "SetInfo", "SingleTypeConstraint",
    "SingleValueConstraint", "SizeConstraint", "TableConstraint", "TagDecoder", "TagDecoderElement",
    "TagDecoders", "TagDecodersRef", "Tags", "TypeConstraint", "TypeInfo", "TypeInfoRef", "Union", "Unions",
    "UniversalStringPAInfo", "ValueRangeConstraint", "VectorInfo", "VisibleStringPAInfo", "WidePAInfo",
    "WidePermittedAlphabet", "BadOidFormatException", "BadOidValueException", "BadTimeFormatException",
    "BadTimeValueException", "ConstraintChecker", "ConstraintCheckerException", "DecoderException",
    "EncoderException", "Tracer", "DataPrinter", "DataPrinterException", "HugeBitString", "HugeOctetString",
    "HugeString", "HugeBMPString", "HugeUTF8String", "HugeOpenType", "HugeDeferredComponent", "HugeSetOf",
    "HugeSequenceOf", "HugeRelaySafeSequence", "HugeRelaySafeSet", "HugeRelaySafeChoice",
    "AbstractObjectIdentifier", "AbstractOpenType", "ByteStorage", "CharStorage", "Comparable", "DefaultIndex",
    "DeferredComponent", "DeferredComponentInfo", "ExtensibleTagDecoder", "ExternalChecker", "HugeBinaryString",
    "HugeContainer", "HugeGeneralString", "HugeGraphicString", "HugeIA5String", "HugeNumericString",
    "HugeObjectDescriptor", "HugePrintableString", "HugeRelaySafe", "HugeRestrictedString", "HugeTeletexString",
    "HugeUTF8String16", "HugeVideotexString", "HugeVisibleString", "Index", "IndexProcedure",
    "IndexedInfoObjectSet", "ObjectReader", "ObjectStorage", "ObjectWriter", "OpenTypeInfo", "VyrTestEngine",
    "Printable", "Sizeable", "Storage", "StorageException", "StorageManager", "Tester",
    "UserPrintFailedException", "UserValidateFailedException", "XRelaySafeEnumerated", "ISO8601String",
    "AbstractISO8601Time", "ISO8601Date", "ISO8601DateTime", "ISO8601TimeOfDay", "ISO8601Duration",
    "ContainingBitStringInfo", "ContainingOctettStringInfo", "DurationRangeConstraint", "EncodedBy",
    "EncodedByBER", "EncodedByBasicXER", "EncodedByCER", "EncodedByCanonicalXer", "EncodedByDER",
    "EncodedByEXER", "EncodedByPERAligned", "EncodedByPERUnaligned", "HugeBounds", "HugeIntegerInfo",
    "HugeRangeList", "JIA_MemberList", "JIA_PAInfo", "MultiplanePermittedAlphabet", "MutableTimeSettings",
    "NestedFieldInfoRef", "PANode", "PERTime", "PatternConstraint", "PointPANode", "PropertySettingsConstraint",
    "RangePANode", "RecurrenceRangeConstraint", "RowPANode", "TimeInfo", "TimePointRangeConstraint",
    "UnimplementedConstraint", "XERInfo", "XNamespace", "XNamespaceRestriction", "XPDUDecoder",
    "XPDUDecoderElement", "XPiORComment", "XQualifiedTagDecoder", "XQualifiedTagDecoderElement",
    "XSegmentedTagDecoder", "XTagDecoder", "XTagDecoderElement", "XTagDecoderSegment", "XTagDecodersRef",
    "XTags", "XTagsProperties", "XUnionData", "XUseOrder", "XtendedTagDecoderSegment", "UTF8String",
};
const int java_runtime_class_count = int(sizeof java_runtime_class_list / sizeof java_runtime_class_list[0]);
static_assert(sizeof java_runtime_class_list / sizeof java_runtime_class_list[0] == 336, "run-time classes");

const char* const java_platform_classes[] = {
    "Boolean", "Character", "Class", "ClassLoader", "Compiler", "Double", "Enum", "Float", "Integer", "Long",
    "Math", "Number", "Object", "Process", "Runtime", "SecurityManager", "String", "StringBuffer", "System",
    "Thread", "ThreadGroup", "Throwable", "Cloneable", "Runnable", "ArithmeticException",
    "ArrayIndexOutOfBoundsException", "ArrayStoreException", "ClassCastException", "ClassNotFoundException",
    "CloneNotSupportedException", "Exception", "IllegalAccessException", "IllegalArgumentException",
    "IllegalMonitorStateException", "IllegalThreadStateException", "IndexOutOfBoundsException",
    "InstantiationException", "InterruptedException", "NegativeArraySizeException", "NoSuchMethodException",
    "NullPointerException", "NumberFormatException", "RuntimeException", "SecurityException",
    "StringIndexOutOfBoundsException", "AbstractMethodError", "ClassCircularityError", "ClassFormatError",
    "Error", "IllegalAccessError", "IncompatibleClassChangeError", "InstantiationError", "InternalError",
    "LinkageError", "NoClassDefFoundError", "NoSuchFieldError", "NoSuchMethodError", "OutOfMemoryError",
    "StackOverflowError", "ThreadDeath", "UnknownError", "UnsatisfiedLinkError", "VerifyError",
    "VirtualMachineError", "Byte", "Char", "Default", "Short", "Void",
};
const int java_platform_class_count = int(sizeof java_platform_classes / sizeof java_platform_classes[0]);
static_assert(sizeof java_platform_classes / sizeof java_platform_classes[0] == 69, "java.lang classes");
// clang-format on
