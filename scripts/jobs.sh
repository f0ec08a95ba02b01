# Sourced by the test scripts: sets `jobs`, how many compilers and tests run
# at once, to the number of processors this process may run on (its
# affinity mask, as `taskset` or a container's cpuset leaves it), which is
# what the program itself uses. SAMMELBILDER_JOBS, when set, overrides it.

usable_processors() {
  local list count=0 range
  list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  IFS=, read -ra ranges <<<"$list"
  for range in "${ranges[@]}"; do
    if [[ $range == *-* ]]; then
      count=$((count + ${range#*-} - ${range%-*} + 1))
    else
      count=$((count + 1))
    fi
  done
  [ "$count" -gt 0 ] || count=$(getconf _NPROCESSORS_ONLN)
  echo "$count"
}

jobs=${SAMMELBILDER_JOBS:-$(usable_processors)}
