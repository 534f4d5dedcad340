# Screenshots of the Windows program under wine: the error report, the main
# window beside it, the missing-export message box and the summary window.
# Sourced; needs the display of tests/windows/wine_env.sh and WIN_EXE,
# ACCESS_CODE, FIXTURES.

# The ImageMagick that scripts/setup.sh installs.
IM_CONVERT=${IM_CONVERT:-/usr/bin/convert}

# shot FILE [ID]: saves the screen as a PNG. Wine's topmost windows (the
# message box) show black in a capture of the root window, so the window
# given is captured on its own and laid over the screen.
shot() {
  local file=$1 id=${2:-}
  xwd -root -silent | "$IM_CONVERT" xwd:- "$file.root.png"
  if [ -n "$id" ]; then
    wine_geometry "$id"
    xwd -silent -id "$id" | "$IM_CONVERT" xwd:- "$file.window.png"
    "$IM_CONVERT" "$file.root.png" "$file.window.png" -geometry "+$X+$Y" -composite "$file"
    rm -f "$file.window.png" "$file.root.png"
  else
    mv "$file.root.png" "$file"
  fi
  echo "  saved $file"
}

take_screenshots() {  # take_screenshots FOLDER
  local out=$1 dir report main box
  mkdir -p "$out"
  dir=$(mktemp -d "$wine_env_dir/shots.XXXXXX")
  cp "$FIXTURES/failed-export.txt" "$dir/"
  xdotool mousemove 0 0

  wine_start "$dir" "$WIN_EXE" "${ACCESS_CODE};failed-export.txt,ecd.txt,V"
  report=$(wine_find_window '^Relat.*rio de Erros$') || { echo "no error report"; return 1; }
  main=$(wine_find_window '^Sped Contabil/Fcont$') || { echo "no main window"; return 1; }
  sleep 0.5
  shot "$out/error-report.png"
  # The report moved aside and the main window active above it.
  wine_drag "$report" 350 "$WINE_CAPTION_DY" 150 180
  wine_click "$main" 150 "$WINE_CAPTION_DY"
  xdotool mousemove 0 0
  sleep 0.5
  shot "$out/main-window.png"
  wine_geometry "$report"
  wine_click "$report" $((WIDTH - 150)) "$WINE_CAPTION_DY"
  wine_keys "$report" Escape
  wine_wait_exit "$wine_pid"

  wine_start "$dir" "$WIN_EXE" "${ACCESS_CODE};nothing-here.txt,ecd.txt"
  box=$(wine_find_window '^Information$') || { echo "no message box"; return 1; }
  sleep 0.5
  shot "$out/missing-export.png" "$box"
  wine_keys "$box" Return
  wine_wait_exit "$wine_pid"

  take_summary_screenshot "$out" "$dir"
}

# The summary window of a successful run (the bundled FCONT sample) with
# flags T, then the main window behind it with its last status and full bar.
take_summary_screenshot() {  # take_summary_screenshot FOLDER WORKDIR
  local out=$1 dir=$2 summary main
  cp "$FIXTURES/../../../examples/fcont-export.txt" "$dir/"
  wine_start "$dir" "$WIN_EXE" "${ACCESS_CODE};fcont-export.txt,fcont.txt,T"
  summary=$(wine_find_window '^Resumo$') || { echo "no summary window"; return 1; }
  xdotool mousemove 0 0
  sleep 0.5
  shot "$out/summary.png"
  # The summary moved aside: the main window shows the period and a full bar.
  main=$(wine_find_window '^Sped Contabil/Fcont$') || { echo "no main window"; return 1; }
  wine_drag "$summary" 350 "$WINE_CAPTION_DY" 150 180
  wine_click "$main" 150 "$WINE_CAPTION_DY"
  xdotool mousemove 0 0
  sleep 0.5
  shot "$out/summary-main-window.png"
  wine_geometry "$summary"
  wine_click "$summary" $((WIDTH - 150)) "$WINE_CAPTION_DY"
  wine_keys "$summary" Escape
  wine_wait_exit "$wine_pid"
}
