// The keyword tables of -zcompat (-compat in the Java compiler) and -allow. A -zcompat
// keyword names one compatibility flag (values 0-127) or a release (values 128-327) whose
// behaviour the generated output restores; an -allow keyword names one kind of invalid
// notation that the compiler accepts (a bit of option_state::allow_bits). Words are
// resolved against these tables with find_keyword, by unique case-insensitive prefix.
#pragma once

#include <cstdint>

struct keyword_row {
    const char* keyword;
    int32_t value;
};

constexpr int COMPAT_KEYWORD_ROWS = 285;
constexpr int ALLOW_KEYWORD_ROWS = 7;
constexpr int32_t COMPAT_FIRST_RELEASE = 128; // values from here on name releases

extern const keyword_row compat_keyword_table[COMPAT_KEYWORD_ROWS];
extern const keyword_row allow_keyword_table[ALLOW_KEYWORD_ROWS];

// Compatibility flags, named after their keyword (characters that cannot stand in a name
// become '_'). The digits 1 to 9 and several release-behaviour keywords are further
// names of these flags (see the table).
namespace compat {
enum : int32_t {
    nosharedtypes = 0,
    intenums = 1,
    nestunions = 2,
    noulength = 3,
    nouint = 4,
    padded = 5,
    unbndbit = 6,
    nodefaultvalues = 7,
    novalues = 8,
    badunderscoreprefix = 9,
    nobtypevalues = 10,
    badlengthdirectives = 11,
    badexternalprefix = 12,
    badvalueprefix = 13,
    oldbooleantype = 14,
    badnameconflicts = 15,
    extralinkedsetofpointer = 16,
    extsizenotunbounded = 17,
    multipleuserfunctions = 18,
    nouserconstraintpdus = 19,
    extranameshortening = 20,
    novyrterm = 21,
    nodecouplednames = 22,
    tersecomments = 23,
    extensionwithmask = 24,
    oldexternobjhdl = 25,
    oldobjectnames = 26,
    typedefsforgennames = 27,
    unnamedstructforconstrby = 28,
    allowunnamed = 29,
    nomacroargumentpdus = 30,
    nopdusforimports = 31,
    decoderupdatesinputaddress = 32,
    oldparamtypesharing = 33,
    badtypedefsforusernames = 34,
    oldinternaldefinenames = 35,
    badsetofoidwithpointer = 36,
    badtypenamedirectives = 37,
    oldencodablenames = 38,
    badrefnames = 39,
    noparamtypesharing = 40,
    oldsharingfieldswithdirectives = 41,
    noobjectsetsfromdummyobjects = 42,
    implicitvyrint32def = 43,
    charutf8string = 44,
    oldnamesmanglingwithprefix = 45,
    noasn_1comments = 46,
    nollongmacros = 47,
    noconstdeclarations = 48,
    compat_5_4_0stringrepresentations = 49,
    badpaddedutf8string = 50,
    paddedfornamedbits = 51,
    noHugeIntegerStructNames = 52,
    bitmaskinclass = 53,
    typedefsForUnusedClasses = 54,
    badvaryingutf8string = 55,
    NoMultiPlaneAlphabet = 56,
    ignoreValueSetConstraints = 57,
    BMPleanUTF8String = 58,
    usevaryingforextensible = 59,
    implicitTypeInArray = 60,
    pre80Headers = 61,
    ignoreNicknamesInConflictResolution = 62,
    badContentsConstrWithinInnerConstr = 63,
    noEnumExtractionInCLASS = 64,
    bad1994ExternalWithContentsConstr = 65,
    ignore1994ExternalConstr = 66,
    badPointerTypesWithNestedContConstr = 67,
    noTypeRefWithUseThisSharing = 68,
    oldInternalNamesWithinUseThisSharedTypes = 69,
    pointeredParamTypesWithContConstrAndUseThis = 70,
    addBadDirForInstancesOfParamRef = 71,
    badDefineNamesForComponentsOfFields = 72,
    badConflictingEnumeratedNames = 73,
    noPduForContainedExternal = 74,
    ignoreInlineTypeDirForSharedTypes = 75,
    ignorePrefixForSpecialStructures = 76,
    ignorePointerDirForLean = 77,
    keepInlineTypeDirForLean = 78,
    badSharingForTypesWithInlineTypeDir = 79,
    badUnboundedBitStringsWithNamedBits = 80,
    useUShortForBitStringsWithNamedBits = 81,
    compat_8_6UTF8StringRepresentation = 82,
    noUnionRepresentationForOpenTypes = 83,
    generateInlineDeeplyNestedTypes = 84,
    noPdusForDefaultSettingsOfTypeFields = 85,
    allowBadDEFAULTValues = 86,
    autoDetectPDUnumber = 87,
    allowLinkedDirectivesForStringTypes = 88,
    v4_1typesharing = 89,
    v4_2_5typesharing = 90,
    v4_2defaults = 91,
    v4_2objhandlecstrpointer = 92,
    v4_2namesforopentypes = 93,
    v5_0_0namesprefixes = 94,
    v4_2badunderscoreprefix = 95,
    v5_0_0badnamesfornameditems = 96,
    v4_2octetstringdefault = 97,
    v4_2nicknames = 98,
    v5_0_0nicknames = 99,
    v4_2badvaluesettypes = 100,
    v5_1parameterizedtypes = 101,
    v5_1extrapointer = 102,
    v5_1typesharing = 103,
    v5_2paramrangeconstraints = 104,
    v5_2paramnicknames = 105,
    v5_2sharing = 106,
    v5_2noextraparamref = 107,
    v5_2typesharing = 108,
    v5_3typesharing = 109,
    v5_4integer = 110,
    v5_4typesharing = 111,
    v6_0stringswithMAXsize = 112,
    v6_1_4DefineNameSharing = 113,
    v7_0pdusForBuiltinTypesInObjectSet = 114,
    v7_0typeSharing = 115,
    v8_1_2SharingTypesWithEXERInstruction = 116,
    v8_1_2ParamRefSharingWithDirectives = 117,
    v8_4InvalidSizeForUnionConstraint = 118,
    v8_4ExtraTypedefForParamRefWithUseThis = 119,
    v8_4DirForInstancesOfParamRef = 120,
    v8_5FalseExtendedConstraintEncoding = 121,
    v8_6namesForSetOfAndSeqOfWithNamedElements = 122,
    v8_7BitStringsWithMAXUpperBound = 123,
    v8_7reservedWords = 124,
    v9_0reservedWords = 125,
    v10_0valueTruncation = 126,
    v10_0reservedWords = 127,
};
} // namespace compat

// Bits of option_state::allow_bits.
namespace allow {
enum : int32_t {
    BadValues = 0,
    BadSerialFROM = 1,
    Bad6_0Extensions = 2,
    universaltags = 3,
    underscoresInAsn1Names = 4,
    mixedCaseForSomeBuiltInTypesNames = 5,
    namedBitThatExceedsConstraint = 6,
};
} // namespace allow
