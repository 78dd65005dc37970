# Installs the Debian packages the build and the tests need, when missing.
# Sourced by run-editor.sh and run-tests.sh.
AAF_PACKAGES="cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev libgl-dev
 libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev zlib1g-dev libzip-dev libicu-dev pkg-config
 fonts-dejavu-core fonts-liberation2 fonts-freefont-ttf xfonts-base librsvg2-bin help2man desktop-file-utils appstream
 shared-mime-info man-db file dpkg-dev lintian qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
 clang-format git"

aaf_ensure_packages() {
    local missing=()
    local p
    for p in $AAF_PACKAGES "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Install them with: sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

aaf_configure() {
    cmake -S "$AAF_ROOT" -B "$AAF_ROOT/build" -G Ninja \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}
