# Thin wrapper over CMake. `make demo` and `make test` install what is missing first.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure test demo install deb bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS) --target vorna httpget esewww

deps:
	@scripts/install-deps

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

test: deps configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: deps all
	@scripts/demo $(BUILD)

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package $(BUILD)/vorna_VERSION_ARCH.deb of the programs just built; lintian's
# errors fail the target.
deb: deps all
	@deb=$$(packaging/deb/build $(BUILD)) && echo "$$deb" && lintian --fail-on error "$$deb"

# The whole-process benchmark of the scan stage and the scanner's microbenchmark (bench/).
bench: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target vorna copy_page scan_bench
	bench/run $(BUILD)

clean:
	rm -rf $(BUILD)
