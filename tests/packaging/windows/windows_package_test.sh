#!/usr/bin/env bash
# windows_package_test.sh SCENARIO: the Windows Installer package of one width as a user meets it. CTest
# gives in the environment: RUNNER (the build's run-under-wine), READER (package_reader.exe), HOST
# (visual_basic_host.exe), MSI, ZIP, STAGED (the files as they are installed), WIDTH (x64 or x86), VERSION,
# SOURCE (the project's folder), WIXL, MSIBUILD, COMPILER and OBJDUMP (the width's C compiler and objdump)
# and WORK (a folder for the test's own files).
#   tables     what the package holds, as msitools and as Windows Installer read it
#   install    installed silently into a Windows of its own, used, uninstalled: nothing left
#   upgrade    a newer package replaces an older one, an older one is refused over a newer one, and the
#              PATH entry can be left out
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

if [[ $WIDTH == x64 ]]; then
  readonly kProductName="Kestravon" kFolder="Program Files/Kestravon" kWindowsFolder='C:\Program Files\Kestravon\'
  readonly kUpgradeCode="{b9eb8336-3de2-4ec2-b412-9a4c2d5bf5be}" kPlatform="x64"
else
  readonly kProductName="Kestravon (32-bit)" kFolder="Program Files (x86)/Kestravon"
  readonly kWindowsFolder='C:\Program Files (x86)\Kestravon\'
  readonly kUpgradeCode="{24f1d6bb-acd6-4a9d-ac70-cb263969f09c}" kPlatform="Intel"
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

expect_nothing_left() {
  expect_equal "$(drive_c_listing)" "$1" "drive C: after uninstalling"
  expect_equal "$(entries)" "" "Programs and Features after uninstalling"
  expect_equal "$(path_mentions)" 0 "mentions of the folder on PATH after uninstalling"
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
    "Manufacturer	Kestravon developers" "ALLUSERS	1" "ARPNOMODIFY	1"; do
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
}

install() {
  own_windows
  local before package listed
  before=$(drive_c_listing)
  package=$(windows_path "$MSI")
  msiexec /i "$package" || fail "the package does not install"

  # Only the program's folder is new on drive C:.
  expect_equal "$(comm -13 <(echo "$before") <(drive_c_listing) | sed "s|^\./$kFolder||")" \
    "$( (echo; packaged_files | sed 's|^|/|'; packaged_files | grep / | sed 's|/[^/]*$||; s|^|/|' | sort -u) | sort)" \
    "what the installation added to drive C:"
  expect_installed_files
  expect_one_entry "$VERSION" >/dev/null
  listed=$(entries)
  for expected in "Publisher=Kestravon developers" "Comments=$kComments" "NoModify=1"; do
    grep -qxF "$expected" <<<"$listed" || fail "the entry in Programs and Features lacks «$expected»: $listed"
  done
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
  cmake -DWIXL="$WIXL" -DMSIBUILD="$MSIBUILD" -DSTAGED="$STAGED" -DVERSION=0.0.1 -DWIDTH="$WIDTH" -DOUTPUT="$older" \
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

case $scenario in
  tables | install | upgrade) "$scenario" ;;
  *) fail "no scenario $scenario" ;;
esac
echo "windows_package $scenario: passed"
