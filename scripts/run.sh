#!/bin/sh
# The main job: builds the plug-in and the host, then runs the example
# session. Results are left in out/.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build
mkdir -p out
for script in examples/*.script; do
  name=$(basename "$script" .script)
  echo "== $script"
  build/bin/qevhost --server ShopServer=build/data/ShopServer --spool out/spool --plot-log "out/$name.plots.txt" \
    "$script" | tee "out/$name.transcript.txt"
done
echo "== transcripts and plot logs are in out/ (printer jobs in out/spool/); the shop database is build/data/ShopServer/QevShop.db"
