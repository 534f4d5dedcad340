# The cases of the Windows test: the program under wine beside the Linux
# build on the same fixture exports. Sourced by scripts/windows-test.sh,
# which sets WIN_EXE, LINUX_EXE, ACCESS_CODE and FIXTURES and starts the
# display (tests/windows/wine_env.sh).

REPORT_TITLE='^Relat.*rio de Erros$'
MAIN_TITLE='^Sped Contabil/Fcont$'
BOX_TITLE='^Information$'
SUMMARY_TITLE='^Resumo$'

failures=0
case_dir=""

fail() {
  echo "  FAIL: $*"
  failures=$((failures + 1))
  case_ok=0
}

check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  "$@" || fail "$what"
}

# A fresh folder for a case, holding a copy of the program (so that an
# ErrorLog.htm would land there) and the fixture export.
new_case() {
  echo "case: $1"
  case_ok=1
  case_dir=$(mktemp -d "$wine_env_dir/case.XXXXXX")
  mkdir -p "$case_dir/bin" "$case_dir/win" "$case_dir/linux"
  cp "$WIN_EXE" "$case_dir/bin/spedconv.exe"
  [ -n "${2:-}" ] && cp "$FIXTURES/$2" "$case_dir/win/" && cp "$FIXTURES/$2" "$case_dir/linux/"
  return 0
}

end_case() {
  [ "$case_ok" -eq 1 ] && echo "  ok"
  return 0
}

# Runs the Linux build on the same export, its reports closing at once
# (stdin is not a terminal).
run_linux() {  # run_linux ARGUMENT
  ( cd "$case_dir/linux" && "$LINUX_EXE" "$1" </dev/null >/dev/null 2>&1 )
}

# No work file or temporary file of the run is left in the folder.
no_work_files() {
  local dir=$1 left
  left=$(cd "$dir" && ls -1 -- *.dad *.dat *.dbf *.ntx '~spedconv-'*.tmp 2>/dev/null || true)
  [ -z "$left" ] || { echo "  work files left in $dir: $left"; return 1; }
}

same_file() {  # same_file A B
  cmp "$1" "$2" || { echo "  --- $1"; od -c "$1" | head -20; echo "  --- $2"; od -c "$2" | head -20; return 1; }
}

expect_exit_0() {
  wine_wait_exit "$wine_pid"
  [ "$wine_rc" = 0 ] || fail "the program ended with '$wine_rc', expected exit code 0"
}

# The report window is still open and the program still waits.
report_still_open() {
  wine_running "$wine_pid" && wine_window_exists "$REPORT_TITLE"
}

# Starts a failed run with the flags and waits for its error report.
start_failed_report() {  # start_failed_report FLAGS
  mkdir -p "$case_dir/win/out"
  wine_start "$case_dir/win" "$case_dir/bin/spedconv.exe" "${ACCESS_CODE};failed-export.txt,.\\out\\ecd.txt,$1"
  report=$(wine_find_window "$REPORT_TITLE") || { fail "no error report shown"; return 1; }
  main=$(wine_find_window "$MAIN_TITLE") || { fail "no main window shown"; return 1; }
}

# After a report closed: the program ended with code 0, its run log is the
# Linux build's byte for byte, and its work files are gone.
check_failed_run_end() {  # check_failed_run_end FLAGS
  expect_exit_0
  run_linux "${ACCESS_CODE};failed-export.txt,ecd.txt,$1"
  check "run log as on Linux" same_file "$case_dir/win/out/kalpo.log" "$case_dir/linux/ecd.txt"
  check "no output file" test ! -e "$case_dir/win/out/ecd.txt"
  check "work files deleted" no_work_files "$case_dir/win"
}

case_failed_run_log_matches_linux() {
  new_case "failed run without flags, paths with blanks: the run log is the Linux build's" failed-export.txt
  # The argument is quoted on the command line because of its blanks.
  cp "$FIXTURES/failed-export.txt" "$case_dir/win/dados exportados.txt"
  mkdir -p "$case_dir/win/saida final"
  wine_start "$case_dir/win" "$case_dir/bin/spedconv.exe" \
    "${ACCESS_CODE};dados exportados.txt , .\\saida final\\ecd.txt"
  expect_exit_0
  run_linux "${ACCESS_CODE};failed-export.txt,ecd.txt"
  check "run log as on Linux" same_file "$case_dir/win/saida final/kalpo.log" "$case_dir/linux/ecd.txt"
  check "no output file" test ! -e "$case_dir/win/saida final/ecd.txt"
  check "work files deleted (Windows)" no_work_files "$case_dir/win"
  check "work files deleted (Linux)" no_work_files "$case_dir/linux"
  check "no ErrorLog.htm" test ! -e "$case_dir/bin/ErrorLog.htm"
  end_case
}

case_missing_export_message_box() {
  new_case "missing export: the message box, closed with Return"
  wine_start "$case_dir/win" "$case_dir/bin/spedconv.exe" "${ACCESS_CODE};nothing-here.txt,ecd.txt,V"
  local box
  if box=$(wine_find_window "$BOX_TITLE"); then
    check "the program waits for the message box" wine_running "$wine_pid"
    wine_keys "$box" Return
  else
    fail "no message box titled Information"
  fi
  expect_exit_0
  check "nothing written" test -z "$(cd "$case_dir/win" && ls -A | grep -v '^\.wine-stdout$')"
  end_case
}

case_access_code_wrong() {
  new_case "wrong access code: no window, no file touched" failed-export.txt
  printf 'old\r\n' >"$case_dir/win/ecd.txt"
  wine_start "$case_dir/win" "$case_dir/bin/spedconv.exe" "000000;failed-export.txt,ecd.txt,V"
  expect_exit_0
  check "old output file untouched" test "$(cat "$case_dir/win/ecd.txt")" = $'old\r'
  check "no run log" test ! -e "$case_dir/win/kalpo.log"
  end_case
}

case_report_escape() {
  new_case "error report (flags V): Esc only while it is active; Tab never reaches the button" failed-export.txt
  start_failed_report V || { end_case; return; }
  # Move the report aside and click the main window's caption: the main
  # window is active, Esc does nothing.
  wine_drag "$report" 350 "$WINE_CAPTION_DY" 150 180
  wine_click "$main" 150 "$WINE_CAPTION_DY"
  wine_keys "$main" Escape
  check "Esc on the main window leaves the report open" report_still_open
  # The report active again: Tab keeps the focus on the list, so neither
  # Space nor Return presses the button.
  wine_geometry "$report"
  wine_click "$report" $((WIDTH - 150)) "$WINE_CAPTION_DY"  # right of the main window
  wine_keys "$report" Tab Tab Tab space Return
  check "Tab, Space and Return leave the report open" report_still_open
  wine_keys "$report" Escape
  check_failed_run_end V
  end_case
}

case_report_button() {
  new_case "error report (flags VT): closed by the Fechar button" failed-export.txt
  start_failed_report VT || { end_case; return; }
  wine_click "$report" $((WINE_CLIENT_DX + 250 + 75)) $((WINE_CLIENT_DY + 330 + 12))
  check_failed_run_end VT
  end_case
}

case_report_access_key() {
  new_case "error report (flags T): closed by the access key Alt+F" failed-export.txt
  start_failed_report T || { end_case; return; }
  wine_keys "$report" alt+f
  check_failed_run_end T
  end_case
}

case_report_close_box() {
  new_case "error report (flags V): closed by its close box" failed-export.txt
  start_failed_report V || { end_case; return; }
  wine_geometry "$report"
  wine_click "$report" $((WIDTH - WINE_CLOSE_BOX_FROM_RIGHT)) "$WINE_CAPTION_DY"
  check_failed_run_end V
  end_case
}

case_main_window_closed_during_report() {
  new_case "closing the main window while the report is open ends the program" failed-export.txt
  start_failed_report V || { end_case; return; }
  wine_drag "$report" 350 "$WINE_CAPTION_DY" 150 180
  wine_geometry "$main"
  wine_click "$main" $((WIDTH - WINE_CLOSE_BOX_FROM_RIGHT)) "$WINE_CAPTION_DY"
  check_failed_run_end V
  end_case
}

# The Linux build converts the export in the case's linux folder into
# ecd.txt: an ECD file, not a run log.
linux_ecd_file() {  # linux_ecd_file EXPORT
  run_linux "${ACCESS_CODE};$1,ecd.txt"
  [ -e "$case_dir/linux/ecd.txt" ] && head -c 11 "$case_dir/linux/ecd.txt" | grep -q '^|0000|LECD|'
}

# A successful run: the output file is the Linux build's byte for byte, and
# with flags T the summary window closes with Esc.
case_successful_run() {
  new_case "successful run, book G (flags T): output as on Linux, summary closed by Esc" valid-export.txt
  linux_ecd_file valid-export.txt || { fail "the Linux build wrote no ECD file"; end_case; return; }
  mkdir -p "$case_dir/win/out"
  wine_start "$case_dir/win" "$case_dir/bin/spedconv.exe" "${ACCESS_CODE};valid-export.txt,.\\out\\ecd.txt,T"
  local summary
  if summary=$(wine_find_window "$SUMMARY_TITLE"); then
    wine_keys "$summary" Escape
  else
    fail "no summary window"
  fi
  expect_exit_0
  check "output as on Linux" same_file "$case_dir/win/out/ecd.txt" "$case_dir/linux/ecd.txt"
  check "no run log" test ! -e "$case_dir/win/out/kalpo.log"
  check "work files deleted" no_work_files "$case_dir/win"
  end_case
}

case_successful_run_book_b() {
  new_case "successful run, book B (no flags): output as on Linux" valid-export-b.txt
  linux_ecd_file valid-export-b.txt || { fail "the Linux build wrote no ECD file"; end_case; return; }
  mkdir -p "$case_dir/win/out"
  wine_start "$case_dir/win" "$case_dir/bin/spedconv.exe" "${ACCESS_CODE};valid-export-b.txt,.\\out\\ecd.txt"
  expect_exit_0
  check "output as on Linux" same_file "$case_dir/win/out/ecd.txt" "$case_dir/linux/ecd.txt"
  check "no run log" test ! -e "$case_dir/win/out/kalpo.log"
  check "work files deleted" no_work_files "$case_dir/win"
  check "no ErrorLog.htm" test ! -e "$case_dir/bin/ErrorLog.htm"
  end_case
}

ERROR_TITLE='^Program Error$'

# Closes the "Program Error" box of the run $1 with Return and waits for its end.
close_program_error() {  # close_program_error PID
  local box
  if box=$(wine_find_window "$ERROR_TITLE"); then
    wine_keys "$box" Return
  else
    fail "no Program Error box"
  fi
  wine_wait_exit "$1"
  [ "$wine_rc" = 0 ] || fail "the program ended with '$wine_rc', expected exit code 0"
}

case_locked_folder() {
  new_case "a second run in a folder in use deletes nothing of the first run's" failed-export.txt
  start_failed_report V || { end_case; return; }
  local first=$wine_pid
  check "the first run's log stands" test -e "$case_dir/win/out/kalpo.log"
  ( cd "$case_dir/win" && exec "$WINE_LOADER" "$case_dir/bin/spedconv.exe" \
      "${ACCESS_CODE};failed-export.txt,.\\out\\ecd.txt,V" ) >"$case_dir/second.out" 2>&1 &
  close_program_error $!
  check "the second run reports the folder in use" \
    grep -q "in use by another run" "$case_dir/bin/ErrorLog.htm"
  check "no lock file in the folder" test ! -e "$case_dir/win/spedconv.lck"
  wine_pid=$first
  wine_keys "$report" Escape
  check_failed_run_end V
  end_case
}

case_names_that_meet() {
  new_case "the export named as the run log is replaced by it; host files stay" failed-export.txt
  cp "$FIXTURES/failed-export.txt" "$case_dir/win/ecd.txt"
  printf 'host lock' >"$case_dir/win/spedconv.lck"
  printf 'host tmp' >"$case_dir/win/ecd.txt.spedtmp"
  wine_start "$case_dir/win" "$case_dir/bin/spedconv.exe" "${ACCESS_CODE};ecd.txt,ecd.txt"
  expect_exit_0
  run_linux "${ACCESS_CODE};failed-export.txt,ecd.txt"
  check "run log as on Linux, over the export" same_file "$case_dir/win/ecd.txt" "$case_dir/linux/ecd.txt"
  check "host lock file untouched" test "$(cat "$case_dir/win/spedconv.lck")" = "host lock"
  check "host temporary file untouched" test "$(cat "$case_dir/win/ecd.txt.spedtmp")" = "host tmp"
  check "work files deleted" no_work_files "$case_dir/win"
  check "no ErrorLog.htm" test ! -e "$case_dir/bin/ErrorLog.htm"
  end_case
}

case_run_log_cannot_be_written() {
  new_case "a run log in a missing folder ends with Program Error and a report" failed-export.txt
  wine_start "$case_dir/win" "$case_dir/bin/spedconv.exe" "${ACCESS_CODE};failed-export.txt,.\\missing\\ecd.txt"
  close_program_error "$wine_pid"
  check "the report names the run log" \
    grep -q 'Cannot create the file &quot;.\\missing\\kalpo.log&quot;: ' "$case_dir/bin/ErrorLog.htm"
  check "no folder made" test ! -e "$case_dir/win/missing"
  check "no temporary file" test -z "$(cd "$case_dir/win" && ls -A | grep '^~spedconv-' || true)"
  end_case
}

# Runs every case, or only those named in $WINDOWS_CASES (blank-separated).
# The FCONT sample of examples/: the .exe writes the Linux build's file.
case_fcont_run() {
  new_case "FCONT run (no flags): output as on Linux"
  local d
  for d in win linux; do cp "$FIXTURES/../../../examples/fcont-export.txt" "$case_dir/$d/"; done
  mkdir -p "$case_dir/win/out"
  wine_start "$case_dir/win" "$case_dir/bin/spedconv.exe" "${ACCESS_CODE};fcont-export.txt,.\\out\\fcont.txt"
  expect_exit_0
  run_linux "${ACCESS_CODE};fcont-export.txt,fcont.txt"
  check "output as on Linux" same_file "$case_dir/win/out/fcont.txt" "$case_dir/linux/fcont.txt"
  check "no run log" test ! -e "$case_dir/win/out/kalpo.log"
  check "no ErrorLog.htm" test ! -e "$case_dir/bin/ErrorLog.htm"
  check "work files deleted" no_work_files "$case_dir/win"
  end_case
}

# A generated export large enough for the helper threads of the import and
# the parse (300,000 journal lines, about 20 MB), book G: the output is the
# Linux build's byte for byte.
case_large_run() {
  new_case "large run, book G (no flags): helper threads, output as on Linux"
  local d
  for d in win linux; do
    "$GEN_EXPORT" "$case_dir/$d/large.txt" 300000 7 --ref "$case_dir/$d/pr_sped.ref" >/dev/null ||
      { fail "no generated export"; end_case; return; }
  done
  linux_ecd_file large.txt || { fail "the Linux build wrote no ECD file"; end_case; return; }
  mkdir -p "$case_dir/win/out"
  wine_start "$case_dir/win" "$case_dir/bin/spedconv.exe" "${ACCESS_CODE};large.txt,.\\out\\ecd.txt"
  expect_exit_0
  check "output as on Linux" same_file "$case_dir/win/out/ecd.txt" "$case_dir/linux/ecd.txt"
  check "no ErrorLog.htm" test ! -e "$case_dir/bin/ErrorLog.htm"
  check "work files deleted" no_work_files "$case_dir/win"
  end_case
}

run_all_cases() {
  local all="case_failed_run_log_matches_linux case_missing_export_message_box
    case_access_code_wrong case_report_escape case_report_button case_report_access_key
    case_report_close_box case_main_window_closed_during_report case_successful_run
    case_successful_run_book_b case_fcont_run case_locked_folder case_names_that_meet
    case_run_log_cannot_be_written case_summary_window case_large_run"
  local c
  for c in ${WINDOWS_CASES:-$all}; do "$c"; done
}

# The closing summary, after a successful run of the bundled FCONT sample.
# With flags TV the program shows the summary and waits for it; the Fechar
# button and the close box each close it, and the run then ends with the
# output file of the Linux build and no work file. With flags VT the run
# ends by itself.
case_summary_window() {
  new_case "summary window (flags TV): closed by its button and by its close box; VT shows none"
  local d how summary flags
  for d in win linux; do cp "$FIXTURES/../../../examples/fcont-export.txt" "$case_dir/$d/"; done
  run_linux "${ACCESS_CODE};fcont-export.txt,fcont.txt"
  check "the Linux build converts the sample" test ! -e "$case_dir/linux/kalpo.log"
  for how in button close_box none; do
    rm -rf "$case_dir/win/out"
    mkdir -p "$case_dir/win/out"
    flags=TV
    [ "$how" = none ] && flags=VT
    wine_start "$case_dir/win" "$case_dir/bin/spedconv.exe" \
      "${ACCESS_CODE};fcont-export.txt,.\\out\\fcont.txt,$flags"
    if [ "$how" = none ]; then
      expect_exit_0  # a summary window would keep it waiting
    elif summary=$(wine_find_window "$SUMMARY_TITLE"); then
      check "the program waits for the summary ($how)" wine_running "$wine_pid"
      check "the output file is complete before the summary ($how)" \
        same_file "$case_dir/win/out/fcont.txt" "$case_dir/linux/fcont.txt"
      if [ "$how" = button ]; then
        wine_click "$summary" $((WINE_CLIENT_DX + 250 + 75)) $((WINE_CLIENT_DY + 330 + 12))
      else
        wine_geometry "$summary"
        wine_click "$summary" $((WIDTH - WINE_CLOSE_BOX_FROM_RIGHT)) "$WINE_CAPTION_DY"
      fi
      expect_exit_0
    else
      fail "no summary window ($how)"
      wine_wait_exit "$wine_pid"
    fi
    check "output as on Linux ($how)" same_file "$case_dir/win/out/fcont.txt" "$case_dir/linux/fcont.txt"
    check "no run log ($how)" test ! -e "$case_dir/win/out/kalpo.log"
    check "no ErrorLog.htm ($how)" test ! -e "$case_dir/bin/ErrorLog.htm"
    check "work files deleted ($how)" no_work_files "$case_dir/win"
  done
  end_case
}
