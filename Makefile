# Entry points for a fresh Debian 12 machine:
#   make run    installs what is missing, builds, starts the editor on the sample menu
#   make test   installs what is missing, builds, runs every test (also under ASan/UBSan)
#   make host   installs what is missing, builds, starts VrelHost on its demo menu with
#               sign-in against the demo users (build/demo-users.db, made on first run)
# Further targets: make setup | build | check (tests without the sanitizer build) | bench
#   | fuzz (each libFuzzer target of tests/fuzz for FUZZ_SECONDS, built with clang)
#   | package (Debian packages in build/packages) | docs (API reference in build/docs/html)
#   | screenshots (docs/images from the running programs)

PACKAGES := cmake ninja-build g++ make qt6-base-dev qt6-qpa-plugins qt6-translations-l10n zlib1g-dev time \
            qt6-tools-dev qt6-l10n-tools \
            libpugixml-dev libbenchmark-dev fonts-nanum xvfb xauth \
            pkg-config libsodium-dev libqt6sql6-sqlite libqt6sql6-psql postgresql qt6-webengine-dev \
            dpkg-dev lintian doxygen
BUILD    ?= build
ASAN     ?= build-asan
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS     ?= $(shell nproc)
SAMPLE   := examples/sample.dat

.PHONY: setup build run host test check asan-test sdk-test package package-test docs screenshots bench fuzz

setup:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/Brenvik $(SAMPLE)

host: build
	$(BUILD)/bin/vrelhost_demousers $(BUILD)/demo-users.db
	$(BUILD)/bin/VrelHost --users $(BUILD)/demo-users.db --hide examples/host/demo.dat

check: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

asan-test: setup
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVREL_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j $(JOBS)

# The SDK as a module author gets it: installed into a temporary prefix, the
# module template built against that prefix (not the source tree) and its test run.
sdk-test: build
	@prefix=$$(mktemp -d) && trap 'rm -rf "$$prefix"' EXIT && \
	cmake --install $(BUILD) --prefix "$$prefix/sdk" >/dev/null && \
	cmake -S examples/module-template -B "$$prefix/template" -G Ninja \
	  -DCMAKE_PREFIX_PATH="$$prefix/sdk" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null && \
	cmake --build "$$prefix/template" -j $(JOBS) && \
	cd "$$prefix/template" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure

# Debian packages, one per component (see cmake/VrelPackaging.cmake).
package: build
	rm -rf $(BUILD)/packages
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/packages/*.deb

# The packages checked by lintian, unpacked into a temporary root, their
# programs run and the module template built against their SDK.
package-test: package
	tests/packaging/check-packages.sh $(BUILD)/packages \
	  $$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(BUILD)/CMakeCache.txt)

# The API reference of the installed headers, build/docs/html; fails on any
# warning of Doxygen (an undocumented public class or function among them).
docs: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) --target docs

# The pictures of the guides, docs/images/*.png, taken from the programs'
# windows on the sample and demo menus; run again after changing a window.
screenshots: build
	$(BUILD)/bin/vrel_screenshots --program editor --output docs/images
	$(BUILD)/bin/vrel_screenshots --program host --output docs/images

test: check asan-test sdk-test package-test

bench: build
	$(BUILD)/bin/vrel_bench
	$(BUILD)/bin/vrel_editor_bench
	$(BUILD)/bin/vrel_users_bench

# Fuzzing: clang's libFuzzer with ASan/UBSan, in its own build directory. Each
# target starts from its seed corpus in tests/fuzz/corpus and keeps what it
# finds in $(FUZZ)/corpus; a crash leaves its input in $(FUZZ)/findings.
FUZZ          ?= build-fuzz
FUZZ_SECONDS  ?= 120
FUZZ_TARGETS  := plainreader compressedreader treedecoder settings moduletable menubuild
FUZZ_PACKAGES := clang libclang-rt-14-dev

fuzz: setup
	@missing=$$(for p in $(FUZZ_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVREL_FUZZ=ON -DVREL_BENCH=OFF
	cmake --build $(FUZZ) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@mkdir -p $(FUZZ)/findings
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ)/corpus/$$t; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 $(FUZZ)/bin/fuzz_$$t \
	    -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=3072 -max_len=65536 \
	    -artifact_prefix=$(FUZZ)/findings/$$t- $(FUZZ)/corpus/$$t tests/fuzz/corpus/$$t || exit 1; \
	done
