# Thin wrapper over CMake + Ninja. `make` builds, `make test` runs every test,
# `make run` runs the main job on the bundled sample, `make bench` runs the benchmarks.
BUILD   ?= build
TYPE    ?= RelWithDebInfo
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure test run bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) $(CMAKE_FLAGS)

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The compilation's own status is shown, not turned into a make failure: a specification with
# errors (status 105) is a result of the job. A crash or a refused run still fails. After the
# table's summary line the sample's PDUs and their components are listed through the run-time's
# value/type API, and the bundled BER message is decoded and printed. Then the sample value of
# testdata/samples/sample-value.asn1 is encoded in BER and DER, listed, decoded back and printed,
# and written as JSON, compact and indented,
# then run through the run-time's test driver for BER (definite and indefinite), DER, CER and
# PER (aligned and unaligned),
# the sample message and a bundled message that breaks a constraint are checked by the
# run-time's constraint checker, the sample message is written as CSV and its first record read
# back, and tolvik lists the sample message. Last the compiler writes the sample's ASN.1 listing,
# a DTD and an XSL style sheet per PDU and an XML Schema into build/run-outputs.
run: all
	@$(BUILD)/bin/asncheck --table-summary --list-pdus --decode testdata/samples/sample-message.ber \
	    testdata/samples/sample.asn; status=$$?; \
	echo "asncheck ended with status $$status"; \
	[ $$status -eq 0 ] || [ $$status -eq 105 ]
	@$(BUILD)/bin/asncheck -ber -der -json --encode testdata/samples/sample-value.asn1 testdata/samples/sample.asn; \
	status=$$?; echo "asncheck --encode ended with status $$status"; [ $$status -eq 0 ]
	@$(BUILD)/bin/asncheck -ber -der -cer -per -uper --test-pdu testdata/samples/sample-value.asn1 testdata/samples/sample.asn; \
	status=$$?; echo "asncheck --test-pdu ended with status $$status"; [ $$status -eq 0 ]
	@$(BUILD)/bin/asncheck --check testdata/samples/sample-message.ber \
	    --check testdata/samples/sample-bad-message.ber testdata/samples/sample.asn
	@$(BUILD)/bin/asncheck --csv testdata/samples/sample-message.ber testdata/samples/sample.asn
	@$(BUILD)/bin/tolvik testdata/samples/sample-message.ber && $(BUILD)/bin/tolvik -syn testdata/samples/sample-message.ber
	@rm -rf $(BUILD)/run-outputs && mkdir -p $(BUILD)/run-outputs
	@$(BUILD)/bin/asncheck -modlistingfile -dtd -xsl -zxsd -output $(BUILD)/run-outputs testdata/samples/sample.asn >/dev/null
	@echo "Compiler outputs written to $(BUILD)/run-outputs:"; ls $(BUILD)/run-outputs
	@echo "--- the sample's ASN.1 listing (first lines)"; head -n 20 $(BUILD)/run-outputs/sample.lst
	@echo "--- the DTD of the PDU Message (first lines)"; head -n 12 $(BUILD)/run-outputs/Message.dtd

bench: all
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done

clean:
	rm -rf $(BUILD)
