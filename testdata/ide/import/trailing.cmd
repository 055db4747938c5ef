a.asn -ber
