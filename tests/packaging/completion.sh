#!/usr/bin/env bash
# Loads the shell completion of both programs and completes a few words:
# in bash, by calling the function that `complete` registered with the
# words as bash splits them; in zsh (where it is installed), by typing into
# an interactive zsh on a pseudo-terminal. Also checks that the subcommands
# and the kinds of finding offered are those of the code.
# completion.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir hosts
touch MENU.DAT host.txt 'two words.dat'

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The completion functions, as bash-completion would load them.
# shellcheck source=/dev/null
source "$source_dir/completion/bash/kestro" || fail "completion/bash/kestro does not load"
# shellcheck source=/dev/null
source "$source_dir/completion/bash/kestro-menu" || fail "completion/bash/kestro-menu does not load"

# expect "WANT" WORD... : completing the last WORD offers exactly WANT (the
# offers sorted, one blank between them). The words are as bash splits a
# line with COMP_WORDBREAKS, so "--format=j" is "--format" "=" "j".
expect() {
    local want=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    local registration function
    registration=$(complete -p "$1" 2>/dev/null) || {
        fail "no completion is registered for $1"
        return
    }
    function=${registration#*-F }
    function=${function%% *}
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
    [[ $got == "$want" ]] || fail "[$*]: offered [$got], expected [$want]"
}

expect "--" kestro --
expect "-- -V -d -h -i -o -p -r -s" kestro -
expect "-- -V -d -h -i -o -p -r -s" kestro -i ''
expect "MENU.DAT" kestro -o M
expect "MENU.DAT" kestro -ih -o M
expect "hosts" kestro -p ''
expect "-oMENU.DAT" kestro -oM
expect "-iphosts" kestro -iph
expect "" kestro -s ''
expect "" kestro -s,
expect "" kestro -- -
expect "build check diff dump edit graph html info list" kestro-menu ''
expect "json text" kestro-menu diff --format =
expect "csv json text" kestro-menu info --format =
expect "--files-from= --format= --help --name= --null --recursive --version -0 -V -h -r" kestro-menu info -
expect "host.txt hosts" kestro-menu list --files-from = ho
expect "check" kestro-menu ch
expect "--graph --help --output= --version -V -h -o" kestro-menu html -
expect "--help --version -V -h" kestro-menu -
expect "--header --help" kestro-menu list --he
expect "--baseline= --count --files-from= --format= --help --ignore= --name= --null --recursive --version -0 -V -h -r" kestro-menu check -
expect "--numeric" kestro-menu dump --nu
expect "--help --version -V -h" kestro-menu edit -
expect "MENU.DAT" kestro-menu edit M
expect "MENU.DAT" kestro-menu dump M
expect "two words.dat" kestro-menu check tw
expect "host.txt hosts" kestro-menu build -o MENU.DAT ho
expect "MENU.DAT" kestro-menu build -o M
expect "MENU.DAT" kestro-menu dump --output = M
expect "csv json text" kestro-menu list --format =
expect "json" kestro-menu list --format = j
expect "json text" kestro-menu check --format =
expect "json text" kestro-menu check --format ''
expect "unnamed-level unreachable" kestro-menu check --ignore = un
expect "empty-top,unreachable" kestro-menu check --ignore = empty-top,unr
expect "MENU.DAT" kestro-menu check --ignore = unreachable M
expect "" kestro-menu list --separator = ''
expect "--numeric" kestro-menu -o out.txt dump --n
expect "" kestro-menu check -- -x
# Where "=" does not break words, the whole word is replaced.
COMP_WORDBREAKS=${COMP_WORDBREAKS//=/}
expect "--format=csv" kestro-menu list --format=c
expect "--ignore=empty-top,unreachable" kestro-menu check --ignore=empty-top,unr

# The subcommands of the command table, and the kinds of finding of the
# check, are those completed in both shells.
commands=$(grep -oE '\{"[a-z]+", k[A-Za-z]+Synopsis' "$source_dir/cli/kestro-menu/driver.cpp" |
    sed -E 's/^\{"([a-z]+)".*/\1/' | LC_ALL=C sort)
kinds=$(grep -oE '\{"[a-z-]+", Severity::' "$source_dir/views/check.cpp" |
    sed -E 's/^\{"([a-z-]+)".*/\1/' | LC_ALL=C sort | paste -sd ' ')
[[ -n $commands && -n $kinds ]] || fail "command table or kinds of finding not found"
offered=" $_kestro_menu_commands "
zsh_file=$(<"$source_dir/completion/zsh/_kestro-menu")
for command in $commands; do
    [[ $offered == *" $command "* ]] || fail "bash does not complete the subcommand $command"
    [[ $zsh_file == *"'$command:"* ]] || fail "zsh does not complete the subcommand $command"
done
bash_kinds=$(_kestro_menu_values check --ignore | tr ' ' '\n' | grep . | LC_ALL=C sort | paste -sd ' ')
[[ $bash_kinds == "$kinds" ]] || fail "bash offers the kinds [$bash_kinds], the check has [$kinds]"
zsh_kinds=$(sed -n '/^kinds=(/,/^)/p' "$source_dir/completion/zsh/_kestro-menu" | sed '1d;$d' |
    tr ' ' '\n' | grep . | LC_ALL=C sort | paste -sd ' ')
[[ $zsh_kinds == "$kinds" ]] || fail "zsh offers the kinds [$zsh_kinds], the check has [$kinds]"

# zsh: type each line and a tab into an interactive zsh, then a key whose
# widget writes the line as completed.
if command -v zsh >/dev/null 2>&1 && zsh -fc 'zmodload zsh/zpty' 2>/dev/null; then
    zsh_lines=(
        "kestro -ih -o host.|kestro -ih -o host.txt "
        "kestro -p ho|kestro -p hosts/"
        "kestro-menu gr|kestro-menu graph "
        "kestro-menu ed|kestro-menu edit "
        "kestro-menu edit MENU.|kestro-menu edit MENU.DAT "
        "kestro-menu ht|kestro-menu html "
        "kestro-menu dump --num|kestro-menu dump --numeric "
        "kestro-menu list --format=cs|kestro-menu list --format=csv "
        "kestro-menu check --ignore=empty-top,partial|kestro-menu check --ignore=empty-top,partial-record,"
        "kestro-menu build -o MENU.DAT host.|kestro-menu build -o MENU.DAT host.txt "
    )
    typed=()
    for pair in "${zsh_lines[@]}"; do
        typed+=("${pair%%|*}")
    done
    : >"$work/zsh.out"
    timeout 60 zsh -f -c '
        zmodload zsh/zpty
        fdir=$1 out=$2
        shift 2
        zpty z "TERM=dumb zsh -f -i"
        zpty -w z "fpath=($fdir \$fpath); autoload -Uz compinit; compinit -u -D"
        zpty -w z "dumped() { print -r -- \"\$BUFFER\" >>$out; BUFFER=; }; zle -N dumped"
        zpty -w z "bindkey \"^X\" dumped; bindkey \"^I\" complete-word"
        for line in "$@"; do
            zpty -w -n z "$line"$'"'"'\t\x18'"'"'
            sleep 0.2
        done
        for i in {1..300}; do
            (( $(wc -l <$out) >= $# )) && break
            sleep 0.1
        done
        zpty -w z exit
        zpty -d z
    ' zsh "$source_dir/completion/zsh" "$work/zsh.out" "${typed[@]}" >/dev/null 2>&1
    mapfile -t completed <"$work/zsh.out"
    for k in "${!zsh_lines[@]}"; do
        want=${zsh_lines[k]#*|}
        got=${completed[k]-(nothing)}
        [[ $got == "$want" ]] || fail "zsh: [${typed[k]}] became [$got], expected [$want]"
    done
else
    echo "zsh with zpty is not installed: the zsh completion is not tried"
fi

if ((failures > 0)); then
    echo "$failures completion checks failed" >&2
    exit 1
fi
echo "bash and zsh complete both programs"
