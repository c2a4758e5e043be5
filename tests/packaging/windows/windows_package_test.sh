#!/usr/bin/env bash
# windows_package_test.sh SCENARIO: the Windows Installer package of one width as a user meets it. CTest
# gives in the environment: RUNNER (the build's run-under-wine), READER (package_reader.exe), HOST
# (visual_basic_host.exe), MSI, ZIP, STAGED (the files as they are installed), ICON (the window's icon),
# WIDTH (x64 or x86), VERSION, SOURCE (the project's folder), WIXL, MSIBUILD, COMPILER and OBJDUMP (the
# width's C compiler and objdump), WINDOW_READER (window_reader.exe), LINUX_CLI (the Linux build's tool,
# which the window's test script asks for) and WORK (a folder for the test's own files).
#   tables     what the package holds, as msitools and as Windows Installer read it
#   install    installed silently into a Windows of its own, used, uninstalled: nothing left
#   upgrade    a newer package replaces an older one, an older one is refused over a newer one, and the
#              PATH entry can be left out
#   window     the installed window started from its shortcut on a display of its own
#              (tests/win32/WindowUnderWine.sh), keeping its list in the user's application data
# Every Windows the tests install into is a Wine prefix of the test's own, with a home folder of its own,
# so that nothing reaches the build's prefix or the user's home.
set -euo pipefail

scenario=$1
tool_output=""

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The texts the package holds in Russian.
readonly kComments="Шифрование начала файла базы данных Access по ключу"
readonly kNewerInstalled="Уже установлена более новая версия Kestravon. A newer version of Kestravon is installed."

# Each width has a name of its own, which its shortcut bears too: both can be installed side by side. The
# shortcut's component keeps its key path in the registry's view of the package's width.
if [[ $WIDTH == x64 ]]; then
  readonly kProductName="Kestravon" kFolder="Program Files/Kestravon" kWindowsFolder='C:\Program Files\Kestravon\'
  readonly kUpgradeCode="{b9eb8336-3de2-4ec2-b412-9a4c2d5bf5be}" kPlatform="x64" kRegistryView="64-bit"
else
  readonly kProductName="Kestravon (32-bit)" kFolder="Program Files (x86)/Kestravon"
  readonly kWindowsFolder='C:\Program Files (x86)\Kestravon\'
  readonly kUpgradeCode="{24f1d6bb-acd6-4a9d-ac70-cb263969f09c}" kPlatform="Intel" kRegistryView="32-bit"
fi

# The files of the package, one a line, as the zip holds them below its folder Kestravon/.
packaged_files() {
  cmake -E tar tf "$ZIP" | grep -v '/$' | sed 's|^Kestravon/||' | sort
}

# A Windows of the test's own: a Wine prefix and a home folder in a fresh folder, removed at the end.
own_windows() {
  work=$(mktemp -d "$WORK/$scenario.XXXXXX")
  export KESTRAVON_WINE_PREFIX=$work/prefix HOME=$work/home
  mkdir "$HOME"
  trap '"$RUNNER" --stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
  "$RUNNER" cmd /c exit 0 || fail "Wine's prefix cannot be set up"
}

windows_path() { "$RUNNER" winepath -w "$1" | tr -d '\r'; }

# A Windows path on drive C: as drive_c_listing shows it.
drive_c_path() {
  local unix
  unix=$("$RUNNER" winepath -u "$1" | tr -d '\r')
  echo "./${unix#"$KESTRAVON_WINE_PREFIX/dosdevices/c:/"}"
}

# Every file and folder of drive C:, but for Windows Installer's own copies of the packages it installed.
drive_c_listing() {
  (cd "$KESTRAVON_WINE_PREFIX/drive_c" && find . -path ./windows/Installer -prune -o -print | sort)
}

msiexec() {
  local status=0
  "$RUNNER" msiexec "$@" /qn || status=$?
  return $status
}

entries() { "$RUNNER" "$READER" uninstall-entries "$kProductName"; }

system_path() { "$RUNNER" "$READER" system-path; }

# How often the PATH of the system names the installed folder.
path_mentions() { system_path | tr ';' '\n' | grep -cxF "$kWindowsFolder" || true; }

expect_equal() {
  [[ "$1" == "$2" ]] || fail "$3: got «$1», expected «$2»"
}

# The installed files are the package's, byte for byte.
expect_installed_files() {
  local folder="$KESTRAVON_WINE_PREFIX/drive_c/$kFolder"
  expect_equal "$(cd "$folder" && find . -type f | sed 's|^\./||' | sort)" "$(packaged_files)" "the installed files"
  while read -r file; do
    cmp -s "$folder/$file" "$STAGED/$file" || fail "$file is not installed as packaged"
  done < <(packaged_files)
}

# One entry in Programs and Features, of the version given; prints its key (the product code).
expect_one_entry() {
  local listed version
  listed=$(entries)
  expect_equal "$(grep -c '^entry=' <<<"$listed" || true)" 1 "entries of $kProductName in Programs and Features"
  version=$(sed -n 's/^DisplayVersion=//p' <<<"$listed")
  expect_equal "$version" "$1" "the version in Programs and Features"
  sed -n 's/^entry=//p' <<<"$listed"
}

# The shortcuts of the Start menu, as the shell reads them.
shortcuts() {
  local listed
  listed=$("$RUNNER" "$READER" shortcuts) || fail "the shell cannot read the shortcuts of the Start menu: $listed"
  echo "$listed"
}

# The package's values in the machine's registry, in each view.
machine_values() { "$RUNNER" "$READER" machine-values 'Software\Kestravon'; }

# The window's shortcut, alone in the Start menu, as the shell reads it; prints the shortcut's file. Windows
# puts it in the Programs folder of all users, Wine's Windows Installer in the user's own: the shell reads
# both.
expect_the_shortcut() {
  local listed
  listed=$(shortcuts)
  expect_equal "$(sed -n 's/^shortcut=.*\\//p' <<<"$listed")" "$kProductName.lnk" "the shortcuts in the Start menu"
  expect_equal "$(sed -n 's/^target=//p' <<<"$listed")" "${kWindowsFolder}kestravon.exe" "the shortcut's target"
  expect_equal "$(sed -n 's/^arguments=//p' <<<"$listed")" "" "the shortcut's arguments"
  expect_equal "$(sed -n 's/^description=//p' <<<"$listed")" "$kComments" "the shortcut's description"
  sed -n 's/^shortcut=//p' <<<"$listed"
}

expect_nothing_left() {
  expect_equal "$(drive_c_listing)" "$1" "drive C: after uninstalling"
  expect_equal "$(entries)" "" "Programs and Features after uninstalling"
  expect_equal "$(path_mentions)" 0 "mentions of the folder on PATH after uninstalling"
  local left_shortcuts
  left_shortcuts=$(shortcuts)
  expect_equal "$left_shortcuts" "" "the shortcuts in the Start menu after uninstalling"
  expect_equal "$(machine_values)" "" "the package's values in the machine's registry after uninstalling"
  expect_equal "$(find "$HOME" -mindepth 1)" "" "the home folder (Wine's menu builder must write nothing there)"
}

run_installed_tool() {
  tool_output=$("$RUNNER" "$kWindowsFolder\\kestravon-cli.exe" "$@" 2>&1) || fail "kestravon-cli $* failed: $tool_output"
}

tables() {
  expect_equal "$(msiextract -l "$MSI" | sed -E 's|^(Program Files/)?Kestravon/||' | sort)" "$(packaged_files)" \
    "the files of the package against those of the zip"
  local properties
  properties=$(msiinfo export "$MSI" Property)
  for expected in "UpgradeCode	$kUpgradeCode" "ProductVersion	$VERSION" "ProductName	$kProductName" \
    "Manufacturer	Kestravon developers" "ALLUSERS	1" "ARPNOMODIFY	1" "ARPPRODUCTICON	kestravon.ico"; do
    grep -qxF "$expected" <<<"$(tr -d '\r' <<<"$properties")" || fail "the Property table lacks «$expected»: $properties"
  done
  expect_equal "$(msiinfo export "$MSI" _ForceCodepage | tr -d '\r\0' | grep -a _ForceCodepage)" "1251	_ForceCodepage" \
    "the code page of the package's texts"
  expect_equal "$(msiinfo export "$MSI" Environment | tr -d '\r' | tail -1)" "PathEntry	=-*PATH	[~];[INSTALLDIR]	PathEntry" \
    "the PATH entry"
  local sequence
  sequence=$(msiinfo export "$MSI" InstallExecuteSequence | tr -d '\r' | cut -f1)
  for action in FindRelatedProducts RemoveExistingProducts WriteEnvironmentStrings RemoveEnvironmentStrings; do
    grep -qx "$action" <<<"$sequence" || fail "the package does not run $action"
  done
  # One row finds the older packages of this width, to replace them and take over their choice of features
  # (attribute 1; Wine 8's msiexec does not take it over), one the newer ones, to refuse to replace them.
  local upgrades
  upgrades=$(msiinfo export "$MSI" Upgrade | tr -d '\r' | grep -i "^$kUpgradeCode" | cut -f2-6 || true)
  expect_equal "$upgrades" "$(printf '\t%s\t\t1\t\n%s\t\t\t2\t' "$VERSION" "$VERSION")" \
    "the rows of the Upgrade table of this width"
  grep -q "^Template: $kPlatform;" <<<"$(msiinfo suminfo "$MSI")" || fail "the package is not for $kPlatform"

  # What Windows Installer itself reads from the package, the Russian texts above all.
  local package
  package=$(windows_path "$MSI")
  expect_equal "$("$RUNNER" "$READER" msi-query "$package" "SELECT \`Value\` FROM \`Property\` WHERE \`Property\`='ARPCOMMENTS'")" \
    "$kComments" "the comment of Programs and Features, as Windows Installer reads it"
  expect_equal "$("$RUNNER" "$READER" msi-query "$package" "SELECT \`Description\` FROM \`LaunchCondition\`")" \
    "$kNewerInstalled" "the refusal of an older package, as Windows Installer reads it"
  expect_equal "$("$RUNNER" "$READER" msi-query "$package" "SELECT \`Description\` FROM \`Shortcut\`")" \
    "$kComments" "the description of the window's shortcut, as Windows Installer reads it"
  expect_equal "$("$RUNNER" "$READER" msi-query "$package" "SELECT \`Name\` FROM \`Shortcut\`" | sed 's/.*|//')" \
    "$kProductName" "the name of the window's shortcut, as Windows Installer reads it"
  expect_equal "$("$RUNNER" "$READER" msi-query "$package" "SELECT \`Target\` FROM \`Shortcut\`")" \
    "[INSTALLDIR]kestravon.exe" "the target of the window's shortcut"
}

install() {
  own_windows
  local before package listed
  before=$(drive_c_listing)
  package=$(windows_path "$MSI")
  msiexec /i "$package" || fail "the package does not install"

  # Only the program's folder and the window's shortcut are new on drive C:.
  local shortcut
  shortcut=$(expect_the_shortcut)
  shortcut=$(drive_c_path "$shortcut")
  expect_equal "$(comm -13 <(echo "$before") <(drive_c_listing) | sed "s|^\./$kFolder||" | sort)" \
    "$( (echo; packaged_files | sed 's|^|/|'; packaged_files | grep / | sed 's|/[^/]*$||; s|^|/|' | sort -u
      echo "$shortcut") | sort)" \
    "what the installation added to drive C:"
  expect_installed_files
  expect_equal "$(machine_values)" "$(printf 'view=%s\nStartMenuShortcut=1' "$kRegistryView")" \
    "the package's values in the machine's registry (the key path of the shortcut's component)"
  local code icon
  code=$(expect_one_entry "$VERSION")
  listed=$(entries)
  for expected in "Publisher=Kestravon developers" "Comments=$kComments" "NoModify=1"; do
    grep -qxF "$expected" <<<"$listed" || fail "the entry in Programs and Features lacks «$expected»: $listed"
  done
  # The icon that Programs and Features shows: the installed window's own, and the copy of the window's icon
  # that Windows Installer keeps for the product.
  expect_equal "$(sed -n 's/^DisplayIcon=//p' <<<"$listed")" "${kWindowsFolder}kestravon.exe,0" \
    "the icon of the entry in Programs and Features"
  icon=$("$RUNNER" "$READER" product-info "$code" ProductIcon) || fail "Windows Installer gives no icon of the product"
  cmp -s "$("$RUNNER" winepath -u "$icon" | tr -d '\r')" "$ICON" || fail "the product's icon, $icon, is not the window's"
  grep -q '^EstimatedSize=' <<<"$listed" || fail "the entry in Programs and Features has no size: $listed"
  grep -q '^UninstallString=MsiExec.exe /X{' <<<"$listed" || fail "the entry cannot uninstall: $listed"
  expect_equal "$(path_mentions)" 1 "mentions of the folder on the system's PATH"

  # The tool from PATH, as a user types it, and the installed tool on a real database.
  expect_equal "$("$RUNNER" cmd /c kestravon-cli --version | tr -d '\r')" "kestravon-cli $VERSION" "kestravon-cli from PATH"
  cp "$SOURCE/tests/data/nwind.mdb" "$work/db.mdb"
  run_installed_tool genkey -q -o "$(windows_path "$work")\\db.key"
  run_installed_tool protect --key-file "$(windows_path "$work")\\db.key" "$(windows_path "$work")\\db.mdb"
  ! cmp -s "$work/db.mdb" "$SOURCE/tests/data/nwind.mdb" || fail "the installed tool did not protect the database"
  run_installed_tool unprotect --key-file "$(windows_path "$work")\\db.key" "$(windows_path "$work")\\db.mdb"
  cmp -s "$work/db.mdb" "$SOURCE/tests/data/nwind.mdb" || fail "the installed tool did not give the database back"

  # The installed DLL as Visual Basic loads it, and the installed header and import library as a C
  # program of a database application links them.
  "$RUNNER" "$HOST" "${kWindowsFolder}libkestravon.dll" "$(windows_path "$SOURCE/tests/data")" ||
    fail "the installed DLL does not serve the calls of Kestravon.bas"
  local installed="$KESTRAVON_WINE_PREFIX/drive_c/$kFolder"
  cmake -DCOMPILER="$COMPILER" -DOBJDUMP="$OBJDUMP" -DSOURCE="$SOURCE/tests/lib/HeaderCalls.c" \
    -DINCLUDE="$installed/include" -DLIBRARY="$installed/libkestravon.dll" -DIMPORT_LIBRARY="$installed/lib/kestravon.lib" \
    -DPROGRAM="$work/header_calls.exe" -P "$SOURCE/tests/lib/CheckWindowsLink.cmake" ||
    fail "a C program does not link against the installed header and import library"

  msiexec /x "$package" || fail "the package does not uninstall"
  expect_nothing_left "$before"
}

upgrade() {
  own_windows
  local before package older older_code newer_code
  before=$(drive_c_listing)
  package=$(windows_path "$MSI")
  older="$work/kestravon-0.0.1-$WIDTH.msi"
  cmake -DWIXL="$WIXL" -DMSIBUILD="$MSIBUILD" -DSTAGED="$STAGED" -DICON="$ICON" -DVERSION=0.0.1 -DWIDTH="$WIDTH" -DOUTPUT="$older" \
    -P "$SOURCE/packaging/windows/WindowsPackage.cmake" || fail "no older package could be built"
  older=$(windows_path "$older")

  msiexec /i "$older" || fail "the older package does not install"
  older_code=$(expect_one_entry 0.0.1)
  msiexec /i "$package" || fail "the newer package does not replace the older one"
  newer_code=$(expect_one_entry "$VERSION")
  [[ $newer_code != "$older_code" ]] || fail "the newer package has the older one's product code $older_code"
  expect_installed_files
  expect_equal "$(path_mentions)" 1 "mentions of the folder on PATH after the upgrade"

  # An older package does not replace a newer one.
  if msiexec /i "$older"; then fail "the older package installed over the newer one"; fi
  expect_one_entry "$VERSION" >/dev/null
  expect_installed_files
  msiexec /x "$package" || fail "the package does not uninstall"
  expect_nothing_left "$before"

  # The PATH entry is a feature that can be left out.
  msiexec /i "$package" ADDLOCAL=Kestravon || fail "the package does not install without its PATH entry"
  expect_installed_files
  expect_equal "$(path_mentions)" 0 "mentions of the folder on PATH, left out"
  msiexec /x "$package" || fail "the package does not uninstall"
  expect_nothing_left "$before"
}

# The window as a user starts it after installing: from its shortcut in the Start menu. Uninstalling leaves
# only what the user's run of it wrote in the application data (its list, set.ini), as Windows Installer
# leaves a user's files.
window() {
  own_windows
  local before package shortcut app_data status=0
  before=$(drive_c_listing)
  package=$(windows_path "$MSI")
  msiexec /i "$package" || fail "the package does not install"
  shortcut=$(expect_the_shortcut)
  bash "$SOURCE/tests/win32/WindowUnderWine.sh" "$RUNNER" "$KESTRAVON_WINE_PREFIX" \
    "$KESTRAVON_WINE_PREFIX/drive_c/$kFolder/kestravon.exe" "$WINDOW_READER" "$SOURCE/tests/data" "$work/window" \
    "$LINUX_CLI" installed-package "$shortcut" || status=$?
  [[ $status -ne 77 ]] || exit 77
  [[ $status -eq 0 ]] || fail "the installed window, started from its shortcut, did not do as expected"
  app_data=$(drive_c_path "$("$RUNNER" cmd /c 'echo %APPDATA%' | tr -d '\r')")

  msiexec /x "$package" || fail "the package does not uninstall"
  expect_nothing_left "$( (echo "$before"; echo "$app_data/Kestravon"; echo "$app_data/Kestravon/set.ini") | sort)"
}

case $scenario in
  tables | install | upgrade | window) "$scenario" ;;
  *) fail "no scenario $scenario" ;;
esac
echo "windows_package $scenario: passed"
