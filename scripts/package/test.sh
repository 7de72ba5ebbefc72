#!/usr/bin/env bash
# make test-package: the package as a user gets it. Unpacks it into a
# throwaway root, checks that it holds every file it lists and every file it
# should, runs both programs from there (versions, a sample through show and
# export, the desktop program on the sample, offscreen, quitting by itself,
# the completion of logwick-cli, the synchronisation's helper program and that
# only it loads libpq) and runs lintian, which must report no error.
# Usage: scripts/package/test.sh [BUILD_DIR]
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build-package}

fail() {
  echo "test-package: FAILED: $*" >&2
  exit 1
}
step() { echo "test-package: $*"; }

debs=("$build"/logwick_*_amd64.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one package in $build, found: ${debs[*]}"
deb=${debs[0]}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fs=$root/fs
bin=$fs/usr/bin

step "control fields of $deb"
version=$(sed -n 's/^project(Logwick VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[[ $(dpkg-deb -f "$deb" Package) == logwick ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "version $(dpkg-deb -f "$deb" Version), project $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 libpq5; do
  [[ $depends == *"$lib "* || $depends == *"$lib," || $depends == *"$lib" ]] || fail "Depends lacks $lib: $depends"
done
[[ -z $(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'preinst|postinst|prerm|postrm') ]] ||
  fail "the package has maintainer scripts"

step "contents"
dpkg-deb -x "$deb" "$fs"
listed=0
while read -r path; do
  [[ -e $fs/$path || -L $fs/$path ]] || fail "listed but not unpacked: $path"
  listed=$((listed + 1))
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t)
expected=(
  usr/bin/logwick usr/bin/logwick-cli usr/libexec/logwick/logwick-sync
  usr/share/applications/logwick.desktop usr/share/mime/packages/logwick-t7kev.xml
  usr/share/man/man1/logwick.1.gz usr/share/man/man1/logwick-cli.1.gz
  usr/share/bash-completion/completions/logwick-cli
  usr/share/doc/logwick/README.md usr/share/doc/logwick/copyright usr/share/doc/logwick/changelog.gz
  usr/share/icons/hicolor/scalable/apps/logwick.svg
  usr/share/icons/hicolor/scalable/mimetypes/application-x-t7kev.svg
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x$size/apps/logwick.png"
    "usr/share/icons/hicolor/${size}x$size/mimetypes/application-x-t7kev.png")
done
for path in "${expected[@]}"; do
  [[ -s $fs/$path ]] || fail "missing: /$path"
done
for png in "$fs"/usr/share/icons/hicolor/*x*/*/*.png; do
  size=${png#"$fs"/usr/share/icons/hicolor/}
  size=${size%%x*}
  [[ $(file -b "$png") == "PNG image data, $size x $size,"* ]] || fail "$png: $(file -b "$png")"
done
step "$listed entries, ${#expected[@]} expected files present"

# A private user: the programs write settings and the file-type registration.
export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
export LC_ALL=C.UTF-8
mkdir -p "$HOME"
work=$root/work
mkdir -p "$work"

step "versions"
cli_version=$("$bin/logwick-cli" --version)
[[ $cli_version =~ ^logwick-cli\ $version(\ \(.+\))?$ ]] || fail "logwick-cli --version: $cli_version"
# No display at all: --version must not need one.
gui_version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$bin/logwick" --version)
[[ $gui_version == "logwick ${cli_version#logwick-cli }" ]] || fail "logwick --version: $gui_version"

step "manual pages"
for page in logwick logwick-cli; do
  file=$fs/usr/share/man/man1/$page.1.gz
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >"$work/$page.txt") || fail "man $page"
  [[ -z $warnings ]] || fail "man $page: $warnings"
  grep -q "$version" "$work/$page.txt" || fail "man $page does not name version $version"
  grep -q "of Тарвел alarm panels" "$work/$page.txt" || fail "man $page: the panels' name is not in UTF-8"
done
grep -q -- "--version" "$work/logwick.txt" || fail "man logwick lacks --version"
for command in show export read simulate sample; do
  grep -q "logwick-cli $command" "$work/logwick-cli.txt" || fail "man logwick-cli lacks $command"
done

step "logwick-cli sample, show, export"
events=500
"$bin/logwick-cli" sample -o "$work/sample.t7kev" --count $events --seed 3
"$bin/logwick-cli" show "$work/sample.t7kev" >"$work/show.txt"
[[ $(wc -l <"$work/show.txt") -eq $((events + 4)) ]] || fail "show printed $(wc -l <"$work/show.txt") lines"
"$bin/logwick-cli" export "$work/sample.t7kev" -o "$work/report.txt"
# The report is the same text in Windows-1251 with CR LF.
iconv -f CP1251 -t UTF-8 "$work/report.txt" | tr -d '\r' | cmp -s - "$work/show.txt" ||
  fail "the report differs from what show printed"

step "logwick on the sample, offscreen"
QT_QPA_PLATFORM=offscreen LOGWICK_DUMP_VIEW=$work/view.txt timeout 60 "$bin/logwick" "$work/sample.t7kev" ||
  fail "logwick did not end by itself (status $?)"
[[ $(grep -c $'^row\t' "$work/view.txt") -eq $events ]] || fail "the window showed $(grep -c $'^row\t' "$work/view.txt") rows"
grep -qx $'line\t1007\tВ базе '$events' событий' "$work/view.txt" || fail "the window's count line"
grep -qx "Exec=$bin/logwick %f" "$XDG_DATA_HOME/applications/logwick.desktop" ||
  fail "the start did not register the program for event files"

step "logwick-cli archive sync through its helper program"
needed() { readelf -d "$1" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'; }
needed "$bin/logwick-cli" | grep -q '^libpq' && fail "logwick-cli loads libpq itself"
needed "$fs/usr/libexec/logwick/logwick-sync" | grep -q '^libpq' || fail "logwick-sync does not load libpq"
status=0
"$bin/logwick-cli" archive sync --archive "$work/a.sqlite" >"$work/sync.out" 2>"$work/sync.err" || status=$?
[[ $status -eq 5 ]] && grep -q "Не задан адрес сервера общего архива" "$work/sync.err" ||
  fail "archive sync without a server: status $status, $(cat "$work/sync.err")"
status=0
"$bin/logwick-cli" archive server-init 'postgresql://u:secret@db.invalid/x' >"$work/sync.out" 2>"$work/sync.err" ||
  status=$?
[[ $status -eq 5 ]] && grep -q "Пароль в адресе сервера не допускается" "$work/sync.err" ||
  fail "archive server-init with a password: status $status, $(cat "$work/sync.err")"

step "completion of logwick-cli"
"$src/tests/packaging/completion_test.sh" "$bin/logwick-cli" "$fs/usr/share/bash-completion/completions/logwick-cli"

step "lintian"
lintian --fail-on error --display-level ">=info" "$deb" || fail "lintian reports errors"
step "passed: $deb ($(du -k "$deb" | cut -f1) KB)"
