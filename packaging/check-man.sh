#!/usr/bin/env bash
# Checks the manual pages against the programs: each page is read by groff
# without a warning, and every option a program's --help lists is described
# on its page.
# Usage: check-man.sh BUILD_DIR
set -euo pipefail
build=$1
fail() { echo "check-man: $*" >&2; exit 1; }
pages="$build/packaging/doc"
checked=0
for program in talvik talvik-read kront-emu; do
  page="$pages/$program.1"
  [ -x "$build/bin/$program" ] || continue
  [ -f "$page" ] || fail "no manual page $page"
  warnings=$(groff -k -man -Tutf8 -ww -z "$page" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "$program.1: $warnings"
  # The page's source with its escaped hyphens as plain ones.
  source=$(sed 's/\\-/-/g' "$page")
  help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$build/bin/$program" --help)
  options=$(grep -oE -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u)
  [ -n "$options" ] || fail "$program --help lists no option"
  for option in $options; do
    grep -qF -- "$option" <<<"$source" || fail "$program.1 does not describe $option"
  done
  grep -q "^\.TH .*TALVIK [0-9]" "$page" || fail "$program.1 names no version"
  checked=$((checked + 1))
done
[ "$checked" -gt 0 ] || fail "no program built in $build/bin"
echo "check-man: $checked pages read without warnings and describe every option"
