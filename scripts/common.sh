# Shared by the build scripts: where the sources are and how to configure.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
jobs=$(nproc 2>/dev/null || echo 2)

# The release tree holds the program and, on request, the benchmarks; the
# tests live in build/test only.
release_options=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DZOR_BUILD_TESTS=OFF "${launcher[@]}")
