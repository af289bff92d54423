#!/usr/bin/env bash
# Seeds 0..299 play 300 different matches (their hashes at tick 6000 all
# differ), and one seed played twice gives one hash. Six matches at a time.
set -euo pipefail
match=$1
hashes=$(seq 0 299 | xargs -P 6 -I{} "$match" --seed {} --ticks 6000 --hash | sed -n 's/^hash //p')
count=$(sort -u <<<"$hashes" | wc -l)
if [ "$(wc -l <<<"$hashes")" != 300 ]; then
  echo "not every seed ended with a hash" >&2
  exit 1
fi
if [ "$count" != 300 ]; then
  echo "seeds 0..299 played only $count distinct matches" >&2
  exit 1
fi
a=$("$match" --seed 4000000000 --ticks 6000 --hash | sed -n 's/^hash //p')
b=$("$match" --seed 4000000000 --ticks 6000 --hash | sed -n 's/^hash //p')
if [ -z "$a" ] || [ "$a" != "$b" ]; then
  echo "seed 4000000000 twice gave \"$a\" and \"$b\"" >&2
  exit 1
fi
echo "300 distinct matches from seeds 0..299"
