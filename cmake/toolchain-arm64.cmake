# Cross-builds for 64-bit ARM Linux (phones and boards) with Debian's cross
# compiler and the :arm64 -dev packages installed beside the host's
# (multiarch): `bash scripts/deps.sh arm64` installs both. The libraries live
# under /usr/lib/aarch64-linux-gnu of this machine, so the sysroot is `/`;
# header-only libraries and CMake package files are shared with the host.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-arm64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for the target")

# Programs (compilers, code generators) come from the host; libraries,
# headers and package files only from the target's multiarch folders or the
# architecture-independent ones, never the host's x86-64 libraries.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu)

# Built test programs run through user-mode emulation. `-L /` points it at
# the multiarch libraries; the cross toolchain's own tree under
# /usr/aarch64-linux-gnu makes threaded programs hang under it.
find_program(STILLSHOT_QEMU_AARCH64 qemu-aarch64)
if(STILLSHOT_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${STILLSHOT_QEMU_AARCH64} -L /)
endif()
