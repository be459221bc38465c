# Wine for the project's two Windows trees (sourced, not run).
#
#   tb_wine_use TREE PREFIX   exports what runs TREE's programs (win32 or win64) in PREFIX;
#                             afterwards "$TB_WINE" PROGRAM ARGS... runs one and
#                             "$TB_WINESERVER" -w waits for the prefix's server.
#   tb_win32_probe            succeeds where 32-bit Windows programs run; else prints why.
#   tb_choose_trees           sets TB_TESTED_TREES to the Windows trees whose tests run here:
#                             those TB_WINDOWS_TREES names (win32, win64 or both), else both
#                             where 32-bit programs run, else win64; TB_WIN32_WHY says why
#                             32-bit programs cannot run, where the probe found so.
#   tb_start_xvfb LOG [ARGS]  starts an X server of its own on a free display (ARGS go to
#                             Xvfb), exports DISPLAY and sets TB_XVFB_PID; LOG keeps its output.
#
# Debian's wine script always picks the 32-bit loader when wine32 is installed, even where
# the kernel refuses 32-bit programs, so 64-bit programs go straight to wine64.
#
# winemenubuilder is off: every recent document a test opens would start one to make
# desktop links the tests never read.

tb_wine_use() {
  local tree=$1 prefix=$2
  export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  unset TZ
  case "$tree" in
    win32)
      export WINEARCH=win32
      unset WINELOADER WINESERVER
      TB_WINE=wine
      TB_WINESERVER=wineserver
      ;;
    win64)
      export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64 WINESERVER=/usr/lib/wine/wineserver64
      TB_WINE=/usr/lib/wine/wine64
      TB_WINESERVER=/usr/lib/wine/wineserver64
      ;;
    *)
      echo "wine: no Windows tree named '$tree' (win32 or win64)" >&2
      return 1
      ;;
  esac
}

tb_win32_probe() {
  local out
  if out=$(/usr/lib/wine/wine --version 2>&1); then
    return 0
  fi
  echo "${out:-/usr/lib/wine/wine --version failed}" | tail -n 1 | sed -E "s/^.*: line [0-9]+: //"
  return 1
}

tb_choose_trees() {
  TB_WIN32_WHY=""
  if [ -n "${TB_WINDOWS_TREES:-}" ]; then
    IFS=', ' read -r -a TB_TESTED_TREES <<< "$TB_WINDOWS_TREES"
    local tree
    for tree in "${TB_TESTED_TREES[@]}"; do
      case "$tree" in
        win32|win64) ;;
        *) echo "no Windows tree named '$tree' (win32 or win64)" >&2; return 1 ;;
      esac
    done
  elif TB_WIN32_WHY=$(tb_win32_probe); then
    TB_TESTED_TREES=(win32 win64)
  else
    TB_TESTED_TREES=(win64)
  fi
}

# Xvfb picks the display itself (-displayfd), so runs started side by side never race for
# one, as xvfb-run -a can. Its one screen is the size every screenshot and window test expects.
tb_start_xvfb() {
  local log=$1; shift
  local number="$log.display"
  : > "$number"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 "$@" 3>"$number" </dev/null >"$log" 2>&1 &
  TB_XVFB_PID=$!
  local _
  for _ in $(seq 12000); do  # 2 minutes in steps of 10 ms: room for a busy machine
    if grep -qE '^[0-9]+$' "$number" 2>/dev/null; then
      export DISPLAY=":$(cat "$number")"
      rm -f "$number"
      return 0
    fi
    kill -0 "$TB_XVFB_PID" 2>/dev/null || break
    sleep 0.01
  done
  kill "$TB_XVFB_PID" 2>/dev/null || true
  echo "Xvfb did not start; its output:" >&2
  cat "$log" >&2
  rm -f "$number"
  return 1
}
