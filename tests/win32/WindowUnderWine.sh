#!/usr/bin/env bash
# The Windows window as a user meets it: the real kestravon.exe under Wine, on a virtual display of its own
# (Xvfb) with a window manager (openbox), clicked and typed into with xdotool, its texts given through the
# clipboard (xclip: xdotool's typing drops letters of other alphabets on a busy machine), and its state read
# back by window_reader.exe. Every wait is for the program's state, polled until a deadline.
#
#   WindowUnderWine.sh RUNNER PREFIX WINDOW READER DATA WORK LINUX_CLI CASE
#
# RUNNER runs a Windows program under Wine (run-under-wine), here in PREFIX, the Wine prefix that the window's
# tests keep for themselves and whose Wine server each ends when it is done: a prefix's desktop stays bound
# to the display that it first showed on, and each test has a display of its own. WINDOW is kestravon.exe,
# READER window_reader.exe, DATA the fixtures' folder, WORK a scratch folder of this test's own, LINUX_CLI
# the command-line tool of the Linux build (its results are the ones to match byte for byte). Exits 77,
# with the reason, when the test cannot run here.
set -euo pipefail
runner=$1 prefix=$2 window_exe=$3 reader_exe=$4 data=$5 work=$6 linux_cli=$7 case_name=$8
export KESTRAVON_WINE_PREFIX=$prefix

skip() { echo "skipped: $1"; exit 77; }
fail() { echo "FAILED: $1" >&2; [ -f "$work/seen.txt" ] && cat "$work/seen.txt" >&2; exit 1; }

for tool in Xvfb openbox xdotool xclip iconv; do
  command -v "$tool" > /dev/null || skip "$tool is not installed (scripts/install-windows-deps.sh installs it)"
done
is_32_bit=""
if od -An -tx1 -j "$(( $(od -An -tu4 -j 60 -N4 "$window_exe") + 4 ))" -N2 "$window_exe" | grep -q '4c 01'; then
  is_32_bit=yes
  [ -x /usr/lib/wine/wine ] || skip "a 32-bit program needs the 32-bit Wine (wine32), which is not installed"
fi
[ -x "$linux_cli" ] || skip "the Linux build's command-line tool is missing: $linux_cli (make test-windows builds it)"

rm -rf "$work" && mkdir -p "$work/program" "$work/data"
cp "$window_exe" "$work/program/kestravon.exe"
started=()
started_installed="" changed_resolution=""
cleanup() {
  [ -z "$changed_resolution" ] || "$runner" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f > /dev/null 2>&1 || true
  "$runner" --stop 2> /dev/null || true
  for pid in "${started[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  [ -z "$started_installed" ] || rm -rf "$started_installed"
}
trap cleanup EXIT

# The display: Xvfb picks a free number and writes it once it listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
started+=($!)
deadline=$((SECONDS + 60))
until [ -s "$work/display" ]; do
  [ $SECONDS -lt $deadline ] || fail "Xvfb did not start"
  sleep 0.1
done
export DISPLAY=":$(cat "$work/display")" KESTRAVON_WINE_DISPLAY=":$(cat "$work/display")"
openbox --sm-disable --startup "touch $work/window-manager" > "$work/openbox.log" 2>&1 &
started+=($!)
until [ -e "$work/window-manager" ]; do
  [ $SECONDS -lt $deadline ] || fail "openbox did not start"
  sleep 0.1
done

windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }

# --- Reading the program's state ----------------------------------------------------------------------

# Reads the window with this caption into $work/seen.txt; false when no such window shows.
read_window() { "$runner" "$reader_exe" "$1" > "$work/seen.txt" 2> /dev/null; }

# Waits until the window with the caption shows and its lines match the pattern (grep -E).
wait_for() {
  local caption=$1 pattern=${2:-.} limit=$((SECONDS + ${3:-90}))
  until read_window "$caption" && grep -qE "$pattern" "$work/seen.txt"; do
    [ $SECONDS -lt $limit ] || fail "waited in vain for \"$caption\" showing /$pattern/"
    sleep 0.2
  done
}

# Waits until the window with the caption shows, matching the pattern, at the same place in two readings
# in a row: the window manager places a new window after it shows, and a click must find it where it is.
wait_for_still() {
  local caption=$1 pattern=${2:-.} place="" limit=$((SECONDS + 90))
  while :; do
    wait_for "$caption" "$pattern"
    [ "$(window_field screen)" = "$place" ] && return 0
    place=$(window_field screen)
    [ $SECONDS -lt $limit ] || fail "\"$caption\" did not stay in one place"
    sleep 0.1
  done
}

wait_until_gone() {
  local limit=$((SECONDS + 60))
  while read_window "$1"; do
    [ $SECONDS -lt $limit ] || fail "\"$1\" did not close"
    sleep 0.2
  done
}

# A field (key=value) of the line of the last reading whose name or first field matches.
line_of() { grep -P "^control\t.*\tname=$1\t" "$work/seen.txt" | head -1; }
field() { tr '\t' '\n' <<< "$1" | sed -n "s/^$2=//p" | head -1; }
control_field() { field "$(line_of "$1")" "$2"; }
window_field() { field "$(grep '^window' "$work/seen.txt")" "$1"; }
items() { grep -P "^item\tof=$1\t" "$work/seen.txt" | sed 's/.*\ttext=//'; }

# A text as the reader writes it: backslashes doubled, line breaks as \r and \n.
as_read() { printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e ':a;N;$!ba;s/\n/\\n/g'; }

# Waits until the control of the main window shows the text.
wait_for_text() {
  local name=$1 shown limit=$((SECONDS + 60))
  shown=$(as_read "$2")
  until read_window "Защита БД" && [ "$(control_field "$name" text)" = "$shown" ]; do
    [ $SECONDS -lt $limit ] || fail "$name shows \"$(control_field "$name" text)\", not \"$shown\""
    sleep 0.2
  done
}

# --- Acting as the user -------------------------------------------------------------------------------

# Clicks the middle of a control of the last reading, given by name (the form's controls) or by a line.
click_at() {
  local screen x y w h
  screen=$(field "$1" screen)
  IFS=, read -r x y w h <<< "$screen"
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
}
# A click into the program's window, made the active one first as a user's click would make it: after a
# message box the window manager may leave no window active.
activate() {
  wait_for_still "Защита БД"
  if [ "$(window_field active)" != 1 ]; then
    xdotool search --onlyvisible --name "^Защита БД\$" windowactivate --sync > /dev/null 2>&1 || true
    wait_for "Защита БД" "^window.*active=1"
  fi
}

click() {
  activate
  click_at "$(line_of "$1")"
}

# Puts the text on the clipboard, waiting until the clipboard gives it back exactly, a line break at its end
# included.
to_clipboard() {
  printf "%s" "$1" | xclip -selection clipboard -i 2> /dev/null
  local limit=$((SECONDS + 30))
  until xclip -selection clipboard -o 2> /dev/null | cmp -s - <(printf "%s" "$1"); do
    [ $SECONDS -lt $limit ] || fail "the clipboard did not take the text"
    sleep 0.1
  done
}

# Pastes the text into the control in place of all it holds, as the user does: all of it selected with the keys, then Ctrl+V, and
# waits until the control shows it.
paste_into() {
  to_clipboard "$2"
  click "$1"
  xdotool key --clearmodifiers ctrl+End ctrl+shift+Home ctrl+v
  wait_for_text "$1" "$2"
}

# Starts the program (the copy in $work/program unless another is given) and waits until its window shows
# with the focus in it.
start_window() {
  "$runner" "${1:-$work/program/kestravon.exe}" > "$work/window.log" 2>&1 &
  window_pid=$!
  started+=("$window_pid")
  activate
  wait_for "Защита БД" "focus=1"
}

# Closes the window with Alt+F4 and waits until the program has ended.
close_window() {
  activate
  xdotool key --clearmodifiers alt+F4
  local limit=$((SECONDS + 60))
  while kill -0 "$window_pid" 2> /dev/null; do
    [ $SECONDS -lt $limit ] || fail "the program did not end"
    sleep 0.2
  done
}

# Waits for the message box, checks its caption and that its text holds `says`, and clicks the button
# with the text `button`, or presses Enter for `Enter`. The box's reading stays in $work/box.txt.
answer_box() {
  local says=$1 button=$2
  wait_for_still "Kestravon" "class=Button"
  cp "$work/seen.txt" "$work/box.txt"
  grep -qF "$says" "$work/box.txt" || fail "the message does not say \"$says\""
  [ "$(window_field class)" = "#32770" ] || fail "the message is no message box"
  if [ "$button" = Enter ]; then
    xdotool key --clearmodifiers Return
  else
    click_at "$(grep -P "^control\t.*\tclass=Button\t.*\ttext=$button\t" "$work/box.txt" | head -1)"
  fi
  # Gone, or followed by another message.
  local message limit=$((SECONDS + 60))
  message=$(box_message)
  while read_window "Kestravon" && [ "$(box_message "$work/seen.txt")" = "$message" ]; do
    [ $SECONDS -lt $limit ] || fail "the message \"$says\" did not close"
    sleep 0.2
  done
}

# The text of a message box from its reading.
box_message() { grep -P '^control\tid=65535\t' "${1:-$work/box.txt}" | sed 's/.*\ttext=\([^\t]*\)\t.*/\1/' || true; }

# The message box's buttons, its default button and whether it shows an icon, from its reading.
box_buttons() { grep -P '^control\t.*\tclass=Button\t' "$work/box.txt" | sed 's/.*\ttext=\([^\t]*\)\t.*/\1/' | tr '\n' '|'; }
box_default() {
  local line
  while IFS= read -r line; do
    (( (16#$(field "$line" style) & 0x0F) == 1 )) && field "$line" text  # BS_DEFPUSHBUTTON
  done < <(grep -P '^control\t.*\tclass=Button\t' "$work/box.txt")
}
box_has_icon() {
  local style
  for style in $(grep -P '^control\t.*\tclass=Static\t' "$work/box.txt" | sed 's/.*\tstyle=\([0-9a-f]*\)\t.*/\1/'); do
    (( (16#$style & 0x1F) == 3 )) && return 0  # SS_ICON
  done
  return 1
}

key_text() { awk -F'\t' -v name="$1" '$1 == name { print $2 }' "$data/key-derivation.tsv"; }

# The Linux build's protect or unprotect of a copy, with the key in a file.
linux_does() {
  printf '%s' "$3" > "$work/key.txt"
  "$linux_cli" "$1" --key-file "$work/key.txt" --yes --quiet "$2" > /dev/null
}

same_bytes() { cmp -s "$1" "$2"; }

# Protects or unprotects with the window's button the file whose path is in the path box.
press_and_expect_done() {
  click "$1"
  answer_box "Готово" "OK"
  grep -qP '^control\t.*\tclass=Static\t.*\ttext=Готово\t' "$work/box.txt" || fail "the message is not \"Готово\""
}

# --- The cases ---------------------------------------------------------------------------------------

# Twips at the window's resolution, to the nearest pixel.
px() { echo $(( ($1 * $2 + 720) / 1440 )); }

case_controls() {
  start_window
  local dpi
  dpi=$(window_field dpi)
  shown_dpi=$dpi
  [ "$(window_field text)" = "Защита БД" ] || fail "the caption"
  [ "$(window_field client)" = "$(px 10050 "$dpi")x$(px 5985 "$dpi")" ] || fail "the client area"
  local style=$((16#$(window_field style)))
  (( style & 0x00080000 )) || fail "no system menu and close button"
  (( (style & 0x00020000) == 0 && (style & 0x00010000) == 0 )) || fail "a minimise or maximise button"
  (( (style & 0x00040000) == 0 )) || fail "a frame that resizes"

  # name, container, text, left, top, width, height in twips
  while IFS='|' read -r name container text left top width height; do
    local line
    line=$(line_of "$name")
    [ -n "$line" ] || fail "no control $name"
    [ "$(field "$line" text)" = "$text" ] || fail "$name reads \"$(field "$line" text)\", not \"$text\""
    local parent=0
    [ "$container" = "Frame4" ] && parent=$(control_field Frame4 id)
    [ "$(field "$line" parent)" = "$parent" ] || fail "$name is not in $container"
    local expected
    expected="$(px "$left" "$dpi"),$(px "$top" "$dpi"),$(px "$width" "$dpi"),$(px "$height" "$dpi")"
    [ "$(field "$line" rect)" = "$expected" ] || fail "$name lies at $(field "$line" rect), not $expected"
  done <<'TABLE'
Label1|frmMain|путь к БД|120|120|855|255
cmbPath|frmMain||1080|120|7935|315
cmdOpen|frmMain|открыть|9120|120|855|255
Frame4|frmMain|шифровать|120|480|9855|3615
Label3|Frame4|HEX|120|240|495|255
txtKeyHex|Frame4||840|240|8895|2895
CmdGenerate2|Frame4|сгенерировать|840|3240|1335|255
cmdEncode|Frame4|шифровать|2280|3240|1335|255
CmdDecode|Frame4|расшифровать|3720|3240|1335|255
Label2|frmMain|1. Сохраняйте резервную копию БД|120|4200|9735|255
Label4|frmMain|2. Выберите защижаемую БД нажав кнопку 'открыть'|120|4440|9735|255
Label5|frmMain|3. Нажмите кнопку 'сгенерировать', чтобы программа создала ключ|120|4680|9735|255
Label6|frmMain|4. Нажмите кнопку 'шифровать', чтобы программа зашифровала БД|120|4920|9735|255
Label7|frmMain|5. Сохраните ключ, чтобы в дальнейшем была возможность расшифровать БД|120|5160|9735|255
Label8|frmMain|6. Добавьте строковое значение ключа в программу, работающую с БД|120|5400|9735|255
Label9|frmMain|7. Чтобы расшифровать БД откройте её файл, введите ключ и нажмите кнопку 'расшифровать'|120|5640|9735|255
TABLE
  [ "$(grep -cP '^control\t.*\tname=(Label[1-9]|cmbPath|cmdOpen|Frame4|txtKeyHex|CmdGenerate2|cmdEncode|CmdDecode)\t.*\tparent=(0|[0-9]+)\t' "$work/seen.txt")" = 16 ] ||
    fail "not exactly the 16 controls"
  [ "$(items "$(control_field cmbPath id)" | wc -l)" = 10 ] || fail "the path box's list has not ten items"

  # The key box: more lines than one, Enter starts a new one, words wrap, a vertical scroll bar only.
  local keystyle=$((16#$(control_field txtKeyHex style)))
  (( keystyle & 0x0004 )) || fail "the key box is one line"
  (( keystyle & 0x1000 )) || fail "Enter does not start a new line in the key box"
  (( keystyle & 0x00200000 )) || fail "the key box has no vertical scroll bar"
  (( (keystyle & 0x00100000) == 0 && (keystyle & 0x0080) == 0 )) || fail "the key box scrolls sideways, not wrapping"

  # The focus starts on the key button and Tab goes round in the form's order.
  [ "$(control_field CmdGenerate2 focus)" = 1 ] || fail "the focus does not start on CmdGenerate2"
  local visited=""
  for _ in 1 2 3 4 5 6; do
    local before
    before=$(grep -P '\tfocus=1' "$work/seen.txt" | head -1)
    xdotool key --clearmodifiers Tab
    local limit=$((SECONDS + 30))
    until read_window "Защита БД" && [ "$(grep -P '\tfocus=1' "$work/seen.txt" | head -1)" != "$before" ]; do
      [ $SECONDS -lt $limit ] || fail "Tab did not move the focus from: $before"
      sleep 0.2
    done
    local focused
    focused=$(field "$(grep -P '\tfocus=1' "$work/seen.txt" | head -1)" name)
    # The path box's own edit field has the focus for the box.
    [ "$focused" = "-" ] && focused=cmbPath
    visited="$visited $focused"
  done
  [ "$visited" = " txtKeyHex cmdEncode CmdDecode cmdOpen cmbPath CmdGenerate2" ] || fail "Tab went:$visited"

  # Enter in the key box: a new line, and no command runs.
  click txtKeyHex
  to_clipboard "AB"
  xdotool key --clearmodifiers ctrl+v Return
  to_clipboard "CD"
  xdotool key --clearmodifiers ctrl+v
  local limit=$((SECONDS + 30))
  until read_window "Защита БД" && [ "$(control_field txtKeyHex text)" = 'AB\r\nCD' ]; do
    [ $SECONDS -lt $limit ] || fail "the key box holds \"$(control_field txtKeyHex text)\", not AB, a new line, CD"
    sleep 0.2
  done
  if read_window "Kestravon"; then fail "Enter in the key box ran a command"; fi

  # A generated key is drawn in a font of one pitch: its characters stand at equal steps.
  click CmdGenerate2
  wait_for "Защита БД" "text=[0-9A-F]{1024}"
  local places
  places=$(field "$(grep -P '^characters\t' "$work/seen.txt")" places)
  local steps
  steps=$(tr ';' '\n' <<< "$places" | awk -F, 'NR > 1 && $2 == y { print $1 - x } { x = $1; y = $2 }' | sort -u | wc -l)
  [ "$steps" = 1 ] || fail "the key box's characters stand at unequal steps: $places"
  "$runner" "$reader_exe" "Защита БД" --picture "$(windows_path "$work/window.png")" > /dev/null ||
    fail "no picture of the window"
  close_window
}

case_fixtures() {
  local key generated
  key=$(key_text cyrillic-exact)
  start_window
  for fixture in nwind.mdb DateTestDatabase.mdb ASampleDatabase.accdb; do
    for source in pasted generated; do
      local file="$work/data/$source-$fixture" reference="$work/data/linux-$source-$fixture"
      cp "$data/$fixture" "$file" && cp "$data/$fixture" "$reference"
      paste_into cmbPath "$(windows_path "$file")"
      if [ "$source" = pasted ]; then
        paste_into txtKeyHex "$key"
        generated=$key
      else
        click CmdGenerate2
        wait_for "Защита БД" "name=txtKeyHex.*text=[0-9A-F]{1024}"
        generated=$(control_field txtKeyHex text)
      fi
      press_and_expect_done cmdEncode
      linux_does protect "$reference" "$generated"
      same_bytes "$file" "$reference" || fail "$fixture with a $source key: not the Linux build's protected bytes"
      same_bytes "$file" "$data/$fixture" && fail "$fixture is unchanged after protecting"
      press_and_expect_done CmdDecode
      same_bytes "$file" "$data/$fixture" || fail "$fixture with a $source key: not given back byte for byte"
      # The Linux build unprotects what this window protected.
      press_and_expect_done cmdEncode
      linux_does unprotect "$file" "$generated"
      same_bytes "$file" "$data/$fixture" || fail "$fixture: the Linux build did not give back what the window protected"
    done
  done
  close_window
}

# Chooses the file in the open dialog as a user does: its path pasted into the name field, and Enter.
# The dialog's reading before that stays in $work/dialog.txt.
choose_in_dialog() {
  local title="Укажите, где расположен файл БД" path
  path=$(windows_path "$1")
  click cmdOpen
  wait_for_still "$title" "class=Edit"
  cp "$work/seen.txt" "$work/dialog.txt"
  to_clipboard "$path"
  xdotool key --clearmodifiers ctrl+End ctrl+shift+Home ctrl+v
  local limit=$((SECONDS + 30))
  until read_window "$title" && grep -qF "text=${path//\\/\\\\}" "$work/seen.txt"; do
    [ $SECONDS -lt $limit ] || fail "the dialog's name field did not take the path"
    sleep 0.2
  done
  xdotool key --clearmodifiers Return
  wait_until_gone "$title"
}

case_open_dialog() {
  local folder="$work/data/Архив баз" cyrillic other
  mkdir -p "$folder"
  cyrillic="$folder/Борей.mdb" other="$folder/Umsätze 数据.mdb"
  cp "$data/nwind.mdb" "$cyrillic" && cp "$data/nwind.mdb" "$other"
  start_window
  # The dialog cancelled: the message, and nothing else changes.
  click cmdOpen
  wait_for "Укажите, где расположен файл БД" "class=Edit"
  grep -qF "Файлы БД MS Access (*.mdb)" "$work/seen.txt" || fail "the dialog does not offer the Access databases first"
  xdotool key --clearmodifiers Escape
  answer_box "Не выбрано ни одного файла" "OK"
  box_has_icon || fail "the message has no icon"
  wait_for "Защита БД"
  [ "$(control_field cmbPath text)" = "" ] || fail "cancelling changed the path box"
  [ ! -e "$work/program/set.ini" ] || fail "cancelling wrote set.ini"

  # A Cyrillic name: the box's text and the newest entry of the list.
  choose_in_dialog "$cyrillic"
  wait_for_text cmbPath "$(windows_path "$cyrillic")"
  [ "$(items "$(control_field cmbPath id)" | head -1)" = "$(as_read "$(windows_path "$cyrillic")")" ] ||
    fail "the chosen file is not the newest entry"

  # A name that code page 1251 cannot hold: chosen and protected as it is, but kept out of set.ini. The
  # dialog opens in the folder of the file chosen before.
  choose_in_dialog "$other"
  grep -qF "Архив баз" "$work/dialog.txt" || fail "the second dialog did not open in the chosen file's folder"
  wait_for_text cmbPath "$(windows_path "$other")"
  [ "$(items "$(control_field cmbPath id)" | head -1)" = "$(as_read "$(windows_path "$cyrillic")")" ] ||
    fail "a name outside code page 1251 was recorded"
  paste_into txtKeyHex "$(key_text cyrillic-exact)"
  press_and_expect_done cmdEncode
  cp "$data/nwind.mdb" "$work/data/reference.mdb"
  linux_does protect "$work/data/reference.mdb" "$(key_text cyrillic-exact)"
  same_bytes "$other" "$work/data/reference.mdb" || fail "the chosen file is not protected as the Linux build protects it"
  same_bytes "$cyrillic" "$data/nwind.mdb" || fail "another file than the chosen one changed"
  close_window
}

case_questions() {
  local key plain protected short
  key=$(key_text cyrillic-exact)
  protected="$work/data/protected.mdb" plain="$work/data/plain.accdb" short="$work/data/short.mdb"
  cp "$data/DateTestDatabase.mdb" "$protected" && linux_does protect "$protected" "$key"
  cp "$data/ASampleDatabase.accdb" "$plain"
  head -c 4096 "$data/nwind.mdb" > "$short"
  start_window
  paste_into txtKeyHex "$key"
  # file, button, what the question says
  while IFS='|' read -r file button says; do
    cp "$file" "$work/before"
    paste_into cmbPath "$(windows_path "$file")"
    click "$button"
    answer_box "$says" Enter  # the default answer
    [ "$(box_buttons)" = "&Да|&Нет|" ] || fail "the question's buttons read $(box_buttons)"
    [ "$(box_default)" = "&Нет" ] || fail "No is not the question's default button"
    box_has_icon || fail "the question has no icon"
    same_bytes "$file" "$work/before" || fail "No to \"$says\" changed the file"
    [ -z "$(find "$work/data" -name '*kestravon-journal*')" ] || fail "No to \"$says\" left a journal"
    click "$button"
    answer_box "$says" "&Нет"
    same_bytes "$file" "$work/before" || fail "No to \"$says\" changed the file"

    click "$button"
    answer_box "$says" "&Да"
    answer_box "Готово" "OK"
    same_bytes "$file" "$work/before" && fail "Yes to \"$says\" changed nothing"
  done <<QUESTIONS
$protected|cmdEncode|возможно, он уже зашифрован
$short|cmdEncode|короче 65 536 байт
$plain|CmdDecode|уже выглядит как незашифрованная база данных Access
QUESTIONS
  close_window
}

case_refusals() {
  local key file readonly
  key=$(key_text cyrillic-exact)
  file="$work/data/nwind.mdb" readonly="$work/data/read-only.mdb"
  cp "$data/nwind.mdb" "$file" && cp "$data/nwind.mdb" "$readonly" && chmod a-w "$readonly"
  start_window
  # path, key, what the refusal says
  while IFS='|' read -r path typed says; do
    paste_into cmbPath "$(windows_path "$path")"
    if [ -n "$typed" ]; then paste_into txtKeyHex "$typed"; else paste_into txtKeyHex ""; fi
    for button in cmdEncode CmdDecode; do
      click "$button"
      answer_box "$says" "OK"
      box_has_icon || fail "the refusal \"$says\" has no icon"
      grep -qF "Файл не изменён." "$work/box.txt" || fail "the refusal \"$says\" does not say the file is unchanged"
    done
  done <<REFUSALS
$file||Ключ не задан.
$work/data/missing.mdb|$key|не найден
$readonly|$key|доступен только для чтения
REFUSALS
  same_bytes "$file" "$data/nwind.mdb" && same_bytes "$readonly" "$data/nwind.mdb" || fail "a refused command changed a file"
  [ ! -e "$work/data/missing.mdb" ] || fail "a missing file was made"
  close_window
}

# An installed copy, under Program Files: its list in the user's application data, its first dialog in the
# user's documents, nothing written beside it.
case_installed() {
  local program_files app_data documents installed
  program_files='C:\Program Files'
  [ -n "$is_32_bit" ] && program_files='C:\Program Files (x86)'
  program_files=$("$runner" winepath -u "$program_files" 2> /dev/null)
  app_data=$("$runner" winepath -u "$("$runner" cmd /c 'echo %APPDATA%' 2> /dev/null | tr -d '\r')" 2> /dev/null)
  documents=$("$runner" cmd /c 'echo %USERPROFILE%\Documents' 2> /dev/null | tr -d '\r')
  installed="$program_files/Kestravon test $$"
  [ -d "$program_files" ] && [ -d "$app_data" ] || fail "the prefix has no Program Files or application data folder"
  rm -rf "$installed" "$app_data/Kestravon"
  mkdir -p "$installed"
  started_installed=$installed
  cp "$window_exe" "$installed/kestravon.exe"
  cp "$data/nwind.mdb" "$work/data/a.mdb"
  start_window "$installed/kestravon.exe"
  click cmdOpen
  wait_for_still "Укажите, где расположен файл БД" "class=Edit"
  cp "$work/seen.txt" "$work/dialog.txt"
  xdotool key --clearmodifiers Escape
  answer_box "Не выбрано ни одного файла" "OK"
  paste_into cmbPath "$(windows_path "$work/data/a.mdb")"
  close_window
  [ -f "$app_data/Kestravon/set.ini" ] || fail "no set.ini in the user's application data"
  iconv -f CP1251 -t UTF-8 "$app_data/Kestravon/set.ini" | grep -qF "0=$(windows_path "$work/data/a.mdb")" ||
    fail "the list in the application data does not hold the path"
  [ ! -e "$installed/set.ini" ] || fail "an installed copy wrote set.ini beside itself"
  local look_in
  look_in=$(field "$(grep -P '^selected\tof=1137\t' "$work/dialog.txt")" index)
  grep -qP "^item\tof=1137\tindex=$look_in\ttext=${documents##*\\}\$" "$work/dialog.txt" ||
    fail "the first dialog did not open in the user's documents ($documents)"
  rm -rf "$installed" "$app_data/Kestravon"
}

# A crash while a key is in the key box: the program ends at once with the fault's status, as its own
# unhandled-exception filter ends it, before the system's crash handling (Windows Error Reporting, Wine's
# debugger) could write a dump of its memory or hold it open.
case_crash() {
  start_window
  click CmdGenerate2
  wait_for "Защита БД" "name=txtKeyHex.*text=[0-9A-F]{1024}"
  local status
  status=$("$runner" "$(dirname "$reader_exe")/window_crasher.exe" "Защита БД" | tr -d '\r') ||
    fail "the program did not end after its crash"
  [ "$status" = c0000005 ] || fail "the program ended with the status $status, not that of its fault (c0000005)"
  local limit=$((SECONDS + 30))
  while kill -0 "$window_pid" 2> /dev/null; do
    [ $SECONDS -lt $limit ] || fail "Wine did not end with the program"
    sleep 0.2
  done
  if read_window "Защита БД"; then fail "the window is still there"; fi
  [ -z "$(find "$work" "$prefix/drive_c" -newer "$work/program/kestravon.exe" \( -iname '*.dmp' -o -iname '*.mdmp' \) 2> /dev/null)" ] ||
    fail "a crash dump was written"
}

# A path pasted with line breaks, or typed with one: the path box is one line, so every break goes and the
# commands change the file that the path names without them. The system's one-line box alone would keep
# the text before the first line feed, and the other breaks in the text; the text before a break here names
# another file, which must stay as it was.
case_pasted_line_breaks() {
  local key folder="$work/data/pasted" file path stem
  key=$(key_text cyrillic-exact)
  mkdir -p "$folder"
  file="$folder/nwind.mdb"
  cp "$data/nwind.mdb" "$file" && cp "$data/nwind.mdb" "$folder/nwind"
  path=$(windows_path "$file") stem=$(windows_path "$folder/nwind")
  local lf=$'\n' cr=$'\r' vt=$'\v' ff=$'\f' nel=$'\xc2\x85' ls=$'\xe2\x80\xa8' ps=$'\xe2\x80\xa9'
  start_window
  paste_into txtKeyHex "$key"
  # the keys that paste, the clipboard's text
  local cases=(
    "ctrl+v" "$path$lf"
    "ctrl+v" "$path$cr$lf"
    "ctrl+v" "$cr$lf$path"
    "ctrl+v" "$stem$lf.mdb"
    "ctrl+v" "$stem$vt$ff.mdb"
    "ctrl+v" "$stem$nel.mdb$ls"
    "shift+Insert" "$ps$stem$lf.mdb"
  )
  local i
  for ((i = 0; i < ${#cases[@]}; i += 2)); do
    to_clipboard "${cases[i + 1]}"
    click cmbPath
    xdotool key --clearmodifiers ctrl+End ctrl+shift+Home "${cases[i]}"
    wait_for_text cmbPath "$path"
    [ "$(items "$(control_field cmbPath id)" | head -1)" = "$(as_read "$path")" ] ||
      fail "the path pasted as $(printf '%q' "${cases[i + 1]}") is not the newest entry"
    press_and_expect_done cmdEncode
    same_bytes "$file" "$data/nwind.mdb" && fail "the file pasted as $(printf '%q' "${cases[i + 1]}") did not change"
    press_and_expect_done CmdDecode
    same_bytes "$file" "$data/nwind.mdb" || fail "the file pasted as $(printf '%q' "${cases[i + 1]}") is not given back"
    same_bytes "$folder/nwind" "$data/nwind.mdb" || fail "the file named before a break changed"
  done
  # Typed: a line separator at the end of the path, then its last letter.
  paste_into cmbPath "${path%b}"
  xdotool key --clearmodifiers End U2028 b
  wait_for_text cmbPath "$path"
  close_window
}

case_recent_list() {
  local a="$work/data/a.mdb" b="$work/data/b.mdb"
  cp "$data/nwind.mdb" "$a" && cp "$data/nwind.mdb" "$b"
  start_window
  [ ! -e "$work/program/set.ini" ] || fail "the first start made set.ini"
  paste_into cmbPath "$(windows_path "$a")"
  paste_into cmbPath "$(windows_path "$b")"
  close_window
  [ -e "$work/program/set.ini" ] || fail "no set.ini beside the program"
  # Section List, keys "0" (newest) to "9", in code page 1251, each line ended by CR LF; the keys in the
  # order that the system's profile service wrote them.
  local stored
  stored=$(iconv -f CP1251 -t UTF-8 "$work/program/set.ini")
  [ "$(head -1 <<< "$stored")" = $'[List]\r' ] && [ "$(wc -l <<< "$stored")" = 11 ] ||
    fail "set.ini holds: $(cat -v "$work/program/set.ini")"
  for key in 0 1 2 3 4 5 6 7 8 9; do
    local value=""
    [ $key = 0 ] && value=$(windows_path "$b")
    [ $key = 1 ] && value=$(windows_path "$a")
    grep -qxF "$key=$value"$'\r' <<< "$stored" || fail "set.ini has not \"$key=$value\": $(cat -v "$work/program/set.ini")"
  done
  start_window
  local id
  id=$(control_field cmbPath id)
  [ "$(items "$id" | head -2 | tr '\n' '|')" = "$(windows_path "$b" | sed 's/\\/\\\\/g')|$(windows_path "$a" | sed 's/\\/\\\\/g')|" ] ||
    fail "after a restart the list shows: $(items "$id" | tr '\n' '|')"
  [ "$(items "$id" | wc -l)" = 10 ] || fail "the list has not ten items"
  [ "$(control_field cmbPath text)" = "$(windows_path "$b" | sed 's/\\/\\\\/g')" ] || fail "the box does not show the newest entry"
  close_window
}

case "$case_name" in
  controls) case_controls ;;
  controls-at-120-dpi)
    # The display's resolution as the user sets it (125 %), which Wine's programs take as they start.
    changed_resolution=yes
    "$runner" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 120 /f > /dev/null 2>&1
    case_controls
    [ "$shown_dpi" = 120 ] || fail "the window was drawn at $shown_dpi dots per inch, not 120"
    ;;
  fixtures) case_fixtures ;;
  open-dialog) case_open_dialog ;;
  questions) case_questions ;;
  refusals) case_refusals ;;
  recent-list) case_recent_list ;;
  pasted-line-breaks) case_pasted_line_breaks ;;
  installed) case_installed ;;
  crash) case_crash ;;
  *) echo "no such case: $case_name" >&2; exit 2 ;;
esac
echo "passed: $case_name"
