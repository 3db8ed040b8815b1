#!/bin/sh
# The main job: builds the plug-in and the host, then runs the example
# session. Results are left in out/. QEV_SHOP_SERVER=postgresql://HOST:PORT
# points it at a PostgreSQL server instead of the sample database file (the
# catalog QevShop made there with qevdb, db/README.md).
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh build
mkdir -p out
SERVER="${QEV_SHOP_SERVER:-build/data/ShopServer}"
for script in examples/*.script; do
  name=$(basename "$script" .script)
  echo "== $script"
  build/bin/qevhost --server "ShopServer=$SERVER" --drive F=out --out out --spool out/spool --plot-log "out/$name.plots.txt" \
    "$script" | tee "out/$name.transcript.txt"
done
# The settings program edits the Config.ini beside its executable: it runs
# installed in out/blockset, on a copy of the shipped one, which it leaves there.
rm -rf out/blockset && mkdir -p out/blockset
cp build/bin/Blockset build/lib/FaultBook.dll support/Config.ini out/blockset/
for script in examples/blockset/*.script; do
  name=$(basename "$script" .script)
  echo "== $script"
  (cd out/blockset && ./Blockset "../../$script") | tee "out/blockset-$name.transcript.txt"
done
printf '%s\n' '== transcripts and plot logs are in out/ (printer jobs in out/spool/, the frame preview F:\1.PNG is out/1.PNG); the shop database is build/data/ShopServer/QevShop.db'
