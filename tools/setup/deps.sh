# Installs the Debian packages the build needs, when any is missing.
# Sourced by ./run and ./test; runs apt-get through sudo when not root.
ZANT_PACKAGES=(g++ cmake make libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev libpng-dev)
# The data builder rasterises the front end's fonts with FreeType from these
# outline fonts; the game never links FreeType.
ZANT_PACKAGES+=(libfreetype-dev fonts-dejavu-core fonts-noto-cjk)
# The commentator's voice is spoken by espeak-ng when the data is built; the
# game never links it.
ZANT_PACKAGES+=(espeak-ng)
# The network tests make their namespaces and links with ip.
ZANT_PACKAGES+=(iproute2)

# With arguments, installs those packages instead.
zant_install_deps() {
  local wanted=("$@") missing=() pkg
  [ ${#wanted[@]} -eq 0 ] && wanted=("${ZANT_PACKAGES[@]}")
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q || true
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Configures and builds into the given folder with any further CMake options.
zant_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# clang checks that a second compiler gives gameplay the same bits (./test
# --clang, and CI); libFuzzer's runtime comes in a package of its own that
# clang only recommends (./test --libfuzz).
zant_install_clang() {
  zant_install_deps clang
}
zant_install_libfuzzer() {
  zant_install_deps clang libclang-rt-14-dev
}
