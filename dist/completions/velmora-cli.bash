# bash completion for velmora-cli

_velmora_cli()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}

    # After "--" only the folder is left.
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            COMPREPLY=($(compgen -d -- "$cur"))
            return
        fi
    done

    case $prev in
        --recover)
            COMPREPLY=($(compgen -W 'finish rollback' -- "$cur"))
            return
            ;;
        --filter | --tags | --replace | --remove-start | --remove-end | --prefix | --suffix | --number | --number-sep | \
            --rules | --save-rules | --companions)
            return
            ;;
        --to)
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--filter --subfolders --tags --replace --regex --ignore-case --remove-start --remove-end
            --prefix --suffix --underscores --dash-spaces --capitalise --collapse-spaces --number
            --number-sep --to --companions --keep-folders --rules --save-rules --rename --undo --recover --json --help -h
            --version -V --' -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -d -- "$cur"))
} &&
    complete -o filenames -F _velmora_cli velmora-cli
