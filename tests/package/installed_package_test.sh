#!/usr/bin/env bash
# The Debian package as a lab gets it: made from this build tree by CPack, unpacked with
# dpkg -x into a fresh root, and its programs run from there. The runs take place in a
# private mount namespace that lays an empty folder over the source and the build tree,
# so anything the programs still take from either (a library, a plug-in, a scenario
# through a compiled-in source path) fails the run; every library the runs load is then
# checked to come from the unpacked root or from the system.
#   installed_package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$(realpath "$1")
build=$(realpath "$2")
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "--- $* ($SECONDS s)"; }

case "$work/" in
"$src/"* | "$build/"*) fail "the temporary folder $work lies in a tree the runs hide" ;;
esac

step "package"
# Packs what the tree holds: the programs must be built (the test command builds all).
cpack --config "$build/CPackConfig.cmake" -B "$work/pack" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/pack/tavrin_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no tavrin_*.deb"
deb=${debs[0]}
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

depends=$(dpkg-deb --field "$deb" Depends)
for library in libqt6widgets6 libboost-thread libtinyxml libstdc++6; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

step "lintian"
# Debian's own check of the package: no error and no warning. The tags the package
# overrides, each with its reason, are in cmake/package/lintian-overrides.
command -v lintian >/dev/null || fail "lintian is missing (scripts/install-deps installs it)"
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian reports an error or a warning"; }

step "unpack"
root=$work/root
dpkg -x "$deb" "$root"
usr=$root/usr
for file in bin/tavrin-host bin/tavrin-observer bin/tavrin-terminal bin/tavrin-demo \
    bin/tavrin-soak \
    lib/tavrin/plugins/device_tavrinforum_simulation.so \
    lib/tavrin/plugins/unit_tavrinforum_simulation.so \
    lib/tavrin/plugins/device_tavrinforum_gui.so \
    share/tavrin/examples/variables.tavrin share/tavrin/examples/variables.expected \
    share/tavrin/observer/scenarios/one_robot.xml \
    share/tavrin/observer/scenarios/three_robots.xml \
    share/doc/tavrin/README.md share/doc/tavrin/docs/configuration.md \
    share/doc/tavrin/copyright share/doc/tavrin/changelog.gz \
    share/doc/tavrin/observer/README.md share/doc/tavrin/terminal/README.md; do
    [ -e "$usr/$file" ] || fail "the package lacks /usr/$file"
done
# Each manual page is made from its program's --version, so it names the package's
# version; a new version needs its entry in the changelog.
version=$(dpkg-deb --field "$deb" Version)
for program in tavrin-host tavrin-observer tavrin-terminal tavrin-demo tavrin-soak; do
    page=$usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || fail "the package lacks the manual page of $program"
    zgrep -q "^\.TH .*\"$program $version\"" "$page" ||
        fail "the manual page of $program is not that of version $version"
done
history=$(zcat "$usr/share/doc/tavrin/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$history" = "$version" ] || fail "the changelog's latest entry is $history, not $version"
development=$(find "$root" -name '*.a' -o -name '*.h' -o -name '*.cmake')
[ -z "$development" ] || fail "the package holds files for building: $development"

# Every search path a program or library carries must start at the file itself.
while IFS= read -r elf; do
    while IFS= read -r entry; do
        IFS=: read -ra paths <<<"$entry"
        for path in "${paths[@]}"; do
            [[ $path == '$ORIGIN'* ]] || fail "$elf searches $path"
        done
    done < <(readelf -d "$elf" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]$/\2/p')
done < <(find "$root" -type f \( -perm -u+x -o -name '*.so' \) -exec sh -c \
    'head -c4 "$1" | grep -q ELF' sh {} \; -print)

step "hide the source and the build tree"
# The trees are hidden in a mount namespace of the test's own, which needs root.
[ "$(id -u)" = 0 ] || { echo "SKIP: hiding the trees needs root"; exit 77; }
# Runs a command with an empty environment but for PATH and HOME, with the two trees
# hidden, logging every library it and its children load to $work/loads.PID.
hidden_run() {
    unshare --mount --propagation private -- sh -c '
        for tree in "$1" "$2"; do
            if [ -d "$tree" ]; then mount -t tmpfs hidden "$tree" || exit 97; fi
        done
        shift 2
        exec "$@"' sh "$build" "$src" \
        env -i PATH=/usr/bin:/bin HOME="$work" LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/loads" "$@"
}
hidden_run ls "$src" >"$work/listing" ||
    { echo "SKIP: this machine gives no mount namespace to hide the trees in"; exit 77; }
[ ! -s "$work/listing" ] || fail "the source tree is still visible in the namespace"

step "example scripts"
examples=$usr/share/tavrin/examples
for script in "$examples"/*.tavrin; do
    expected=${script%.tavrin}.expected
    hidden_run "$usr/bin/tavrin-host" --script "$script" >"$work/printed" 2>"$work/host.log" ||
        { cat "$work/host.log"; fail "tavrin-host --script $(basename "$script") failed"; }
    diff -u "$expected" "$work/printed" || fail "tavrin-host --script $(basename "$script") printed otherwise"
done

step "dialog pictures"
# The runner's window draws the GUI plug-in's dialog off screen.
hidden_run "$usr/bin/tavrin-host" --gui --screenshot "$work/pictures" \
    --script "$examples/variables.tavrin" >/dev/null 2>"$work/host.log" ||
    { cat "$work/host.log"; fail "tavrin-host --gui --screenshot failed"; }
pictures=("$work"/pictures/*.png)
[ ${#pictures[@]} -eq 5 ] || fail "the dialog gave ${#pictures[@]} pictures, not one per page"

step "demo"
hidden_run "$usr/bin/tavrin-demo" --out "$work/demo" >"$work/demo.log" 2>&1 ||
    { cat "$work/demo.log"; fail "tavrin-demo failed"; }
[ -s "$work/demo/demo.svg" ] || { cat "$work/demo.log"; fail "tavrin-demo drew no picture"; }

step "libraries loaded"
cat "$work"/loads.* | sed -n 's/.*calling init: //p' | xargs realpath -m | sort -u >"$work/loaded"
while IFS= read -r library; do
    case "$library" in
    "$root"/* | /lib/* | /lib64/* | /usr/lib/*) ;;
    *) fail "a run loaded $library" ;;
    esac
done <"$work/loaded"
for library in lib/tavrin/libvelk_core.so lib/tavrin/libhostsim.so lib/tavrin/libhostgui.so \
    lib/tavrin/libvelk_qt.so lib/tavrin/plugins/device_tavrinforum_simulation.so \
    lib/tavrin/plugins/unit_tavrinforum_simulation.so \
    lib/tavrin/plugins/device_tavrinforum_gui.so; do
    grep -qx "$usr/$library" "$work/loaded" || fail "no run loaded /usr/$library from the package"
done
step "done"
