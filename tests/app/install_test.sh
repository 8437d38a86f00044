#!/usr/bin/env bash
# The installed game as a desktop sees it: `cmake --install` into a temporary
# DESTDIR puts every file in place and nothing else, the icons and the
# screenshot are PNGs of their sizes, the desktop entry, the AppStream entry
# and the manual pages pass their validators, the pages name every option the
# programs' --help lists, and the Debian package from `cpack -G DEB` holds
# the same files with the package's fields.
#
# Usage: install_test.sh BUILD_DIR CMAKE CPACK
# Exits 77 (skipped) when a tool it needs is not installed.
set -u

build=$(realpath "${1:?build folder}")
cmake=${2:?cmake}
cpack=${3:?cpack}
for tool in desktop-file-validate appstreamcli man dpkg-deb od; do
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
# Every file of the installed tree: path under the prefix, and for a PNG its
# width x height.
expected=(
    "bin/zorvano"
    "bin/zorvano-headless"
    "share/applications/$id.desktop"
    "share/icons/hicolor/32x32/apps/$id.png 32x32"
    "share/icons/hicolor/64x64/apps/$id.png 64x64"
    "share/icons/hicolor/128x128/apps/$id.png 128x128"
    "share/metainfo/$id.metainfo.xml"
    "share/man/man6/zorvano.6"
    "share/man/man6/zorvano-headless.6"
    "share/zorvano/screenshot.png 640x480"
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

# The paths in expected, sorted.
expected_paths() {
    for entry in "${expected[@]}"; do
        echo "usr/${entry%% *}"
    done | sort
}

if ! DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install"
    exit 1
fi

(cd "$root" && find . -type f -printf '%P\n' | sort) >"$work/installed"
if ! diff -u <(expected_paths) "$work/installed" >"$work/tree.diff"; then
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
    for line in "Exec=zorvano" "Icon=$id" "Categories=Game;BoardGame;"; do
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
fi

# Each page renders without a warning and names every option of its
# program's --help.
for program in zorvano zorvano-headless; do
    page=$root/usr/share/man/man6/$program.6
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
if ! diff -u <(expected_paths) "$work/packaged" >"$work/deb.diff"; then
    fail "the package's files differ from the expected files (- missing, + unexpected):"
    cat "$work/deb.diff"
fi
for field in "Package=zorvano" "Section=games"; do
    value=$(dpkg-deb -f "$deb" "${field%%=*}")
    [ "$value" = "${field#*=}" ] || fail "the package's ${field%%=*} is '$value', not '${field#*=}'"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libpng16-16; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "the package does not depend on $package: '$depends'"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package has no maintainer"

[ $status -eq 0 ] && echo "installed tree, validators and package: ok"
exit $status
