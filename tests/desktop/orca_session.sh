# Sourced after x_session.sh by a test that hears the program through the Orca screen reader:
# starts the accessibility bus, a speech server whose one voice appends every text it is given
# to $spoken (one line each), and Orca; then `hear KEYS... -- PHRASE...` presses keys and waits
# for the phrases. Must run inside a D-Bus session of the test's own (x_private_session_bus).

spoken=$x_work/spoken.txt
: >"$spoken"

orca_session_start() {
    x_accessibility_bus_start

    local conf=$x_work/speechd
    mkdir -p "$conf/modules" "$x_work/speechd-log" "$XDG_RUNTIME_DIR/speech-dispatcher"
    cat >"$conf/speechd.conf" <<'EOF'
AddModule "filelog" "sd_generic" "filelog.conf"
DefaultModule filelog
LanguageDefaultModule "en" "filelog"
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
    # The module runs this line through the shell with $DATA replaced by the text, quoted.
    cat >"$conf/modules/filelog.conf" <<'EOF'
GenericExecuteSynth "printf '%s\\n' \'$DATA\' >> $SPOKEN_FILE"
AddVoice "en" "MALE1" "default"
DefaultVoice "default"
GenericLanguage "en" "en" "utf-8"
EOF
    export SPOKEN_FILE=$spoken
    speech-dispatcher -s -t 0 -C "$conf" -L "$x_work/speechd-log" \
        -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" >"$x_work/speechd.log" 2>&1 &
    x_pids+=($!)
    wait_for "[ -S '$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock' ]" 200 ||
        fail "the speech server did not start"

    mkdir -p "$x_work/orca-prefs"
    # Orca refuses to start while any other Orca of the same user runs anywhere on the machine (it
    # asks pgrep). In a process namespace of its own it sees only itself, so another session's
    # screen reader, or another run of this test, cannot stop it; --kill-child ends it with the
    # unshare that x_cleanup ends.
    local alone=()
    if [ "$(id -u)" -eq 0 ]; then
        alone=(unshare --pid --fork --mount-proc --kill-child)
    elif unshare --user --map-current-user --pid --fork --mount-proc true 2>/dev/null; then
        alone=(unshare --user --map-current-user --pid --fork --mount-proc --kill-child)
    fi
    "${alone[@]}" orca -u "$x_work/orca-prefs" --debug-file="$x_work/orca-debug.out" \
        >"$x_work/orca.log" 2>&1 &
    x_pids+=($!)
    wait_for "grep -q 'Screen reader on' '$spoken'" 300 ||
        fail "Orca did not start: $(tail -n 20 "$x_work/orca.log")"
}

# Waits until Orca has said nothing new for half a second, up to five seconds, so that what a
# key press makes it say is not mixed with what it was still saying about the last one.
settle() {
    local lines last=-1 quiet=0
    for _ in $(seq 50); do
        lines=$(wc -l <"$spoken")
        if [ "$lines" = "$last" ]; then
            quiet=$((quiet + 1))
            [ $quiet -ge 5 ] && return 0
        else
            quiet=0
            last=$lines
        fi
        sleep 0.1
    done
}

# What has been spoken since line $1 of $spoken.
spoken_since() {
    tail -n +"$(($1 + 1))" "$spoken"
}

# What has been spoken since line $1, on one line with every run of blanks one space: Orca
# speaks a long text a sentence at a time.
heard_since() {
    spoken_since "$1" | tr '\n' ' ' | tr -s ' '
}

# True when every phrase given is in the text $1, in the order given; a phrase "A|B" is either.
# Sets $missing to the first phrase not found.
in_order() {
    local rest=$1 phrase alternative best at
    shift
    for phrase in "$@"; do
        best=""
        IFS='|' read -r -a alternatives <<<"$phrase"
        for alternative in "${alternatives[@]}"; do
            [[ "$rest" == *"$alternative"* ]] || continue
            at=${rest%%"$alternative"*}
            if [ -z "$best" ] || [ ${#at} -lt ${#best} ]; then
                best=$at$alternative
            fi
        done
        if [ -z "$best" ]; then
            missing=$phrase
            return 1
        fi
        rest=${rest:${#best}}
    done
}

# Marks what has been spoken so far: `hear` without keys listens from here.
mark_spoken() {
    heard_from=$(wc -l <"$spoken")
}

# Presses KEYS (xdotool key names; "type:TEXT" types TEXT, and "KEY*" presses KEY until the
# phrases below are heard, 40 times at most) one by one, once Orca has finished speaking, then waits up to
# ten seconds until Orca has said each PHRASE after the first key, in the order given; with no
# key, since mark_spoken. A PHRASE "!TEXT" is one Orca must not say: once the others are heard
# and Orca has gone quiet, nothing said since the first key may hold TEXT. Everything said is
# added to $x_work/transcript.txt under the keys that made Orca say it.
hear() {
    local keys=() wanted=() unwanted=() start found=0 phrase key
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        keys+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    for phrase in "$@"; do
        if [ "${phrase:0:1}" = '!' ]; then
            unwanted+=("${phrase:1}")
        else
            wanted+=("$phrase")
        fi
    done
    set -- "${wanted[@]}"
    if [ ${#keys[@]} -gt 0 ]; then
        settle
        mark_spoken
        for key in "${keys[@]}"; do
            case $key in
            type:*) xdotool type --delay 50 "${key#type:}" ;;
            *\*)
                for _ in $(seq 40); do
                    xdotool key "${key%\*}"
                    settle
                    in_order "$(heard_since "$heard_from")" "$@" && break
                done
                ;;
            *) xdotool key "$key" ;;
            esac
            sleep 0.15
        done
    fi
    start=$heard_from
    for _ in $(seq 100); do
        if in_order "$(heard_since "$start")" "$@"; then
            found=1
            break
        fi
        sleep 0.1
    done
    settle
    {
        printf '## %s\n' "${keys[*]:-(no key)}"
        spoken_since "$start"
    } >>"$x_work/transcript.txt"
    local what="${keys[*]:-(no key)}: Orca did not say \"${missing:-}\" (after the phrases before it)"
    for phrase in "${unwanted[@]}"; do
        if [ $found = 1 ] && [[ "$(heard_since "$start")" == *"$phrase"* ]]; then
            found=0
            what="${keys[*]:-(no key)}: Orca said \"$phrase\""
        fi
    done
    if [ $found != 1 ]; then
        echo "--- Orca said after the keys:" >&2
        spoken_since "$start" >&2
        # ZELVORIN_ORCA_KEEP_GOING=1 walks on after a fault, to see every one.
        [ "${ZELVORIN_ORCA_KEEP_GOING:-}" = 1 ] || fail "$what"
        echo "FAIL: $what" >&2
        orca_faults=$((${orca_faults:-0} + 1))
    fi
}
