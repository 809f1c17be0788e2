#!/usr/bin/env bash
# Builds the Debian package of the game for one architecture:
#
#   bash scripts/package.sh amd64    # -> dist/stillshot_<version>_amd64.deb
#   bash scripts/package.sh arm64    # -> dist/stillshot_<version>_arm64.deb (cross-built)
#
# Installs what it needs first (scripts/deps.sh package [arm64]). The icon
# and the manual page are made by a host build of the game itself; library
# dependencies come from dpkg-shlibdeps, and what it cannot see (fonts,
# Mesa's drivers, which SDL loads at run time) is listed here. The package is
# then checked with lintian, desktop-file-validate and appstreamcli, and
# unpacked and played from its installed paths (scripts/install_test.sh; the
# arm64 one under emulation). Exits non-zero on any error from them.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
arch="${1:-}"
case "$arch" in
  amd64) deps_modes=(package) ;;
  arm64) deps_modes=(package arm64) ;;
  *) echo "usage: bash scripts/package.sh amd64|arm64" >&2; exit 2 ;;
esac
bash "$here/scripts/deps.sh" "${deps_modes[@]}"
jobs="$(nproc 2>/dev/null || echo 2)"
app_id=org.stillshot.stillshot
dist="$here/dist"
mkdir -p "$dist"

# Dates in the package (files, manual page) are the release's, so that the
# same source makes the same package.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(date -d "$(sed -n 's/^ -- .*>  //p' "$here/packaging/changelog" | head -n1)" +%s)}"

# The builds that go into packages know no checkout: they find their content
# where the package puts it, beside the binary. They take Debian's hardening
# flags for the target (stack protector, fortified calls, read-only
# relocations bound at start).
build() {  # build <dir> <arch> [cmake args...]
  local dir="$1" for_arch="$2"; shift 2
  local flags=(env DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_HOST_ARCH="$for_arch" dpkg-buildflags --get)
  cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$("${flags[@]}" CXXFLAGS) $("${flags[@]}" CPPFLAGS)" \
    -DCMAKE_C_FLAGS="$("${flags[@]}" CFLAGS) $("${flags[@]}" CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$("${flags[@]}" LDFLAGS)" \
    -DSTILLSHOT_PACKAGE=ON -DSTILLSHOT_TESTS=OFF -DSTILLSHOT_BENCH=OFF "$@" >/dev/null
  cmake --build "$dir" -j"$jobs" --target stillshot >"$dir/build.log" 2>&1 || { cat "$dir/build.log" >&2; exit 1; }
}
host_build="$here/build-pkg-amd64"
build "$host_build" amd64
if [ "$arch" = arm64 ]; then
  target_build="$here/build-pkg-arm64"
  build "$target_build" arm64 -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-arm64.cmake"
else
  target_build="$host_build"
fi
host_game="$host_build/stillshot"

version="$("$host_game" --version | sed -n 's/^stillshot //p')"
changelog_version="$(sed -n '1s/^stillshot (\([^)]*\)).*/\1/p' "$here/packaging/changelog")"
if [ -z "$version" ] || [ "$version" != "$changelog_version" ]; then
  echo "package.sh: the game says version '$version', packaging/changelog '$changelog_version': make them agree" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/debian/stillshot"
DESTDIR="$root" cmake --install "$target_build" --strip >/dev/null
# The compilers' version notes serve nobody at run time.
strip_tool=strip
[ "$arch" = arm64 ] && strip_tool=aarch64-linux-gnu-strip
"$strip_tool" --remove-section=.comment "$root/usr/games/stillshot"

# Icons: the first headshot of the bot's seeded run, as a square.
data="$work/data"
icons="$root/usr/share/icons/hicolor"
for size in 256 512; do
  mkdir -p "$icons/${size}x${size}/apps" "$data/$size"
  "$host_game" --headless --fps 60 --seed 1 --autoplay --content "$here/content" \
    --data-dir "$data/$size" --screenshot "$icons/${size}x${size}/apps/$app_id.png" --screenshot-frame 618 \
    --icon "$size" >"$work/icon.log" 2>&1 || { cat "$work/icon.log" >&2; exit 1; }
done

# The manual page is the game's own --help.
man="$root/usr/share/man/man6"
mkdir -p "$man"
help2man --no-info --section 6 --name "one-thumb shooter where time slows while you stand still" \
  --source "Stillshot $version" --manual "Games" "$host_game" > "$man/stillshot.6"
gzip -9n "$man/stillshot.6"

doc="$root/usr/share/doc/stillshot"
mkdir -p "$doc"
install -m 644 "$here/packaging/copyright" "$doc/copyright"
gzip -9nc "$here/packaging/changelog" > "$doc/changelog.gz"

# Libraries the binary links, as dpkg-shlibdeps finds them for the target
# (it reads DEB_HOST_ARCH to pick the right objdump and library folders).
printf 'Source: stillshot\n\nPackage: stillshot\nArchitecture: any\n' > "$work/debian/control"
mkdir -p "$root/DEBIAN"  # marks the package's root for dpkg-shlibdeps
shlibs="$(cd "$work" && DEB_HOST_ARCH="$arch" dpkg-shlibdeps -O -edebian/stillshot/usr/games/stillshot |
  sed -n 's/^shlibs:Depends=//p')"
# What it cannot see: the fonts the text is drawn with, and the GL stack SDL
# loads at run time (EGL, and Mesa's drivers behind it).
by_hand="fonts-dejavu-core, libegl1, libegl-mesa0, libgl1-mesa-dri"
# OpenAL Soft opens its output (PipeWire, PulseAudio, ALSA) through its own
# runtime; name it whether the game links it or loads it.
if grep -qi openal "$here/cmake/deps.cmake" && ! grep -q "libopenal1" <<<"$shlibs"; then
  by_hand="$by_hand, libopenal1"
fi

find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/games/stillshot"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/md5sums"
installed_kb="$(du -sk --exclude=DEBIAN "$root" | cut -f1)"
cat > "$root/DEBIAN/control" <<CONTROL
Package: stillshot
Version: $version
Architecture: $arch
Maintainer: Stillshot developers <developers@stillshot.org>
Installed-Size: $installed_kb
Depends: $shlibs, $by_hand
Section: games
Priority: optional
Description: one-thumb 3D shooter where time slows while you stand still
 A short 3D shooter for phones, played in portrait with one thumb: drag in
 the lower part of the screen to walk, tap anywhere else to fire at the
 point under your finger. While you stand still, time eases down to a
 twentieth of its speed and you watch the bullets crawl.
 .
 It runs on Linux phones (touch, portrait, fullscreen) and on desktops,
 where the mouse is the finger.
CONTROL
chmod 644 "$root/DEBIAN/control"

deb="$dist/stillshot_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"

# The ecosystem's own checks: lintian must report no errors; the menu entry
# and the metainfo must validate without a message.
echo "== lintian"
lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v "^running with root privileges" | tee "$work/lintian.txt" || true
if grep -q '^E:' "$work/lintian.txt"; then echo "package.sh: lintian reports errors" >&2; exit 1; fi
echo "== desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"

echo "== install test"  # an arm64 package under qemu-aarch64
bash "$here/scripts/install_test.sh" "$deb"
