#!/usr/bin/env bash
# Runs the same work through this project's codecs and through the comparison peers, when they
# are installed, and prints the time of each and the ratios (this project / peer; below 1 means
# this project is ahead):
#   - PER decode and encode of the RRC messages of ../shared/bench (UNALIGNED and ALIGNED),
#     with the constraint check on and off;
#   - BER decode of every certificate of the system's store (checked and unchecked) and the
#     DER encoding of the decoded values: this project's figures over the whole store
#     (Cert/all) and, beside a peer that decodes only some of the certificates, over the same
#     certificates as the peer (Cert/shared, through the benchmark's BENCH_CERT_LIST; the two
#     by turns CERT_RUNS times, the fastest run of each kept). With INSTRUCTIONS=1 and valgrind
#     installed, the shared decodes also run under callgrind, for the instructions and the
#     first-level instruction-cache misses per certificate of each (load hardly moves them);
#     the whole compilations below are counted as well.
#   - the text codecs over the values of the UNALIGNED RRC messages (bench_rrc_text_bench):
#     basic XER and canonical XER encode and decode against asn1c's xer_encode/xer_decode, and
#     JSON decode and encode against Erlang's JER. Each side encodes into its own text; for the
#     decodes both sides read the same texts: asn1c's basic XER (this project's XER puts a
#     BOOLEAN or ENUMERATED value of a long line on a line of its own, with white space around
#     it that asn1c's decoder refuses) and this project's canonical XER (asn1c writes empty
#     elements as a start and an end tag, which canonical XER does not allow). Erlang decodes its
#     own JSON text (it differs from this project's only where Erlang writes an ENUMERATED value
#     named true or false as a JSON literal).
# The PER and text rows run the same way: this project's benchmark and each peer by turns
# PER_RUNS times, the fastest run of each kept, so that a burst of load on the machine during
# one run does not decide a ratio. A figure "checked" of a peer whose coder does not check
# adds the time of its constraint check of the value.
# Peers: asn1c (generated C; UNALIGNED PER, BER/DER and XER), Erlang's asn1 application (erlc;
# both PER variants, JER, and BER/DER when it compiles the X.509 module). A peer that is not
# installed is named and skipped. Not part of CI; the peers come from Debian:
#   apt-get install asn1c erlang-asn1 erlang-dev erlang-jiffy
# Erlang's JER (OTP 25) calls the jsx JSON library, which Debian does not package: a small
# module named jsx over Debian's jiffy (a JSON library written in C) stands in for it, so the
# JSON figures of Erlang are faster than with jsx (written in Erlang) and flatter Erlang.
#
#   [KEEP=1] [MIN_TIME=s] [ROUNDS=n] [CERT_RUNS=n] [PER_RUNS=n] [INSTRUCTIONS=1]
#   [COMPILE_RUNS=n] [COMPILE_WARMUP=s] [COLD_RUNS=n] [PIN_CPU=n] bench/peer_compare.sh [build-dir]
#                                         (default build-rel, else build; the aims are
#                                          measured on the build that `make` makes)
set -uo pipefail

# PIN_CPU=n runs everything, this project and the peers alike, on that one processor: on a
# virtual machine whose processors run at different speeds from moment to moment (a busy
# neighbour on the same core), two sides that the scheduler puts on different processors
# would be timed at different speeds.
if [ -n "${PIN_CPU:-}" ] && [ -z "${PEER_COMPARE_PINNED:-}" ]; then
  if ! command -v taskset >/dev/null; then
    echo "peer_compare: PIN_CPU needs taskset (util-linux)" >&2
    exit 1
  fi
  PEER_COMPARE_PINNED=1 exec taskset -c "$PIN_CPU" bash "$0" "$@"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-}
if [ -z "$build" ]; then
  if [ -x "$root/build-rel/bin/bench_rrc_per_bench" ]; then build=$root/build-rel; else build=$root/build; fi
fi
shared=$(cd "$root/.." && pwd)/shared
bench_dir=$shared/bench
x509=$shared/corpus/asn1/rfc5280.asn
certs=${CERT_DIR:-/etc/ssl/certs}
min_time=${MIN_TIME:-0.5}
rounds=${ROUNDS:-2000}
cert_runs=${CERT_RUNS:-3}
per_runs=${PER_RUNS:-3}

per_bench=$build/bin/bench_rrc_per_bench
cert_bench=$build/bin/bench_ber_encode_bench
text_bench=$build/bin/bench_rrc_text_bench
for program in "$per_bench" "$cert_bench" "$text_bench"; do
  if [ ! -x "$program" ]; then
    echo "peer_compare: $program is not built (ninja -C $build $(basename "$program"))" >&2
    exit 1
  fi
done
if ! command -v python3 >/dev/null 2>&1; then
  echo "peer_compare: python3 is needed to read the figures" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/peer-compare-XXXXXX")
[ -n "${KEEP:-}" ] && echo "work folder: $work" || trap 'rm -rf "$work"' EXIT
figures=$work/figures   # lines: <work> <who> <microseconds per item>
counts=$work/counts     # lines: <who> <function> <calls> <instructions> <I1 misses> (INSTRUCTIONS=1)
missing=$work/missing   # lines: the peers (or parts of them) that did not run, and why

# Prints "<who> <function> <calls> <inclusive instructions> <inclusive I1 misses>" for each
# function named, from a callgrind output made with --cache-sim=yes: the calls made from
# outside the function and what they cost.
callgrind_per_call() {
  local path=$1 who=$2
  shift 2
  python3 "$root/bench/callgrind_calls.py" "$path" "$@" | sed "s/^/$who /"
}

# ---- This project --------------------------------------------------------------------------
echo "running this project's benchmarks ($build)"
# One run of this project's PER benchmark over the RRC sets, into per.json.
project_per_run() {
  "$per_bench" --benchmark_filter='/all$' --benchmark_min_time="$min_time" \
    --benchmark_format=json --benchmark_out="$work/per.json" >/dev/null 2>"$work/per.err" ||
    { cat "$work/per.err" >&2; exit 1; }
}
project_per_run
"$cert_bench" --benchmark_filter='^Store/' --benchmark_min_time="$min_time" \
  --benchmark_format=json --benchmark_out="$work/cert.json" >/dev/null 2>"$work/cert.err" ||
  { cat "$work/cert.err" >&2; exit 1; }
# The figures of this project's benchmark outputs (JSON) as figure lines.
project_figures() {
  python3 - "$@" <<'PY'
import json, sys
for path in sys.argv[1:]:
    for b in json.load(open(path))["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit("benchmark %s: %s" % (b["name"], b.get("error_message")))
        per = b.get("per_message", b.get("per_certificate"))
        if per is None:
            continue
        # Decode/UNALIGNED/checked/all -> PER/UNALIGNED/Decode/checked;
        # Encode/CXER/checked/all -> CXER/Encode/checked (the text codecs);
        # Store/DerEncode/checked -> Cert/all/Encode/checked (the whole store);
        # Listed/Decode/checked -> Cert/shared/Decode/checked (the certificates a peer decodes).
        words = b["name"].split("/")
        if words[1] in ("XER", "CXER", "JSON"):
            name = "%s/%s/%s" % (words[1], words[0], words[2])
        elif words[0] in ("Store", "Listed"):
            name = "Cert/%s/%s/%s" % ("all" if words[0] == "Store" else "shared",
                                      words[1].replace("DerEncode", "Encode"), words[2])
        else:
            name = "PER/%s/%s/%s" % (words[1], words[0], words[2])
        print(name, "project", "%.3f" % (per * 1e6))
PY
}
project_figures "$work/per.json" "$work/cert.json" >>"$figures"
# Another run of this project's PER benchmark beside a peer's, its figures appended.
project_per_again() {
  project_per_run
  project_figures "$work/per.json" >>"$figures"
}
# One run of this project's text benchmark (filter $1, the environment given before the call),
# its figures appended.
project_text_run() {
  "$text_bench" --benchmark_filter="$1" --benchmark_min_time="$min_time" \
    --benchmark_format=json --benchmark_out="$work/text.json" >/dev/null 2>"$work/text.err" ||
    { cat "$work/text.err" >&2; exit 1; }
  project_figures "$work/text.json" >>"$figures"
}
# The texts this project writes (the canonical XER ones are what asn1c decodes too), and the
# figures of a first run; the basic XER decode runs beside asn1c, over asn1c's texts.
mkdir -p "$work/text/project" "$work/text/asn1c"
BENCH_TEXT_OUT="$work/text/project" project_text_run '^(Encode/|Decode/(CXER|JSON)/)'

# The certificates of the store as DER files, for the peers.
mkdir -p "$work/der"
python3 - "$certs" "$work/der" <<'PY'
import base64, glob, os, re, sys
folder, out = sys.argv[1], sys.argv[2]
n = 0
for path in sorted(glob.glob(os.path.join(folder, "*.pem"))):
    text = open(path, encoding="ascii", errors="ignore").read()
    for block in re.findall(r"-----BEGIN CERTIFICATE-----(.*?)-----END CERTIFICATE-----", text, re.S):
        open(os.path.join(out, "%04d.der" % n), "wb").write(base64.b64decode("".join(block.split())))
        n += 1
PY

# The messages as lines "<type> <hex>" with the type written as a C or Erlang name.
msgs_uper=$bench_dir/rrc_8_6_0.uper.msgs
msgs_aper=$bench_dir/rrc_8_6_0.per.msgs

# ---- asn1c -------------------------------------------------------------------------------------
if command -v asn1c >/dev/null 2>&1 && command -v cc >/dev/null 2>&1; then
  echo "running asn1c ($(asn1c -version 2>&1 | head -1))"
  mkdir -p "$work/asn1c/rrc" "$work/asn1c/x509"
  cat >"$work/asn1c/driver.c" <<'C'
/* Times decode, constraint check and encode of the messages or certificates given. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <asn_application.h>
#include PEERS_HEADERS

typedef struct { asn_TYPE_descriptor_t *type; unsigned char *data; size_t size; } item_t;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static item_t items[4096];
static int count;

static int skipped;
static void *decode(item_t *it);
static int decodes(item_t *it);

/* Keeps an item the peer decodes (1); counts the others in `skipped` (0). */
static int add(asn_TYPE_descriptor_t *type, const unsigned char *data, size_t size) {
    if (count == 4096) return 0;
    items[count].type = type;
    items[count].data = malloc(size ? size : 1);
    memcpy(items[count].data, data, size);
    items[count].size = size;
    if (decodes(&items[count])) {
        count++;
        return 1;
    }
    free(items[count].data);
    skipped++;
    return 0;
}

static int decodes(item_t *it) {
    void *value = 0;
    asn_dec_rval_t rv;
#ifdef PEERS_PER
    rv = uper_decode_complete(0, it->type, &value, it->data, it->size);
#else
    rv = ber_decode(0, it->type, &value, it->data, it->size);
#endif
    ASN_STRUCT_FREE(*it->type, value);
    return rv.code == RC_OK;
}

static void *decode(item_t *it) {
    void *value = 0;
    asn_dec_rval_t rv;
#ifdef PEERS_PER
    rv = uper_decode_complete(0, it->type, &value, it->data, it->size);
#else
    rv = ber_decode(0, it->type, &value, it->data, it->size);
#endif
    if (rv.code != RC_OK) {
        fprintf(stderr, "asn1c: %s does not decode\n", it->type->name);
        exit(1);
    }
    return value;
}

static int check(item_t *it, void *value) {
    char text[256];
    size_t length = sizeof text;
    return asn_check_constraints(it->type, value, text, &length);
}

int main(int argc, char **argv) {
    int rounds = atoi(argv[1]);
    const char *label = argv[2];
    unsigned char buffer[65536];
#ifndef PEERS_PER
    /* The files of the certificates decoded, for this project's figures over the same ones. */
    const char *decoded_list = getenv("PEERS_DECODED_LIST");
    FILE *decoded = decoded_list ? fopen(decoded_list, "w") : 0;
#endif
    for (int i = 3; i < argc; i++) {
        FILE *f = fopen(argv[i], "rb");
        unsigned char data[65536];
        size_t size = fread(data, 1, sizeof data, f);
        fclose(f);
#ifdef PEERS_PER
        const char *base = strrchr(argv[i], '/');
        base = base ? base + 1 : argv[i];
        add(PEERS_TYPE_OF(base), data, size);
#else
        if (add(&asn_DEF_Certificate, data, size) && decoded)
            fprintf(decoded, "%s\n", argv[i]);
#endif
    }
#ifndef PEERS_PER
    if (decoded) fclose(decoded);
#endif
    if (skipped)
        fprintf(stderr, "asn1c: %s: %d of %d items do not decode; its figures are over the other %d\n",
                label, skipped, skipped + count, count);
    if (count == 0) return 1;
    void **values = calloc(count, sizeof(void *));
#ifndef PEERS_PER
    /* One untimed round first: the first timed loop would otherwise also pay for the cold
       caches and the allocator's first growth. */
    for (int i = 0; i < count; i++) {
        void *value = decode(&items[i]);
        ASN_STRUCT_FREE(*items[i].type, value);
    }
#endif
    double t0 = now();
    for (int r = 0; r < rounds; r++)
        for (int i = 0; i < count; i++) {
            void *value = decode(&items[i]);
            ASN_STRUCT_FREE(*items[i].type, value);
        }
    double t1 = now();
    for (int r = 0; r < rounds; r++)
        for (int i = 0; i < count; i++) {
            void *value = decode(&items[i]);
            if (check(&items[i], value) != 0) {
                fprintf(stderr, "asn1c: %s fails its constraint check\n", items[i].type->name);
                exit(1);
            }
            ASN_STRUCT_FREE(*items[i].type, value);
        }
    double t2 = now();
    for (int i = 0; i < count; i++) values[i] = decode(&items[i]);
    double t3 = now();
    for (int r = 0; r < rounds; r++)
        for (int i = 0; i < count; i++) {
            asn_enc_rval_t er;
#ifdef PEERS_PER
            er = uper_encode_to_buffer(items[i].type, values[i], buffer, sizeof buffer);
#else
            er = der_encode_to_buffer(items[i].type, values[i], buffer, sizeof buffer);
#endif
            if (er.encoded < 0) {
                fprintf(stderr, "asn1c: %s does not encode\n", items[i].type->name);
                exit(1);
            }
        }
    double t4 = now();
    for (int r = 0; r < rounds; r++)
        for (int i = 0; i < count; i++)
            if (check(&items[i], values[i]) != 0) exit(1);
    double t5 = now();
    double n = (double)rounds * count * 1e-6;
    printf("%s/Decode/unchecked asn1c %.3f\n", label, (t1 - t0) / n);
    printf("%s/Decode/checked asn1c %.3f\n", label, (t2 - t1) / n);
    /* The encoders do not check; the checked figure adds a check of the value. */
    printf("%s/Encode/unchecked asn1c %.3f\n", label, (t4 - t3) / n);
    printf("%s/Encode/checked asn1c %.3f\n", label, (t4 - t3 + t5 - t4) / n);
    return 0;
}
C
  cat >"$work/asn1c/text_driver.c" <<'C'
/* Times XER and CXER encode and decode of the values of the UNALIGNED PER messages given.
   PEERS_TEXT_OUT: a folder that gets the texts written (<file>.xer, <file>.cxer); PEERS_CXER_IN:
   a folder of canonical texts (<file>.cxer) decoded instead of the driver's own. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <asn_application.h>
#include PEERS_HEADERS

typedef struct {
    asn_TYPE_descriptor_t *type;
    void *value;
    char *text[2];
    size_t length[2];
} item_t;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static item_t items[256];
static int count;

/* The encoder's output: one buffer, reused by every call. */
static char out[65536];
static size_t used;
static int put(const void *data, size_t size, void *key) {
    (void)key;
    if (used + size > sizeof out) return -1;
    memcpy(out + used, data, size);
    used += size;
    return 0;
}

static void encode(item_t *it, int canonical) {
    used = 0;
    asn_enc_rval_t er = xer_encode(it->type, it->value, canonical ? XER_F_CANONICAL : XER_F_BASIC, put, 0);
    if (er.encoded < 0) {
        fprintf(stderr, "asn1c: %s does not encode in %s\n", it->type->name, canonical ? "CXER" : "XER");
        exit(1);
    }
}

static int check(item_t *it, void *value) {
    char text[256];
    size_t length = sizeof text;
    return asn_check_constraints(it->type, value, text, &length);
}

static void *decode(item_t *it, int canonical) {
    void *value = 0;
    asn_dec_rval_t rv = xer_decode(0, it->type, &value, it->text[canonical], it->length[canonical]);
    if (rv.code != RC_OK) {
        fprintf(stderr, "asn1c: %s does not decode the %s text\n", it->type->name, canonical ? "CXER" : "XER");
        exit(1);
    }
    return value;
}

int main(int argc, char **argv) {
    int rounds = atoi(argv[1]);
    const char *text_out = getenv("PEERS_TEXT_OUT");
    const char *cxer_in = getenv("PEERS_CXER_IN");
    for (int i = 2; i < argc && count < 256; i++) {
        FILE *f = fopen(argv[i], "rb");
        unsigned char data[65536];
        size_t size = fread(data, 1, sizeof data, f);
        fclose(f);
        const char *base = strrchr(argv[i], '/');
        base = base ? base + 1 : argv[i];
        item_t *it = &items[count];
        it->type = PEERS_TYPE_OF(base);
        asn_dec_rval_t rv = uper_decode_complete(0, it->type, &it->value, data, size);
        if (rv.code != RC_OK) {
            fprintf(stderr, "asn1c: %s does not decode\n", base);
            ASN_STRUCT_FREE(*it->type, it->value);
            continue;
        }
        for (int canonical = 0; canonical < 2; canonical++) {
            encode(it, canonical);
            it->text[canonical] = malloc(used);
            memcpy(it->text[canonical], out, used);
            it->length[canonical] = used;
            if (cxer_in && canonical) {
                /* The other side's canonical text, which both sides decode. */
                char path[4096];
                snprintf(path, sizeof path, "%s/%s.cxer", cxer_in, base);
                FILE *in = fopen(path, "rb");
                if (!in) { fprintf(stderr, "asn1c: no %s\n", path); exit(1); }
                free(it->text[canonical]);
                it->text[canonical] = malloc(65536);
                it->length[canonical] = fread(it->text[canonical], 1, 65536, in);
                fclose(in);
            }
            if (text_out && !(cxer_in && canonical)) {
                char path[4096];
                snprintf(path, sizeof path, "%s/%s.%s", text_out, base, canonical ? "cxer" : "xer");
                FILE *o = fopen(path, "wb");
                if (o) { fwrite(out, 1, used, o); fclose(o); }
            }
        }
        count++;
    }
    if (count == 0) return 1;
    double n = (double)rounds * count * 1e-6;
    static const char *rule[2] = {"XER", "CXER"};
    for (int canonical = 0; canonical < 2; canonical++) {
        double t0 = now();
        for (int r = 0; r < rounds; r++)
            for (int i = 0; i < count; i++) encode(&items[i], canonical);
        double t1 = now();
        for (int r = 0; r < rounds; r++)
            for (int i = 0; i < count; i++)
                if (check(&items[i], items[i].value) != 0) exit(1);
        double t2 = now();
        for (int r = 0; r < rounds; r++)
            for (int i = 0; i < count; i++) {
                void *value = decode(&items[i], canonical);
                ASN_STRUCT_FREE(*items[i].type, value);
            }
        double t3 = now();
        for (int r = 0; r < rounds; r++)
            for (int i = 0; i < count; i++) {
                void *value = decode(&items[i], canonical);
                if (check(&items[i], value) != 0) {
                    fprintf(stderr, "asn1c: %s fails its constraint check\n", items[i].type->name);
                    exit(1);
                }
                ASN_STRUCT_FREE(*items[i].type, value);
            }
        double t4 = now();
        /* Neither coder checks; the checked figures add a check of the value. */
        printf("%s/Encode/unchecked asn1c %.3f\n", rule[canonical], (t1 - t0) / n);
        printf("%s/Encode/checked asn1c %.3f\n", rule[canonical], (t2 - t0) / n);
        printf("%s/Decode/unchecked asn1c %.3f\n", rule[canonical], (t3 - t2) / n);
        printf("%s/Decode/checked asn1c %.3f\n", rule[canonical], (t4 - t3) / n);
    }
    return 0;
}
C
  # RRC, UNALIGNED (this asn1c has no ALIGNED PER).
  ok=1
  (cd "$work/asn1c/rrc" && asn1c -fcompound-names -gen-PER -fno-include-deps "$bench_dir/rrc_8_6_0.asn" >log 2>&1) || ok=0
  if [ $ok = 1 ]; then
    mkdir -p "$work/asn1c/rrc/msgs"
    n=0
    {
      echo '#include "PCCH-Message.h"'
      for t in $(cut -d' ' -f1 "$msgs_uper" | sort -u); do echo "#include \"$t.h\""; done
      echo 'static asn_TYPE_descriptor_t *type_of(const char *file) {'
      for t in $(cut -d' ' -f1 "$msgs_uper" | sort -u); do
        echo "    if (strstr(file, \"$t.\") == file) return &asn_DEF_$(echo "$t" | tr '-' '_');"
      done
      echo '    exit(2);'
      echo '}'
    } >"$work/asn1c/rrc/peers.h"
    while read -r type hex; do
      python3 -c "import sys; open(sys.argv[1],'wb').write(bytes.fromhex(sys.argv[2]))" \
        "$work/asn1c/rrc/msgs/$type.$n" "$hex"
      n=$((n + 1))
    done <"$msgs_uper"
    # The generated module once, in a library that both drivers link.
    (cd "$work/asn1c/rrc" && mkdir -p obj && ls *.c | grep -v converter-sample.c |
       xargs -P 4 -I{} sh -c 'cc -O2 -w -I. -c "$1" -o "obj/${1%.c}.o"' sh {} >cc.log 2>&1 &&
       ar rcs librrc.a obj/*.o &&
       cc -O2 -w -I. -DPEERS_PER -DPEERS_HEADERS='"peers.h"' -DPEERS_TYPE_OF=type_of \
         -o driver ../driver.c librrc.a -lm >>cc.log 2>&1 &&
       cc -O2 -w -I. -DPEERS_HEADERS='"peers.h"' -DPEERS_TYPE_OF=type_of \
         -o text_driver ../text_driver.c librrc.a -lm >>cc.log 2>&1) || ok=0
  fi
  if [ $ok = 1 ]; then
    for run in $(seq "$per_runs"); do
      [ "$run" = 1 ] || project_per_again
      "$work/asn1c/rrc/driver" "$rounds" PER/UNALIGNED "$work"/asn1c/rrc/msgs/* >>"$figures" ||
        { echo "asn1c: the RRC run failed"; break; }
    done
    # XER and CXER over the same values; asn1c decodes this project's canonical texts, this
    # project asn1c's basic ones (written by the first run).
    for run in $(seq "$per_runs"); do
      if ! PEERS_TEXT_OUT="$work/text/asn1c" PEERS_CXER_IN="$work/text/project" "$work/asn1c/rrc/text_driver" \
             "$rounds" "$work"/asn1c/rrc/msgs/* >>"$figures" 2>"$work/asn1c/rrc/text.err"; then
        cat "$work/asn1c/rrc/text.err"
        echo "asn1c: the XER run failed" | tee -a "$missing"
        break
      fi
      [ "$run" = 1 ] || project_text_run '^(En|De)code/(XER|CXER)/'
      BENCH_TEXT_IN="$work/text/asn1c" project_text_run '^Decode/XER/'
    done
    if [ -s "$work/text/asn1c/$(ls "$work/asn1c/rrc/msgs" | head -1).xer" ]; then
      echo "XER texts decoded: asn1c's basic XER, $(cat "$work"/text/asn1c/*.xer | wc -c) octets;" \
        "this project's canonical XER, $(cat "$work"/text/project/*.cxer | wc -c) octets"
    fi
  else
    echo "asn1c: the RRC module did not compile; its runs are skipped" | tee -a "$missing"
  fi
  # Certificates: the module's own note asks to drop the BMPString/UTF8String import line
  # where those types are known. -fwide-types keeps INTEGERs as such (not C longs), so that
  # asn1c decodes the certificates whose serial numbers pass 64 bits too.
  ok=1
  [ -f "$x509" ] || ok=0
  if [ $ok = 1 ]; then
    sed '/BMPString, UTF8String,  -- end "new" types --/d' "$x509" >"$work/asn1c/x509/x509.asn"
    (cd "$work/asn1c/x509" && asn1c -fcompound-names -fwide-types -fno-include-deps x509.asn >log 2>&1 &&
       echo '#include "Certificate.h"' >peers.h &&
       cc -O2 -w -I. -DPEERS_HEADERS='"peers.h"' -o driver ../driver.c $(ls *.c | grep -v converter-sample.c) \
         >cc.log 2>&1) || ok=0
  fi
  if [ $ok = 1 ]; then
    # asn1c and this project by turns over the certificates that asn1c decodes, CERT_RUNS
    # times; the table keeps the fastest run of each.
    for run in $(seq "$cert_runs"); do
      if ! PEERS_DECODED_LIST="$work/asn1c/x509/decoded.list" "$work/asn1c/x509/driver" $((rounds / 4 + 1)) \
             Cert/shared "$work"/der/*.der >>"$figures" 2>"$work/asn1c/x509/run.err"; then
        cat "$work/asn1c/x509/run.err"
        echo "asn1c: the certificate run failed"
        break
      fi
      if [ "$run" = 1 ]; then
        cat "$work/asn1c/x509/run.err"
        echo "Cert/shared: the $(wc -l <"$work/asn1c/x509/decoded.list") of the $(ls "$work"/der | wc -l)" \
          "certificates that asn1c decodes"
      fi
      BENCH_CERT_LIST="$work/asn1c/x509/decoded.list" "$cert_bench" --benchmark_filter='^Listed/' \
        --benchmark_min_time="$min_time" --benchmark_format=json --benchmark_out="$work/cert-shared.json" \
        >/dev/null 2>"$work/cert-shared.err" || { cat "$work/cert-shared.err" >&2; exit 1; }
      project_figures "$work/cert-shared.json" >>"$figures"
    done
    if [ -n "${INSTRUCTIONS:-}" ] && command -v valgrind >/dev/null 2>&1; then
      # The same decodes under callgrind: instructions and first-level instruction-cache
      # misses per certificate, which hardly move with the machine's load. asn1c's checked
      # decode is its ber_decode and its asn_check_constraints; the freeing of the values is
      # left out on both sides.
      echo "counting instructions of the certificate decodes (callgrind)"
      valgrind --tool=callgrind --cache-sim=yes --callgrind-out-file="$work/asn1c/x509/callgrind.out" \
        --toggle-collect=ber_decode --toggle-collect=asn_check_constraints \
        "$work/asn1c/x509/driver" 3 Cert/shared $(cat "$work/asn1c/x509/decoded.list") \
        >/dev/null 2>"$work/asn1c/x509/callgrind.err" &&
        callgrind_per_call "$work/asn1c/x509/callgrind.out" asn1c ber_decode asn_check_constraints >>"$counts"
      for mode in checked unchecked; do
        BENCH_CERT_LIST="$work/asn1c/x509/decoded.list" valgrind --tool=callgrind --cache-sim=yes \
          --callgrind-out-file="$work/cert-$mode.callgrind" --toggle-collect='vyrDecode*' "$cert_bench" \
          --benchmark_filter="^Listed/Decode/$mode\$" --benchmark_min_time=0.05 >/dev/null 2>&1 &&
          callgrind_per_call "$work/cert-$mode.callgrind" "project-$mode" vyrDecode >>"$counts"
      done
    fi
  else
    echo "asn1c: the X.509 module did not compile (or the corpus is absent); its run is skipped" | tee -a "$missing"
  fi
else
  echo "asn1c is not installed (apt-get install asn1c); its runs are skipped" | tee -a "$missing"
fi

# ---- Erlang asn1 -----------------------------------------------------------------------------
if command -v erlc >/dev/null 2>&1 && command -v erl >/dev/null 2>&1 &&
   erl -noshell -eval 'case code:which(asn1ct) of non_existing -> halt(1); _ -> halt(0) end.' 2>/dev/null; then
  echo "running Erlang asn1"
  e=$work/erlang
  mkdir -p "$e"
  # One compiled copy per variant, each in its own folder: the generated module takes the
  # name of the file's first ASN.1 module, and the input file is named after it.
  erl_module=EUTRA-RRC-Definitions
  for v in uper per jer; do
    mkdir -p "$e/$v"
    cp "$bench_dir/rrc_8_6_0.asn" "$e/$v/$erl_module.asn"
  done
  cat >"$e/peer_bench.erl" <<'ERL'
-module(peer_bench).
-export([main/1, jer/1]).

%% Times decode and encode of every item Rounds times; prints microseconds per item.
main([Rounds0, Label, Module0, ListFile]) ->
    Rounds = list_to_integer(Rounds0),
    Module = list_to_atom(Module0),
    {ok, Items} = file:consult(ListFile),
    Loop = fun(F) ->
                   T0 = erlang:monotonic_time(nanosecond),
                   [F(I) || _ <- lists:seq(1, Rounds), I <- Items],
                   (erlang:monotonic_time(nanosecond) - T0) / (Rounds * length(Items) * 1000)
           end,
    Values = [{T, element(2, {ok, _} = Module:decode(T, B))} || {T, B} <- Items],
    Dec = Loop(fun({T, B}) -> {ok, _} = Module:decode(T, B) end),
    Enc = (fun() ->
                   T0 = erlang:monotonic_time(nanosecond),
                   [{ok, _} = Module:encode(T, V) || _ <- lists:seq(1, Rounds), {T, V} <- Values],
                   (erlang:monotonic_time(nanosecond) - T0) / (Rounds * length(Values) * 1000)
           end)(),
    %% The generated codec has one mode: its figure stands in both rows.
    [io:format("~s/~s/~s erlang ~.3f~n", [Label, Op, Mode, T])
     || {Op, T} <- [{"Decode", Dec}, {"Encode", Enc}], Mode <- ["checked", "unchecked"]],
    halt(0).

%% JER: the values of the UNALIGNED PER items, their JSON texts decoded and the values encoded
%% Rounds times each; prints microseconds per item.
jer([Rounds0, Module0, ListFile]) ->
    Rounds = list_to_integer(Rounds0),
    Module = list_to_atom(Module0),
    {ok, Items} = file:consult(ListFile),
    Values = [{T, element(2, {ok, _} = Module:decode(T, B))} || {T, B} <- Items],
    Texts = [{T, element(2, {ok, _} = Module:jer_encode(T, V))} || {T, V} <- Values],
    Time = fun(F, List) ->
                   T0 = erlang:monotonic_time(nanosecond),
                   [F(I) || _ <- lists:seq(1, Rounds), I <- List],
                   (erlang:monotonic_time(nanosecond) - T0) / (Rounds * length(List) * 1000)
           end,
    Dec = Time(fun({T, J}) -> {ok, _} = Module:jer_decode(T, J) end, Texts),
    Enc = Time(fun({T, V}) -> {ok, _} = Module:jer_encode(T, V) end, Values),
    [io:format("JSON/~s/~s erlang ~.3f~n", [Op, Mode, T])
     || {Op, T} <- [{"Decode", Dec}, {"Encode", Enc}], Mode <- ["checked", "unchecked"]],
    halt(0).
ERL
  # Stands in for the jsx library that the JER code calls (Debian packages jiffy, not jsx): the
  # two calls it makes, over jiffy. jsx takes an object as a list of pairs ([{}] when empty),
  # jiffy as {List}.
  cat >"$e/jsx.erl" <<'ERL'
-module(jsx).
-export([encode/1, decode/2]).

encode(Term) -> iolist_to_binary(jiffy:encode(to_jiffy(Term))).

decode(Text, Options) -> jiffy:decode(Text, Options).

to_jiffy(Map) when is_map(Map) -> maps:map(fun(_, V) -> to_jiffy(V) end, Map);
to_jiffy([{}]) -> {[]};
to_jiffy([{_, _} | _] = Pairs) -> {[{K, to_jiffy(V)} || {K, V} <- Pairs]};
to_jiffy(List) when is_list(List) -> [to_jiffy(X) || X <- List];
to_jiffy(Other) -> Other.
ERL
  to_terms() {  # messages file -> Erlang terms {'Type', <<...>>}.
    python3 - "$1" <<'PY'
import sys
for line in open(sys.argv[1]):
    t, h = line.split()
    print("{'%s', <<%s>>}." % (t, ",".join(str(b) for b in bytes.fromhex(h))))
PY
  }
  to_terms "$msgs_uper" >"$e/uper.terms"
  to_terms "$msgs_aper" >"$e/per.terms"
  ok=1
  (cd "$e" && erlc peer_bench.erl) >"$e/log" 2>&1 || ok=0
  for v in uper per; do
    (cd "$e/$v" && erl -noshell -eval "ok = asn1ct:compile(\"$erl_module\", [$v]), halt()." ) >>"$e/log" 2>&1 || ok=0
  done
  if [ $ok = 1 ]; then
    for run in $(seq "$per_runs"); do
      project_per_again
      (cd "$e" && erl -noshell -pa uper -run peer_bench main "$rounds" PER/UNALIGNED "$erl_module" uper.terms) >>"$figures" ||
        { echo "Erlang: the UNALIGNED run failed"; break; }
      (cd "$e" && erl -noshell -pa per -run peer_bench main "$rounds" PER/ALIGNED "$erl_module" per.terms) >>"$figures" ||
        { echo "Erlang: the ALIGNED run failed"; break; }
    done
  else
    echo "Erlang: the RRC module did not compile; its runs are skipped" | tee -a "$missing"
  fi
  # JER: the module compiled for JER and UNALIGNED PER (whose decoder gives the values).
  if ! erl -noshell -eval 'case code:which(jiffy) of non_existing -> halt(1); _ -> halt(0) end.' 2>/dev/null; then
    echo "Erlang: jiffy is not installed (apt-get install erlang-jiffy); the JER runs are skipped" | tee -a "$missing"
  elif (cd "$e/jer" && erlc ../jsx.erl &&
        erl -noshell -eval "ok = asn1ct:compile(\"$erl_module\", [jer, uper]), halt().") >>"$e/log" 2>&1; then
    for run in $(seq "$per_runs"); do
      [ "$run" = 1 ] || project_text_run '^(En|De)code/JSON/'
      (cd "$e" && erl -noshell -pa jer -run peer_bench jer "$rounds" "$erl_module" uper.terms) >>"$figures" ||
        { echo "Erlang: the JER run failed" | tee -a "$missing"; break; }
    done
  else
    echo "Erlang: the RRC module did not compile for JER; its runs are skipped" | tee -a "$missing"
  fi
else
  echo "Erlang's asn1 is not installed (apt-get install erlang-asn1 erlang-dev); its runs are skipped" | tee -a "$missing"
fi

# Without asn1c this project's basic XER decode reads its own texts.
grep -q '^XER/Decode/' "$figures" || project_text_run '^Decode/XER/'

# ---- The table ---------------------------------------------------------------------------------
echo
if [ -s "$counts" ]; then
  python3 - "$counts" <<'PY'
import sys
c = {}
for line in open(sys.argv[1]):
    who, fn, calls, ir, i1 = line.split()
    c.setdefault(who, {})[fn] = (int(calls), int(ir), int(i1))
def per(who, fns):
    # Cost per item: each function's inclusive cost per call, summed.
    if who not in c or any(f not in c[who] or c[who][f][0] == 0 for f in fns):
        return None
    return [sum(c[who][f][k] / c[who][f][0] for f in fns) for k in (1, 2)]
print("%-30s %12s %12s %8s %10s %10s" % ("certificate decode (callgrind)", "project Ir", "asn1c Ir", "ratio",
                                         "proj. I1mr", "asn1c I1mr"))
for mode, peer in (("checked", ["ber_decode", "asn_check_constraints"]), ("unchecked", ["ber_decode"])):
    p, a = per("project-" + mode, ["vyrDecode"]), per("asn1c", peer)
    if p and a:
        print("%-30s %12.0f %12.0f %8.2f %10.0f %10.0f" % ("Cert/shared/Decode/" + mode, p[0], a[0], p[0] / a[0],
                                                           p[1], a[1]))
PY
  echo
fi
python3 - "$figures" <<'PY'
import sys
rows = {}
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) == 3:
        # A work measured more than once keeps its fastest run.
        r = rows.setdefault(parts[0], {})
        r[parts[1]] = min(r.get(parts[1], float("inf")), float(parts[2]))
print("%-30s %12s %12s %8s %12s %8s" % ("work (us per item)", "project", "asn1c", "ratio", "erlang", "ratio"))
for work in sorted(rows):
    r = rows[work]
    p = r.get("project")
    def cell(peer):
        v = r.get(peer)
        if v is None:
            return "%12s %8s" % ("-", "-")
        return "%12.3f %8s" % (v, "%.2f" % (p / v) if p else "-")
    print("%-30s %12s %s %s" % (work, "%.3f" % p if p else "-", cell("asn1c"), cell("erlang")))
PY

# ---- The rows of the speed aims ----------------------------------------------------------------
# Each aim's ratio (this project / peer, the fastest run of each): "-" where a side did not run.
echo
python3 - "$figures" "$missing" <<'PY'
import os, sys
rows = {}
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) == 3:
        r = rows.setdefault(parts[0], {})
        r[parts[1]] = min(r.get(parts[1], float("inf")), float(parts[2]))
def ratio(work, peer):
    r = rows.get(work, {})
    if "project" not in r or peer not in r:
        return "-"
    return "%.2f" % (r["project"] / r[peer])
aims = [
    ("UNALIGNED PER decode, checked, vs asn1c checked", [("PER/UNALIGNED/Decode/checked", "asn1c")]),
    ("UNALIGNED PER decode vs Erlang", [("PER/UNALIGNED/Decode/checked", "erlang")]),
    ("UNALIGNED PER encode, checked, vs asn1c checked", [("PER/UNALIGNED/Encode/checked", "asn1c")]),
    ("ALIGNED PER decode vs Erlang", [("PER/ALIGNED/Decode/checked", "erlang")]),
    ("BER decode of certificates, checked, vs asn1c (-fwide-types) checked", [("Cert/shared/Decode/checked", "asn1c")]),
    ("DER encode, checked, vs asn1c checked", [("Cert/shared/Encode/checked", "asn1c")]),
    ("BASIC-XER encode, checked, vs asn1c xer_encode checked", [("XER/Encode/checked", "asn1c")]),
    ("CANONICAL-XER encode, checked, vs asn1c checked", [("CXER/Encode/checked", "asn1c")]),
    ("XER / CXER decode, checked, vs asn1c checked", [("XER/Decode/checked", "asn1c"), ("CXER/Decode/checked", "asn1c")]),
    ("JSON decode / encode vs Erlang JER", [("JSON/Decode/checked", "erlang"), ("JSON/Encode/checked", "erlang")]),
]
print("%-70s %s" % ("aim (ratio, this project / peer)", "ratio"))
for label, works in aims:
    print("%-70s %s" % (label, " / ".join(ratio(w, p) for w, p in works)))
missing = open(sys.argv[2]).read().strip() if os.path.exists(sys.argv[2]) else ""
print("peers missing: " + ("; ".join(missing.splitlines()) if missing else "none"))
PY

# ---- OER against this project's own UNALIGNED PER ------------------------------------------------
# No free peer encodes OER: the OER codec is set beside this project's own UNALIGNED PER over the
# same values (the RRC messages of ../shared/bench, bench_rrc_oer_bench), each rule's fastest of
# OER_RUNS runs kept. The ratio is OER / UPER (the lower the better).
oer_vs_uper() {
  local oer_bench=$build/bin/bench_rrc_oer_bench runs=${OER_RUNS:-3} i
  echo
  if [ ! -x "$oer_bench" ]; then
    echo "OER vs own UPER: $oer_bench is not built (ninja -C $build bench_rrc_oer_bench); the row is skipped"
    return
  fi
  for ((i = 1; i <= runs; ++i)); do
    "$oer_bench" --benchmark_filter='/checked/all$' --benchmark_min_time="$min_time" --benchmark_format=json \
      --benchmark_out="$work/oer-$i.json" >/dev/null 2>"$work/oer.err" || { cat "$work/oer.err" >&2; return; }
  done
  python3 - "$work"/oer-*.json <<'PY'
import json, sys
best = {}
for path in sys.argv[1:]:
    for b in json.load(open(path))["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit("benchmark %s: %s" % (b["name"], b.get("error_message")))
        if "per_message" in b:
            best[b["name"]] = min(best.get(b["name"], float("inf")), b["per_message"] * 1e6)
print("%-34s %10s %10s %8s" % ("OER vs own UPER (us per message)", "OER", "UPER", "ratio"))
cells = []
for direction in ("Decode", "Encode"):
    o, u = best.get(direction + "/OER/checked/all"), best.get(direction + "/UPER/checked/all")
    if o and u:
        print("%-34s %10.3f %10.3f %8.2f" % (direction + ", checked", o, u, o / u))
        cells.append("%.2f" % (o / u))
    else:
        cells.append("-")
print("%-34s %s" % ("OER decode / encode vs own UPER", " / ".join(cells)))
PY
}
oer_vs_uper

# ---- Whole compilation, 10 times the specification against once ---------------------------------
# No peer either: one whole compilation of the RRC module set made 10 times over (modules, types and
# values renamed, the component names shared) set beside the compilation of the set made once
# (bench_compile_bench); a specification 10 times larger should take at most 11 times as long.
# The two sizes run in pairs, one process each, right after one another and in the other order
# at every second pair, and the row gives the median of the COMPILE_RUNS pairs' ratios (and each
# size's median time): on a machine whose speed changes from one moment to the next, the fastest
# time of each size can come from a fast moment for one size and a slow one for the other, and
# their ratio says nothing. Each process first compiles for COMPILE_WARMUP seconds without
# counting: the first compilation of a process also faults in the pages of its heap, and at 10x
# it takes longer than MIN_TIME, so without the warm-up a run would report that one compilation
# alone. That first compilation is shown on a line of its own, from COLD_RUNS pairs of processes
# that each compile once, as a command-line compiler does. A last line gives, for reference, the
# same warm pairs over the set whose every name is renamed in each copy (compile_renamed): it makes
# no more qualifications per copy than the set made once and runs about 10 times its instructions,
# so its ratio shows how much of the row this machine's caches account for (the 1x compilation
# stays in the last-level cache from one compilation to the next, the 10x one does not).
# With INSTRUCTIONS=1 and valgrind installed, both sets also run under cachegrind, once with one
# compilation and once with three: half the difference is the instructions of one compilation,
# without the process's start and the making of the specification, a figure that load does not move.
compile_10x_vs_1x() {
  local compile_bench=$build/bin/bench_compile_bench runs=${COMPILE_RUNS:-5} cold_runs=${COLD_RUNS:-5} i size
  echo
  if [ ! -x "$compile_bench" ]; then
    echo "whole compilation 10x vs 1x: $compile_bench is not built (ninja -C $build bench_compile_bench);" \
      "the row is skipped"
    return
  fi
  # compile_pair KIND PAIR: both sizes, 1x first in an odd pair and 10x first in an even one.
  compile_pair() {
    local kind=$1 pair=$2 sizes=(1 10) size timing benchmark=compile_shared_component_names
    [ $((pair % 2)) -eq 0 ] && sizes=(10 1)
    [ "$kind" = renamed ] && benchmark=compile_renamed
    if [ "$kind" != cold ]; then
      timing=(--benchmark_min_time="$min_time" --benchmark_min_warmup_time="${COMPILE_WARMUP:-0.5}")
    else
      timing=(--benchmark_min_time=0.000001) # one compilation: the first iteration reaches it
    fi
    for size in "${sizes[@]}"; do
      "$compile_bench" --benchmark_filter="^$benchmark/$size\$" "${timing[@]}" \
        --benchmark_format=json --benchmark_out="$work/compile-$kind-$pair-$size.json" >/dev/null 2>"$work/compile.err" ||
        { cat "$work/compile.err" >&2; return 1; }
    done
  }
  for ((i = 1; i <= runs; ++i)); do compile_pair warm "$i" || return; done
  for ((i = 1; i <= cold_runs; ++i)); do compile_pair cold "$i" || return; done
  for ((i = 1; i <= runs; ++i)); do compile_pair renamed "$i" || return; done
  python3 - "$work"/compile-*.json <<'PY'
import json, re, statistics, sys
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
times = {"warm": {}, "cold": {}, "renamed": {}}  # kind -> pair -> size -> ms
for path in sys.argv[1:]:
    kind, pair, size = re.search(r"compile-(warm|cold|renamed)-(\d+)-(\d+)\.json$", path).groups()
    for b in json.load(open(path))["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit("benchmark %s: %s" % (b["name"], b.get("error_message")))
        if b.get("run_type", "iteration") != "iteration":
            continue
        times[kind].setdefault(int(pair), {})[int(size)] = b["real_time"] * scale[b.get("time_unit", "ns")]

def summary(kind):
    """The median time of each size and the median of the pairs' ratios, or None."""
    pairs = [p for p in times[kind].values() if 1 in p and 10 in p]
    if not pairs:
        return None
    return (statistics.median(p[1] for p in pairs), statistics.median(p[10] for p in pairs),
            statistics.median(p[10] / p[1] for p in pairs), len(pairs))

warm, cold, renamed = summary("warm"), summary("cold"), summary("renamed")
print("%-42s %10s %10s %8s" % ("whole compilation, shared names (ms)", "1x", "10x", "ratio"))
if warm:
    print("%-42s %10.1f %10.1f %8.2f" % ("RRC module set, -root -per -uper", warm[0], warm[1], warm[2]))
if cold:
    print("%-42s %10.1f %10.1f %8.2f" % ("the same, first compilation of a process", cold[0], cold[1], cold[2]))
print("(medians of %s pairs; the ratio is the median of the pairs' ratios)" %
      " and ".join(str(s[3]) for s in (warm, cold) if s))
if warm:
    print("%-42s %s (aim <= 11x)" % ("whole compilation 10x vs 1x, shared names", "%.2fx" % warm[2]))
else:
    print("%-42s - (aim <= 11x)" % "whole compilation 10x vs 1x, shared names")
if renamed:
    print("%-42s %s (%.1f / %.1f ms, %d pairs; for reference: no names shared)" %
          ("the same, every name renamed in each copy", "%.2fx" % renamed[2], renamed[0], renamed[1], renamed[3]))
PY
  [ -n "${INSTRUCTIONS:-}" ] && command -v valgrind >/dev/null 2>&1 || return 0
  echo "counting the instructions of one compilation (cachegrind, three compilations against one)"
  local benchmark repetitions err
  for benchmark in compile_shared_component_names compile_renamed; do
    for size in 1 10; do
      for repetitions in 1 3; do
        err=$work/compile-ir-$benchmark-$size-$repetitions.err
        valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$compile_bench" \
          --benchmark_filter="^$benchmark/$size\$" --benchmark_min_time=0.000001 \
          --benchmark_repetitions="$repetitions" >/dev/null 2>"$err" ||
          { echo "cachegrind of $benchmark/$size failed:" >&2; tail -5 "$err" >&2; return 1; }
      done
    done
  done
  python3 - "$work" <<'PY'
import re, sys
work = sys.argv[1]

def refs(benchmark, size, repetitions):
    text = open("%s/compile-ir-%s-%d-%d.err" % (work, benchmark, size, repetitions)).read()
    found = re.search(r"I\s+refs:\s+([\d,]+)", text)
    if not found:
        sys.exit("no instruction count in the cachegrind output of %s/%d" % (benchmark, size))
    return int(found.group(1).replace(",", ""))

print("%-42s %10s %10s %8s" % ("instructions of one compilation (M)", "1x", "10x", "ratio"))
for benchmark, label in (("compile_shared_component_names", "shared names"),
                         ("compile_renamed", "every name renamed in each copy")):
    one = [(refs(benchmark, size, 3) - refs(benchmark, size, 1)) / 2 for size in (1, 10)]
    print("%-42s %10.1f %10.1f %8.2f" % (label, one[0] / 1e6, one[1] / 1e6, one[1] / one[0]))
PY
}
compile_10x_vs_1x
