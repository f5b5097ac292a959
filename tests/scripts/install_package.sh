#!/usr/bin/env bash
# Installing and packaging as a person or a distribution does it: cmake --install into a DESTDIR
# checked file by file (the programs run, the desktop entry passes desktop-file-validate, the
# software centres' description passes appstreamcli, the icons are square PNGs of their sizes
# with a transparent ground, both manual pages render with man and no warning and explain every
# option of --help, the copyright file gives the licence of every part), then cpack -G DEB: the
# package holds the same files, declares its run-time libraries, and lintian finds no error in it.
#   install_package.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
build=$(cd "$1" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ ! -x "$build/src/soran" ]; then
  echo "skipped: the window host is not built (SORAN_SDL=OFF), so there is no soran to install"
  exit 0
fi
for tool in cmake cpack desktop-file-validate appstreamcli man lintian dpkg-deb dpkg-shlibdeps gzip od; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps installs it)"; exit 1; }
done

work=$(mktemp -d /tmp/soran-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
dest="$work/dest"
version=$("$build/src/soran" --version | sed 's/^soran //')

# --- The install, file by file.
DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install failed"; exit 1; }
sizes=(16 22 24 32 48 64 128 256)
expected=(
  usr/bin/soran
  usr/bin/soran-convert
  usr/share/applications/soran.desktop
  usr/share/doc/soran/changelog.gz
  usr/share/doc/soran/copyright
  usr/share/man/man1/soran-convert.1.gz
  usr/share/man/man1/soran.1.gz
  usr/share/metainfo/org.example.soran.metainfo.xml
)
for size in "${sizes[@]}"; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/soran.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$dest" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$work/files.diff" ||
  { fail "the installed files are not the expected ones:"; cat "$work/files.diff"; }

for program in soran soran-convert; do
  [ -x "$dest/usr/bin/$program" ] || fail "$program is not installed as a program"
done
[ "$("$dest/usr/bin/soran" --version)" = "soran $version" ] || fail "the installed soran does not run"
"$dest/usr/bin/soran-convert" --help | grep -q -- '--show-page' || fail "the installed soran-convert does not run"
[ "$("$dest/usr/bin/soran-convert" --version)" = "soran-convert $version" ] ||
  fail "soran-convert --version says '$("$dest/usr/bin/soran-convert" --version)', not 'soran-convert $version'"

entry="$dest/usr/share/applications/soran.desktop"
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refuses the entry: $out"
[ -z "$out" ] || fail "desktop-file-validate says: $out"
for line in 'Type=Application' 'Name=Soran' 'Name[ja]=そらん！' 'Exec=soran --user-folder %f' 'Icon=soran' \
    'MimeType=text/plain;' 'Categories=Office;Viewer;' 'Terminal=false'; do
  grep -qxF -- "$line" "$entry" || fail "the desktop entry has no line '$line'"
done
grep -q '^Comment=' "$entry" || fail "the desktop entry has no Comment"

metainfo="$dest/usr/share/metainfo/org.example.soran.metainfo.xml"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli refuses the metainfo file: $out"
for line in '<id>org.example.soran</id>' '<name xml:lang="ja">そらん！</name>' '<project_license>MIT</project_license>' \
    '<launchable type="desktop-id">soran.desktop</launchable>' '<content_rating type="oars-1.1"/>' \
    "<release version=\"$version\""; do
  grep -qF -- "$line" "$metainfo" || fail "the metainfo file has no '$line'"
done
grep -q '<summary xml:lang="ja">' "$metainfo" || fail "the metainfo file has no Japanese summary"
shot=$(sed -n 's|.*<image[^>]*>.*/\(screenshots/[^<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$shot" ] && [ -f "$(dirname "$0")/../../packaging/$shot" ] ||
  fail "the metainfo file's screenshot '$shot' is not kept in packaging/"

# The copyright file: Debian's machine-readable format, the program under the MIT licence with the
# text of LICENSE, and a paragraph for the fonts whose glyphs the programs carry.
copyright="$dest/usr/share/doc/soran/copyright"
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qx 'License: MIT' "$copyright" || fail "the copyright file does not give the MIT licence"
licence=$(sed -e 's/^$/./; s/^/ /' "$(dirname "$0")/../../LICENSE")
stated=$(awk '/^License: MIT$/ { getline; if ($0 == " MIT License") p = 1 } p && /^$/ { exit } p' "$copyright")
[ -n "$licence" ] && [ "$licence" = "$stated" ] || fail "the copyright file does not hold the text of LICENSE"
for part in 'GPL-2+ with Font exception' 'OFL-1.1' 'public-domain' 'Misaki' 'Shinonome' 'JIS X 0213' 'GNU Unifont'; do
  grep -qF -- "$part" "$copyright" || fail "the copyright file does not name $part"
done

# A PNG's header: width and height (4 bytes each, big-endian) and the colour type, 6 for RGBA.
png_header() { od -An -tu1 -j16 -N10 "$1" | tr -s ' ' | sed 's/^ //'; }
for size in "${sizes[@]}"; do
  icon="$dest/usr/share/icons/hicolor/${size}x${size}/apps/soran.png"
  [ "$(od -An -c -j1 -N3 "$icon" | tr -d ' ')" = "PNG" ] || { fail "$icon is not a PNG"; continue; }
  read -r -a h <<<"$(png_header "$icon")"
  width=$(( (h[0] << 24) | (h[1] << 16) | (h[2] << 8) | h[3] ))
  height=$(( (h[4] << 24) | (h[5] << 16) | (h[6] << 8) | h[7] ))
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] || fail "the ${size}x${size} icon is $width x $height"
  [ "${h[9]}" -eq 6 ] || fail "the ${size}x${size} icon has no transparency (colour type ${h[9]})"
done

for page in soran soran-convert; do
  file="$dest/usr/share/man/man1/$page.1.gz"
  gzip -t "$file" || { fail "$page.1.gz is not gzip"; continue; }
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" >"$work/$page.txt" 2>"$work/$page.err"
  [ $? -eq 0 ] || fail "man cannot render $page(1)"
  [ -s "$work/$page.err" ] && { fail "man warns about $page(1):"; cat "$work/$page.err"; }
  grep -q "^NAME" "$work/$page.txt" && grep -q "^SYNOPSIS" "$work/$page.txt" ||
    fail "$page(1) has no NAME or SYNOPSIS"
  grep -qF "$version" "$work/$page.txt" || fail "$page(1) does not give the version $version"
done
# Every option that --help lists is explained in the manual page.
for page in soran soran-convert; do
  for option in $("$dest/usr/bin/$page" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" "$work/$page.txt" || fail "$page(1) does not explain $option, which --help lists"
  done
done
for word in F11 XDG_DATA_HOME 青空文庫の注記を整理しますか "EXIT STATUS"; do
  grep -qF -- "$word" "$work/soran.txt" || fail "soran(1) does not explain $word"
done

# --- The package.
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB failed"; exit 1; }
deb=$(compgen -G "$work/package/soran_${version}_*.deb" | head -n 1)
[ -n "$deb" ] || { ls "$work/package"; echo "FAIL: cpack made no soran_${version}_*.deb"; exit 1; }
diff <(printf '%s\n' "${expected[@]}" | sort) \
     <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort) >"$work/package.diff" ||
  { fail "the package does not hold the installed files:"; cat "$work/package.diff"; }
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng libstdc++ libc6; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: '$depends'"
done
lintian "$deb" >"$work/lintian.txt" 2>&1
if grep -q '^E:' "$work/lintian.txt"; then
  fail "lintian finds errors in the package:"
  grep '^E:' "$work/lintian.txt"
fi
grep -q '^W:' "$work/lintian.txt" && { echo "lintian warns:"; grep '^W:' "$work/lintian.txt"; }

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install and package: all checks passed ($(basename "$deb"))"
