#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests against.
# Quiet and quick when everything is already present.
#
#   bash scripts/deps.sh           # build and test on this machine
#   bash scripts/deps.sh arm64     # and cross-build for arm64 (scripts/package.sh arm64, scripts/phone_smoke.sh)
#   bash scripts/deps.sh package   # and make Debian packages (scripts/package.sh)
# Modes combine: `bash scripts/deps.sh arm64 package`.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libbullet-dev librecast-dev libglm-dev nlohmann-json3-dev
  libsqlite3-dev libstb-dev fonts-dejavu-core libcli11-dev libopenal-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev llvm-14 lld
  locales
)

cross=0
for mode in "$@"; do
  case "$mode" in
    arm64) cross=1 ;;
    package) packages+=(dpkg-dev lintian desktop-file-utils appstream help2man python3) ;;
    *) echo "deps.sh: unknown mode '$mode' (arm64, package)" >&2; exit 2 ;;
  esac
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
updated=0

if [ "$cross" -eq 1 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
    $sudo apt-get update -qq
    updated=1
  fi
  # The architecture lookups below read apt's lists, which a bare machine lacks.
  if [ "$updated" -eq 0 ] && ! apt-cache show --no-all-versions libsdl2-dev:arm64 >/dev/null 2>&1; then
    $sudo apt-get update -qq
    updated=1
  fi
  packages+=(g++-aarch64-linux-gnu qemu-user python3)
  # Every library the host build links, in its arm64 build: the -dev
  # packages of the list above that are built per architecture (headers-only
  # ones such as glm serve both). A library added above joins by itself;
  # the fuzzing runtime stays the host's.
  libs=()
  for p in "${packages[@]}"; do
    case "$p" in libclang-rt-*) ;; lib*-dev) libs+=("$p") ;; esac
  done
  while read -r p; do packages+=("$p:arm64"); done < <(
    apt-cache show --no-all-versions "${libs[@]}" 2>/dev/null |
      awk '/^Package: /{p=$2} /^Architecture: /{if ($2 != "all") print p}' | sort -u)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
[ "$updated" -eq 1 ] || $sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
