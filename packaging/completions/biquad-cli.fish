# fish completion for biquad-cli, installed as /usr/share/fish/vendor_completions.d/biquad-cli.fish.

# The operands are the design's four numbers: no file names, except after --batch.
complete -c biquad-cli -f
complete -c biquad-cli -n '__fish_seen_argument -l batch' -F

complete -c biquad-cli -s h -l help -d 'Show the usage and exit'
complete -c biquad-cli -s V -l version -d 'Show the version and exit'
complete -c biquad-cli -s f -l format -x -a 'text tsv json c' -d 'The output format'
complete -c biquad-cli -s o -l output -r -F -d 'Write the output to FILE, replaced whole'
complete -c biquad-cli -l batch -d 'Design each line of the files, or of standard input'
complete -c biquad-cli -l response -d 'List the magnitude response in dB'
complete -c biquad-cli -l freq -x -d 'The response at these frequencies (F1,F2,...)'
complete -c biquad-cli -l freq-file -r -F -d 'The response at the frequencies of FILE, one a line'
complete -c biquad-cli -l points -x -d 'The response at N frequencies spaced on a log scale'
complete -c biquad-cli -l no-header -d 'Leave out the header line of the TSV output'
complete -c biquad-cli -l no-analysis -d 'Leave out the analysis of the coded section of each batch line'
complete -c biquad-cli -l no-exact -d 'Leave out the shortest round-trip values of each batch line'
complete -c biquad-cli -l strict -d 'Exit 1 on a word, a fault or a deviation over the tolerance'
complete -c biquad-cli -l tolerance -x -d 'The deviation in dB that --strict allows'
complete -c biquad-cli -l raw-words -d 'Write the C codes as raw 24-bit words'
