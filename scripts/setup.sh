# Shared by scripts/run and scripts/test: installs the Debian packages the build needs when they
# are missing, then configures the build tree once. Sourced, not run.

zelvorin_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Packages for building and running the program, and for its tests.
zelvorin_packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libcups2-dev libgl-dev
    fonts-dejavu-core)
zelvorin_test_packages=(xvfb xauth xdotool xclip poppler-utils desktop-file-utils appstream file
    openbox x11-utils x11-apps imagemagick qt6-gtk-platformtheme
    lintian dpkg-dev shared-mime-info xdg-utils libfile-mimeinfo-perl
    weston qt6-wayland dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3-gi
    orca speech-dispatcher
    cups cups-client printer-driver-cups-pdf mount
    dosfstools fusefat exfatprogs exfat-fuse
    dbus-bin libglib2.0-bin
    xdg-desktop-portal xdg-desktop-portal-gtk qt6-xdgdesktopportal-platformtheme)
# For scripts/package: Debian's packaging tools.
zelvorin_package_packages=(build-essential debhelper dpkg-dev file lintian)
zelvorin_fuzz_packages=(clang libclang-rt-14-dev)
# For the Windows build (scripts/windows-qt, scripts/test): the MinGW-w64 cross compiler
# with POSIX threads, Wine to run what it builds, dpkg-source to unpack Qt's source, the host
# Qt, whose moc, rcc and uic the cross build runs, the host compiler and Qt's SVG module for the
# build steps that draw the pictures (tools/host), DejaVu, the tests' face under Wine, and NSIS
# for the installer.
zelvorin_windows_packages=(cmake ninja-build qt6-base-dev qt6-base-dev-tools
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
    dpkg-dev xz-utils g++ qt6-svg-dev fonts-dejavu-core nsis)

zelvorin_missing_packages() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            printf '%s\n' "$package"
        fi
    done
}

zelvorin_install_packages() {
    local missing
    mapfile -t missing < <(zelvorin_missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Zelvorin needs these Debian packages: ${missing[*]}" >&2
            echo "Install them as root: apt-get install ${missing[*]}" >&2
            exit 1
        fi
    fi
    echo "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" || {
        echo "Could not install: ${missing[*]}. Install them with: apt-get install ${missing[*]}" >&2
        exit 1
    }
}

# Configures the preset's build tree unless it is already there.
zelvorin_configure() {
    local preset=$1
    if [ ! -f "$zelvorin_root/build/$preset/build.ninja" ]; then
        cmake --preset "$preset" -S "$zelvorin_root"
    fi
}

# The Windows build's Qt: Debian's own Qt source, the version of the host Qt whose tools the cross
# build runs, built with MinGW-w64 once per machine and kept in the user's cache folder, outside
# any clone, so that every clone and every build tree shares it. ZELVORIN_CACHE moves it.
zelvorin_cache=${ZELVORIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zelvorin}
zelvorin_windows_toolchain=$zelvorin_root/cmake/mingw-w64-x86_64.cmake

# Qt for Windows holds the libraries that the program and its tests use and the windows platform
# plugin; the third-party libraries come from Qt's own copies, since MinGW has none of them.
zelvorin_windows_qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    # The feature alone leaves OpenGL loaded at run time; the input turns all of it off.
    -DINPUT_opengl=no -DFEATURE_opengl=OFF
    # Debian's source lacks the tablet header that the windows plugin includes for it.
    -DFEATURE_tabletevent=OFF
    # direct2d stays on: without it Qt6PrintSupport.dll does not link.
    -DFEATURE_direct2d1_1=OFF
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
    -DFEATURE_pkg_config=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF
)

# Runs a command as root: itself when root, through sudo otherwise.
zelvorin_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "Run as root: $*" >&2
        exit 1
    fi
}

# Adds a deb-src entry for bookworm main, from the archive and with the key of the machine's deb
# entry for bookworm, unless apt already knows Qt's source.
zelvorin_add_debian_sources() {
    apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:' && return 0
    local list=/etc/apt/sources.list.d/zelvorin-source.sources
    if [ ! -f "$list" ]; then
        local uri="" key=""
        # Deb822 files first (one stanza per paragraph), then one-line entries.
        read -r uri key < <(awk -v RS= '
            /(^|\n)Types:[^\n]*[ \t]deb([ \t]|\n|$)|(^|\n)Types:[ \t]*deb([ \t]|\n|$)/ &&
            /(^|\n)Suites:[^\n]*[ \t]bookworm([ \t]|\n|$)/ {
                uri = key = ""
                n = split($0, lines, "\n")
                for (i = 1; i <= n; i++) {
                    if (lines[i] ~ /^URIs:/) { split(lines[i], f, /[ \t]+/); uri = f[2] }
                    if (lines[i] ~ /^Signed-By:/) { split(lines[i], f, /[ \t]+/); key = f[2] }
                }
                if (uri != "") { print uri, key; exit }
            }' /etc/apt/sources.list.d/*.sources 2>/dev/null)
        if [ -z "$uri" ]; then
            read -r uri key < <(sed -n -E \
                's/^deb[ \t]+(\[([^]]*signed-by=([^] \t]+)[^]]*)?\][ \t]+)?([^ \t]+)[ \t]+bookworm[ \t].*/\4 \3/p' \
                /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | head -n 1)
        fi
        uri=${uri:-http://deb.debian.org/debian}
        key=${key:-/usr/share/keyrings/debian-archive-keyring.gpg}
        echo "Adding Debian's source archive $uri (bookworm main) to apt's sources in $list"
        printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' \
            "$uri" "$key" | zelvorin_as_root tee "$list" >/dev/null
    fi
    zelvorin_as_root apt-get update -qq
}

# The folder of the built Qt: named by Qt's version and a hash of what it is built from and with
# (the Debian source version, the compiler, the options and the toolchain file), so that a change
# to any of them builds a Qt of its own beside the others.
zelvorin_windows_qt_dir() {
    local version
    version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
    local upstream=${version#*:}
    upstream=${upstream%%+*}
    local hash
    hash=$({
        echo "$version"
        x86_64-w64-mingw32-g++-posix -dumpfullversion
        printf '%s\n' "${zelvorin_windows_qt_options[@]}"
        cat "$zelvorin_windows_toolchain"
    } | sha256sum | cut -c1-12)
    printf '%s/qt-windows/%s-%s\n' "$zelvorin_cache" "$upstream" "$hash"
}

# Builds Qt for Windows unless the cache has it, and sets zelvorin_windows_qt to its folder. The
# build runs in a temporary folder beside the cache's and moves into place only when installed,
# so an interrupted build leaves no half Qt behind; one build at a time (a lock in the cache).
# ZELVORIN_QT_JOBS sets ninja's jobs (2 unless given).
zelvorin_build_windows_qt() {
    zelvorin_windows_qt=$(zelvorin_windows_qt_dir)
    local done_file=lib/cmake/Qt6/Qt6Config.cmake
    [ -f "$zelvorin_windows_qt/$done_file" ] && return 0

    local builds=$zelvorin_cache/qt-windows
    mkdir -p "$builds"
    (
        flock 9
        [ -f "$zelvorin_windows_qt/$done_file" ] && exit 0
        # Whatever a killed build left: the lock says that no build runs now.
        rm -rf "$builds"/.build-*
        zelvorin_add_debian_sources
        local work
        work=$(mktemp -d "$builds/.build-XXXXXX")
        trap 'rm -rf "$work"' EXIT
        local version
        version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
        echo "Building Qt $version for Windows into $zelvorin_windows_qt (about 40 CPU minutes)"
        (cd "$work" && apt-get source -qq --only-source "qt6-base=$version") || exit 1
        local source
        source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
        [ -n "$source" ] || { echo "apt-get source left no qt6-base folder" >&2; exit 1; }
        cmake -S "$source" -B "$work/build" -G Ninja -Wno-dev \
            -DCMAKE_TOOLCHAIN_FILE="$zelvorin_windows_toolchain" \
            -DCMAKE_INSTALL_PREFIX="$zelvorin_windows_qt" "${zelvorin_windows_qt_options[@]}" &&
            cmake --build "$work/build" --parallel "${ZELVORIN_QT_JOBS:-2}" &&
            DESTDIR="$work/stage" cmake --install "$work/build" >/dev/null || exit 1
        mv "$work/stage$zelvorin_windows_qt" "$zelvorin_windows_qt"
    ) 9>"$builds/.lock"
}
