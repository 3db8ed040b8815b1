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
  build/bin/qevhost --server ShopServer=build/data/ShopServer --out out "$script" | tee "out/$name.transcript.txt"
done
echo "== transcripts are in out/; the shop database is build/data/ShopServer/QevShop.db"
