# bash completion for motorcade
_motorcade() {
  local cur prev command opts
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  command=${COMP_WORDS[1]}
  case $prev in
    --content | --data-dir)
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
    --input | --record | --store-journal | --screenshot)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --events)
      COMPREPLY=($(compgen -W "text json none" -- "$cur"))
      return
      ;;
  esac
  if ((COMP_CWORD == 1)); then
    COMPREPLY=($(compgen -W "play run replay check --help --version" -- "$cur"))
    return
  fi
  case $command in
    play) opts="--level --seed --content --data-dir --fullscreen --size --no-sound --frames --screenshot --autopilot --input --lights --help" ;;
    run) opts="--level --levels --buy --seed --dt --time-limit --events --verbose --input --record --store-journal --content --data-dir --help" ;;
    replay) opts="--verify --events --verbose --content --help" ;;
    check) opts="--content --help" ;;
  esac
  if [[ $command == replay && $cur != -* ]]; then
    COMPREPLY=($(compgen -f -- "$cur"))
  else
    COMPREPLY=($(compgen -W "$opts" -- "$cur"))
  fi
}
complete -F _motorcade motorcade
