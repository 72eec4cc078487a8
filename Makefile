# Thin wrapper over CMake. Each command first asks scripts/install-deps for the package lists
# it needs, and for no others: `make` and `make install` build, `make test` build and test,
# `make demo` build and demo, `make bench` build and bench, `make deb` build and deb.
BUILD   ?= build
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

DEPS      = scripts/install-deps
PROGRAMS  = vorna httpget esewww
# Configures the build directory where it is not configured yet.
CONFIGURE = test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

.PHONY: all test demo install deb bench clean

all:
	@$(DEPS) build
	@$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)

# Configures every time, so that GoogleTest installed since the last configure is found. The
# tests that were skipped, and why, are listed after ctest's summary.
test:
	@$(DEPS) build test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && status=0 && ctest --output-on-failure --no-tests=error -j $(JOBS) || status=$$?; \
	  python3 $(CURDIR)/tests/skipped.py Testing/Temporary/LastTest.log; exit $$status

demo:
	@$(DEPS) build demo
	@$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS)
	@scripts/demo $(BUILD)

# The directories the install makes are 0755 whatever the caller's umask, which cmake would
# apply to them; the programs (0755) and the manual pages (0644) get their modes set.
install: all
	umask 022 && cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package $(BUILD)/vorna_VERSION_ARCH.deb of the programs just built; lintian's
# errors fail the target.
deb: all
	@$(DEPS) deb
	@deb=$$(packaging/deb/build $(BUILD)) && echo "$$deb" && lintian --fail-on error "$$deb"

# The whole-process benchmark of the scan stage and the scanner's microbenchmark (bench/).
bench:
	@$(DEPS) build bench
	@$(CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target vorna copy_page scan_bench
	bench/run $(BUILD)

clean:
	rm -rf $(BUILD)
