# Shared by ./run and ./test: installs the Debian packages the build needs when they are
# missing, then configures and builds everything into build/.
# Sourced, not executed; expects to be called from the repository root.

VARNLY_PACKAGES=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libsqlite3-dev libsodium-dev qt6-base-dev poppler-utils locales)

varnly_install_packages() {
    local missing=()
    for pkg in "${VARNLY_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -q &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

varnly_build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
        cmake --build build --parallel "$(nproc)"
}
