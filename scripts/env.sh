# Shared locations of the project's scripts (sourced, not run).
TB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TB_CACHE="${TALLOWBROOK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tallowbrook}"
TB_OPENSSL="$TB_CACHE/openssl-i686-w64-mingw32"
TB_BUILD="${TB_BUILD_DIR:-$TB_ROOT/build}"
