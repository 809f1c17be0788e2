# Sourced by the reliability scripts. stillshot_binary asan|rel prints the path
# of the game binary to run: $STILLSHOT_BIN when set, else the sanitizer build
# (build-asan) or the optimised build (build) under the checkout, brought up
# to date first as scripts/test.sh does. Build output goes to stderr.
stillshot_binary() {
  if [[ -n "${STILLSHOT_BIN:-}" ]]; then
    echo "$STILLSHOT_BIN"
    return
  fi
  local here jobs dir
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  jobs="$(nproc 2>/dev/null || echo 2)"
  local flags=() cc=()
  case "$1" in
    # The same compiler as scripts/test.sh's sanitizer build, which shares the directory.
    asan) dir="$here/build-asan"; cc=(CC=clang-14 CXX=clang++-14)
          flags=(-DCMAKE_BUILD_TYPE=Debug -DSTILLSHOT_SANITIZE=ON -DSTILLSHOT_BENCH=OFF) ;;
    rel) dir="$here/build"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    *) echo "stillshot_binary: asan or rel, not '$1'" >&2; return 2 ;;
  esac
  bash "$here/scripts/deps.sh" >&2
  env "${cc[@]}" cmake -S "$here" -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs" --target stillshot >&2
  echo "$dir/stillshot"
}
