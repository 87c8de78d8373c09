# fish completion for quillmoor: its commands, one per start, and the placements after
# --placement.
set -l placements topLeft topCenter topRight middleLeft center middleRight bottomLeft \
    bottomCenter bottomRight
complete -c quillmoor -f
complete -c quillmoor -n __fish_is_first_arg -l placement -x -a "$placements" \
    -d "Set or print where banners go"
complete -c quillmoor -n "__fish_prev_arg_in --placement" -x -a "$placements"
complete -c quillmoor -n __fish_is_first_arg -l status -d "Print the status line"
complete -c quillmoor -n __fish_is_first_arg -l quit -d "Quit the Quillmoor that runs"
complete -c quillmoor -n __fish_is_first_arg -l version -d "Print the version"
complete -c quillmoor -n __fish_is_first_arg -s h -l help -d "Print the usage"
