-- The command file of the sample (command) project: the rules, then the specification.
-ber -- BER only, a.asn adds nothing here --
-- a.asn is the specification
a.asn
