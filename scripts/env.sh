# Shared locations of the project's scripts (sourced, not run).
TB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TB_CACHE="${TALLOWBROOK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tallowbrook}"
TB_BUILD="${TB_BUILD_DIR:-$TB_ROOT/build}"

# The Windows trees: name, build folder under $TB_BUILD, compiler triplet, OpenSSL target.
# win32 (i686) is the deliverable; win64 (x86_64) runs the tests where 32-bit programs cannot.
TB_TREES=(win32 win64)
tb_tree_dir()     { case "$1" in win32) echo win ;; win64) echo win64 ;; esac; }
tb_tree_triplet() { case "$1" in win32) echo i686-w64-mingw32 ;; win64) echo x86_64-w64-mingw32 ;; esac; }
tb_tree_toolchain() { case "$1" in win32) echo mingw-i686.cmake ;; win64) echo mingw-x86_64.cmake ;; esac; }
tb_openssl_target() { case "$1" in win32) echo mingw ;; win64) echo mingw64 ;; esac; }
tb_openssl_prefix() { echo "$TB_CACHE/openssl-$(tb_tree_triplet "$1")"; }
