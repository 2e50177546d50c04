# Sourced by the scripts: compiler cache settings shared by every build.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# The compiler cache takes units that use precompiled headers (VELK_PCH) only
# with these.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
JOBS="${JOBS:-$(nproc)}"

# Configures a preset. VELK_UNITY_BATCH, when set, is the number of sources
# per unity batch (0: one batch per target; CI sets that, see .ci/run).
velk_configure() {
  cmake --preset "$1" ${VELK_UNITY_BATCH:+"-DVELK_UNITY_BATCH=$VELK_UNITY_BATCH"} >/dev/null
}
