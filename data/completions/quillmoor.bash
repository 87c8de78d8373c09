# bash completion for quillmoor: its commands, and the placements after --placement.
_quillmoor() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local placements="topLeft topCenter topRight middleLeft center middleRight bottomLeft
        bottomCenter bottomRight"
    COMPREPLY=()
    # "--placement=NAME": bash splits the word at "=" (COMP_WORDBREAKS) unless told not to.
    if [[ $prev == --placement ]] && ((COMP_CWORD == 2)); then
        mapfile -t COMPREPLY < <(compgen -W "$placements" -- "$cur")
    elif [[ $prev == = && ${COMP_WORDS[COMP_CWORD - 2]} == --placement ]] && ((COMP_CWORD == 3)); then
        mapfile -t COMPREPLY < <(compgen -W "$placements" -- "$cur")
    elif [[ $cur == --placement=* ]] && ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -P --placement= -W "$placements" -- "${cur#--placement=}")
    elif ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "--placement --status --quit --version --help" -- "$cur")
    fi
}
complete -F _quillmoor quillmoor
