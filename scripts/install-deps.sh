#!/usr/bin/env bash
# Installs every Debian package that building and testing Korvix needs, skipping what is present,
# and makes sure a decimal-comma locale exists for the locale tests. Run as root (or with sudo).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libwxgtk3.2-dev freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
  libtnt-dev libjama-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth locales
  # The window sweep under a window manager: the manager, the tool that sees it start, Xlib's headers.
  openbox icewm x11-utils libx11-dev libxtst-dev
  povray povray-includes
  ghostscript fig2dev
  # The real files of the ledger test (tests/ledger): what they open, page and write as is pinned.
  pymatgen-test-files xcrysden-data libavogadro-data
)

# Root is needed only when something is missing; with everything present a normal user may run it.
SUDO=""
need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
      echo "install-deps.sh: $1 is missing; run as root (or install sudo)" >&2; exit 1; fi
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  need_root "${missing[*]}"
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  need_root "the de_DE.UTF-8 locale"
  echo "Generating the de_DE.UTF-8 locale"
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
