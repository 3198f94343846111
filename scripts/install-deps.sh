#!/usr/bin/env bash
# Installs what the build, the program and the tests need on Debian 12, and
# nothing that is already there. Safe to run again; fast when all is present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config clang-format
  clang libclang-rt-14-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev
  fonts-dejavu-core fonts-liberation
  libasio-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  socat ser2net xvfb xauth x11-apps x11-utils x11vnc openbox
  imagemagick locales
  qt6-translations-l10n
  dpkg-dev file appstream desktop-file-utils
  fp-utils-3.2.2 xchm
)
# The Windows stage (TALVIK_SKIP_WINDOWS=1 leaves it out): the cross
# compiler, Wine with its fonts, NSIS and zip.
if [ "${TALVIK_SKIP_WINDOWS:-0}" != 1 ]; then
  packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 fonts-wine nsis zip
             x11-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The meters' users run Russian desktops: the tests check number formats
# under a Russian locale, so one is generated when the system lacks it.
ensure_russian_locale() {
  locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && return 0
  command -v locale-gen >/dev/null 2>&1 || return 0
  $sudo_cmd sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
  $sudo_cmd locale-gen >/dev/null
}

if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=sudo
else
  sudo_cmd=
fi

# Qt and GoogleTest for Windows are built from Debian's source packages
# (scripts/windows/prepare-deps.sh): apt needs a deb-src entry for the
# release's main component, with the same address and keyring as its
# binary entry.
ensure_debian_sources() {
  [ "${TALVIK_SKIP_WINDOWS:-0}" != 1 ] || return 0
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
  local list=/etc/apt/sources.list.d/debian.sources uri keyring suite
  [ -f "$list" ] || return 0
  uri=$(sed -n 's/^URIs: *//p' "$list" | head -1)
  keyring=$(sed -n 's/^Signed-By: *//p' "$list" | head -1)
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
    "$uri" "$suite" "$keyring" | $sudo_cmd tee /etc/apt/sources.list.d/talvik-debian-src.sources >/dev/null
  $sudo_cmd apt-get update -qq
}

ensure_debian_sources
if [ ${#missing[@]} -eq 0 ]; then
  ensure_russian_locale
  echo "install-deps: everything is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update -qq
$sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
ensure_russian_locale
