'a.asn'spec
