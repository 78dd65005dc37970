#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, as a package would, and checks
# that every file the desktop needs is there and valid: the two programs, the
# desktop file, the icons, the AppStream metadata, the font file types and the
# manual pages. Nothing else may be installed. Then makes the Debian package
# with cpack and has lintian find neither an error nor a warning in it.
# Usage: check-install.sh BUILD_DIR VERSION APP_ID SOURCE_DIR
set -euo pipefail
build=$1
version=$2
id=$3
source=$4
prefix=/usr
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
    { cat "$work/install.log" >&2; exit 1; }
share=$root$prefix/share

icon_sizes="16 22 24 32 48 64 128 256 512"
expected=(
    bin/aafedit
    bin/aaftool
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/mime/packages/$id.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/man/man1/aafedit.1.gz
    share/man/man1/aaftool.1.gz
    share/doc/aafedit/copyright
)
for s in $icon_sizes; do expected+=("share/icons/hicolor/${s}x$s/apps/$id.png"); done

# The installed tree, file for file.
diff -u <(printf '%s\n' "${expected[@]}" | sort) \
    <(cd "$root$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) ||
    fail "the installed files differ from the expected ones (- missing, + unexpected)"

for b in aafedit aaftool; do
    [ -x "$root$prefix/bin/$b" ] || fail "bin/$b is not executable"
done

# The installed editor is the shipped one, not its test twin: no test hook.
! grep -q AAFEDIT_TEST_SCRIPT "$root$prefix/bin/aafedit" ||
    fail "bin/aafedit carries the test hook (AAFEDIT_TEST_SCRIPT)"

# The installed aaftool gives the project's version.
v=$("$root$prefix/bin/aaftool" --version) || fail "aaftool --version failed"
[ "$v" = "aaftool $version" ] || fail "aaftool --version says '$v', the project is $version"

# The desktop file and the metadata pass their validators, and agree with each
# other and with what was installed.
desktop=$share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $id.desktop"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli rejects $id.metainfo.xml"
appstreamcli validate-tree --no-net "$root$prefix" >"$work/tree.log" 2>&1 ||
    { cat "$work/tree.log" >&2; fail "appstreamcli rejects the installed tree"; }
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Icon)" = "$id" ] || fail "the desktop file's icon is '$(key Icon)', not $id"
exec_bin=$(key Exec | cut -d' ' -f1)
[ -x "$root$prefix/bin/$exec_bin" ] || fail "the desktop file starts '$exec_bin', which is not installed"
key Categories | tr ';' '\n' | grep -qx Graphics || fail "the desktop file is not in Graphics"
key MimeType | tr ';' '\n' | grep -qx font/x-fallout-aaf || fail "the desktop file does not open AAF fonts"
key MimeType | tr ';' '\n' | grep -qx font/x-fallout-fon || fail "the desktop file does not open FON fonts"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml" ||
    fail "the metadata does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$share/metainfo/$id.metainfo.xml" ||
    fail "the metadata has no release $version"

# The licence: MIT in LICENSE, in the metadata and in the package's copyright
# file (the text after its last "License: MIT"), which also carries the
# notices of the libraries linked.
metainfo=$share/metainfo/$id.metainfo.xml
copyright=$share/doc/aafedit/copyright
head -1 "$source/LICENSE" | grep -qx 'MIT License' || fail "LICENSE is not the MIT licence"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metadata's licence is not MIT"
if [ -f "$copyright" ]; then
    grep -qx 'License: MIT' "$copyright" || fail "the copyright file names no MIT licence"
    diff <(sed -n '3,$p' "$source/LICENSE") \
        <(awk '/^License: MIT$/ { text = ""; next } { text = text $0 "\n" } END { printf "%s", text }' \
            "$copyright" | sed 's/^ //; s/^\.$//') >/dev/null ||
        fail "the copyright file's MIT text differs from LICENSE"
    for lib in 'Qt 6' FreeType ICU zlib; do
        grep -q "^ $lib" "$copyright" || fail "the copyright file has no notice for $lib"
    done
fi
# No invented address: no home page, no published screenshots, no contact.
grep -Eq '<url |<screenshot|https?://' "$metainfo" && fail "the metadata names an address: $(grep -Eo '(<url [^>]*>[^<]*|https?://[^<"]*)' "$metainfo" | head -1)"
grep -Eq 'example\.(org|com)|HOMEPAGE_URL "http' "$build/CPackConfig.cmake" &&
    fail "the package names an invented address"

# Each PNG icon has the size of the folder it stands in.
for s in $icon_sizes; do
    png=$share/icons/hicolor/${s}x$s/apps/$id.png
    [ -f "$png" ] && { file "$png" | grep -q "PNG image data, $s x $s," || fail "$png is not a $s x $s PNG"; }
done

# The MIME definition compiles, and the database knows AAF by signature and
# name, and FON by name.
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/$id.xml" "$work/mime/packages/"
update-mime-database "$work/mime" >"$work/mime.log" 2>&1 ||
    { cat "$work/mime.log" >&2; fail "update-mime-database rejects $id.xml"; }
grep -q ':font/x-fallout-aaf:\*\.aaf$' "$work/mime/globs2" || fail "no *.aaf glob for font/x-fallout-aaf"
grep -q ':font/x-fallout-fon:\*\.fon$' "$work/mime/globs2" || fail "no *.fon glob for font/x-fallout-fon"
grep -aq 'font/x-fallout-aaf' "$work/mime/magic" && grep -aq 'AAFF' "$work/mime/magic" ||
    fail "no AAFF signature for font/x-fallout-aaf"

# The manual pages render; aaftool's names every command its help lists, and
# both carry the project's version.
man1=$share/man/man1
for page in aafedit aaftool; do
    [ -f "$man1/$page.1.gz" ] || continue
    gzip -t "$man1/$page.1.gz" || fail "$page.1.gz is not compressed with gzip"
    MANWIDTH=80 man -l "$man1/$page.1.gz" >"$work/$page.txt" 2>/dev/null || fail "$page.1.gz does not render"
    grep -q "$page $version" "$work/$page.txt" || fail "$page.1 does not name version $version"
done
for c in $("$root$prefix/bin/aaftool" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && /^  [^ ]/ { print $1 }'); do
    grep -q "aaftool $c\$" "$work/aaftool.txt" || fail "aaftool.1 has no section for the command $c"
done

# The Debian package. The project publishes no address, so its maintainer is
# whoever makes it: without one cpack refuses, and nothing is made.
maintainer=$(sed -n 's/^AAF_PACKAGE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
if [ -z "$maintainer" ]; then
    if env -u DEBEMAIL -u DEBFULLNAME cpack -G DEB --config "$build/CPackConfig.cmake" \
        -B "$work/unsigned" >"$work/unsigned.log" 2>&1; then
        fail "cpack made a Debian package without a maintainer's address"
    fi
    grep -q 'set DEBFULLNAME and DEBEMAIL' "$work/unsigned.log" ||
        { cat "$work/unsigned.log" >&2; fail "cpack's refusal does not say how to name a maintainer"; }
    ! compgen -G "$work/unsigned/*.deb" >/dev/null || fail "cpack left a package without a maintainer"
    maintainer="aafedit install check <install-check@aafedit.invalid>"
fi
command -v lintian >/dev/null || fail "lintian is missing (scripts/deps.sh installs it)"
if env -u DEBFULLNAME DEBEMAIL="$maintainer" \
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/deb.log" 2>&1; then
    deb=$(compgen -G "$work/deb/aafedit_${version}_*.deb" || true)
    [ -n "$deb" ] || fail "cpack made no aafedit_${version}_*.deb"
    if [ -n "$deb" ]; then
        [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
            fail "the package's maintainer is '$(dpkg-deb -f "$deb" Maintainer)', not '$maintainer'"
        dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/aafedit/changelog.gz \
            >"$work/changelog.gz" || fail "the package has no changelog"
        gzip -dc "$work/changelog.gz" >"$work/changelog" &&
            grep -qx "aafedit ($version) unstable; urgency=medium" "$work/changelog" ||
            fail "the package's changelog has no entry for version $version"
        if command -v lintian >/dev/null; then
            lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 &&
                ! grep -Eq '^[EW]: ' "$work/lintian.log" ||
                { cat "$work/lintian.log" >&2; fail "lintian finds errors or warnings in the package"; }
        fi
    fi
else
    cat "$work/deb.log" >&2
    fail "cpack could not make the Debian package"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "installed ${#expected[@]} files into DESTDIR$prefix; all present and valid"
