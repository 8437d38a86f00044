#!/usr/bin/env bash
# The installed game as a desktop sees it: `cmake --install` into a temporary
# DESTDIR puts every file in place and nothing else, the icons and the
# screenshot are PNGs of their sizes, the desktop entry, the AppStream entry
# and the manual pages pass their validators, the pages name every option the
# programs' --help lists, the copyright file carries LICENSE, and the
# releases of CHANGELOG.md reach AppStream and the Debian changelog. The
# Debian package from `cpack -G DEB` holds the same files laid out as
# Debian's policy has a game (the programs in /usr/games), depends on what
# its programs link, and passes lintian without an error or a warning.
#
# Usage: install_test.sh BUILD_DIR CMAKE CPACK
# Exits 77 (skipped) when a tool it needs is not installed.
set -u

build=$(realpath "${1:?build folder}")
cmake=${2:?cmake}
cpack=${3:?cpack}
source=$(dirname "$(realpath "$0")")/../..
for tool in desktop-file-validate appstreamcli man dpkg-deb dpkg-parsechangelog lintian od gzip; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

# Plain text from man, whatever the caller's settings.
unset MAN_KEEP_FORMATTING
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
status=0
fail() {
    echo "FAILED: $*"
    status=1
}

id=io.github.zorvano.Zorvano
# This version and its day in CHANGELOG.md, which AppStream and the Debian
# changelog take theirs from.
version=$("$build/src/app/zorvano" --version | head -n 1)
version=${version#zorvano }
date=$(sed -n "s/^## \[$version\] - \([0-9-]*\)\$/\1/p" "$source/CHANGELOG.md")
[ -n "$date" ] || fail "CHANGELOG.md has no release $version"
# Every file of the installed tree: path under the prefix, and for a PNG its
# width x height.
expected=(
    "bin/zorvano"
    "bin/zorvano-headless"
    "share/doc/zorvano/changelog.gz"
    "share/doc/zorvano/copyright"
    "share/applications/$id.desktop"
    "share/icons/hicolor/32x32/apps/$id.png 32x32"
    "share/icons/hicolor/64x64/apps/$id.png 64x64"
    "share/icons/hicolor/128x128/apps/$id.png 128x128"
    "share/metainfo/$id.metainfo.xml"
    "share/man/man6/zorvano.6.gz"
    "share/man/man6/zorvano-headless.6.gz"
    "share/zorvano/screenshot.png 640x480"
)
# The package's files: the same, but for the programs in games/, and the
# Debian changelog and the word to lintian that no ITP bug is closed.
packaged=(
    "${expected[@]/#bin\//games/}"
    "share/doc/zorvano/changelog.Debian.gz"
    "share/lintian/overrides/zorvano"
)

# "W x H" of a PNG file from its signature and IHDR, or nothing.
png_size() {
    local bytes
    read -r -a bytes < <(od -An -v -tu1 -N24 "$1" | tr '\n' ' ')
    [ "${#bytes[@]}" -eq 24 ] || return
    [ "${bytes[*]:0:8}" = "137 80 78 71 13 10 26 10" ] || return
    [ "${bytes[*]:12:4}" = "73 72 68 82" ] || return
    echo "$(((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19]))x$(((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23]))"
}

# The paths of a list of entries, sorted.
paths_of() {
    for entry in "$@"; do
        echo "usr/${entry%% *}"
    done | sort
}

if ! DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install"
    exit 1
fi

(cd "$root" && find . -type f -printf '%P\n' | sort) >"$work/installed"
if ! diff -u <(paths_of "${expected[@]}") "$work/installed" >"$work/tree.diff"; then
    fail "the installed tree differs from the expected files (- missing, + unexpected):"
    cat "$work/tree.diff"
fi

for entry in "${expected[@]}"; do
    path=$root/usr/${entry%% *}
    size=${entry#* }
    [ "$size" = "$entry" ] && continue
    [ -f "$path" ] || continue
    actual=$(png_size "$path")
    [ "$actual" = "$size" ] || fail "${entry%% *}: a PNG of $size expected, found '${actual:-no PNG}'"
done
for program in zorvano zorvano-headless; do
    [ -x "$root/usr/bin/$program" ] || fail "usr/bin/$program is not executable"
done

desktop=$root/usr/share/applications/$id.desktop
if [ -f "$desktop" ]; then
    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
    for line in "Exec=zorvano" "Icon=$id" "Categories=Game;BoardGame;" "StartupWMClass=$id"; do
        grep -qxF "$line" "$desktop" || fail "the desktop entry has no line $line"
    done
fi

metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate --no-net: $out"
    echo "$out" | tail -n 1
    # The tree as a whole: the entry's desktop file and icon where it says.
    out=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree --no-net: $out"
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
        || fail "the AppStream entry launches no $id.desktop"
    grep -qE '<image type="source" width="640" height="480">https://[^<]+\.png</image>' "$metainfo" \
        || fail "the AppStream entry has no 640 x 480 screenshot at a web address: $(grep '<image' "$metainfo")"
    for line in "<metadata_license>CC0-1.0</metadata_license>" "<project_license>MIT</project_license>" \
        "<release version=\"$version\" date=\"$date\">" "<control>keyboard</control>" "<control>pointing</control>" \
        '<content_rating type="oars-1.1"/>'; do
        grep -qF "$line" "$metainfo" || fail "the AppStream entry has no $line"
    done
    grep -qE '<url type="homepage">https://[^<]+</url>' "$metainfo" || fail "the AppStream entry has no homepage"
fi

# The licence: the copyright file in Debian's machine-readable form, LICENSE's
# text under "Files: *", and the notice of the console fonts built into the
# programs; the installed program says it too.
copyright=$root/usr/share/doc/zorvano/copyright
if [ -f "$copyright" ]; then
    [ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
        || fail "the copyright file is not in the machine-readable format: $(head -n 1 "$copyright")"
    grep -A2 -xF "Files: *" "$copyright" | diff -u - <(printf '%s\n' "Files: *" \
        "Copyright: 2026 The Zorvano developers" "License: MIT") >"$work/copyright.diff" \
        || fail "the copyright file's paragraph of Files: * differs: $(cat "$work/copyright.diff")"
    # LICENSE from the line after its copyright's, as the format writes it.
    sed -n '/^Copyright /,$p' "$source/LICENSE" | tail -n +3 | sed 's/^$/./; s/^/ /' >"$work/licence"
    sed -n '/^License: MIT$/,/^$/p' "$copyright" | sed '1d; /^$/d' | diff -u "$work/licence" - >"$work/licence.diff" \
        || fail "the copyright file's MIT text is not LICENSE's: $(cat "$work/licence.diff")"
    grep -qxF "Files: Uni2-VGA8.psf.gz FullGreek-VGA16.psf.gz" "$copyright" \
        && grep -qF "Copyright © 2000, 2001 by Dmitry Bolkhovityanov." "$copyright" \
        || fail "the copyright file carries no notice of the console fonts"
fi
[[ "$("$root/usr/bin/zorvano" --version)" == *"MIT"* ]] || fail "zorvano --version names no licence"
# The changes as written, compressed.
gzip -dc "$root/usr/share/doc/zorvano/changelog.gz" | cmp -s - "$source/CHANGELOG.md" \
    || fail "share/doc/zorvano/changelog.gz is not CHANGELOG.md"

# Each page renders without a warning and names every option of its
# program's --help.
for program in zorvano zorvano-headless; do
    page=$root/usr/share/man/man6/$program.6.gz
    [ -f "$page" ] || continue
    if ! MANWIDTH=80 man --warnings -l "$page" >"$work/$program.txt" 2>"$work/$program.err"; then
        fail "man -l $program.6 failed: $(cat "$work/$program.err")"
    elif [ -s "$work/$program.err" ]; then
        fail "man --warnings on $program.6: $(cat "$work/$program.err")"
    fi
    options=$("$build/src/app/$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
    [ -n "$options" ] || fail "$program --help lists no options"
    for option in $options; do
        grep -qF -- "$option" "$work/$program.txt" || fail "$program.6 does not describe $option"
    done
done

if ! (cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb") >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack -G DEB"
    exit 1
fi
debs=("$work"/deb/zorvano_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "cpack made no single zorvano_*.deb: $(ls "$work/deb")"
    exit 1
fi
deb=${debs[0]}
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$work/packaged"
if ! diff -u <(paths_of "${packaged[@]}") "$work/packaged" >"$work/deb.diff"; then
    fail "the package's files differ from the expected files (- missing, + unexpected):"
    cat "$work/deb.diff"
fi
for field in "Package=zorvano" "Section=games" "Version=$version-1"; do
    value=$(dpkg-deb -f "$deb" "${field%%=*}")
    [ "$value" = "${field#*=}" ] || fail "the package's ${field%%=*} is '$value', not '${field#*=}'"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package has no maintainer"
# The dependencies, as dpkg-shlibdeps computes them from what the programs
# link: every library, most with the least version that has the symbols used.
depends=$(dpkg-deb -I "$deb" | sed -n 's/^ Depends: //p')
echo "Depends: $depends"
for package in "libc6 (>= " "libgcc-s1 (>= " "libstdc++6 (>= " "libsdl2-2.0-0 (>= " "libpng16-16 (>= " "libx11-6"; do
    [[ ", $depends," == *", $package"* ]] || fail "the package does not depend on ${package%% (*}: '$depends'"
done

unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
for program in zorvano zorvano-headless; do
    [ -x "$unpacked/usr/games/$program" ] || fail "the package's usr/games/$program is not executable"
done
"$unpacked/usr/games/zorvano-headless" --help >/dev/null || fail "the package's zorvano-headless does not run"
# The Debian changelog: this version at the package's revision, on the
# release's day.
debian_changelog=$unpacked/usr/share/doc/zorvano/changelog.Debian.gz
if [ -f "$debian_changelog" ]; then
    gzip -dc "$debian_changelog" >"$work/changelog.Debian"
    entry_version=$(dpkg-parsechangelog -l "$work/changelog.Debian" -S Version 2>&1)
    [ "$entry_version" = "$version-1" ] || fail "the Debian changelog's version is '$entry_version', not $version-1"
    entry_date=$(dpkg-parsechangelog -l "$work/changelog.Debian" -S Timestamp 2>&1)
    [ "$(date -u -d "@$entry_date" +%F 2>&1)" = "$date" ] \
        || fail "the Debian changelog's date is $(dpkg-parsechangelog -l "$work/changelog.Debian" -S Date), not $date"
fi

# Lintian, every tag shown; an error or a warning fails. (As root it says
# so on stderr, which is no finding.)
lintian -i --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>"$work/lintian.err"
code=$?
cat "$work/lintian.log"
if [ "$code" -ne 0 ] || grep -qE '^[EW]: ' "$work/lintian.log"; then
    fail "lintian (exit code $code) found: $(grep -E '^[EW]: ' "$work/lintian.log") $(grep -v 'running with root privileges' "$work/lintian.err")"
fi

[ $status -eq 0 ] && echo "installed tree, validators and package: ok"
exit $status
