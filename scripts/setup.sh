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
