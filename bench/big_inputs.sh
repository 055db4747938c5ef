#!/usr/bin/env bash
# Time and peak memory (maximum resident set, from /usr/bin/time) of asncheck over the large
# inputs of bench/make_big_inputs.py: lists of 1,000,000 elements under --decode for each rule
# (time linear in the list), OER and JSON values full of unknown members (the OER ones also
# 100 MB of them, under --check and --decode: memory against the input's size), 100 MB lists
# under --check (the JSON one under --decode too, and with every leaf listed: --decode's time
# against --check's, the full listing's memory against --decode's), a certificate with a
# 100 MB signature under --decode (cut and printed whole) and one with a 200 MB signature under
# --csv (memory against the input's size). What asncheck prints goes to /dev/null. Not part of
# CI: the inputs take about 800 MB.
#
#   bench/big_inputs.sh [build-dir] [folder]   (defaults: build, a new temporary folder)
#   CERT=file.der  a DER certificate to grow (default: the first of /etc/ssl/certs whose
#                  serial number fits 63 bits)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)   # absolute: the runs start in the folder
folder=${2:-}
asncheck=$build/bin/asncheck
x509=$root/../shared/corpus/asn1/rfc5280.asn
[ -x "$asncheck" ] || { echo "big_inputs: $asncheck is not built" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "big_inputs: /usr/bin/time is not installed" >&2; exit 1; }
if [ -z "$folder" ]; then
  folder=$(mktemp -d "${TMPDIR:-/tmp}/big-inputs-XXXXXX")
  trap 'rm -rf "$folder"' EXIT
fi

cert=${CERT:-}
if [ -z "$cert" ] && command -v openssl >/dev/null 2>&1; then
  for pem in /etc/ssl/certs/*.pem; do
    serial=$(openssl x509 -in "$pem" -noout -serial 2>/dev/null | cut -d= -f2)
    if [ -n "$serial" ] && [ ${#serial} -le 15 ]; then
      cert=$folder/store.der
      openssl x509 -in "$pem" -outform DER -out "$cert" && break
    fi
  done
fi
python3 "$root/bench/make_big_inputs.py" "$folder" ${cert:+--cert "$cert"} >/dev/null || exit 1

# name, then asncheck's arguments
run() {
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$folder/time.txt" "$asncheck" "$@" >/dev/null 2>&1
  read -r seconds kilobytes < <(tail -n 1 "$folder/time.txt")
  printf '%-28s %9s s %9d MB\n' "$name" "$seconds" $((kilobytes / 1024))
}

cd "$folder" || exit 1
printf '%-28s %11s %12s\n' "case" "time" "max RSS"
for rules in ber uper oer json xer; do
  run "decode list 1M $rules" big.asn --pdu List --rules "$rules" --decode "list-1000000.$rules"
done
run "decode list 1M exer" big.asn --pdu List --rules exer --decode list-1000000.xer
run "check OER 1M additions" big.asn --pdu Ext --rules oer --check ext-1m.oer
run "decode OER 1M additions" big.asn --pdu Ext --rules oer --decode ext-1m.oer
run "check OER 100 MB additions" big.asn --pdu Ext --rules oer --check ext-big.oer
run "decode OER 100 MB additions" big.asn --pdu Ext --rules oer --decode ext-big.oer
run "decode JSON 200k keys" big.asn --pdu Ext --rules json --decode keys-200k.json
run "check JSON 100 MB list" big.asn --pdu List --rules json --check list-big.json
run "check OER 100 MB list" big.asn --pdu List --rules oer --check list-big.oer
run "check COER 100 MB list" big.asn --pdu List --rules coer --check list-big.oer
run "decode JSON 100 MB list" big.asn --pdu List --rules json --decode list-big.json
run "decode JSON 100 MB, all" big.asn --pdu List --rules json --list-elements all --decode list-big.json
if [ -f cert-big.der ] && [ -f "$x509" ]; then
  run "decode cert 100 MB BIT STRING" "$x509" -root -truncatePrintedStrings 64 --pdu Certificate --decode cert-big.der
  run "decode cert 100 MB, whole" "$x509" -root --pdu Certificate --decode cert-big.der
fi
if [ -f cert-huge.der ] && [ -f "$x509" ]; then
  run "csv cert 200 MB BIT STRING" "$x509" -root --pdu Certificate --csv cert-huge.der
fi
