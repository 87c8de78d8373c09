#!/usr/bin/env bash
# Brings the translation sources (data/translations/*.ts) up to date with the texts in src/:
# new texts arrive unfinished, texts gone from the code are dropped.
#
#   scripts/update-translations.sh [--check] [--lupdate PATH]
#
# --check changes nothing: it fails, naming them, when the sources are not up to date with
# the code or a text is not translated in every language.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
lupdate=/usr/lib/qt6/bin/lupdate
check=no
while (($#)); do
    case "$1" in
        --check) check=yes ;;
        --lupdate) lupdate="$2"; shift ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

# translated() is the desktop layer's translate(); QUILLMOOR_TEXT marks a text where Qt is
# not known.
run_lupdate() {
    "$lupdate" -silent -recursive -extensions cpp,h -locations none -no-obsolete \
        -tr-function-alias translate+=translated,QT_TRANSLATE_NOOP+=QUILLMOOR_TEXT \
        "$root/src" -ts "$@"
}

sources=("$root"/data/translations/quillmoor_*.ts)
if [[ "$check" == no ]]; then
    run_lupdate "${sources[@]}"
    exit 0
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
status=0
for source in "${sources[@]}"; do
    copy="$scratch/$(basename "$source")"
    cp "$source" "$copy"
    run_lupdate "$copy"
    if ! diff -u "$source" "$copy" >"$scratch/diff"; then
        echo "$(basename "$source") is not up to date with the code (run scripts/update-translations.sh):"
        cat "$scratch/diff"
        status=1
    fi
    if grep -n 'type="unfinished"' "$source"; then
        echo "$(basename "$source") has texts not yet translated (above)"
        status=1
    fi
done
exit "$status"
