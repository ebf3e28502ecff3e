# Shared by tools/demo.sh and tools/test.sh: the Debian packages the build needs and a
# way to install the missing ones without a question (as root, or through sudo).

# What building the two programs and their tests needs (python3: the layer check).
KEL_BUILD_PACKAGES=(build-essential cmake pkg-config libncurses-dev libgtest-dev
    libbenchmark-dev libvterm-dev python3)
# What the fuzz targets need: clang and its libFuzzer and sanitizer runtimes.
KEL_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# What the tests need besides: tmux (a second real terminal for the end-to-end tests),
# man-db (renders the manual pages), desktop-file-utils (validates the autostart file), less
# (the viewer the settings tests pick), locales (the country orders' locales are made) and
# clang-format (the layout check).
KEL_TEST_PACKAGES=(tmux man-db desktop-file-utils less locales clang-format)

kel_missing_packages() {
    local package
    for package in "$@"; do
        if [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]; then
            printf '%s\n' "$package"
        fi
    done
}

kel_install_packages() {
    local missing
    mapfile -t missing < <(kel_missing_packages "$@")
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These packages are missing: ${missing[*]}" >&2
            echo "Install them as root (apt-get install ${missing[*]}), or install sudo." >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing ${missing[*]} ..."
    # Non-interactive, so that nothing stops to ask (CI, or a script left running).
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
        --no-install-recommends "${missing[@]}" </dev/null
}

kel_jobs() {
    nproc 2>/dev/null || echo 2
}
