# Thin wrapper over CMake + Ninja. `make` builds everything, `make test` builds everything and
# runs every test, `make programs` builds only the programs (asncheck, tolvik, jalvern, the
# Java run-time's jar, quillet, quilletstart and quilletshot, with the build tree laid out as
# their installation), `make run` builds those and runs them over the bundled sample, `make
# bench` runs the benchmarks.
BUILD   ?= build
TYPE    ?= RelWithDebInfo
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure programs test run bench clean quillet

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) $(CMAKE_FLAGS)

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target programs

# The desktop environment, with its settings file under the build folder.
quillet: configure
	cmake --build $(BUILD) -j $(JOBS) --target quillet
	@mkdir -p $(BUILD)/quillet
	$(BUILD)/bin/quillet --init-file $(BUILD)/quillet/quillet.ini

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# A tour of the programs over the bundled sample, each step under a "===" heading; it builds
# only the programs it runs (`programs`). The compilation's own status is shown, not turned
# into a make failure: a specification with errors (status 105) is a result of the job. A
# crash or a refused run still fails. The steps: the table's summary line and the PDUs with
# their components; the bundled BER message decoded and printed with its leaves; the sample
# value of testdata/samples/sample-value.asn1 encoded in BER, DER, CER, PER, UPER, OER and
# canonical OER, listed, decoded back and printed, and written as JSON, XER, CXER and E-XER;
# the run-time's test driver over that value, its full trace under BER and one result line
# under each other rule; the message and a bundled message that breaks a constraint checked by
# the constraint checker (status 4, the broken constraint's); the message as CSV with its
# first record read back; tolvik's hexadecimal and syntax listings; a real certificate of the
# system's store decoded as Certificate of the X.509 module of the public corpus (skipped,
# saying why, without the store or the corpus); the compiler's ASN.1 listing, DTD, XSL style
# sheet and XML Schema in build/run-outputs, with an excerpt of the first two that ends at a
# whole declaration; last the sample value's PER ALIGNED encoding field by field, its XML
# listing written into build/run-outputs; jalvern's Java classes of the sample, compiled by
# javac against the Java run-time; then its time-optimized classes with the message as a value
# reference, a Java driver encoding it and decoding the bundled message, and the test program
# jalvern writes; last the environment quillet, started on a virtual X server, its main window
# grabbed into build/run-outputs/quillet.png, closing itself after four seconds; last quilletshot,
# quillet's own start-up offscreen over a fresh settings file, opening testdata/samples/sample.qlproj
# and its message as quillet does from its command line, waiting (at most 60 s) for the value
# editor and writing the window, the message's tree expanded, into build/run-outputs/quillet.png
# (a window that opens no editor for the message fails the run, saying why).
CORPUS ?= ../shared/corpus
run: programs
	@echo "=== Compile the sample, list its PDUs, decode the bundled message"
	@$(BUILD)/bin/asncheck --table-summary --list-pdus --decode testdata/samples/sample-message.ber \
	    testdata/samples/sample.asn; status=$$?; \
	echo "asncheck ended with status $$status"; \
	[ $$status -eq 0 ] || [ $$status -eq 105 ]
	@echo; echo "=== Encode the sample value under every rule: BER, DER, CER, PER, UPER, OER, COER, JSON, XER, CXER, E-XER"
	@$(BUILD)/bin/asncheck -ber -der -cer -per -uper -oer -coer -json -xer -cxer -exer --encode testdata/samples/sample-value.asn1 \
	    testdata/samples/sample.asn; \
	status=$$?; echo "asncheck --encode ended with status $$status"; [ $$status -eq 0 ]
	@echo; echo "=== The test driver over the sample value: the full trace under BER"
	@$(BUILD)/bin/asncheck --rules ber --test-pdu testdata/samples/sample-value.asn1 testdata/samples/sample.asn; \
	status=$$?; echo "asncheck --test-pdu ended with status $$status"; [ $$status -eq 0 ]
	@echo; echo "=== The test driver under the other rules: one result line each"
	@# Under PER the driver also lists the encoding field by field (text and XML listings).
	@for rules in der cer per uper json xer cxer oer coer exer; do \
	  out=$$($(BUILD)/bin/asncheck --rules $$rules --test-pdu testdata/samples/sample-value.asn1 \
	      testdata/samples/sample.asn); status=$$?; \
	  echo "$$out" | tail -n 1; \
	  if [ $$status -ne 0 ]; then echo "$$out" | tail -n 20; exit 1; fi; \
	done
	@echo; echo "=== Check the message and a message that breaks a constraint (status 4)"
	@$(BUILD)/bin/asncheck --check testdata/samples/sample-message.ber \
	    --check testdata/samples/sample-bad-message.ber testdata/samples/sample.asn; status=$$?; \
	echo "asncheck --check ended with status $$status"; [ $$status -eq 4 ]
	@echo; echo "=== The message as CSV, its first record read back"
	@$(BUILD)/bin/asncheck --csv testdata/samples/sample-message.ber testdata/samples/sample.asn
	@echo; echo "=== tolvik: the message's TLV structure, hexadecimal and syntax forms"
	@$(BUILD)/bin/tolvik testdata/samples/sample-message.ber && $(BUILD)/bin/tolvik -syn testdata/samples/sample-message.ber
	@echo; echo "=== A certificate of the system's store decoded as Certificate (X.509)"
	@pem=$$(ls /etc/ssl/certs/*.pem 2>/dev/null | head -n 1); \
	if [ -z "$$pem" ]; then \
	  echo "Skipped: there is no certificate store (/etc/ssl/certs/*.pem; Debian's ca-certificates)."; \
	elif [ ! -f $(CORPUS)/asn1/rfc5280.asn ]; then \
	  echo "Skipped: the X.509 module $(CORPUS)/asn1/rfc5280.asn of the public corpus is not there."; \
	else \
	  sed '/-----/d' "$$pem" | base64 -d > $(BUILD)/run-certificate.der && \
	  echo "$$pem, as DER in $(BUILD)/run-certificate.der:" && \
	  $(BUILD)/bin/asncheck -root --pdu Certificate --decode $(BUILD)/run-certificate.der \
	      testdata/samples/x509-serial.asn $(CORPUS)/asn1/rfc5280.asn; \
	fi
	@rm -rf $(BUILD)/run-outputs && mkdir -p $(BUILD)/run-outputs
	@$(BUILD)/bin/asncheck -modlistingfile -dtd -xsl -zxsd -output $(BUILD)/run-outputs testdata/samples/sample.asn >/dev/null
	@echo; echo "=== Compiler outputs written to $(BUILD)/run-outputs:"; ls $(BUILD)/run-outputs
	@echo "--- the sample's ASN.1 listing (its first assignments)"
	@awk '{ print } NR >= 20 && /^$$/ { print "..."; exit }' $(BUILD)/run-outputs/sample.lst
	@echo "--- the DTD of the PDU Message (its first declarations)"
	@awk '{ print } /<!--/ { open = 1 } /-->/ { open = 0 } NR >= 24 && !open && />$$/ { print "..."; exit }' \
	    $(BUILD)/run-outputs/Message.dtd
	@echo; echo "=== The sample value's PER ALIGNED encoding field by field (vyrPrintPER); its XML listing"
	@echo "=== (vyrPrintXPER) goes to $(BUILD)/run-outputs/sample-value.per.xml"
	@out=$$($(BUILD)/bin/asncheck --rules per --test-pdu testdata/samples/sample-value.asn1 testdata/samples/sample.asn); \
	echo "$$out" | awk '/vyrPrintPER output/ { f = 1; next } /vyrPrintPER finished/ { f = 0 } f'; \
	echo "$$out" | awk '/vyrPrintXPER output/ { f = 1; next } /vyrPrintXPER finished/ { f = 0 } f' \
	    > $(BUILD)/run-outputs/sample-value.per.xml; \
	if echo "$$out" | grep -q -E "vyrPrintX?PER failed"; then \
	  echo "$$out" | grep -A1 -E "vyrPrintX?PER failed" | grep -q "0002S" || exit 1; \
	fi; \
	echo "$$(wc -l < $(BUILD)/run-outputs/sample-value.per.xml) lines of XML listing in $(BUILD)/run-outputs/sample-value.per.xml"
	@echo; echo "=== jalvern: the sample's Java classes (with their type descriptors) in $(BUILD)/run-java,"
	@echo "=== compiled by javac against $(BUILD)/javart/javart.jar"
	@rm -rf $(BUILD)/run-java && mkdir -p $(BUILD)/run-java
	@$(BUILD)/bin/jalvern -ber -der -per -uper -oer -xer -json -output sample -path $(BUILD)/run-java \
	    testdata/samples/sample.asn; status=$$?; echo "jalvern ended with status $$status"; [ $$status -eq 0 ]
	@cd $(BUILD)/run-java && find . -name '*.java' | sort
	@if [ -f $(BUILD)/javart/javart.jar ] && command -v javac >/dev/null; then \
	  find $(BUILD)/run-java -name '*.java' > $(BUILD)/run-java/sources.txt; \
	  out=$$(javac --release 17 -nowarn -d $(BUILD)/run-java/classes -cp $(BUILD)/javart/javart.jar \
	      @$(BUILD)/run-java/sources.txt 2>&1); status=$$?; echo "$$out" | grep -v '^Note:'; [ $$status -eq 0 ] && \
	  echo "javac compiled $$(find $(BUILD)/run-java/classes -name '*.class' | wc -l) classes into $(BUILD)/run-java/classes"; \
	else echo "Skipped: javac 17 or the run-time $(BUILD)/javart/javart.jar is not there."; fi
	@echo; echo "=== jalvern -toed: time-optimized BER, DER and PER classes of the sample and of the message as a value"
	@echo "=== reference (testdata/samples/sample-values.asn) in $(BUILD)/run-java-toed, with the test program Test.java"
	@rm -rf $(BUILD)/run-java-toed && mkdir -p $(BUILD)/run-java-toed
	@$(BUILD)/bin/jalvern -toed -ber -der -per -uper -test -root -output sample -path $(BUILD)/run-java-toed \
	    testdata/samples/sample-values.asn testdata/samples/sample.asn; status=$$?; \
	echo "jalvern ended with status $$status"; [ $$status -eq 0 ]
	@if [ -f $(BUILD)/javart/javart.jar ] && command -v javac >/dev/null && command -v java >/dev/null; then \
	  find $(BUILD)/run-java-toed -name '*.java' > $(BUILD)/run-java-toed/sources.txt; \
	  echo testdata/samples/SampleDriver.java >> $(BUILD)/run-java-toed/sources.txt; \
	  out=$$(javac --release 17 -nowarn -d $(BUILD)/run-java-toed/classes -cp $(BUILD)/javart/javart.jar \
	      @$(BUILD)/run-java-toed/sources.txt 2>&1); status=$$?; echo "$$out" | grep -v '^Note:'; [ $$status -eq 0 ] || exit 1; \
	  echo "--- the Java driver (testdata/samples/SampleDriver.java): the value under BER and DER, the bundled message"; \
	  java -cp $(BUILD)/run-java-toed/classes:$(BUILD)/javart/javart.jar SampleDriver testdata/samples/sample-message.ber; \
	  status=$$?; echo "SampleDriver ended with status $$status"; [ $$status -eq 0 ] || exit 1; \
	  echo "--- Test.java: every value reference through every coder"; \
	  java -cp $(BUILD)/run-java-toed/classes:$(BUILD)/javart/javart.jar sample.Test; \
	  status=$$?; echo "Test ended with status $$status"; [ $$status -eq 0 ]; \
	else echo "Skipped: javac and java 17 or the run-time $(BUILD)/javart/javart.jar are not there."; fi
	@echo; echo "=== quillet: the environment's main window on a virtual X server, grabbed into $(BUILD)/run-outputs/quillet.png"
	@if command -v xvfb-run >/dev/null && command -v import >/dev/null; then \
	  mkdir -p $(BUILD)/run-outputs/quillet; rm -f $(BUILD)/run-outputs/quillet/quillet.ini; \
	  QUILLET_CLOSE_AFTER_MS=4000 xvfb-run -a -s "-screen 0 1024x768x24" sh -c \
	    '"$$0" --init-file "$$1/quillet.ini" & pid=$$!; sleep 2.5; import -window root "$$1/../quillet.png"; wait $$pid' \
	    $(BUILD)/bin/quillet $(BUILD)/run-outputs/quillet; status=$$?; \
	  echo "quillet ended with status $$status"; [ $$status -eq 0 ] || exit 1; \
	  ls -l $(BUILD)/run-outputs/quillet.png; \
	else echo "Skipped: xvfb-run or ImageMagick's import is not there (scripts/install-deps installs them)."; fi
	@echo; echo "=== quillet: the sample project, its message in the value editor"
	@$(BUILD)/bin/quilletshot $(BUILD)/run-outputs/quilletshot testdata/samples/sample.qlproj \
	    testdata/samples/sample-message.ber $(BUILD)/run-outputs/quillet.png; status=$$?; \
	echo "quilletshot ended with status $$status"; [ $$status -eq 0 ] || exit 1; \
	ls -l $(BUILD)/run-outputs/quillet.png

bench: all
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done

clean:
	rm -rf $(BUILD)
