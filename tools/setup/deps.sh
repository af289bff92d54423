# Installs the Debian packages the build needs, when any is missing.
# Sourced by ./run and ./test; runs apt-get through sudo when not root.
ZANT_PACKAGES=(g++ cmake make libsdl2-dev libgtest-dev libgmock-dev libbenchmark-dev libpng-dev)

zant_install_deps() {
  local missing=() pkg
  for pkg in "${ZANT_PACKAGES[@]}"; do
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
