#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what it holds: both programs, both manual
# pages, the copyright file, and a dependency on the ncursesw run-time library.
# Usage: check_package.sh BUILD_DIR     (exits 77, a skip, where cpack's DEB tools are missing)
set -uo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps fakeroot; do
    if ! command -v "$tool" >/dev/null; then
        [ "$tool" = fakeroot ] && continue
        echo "skipped: $tool is missing"
        exit 77
    fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! (cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1); then
    cat "$out/cpack.log"
    echo "cpack -G DEB failed"
    exit 1
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb="$out/envedit_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
    echo "no package named $(basename "$deb"); cpack made: $(ls "$out")"
    exit 1
fi
failed=0
files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for wanted in ./usr/bin/envedit ./usr/bin/make_sample_file ./usr/share/man/man1/envedit.1 \
              ./usr/share/man/man1/make_sample_file.1 ./usr/share/doc/envedit/copyright; do
    if ! grep -qx -- "$wanted" <<<"$files"; then
        echo "missing from the package: $wanted"
        failed=1
    fi
done
depends=$(dpkg-deb -f "$deb" Depends)
if ! grep -q 'libncursesw6' <<<"$depends"; then
    echo "the package does not depend on the ncursesw run-time library: Depends: $depends"
    failed=1
fi
[ "$(dpkg-deb -f "$deb" Package)" = envedit ] || { echo "wrong package name"; failed=1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "wrong version"; failed=1; }
if [ "$failed" -ne 0 ]; then
    echo "package contents:"
    echo "$files"
fi
exit "$failed"
