# bash completion for biquad-cli                                   -*- shell-script -*-
# Installed as /usr/share/bash-completion/completions/biquad-cli, which bash-completion loads on the
# first Tab after "biquad-cli". It needs none of bash-completion's helpers, so it works sourced on
# its own too.

_biquad_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local option="" value="" prefix=""

    # Which option's value is being typed, if any. bash splits "--format=ts" into "--format", "="
    # and "ts" when "=" is a word break (the default); otherwise the value is in the same word, and
    # each completion must carry the option in front of it.
    if [[ $cur == = && $prev == --* ]]; then
        option=$prev
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[COMP_CWORD - 2]} == --* ]]; then
        option=${COMP_WORDS[COMP_CWORD - 2]} value=$cur
    elif [[ $cur == --*=* ]]; then
        option=${cur%%=*} value=${cur#*=} prefix=$option=
    elif [[ $cur == -[fo]?* ]]; then
        option=${cur:0:2} value=${cur:2} prefix=$option
    elif [[ $prev == @(-f|-o|--format|--output|--freq|--freq-file|--points|--tolerance) ]]; then
        option=$prev value=$cur
    fi

    local IFS=$'\n'
    case $option in
        -f | --format)
            COMPREPLY=($(compgen -P "$prefix" -W $'text\ntsv\njson\nc' -- "$value"))
            return
            ;;
        -o | --output | --freq-file)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$value"))
            [[ $option == --freq-file && -z $value ]] && COMPREPLY+=(-)
            [[ -n $prefix ]] && COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
            return
            ;;
        --freq | --points | --tolerance)
            # Numbers: nothing to offer.
            COMPREPLY=()
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        local options=(-h --help -V --version -f --format= -o --output= --batch --response --freq=
                       --freq-file= --points= --no-header --no-analysis --no-exact --strict --tolerance= --raw-words)
        COMPREPLY=($(compgen -W "${options[*]}" -- "$cur"))
        # An option that takes its value after "=" goes on without a space.
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        return
    fi

    # The words after --batch are the files of designs; before it, the design's four numbers.
    local word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        if [[ $word == --batch ]]; then
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return
        fi
    done
    COMPREPLY=()
}
complete -F _biquad_cli biquad-cli
