# make run    builds and starts Respito
# make test   builds and runs every test (headless)
# make check  the quick round: the core, desktop and form tests, no X server
# Both install the Debian packages they need when missing.

BUILD      ?= build
ASAN_BUILD ?= $(BUILD)/asan
WINDOWS_BUILD ?= $(BUILD)/windows
# Qt for 64-bit Windows, cross-built from Debian's sources, and the script
# that builds it where the archive is missing.
TOOLCHAINS ?= $(CURDIR)/../shared/toolchains
QT_WINDOWS_ARCHIVE = $(TOOLCHAINS)/qt-6.4.2-mingw64.tar.xz
# libical (and qtkeychain) cross-built for it, with libical's zone data.
DEPS_WINDOWS_ARCHIVE = $(TOOLCHAINS)/deps-mingw64.tar.xz
# Debian puts no wine64 on the PATH.
WINE = /usr/lib/wine/wine64
WINESERVER = /usr/lib/wine/wineserver
JOBS       ?= $(shell nproc)

PACKAGES = cmake g++ clang libclang-rt-14-dev make pkg-config libgtest-dev libbenchmark-dev locales \
           qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 libgl-dev \
           xvfb xauth xdotool wmctrl xclip x11-utils openbox trayer libglib2.0-bin \
           desktop-file-utils appstream imagemagick fonts-dejavu-core \
           libxss-dev libwayland-dev wayland-protocols dbus-daemon faketime at-spi2-core python3-pyatspi strace python3-icalendar python3-vobject libical-dev \
           radicale xandikos python3-caldav openssl \
           qtkeychain-qt6-dev gnome-keyring \
           qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n \
           dpkg-dev debhelper lintian
# The cross-build of the core for 64-bit Windows and Wine to run its tests;
# wine64 alone runs 64-bit programs, so no i386 architecture is needed.
WINDOWS_PACKAGES = g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 wine64 xz-utils \
                   librsvg2-bin nsis zip qt6-translations-l10n
# Locales the tests read their date and time formats from.
TEST_LOCALES = en_US en_GB de_DE fi_FI nb_NO

FUZZ_BUILD   ?= $(BUILD)/fuzz
FUZZ_SECONDS ?= 60
FUZZERS       = datetime record registry

.PHONY: all deps deps-windows install-packages build run test check test-core test-asan test-windows windows windows-configure windows-qt locales fuzz package clean

all: build

deps:
	@$(MAKE) --no-print-directory install-packages WANTED="$(PACKAGES)"

deps-windows:
	@$(MAKE) --no-print-directory install-packages WANTED="$(WINDOWS_PACKAGES)"

install-packages:
	@missing=""; for p in $(WANTED); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y --no-install-recommends $$missing; \
	fi

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Made into the build folder so that nothing of the system changes.
locales: deps
	@mkdir -p $(BUILD)/locales
	@for l in $(TEST_LOCALES); do \
	  [ -d $(BUILD)/locales/$$l.UTF-8 ] || localedef -i $$l -f UTF-8 $(BUILD)/locales/$$l.UTF-8 || exit 1; \
	done

run: build
	./$(BUILD)/respito

test: build locales
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-asan
	@# A clone without the toolchains would build Qt for Windows first, for
	@# most of an hour: that is make test-windows's to do, when asked.
	@if [ -f $(QT_WINDOWS_ARCHIVE) ] || [ -f $(WINDOWS_BUILD)/qt/.unpacked ]; then $(MAKE) test-windows; \
	else echo "*** $(QT_WINDOWS_ARCHIVE) is missing: the Windows tests are skipped (make test-windows builds Qt for Windows) ***"; fi

# What a change is checked with before the whole round: the core, desktop and
# form tests and the command line, without the X server, Wine, the
# sanitizers or the packages.
check: build locales
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -LE '^(e2e|package|sync)$$'

# The core's GoogleTest suite alone.
test-core: build locales
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L '^core$$'

# The core and the forms again, under AddressSanitizer and UBSan; the
# end-to-end tests run the normal build only.
test-asan: deps locales
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRESPITO_SANITIZE=ON -DRESPITO_CORE_ONLY=OFF \
	  -DRESPITO_LOCALE_DIR=$(CURDIR)/$(BUILD)/locales
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -E '^(e2e_|install)'

# The core cross-built for 64-bit Windows with MinGW-w64 and its tests run
# under Wine, in a Wine prefix and a HOME of their own in the build folder,
# with a US-English user locale (Wine takes it from LC_ALL, and its
# character set for file names from the system's locale of that name: the
# one the build makes, through LOCPATH). Only that
# prefix's wineserver is ended. Then the form tests, from a folder laid out
# as the shipped one, the translations' once more for a German user
# (tests/windows_forms.sh). Then the program itself, as the zip holds
# it, under Wine on an X server of its own (tests/e2e/windows.sh, with a
# prefix of its own), the command line from the command prompt
# (tests/e2e/windows_console.sh), the calendar sync against a Radicale on
# the host, with the password in the prefix's Credential Manager
# (tests/e2e/windows_sync.sh), and the installer and uninstaller, silent,
# in a prefix made afresh. A failing test fails make test.
test-windows: windows
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target core_tests WindowsBackendsTest form_tests
	@prefix=$(CURDIR)/$(WINDOWS_BUILD)/wineprefix; home=$(CURDIR)/$(WINDOWS_BUILD)/wine-home; mkdir -p $$home; \
	export WINEPREFIX=$$prefix HOME=$$home WINEDEBUG=-all LOCPATH=$(CURDIR)/$(BUILD)/locales LC_ALL=en_US.UTF-8 \
	  RESPITO_USER_LOCALE=en-US; \
	[ -f $$prefix/system.reg ] || $(WINE) wineboot -i >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }; \
	$(WINE) $(WINDOWS_BUILD)/tests/core_tests.exe --gtest_brief=1; result=$$?; \
	$(WINESERVER) -k 2>/dev/null; \
	[ $$result = 0 ] && echo "Windows core tests passed under $$($(WINE) --version)" || echo "Windows core tests FAILED under Wine"; \
	[ $$result = 0 ] || exit $$result; \
	WINEPATH="$$($(WINE) winepath -w $(QT_WINDOWS)/bin);$$($(WINE) winepath -w $(DEPS_WINDOWS)/bin)" \
	  WINEQT_PLUGIN_PATH="$$($(WINE) winepath -w $(QT_WINDOWS)/plugins)" \
	  WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1 \
	  $(WINE) $(WINDOWS_BUILD)/tests/WindowsBackendsTest.exe; result=$$?; \
	$(WINESERVER) -k 2>/dev/null; \
	[ $$result = 0 ] && echo "Windows back-end tests passed under Wine" || { echo "Windows back-end tests FAILED under Wine"; exit $$result; }; \
	WINE=$(WINE) bash tests/windows_forms.sh $(WINDOWS_BUILD) $(QT_WINDOWS); result=$$?; \
	$(WINESERVER) -k 2>/dev/null; \
	[ $$result = 0 ] || exit $$result; \
	bash tests/e2e/windows.sh $(WINDOWS_BUILD)/deploy/Respito $(BUILD)/locales $(WINDOWS_BUILD) || \
	  { echo "Windows end-to-end test FAILED under Wine"; exit 1; }
	bash tests/e2e/windows_console.sh $(WINDOWS_BUILD)/deploy/Respito $(BUILD)/locales $(WINDOWS_BUILD) || \
	  { echo "Windows command prompt test FAILED under Wine"; exit 1; }
	bash tests/e2e/windows_sync.sh $(WINDOWS_BUILD)/deploy/Respito $(BUILD)/locales $(WINDOWS_BUILD) || \
	  { echo "Windows calendar sync test FAILED under Wine"; exit 1; }
	bash tests/e2e/windows_installer.sh $(WINDOWS_BUILD)/respito-$(VERSION)-win64-setup.exe \
	  $(WINDOWS_BUILD)/deploy/Respito $(WINDOWS_BUILD) || { echo "Windows installer test FAILED under Wine"; exit 1; }

# The program for 64-bit Windows: build/windows/respito.exe, the folder of it
# with the DLLs and plugins it needs, zipped, and the per-user installer.
VERSION = $(shell grep -m1 -o '^project.*VERSION [0-9.]*' CMakeLists.txt | grep -o '[0-9.]*$$')
QT_WINDOWS = $(CURDIR)/$(WINDOWS_BUILD)/qt/qt-6.4.2-mingw64
DEPS_WINDOWS = $(CURDIR)/$(WINDOWS_BUILD)/qt/deps-mingw64
windows: windows-configure
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target respito respito_console
	packaging/windows/deploy.sh $(WINDOWS_BUILD) $(QT_WINDOWS) $(VERSION) $(DEPS_WINDOWS)
	makensis -V2 -DVERSION=$(VERSION) -DSOURCE=$(CURDIR)/$(WINDOWS_BUILD)/deploy/Respito \
	  -DOUTFILE=$(CURDIR)/$(WINDOWS_BUILD)/respito-$(VERSION)-win64-setup.exe packaging/windows/respito.nsi
	@echo "Built $(WINDOWS_BUILD)/respito-$(VERSION)-win64-setup.exe ($$(du -k $(WINDOWS_BUILD)/respito-$(VERSION)-win64-setup.exe | cut -f1) KB)"

# Qt's toolchain file loads the project's MinGW-w64 one and finds the Qt for
# Windows; the host's moc, rcc and uic of the same version do the build's work.
windows-configure: deps-windows locales windows-qt
	@# CMake keeps the toolchain a folder was first configured with: one that
	@# has not found the Qt for Windows (the core alone, made by an older make)
	@# is configured anew.
	@if [ -f $(WINDOWS_BUILD)/CMakeCache.txt ] && ! grep -q '^Qt6_DIR:PATH=/' $(WINDOWS_BUILD)/CMakeCache.txt; then \
	  rm -rf $(WINDOWS_BUILD)/CMakeCache.txt $(WINDOWS_BUILD)/CMakeFiles; fi
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(QT_WINDOWS)/lib/cmake/Qt6/qt.toolchain.cmake \
	  -DQT_CHAINLOAD_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
	  -DQT_ADDITIONAL_PACKAGES_PREFIX_PATH=$(DEPS_WINDOWS) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRESPITO_CORE_ONLY=OFF

# The Qt for Windows that the program's Windows build links, unpacked into
# the build folder; where the archive is missing it is built from Debian's
# sources, which takes long, and make says so. The libraries built against
# it go beside it, in a build folder that had the Qt before them too.
windows-qt:
	@if [ ! -f $(WINDOWS_BUILD)/qt/.deps-unpacked ]; then \
	  mkdir -p $(WINDOWS_BUILD)/qt; \
	  if [ ! -f $(DEPS_WINDOWS_ARCHIVE) ]; then \
	    echo "*** $(DEPS_WINDOWS_ARCHIVE) is missing: building libical and qtkeychain with build-deps-mingw.sh ***"; \
	    ( cd $(TOOLCHAINS) && ./build-deps-mingw.sh ) || exit 1; \
	  fi; \
	  tar -xJf $(DEPS_WINDOWS_ARCHIVE) -C $(WINDOWS_BUILD)/qt && touch $(WINDOWS_BUILD)/qt/.deps-unpacked || exit 1; \
	fi; \
	if [ -f $(WINDOWS_BUILD)/qt/.unpacked ]; then exit 0; fi; \
	mkdir -p $(WINDOWS_BUILD)/qt; \
	if [ ! -f $(QT_WINDOWS_ARCHIVE) ]; then \
	  echo "*** $(QT_WINDOWS_ARCHIVE) is missing: building Qt for Windows with build-qt-mingw.sh (about 40 minutes on 2 cores) ***"; \
	  ( cd $(TOOLCHAINS) && ./build-qt-mingw.sh ) || exit 1; \
	fi; \
	tar -xJf $(QT_WINDOWS_ARCHIVE) -C $(WINDOWS_BUILD)/qt && touch $(WINDOWS_BUILD)/qt/.unpacked

# Runs each libFuzzer harness for FUZZ_SECONDS, starting from the committed
# corpus; what it finds new is left in $(FUZZ_BUILD)/corpus-*.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRESPITO_CORE_ONLY=ON \
	  -DRESPITO_FUZZ=ON -DRESPITO_SANITIZE=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZERS))
	@for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus-$$f && cp tests/fuzz/corpus/$$f/* $(FUZZ_BUILD)/corpus-$$f/ && \
	  ( cd $(FUZZ_BUILD) && ./tests/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -timeout=5 -rss_limit_mb=2048 \
	      -max_len=4096 corpus-$$f ) || exit 1; \
	done

# The Debian package, built with Debian's own tools from a copy of the source
# in $(BUILD)/package/, so that nothing is written beside or above the source
# folder. The build dependencies are those debian/control names.
PACKAGE_DIR = $(BUILD)/package
package: deps
	@unmet=$$(dpkg-checkbuilddeps 2>&1 | sed -n 's/.*Unmet build dependencies: //p' | sed 's/([^)]*)//g'); \
	if [ -n "$$unmet" ]; then \
	  echo "Installing:$$unmet"; \
	  SUDO=""; [ "$$(id -u)" = 0 ] || SUDO=sudo; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y --no-install-recommends $$unmet; \
	fi
	@version=$$(dpkg-parsechangelog -S Version) && arch=$$(dpkg-architecture -qDEB_HOST_ARCH) && \
	src=$(PACKAGE_DIR)/src/respito-$$version && \
	rm -rf $(PACKAGE_DIR) && mkdir -p $$src && \
	tar --exclude=./.git --exclude='./$(BUILD)' --exclude=./build -cf - . | tar -xf - -C $$src && \
	( cd $$src && DEB_BUILD_OPTIONS="noddebs parallel=$(JOBS)" dpkg-buildpackage -us -uc -b ) && \
	mv $(PACKAGE_DIR)/src/respito_$${version}_$$arch.deb $(PACKAGE_DIR)/ && \
	rm -rf $(PACKAGE_DIR)/src && \
	echo "Built $(PACKAGE_DIR)/respito_$${version}_$$arch.deb"

clean:
	rm -rf $(BUILD)
