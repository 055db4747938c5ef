missing.asn a.asn
